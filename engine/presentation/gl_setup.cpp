// OpenGL set-up, stereo passes and framebuffers.
#include "presentation/gl_setup.h"

#include <cmath>
#include <string>

#include "core/log.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"

// Puts the GL context into the state the engine draws in and manages the render targets for video
// recording and for stereo. ConfigureOpenGL runs first, with the entry-point table already filled,
// and settles StereoMode, which the later functions depend on. A stereo frame draws eye 1, then
// eye 2, each opened by BeginStereoEye, and FinishStereoFrame joins them when they were drawn into
// textures. The object names are globals in which 0 means none, and FreeFramebuffers must run
// while the table is still filled.
uint32_t VideoFramebuffer = 0, VideoDepthBuffer = 0, VideoColorTexture = 0;
uint32_t LeftEyeFramebuffer = 0, LeftEyeDepthBuffer = 0, LeftEyeTexture = 0;
uint32_t RightEyeFramebuffer = 0, RightEyeDepthBuffer = 0, RightEyeTexture = 0;
// The three arrays list their corners in the same order, so corner i of a quad takes texture
// corner i.
std::array<TVertex2f, 4> StereoTexCoords, StereoLeftQuad, StereoRightQuad;

namespace {
constexpr std::string_view FramebufferExtension = "GL_EXT_framebuffer_object";
constexpr size_t MaxGLString = 255;

// A null answer becomes an empty string. The cut at 255 affects only the log, since
// LoadGLExtension reads the full list itself.
std::string GLString(GLenum Name) {
    const GLubyte* s = gl.GetString(Name);
    std::string out = s ? reinterpret_cast<const char*>(s) : "";
    if (out.size() > MaxGLString) out.resize(MaxGLString);
    return out;
}

// The zero start covers a driver that writes nothing; ConfigureOpenGL then falls back to 1024.
GLint GLInteger(GLenum Name) {
    GLint v = 0;
    gl.GetIntegerv(Name, &v);
    return v;
}

// Three words to a line; at least one line even for an empty list.
void LogExtensions(const std::string& List) {
    std::string line;
    int32_t inLine = 0;
    size_t at = 0;
    while (at < List.size()) {
        const size_t end = std::min(List.find(' ', at), List.size());
        // Doubled spaces give empty words, which are skipped.
        if (end > at) {
            if (inLine > 0) line += ' ';
            line.append(List, at, end - at);
            if (++inLine == 3) {
                LogLine(line);
                line.clear();
                inLine = 0;
            }
        }
        at = end + 1;
    }
    // Logs a last short line: four words give one line of three and one of one. Exactly three
    // leave nothing here.
    if (inLine > 0 || List.find_first_not_of(' ') == std::string::npos) LogLine(line);
    LogLine("");
}

// At 800 by 600, mode 7 puts the left eye at x -400 to 0 over the full height; other modes put it
// at y 0 to 300, the upper half, over the full width. Texture row 0 is the bottom one, so it goes
// to the larger y.
void SetStereoQuads() {
    const float h = static_cast<float>(ScreenHeight);
    const float hw = static_cast<float>(ScreenWidth * 0.5), hh = static_cast<float>(ScreenHeight * 0.5);
    StereoTexCoords = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    if (StereoMode == 7) {
        StereoLeftQuad = {{{-hw, h}, {0.0f, h}, {0.0f, 0.0f}, {-hw, 0.0f}}};
        StereoRightQuad = {{{0.0f, h}, {hw, h}, {hw, 0.0f}, {0.0f, 0.0f}}};
    } else {
        StereoLeftQuad = {{{-hw, hh}, {hw, hh}, {hw, 0.0f}, {-hw, 0.0f}}};
        StereoRightQuad = {{{-hw, h}, {hw, h}, {hw, hh}, {-hw, hh}}};
    }
}

bool FramebufferStereo() {
    return StereoMode == 7 || StereoMode == 8;
}

// Colour masks of the two eyes by stereo mode 1 to 6: red, green, blue.
struct TEyeMask {
    bool R, G, B;
};
// The row is the mode and the first column is eye 1. Row 0 lets every channel through, and
// SetEyeMask uses it for modes outside the table too.
constexpr std::array<std::array<TEyeMask, 2>, 7> EyeMasks = {{
    {{{true, true, true}, {true, true, true}}},
    {{{true, false, false}, {false, true, true}}},
    {{{false, true, true}, {true, false, false}}},
    {{{true, false, false}, {false, false, true}}},
    {{{false, false, true}, {true, false, false}}},
    {{{true, false, false}, {false, true, false}}},
    {{{false, true, false}, {true, false, false}}},
}};

void SetEyeMask(int32_t Eye) {
    const int32_t mode = StereoMode >= 0 && StereoMode < int32_t(EyeMasks.size()) ? StereoMode : 0;
    const TEyeMask m = EyeMasks[size_t(mode)][Eye == 1 ? 0 : 1];
    gl.ColorMask(m.R, m.G, m.B, GL_TRUE);
}

// Converts a projection shift to the units of the visible edges: width 800, shift 0.1 and world
// scale 2 give 40.
int32_t ShiftPixels(float Shift) {
    return static_cast<int32_t>(std::nearbyint(static_cast<float>(ScreenWidth) * (Shift / WorldScale)));
}
}  // namespace

