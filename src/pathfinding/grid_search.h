#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pathfinding/heuristics.h"
#include "pathfinding/path_query.h"

// One cell of a search.
struct SearchCell {
    int32_t col = 0;
    int32_t row = 0;
    bool operator==(const SearchCell&) const = default;
};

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
// per-cell table stamped with the search's generation answers "open? closed?
// which f?" without scanning. Nothing is allocated once the buffers have grown
// to the largest map and frontier seen.
class GridSearch {
public:
    // Starts a new search from scratch. False, with nothing expanded, when the
    // start or the goal is off the grid or blocked.
    template <class Grid, class Painter>
    bool begin(const Grid& grid, SearchCell start, SearchCell goal, int32_t heuristic, float weight,
               bool single_step, Painter& painter);

    // Expands one node (single step) or until the search ends. InProgress only
    // in single-step mode; Impossible once the open list runs empty, and also
    // when there is no search to continue or the grid has changed shape.
    template <class Grid, class Painter>
    PathOutcome run(const Grid& grid, Painter& painter);

    // After Complete: the cells from the start to the goal through the parents.
    void build_path(std::vector<SearchCell>& path) const;

    // Drops the current search; a continuing run() then returns Impossible.
    void abandon() { active = false; }

    // Nodes taken from the open list since begin().
    uint64_t expanded_count() const { return expanded; }

private:
    enum State : uint8_t { UNSEEN, OPEN, CLOSED };

    struct Record {
        uint32_t stamp = 0; // generation that last wrote the record; older means unseen
        uint32_t sequence = 0;
        float f = 0.0f;
        float g = 0.0f;
        int32_t parent = -1;
        State state = UNSEEN;
    };

    struct Entry {
        float f;
        uint32_t sequence;
        int32_t cell;
    };

    // Heap order: the smallest f on top, then the earliest sequence number.
    static bool after(const Entry& a, const Entry& b)
    {
        return a.f > b.f || (a.f == b.f && a.sequence > b.sequence);
    }

    int32_t index_of(int32_t row, int32_t col) const { return row * cols + col; }
    SearchCell cell_of(int32_t index) const { return SearchCell{.col = index % cols, .row = index / cols}; }

    void push_open(int32_t cell, int32_t parent, float f, float g);
    int32_t pop_open();

    template <class Painter>
    void reach(int32_t row, int32_t col, int32_t parent, float parent_g, float cost, Painter& painter);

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
bool GridSearch::begin(const Grid& grid, SearchCell start, SearchCell goal, int32_t heuristic_kind, float weight_factor,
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
    if (++generation == 0) {
        for (Record& record : table) {
            record.stamp = 0;
        }
        generation = 1;
    }

    auto on_grid = [&](SearchCell c) { return c.row >= 0 && c.row < rows && c.col >= 0 && c.col < cols; };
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
    for (;;) {
        const int32_t current = pop_open();
        if (current < 0) {
            return PathOutcome::Impossible;
        }
        ++expanded;
        if (current == goal_index) {
            table[current].state = CLOSED; // the goal keeps the open list's colour
            return PathOutcome::Complete;
        }
        table[current].state = UNSEEN; // in neither list while it is expanded

        const int32_t r = current / cols;
        const int32_t c = current % cols;
        const float g = table[current].g;
        const bool down = r + 1 < rows && !grid.blocked(r + 1, c);
        const bool right = c + 1 < cols && !grid.blocked(r, c + 1);
        const bool up = r > 0 && !grid.blocked(r - 1, c);
        const bool left = c > 0 && !grid.blocked(r, c - 1);
        if (down) {
            reach(r + 1, c, current, g, 1.0f, painter);
        }
        if (right) {
            reach(r, c + 1, current, g, 1.0f, painter);
        }
        if (up) {
            reach(r - 1, c, current, g, 1.0f, painter);
        }
        if (left) {
            reach(r, c - 1, current, g, 1.0f, painter);
        }
        // A diagonal never cuts the corner of a wall or of the grid's edge.
        if (down && right && !grid.blocked(r + 1, c + 1)) {
            reach(r + 1, c + 1, current, g, diagonal_cost, painter);
        }
        if (up && right && !grid.blocked(r - 1, c + 1)) {
            reach(r - 1, c + 1, current, g, diagonal_cost, painter);
        }
        if (up && left && !grid.blocked(r - 1, c - 1)) {
            reach(r - 1, c - 1, current, g, diagonal_cost, painter);
        }
        if (down && left && !grid.blocked(r + 1, c - 1)) {
            reach(r + 1, c - 1, current, g, diagonal_cost, painter);
        }

        table[current].state = CLOSED;
        painter.closed(r, c);
        if (single_step) {
            return PathOutcome::InProgress;
        }
    }
}

template <class Painter>
void GridSearch::reach(int32_t row, int32_t col, int32_t parent, float parent_g, float cost, Painter& painter)
{
    const float h = heuristic_estimate(heuristic, std::fabs(static_cast<float>(row) - goal_row),
                                       std::fabs(static_cast<float>(col) - goal_col));
    const float g = parent_g + cost;
    const float f = (h * weight) + g;
    const int32_t cell = index_of(row, col);
    const Record& record = table[cell];
    // A listed node (open or closed) is replaced only by a strictly better f.
    if (record.stamp == generation && !(f < record.f)) {
        return;
    }
    push_open(cell, parent, f, g);
    painter.opened(row, col);
}
