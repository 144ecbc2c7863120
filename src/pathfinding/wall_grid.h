#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/grid_pos.h"

// 64-bit FNV-1a, continued from `hash`. Names map contents; not a guard against tampering.
uint64_t fnv1a_64(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);

// A copy of a map's blocked cells, the input of every preprocessed search
// method, with a hash of its contents that keys their tables.
struct WallGrid {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<uint8_t> walls; // row-major, 1 where blocked
    uint64_t hash = 0;          // of rows, cols and walls
    uint64_t revision = 0;      // new with every rehash(): grids of one revision hold the same walls

    bool on_grid(int32_t row, int32_t col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    bool blocked(int32_t row, int32_t col) const { return walls[size_t(row) * size_t(cols) + size_t(col)] != 0; }
    // On the grid and not blocked.
    bool open(int32_t row, int32_t col) const { return on_grid(row, col) && !blocked(row, col); }
    bool open(GridPos cell) const { return open(cell.row, cell.col); }
    int32_t index_of(GridPos cell) const { return cell.row * cols + cell.col; }
    GridPos cell_of(int32_t index) const { return GridPos{.col = index % cols, .row = index / cols}; }
    size_t cell_count() const { return size_t(rows) * size_t(cols); }
    int32_t open_count() const;

    // Copies any grid with rows(), cols() and blocked(row, col).
    template <class Grid>
    void copy_from(const Grid& grid)
    {
        rows = grid.rows();
        cols = grid.cols();
        walls.assign(cell_count(), 0);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                walls[size_t(r) * size_t(cols) + size_t(c)] = grid.blocked(r, c) ? 1 : 0;
            }
        }
        rehash();
    }
    void rehash();
};

// A WallGrid as GridSearch reads a grid.
struct WallGridView {
    const WallGrid& grid;
    int32_t rows() const { return grid.rows; }
    int32_t cols() const { return grid.cols; }
    bool blocked(int32_t row, int32_t col) const { return grid.blocked(row, col); }
    uint64_t revision() const { return grid.revision; }
};

// The eight moves in the pather's neighbour order: the four sides, then the diagonals.
inline constexpr int32_t move_row[8] = {1, 0, -1, 0, 1, -1, -1, 1};
inline constexpr int32_t move_col[8] = {0, 1, 0, -1, 1, 1, -1, -1};

// A move from an open cell is legal when its target is open and, for a
// diagonal, both cells beside the corner are open too.
inline bool move_allowed(const WallGrid& grid, int32_t row, int32_t col, int move)
{
    const int32_t dr = move_row[move], dc = move_col[move];
    if (!grid.open(row + dr, col + dc)) {
        return false;
    }
    return move < 4 || (grid.open(row + dr, col) && grid.open(row, col + dc));
}

// The path cost the tester judges by: diagonal steps cost sqrt(2), the others 1.
double path_cost(const std::vector<GridPos>& path);
