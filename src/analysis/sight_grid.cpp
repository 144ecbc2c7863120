#include "analysis/sight_grid.h"

#include <algorithm>
#include <cmath>

#include "analysis/line_of_sight.h"
#include "world/terrain.h"

SightGrid::SightGrid(const Terrain& terrain)
    : rows(std::max(terrain.get_row_count(), 0)),
      cols(std::max(terrain.get_column_count(), 0)),
      half_width(wall_square_half_width * cell_spacing(terrain))
{
    const size_t count = size_t(rows) * size_t(cols);
    blocked.assign(count, 0);
    centres_x.assign(count, 0.0f);
    centres_z.assign(count, 0.0f);
    area_counts.assign(size_t(rows + 1) * size_t(cols + 1), 0);
    const size_t stride = size_t(cols + 1);
    for (int32_t row = 0; row < rows; ++row) {
        int32_t in_row = 0;
        for (int32_t col = 0; col < cols; ++col) {
            const size_t i = index(row, col);
            blocked[i] = terrain.is_blocked(row, col) ? 1 : 0;
            const glm::vec3 centre = terrain.cell_to_world(row, col);
            centres_x[i] = centre.x;
            centres_z[i] = centre.z;
            in_row += blocked[i];
            area_counts[size_t(row + 1) * stride + size_t(col + 1)] =
                area_counts[size_t(row) * stride + size_t(col + 1)] + in_row;
        }
    }
}

int32_t SightGrid::blocked_in(int32_t r0, int32_t c0, int32_t r1, int32_t c1) const
{
    const size_t stride = size_t(cols + 1);
    return area_counts[size_t(r1 + 1) * stride + size_t(c1 + 1)] - area_counts[size_t(r0) * stride + size_t(c1 + 1)] -
           area_counts[size_t(r1 + 1) * stride + size_t(c0)] + area_counts[size_t(r0) * stride + size_t(c0)];
}

int32_t SightGrid::blocked_in_row(int32_t row, int32_t c0, int32_t c1) const
{
    return blocked_in(row, c0, row, c1);
}

bool SightGrid::has_line_of_sight(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
{
    const int32_t row_low = std::min(row1, row2);
    const int32_t row_high = std::max(row1, row2);
    const int32_t col_low = std::min(col1, col2);
    const int32_t col_high = std::max(col1, col2);
    if (blocked_in(row_low, col_low, row_high, col_high) == 0) {
        return true;
    }

    const size_t a = index(row1, col1);
    const size_t b = index(row2, col2);
    const SightSegment segment{centres_x[a], centres_z[a], centres_x[b] - centres_x[a], centres_z[b] - centres_z[a]};

    // In grid units the segment runs from (row1, col1) to (row2, col2) and a
    // wall square reaches 0.509 from its cell's centre. Where the segment's row
    // coordinate is within `reach` of a row, its column coordinate spans
    // [low, high]; only that row's squares with centres within `reach` of that
    // span can touch it. `reach` = 1 leaves half a cell of slack, far more than
    // the rounding of the float test.
    constexpr double reach = 1.0;
    const double row_step = double(row2 - row1);
    const double col_step = double(col2 - col1);
    for (int32_t row = row_low; row <= row_high; ++row) {
        int32_t from = col_low;
        int32_t to = col_high;
        if (row_step != 0.0) {
            double t0 = (double(row) - reach - double(row1)) / row_step;
            double t1 = (double(row) + reach - double(row1)) / row_step;
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            double low = double(col1) + t0 * col_step;
            double high = double(col1) + t1 * col_step;
            if (low > high) {
                std::swap(low, high);
            }
            from = std::max(col_low, int32_t(std::floor(low - reach)));
            to = std::min(col_high, int32_t(std::ceil(high + reach)));
        }
        if (from > to || blocked_in_row(row, from, to) == 0) {
            continue;
        }
        for (int32_t col = from; col <= to; ++col) {
            const size_t i = index(row, col);
            if (blocked[i] && wall_square_blocks(segment, centres_x[i], centres_z[i], half_width)) {
                return false;
            }
        }
    }
    return true;
}
