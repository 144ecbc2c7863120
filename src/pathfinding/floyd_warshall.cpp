/*
 * Answers path queries by walking a precomputed table. prepare() numbers the open cells, seeds
 * both tables with the single moves and has relax_all_pairs fill in the rest. begin() puts the
 * start on the walk without needing the tables, but run(), which appends one cell per look-up,
 * gives up unless prepare() has succeeded for the same grid. The numbering, the stride and the two
 * tables belong together and are replaced together.
 */
#include "pathfinding/floyd_warshall.h"

#include <algorithm>
#include <limits>
#include <string>

#include "pathfinding/all_pairs_relaxation.h"
#include "pathfinding/heuristics.h"

std::string FloydWarshall::refusal(const WallGrid& grid) const
{
    const int32_t open = grid.open_count();
    if (open <= max_open_cells) {
        return {};
    }
    return "Floyd-Warshall handles maps of up to " + std::to_string(max_open_cells) + " open cells; this map has " +
           std::to_string(open);
}

bool FloydWarshall::prepare(const WallGrid& grid, const BuildControl& control)
{
    // A map refused for its size keeps its key too, so asking for it again returns the stored
    // false at once.
    if (grid.hash == prepared_hash && grid.rows == prepared_rows && grid.cols == prepared_cols) {
        return prepared_ok;
    }
    prepared_hash = grid.hash;
    prepared_rows = grid.rows;
    prepared_cols = grid.cols;
    prepared_ok = false;
    distances.clear();
    first_moves.clear();
    count = grid.open_count();
    if (count > max_open_cells) {
        count = 0;
        return false;
    }
    // Counts builds started, so a cancelled one is included.
    ++preprocessed;

    // Walls get no number, so the tables hold rows for open cells alone: walls of 0, 1, 0 give
    // compact_of {0, -1, 1} and cell_of {0, 2}.
    compact_of.assign(grid.cell_count(), -1);
    cell_of.clear();
    for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
        if (grid.walls[size_t(index)] == 0) {
            compact_of[size_t(index)] = int32_t(cell_of.size());
            cell_of.push_back(index);
        }
    }
    const size_t n = size_t(count);
    stride = relaxation_stride(n);
    constexpr float unreachable = std::numeric_limits<float>::infinity();
    // Everything starts out unreachable, the padding past column n included; the loop below then
    // fills in each cell's zero distance to itself and its direct moves.
    distances.assign(n * stride, unreachable);
    first_moves.assign(n * stride, no_move);
    for (size_t i = 0; i < n; ++i) {
        distances[i * stride + i] = 0.0f;
        const GridPos at = grid.cell_of(cell_of[i]);
        for (int m = 0; m < 8; ++m) {
            if (move_allowed(grid, at.row, at.col, m)) {
                const size_t j = size_t(compact_of[size_t(grid.index_of({.col = at.col + move_col[m], .row = at.row + move_row[m]}))]);
                distances[i * stride + j] = m < 4 ? 1.0f : diagonal_cost;
                first_moves[i * stride + j] = uint8_t(m);
            }
        }
    }
    if (!relax_all_pairs(distances.data(), first_moves.data(), n, stride, control)) {
        // No grid has -1 rows, so the early return at the top cannot take the cancelled build for
        // a finished one.
        prepared_rows = prepared_cols = -1; // built again next time
        distances.clear();
        first_moves.clear();
        return false;
    }
    prepared_ok = true;
    return true;
}

float FloydWarshall::distance(GridPos from, GridPos to) const
{
    // The ranges are checked before an index is formed: on a map of 10 columns, column 12 of row 0
    // would otherwise read column 2 of row 1.
    if (!prepared_ok || from.row < 0 || from.row >= prepared_rows || from.col < 0 || from.col >= prepared_cols ||
        to.row < 0 || to.row >= prepared_rows || to.col < 0 || to.col >= prepared_cols) {
        return -1.0f;
    }
    const int32_t i = compact_of[size_t(from.row * prepared_cols + from.col)];
    const int32_t j = compact_of[size_t(to.row * prepared_cols + to.col)];
    if (i < 0 || j < 0) {
        return -1.0f;
    }
    // The row is the source and the column the target, with rows `stride` apart: i = 2, j = 5 and
    // a stride of 16 read entry 37.
    const float d = distances[size_t(i) * stride + size_t(j)];
    return d == std::numeric_limits<float>::infinity() ? -1.0f : d;
}

