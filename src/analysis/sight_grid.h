#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "analysis/wall_square.h"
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

