// The gear record and list: per-kind set-up, list order, uids and log lines, random draws of
// the set-up, deletion with its clean-up, and hidden hedgehogs outside the list.
#include <string>

#include "core/cmd_settings.h"
#include "gear_world_fixture.h"
#include "world/game_tick.h"

namespace {

using GearsTest = GearWorldTest;

// Pins the values AddGear gives a gear from its kind and arguments, compared bit for bit because
// the simulation depends on exact numbers.
TEST_F(GearsTest, KindSetUpMatchesTheTable) {
    struct Case {
        TGearType Kind;
        // A timer of 0 asks for the kind's default: a grenade gets 3000, but keeps 1500 when
        // given. Some kinds use the arguments differently: a cluster's 33 is also its blast
        // radius, a shover turns 7 into 50, and gsttmpFlag lowers a drill's blast from 50 to 30.
        uint32_t TimerArg, StateArg;
        int32_t Radius;
        // Raw fixed-point words with 32 fractional bits: 0x180000000 is 1.5 and 0x80000000 is 0.5.
        uint64_t Elasticity, Friction, Mass;
        uint32_t ZOrder, Timer, BlastRadius, ExtendedBounce;
        TSound HitSound;
        uint16_t HitSoundCount;
        int32_t Health;
    };
    const Case Cases[] = {
        {gtGrenade, 0, 0, 5, 0xCCCCCCCD, 0xCCCCCCCD, 0x180000000, 500, 3000, 50, 1, sndGrenadeImpact, 1, 0},
        {gtGrenade, 1500, 0, 5, 0xCCCCCCCD, 0xCCCCCCCD, 0x180000000, 500, 1500, 50, 1, sndGrenadeImpact, 1, 0},
        {gtClusterBomb, 0, 0, 5, 0xCCCCCCCD, 0xCCCCCCCD, 0x180000000, 500, 3000, 20, 1, sndGrenadeImpact, 1, 0},
        {gtHedgehog, 0, 0, 9, 0x59999999, 0xFFBE76C8, 0x300000000, 1000, 0, 30, 1, sndNone, 0, 0},
        {gtExplosives, 0, 0, 16, 0x66666666, 0xFEB851EB, 0x600000000, 999, 0, 75, 1, sndGrenadeImpact, 1, 60},
        {gtCase, 0, 0, 16, 0x4CCCCCCD, 0, 0x100000000, 500, 500, 25, 0, sndCaseImpact, 1, 0},
        {gtGrave, 0, 0, 10, 0x99999999, 0, 0x100000000, 1, 0, 0, 0, sndGraveImpact, 1, 0},
        {gtAirAttack, 0, 0, 150, 0, 0, 0x1300000000, 1002, 0, 0, 0, sndNone, 0, 6},
        {gtHellishBomb, 0, 0, 4, 0x80000000, 0xF5C28F5C, 0x180000000, 500, 5000, 90, 1, sndHellishImpact1, 4, 0},
        {gtCluster, 33, 0, 2, 0xCCCCCCCD, 0xCCCCCCCD, 0x180000000, 500, 33, 33, 1, sndNone, 0, 0},
        {gtMelonPiece, 40, 0, 4, 0xCCCCCCCD, 0xFEB851EB, 0x200000000, 500, 40, 40, 1, sndNone, 0, 0},
        {gtShover, 7, 0, 20, 0, 0, 0x100000000, 500, 50, 30, 0, sndNone, 0, 0},
        {gtDrill, 0, gsttmpFlag, 4, 0xCCCCCCCD, 0xCCCCCCCD, 0x100000000, 500, 5000, 30, 1, sndNone, 0, 0},
        {gtDrill, 0, 0, 4, 0xCCCCCCCD, 0xCCCCCCCD, 0x100000000, 500, 5000, 50, 1, sndNone, 0, 0},
        {gtSMine, 0, 0, 2, 0x8CCCCCCC, 0xFEB851EB, 0x199999999, 500, 500, 30, 1, sndNone, 0, 10},
        {gtKnife, 0, 0, 7, 0xCCCCCCCD, 0xCCCCCCCD, 0x400000000, 500, 0, 40000, 1, sndKnifeImpact, 0, 0},
        {gtIceGun, 0, 0, 8, 0, 0, 0, 500, 0, 0, 0, sndNone, 0, 1000},
        {gtCreeper, 0, 0, 8, 0x59999999, 0xEE147AE1, 0x500000000, 500, 5000, 100, 1, sndAirMineImpact, 1, 30},
        {gtCake, 0, 0, 7, 0, 0, 0x100000000, 2000, 0, 75, 0, sndNone, 0, 2048},
        {gtSnowball, 0, 0, 4, 0xCCCCCCCD, 0xCCCCCCCD, 0x80000000, 500, 0, 200000, 1, sndMudballImpact, 1, 0},
    };
    for (const Case& C : Cases) {
        const PGear G = Add(C.Kind, 10, 20, C.TimerArg, C.StateArg);
        SCOPED_TRACE(GearTypeName(C.Kind) + " timer " + std::to_string(C.TimerArg));
        EXPECT_EQ(G->Radius, C.Radius);
        EXPECT_EQ(G->Elasticity, zbFloatRaw(C.Elasticity));
        EXPECT_EQ(G->Friction, zbFloatRaw(C.Friction));
        EXPECT_EQ(G->Mass, zbFloatRaw(C.Mass));
        EXPECT_EQ(G->ZOrder, C.ZOrder);
        EXPECT_EQ(G->Timer, C.Timer);
        EXPECT_EQ(G->BlastRadius, C.BlastRadius);
        EXPECT_EQ(G->ExtendedBounce, C.ExtendedBounce);
        EXPECT_EQ(G->HitSound, C.HitSound);
        EXPECT_EQ(G->HitSoundCount, C.HitSoundCount);
        EXPECT_EQ(G->Health, C.Health);
    }
}

// The settings are read while the gear is being made, so each global has to be set before the Add
// that depends on it.
TEST_F(GearsTest, SettingsAndArgumentsShapeTheSetUp) {
    // The timer argument of a portal is not its fuse: 3 ends up as Tag 6, while the timer is a
    // fixed 15000.
    const PGear Portal = Add(gtPortal, 0, 0, 3);
    EXPECT_EQ(Portal->Tag, 6);
    EXPECT_EQ(Portal->Timer, 15000u);
    EXPECT_TRUE(Portal->StickToLand);

    // The punch keeps its starting row in Tag, sign included.
    const PGear Punch = Add(gtFirePunch, 5, -17);
    EXPECT_EQ(Punch->Tag, -17);

    RopePercent = 150;
    const PGear Rope = Add(gtRope, 0, 0);
    // The friction grows in proportion to RopePercent, as a raw amount per percent times 150.
    EXPECT_EQ(Rope->Friction, zbFloatRaw(0x480000012ull * 150));
    // 0xFF7F is the full mask 0xFFFF without bit 0x80.
    EXPECT_EQ(Rope->CollisionMask, 0xFF7F);
    EXPECT_EQ(Rope->Tint, 0xD8D8D8FFu);

    DamageFactor = zb_1;
    EXPECT_EQ(Add(gtHammer, 0, 0)->BlastRadius, 3u);
    // A higher damage factor lowers the hammer's value, here from 3 to 2.
    DamageFactor = zb_1_5;
    EXPECT_EQ(Add(gtHammer, 0, 0)->BlastRadius, 2u);

    // The air mine derives two values from the raw gravity word by integer arithmetic: half of
    // 0x12345678 is 0x091A2B3C, and three halves are 0x1B4E81B4.
    GravityBase = zbFloatRaw(0x12345678);
    const PGear Air = Add(gtAirMine, 0, 0, 900);
    EXPECT_EQ(Air->ThrowPower, 0x12345678u / 2);
    EXPECT_EQ(Air->Pos, 0x12345678u * 3 / 2);
    EXPECT_EQ(Air->AuxCounter, 900u);
    // Comparing with the whole mask demands all three bits; a test for non-zero would pass with
    // one.
    EXPECT_EQ(Air->State & (gstMoving | gstNoGravity | gstSubmersible), gstMoving | gstNoGravity | gstSubmersible);

    // The smallest negative speed is enough to make a cake face left, so the sign decides and not
    // the size. A speed of zero counts as facing right.
    const PGear LeftCake = AddGear(0, 0, gtCake, 0, zbFloatRaw(1, true), zb_0, 0);
    const PGear RightCake = AddGear(0, 0, gtCake, 0, zb_0, zb_0, 0);
    EXPECT_EQ(LeftCake->AimAngle, 3u);
    EXPECT_EQ(LeftCake->Rotation, 90);
    EXPECT_EQ(RightCake->AimAngle, 1u);
    EXPECT_EQ(RightCake->Rotation, -90);
    EXPECT_NE(RightCake->ExtraData, nullptr);

    // ShowHealth is fixed when the barrel is made and depends on the run mode: on in a demo, off
    // in a local game.
    RunMode = rmDemo;
    EXPECT_TRUE(Add(gtExplosives, 0, 0)->ShowHealth);
    RunMode = rmLocalGame;
    EXPECT_FALSE(Add(gtExplosives, 0, 0)->ShowHealth);

    Clan.Color = 0xFF123456;
    // The current hedgehog's clan supplies the colour, so the hedgehog must exist before the gears
    // that take their tint from it.
    AddHog(0, 60, 30, true);
    // The multiplication shifts the colour up by one byte in 32 bits, so the top byte falls off:
    // 0xFF123456 becomes 0x12345600, and adding 0xFF gives 0x123456FF.
    EXPECT_EQ(Add(gtAirAttack, 0, 0)->Tint, 0xFF123456u * 256u + 0xFFu);
    EXPECT_EQ(Add(gtRCPlane, 0, 0)->Tint, 0xFF123456u * 256u + 0xFFu);
}

// Makes one gear of each kind with the same arguments and checks what holds across kinds, with the
// exceptions named in the conditions.
TEST_F(GearsTest, EveryKindKeepsTheCommonInvariants) {
    // The ammo kind each gear kind stands for, in the order of the gear kinds.
    const TAmmoType Ammo[gtCount] = {
        amNothing,     amNothing,     amMine,         amNothing,     amAirMine,    amNothing,   amGrenade,
        amBazooka,     amNothing,     amBee,          amShotgun,     amPickHammer, amRope,      amDEagle,
        amDynamite,    amClusterBomb, amClusterBomb,  amBaseballBat, amFirePunch,  amNothing,   amNothing,
        amParachute,   amAirAttack,   amAirAttack,    amBlowTorch,   amGirder,     amTeleport,  amSwitch,
        amNothing,     amMortar,      amWhip,         amKamikaze,    amCake,       amSeduction, amWatermelon,
        amWatermelon,  amHellishBomb, amNothing,      amDrill,       amBallgun,    amBallgun,   amRCPlane,
        amSniperRifle, amJetpack,     amMolotov,      amBirdy,       amBirdy,      amPortalGun, amPiano,
        amGasBomb,     amSineGun,     amFlamethrower, amSMine,       amNothing,    amHammer,    amHammer,
        amResurrector, amNothing,     amSnowball,     amNothing,     amLandGun,    amTardis,    amIceGun,
        amNothing,     amNothing,     amKnife,        amCreeper,     amMinigun,    amMinigun,
    };
    // The loop treats the kinds as running from 0 to gtCount - 1 without gaps. A new kind needs
    // its ammo entry at the matching place in the table.
    for (int K = 0; K < gtCount; ++K) {
        const auto Kind = static_cast<TGearType>(K);
        SCOPED_TRACE(GearTypeName(K));
        const uint32_t Before = GearUidCounter;
        // The negative column checks the conversion of positions left of zero. The timer is
        // non-zero so that no default replaces it; the shover and the portal override it all the
        // same.
        const PGear G = AddGear(-5, 7, Kind, 0, zb_0, zb_0, 1234);
        EXPECT_EQ(G->Uid, Before + 1);
        EXPECT_EQ(G->GearType, Kind);
        EXPECT_TRUE(G->Awake);
        EXPECT_EQ(G->AmmoType, Ammo[K]);
        EXPECT_EQ(G->CollisionIndex, -1);
        EXPECT_EQ(G->LoopChannel, -1);
        EXPECT_EQ(G->Target.X, AimNone);
        EXPECT_EQ(G->X, zbFloatFromInt(-5));
        EXPECT_EQ(G->Y, zbFloatFromInt(7));
        EXPECT_EQ(G->CollisionMask, Kind == gtRope ? 0xFF7F : 0xFFFF);
        EXPECT_GE(G->Radius, 0);
        EXPECT_TRUE(G->Mass > zb_0 || Kind == gtIceGun);
        EXPECT_EQ(G->Timer, Kind == gtShover ? 50u : Kind == gtPortal ? 15000u : 1234u);
        EXPECT_EQ(G->ExtraData != nullptr, Kind == gtCake);
        // A kind without its own order sorts by whether its weapon needs a target.
        const bool Targeted = (AmmoProps[Ammo[K]].Ammo.Props & apNeedsTarget) != 0;
        // Orders of 1 and those from 999 up are passed over. What remains must be 500, so a kind
        // whose weapon needs a target fails if it lands in this range.
        if (G->ZOrder != 1 && G->ZOrder < 999) {
            EXPECT_EQ(G->ZOrder, Targeted ? 1001u : 500u);
        }
    }
    ExpectListConsistent();
    // The count matches the number of kinds, so no gear was lost or linked twice on insertion.
    EXPECT_EQ(ListOrder().size(), size_t(gtCount));
}

// A gear goes in front of those with the same or a higher ZOrder. Grenade and shell share 500, so
// the newer shell comes first; grave 1, hedgehog 1000 and cake 2000 sort around them.
TEST_F(GearsTest, EqualOrderPutsTheNewestFirstAndLowerOrderAtTheHead) {
    const PGear A = Add(gtGrenade, 0, 0);
    const PGear B = Add(gtShell, 0, 0);
    const PGear Hog = Add(gtHedgehog, 0, 0);
    const PGear Grave = Add(gtGrave, 0, 0);
    const PGear Cake = Add(gtCake, 0, 0);
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{Grave, B, A, Hog, Cake}));
    ExpectListConsistent();
    // Re-sorting: out and in again at the new place.
    UnlinkGear(Grave);
    // The order changes while the gear is unlinked, since changing it in place would leave the
    // list unsorted. 1500 belongs between the hedgehog's 1000 and the cake's 2000.
    Grave->ZOrder = 1500;
    InsertGearByZ(Grave);
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{B, A, Hog, Grave, Cake}));
    ExpectListConsistent();
}

