#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "pathfinding/heuristics.h"
#include "pathfinding/path_query.h"
#include "pathfinding/search_node_record.h"
#include "world/grid_pos.h"

// A painter that paints nothing.
struct NoPainter {
    void opened(int32_t, int32_t) {}
    void closed(int32_t, int32_t) {}
};

// A move filter that keeps every move.
struct AllMoves {
    uint32_t operator()(GridPos) const { return 0xFF; }
};

// A* over an eight-connected grid, one expansion per step or to the end.
//
// Grid: `int32_t rows() const`, `int32_t cols() const`,
// `bool blocked(int32_t row, int32_t col) const` and `uint64_t revision() const`,
// a number that changes whenever a blocked flag may have changed. The search
// keeps its own copy of the blocked flags and copies them again only when the
// revision or the grid's shape changes, so a wall that changes between two
// single steps is seen by the next one, as a search reading the grid would.
// Painter: `opened(row, col)` whenever a node joins the open list (the start
// included), `closed(row, col)` whenever an expanded node joins the closed list.
//
// Expansion order is that of two insertion-ordered lists: the open node with
// the smallest f is expanded, and among equal f the one that joined (or last
// re-joined) the open list first. A heap of (f, push number) keys with lazily
// dropped stale entries gives the same order, and a per-cell table marked with
// the search's generation answers "listed? with which f and g?" without
// scanning or clearing. Nothing is allocated once the buffers have grown to
// the largest map and frontier seen.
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
    PathOutcome run(const Grid& grid, Painter& painter)
    {
        return run(grid, painter, AllMoves{});
    }
    // The same, following from each expanded cell only the moves whose bit
    // (neighbour order) `filter(cell)` sets; the others are never generated.
    template <class Grid, class Painter, class MoveFilter>
    PathOutcome run(const Grid& grid, Painter& painter, const MoveFilter& filter);

    // After Complete: the cells from the start to the goal through the parents.
    void build_path(std::vector<GridPos>& path) const;

    // Drops the current search; a continuing run() then returns Impossible.
    void abandon() { active = false; }

    // Nodes taken from the open list since begin().
    uint64_t expanded_count() const { return expanded; }

    using NodeRecord = SearchNodeRecord;
    // None for a cell the search never listed or off its grid. Scans the
    // open list: meant for a read-out, not for the search's own loop.
    std::optional<NodeRecord> record_of(GridPos cell) const;
    bool has_searched() const { return start_index >= 0; }
    // The goal's g once the goal has been expanded; none before.
    std::optional<float> path_cost() const;
    // The best `limit` current entries of the open list, in the order they
    // would be expanded, and the number of current entries.
    OpenListView open_list(size_t limit) const;

