#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// A random wall map as text rows ('#' a wall, '.' open, row 0 first): each
// cell, row by row and column by column, is a wall with probability
// `density`, one draw of `rng` per cell, so a seed always gives the same map.
inline std::vector<std::string> random_wall_rows(int32_t rows, int32_t cols, double density, std::mt19937& rng)
{
    std::bernoulli_distribution wall(density);
    std::vector<std::string> text(size_t(rows), std::string(size_t(cols), '.'));
    for (std::string& row : text) {
        for (char& cell : row) {
            cell = wall(rng) ? '#' : '.';
        }
    }
    return text;
}
