// The cake's weapon test.
#include "ai/ratings.h"
#include "ai/weapon_tests.h"

int32_t AITestCake(PGear, const TAITarget&, int32_t, TAIShot&) {
    // Waits for the cake's own walk along the land, which the simulated cake must follow.
    return RatingRejected;
}