private:
    // 16 bytes per cell. `reached` holds the generation of the search that
    // last listed the cell (an older one means unseen in this search) above
    // the inverted bits of g (see reach_key); `parent` is the index of the
    // cell it was reached from. Open or closed needs no flag: a listed cell is
    // open exactly while the open list holds an entry with its f.
    struct Cell {
        uint64_t reached;
        float f;
        int32_t parent;
    };
    // g is never negative, so its bits order like its value; inverted, a
    // larger key means a smaller g. A cell listed in this search with g gets
    // reach_key(generation, g), and reaching it again with g' can improve on
    // that only if its key is smaller than reach_key(generation, g'): one
    // comparison covers both "unseen in this search" and "g' < g".
    static uint64_t reach_key(uint32_t generation, float g)
    {
        return uint64_t(generation) << 32 | ~std::bit_cast<uint32_t>(g);
    }
    static float g_of(const Cell& cell) { return std::bit_cast<float>(~uint32_t(cell.reached)); }

    // An open list entry. The key holds f's order bits above the push number,
    // so that one unsigned comparison orders by f and then by the order of
    // joining the open list. A cell is listed again only with a strictly lower
    // f, so only its latest entry carries the f of its record, and once that
    // entry has come out (the cell is closed) none does: an entry is current
    // exactly when its f matches the record. Others are dropped as they come out.
    struct Entry {
        uint64_t key;
        GridPos cell;
    };
    static uint32_t order_bits(float f)
    {
        // Negative floats order backwards: flip all their bits, only the sign
        // bit of the others. No f is ever -0: the start's is +0 and every other
        // is the sum of something and a positive g.
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        return bits ^ (uint32_t(int32_t(bits) >> 31) | 0x80000000u);
    }
    static uint64_t heap_key(float f, uint32_t push_number) { return uint64_t(order_bits(f)) << 32 | push_number; }
    // No entry has this key: push numbers stay far below 2^32 - 1.
    static constexpr uint64_t no_key = ~uint64_t(0);

    // A 4-ary min-heap in entries[0, count); the storage past `count` needs
    // room for three more entries.
    static void heap_push(Entry* entries, size_t& count, Entry entry);
    static Entry heap_pop(Entry* entries, size_t& count);

    // Cells are stored row-major with a ring of extra cells around the grid
    // (cols + 2 to a row), so that every neighbour of a grid cell has a record
    // and a blocked flag: the ring is always blocked and never listed.
    int32_t index_of(GridPos cell) const { return (cell.row + 1) * (cols + 2) + (cell.col + 1); }
    GridPos cell_of(int32_t index) const
    {
        return GridPos{.col = index % (cols + 2) - 1, .row = index / (cols + 2) - 1};
    }

    template <class Grid>
    void copy_walls(const Grid& grid);

    template <int32_t Heuristic, class Painter, class MoveFilter>
    PathOutcome search(Painter& painter, const MoveFilter& filter);

    std::vector<Cell> table;
    std::vector<uint8_t> walls; // 1 where blocked, in the layout of `table`
    uint64_t walls_revision = 0;
    int32_t walls_rows = -1; // the shape the walls were copied for
    int32_t walls_cols = -1;

    // The open list is the heap plus one entry set aside: the smallest of the
    // latest pushes. The next expansion usually takes it, which then costs no
    // heap push or pop.
    std::vector<Entry> heap;
    size_t heap_count = 0;
    Entry set_aside{no_key, {}};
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
    set_aside = Entry{no_key, {}};

    const size_t cell_count = rows > 0 && cols > 0 ? size_t(rows + 2) * size_t(cols + 2) : 0;
    if (table.size() < cell_count) {
        table.resize(cell_count, Cell{0, 0.0f, -1});
    }
    if (++generation == ~uint32_t(0)) {
        for (Cell& cell : table) {
            cell.reached = 0;
        }
        generation = 1;
    }

    auto on_grid = [&](GridPos c) { return c.row >= 0 && c.row < rows && c.col >= 0 && c.col < cols; };
    if (on_grid(start)) {
        start_index = index_of(start);
        table[size_t(start_index)] = Cell{reach_key(generation, 0.0f), 0.0f, -1};
        set_aside = Entry{heap_key(0.0f, 0), start};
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

template <class Grid, class Painter, class MoveFilter>
PathOutcome GridSearch::run(const Grid& grid, Painter& painter, const MoveFilter& filter)
{
    if (!active || grid.rows() != rows || grid.cols() != cols) {
        return PathOutcome::Impossible;
    }
    if (grid.revision() != walls_revision || walls_rows != rows || walls_cols != cols) {
        copy_walls(grid);
    }
    switch (heuristic) {
    case 0:
        return search<0>(painter, filter);
    case 1:
        return search<1>(painter, filter);
    case 2:
        return search<2>(painter, filter);
    case 3:
        return search<3>(painter, filter);
    default:
        return search<-1>(painter, filter);
    }
}

template <class Grid>
void GridSearch::copy_walls(const Grid& grid)
{
    walls.assign(size_t(rows + 2) * size_t(cols + 2), 1);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            walls[size_t(index_of(GridPos{.col = c, .row = r}))] = grid.blocked(r, c) ? 1 : 0;
        }
    }
    walls_revision = grid.revision();
    walls_rows = rows;
    walls_cols = cols;
}

