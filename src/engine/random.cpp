/*
 * Draws seeds and uniform numbers; the caller passes in the generator, whose state advances with
 * the draws.
 */
#include "engine/random.h"

#include <algorithm>

uint64_t random_seed()
{
    std::random_device device;
    return static_cast<uint32_t>(device());
}

int32_t random_int(std::mt19937_64& generator, int32_t a, int32_t b)
{
    // The distribution needs its bounds in order, so (5, 2) draws from 2 to 5.
    std::uniform_int_distribution<int32_t> distribution(std::min(a, b), std::max(a, b));
    return distribution(generator);
}

float random_float(std::mt19937_64& generator, float low, float high)
{
    std::uniform_real_distribution<float> distribution(low, high);
    return distribution(generator);
}
