#include "path_testing/benchmark_methods.h"

#include "pathfinding/astar_pather.h"
#include "pathfinding/floyd_warshall.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/grid_search.h"
#include "pathfinding/jps_plus.h"

namespace {

struct Walls {
    const WallGrid& grid;
    int32_t rows() const { return grid.rows; }
    int32_t cols() const { return grid.cols; }
    bool blocked(int32_t row, int32_t col) const { return grid.blocked(row, col); }
    uint64_t revision() const { return grid.hash; }
};

} // namespace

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

uint64_t last_search_nodes(int32_t ran_method, const WallGrid& walls, GridPos start, GridPos goal)
{
    if (!pather) {
        return 0;
    }
    if (ran_method == method_index("Floyd-Warshall")) {
        return pather->get_floyd_warshall().lookup_count();
    }
    if (ran_method == method_index("JPS+")) {
        return pather->get_jps_plus().expanded_count();
    }
    if (ran_method == method_index("Goal Bounding")) {
        return pather->get_goal_bounding().expanded_count();
    }
    static GridSearch replay;
    NoPainter none;
    const PathSettings settings = benchmark_settings(ran_method);
    if (!replay.begin(Walls{walls}, start, goal, settings.heuristic, settings.weight, false, none)) {
        return 0;
    }
    replay.run(Walls{walls}, none);
    return replay.expanded_count();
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
