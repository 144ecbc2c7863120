#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pathfinding/goal_bounds.h"
#include "pathfinding/wall_grid.h"

// A Dijkstra search from one source over the whole grid that generates each
// cell only from the cells that continue a canonical path into it: the
// pruning of jump point search (straight on after a straight move, plus the
// moves around a wall corner beside it; straight on and both sides after a
// diagonal move; every move from the source). Every cell still gets its
// shortest distance, but is generated about once instead of from each of its
// eight neighbours.
//
// Distances are exact: counts of side and diagonal steps. Cells are settled
// by the whole part of their length, so every cell at least one step shorter
// is settled before it, and the settling cell learns all its predecessors on
// shortest paths: the cells that generated it at its distance, and the
// diagonal neighbours behind it at one diagonal step less. After a straight
// move, the diagonal on is the only move that can continue a shortest path
// and that the pruning leaves out (the side moves it leaves out are longer
// than the diagonal past the cell before, or are the moves around a corner
// it keeps); after a diagonal move or from the source, none is. Steps reach
// one of the next two groups, so three buckets in a ring serve as the queue.
//
// `Paths` keeps what the caller wants of the shortest paths, in one byte per
// cell (`moves`, of the cell indices below):
//   struct Node                   per cell, with `uint64_t key = 0` (the
//                                 distance) first and what else settle keeps
//   Paths(size_t cells)
//   void start(int32_t source)    before each search: every cell unreached
//   void settle(Node* nodes, int32_t cell, uint32_t from, const int32_t* offset, int32_t source)
//     `from` has bit m set when the neighbour at `cell - offset[m]` lies on a
//     shortest path to `cell` and moves into it with move m;
//   const uint8_t* moves() const and static constexpr bool one_move: the
//     first move of each cell's path (0xFF unreached), or with one_move
//     false a bit per first move of its paths (0 unreached).
// Cell indices here are those of the grid with a ring of walls around it
// (cols + 2 to a row), in the row-major order of the grid's own.
template <class Paths>
class CanonicalDijkstra {
public:
    // How many cells are settled between two looks at the cancel flag: well
    // under a millisecond of work. The count runs on across searches, so
    // that many small searches in a row look as often as one large one.
    static constexpr uint32_t cells_between_looks = 4096;

    explicit CanonicalDijkstra(const WallGrid& grid)
        : rows(grid.rows), cols(grid.cols), stride(grid.cols + 2),
          cells(size_t(grid.rows + 2) * size_t(grid.cols + 2)), legal(cells, 0), around(cells, 0), node(cells, Node{}),
          pushed(cells, 0), paths(cells)
    {
        for (int m = 0; m < 8; ++m) {
            offset[m] = move_row[m] * stride + move_col[m];
        }
        for (int32_t row = 0; row < grid.rows; ++row) {
            for (int32_t col = 0; col < grid.cols; ++col) {
                if (grid.blocked(row, col)) {
                    continue;
                }
                const size_t at = size_t(padded(grid, grid.index_of({.col = col, .row = row})));
                for (int m = 0; m < 8; ++m) {
                    legal[at] |= uint8_t(move_allowed(grid, row, col, m)) << m;
                    around[at] |= uint8_t(grid.open(row + move_row[m], col + move_col[m])) << m;
                }
            }
        }
        fill_successor_table();
        for (std::vector<int32_t>& bucket : buckets) {
            bucket.resize(cells);
        }
    }

    // The cell of `grid` at `index` in the ringed layout.
    static int32_t padded(const WallGrid& grid, int32_t index)
    {
        return (index / grid.cols + 1) * (grid.cols + 2) + index % grid.cols + 1;
    }

    // Fills the eight boxes of `source` (an open cell's index in the grid).
    // False, with the boxes untouched, when `cancel` was set meanwhile.
    bool fill(const WallGrid& grid, int32_t source, BoundingBox* boxes, const std::atomic<bool>* cancel)
    {
        if (!search(padded(grid, source), cancel)) {
            return false;
        }
        boxes_of_rows(boxes);
        return true;
    }

private:
    // A distance as a key: the search's generation in the top 16 bits, then
    // the diagonal steps and the side steps in 24 bits each (no map under
    // the tables' memory limit has paths of 2^24 steps). Keys of one search
    // are equal exactly when the distances are; a cell not reached in this
    // search has another generation.
    static constexpr uint32_t generations = 1u << 16;
    static constexpr uint64_t step_key[2] = {1, uint64_t(1) << 24}; // side, diagonal
    static uint64_t sides(uint64_t k) { return k & 0xFFFFFF; }
    static uint64_t diagonals(uint64_t k) { return (k >> 24) & 0xFFFFFF; }
    // sqrt(2) is irrational, so no diagonal count below 2^24 comes within the
    // rounding of a whole number: the whole part is exact.
    static size_t group_of(uint64_t k) { return size_t(sides(k)) + size_t(double(diagonals(k)) * std::sqrt(2.0)); }
    static double length_of(uint64_t k) { return double(sides(k)) + double(diagonals(k)) * std::sqrt(2.0); }

