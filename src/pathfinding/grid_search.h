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
// re-joined) the open list first. A binary heap of (f, push number) keys with
// lazily dropped stale entries gives the same order, and a per-cell table
// marked with the search's generation answers "open? closed? which f?"
// without scanning or clearing. Walls are read from the grid at every
// expansion, as the list search does, so a wall that changes between two
// single steps is seen by the next one. Nothing is allocated once the buffers
// have grown to the largest map and frontier seen.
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

    // 16 bytes per cell. `mark` holds the generation that last
    // wrote the record (an older one means unseen in this search) and the list
    // state; `parent` is the index of the cell it was reached from.
    struct Cell {
        uint32_t mark;
        float f;
        float g;
        int32_t parent;
    };

    // A heap key: f's order bits above the push number, so that one unsigned
    // comparison orders by f and then by the order of joining the open list.
    // A cell's f only ever drops when it is listed again, so a key is current
    // exactly while its cell is open with the same f.
    static uint32_t order_bits(float f)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(f + 0.0f); // -0 becomes +0, which compares equal anyway
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }
    static uint64_t heap_key(float f, uint32_t push_number) { return uint64_t(order_bits(f)) << 32 | push_number; }

    struct Entry {
        uint64_t key;
        GridPos cell;
    };
    static void heap_push(Entry* keys, size_t& count, Entry entry);
    static Entry heap_pop(Entry* keys, size_t& count);

    uint32_t mark(State state) const { return generation << 2 | state; }

    // Records are row-major with the border ring: (cols + 2) to a row.
    int32_t index_of(GridPos cell) const { return (cell.row + 1) * (cols + 2) + (cell.col + 1); }
    GridPos cell_of(int32_t index) const
    {
        return GridPos{.col = index % (cols + 2) - 1, .row = index / (cols + 2) - 1};
    }

    // Room for the eight pushes of one expansion.
    void make_room()
    {
        if (heap_count + 12 > heap.size()) {
            grow();
        }
    }
    void grow();

    template <int32_t Heuristic, class Grid, class Painter>
    PathOutcome search(const Grid& grid, Painter& painter);

    std::vector<Cell> table;
    // The open list's keys as a binary min-heap in heap[0, heap_count).
    std::vector<Entry> heap;
    size_t heap_count = 0;
    // The smallest key of the latest pushes waits here rather than in the
    // heap: the next expansion usually takes it, without a heap push or pop.
    // No key is ~0 (push numbers never get near 2^32 - 1), which marks it empty.
    static constexpr uint64_t no_key = ~uint64_t(0);
    Entry waiting{no_key, {}};
    // The cell of every push of this search, by push number.
    uint32_t next_push = 0;
    uint32_t generation = 0;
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
    next_push = 0;
    heap_count = 0;
    waiting = Entry{no_key, {}};

    // A ring of never-listed cells around the grid, so that every neighbour
    // of a grid cell has a record.
    const size_t cell_count =
        rows > 0 && cols > 0 ? static_cast<size_t>(rows + 2) * static_cast<size_t>(cols + 2) : 0;
    if (table.size() < cell_count) {
        table.resize(cell_count, Cell{0, 0.0f, 0.0f, -1});
    }
    if (++generation == 1u << 30) { // the mark keeps 30 bits of it
        for (Cell& cell : table) {
            cell.mark = 0;
        }
        generation = 1;
    }

    auto on_grid = [&](GridPos c) { return c.row >= 0 && c.row < rows && c.col >= 0 && c.col < cols; };
    if (on_grid(start)) {
        start_index = index_of(start);
        table[size_t(start_index)] = Cell{mark(OPEN), 0.0f, 0.0f, -1};
        make_room();
        waiting = Entry{heap_key(0.0f, 0), start};
        next_push = 1;
        painter.opened(start.row, start.col);
    }
    if (!on_grid(start) || grid.blocked(start.row, start.col) || !on_grid(goal) || grid.blocked(goal.row, goal.col)) {
        return false;
    }
    goal_index = index_of(goal);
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
    // In neighbour order: the four sides, then the diagonals.
    static constexpr int32_t row_step[8] = {1, 0, -1, 0, 1, -1, -1, 1};
    static constexpr int32_t col_step[8] = {0, 1, 0, -1, 1, 1, -1, -1};

    // The loop works on local copies of the members: stores into the tables
    // could otherwise alias them and force a reload after every store.
    const int32_t row_count = rows;
    const int32_t col_count = cols;
    const int32_t stride = cols + 2;
    int32_t offset[8]; // from a record to its neighbours' records
    for (int k = 0; k < 8; ++k) {
        offset[k] = row_step[k] * stride + col_step[k];
    }
    const int32_t goal = goal_index;
    const float goal_r = goal_row;
    const float goal_c = goal_col;
    const float w = weight;
    const uint32_t this_search = generation;
    const uint32_t open_mark = mark(OPEN);
    const uint32_t closed_mark = mark(CLOSED);
    size_t count = heap_count;
    Entry best_pushed = waiting;
    uint32_t push_number = next_push;
    uint64_t taken = expanded;
    PathOutcome outcome = PathOutcome::Impossible;

    for (;;) {
        heap_count = count;
        next_push = push_number;
        make_room();
        Cell* const cells = table.data();
        Entry* const keys = heap.data();

        // The open node to expand: the smallest current key, skipping stale ones.
        int32_t current = -1;
        GridPos at{};
        for (;;) {
            Entry entry;
            if (count > 0 && keys[0].key < best_pushed.key) {
                entry = heap_pop(keys, count);
            } else if (best_pushed.key != no_key) {
                entry = best_pushed;
                best_pushed.key = no_key;
            } else {
                break;
            }
            at = entry.cell;
            const uint64_t key = entry.key;
            const int32_t index = (at.row + 1) * stride + (at.col + 1);
            const Cell& cell = cells[index];
            if (cell.mark == open_mark && order_bits(cell.f) == uint32_t(key >> 32)) {
                current = index;
                break;
            }
        }
        if (current < 0) {
            outcome = PathOutcome::Impossible;
            break;
        }
        ++taken;
        Cell& node = cells[current];
        if (current == goal) {
            node.mark = closed_mark; // the goal keeps the open list's colour
            outcome = PathOutcome::Complete;
            break;
        }

        const int32_t r = at.row;
        const int32_t c = at.col;
        // Which of the eight neighbours are open, bit k for neighbour k. The
        // walls are read without a branch per cell (they are unpredictable);
        // at the grid's edge off-grid candidates are read at a clamped cell
        // and masked out. A diagonal never cuts the corner of a wall or of the
        // grid's edge.
        auto open_neighbours = [&](int32_t below, int32_t above, int32_t after, int32_t before, uint32_t inside) {
            uint32_t open = (inside & 1) & uint32_t(!grid.blocked(below, c));
            open |= (inside & 2) & (uint32_t(!grid.blocked(r, after)) << 1);
            open |= (inside & 4) & (uint32_t(!grid.blocked(above, c)) << 2);
            open |= (inside & 8) & (uint32_t(!grid.blocked(r, before)) << 3);
            const uint32_t sides = open;
            open |= (sides & (sides >> 1) & uint32_t(!grid.blocked(below, after))) << 4;        // down and right
            open |= ((sides >> 2) & (sides >> 1) & uint32_t(!grid.blocked(above, after))) << 5;  // up and right
            open |= ((sides >> 2) & (sides >> 3) & uint32_t(!grid.blocked(above, before))) << 6; // up and left
            open |= (sides & (sides >> 3) & uint32_t(!grid.blocked(below, before))) << 7;       // down and left
            return open;
        };
        uint32_t accepted;
        if (r > 0 && r + 1 < row_count && c > 0 && c + 1 < col_count) {
            accepted = open_neighbours(r + 1, r - 1, c + 1, c - 1, 15);
        } else {
            const uint32_t inside = uint32_t(r + 1 < row_count) | uint32_t(c + 1 < col_count) << 1 |
                                    uint32_t(r > 0) << 2 | uint32_t(c > 0) << 3;
            accepted = open_neighbours(std::min(r + 1, row_count - 1), std::max(r - 1, 0),
                                       std::min(c + 1, col_count - 1), std::max(c - 1, 0), inside);
        }

        // A listed node (open or closed) is replaced only by a strictly better
        // f. Its f was (h * weight) + g with the same h, and float addition is
        // monotonic, so a better f needs a strictly lower g: that cheap test
        // picks the candidates, for all eight without a branch (the border
        // ring keeps every record read inside the table), and only they get
        // the heuristic and the exact test.
        const float side_g = node.g + 1.0f;
        const float diagonal_g = node.g + diagonal_cost;
        const float step_g[2] = {side_g, diagonal_g};
        const Cell* const row_below = &node + stride;
        const Cell* const row_above = &node - stride;
        auto may_improve = [&](const Cell& cell, float g) {
            return uint32_t((cell.mark >> 2) != this_search) | uint32_t(g < cell.g);
        };
        uint32_t candidates = may_improve(row_below[0], side_g);
        candidates |= may_improve((&node)[1], side_g) << 1;
        candidates |= may_improve(row_above[0], side_g) << 2;
        candidates |= may_improve((&node)[-1], side_g) << 3;
        candidates |= may_improve(row_below[1], diagonal_g) << 4;
        candidates |= may_improve(row_above[1], diagonal_g) << 5;
        candidates |= may_improve(row_above[-1], diagonal_g) << 6;
        candidates |= may_improve(row_below[-1], diagonal_g) << 7;

        // Each coordinate becomes a float before the subtraction, as the
        // heuristic is defined.
        const float dr[3] = {std::fabs(static_cast<float>(r - 1) - goal_r), std::fabs(static_cast<float>(r) - goal_r),
                             std::fabs(static_cast<float>(r + 1) - goal_r)};
        const float dc[3] = {std::fabs(static_cast<float>(c - 1) - goal_c), std::fabs(static_cast<float>(c) - goal_c),
                             std::fabs(static_cast<float>(c + 1) - goal_c)};
        uint32_t to_open = accepted & candidates;
        while (to_open != 0) {
            const int k = std::countr_zero(to_open);
            to_open &= to_open - 1;
            const float g = step_g[k >> 2];
            const float f = (heuristic_estimate(Heuristic, dr[row_step[k] + 1], dc[col_step[k] + 1]) * w) + g;
            Cell& cell = cells[current + offset[k]];
            if ((cell.mark >> 2) == this_search && !(f < cell.f)) {
                continue;
            }
            cell = Cell{open_mark, f, g, current};
            const GridPos neighbour{.col = c + col_step[k], .row = r + row_step[k]};
            // The smaller of the new key and the waiting one waits; the other joins the heap.
            const Entry entry{heap_key(f, push_number), neighbour};
            const bool smaller = entry.key < best_pushed.key;
            const Entry larger = smaller ? best_pushed : entry;
            best_pushed = smaller ? entry : best_pushed;
            if (larger.key != no_key) {
                heap_push(keys, count, larger);
            }
            ++push_number;
            painter.opened(neighbour.row, neighbour.col);
        }

        node.mark = closed_mark;
        painter.closed(r, c);
        if (single_step) {
            outcome = PathOutcome::InProgress;
            break;
        }
    }

    heap_count = count;
    waiting = best_pushed;
    next_push = push_number;
    expanded = taken;
    return outcome;
}

