// Land digest and preview: the preview generates the land exactly as a game would (same
// generators, same draws) and reduces its collision layer to 256 x 128 coverage bytes; the
// digest sums the collision layer so that peers can tell they built the same land.
#include "terrain/land_preview.h"

#include <algorithm>
#include <cstring>

#include "core/commands.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/maze_gen.h"
#include "terrain/perlin_gen.h"
#include "terrain/template_gen.h"
#include "terrain/templates.h"

std::string StoredLandDigest;

namespace {

constexpr int32_t PreviewColumns = 256;
constexpr int32_t PreviewRows = 128;

// The box the picture shows, in land cells, with the land bottom-aligned and centred in it.
struct TPreviewBox {
    int32_t W = 0, H = 0;    // box size
    int32_t X0 = 0, Y0 = 0;  // where the land starts inside the box
};

TPreviewBox PreviewBox() {
    TPreviewBox B;
    B.W = LAND_WIDTH;
    B.H = LAND_HEIGHT;
    // Generated lands are shown at their usual scale at least; a drawn map fills the picture.
    if (MapGen != mgDrawn) {
        B.W = std::max(B.W, 4096);
        B.H = std::max(B.H, 2048);
    }
    if (B.W < 2 * B.H) B.W = 2 * B.H;
    if (B.H < B.W / 2) B.H = B.W / 2;
    B.Y0 = B.H - LAND_HEIGHT;
    B.X0 = (B.W - LAND_WIDTH) / 2;
    return B;
}

// Non-zero words in the box rectangle [BX1, BX2] x [BY1, BY2], shifted into land coordinates.
int32_t CountLandInBox(const TPreviewBox& B, int32_t BX1, int32_t BX2, int32_t BY1, int32_t BY2) {
    const int32_t X1 = std::max(BX1 - B.X0, 0), X2 = std::min(BX2 - B.X0, LAND_WIDTH - 1);
    const int32_t Y1 = std::max(BY1 - B.Y0, 0), Y2 = std::min(BY2 - B.Y0, LAND_HEIGHT - 1);
    int32_t N = 0;
    for (int32_t Y = Y1; Y <= Y2; ++Y) {
        const uint16_t* Row = LandCollision[Y];
        for (int32_t X = X1; X <= X2; ++X) N += Row[X] != 0;
    }
    return N;
}

void CmdSendLandDigest(std::string& Arg) {
    const uint32_t D = LandCollisionDigest();
    Arg = LandDigestText();
    SetLuaGlobalString("LandDigest", std::to_string(static_cast<int32_t>(D)));
    CheckLandDigest(Arg);
    if (!NoFatalError) return;
    SendUnstampedMessage(Arg);
}

void CmdLandCheck(std::string& Arg) {
    CheckLandDigest(Arg);
}

}  // namespace

void ReduceLandToPreview(uint8_t* Buffer) {
    const TPreviewBox B = PreviewBox();
    const int32_t CH = B.H / PreviewRows, CW = B.W / PreviewColumns;
    const int32_t Area = CH * CW;
    for (int32_t R = 0; R < PreviewRows; ++R)
        for (int32_t C = 0; C < PreviewColumns; ++C) {
            const int32_t N = CountLandInBox(B, CW * C, CW * C + CW - 1, CH * R, CH * R + CH - 1);
            Buffer[R * PreviewColumns + C] = Area > 0 ? static_cast<uint8_t>(N * 255 / Area) : 0;
        }
}

void GenerateLandPreview(uint8_t* Buffer) {
    std::memset(Buffer, 0, LandPreviewSize);
    ConsoleWriteLine("Generating preview...");
    if (!GenerateLandShape(true)) return;
    PushLandGlobals();
    ReduceLandToPreview(Buffer);
}

void GenerateLandPreviewBits(uint8_t* Buffer) {
    const TPreviewBox B = PreviewBox();
    const int32_t CH = B.H / PreviewRows, BlockW = B.W / 32;
    for (int32_t R = 0; R < PreviewRows; ++R)
        for (int32_t J = 0; J < 32; ++J) {
            uint8_t Byte = 0;
            for (int32_t K = 0; K < 8; ++K) {
                const int32_t BX = BlockW * J + 8 * K, BY = CH * R;
                if (CountLandInBox(B, BX, BX + 7, BY, BY + 7) > 8) Byte |= static_cast<uint8_t>(0x80 >> K);
            }
            Buffer[R * 32 + J] = Byte;
        }
}

void GenerateFortsPreviewLand() {
    SetLandSize(4096, 2048);
    const int32_t Gap = cFeatureSize * 20 + 380;
    const int32_t Inner = (LAND_WIDTH - Gap) / 2;
    const int32_t Outer = Inner - 704;
    const int32_t Inner2 = Outer - Gap;
    const int32_t Outer2 = std::max(0, Inner2 - 704);
    // A feature size far outside its range would push the forts off the land; keep every cell
    // written inside it.
    const int32_t Right = LAND_WIDTH - 1;
    for (int32_t Y = LAND_HEIGHT - 961; Y < LAND_HEIGHT; ++Y) {
        const bool Battlement = Y <= LAND_HEIGHT - 908;
        uint16_t* Row = LandCollision[Y];
        for (int32_t X = std::max(Outer, 0); X <= std::min(Inner, Right); ++X)
            if (X % 4 != 0 && (!Battlement || (X - Outer) % 128 < 64)) Row[X] = Row[Right - X] = lfBasic;
        for (int32_t X = Outer2; X <= std::min(Inner2, Right); ++X)
            if ((X + Y) % 2 == 0 && (!Battlement || (X + LAND_WIDTH - (Inner2 + 64)) % 128 < 64))
                Row[X] = Row[Right - X] = lfBasic;
    }
}

uint32_t LandCollisionDigest() {
    uint32_t D = 1;
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) D = Adler32Update(D, LandCollision[Y], 2 * LAND_WIDTH);
    return D;
}

std::string LandDigestText() {
    return "M" + std::to_string(static_cast<int32_t>(ImageDigest)) + "|" +
           std::to_string(static_cast<int32_t>(LandCollisionDigest()));
}

void CheckLandDigest(std::string_view Text) {
    LogLine("CheckLandDigest: " + std::string(Text) + " digest : " + StoredLandDigest);
    if (StoredLandDigest.empty()) {
        StoredLandDigest = std::string(Text.substr(0, 255));
        return;
    }
    Ensure(Text == StoredLandDigest, "Loaded map or other critical resource does not match across all players");
}

void InitLandDigest() {
    StoredLandDigest.clear();
    static constexpr TCommandSpec Commands[] = {
        {"sendlanddigest", CmdSendLandDigest, false, false},
        {"landcheck", CmdLandCheck, false, false},
    };
    RegisterCommandTable(Commands);
}
