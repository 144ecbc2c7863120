#include "analysis/visibility.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "agents/agent.h"
#include "analysis/analysis_events.h"
#include "analysis/sight_grid_cache.h"
#include "world/terrain.h"

namespace {

// is_beside_visible_cell's rule: `counts(row, col)` for a neighbour on the
// map and open, `visible(row, col)` for one that counts.
template <class Counts, class Visible>
bool beside_visible(Counts&& counts, Visible&& visible, int32_t row, int32_t col)
{
    const bool up = counts(row + 1, col);
    const bool right = counts(row, col + 1);
    const bool down = counts(row - 1, col);
    const bool left = counts(row, col - 1);
    return (up && visible(row + 1, col)) || (right && visible(row, col + 1)) || (down && visible(row - 1, col)) ||
           (left && visible(row, col - 1)) || (up && right && counts(row + 1, col + 1) && visible(row + 1, col + 1)) ||
           (down && right && counts(row - 1, col + 1) && visible(row - 1, col + 1)) ||
           (down && left && counts(row - 1, col - 1) && visible(row - 1, col - 1)) ||
           (up && left && counts(row + 1, col - 1) && visible(row + 1, col - 1));
}

} // namespace

void compute_total_visibility(const Terrain& map, SightGridCache& sight_grids, CellLayer<float>& layer)
{
    const SightGrid& grid = sight_grids.of(map);
    const int32_t rows = grid.get_row_count();
    const int32_t cols = grid.get_column_count();
    std::vector<GridPos> open;
    for (int32_t row = rows - 1; row >= 0; --row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (!grid.is_blocked(row, col)) {
                open.push_back(GridPos{.col = col, .row = row});
            }
        }
    }

    // A pair is tested once in each direction, like the definition does,
    // except that a test whose answer is certain for the reversed segment too
    // (see wall_square_margin.h) counts for both cells. So each cell tests
    // the cells after it, and of those before it only the ones whose test
    // towards it was uncertain.
    const size_t count = open.size();
    std::vector<int32_t> seen(count, 0);
    std::vector<std::vector<uint32_t>> uncertain_from(count);
    for (size_t p = 0; p < count; ++p) {
        const GridPos from = open[p];
        SightFrom sight(grid, from.row, from.col);
        if (!grid.knows_reversals()) {
            for (size_t q = 0; q < count; ++q) {
                seen[p] += q != p && sight.sees(open[q].row, open[q].col);
            }
        } else {
            for (const uint32_t q : uncertain_from[p]) {
                seen[p] += sight.sees(open[q].row, open[q].col);
            }
            for (size_t q = p + 1; q < count; ++q) {
                bool sure = false;
                const int32_t visible = sight.sees(open[q].row, open[q].col, &sure);
                seen[p] += visible;
                if (sure) {
                    seen[q] += visible;
                } else {
                    uncertain_from[q].push_back(uint32_t(p));
                }
            }
        }
        layer.set_value(from.row, from.col, std::min(float(seen[p]) * 0.00625f, 1.0f));
    }
}

void compute_cell_visibility(const Terrain& map, EventHub& events, SightGridCache& sight_grids, CellLayer<float>& layer,
                             const Agent& agent)
{
    const GridPos from = map.world_to_cell(agent.get_position());
    if (!map.is_on_map(from)) {
        return;
    }
    run_within_analysis_events(events, [&] {
        const SightGrid& grid = sight_grids.of(map);
        SightFrom sight(grid, from.row, from.col);
        const int32_t rows = grid.get_row_count();
        const int32_t cols = grid.get_column_count();
        // What the second pass reads of each cell, with a border of cells
        // off the map: it changes only hidden cells, and only to 0.5, so the
        // first pass's answers are all it needs.
        enum : uint8_t { off_or_blocked, hidden, visible };
        const size_t stride = size_t(cols) + 2;
        std::vector<uint8_t> seen((size_t(rows) + 2) * stride, off_or_blocked);
        auto at = [&](int32_t row, int32_t col) -> uint8_t& { return seen[size_t(row + 1) * stride + size_t(col + 1)]; };
        for (int32_t row = rows - 1; row >= 0; --row) {
            for (int32_t col = 0; col < cols; ++col) {
                if (!grid.is_blocked(row, col)) {
                    const bool in_sight = sight.sees(row, col);
                    layer.set_value(row, col, in_sight ? 1.0f : 0.0f);
                    at(row, col) = in_sight ? visible : hidden;
                }
            }
        }
        auto counts = [&](int32_t r, int32_t c) { return at(r, c) != off_or_blocked; };
        auto is_visible = [&](int32_t r, int32_t c) { return at(r, c) == visible; };
        for (int32_t row = rows - 1; row >= 0; --row) {
            for (int32_t col = 0; col < cols; ++col) {
                if (at(row, col) == hidden && beside_visible(counts, is_visible, row, col)) {
                    layer.set_value(row, col, 0.5f);
                }
            }
        }
    });
}

bool is_beside_visible_cell(const Terrain& map, const CellLayer<float>& layer, int32_t row, int32_t col)
{
    return beside_visible([&](int32_t r, int32_t c) { return map.is_on_map(r, c) && !map.is_blocked(r, c); },
                          [&](int32_t r, int32_t c) { return layer.get_value(r, c) == 1.0f; }, row, col);
}
