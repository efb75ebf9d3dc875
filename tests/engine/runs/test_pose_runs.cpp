// The hedgehog's poses on screen: a local game in a window under a private X server with Mesa's
// software GL, run by a script that makes the hedgehog on turn walk and then aim while a
// hedgehog of the other team drowns beside it, and brings up the quit prompt, asking for a
// picture each time. Each picture is searched for the hedgehog by the cells of the data set's
// body sheet (normalised correlation of brightness, so the water over the drowning one and the
// GL driver's filtering do not matter): at the hedgehog's place the best of all 64 cells must be
// one of the pose's own. The quit prompt is found by the region it covers. The pictures are
// kept under the build tree.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int Width = 800, Height = 600;

// Ticks count from the first turn's start. The hedgehog on turn is held in the air over the
// water near the middle of the land, walking to the right; at 1500 it stops, takes the bazooka,
// and the other team's hedgehog is put into the water 60 pixels to its right, held 60 below the
// surface; before that the other one waits far away, out of view. Pictures at 1200 and 2400,
// then the quit prompt at 3000 and a picture at 3600.
constexpr const char* PoseScript = R"(
local started, t = false, 0
local hog, other
local hogs = {}

function onGearAdd(uid)
    if GetGearType(uid) == gtHedgehog then hogs[#hogs + 1] = uid end
end

local function hold(uid, x, y)
    SetGearPosition(uid, x, y)
    SetGearVelocity(uid, 0, 0)
end

function onNewTurn()
    if started then return end
    started = true
    SetReadyTimeLeft(0)
    hog = CurrentHedgehog
    for _, uid in ipairs(hogs) do
        if GetHogTeamName(uid) ~= GetHogTeamName(hog) then other = uid end
    end
end

function onGameTick()
    if not started then return end
    t = t + 1
    local x, y = div(LeftX + RightX, 2), WaterLine - 60
    hold(hog, x, y)
    if t < 1500 then
        hold(other, LeftX + 40, TopY + 40)
        SetGearMessage(hog, gmRight)
    else
        if t == 1500 then
            SetGearMessage(hog, 0)
            SetWeapon(amBazooka)
        end
        hold(other, x + 60, WaterLine + 60)
    end
    if t == 1200 or t == 2400 or t == 3600 then ParseCommand("capture") end
    if t == 3000 then ParseCommand("quit") end
end
)";

double Brightness(uint32_t P) {
    return 0.299 * double(P & 0xFF) + 0.587 * double((P >> 8) & 0xFF) + 0.114 * double((P >> 16) & 0xFF);
}

struct TPicture {
    int W = 0, H = 0;
    std::vector<uint32_t> Px;  // ABGR8888: red in the low byte
    std::vector<double> Lum;   // the brightness of each pixel
    bool Load(const std::string& Path) {
        SDL_Surface* Img = IMG_Load(Path.c_str());
        if (!Img) return false;
        SDL_Surface* Rgba = SDL_ConvertSurfaceFormat(Img, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(Img);
        if (!Rgba) return false;
        W = Rgba->w;
        H = Rgba->h;
        Px.resize(size_t(W) * size_t(H));
        for (int y = 0; y < H; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Rgba->pixels) + y * Rgba->pitch),
                        W, Px.begin() + ptrdiff_t(y) * W);
        SDL_FreeSurface(Rgba);
        Lum.resize(Px.size());
        std::transform(Px.begin(), Px.end(), Lum.begin(), Brightness);
        return true;
    }
    uint32_t At(int x, int y) const { return Px[size_t(y) * size_t(W) + size_t(x)]; }
};

// One cell of the body sheet, its opaque pixels as brightness less their mean.
struct TCell {
    int Row = 0, Column = 0;
    bool Mirrored = false;
    std::vector<std::array<int, 2>> At;
    std::vector<double> Value;
};

std::vector<TCell> SheetCells(const TPicture& Sheet) {
    std::vector<TCell> Cells;
    for (int Row = 0; Row < 8; ++Row)
        for (int Column = 0; Column < 8; ++Column)
            for (const bool Mirrored : {false, true}) {
                TCell C{Row, Column, Mirrored, {}, {}};
                double Sum = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const uint32_t P = Sheet.At(Column * 32 + (Mirrored ? 31 - x : x), Row * 32 + y);
                        if ((P >> 24) < 200) continue;
                        C.At.push_back({x, y});
                        C.Value.push_back(Brightness(P));
                        Sum += Brightness(P);
                    }
                for (double& V : C.Value) V -= Sum / double(C.Value.size());
                Cells.push_back(std::move(C));
            }
    return Cells;
}

// A cell ready for one picture width: where its pixels lie from the cell's top left corner, and
// the sum of its squared values.
struct TPlaced {
    const TCell* Cell = nullptr;
    std::vector<size_t> Offset;
    double Saa = 0;
};

