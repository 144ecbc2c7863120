#include "pathfinding/astar_pather.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/event_hub.h"
#include "engine/log.h"
#include "pathfinding/path_smoothing.h"
#include "pathfinding/search_methods.h"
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

// Paints the search into the pathfinding layer; enabled when the pather's
// owner asked for it and the layer has the map's shape.
struct LayerPainter {
    static constexpr glm::vec4 blue{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 yellow{1.0f, 1.0f, 0.0f, 1.0f};

    LayerPainter(Terrain& terrain, bool painting)
        : layer(terrain.pathfinding_layer),
          enabled(painting && layer.get_row_count() == terrain.get_row_count() &&
                  layer.get_column_count() == terrain.get_column_count())
    {
    }
    void opened(int32_t row, int32_t col) { layer.set_value(row, col, blue); }
    void closed(int32_t row, int32_t col) { layer.set_value(row, col, yellow); }

    CellLayer<glm::vec4>& layer;
    bool enabled;
};

constexpr int32_t a_star = 0;

} // namespace

const SearchMethod* AStarPather::get_method(int32_t index) const
{
    const auto found = methods.find(index);
    return found == methods.end() ? nullptr : found->second.get();
}

SearchMethod& AStarPather::method_instance(int32_t index)
{
    std::unique_ptr<SearchMethod>& method = methods[index];
    if (!method) {
        const SearchMethodRow* row = find_search_method(index);
        method = row ? row->make() : find_search_method(a_star)->make();
    }
    return *method;
}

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
    if (method == a_star || !find_search_method(method)) {
        return a_star;
    }
    const std::string refusal = method_instance(method).refusal(map);
    if (refusal.empty()) {
        return method;
    }
    // Once per map, not on every request of a speed test.
    if (refused_map != map.hash || refused_method != method) {
        refused_map = map.hash;
        refused_method = method;
        log_line(refusal + ", so A* runs instead");
    }
    return a_star;
}

bool AStarPather::initialize()
{
    for (const SearchMethodRow& row : search_methods()) {
        available_methods.insert(row.index);
    }
    map_change = event_hub.subscribe_scoped(Event::MAP_CHANGED, [this] { on_map_change(); });
    return true;
}

PathOutcome AStarPather::find_path(PathQuery& query)
{
    if (!terrain) {
        return PathOutcome::Impossible;
    }
    const TerrainGrid grid{*terrain};
    LayerPainter layer_painter(*terrain, painting);
    SearchPainter painter = layer_painter.enabled ? SearchPainter::to(layer_painter) : SearchPainter();
    const WallGrid& map = current_walls();

    if (query.new_request) {
        request_settings = query.settings;
        start_cell = terrain->world_to_cell_scaled_first(query.start);
        goal_cell = terrain->world_to_cell_scaled_first(query.goal);
        grid_path.clear();
        world_path.clear();
        smoothed_path.clear();
        running_method = choose_method(request_settings.method, map);
        running = &method_instance(running_method);
        const SearchRequest request{.start = start_cell,
                                    .goal = goal_cell,
                                    .heuristic = request_settings.heuristic,
                                    .weight = request_settings.weight,
                                    .single_step = request_settings.single_step};
        if (!running->begin(map, request, painter)) {
            running = nullptr;
            return PathOutcome::Impossible;
        }
    }
    if (!running) {
        return PathOutcome::Impossible;
    }
    if (!running->prepare(map, BuildControl{})) {
        running->abandon();
        running = nullptr;
        return PathOutcome::Impossible;
    }
    const PathOutcome outcome = running->run(map, painter);
    if (outcome != PathOutcome::Complete) {
        return outcome;
    }

    running->build_path(grid_path);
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
    for (auto& [index, method] : methods) {
        method->abandon();
    }
    running = nullptr;
    if (terrain) {
        subdivide_distance = 1.5f * glm::distance(terrain->cell_to_world(0, 0), terrain->cell_to_world(1, 0));
        log_line("Changed to Map " + std::to_string(terrain->get_current_map()));
    }
}
