/*
 * Searches a grid by jumping between cells where a path may turn, with the length of each jump
 * read from a table instead of scanned. prepare() fills that table and must have run for the same
 * grid before run() will search. begin() lists the start; run() takes the smallest current entry
 * off the frontier, expand() turns table values into target cells, and relax() lists those that
 * improve. build_path() fills in the cells between jump points. A node belongs to the search only
 * while it carries the current generation.
 */
#include "pathfinding/jps_plus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pathfinding/heuristics.h"
#include "pathfinding/search_keys.h"

namespace {

// The move with the given row and column step (each -1, 0 or 1, not both 0).
int move_of(int32_t dr, int32_t dc)
{
    for (int m = 0; m < 8; ++m) {
        if (move_row[m] == dr && move_col[m] == dc) {
            return m;
        }
    }
    // Also the answer for (0, 0), which prepare() asks for when a straight move lacks a row or
    // column part.
    return -1;
}

int32_t sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

// The moves worth following from `at` entered with the straight move
// `arrival`: straight on, and towards each side cell open there but blocked
// beside the cell before (a forced neighbour), both side and diagonal.
uint32_t straight_on(const WallGrid& grid, GridPos at, int arrival)
{
    const int32_t dr = move_row[arrival], dc = move_col[arrival];
    uint32_t moves = 1u << arrival;
    for (const int32_t s : {1, -1}) {
        // Steps sideways to the move. Moving right, (0, 1), gives (1, 0) and (-1, 0): if the cell
        // below is open and the one below the previous cell is not, down and down-right are added.
        const int32_t qr = dc * s, qc = dr * s;
        if (grid.open(at.row + qr, at.col + qc) && !grid.open(at.row - dr + qr, at.col - dc + qc)) {
            moves |= 1u << move_of(qr, qc);
            moves |= 1u << move_of(dr + qr, dc + qc);
        }
    }
    return moves;
}

// std heaps keep the largest on top: the largest here is the smallest key.
struct LaterKey {
    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const
    {
        return a.key > b.key;
    }
};

} // namespace

// A positive value n means a jump point n steps away. Otherwise the magnitude is the number of
// free steps before the run ends, 0 if not even one step is possible.
int32_t JpsPlus::jump_distance(GridPos cell, int move) const
{
    return distances[size_t(cell.row * prepared_cols + cell.col) * 8 + size_t(move)];
}

bool JpsPlus::prepare(const WallGrid& grid, const BuildControl&)
{
    // The table depends on the walls alone, so a new start or goal needs no rebuild.
    if (grid.hash == prepared_hash && grid.rows == prepared_rows && grid.cols == prepared_cols) {
        return true;
    }
    prepared_hash = grid.hash;
    prepared_rows = grid.rows;
    prepared_cols = grid.cols;
    ++preprocessed;
    distances.assign(grid.cell_count() * 8, 0);
    auto at = [&](int32_t r, int32_t c, int m) -> int32_t& { return distances[size_t(r * grid.cols + c) * 8 + size_t(m)]; };
    // Continues a run from the next cell: one step more, jump point or wall alike.
    auto extend = [](int32_t next) { return next > 0 ? next + 1 : next - 1; };

    // Straight runs first (the diagonals read them), each direction visiting
    // the cells nearer its end first.
    for (int m = 0; m < 8; ++m) {
        const int32_t dr = move_row[m], dc = move_col[m];
        const bool diagonal = m >= 4;
        const int sides[2] = {move_of(dr, 0), move_of(0, dc)}; // of a diagonal
        for (int32_t i = 0; i < grid.rows; ++i) {
            // The cell one step ahead must already be filled in, so moving down starts at the last
            // row and moving up at the first.
            const int32_t r = dr > 0 ? grid.rows - 1 - i : i;
            for (int32_t j = 0; j < grid.cols; ++j) {
                const int32_t c = dc > 0 ? grid.cols - 1 - j : j;
                if (grid.blocked(r, c) || !move_allowed(grid, r, c, m)) {
                    continue; // stays 0
                }
                const int32_t nr = r + dr, nc = c + dc;
                bool jump_point;
                if (!diagonal) {
                    // Entering (nr, nc): a side cell open there but blocked beside
                    // (r, c) can only be reached through it.
                    jump_point = false;
                    for (const int32_t s : {1, -1}) {
                        const int32_t qr = dc * s, qc = dr * s;
                        jump_point = jump_point || (grid.open(nr + qr, nc + qc) && !grid.open(r + qr, c + qc));
                    }
                } else {
                    // A diagonal run stops where one of its two straight parts leads on to a jump
                    // point. Straight moves have the lower numbers, so their values are complete
                    // by now.
                    jump_point = at(nr, nc, sides[0]) > 0 || at(nr, nc, sides[1]) > 0;
                }
                // In a closed corridor of four cells the runs to the right are -3, -2, -1, 0. If
                // the third cell is a jump point, the first two hold 2 and 1.
                at(r, c, m) = jump_point ? 1 : extend(at(nr, nc, m));
            }
        }
    }
    return true;
}

