/*
 * Marks the open cells an agent can see, testing each one first against the agent's facing and
 * then for a clear line from the agent's cell. The sight grid comes from the caller's cache.
 * Nothing is cleared here, so marks of earlier calls stay until the caller changes them, and an
 * agent off the map adds none.
 */
#include "analysis/agent_vision.h"

#include "agents/agent.h"
#include "analysis/facing.h"
#include "analysis/sight_grid_cache.h"
#include "world/terrain.h"

void compute_agent_vision(const Terrain& map, SightGridCache& sight_grids, CellLayer<float>& layer, const Agent& agent)
{
    const glm::vec3 position = agent.get_position();
    const GridPos from = map.world_to_cell_scaled_first(position);
    if (!map.is_on_map(from)) {
        return;
    }
    const glm::vec2 facing = facing_direction(agent);
    const SightGrid& grid = sight_grids.of(map);
    SightFrom sight(grid, from.row, from.col);
    for (int32_t row = grid.get_row_count() - 1; row >= 0; --row) {
        for (int32_t col = 0; col < grid.get_column_count(); ++col) {
            if (grid.is_blocked(row, col)) {
                continue;
            }
            const glm::vec2 to_cell =
                unit_in_ground_plane(grid.centre_x(row, col) - position.x, grid.centre_z(row, col) - position.z);
            // The agent's own cell counts as in view even when the agent has
            // walked past its centre and the centre lies behind it.
            const bool own_cell = row == from.row && col == from.col;
            // The dot product of two unit vectors is the cosine of the angle between them. If the
            // facing is the zero vector the product is 0, which passes, so line of sight alone
            // decides.
            if ((own_cell || to_cell.x * facing.x + to_cell.y * facing.y >= -0.1f) &&
                sight.sees(row, col)) {
                layer.set_value(row, col, 1.0f);
            }
        }
    }
}
