// Textures, render primitives and the GL set-up, checked against the calls they make through the
// recording GL table: what is uploaded, which vertices and texture coordinates are drawn, what
// is culled, and what the set-up logs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/gl_setup.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/world_frame.h"
#include "recording_screen.h"
#include "terrain/land.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using Points = std::vector<std::array<float, 2>>;

// A 32-bit image in the engine's pixel format whose pixel (x, y) is Pixel(x, y).
template <class Fn>
SurfacePtr MakeImage(int W, int H, Fn Pixel) {
    // ABGR8888 is a packed 32-bit format, so a texel is read and written as one value 0xAABBGGRR:
    // alpha in the top byte, red in the lowest. The rows below are found through the pitch, which
    // is in bytes and may exceed 4 * W, and only then addressed as 32-bit texels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = Pixel(x, y);
    return SurfacePtr(s, &SDL_FreeSurface);
}

// Each texel carries its own position, x from bit 8 up and y in the low byte under full alpha, so
// a shifted, swapped or repeated texel in an upload shows as a wrong value. Texel (3, 2) is
// 0xFF000302.
SurfacePtr Opaque(int W, int H) {
    return MakeImage(W, H, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); });
}

// The tolerance absorbs float rounding in computed corners and texture coordinates. What names the
// table row in each failure message.
void ExpectPoints(const Points& Got, const Points& Want, const std::string& What) {
    // Guards the indexing below. A fatal assertion in a helper returns from the helper alone, so
    // the calling test goes on with its next check.
    ASSERT_EQ(Got.size(), Want.size()) << What;
    for (size_t i = 0; i < Want.size(); ++i) {
        EXPECT_NEAR(Got[i][0], Want[i][0], 1e-5) << What << ", point " << i << " x";
        EXPECT_NEAR(Got[i][1], Want[i][1], 1e-5) << What << ", point " << i << " y";
    }
}

// Corners run round the edge from (X0, Y0), which is the order a four-point triangle fan needs.
// Passing X0 greater than X1 describes a mirrored quad, and the tables below use that for both
// vertices and texture coordinates.
Points Quad(float X0, float Y0, float X1, float Y1) {
    return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
}

// The transform calls (push, pop, translate, scale, rotate) as text, in order.
std::string Transforms() {
    std::string out;
    for (const TGLCall& c : GLRecord.Calls) {
        // Other recorded calls, such as LoadIdentity and MatrixMode, are left out, so an expected
        // string says nothing about them and tests that care count them separately.
        if (c.Name != "PushMatrix" && c.Name != "PopMatrix" && c.Name != "Translatef" && c.Name != "Scalef" &&
            c.Name != "Rotatef")
            continue;
        out += std::string(c.Name);
        for (double a : c.Args) {
            char b[32];
            // %g keeps six significant digits and drops trailing zeros, so the expected strings
            // read 0.00416667 for 2.5 / 600 and plain 300 for 300.0.
            std::snprintf(b, sizeof b, " %g", a);
            out += b;
        }
        out += ";";
    }
    return out;
}

// Gives each test an 800 x 600 recording screen with the mode globals at known values. At zoom 2
// the visible world then runs from -400 to 400 in x and from 0 to 600 in y, and the coordinates in
// the tables below are chosen against those limits.
class GLDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        CullDebugView = false;
        QualityFlags = 0;
        StereoMode = 0;
        RunMode = rmLocalGame;
        OpenRecordingScreen(800, 600);
        // Opening the screen may itself make GL calls. Dropping them lets a test count from zero
        // and lets it expect an empty record when nothing should be sent.
        GLRecord.Calls.clear();
    }
    void TearDown() override { CloseRecordingScreen(); }
    // The result holds pointers to recorded calls, not copies, so a test that clears the record
    // has to fetch its draws again afterwards.
    static std::vector<const TGLCall*> Draws() { return RecordedCalls("DrawArrays"); }
};

// Textures ---------------------------------------------------------------------------------

TEST_F(GLDrawing, SurfacesUploadPaddedToPowersOfTwo) {
    struct Case {
        int W, H, PaddedW, PaddedH;
        float RatioX, RatioY;
    };
    // Each side grows to the next power of two and stays as it is if it already is one. The ratio
    // is the used share of the padded side: 100 / 128 = 0.78125 and 5 / 8 = 0.625.
    const Case Cases[] = {
        {100, 50, 128, 64, 0.78125f, 0.78125f},
        {64, 64, 64, 64, 1.0f, 1.0f},
        {1, 1, 1, 1, 1.0f, 1.0f},
        {3, 5, 4, 8, 0.75f, 0.625f},
        {64, 3, 64, 4, 1.0f, 0.75f},
    };
    for (const Case& K : Cases) {
        const std::string What = std::to_string(K.W) + "x" + std::to_string(K.H);
        GLRecord.Calls.clear();
        SurfacePtr image = Opaque(K.W, K.H);
        PTexture t = Surface2Tex(image.get(), true);
        ASSERT_NE(t, nullptr) << What;
        EXPECT_EQ(t->width, K.W);
        EXPECT_EQ(t->height, K.H);
        EXPECT_NE(t->texId, 0u);
        EXPECT_FLOAT_EQ(t->ratioX, K.RatioX) << What;
        EXPECT_FLOAT_EQ(t->ratioY, K.RatioY) << What;
        EXPECT_EQ(t->scaleFactor, 1);
        // The quad has the size of the image itself, not of the padded texture, so padding does
        // not enlarge what is drawn.
        ExpectPoints({{t->quad[0].X, t->quad[0].Y},
                      {t->quad[1].X, t->quad[1].Y},
                      {t->quad[2].X, t->quad[2].Y},
                      {t->quad[3].X, t->quad[3].Y}},
                     Quad(0, 0, float(K.W), float(K.H)), What + " quad");
        // The texture coordinates stop at the ratios instead of at 1, which keeps the padding
        // outside the drawn quad.
        ExpectPoints({{t->texCoords[0].X, t->texCoords[0].Y},
                      {t->texCoords[1].X, t->texCoords[1].Y},
                      {t->texCoords[2].X, t->texCoords[2].Y},
                      {t->texCoords[3].X, t->texCoords[3].Y}},
                     Quad(0, 0, K.RatioX, K.RatioY), What + " texCoords");

        const auto uploads = RecordedCalls("TexImage2D");
        ASSERT_EQ(uploads.size(), 1u) << What;
        const TGLCall& u = *uploads[0];
        // The arguments in order are target, mipmap level, internal format, width, height, border,
        // pixel format and component type. Width and height must be the padded ones.
        EXPECT_EQ(u.Args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, double(K.PaddedW), double(K.PaddedH), 0,
                                               GL_RGBA, GL_UNSIGNED_BYTE}))
            << What;
        ASSERT_EQ(u.Pixels.size(), size_t(K.PaddedW * K.PaddedH)) << What;
        for (int y = 0; y < K.PaddedH; ++y)
            for (int x = 0; x < K.PaddedW; ++x) {
                // Padding differs by side. Texels right of the image repeat column 0 of their own
                // row, while rows below the image are wholly zero. For the 3 x 5 image padded to 4
                // x 8, texel (3, 2) is 0xFF000002, the same as texel (0, 2), and rows 5 to 7 are
                // 0.
                const uint32_t want = y >= K.H ? 0u : 0xFF000000u | uint32_t(x < K.W ? x : 0) << 8 | uint32_t(y);
                ASSERT_EQ(u.Pixels[size_t(y * K.PaddedW + x)], want) << What << " at " << x << "," << y;
            }
        ReleaseTexture(t);
    }
}

