#include "path_testing/benchmark_methods.h"

#include "pathfinding/astar_pather.h"
#include "pathfinding/search_method.h"
#include "pathfinding/search_methods.h"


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
    const SearchMethodRow* row = find_search_method(method);
    return row ? row->make()->table_bytes(walls) : 0;
}
