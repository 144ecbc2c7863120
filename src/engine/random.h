#pragma once
#include <cstdint>
#include <random>

// A seed from std::random_device, for runs nobody asked to repeat.
uint64_t random_seed();
// Uniform in [min(a, b), max(a, b)].
int32_t random_int(std::mt19937_64& generator, int32_t a, int32_t b);
// Uniform in [low, high).
float random_float(std::mt19937_64& generator, float low, float high);
