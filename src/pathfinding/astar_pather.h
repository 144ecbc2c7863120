#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/event_hub.h"
#include "pathfinding/grid_search.h"
#include "pathfinding/path_query.h"
#include "world/grid_pos.h"

// Finds paths between world positions on the terrain's current map, in one
// call or one node expansion per call, and turns them into world positions,
// rubberbanded and smoothed on request. With painting on it paints the cells
// it opens (blue) and closes (yellow) into the "Pathfinding" layer.
class AStarPather {
public:
    // Listens for map changes.
    bool initialize();

    // Starts a search when `query.new_request` is set, otherwise continues the
    // running one. On Complete the path is appended to `query.path`, start first.
    PathOutcome find_path(PathQuery& query);

    // Measures the subdivision distance on the new map and drops a running search.
    void on_map_change();

    // Off for a new pather; the pathfinding scene switches it on.
    void set_painting(bool on) { painting = on; }

    float get_subdivide_distance() const { return subdivide_distance; }
    // The cells of the last finished search, after rubberbanding.
    const std::vector<GridPos>& get_grid_path() const { return grid_path; }

private:
    PathSettings request_settings; // as the running request started with them
    GridPos start_cell;
    GridPos goal_cell;
    GridSearch search;
    std::vector<GridPos> grid_path;
    std::vector<glm::vec3> world_path;
    std::vector<glm::vec3> smoothed_path;
    float subdivide_distance = 0.0f;
    bool painting = false;
    ScopedSubscription map_change;
};

extern std::unique_ptr<AStarPather> pather;
