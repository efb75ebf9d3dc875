// The built-in land templates of the template generator, as data, and the lists of template
// indexes that each template filter draws from.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "terrain/outline.h"

// One outline point is drawn uniformly from X <= x < X + W, Y <= y < Y + H (template
// coordinates). A break entry is {OutlineBreakX, 0, 1, 1}.
struct TTemplateRect {
    int32_t X = 0;
    int32_t Y = 0;
    uint32_t W = 1;
    uint32_t H = 1;
};

struct TLandTemplate {
    const TTemplateRect* Rects = nullptr;
    uint32_t RectCount = 0;  // entries of Rects, breaks included
    const TPoint* SeedPoints = nullptr;
    uint32_t SeedPointCount = 0;  // fill seeds in land coordinates, at least 1
    uint32_t Height = 0;
    uint32_t Width = 0;
    bool Mirrorable = false;
    bool Flippable = false;
    bool Negative = false;    // inverted (a cave) whenever Invertible is false
    bool Invertible = false;  // inverted on a coin toss
    bool Girders = false;
    uint32_t HogLimit = 0;
};

inline constexpr int LandTemplateCount = 47;
extern const std::array<TLandTemplate, LandTemplateCount> LandTemplates;

// Template filters 1 to 5; entry 0 is empty.
inline constexpr int TemplateFilterCount = 6;
extern const std::array<std::span<const uint8_t>, TemplateFilterCount> TemplateFilterLists;
