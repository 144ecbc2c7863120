#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/wall_grid.h"

// The Goal Bounding builds as they were before their canonical searches
// (pathfinding/canonical_dijkstra.h): one plain Dijkstra search per source
// over every move, queued in three buckets by the whole part of the distance.
// Kept as the references the builds must equal byte for byte.

// One Dijkstra search per source over double distances (sums of 1 and
// sqrt(2) in the order of the path). Each goal goes into the box of the first
// move of its shortest path; where several paths give the same distance, that
// of the path through the predecessor that comes first in the order of
// (distance, cell index), which is the path a binary heap of (distance, cell)
// pairs settles first (literal_tables.h keeps that form).
//
// Steps cost 1 or sqrt(2), so a cell's distance is at least 1 more than its
// predecessor's: grouping cells by the whole part of their distance, every
// predecessor of a cell lies in an earlier group, and a group can be settled
// in any order once the groups before it are. Each step reaches one of the
// next two groups, so three buckets in a ring serve as the queue.
class BucketFirstPathSearch {
public:
    explicit BucketFirstPathSearch(const WallGrid& grid)
        : cols(grid.cols), cells(grid.cell_count()), legal(grid.cell_count(), 0), col_of(grid.cell_count())
    {
        for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
            const GridPos at = grid.cell_of(index);
            col_of[size_t(index)] = uint16_t(at.col);
            if (grid.walls[size_t(index)] != 0) {
                continue;
            }
            for (int m = 0; m < 8; ++m) {
                legal[size_t(index)] |= uint8_t(move_allowed(grid, at.row, at.col, m)) << m;
            }
        }
        for (int m = 0; m < 8; ++m) {
            offset[m] = move_row[m] * grid.cols + move_col[m];
        }
        // A cell enters each group at most once.
        for (std::vector<int32_t>& bucket : buckets) {
            bucket.resize(grid.cell_count());
        }
    }

    void fill(int32_t source, BoundingBox* boxes)
    {
        reached += 2;
        Box box[8];
        cells[size_t(source)] = Cell{0.0, reached + 1, -1};
        relax<true>(source, 0.0, 0);
        for (size_t group = 1; filled[0] + filled[1] + filled[2] > 0; ++group) {
            // Nothing joins this group while it is settled: every step leads at least one group on.
            const size_t slot = group % 3;
            const int32_t* const bucket = buckets[slot].data();
            const size_t count = filled[slot];
            for (size_t i = 0; i < count; ++i) {
                const int32_t at = bucket[i];
                Cell& cell = cells[size_t(at)];
                if (cell.stamp == reached + 1) {
                    continue; // listed again after a shorter path put it in this group
                }
                cell.stamp = reached + 1;
                const int move = cell.path & 7;
                box[move].add(at, col_of[size_t(at)]);
                relax<false>(at, cell.distance, move);
            }
            filled[slot] = 0;
        }
        for (int m = 0; m < 8; ++m) {
            boxes[m] = box[m].bounding_box(cols);
        }
    }