TEST_F(GearsTest, UidsAndLogLines) {
    testing::internal::CaptureStdout();
    const PGear First = AddGear(0, 0, gtHedgehog, 0, zb_0, zb_0, 0);
    const PGear Second = AddGear(-3, 12, gtMine, 0, zbFloatRaw(0x1C0000000ull, true), zb_0_25, 100);
    // The last argument gives the uid outright, in place of the next number from the counter.
    const PGear Revived = AddGear(5, 6, gtHedgehog, 0, zb_0, zb_0, 0, 77);
    Second->X = zbFloatRaw(0x2C0000000ull, true);  // -2.75 rounds to -2
    DeleteGear(Second);
    const std::string Out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(First->Uid, 1u);
    EXPECT_EQ(Revived->Uid, 77u);
    EXPECT_EQ(GearUidCounter, 2u);
    EXPECT_NE(Out.find("0: AddGear: #1 (0,0), d(0_0,0_0) type = gtHedgehog\n"), std::string::npos) << Out;
    // A speed is logged as a decimal and then its low 32 bits read as a signed number. For 1.75
    // those bits are 0xC0000000, which is 3221225472 - 4294967296 = -1073741824; for 0.25 they are
    // 0x40000000, or 1073741824.
    EXPECT_NE(Out.find("0: AddGear: #2 (-3,12), d(-1.75_-1073741824,0.25_1073741824) type = gtMine\n"),
              std::string::npos)
        << Out;
    // An explicit uid leaves the counter alone, and the line shows the counter.
    EXPECT_NE(Out.find("0: AddGear: #2 (5,6), d(0_0,0_0) type = gtHedgehog\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("0: Delete: #2 (-2,12), d(-1.75_-1073741824,0.25_1073741824) type = gtMine\n"),
              std::string::npos)
        << Out;
}

// A MinesTime of -1 makes the fuse random, in steps of 100, and AuxValue 1 marks such a gear. A
// fixed time is used as it is for a mine, while an air mine gets a quarter: 3000 / 4 = 750.
TEST_F(GearsTest, MineAndAirMineFuses) {
    MinesTime = -1;
    // The fuses are drawn, so forty of each are checked against the step and the upper bound.
    for (int i = 0; i < 40; ++i) {
        const PGear Mine = Add(gtMine, 0, 0);
        EXPECT_EQ(Mine->Timer % 100, 0u);
        EXPECT_LE(Mine->Timer, 5000u);
        EXPECT_EQ(Mine->AuxValue, 1);
        const PGear Air = Add(gtAirMine, 0, 0);
        EXPECT_EQ(Air->Timer % 100, 0u);
        EXPECT_LE(Air->Timer, 1200u);
        EXPECT_EQ(Air->AuxValue, 1);
        EXPECT_EQ(Air->AuxCounter, Air->Timer);
    }
    MinesTime = 3000;
    const PGear Mine = Add(gtMine, 0, 0);
    const PGear Air = Add(gtAirMine, 0, 0);
    EXPECT_EQ(Mine->Timer, 3000u);
    EXPECT_EQ(Mine->AuxValue, 0);
    EXPECT_EQ(Air->Timer, 750u);
    EXPECT_EQ(Air->AuxCounter, 750u);
    // A given fuse draws nothing.
    SeedRandom("fuse", false);
    Add(gtMine, 0, 0, 2500);
    // The next number shows where the generator stands. If it equals the first number after a
    // fresh seed, making the mine used none.
    const uint32_t After = RandomBelow(1000000);
    SeedRandom("fuse", false);
    EXPECT_EQ(RandomBelow(1000000), After);
}

// A flame made at rest draws its tag and then both speeds; one that already moves draws the tag
// alone. Changing the order or number of draws would change the random numbers after it.
TEST_F(GearsTest, FlameDrawsInOrderAndOnlyWhenStill) {
    SeedRandom("flame", false);
    const PGear Still = AddGear(0, 0, gtFlame, 0, zb_0, zb_0, 0);
    const uint32_t NextAfterStill = RandomBelow(1000000);
    SeedRandom("flame", false);
    const auto Tag = static_cast<int32_t>(RandomBelow(32));
    // dY is drawn before dX, and separate statements keep that order fixed. A fraction of 0.5
    // would give dY = -0.3 x 0.03 = -0.009 and dX = 0.
    const zbFloat DY = (RandomFraction() - zb_0_8) * zb_0_03;
    const zbFloat DX = (RandomFraction() - zb_0_5) * zb_0_4;
    EXPECT_EQ(Still->Tag, Tag);
    EXPECT_EQ(Still->dY, DY);
    EXPECT_EQ(Still->dX, DX);
    // The same number follows in both runs, so the flame made exactly these three draws.
    EXPECT_EQ(RandomBelow(1000000), NextAfterStill);

    SeedRandom("flame", false);
    // The smallest non-zero speed already counts as moving and is kept unchanged.
    const PGear Moving = AddGear(0, 0, gtFlame, 0, zb_Smallest, zb_0, 0);
    EXPECT_EQ(Moving->dX, zb_Smallest);
    const uint32_t NextAfterMoving = RandomBelow(1000000);
    SeedRandom("flame", false);
    RandomBelow(32);
    EXPECT_EQ(RandomBelow(1000000), NextAfterMoving);
}

// A gear made on the current hedgehog's own pixel gets a mask without bit 0x80, so it does not
// collide with the one who fired it. One pixel further on it keeps the full mask.
TEST_F(GearsTest, ShotMadeInsideTheShooterIgnoresItsStamp) {
    const PGear Hog = AddHog(0, 40, 30, true);
    // Rounding to the nearest pixel would give 41 and swap the next two results.
    Hog->X = zbFloatRaw(0x28C0000000ull);  // 40.75: the integer position counts
    EXPECT_EQ(Add(gtGrenade, 40, 30)->CollisionMask, 0xFF7F);
    EXPECT_EQ(Add(gtGrenade, 41, 30)->CollisionMask, 0xFFFF);
    EXPECT_EQ(Add(gtGrenade, 40, 30)->Hedgehog, &Team.Hedgehogs[0]);
    // Without a current hedgehog there is no shooter to compare with, so the same spot yields the
    // full mask.
    CurrentHedgehog = nullptr;
    EXPECT_EQ(Add(gtGrenade, 40, 30)->CollisionMask, 0xFFFF);
}

// With edges at 10 and 100, columns 9 and 101 are outside, while 10 itself still counts as inside.
// The mark belongs to the bouncing edge; a wrapping one leaves it off.
TEST_F(GearsTest, BouncingEdgeMarksGearsMadeOutside) {
    WorldEdge = weBounce;
    LeftX = 10;
    RightX = 100;
    EXPECT_NE(Add(gtExplosives, 9, 0)->State & gstBeyondEdge, 0u);
    EXPECT_NE(Add(gtMine, 101, 0)->State & gstBeyondEdge, 0u);
    EXPECT_EQ(Add(gtMine, 10, 0)->State & gstBeyondEdge, 0u);
    EXPECT_EQ(Add(gtRope, 0, 0)->State & gstBeyondEdge, 0u);  // not a kind that comes in from outside
    WorldEdge = weWrap;
    EXPECT_EQ(Add(gtMine, 0, 0)->State & gstBeyondEdge, 0u);
}

// Gears are held by plain pointers in many places, so DeleteGear has to clear each of them or
// later code would read freed memory.
TEST_F(GearsTest, DeletingClearsEveryReferenceToTheGear) {
    const PGear Mine = Add(gtMine, 50, 30);
    const PGear Follower = Add(gtGenericFaller, 0, 0);
    const PGear Other = Add(gtGrenade, 0, 0);
    Follower->Partner = Mine;
    Other->Partner = Mine;
    const PGear PortalA = Add(gtPortal, 0, 0);
    const PGear PortalB = Add(gtPortal, 0, 0);
    // The two portals point at each other, so deleting one must cut the link held by the other.
    PortalA->Partner = PortalB;
    PortalB->Partner = PortalA;
    ActiveWeaponGear = Mine;
    CameraTargetGear = Mine;
    LastGearByUid = Mine;
    AddCollisionCircle(Mine);
    // The mine is listed twice, once in the last slot, so removal has to close the gaps and still
    // catch the duplicate. The other gear moves to slot 0.
    CollectedGears.Gears[0] = Mine;
    CollectedGears.Gears[1] = Other;
    CollectedGears.Gears[2] = Mine;
    CollectedGears.Count = 3;
    // Confirms that the mine is stamped into the land map, so the zero after deletion proves the
    // stamp was taken out.
    EXPECT_NE(W(50, 30), 0);

    DeleteGear(Mine);
    EXPECT_EQ(Follower->Partner, nullptr);
    EXPECT_EQ(Other->Partner, nullptr);
    EXPECT_EQ(ActiveWeaponGear, nullptr);
    EXPECT_EQ(CameraTargetGear, nullptr);
    EXPECT_EQ(LastGearByUid, nullptr);
    EXPECT_EQ(CollisionCircleCount, 0u);
    EXPECT_EQ(W(50, 30), 0);
    ASSERT_EQ(CollectedGears.Count, 1u);
    EXPECT_EQ(CollectedGears.Gears[0], Other);

    DeleteGear(PortalA);
    EXPECT_EQ(PortalB->Partner, nullptr);
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{PortalB, Other, Follower}));
    ExpectListConsistent();
}

