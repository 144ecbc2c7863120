#pragma once
#include <cstdint>
#include <random>

#include "support/bit_grid.h"

// A map of square rooms, like the room maps of the grid pathfinding
// benchmarks: walls one cell thick every `room` cells, and in each wall
// between two neighbouring rooms, with probability `door_chance`, a doorway
// of one to three cells at a random place.
inline BitGrid room_map(int32_t size, int32_t room, uint32_t seed, double door_chance = 0.7)
{
    BitGrid grid(size, size);
    std::mt19937 rng(seed);
    std::bernoulli_distribution door(door_chance);
    std::uniform_int_distribution<int32_t> width(1, 3);
    const int32_t inside = room - 1;
    for (int32_t i = 0; i < size; ++i) {
        for (int32_t j = room - 1; j < size; j += room) {
            grid.set_blocked(i, j, true);
            grid.set_blocked(j, i, true);
        }
    }
    // The wall below or to the right of the room at (top, left), when there is a room beyond it.
    auto pierce = [&](int32_t top, int32_t left, bool below) {
        if ((below ? top : left) + room >= size || !door(rng)) {
            return;
        }
        const int32_t w = width(rng);
        const int32_t from = std::uniform_int_distribution<int32_t>(0, inside - w)(rng);
        for (int32_t k = from; k < from + w; ++k) {
            if (below) {
                grid.set_blocked(top + inside, left + k, false);
            } else {
                grid.set_blocked(top + k, left + inside, false);
            }
        }
    };
    for (int32_t top = 0; top < size; top += room) {
        for (int32_t left = 0; left < size; left += room) {
            pierce(top, left, true);
            pierce(top, left, false);
        }
    }
    return grid;
}
