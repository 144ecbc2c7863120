#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "analysis/wall_square.h"
#include "analysis/wall_square_margin.h"
#include "world/grid_pos.h"

class Terrain;

// A snapshot of the current map for many line-of-sight tests in a row: the
// blocked cells with counts that answer "any wall in this rectangle?" in
// constant time, and the cell centres. Its answers equal has_line_of_sight's
// bit for bit; it only skips the wall squares that lie too far from the
// segment to touch it. Rebuild it after the map or its doors change.
class SightGrid {
public:
    explicit SightGrid(const Terrain& terrain);

    int32_t get_row_count() const { return rows; }
    int32_t get_column_count() const { return cols; }
    bool is_blocked(int32_t row, int32_t col) const { return blocked[index(row, col)] != 0; }
    float centre_x(int32_t row, int32_t col) const { return centres_x[index(row, col)]; }
    float centre_z(int32_t row, int32_t col) const { return centres_z[index(row, col)]; }

    bool has_line_of_sight(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;

    // The same test, answered as a wall whose square blocks the segment, or
    // no_wall (row -1) when the sight is clear. `hints` are cells to try
    // first, usually the blockers of neighbouring segments; any cell is
    // allowed, so whether the sight is clear never depends on them (which
    // blocking wall is named may).
    static constexpr GridPos no_wall{.col = -1, .row = -1};

    // Whether `wall` (any cell, or no_wall) blocks the sight from (row1,
    // col1) to (row2, col2) certainly, in both directions: it lies a whole
    // cell or more from both ends along the segment's longer axis, so any
    // crossing with its square lies at a t of at least 0.491 / the length in
    // cells from 0 and 1, beyond the margin, and the line surely crosses the
    // square. False says nothing.
    bool surely_blocks(int32_t row1, int32_t col1, int32_t row2, int32_t col2, GridPos wall) const
    {
        if (wall.row < 0 || sure_margin <= 0.0) {
            return false;
        }
        const int32_t dr = row2 - row1;
        const int32_t dc = col2 - col1;
        const int32_t wr = wall.row - row1;
        const int32_t wc = wall.col - col1;
        // Inside the rectangle: the same signs as the segment and no further.
        if (int64_t(wr) * dr < 0 || int64_t(wc) * dc < 0 || std::abs(wr) > std::abs(dr) || std::abs(wc) > std::abs(dc) ||
            (dr == 0 && wr != 0) || (dc == 0 && wc != 0)) {
            return false;
        }
        const bool by_rows = std::abs(dr) >= std::abs(dc);
        const int32_t along = by_rows ? std::abs(dr) : std::abs(dc);
        const int32_t from_start = by_rows ? std::abs(wr) : std::abs(wc);
        if (from_start < 1 || from_start > along - 1) {
            return false;
        }
        const size_t a = index(row1, col1);
        const size_t b = index(row2, col2);
        const size_t w = index(wall.row, wall.col);
        const SightSegment segment{centres_x[a], centres_z[a], centres_x[b] - centres_x[a], centres_z[b] - centres_z[a]};
        return blocked[w] && line_surely_crosses(segment, centres_x[w], centres_z[w], half_width, sure_margin);
    }
    // With `sure` given, it is set to whether the answer also holds, bit for
    // bit, for the reversed test from (row2, col2) to (row1, col1): see
    // wall_square_margin.h. It is false on maps too fine for the margin.
    GridPos first_blocker(int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                          std::initializer_list<GridPos> hints, bool* sure = nullptr) const;

private:
    size_t index(int32_t row, int32_t col) const { return size_t(row) * size_t(cols) + size_t(col); }
    double margin_for_reversal() const;
    // Blocked cells in rows r0..r1 and columns c0..c1, bounds included.
    int32_t blocked_in(int32_t r0, int32_t c0, int32_t r1, int32_t c1) const;

    int32_t rows = 0;
    int32_t cols = 0;
    float half_width = 0.0f;
    // How far from 0 and 1 an edge test's t and u must lie, worked out
    // nearly exactly, for its float result to be known.
    double sure_margin = 1.0;
    std::vector<uint8_t> blocked;
    std::vector<float> centres_x;
    std::vector<float> centres_z;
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

    bool sees(int32_t target_row, int32_t target_col, bool* sure = nullptr)
    {
        GridPos& above = by_column[size_t(target_col)];
        if (sure != nullptr) {
            // The quick way first: a recent blocker that certainly blocks
            // this target too (the columns beside cover lines that slant).
            const GridPos left = target_col > 0 ? by_column[size_t(target_col - 1)] : SightGrid::no_wall;
            const GridPos right =
                size_t(target_col + 1) < by_column.size() ? by_column[size_t(target_col + 1)] : SightGrid::no_wall;
            for (const GridPos wall : {previous, above, left, right}) {
                if (grid.surely_blocks(row, col, target_row, target_col, wall)) {
                    *sure = true;
                    previous = wall;
                    above = wall;
                    return false;
                }
            }
        }
        const GridPos wall = grid.first_blocker(row, col, target_row, target_col, {previous, above}, sure);
        if (wall.row < 0) {
            return true;
        }
        previous = wall;
        above = wall;
        return false;
    }

private:
    const SightGrid& grid;
    int32_t row;
    int32_t col;
    GridPos previous = SightGrid::no_wall;
    std::vector<GridPos> by_column;
};

