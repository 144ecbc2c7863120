#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "analysis/wall_square.h"
#include "analysis/wall_square_margin.h"
#include "world/grid_pos.h"

class Terrain;

// A snapshot of the current map for many line-of-sight tests in a row: the
// blocked cells with counts that answer "any wall in this rectangle?" in
// constant time, the cell centres and the wall squares' corners. Its answers
// equal has_line_of_sight's bit for bit: it skips the wall squares that lie
// too far from the segment to touch it, settles in double the squares the
// line passes or crosses with room to spare for the float rounding, and
// leaves the rest to the float test. Take the map again after it or its
// doors change (current_sight_grid does so for the running terrain).
class SightGrid {
public:
    SightGrid() = default;
    explicit SightGrid(const Terrain& terrain);
    // Takes the terrain's current map, reusing the storage of the last one.
    void take(const Terrain& terrain);

    int32_t get_row_count() const { return rows; }
    int32_t get_column_count() const { return cols; }
    bool is_blocked(int32_t row, int32_t col) const { return blocked[index(row, col)] != 0; }
    float centre_x(int32_t row, int32_t col) const { return centres_x[index(row, col)]; }
    float centre_z(int32_t row, int32_t col) const { return centres_z[index(row, col)]; }

    bool has_line_of_sight(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;

    // Whether first_blocker can tell certain answers (see wall_square_margin.h):
    // false on maps too fine for the margin.
    bool knows_reversals() const { return sure_margin > 0.0; }

    // The same test, answered as a wall whose square blocks the segment, or
    // no_wall (row -1) when the sight is clear. `hints` are cells to try
    // first, usually the blockers of neighbouring segments; any cell is
    // allowed, so whether the sight is clear never depends on them (which
    // blocking wall is named may).
    static constexpr GridPos no_wall{.col = -1, .row = -1};

    // With `sure` given, it is set to whether the answer also holds, bit for
    // bit, for the reversed test from (row2, col2) to (row1, col1): see
    // wall_square_margin.h. It is false on maps too fine for the margin.
    GridPos first_blocker(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                          std::initializer_list<GridPos> hints, bool* sure = nullptr) const;

    // One segment prepared for surely_blocks: `clear` is how far off its
    // line every corner of a square must lie for a certain answer.
    struct SureSegment {
        int32_t row1, col1, dr, dc;
        double ax, az, dx, dz;
        double clear;
    };
    // Certain answers that also hold for the reversed segment (see
    // surely_clear_of_corners); none on maps too fine for the margin.
    SureSegment sure_segment(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
    {
        SureSegment s = segment_between(row1, col1, row2, col2);
        s.clear = clearance(s.dx, s.dz, true);
        return s;
    }
    // Certain answers for this direction only (see one_way_corner_clearance),
    // on maps of any size.
    SureSegment one_way_segment(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
    {
        SureSegment s = segment_between(row1, col1, row2, col2);
        s.clear = clearance(s.dx, s.dz, false);
        return s;
    }

    // Whether `wall` (any cell, or no_wall) blocks the segment certainly, in
    // the directions the segment was prepared for: it is a wall in the
    // rectangle and the line surely crosses its square (corner_sides). The
    // crossing then lies well inside the segment: a wall in the rectangle
    // other than an end cell differs from each end cell by a whole cell in a
    // coordinate along which the segment moves, so its square stays 0.491
    // cells off that end there, and any crossing lies at a t of at least
    // 0.491 / (side - 1) from 0 and 1, beyond the margin; a blocked end
    // cell's square is left at 0.509 cells from its centre. False says nothing.
    bool surely_blocks(const SureSegment& s, GridPos wall) const
    {
        if (wall.row < 0) {
            return false;
        }
        const int32_t wr = wall.row - s.row1;
        const int32_t wc = wall.col - s.col1;
        // Inside the rectangle: the same signs as the segment and no further.
        if (int64_t(wr) * s.dr < 0 || int64_t(wc) * s.dc < 0 || std::abs(wr) > std::abs(s.dr) ||
            std::abs(wc) > std::abs(s.dc)) {
            return false;
        }
        const size_t w = index(wall.row, wall.col);
        if (!blocked[w]) {
            return false;
        }
        return corner_sides(s, w) == Corners::crosses;
    }

    // A wall prepared for surely_blocks from one start to many targets: the
    // targets whose rectangle holds it and its square less the start.
    struct StartWall {
        GridPos wall = no_wall;
        int32_t row_low = 0, row_high = -1, col_low = 0, col_high = -1;
        float ax = 0.0f, az = 0.0f;
        double low_x = 0.0, high_x = 0.0, low_z = 0.0, high_z = 0.0;
    };
    StartWall start_wall(int32_t row1, int32_t col1, GridPos wall) const
    {
        StartWall w;
        if (wall.row < 0 || !blocked[index(wall.row, wall.col)]) {
            return w;
        }
        constexpr int32_t far = std::numeric_limits<int32_t>::max();
        w.wall = wall;
        w.row_low = wall.row > row1 ? wall.row : -far;
        w.row_high = wall.row < row1 ? wall.row : far;
        w.col_low = wall.col > col1 ? wall.col : -far;
        w.col_high = wall.col < col1 ? wall.col : far;
        const size_t a = index(row1, col1);
        w.ax = centres_x[a];
        w.az = centres_z[a];
        const Square& square = squares[index(wall.row, wall.col)];
        w.low_x = square.low_x - w.ax;
        w.high_x = square.high_x - w.ax;
        w.low_z = square.low_z - w.az;
        w.high_z = square.high_z - w.az;
        return w;
    }
    // surely_blocks for the segment from the wall's start to (row2, col2),
    // prepared as sure_segment (both_ways) or one_way_segment would.
    bool surely_blocks(const StartWall& w, int32_t row2, int32_t col2, bool both_ways) const
    {
        if (row2 < w.row_low || row2 > w.row_high || col2 < w.col_low || col2 > w.col_high) {
            return false;
        }
        const size_t b = index(row2, col2);
        const double dx = centres_x[b] - w.ax;
        const double dz = centres_z[b] - w.az;
        return corner_sides(w.low_x, w.high_x, w.low_z, w.high_z, dx, dz, clearance(dx, dz, both_ways)) ==
               Corners::crosses;
    }

    // Whether no cell of the rectangle the two cells span is blocked.
    bool rectangle_is_clear(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
    {
        return blocked_in(std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)) == 0;
    }

private:
    size_t index(int32_t row, int32_t col) const { return size_t(row) * size_t(cols) + size_t(col); }
    // The segment's ends and float direction, as the edge test has them.
    SureSegment segment_between(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
    {
        const size_t a = index(row1, col1);
        const size_t b = index(row2, col2);
        return SureSegment{row1, col1, row2 - row1, col2 - col1, centres_x[a], centres_z[a],
                           centres_x[b] - centres_x[a], centres_z[b] - centres_z[a], 0.0};
    }
    double margin_for_reversal() const;
    double clearance(double dx, double dz, bool both_ways) const
    {
        if (!both_ways) {
            return one_way_corner_clearance(dx, dz, half_width);
        }
        return sure_margin > 0.0 ? surely_clear_of_corners(dx, dz, clearance_per_length)
                                 : std::numeric_limits<double>::infinity();
    }
    // Where the line runs past the square of cell i: clear of all four
    // corners on one side (`misses`), clear of them with corners on both
    // sides (`crosses`), or `undecided` when a corner lies too near the line.
    enum class Corners { misses, crosses, undecided };
    Corners corner_sides(const SureSegment& s, size_t i) const
    {
        const Square& square = squares[i];
        return corner_sides(square.low_x - s.ax, square.high_x - s.ax, square.low_z - s.az, square.high_z - s.az, s.dx,
                            s.dz, s.clear);
    }
    // The same from the square's bounds relative to the segment's start.
    static Corners corner_sides(double low_x, double high_x, double low_z, double high_z, double dx, double dz,
                                double clear)
    {
        const double low_x_dz = low_x * dz;
        const double high_x_dz = high_x * dz;
        const double low_z_dx = low_z * dx;
        const double high_z_dx = high_z * dx;
        // Each corner's cross product with d.
        const double n0 = high_x_dz - low_z_dx;
        const double n1 = high_x_dz - high_z_dx;
        const double n2 = low_x_dz - high_z_dx;
        const double n3 = low_x_dz - low_z_dx;
        const double nearest = std::min(std::min(std::fabs(n0), std::fabs(n1)), std::min(std::fabs(n2), std::fabs(n3)));
        if (!(nearest >= clear)) {
            return Corners::undecided;
        }
        const double lowest = std::min(std::min(n0, n1), std::min(n2, n3));
        const double highest = std::max(std::max(n0, n1), std::max(n2, n3));
        return lowest > 0.0 || highest < 0.0 ? Corners::misses : Corners::crosses;
    }
    // Blocked cells in rows r0..r1 and columns c0..c1, bounds included.
    int32_t blocked_in(int32_t r0, int32_t c0, int32_t r1, int32_t c1) const
    {
        const size_t stride = size_t(cols + 1);
        return area_counts[size_t(r1 + 1) * stride + size_t(c1 + 1)] - area_counts[size_t(r0) * stride + size_t(c1 + 1)] -
               area_counts[size_t(r1 + 1) * stride + size_t(c0)] + area_counts[size_t(r0) * stride + size_t(c0)];
    }

    int32_t rows = 0;
    int32_t cols = 0;
    float half_width = 0.0f;
    // How far from 0 and 1 an edge test's t and u must lie, worked out
    // nearly exactly, for its float result to be known.
    double sure_margin = 1.0;
    double clearance_per_length = 0.0;
    std::vector<uint8_t> blocked;
    std::vector<float> centres_x;
    std::vector<float> centres_z;
    // The float corners of each cell's wall square, as the edge test has them.
    struct Square {
        double low_x, high_x, low_z, high_z;
    };
    std::vector<Square> squares;
    // (rows + 1) x (cols + 1): blocked cells above and left of each corner.
    std::vector<int32_t> area_counts;
    // Per cell: the chessboard distance to the nearest blocked cell.
    std::vector<int32_t> wall_distance;
};

// Line-of-sight tests from one start cell to many targets. Each test first
// tries the walls that blocked the last target, the last target in the same
// column and the one in the next column, which on a scan of the map row by
// row are usually the blockers of the next one too; each is prepared once
// (SightGrid::StartWall). The answers are those of has_line_of_sight
// whatever the order of the targets.
class SightFrom {
public:
    SightFrom(const SightGrid& grid, int32_t row, int32_t col)
        : grid(grid), row(row), col(col), by_column(size_t(std::max(grid.get_column_count(), 0)), none)
    {
        blockers.emplace_back();
    }

    // With `sure` given: see SightGrid::first_blocker.
    bool sees(int32_t target_row, int32_t target_col, bool* sure = nullptr)
    {
        const bool both_ways = sure != nullptr;
        uint32_t& above = by_column[size_t(target_col)];
        auto blocked_by = [&](uint32_t blocker) {
            if (sure != nullptr) {
                *sure = true;
            }
            last = blocker;
            above = blocker;
            return false;
        };
        if (grid.surely_blocks(blockers[last], target_row, target_col, both_ways)) {
            return blocked_by(last);
        }
        if (grid.rectangle_is_clear(row, col, target_row, target_col)) {
            if (sure != nullptr) {
                *sure = grid.knows_reversals();
            }
            return true;
        }
        if (above != last && grid.surely_blocks(blockers[above], target_row, target_col, both_ways)) {
            return blocked_by(above);
        }
        // Lines that slant: the next column's blocker.
        const uint32_t right = size_t(target_col + 1) < by_column.size() ? by_column[size_t(target_col + 1)] : none;
        if (right != last && right != above && grid.surely_blocks(blockers[right], target_row, target_col, both_ways)) {
            return blocked_by(right);
        }
        // For one direction the two blockers go to the float test first; for
        // both, a wall the quick way could not settle is left to the walk,
        // which may find a wall that blocks certainly.
        const GridPos wall =
            sure != nullptr
                ? grid.first_blocker(row, col, target_row, target_col, {}, sure)
                : grid.first_blocker(row, col, target_row, target_col, {blockers[last].wall, blockers[above].wall});
        if (wall.row < 0) {
            return true;
        }
        if (wall != blockers[last].wall) {
            last = uint32_t(blockers.size());
            blockers.push_back(grid.start_wall(row, col, wall));
        }
        above = last;
        return false;
    }

private:
    static constexpr uint32_t none = 0;

    const SightGrid& grid;
    int32_t row;
    int32_t col;
    // The walls that blocked targets so far, prepared; entry 0 is none.
    std::vector<SightGrid::StartWall> blockers;
    // Which of them blocked the last target, and the last in each column.
    uint32_t last = none;
    std::vector<uint32_t> by_column;
};
