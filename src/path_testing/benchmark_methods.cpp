#include "path_testing/benchmark_methods.h"

#include "pathfinding/astar_pather.h"
#include "pathfinding/floyd_warshall.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/search_method.h"
#include "pathfinding/jps_plus.h"


std::vector<int32_t> methods_to_run(std::string_view choice)
{
    if (choice == "all") {
        return {available_methods.begin(), available_methods.end()};
    }
    const int32_t method = method_index(choice);
    if (method == invalid_name_index || !available_methods.contains(method)) {
        return {};
    }
    return {method};
}

PathSettings benchmark_settings(int32_t method)
{
    PathSettings settings;
    settings.method = method;
    settings.heuristic = heuristic_index("Octile");
    settings.weight = 1.0f;
    settings.smoothing = false;
    settings.rubberbanding = false;
    settings.single_step = false;
    settings.debug_coloring = false;
    return settings;
}

uint64_t last_search_nodes(int32_t ran_method, const WallGrid&, GridPos, GridPos)
{
    const SearchMethod* method = pather ? pather->get_method(ran_method) : nullptr;
    return method ? method->work_count() : 0;
}

uint64_t method_table_bytes(int32_t method, const WallGrid& walls)
{
    if (method == method_index("Floyd-Warshall")) {
        // Distances (float) and first moves (one byte) for every pair of open cells.
        const uint64_t open = static_cast<uint64_t>(walls.open_count());
        return open * open * (sizeof(float) + 1);
    }
    if (method == method_index("JPS+")) {
        return walls.cell_count() * 8 * sizeof(int32_t); // a jump distance per cell and move
    }
    if (method == method_index("Goal Bounding")) {
        return GoalBounding::table_bytes(walls);
    }
    return 0;
}
