#pragma once
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/event_hub.h"
#include "pathfinding/path_query.h"
#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"
#include "world/grid_pos.h"

// Finds paths between world positions on the terrain's current map, in one
// call or one node expansion per call, and turns them into world positions,
// rubberbanded and smoothed on request. The request's method chooses the
// search from the method table (search_methods.h); any value without a method
// runs A*, and so does a map the method refuses (too large for its tables),
// after a message. With painting on it paints the cells it opens (blue) and
// closes (yellow) into the "Pathfinding" layer: the nodes of A* and Goal
// Bounding, the jump points of JPS+, the table look-ups of Floyd-Warshall.
class AStarPather {
public:
    // Listens for map changes and offers every method of the table.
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
    // The method the running or last request actually used.
    int32_t get_running_method() const { return running_method; }
    // The cell the running or last request searches towards.
    GridPos get_goal_cell() const { return goal_cell; }

    // The pather's own instance of a method, kept with its tables across
    // requests; null when no request has used it yet.
    const SearchMethod* get_method(int32_t index) const;

private:
    // The method to run for `method`, after refusing maps it will not search.
    int32_t choose_method(int32_t method, const WallGrid& map);
    SearchMethod& method_instance(int32_t index);
    // The terrain's walls as the methods read them.
    const WallGrid& current_walls();

    PathSettings request_settings; // as the running request started with them
    GridPos start_cell;
    GridPos goal_cell;
    int32_t running_method = 0;
    SearchMethod* running = nullptr;
    std::map<int32_t, std::unique_ptr<SearchMethod>> methods;
    WallGrid walls;
    uint64_t walls_revision = 0;
    bool walls_taken = false;
    uint64_t refused_map = 0; // the last map a refusal was logged for
    int32_t refused_method = -1;
    std::vector<GridPos> grid_path;
    std::vector<glm::vec3> world_path;
    std::vector<glm::vec3> smoothed_path;
    float subdivide_distance = 0.0f;
    bool painting = false;
    ScopedSubscription map_change;
};

extern std::unique_ptr<AStarPather> pather;