private:
    struct Cell {
        double distance;
        uint32_t stamp; // `reached` when reached in this search, one more once settled
        int32_t path;   // the predecessor's index times 8, plus the first move of the path
    };
    // Rows follow cell indices, so the smallest and largest index give the
    // rows; columns are kept as they are. An untouched box becomes the usual
    // empty one.
    struct Box {
        int32_t min_index = std::numeric_limits<int32_t>::max(), max_index = -1;
        int32_t min_col = std::numeric_limits<int32_t>::max(), max_col = -1;
        void add(int32_t index, int32_t col)
        {
            min_index = std::min(min_index, index);
            max_index = std::max(max_index, index);
            min_col = std::min(min_col, col);
            max_col = std::max(max_col, col);
        }
        BoundingBox bounding_box(int32_t cols) const
        {
            if (max_index < 0) {
                return BoundingBox{};
            }
            return BoundingBox{int16_t(min_index / cols), int16_t(max_index / cols), int16_t(min_col), int16_t(max_col)};
        }
    };

    // The steps from `at`, settled at `distance`; the paths through it start
    // with `move`, or with the step itself from the source.
    template <bool from_source>
    void relax(int32_t at, double distance, int move)
    {
        static const double step_cost[2] = {1.0, std::sqrt(2.0)}; // side, diagonal
        const uint32_t seen = reached, settled = reached + 1;
        Cell* const all = cells.data();
        uint32_t moves = legal[size_t(at)];
        while (moves != 0) {
            const int m = __builtin_ctz(moves);
            moves &= moves - 1;
            const int32_t next = at + offset[m];
            Cell& cell = all[next];
            const uint32_t stamp = cell.stamp;
            if (stamp == settled) {
                continue;
            }
            const double nd = distance + step_cost[m >> 2];
            const int32_t path = at * 8 + (from_source ? m : move);
            if (stamp != seen) {
                cell = Cell{nd, seen, path};
                push(nd, next);
            } else if (nd < cell.distance) {
                const bool moved = group_of(nd) != group_of(cell.distance);
                cell.distance = nd;
                cell.path = path;
                if (moved) {
                    push(nd, next);
                }
            } else if (nd == cell.distance) {
                const int32_t parent = cell.path >> 3;
                const double parent_distance = all[parent].distance;
                if (distance < parent_distance || (distance == parent_distance && at < parent)) {
                    cell.path = path;
                }
            }
        }
    }

    static size_t group_of(double distance) { return size_t(distance); }
    void push(double distance, int32_t cell)
    {
        const size_t slot = group_of(distance) % 3;
        buckets[slot][filled[slot]++] = cell;
    }

    int32_t cols;
    std::vector<Cell> cells;
    std::vector<uint8_t> legal;
    std::vector<uint16_t> col_of;
    std::vector<int32_t> buckets[3];
    size_t filled[3] = {0, 0, 0};
    int32_t offset[8];
    uint32_t reached = 0;
};

// One Dijkstra search per source, in the three buckets of BucketFirstPathSearch.
// A distance is a count of side steps and one of diagonal steps: two paths
// are equally short exactly when both counts agree (sqrt(2) is irrational),
// so ties are exact, and their order is that of `side + diagonal * sqrt(2)`
// in doubles (distinct values on a map this size lie much further apart than
// the rounding). Every cell keeps the set of first moves of all its shortest
// paths: the union of those of its predecessors on them.
class BucketAllPathsSearch {
public:
    explicit BucketAllPathsSearch(const WallGrid& grid)
        : cols(grid.cols), cells(grid.cell_count()), legal(grid.cell_count(), 0), col_of(grid.cell_count())
    {
        for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
            const GridPos at = grid.cell_of(index);
            col_of[size_t(index)] = uint16_t(at.col);
            if (grid.walls[size_t(index)] != 0) {
                continue;
            }
            for (int m = 0; m < 8; ++m) {
                legal[size_t(index)] |= uint8_t(move_allowed(grid, at.row, at.col, m)) << m;
            }
        }
        for (int m = 0; m < 8; ++m) {
            offset[m] = move_row[m] * grid.cols + move_col[m];
        }
        for (std::vector<int32_t>& bucket : buckets) {
            bucket.resize(grid.cell_count());
        }
    }

    void fill(int32_t source, BoundingBox* boxes)
    {
        reached += 2;
        Box box[8];
        cells[size_t(source)] = Cell{0, 0, reached + 1, 0};
        relax<true>(source, cells[size_t(source)]);
        for (size_t group = 1; filled[0] + filled[1] + filled[2] > 0; ++group) {
            const size_t slot = group % 3;
            const int32_t* const bucket = buckets[slot].data();
            const size_t count = filled[slot];
            for (size_t i = 0; i < count; ++i) {
                const int32_t at = bucket[i];
                Cell& cell = cells[size_t(at)];
                if (cell.stamp == reached + 1) {
                    continue;
                }
                cell.stamp = reached + 1;
                const int32_t col = col_of[size_t(at)];
                for (uint32_t moves = cell.first_moves; moves != 0; moves &= moves - 1) {
                    box[__builtin_ctz(moves)].add(at, col);
                }
                relax<false>(at, cell);
            }
            filled[slot] = 0;
        }
        for (int m = 0; m < 8; ++m) {
            boxes[m] = box[m].bounding_box(cols);
        }
    }