TEST_F(GLDrawing, ClampingFollowsTheArgumentAndTheQualityBit) {
    struct Case {
        bool Clamp;
        uint32_t Quality;
        bool Clamped;
    };
    // Clamping needs both the argument and a clear 0x200 bit: the second case asks for it and is
    // refused because the bit is set.
    for (const Case K : {Case{true, 0, true}, Case{true, 0x200, false}, Case{false, 0, false}}) {
        QualityFlags = K.Quality;
        GLRecord.Calls.clear();
        SurfacePtr image = Opaque(4, 4);
        PTexture t = Surface2Tex(image.get(), K.Clamp);
        // The whole list of parameter calls is compared, so the order counts too: the two wrap
        // modes first if the texture is clamped, then the two filters. An unclamped texture must
        // send no wrap call at all.
        std::vector<std::vector<double>> want;
        if (K.Clamped) {
            want.push_back({GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE});
            want.push_back({GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE});
        }
        want.push_back({GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR});
        want.push_back({GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR});
        std::vector<std::vector<double>> got;
        for (const TGLCall* c : RecordedCalls("TexParameteri")) got.push_back(c->Args);
        EXPECT_EQ(got, want) << "clamp " << K.Clamp << " quality " << K.Quality;
        // The field has to agree with what was sent to GL, because the sky strip later decides
        // from it whether rows may be cut off.
        EXPECT_EQ(t->clamped, K.Clamped) << "clamp " << K.Clamp << " quality " << K.Quality;
        ReleaseTexture(t);
    }
}

// What drawing may skip: blending of an image without a translucent texel (padding adds
// transparent ones), and the wholly transparent rows at its top.
TEST_F(GLDrawing, AlphaScanFindsOpaqueImagesAndClearTopRows) {
    struct Case {
        const char* What;
        int W, H;
        uint32_t (*Pixel)(int X, int Y);
        bool Opaque;
        int32_t ClearTopRows;
    };
    // Only alpha counts in both scans. White with zero alpha is still a clear row, a single texel
    // of alpha 0xFE makes the image not opaque, and one of alpha 1 ends the run of clear rows. The
    // 3 x 5 image is opaque itself, but the zero rows that pad it to 8 make the texture
    // translucent.
    const Case Cases[] = {
        {"opaque", 4, 4, [](int, int) { return 0xFF102030u; }, true, 0},
        {"one texel a step short of opaque", 4, 4,
         [](int X, int Y) { return X == 3 && Y == 3 ? 0xFE102030u : 0xFF102030u; }, false, 0},
        {"opaque but padded", 3, 5, [](int, int) { return 0xFF102030u; }, false, 0},
        {"two clear rows, then one faint texel", 4, 4,
         [](int X, int Y) { return Y < 2              ? 0x00FFFFFFu
                                   : X == 1 && Y == 2 ? 0x01000000u
                                                      : 0u; }, false, 2},
        {"wholly clear", 4, 4, [](int, int) { return 0x00FFFFFFu; }, false, 4},
    };
    for (const Case& K : Cases) {
        SurfacePtr image = MakeImage(K.W, K.H, K.Pixel);
        PTexture t = Surface2Tex(image.get(), true);
        ASSERT_NE(t, nullptr) << K.What;
        EXPECT_EQ(t->opaque, K.Opaque) << K.What;
        EXPECT_EQ(t->clearTopRows, K.ClearTopRows) << K.What;
        ReleaseTexture(t);
    }
}

TEST_F(GLDrawing, HeadlessMakesRawTexturesButNoImageTextures) {
    // Set after the fixture has opened its screen, so the recording table is still in place and
    // can show which of the two creation paths uploads.
    HeadlessMode = true;
    SurfacePtr image = Opaque(8, 8);
    EXPECT_EQ(Surface2Tex(image.get(), true), nullptr);
    // The refused image must not leave an entry behind in the list of live textures.
    EXPECT_EQ(TextureList, nullptr);
    std::vector<uint32_t> pixels(16, 0xFF00FF00u);
    // The raw path takes its size and texels directly and uploads them unchanged even when
    // headless, so the sixteen values come back exactly as given.
    PTexture t = CreateTexture(4, 4, pixels.data());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TextureList, t);
    const auto uploads = RecordedCalls("TexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]->Pixels, pixels);
}

TEST_F(GLDrawing, GreyscaleUploadsLuminance) {
    GrayscaleMode = true;
    SurfacePtr image = MakeImage(2, 2, [](int, int) { return 0xFF0000FFu; });  // opaque red
    PTexture t = Surface2Tex(image.get(), false);
    const auto uploads = RecordedCalls("TexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The luminance 54 is 0x36, written to all three colour channels, while the alpha of 0xFF is
    // kept.
    EXPECT_EQ(uploads[0]->Pixels[0], 0xFF363636u);  // 0.212671 * 255 rounds to 54
    ReleaseTexture(t);
}

TEST_F(GLDrawing, A24BitSurfaceIsFatal) {
    // Receives the raw wait status of the child process, so it first checks that the child ended
    // by exiting rather than by a signal. Either of the two exit codes is accepted.
    auto FatalExit = [](int Status) {
        return WIFEXITED(Status) && (WEXITSTATUS(Status) == 52 || WEXITSTATUS(Status) == 54);
    };
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24), &SDL_FreeSurface);
    // The statement runs in a child process because the call ends the program. The text is matched
    // against the child's standard error, so the message has to be written there before the exit.
    EXPECT_EXIT(Surface2Tex(image.get(), false), FatalExit, "Surface2Tex failed, expecting 32 bit surface");
}

TEST_F(GLDrawing, ListKeepsOrderThroughReleasesAndReportsLeaksNewestFirst) {
    std::vector<uint32_t> pixels(16, 0);  // enough for the largest, 3 x 4
    PTexture a = CreateTexture(1, 2, pixels.data());
    PTexture b = CreateTexture(2, 1, pixels.data());
    PTexture c = CreateTexture(2, 2, pixels.data());
    // The list head is the newest texture. From there prev leads to older entries and next to
    // newer ones, so the newest has no next and the chain here is a, b, c from oldest to newest.
    EXPECT_EQ(TextureList, c);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(b->next, c);

    // A named variable is needed because the release sets the caller's pointer to null, as the
    // check on b shows.
    PTexture none = nullptr;
    ReleaseTexture(none);  // nothing
    ReleaseTexture(b);     // from the middle
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(a->next, c);
    // The GL name has to be saved first, since c is null once it has been released.
    const GLuint cName = c->texId;
    ReleaseTexture(c);  // the newest: its older neighbour becomes the newest
    EXPECT_EQ(TextureList, a);
    EXPECT_EQ(a->next, nullptr);
    const auto deletes = RecordedCalls("DeleteTextures");
    // Two deletes for three release calls: the null pointer reached GL with nothing. The arguments
    // of a delete are the count and then the name, hence Args[1] below.
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[1]->Args[1], double(cName));

    PTexture d = CreateTexture(3, 4, pixels.data());
    // The report prints the priority times 1000, so 0.5 appears as 500.
    d->priority = 0.5f;
    // Both streams are captured because the report is split: the general warning goes to standard
    // error and the line for each texture goes to standard output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Textures a and d are still in the list here, on purpose, so that there are two leaks whose
    // order can be compared.
    FreeTextureModule();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("FIXME FIXME FIXME. App shutdown without full cleanup of texture list; read game0.log and "
                           "please report this problem"),
              std::string::npos);
    const size_t newest = log.find("Texture not freed: width=3 height=4 priority=500\n");
    const size_t oldest = log.find("Texture not freed: width=1 height=2 priority=0\n");
    EXPECT_NE(newest, std::string::npos) << log;
    EXPECT_NE(oldest, std::string::npos) << log;
    // Position in the log stands for order: the walk starts at the list head, so the 3 x 4 texture
    // made last is reported before the 1 x 2 one made first.
    EXPECT_LT(newest, oldest);
    EXPECT_EQ(TextureList, nullptr);
}

