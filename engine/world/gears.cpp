// The gear record and the gear list: creation with the per-kind set-up, destruction with the
// per-kind clean-up, the ZOrder-sorted list and the uid counter.
#include "world/gears.h"

#include <string>

#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/utils.h"
#include "gears/step_table.h"
#include "presentation/textures.h"
#include "scripting/lua_host.h"

std::array<TGearStepProcedure, gtCount> GearStepHandlers{};
PGear SteppingGear = nullptr;
uint32_t GearUidCounter = 0;
uint32_t KilledHedgehogs = 0;

namespace {

void FreeGearRecord(PGear Gear) {
    ReleaseTexture(Gear->LabelTex);
    delete Gear;
}

}  // namespace

void InitGearsModule() {
    GearStepHandlers = GearStepTable;
    GearListHead = nullptr;
    SteppingGear = nullptr;
    KilledHedgehogs = 0;
}

void FreeGearsModule() {}

void FreeGearList() {
    PGear Gear = GearListHead;
    while (Gear != nullptr) {
        const PGear Next = Gear->Next;
        FreeGearRecord(Gear);
        Gear = Next;
    }
    GearListHead = nullptr;
}

void InsertGearByZ(PGear Gear) {
    PGear Passed = nullptr;
    for (PGear Cur = GearListHead; Cur != nullptr && Cur->ZOrder < Gear->ZOrder; Cur = Cur->Next) Passed = Cur;
    if (Passed == nullptr) {
        Gear->Prev = nullptr;
        Gear->Next = GearListHead;
        if (GearListHead != nullptr) GearListHead->Prev = Gear;
        GearListHead = Gear;
        return;
    }
    Gear->Next = Passed->Next;
    Gear->Prev = Passed;
    if (Passed->Next != nullptr) Passed->Next->Prev = Gear;
    Passed->Next = Gear;
}

void UnlinkGear(PGear Gear) {
    if (Gear == nullptr) return;
    if (Gear != GearListHead && Gear->Next == nullptr && Gear->Prev == nullptr) {
        LogLine("Attempted to remove Gear #" + std::to_string(Gear->Uid) + " from the list twice.");
        return;
    }
    CheckOrReport(SteppingGear == nullptr || SteppingGear == Gear, "You're doing it wrong", true);
    if (Gear->Next != nullptr) Gear->Next->Prev = Gear->Prev;
    if (Gear->Prev != nullptr)
        Gear->Prev->Next = Gear->Next;
    else
        GearListHead = Gear->Next;
    Gear->Next = nullptr;
    Gear->Prev = nullptr;
}

PGear AddGear(int32_t X, int32_t Y, TGearType Kind, uint32_t State, zbFloat dX, zbFloat dY, uint32_t Timer,
              uint32_t NewUid) {
    if (NewUid == 0) ++GearUidCounter;
    LogLine("AddGear: #" + std::to_string(GearUidCounter) + " (" + IntToText(X) + "," + IntToText(Y) + "), d(" +
            zbFloatDebugText(dX) + "," + zbFloatDebugText(dY) + ") type = " + GearTypeName(Kind));

    const PGear Gear = new TGear{};
    Gear->X = zbFloatFromInt(X);
    Gear->Y = zbFloatFromInt(Y);
    Gear->GearType = Kind;
    Gear->State = State;
    Gear->Awake = true;
    Gear->dX = dX;
    Gear->dY = dY;
    Gear->StepHandler = GearStepHandlers[Kind];
    Gear->Timer = Timer;
    Gear->Uid = NewUid == 0 ? GearUidCounter : NewUid;
    Gear->Hedgehog = CurrentHedgehog;
    Gear->ZOrder = 500;
    InsertGearByZ(Gear);
    CallScriptHook1("onGearAdd", static_cast<int32_t>(Gear->Uid));
    return Gear;
}

void DeleteGear(PGear Gear) {
    CallScriptHook1("onGearDelete", static_cast<int32_t>(Gear->Uid));
    LogLine("Delete: #" + std::to_string(Gear->Uid) + " (" + IntToText(zbFloatRound(Gear->X)) + "," +
            IntToText(zbFloatRound(Gear->Y)) + "), d(" + zbFloatDebugText(Gear->dX) + "," + zbFloatDebugText(Gear->dY) +
            ") type = " + GearTypeName(Gear->GearType));
    MixIntoRandom(Gear->X.IntPart ^ Gear->X.FracPart ^ Gear->dX.IntPart ^ Gear->dX.FracPart ^ Gear->Y.IntPart ^
                  Gear->Y.FracPart ^ Gear->dY.IntPart ^ Gear->dY.FracPart);
    if (ActiveWeaponGear == Gear) ActiveWeaponGear = nullptr;
    if (CameraTargetGear == Gear) CameraTargetGear = nullptr;
    if (LastGearByUid == Gear) LastGearByUid = nullptr;
    UnlinkGear(Gear);
    FreeGearRecord(Gear);
}
