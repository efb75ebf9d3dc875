// Step procedures of the visual gears: each advances its gear by the real milliseconds of a
// frame, and deletes it when its life ends; a deleted gear is never touched again.
#include "presentation/vgear_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/random.h"
#include "core/zbfloat.h"
#include "presentation/camera.h"
#include "presentation/fonts.h"
#include "presentation/hog_draw.h"
#include "presentation/hud.h"
#include "presentation/sound.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/water.h"

// Moves, fades and ends the short-lived visual effects. InitVisualGearStepTable fills the table
// that gives each kind its first handler; kinds with a setup step do that once and then replace
// StepHandler with a work handler. Most kinds age through CountDown or FrameCountDown, which
// delete the gear, so a handler must not use it after they report or cause its end. The health-bar
// sorter and the wind bar also change shared state, and for each a global names the newest gear,
// so that an older one deletes itself.
PVisualGear TeamHealthSorterGear = nullptr;
PVisualGear SmoothWindBarGear = nullptr;
// Width the wind bar shows now, kept from -73 to 73 by its work step.
int32_t WindBarWidth = 0;
std::array<TVGearStepProcedure, vgtCount> VisualGearStepTable{};

namespace {

// The radius a hedgehog is drawn and tested with; bubbles sit that far above its centre.
constexpr int32_t HedgehogRadius = 9;

uint32_t R(uint32_t N) {
    return CosmeticRandom(N);
}
// A range of 0 gives 0 without drawing a number; the flake step passes 0 when the sky span is not
// positive.
uint64_t R64(uint64_t N) {
    return N == 0 ? 0 : CosmeticRandom64(N);
}
// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundI(double V) {
    return static_cast<int32_t>(std::lround(V));
}
double Steps_(uint32_t S) {
    return static_cast<double>(S);
}

// Speeds are per millisecond. Handlers call this before Fall, so a frame's movement uses the speed
// from before that frame's gravity.
void Move(TVisualGear& G, uint32_t Steps) {
    G.X += Steps_(Steps) * G.dX;
    G.Y += Steps_(Steps) * G.dY;
}
void Fall(TVisualGear& G, uint32_t Steps) {
    G.dY += Steps_(Steps) * GravityDbl;
}
void Spin(TVisualGear& G, uint32_t Steps) {
    // Turns by one unit per millisecond and wraps at 2048: 2040 plus 16 gives 8. The result is a
    // whole number.
    G.Rotation = static_cast<double>(std::llround(G.Rotation + Steps_(Steps)) % 2048);
}

// Counts Field down by Steps; true (and the gear gone) when its time is up.
bool CountDown(PVisualGear G, uint32_t& Field, uint32_t Steps) {
    // Testing before subtracting keeps the unsigned field from wrapping below zero. Field usually
    // lies inside the gear, so after a true result neither may be used.
    if (Steps >= Field) {
        DeleteVisualGear(G);
        return true;
    }
    Field -= Steps;
    return false;
}

// Frame counts down and the gear ends when time runs out on frame 0, so a start at frame 7 gives
// eight periods. With Random set, about half of the expiries keep the frame, which makes lifetimes
// vary. One call lowers Frame by at most one, however long the step. The gear may be gone on
// return, so callers do this last.
void FrameCountDown(PVisualGear G, uint32_t Steps, bool Random) {
    if (Steps < G->FrameTicks) {
        G->FrameTicks -= Steps;
        return;
    }
    if (G->Frame == 0) {
        DeleteVisualGear(G);
        return;
    }
    if (!Random || R(2) == 0) --G->Frame;
    G->FrameTicks = 110;
}

bool InWater(const TVisualGear& G) {
    const int32_t x = RoundI(G.X);
    return PointInWater(x, RoundI(G.Y));
}

double GearX(const TGear& G) {
    return zbFloatToDouble(G.X);
}
double GearY(const TGear& G) {
    return zbFloatToDouble(G.Y);
}

// Flakes and clouds --------------------------------------------------------------------------