bool CheckGLExtension(std::string_view Name) {
    const bool loaded = LoadGLExtension(Name);
    LogLine("OpenGL - \"" + std::string(Name) + "\"" + (loaded ? " loaded" : " failed to load"));
    return loaded;
}

// Leaves the new framebuffer bound, so callers must bind the one they want next. Both attachments
// take the current screen size.
void CreateFramebuffer(uint32_t& Framebuffer, uint32_t& DepthBuffer, uint32_t& Texture) {
    gl.GenFramebuffersEXT(1, &Framebuffer);
    gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
    gl.GenRenderbuffersEXT(1, &DepthBuffer);
    gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, DepthBuffer);
    gl.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, ScreenWidth, ScreenHeight);
    gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, DepthBuffer);
    gl.GenTextures(1, &Texture);
    gl.BindTexture(GL_TEXTURE_2D, Texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, ScreenWidth, ScreenHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps, and without them the texture could not be
    // sampled.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, Texture, 0);
}

// Zeroing the names lets FreeFramebuffers run again without deleting twice.
void DeleteFramebuffer(uint32_t& Framebuffer, uint32_t& DepthBuffer, uint32_t& Texture) {
    gl.DeleteTextures(1, &Texture);
    gl.DeleteRenderbuffersEXT(1, &DepthBuffer);
    gl.DeleteFramebuffersEXT(1, &Framebuffer);
    Framebuffer = DepthBuffer = Texture = 0;
}

void FreeFramebuffers() {
    if (!gl.DeleteFramebuffersEXT) return;  // the extension never loaded, so nothing was made
    if (VideoFramebuffer != 0) DeleteFramebuffer(VideoFramebuffer, VideoDepthBuffer, VideoColorTexture);
    // StereoMode must still have its framebuffer value here, or the eye buffers are not released.
    if (FramebufferStereo()) {
        if (LeftEyeFramebuffer != 0) DeleteFramebuffer(LeftEyeFramebuffer, LeftEyeDepthBuffer, LeftEyeTexture);
        if (RightEyeFramebuffer != 0) DeleteFramebuffer(RightEyeFramebuffer, RightEyeDepthBuffer, RightEyeTexture);
    }
}