bool JpsPlus::begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter)
{
    const GridPos start = request.start, goal = request.goal;
    active = false;
    expanded = 0;
    push_number = 0;
    frontier.clear();
    start_index = -1;
    goal_index = -1;
    found = false;
    kept.clear();
    heuristic = request.heuristic;
    weight = request.weight;
    single_step = request.single_step;
    // Only the address is kept, so the grid has to outlive the search and later build_path()
    // calls.
    walls = &grid;

    if (grid.on_grid(start.row, start.col)) {
        painter.opened(start.row, start.col);
    }
    if (!grid.open(start) || !grid.open(goal)) {
        return false;
    }
    if (nodes.size() < grid.cell_count()) {
        nodes.resize(grid.cell_count(), Node{0, -1, 0.0f, 0.0f, -1});
    }
    // A new generation disowns the nodes of earlier searches without clearing them. When it wraps
    // to 0 they are reset for real, as 0 marks nodes never listed.
    if (++generation == 0) {
        for (Node& node : nodes) {
            node.generation = 0;
        }
        generation = 1;
    }
    start_index = grid.index_of(start);
    goal_index = grid.index_of(goal);
    searched_rows = grid.rows;
    searched_cols = grid.cols;
    goal_cell = goal;
    // There is no arrival move, so expand() considers all eight from here.
    nodes[size_t(start_index)] = Node{generation, -1, 0.0f, 0.0f, -1};
    frontier.push_back(Entry{open_key(0.0f, push_number++), start_index});
    active = true;
    return true;
}

PathOutcome JpsPlus::run(const WallGrid& grid, SearchPainter& painter)
{
    // The jump table is valid only for the grid given to prepare(). On a mismatch the search is
    // dropped, and later calls return Impossible until a new begin().
    if (!active || grid.hash != prepared_hash || grid.rows != prepared_rows || grid.cols != prepared_cols) {
        active = false;
        return PathOutcome::Impossible;
    }
    walls = &grid;
    for (;;) {
        int32_t current = -1;
        while (!frontier.empty()) {
            std::pop_heap(frontier.begin(), frontier.end(), LaterKey{});
            const Entry entry = frontier.back();
            frontier.pop_back();
            // A node listed at f 12 and again at 10 has two entries: the one at 10 comes out
            // first, and the other no longer matches and is dropped.
            if (f_order_bits(nodes[size_t(entry.cell)].f) == uint32_t(entry.key >> 32)) {
                current = entry.cell;
                break;
            }
        }
        if (current < 0) {
            return PathOutcome::Impossible;
        }
        ++expanded;
        if (keeping) {
            const Node& node = nodes[size_t(current)];
            kept.push_back({grid.cell_of(current), node.g, node.f});
        }
        // Tested on expansion and not on listing, since a cheaper way to the goal may still turn
        // up while it waits.
        if (current == goal_index) {
            found = true;
            return PathOutcome::Complete;
        }
        expand(current, painter);
        const GridPos cell = grid.cell_of(current);
        painter.closed(cell.row, cell.col);
        if (single_step) {
            return PathOutcome::InProgress;
        }
    }
}