void doStepVisualFlake(PVisualGear G, uint32_t Steps) {
    const bool sd = SuddenDeathLook;
    // Without flakes in the current set the gear neither moves nor ends.
    if ((sd ? SDFlakeCount : FlakeCount) == 0) return;
    const int32_t ticks = sd ? SDFlakeFrameTicks : FlakeFrameTicks;
    const int32_t frames = sd ? SDFlakeFrames : FlakeFrames;
    // A negative fall speed makes the flakes rise, which the re-entry code below handles as its
    // own case.
    const double fall = (sd ? SDFlakeFallSpeed : FlakeFallSpeed) * GravityDbl;
    // Scale stretches the time step, so larger flakes move faster.
    const double s = Steps_(Steps) * static_cast<double>(G->Scale);
    G->X += s * (WindDrift * 400 + G->dX + G->ExtraDX);
    G->Y += s * (fall + G->dY + G->ExtraDY);
    if (ticks > 0) {
        G->FrameTicks += Steps;
        if (G->FrameTicks > static_cast<uint32_t>(ticks)) {
            G->FrameTicks -= static_cast<uint32_t>(ticks);
            ++G->Frame;
            if (static_cast<int64_t>(G->Frame) >= frames) G->Frame = 0;
        }
    }
    G->Rotation += Steps_(Steps) * G->RotationSpeed;
    if (G->Rotation > 360)
        G->Rotation -= 360;
    else if (G->Rotation < -360)
        G->Rotation += 360;

    const int32_t x = RoundI(G->X);
    // A flake that is still being pushed and inside the sky takes this branch and returns. One
    // without a running Timer goes on to the boundary checks below on every step.
    if (SkyLeftBound <= x && x <= SkyRightBound && RoundI(G->Y) - 250 <= LAND_HEIGHT && G->Timer > Steps) {
        for (double* extra : {&G->ExtraDX, &G->ExtraDY}) {
            const double sign = *extra > 0 ? 1 : -1;
            // The extra speed shrinks toward zero by 0.005 per millisecond, and a change of sign
            // means it got there. With 0.04 left and 16 ms, v is -0.04, so the value becomes 0
            // instead of swinging to the other side.
            const double v = *extra - Steps_(Steps) * 0.005 * sign;
            *extra = (v > 0) != (*extra > 0) ? 0 : v;
        }
        G->Timer -= Steps;
        return;
    }
    bool moved = false;
    // A flake leaving one side comes back on the other, one sky span away, at the same height.
    if (x < SkyLeftBound) {
        G->X += SkySpanWidth;
        moved = true;
    } else if (x > SkyRightBound) {
        G->X -= SkySpanWidth;
        moved = true;
    }
    const bool rising = fall < 0;
    const int32_t m = G->Layer == 2 ? 400 : 200;
    const int32_t y = RoundI(G->Y);
    // A falling flake well below the land returns above at a random X, and a rising one does the
    // reverse. For a margin m of 200 a falling flake jumps once it is more than 150 below
    // LAND_HEIGHT, and the jump is 1224 to 1273 if R(50) gives 0 to 49.
    if ((!rising && y - m + 50 > LAND_HEIGHT) || (rising && y < LAND_HEIGHT - 1024 - m - 50)) {
        G->X = SkyLeftBound + static_cast<double>(R64(static_cast<uint64_t>(std::max(SkySpanWidth, 0))));
        const double jump = m + 1024 + R(50);
        G->Y += rising ? jump : -jump;
        moved = true;
    }
    if (moved) {
        // A flake that re-enters gets a new angle and drift, so it does not repeat its former
        // path.
        G->Rotation = R(360);
        G->dX = R(10000) * 0.0000038654705;
        G->dY = R(7000) * 0.000003506096;
        if (R(2) == 0) G->dX = -G->dX;
    }
    // Ends the push: the extra speeds go with the timer, so the flake returns to plain drift.
    G->Timer = 0;
    G->ExtraDX = 0;
    G->ExtraDY = 0;
}

void doStepVisualCloud(PVisualGear G, uint32_t Steps) {
    const double scale = G->Scale;
    G->X += Steps_(Steps) * scale * WindDrift * 750 * G->dX;
    // Timer is not counted down here. It shifts the cloud's phase in a 4096 ms cycle, and its low
    // three bits add 0 to 7 to the height, so clouds do not bob together. Y is computed afresh on
    // each step, so no error builds up.
    const uint32_t t = (G->Timer + GameTime) & 4095u;
    double b = zbFloatToDouble(TableSine(static_cast<int32_t>(t & 2047u))) * 8 * scale;
    if (t < 2048) b = -b;
    G->Y = LAND_HEIGHT - 1184 + static_cast<double>(G->Timer & 7u) + b;
    const int32_t x = RoundI(G->X);
    if (x < SkyLeftBound)
        G->X += SkySpanWidth;
    else if (x > SkyRightBound)
        G->X -= SkySpanWidth;
}

// Sparks, fire, smoke ------------------------------------------------------------------------

void doStepVisualExplPart(PVisualGear G, uint32_t Steps) {
    // Movement is limited to 110 ms per step, so a long frame does not throw the particle far
    // away; its age still advances by the full time.
    const double m = std::min(Steps, 110u);
    G->X += m * G->dX;
    G->Y += m * G->dY;
    FrameCountDown(G, Steps, false);
}