// View, matrix and state -------------------------------------------------------------------

TEST_F(GLDrawing, ViewLimitsFollowZoomAndDebugView) {
    struct Case {
        int32_t W, H;
        float Zoom;
        bool Debug;
        int32_t Left, Right, Bottom, Top;
    };
    // World y grows downwards on the screen. VisibleBottomY is therefore the smaller y, at the
    // window's top edge, and VisibleTopY the larger one, at its lower edge. Half the visible width
    // is W / Zoom, so 800 at zoom 4 shows 200 to either side of x 0, and 600 shows 150 to either
    // side of y 300.
    const Case Cases[] = {
        {800, 600, 2.0f, false, -400, 400, 0, 600},    // 400.5 rounds to the even 400
        {801, 600, 2.0f, false, -401, 401, 0, 600},    // 401 rounds to 401
        {800, 600, 4.0f, false, -200, 200, 150, 450},  // 200.5 -> 200, 150.5 -> 150
        {800, 600, 2.0f, true, -250, 250, 150, 450},   // 300 / 2 inwards on every side
    };
    for (const Case& K : Cases) {
        ScreenWidth = K.W;
        ScreenHeight = K.H;
        WorldScale = K.Zoom;
        CullDebugView = K.Debug;
        // Writing the globals changes nothing by itself; the limits are derived from them only in
        // this call.
        UpdateViewLimits();
        EXPECT_EQ(VisibleLeftX, K.Left) << K.W << " at " << K.Zoom;
        EXPECT_EQ(VisibleRightX, K.Right) << K.W << " at " << K.Zoom;
        EXPECT_EQ(VisibleBottomY, K.Bottom) << K.W << " at " << K.Zoom;
        EXPECT_EQ(VisibleTopY, K.Top) << K.W << " at " << K.Zoom;
        // Both limits belong to the view, hence the 1: from -400 to 400 there are 801 columns.
        EXPECT_EQ(ViewWidth, K.Right - K.Left + 1);
        EXPECT_EQ(ViewHeight, K.Top - K.Bottom + 1);
    }
}

// Zoom 2 is the base matrix made by the set-up. Any other zoom lives on one pushed matrix that is
// reloaded when the zoom changes again, and going back to 2 just pops it. Pushing at each change
// would let the stack grow.
TEST_F(GLDrawing, LeavingZoomTwoPushesOnceAndReturningPopsOnce) {
    SetWorldScale(2.0f);
    // The screen opens at zoom 2, so asking for 2 again must send nothing.
    EXPECT_TRUE(GLRecord.Calls.empty());
    SetWorldScale(3.0f);
    SetWorldScale(2.5f);
    EXPECT_EQ(GLRecord.MatrixDepth, 1);
    SetWorldScale(2.0f);
    EXPECT_EQ(GLRecord.MatrixDepth, 0);
    // The scale is zoom / width and -zoom / height: 3 / 800 = 0.00375 and 3 / 600 = 0.005, then
    // 2.5 / 800 = 0.003125. The minus turns y downwards, and the shift by -300 puts the middle of
    // the 600-pixel height at the origin.
    EXPECT_EQ(Transforms(),
              "PushMatrix;Scalef 0.00375 -0.005 1;Translatef 0 -300 0;"
              "Scalef 0.003125 -0.00416667 1;Translatef 0 -300 0;PopMatrix;");
    // One for each of the two zooms other than 2. Without it the second scale would multiply the
    // first.
    EXPECT_EQ(RecordedCalls("LoadIdentity").size(), 2u);
    // The pop restores only the matrix, so the visible limits have to be recomputed on the way
    // back as well.
    EXPECT_EQ(VisibleRightX, 400);
}

TEST_F(GLDrawing, TintReachesGLOnlyWhenItChanges) {
    SetTint(10, 20, 30, 40);
    SetTint(10, 20, 30, 40);
    // Red is in the top byte: 10, 20, 30, 40 are 0x0A, 0x14, 0x1E, 0x28. Packed and separate forms
    // share one remembered tint, so this third request sends nothing either.
    SetTintColor(0x0A141E28u);  // the same colour packed
    ASSERT_EQ(RecordedCalls("Color4ub").size(), 1u);
    EXPECT_EQ(LastTint, 0x0A141E28u);
    ResetTint();
    ResetTint();
    // The first reset changes the tint to white and is sent, the second is not, which makes two
    // calls with the one before.
    EXPECT_EQ(RecordedCalls("Color4ub").size(), 2u);
    EXPECT_EQ(LastTint, 0xFFFFFFFFu);

    GrayscaleMode = true;
    SetTint(255, 0, 0, 255);
    EXPECT_EQ(RecordedCalls("Color4ub").back()->Args, (std::vector<double>{54, 54, 54, 255}));
    // The remembered tint is the colour asked for, not the grey 54 that GL received. Repeats are
    // thus recognised by comparing requests.
    EXPECT_EQ(LastTint, 0xFF0000FFu);
}

TEST_F(GLDrawing, ArrayPointersAreSetOnlyWhenTheyChange) {
    std::vector<uint32_t> pixels(64, 0);
    PTexture t = CreateTexture(8, 8, pixels.data());
    DrawTexture(0, 100, t);
    DrawTexture(10, 100, t);
    EXPECT_EQ(RecordedCalls("VertexPointer").size(), 1u);
    EXPECT_EQ(RecordedCalls("TexCoordPointer").size(), 1u);
    // Switching the colour array on and off must make the remembered texture-coordinate pointer
    // count as unknown, so the next draw sends it again although the texture is the same.
    EnableColorArray();
    DisableColorArray();
    DrawTexture(10, 100, t);
    EXPECT_EQ(RecordedCalls("TexCoordPointer").size(), 2u) << "the colour array made the pointer unknown";
}

// Textured primitives ----------------------------------------------------------------------

