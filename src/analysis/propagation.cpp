/*
 * Spreads, rescales, dims and resets the float layers that carry influence over the map. A
 * propagation step reads the whole old layer into a buffer before writing back, so the scan order
 * cannot affect the result. Normalizing is a separate pass meant to follow a step, while fade and
 * clear ignore walls and need no map.
 */
#include "analysis/propagation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "world/terrain.h"

void propagate(const Terrain& map, CellLayer<float>& layer, float decay, float growth)
{
    const int32_t rows = map.get_row_count();
    const int32_t cols = map.get_column_count();
    if (rows <= 0 || cols <= 0) {
        return;
    }
    // A diagonal step is longer by the square root of 2, so it decays more: with decay 0.05 the
    // factors are about 0.951 and 0.932.
    const float straight = std::exp(-decay);
    const float diagonal = std::exp(-1.4142135f * decay);
    // The bounds test comes first, so is_blocked is not asked about cells off the map.
    auto open = [&](int32_t r, int32_t c) { return map.is_on_map(r, c) && !map.is_blocked(r, c); };

    // New values gather here, at the map's size, so every cell reads the old layer.
    std::vector<float> next(size_t(rows) * size_t(cols), 0.0f);
    for (int32_t row = rows - 1; row >= 0; --row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (map.is_blocked(row, col)) {
                continue;
            }
            // Starts at the smallest positive normal float, so neighbours at zero or below never
            // pull on a cell.
            float best = std::numeric_limits<float>::min();
            auto take = [&](int32_t r, int32_t c, float factor) { best = std::max(layer.get_value(r, c) * factor, best); };

            const bool up = open(row + 1, col);
            const bool right = open(row, col + 1);
            const bool down = open(row - 1, col);
            const bool left = open(row, col - 1);
            if (up) {
                take(row + 1, col, straight);
            }
            if (right) {
                take(row, col + 1, straight);
            }
            if (down) {
                take(row - 1, col, straight);
            }
            if (left) {
                take(row, col - 1, straight);
            }
            // A diagonal counts only if a straight neighbour beside it is open, so influence
            // cannot slip between two walls that touch at a corner.
            if ((up || right) && open(row + 1, col + 1)) {
                take(row + 1, col + 1, diagonal);
            }
            if ((down || right) && open(row - 1, col + 1)) {
                take(row - 1, col + 1, diagonal);
            }
            if ((down || left) && open(row - 1, col - 1)) {
                take(row - 1, col - 1, diagonal);
            }
            if ((up || left) && open(row + 1, col - 1)) {
                take(row + 1, col - 1, diagonal);
            }
            // With growth 0.15 and decay 0.05, a lone seed of 1 drops to 0.85, and its straight
            // neighbours rise from 0 to about 0.143.
            next[size_t(row) * size_t(cols) + size_t(col)] = (best * growth) + ((1.0f - growth) * layer.get_value(row, col));
        }
    }
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (!map.is_blocked(row, col)) {
                layer.set_value(row, col, next[size_t(row) * size_t(cols) + size_t(col)]);
            }
        }
    }
}

void normalize(const Terrain& map, CellLayer<float>& layer)
{
    float largest = 0.0f;
    for (int32_t row = map.get_row_count() - 1; row >= 0; --row) {
        for (int32_t col = 0; col < map.get_column_count(); ++col) {
            if (!map.is_blocked(row, col) && layer.get_value(row, col) > largest) {
                largest = layer.get_value(row, col);
            }
        }
    }
    // Skips layers without positive values, and also infinite or subnormal maxima, which would
    // spoil the division.
    if (!(largest > 0.0f) || !std::isnormal(largest)) {
        return;
    }
    for (int32_t row = map.get_row_count() - 1; row >= 0; --row) {
        for (int32_t col = 0; col < map.get_column_count(); ++col) {
            const float value = layer.get_value(row, col);
            if (!map.is_blocked(row, col) && value > 0.0f) {
                layer.set_value(row, col, value / largest);
            }
        }
    }
}

void fade(CellLayer<float>& layer)
{
    // Repeated fading is gradual: a value halves after about 693 calls.
    layer.for_each_value([](float& value) { value *= 0.999f; });
}

void clear(CellLayer<float>& layer)
{
    layer.for_each_value([](float& value) { value = 0.0f; });
}
