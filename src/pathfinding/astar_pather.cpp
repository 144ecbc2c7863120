#include "pathfinding/astar_pather.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/event_hub.h"
#include "engine/log.h"
#include "files/serialization_system.h"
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

enum Method : int32_t { A_STAR = 0, FLOYD_WARSHALL = 1, JPS_PLUS = 2, GOAL_BOUNDING = 3 };

// Where the Goal Bounding tables are cached: the working Output folder, when there is one.
std::filesystem::path goal_bounds_cache_folder()
{
    return serialization ? serialization->get_output_path() : std::filesystem::path();
}

} // namespace

const WallGrid& AStarPather::current_walls()
{
    const TerrainGrid grid{*terrain};
    if (!walls_taken || grid.revision() != walls_revision || grid.rows() != walls.rows || grid.cols() != walls.cols) {
        walls.copy_from(grid);
        walls_revision = grid.revision();
        walls_taken = true;
    }
    return walls;
}

int32_t AStarPather::choose_method(int32_t method, const WallGrid& map)
{
    std::string refusal;
    if (method == FLOYD_WARSHALL && map.open_count() > FloydWarshall::max_open_cells) {
        refusal = "Floyd-Warshall handles maps of up to " + std::to_string(FloydWarshall::max_open_cells) +
                  " open cells; this map has " + std::to_string(map.open_count()) + ", so A* runs instead";
    } else if (method == GOAL_BOUNDING && GoalBounding::table_bytes(map) > GoalBounding::memory_limit) {
        constexpr uint64_t mib = uint64_t(1) << 20;
        refusal = "Goal Bounding tables for this map would need " +
                  std::to_string((GoalBounding::table_bytes(map) + mib - 1) / mib) + " MiB, more than the " +
                  std::to_string(GoalBounding::memory_limit / mib) + " MiB allowed, so A* runs instead";
    } else if (method == FLOYD_WARSHALL || method == JPS_PLUS || method == GOAL_BOUNDING) {
        return method;
    } else {
        return A_STAR;
    }
    // Once per map, not on every request of a speed test.
    if (refused_map != map.hash || refused_method != method) {
        refused_map = map.hash;
        refused_method = method;
        log_line(refusal);
    }
    return A_STAR;
}

bool AStarPather::initialize()
{
    available_methods.insert({A_STAR, FLOYD_WARSHALL, JPS_PLUS, GOAL_BOUNDING});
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
    PainterRef<LayerPainter> method_painter(painter);

    if (query.new_request) {
        request_settings = query.settings;
        start_cell = terrain->world_to_cell_scaled_first(query.start);
        goal_cell = terrain->world_to_cell_scaled_first(query.goal);
        grid_path.clear();
        world_path.clear();
        smoothed_path.clear();
        running_method = request_settings.method == A_STAR ? A_STAR : choose_method(request_settings.method, current_walls());
        const int32_t heuristic = request_settings.heuristic;
        const float weight = request_settings.weight;
        const bool single_step = request_settings.single_step;
        bool began = false;
        switch (running_method) {
        case FLOYD_WARSHALL:
            began = floyd_warshall.begin(current_walls(), start_cell, goal_cell, single_step, method_painter);
            break;
        case JPS_PLUS:
            began = jps_plus.begin(current_walls(), start_cell, goal_cell, heuristic, weight, single_step, method_painter);
            break;
        case GOAL_BOUNDING:
            began = goal_bounding.begin(current_walls(), start_cell, goal_cell, heuristic, weight, single_step,
                                        method_painter, goal_bounds_cache_folder());
            break;
        default:
            began = search.begin(grid, start_cell, goal_cell, heuristic, weight, single_step, painter);
            break;
        }
        if (!began) {
            return PathOutcome::Impossible;
        }
    }

    PathOutcome outcome;
    switch (running_method) {
    case FLOYD_WARSHALL:
        outcome = floyd_warshall.run(current_walls(), method_painter);
        break;
    case JPS_PLUS:
        outcome = jps_plus.run(current_walls(), method_painter);
        break;
    case GOAL_BOUNDING:
        outcome = goal_bounding.run(current_walls(), method_painter);
        break;
    default:
        outcome = search.run(grid, painter);
        break;
    }
    if (outcome != PathOutcome::Complete) {
        return outcome;
    }

    switch (running_method) {
    case FLOYD_WARSHALL:
        floyd_warshall.build_path(grid_path);
        break;
    case JPS_PLUS:
        jps_plus.build_path(grid_path);
        break;
    case GOAL_BOUNDING:
        goal_bounding.build_path(grid_path);
        break;
    default:
        search.build_path(grid_path);
        break;
    }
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
    jps_plus.abandon();
    floyd_warshall.abandon();
    goal_bounding.abandon();
    if (terrain) {
        subdivide_distance = 1.5f * glm::distance(terrain->cell_to_world(0, 0), terrain->cell_to_world(1, 0));
        log_line("Changed to Map " + std::to_string(terrain->get_current_map()));
    }
}