inline void GridSearch::heap_push(Entry* keys, size_t& count, Entry entry)
{
    size_t hole = count++;
    while (hole > 0) {
        const size_t parent = (hole - 1) / 4;
        if (keys[parent].key <= entry.key) {
            break;
        }
        keys[hole] = keys[parent];
        hole = parent;
    }
    keys[hole] = entry;
}

inline GridSearch::Entry GridSearch::heap_pop(Entry* keys, size_t& count)
{
    const Entry top = keys[0];
    const Entry last = keys[--count];
    keys[count].key = no_key;
    keys[count + 1].key = no_key;
    keys[count + 2].key = no_key;
    keys[count + 3].key = no_key;
    size_t hole = 0;
    for (size_t child = 1; child < count; child = 4 * hole + 1) {
        const size_t a = child + size_t(keys[child + 1].key < keys[child].key);
        const size_t b = child + 2 + size_t(keys[child + 3].key < keys[child + 2].key);
        const size_t best = a + (b - a) * size_t(keys[b].key < keys[a].key);
        keys[hole] = keys[best];
        hole = best;
    }
    while (hole > 0) {
        const size_t parent = (hole - 1) / 4;
        if (keys[parent].key <= last.key) {
            break;
        }
        keys[hole] = keys[parent];
        hole = parent;
    }
    keys[hole] = last;
    return top;
}