private:
    struct Cell {
        int32_t sides;
        int32_t diagonals;
        uint32_t stamp; // `reached` when reached in this search, one more once settled
        uint32_t first_moves;
    };
    struct Box {
        int32_t min_index = std::numeric_limits<int32_t>::max(), max_index = -1;
        int32_t min_col = std::numeric_limits<int32_t>::max(), max_col = -1;
        void add(int32_t index, int32_t col)
        {
            min_index = std::min(min_index, index);
            max_index = std::max(max_index, index);
            min_col = std::min(min_col, col);
            max_col = std::max(max_col, col);
        }
        BoundingBox bounding_box(int32_t cols) const
        {
            if (max_index < 0) {
                return BoundingBox{};
            }
            return BoundingBox{int16_t(min_index / cols), int16_t(max_index / cols), int16_t(min_col), int16_t(max_col)};
        }
    };

    static double length(int32_t sides, int32_t diagonals) { return double(sides) + double(diagonals) * std::sqrt(2.0); }
    static size_t group_of(double distance) { return size_t(distance); }

    template <bool from_source>
    void relax(int32_t at, const Cell& from)
    {
        const uint32_t seen = reached, settled = reached + 1;
        Cell* const all = cells.data();
        uint32_t moves = legal[size_t(at)];
        while (moves != 0) {
            const int m = __builtin_ctz(moves);
            moves &= moves - 1;
            const int32_t next = at + offset[m];
            Cell& cell = all[next];
            if (cell.stamp == settled) {
                continue;
            }
            const int32_t sides = from.sides + (m < 4), diagonals = from.diagonals + (m >= 4);
            const uint32_t first_moves = from_source ? 1u << m : from.first_moves;
            if (cell.stamp != seen) {
                cell = Cell{sides, diagonals, seen, first_moves};
                push(length(sides, diagonals), next);
                continue;
            }
            if (sides == cell.sides && diagonals == cell.diagonals) {
                cell.first_moves |= first_moves;
                continue;
            }
            const double nd = length(sides, diagonals), current = length(cell.sides, cell.diagonals);
            if (nd < current) {
                cell = Cell{sides, diagonals, seen, first_moves};
                if (group_of(nd) != group_of(current)) {
                    push(nd, next);
                }
            }
        }
    }

    void push(double distance, int32_t cell)
    {
        const size_t slot = group_of(distance) % 3;
        buckets[slot][filled[slot]++] = cell;
    }

    int32_t cols;
    std::vector<Cell> cells;
    std::vector<uint8_t> legal;
    std::vector<uint16_t> col_of;
    std::vector<int32_t> buckets[3];
    size_t filled[3] = {0, 0, 0};
    int32_t offset[8];
    uint32_t reached = 0;
};

// The tables of every open cell of `grid`, one source after the other.
template <class Search>
GoalBounds bucket_tables(const WallGrid& grid)
{
    GoalBounds bounds = empty_goal_bounds(grid);
    Search search(grid);
    for (int32_t source = 0; source < int32_t(grid.cell_count()); ++source) {
        if (grid.walls[size_t(source)] == 0) {
            search.fill(source, &bounds.boxes[size_t(source) * 8]);
        }
    }
    return bounds;
}

inline GoalBounds bucket_goal_bounds(const WallGrid& grid)
{
    return bucket_tables<BucketFirstPathSearch>(grid);
}

inline GoalBounds bucket_all_paths_goal_bounds(const WallGrid& grid)
{
    return bucket_tables<BucketAllPathsSearch>(grid);
}