std::vector<TPlaced> Prepare(const std::vector<const TCell*>& Cells, int W) {
    std::vector<TPlaced> Out;
    for (const TCell* C : Cells) {
        TPlaced T{C, {}, 0};
        for (size_t i = 0; i < C->At.size(); ++i) {
            T.Offset.push_back(size_t(C->At[i][1]) * size_t(W) + size_t(C->At[i][0]));
            T.Saa += C->Value[i] * C->Value[i];
        }
        Out.push_back(std::move(T));
    }
    return Out;
}

// The correlation of a cell with the picture at (X, Y), its top left corner.
double Correlation(const TPlaced& C, const TPicture& P, int X, int Y) {
    const double* Lum = P.Lum.data() + size_t(Y) * size_t(P.W) + size_t(X);
    const double* Value = C.Cell->Value.data();
    const size_t* Offset = C.Offset.data();
    double Sb = 0, Sbb = 0, Sab = 0;
    for (size_t i = 0, n = C.Offset.size(); i < n; ++i) {
        const double b = Lum[Offset[i]];
        Sb += b;
        Sbb += b * b;
        Sab += Value[i] * b;
    }
    const double n = double(C.Offset.size()), Vb = Sbb - Sb * Sb / n;
    return Vb <= 1e-9 || C.Saa <= 1e-9 ? 0.0 : Sab / std::sqrt(C.Saa * Vb);
}

struct TMatch {
    int X = 0, Y = 0;
    double Score = -2;
    const TCell* Cell = nullptr;
};

// The best of the cells at the places from (X0, Y0) to (X1, Y1), scanned row by row; the first
// best place wins.
TMatch BestIn(const std::vector<TPlaced>& Cells, const TPicture& P, int X0, int X1, int Y0, int Y1) {
    TMatch Best;
    for (int y = Y0; y <= Y1; ++y)
        for (int x = X0; x <= X1; ++x)
            for (const TPlaced& C : Cells)
                if (const double s = Correlation(C, P, x, y); s > Best.Score) Best = {x, y, s, C.Cell};
    return Best;
}

// The best place in the picture for any of the cells of a pose (every place: a cell one pixel off
// its place hardly correlates). Bands of rows are searched at once; the bands' bests are taken in
// row order, so the answer is the one a single scan gives.
TMatch Find(const std::vector<const TCell*>& Pose, const TPicture& P) {
    const std::vector<TPlaced> Cells = Prepare(Pose, P.W);
    const int Rows = P.H - 32 + 1;
    const int Bands = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<TMatch> Bests(static_cast<size_t>(Bands));
    std::vector<std::thread> Workers;
    for (int b = 0; b < Bands; ++b)
        Workers.emplace_back([&, b] {
            const int From = Rows * b / Bands, To = Rows * (b + 1) / Bands - 1;
            if (From <= To) Bests[size_t(b)] = BestIn(Cells, P, 0, P.W - 32, From, To);
        });
    for (std::thread& W : Workers) W.join();
    TMatch Best;
    for (const TMatch& M : Bests)
        if (M.Score > Best.Score) Best = M;
    return Best;
}

// Which of all the cells fits best right around a place.
TMatch BestCellAt(const std::vector<TCell>& Cells, const TPicture& P, int X, int Y) {
    std::vector<const TCell*> All;
    for (const TCell& C : Cells) All.push_back(&C);
    return BestIn(Prepare(All, P.W), P, std::max(0, X - 1), std::min(P.W - 32, X + 1), std::max(0, Y - 1),
                  std::min(P.H - 32, Y + 1));
}

std::vector<const TCell*> CellsOf(const std::vector<TCell>& Cells, std::initializer_list<std::array<int, 2>> Places) {
    std::vector<const TCell*> Out;
    for (const TCell& C : Cells)
        for (const auto& P : Places)
            if (C.Row == P[0] && C.Column == P[1]) Out.push_back(&C);
    return Out;
}

// The pose is found, and the best of all cells where it was found is one of the pose's own.
void ExpectPose(const char* Name, const std::vector<TCell>& Cells, const TPicture& P,
                std::initializer_list<std::array<int, 2>> Places, double Least, TMatch* Where = nullptr) {
    SCOPED_TRACE(Name);
    const TMatch Found = Find(CellsOf(Cells, Places), P);
    ASSERT_NE(Found.Cell, nullptr);
    EXPECT_GE(Found.Score, Least) << "at " << Found.X << "," << Found.Y;
    const TMatch Best = BestCellAt(Cells, P, Found.X, Found.Y);
    bool Own = false;
    for (const auto& Place : Places) Own = Own || (Best.Cell->Row == Place[0] && Best.Cell->Column == Place[1]);
    EXPECT_TRUE(Own) << "at " << Found.X << "," << Found.Y << " cell (" << Best.Cell->Row << ", " << Best.Cell->Column
                     << ") fits best (" << Best.Score << " against " << Found.Score << ")";
    if (Where) *Where = Found;
}

