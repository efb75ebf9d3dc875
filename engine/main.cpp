// zbengine: plays one game run and exits.
#include "core/entry.h"

int main(int argc, char** argv) {
    return EngineMain(argc, argv);
}
