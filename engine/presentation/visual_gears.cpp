// Visual gears: the layer lists, creation with each kind's starting values, deletion, lookup by
// uid, stepping by real time, drawing one layer, clouds and flakes.
#include "presentation/visual_gears.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/random.h"
#include "core/zbfloat.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/world_frame.h"
#include "scripting/lua_host.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_sprites.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/water.h"

// Keeps the cosmetic objects of the game in doubly linked lists, one per layer, and carries each
// from creation to deletion. CreateVisualGear is the entry for new gears: it fills in the kind's
// starting values through SetUpKind and appends the gear to a list, which owns it until
// DeleteVisualGear unlinks and frees it. StepVisualGears moves time forward through each gear's
// step handler, and DrawVisualGears paints one layer at a time through DrawGear. Other modules
// reach this code through the EffectOutput function pointers, so InitVisualGearsModule must run
// before they ask for effects, and FreeVisualGearsModule empties the lists and clears the
// pointers.
std::array<TVisualGearLayer, VisualGearLayerCount> VisualGearLayers{};
uint32_t VisualGearUidCounter = 0;
int32_t SkyOffset = 0;

namespace {

uint32_t R(uint32_t N) {
    return CosmeticRandom(N);
}
// A range of 0 gives 0 without drawing a number, so a theme without flake frames is accepted.
uint64_t R64(uint64_t N) {
    return N == 0 ? 0 : CosmeticRandom64(N);
}

double Sin(uint32_t A) {
    return zbFloatToDouble(TableSine(static_cast<int32_t>(A)));
}
double Cos(uint32_t A) {
    return zbFloatToDouble(TableCosine(static_cast<int32_t>(A)));
}

void RandomSign(double& V) {
    if (R(2) == 0) V = -V;
}

// A random direction at a random speed (in thousandths of a pixel per millisecond).
void RandomFling(TVisualGear& G, uint32_t SpeedRange, uint32_t SpeedBase) {
    const uint32_t a = R(1024);
    const double s = static_cast<double>(R(SpeedRange) + SpeedBase) * 0.001;
    // The two signs are drawn apart from the angle, so a fling can be mirrored into any quarter of
    // the plane. With a range of 95 and a base of 70 the speed lies between 0.070 and 0.164.
    G.dX = Sin(a) * s;
    G.dY = Cos(a) * s;
    RandomSign(G.dX);
    RandomSign(G.dY);
}

// Fills a new gear with its kind's starting values; returns its default layer.
int32_t SetUpKind(TVisualGear& G) {
    // X and Y are already set here, which the trace kinds rely on when they shift themselves.
    // State and the returned layer are only defaults: CreateVisualGear replaces them when its
    // caller passes a nonzero State or a layer other than -1.
    switch (G.VisualGearType) {
        case vgtFlake: {
            G.Timer = 0;
            G.ExtraDX = G.ExtraDY = 0;
            G.Scale = 1.0f;
            const int32_t ticks = SuddenDeathLook ? SDFlakeFrameTicks : FlakeFrameTicks;
            const int32_t frames = SuddenDeathLook ? SDFlakeFrames : FlakeFrames;
            // Each flake starts at a random picture and a random point within it, so a field of
            // flakes does not change pictures in step. Without a positive frame time both fields
            // keep their initial values.
            if (ticks > 0) {
                G.FrameTicks = static_cast<uint32_t>(R64(static_cast<uint64_t>(ticks)));
                G.Frame = static_cast<uint32_t>(R64(frames > 0 ? static_cast<uint64_t>(frames) : 0));
            }
            G.Rotation = R(360);
            // Sideways speed stays below 0.0387 in either direction, and the downward speed, which
            // is never negated, below 0.0246.
            G.dX = R(10000) * 0.0000038654705;
            G.dY = R(7000) * 0.000003506096;
            RandomSign(G.dX);
            const int32_t v = std::abs(SuddenDeathLook ? SDFlakeRotation : FlakeRotation);
            const double dir = static_cast<double>(R(2)) * 2 - 1;
            // The direction is -1 or 1 and the size lies from v up to just under 2v, in
            // thousandths. A theme value of 100 gives 0.100 to 0.199 either way.
            G.RotationSpeed = dir * (v + static_cast<double>(R(static_cast<uint32_t>(v)))) / 1000;
            // The draws are chained, so the odds multiply. Of 27 flakes about 9 go to layer 0 at
            // half size, 6 to layer 4, 8 to layer 5, and the last 4 are shared by layers 6 and 2.
            // With FlattenFlakes those last 4 join layer 0 instead, so layers 2 and 6 get no
            // flakes.
            if (R(3) == 0) {
                G.Scale = 0.5f;
                return 0;
            }
            if (R(3) == 0) {
                G.Scale = 0.8f;
                return 4;
            }
            if (R(3) != 0) return 5;
            if (!FlattenFlakes && R(2) == 0) return 6;
            if (!FlattenFlakes) {
                G.Scale = 1.5f;
                return 2;
            }
            G.Scale = 0.5f;
            return 0;
        }
        case vgtCloud:
            G.Frame = R(4);
            G.dX = R(5) * 0.1 + 0.5;
            G.Timer = R(4096);
            G.Scale = 1.0f;
            // Without flattening, a third of the clouds goes to each of layers 0, 5 and 4. These
            // are the only layers in which DrawGear paints a cloud, so a new layer here needs a
            // matching case there.
            if (FlattenClouds) return 5;
            if (R(3) == 0) {
                G.Scale = 0.25f;
                return 0;
            }
            if (R(2) == 0) return 5;
            G.Scale = 0.4f;
            return 4;
        case vgtExplPart:
        case vgtExplPart2:
            RandomFling(G, 95, 70);
            // Gives 5, 6 or 7. DrawGear shows picture 7 - Frame for this kind, so the animation
            // begins at picture 2, 1 or 0 and runs on as Frame counts down.
            G.Frame = 7 - R(3);
            G.FrameTicks = 110;
            return 2;
        case vgtFire:
            RandomFling(G, 85, 95);
            G.FrameTicks = R(250) + 650;
            G.Frame = R(8);
            return 1;
        case vgtSmallDamageTag:
            G.FrameTicks = 1100;
            return 3;
        case vgtTeamHealthSorter:
            return 0;
        case vgtSpeechBubble:
            return 3;
        case vgtBubble:
            G.dX = R(10000) * 0.0000038654705;
            G.dY = 0;
            RandomSign(G.dX);
            G.FrameTicks = R(1751) + 250;
            G.Frame = R(5);
            return 1;
        case vgtSteam:
            G.dX = R(10000) * 0.0000038654705;
            G.dY = (R(85) + 95) * 0.001;
            RandomSign(G.dX);
            G.Frame = 7 - R(3);
            G.FrameTicks = 220;
            return 2;
        case vgtAmmo:
            G.Alpha = 1.0f;
            G.Scale = 1.0f;
            return 2;
        case vgtSmoke:
        case vgtSmokeWhite:
            G.Scale = 1.0f;
            G.dX = (R(45) + 10) * 0.0002;
            G.dY = (R(45) + 10) * 0.0002;
            RandomSign(G.dX);
            G.Frame = 7 - R(2);
            G.FrameTicks = 220;
            return 1;
        case vgtShell:
            G.FrameTicks = 500;
            return 2;
        case vgtDust:
            G.dX = (R(15) + 10) * 0.005;
            G.dY = (R(40) + 20) * 0.001;
            RandomSign(G.dX);
            // DrawGear passes this as the direction argument where other kinds pass 1, so about
            // half of the dust clouds are mirrored.
            G.AuxValue = R(2) == 0 ? 1 : -1;
            G.Frame = 7 - R(2);
            G.FrameTicks = R(20) + 15;
            return 1;
        case vgtSplash:
            G.FrameTicks = 740;
            G.Frame = 19;
            G.Scale = 0.75f;
            G.Timer = 1;
            return 1;
        case vgtDroplet: {
            const double s = (R(121) + 98) * 0.001;
            const uint32_t a = R(1791) + 129;
            G.dY = -s * Sin(a);
            // The sideways part is halved, so droplets spread less to the sides than they rise for
            // the same speed of 0.098 to 0.218.
            G.dX = Cos(a) * s * 0.5;
            G.FrameTicks = R(1751) + 250;
            G.Frame = R(3);
            return 1;
        }
        case vgtSmokeRing:
            G.FrameTicks = 600;
            G.Scale = 0.6f;
            G.Alpha = 1.0f;
            G.Rotation = R(360);
            return 2;
        case vgtBeeTrace:
            G.FrameTicks = 1000;
            G.Frame = R(16);
            return 2;
        case vgtEgg:
        case vgtFeather:
            RandomFling(G, 85, 95);
            G.FrameTicks = R(250) + 650;
            G.Frame = 1;
            return G.VisualGearType == vgtEgg ? 2 : 3;
        case vgtHealthTag:
            G.Timer = 1500;
            G.dY = -0.08;
            return 3;
        case vgtSmokeTrace:
        case vgtEvilTrace:
            // Traces are drawn at their position with no offset of their own, so the shift of 16
            // is made once here instead of at each draw.
            G.X -= 16;
            G.Y -= 16;
            // DrawGear shows a trace only while State is below 8, so a new one stays invisible
            // until its State drops, unless the caller passed another State.
            G.State = 8;
            return 1;
        case vgtExplosion:
            return 2;
        case vgtBigExplosion:
            G.Rotation = R(360);
            return 2;
        case vgtChunk: {
            G.Frame = R(4);
            const uint32_t a = R(1024);
            const double s = (R(85) + 47) * 0.001;
            G.dX = Sin(a) * s;
            G.dY = Cos(a) * s * -2;
            RandomSign(G.dX);
            return 3;
        }
        case vgtNote:
            G.dX = (R(15) + 10) * 0.005;
            G.dY = (R(40) + 20) * -0.001;
            RandomSign(G.dX);
            G.Frame = R(4);
            G.FrameTicks = R(2000) + 1500;
            return 2;
        case vgtLineTrail:
            return 1;
        case vgtBulletHit:
            G.FrameTicks = 350;
            G.Frame = 7;
            return 2;
        case vgtCircle:
            return 2;
        case vgtSmoothWindBar: {
            G.Rotation = zbFloatToDouble(GravityBase) * 2 / 1440;
            const zbFloat base = GravityBase;
            // Wind as a share of gravity, scaled to 72 and rounded: wind at a quarter of
            // GravityBase gives 18. Zero gravity would divide by zero, so it gives 0.
            G.AuxValue = base.Magnitude == 0 ? 0 : zbFloatRound(zbFloatMulInt(WindSpeed, 72) / base);
            return 0;
        }
        case vgtStraightShot:
            G.Scale = 1.0f;
            G.dX = R(45) * 0.001;
            G.dY = (R(20) + 25) * 0.001;
            RandomSign(G.dX);
            G.FrameTicks = R(750) + 1250;
            G.State = sprSnowDust;
            return 3;
        case vgtNoPlaceWarn:
            G.FrameTicks = 2000;
            // A tint other than 0xFFFFFFFF makes DrawVisualGears apply it and reset it afterwards.
            // The picture itself comes later through ShowPlaceCollision; until then nothing is
            // drawn.
            G.Tint = 0xFF0000FF;
            G.Scale = 1.0f;
            return 6;
        case vgtCount:
            break;
    }
    return 0;
}

// The kinds still created when quality bit 0x20 is set and the request is not critical. A new kind
// falls into the default and is dropped in that mode unless it is listed here.
bool KindSurvivesCutCosmetics(TVisualGearType Kind) {
    switch (Kind) {
        case vgtSmallDamageTag:
        case vgtTeamHealthSorter:
        case vgtSpeechBubble:
        case vgtFeather:
        case vgtHealthTag:
        case vgtSmokeTrace:
        case vgtEvilTrace:
        case vgtExplosion:
        case vgtBigExplosion:
        case vgtNote:
        case vgtSmoothWindBar:
            return true;
        default:
            return false;
    }
}

// Returns null when the request is refused, so callers test the result before using it, as
// ShowDamageTag does. Layer -1 asks for the kind's own layer and State 0 keeps the kind's own
// State. The returned pointer is not the caller's to free other than through DeleteVisualGear.
PVisualGear CreateVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical, int32_t Layer) {
    // Made in every mode: a headless run skips only the drawing, so scripts see the same gears
    // and hooks.
    if (Kind >= vgtCount || Layer < -1 || Layer >= VisualGearLayerCount) return nullptr;
    // While a saved game is replayed, a spectator catches up in a net game or VideoCatchUpTick is
    // set, gears that are not critical are left out. The video recorder's run mode is exempt from
    // all three conditions.
    if (RunMode != rmVideoRecord && !Critical &&
        (RunMode == rmSavedGame || (SpectateCatchUp && RunMode == rmNetGame) || VideoCatchUpTick))
        return nullptr;
    // Critical overrides the quality setting as well; AddCloudRow uses this so that the sky keeps
    // its clouds.
    if ((QualityFlags & 0x20u) != 0 && !Critical && !KindSurvivesCutCosmetics(Kind)) return nullptr;

    // Counted up before use, so the first uid is 1 and 0 can stand for no gear in
    // FindVisualGearByUid. Refused requests have already returned and use up no number.
    ++VisualGearUidCounter;
    auto* g = new TVisualGear;
    g->X = X;
    g->Y = Y;
    g->VisualGearType = Kind;
    g->StepHandler = VisualGearStepTable[Kind];
    g->Tint = 0xFFFFFFFF;
    g->Uid = VisualGearUidCounter;
    const int32_t ownLayer = SetUpKind(*g);
    if (State != 0) g->State = State;
    g->Layer = static_cast<uint8_t>(Layer == -1 ? ownLayer : Layer);

    TVisualGearLayer& list = VisualGearLayers[g->Layer];
    // Appending at the tail makes drawing and stepping within a layer follow the order of
    // creation: later gears are painted over earlier ones.
    if (!list.Head) list.Head = g;
    if (list.Tail) {
        list.Tail->Next = g;
        g->Prev = list.Tail;
    }
    list.Tail = g;
    // The hook runs last, when the gear has its uid, its starting values and its place in the
    // list, so a script receives the number of a finished gear.
    CallScriptHook1("onVisualGearAdd", static_cast<int32_t>(g->Uid));
    return g;
}

