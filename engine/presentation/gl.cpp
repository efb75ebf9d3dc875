// The GL entry-point table and its recording stand-in.
#include "presentation/gl.h"

#include <SDL.h>

#include <cstring>

TGLTable gl;
TGLRecording GLRecord;

namespace {

// Stores the address in Slot even when it is null, so a failed lookup clears what the slot held. F
// is deduced from the slot, which gives the untyped address its signature.
template <class F>
bool Resolve(F& Slot, const char* Name) {
    void* p = SDL_GL_GetProcAddress(Name);
    Slot = reinterpret_cast<F>(p);
    return p != nullptr;
}

// A missing name does not stop the run, since &= still evaluates its right-hand side. The table
// may then be partly filled, and LoadGLEntryPoints empties it.
bool ResolveCore() {
    bool ok = true;
    ok &= Resolve(gl.GenTextures, "glGenTextures");
    ok &= Resolve(gl.DeleteTextures, "glDeleteTextures");
    ok &= Resolve(gl.BindTexture, "glBindTexture");
    ok &= Resolve(gl.TexImage2D, "glTexImage2D");
    ok &= Resolve(gl.TexParameteri, "glTexParameteri");
    ok &= Resolve(gl.TexParameterf, "glTexParameterf");
    ok &= Resolve(gl.Enable, "glEnable");
    ok &= Resolve(gl.Disable, "glDisable");
    ok &= Resolve(gl.EnableClientState, "glEnableClientState");
    ok &= Resolve(gl.DisableClientState, "glDisableClientState");
    ok &= Resolve(gl.VertexPointer, "glVertexPointer");
    ok &= Resolve(gl.TexCoordPointer, "glTexCoordPointer");
    ok &= Resolve(gl.ColorPointer, "glColorPointer");
    ok &= Resolve(gl.DrawArrays, "glDrawArrays");
    ok &= Resolve(gl.Color4ub, "glColor4ub");
    ok &= Resolve(gl.LineWidth, "glLineWidth");
    ok &= Resolve(gl.MatrixMode, "glMatrixMode");
    ok &= Resolve(gl.LoadIdentity, "glLoadIdentity");
    ok &= Resolve(gl.PushMatrix, "glPushMatrix");
    ok &= Resolve(gl.PopMatrix, "glPopMatrix");
    ok &= Resolve(gl.Translatef, "glTranslatef");
    ok &= Resolve(gl.Scalef, "glScalef");
    ok &= Resolve(gl.Rotatef, "glRotatef");
    ok &= Resolve(gl.Viewport, "glViewport");
    ok &= Resolve(gl.Hint, "glHint");
    ok &= Resolve(gl.TexEnvi, "glTexEnvi");
    ok &= Resolve(gl.BlendFunc, "glBlendFunc");
    ok &= Resolve(gl.Clear, "glClear");
    ok &= Resolve(gl.ClearColor, "glClearColor");
    ok &= Resolve(gl.ColorMask, "glColorMask");
    ok &= Resolve(gl.Scissor, "glScissor");
    ok &= Resolve(gl.DrawBuffer, "glDrawBuffer");
    ok &= Resolve(gl.ReadBuffer, "glReadBuffer");
    ok &= Resolve(gl.ReadPixels, "glReadPixels");
    ok &= Resolve(gl.GetIntegerv, "glGetIntegerv");
    ok &= Resolve(gl.GetString, "glGetString");
    return ok;
}

// Writes into gl itself while t keeps the table as it was on entry. If eight of the nine names are
// found, t is copied back and the core slots stay usable.
bool ResolveFramebufferObject() {
    TGLTable t = gl;  // fill a copy so that a partial success leaves the extension unloaded
    std::swap(t, gl);
    bool ok = true;
    ok &= Resolve(gl.GenFramebuffersEXT, "glGenFramebuffersEXT");
    ok &= Resolve(gl.BindFramebufferEXT, "glBindFramebufferEXT");
    ok &= Resolve(gl.DeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    ok &= Resolve(gl.GenRenderbuffersEXT, "glGenRenderbuffersEXT");
    ok &= Resolve(gl.BindRenderbufferEXT, "glBindRenderbufferEXT");
    ok &= Resolve(gl.DeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    ok &= Resolve(gl.RenderbufferStorageEXT, "glRenderbufferStorageEXT");
    ok &= Resolve(gl.FramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    ok &= Resolve(gl.FramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    if (!ok) gl = t;
    return ok;
}

// Recording stand-in ----------------------------------------------------------------------

struct TFakeArrays {
    // These are the caller's own pointers, as with GL client arrays: the memory has to stay valid
    // until the draw that reads it.
    const void* Vertex = nullptr;
    const void* TexCoord = nullptr;
    bool VertexOn = false, TexCoordOn = false, ColorOn = false;
} Fake;

template <class... A>
TGLCall& Record(std::string_view Name, A... Args) {
    static TGLCall Scratch;
    if (!GLRecord.Recording) {
        Scratch = TGLCall{};
        return Scratch;
    }
    TGLCall& c = GLRecord.Calls.emplace_back();
    c.Name = Name;
    c.Args = {static_cast<double>(Args)...};
    return c;
}

// One counter serves textures, framebuffers and renderbuffers, and its start at 1 leaves 0 free to
// mean none. Only the first name of a batch is recorded: for 3 names with the counter at 5 it
// hands out 5, 6 and 7 and records 3 and 5.
void APIENTRY FakeGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = GLRecord.NextName++;
    Record("GenTextures", n, n > 0 ? names[0] : 0u);
}
void APIENTRY FakeDeleteTextures(GLsizei n, const GLuint* names) {
    Record("DeleteTextures", n, n > 0 ? names[0] : 0u);
}
void APIENTRY FakeBindTexture(GLenum t, GLuint n) {
    Record("BindTexture", t, n);
}
void APIENTRY FakeTexImage2D(GLenum t, GLint l, GLint f, GLsizei w, GLsizei h, GLint b, GLenum fmt, GLenum ty,
                             const void* p) {
    TGLCall& c = Record("TexImage2D", t, l, f, w, h, b, fmt, ty);
    // Pixels are kept only for four-byte RGBA uploads; a null pointer, which reserves storage
    // without data, leaves the list empty. A 2 by 3 image gives 6 elements and copies 24 bytes.
    if (GLRecord.Recording && p && w > 0 && h > 0 && fmt == GL_RGBA && ty == GL_UNSIGNED_BYTE) {
        c.Pixels.resize(size_t(w) * size_t(h));
        std::memcpy(c.Pixels.data(), p, c.Pixels.size() * 4);
    }
}
void APIENTRY FakeTexParameteri(GLenum t, GLenum n, GLint v) {
    Record("TexParameteri", t, n, v);
}
void APIENTRY FakeTexParameterf(GLenum t, GLenum n, GLfloat v) {
    Record("TexParameterf", t, n, v);
}
void APIENTRY FakeEnable(GLenum c) {
    Record("Enable", c);
}
void APIENTRY FakeDisable(GLenum c) {
    Record("Disable", c);
}
// Runs even while recording is off, so that switching it on midway finds the right state.
void SetClientState(GLenum c, bool On) {
    if (c == GL_VERTEX_ARRAY) Fake.VertexOn = On;
    if (c == GL_TEXTURE_COORD_ARRAY) Fake.TexCoordOn = On;
    if (c == GL_COLOR_ARRAY) Fake.ColorOn = On;
}
void APIENTRY FakeEnableClientState(GLenum c) {
    SetClientState(c, true);
    Record("EnableClientState", c);
}
void APIENTRY FakeDisableClientState(GLenum c) {
    SetClientState(c, false);
    Record("DisableClientState", c);
}
void APIENTRY FakeVertexPointer(GLint s, GLenum t, GLsizei st, const void* p) {
    Fake.Vertex = p;
    Record("VertexPointer", s, t, st);
}
void APIENTRY FakeTexCoordPointer(GLint s, GLenum t, GLsizei st, const void* p) {
    Fake.TexCoord = p;
    Record("TexCoordPointer", s, t, st);
}
// The array's address is not kept, so a recorded draw carries no per-vertex colours.
void APIENTRY FakeColorPointer(GLint s, GLenum t, GLsizei st, const void*) {
    Record("ColorPointer", s, t, st);
}
// Reads the points as GL would at draw time: two floats each, stride 0.
void ReadPoints(const void* Array, GLint First, GLsizei Count, std::vector<std::array<float, 2>>& Out) {
    // The size, type and stride of the pointer call are not consulted. With First 4 and Count 2
    // this reads f[8] to f[11].
    const float* f = static_cast<const float*>(Array);
    for (GLsizei i = 0; i < Count; ++i) Out.push_back({f[2 * (First + i)], f[2 * (First + i) + 1]});
}
// The points are copied during the call because the caller may reuse its array right after
// drawing. An array that is off or null leaves its list empty.
void APIENTRY FakeDrawArrays(GLenum m, GLint first, GLsizei count) {
    TGLCall& c = Record("DrawArrays", m, first, count);
    if (!GLRecord.Recording) return;
    if (Fake.VertexOn && Fake.Vertex) ReadPoints(Fake.Vertex, first, count, c.Vertices);
    if (Fake.TexCoordOn && Fake.TexCoord) ReadPoints(Fake.TexCoord, first, count, c.TexCoords);
}
void APIENTRY FakeColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    Record("Color4ub", r, g, b, a);
}
void APIENTRY FakeLineWidth(GLfloat w) {
    Record("LineWidth", w);
}
void APIENTRY FakeMatrixMode(GLenum m) {
    Record("MatrixMode", m);
}
void APIENTRY FakeLoadIdentity() {
    Record("LoadIdentity");
}
void APIENTRY FakePushMatrix() {
    // Counted even while recording is off, and over all matrix modes together.
    ++GLRecord.MatrixDepth;
    Record("PushMatrix");
}
void APIENTRY FakePopMatrix() {
    --GLRecord.MatrixDepth;
    Record("PopMatrix");
}
void APIENTRY FakeTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Record("Translatef", x, y, z);
}
void APIENTRY FakeScalef(GLfloat x, GLfloat y, GLfloat z) {
    Record("Scalef", x, y, z);
}
void APIENTRY FakeRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
    Record("Rotatef", a, x, y, z);
}
void APIENTRY FakeViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    Record("Viewport", x, y, w, h);
}
void APIENTRY FakeHint(GLenum t, GLenum m) {
    Record("Hint", t, m);
}
void APIENTRY FakeTexEnvi(GLenum t, GLenum p, GLint v) {
    Record("TexEnvi", t, p, v);
}
void APIENTRY FakeBlendFunc(GLenum s, GLenum d) {
    Record("BlendFunc", s, d);
}
void APIENTRY FakeClear(GLbitfield m) {
    Record("Clear", m);
}
void APIENTRY FakeClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    Record("ClearColor", r, g, b, a);
}
void APIENTRY FakeColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    Record("ColorMask", r, g, b, a);
}
void APIENTRY FakeScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    Record("Scissor", x, y, w, h);
}
void APIENTRY FakeDrawBuffer(GLenum m) {
    Record("DrawBuffer", m);
}
void APIENTRY FakeReadBuffer(GLenum m) {
    Record("ReadBuffer", m);
}
// Nothing is rendered, so the buffer is filled with zeros. Formats other than RGBA count as three
// bytes: 4 by 2 pixels clear 32 bytes for RGBA and 24 otherwise.
void APIENTRY FakeReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p) {
    Record("ReadPixels", x, y, w, h, f, t);
    const size_t bytes = f == GL_RGBA ? 4 : 3;
    if (p && w > 0 && h > 0) std::memset(p, 0, size_t(w) * size_t(h) * bytes);
}
void APIENTRY FakeGetIntegerv(GLenum n, GLint* v) {
    Record("GetIntegerv", n);
    if (n == GL_MAX_TEXTURE_SIZE)
        *v = GLRecord.MaxTextureSize;
    else if (n == GL_AUX_BUFFERS)
        *v = GLRecord.AuxBuffers;
    else
        *v = 0;
}
// The result points into a string of GLRecord and goes stale when that string is changed. As in
// GL, an unknown name yields null.
const GLubyte* APIENTRY FakeGetString(GLenum n) {
    Record("GetString", n);
    const std::string* s = nullptr;
    switch (n) {
        case GL_RENDERER:
            s = &GLRecord.Renderer;
            break;
        case GL_VENDOR:
            s = &GLRecord.Vendor;
            break;
        case GL_VERSION:
            s = &GLRecord.Version;
            break;
        case GL_EXTENSIONS:
            s = &GLRecord.Extensions;
            break;
        default:
            return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(s->c_str());
}
void APIENTRY FakeGenFramebuffers(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = GLRecord.NextName++;
    Record("GenFramebuffersEXT", n, n > 0 ? names[0] : 0u);
}
void APIENTRY FakeBindFramebuffer(GLenum t, GLuint n) {
    Record("BindFramebufferEXT", t, n);
}
void APIENTRY FakeDeleteFramebuffers(GLsizei n, const GLuint* names) {
    Record("DeleteFramebuffersEXT", n, n > 0 ? names[0] : 0u);
}
void APIENTRY FakeGenRenderbuffers(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = GLRecord.NextName++;
    Record("GenRenderbuffersEXT", n, n > 0 ? names[0] : 0u);
}
void APIENTRY FakeBindRenderbuffer(GLenum t, GLuint n) {
    Record("BindRenderbufferEXT", t, n);
}
void APIENTRY FakeDeleteRenderbuffers(GLsizei n, const GLuint* names) {
    Record("DeleteRenderbuffersEXT", n, n > 0 ? names[0] : 0u);
}
void APIENTRY FakeRenderbufferStorage(GLenum t, GLenum f, GLsizei w, GLsizei h) {
    Record("RenderbufferStorageEXT", t, f, w, h);
}
void APIENTRY FakeFramebufferRenderbuffer(GLenum t, GLenum a, GLenum rt, GLuint r) {
    Record("FramebufferRenderbufferEXT", t, a, rt, r);
}
void APIENTRY FakeFramebufferTexture2D(GLenum t, GLenum a, GLenum tt, GLuint tex, GLint l) {
    Record("FramebufferTexture2DEXT", t, a, tt, tex, l);
}

}  // namespace