// Deleting a gear feeds its position and speed into the generator, so where a gear ends affects
// later random numbers.
TEST_F(GearsTest, DeletionMixesPositionAndSpeedIntoTheGenerator) {
    // Starts from the same seed each time and returns the current ring entry without drawing, so a
    // difference can come only from X.
    const auto RingAfterDelete = [&](zbFloat X) {
        SeedRandom("mix", false);
        const PGear G = Add(gtGrenade, 0, 0, 1);
        G->X = X;
        DeleteGear(G);
        return RandomRingEntry(RandomRingIndex());
    };
    // Equal positions must repeat exactly first; otherwise the next check could pass on leftover
    // state. That one changes just the lowest bit of X.
    EXPECT_EQ(RingAfterDelete(zbFloatRaw(0x500000001)), RingAfterDelete(zbFloatRaw(0x500000001)));
    EXPECT_NE(RingAfterDelete(zbFloatRaw(0x500000001)), RingAfterDelete(zbFloatRaw(0x500000002)));
    // The sign is not mixed in.
    EXPECT_EQ(RingAfterDelete(zbFloatRaw(0x500000001)), RingAfterDelete(zbFloatRaw(0x500000001, true)));
}

// A hidden hedgehog is held by HiddenGear instead of Gear and is not in the list. The pointers
// have to be switched by hand along with each unlink and insert, as done here.
TEST_F(GearsTest, HiddenHedgehogLeavesAndReturnsWithoutDoubleLinks) {
    const PGear Hog = AddHog(1, 30, 30);
    const PGear Grenade = Add(gtGrenade, 0, 0);
    // Hide: out of the list, into HiddenGear.
    UnlinkGear(Hog);
    Team.Hedgehogs[1].HiddenGear = Hog;
    Team.Hedgehogs[1].Gear = nullptr;
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{Grenade}));
    // A second unlink of the hidden gear changes nothing and is only logged.
    testing::internal::CaptureStdout();
    UnlinkGear(Hog);
    // The hedgehog was the first gear made, so the message names it as #1.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Attempted to remove Gear #1 from the list twice."),
              std::string::npos);
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{Grenade}));
    // Restore, then hide again and delete while hidden: the list is not touched.
    Team.Hedgehogs[1].HiddenGear = nullptr;
    Team.Hedgehogs[1].Gear = Hog;
    InsertGearByZ(Hog);
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{Grenade, Hog}));
    UnlinkGear(Hog);
    Team.Hedgehogs[1].HiddenGear = Hog;
    Team.Hedgehogs[1].Gear = nullptr;
    // DeleteGear has to find the hedgehog through HiddenGear, clear that pointer and leave the
    // grenade's links as they are.
    DeleteGear(Hog);
    EXPECT_EQ(Team.Hedgehogs[1].HiddenGear, nullptr);
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{Grenade}));
    ExpectListConsistent();
}

