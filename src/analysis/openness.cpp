#include "analysis/openness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "world/terrain.h"

void compute_openness(const Terrain& map, CellLayer<float>& layer)
{
    const int32_t rows = map.get_row_count();
    const int32_t cols = map.get_column_count();
    if (rows <= 0 || cols <= 0) {
        return;
    }
    constexpr int64_t none = std::numeric_limits<int64_t>::max() / 4;

    // Per row: the column distance from each cell to the nearest blocked cell of that row.
    std::vector<int64_t> along_row(size_t(rows) * size_t(cols), none);
    for (int32_t row = 0; row < rows; ++row) {
        int64_t* line = &along_row[size_t(row) * size_t(cols)];
        int64_t last = -1;
        for (int32_t col = 0; col < cols; ++col) {
            if (map.is_blocked(row, col)) {
                last = col;
            }
            line[col] = last < 0 ? none : col - last;
        }
        last = -1;
        for (int32_t col = cols - 1; col >= 0; --col) {
            if (map.is_blocked(row, col)) {
                last = col;
            }
            if (last >= 0) {
                line[col] = std::min(line[col], last - col);
            }
        }
    }

    for (int32_t col = 0; col < cols; ++col) {
        for (int32_t row = 0; row < rows; ++row) {
            if (map.is_blocked(row, col)) {
                continue;
            }
            int64_t nearest = none;
            for (int32_t other = 0; other < rows; ++other) {
                const int64_t across = along_row[size_t(other) * size_t(cols) + size_t(col)];
                if (across != none) {
                    const int64_t dr = other - row;
                    nearest = std::min(nearest, dr * dr + across * across);
                }
            }
            float d = float(std::min({row + 1, rows - row, col + 1, cols - col}));
            // The square root is monotonic, so the root of the smallest squared
            // distance is the smallest of the roots a wall-by-wall search takes.
            if (nearest != none) {
                d = std::min(std::sqrt(float(nearest)), d);
            }
            layer.set_value(row, col, 1.0f / (d * d));
        }
    }
}