void JpsPlus::expand(int32_t index, SearchPainter& painter)
{
    const WallGrid& grid = *walls;
    const GridPos at = grid.cell_of(index);
    const int arrival = nodes[size_t(index)].arrival;

    // The moves worth following: every one from the start; straight on, and
    // towards a forced neighbour, after a straight move; straight on and both
    // sides of it after a diagonal move.
    uint32_t moves = 0;
    if (arrival < 0) {
        moves = 0xFF;
    } else if (arrival < 4) {
        moves = straight_on(grid, at, arrival);
    } else {
        const int32_t dr = move_row[arrival], dc = move_col[arrival];
        moves = 1u << arrival | 1u << move_of(dr, 0) | 1u << move_of(0, dc);
    }

    if (bounds) {
        moves &= bounds->allowed_moves(at, goal_cell);
    }

    const int32_t to_goal_r = goal_cell.row - at.row;
    const int32_t to_goal_c = goal_cell.col - at.col;
    const int32_t* const runs = &distances[size_t(index) * 8];
    while (moves != 0) {
        // The lowest bit goes first, so moves are followed in move order, and the push numbers
        // keep that order among equal f.
        const int m = __builtin_ctz(moves);
        moves &= moves - 1;
        const int32_t dr = move_row[m], dc = move_col[m];
        const int32_t run = runs[m];
        const int32_t length = std::abs(run);
        int32_t steps = 0;
        if (m < 4) {
            // The table knows nothing of the goal, so a goal on the run has to be caught here.
            // With a run of 5 or -5 and the goal 3 ahead, the jump is 3. With the goal 7 ahead, 5
            // leads to the jump point and -5 to no jump.
            const bool on_line = dr == 0 ? (to_goal_r == 0 && sign(to_goal_c) == dc) : (to_goal_c == 0 && sign(to_goal_r) == dr);
            const int32_t goal_steps = std::abs(to_goal_r) + std::abs(to_goal_c);
            if (on_line && goal_steps <= length) {
                steps = goal_steps;
            } else if (run > 0) {
                steps = run;
            }
        } else {
            const int32_t gr = std::abs(to_goal_r), gc = std::abs(to_goal_c);
            // With the goal 3 rows down and 7 columns right, 3 diagonal steps leave a straight run
            // of 4. If the run is shorter than 3, only its jump point, if it has one, is taken.
            if (sign(to_goal_r) == dr && sign(to_goal_c) == dc && (gr <= length || gc <= length)) {
                steps = std::min(gr, gc); // level with the goal; a straight run may reach it from there
            } else if (run > 0) {
                steps = run;
            }
        }
        if (steps > 0) {
            const int32_t to = (at.row + dr * steps) * grid.cols + (at.col + dc * steps);
            // A straight jump point whose boxes leave none of the moves it
            // would follow towards the goal is not worth listing.
            if (bounds && m < 4 && to != goal_index) {
                // Diagonal targets are not tested here, and the goal is exempt, as no further move
                // from it is needed.
                const GridPos there{.col = at.col + dc * steps, .row = at.row + dr * steps};
                if ((bounds->allowed_moves(there, goal_cell) & straight_on(grid, there, m)) == 0) {
                    continue;
                }
            }
            relax(index, to, int8_t(m), m < 4 ? float(steps) : float(steps) * diagonal_cost, painter);
        }
    }
}

void JpsPlus::relax(int32_t from, int32_t to, int8_t move, float cost, SearchPainter& painter)
{
    const float g = nodes[size_t(from)].g + cost;
    const GridPos cell = walls->cell_of(to);
    const float h = heuristic_estimate(heuristic, std::fabs(static_cast<float>(cell.row) - static_cast<float>(goal_cell.row)),
                                       std::fabs(static_cast<float>(cell.col) - static_cast<float>(goal_cell.col)));
    const float f = (h * weight) + g;
    Node& node = nodes[size_t(to)];
    // An equal f keeps the earlier parent; a strictly lower one lists the node again even if it
    // was already expanded.
    if (node.generation == generation && !(f < node.f)) {
        return;
    }
    // Any earlier entry of this node stays in the frontier and becomes stale through the new f.
    node = Node{generation, from, g, f, move};
    frontier.push_back(Entry{open_key(f, push_number++), to});
    std::push_heap(frontier.begin(), frontier.end(), LaterKey{});
    painter.opened(cell.row, cell.col);
}