void doStepVisualFire(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    uint32_t count = Steps;
    // A flame with state 0x200 neither falls nor spawns others, and it burns down twice as fast.
    // The doubling stops at the largest value instead of wrapping.
    if ((G->State & 0x200u) != 0) {
        count = Steps > UINT32_MAX / 2 ? UINT32_MAX : 2 * Steps;
    } else {
        Fall(*G, Steps);
        // About once every 200 ms of game time a flying flame drops a still one. The dropped flame
        // carries 0x200, so it spawns none itself and the chain stops there.
        if (GameTime % 200 <= Steps) {
            const PVisualGear f = AddVisualGear(RoundI(G->X), RoundI(G->Y), vgtFire);
            if (f) {
                f->dX = 0;
                f->dY = 0;
                f->State = 0x200;
            }
        }
    }
    CountDown(G, G->FrameTicks, count);
}

void doStepVisualSmallDamageTag(PVisualGear G, uint32_t Steps) {
    G->Y -= Steps_(Steps) * 0.02;
    CountDown(G, G->FrameTicks, Steps);
}

void doStepVisualBubble(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    G->Y -= Steps_(Steps) * DrownSpeedReal;
    G->dX /= Steps_(Steps) * 1.001;
    G->dY /= Steps_(Steps) * 1.001;
    // The bubble lives only while it has time left and is still in water after this move.
    if (Steps < G->FrameTicks && InWater(*G))
        G->FrameTicks -= Steps;
    else
        DeleteVisualGear(G);
}

void doStepVisualSteam(PVisualGear G, uint32_t Steps) {
    // Wind moves steam sideways only outside the land edge on the side the wind comes from,
    // blowing it toward the land. Elsewhere it rises straight up.
    if ((WindDrift > 0 && G->X < LeftX) || (WindDrift < 0 && G->X > RightX))
        G->X += Steps_(Steps) * (WindDrift * 100 + G->dX);
    G->Y -= Steps_(Steps) * DrownSpeedReal;
    FrameCountDown(G, Steps, true);
}

void doStepVisualAmmo(PVisualGear G, uint32_t Steps) {
    G->Y -= Steps_(Steps) * DrownSpeedReal;
    G->Scale += static_cast<float>(Steps_(Steps) * 0.0025);
    G->Alpha -= static_cast<float>(Steps_(Steps) * 0.0015);
    // There is no timer: fading ends the gear. From an alpha of 1 that takes about 667 ms.
    if (G->Alpha < 0) DeleteVisualGear(G);
}

void doStepVisualSmoke(PVisualGear G, uint32_t Steps) {
    G->X += Steps_(Steps) * (WindDrift + G->dX);
    // Y is subtracted here, so a positive dY makes the smoke rise faster.
    G->Y -= Steps_(Steps) * (DrownSpeedReal + G->dY);
    G->dX += Steps_(Steps) * WindDrift * 0.3;
    FrameCountDown(G, Steps, true);
}

void doStepVisualShell(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    Fall(*G, Steps);
    Spin(*G, Steps);
    CountDown(G, G->FrameTicks, Steps);
}

void doStepVisualDust(PVisualGear G, uint32_t Steps) {
    const double s = Steps_(Steps);
    G->X += (WindDrift * 0.03 * s + WindDrift + G->dX) * s;
    G->Y -= s * G->dY;
    // The sideways speed loses 0.5 percent per millisecond, so a 16 ms step removes 8 percent.
    G->dX -= s * G->dX * 0.005;
    G->dY -= s * DrownSpeedReal * 0.001;
    FrameCountDown(G, Steps, false);
}

void doStepVisualSplash(PVisualGear G, uint32_t Steps) {
    CountDown(G, G->FrameTicks, Steps);
}

void doStepVisualDroplet(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    Fall(*G, Steps);
    if (InWater(*G)) {
        DeleteVisualGear(G);
        // The gear is gone by now; the sound needs none of its fields.
        constexpr std::array<TSound, 3> drops{sndDroplet1, sndDroplet2, sndDroplet3};
        PlaySfx(drops[R(3)]);
    }
}

void doStepVisualSmokeRing(PVisualGear G, uint32_t Steps) {
    G->Timer = Steps > UINT32_MAX - G->Timer ? UINT32_MAX : G->Timer + Steps;
    // This also catches a lifetime of 0, so the division below has a nonzero divisor and t stays
    // below 1.
    if (G->Timer >= G->FrameTicks) {
        DeleteVisualGear(G);
        return;
    }
    const double t = static_cast<double>(G->Timer) / G->FrameTicks;
    // The ring grows quickly and then settles: 0.4 at the start, 1.025 after a tenth of its life,
    // close to 1.65 at the end.
    G->Scale = static_cast<float>((1 - std::pow(2.0, -10 * t)) * 1.25 + 0.4);
    // Alpha stays high for a while and then drops: 0.9375 at 175 ms, 0 from 350 ms on.
    const double a = static_cast<double>(G->Timer) / 350;
    G->Alpha = static_cast<float>(std::max(0.0, 1 - a * a * a * a));
}

void doStepVisualBeeTrace(PVisualGear G, uint32_t Steps) {
    CountDown(G, G->FrameTicks, Steps);
}