TEST_F(GLDrawing, TexturesDrawnFromRectanglesAndFrames) {
    // A 100 x 50 image padded to 128 x 64, and a 64 x 128 sheet of 32 x 32 frames (4 rows).
    SurfacePtr image = Opaque(100, 50);
    PTexture padded = Surface2Tex(image.get(), false);
    // The sheet has 2 columns and 4 rows. Frames are numbered down the columns, so frame 5 is 5 /
    // 4 = column 1 with remainder row 1.
    SetSprite(sprBomb, 64, 128, 32, 32);
    struct Case {
        const char* What;
        void (*Draw)(PTexture);
        Points Vertices, TexCoords;
    };
    // One ratio serves both axes, since 100 / 128 and 50 / 64 are equal.
    const float r = 0.78125f;
    // Recorded vertices are those in the array, before any matrix. Draws that place themselves by
    // a translation therefore show corners around the origin, such as -16 to 16, and not the
    // position they were given. Mirroring appears in two forms: a source rectangle swaps its s
    // coordinates, while scaled frames and turned textures swap the x of their vertices and leave
    // the texture coordinates alone.
    const Case Cases[] = {
        {"whole rectangle",
         [](PTexture T) {
             DrawTextureFromRect(10, 20, {0, 0, 100, 50}, T);
         },
         Quad(10, 20, 110, 70), Quad(0, 0, r, r)},
        {"part, stretched",
         [](PTexture T) {
             // The source rectangle is in image pixels: x 50 to 75 of 100 gives 0.5 to 0.75 of the
             // used ratio, and y 25 to 50 of 50 gives 0.5 to 1 of it. The target size of 40 x 10
             // is independent of that.
             DrawTextureFromRect(0, 100, 40, 10, {50, 25, 25, 25}, T, 1);
         },
         Quad(0, 100, 40, 110), Quad(r * 0.5f, r * 0.5f, r * 0.75f, r)},
        {"mirrored swaps only s",
         [](PTexture T) {
             // The negative direction exchanges the left and right texture coordinates. The
             // vertices and t stay as in the case before.
             DrawTextureFromRect(0, 100, 40, 10, {50, 25, 25, 25}, T, -1);
         },
         Quad(0, 100, 40, 110), Quad(r * 0.75f, r * 0.5f, r * 0.5f, r)},
        {"frame 5 is column 1, row 1", [](PTexture) { DrawSpriteFrame(sprBomb, 5, 6, 5); }, Quad(5, 6, 37, 38),
         Quad(0.5f, 0.25f, 1.0f, 0.5f)},
        {"cell", [](PTexture) { DrawSpriteCell(sprBomb, 0, 300, 0, 3); }, Quad(0, 300, 32, 332),
         Quad(0.0f, 0.75f, 0.5f, 1.0f)},
        {"clipped on the left and bottom", [](PTexture) { DrawSpriteClipped(sprBomb, 100, 100, 0, 1000, 119, 110); },
         Quad(110, 100, 132, 120), Quad(10.0f / 64, 0.0f, 0.5f, 20.0f / 128)},
        {"frame scaled: frame 6 of 2 x 4 cells",
         [](PTexture) { DrawTextureFrameScaled(SpriteTextures[sprBomb], 1.0f, 0, 300, 6, 1, 32, 32); },
         Quad(-16, -16, 16, 16), Quad(0.5f, 0.5f, 1.0f, 0.75f)},
        {"frame scaled, facing left",
         [](PTexture) { DrawTextureFrameScaled(SpriteTextures[sprBomb], 1.0f, 0, 300, 0, -1, 32, 32); },
         Quad(16, -16, -16, 16), Quad(0.0f, 0.0f, 0.5f, 0.25f)},
        {"rotated texture keeps its own corners", [](PTexture T) { DrawTextureRotated(T, 50, 25, 0, 300, 1, 30.0); },
         Quad(-50, -25, 50, 25), Quad(0, 0, r, r)},
        {"rotated texture mirrored", [](PTexture T) { DrawTextureRotated(T, 50, 25, 0, 300, -1, 0.0); },
         Quad(50, -25, -50, 25), Quad(0, 0, r, r)},
        {"inset", [](PTexture T) { DrawTextureInset(0, 300, T, 2.0f, 0.01f); }, Quad(0, 0, 100, 50),
         Quad(0.01f, 0.01f, r - 0.01f, r - 0.01f)},
    };
    for (const Case& K : Cases) {
        // The pointer caches live on between cases, but each case must add exactly one draw to an
        // empty record.
        GLRecord.Calls.clear();
        K.Draw(padded);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << K.What;
        EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_TRIANGLE_FAN, 0, 4})) << K.What;
        ExpectPoints(draws[0]->Vertices, K.Vertices, std::string(K.What) + " vertices");
        ExpectPoints(draws[0]->TexCoords, K.TexCoords, std::string(K.What) + " texture coordinates");
        // Each push has to be matched by a pop, or the transform would leak into whatever is drawn
        // next.
        EXPECT_EQ(GLRecord.MatrixDepth, 0) << K.What;
    }
}

TEST_F(GLDrawing, HedgehogCellsIgnoreThePadding) {
    SurfacePtr sheet = Opaque(96, 100);  // padded to 128 x 128
    HedgehogTexture = Surface2Tex(sheet.get(), false);
    // The fourth argument picks the row and the fifth the column, so 2, 1 is the 32-pixel cell at
    // x 32, y 64. The coordinates divide by the sheet's own 96 x 100 and not by the padded 128 x
    // 128: s runs from 32 / 96 to 64 / 96.
    DrawHedgehogFrame(0, 300, 1, 2, 1, 0.0);
    DrawHedgehogFrame(0, 300, -1, 2, 1, 0.0);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    ExpectPoints(draws[0]->Vertices, Quad(-16, -16, 16, 16), "hedgehog square");
    ExpectPoints(draws[0]->TexCoords, Quad(32.0f / 96, 64.0f / 100, 64.0f / 96, 96.0f / 100), "facing right");
    // Facing left swaps the two s values only; t stays as it is for facing right.
    ExpectPoints(draws[1]->TexCoords, Quad(64.0f / 96, 64.0f / 100, 32.0f / 96, 96.0f / 100), "facing left");
    ReleaseTexture(HedgehogTexture);
}

TEST_F(GLDrawing, TransformsMirrorBeforeTurning) {
    SetSprite(sprBomb, 32, 32, 32, 32);
    struct Case {
        const char* What;
        void (*Draw)();
        const char* Want;
    };
    // GL applies the last transform issued to the vertices first. With the mirror issued before
    // the turn, a sprite facing left turns the opposite way on screen. The scaled frame has its
    // mirror in its vertices instead, so it gets the same effect by turning about z = -1 and
    // negating the x offset, 2 becoming -2. Steps that would change nothing are left out: no
    // Rotatef at angle 0, no Scalef at scale 1 and no Translatef for a zero offset.
    const Case Cases[] = {
        {"rotated, mirrored", [] { DrawSpriteFrameRotated(sprBomb, 10, 300, 0, -1, 45.0); },
         "PushMatrix;Translatef 10 300 0;Scalef -1 1 1;Rotatef 45 0 0 1;PopMatrix;"},
        {"upright: no turn", [] { DrawSpriteFrameRotated(sprBomb, 10, 300, 0, 1, 0.0); },
         "PushMatrix;Translatef 10 300 0;PopMatrix;"},
        {"about a pivot", [] { DrawSpriteFrameRotatedPivot(sprBomb, 10, 300, 0, -1, 3, 4, 90.0); },
         "PushMatrix;Translatef 10 300 0;Scalef -1 1 1;Translatef 3 4 0;Rotatef 90 0 0 1;Translatef -3 -4 0;"
         "PopMatrix;"},
        {"fractional centre", [] { DrawSpriteFrameRotatedAt(sprBomb, 10.25, 300.5, 0, 1, 0.0); },
         "PushMatrix;Translatef 10.25 300.5 0;PopMatrix;"},
        {"frame: turn about the facing, then offset, then scale",
         [] { DrawTextureFrameScaledRotated(SpriteTextures[sprBomb], 1.5f, 2.0f, 3.0f, 10, 300, 0, -1, 32, 32, 20.0); },
         "PushMatrix;Translatef 10 300 0;Rotatef 20 0 0 -1;Translatef -2 3 0;Scalef 1.5 1.5 1;PopMatrix;"},
        {"frame: Dir 0 counts as 1",
         [] { DrawTextureFrameScaledRotated(SpriteTextures[sprBomb], 1.0f, 0.0f, 0.0f, 10, 300, 0, 0, 32, 32, 20.0); },
         "PushMatrix;Translatef 10 300 0;Rotatef 20 0 0 1;PopMatrix;"},
        {"whole texture scaled", [] { DrawTexture(4, 5, SpriteTextures[sprBomb], 0.5f); },
         "PushMatrix;Translatef 4 5 0;Scalef 0.5 0.5 1;PopMatrix;"},
    };
    for (const Case& K : Cases) {
        GLRecord.Calls.clear();
        K.Draw();
        EXPECT_EQ(Transforms(), K.Want) << K.What;
        // The positions lie well inside the view. A culled draw would leave no transforms to
        // compare.
        EXPECT_EQ(Draws().size(), 1u) << K.What;
    }
}

