// Input: minimal until the module lands.
#include "presentation/input.h"

#include <string>

#include "core/commands.h"

namespace {
void DefaultBindStandIn(std::string&) {}
}  // namespace

void InitInputModule() { RegisterCommand("dbind", DefaultBindStandIn, true); }
void FreeInputModule() {}
void InitControllers() {}
void HandleKey(int32_t, bool) {}
void HandleMouseMotion(int32_t, int32_t) {}
void HandleMouseButton(const SDL_Event&, bool) {}
void HandleMouseWheel(int32_t) {}
void ReleaseWheelKeys() {}
void HandleControllerAxis(int32_t, int32_t, int16_t) {}
void HandleControllerHat(int32_t, int32_t, int32_t) {}
void HandleControllerButton(int32_t, int32_t, bool) {}
void HandleFocusChange() {}
void ReleaseAllKeys() {}
void MoveCursorBy(int32_t, int32_t) {}
void UpdateCursorMode() {}
