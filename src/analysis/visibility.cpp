#include "analysis/visibility.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "agents/agent.h"
#include "analysis/analysis_events.h"
#include "analysis/sight_grid.h"
#include "world/terrain.h"

namespace {
constexpr uint8_t unknown_sight = 2;
}

void compute_total_visibility(CellLayer<float>& layer)
{
    const SightGrid grid(*terrain);
    const int32_t rows = grid.get_row_count();
    const int32_t cols = grid.get_column_count();
    // Cells numbered in visiting order. A pair is tested once in each
    // direction, like the definition does, except that a test whose answer
    // is certain for the reversed segment too (see wall_square_margin.h) is
    // kept for the later cell: `reverse[later * count + earlier]`.
    const size_t count = size_t(rows) * size_t(cols);
    constexpr size_t most_kept = size_t(64) * 64;
    std::vector<uint8_t> reverse(count <= most_kept ? count * count : 0, unknown_sight);
    const bool keep = !reverse.empty();
    auto order = [&](int32_t row, int32_t col) { return size_t(rows - 1 - row) * size_t(cols) + size_t(col); };

    for (int32_t row = rows - 1; row >= 0; --row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (grid.is_blocked(row, col)) {
                continue;
            }
            SightFrom sight(grid, row, col);
            const size_t self = order(row, col);
            int32_t seen = 0;
            for (int32_t other_row = rows - 1; other_row >= 0; --other_row) {
                for (int32_t other_col = 0; other_col < cols; ++other_col) {
                    if ((other_row == row && other_col == col) || grid.is_blocked(other_row, other_col)) {
                        continue;
                    }
                    const size_t other = order(other_row, other_col);
                    if (!keep) {
                        seen += sight.sees(other_row, other_col);
                    } else if (other < self) {
                        const uint8_t kept = reverse[self * count + other];
                        seen += kept == unknown_sight ? sight.sees(other_row, other_col) : kept;
                    } else {
                        bool sure = false;
                        const bool visible = sight.sees(other_row, other_col, &sure);
                        seen += visible;
                        if (sure) {
                            reverse[other * count + self] = visible ? 1 : 0;
                        }
                    }
                }
            }
            layer.set_value(row, col, std::min(float(seen) * 0.00625f, 1.0f));
        }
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