TEST_F(GLDrawing, CullingDropsWhatLiesOutsideTheView) {
    SetSprite(sprBomb, 32, 32, 32, 32);
    SurfacePtr wide = Opaque(900, 20);
    PTexture wideTex = Surface2Tex(wide.get(), false);
    SurfacePtr hog = Opaque(32, 32);
    HedgehogTexture = Surface2Tex(hog.get(), false);
    struct Case {
        const char* What;
        void (*Draw)(PTexture);
        size_t Draws;
    };
    // The right limit is 400. A turned 32 x 32 sprite can reach 16 * sqrt(2) = 22.6 from its
    // centre, so at 422 it still touches 399.4 and at 423 it stops at 400.4. Around a pivot three
    // times that reach is allowed, 67.9, which keeps 467 in view.
    const Case Cases[] = {
        {"rect inside", [](PTexture) { DrawSpriteFrame(sprBomb, 300, 500, 0); }, 1},
        {"rect beyond the right edge", [](PTexture) { DrawSpriteFrame(sprBomb, 500, 500, 0); }, 0},
        {"rect below the bottom", [](PTexture) { DrawSpriteFrame(sprBomb, 0, 700, 0); }, 0},
        {"clip rectangle misses the sprite", [](PTexture) { DrawSpriteClipped(sprBomb, 0, 100, 0, 10, 50, 40); }, 0},
        {"rotated, corner reach", [](PTexture) { DrawSpriteFrameRotated(sprBomb, 422, 300, 0, 1, 10.0); }, 1},
        {"rotated, beyond its radius", [](PTexture) { DrawSpriteFrameRotated(sprBomb, 423, 300, 0, 1, 10.0); }, 0},
        {"pivot triples the radius", [](PTexture) { DrawSpriteFrameRotatedPivot(sprBomb, 467, 300, 0, 1, 0, 0, 10.0); },
         1},
        {"upright frame beyond the left edge", [](PTexture) { DrawSpriteFrameRotated(sprBomb, -433, 300, 0, 1, 0.0); },
         0},
        {"scaled up frames are never culled",
         [](PTexture) {
             // Scale 1.5 skips the check, so one draw is made although x 5000 is far outside the
             // view.
             DrawTextureFrameScaledRotated(SpriteTextures[sprBomb], 1.5f, 0, 0, 5000, 300, 0, 1, 32, 32, 0.0);
         },
         1},
        {"a turned frame with an offset is never culled",
         [](PTexture) {
             // With both an offset and a turn the frame no longer lies around the given position,
             // and the draw is made without a check.
             DrawTextureFrameScaledRotated(SpriteTextures[sprBomb], 1.0f, 1, 0, 5000, 300, 0, 1, 32, 32, 5.0);
         },
         1},
        {"whole textures are never culled", [](PTexture) { DrawTexture(5000, 5000, SpriteTextures[sprBomb]); }, 1},
        {"hedgehog off screen", [](PTexture) { DrawHedgehogFrame(418, 300, 1, 0, 0, 0.0); }, 0},
        {"hedgehog at the edge", [](PTexture) { DrawHedgehogFrame(416, 300, 1, 0, 0, 0.0); }, 1},
        {"too wide: centred, shrunk, never culled", [](PTexture T) { DrawTextureCentered(5000, 100, T); }, 1},
        {"rectangle outline far away",
         [](PTexture) {
             // The outline begins at x 1000, past the right limit of 400, so nothing is sent. In
             // the circle cases that follow, the line width adds to the radius: 407 - 5 - 2 is
             // exactly 400 and is drawn, 408 ends at 401 and is not.
             DrawRect({1000, 0, 10, 10}, 1, 2, 3, 4, false);
         },
         0},
        {"circle reaching in", [](PTexture) { DrawCircle(407, 300, 5, 2, 1, 2, 3, 4); }, 1},
        {"circle beyond", [](PTexture) { DrawCircle(408, 300, 5, 2, 1, 2, 3, 4); }, 0},
    };
    for (const Case& K : Cases) {
        GLRecord.Calls.clear();
        K.Draw(wideTex);
        // Zero draws means culled. The wide texture is passed to each case, but only the centring
        // case uses it.
        EXPECT_EQ(Draws().size(), K.Draws) << K.What;
    }
    GLRecord.Calls.clear();
    DrawTextureCentered(0, 100, wideTex);
    // 800 / 920 of 900 is 782.6, rounded 783, half 391.
    EXPECT_EQ(Transforms(), "PushMatrix;Translatef -391 100 0;Scalef 0.869565 0.869565 1;PopMatrix;");
    ReleaseTexture(HedgehogTexture);
}

// Untextured primitives --------------------------------------------------------------------

TEST_F(GLDrawing, WrappedWorldLinesShareTheirRiseByLength) {
    // The world is 1000 wide here, so the share of the rise in each segment can be worked out by
    // hand.
    LeftX = 0;
    RightX = 1000;
    // The offset must come out as a translation around the lines and must not be added to their
    // vertices, which stay in world coordinates.
    CameraOffsetX = 7;
    struct Case {
        const char* What;
        float X0, Y0, X1, Y1;
        bool Leftward;
        uint32_t Wraps;
        // One entry for each stretch between edges, in drawing order, so a line with n wraps has n
        // + 1 segments.
        std::vector<Points> Segments;
    };
    const Case Cases[] = {
        {"no wrap", 100, 0, 200, 10, false, 0, {{{100, 0}, {200, 10}}}},
        // 100 to the right edge, then 100 from the left edge: half the rise on each side.
        {"rightward once", 900, 0, 100, 20, false, 1, {{{900, 0}, {1000, 10}}, {{0, 10}, {100, 20}}}},
        {"leftward once", 100, 0, 900, 40, true, 1, {{{100, 0}, {0, 20}}, {{1000, 20}, {900, 40}}}},
        // 100 + 1000 + 100 pixels: the crossing of the whole area takes 1000/1200 of the rise.
        {"rightward twice",
         900,
         0,
         100,
         120,
         false,
         2,
         {{{900, 0}, {1000, 10}}, {{0, 10}, {1000, 110}}, {{0, 110}, {100, 120}}}},
    };
    for (const Case& K : Cases) {
        GLRecord.Calls.clear();
        // The wrap count and the direction have to be passed, because the two end points alone
        // cannot tell how often or which way the line went round.
        DrawWorldLineWrapped(K.X0, K.Y0, K.X1, K.Y1, 2.0f, K.Leftward, K.Wraps, 255, 0, 0, 255);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), K.Segments.size()) << K.What;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i]->Args, (std::vector<double>{GL_LINES, 0, 2}));
            ExpectPoints(draws[i]->Vertices, K.Segments[i], std::string(K.What) + " segment " + std::to_string(i));
        }
        // rfind with start 0 can match only at the beginning, so this tests that the string starts
        // with the push and the camera offset. The transforms after that are not checked.
        EXPECT_EQ(Transforms().rfind("PushMatrix;Translatef 7 0 0;", 0), 0u) << K.What;
        EXPECT_EQ(GLRecord.MatrixDepth, 0);
        EXPECT_EQ(LastTint, 0xFFFFFFFFu) << "the tint is reset after the line";
    }
}

