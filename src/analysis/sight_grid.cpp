#include "analysis/sight_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "analysis/line_of_sight.h"
#include "analysis/wall_square_margin.h"
#include "world/terrain.h"

SightGrid::SightGrid(const Terrain& terrain)
{
    take(terrain);
}

void SightGrid::take(const Terrain& terrain)
{
    rows = std::max(terrain.get_row_count(), 0);
    cols = std::max(terrain.get_column_count(), 0);
    half_width = wall_square_half_width * cell_spacing(terrain);
    const size_t count = size_t(rows) * size_t(cols);
    blocked.resize(count);
    centres_x.resize(count);
    centres_z.resize(count);
    squares.resize(count);
    const size_t stride = size_t(cols + 1);
    // Row 0 and column 0 of the counts stay 0; every other entry is written below.
    area_counts.assign(size_t(rows + 1) * stride, 0);
    for (int32_t row = 0; row < rows; ++row) {
        int32_t in_row = 0;
        for (int32_t col = 0; col < cols; ++col) {
            const size_t i = index(row, col);
            blocked[i] = terrain.is_blocked(row, col) ? 1 : 0;
            const glm::vec3 centre = terrain.cell_to_world(row, col);
            centres_x[i] = centre.x;
            centres_z[i] = centre.z;
            squares[i] = Square{.low_x = centre.x - half_width,
                                 .high_x = centre.x + half_width,
                                 .low_z = centre.z - half_width,
                                 .high_z = centre.z + half_width};
            in_row += blocked[i];
            area_counts[size_t(row + 1) * stride + size_t(col + 1)] =
                area_counts[size_t(row) * stride + size_t(col + 1)] + in_row;
        }
    }
    // The chessboard distance from each cell to the nearest blocked cell, in
    // two passes (a wall is 0; a map without walls leaves every cell far).
    const int32_t far = rows + cols + 1;
    wall_distance.resize(count);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            const size_t i = index(row, col);
            int32_t d = blocked[i] ? 0 : far;
            if (row > 0) {
                for (int32_t c = std::max(col - 1, 0); c <= std::min(col + 1, cols - 1); ++c) {
                    d = std::min(d, wall_distance[index(row - 1, c)] + 1);
                }
            }
            if (col > 0) {
                d = std::min(d, wall_distance[i - 1] + 1);
            }
            wall_distance[i] = d;
        }
    }
    for (int32_t row = rows - 1; row >= 0; --row) {
        for (int32_t col = cols - 1; col >= 0; --col) {
            const size_t i = index(row, col);
            int32_t d = wall_distance[i];
            if (row + 1 < rows) {
                for (int32_t c = std::max(col - 1, 0); c <= std::min(col + 1, cols - 1); ++c) {
                    d = std::min(d, wall_distance[index(row + 1, c)] + 1);
                }
            }
            if (col + 1 < cols) {
                d = std::min(d, wall_distance[i + 1] + 1);
            }
            wall_distance[i] = d;
        }
    }
    sure_margin = margin_for_reversal();
    clearance_per_length = corner_clearance_per_length(half_width, sure_margin);
}

namespace {

// a / b rounded down, b > 0.
int64_t floor_division(int64_t a, int64_t b)
{
    const int64_t quotient = a / b;
    return quotient - int64_t(a % b < 0);
}

} // namespace