void doStepVisualEgg(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    Fall(*G, Steps);
    Spin(*G, Steps);
    if (CountDown(G, G->FrameTicks, Steps)) return;
    // The low byte of Tint is the alpha. In the last 254 ms it equals the milliseconds left, which
    // fades the egg out.
    if (G->FrameTicks < 255) G->Tint = (G->Tint & 0xFFFFFF00u) | G->FrameTicks;
}

void doStepVisualFeather(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    Fall(*G, Steps);
    Spin(*G, Steps);
    CountDown(G, G->FrameTicks, Steps);
}

// Team health bars ---------------------------------------------------------------------------

void doStepVisualTeamHealthSorterWork(PVisualGear G, uint32_t Steps);

// What the running sorter eases: one slot per team, sorted by health.
struct TSorterSlot {
    PTeam Team = nullptr;
    int32_t GraphicsIndex = 0;  // the team's place in TeamSlots, where its bar graphics live
    // StartY first holds the bar's present position; for a bar that gets a target it becomes the
    // distance from that target. HealthDelta is the health shown minus the real health.
    int32_t StartY = 0, TargetY = 0, HealthDelta = 0;
    uint64_t SortKey = 0;
    std::array<int32_t, MaxHedgehogsPerTeam> HogDelta{};
};
// Indexed by slot while being filled and by rank after the sort, which is why each slot carries
// its GraphicsIndex.
std::array<TSorterSlot, MaxTeams> SorterSlots{};

int32_t SorterTeamCount() {
    // Keeps the loops within the fixed arrays whatever TeamsCount holds.
    return std::clamp(TeamsCount, 0, MaxTeams);
}

bool HasHogOnField(const TTeam& Team) {
    return std::any_of(Team.Hedgehogs.begin(), Team.Hedgehogs.end(),
                       [](const THedgehog& H) { return H.Gear != nullptr; });
}

void doStepVisualTeamHealthSorter(PVisualGear G, uint32_t) {
    const int32_t n = SorterTeamCount();
    // The slots are kept from the sort before: a slot whose team has no bar this time keeps the
    // target it was given then, so that bar does not slide to the top of the screen.
    for (int32_t i = 0; i < n; ++i) {
        TSorterSlot& s = SorterSlots[static_cast<size_t>(i)];
        const PTeam team = TeamSlots[static_cast<size_t>(i)];
        s.Team = team;
        s.GraphicsIndex = i;
        s.SortKey = 0;
        if (!team) continue;
        s.StartY = TeamGraphics[static_cast<size_t>(i)].HealthBarY;
        s.HealthDelta = team->BarHealth - team->TotalHealth;
        if (team->TotalHealth > 0 && team->Clan) {
            // The clan's health and index fill the high bits and the team's own health the low 30,
            // so teams of one clan stay together and are ordered by health within it. A clan with
            // 300 health and index 2 gives 2402 here. Teams without health or clan keep key 0 and
            // sort first.
            const uint64_t clan =
                static_cast<uint64_t>(static_cast<int64_t>(team->Clan->TotalHealth) * 8 + team->Clan->ClanIndex);
            s.SortKey = (clan << 30) + static_cast<uint64_t>(static_cast<int64_t>(team->TotalHealth));
        }
        for (size_t k = 0; k < MaxHedgehogsPerTeam; ++k) {
            const THedgehog& h = team->Hedgehogs[k];
            // A hedgehog without a gear counts as having 0 health, so its bar eases down to
            // nothing.
            s.HogDelta[k] = h.Gear ? h.BarHealth - h.Gear->Health : h.BarHealth;
        }
    }
    // Neighbour swaps keep teams of equal keys in their slot order.
    for (bool swapped = n > 1; swapped;) {
        swapped = false;
        for (int32_t j = 0; j + 1 < n; ++j)
            if (SorterSlots[static_cast<size_t>(j + 1)].SortKey < SorterSlots[static_cast<size_t>(j)].SortKey) {
                std::swap(SorterSlots[static_cast<size_t>(j)], SorterSlots[static_cast<size_t>(j + 1)]);
                swapped = true;
            }
    }
    int32_t y = -4;
    for (int32_t i = 0; i < n; ++i) {
        TSorterSlot& s = SorterSlots[static_cast<size_t>(i)];
        if (!s.Team || s.Team->TotalHealth <= 0 || !HasHogOnField(*s.Team)) continue;
        // The weakest team gets the Y nearest zero and each stronger one a lower value. With two
        // bars of height 17 the targets are -23 and -42.
        y -= ClanBarHeight(s.Team->Clan) + 2;
        s.TargetY = y;
        // Turns the position into a distance. A bar at -42 with target -23 stores -19, so the
        // easing gives -42 at 640 ms left and -23 at 0.
        s.StartY -= y;
    }
    // The bars are eased over 640 ms toward the sorted order.
    G->Timer = 640;
    G->StepHandler = doStepVisualTeamHealthSorterWork;
    // Taking over this pointer retires a sorter that is still running: it sees on its next step
    // that it is no longer the newest and deletes itself.
    TeamHealthSorterGear = G;
}

