#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pathfinding/canonical_dijkstra.h"

// The per-source searches of the two Goal Bounding builds (see
// canonical_dijkstra.h for what they share).

// Each goal goes into the box of the first move of its shortest path; where
// several paths are equally short, that of the path a Dijkstra search over
// double distances (sums of 1 and sqrt(2) in the order of the path) keeps:
// the one of the smallest double sum, then the one through the predecessor
// that comes first in the order of (distance, cell index), which is the path
// a binary heap of (distance, cell) pairs settles first (the references in
// tests/support keep those forms). The double sums of equally short paths
// differ in their last bits with the order of their steps, so each cell
// keeps its own, the smallest over its predecessors.
class FirstPaths {
public:
    static constexpr bool one_move = true;
    static constexpr uint8_t unreached = 0xFF;
    struct Node {
        uint64_t key = 0;
        double distance = 0.0;
    };

    explicit FirstPaths(size_t cells) : first_move(cells, unreached) {}

    void start(int32_t) { std::fill(first_move.begin(), first_move.end(), unreached); }
    const uint8_t* moves() const { return first_move.data(); }

    void settle(Node* nodes, int32_t at, uint32_t from, const int32_t* offset, int32_t source)
    {
        static const double step_cost[2] = {1.0, std::sqrt(2.0)}; // side, diagonal
        int m = std::countr_zero(from);
        int32_t parent = at - offset[m];
        double parent_distance = nodes[parent].distance;
        double best = parent_distance + step_cost[m >> 2];
        int via = m;
        for (from &= from - 1; from != 0; from &= from - 1) {
            m = std::countr_zero(from);
            const int32_t other = at - offset[m];
            const double other_distance = nodes[other].distance;
            const double d = other_distance + step_cost[m >> 2];
            if (d < best || (d == best && (other_distance < parent_distance ||
                                           (other_distance == parent_distance && other < parent)))) {
                best = d;
                parent = other;
                parent_distance = other_distance;
                via = m;
            }
        }
        nodes[at].distance = best;
        const int move = parent == source ? via : first_move[size_t(parent)];
        first_move[size_t(at)] = uint8_t(move);
    }

private:
    std::vector<uint8_t> first_move;
};

using FirstPathSearch = CanonicalDijkstra<FirstPaths>;

// For boxes of all shortest paths (all_paths_goal_bounds.h): every cell
// keeps the set of first moves of all its shortest paths: the
// union of those of its predecessors on them.
class AllPaths {
public:
    static constexpr bool one_move = false;
    struct Node {
        uint64_t key = 0;
    };

    explicit AllPaths(size_t cells) : first_moves(cells, 0) {}

    void start(int32_t) { std::fill(first_moves.begin(), first_moves.end(), 0); }
    const uint8_t* moves() const { return first_moves.data(); }

    void settle(Node*, int32_t at, uint32_t from, const int32_t* offset, int32_t source)
    {
        uint32_t moves = 0;
        for (; from != 0; from &= from - 1) {
            const int m = std::countr_zero(from);
            const int32_t parent = at - offset[m];
            moves |= parent == source ? 1u << m : first_moves[size_t(parent)];
        }
        first_moves[size_t(at)] = uint8_t(moves);
    }

private:
    std::vector<uint8_t> first_moves;
};

using AllPathsSearch = CanonicalDijkstra<AllPaths>;