int FloydWarshall::first_move(GridPos from, GridPos to) const
{
    if (!prepared_ok || from.row < 0 || from.row >= prepared_rows || from.col < 0 || from.col >= prepared_cols ||
        to.row < 0 || to.row >= prepared_rows || to.col < 0 || to.col >= prepared_cols) {
        return -1;
    }
    const int32_t i = compact_of[size_t(from.row * prepared_cols + from.col)];
    const int32_t j = compact_of[size_t(to.row * prepared_cols + to.col)];
    if (i < 0 || j < 0) {
        return -1;
    }
    const uint8_t m = first_moves[size_t(i) * stride + size_t(j)];
    return m == no_move ? -1 : m;
}

bool FloydWarshall::begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter)
{
    const GridPos start = request.start, goal = request.goal;
    active = false;
    lookups = 0;
    walk.clear();
    single_step = request.single_step;
    if (grid.on_grid(start.row, start.col)) {
        painter.opened(start.row, start.col);
    }
    if (!grid.open(start) || !grid.open(goal) || !(prepared_for(grid) || grid.open_count() <= max_open_cells)) {
        return false;
    }
    walk.push_back(start);
    goal_cell = goal;
    active = true;
    return true;
}

PathOutcome FloydWarshall::run(const WallGrid& grid, SearchPainter& painter)
{
    if (!active || !prepared_for(grid)) {
        active = false;
        return PathOutcome::Impossible;
    }
    const size_t n = size_t(count);
    const int32_t goal = compact_of[size_t(grid.index_of(goal_cell))];
    for (;;) {
        const GridPos at = walk.back();
        const int32_t here = compact_of[size_t(grid.index_of(at))];
        if (here < 0 || goal < 0) {
            active = false;
            return PathOutcome::Impossible;
        }
        // Tested before the look-up, so a start that is already the goal completes with no
        // look-ups and a walk of one cell.
        if (here == goal) {
            active = false;
            return PathOutcome::Complete;
        }
        ++lookups;
        const uint8_t m = first_moves[size_t(here) * stride + size_t(goal)];
        // Every step leads to a cell strictly nearer the goal, so a walk longer
        // than the open cells cannot happen; it is stopped all the same.
        if (m == no_move || walk.size() > n) {
            active = false;
            return PathOutcome::Impossible;
        }
        const GridPos next{.col = at.col + move_col[m], .row = at.row + move_row[m]};
        walk.push_back(next);
        painter.closed(at.row, at.col);
        painter.opened(next.row, next.col);
        // Arrival is reported by the next call: with the goal one move away, the first call
        // returns InProgress and the second Complete, after a single look-up.
        if (single_step) {
            return PathOutcome::InProgress;
        }
    }
}

std::optional<SearchNodeRecord> FloydWarshall::node_record(GridPos cell) const
{
    const auto found = std::find(walk.begin(), walk.end(), cell);
    if (found == walk.end()) {
        return std::nullopt;
    }
    SearchNodeRecord out;
    out.open = found + 1 == walk.end();
    // distance() answers -1 when there is no path or no finished table; the record shows 0
    // instead.
    out.given = std::max(distance(walk.front(), cell), 0.0f);
    out.estimate = std::max(distance(cell, goal_cell), 0.0f);
    out.total = out.given + out.estimate;
    if (found != walk.begin()) {
        out.parent = *(found - 1);
    }
    return out;
}

std::optional<float> FloydWarshall::path_cost() const
{
    // The cost comes from the table instead of being added up along the walk, and there is none
    // until the walk stands on the goal.
    if (walk.empty() || !(walk.back() == goal_cell)) {
        return std::nullopt;
    }
    const float d = distance(walk.front(), goal_cell);
    return d < 0.0f ? std::nullopt : std::optional<float>(d);
}
