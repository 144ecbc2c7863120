/*
 * Runs two searches side by side on random maps and demands identical results, with the list
 * search as the reference. A map case seeds one generator, which makes the walls and then picks
 * the start and goal cells. run_search drives either search through the same calls and gathers
 * what it did into a SearchRun, and the test compares the two records field by field. The
 * GridSearch object lives through all searches of a map, so state left over from an earlier search
 * shows up as a difference.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pathfinding/grid_search.h"
#include "support/bit_grid.h"
#include "support/linked_list_astar.h"
#include "support/search_recorder.h"

// GridSearch must expand exactly like the plain list search: same closed
// cells in the same order, same colour writes, same outcome, same path.
namespace {

struct MapCase {
    int32_t rows;
    int32_t cols;
    double density;
    uint32_t seed;
};

// What one search did, in comparable form. The path stays empty unless the search completes, and
// outcomes stays empty when begin refuses.
struct SearchRun {
    std::vector<PathOutcome> outcomes; // one per call
    std::vector<SearchRecorder::Write> writes;
    std::vector<glm::vec4> colours;
    std::vector<GridPos> path;
    uint64_t expanded = 0;
    bool began = false;
};

template <class Search>
SearchRun run_search(Search& search, const BitGrid& grid, GridPos start, GridPos goal, int32_t heuristic, float weight,
               bool single_step)
{
    SearchRecorder recorder(grid.rows(), grid.cols());
    SearchRun run;
    run.began = search.begin(grid, start, goal, heuristic, weight, single_step, recorder);
    if (run.began) {
        // run is called until it stops answering InProgress, and build_path only after Complete.
        // With single_step the number of calls is compared too, since each call adds an outcome.
        PathOutcome outcome;
        do {
            outcome = search.run(grid, recorder);
            run.outcomes.push_back(outcome);
        } while (outcome == PathOutcome::InProgress);
        if (outcome == PathOutcome::Complete) {
            search.build_path(run.path);
        }
    }
    run.writes = std::move(recorder.writes);
    run.colours = std::move(recorder.colours);
    run.expanded = search.expanded_count();
    return run;
}

GridPos random_cell(const BitGrid& grid, std::mt19937& rng, bool open_only)
{
    // Mostly open cells; now and then a wall or a cell just off the grid.
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int32_t> row(0, grid.rows() - 1), col(0, grid.cols() - 1);
    // Of 20 equally likely kinds, 0 gives the row just below the grid, 1 the column left of it, 2
    // a cell that may be a wall, and the other 17 an open cell. open_only fixes the kind at 3.
    const int k = open_only ? 3 : kind(rng);
    if (k == 0) {
        return {.col = col(rng), .row = grid.rows()};
    }
    if (k == 1) {
        return {.col = -1, .row = row(rng)};
    }
    for (int tries = 0; tries < 50; ++tries) {
        const GridPos c{.col = col(rng), .row = row(rng)};
        if (k == 2 || !grid.blocked(c.row, c.col)) {
            return c;
        }
    }
    // On a crowded map 50 tries may find no open cell; the loop then gives up and a wall can be
    // returned.
    return {.col = col(rng), .row = row(rng)};
}

class SearchDifferentialTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(SearchDifferentialTest, MatchesTheListSearch)
{
    const MapCase& map = GetParam();
    // The order of draws matters: the map comes first, then the cells, so a seed repeats the whole
    // case.
    std::mt19937 rng(map.seed);
    const BitGrid grid = BitGrid::random(map.rows, map.cols, map.density, rng);
    GridSearch fast; // reused across every search, as the pather does
    LinkedListAStar plain;

    // 4 and -1 name no heuristic; both searches must still agree on them.
    const int32_t heuristics[] = {0, 1, 2, 3, 4, -1};
    const float weights[] = {0.0f, 1.0f, 1.01f, 2.5f};
    // Small maps see three pairs of cells, larger ones one; the first pair is two open cells.
    const bool large = map.rows * map.cols > 1600;
    const int pairs = map.rows * map.cols > 600 ? 1 : 3;
    int complete = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        const GridPos start = random_cell(grid, rng, pair == 0);
        const GridPos goal = random_cell(grid, rng, pair == 0);
        for (const int32_t heuristic : heuristics) {
            for (const float weight : weights) {
                for (const bool single_step : {false, true}) {
                    if (large && single_step && (heuristic > 3 || heuristic < 0)) {
                        continue;
                    }
                    SCOPED_TRACE(::testing::Message() << "start [" << start.row << ", " << start.col << "] goal ["
                                                      << goal.row << ", " << goal.col << "] heuristic " << heuristic
                                                      << " weight " << weight << " single step " << single_step);
                    const SearchRun expected = run_search(plain, grid, start, goal, heuristic, weight, single_step);
                    const SearchRun actual = run_search(fast, grid, start, goal, heuristic, weight, single_step);
                    // ASSERT ends the test at the first difference, under the trace that names the
                    // failing combination.
                    ASSERT_EQ(actual.began, expected.began);
                    ASSERT_EQ(actual.outcomes, expected.outcomes);
                    ASSERT_EQ(actual.writes, expected.writes);
                    ASSERT_EQ(actual.colours, expected.colours);
                    ASSERT_EQ(actual.path, expected.path);
                    ASSERT_EQ(actual.expanded, expected.expanded);
                    complete += !expected.path.empty();
                }
            }
        }
    }
    // Two searches that both found nothing would agree as well, so a map made with density 0 must
    // yield at least one path.
    if (map.density == 0.0) {
        EXPECT_GT(complete, 0) << "no search on this map found a path";
    }
}

std::vector<MapCase> map_cases()
{
    std::vector<MapCase> cases;
    const int32_t sizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {8, 8}, {13, 21}, {24, 24}, {40, 40}, {64, 64}};
    const double densities[] = {0.0, 0.1, 0.2, 0.3, 0.45};
    uint32_t seed = 1;
    for (const auto& size : sizes) {
        for (const double density : densities) {
            // Maps of up to 600 cells come in threes, 40x40 in twos and 64x64 once: (6 * 3 + 2 +
            // 1) * 5 densities = 105 cases.
            const int maps = size[0] * size[1] > 600 ? (size[0] * size[1] > 1600 ? 1 : 2) : 3;
            for (int i = 0; i < maps; ++i) {
                cases.push_back({size[0], size[1], density, seed++});
            }
        }
    }
    return cases;
}

// The density is written as a whole percentage because a test name cannot hold a point, and the
// seed keeps names unique, as in "3x5_walls10_seed34".
std::string case_name(const ::testing::TestParamInfo<MapCase>& info)
{
    return std::to_string(info.param.rows) + "x" + std::to_string(info.param.cols) + "_walls" +
           std::to_string(int(info.param.density * 100)) + "_seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(RandomMaps, SearchDifferentialTest, ::testing::ValuesIn(map_cases()), case_name);

} // namespace