void EaseTeamBars(int32_t Timer) {
    const int32_t n = SorterTeamCount();
    for (int32_t i = 0; i < n; ++i) {
        const TSorterSlot& s = SorterSlots[static_cast<size_t>(i)];
        if (!s.Team) continue;
        // Straight-line easing on the time left. With 320 ms left, a delta of 40 and a real health
        // of 60, the bar shows 320 * 40 / 640 + 60 = 80. Real health is read on each call, so at 0
        // the bar matches the current value even if it changed meanwhile. The products are 64-bit
        // to avoid overflow.
        TeamGraphics[static_cast<size_t>(s.GraphicsIndex)].HealthBarY =
            static_cast<int32_t>(static_cast<int64_t>(Timer) * s.StartY / 640 + s.TargetY);
        s.Team->BarHealth =
            static_cast<int32_t>(static_cast<int64_t>(Timer) * s.HealthDelta / 640 + s.Team->TotalHealth);
        for (size_t k = 0; k < MaxHedgehogsPerTeam; ++k) {
            THedgehog& h = s.Team->Hedgehogs[k];
            h.BarHealth =
                static_cast<int32_t>(static_cast<int64_t>(Timer) * s.HogDelta[k] / 640 + (h.Gear ? h.Gear->Health : 0));
        }
    }
}

void doStepVisualTeamHealthSorterWork(PVisualGear G, uint32_t Steps) {
    if (G == TeamHealthSorterGear) {
        // Never runs past the timer, which would wrap below zero.
        const uint32_t n = std::min(Steps, G->Timer);
        for (uint32_t i = 0; i < n; ++i) {
            --G->Timer;
            // Bars move once per 16 ms of the timer, whatever the frame length. Since 0 is a
            // multiple of 16, the last update is the one that lands exactly on the targets.
            if (G->Timer % 16 == 0) EaseTeamBars(static_cast<int32_t>(G->Timer));
        }
    }
    if (G->Timer == 0 || G != TeamHealthSorterGear) DeleteVisualGear(G);
}

// Speech bubbles and tags --------------------------------------------------------------------

void doStepVisualSpeechBubble(PVisualGear G, uint32_t) {
    PGear speaker = nullptr;
    // For a bubble, Frame is not a picture number but the uid of the speaking gear; 0 means that
    // the hedgehog speaks.
    if (G->Frame != 0) {
        speaker = LookUpGearByUid(G->Frame);
    } else if (G->Hedgehog) {
        // A hedgehog says one thing at a time: its older bubble ends on its next step.
        if (G->Hedgehog->SpeechBubble) G->Hedgehog->SpeechBubble->Timer = 0;
        speaker = G->Hedgehog->Gear;
        // Lets the hedgehog's next bubble find this one and cut it short.
        G->Hedgehog->SpeechBubble = G;
    }
    if (speaker) {
        int32_t tail = 0;
        // FrameTicks holds the bubble kind here: 1 speech, 2 thought, 3 shout.
        switch (G->FrameTicks) {
            case 1:
                tail = SpritesData[sprSpeechTail].Width - 37;
                break;
            case 2:
                tail = SpritesData[sprThoughtTail].Width - 29;
                break;
            case 3:
                tail = SpritesData[sprShoutTail].Width - 19;
                break;
            default:
                break;
        }
        // Stored once as the sideways offset; the work step subtracts it from half the bubble's
        // width when it follows the speaker.
        G->AuxValue = tail + speaker->Radius;
    }
    const auto len = static_cast<uint32_t>(std::min<size_t>(G->Text.size(), 255));
    // 150 ms per byte of text, at least 3 seconds: 10 bytes give 3000 ms and 40 give 6000. The cap
    // of 255 bytes limits it to 38250 ms.
    G->Timer = std::max(len * 150, 3000u);
    G->StepHandler = doStepVisualSpeechBubbleWork;
    // A kind other than say, think or shout gives no bubble; such a bubble ends at its next step.
    if (G->FrameTicks < 1 || G->FrameTicks > 3) return;
    G->Tex = RenderSpeechBubble(G->Text, G->FrameTicks, fntNormal);
    if (G->Tex) G->Y -= G->Tex->height;
}

// Heavy texts are only rendered once; a tag without its texture ends.
void EndBubble(PVisualGear G) {
    // The pointer is cleared only if it still names this bubble, because a newer one may have
    // taken its place.
    if (G->Hedgehog && G->Hedgehog->SpeechBubble == G) G->Hedgehog->SpeechBubble = nullptr;
    DeleteVisualGear(G);
}