PVisualGear CreateVisualGearOrBubble(int32_t X, int32_t Y, TVisualGearType Kind) {
    // A trail that would start under water becomes a bubble before creation, so it also gets a
    // bubble's starting values, layer and step handler.
    if ((Kind == vgtBeeTrace || Kind == vgtSmokeTrace || Kind == vgtEvilTrace) && PointInWater(X, Y)) Kind = vgtBubble;
    return CreateVisualGear(X, Y, Kind, 0, false, -1);
}

void ShowSuddenDeathClouds();
void ShowSuddenDeathFlakes();

// Without frames the gears are stepped by the game's milliseconds, a frame's worth at a time.
constexpr uint32_t HeadlessStepMs = 16;
uint32_t HeadlessMsPending = 0;

void AgeByGameTime(uint32_t Ms) {
    HeadlessMsPending += Ms;
    if (HeadlessMsPending < HeadlessStepMs) return;
    // The whole backlog is handed over, not just 16 milliseconds, so no time is lost. Two calls of
    // 10 do nothing at first and then step by 20; one call of 50 makes a single step of 50.
    const uint32_t Steps = HeadlessMsPending;
    HeadlessMsPending = 0;
    StepVisualGears(Steps);
}
void PushFlakes(int32_t Radius, int32_t X, int32_t Y);
void ShowDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color);

}  // namespace

