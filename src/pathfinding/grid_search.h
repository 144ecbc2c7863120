#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pathfinding/heuristics.h"
#include "pathfinding/path_query.h"
#include "world/grid_pos.h"

// A painter that paints nothing.
struct NoPainter {
    void opened(int32_t, int32_t) {}
    void closed(int32_t, int32_t) {}
};

// A* over an eight-connected grid, one expansion per step or to the end.
//
// Grid: `int32_t rows() const`, `int32_t cols() const` and
// `bool blocked(int32_t row, int32_t col) const`.
// Painter: `opened(row, col)` whenever a node joins the open list (the start
// included), `closed(row, col)` whenever an expanded node joins the closed list.
//
// Expansion order is that of two insertion-ordered lists: the open node with
// the smallest f is expanded, and among equal f the one that joined (or last
// re-joined) the open list first. A priority queue keyed by (f, sequence
// number) with lazily dropped stale entries gives the same order, and a
// per-cell table marked with the search's generation answers "open? closed?
// which f?" without scanning or clearing. Nothing is allocated once the buffers have grown
// to the largest map and frontier seen.
class GridSearch {
public:
    // Starts a new search from scratch. False, with nothing expanded, when the
    // start or the goal is off the grid or blocked.
    template <class Grid, class Painter>
    bool begin(const Grid& grid, GridPos start, GridPos goal, int32_t heuristic, float weight,
               bool single_step, Painter& painter);

    // Expands one node (single step) or until the search ends. InProgress only
    // in single-step mode; Impossible once the open list runs empty, and also
    // when there is no search to continue or the grid has changed shape.
    template <class Grid, class Painter>
    PathOutcome run(const Grid& grid, Painter& painter);

    // After Complete: the cells from the start to the goal through the parents.
    void build_path(std::vector<GridPos>& path) const;

    // Drops the current search; a continuing run() then returns Impossible.
    void abandon() { active = false; }

    // Nodes taken from the open list since begin().
    uint64_t expanded_count() const { return expanded; }

private:
    enum State : uint32_t { UNSEEN = 0, OPEN = 1, CLOSED = 2 };

    // 16 bytes per cell. `mark` holds the generation that last wrote the
    // record (an older one means unseen in this search) and the list state.
    struct Record {
        uint32_t mark = 0;
        float f = 0.0f;
        float g = 0.0f;
        int32_t parent = -1;
    };

    // (f, sequence number) packed so that one unsigned comparison orders
    // entries. A cell's f only ever drops when it is listed again, so an
    // entry is current exactly while its cell is open with the same f.
    struct Entry {
        uint64_t key;
        int32_t cell;
    };

    static uint32_t order_bits(float f)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(f + 0.0f); // -0 becomes +0, which compares equal anyway
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }

    uint32_t mark(State state) const { return generation << 2 | state; }
    bool seen(const Record& record) const { return record.mark >> 2 == generation; }

    int32_t index_of(int32_t row, int32_t col) const { return row * cols + col; }
    GridPos cell_of(int32_t index) const { return GridPos{.col = index % cols, .row = index / cols}; }

    void push_open(int32_t cell, int32_t parent, float f, float g)
    {
        Record& record = table[size_t(cell)];
        record.mark = mark(OPEN);
        record.f = f;
        record.g = g;
        record.parent = parent;

        const Entry entry{uint64_t(order_bits(f)) << 32 | next_sequence++, cell};
        size_t i = heap.size();
        heap.push_back(entry);
        while (i > 0) {
            const size_t up = (i - 1) / 2;
            if (heap[up].key <= entry.key) {
                break;
            }
            heap[i] = heap[up];
            i = up;
        }
        heap[i] = entry;
    }

    // The open node to expand next, or -1 when the open list is empty.
    int32_t pop_open();

    template <int32_t Heuristic, class Grid, class Painter>
    PathOutcome search(const Grid& grid, Painter& painter);

    template <int32_t Heuristic, class Painter>
    void reach(int32_t row, int32_t col, int32_t parent, float parent_g, float cost, Painter& painter)
    {
        const float h = heuristic_estimate(Heuristic, std::fabs(static_cast<float>(row) - goal_row),
                                           std::fabs(static_cast<float>(col) - goal_col));
        const float g = parent_g + cost;
        const float f = (h * weight) + g;
        const int32_t cell = index_of(row, col);
        const Record& record = table[size_t(cell)];
        // A listed node (open or closed) is replaced only by a strictly better f.
        if (seen(record) && !(f < record.f)) {
            return;
        }
        push_open(cell, parent, f, g);
        painter.opened(row, col);
    }

    std::vector<Record> table;
    std::vector<Entry> heap;
    uint32_t generation = 0;
    uint32_t next_sequence = 0;
    uint64_t expanded = 0;

    int32_t rows = 0;
    int32_t cols = 0;
    int32_t start_index = -1;
    int32_t goal_index = -1;
    float goal_row = 0.0f;
    float goal_col = 0.0f;
    int32_t heuristic = 0;
    float weight = 1.0f;
    bool single_step = false;
    bool active = false;
};