template <int32_t Heuristic, class Painter, class MoveFilter>
PathOutcome GridSearch::search(Painter& painter, const MoveFilter& filter)
{
    // In neighbour order: the four sides, then the diagonals.
    static constexpr int32_t row_step[8] = {1, 0, -1, 0, 1, -1, -1, 1};
    static constexpr int32_t col_step[8] = {0, 1, 0, -1, 1, 1, -1, -1};

    // The loop works on local copies of the members: stores into the tables
    // could otherwise alias them and force reloads after every store.
    const int32_t stride = cols + 2;
    int32_t offset[8]; // from a cell's index to its neighbours'
    for (int k = 0; k < 8; ++k) {
        offset[k] = row_step[k] * stride + col_step[k];
    }
    const int32_t goal = goal_index;
    const float goal_r = goal_row;
    const float goal_c = goal_col;
    const float w = weight;
    const uint32_t this_search = generation;
    Cell* const cells = table.data();
    const uint8_t* const blocked = walls.data();
    size_t count = heap_count;
    Entry aside = set_aside;
    uint32_t push_number = next_push;
    uint64_t taken = expanded;
    PathOutcome outcome = PathOutcome::Impossible;

    Entry* open_list = heap.data();
    size_t room = heap.size();
    for (;;) {
        if (count + 11 > room) { // the pushes of one expansion, and three spare entries
            heap.resize(std::max(2 * room, size_t(64)));
            open_list = heap.data();
            room = heap.size();
        }

        // The open node to expand: the smallest current entry, skipping stale ones.
        int32_t current = -1;
        GridPos at{};
        for (;;) {
            Entry entry;
            if (count > 0 && open_list[0].key < aside.key) {
                entry = heap_pop(open_list, count);
            } else if (aside.key != no_key) {
                entry = aside;
                aside.key = no_key;
            } else {
                break;
            }
            const int32_t index = (entry.cell.row + 1) * stride + (entry.cell.col + 1);
            const Cell& cell = cells[index];
            if (order_bits(cell.f) == uint32_t(entry.key >> 32)) {
                current = index;
                at = entry.cell;
                break;
            }
        }
        if (current < 0) {
            outcome = PathOutcome::Impossible;
            break;
        }
        ++taken;
        const Cell& node = cells[current];
        if (current == goal) { // the goal keeps the open list's colour
            outcome = PathOutcome::Complete;
            break;
        }

        // Which of the eight neighbours are open, bit k for neighbour k,
        // without a branch per cell (walls are unpredictable). A diagonal
        // never cuts the corner of a wall or of the grid's edge.
        const uint8_t* const wall = blocked + current;
        uint32_t accepted = uint32_t(!wall[stride]);
        accepted |= uint32_t(!wall[1]) << 1;
        accepted |= uint32_t(!wall[-stride]) << 2;
        accepted |= uint32_t(!wall[-1]) << 3;
        const uint32_t sides = accepted;
        accepted |= (sides & (sides >> 1) & uint32_t(!wall[stride + 1])) << 4;         // down and right
        accepted |= ((sides >> 2) & (sides >> 1) & uint32_t(!wall[1 - stride])) << 5;   // up and right
        accepted |= ((sides >> 2) & (sides >> 3) & uint32_t(!wall[-stride - 1])) << 6;  // up and left
        accepted |= (sides & (sides >> 3) & uint32_t(!wall[stride - 1])) << 7;          // down and left
        accepted &= filter(at);

        // A listed node (open or closed) is replaced only by a strictly better
        // f. Its f was (h * weight) + g with the same h, and float addition is
        // monotonic, so a better f needs a strictly lower g: that cheap test
        // picks the candidates, for all eight without a branch, and only they
        // get the heuristic and the exact test.
        const float step_g[2] = {g_of(node) + 1.0f, g_of(node) + diagonal_cost}; // side, diagonal
        const uint64_t side_key = reach_key(this_search, step_g[0]);
        const uint64_t diagonal_key = reach_key(this_search, step_g[1]);
        const Cell* const here = &node;
        const Cell* const row_below = here + stride;
        const Cell* const row_above = here - stride;
        uint32_t candidates = uint32_t(row_below[0].reached < side_key);
        candidates |= uint32_t(here[1].reached < side_key) << 1;
        candidates |= uint32_t(row_above[0].reached < side_key) << 2;
        candidates |= uint32_t(here[-1].reached < side_key) << 3;
        candidates |= uint32_t(row_below[1].reached < diagonal_key) << 4;
        candidates |= uint32_t(row_above[1].reached < diagonal_key) << 5;
        candidates |= uint32_t(row_above[-1].reached < diagonal_key) << 6;
        candidates |= uint32_t(row_below[-1].reached < diagonal_key) << 7;

        uint32_t to_open = accepted & candidates;
        while (to_open != 0) {
            const int k = std::countr_zero(to_open);
            to_open &= to_open - 1;
            const GridPos next{.col = at.col + col_step[k], .row = at.row + row_step[k]};
            const float g = step_g[k >> 2];
            // Each coordinate becomes a float before the subtraction, as the heuristic is defined.
            const float h = heuristic_estimate(Heuristic, std::fabs(static_cast<float>(next.row) - goal_r),
                                               std::fabs(static_cast<float>(next.col) - goal_c));
            const float f = (h * w) + g;
            Cell& cell = cells[current + offset[k]];
            if (uint32_t(cell.reached >> 32) == this_search && !(f < cell.f)) {
                continue;
            }
            cell = Cell{reach_key(this_search, g), f, current};
            const Entry entry{heap_key(f, push_number), next};
            ++push_number;
            // The smaller of the new entry and the one set aside stays aside;
            // the other joins the heap.
            const bool smaller = entry.key < aside.key;
            const Entry larger = smaller ? aside : entry;
            aside = smaller ? entry : aside;
            if (larger.key != no_key) {
                heap_push(open_list, count, larger);
            }
            painter.opened(entry.cell.row, entry.cell.col);
        }

        painter.closed(at.row, at.col);
        if (single_step) {
            outcome = PathOutcome::InProgress;
            break;
        }
    }

    heap_count = count;
    set_aside = aside;
    next_push = push_number;
    expanded = taken;
    return outcome;
}

