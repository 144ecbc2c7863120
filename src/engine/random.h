#pragma once
#include <cstdint>
#include <random>

// The shared generator; seeded once at start-up from std::random_device.
extern std::mt19937_64 random_generator;

void seed_random_generator();
// Uniform in [min(a, b), max(a, b)].
int32_t random_int(int32_t a, int32_t b);
// Uniform in [low, high).
float random_float(float low, float high);