void doStepVisualHealthTag(PVisualGear G, uint32_t Steps) {
    // A hedgehog's damage is shown in its clan's colour.
    G->Tex = RenderString(std::to_string(G->State), G->Hedgehog ? ClanColorOf(G->Hedgehog, 0xFFFFFF) : 0xFFFFFFFF,
                          fntNormal);
    // The work handler is chosen once, from the height before the tag is raised by its own
    // texture.
    G->StepHandler = RoundI(G->Y) > WaterLine && G->Frame == 0 && G->FrameTicks == 0
                         ? doStepVisualHealthTagWorkUnderWater
                         : doStepVisualHealthTagWork;
    if (G->Tex) G->Y -= G->Tex->height;
    // The rest of the frame goes to the new handler, which may delete the gear, so nothing may
    // follow this call.
    if (Steps > 1) G->StepHandler(G, Steps - 1);
}

void doStepVisualSmokeTrace(PVisualGear G, uint32_t Steps) {
    G->Timer = Steps > UINT32_MAX - G->Timer ? UINT32_MAX : G->Timer + Steps;
    // Each full 65 ms lowers State by one and the remainder is kept: 130 ms takes off two. The
    // trace ends when another period is up while State is already 0.
    if (G->Timer > 64) {
        if (G->State == 0) {
            DeleteVisualGear(G);
            return;
        }
        // After a long frame the trace may have run past its last frame: it ends at 0.
        G->State -= std::min(G->State, G->Timer / 65);
        G->Timer %= 65;
    }
    G->dX += Steps_(Steps) * WindDrift;
    G->X += G->dX;
}

// Explosions ---------------------------------------------------------------------------------

void doStepVisualExplosionWork(PVisualGear G, uint32_t Steps) {
    G->Timer = Steps > UINT32_MAX - G->Timer ? UINT32_MAX : G->Timer + Steps;
    if (G->Timer > 75) {
        // A picture lasts 76 ms and a long frame can skip some: 160 ms adds 2 and leaves 8. States
        // 0 to 5 are shown, so a start at 0 lasts 456 ms.
        G->State += G->Timer / 76;
        G->Timer %= 76;
        if (G->State > 5) DeleteVisualGear(G);
    }
}

void Spray(int32_t X, int32_t Y, int32_t Flames, int32_t Parts) {
    for (int32_t i = 0; i < Flames; ++i) {
        const PVisualGear f = AddVisualGear(X, Y, vgtFire);
        if (f) {
            f->State = 0x200;
            // Flames in state 0x200 burn down at double speed, so doubling their time gives them
            // their usual lifetime.
            f->FrameTicks *= 2;
        }
    }
    for (int32_t i = 0; i < Parts; ++i) AddVisualGear(X, Y, vgtExplPart);
    for (int32_t i = 0; i < Parts; ++i) AddVisualGear(X, Y, vgtExplPart2);
}

void doStepVisualExplosion(PVisualGear G, uint32_t Steps) {
    Spray(RoundI(G->X), RoundI(G->Y), 32, 9);
    G->StepHandler = doStepVisualExplosionWork;
    // Must stay last, since the work step can delete the gear after a long frame.
    if (Steps > 1) doStepVisualExplosionWork(G, Steps - 1);
}

void doStepVisualBigExplosionWork(PVisualGear G, uint32_t Steps) {
    G->Timer = Steps > UINT32_MAX - G->Timer ? UINT32_MAX : G->Timer + Steps;
    // Shakes only when bits 0 and 2 of the timer are clear, for example at 0, 2, 8 and 10. The
    // strength falls from 13 through 7 at 100 ms to a floor of 1. Limiting the timer to 100000
    // keeps the product within 32 bits.
    if ((G->Timer & 5u) == 0)
        ShakeCamera(std::max<int32_t>(1, 13 - static_cast<int32_t>(std::min(G->Timer, 100000u)) * 15 / 250));
    if (G->Timer > 250) DeleteVisualGear(G);
}

void doStepVisualBigExplosion(PVisualGear G, uint32_t Steps) {
    const int32_t x = RoundI(G->X), y = RoundI(G->Y);
    AddVisualGear(x, y, vgtSmokeRing);
    Spray(x, y, 47, 16);
    G->StepHandler = doStepVisualBigExplosionWork;
    if (Steps > 1) doStepVisualBigExplosionWork(G, Steps - 1);
}

// Other kinds --------------------------------------------------------------------------------

void doStepVisualChunk(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    Fall(*G, Steps);
    Spin(*G, Steps);
    if (InWater(*G)) {
        // The droplet takes its place from the gear, so it is made before the deletion.
        if ((QualityFlags & 0x100u) == 0) AddVisualGear(RoundI(G->X), RoundI(G->Y), vgtDroplet);
        DeleteVisualGear(G);
    }
}