// Installs the effect callbacks and resets the shared state. The lists are overwritten here, not
// freed, so gears of an earlier game must already have been deleted by FreeVisualGearsModule.
void InitVisualGearsModule() {
    EffectOutput.AddVisualGear = CreateVisualGear;
    EffectOutput.AddVisualGearShort = CreateVisualGearOrBubble;
    EffectOutput.AddDamageTag = ShowDamageTag;
    EffectOutput.PushFlakesAway = PushFlakes;
    EffectOutput.AddSuddenDeathClouds = ShowSuddenDeathClouds;
    EffectOutput.AddSuddenDeathFlakes = ShowSuddenDeathFlakes;
    EffectOutput.AdvanceEffects = AgeByGameTime;
    EffectOutput.ShowPlaceCollision = [](PVisualGear Warning, int32_t X, int32_t Y, TSprite Sprite, int32_t Frame) {
        // The old picture is released before it is replaced, so moving the warning does not pile
        // up textures. Warning must not be null; the new texture may be, and then layer 6 draws
        // nothing.
        ReleaseTexture(Warning->Tex);
        Warning->Tex = GetPlaceCollisionTex(X, Y, Sprite, Frame);
    };
    VisualGearUidCounter = 0;
    HeadlessMsPending = 0;
    VisualGearLayers = {};
    VisualGearUidCache = nullptr;
    SkyOffset = 0;
}