// Losing the king takes the health of its whole team, hidden members included. The clan turns
// passive only once no hedgehog is left to it.
TEST_F(GearsTest, DeletedHedgehogCleansUp) {
    Team.Hedgehogs[0].IsKing = true;
    Team.HasKing = true;
    const PGear King = AddHog(0, 10, 10);
    const PGear Mate = AddHog(1, 20, 10);
    const PGear Hidden = AddHog(2, 30, 10);
    Mate->Health = 100;
    Hidden->Health = 100;
    UnlinkGear(Hidden);
    Team.Hedgehogs[2].HiddenGear = Hidden;
    Team.Hedgehogs[2].Gear = nullptr;
    // Set beforehand so that the deletion has something to clear.
    Clan.Unharmed = true;
    // The kill count is global, so the test compares with its value before the deletion.
    const uint32_t Killed = KilledHedgehogs;

    DeleteGear(King);
    EXPECT_EQ(Team.Hedgehogs[0].Gear, nullptr);
    EXPECT_FALSE(Team.HasKing);
    EXPECT_EQ(Mate->Health, 0);
    EXPECT_EQ(Hidden->Health, 0);
    EXPECT_FALSE(Clan.Unharmed);
    EXPECT_EQ(KilledHedgehogs, Killed + 1);
    // The clan keeps a hedgehog (also a hidden one counts), so it does not become passive.
    EXPECT_FALSE(Clan.Passive);
    // The hidden hedgehog is now the last one and still keeps the clan active.
    DeleteGear(Mate);
    EXPECT_FALSE(Clan.Passive);
    // A hidden gear is outside the list, so it is freed by hand. The pointer is cleared first,
    // leaving nobody for the next deletion to count.
    Team.Hedgehogs[2].HiddenGear = nullptr;
    delete Hidden;
    // A plain delete does not update the clan, so one more hedgehog goes through DeleteGear to
    // bring about the passive state.
    const PGear Last = AddHog(3, 40, 10);
    DeleteGear(Last);
    EXPECT_TRUE(Clan.Passive);
}