TEST_F(GLDrawing, ShapesDrawTheirPointsWithTexturingOff) {
    // A textured draw first leaves the texture-coordinate array on a texture's own 4 corners; GL
    // still reads that array for every point of an untextured shape, so the shapes must point
    // it at an array as long as theirs.
    std::vector<uint32_t> pixels(4, 0);
    DrawTexture(0, 300, CreateTexture(2, 2, pixels.data()));
    GLRecord.Calls.clear();
    DrawFilledCircle(10, 300, 20, 1, 2, 3, 4);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->TexCoords, draws[0]->Vertices) << "texture coordinates read from the vertex buffer";
    // The twenty points are the centre and 19 on the rim, one every 20 degrees. The first rim
    // point is at 20 degrees and the last at 380, which is the same place, so the fan leaves no
    // gap.
    EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_TRIANGLE_FAN, 0, 20}));
    ASSERT_EQ(draws[0]->Vertices.size(), 20u);
    EXPECT_FLOAT_EQ(draws[0]->Vertices[0][0], 10.0f);
    EXPECT_NEAR(draws[0]->Vertices[1][0], 10 + 20 * std::cos(M_PI / 9), 1e-4);
    EXPECT_NEAR(draws[0]->Vertices[19][0], draws[0]->Vertices[1][0], 1e-4) << "the fan closes on its first rim point";
    EXPECT_NEAR(draws[0]->Vertices[19][1], draws[0]->Vertices[1][1], 1e-4);

    GLRecord.Calls.clear();
    DrawCircleOutline(0, 300, 10, 3);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->TexCoords, draws[0]->Vertices);
    // Sixty points 6 degrees apart. A line loop joins the last to the first by itself, so no point
    // is repeated as in the fan. Point 15 is at 90 degrees, which is the greatest y, 300 + 10.
    EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_LINE_LOOP, 0, 60}));
    EXPECT_NEAR(draws[0]->Vertices[15][1], 310.0, 1e-4);  // a quarter turn down
    EXPECT_EQ(RecordedCalls("LineWidth").back()->Args, std::vector<double>{3});

    GLRecord.Calls.clear();
    DrawRect({-10, 290, 20, 5}, 9, 9, 9, 9, false);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_LINE_LOOP, 0, 4}));
    // The rectangle is given as x, y, width and height, so -10 and 20 end at 10, and 290 and 5 end
    // at 295.
    ExpectPoints(draws[0]->Vertices, Quad(-10, 290, 10, 295), "outline");
    // Texturing goes off before the draw and back on after it.
    std::string order;
    // Only the switches of 2D texturing are listed, since the shape may change other states too.
    // The draw has to fall between the two switches, and texturing must be on again for the
    // textured draws that follow.
    for (const TGLCall& c : GLRecord.Calls)
        if ((c.Name == "Enable" || c.Name == "Disable") && c.Args[0] == GL_TEXTURE_2D) {
            order += std::string(c.Name) + ";";
        } else if (c.Name == "DrawArrays") {
            order += "Draw;";
        }
    EXPECT_EQ(order, "Disable;Draw;Enable;");
}

// The blending and scissor calls around the draws, runs of draws as one "Draw".
std::string BlendAndScissorTrace() {
    std::string out;
    for (const TGLCall& c : GLRecord.Calls) {
        if ((c.Name == "Enable" || c.Name == "Disable") && (c.Args[0] == GL_BLEND || c.Args[0] == GL_SCISSOR_TEST)) {
            out += std::string(c.Name) + (c.Args[0] == GL_BLEND ? " blend;" : " scissor;");
        } else if (c.Name == "Scissor") {
            char b[64];
            std::snprintf(b, sizeof b, "Scissor %g %g %g %g;", c.Args[0], c.Args[1], c.Args[2], c.Args[3]);
            out += b;
        } else if (c.Name == "DrawArrays" && (out.size() < 5 || out.compare(out.size() - 5, 5, "Draw;") != 0)) {
            // Reached only if the trace does not already end in a draw. The length is tested first
            // because size() - 5 would wrap round on a shorter string and compare would then
            // throw.
            out += "Draw;";
        }
    }
    return out;
}

// A strip of 64 x 64 pieces drawn twice their size with its bottom at y 400: blending goes off
// only for opaque pieces under an opaque tint, and a scissor drops the window rows above the
// pieces' transparent top band (a row of texels and a window row short of it) only where the
// edges clamp.
TEST_F(GLDrawing, SkyStripSkipsBlendingAndClearRowsOnlyWhereNothingCanShow) {
    SetSprite(sprHorizont, 64, 64, 64, 64);
    PTexture t = SpriteTextures[sprHorizont];
    // Each 64-texel piece now covers 128 world units, so its top is at 400 - 128 = 272 and one
    // texel row is 2 high.
    t->scaleFactor = 2;
    // Kept and put back at the end of the test, as later tests read the same global. The loop uses
    // only non-fatal checks, so the line that restores it is reached even after a mismatch.
    const int32_t landHeight = LAND_HEIGHT;
    LAND_HEIGHT = 400;
    struct Case {
        const char* What;
        bool Opaque, Clamped;
        int32_t ClearTopRows;
        uint8_t TintAlpha;
        std::string Trace;
    };
    // A scissor needs at least two clear rows, since one row is held back from the band: a single
    // clear row leaves nothing to cut. For 40 rows, 39 are counted, and the height of 252 keeps 2
    // rows more than the 250 worked out below. An unclamped texture gets no scissor, because its
    // top edge could blend in texels from its bottom edge.
    const Case Cases[] = {
        {"opaque", true, true, 0, 255, "Disable blend;Draw;Enable blend;"},
        {"opaque under a translucent tint", true, true, 0, 128, "Draw;"},
        // The band ends at 400 - 128 + 2 x 39 = 350, window row 600 - 350 = 250.
        {"clear top rows", false, true, 40, 255, "Enable scissor;Scissor 0 0 800 252;Draw;Disable scissor;"},
        {"clear top rows that may wrap", false, false, 40, 255, "Draw;"},
        {"one clear row", false, true, 1, 255, "Draw;"},
    };
    for (const Case& K : Cases) {
        // The flags are written straight into the texture instead of coming from an image, so each
        // case varies the drawing decision alone.
        t->opaque = K.Opaque;
        t->clamped = K.Clamped;
        t->clearTopRows = K.ClearTopRows;
        SetTint(255, 255, 255, K.TintAlpha);
        GLRecord.Calls.clear();
        DrawSkyStrip(sprHorizont, sprHorizontL, sprHorizontR, 0, 0);
        EXPECT_EQ(BlendAndScissorTrace(), K.Trace) << K.What;
        // Pieces are 128 wide: from -512 to 384 that is 896 / 128 + 1 = 8, which covers the view
        // from -400 to 400 with part of a piece to spare on the left.
        EXPECT_EQ(Draws().size(), 8u) << K.What << ": pieces from -512 to 384";
    }
    LAND_HEIGHT = landHeight;
}

// Set-up and stereo ------------------------------------------------------------------------

class GLSetup : public GLDrawing {
  protected:
    // Runs the set-up and returns what it logged. The log goes to standard output, so the capture
    // has to start before the call.
    std::string Configure() {
        testing::internal::CaptureStdout();
        ConfigureOpenGL();
        return testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // Done before the base class closes the recording screen, while the GL table that receives
        // the delete calls is still open.
        FreeFramebuffers();
        StereoMode = 0;
        RunMode = rmLocalGame;
        GLDrawing::TearDown();
    }
};

