#include "analysis/visibility.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "agents/agent.h"
#include "analysis/analysis_events.h"
#include "analysis/sight_grid.h"
#include "world/terrain.h"

void compute_total_visibility(CellLayer<float>& layer)
{
    const SightGrid grid(*terrain);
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
    // (see wall_square_margin.h) is kept for the later cell: bit q of row p
    // of `kept` (and of `kept_visible` for its answer), p before q.
    const size_t count = open.size();
    constexpr size_t most_kept = size_t(64) * 64;
    const size_t words = (count + 63) / 64;
    const bool keep = count <= most_kept;
    std::vector<uint64_t> kept(keep ? count * words : 0, 0);
    std::vector<uint64_t> kept_visible(kept.size(), 0);

    for (size_t p = 0; p < count; ++p) {
        const GridPos from = open[p];
        SightFrom sight(grid, from.row, from.col);
        int32_t seen = 0;
        for (size_t q = 0; q < count; ++q) {
            const GridPos to = open[q];
            if (q == p) {
                continue;
            }
            if (!keep) {
                seen += sight.sees(to.row, to.col);
            } else if (q < p) {
                const size_t word = q * words + p / 64;
                const uint64_t bit = uint64_t(1) << (p % 64);
                seen += (kept[word] & bit) != 0 ? (kept_visible[word] & bit) != 0 : sight.sees(to.row, to.col);
            } else {
                bool sure = false;
                const bool visible = sight.sees(to.row, to.col, &sure);
                seen += visible;
                const size_t word = p * words + q / 64;
                const uint64_t bit = uint64_t(1) << (q % 64);
                kept[word] |= sure ? bit : 0;
                kept_visible[word] |= sure && visible ? bit : 0;
            }
        }
        layer.set_value(from.row, from.col, std::min(float(seen) * 0.00625f, 1.0f));
    }
}

void compute_cell_visibility(CellLayer<float>& layer, const Agent& agent)
{
    const Terrain& map = *terrain;
    const GridPos from = map.world_to_cell(agent.get_position());
    if (!map.is_on_map(from)) {
        return;
    }
    run_within_analysis_events([&] {
        const SightGrid grid(map);
        SightFrom sight(grid, from.row, from.col);
        const int32_t rows = grid.get_row_count();
        const int32_t cols = grid.get_column_count();
        for (int32_t row = rows - 1; row >= 0; --row) {
            for (int32_t col = 0; col < cols; ++col) {
                if (!grid.is_blocked(row, col)) {
                    layer.set_value(row, col, sight.sees(row, col) ? 1.0f : 0.0f);
                }
            }
        }
        for (int32_t row = rows - 1; row >= 0; --row) {
            for (int32_t col = 0; col < cols; ++col) {
                if (!grid.is_blocked(row, col) && layer.get_value(row, col) != 1.0f &&
                    is_beside_visible_cell(layer, row, col)) {
                    layer.set_value(row, col, 0.5f);
                }
            }
        }
    });
}

bool is_beside_visible_cell(const CellLayer<float>& layer, int32_t row, int32_t col)
{
    const Terrain& map = *terrain;
    auto counts = [&](int32_t r, int32_t c) { return map.is_on_map(r, c) && !map.is_blocked(r, c); };
    auto visible = [&](int32_t r, int32_t c) { return layer.get_value(r, c) == 1.0f; };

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