TEST_F(GearsTest, DrownedHedgehogTakesAllItsHealthAsDamage) {
    // The health tag keeps the tick busy; a hedgehog deleted on dry land shows none.
    WaterLine = 40;
    // Row 40 is level with the water line and still counts as dry; row 41 is below it and counts
    // as drowned.
    const PGear Dry = AddHog(1, 10, 40);
    Dry->Health = 80;
    // Set to true so that a health tag shows up as a change to false.
    AllGearsIdle = true;
    DeleteGear(Dry);
    EXPECT_TRUE(AllGearsIdle);
    const PGear Hog = AddHog(0, 10, 41);
    Hog->Health = 80;
    Hog->Damage = 5;
    DeleteGear(Hog);
    // The flag was still true after the dry deletion, so this one must have cleared it.
    EXPECT_FALSE(AllGearsIdle);
    // The water line moves far down so that the sea edge alone can cause the drowning: column 19
    // lies beyond LeftX at 20.
    WaterLine = 100000;
    WorldEdge = weSea;
    LeftX = 20;
    const PGear Beyond = AddHog(2, 19, 10);
    AllGearsIdle = true;
    DeleteGear(Beyond);
    EXPECT_FALSE(AllGearsIdle);
}

using GearsDeathTest = GearWorldTest;

// While a gear is being stepped it may unlink itself but no other gear; breaking that rule ends
// the program.
TEST_F(GearsDeathTest, UnlinkingAnotherGearDuringItsStepIsFatal) {
    const PGear A = Add(gtGrenade, 0, 0);
    const PGear B = Add(gtGrenade, 0, 0);
    SteppingGear = A;
    // EXPECT_EXIT runs the call in a child process, so B is still in this process's list and
    // appears in the check below.
    EXPECT_EXIT(UnlinkGear(B), FatalExit, "You're doing it wrong");
    UnlinkGear(A);  // its own gear is fine
    SteppingGear = nullptr;
    EXPECT_EQ(ListOrder(), (std::vector<PGear>{B}));
    // The unlinked gear is no longer reachable from the list, so the test frees it. SteppingGear
    // was cleared before this and does not point to freed memory.
    delete A;
}

}  // namespace
