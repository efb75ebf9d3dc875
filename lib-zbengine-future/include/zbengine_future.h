/* zbengine_future: land generation, fixed point, hedgehog physics and AI planning. */
#ifndef ZBENGINE_FUTURE_H
#define ZBENGINE_FUTURE_H
#endif