bool Yellow(uint32_t c) {
    return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) < 90;
}

// Pixels of the quit prompt's text colour (yellow) in the rectangle where the prompt is drawn that
// were not yellow in the picture Before, of the same scene.
int PromptPixels(const TPicture& Before, const TPicture& P) {
    int n = 0;
    for (int y = P.H / 2 - 40; y < P.H / 2; ++y)
        for (int x = P.W / 2 - 200; x < P.W / 2 + 200; ++x) n += Yellow(P.At(x, y)) && !Yellow(Before.At(x, y)) ? 1 : 0;
    return n;
}

// The game time in a screenshot's file name ("zb_" date "_" time, then the game time).
std::optional<uint32_t> PictureTick(const std::string& FileName) {
    static const std::regex Name(R"(zb_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(\d+)\.png)");
    std::smatch M;
    if (!std::regex_match(FileName, M, Name)) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(M[1].str()));
}

TEST(PoseRun, WalkingAimingAndDrowningHedgehogsAndTheQuitPromptShowOnScreen) {
    if (!zbtest::DataReady() || !fs::exists(ZB_TEST_DATA_DIR "/Graphics/Hedgehog.png"))
        GTEST_SKIP() << "no generated data set";
    zbtest::XServer Server(300s, 37);
    if (!Server.Ready()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir User;
    fs::create_directories(fs::path(User.path()) / "Data");
    std::ofstream(fs::path(User.path()) / "Data/poses.lua") << PoseScript;

    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartLocalGame(
        Front, {"--user-prefix", User.path(), "--width", std::to_string(Width), "--height", std::to_string(Height)},
        zbtest::TwoTeamConfig({"seed 31", "theme Nature", "script poses.lua"}), zbtest::WindowEnv(Server.Display())));
    const fs::path Taken = fs::path(User.path()) / "Screenshots";
    std::vector<fs::path> Pictures;
    for (auto Deadline = std::chrono::steady_clock::now() + 90s;
         Pictures.size() < 3 && std::chrono::steady_clock::now() < Deadline;) {
        Front.WaitFor([](const std::string&) { return false; }, 200ms);
        Pictures.clear();
        std::error_code Ec;
        for (const fs::directory_entry& E : fs::directory_iterator(Taken, Ec))
            if (PictureTick(E.path().filename().string())) Pictures.push_back(E.path());
    }
    // The writers are joined at exit, so every picture is whole after it.
    Front.SendCommand("halt");
    const zbtest::ProcessResult End = Front.Finish();
    EXPECT_EQ(End.exitCode, 0) << End.err;
    ASSERT_EQ(Pictures.size(), 3u) << End.err;
    std::sort(Pictures.begin(), Pictures.end(), [](const fs::path& A, const fs::path& B) {
        return *PictureTick(A.filename().string()) < *PictureTick(B.filename().string());
    });
    const fs::path Kept = fs::path(ZB_TEST_ARTEFACT_DIR) / "pose_runs";
    fs::remove_all(Kept);
    fs::create_directories(Kept);
    const char* Names[] = {"walking.png", "aiming_and_drowning.png", "quit_prompt.png"};
    std::array<TPicture, 3> Shots;
    for (size_t i = 0; i < 3; ++i) {
        fs::copy_file(Pictures[i], Kept / Names[i]);
        ASSERT_TRUE(Shots[i].Load(Pictures[i].string())) << IMG_GetError();
        ASSERT_EQ(Shots[i].W, Width);
        ASSERT_EQ(Shots[i].H, Height);
    }
    std::cout << "Pictures of the poses kept in " << Kept.string() << "\n";

    TPicture Sheet;
    ASSERT_TRUE(Sheet.Load(ZB_TEST_DATA_DIR "/Graphics/Hedgehog.png"));
    const std::vector<TCell> Cells = SheetCells(Sheet);
    ExpectPose("walking", Cells, Shots[0], {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 0.9);
    TMatch Aiming, Drowning;
    ExpectPose("aiming", Cells, Shots[1], {{0, 4}, {0, 6}}, 0.8, &Aiming);
    ExpectPose("drowning", Cells, Shots[1], {{1, 7}}, 0.7, &Drowning);
    EXPECT_GT(std::abs(Aiming.X - Drowning.X) + std::abs(Aiming.Y - Drowning.Y), 32) << "two hedgehogs";
    // The prompt's text comes up over the middle of the screen, where the scene stands still.
    EXPECT_GT(PromptPixels(Shots[1], Shots[2]), 300);
}

}  // namespace