double SightGrid::margin_for_reversal() const
{
    if (rows < 1 || cols < 1) {
        return 0.0;
    }
    // Every |w| and |d| of an edge test is at most `extent`. The float n is
    // (w.x * d.z) - (w.z * d.x) with w, both products and the difference
    // rounded: at most 3 errors of 2^-24 relative on each product, so
    // 6 * 2^-24 * extent^2; the reversed test adds at most 2 * 2^-24 *
    // extent^2 where B - A was rounded (10 leaves room). m has fewer errors.
    // The denominator q is 0 or a step between centres times the edge length,
    // so the error of u is at most that over the least q, plus the rounding
    // of the quotient. The margin is twice that bound and must stay well
    // inside the hundredth of a cell that first_blocker's filters leave.
    float low_x = centres_x[0], high_x = low_x, low_z = centres_z[0], high_z = low_z;
    double step = 1e30;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            const float x = centre_x(row, col);
            const float z = centre_z(row, col);
            low_x = std::min(low_x, x);
            high_x = std::max(high_x, x);
            low_z = std::min(low_z, z);
            high_z = std::max(high_z, z);
            if (row > 0) {
                step = std::min(step, std::fabs(double(x) - double(centre_x(row - 1, col))));
            }
            if (col > 0) {
                step = std::min(step, std::fabs(double(z) - double(centre_z(row, col - 1))));
            }
        }
    }
    if (rows == 1 && cols == 1) {
        return 0.0;
    }
    const double extent = std::max(double(high_x) - double(low_x), double(high_z) - double(low_z)) + 4.0 * half_width;
    const double least_q = 0.99 * step * 2.0 * double(half_width);
    if (!(least_q > 0.0)) {
        return 0.0;
    }
    const double error = 10.0 * 0x1p-24 * extent * extent / least_q + 0x1p-20;
    const double margin = 2.0 * error;
    // Crossings with walls in the rectangle lie at least 0.491 / (side - 1)
    // from t = 0 and 1 (see surely_blocks).
    const double side = double(std::max(rows, cols));
    return margin <= 0.005 && margin <= 0.4 / side ? margin : 0.0;
}

