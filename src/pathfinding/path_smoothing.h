#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "pathfinding/grid_search.h"

// Drops every cell B between A and C whose bounding rectangle from A to C
// holds no blocked cell; the first and last cells always stay. Grid as for
// GridSearch.
template <class Grid>
void rubberband(std::vector<GridPos>& path, const Grid& grid)
{
    if (path.size() < 3) {
        return;
    }
    auto clear_between = [&](GridPos a, GridPos c) {
        const int32_t r0 = std::min(a.row, c.row), r1 = std::max(a.row, c.row);
        const int32_t c0 = std::min(a.col, c.col), c1 = std::max(a.col, c.col);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t col = c0; col <= c1; ++col) {
                if (grid.blocked(r, col)) {
                    return false;
                }
            }
        }
        return true;
    };
    // `kept` ends with A; `b` is the candidate after it.
    std::vector<GridPos> kept{path[0]};
    GridPos b = path[1];
    for (size_t i = 2; i < path.size(); ++i) {
        const GridPos c = path[i];
        if (!clear_between(kept.back(), c)) {
            kept.push_back(b);
        }
        b = c;
    }
    kept.push_back(b);
    path = std::move(kept);
}

// Halves every segment longer than `max_distance` until none is; a segment of
// length L becomes 2^k equal parts. Does nothing unless `max_distance` > 0.
void subdivide(std::vector<glm::vec3>& points, float max_distance);

// A uniform Catmull-Rom curve through `points`: three points between each
// pair, the end segments using their end point twice; n points give
// 4(n - 1) + 1. Fewer than three points come back unchanged.
void smooth(const std::vector<glm::vec3>& points, std::vector<glm::vec3>& smoothed);