void FreeVisualGearsModule() {
    VisualGearUidCounter = 0;
    // DeleteVisualGear moves Head on to the next gear, which is what ends the inner loop. Each
    // deletion still calls onVisualGearDelete and ReleaseTexture, which matters for the order of
    // shutdown.
    for (TVisualGearLayer& layer : VisualGearLayers)
        while (layer.Head) DeleteVisualGear(layer.Head);
    TeamHealthSorterGear = nullptr;
    SmoothWindBarGear = nullptr;
    EffectOutput.AddVisualGear = nullptr;
    EffectOutput.AddVisualGearShort = nullptr;
    EffectOutput.AddDamageTag = nullptr;
    EffectOutput.PushFlakesAway = nullptr;
    EffectOutput.AddSuddenDeathClouds = nullptr;
    EffectOutput.AddSuddenDeathFlakes = nullptr;
    EffectOutput.ShowPlaceCollision = nullptr;
    EffectOutput.AdvanceEffects = nullptr;
}

// Accepts null. The script hook runs first, while the gear is still linked and holds its data;
// only then are the texture released, the links closed, the outside pointers cleared and the
// memory freed.
void DeleteVisualGear(PVisualGear Gear) {
    if (!Gear) return;
    CallScriptHook1("onVisualGearDelete", static_cast<int32_t>(Gear->Uid));
    ReleaseTexture(Gear->Tex);
    // The list is found from Layer, so that field must keep matching the list the gear hangs in.
    // Changing it without relinking would set Head or Tail of the wrong list when the gear is at
    // an end.
    TVisualGearLayer& list = VisualGearLayers[Gear->Layer < VisualGearLayerCount ? Gear->Layer : 0];
    if (Gear->Prev)
        Gear->Prev->Next = Gear->Next;
    else
        list.Head = Gear->Next;
    if (Gear->Next)
        Gear->Next->Prev = Gear->Prev;
    else
        list.Tail = Gear->Prev;
    // These pointers outlive the gear. A cache left standing would make the next
    // FindVisualGearByUid read freed memory, so a new global pointer to a gear needs its own line
    // here.
    if (VisualGearUidCache == Gear) VisualGearUidCache = nullptr;
    if (TeamHealthSorterGear == Gear) TeamHealthSorterGear = nullptr;
    if (SmoothWindBarGear == Gear) SmoothWindBarGear = nullptr;
    // A hedgehog keeps its bubble to end it when it speaks again; a script may delete it first.
    if (Gear->VisualGearType == vgtSpeechBubble && Gear->Hedgehog && Gear->Hedgehog->SpeechBubble == Gear)
        Gear->Hedgehog->SpeechBubble = nullptr;
    delete Gear;
}

PVisualGear FindVisualGearByUid(uint32_t Uid) {
    if (Uid == 0) return nullptr;
    // Repeated questions about the same gear are answered without walking a list. The cached
    // pointer is valid because DeleteVisualGear drops it together with its gear.
    if (VisualGearUidCache && VisualGearUidCache->Uid == Uid) return VisualGearUidCache;
    for (int32_t layer : {2, 3, 0, 1})
        for (PVisualGear g = VisualGearLayers[static_cast<size_t>(layer)].Head; g; g = g->Next)
            if (g->Uid == Uid) {
                VisualGearUidCache = g;
                return g;
            }
    return nullptr;
}

void StepVisualGears(uint32_t Steps) {
    if (Steps == 0) return;
    for (TVisualGearLayer& layer : VisualGearLayers) {
        PVisualGear g = layer.Head;
        while (g) {
            // Read before the handler runs, so a handler may delete its own gear. It must not
            // delete the gear that follows in the same list, since that pointer is already held
            // here.
            const PVisualGear next = g->Next;
            if (g->StepHandler) g->StepHandler(g, Steps);
            g = next;
        }
    }
}

// Drawing ------------------------------------------------------------------------------------

