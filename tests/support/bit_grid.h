#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/random_walls.h"

// A plain wall grid for searches that do not need a terrain.
class BitGrid {
public:
    BitGrid(int32_t rows, int32_t cols) : row_count(rows), col_count(cols), walls(size_t(rows) * size_t(cols), 0) {}

    // Rows of text, first row first: '#' is a wall, anything else open.
    static BitGrid from_rows(const std::vector<std::string>& text)
    {
        BitGrid grid(int32_t(text.size()), text.empty() ? 0 : int32_t(text[0].size()));
        for (int32_t r = 0; r < grid.rows(); ++r) {
            for (int32_t c = 0; c < grid.cols(); ++c) {
                grid.set_blocked(r, c, text[size_t(r)][size_t(c)] == '#');
            }
        }
        return grid;
    }

    // Each cell is a wall with probability `density` (random_wall_rows).
    static BitGrid random(int32_t rows, int32_t cols, double density, std::mt19937& rng)
    {
        BitGrid grid(rows, cols);
        const std::vector<std::string> text = random_wall_rows(rows, cols, density, rng);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                grid.set_blocked(r, c, text[size_t(r)][size_t(c)] == '#');
            }
        }
        return grid;
    }

    int32_t rows() const { return row_count; }
    int32_t cols() const { return col_count; }
    bool blocked(int32_t row, int32_t col) const { return walls[size_t(row) * size_t(col_count) + size_t(col)] != 0; }
    void set_blocked(int32_t row, int32_t col, bool wall)
    {
        walls[size_t(row) * size_t(col_count) + size_t(col)] = wall ? 1 : 0;
        stamp = next_revision();
    }
    // Changes with every set_blocked; two grids share one only as copies.
    uint64_t revision() const { return stamp; }

private:
    int32_t row_count;
    int32_t col_count;
    std::vector<uint8_t> walls;
    uint64_t stamp = next_revision();

    static uint64_t next_revision()
    {
        static uint64_t last = 0;
        return ++last;
    }
};