void ConfigureOpenGL() {
    MaxTextureSize = GLInteger(GL_MAX_TEXTURE_SIZE);
    if (MaxTextureSize <= 0) {
        MaxTextureSize = 1024;
        LogLine("OpenGL Warning - driver didn't provide any valid max texture size; assuming 1024");
    } else if (MaxTextureSize >= 512 && MaxTextureSize < 1024) {
        QualityFlags |= 0x4u;
        LogLine("Texture size too small for backgrounds, disabling.");
    }

    const GLint auxBuffers = GLInteger(GL_AUX_BUFFERS);
    LogLine("OpenGL-- Renderer: " + GLString(GL_RENDERER));
    LogLine("  |----- Vendor: " + GLString(GL_VENDOR));
    LogLine("  |----- Version: " + GLString(GL_VERSION));
    LogLine("  |----- Texture Size: " + std::to_string(MaxTextureSize));
    LogLine("  |----- Number of auxiliary buffers: " + std::to_string(auxBuffers));
    LogLine("  \\----- Extensions: ");
    LogExtensions(GLString(GL_EXTENSIONS));

    // Name 0 is the window's own framebuffer, which the stereo code binds when no video is
    // recorded.
    VideoFramebuffer = 0;
    if (RunMode == rmVideoRecord) {
        if (CheckGLExtension(FramebufferExtension)) {
            CreateFramebuffer(VideoFramebuffer, VideoDepthBuffer, VideoColorTexture);
            gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, VideoFramebuffer);
            LogLine("Using framebuffer for video recording.");
        } else if (auxBuffers > 0) {
            gl.DrawBuffer(GL_AUX0);
            gl.ReadBuffer(GL_AUX0);
            LogLine("Using auxiliary buffer for video recording.");
        } else {
            gl.DrawBuffer(GL_BACK);
            gl.ReadBuffer(GL_BACK);
            LogLine("Warning: off-screen rendering is not supported; using back buffer but it may not work.");
        }
    }

    if (FramebufferStereo()) {
        if (CheckGLExtension(FramebufferExtension)) {
            CreateFramebuffer(LeftEyeFramebuffer, LeftEyeDepthBuffer, LeftEyeTexture);
            CreateFramebuffer(RightEyeFramebuffer, RightEyeDepthBuffer, RightEyeTexture);
            // Creating the eye buffers left the right one bound.
            gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, VideoFramebuffer);
        } else {
            // Later calls then avoid the framebuffer slots, which are null when loading failed.
            StereoMode = 0;
        }
    }

    // Has to follow the fallback above, because the quads depend on the final StereoMode.
    SetStereoQuads();

    gl.Viewport(0, 0, ScreenWidth, ScreenHeight);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // The translation reaches a vertex before the scaling. This puts x 0 in the middle and y 0 at
    // the top: at 800 by 600 the point (400, 0) becomes (1, 1), the upper right corner.
    gl.Scalef(2.0f / static_cast<float>(ScreenWidth), -2.0f / static_cast<float>(ScreenHeight), 1.0f);
    gl.Translatef(0.0f, static_cast<float>(-ScreenHeight * 0.5), 0.0f);

    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    gl.Disable(GL_DITHER);
    gl.Enable(GL_TEXTURE_2D);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Eye 1 must come before eye 2 in the colour-mask modes, since only eye 1 clears and eye 2 adds
// its channels to the same picture.
void BeginStereoEye(int32_t Eye) {
    if (FramebufferStereo()) {
        const uint32_t target = Eye == 1 ? LeftEyeFramebuffer : Eye == 2 ? RightEyeFramebuffer : VideoFramebuffer;
        gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, target);
        ClearFrame();
    } else if (Eye == 1) {
        // Clearing obeys the colour mask, so all channels are opened first; otherwise the other
        // eye's channels would keep the last frame.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ClearFrame();
        SetEyeMask(1);
    } else {
        SetEyeMask(2);
    }
}

void FinishStereoFrame() {
    if (!FramebufferStereo()) return;
    // Target 0 selects VideoFramebuffer, so the joined picture is also what a recording gets.
    BeginStereoEye(0);
    SetWorldScale(2.0f);
    SetTexCoordPointer(StereoTexCoords.data());
    gl.BindTexture(GL_TEXTURE_2D, LeftEyeTexture);
    SetVertexPointer(StereoLeftQuad.data());
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl.BindTexture(GL_TEXTURE_2D, RightEyeTexture);
    SetVertexPointer(StereoRightQuad.data());
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    SetWorldScale(ZoomNow);
}

// Shifts add up until UndoStereoShift. Depth 0.5 for eye 1 gives s = -0.1; at width 800 and world
// scale 2 the visible edges then move by +40, against the picture's shift.
void ApplyStereoShift(int32_t Eye, float Depth) {
    if (Eye == 0) return;
    float s = Depth / 5.0f;
    if (Eye == 1) s = -s;
    StereoShiftTotal += double(s);
    gl.MatrixMode(GL_PROJECTION);
    gl.Translatef(s, 0.0f, 0.0f);
    gl.MatrixMode(GL_MODELVIEW);
    const int32_t px = ShiftPixels(s);
    VisibleLeftX -= px;
    VisibleRightX -= px;
}

// Reverts all shifts since the last undo in one step. WorldScale must be as it was when they were
// applied, because the edge offset is computed from it anew.
void UndoStereoShift(int32_t Eye) {
    if (Eye == 0) return;
    gl.MatrixMode(GL_PROJECTION);
    gl.Translatef(static_cast<float>(-StereoShiftTotal), 0.0f, 0.0f);
    gl.MatrixMode(GL_MODELVIEW);
    const int32_t px = ShiftPixels(static_cast<float>(StereoShiftTotal));
    VisibleLeftX += px;
    VisibleRightX += px;
    StereoShiftTotal = 0.0;
}

void ClearFrame() {
    // Nothing tests depth, so the depth buffer a window may have is never cleared.
    gl.Clear(GL_COLOR_BUFFER_BIT);
}

void SetClearColor(float R, float G, float B, float A) {
    gl.ClearColor(R, G, B, A);
}
