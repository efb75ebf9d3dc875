// Labels: gear label textures by gear uid, and the label refreshes the game reports.
#include "presentation/labels.h"

#include <map>
#include <string>

#include "core/effects.h"
#include "presentation/fonts.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "world/gears.h"

namespace {

std::map<uint32_t, PTexture> GearLabels;

void ShowGearLabel(PGear Gear, std::string_view Text, uint32_t Color, TLabelSize Size) {
    SetGearLabelTexture(Gear, RenderString(Text, Color, Size == lsSmall ? fntSmall : fntNormal));
}

void DropGearLabel(PGear Gear) {
    const auto It = GearLabels.find(Gear->Uid);
    if (It == GearLabels.end()) return;
    ReleaseTexture(It->second);
    GearLabels.erase(It);
}

bool GearLabelShown(PGear Gear) {
    return GearLabelTexture(Gear) != nullptr;
}

}  // namespace

void InitLabelsModule() {
    EffectOutput.RefreshHealthTag = RenderHealthTag;
    EffectOutput.LoadHedgehogHat = [](PHedgehog Hedgehog, std::string_view Hat) { LoadHogHat(Hedgehog, Hat); };
    EffectOutput.RefreshTeamKills = RenderTeamKills;
    EffectOutput.SetGearLabel = ShowGearLabel;
    EffectOutput.ClearGearLabel = DropGearLabel;
    EffectOutput.GearHasLabel = GearLabelShown;
}

void FreeLabelsModule() {
    EffectOutput.RefreshHealthTag = nullptr;
    EffectOutput.LoadHedgehogHat = nullptr;
    EffectOutput.RefreshTeamKills = nullptr;
    EffectOutput.SetGearLabel = nullptr;
    EffectOutput.ClearGearLabel = nullptr;
    EffectOutput.GearHasLabel = nullptr;
    for (auto& [Uid, Label] : GearLabels) ReleaseTexture(Label);
    GearLabels.clear();
}

void SetGearLabelTexture(const TGear* Gear, PTexture Texture) {
    PTexture& Label = GearLabels[Gear->Uid];
    ReleaseTexture(Label);
    Label = Texture;
}

PTexture GearLabelTexture(const TGear* Gear) {
    if (Gear == nullptr) return nullptr;
    const auto It = GearLabels.find(Gear->Uid);
    return It != GearLabels.end() ? It->second : nullptr;
}
