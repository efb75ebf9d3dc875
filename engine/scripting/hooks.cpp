#include "scripting/hooks.h"

void CallScriptHook(std::string_view) {}