template <class Grid, class Painter>
bool GridSearch::begin(const Grid& grid, GridPos start, GridPos goal, int32_t heuristic_kind, float weight_factor,
                       bool step_mode, Painter& painter)
{
    active = false;
    start_index = -1;
    goal_index = -1;
    rows = grid.rows();
    cols = grid.cols();
    heuristic = heuristic_kind;
    weight = weight_factor;
    single_step = step_mode;
    expanded = 0;
    next_sequence = 0;
    heap.clear();

    const size_t cell_count = rows > 0 && cols > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(cols) : 0;
    if (table.size() < cell_count) {
        table.resize(cell_count);
    }
    if (++generation == 1u << 30) { // the mark keeps 30 bits of it
        for (Record& record : table) {
            record.mark = 0;
        }
        generation = 1;
    }

    auto on_grid = [&](GridPos c) { return c.row >= 0 && c.row < rows && c.col >= 0 && c.col < cols; };
    if (on_grid(start)) {
        start_index = index_of(start.row, start.col);
        push_open(start_index, -1, 0.0f, 0.0f);
        painter.opened(start.row, start.col);
    }
    if (!on_grid(start) || grid.blocked(start.row, start.col) || !on_grid(goal) || grid.blocked(goal.row, goal.col)) {
        return false;
    }
    goal_index = index_of(goal.row, goal.col);
    goal_row = static_cast<float>(goal.row);
    goal_col = static_cast<float>(goal.col);
    active = true;
    return true;
}

template <class Grid, class Painter>
PathOutcome GridSearch::run(const Grid& grid, Painter& painter)
{
    if (!active || grid.rows() != rows || grid.cols() != cols) {
        return PathOutcome::Impossible;
    }
    switch (heuristic) {
    case 0:
        return search<0>(grid, painter);
    case 1:
        return search<1>(grid, painter);
    case 2:
        return search<2>(grid, painter);
    case 3:
        return search<3>(grid, painter);
    default:
        return search<-1>(grid, painter);
    }
}

template <int32_t Heuristic, class Grid, class Painter>
PathOutcome GridSearch::search(const Grid& grid, Painter& painter)
{
    for (;;) {
        const int32_t current = pop_open();
        if (current < 0) {
            return PathOutcome::Impossible;
        }
        ++expanded;
        Record& node = table[size_t(current)];
        if (current == goal_index) {
            node.mark = mark(CLOSED); // the goal keeps the open list's colour
            return PathOutcome::Complete;
        }

        const int32_t r = current / cols;
        const int32_t c = current - r * cols;
        const float g = node.g;
        // Which of the eight neighbours are open, without a branch per cell
        // (walls are unpredictable): off-grid candidates are read at a clamped
        // cell and masked out. A diagonal never cuts the corner of a wall or
        // of the grid's edge.
        const int32_t below = std::min(r + 1, rows - 1), above = std::max(r - 1, 0);
        const int32_t after = std::min(c + 1, cols - 1), before = std::max(c - 1, 0);
        const uint32_t down = uint32_t(r + 1 < rows) & uint32_t(!grid.blocked(below, c));
        const uint32_t right = uint32_t(c + 1 < cols) & uint32_t(!grid.blocked(r, after));
        const uint32_t up = uint32_t(r > 0) & uint32_t(!grid.blocked(above, c));
        const uint32_t left = uint32_t(c > 0) & uint32_t(!grid.blocked(r, before));
        const uint32_t down_right = down & right & uint32_t(!grid.blocked(below, after));
        const uint32_t up_right = up & right & uint32_t(!grid.blocked(above, after));
        const uint32_t up_left = up & left & uint32_t(!grid.blocked(above, before));
        const uint32_t down_left = down & left & uint32_t(!grid.blocked(below, before));
        uint32_t open = down | right << 1 | up << 2 | left << 3 | down_right << 4 | up_right << 5 | up_left << 6 |
                        down_left << 7;
        // In neighbour order: the four sides, then the diagonals.
        static constexpr int32_t row_step[8] = {1, 0, -1, 0, 1, -1, -1, 1};
        static constexpr int32_t col_step[8] = {0, 1, 0, -1, 1, 1, -1, -1};
        while (open != 0) {
            const int i = std::countr_zero(open);
            open &= open - 1;
            reach<Heuristic>(r + row_step[i], c + col_step[i], current, g, i < 4 ? 1.0f : diagonal_cost, painter);
        }

        table[size_t(current)].mark = mark(CLOSED);
        painter.closed(r, c);
        if (single_step) {
            return PathOutcome::InProgress;
        }
    }
}