    bool search(int32_t from, const std::atomic<bool>* cancel)
    {
        if (++generation == generations) {
            std::fill(node.begin(), node.end(), Node{}); // generation 0 marks nothing
            generation = 1;
        }
        // The loop works on local copies: stores through byte pointers could
        // otherwise alias the members and force reloads after every store.
        const uint64_t this_search = uint64_t(generation) << 48;
        Node* const nodes = node.data();
        uint8_t* const arrivals = pushed.data();
        const uint8_t* const legal_moves = legal.data();
        const uint8_t* const open_around = around.data();
        int32_t* const bucket[3] = {buckets[0].data(), buckets[1].data(), buckets[2].data()};
        size_t count[3] = {0, 0, 0};
        int32_t step[8];
        for (int m = 0; m < 8; ++m) {
            step[m] = offset[m];
        }

        // Lists the cells that the moves `moves` from `at`, settled in
        // `group`, reach, or reach more shortly. A cell is settled when its
        // key is of this search and no arrival is left on it.
        auto generate = [&](int32_t at, uint64_t here, size_t group, uint32_t moves) {
            while (moves != 0) {
                const int m = std::countr_zero(moves);
                moves &= moves - 1;
                const int32_t next = at + step[m];
                const uint64_t reached = here + step_key[m >> 2];
                const uint64_t listed = nodes[next].key;
                if ((listed ^ this_search) >> 48 != 0) {
                    nodes[next].key = reached;
                    arrivals[next] = uint8_t(1u << m);
                    const size_t slot = (m < 4 ? group + 1 : group_of(reached)) % 3;
                    bucket[slot][count[slot]++] = next;
                } else if (arrivals[next] == 0) {
                    continue;
                } else if (listed == reached) {
                    arrivals[next] |= uint8_t(1u << m);
                } else if (length_of(reached) < length_of(listed)) {
                    nodes[next].key = reached;
                    arrivals[next] = uint8_t(1u << m);
                    if (group_of(reached) != group_of(listed)) {
                        const size_t slot = group_of(reached) % 3;
                        bucket[slot][count[slot]++] = next;
                    }
                }
            }
        };

        nodes[from] = Node{this_search};
        arrivals[from] = 0;
        paths.start(from);
        generate(from, this_search, 0, legal_moves[from]);

        uint32_t until_look = cells_until_look;
        for (size_t group = 1; count[0] + count[1] + count[2] > 0; ++group) {
            // Nothing joins this group while it is settled: every step leads at least one group on.
            const size_t slot = group % 3;
            const int32_t* const listed = bucket[slot];
            const size_t listed_count = count[slot];
            for (size_t i = 0; i < listed_count; ++i) {
                const int32_t at = listed[i];
                const uint32_t arrived = arrivals[at];
                if (arrived == 0) {
                    continue; // listed again after a shorter path put it in an earlier group
                }
                arrivals[at] = 0;
                if (--until_look == 0) {
                    until_look = cells_between_looks;
                    if (cancel && cancel->load(std::memory_order_relaxed)) {
                        cells_until_look = until_look;
                        return false;
                    }
                }
                const uint64_t here = nodes[at].key;
                const uint64_t diagonal_less = here - step_key[1];
                const uint32_t out = legal_moves[at];
                uint32_t before = arrived;
                before |= uint32_t(nodes[at - step[4]].key == diagonal_less) << 4;
                before |= uint32_t(nodes[at - step[5]].key == diagonal_less) << 5;
                before |= uint32_t(nodes[at - step[6]].key == diagonal_less) << 6;
                before |= uint32_t(nodes[at - step[7]].key == diagonal_less) << 7;
                // Moves between two cells are legal both ways or neither: m into `at` is the reverse of m ^ 2 out of it.
                before &= ((out & 0xC0) >> 2) | ((out & 0x30) << 2) | arrived;
                paths.settle(nodes, at, before, step, from);

                uint32_t next = 0;
                const uint32_t walls_around = open_around[at];
                for (uint32_t moves = arrived; moves != 0; moves &= moves - 1) {
                    next |= successor_table[size_t(std::countr_zero(moves))][walls_around];
                }
                generate(at, here, group, next & out);
            }
            count[slot] = 0;
        }
        cells_until_look = until_look;
        return true;
    }

