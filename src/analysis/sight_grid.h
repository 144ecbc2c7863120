#pragma once
#include <algorithm>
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
        s.clear = sure_margin > 0.0 ? surely_clear_of_corners(s.dx, s.dz, clearance_per_length)
                                    : std::numeric_limits<double>::infinity();
        return s;
    }
    // Certain answers for this direction only (see one_way_corner_clearance),
    // on maps of any size.
    SureSegment one_way_segment(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
    {
        SureSegment s = segment_between(row1, col1, row2, col2);
        s.clear = one_way_corner_clearance(s.dx, s.dz, half_width);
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
        const int sides = corner_sides(s, w);
        return sides != 4 && sides != -4 && sides != undecided;
    }

    // How many of `targets` (open cells of one row, in rising columns), from
    // the first, `wall` surely blocks from (row1, col1) in both directions:
    // surely_blocks for each, with the wall's part worked out once.
    size_t surely_blocked_count(int32_t row1, int32_t col1, GridPos wall, const GridPos* targets, size_t count) const;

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
    // For the square of cell i: the number of corners surely on the positive
    // side of the line less those surely on the negative side (4 or -4: all
    // on one side), or `undecided` when a corner lies too near the line.
    int corner_sides(const SureSegment& s, size_t i) const
    {
        const Square& square = squares[i];
        return corner_sides(square.low_x - s.ax, square.high_x - s.ax, square.low_z - s.az, square.high_z - s.az, s.dx,
                            s.dz, s.clear);
    }
    // The same from the square's bounds relative to the segment's start.
    static int corner_sides(double low_x, double high_x, double low_z, double high_z, double dx, double dz, double clear)
    {
        const double low_x_dz = low_x * dz;
        const double high_x_dz = high_x * dz;
        const double low_z_dx = low_z * dx;
        const double high_z_dx = high_z * dx;
        const double n[4] = {high_x_dz - low_z_dx, high_x_dz - high_z_dx, low_x_dz - high_z_dx, low_x_dz - low_z_dx};
        int above = 0;
        int below = 0;
        for (const double v : n) {
            above += v >= clear;
            below += v <= -clear;
        }
        return above + below == 4 ? above - below : undecided;
    }
    static constexpr int undecided = 99;
    // Blocked cells in rows r0..r1 and columns c0..c1, bounds included.
    int32_t blocked_in(int32_t r0, int32_t c0, int32_t r1, int32_t c1) const
    {
        const size_t stride = size_t(cols + 1);
        return area_counts[size_t(r1 + 1) * stride + size_t(c1 + 1)] - area_counts[size_t(r0) * stride + size_t(c1 + 1)] -
               area_counts[size_t(r1 + 1) * stride + size_t(c0)] + area_counts[size_t(r0) * stride + size_t(c0)];
    }
    int32_t blocked_in(GridPos low, GridPos high) const { return blocked_in(low.row, low.col, high.row, high.col); }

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
};

// Line-of-sight tests from one start cell to many targets. Each test first
// tries the walls that blocked the last target and the last target in the
// same column, which on a scan of the map row by row are usually the
// blockers of the next one too. The answers are those of has_line_of_sight
// whatever the order of the targets.
class SightFrom {
public:
    SightFrom(const SightGrid& grid, int32_t row, int32_t col)
        : grid(grid), row(row), col(col), by_column(size_t(std::max(grid.get_column_count(), 0)), SightGrid::no_wall)
    {
    }

    // With `sure` given: see SightGrid::first_blocker.
    bool sees(int32_t target_row, int32_t target_col, bool* sure = nullptr)
    {
        GridPos& above = by_column[size_t(target_col)];
        // The quick way first: a recent blocker that certainly blocks this
        // target too (the columns beside cover lines that slant).
        const SightGrid::SureSegment segment = sure != nullptr ? grid.sure_segment(row, col, target_row, target_col)
                                                               : grid.one_way_segment(row, col, target_row, target_col);
        auto try_wall = [&](GridPos wall) {
            if (!grid.surely_blocks(segment, wall)) {
                return false;
            }
            if (sure != nullptr) {
                *sure = true;
            }
            previous = wall;
            above = wall;
            return true;
        };
        if (try_wall(previous) || (above != previous && try_wall(above))) {
            return false;
        }
        const GridPos left = target_col > 0 ? by_column[size_t(target_col - 1)] : SightGrid::no_wall;
        if (left != previous && left != above && try_wall(left)) {
            return false;
        }
        const GridPos right =
            size_t(target_col + 1) < by_column.size() ? by_column[size_t(target_col + 1)] : SightGrid::no_wall;
        if (right != previous && right != above && right != left && try_wall(right)) {
            return false;
        }
        // For one direction the hints go to the float test first; for both,
        // a hint the quick way could not settle is left to the walk, which
        // may find a wall that blocks certainly.
        const GridPos wall = sure != nullptr ? grid.first_blocker(row, col, target_row, target_col, {}, sure)
                                             : grid.first_blocker(row, col, target_row, target_col, {previous, above});
        if (wall.row < 0) {
            return true;
        }
        previous = wall;
        above = wall;
        return false;
    }

    // Passes over the targets (as for SightGrid::surely_blocked_count) that
    // the last blocker surely blocks in both directions; returns how many.
    size_t skip_surely_blocked(const GridPos* targets, size_t count)
    {
        const size_t blocked = grid.surely_blocked_count(row, col, previous, targets, count);
        for (size_t i = 0; i < blocked; ++i) {
            by_column[size_t(targets[i].col)] = previous;
        }
        return blocked;
    }

private:
    const SightGrid& grid;
    int32_t row;
    int32_t col;
    GridPos previous = SightGrid::no_wall;
    std::vector<GridPos> by_column;
};

