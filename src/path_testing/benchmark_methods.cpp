/*
 * Turns a method choice into method table indices and gives the shared request settings, work
 * count and table size that belong to an index.
 */
#include "path_testing/benchmark_methods.h"

#include "pathfinding/astar_pather.h"
#include "pathfinding/search_method.h"
#include "pathfinding/search_methods.h"


std::vector<int32_t> methods_to_run(std::string_view choice)
{
    std::vector<int32_t> methods;
    for (const SearchMethodRow& row : search_methods()) {
        if (choice == "all" || choice == row.name) {
            methods.push_back(row.index);
        }
    }
    return methods;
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

uint64_t last_search_nodes(const AStarPather& pather, int32_t ran_method)
{
    const SearchMethod* method = pather.get_method(ran_method);
    // A method the pather does not have counts as 0 nodes.
    return method ? method->work_count() : 0;
}

uint64_t method_table_bytes(int32_t method, const WallGrid& walls)
{
    const SearchMethodRow* row = find_search_method(method);
    // Makes an instance of the method just to ask it for its size on these walls; an unknown index
    // gives 0 bytes.
    return row ? row->make()->table_bytes(walls) : 0;
}
