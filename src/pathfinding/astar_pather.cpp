#include "pathfinding/astar_pather.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/event_hub.h"
#include "engine/log.h"
#include "pathfinding/path_smoothing.h"
#include "world/terrain.h"

std::unique_ptr<AStarPather> pather;

namespace {

// The terrain as the search sees it.
struct TerrainGrid {
    const Terrain& map;
    int32_t rows() const { return map.get_row_count(); }
    int32_t cols() const { return map.get_column_count(); }
    bool blocked(int32_t row, int32_t col) const { return map.is_blocked(row, col); }
    uint64_t revision() const { return map.get_blocking_revision(); }
};

// Paints the search into the pathfinding layer when the pather's owner asked for it.
struct LayerPainter {
    static constexpr glm::vec4 blue{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 yellow{1.0f, 1.0f, 0.0f, 1.0f};

    LayerPainter(Terrain& terrain, bool painting)
        : layer(terrain.pathfinding_layer),
          enabled(painting && layer.get_row_count() == terrain.get_row_count() &&
                  layer.get_column_count() == terrain.get_column_count())
    {
    }
    void opened(int32_t row, int32_t col)
    {
        if (enabled) {
            layer.set_value(row, col, blue);
        }
    }
    void closed(int32_t row, int32_t col)
    {
        if (enabled) {
            layer.set_value(row, col, yellow);
        }
    }

    CellLayer<glm::vec4>& layer;
    bool enabled;
};

} // namespace

bool AStarPather::initialize()
{
    map_change = event_hub.subscribe_scoped(Event::MAP_CHANGED, [this] { on_map_change(); });
    return true;
}

PathOutcome AStarPather::find_path(PathQuery& query)
{
    if (!terrain) {
        return PathOutcome::Impossible;
    }
    const TerrainGrid grid{*terrain};
    LayerPainter painter(*terrain, painting);

    if (query.new_request) {
        request_settings = query.settings;
        start_cell = terrain->world_to_cell_scaled_first(query.start);
        goal_cell = terrain->world_to_cell_scaled_first(query.goal);
        grid_path.clear();
        world_path.clear();
        smoothed_path.clear();
        if (!search.begin(grid, start_cell, goal_cell, request_settings.heuristic, request_settings.weight,
                          request_settings.single_step, painter)) {
            return PathOutcome::Impossible;
        }
    }

    const PathOutcome outcome = search.run(grid, painter);
    if (outcome != PathOutcome::Complete) {
        return outcome;
    }

    search.build_path(grid_path);
    if (query.settings.rubberbanding) {
        rubberband(grid_path, grid);
    }
    world_path.clear();
    for (const GridPos cell : grid_path) {
        world_path.push_back(terrain->cell_to_world(cell));
    }
    if (query.settings.smoothing) {
        if (request_settings.rubberbanding && world_path.size() != 1) {
            subdivide(world_path, subdivide_distance);
        }
        smooth(world_path, smoothed_path);
        query.path.insert(query.path.end(), smoothed_path.begin(), smoothed_path.end());
    } else {
        query.path.insert(query.path.end(), world_path.begin(), world_path.end());
    }
    return PathOutcome::Complete;
}

void AStarPather::on_map_change()
{
    // A search over the old map's cells cannot be continued on the new one.
    search.abandon();
    if (terrain) {
        subdivide_distance = 1.5f * glm::distance(terrain->cell_to_world(0, 0), terrain->cell_to_world(1, 0));
        log_line("Changed to Map " + std::to_string(terrain->get_current_map()));
    }
}
