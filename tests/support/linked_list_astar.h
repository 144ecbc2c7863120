/*
 * Runs a weighted A* over a grid that offers rows, cols and blocked, with both lists threaded by
 * index through one node vector. A query goes through begin, then run, called again while it
 * returns InProgress, and build_path once run has returned Complete. Grid and painter are passed
 * to each call rather than kept, while the lists, goal and settings carry over between steps.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pathfinding/grid_search.h"
#include "pathfinding/path_query.h"

// The search written the plain way, as a reference for GridSearch: an open and
// a closed doubly-linked list of nodes in insertion order, the minimum found by
// a full scan from the front (a later node wins only with a strictly smaller
// f), membership by scans from the front. Quadratic and obviously right.
// Same interface as GridSearch.
class LinkedListAStar {
public:
    template <class Grid, class Painter>
    bool begin(const Grid& grid, GridPos start_cell, GridPos goal_cell, int32_t heuristic_kind,
               float weight_factor, bool step_mode, Painter& painter)
    {
        active = false;
        start = start_cell;
        goal = goal_cell;
        heuristic = heuristic_kind;
        weight = weight_factor;
        single_step = step_mode;
        expanded = 0;
        nodes.clear();
        open = {};
        closed = {};

        // The start gets f = 0 instead of its estimate. With a weight of zero or more no later f
        // is smaller, so the start is not listed again and keeps `none` as its parent.
        append(open, {start, none, 0.0f, 0.0f});
        if (on_grid(grid, start)) {
            painter.opened(start.row, start.col);
        }
        // on_grid comes before blocked, so blocked is not asked about a cell outside. A refused
        // query leaves active false, and run then answers Impossible.
        if (!on_grid(grid, start) || grid.blocked(start.row, start.col) || !on_grid(grid, goal) ||
            grid.blocked(goal.row, goal.col)) {
            return false;
        }
        active = true;
        return true;
    }

    template <class Grid, class Painter>
    PathOutcome run(const Grid& grid, Painter& painter)
    {
        if (!active) {
            return PathOutcome::Impossible;
        }
        for (;;) {
            if (open.head < 0) {
                return PathOutcome::Impossible;
            }
            int32_t best = open.head;
            for (int32_t at = nodes[best].next; at >= 0; at = nodes[at].next) {
                if (nodes[at].f < nodes[best].f) {
                    best = at;
                }
            }
            // A copy, because the appends below can reallocate nodes and would leave a reference
            // dangling.
            const Node node = nodes[best];
            unlink(open, best);
            ++expanded;
            // The goal counts as expanded but is not painted as closed. Appending it makes it the
            // closed list's tail, where build_path starts.
            if (node.cell == goal) {
                append(closed, node);
                return PathOutcome::Complete;
            }

            const int32_t r = node.cell.row;
            const int32_t c = node.cell.col;
            // Column first, then row. The order matters: neighbours are appended in it, and among
            // equal f the earlier one is expanded first.
            const GridPos candidates[8] = {{c, r + 1},     {c + 1, r},     {c, r - 1},     {c - 1, r},
                                              {c + 1, r + 1}, {c + 1, r - 1}, {c - 1, r - 1}, {c - 1, r + 1}};
            bool accepted[8] = {};
            for (int i = 0; i < 4; ++i) {
                accepted[i] = on_grid(grid, candidates[i]) && !grid.blocked(candidates[i].row, candidates[i].col);
            }
            // The two side steps each diagonal lies between: candidate 4, at (c + 1, r + 1), needs
            // 0 (r + 1) and 1 (c + 1). If both are on the grid, so is the diagonal, which is why
            // only its wall is tested.
            const int needs[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
            for (int i = 4; i < 8; ++i) {
                accepted[i] = accepted[needs[i - 4][0]] && accepted[needs[i - 4][1]] &&
                              !grid.blocked(candidates[i].row, candidates[i].col);
            }

            for (int i = 0; i < 8; ++i) {
                if (!accepted[i]) {
                    continue;
                }
                const GridPos n = candidates[i];
                const float h = estimate(n);
                const float cost = std::abs(n.row - r) == 1 && std::abs(n.col - c) == 1 ? 1.4142135f : 1.0f;
                const float g = node.g + cost;
                const float f = (h * weight) + g;
                const int32_t in_open = find(open, n);
                // Both lookups are made before either list changes, so just one of the three cases
                // below can apply. On equal f the old entry and its parent stay.
                const int32_t in_closed = find(closed, n);
                const Node reached{n, node.cell, f, g};
                if (in_open >= 0 && f < nodes[in_open].f) {
                    unlink(open, in_open);
                    append(open, reached);
                    painter.opened(n.row, n.col);
                }
                // A closed cell can still be improved when the estimate is too high: heuristic 2
                // gives 2 for one diagonal step that costs 1.41.
                if (in_closed >= 0 && f < nodes[in_closed].f) {
                    unlink(closed, in_closed);
                    append(open, reached);
                    painter.opened(n.row, n.col);
                }
                if (in_open < 0 && in_closed < 0) {
                    append(open, reached);
                    painter.opened(n.row, n.col);
                }
            }

            append(closed, node);
            painter.closed(node.cell.row, node.cell.col);
            // A step that empties the open list still returns InProgress; the next call finds it
            // empty and returns Impossible.
            if (single_step) {
                return PathOutcome::InProgress;
            }
        }
    }

    // From the goal through the parents, each looked up in the closed list
    // (or, for a parent re-listed since, in the open list), up to the start.
    void build_path(std::vector<GridPos>& path) const
    {
        path.clear();
        path.push_back(goal);
        GridPos at = goal;
        // The closed tail is the goal only after Complete. If start and goal are the same cell,
        // the loop is skipped and the path holds that one cell.
        GridPos p = nodes[closed.tail].parent;
        while (!(at == start) && !(p == none)) {
            int32_t node = find(closed, p);
            if (node < 0) {
                node = find(open, p);
            }
            path.push_back(nodes[node].cell);
            at = nodes[node].cell;
            p = nodes[node].parent;
        }
        std::reverse(path.begin(), path.end());
    }

    uint64_t expanded_count() const { return expanded; }

private:
    struct Node {
        GridPos cell;
        GridPos parent;
        float f;
        float g;
        // Indices into nodes; -1 marks the end of the list.
        int32_t prev = -1;
        int32_t next = -1;
    };
    struct List {
        int32_t head = -1;
        int32_t tail = -1;
    };
    static constexpr GridPos none{-1, -1};

    template <class Grid>
    static bool on_grid(const Grid& grid, GridPos c)
    {
        return c.row >= 0 && c.row < grid.rows() && c.col >= 0 && c.col < grid.cols();
    }

    float estimate(GridPos n) const
    {
        const float dr = std::fabs(float(n.row) - float(goal.row));
        const float dc = std::fabs(float(n.col) - float(goal.col));
        // For dr = 3 and dc = 5 the kinds 0 to 3 give about 6.24, 5, 8 and 5.83; another kind
        // gives 0, which leaves the search to go by g alone. Regrouping the float sums could
        // change the last bits of f and with them the order of expansion.
        switch (heuristic) {
        case 0:
            return ((std::min(dr, dc) * 1.4142135f) + std::max(dr, dc)) - std::min(dr, dc);
        case 1:
            return std::max(dr, dc);
        case 2:
            return dr + dc;
        case 3:
            return std::sqrt(dr * dr + dc * dc);
        default:
            return 0.0f;
        }
    }

    // Every appended node gets a fresh slot; unlinked slots are not reused.
    void append(List& list, Node node)
    {
        // Overwrites the links copied along with a node taken from another list.
        node.prev = list.tail;
        node.next = -1;
        const int32_t at = int32_t(nodes.size());
        nodes.push_back(node);
        if (list.tail >= 0) {
            nodes[list.tail].next = at;
        } else {
            list.head = at;
        }
        list.tail = at;
    }

    void unlink(List& list, int32_t at)
    {
        // The node does not record which list holds it, so the caller must pass the right one, or
        // the wrong head or tail would change.
        const Node& node = nodes[at];
        (node.prev >= 0 ? nodes[node.prev].next : list.head) = node.next;
        (node.next >= 0 ? nodes[node.next].prev : list.tail) = node.prev;
    }

    int32_t find(const List& list, GridPos cell) const
    {
        for (int32_t at = list.head; at >= 0; at = nodes[at].next) {
            if (nodes[at].cell == cell) {
                return at;
            }
        }
        return -1;
    }

    // Slots of both lists; indices stay valid as it grows, and begin empties it.
    std::vector<Node> nodes;
    List open;
    List closed;
    GridPos start;
    GridPos goal;
    int32_t heuristic = 0;
    float weight = 1.0f;
    bool single_step = false;
    bool active = false;
    // Counts a cell again when it is re-listed and expanded once more.
    uint64_t expanded = 0;
};