    // The box of each move from the cells that joined it, row by row.
    void boxes_of_rows(BoundingBox* boxes) const
    {
        const uint8_t* const moves = paths.moves();
        int32_t min_row[8], max_row[8], min_col[8], max_col[8];
        for (int m = 0; m < 8; ++m) {
            min_row[m] = min_col[m] = INT32_MAX;
            max_row[m] = max_col[m] = -1;
        }
        for (int32_t row = 0; row < rows; ++row) {
            const uint8_t* const line = moves + size_t(row + 1) * size_t(stride) + 1;
            int32_t first[8], last[8];
            for (int m = 0; m < 8; ++m) {
                first[m] = INT32_MAX;
                last[m] = -1;
            }
            int32_t col = 0;
#if defined(__SSE2__)
            for (; col + 16 <= cols; col += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + col));
                for (int m = 0; m < 8; ++m) {
                    const __m128i bit = _mm_set1_epi8(char(Paths::one_move ? m : 1 << m));
                    const __m128i hit =
                        Paths::one_move ? _mm_cmpeq_epi8(chunk, bit) : _mm_cmpeq_epi8(_mm_and_si128(chunk, bit), bit);
                    const uint32_t found = uint32_t(_mm_movemask_epi8(hit));
                    if (found != 0) {
                        first[m] = std::min(first[m], col + std::countr_zero(found));
                        last[m] = col + 31 - std::countl_zero(found);
                    }
                }
            }
#endif
            for (; col < cols; ++col) {
                const uint32_t here = line[col];
                for (int m = 0; m < 8; ++m) {
                    if (Paths::one_move ? here == uint32_t(m) : (here >> m & 1) != 0) {
                        first[m] = std::min(first[m], col);
                        last[m] = col;
                    }
                }
            }
            for (int m = 0; m < 8; ++m) {
                if (last[m] >= 0) {
                    min_row[m] = std::min(min_row[m], row);
                    max_row[m] = row;
                    min_col[m] = std::min(min_col[m], first[m]);
                    max_col[m] = std::max(max_col[m], last[m]);
                }
            }
        }
        for (int m = 0; m < 8; ++m) {
            boxes[m] = max_row[m] < 0 ? BoundingBox{}
                                      : BoundingBox{int16_t(min_row[m]), int16_t(max_row[m]), int16_t(min_col[m]),
                                                    int16_t(max_col[m])};
        }
    }

    // successor_table[m][open] for a cell entered with move m whose
    // neighbours are open where `open` has their bits (move order).
    void fill_successor_table()
    {
        auto move_of = [](int32_t dr, int32_t dc) {
            for (int m = 0; m < 8; ++m) {
                if (move_row[m] == dr && move_col[m] == dc) {
                    return m;
                }
            }
            return -1;
        };
        for (int m = 0; m < 8; ++m) {
            const int32_t dr = move_row[m], dc = move_col[m];
            for (uint32_t open = 0; open < 256; ++open) {
                uint32_t next = 1u << m;
                if (m < 4) {
                    // A side cell open here but walled beside the cell before can only be reached through here.
                    for (const int32_t s : {1, -1}) {
                        const int32_t qr = dc * s, qc = dr * s;
                        const bool open_here = (open >> move_of(qr, qc)) & 1;
                        const bool open_before = (open >> move_of(qr - dr, qc - dc)) & 1;
                        if (open_here && !open_before) {
                            next |= 1u << move_of(qr, qc) | 1u << move_of(dr + qr, dc + qc);
                        }
                    }
                } else {
                    next |= 1u << move_of(dr, 0) | 1u << move_of(0, dc);
                }
                successor_table[size_t(m)][open] = uint8_t(next);
            }
        }
    }

    int32_t rows;
    int32_t cols;
    int32_t stride;
    size_t cells;
    int32_t offset[8];
    std::vector<uint8_t> legal;  // the legal moves out of each cell
    std::vector<uint8_t> around; // which neighbours are open
    std::array<std::array<uint8_t, 256>, 8> successor_table{};
    using Node = typename Paths::Node;
    std::vector<Node> node;
    std::vector<uint8_t> pushed; // the moves that generated the cell at its distance, none once settled
    std::vector<int32_t> buckets[3];
    uint32_t generation = 0;
    uint32_t cells_until_look = cells_between_looks; // left over from the searches before
    Paths paths;
};