namespace {

int32_t RoundI(double V) {
    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int32_t>(std::lround(V));
}

TSprite Pick(TSprite SD, TSprite SDL, TSprite Normal, TSprite NormalL) {
    const TSprite left = SuddenDeathLook ? SDL : NormalL;
    // The variant for leftward wind is optional: it is used only when its texture is loaded and
    // WindDrift is negative. Otherwise the ordinary sprite serves both directions.
    if (SpriteTextures[left] && WindDrift < 0) return left;
    return SuddenDeathLook ? SD : Normal;
}

void DrawFlake(const TVisualGear& G, int32_t X, int32_t Y, bool Scaled) {
    const TSprite spr = Pick(sprSDFlake, sprSDFlakeL, sprFlake, sprFlakeL);
    // The theme's rotation setting decides this, not the flake's own speed, so one theme draws all
    // its flakes the same way. G.Scale counts only in the scaled branch.
    const bool rotated = (SuddenDeathLook ? SDFlakeRotation : FlakeRotation) != 0;
    const auto frame = static_cast<int32_t>(G.Frame);
    const TSpriteInfo& s = SpritesData[spr];
    if (Scaled) {
        if (rotated)
            DrawTextureFrameScaledRotated(SpriteTextures[spr], G.Scale, 0, 0, X, Y, frame, 1, s.Width, s.Height,
                                          G.Rotation);
        else
            DrawTextureFrameScaled(SpriteTextures[spr], G.Scale, X, Y, frame, 1, s.Width, s.Height);
    } else if (rotated) {
        DrawSpriteFrameRotated(spr, X, Y, frame, 1, G.Rotation);
    } else {
        DrawSpriteFrame(spr, X, Y, frame);
    }
}

void DrawCloud(const TVisualGear& G, int32_t X, int32_t Y, bool Scaled) {
    const TSprite spr = Pick(sprSDCloud, sprSDCloudL, sprCloud, sprCloudL);
    const TSpriteInfo& s = SpritesData[spr];
    if (Scaled)
        DrawTextureFrameScaled(SpriteTextures[spr], G.Scale, X, Y, static_cast<int32_t>(G.Frame), 1, s.Width, s.Height);
    else
        DrawSpriteFrame(spr, X, Y, static_cast<int32_t>(G.Frame));
}

uint8_t Byte(double V) {
    // Limits the value before the cast, which would otherwise wrap: 300 becomes 255 and -5 becomes
    // 0. Fades that run past their end rely on this.
    return static_cast<uint8_t>(std::clamp(std::lround(V), 0L, 255L));
}

// Draws one gear of the given layer; true when it set a tint of its own.
bool DrawGear(const TVisualGear& G, int32_t Layer, bool WrapCopy) {
    const bool cut = (QualityFlags & 0x20u) != 0;
    // Position on screen after the camera offset. Sky kinds add SkyOffset to y themselves, and an
    // enlarged health tag ignores both values.
    const int32_t x = RoundI(G.X) + CameraOffsetX;
    const int32_t y = RoundI(G.Y) + CameraOffsetY;
    const int32_t frame = static_cast<int32_t>(G.Frame);
    const TVisualGearType kind = G.VisualGearType;

    if (kind == vgtFlake) {
        // Only flakes are left out of the wrapped copy of the world; the other kinds ignore this
        // flag.
        if (WrapCopy) return false;
        switch (Layer) {
            case 0:
                DrawFlake(G, x, y + SkyOffset, !FlattenFlakes);
                break;
            case 2:
            case 4:
                DrawFlake(G, x, y + SkyOffset, true);
                break;
            case 3:  // the layer of tags and bubbles has no flakes
                break;
            default:
                DrawFlake(G, x, y + SkyOffset, false);
                break;
        }
        return false;
    }
    if (kind == vgtCloud) {
        if (Layer == 0 || Layer == 4) DrawCloud(G, x, y + SkyOffset, true);
        if (Layer == 5) DrawCloud(G, x, y + SkyOffset, false);
        return false;
    }

    switch (Layer) {
        case 1:
            switch (kind) {
                case vgtSmokeTrace:
                    if (G.State < 8) DrawSpriteFrame(sprSmokeTrace, x, y, static_cast<int32_t>(G.State));
                    return false;
                case vgtEvilTrace:
                    if (G.State < 8) DrawSpriteFrame(sprEvilTrace, x, y, static_cast<int32_t>(G.State));
                    return false;
                case vgtLineTrail: {
                    // For a line trail dX and dY hold the second end point, not a speed. Timer
                    // caps the last three values passed on: with an unchanged tint a Timer of 150
                    // gives 150, 128 and 150, so the line fades as Timer falls.
                    const uint32_t t = G.Timer;
                    DrawWorldLine(static_cast<float>(G.X), static_cast<float>(G.Y), static_cast<float>(G.dX),
                                  static_cast<float>(G.dY), 1.0f, 255, static_cast<uint8_t>(std::min(t, 192u)),
                                  static_cast<uint8_t>(std::min(t, 128u)),
                                  static_cast<uint8_t>(std::min(t, G.Tint & 0xFFu)));
                    return false;
                }
                default:
                    break;
            }
            // Critical gears exist even when quality bit 0x20 is set, so the bit is tested again
            // at drawing. Kinds handled above this point stay visible in that mode, those below do
            // not.
            if (cut) return false;
            switch (kind) {
                case vgtFire:
                    // With this bit the flame shrinks with its remaining time: 450 ticks give a
                    // scale of 0.5. Both forms animate by the wall clock, with Frame as the offset
                    // between flames: at 640 ticks the unscaled form with Frame 3 shows (10 + 3) &
                    // 7 = 5.
                    if ((G.State & 0x200u) != 0)
                        DrawTextureFrameScaled(SpriteTextures[sprFlame], static_cast<float>(G.FrameTicks) / 900, x, y,
                                               static_cast<int32_t>(((WallClockTicks / 128) + G.Frame) & 7u), 1, 16,
                                               16);
                    else
                        DrawSpriteFrame(sprFlame, x - 8, y,
                                        static_cast<int32_t>(((WallClockTicks / 64) + G.Frame) & 7u));
                    break;
                case vgtBubble:
                    DrawSpriteFrame(sprBubbles, x - 8, y - 8, frame);
                    break;
                case vgtSmoke: {
                    const TSpriteInfo& s = SpritesData[sprSmoke];
                    DrawTextureFrameScaled(SpriteTextures[sprSmoke], G.Scale, x, y, 7 - frame, 1, s.Width, s.Height);
                    break;
                }
                case vgtSmokeWhite:
                    DrawSpriteFrame(sprSmokeWhite, x - 11, y - 11, 7 - frame);
                    break;
                case vgtDust:
                    DrawSpriteFrameRotated(G.State == 1 ? sprSnowDust : sprDust, x, y, 7 - frame, G.AuxValue,
                                           G.Rotation);
                    break;
                case vgtSplash: {
                    const TSprite spr = SuddenDeathLook ? sprSDSplash : sprSplash;
                    const TSpriteInfo& s = SpritesData[spr];
                    // A script may set the timer to 0; the splash then shows its last frame.
                    const uint32_t t = G.Timer == 0 ? 1 : G.Timer;
                    // One picture per 37 units of FrameTicks divided by the timer. With a timer of
                    // 1, 370 ticks show picture 9; with a timer of 2 the same ticks show picture
                    // 14.
                    const int32_t f = 19 - static_cast<int32_t>((G.FrameTicks / t) / 37);
                    // Half of the sprite height plus 8, scaled: a height of 50 at scale 0.75 gives
                    // 21.75. An upright splash is raised by this much; a rotated one is moved
                    // sideways instead, towards the sign of its rotation.
                    const double h = (s.Height + 8) * static_cast<double>(G.Scale) * 0.5;
                    if (G.Rotation == 0)
                        DrawTextureFrameScaled(SpriteTextures[spr], G.Scale, RoundI(CameraOffsetX + G.X),
                                               RoundI(CameraOffsetY + G.Y - h), f, 1, s.Width, s.Height);
                    else
                        DrawTextureFrameScaledRotated(SpriteTextures[spr], G.Scale, 0, 0,
                                                      RoundI((G.Rotation > 0 ? h : -h) + CameraOffsetX + G.X),
                                                      RoundI(CameraOffsetY + G.Y), f, 1, s.Width, s.Height, G.Rotation);
                    break;
                }
                case vgtDroplet:
                    DrawSpriteFrame(SuddenDeathLook ? sprSDDroplet : sprDroplet, x - 8, y - 8, frame);
                    break;
                case vgtStraightShot: {
                    // The sprite number is open to scripts: an unknown one draws nothing.
                    if (G.State >= sprCount) break;
                    const TSpriteInfo& s = SpritesData[G.State];
                    DrawTextureFrameScaledRotated(SpriteTextures[G.State], G.Scale, 0, 0, x, y, frame,
                                                  G.dX >= 0 ? 1 : -1, s.Width, s.Height, G.Rotation);
                    break;
                }
                default:
                    break;
            }
            return false;
        case 2:
            switch (kind) {
                case vgtExplosion:
                    DrawSpriteFrame(sprExplosion50, x - 32, y - 32, static_cast<int32_t>(G.State));
                    return false;
                case vgtBigExplosion: {
                    // The timer runs over 250. At 125, t is 0.5, so opacity is 239 and scale about
                    // 1.22; at 250 the opacity reaches 0 at a scale of about 1.25. The blast thus
                    // grows quickly at first and fades mostly near its end.
                    const double t = G.Timer / 250.0;
                    SetTint(255, 255, 255, Byte((1 - t * t * t * t) * 255));
                    DrawTextureFrameScaledRotated(SpriteTextures[sprBigExplosion],
                                                  static_cast<float>((1 - std::pow(2.0, -10 * t)) * 0.85 + 0.4), 0, 0,
                                                  x, y, 0, 1, 385, 385, G.Rotation);
                    return true;
                }
                case vgtCircle:
                    // Rotation serves as a switch here: exactly 1.0 draws the sprite, with State
                    // as a percentage, so 200 doubles its size and shifts it by 48. Otherwise
                    // State and Timer are passed to the outline, capped so that the signed casts
                    // cannot turn negative.
                    if (G.Rotation == 1.0) {
                        const double r = G.State / 100.0;
                        DrawTexture(RoundI(G.X - r * 24) + CameraOffsetX, RoundI(G.Y - r * 24) + CameraOffsetY,
                                    SpriteTextures[sprVampiric], static_cast<float>(r));
                    } else {
                        DrawCircleOutline(x, y, static_cast<int32_t>(std::min(G.State, 0x7FFFFFFFu)),
                                          static_cast<int32_t>(std::min(G.Timer, 0x7FFFFFFFu)));
                    }
                    return false;
                default:
                    break;
            }
            if (cut) return false;
            switch (kind) {
                case vgtExplPart:
                    DrawSpriteFrame(sprExplPart, x - 16, y - 16, 7 - frame);
                    return false;
                case vgtExplPart2:
                    DrawSpriteFrame(sprExplPart2, x - 16, y - 16, 7 - frame);
                    return false;
                case vgtSteam:
                    DrawSpriteFrame(sprSmokeWhite, x - 11, y - 11, 7 - frame);
                    return false;
                case vgtAmmo:
                    SetTint(255, 255, 255, Byte(static_cast<double>(G.Alpha) * 255.0));
                    DrawTextureFrameScaled(HudGlyphTexture, G.Scale, x, y, 0, 1, 32, 32);
                    // Frame counts from 1 for the ammo picture; 0 leaves just the background
                    // glyph.
                    if (G.Frame != 0)
                        DrawTextureFrameScaled(SpriteTextures[sprAMAmmos], G.Scale * 0.9f, x, y, frame - 1, 1, 32, 32);
                    return true;
                case vgtShell:
                    if (G.FrameTicks < 255) SetTint(255, 255, 255, static_cast<uint8_t>(G.FrameTicks));
                    DrawSpriteFrameRotated(sprShell, x, y, frame, 1, G.Rotation);
                    return true;
                case vgtSmokeRing:
                    SetTint(255, 255, 255, Byte(static_cast<double>(G.Alpha) * 255.0));
                    DrawTextureFrameScaledRotated(SpriteTextures[sprSmokeRing], G.Scale, 0, 0, x, y, 0, 1, 200, 200,
                                                  G.Rotation);
                    return true;
                case vgtBeeTrace:
                    // Opacity holds at 128 and halves the ticks below 255, so at 254 it continues
                    // with 127 and the fade starts without a jump.
                    SetTint(255, 255, 255, G.FrameTicks < 255 ? static_cast<uint8_t>(G.FrameTicks / 2) : 128);
                    DrawSpriteFrameRotated(sprBeeTrace, x, y, frame, 1,
                                           static_cast<double>((WallClockTicks / 16) % 2048));
                    return true;
                case vgtEgg:
                    DrawSpriteFrameRotated(sprEgg, x, y, frame, 1, G.Rotation);
                    return false;
                case vgtNote:
                    DrawSpriteFrameRotated(sprNote, x, y, frame, 1, G.Rotation);
                    return false;
                case vgtBulletHit:
                    // The 350 starting ticks give picture 0, and each 50 ticks spent move on by
                    // one until picture 7 below 50.
                    DrawSpriteFrameRotated(sprBulletHit, x, y, 7 - static_cast<int32_t>(G.FrameTicks / 50), 1,
                                           G.Rotation);
                    return false;
                default:
                    return false;
            }
        case 3:
            switch (kind) {
                case vgtSmallDamageTag:
                    if (G.Tex) DrawTextureCentered(x, y, G.Tex);
                    return false;
                case vgtSpeechBubble: {
                    // A bubble with Rotation 0 is hidden. State 0 is translucent unless its
                    // hedgehog belongs to the active team, 1 is translucent in any case, 2 is
                    // opaque, and higher values draw nothing.
                    if (G.Rotation == 0 || !G.Tex || G.State > 2) return false;
                    bool translucent = G.State == 1;
                    if (G.State == 0 && G.Hedgehog && G.Hedgehog->Team != ActiveTeam) translucent = true;
                    if (translucent) SetTint(255, 255, 255, 0x66);
                    DrawTextureCentered(x, y, G.Tex);
                    return translucent;
                }
                case vgtFeather:
                    if (G.FrameTicks < 255) SetTint(255, 255, 255, static_cast<uint8_t>(G.FrameTicks));
                    DrawSpriteFrameRotated(sprFeather, x, y, frame, 1, G.Rotation);
                    return true;
                case vgtHealthTag:
                    if (!G.Tex) return false;
                    if (G.Frame == 0) {
                        DrawTextureCentered(x, y, G.Tex);
                    } else {
                        // With a nonzero Frame, X and Y are used without the camera offset and at
                        // a fixed scale of 2, so zooming does not affect the tag. ZoomNow must be
                        // restored afterwards or the following gears would be drawn at the wrong
                        // size. Rotation holds the tag's scale, with 0 meaning 1.
                        SetWorldScale(2.0f);
                        DrawTexture(RoundI(G.X), RoundI(G.Y), G.Tex,
                                    G.Rotation == 0 ? 1.0f : static_cast<float>(G.Rotation));
                        SetWorldScale(ZoomNow);
                    }
                    return false;
                case vgtStraightShot: {
                    if (G.State >= sprCount) return false;
                    const TSpriteInfo& s = SpritesData[G.State];
                    DrawTextureFrameScaledRotated(SpriteTextures[G.State], G.Scale, 0, 0, x, y, frame,
                                                  G.dX >= 0 ? 1 : -1, s.Width, s.Height, G.Rotation);
                    return false;
                }
                case vgtChunk:
                    if (!cut) DrawSpriteFrameRotated(sprChunk, x, y, frame, 1, G.Rotation);
                    return false;
                default:
                    return false;
            }
        case 6:
            if (kind == vgtNoPlaceWarn && G.Tex) {
                // Width and height are scaled first and then halved, which centres the warning
                // picture on the gear at any scale.
                const auto w = static_cast<int32_t>(std::lround(G.Tex->width * static_cast<double>(G.Scale)));
                const auto h = static_cast<int32_t>(std::lround(G.Tex->height * static_cast<double>(G.Scale)));
                DrawTexture(x - w / 2, y - h / 2, G.Tex, G.Scale);
            }
            return false;
        // Layers 0, 4 and 5 show only flakes and clouds, handled above. Another kind placed there
        // is still stepped but never seen.
        default:
            return false;
    }
}

}  // namespace