// Matches the full text of one log line. The ": " is the end of the prefix in front of the
// message, as in "0: ", and the newline ends it, so "GL_D" is not found in a line "GL_C GL_D".
bool Has(const std::string& Log, const std::string& Line) {
    return Log.find(": " + Line + "\n") != std::string::npos;
}

TEST_F(GLSetup, LogsTheDriverAndItsExtensionsThreeToALine) {
    GLRecord.Renderer = "Soft Rasteriser";
    GLRecord.Vendor = "Nobody";
    GLRecord.Version = "2.1";
    GLRecord.AuxBuffers = 2;
    // The double space and the trailing one check that empty words are skipped: they must neither
    // be printed nor use up one of the three places in a line.
    GLRecord.Extensions = "GL_A GL_B  GL_C GL_D ";
    const std::string log = Configure();
    for (const char* line : {"OpenGL-- Renderer: Soft Rasteriser", "  |----- Vendor: Nobody", "  |----- Version: 2.1",
                             "  |----- Texture Size: 4096", "  |----- Number of auxiliary buffers: 2",
                             "  \\----- Extensions: ", "GL_A GL_B GL_C", "GL_D"})
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
    EXPECT_NE(log.find(": GL_D\n0: \n"), std::string::npos) << "an empty line ends the list\n" << log;
    EXPECT_EQ(MaxTextureSize, 4096);
}

TEST_F(GLSetup, TextureSizeSetsDefaultsAndTheSkyQualityBit) {
    struct Case {
        GLint Reported;
        int32_t Size;
        bool PlainSky;
        const char* Line;
    };
    // Bit 0x4 is expected for 512 and 1000 but not for 256 or 1024. A reported 0 is replaced by
    // 1024 and then treated like a real 1024, so the bit stays clear there too.
    const Case Cases[] = {
        {0, 1024, false, "OpenGL Warning - driver didn't provide any valid max texture size; assuming 1024"},
        {512, 512, true, "Texture size too small for backgrounds, disabling."},
        {1000, 1000, true, "Texture size too small for backgrounds, disabling."},
        {256, 256, false, nullptr},
        {1024, 1024, false, nullptr},
    };
    for (const Case& K : Cases) {
        // Cleared for each case, as a bit set by the 1000 case could otherwise still be there when
        // the 256 case expects it clear.
        QualityFlags = 0;
        GLRecord.MaxTextureSize = K.Reported;
        const std::string log = Configure();
        EXPECT_EQ(MaxTextureSize, K.Size) << K.Reported;
        EXPECT_EQ((QualityFlags & 0x4u) != 0, K.PlainSky) << K.Reported;
        // Cases without a message are checked through the size and the bit only.
        if (K.Line) {
            EXPECT_TRUE(Has(log, K.Line)) << log;
        }
        // The size line shows the value in use, so for a reported 0 it says 1024.
        EXPECT_TRUE(Has(log, "  |----- Texture Size: " + std::to_string(K.Size))) << log;
    }
}

TEST_F(GLSetup, ExtensionsMatchWholeWordsOnly) {
    struct Case {
        const char* List;
        bool Found;
    };
    // The name must be bounded by spaces or the ends of the list. A longer name that starts with
    // it, one that ends with it and one that is a letter short must all fail, and a plain
    // substring search would accept the first two.
    const Case Cases[] = {
        {"GL_EXT_framebuffer_object", true},        {"GL_ARB_x GL_EXT_framebuffer_object GL_ARB_y", true},
        {"GL_EXT_framebuffer_object_extra", false}, {"GL_XGL_EXT_framebuffer_object", false},
        {"GL_EXT_framebuffer_objec", false},        {"", false},
    };
    for (const Case& K : Cases) {
        EXPECT_EQ(ExtensionListed(K.List, "GL_EXT_framebuffer_object"), K.Found) << K.List;
        // The first function takes the list as an argument. The second asks the driver for it and
        // logs the outcome, so the same list is also placed in the recording table.
        GLRecord.Extensions = K.List;
        testing::internal::CaptureStdout();
        EXPECT_EQ(CheckGLExtension("GL_EXT_framebuffer_object"), K.Found) << K.List;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(
            Has(log, std::string("OpenGL - \"GL_EXT_framebuffer_object\"") + (K.Found ? " loaded" : " failed to load")))
            << log;
    }
}

TEST_F(GLSetup, VideoRecordingPicksItsTarget) {
    struct Case {
        const char* Extensions;
        GLint Aux;
        const char* Line;
        GLenum Buffer;  // 0: a framebuffer is used
    };
    // The cases follow the order of preference: a framebuffer if the extension is listed,
    // otherwise an auxiliary buffer if there is one, otherwise the back buffer with a warning.
    const Case Cases[] = {
        {"GL_EXT_framebuffer_object", 0, "Using framebuffer for video recording.", 0},
        {"", 1, "Using auxiliary buffer for video recording.", GL_AUX0},
        {"", 0, "Warning: off-screen rendering is not supported; using back buffer but it may not work.", GL_BACK},
    };
    // The recording target is chosen only in this run mode. The teardown sets the mode back.
    RunMode = rmVideoRecord;
    for (const Case& K : Cases) {
        GLRecord.Extensions = K.Extensions;
        GLRecord.AuxBuffers = K.Aux;
        GLRecord.Calls.clear();
        const std::string log = Configure();
        EXPECT_TRUE(Has(log, K.Line)) << log;
        if (K.Buffer == 0) {
            EXPECT_NE(VideoFramebuffer, 0u);
            // The extension check has to be logged before the choice that rests on it.
            EXPECT_LT(log.find("\" loaded"), log.find(K.Line));
            const auto binds = RecordedCalls("BindFramebufferEXT");
            ASSERT_FALSE(binds.empty());
            // The last bind must leave the video framebuffer active, so that drawing after the
            // set-up goes into it.
            EXPECT_EQ(binds.back()->Args[1], double(VideoFramebuffer));
            const auto storage = RecordedCalls("RenderbufferStorageEXT");
            ASSERT_EQ(storage.size(), 1u);
            // The depth storage has to match the screen size, 800 x 600.
            EXPECT_EQ(storage[0]->Args, (std::vector<double>{GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, 800, 600}));
            // Freed inside the loop because the next case expects a framebuffer name of 0.
            FreeFramebuffers();
            EXPECT_EQ(RecordedCalls("DeleteFramebuffersEXT").size(), 1u);
        } else {
            EXPECT_EQ(VideoFramebuffer, 0u);
            // Drawing and reading must be pointed at the same buffer, or the pixels read back
            // would not be the ones drawn.
            EXPECT_EQ(RecordedCalls("DrawBuffer").back()->Args[0], double(K.Buffer));
            EXPECT_EQ(RecordedCalls("ReadBuffer").back()->Args[0], double(K.Buffer));
        }
    }
}

TEST_F(GLSetup, FrameClearLeavesTheUnusedDepthBufferAlone) {
    ClearFrame();
    const auto clears = RecordedCalls("Clear");
    ASSERT_EQ(clears.size(), 1u);
    // The mask is compared whole, so adding the depth bit to it would fail the test.
    EXPECT_EQ(clears[0]->Args, std::vector<double>{GL_COLOR_BUFFER_BIT});
}