bool LoadGLEntryPoints() {
    gl = TGLTable{};
    if (ResolveCore()) return true;
    gl = TGLTable{};
    return false;
}

// An occurrence counts only with a space or the string's edge on both sides, because one name can
// begin another. For GL_EXT_foo in "GL_EXT_foobar GL_EXT_foo", the match at 0 is followed by b and
// refused, while the one at 14 ends the string and is accepted.
bool ExtensionListed(std::string_view Extensions, std::string_view Name) {
    if (Name.empty()) return false;
    size_t at = 0;
    while ((at = Extensions.find(Name, at)) != std::string_view::npos) {
        const size_t end = at + Name.size();
        const bool startOk = at == 0 || Extensions[at - 1] == ' ';
        const bool endOk = end == Extensions.size() || Extensions[end] == ' ';
        if (startOk && endOk) return true;
        at = end;
    }
    return false;
}

// The list is asked first because a loader can return addresses for functions the context does not
// support. An empty table gives false, and so does a listed extension that has no slots here.
bool LoadGLExtension(std::string_view Name) {
    if (!gl.GetString) return false;
    const GLubyte* raw = gl.GetString(GL_EXTENSIONS);
    if (!raw || !ExtensionListed(reinterpret_cast<const char*>(raw), Name)) return false;
    if (Name == "GL_EXT_framebuffer_object") {
        if (gl.GetString == FakeGetString) return true;  // the stand-in has them all
        return ResolveFramebufferObject();
    }
    return false;
}