// Call it after run() has returned Complete: until then the goal's node may still hold values of
// an earlier search.
void JpsPlus::build_path(std::vector<GridPos>& path) const
{
    path.clear();
    if (goal_index < 0 || walls == nullptr) {
        return;
    }
    // Jump points from the goal back to the start, each segment filled in
    // cell by cell (every segment is a straight or diagonal line).
    std::vector<GridPos> jump_points;
    for (int32_t at = goal_index; at >= 0; at = nodes[size_t(at)].parent) {
        jump_points.push_back(walls->cell_of(at));
        // The start ends the walk whatever its parent is; the size check ends it should the
        // parents form a loop.
        if (at == start_index || jump_points.size() > walls->cell_count()) {
            break;
        }
    }
    std::reverse(jump_points.begin(), jump_points.end());
    path.push_back(jump_points.front());
    for (size_t i = 1; i < jump_points.size(); ++i) {
        GridPos cell = jump_points[i - 1];
        const GridPos to = jump_points[i];
        // From (2, 2) to (5, 5) this adds (3, 3), (4, 4) and (5, 5). The segment's first cell is
        // already in the path, so it is not repeated.
        const int32_t dr = sign(to.row - cell.row), dc = sign(to.col - cell.col);
        while (!(cell == to)) {
            cell.row += dr;
            cell.col += dc;
            path.push_back(cell);
        }
    }
}

// Uses the shape saved by begin(), as no grid is passed in. The pointer holds until the next
// begin(), which may grow `nodes`.
const JpsPlus::Node* JpsPlus::listed(GridPos cell) const
{
    if (start_index < 0 || cell.row < 0 || cell.row >= searched_rows || cell.col < 0 || cell.col >= searched_cols) {
        return nullptr;
    }
    const size_t index = size_t(cell.row) * size_t(searched_cols) + size_t(cell.col);
    return index < nodes.size() && nodes[index].generation == generation ? &nodes[index] : nullptr;
}

bool JpsPlus::is_open(int32_t index) const
{
    // The f has to match as well as the cell, since stale entries of the same cell may remain.
    const uint32_t current_f = f_order_bits(nodes[size_t(index)].f);
    return std::any_of(frontier.begin(), frontier.end(), [&](const Entry& entry) {
        return entry.cell == index && uint32_t(entry.key >> 32) == current_f;
    });
}

std::optional<SearchNodeRecord> JpsPlus::node_record(GridPos cell) const
{
    const Node* node = listed(cell);
    if (!node) {
        return std::nullopt;
    }
    SearchNodeRecord out;
    out.open = is_open(int32_t(node - nodes.data()));
    out.given = node->g;
    out.total = node->f;
    out.estimate = node->f - node->g;
    if (node->parent >= 0) {
        out.parent = GridPos{.col = node->parent % searched_cols, .row = node->parent / searched_cols};
    }
    return out;
}

std::optional<float> JpsPlus::path_cost() const
{
    // `found` is set only when the goal is expanded, so a goal that is merely listed gives no
    // cost.
    if (!found || goal_index < 0 || size_t(goal_index) >= nodes.size()) {
        return std::nullopt;
    }
    return nodes[size_t(goal_index)].g;
}

std::optional<OpenListView> JpsPlus::open_list(size_t limit) const
{
    // Without an accepted search there is no view at all, whereas a search whose frontier has run
    // empty gives one of size 0.
    if (start_index < 0) {
        return std::nullopt;
    }
    std::vector<Entry> current;
    for (const Entry& entry : frontier) {
        if (uint32_t(entry.key >> 32) == f_order_bits(nodes[size_t(entry.cell)].f)) {
            current.push_back(entry);
        }
    }
    OpenListView view;
    view.size = current.size();
    const size_t shown = std::min(limit, current.size());
    std::partial_sort(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(shown), current.end(),
                      [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (size_t i = 0; i < shown; ++i) {
        const Node& node = nodes[size_t(current[i].cell)];
        view.best.push_back({GridPos{.col = current[i].cell % searched_cols, .row = current[i].cell / searched_cols},
                             node.g, node.f});
    }
    return view;
}
