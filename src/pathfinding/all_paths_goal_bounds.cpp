#include "pathfinding/all_paths_goal_bounds.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "pathfinding/source_sweep.h"

namespace {

// One Dijkstra search per source, in the three buckets of goal_bounds_build.cpp.
// A distance is a count of side steps and one of diagonal steps: two paths
// are equally short exactly when both counts agree (sqrt(2) is irrational),
// so ties are exact, and their order is that of `side + diagonal * sqrt(2)`
// in doubles (distinct values on a map this size lie much further apart than
// the rounding). Every cell keeps the set of first moves of all its shortest
// paths: the union of those of its predecessors on them.
class AllPathsSearch {
public:
    explicit AllPathsSearch(const WallGrid& grid)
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

    // False when the build was cancelled meanwhile: the flag is read after
    // every group of equal distance, a few thousand cells at most.
    bool fill(int32_t source, BoundingBox* boxes, const BuildControl& control)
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
            if (control.cancelled()) {
                return false;
            }
        }
        for (int m = 0; m < 8; ++m) {
            boxes[m] = box[m].bounding_box(cols);
        }
        return true;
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

} // namespace

std::optional<GoalBounds> build_all_paths_goal_bounds(const WallGrid& grid, const BuildControl& control)
{
    return sweep_sources<AllPathsSearch>(grid, control);
}