void DrawVisualGears(int32_t Layer, bool WrapCopy) {
    if (Layer < 0 || Layer >= VisualGearLayerCount) return;
    for (PVisualGear g = VisualGearLayers[static_cast<size_t>(Layer)].Head; g; g = g->Next) {
        const bool tinted = g->Tint != 0xFFFFFFFF;
        if (tinted) SetTintColor(g->Tint);
        const bool own = DrawGear(*g, Layer, WrapCopy);
        // The tint is shared drawing state, so it is reset after a gear that changed it; otherwise
        // the next gear would inherit the colour. A kind that sets its own tint does so after the
        // gear's Tint was applied.
        if (tinted || own) ResetTint();
    }
}

// Sky ----------------------------------------------------------------------------------------

namespace {

void AddCloudRow(int32_t Count) {
    if (Count <= 0) return;
    // Dividing by Count + 1 leaves a gap at the right end: 7 clouds over a span of 4096 stand 512
    // apart, from the left bound to 3072 beyond it.
    const uint32_t step = static_cast<uint32_t>(SkySpanWidth) / (static_cast<uint32_t>(Count) + 1);
    for (int32_t i = 0; i < Count; ++i)
        AddVisualGear(SkyLeftBound + static_cast<int32_t>(step * static_cast<uint32_t>(i)), LAND_HEIGHT - 1184,
                      vgtCloud, 0, true, -1);
}

void DeleteAllOfKind(TVisualGearType Kind) {
    for (TVisualGearLayer& layer : VisualGearLayers) {
        PVisualGear g = layer.Head;
        while (g) {
            // Taken before the deletion, which frees g together with its links.
            const PVisualGear next = g->Next;
            if (g->VisualGearType == Kind) DeleteVisualGear(g);
            g = next;
        }
    }
}

void AddFlakeField(int32_t Count) {
    if (Count <= 0 || SkySpanWidth <= 0) return;
    // Count means flakes per 4096 pixels of sky width, so 100 over a span of 8192 gives 200. The
    // product is formed in 64 bits so that a wide sky cannot overflow it.
    uint64_t n = (static_cast<uint64_t>(Count) * static_cast<uint64_t>(SkySpanWidth)) >> 12;
    // Snow without a land border gets a third of the flakes: 200 become 66.
    if (ThemeSnow && !LandBorderActive) n /= 3;
    for (uint64_t i = 0; i < n; ++i) {
        const int32_t y = LAND_HEIGHT - 100 + static_cast<int32_t>(R(1224));
        const int32_t x = SkyLeftBound + static_cast<int32_t>(R64(static_cast<uint64_t>(SkySpanWidth)));
        AddVisualGear(x, y, vgtFlake);
    }
}

}  // namespace