TEST_F(GLSetup, ColourMaskStereoWritesEachEyesChannels) {
    StereoMode = 3;  // red, then blue
    Configure();
    GLRecord.Calls.clear();
    BeginStereoEye(1);
    BeginStereoEye(2);
    FinishStereoFrame();
    std::vector<std::vector<double>> masks;
    for (const TGLCall* c : RecordedCalls("ColorMask")) masks.push_back(c->Args);
    // The first mask opens all channels because a clear obeys the colour mask: with only red open,
    // old green and blue would stay on the screen. Each eye then writes its own channel and alpha.
    EXPECT_EQ(masks, (std::vector<std::vector<double>>{{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}));
    EXPECT_EQ(RecordedCalls("Clear").size(), 1u) << "the second eye adds to the first";
    // Both eyes were drawn straight to the window, so finishing the frame has nothing to compose.
    EXPECT_TRUE(Draws().empty());
}

TEST_F(GLSetup, FramebufferStereoComposesTheHalves) {
    struct Case {
        int32_t Mode;
        Points Left, Right;
    };
    // Mode 7 puts the eyes side by side and mode 8 one above the other, the left eye at y 0 to
    // 300, which is the upper half of the window. Each list starts at its larger y because texture
    // row 0 is the bottom row of what was rendered; starting at the smaller y would turn the
    // picture upside down.
    const Case Cases[] = {
        {7, {{-400, 600}, {0, 600}, {0, 0}, {-400, 0}}, {{0, 600}, {400, 600}, {400, 0}, {0, 0}}},
        {8, {{-400, 300}, {400, 300}, {400, 0}, {-400, 0}}, {{-400, 600}, {400, 600}, {400, 300}, {-400, 300}}},
    };
    for (const Case& K : Cases) {
        StereoMode = K.Mode;
        Configure();
        ASSERT_NE(LeftEyeFramebuffer, 0u);
        ASSERT_NE(RightEyeFramebuffer, 0u);
        GLRecord.Calls.clear();
        BeginStereoEye(1);
        BeginStereoEye(2);
        FinishStereoFrame();
        std::vector<double> bound;
        for (const TGLCall* c : RecordedCalls("BindFramebufferEXT")) bound.push_back(c->Args[1]);
        // Left eye, right eye, then 0, which is the window itself. The halves can only be composed
        // once the window is bound again.
        EXPECT_EQ(bound, (std::vector<double>{double(LeftEyeFramebuffer), double(RightEyeFramebuffer), 0}));
        // One clear for each eye's framebuffer and one for the window.
        EXPECT_EQ(RecordedCalls("Clear").size(), 3u);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 2u);
        ExpectPoints(draws[0]->Vertices, K.Left, "left eye, mode " + std::to_string(K.Mode));
        ExpectPoints(draws[1]->Vertices, K.Right, "right eye, mode " + std::to_string(K.Mode));
        ExpectPoints(draws[0]->TexCoords, Quad(0, 0, 1, 1), "eye texture");
        // Each mode creates its own pair. Freeing it here keeps the next set-up from starting with
        // names left over, and lets the two deletes be counted.
        FreeFramebuffers();
        EXPECT_EQ(RecordedCalls("DeleteFramebuffersEXT").size(), 2u);
    }
}

TEST_F(GLSetup, FramebufferStereoWithoutTheExtensionFallsBackToMono) {
    GLRecord.Extensions = "GL_ARB_something";
    StereoMode = 8;
    const std::string log = Configure();
    // The mode itself is reset, so later code that looks at StereoMode draws a single picture and
    // does not bind framebuffers that were never made.
    EXPECT_EQ(StereoMode, 0);
    EXPECT_EQ(LeftEyeFramebuffer, 0u);
    EXPECT_TRUE(Has(log, "OpenGL - \"GL_EXT_framebuffer_object\" failed to load")) << log;
}

TEST_F(GLSetup, StereoShiftMovesProjectionAndCulling) {
    Configure();
    struct Case {
        int32_t Eye;
        float Translate;
        int32_t Moved;  // added to both horizontal limits
    };
    // At zoom 2 one unit of the projection is 400 world pixels, so a shift of 0.008 moves the
    // picture by 3.2, rounded to 3. Moving the picture left brings in world further to the right,
    // so the limits move against the translation. The two eyes get opposite signs.
    for (const Case K : {Case{2, -0.008f, 3}, Case{1, 0.008f, -3}}) {
        GLRecord.Calls.clear();
        StereoShiftTotal = 0;
        ApplyStereoShift(K.Eye, -0.04f);
        EXPECT_EQ(VisibleLeftX, -400 + K.Moved) << K.Eye;
        EXPECT_EQ(VisibleRightX, 400 + K.Moved) << K.Eye;
        const auto moves = RecordedCalls("Translatef");
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_NEAR(moves[0]->Args[0], K.Translate, 1e-7);
        // The shift belongs to the projection matrix, and the modelview matrix has to be current
        // again afterwards, since the primitives push and translate whichever matrix is selected.
        EXPECT_EQ(RecordedCalls("MatrixMode").front()->Args[0], double(GL_PROJECTION));
        EXPECT_EQ(RecordedCalls("MatrixMode").back()->Args[0], double(GL_MODELVIEW));
        UndoStereoShift(K.Eye);
        // Undoing has to give back the exact limits and a total of exactly 0. A remainder would
        // add up frame after frame.
        EXPECT_EQ(VisibleLeftX, -400);
        EXPECT_EQ(VisibleRightX, 400);
        EXPECT_EQ(StereoShiftTotal, 0.0);
        EXPECT_NEAR(RecordedCalls("Translatef").back()->Args[0], -K.Translate, 1e-7);
    }
    GLRecord.Calls.clear();
    // Eye 0 means no stereo, so even a large shift must send nothing.
    ApplyStereoShift(0, 1.0f);
    UndoStereoShift(0);
    EXPECT_TRUE(GLRecord.Calls.empty());
}

TEST_F(GLSetup, LeavesTheStateEveryPrimitiveAssumes) {
    GLRecord.Calls.clear();
    Configure();
    std::string state;
    for (const TGLCall& c : GLRecord.Calls)
        if (c.Name == "Enable" || c.Name == "Disable" || c.Name == "EnableClientState" || c.Name == "BlendFunc" ||
            c.Name == "Viewport" || c.Name == "Scalef" || c.Name == "Translatef") {
            state += std::string(c.Name);
            // Scaling by a million and rounding keeps small factors readable as whole numbers: 2 /
            // 800 = 0.0025 becomes 2500 and -2 / 600 becomes -3333. The GL constants are
            // multiplied in the same way in the expected text below.
            for (double a : c.Args) state += " " + std::to_string(std::llround(a * 1e6));
            state += ";";
        }
    const std::string want =
        "Viewport 0 0 800000000 600000000;Scalef 2500 -3333 1000000;Translatef 0 -300000000 0;"
        "Disable " +
        std::to_string(int64_t(GL_DITHER) * 1000000) + ";Enable " + std::to_string(int64_t(GL_TEXTURE_2D) * 1000000) +
        ";EnableClientState " + std::to_string(int64_t(GL_VERTEX_ARRAY) * 1000000) + ";EnableClientState " +
        std::to_string(int64_t(GL_TEXTURE_COORD_ARRAY) * 1000000) + ";Enable " +
        std::to_string(int64_t(GL_BLEND) * 1000000) + ";BlendFunc " + std::to_string(int64_t(GL_SRC_ALPHA) * 1000000) +
        " " + std::to_string(int64_t(GL_ONE_MINUS_SRC_ALPHA) * 1000000) + ";";
    // One string compares both content and order: the viewport and projection first, then
    // dithering off and texturing on, the two client arrays, and last blending by source alpha.
    // The drawing code relies on this state and restores what it changes, as the texturing and
    // blending tests above check.
    EXPECT_EQ(state, want);
}

}  // namespace