bool SightGrid::has_line_of_sight(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
{
    return first_blocker(row1, col1, row2, col2, {}).row < 0;
}

GridPos SightGrid::first_blocker(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                                 std::initializer_list<GridPos> hints, bool* sure) const
{
    if (sure != nullptr) {
        *sure = sure_margin > 0.0;
        if (!*sure) {
            sure = nullptr;
        }
    }
    const int32_t row_low = std::min(row1, row2);
    const int32_t row_high = std::max(row1, row2);
    const int32_t col_low = std::min(col1, col2);
    const int32_t col_high = std::max(col1, col2);
    if (blocked_in(row_low, col_low, row_high, col_high) == 0) {
        return no_wall;
    }

    const size_t a = index(row1, col1);
    const size_t b = index(row2, col2);
    const SightSegment segment{centres_x[a], centres_z[a], centres_x[b] - centres_x[a], centres_z[b] - centres_z[a]};

    // In grid units (maps are square, so both axes share one spacing) the
    // segment runs from (row1, col1) to (row2, col2) and a wall square reaches
    // 0.509 from its centre, at most 0.509 * sqrt(2) < 0.72 at its corners.
    // So only the squares of cells whose centres lie within `near` of the
    // segment's line can touch it; the slack of a hundredth of a cell is far
    // more than the rounding of the float test, which alone decides.
    constexpr int64_t near_squared_hundredths = 73 * 73; // (0.73)^2 in 1/100^2
    const int64_t dr = row2 - row1;
    const int64_t dc = col2 - col1;
    const int64_t length_squared = dr * dr + dc * dc;
    auto could_touch = [&](int32_t row, int32_t col) {
        const int64_t across = (row - row1) * dc - (col - col1) * dr;
        return across * across * 10000 <= near_squared_hundredths * length_squared;
    };
    // The nearly exact corner test decides wherever it is certain (the float
    // test would give the same answer) and the float test the rest. With
    // `sure` asked for, certain means for both directions: then every wall
    // tested must be certain to miss for a clear sight to count as certain,
    // and a blocking wall certain to block.
    const SureSegment line =
        sure != nullptr ? sure_segment(row1, col1, row2, col2) : one_way_segment(row1, col1, row2, col2);
    auto blocks = [&](int32_t row, int32_t col) {
        const size_t i = index(row, col);
        if (!blocked[i] || !could_touch(row, col)) {
            return false;
        }
        // Every cell the walk looks at lies in the rectangle, where a
        // square the line surely crosses surely blocks (surely_blocks).
        const Corners corners = corner_sides(line, i);
        if (corners == Corners::misses) {
            return false;
        }
        if (corners == Corners::crosses) {
            if (sure != nullptr) {
                *sure = true;
            }
            return true;
        }
        if (sure != nullptr) {
            switch (wall_square_certainty(segment, centres_x[i], centres_z[i], half_width, sure_margin)) {
            case EdgeCertainty::blocks:
                *sure = true;
                return true;
            case EdgeCertainty::misses:
                return false;
            case EdgeCertainty::unsure:
                *sure = false;
                break;
            }
        }
        return wall_square_blocks_facing_first(segment, centres_x[i], centres_z[i], half_width);
    };
    if (sure != nullptr) {
        for (const GridPos hint : hints) {
            if (surely_blocks(line, hint)) {
                *sure = true;
                return hint;
            }
        }
    }

    // Neighbouring segments from one start are mostly blocked by the same
    // wall, so the caller's guesses go first. Each is a blocked cell; it
    // counts only inside the rectangle, like every other wall.
    for (const GridPos hint : hints) {
        if (hint.row >= row_low && hint.row <= row_high && hint.col >= col_low && hint.col <= col_high &&
            blocks(hint.row, hint.col)) {
            return hint;
        }
    }

    // The walk goes along the segment's longer axis ("major"), from its start,
    // and looks across it ("minor"); one form serves rows and columns. At
    // step k of `steps` the line's minor coordinate is minor1 + k * m / steps
    // = centre + f (0 <= f < 1, m the minor change), and a cell there is
    // within `near` of the line when its minor coordinate is within
    // 0.73 * length / steps of it: that reach is below 1 for slopes under
    // about 0.94 and below 2 for all, so the cells from centre - spread to
    // centre + 1 + spread hold all of them, in rising order.
    auto walk = [&](auto major_axis) -> GridPos {
        constexpr bool along_rows = decltype(major_axis)::value;
        auto cell = [](int32_t major, int32_t minor) {
            return along_rows ? GridPos{.col = minor, .row = major} : GridPos{.col = major, .row = minor};
        };
        const int32_t major1 = along_rows ? row1 : col1;
        const int32_t minor1 = along_rows ? col1 : row1;
        const int32_t minor_low = along_rows ? col_low : row_low;
        const int32_t minor_high = along_rows ? col_high : row_high;
        const int64_t major_delta = along_rows ? dr : dc;
        const int64_t minor_delta = along_rows ? dc : dr;
        const int32_t step = major_delta >= 0 ? 1 : -1;
        const int64_t steps = std::abs(major_delta);
        const int32_t spread = near_squared_hundredths * length_squared >= 10000 * steps * steps ? 1 : 0;
        // The centre at step k is minor1 + floor(k * m / steps), followed
        // step by step as a quotient and a remainder in [0, steps).
        int64_t quotient = 0;
        int64_t remainder = 0;
        int64_t quotient_step = 0;
        int64_t remainder_step = 0;
        if (steps > 0) {
            quotient_step = floor_division(minor_delta, steps);
            remainder_step = minor_delta - quotient_step * steps;
        }
        for (int64_t k = 0; k <= steps;) {
            const int32_t major = major1 + int32_t(k) * step;
            const int32_t centre = minor1 + int32_t(quotient);
            // Over the next j steps the centre moves at most j across, so the
            // windows of steps k to k + j lie within j + 1 + spread cells of
            // this one's centre: clear while that stays below its distance
            // to the nearest wall.
            const GridPos here = cell(major, centre);
            const int64_t clear_steps = int64_t(wall_distance[index(here.row, here.col)]) - 1 - spread;
            int64_t skip = 1;
            if (clear_steps >= 1) {
                skip = clear_steps;
            } else {
                const int32_t from = std::max(minor_low, centre - spread);
                const int32_t to = std::min(minor_high, centre + 1 + spread);
                for (int32_t minor = from; minor <= to; ++minor) {
                    const GridPos c = cell(major, minor);
                    if (blocked[index(c.row, c.col)] && blocks(c.row, c.col)) {
                        return c;
                    }
                }
            }
            k += skip;
            quotient += skip * quotient_step;
            remainder += skip * remainder_step;
            // At most `skip` wraps, as each step adds less than `steps`.
            while (steps > 0 && remainder >= steps) {
                ++quotient;
                remainder -= steps;
            }
        }
        return no_wall;
    };
    return std::abs(dr) >= std::abs(dc) ? walk(std::true_type{}) : walk(std::false_type{});
}
