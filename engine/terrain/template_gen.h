// The template land generator: random points in a template's rectangles, repeated midpoint
// displacement of the outline's edges, Bezier smoothing, and a flood fill of the air. The draws
// of the game generator happen in one fixed order, so a seed and a template give one land.
#pragma once

#include <cstdint>

#include "terrain/outline.h"
#include "terrain/templates.h"

// Steer the subdivision; the maze generator sets and uses them too.
extern int32_t OutlineMinDistance;
extern int32_t OutlineSpreadDivisor;

// Room for the seed points kept in a work array while a template land is built.
inline constexpr uint32_t TemplateSeedsMax = 65;

void GenerateTemplateLand(const TLandTemplate& Template);
// Rectangles to outline points; mirrors, shifts and flips points and seeds.
void RandomizeTemplatePoints(const TLandTemplate& Template, TOutlinePoints& Outline, TPoint* Seeds);
// Subdivides until a pass adds nothing, then smooths.
void RefineTemplateOutline(const TLandTemplate& Template, const TPoint* Seeds, TOutlinePoints& Outline);
// One pass of edge splitting. The SeedCount points behind Count move along with insertions;
// the pass stops inserting when the list would overflow.
void SubdivideTemplateEdges(uint32_t SeedCount, TOutlinePoints& Outline);
// The new point for the edge that starts at point SI, or point SI when the edge is not split.
TPoint FindSplitPoint(int32_t SI, uint32_t SeedCount, const TOutlinePoints& Outline);
