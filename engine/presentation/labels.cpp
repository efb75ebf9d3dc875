// Labels: gear label textures by gear uid, and the label refreshes the game reports.
#include "presentation/labels.h"

#include <map>
#include <string>
#include <string_view>

#include "core/effects.h"
#include "presentation/fonts.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "world/gears.h"

namespace {

// A label's texture and what it shows, so that a refresh with the same text renders nothing.
struct TGearLabel {
    PTexture Texture = nullptr;
    std::string Text;
    uint32_t Color = 0;
    TLabelSize Size = lsNormal;
};

std::map<uint32_t, TGearLabel> GearLabels;

// A gear met for the first time gets an empty entry from the map lookup. Its null texture fails
// the test below, so the label is rendered even when text, colour and size equal the defaults.
void ShowGearLabel(PGear Gear, std::string_view Text, uint32_t Color, TLabelSize Size) {
    TGearLabel& Label = GearLabels[Gear->Uid];
    if (Label.Texture != nullptr && Label.Text == Text && Label.Color == Color && Label.Size == Size) return;
    ReleaseTexture(Label.Texture);
    Label.Texture = RenderString(Text, Color, Size == lsSmall ? fntSmall : fntNormal);
    Label.Text = Text;
    Label.Color = Color;
    Label.Size = Size;
}

// The entry holds the pointer to the texture, so the texture is released before the entry is
// erased. A gear without an entry is left alone.
void DropGearLabel(PGear Gear) {
    const auto It = GearLabels.find(Gear->Uid);
    if (It == GearLabels.end()) return;
    ReleaseTexture(It->second.Texture);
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
    for (auto& [Uid, Label] : GearLabels) ReleaseTexture(Label.Texture);
    GearLabels.clear();
}

void SetGearLabelTexture(const TGear* Gear, PTexture Texture) {
    TGearLabel& Label = GearLabels[Gear->Uid];
    ReleaseTexture(Label.Texture);
    // Clears text, colour and size too, so that a later ShowGearLabel is not compared with the
    // text of the label just replaced.
    Label = TGearLabel();
    Label.Texture = Texture;
}

PTexture GearLabelTexture(const TGear* Gear) {
    if (Gear == nullptr) return nullptr;
    // Uses find because operator[] would add an empty entry for each gear merely asked about. An
    // entry with a null texture reads as no label.
    const auto It = GearLabels.find(Gear->Uid);
    return It != GearLabels.end() ? It->second.Texture : nullptr;
}