inline void GridSearch::heap_push(Entry* entries, size_t& count, Entry entry)
{
    size_t hole = count++;
    while (hole > 0) {
        const size_t parent = (hole - 1) / 4;
        if (entries[parent].key <= entry.key) {
            break;
        }
        entries[hole] = entries[parent];
        hole = parent;
    }
    entries[hole] = entry;
}

// The hole left at the root sinks along the smallest children to the bottom,
// then the last entry rises into it from there: the last entry nearly always
// belongs near the bottom, so this saves a comparison on every level.
inline GridSearch::Entry GridSearch::heap_pop(Entry* entries, size_t& count)
{
    const Entry top = entries[0];
    const Entry last = entries[--count];
    // Past the end, children compare as largest.
    entries[count].key = no_key;
    entries[count + 1].key = no_key;
    entries[count + 2].key = no_key;
    size_t hole = 0;
    for (size_t child = 1; child < count; child = 4 * hole + 1) {
        // The smallest of four without a branch: the outcome is unpredictable.
        const uint64_t k0 = entries[child].key, k1 = entries[child + 1].key;
        const uint64_t k2 = entries[child + 2].key, k3 = entries[child + 3].key;
        const size_t a = child + size_t(k1 < k0);
        const size_t b = child + 2 + size_t(k3 < k2);
        const size_t smallest = a + (b - a) * size_t(std::min(k2, k3) < std::min(k0, k1));
        entries[hole] = entries[smallest];
        hole = smallest;
    }
    while (hole > 0) {
        const size_t parent = (hole - 1) / 4;
        if (entries[parent].key <= last.key) {
            break;
        }
        entries[hole] = entries[parent];
        hole = parent;
    }
    entries[hole] = last;
    return top;
}
