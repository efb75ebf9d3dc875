// Effect reports; each goes to the slot a presentation module set, or nowhere.
#include "core/effects.h"

#include "core/variables.h"

// Passes game reports on to whatever draws them, through one shared table of function pointers.
// Each slot starts null, and each call tests its slot before using it, so a report made before a
// slot is set is dropped, not queued. When the slot is set, the handler runs inside the call, on
// the caller's thread. Calls with a result return nullptr or false when their slot is empty.
TEffectOutput EffectOutput;

// Text is a view, so a handler that keeps it after returning must copy the characters.
void AddCaption(std::string_view Text, uint32_t Color, TCapGroup Group) {
    if (EffectOutput.AddCaption != nullptr) EffectOutput.AddCaption(Text, Color, Group);
}

// A nullptr may mean an empty slot or a refusal by the handler; the caller cannot tell which.
// Layer is passed on unchecked.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical, int32_t Layer) {
    return EffectOutput.AddVisualGear != nullptr ? EffectOutput.AddVisualGear(X, Y, Kind, State, Critical, Layer)
                                                 : nullptr;
}
// Has a slot of its own, so filling only the full form's slot leaves this one returning nullptr.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind) {
    return EffectOutput.AddVisualGearShort != nullptr ? EffectOutput.AddVisualGearShort(X, Y, Kind) : nullptr;
}
// Goes through the full form, not the short slot: (10, 20, vgtSmoke, 1) arrives there with
// Critical false and Layer -1.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical) {
    return AddVisualGear(X, Y, Kind, State, Critical, -1);
}

void AddDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color) {
    if (EffectOutput.AddDamageTag != nullptr) EffectOutput.AddDamageTag(X, Y, Damage, Color);
}
void PushFlakesAway(int32_t Radius, int32_t X, int32_t Y) {
    if (EffectOutput.PushFlakesAway != nullptr) EffectOutput.PushFlakesAway(Radius, X, Y);
}
void AddSuddenDeathClouds() {
    if (EffectOutput.AddSuddenDeathClouds != nullptr) EffectOutput.AddSuddenDeathClouds();
}
void AddSuddenDeathFlakes() {
    if (EffectOutput.AddSuddenDeathFlakes != nullptr) EffectOutput.AddSuddenDeathFlakes();
}

void AddChatLine(std::string_view Text) {
    if (EffectOutput.AddChatLine != nullptr) EffectOutput.AddChatLine(Text);
}

void DrawLoadingProgress() {
    if (EffectOutput.DrawLoadingProgress != nullptr) EffectOutput.DrawLoadingProgress();
}
void SetSkyColor(double R, double G, double B) {
    if (EffectOutput.SetSkyColor != nullptr) EffectOutput.SetSkyColor(R, G, B);
}
void UpdateCursorMode() {
    if (EffectOutput.UpdateCursorMode != nullptr) EffectOutput.UpdateCursorMode();
}
void ReadTeamKeyBinds(std::string_view TeamName) {
    if (EffectOutput.ReadTeamKeyBinds != nullptr) EffectOutput.ReadTeamKeyBinds(TeamName);
}
void UseTeamBinds(PTeam Team) {
    if (EffectOutput.UseTeamBinds != nullptr) EffectOutput.UseTeamBinds(Team);
}
void HideMissionPanel() {
    if (EffectOutput.HideMissionPanel != nullptr) EffectOutput.HideMissionPanel();
}

void RefreshHealthTag(PHedgehog Hedgehog) {
    if (EffectOutput.RefreshHealthTag != nullptr) EffectOutput.RefreshHealthTag(Hedgehog);
}
void LoadHedgehogHat(PHedgehog Hedgehog, std::string_view Hat) {
    if (EffectOutput.LoadHedgehogHat != nullptr) EffectOutput.LoadHedgehogHat(Hedgehog, Hat);
}
void RefreshTeamKills(PTeam Team, uint32_t Color) {
    if (EffectOutput.RefreshTeamKills != nullptr) EffectOutput.RefreshTeamKills(Team, Color);
}
void SetGearLabel(PGear Gear, std::string_view Text, uint32_t Color, TLabelSize Size) {
    if (EffectOutput.SetGearLabel != nullptr) EffectOutput.SetGearLabel(Gear, Text, Color, Size);
}
void ClearGearLabel(PGear Gear) {
    if (EffectOutput.ClearGearLabel != nullptr) EffectOutput.ClearGearLabel(Gear);
}
// The null test comes first, so with no handler every gear counts as unlabelled.
bool GearHasLabel(PGear Gear) {
    return EffectOutput.GearHasLabel != nullptr && EffectOutput.GearHasLabel(Gear);
}
void ShowPlaceCollision(PVisualGear Warning, int32_t X, int32_t Y, TSprite Sprite, int32_t Frame) {
    if (EffectOutput.ShowPlaceCollision != nullptr) EffectOutput.ShowPlaceCollision(Warning, X, Y, Sprite, Frame);
}
void AdvanceEffects(uint32_t Ms) {
    if (EffectOutput.AdvanceEffects != nullptr) EffectOutput.AdvanceEffects(Ms);
}
// The target is stored before the camera is asked and whether or not a handler is set, so game
// state stays the same in runs without drawing.
void SetCameraTarget(PGear Gear) {
    CameraTargetGear = Gear;
    CameraFollow(Gear);
}
void CameraFollow(PGear Gear) {
    if (EffectOutput.CameraFollow != nullptr) EffectOutput.CameraFollow(Gear);
}
// CameraTargetGear is left unchanged here.
void GearGone(PGear Gear) {
    if (EffectOutput.GearGone != nullptr) EffectOutput.GearGone(Gear);
}