void UnloadGLEntryPoints() {
    gl = TGLTable{};
}

// Clearing the calls invalidates pointers returned by RecordedCalls, and resetting Fake keeps a
// draw from reading an array registered earlier. NextName runs on, so old names are not handed out
// again. A slot added to TGLTable needs its line here, or it keeps its previous value.
void UseRecordingGL() {
    GLRecord.Calls.clear();
    GLRecord.MatrixDepth = 0;
    Fake = TFakeArrays{};
    gl.GenTextures = FakeGenTextures;
    gl.DeleteTextures = FakeDeleteTextures;
    gl.BindTexture = FakeBindTexture;
    gl.TexImage2D = FakeTexImage2D;
    gl.TexParameteri = FakeTexParameteri;
    gl.TexParameterf = FakeTexParameterf;
    gl.Enable = FakeEnable;
    gl.Disable = FakeDisable;
    gl.EnableClientState = FakeEnableClientState;
    gl.DisableClientState = FakeDisableClientState;
    gl.VertexPointer = FakeVertexPointer;
    gl.TexCoordPointer = FakeTexCoordPointer;
    gl.ColorPointer = FakeColorPointer;
    gl.DrawArrays = FakeDrawArrays;
    gl.Color4ub = FakeColor4ub;
    gl.LineWidth = FakeLineWidth;
    gl.MatrixMode = FakeMatrixMode;
    gl.LoadIdentity = FakeLoadIdentity;
    gl.PushMatrix = FakePushMatrix;
    gl.PopMatrix = FakePopMatrix;
    gl.Translatef = FakeTranslatef;
    gl.Scalef = FakeScalef;
    gl.Rotatef = FakeRotatef;
    gl.Viewport = FakeViewport;
    gl.Hint = FakeHint;
    gl.TexEnvi = FakeTexEnvi;
    gl.BlendFunc = FakeBlendFunc;
    gl.Clear = FakeClear;
    gl.ClearColor = FakeClearColor;
    gl.ColorMask = FakeColorMask;
    gl.Scissor = FakeScissor;
    gl.DrawBuffer = FakeDrawBuffer;
    gl.ReadBuffer = FakeReadBuffer;
    gl.ReadPixels = FakeReadPixels;
    gl.GetIntegerv = FakeGetIntegerv;
    gl.GetString = FakeGetString;
    gl.GenFramebuffersEXT = FakeGenFramebuffers;
    gl.BindFramebufferEXT = FakeBindFramebuffer;
    gl.DeleteFramebuffersEXT = FakeDeleteFramebuffers;
    gl.GenRenderbuffersEXT = FakeGenRenderbuffers;
    gl.BindRenderbufferEXT = FakeBindRenderbuffer;
    gl.DeleteRenderbuffersEXT = FakeDeleteRenderbuffers;
    gl.RenderbufferStorageEXT = FakeRenderbufferStorage;
    gl.FramebufferRenderbufferEXT = FakeFramebufferRenderbuffer;
    gl.FramebufferTexture2DEXT = FakeFramebufferTexture2D;
}

// The pointers lead into GLRecord.Calls and are good only until another call is recorded or the
// list is cleared. Extension calls keep their suffix, as in "BindFramebufferEXT".
std::vector<const TGLCall*> RecordedCalls(std::string_view Name) {
    std::vector<const TGLCall*> out;
    for (const TGLCall& c : GLRecord.Calls)
        if (c.Name == Name) out.push_back(&c);
    return out;
}
