/*
 * Runs the pathfinding methods of the method table on random and room maps and compares the
 * answers with a plain list search. map_cases lists the maps; the test body draws start and goal,
 * opens and shuts a few cells between requests, and gets a reference Outcome before asking the
 * methods. Methods keeps one instance per method for a whole map, so tables made for an earlier
 * request meet a changed map later. Found or not must agree in each run; costs are compared only
 * where heuristic and weight permit a shortest path.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pathfinding/grid_search.h"
#include "pathfinding/search_methods.h"
#include "support/bit_grid.h"
#include "support/linked_list_astar.h"
#include "support/path_checks.h"
#include "support/room_map.h"
#include "support/search_recorder.h"

// Every method of the table must find a path exactly when one exists and, for weight 1
// with an admissible heuristic, one as short as Dijkstra's (the plain list
// search without a heuristic). Doors open and close between the requests,
// so each method's tables must follow the map.
namespace {

struct MapCase {
    int32_t size;
    double density; // of random walls
    uint32_t seed;
    int32_t room = 0; // a room map (support/room_map.h) with rooms of this side instead
};

struct Outcome {
    bool found = false;
    std::vector<GridPos> path;
    int calls = 0;
};

// One instance of every method of the table, kept across requests as the
// pather keeps them, run through the method interface.
struct Methods {
    std::map<int32_t, std::unique_ptr<SearchMethod>> instances;

    Outcome run(int32_t method, const WallGrid& grid, GridPos start, GridPos goal, int32_t heuristic, bool single_step,
                float weight = 1.0f)
    {
        // Taken by reference, so the instance made on a method's first request is stored in the
        // map and found again by later ones.
        std::unique_ptr<SearchMethod>& instance = instances[method];
        if (!instance) {
            instance = find_search_method(method)->make();
        }
        SearchRecorder recorder(grid.rows, grid.cols);
        SearchPainter painter = SearchPainter::to(recorder);
        Outcome outcome;
        const SearchRequest request{
            .start = start, .goal = goal, .heuristic = heuristic, .weight = weight, .single_step = single_step};
        bool began = instance->begin(grid, request, painter);
        PathOutcome result = PathOutcome::Impossible;
        while (began) {
            ++outcome.calls;
            // prepare comes before each run, so tables are in place before they are searched. If
            // it fails, result stays at Impossible or InProgress, and either counts as not found.
            if (!instance->prepare(grid, {})) {
                break;
            }
            result = instance->run(grid, painter);
            if (result != PathOutcome::InProgress) {
                break;
            }
        }
        outcome.found = result == PathOutcome::Complete;
        if (outcome.found) {
            instance->build_path(outcome.path);
        }
        return outcome;
    }
};

Outcome reference(const BitGrid& grid, GridPos start, GridPos goal, int32_t heuristic, float weight)
{
    LinkedListAStar search;
    NoPainter painter;
    Outcome outcome;
    if (search.begin(grid, start, goal, heuristic, weight, false, painter) &&
        search.run(grid, painter) == PathOutcome::Complete) {
        outcome.found = true;
        search.build_path(outcome.path);
    }
    return outcome;
}

GridPos random_cell(const BitGrid& grid, std::mt19937& rng)
{
    std::uniform_int_distribution<int32_t> row(0, grid.rows() - 1), col(0, grid.cols() - 1);
    GridPos cell{.col = col(rng), .row = row(rng)};
    // Gives up after 50 redraws, so a map without an open cell cannot hang the test. The cell
    // returned may then be a wall, and the methods must agree with the reference that no path
    // exists.
    for (int tries = 0; tries < 50 && grid.blocked(cell.row, cell.col); ++tries) {
        cell = {.col = col(rng), .row = row(rng)};
    }
    return cell;
}

class MethodDifferentialTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MethodDifferentialTest, ShortestPathsLikeDijkstraWhileDoorsMove)
{
    const MapCase& map = GetParam();
    std::mt19937 rng(map.seed);
    BitGrid grid = map.room > 0 ? room_map(map.size, map.room, map.seed) : BitGrid::random(map.size, map.size, map.density, rng);
    Methods methods; // kept across requests, as the pather keeps them
    // The methods with tables rebuild them after every door; keep their maps
    // small, but for JPS+ Goal Bounding, which the room maps are for.
    const bool small = map.size <= 16;
    const int requests = map.size >= 40 ? 4 : 8;
    int found = 0;
    for (int request = 0; request < requests; ++request) {
        // Doors: a few cells change between requests, the first time not at all.
        std::uniform_int_distribution<int32_t> row(0, map.size - 1), col(0, map.size - 1);
        for (int door = 0; request > 0 && door < 3; ++door) {
            const int32_t r = row(rng), c = col(rng);
            grid.set_blocked(r, c, !grid.blocked(r, c));
        }
        WallGrid walls;
        walls.copy_from(grid);
        const GridPos start = random_cell(grid, rng);
        const GridPos goal = request % 4 == 3 ? start : random_cell(grid, rng);
        // Heuristic -1 makes the list search go by cost alone, which serves as Dijkstra. The run
        // with heuristic 0 must reach the same cost, which checks the reference itself before it
        // judges the methods.
        const Outcome dijkstra = reference(grid, start, goal, -1, 1.0f);
        const Outcome astar = reference(grid, start, goal, 0, 1.0f);
        ASSERT_EQ(dijkstra.found, astar.found);
        if (dijkstra.found) {
            ASSERT_NEAR(path_cost(astar.path), path_cost(dijkstra.path), 1e-4);
        }
        found += dijkstra.found;

        for (const SearchMethodRow& row : search_methods()) {
            const int32_t method = row.index;
            // Floyd-Warshall is run with heuristic 0 alone and skips the weighted runs, which
            // leaves it two runs per request instead of ten.
            const bool has_heuristic = row.name != "Floyd-Warshall";
            const bool quick_tables = row.name == "A*" || row.name == "JPS+";
            // A* and JPS+ run on every map, JPS+ Goal Bounding on the small and the room maps, the
            // rest only up to 16 x 16.
            if (!quick_tables && !small && !(map.room > 0 && row.name == "JPS+ Goal Bounding")) {
                continue;
            }
            // Octile, Chebyshev, Euclidean and none: all admissible for these costs.
            for (const int32_t heuristic : {0, 1, 3, 4}) {
                for (const bool single_step : {false, true}) {
                    if (!has_heuristic && heuristic != 0) {
                        continue;
                    }
                    SCOPED_TRACE(::testing::Message()
                                 << "method " << row.name << " request " << request << " start [" << start.row << ", "
                                 << start.col << "] goal [" << goal.row << ", " << goal.col << "] heuristic "
                                 << heuristic << " single step " << single_step);
                    const Outcome actual = methods.run(method, walls, start, goal, heuristic, single_step);
                    ASSERT_EQ(actual.found, dijkstra.found);
                    if (!actual.found) {
                        continue;
                    }
                    ASSERT_TRUE(is_legal_path(walls, actual.path, start, goal));
                    // Costs are compared, not cells, because several shortest paths can exist; the
                    // tolerance absorbs rounding in the sums.
                    ASSERT_NEAR(path_cost(actual.path), path_cost(dijkstra.path), 1e-4);
                    // A search from a cell to itself may finish in its first call, so it is left
                    // out.
                    if (single_step && !(start == goal)) {
                        EXPECT_GT(actual.calls, 1) << "single step did all the work in one call";
                    }
                }
            }
            // Manhattan or a weight above 1 may cost optimality, never a legal path.
            if (!has_heuristic) {
                continue;
            }
            for (const auto& [heuristic, weight] : {std::pair{2, 1.0f}, std::pair{0, 1.5f}}) {
                SCOPED_TRACE(::testing::Message() << "method " << row.name << " request " << request << " heuristic "
                                                  << heuristic << " weight " << weight);
                const Outcome actual = methods.run(method, walls, start, goal, heuristic, false, weight);
                // Heuristic and weight change the order of the search, not which cells can be
                // reached, so found still has to match exactly.
                ASSERT_EQ(actual.found, dijkstra.found);
                if (actual.found) {
                    ASSERT_TRUE(is_legal_path(walls, actual.path, start, goal));
                }
            }
        }
    }
    if (map.density == 0.0 && map.room == 0) {
        // Without walls the first request, made before any door moves, must succeed; this catches
        // a run where all sides agree on finding nothing.
        EXPECT_GT(found, 0);
    }
}

std::vector<MapCase> map_cases()
{
    std::vector<MapCase> cases;
    const int32_t sizes[] = {1, 2, 3, 5, 8, 13, 16, 24, 40, 64};
    const double densities[] = {0.0, 0.1, 0.2, 0.3, 0.45};
    uint32_t seed = 1000;
    for (const int32_t size : sizes) {
        for (const double density : densities) {
            // Three maps per density up to size 16, two at 24 and one above give 105 + 10 + 10 =
            // 125 random maps, with seeds 1000 to 1124.
            const int maps = size <= 16 ? 3 : (size <= 24 ? 2 : 1);
            for (int i = 0; i < maps; ++i) {
                cases.push_back({size, density, seed++});
            }
        }
    }
    for (const auto& [size, room] : {std::pair{24, 6}, {40, 8}, {40, 5}, {48, 12}}) {
        // The four room maps follow with seeds 1125 to 1128.
        cases.push_back({size, 0.0, seed++, room});
    }
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<MapCase>& info)
{
    // GoogleTest needs unique names of letters, digits and underscores here, so the density is
    // written as a whole percentage and the seed tells apart maps that share a size and density:
    // 1x1_walls0_seed1000 or 24x24_rooms6_seed1125.
    const std::string walls = info.param.room > 0 ? "_rooms" + std::to_string(info.param.room)
                                                  : "_walls" + std::to_string(int(info.param.density * 100));
    return std::to_string(info.param.size) + "x" + std::to_string(info.param.size) + walls + "_seed" +
           std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(RandomMaps, MethodDifferentialTest, ::testing::ValuesIn(map_cases()), case_name);

} // namespace
