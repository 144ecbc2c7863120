#include "engine/random.h"

#include <algorithm>

std::mt19937_64 random_generator;

void seed_random_generator()
{
    std::random_device device;
    random_generator.seed(static_cast<uint32_t>(device()));
}

int32_t random_int(int32_t a, int32_t b)
{
    std::uniform_int_distribution<int32_t> distribution(std::min(a, b), std::max(a, b));
    return distribution(random_generator);
}

float random_float(float low, float high)
{
    std::uniform_real_distribution<float> distribution(low, high);
    return distribution(random_generator);
}