void AddClouds() {
    AddCloudRow(CloudCount);
}

void AddFlakes() {
    // Quality bit 0x40 switches flakes off here and in ShowSuddenDeathFlakes, so both checks
    // belong together.
    if ((QualityFlags & 0x40u) != 0) return;
    AddFlakeField(FlakeCount);
}

namespace {

void ShowSuddenDeathClouds() {
    // An equal count keeps the present clouds in place. Otherwise all are replaced, and a sudden
    // death count of 0 leaves the sky empty.
    if (CloudCount == SDCloudCount) return;
    DeleteAllOfKind(vgtCloud);
    AddCloudRow(SDCloudCount);
}

void ShowSuddenDeathFlakes() {
    if ((QualityFlags & 0x40u) != 0) return;
    // The field is kept only if all five values agree; a single difference, such as another fall
    // speed, rebuilds it, because flakes take part of their motion from these settings at
    // creation.
    if (FlakeCount == SDFlakeCount && FlakeFrameTicks == SDFlakeFrameTicks && FlakeFrames == SDFlakeFrames &&
        FlakeRotation == SDFlakeRotation && FlakeFallSpeed == SDFlakeFallSpeed)
        return;
    DeleteAllOfKind(vgtFlake);
    AddFlakeField(SDFlakeCount);
}

void PushFlakes(int32_t Radius, int32_t X, int32_t Y) {
    // Themes with more than 200 flakes are left alone, which also spares a walk through very long
    // lists at every push.
    if (FlakeCount == 0 || FlakeCount > 200) return;
    // Layer 0, which holds small flakes, is not pushed.
    for (int32_t layer : {2, 4, 5, 6})
        for (PVisualGear g = VisualGearLayers[static_cast<size_t>(layer)].Head; g; g = g->Next) {
            if (g->VisualGearType != vgtFlake) continue;
            // Distance is the sum of the horizontal and vertical gaps, which needs no square root.
            // The 64-bit arithmetic keeps far apart positions from overflowing.
            const int64_t d =
                std::llabs(static_cast<int64_t>(RoundI(g->X)) - X) + std::llabs(static_cast<int64_t>(RoundI(g->Y)) - Y);
            // The strength falls by 1 for every 5 pixels. A radius of 50 at distance 100 gives 34
            // and a push of 0.69; the cap of 101 limits the push to 2.03, and at 1 or less the
            // flake is left as it is.
            int64_t s = static_cast<int64_t>(Radius) + 4 - d / 5;
            if (s > 101) s = 101;
            if (s <= 1) continue;
            const double push = static_cast<double>(s) * 0.02 + 0.01;
            // The push replaces an earlier one instead of adding to it, so repeated pushes cannot
            // build up speed. A flake exactly level with the centre is pushed in the positive
            // direction.
            g->ExtraDX = g->X - X < 0 ? -push : push;
            g->ExtraDY = g->Y - Y < 0 ? -push : push;
            g->Timer = 200;
        }
}

void ShowDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color) {
    if (!AltDamageDisplay) return;
    const PVisualGear g = AddVisualGear(X, Y, vgtSmallDamageTag, 0, false, -1);
    // The gear may have been refused, so the text is rendered only for one that exists. The gear
    // then owns the texture, and DeleteVisualGear releases it.
    if (g) g->Tex = RenderString(std::to_string(Damage), Color, fntSmall);
}

}  // namespace

PTexture GetPlaceCollisionTex(int32_t X, int32_t Y, TSprite Sprite, int32_t Frame) {
    // No texture is made without a display, so callers must accept null here as well as when there
    // is no collision image. A texture that is returned is the caller's to release.
    if (HeadlessMode) return nullptr;
    SDL_Surface* Image = PlaceCollisionImage(X, Y, Sprite, Frame);
    if (Image == nullptr) return nullptr;
    const PTexture Tex = Surface2Tex(Image, true);
    // The surface is needed only to build the texture, and it is freed here whether or not that
    // succeeded.
    SDL_FreeSurface(Image);
    return Tex;
}
