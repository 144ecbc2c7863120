#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// sqrt(2) as the nearest 32-bit float: the cost of a diagonal step.
inline constexpr float diagonal_cost = 1.4142135f;

// Estimated cost between two cells `dr` rows and `dc` columns apart
// (both non-negative). Values outside 0..3 estimate nothing, which turns
// A* into uniform-cost search.
inline float heuristic_estimate(int32_t heuristic, float dr, float dc)
{
    switch (heuristic) {
    case 0: { // Octile
        const float lo = std::min(dr, dc);
        const float hi = std::max(dr, dc);
        return ((lo * diagonal_cost) + hi) - lo;
    }
    case 1: // Chebyshev
        return std::max(dr, dc);
    case 2: // Manhattan
        return dr + dc;
    case 3: // Euclidean
        return std::sqrt(dr * dr + dc * dc);
    default:
        return 0.0f;
    }
}