void doStepVisualNote(PVisualGear G, uint32_t Steps) {
    Move(*G, Steps);
    G->dY += Steps_(Steps) * GravityDbl * 0.5;
    // The picture number sets the spin: frame 0 turns 0.1 units per millisecond, frame 4 turns
    // 0.5.
    G->Rotation += (static_cast<double>(G->Frame) + 1) * Steps_(Steps) / 10;
    // Takes off as many whole turns of 2048 as needed in one go: 5000 becomes 904.
    if (G->Rotation > 2048) G->Rotation -= std::ceil((G->Rotation - 2048) / 2048) * 2048;
    CountDown(G, G->FrameTicks, Steps);
}

void doStepVisualLineTrail(PVisualGear G, uint32_t Steps) {
    // This kind keeps its lifetime in Timer, not in FrameTicks.
    CountDown(G, G->Timer, Steps);
}

void doStepVisualBulletHit(PVisualGear G, uint32_t Steps) {
    CountDown(G, G->FrameTicks, Steps);
}

void doStepVisualCircle(PVisualGear G, uint32_t Steps) {
    // Frame is the pulse period; 0 means a steady circle, and returning here also avoids dividing
    // by zero. This step does not end the gear.
    if (G->Frame == 0) return;
    // One pulse every Frame milliseconds of this frame.
    const uint64_t start = G->FrameTicks;
    const uint64_t end = start + Steps;
    // First multiple of the period after the old time. From 95 with a period of 10 and a 16 ms
    // step, pulses fall at 100 and 110, so none is lost or counted twice over frames.
    uint64_t next = (start / G->Frame + 1) * G->Frame;
    for (; next <= end; next += G->Frame) {
        int32_t a = static_cast<int32_t>(G->Tint & 0xFFu);
        // Alpha moves by one per pulse and ExtraDY holds the direction. Passing below dX turns it
        // upward, passing above dY turns it downward. The clamp keeps the value in its byte, away
        // from the colour bits.
        a += G->ExtraDY < 0 ? -1 : 1;
        if (a < RoundI(G->dX)) G->ExtraDY = 1;
        if (a > RoundI(G->dY)) G->ExtraDY = -1;
        a = std::clamp(a, 0, 255);
        G->Tint = (G->Tint & 0xFFFFFF00u) | static_cast<uint32_t>(a);
    }
    G->FrameTicks = static_cast<uint32_t>(end);
}

void doStepVisualSmoothWindBarWork(PVisualGear G, uint32_t Steps) {
    if (G == SmoothWindBarGear) {
        G->Timer = Steps > UINT32_MAX - G->Timer ? UINT32_MAX : G->Timer + Steps;
        // One unit toward the wanted width every 10 ms, never beyond the bar's ends.
        const int64_t units = G->Timer / 10;
        // The leftover milliseconds carry over, so short frames do not slow the bar down.
        G->Timer %= 10;
        const int32_t wanted = std::clamp(G->AuxValue, -73, 73);
        const int64_t gap = static_cast<int64_t>(wanted) - WindBarWidth;
        // The move is cut to the gap left, so the bar stops on its target: from 20 toward 23, a
        // step of 5 units moves 3.
        const int64_t move = std::min<int64_t>(units, gap < 0 ? -gap : gap);
        WindBarWidth = std::clamp(static_cast<int32_t>(WindBarWidth + (gap < 0 ? -move : move)), -73, 73);
        // For this gear RotationSpeed holds the wind to reach and Rotation the change per
        // millisecond.
        const double target = G->RotationSpeed, rate = G->Rotation;
        if (target < WindDrift) {
            WindDrift -= Steps_(Steps) * rate;
            if (WindDrift < target) WindDrift = target;
        } else if (target > WindDrift) {
            WindDrift += Steps_(Steps) * rate;
            if (WindDrift > target) WindDrift = target;
        }
    }
    // The wind can be compared exactly because the code above sets it to the target once it would
    // pass it. The test for 73 lets the gear finish when AuxValue lies beyond the bar's end, which
    // the clamped width cannot reach.
    if (((WindBarWidth == G->AuxValue || std::abs(WindBarWidth) >= 73) && WindDrift == G->RotationSpeed) ||
        G != SmoothWindBarGear)
        DeleteVisualGear(G);
}

void doStepVisualSmoothWindBar(PVisualGear G, uint32_t Steps) {
    // An older wind gear stops changing the bar from here on and deletes itself on its next step.
    SmoothWindBarGear = G;
    G->StepHandler = doStepVisualSmoothWindBarWork;
    doStepVisualSmoothWindBarWork(G, Steps);
}

void doStepVisualStraightShot(PVisualGear G, uint32_t Steps) {
    const double s = Steps_(Steps);
    G->X += s * G->dX;
    G->Y -= s * G->dY;
    G->dY += s * G->ExtraDY;
    G->dX += s * G->ExtraDX;
    if (CountDown(G, G->FrameTicks, Steps)) return;
    // Below 501 ms the alpha is scaled only when the time left is a multiple of 5, and each
    // scaling acts on the already reduced value: alpha 200 with 400 ms left becomes 160.
    if (G->FrameTicks < 501 && G->FrameTicks % 5 == 0)
        G->Tint = (G->Tint & 0xFFFFFF00u) | ((G->Tint & 0xFFu) * G->FrameTicks / 500);
}

