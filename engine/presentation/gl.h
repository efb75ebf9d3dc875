// The OpenGL entry points the engine draws with, in one table resolved by name from the system
// GL library once a context exists, and a recording stand-in for that table so that drawing code
// runs and is checked without a GPU. Nothing else in the engine calls GL directly.
#pragma once

#include <SDL_opengl.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TGLTable {
    // Core entry points (fixed-function pipeline, client-side arrays).
    void(APIENTRY* GenTextures)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* BindTexture)(GLenum, GLuint) = nullptr;
    void(APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
    void(APIENTRY* TexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void(APIENTRY* TexParameterf)(GLenum, GLenum, GLfloat) = nullptr;
    void(APIENTRY* Enable)(GLenum) = nullptr;
    void(APIENTRY* Disable)(GLenum) = nullptr;
    void(APIENTRY* EnableClientState)(GLenum) = nullptr;
    void(APIENTRY* DisableClientState)(GLenum) = nullptr;
    void(APIENTRY* VertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* TexCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* ColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void(APIENTRY* Color4ub)(GLubyte, GLubyte, GLubyte, GLubyte) = nullptr;
    void(APIENTRY* LineWidth)(GLfloat) = nullptr;
    void(APIENTRY* MatrixMode)(GLenum) = nullptr;
    void(APIENTRY* LoadIdentity)() = nullptr;
    void(APIENTRY* PushMatrix)() = nullptr;
    void(APIENTRY* PopMatrix)() = nullptr;
    void(APIENTRY* Translatef)(GLfloat, GLfloat, GLfloat) = nullptr;
    void(APIENTRY* Scalef)(GLfloat, GLfloat, GLfloat) = nullptr;
    void(APIENTRY* Rotatef)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void(APIENTRY* Hint)(GLenum, GLenum) = nullptr;
    void(APIENTRY* TexEnvi)(GLenum, GLenum, GLint) = nullptr;
    void(APIENTRY* BlendFunc)(GLenum, GLenum) = nullptr;
    void(APIENTRY* Clear)(GLbitfield) = nullptr;
    void(APIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void(APIENTRY* ColorMask)(GLboolean, GLboolean, GLboolean, GLboolean) = nullptr;
    void(APIENTRY* Scissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void(APIENTRY* DrawBuffer)(GLenum) = nullptr;
    void(APIENTRY* ReadBuffer)(GLenum) = nullptr;
    void(APIENTRY* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    void(APIENTRY* GetIntegerv)(GLenum, GLint*) = nullptr;
    const GLubyte*(APIENTRY* GetString)(GLenum) = nullptr;

    // GL_EXT_framebuffer_object; all nil until that extension is loaded.
    void(APIENTRY* GenFramebuffersEXT)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* BindFramebufferEXT)(GLenum, GLuint) = nullptr;
    void(APIENTRY* DeleteFramebuffersEXT)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* GenRenderbuffersEXT)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* BindRenderbufferEXT)(GLenum, GLuint) = nullptr;
    void(APIENTRY* DeleteRenderbuffersEXT)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* RenderbufferStorageEXT)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void(APIENTRY* FramebufferRenderbufferEXT)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    void(APIENTRY* FramebufferTexture2DEXT)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
};

// The table every drawing module calls through. All nil until LoadGLEntryPoints or
// UseRecordingGL fills it.
extern TGLTable gl;

// Resolves every core entry point by name through the current context's loader; false (and
// the table emptied) when one is missing. Needs a current GL context.
bool LoadGLEntryPoints();
// Whether Name occurs as a whole word of the GL_EXTENSIONS string.
bool ExtensionListed(std::string_view Extensions, std::string_view Name);
// Loads a named extension: only when it is listed and all its entry points resolve. Knows
// "GL_EXT_framebuffer_object".
bool LoadGLExtension(std::string_view Name);
// Empties the table (no context any more).
void UnloadGLEntryPoints();

// The recording stand-in ---------------------------------------------------------------------

// One call made through the table. Numbers in argument order (enums and names as integers,
// floats as they were passed); for a draw, the points it read from the current vertex and
// texture-coordinate arrays.
struct TGLCall {
    std::string_view Name;  // the GL name without its "gl" prefix, e.g. "DrawArrays"
    std::vector<double> Args;
    std::vector<std::array<float, 2>> Vertices;
    std::vector<std::array<float, 2>> TexCoords;
    std::vector<uint32_t> Pixels;  // an upload's pixels, when given
};

// What the stand-in answers to queries, and what it has seen.
struct TGLRecording {
    std::string Renderer = "Recording GL";
    std::string Vendor = "zbengine tests";
    std::string Version = "1.4 (recorded)";
    std::string Extensions = "GL_EXT_framebuffer_object";
    GLint MaxTextureSize = 4096;
    GLint AuxBuffers = 0;
    bool Recording = true;  // false: calls update state but are not kept (for benchmarks)
    std::vector<TGLCall> Calls;
    uint32_t NextName = 1;    // next texture, framebuffer or renderbuffer name handed out
    int32_t MatrixDepth = 0;  // pushes minus pops
};

extern TGLRecording GLRecord;

// Fills the table with the recording stand-in (framebuffer extension included) and forgets
// earlier calls; the settings of GLRecord are kept.
void UseRecordingGL();
// The recorded calls with the given name, in order.
std::vector<const TGLCall*> RecordedCalls(std::string_view Name);
