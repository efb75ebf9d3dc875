#include "core/entry.h"

int EngineMain(int, char**) { return 0; }