void doStepVisualNoPlaceWarn(PVisualGear G, uint32_t Steps) {
    if (CountDown(G, G->FrameTicks, Steps)) return;
    // Switches between two reds every 256 ms. The low byte is left at 0 so that the alpha can be
    // put in below: full from 3000 ms up, 127 at 1500.
    G->Tint = (G->FrameTicks / 256) % 2 == 0 ? 0xFF400000u : 0xFF000000u;
    G->Tint |= static_cast<uint32_t>(std::min<uint64_t>(uint64_t{G->FrameTicks} * 255 / 3000, 255));
}

// Entries follow the order of the gear kinds, since the kind is the index. A kind inserted in the
// enum needs its handler at the same place here; a missing one would shift the rest and leave a
// null handler at the end, without a compile error.
constexpr std::array<TVGearStepProcedure, vgtCount> VisualGearStepTableDefault = {
    doStepVisualFlake,
    doStepVisualCloud,
    doStepVisualExplPart,
    doStepVisualExplPart,
    doStepVisualFire,
    doStepVisualSmallDamageTag,
    doStepVisualTeamHealthSorter,
    doStepVisualSpeechBubble,
    doStepVisualBubble,
    doStepVisualSteam,
    doStepVisualAmmo,
    doStepVisualSmoke,
    doStepVisualSmoke,
    doStepVisualShell,
    doStepVisualDust,
    doStepVisualSplash,
    doStepVisualDroplet,
    doStepVisualSmokeRing,
    doStepVisualBeeTrace,
    doStepVisualEgg,
    doStepVisualFeather,
    doStepVisualHealthTag,
    doStepVisualSmokeTrace,
    doStepVisualSmokeTrace,
    doStepVisualExplosion,
    doStepVisualBigExplosion,
    doStepVisualChunk,
    doStepVisualNote,
    doStepVisualLineTrail,
    doStepVisualBulletHit,
    doStepVisualCircle,
    doStepVisualSmoothWindBar,
    doStepVisualStraightShot,
    doStepVisualNoPlaceWarn,
};

}  // namespace

void doStepVisualSpeechBubbleWork(PVisualGear G, uint32_t Steps) {
    G->Timer = Steps >= G->Timer ? 0 : G->Timer - Steps;
    const int32_t halfWidth = G->Tex ? G->Tex->width / 2 : 0;
    const int32_t height = G->Tex ? G->Tex->height : 0;
    bool found = false;
    // The bubble follows its speaker on each step. If a gear named by uid is gone the bubble ends
    // at once, while one whose hedgehog lost its gear stays in place until its time is up.
    if (G->Frame != 0) {
        if (const PGear speaker = LookUpGearByUid(G->Frame)) {
            G->X = halfWidth - G->AuxValue + GearX(*speaker);
            G->Y = GearY(*speaker) - (height + speaker->Radius);
            G->Rotation = 1.0;
            found = true;
        }
    } else if (G->Hedgehog && G->Hedgehog->Gear) {
        const TGear& gear = *G->Hedgehog->Gear;
        G->X = halfWidth - G->AuxValue + GearX(gear);
        G->Y = GearY(gear) - (height + HedgehogRadius);
        G->Rotation = 1.0;
    }
    // A missing texture ends the bubble here too, which is how kinds outside 1 to 3 disappear.
    if (G->Timer != 0 && (G->Frame == 0 || found) && G->Tex) return;
    EndBubble(G);
}

void doStepVisualHealthTagWork(PVisualGear G, uint32_t Steps) {
    // A step exactly as long as the time left still moves the tag; it goes on the next step that
    // is longer than 0 ms.
    if (Steps > G->Timer) {
        DeleteVisualGear(G);
        return;
    }
    G->Timer -= Steps;
    G->Y += Steps_(Steps) * G->dY;
    G->X += Steps_(Steps) * G->dX;
}

void doStepVisualHealthTagWorkUnderWater(PVisualGear G, uint32_t Steps) {
    // This variant has no timer: the tag lasts until it comes within 10 units of the water
    // surface, with Y growing downward.
    if (RoundI(G->Y) - 10 < WaterLine) {
        DeleteVisualGear(G);
        return;
    }
    G->X += Steps_(Steps) * G->dX;
    G->Y += Steps_(Steps) * G->dY;
}

void InitVisualGearStepTable() {
    // Must run before a gear takes its first handler from the table. The pointers are only cleared
    // here; no gear is deleted.
    VisualGearStepTable = VisualGearStepTableDefault;
    TeamHealthSorterGear = nullptr;
    SorterSlots = {};
    SmoothWindBarGear = nullptr;
    WindBarWidth = 0;
}
