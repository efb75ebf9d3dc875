// The camera's shake.
#include "presentation/camera.h"

#include <cmath>

#include "core/random.h"
#include "core/variables.h"
#include "presentation/world_frame.h"

void ShakeCamera(int32_t Amount) {
    if (TargetCursorShown) return;
    const int64_t b =
        std::max<int64_t>(1, std::llround(static_cast<double>(Amount) * static_cast<double>(ZoomNow) * 0.5));
    const auto span = static_cast<uint32_t>(std::min<int64_t>(2 * b + 1, 0x7FFFFFFF));
    CameraOffsetX += static_cast<int32_t>(static_cast<int64_t>(CosmeticRandom(span)) - b);
    CameraOffsetY += static_cast<int32_t>(static_cast<int64_t>(CosmeticRandom(span)) - b);
}
