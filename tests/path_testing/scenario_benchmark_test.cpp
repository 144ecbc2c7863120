/*
 * Runs search methods over small maps and scenario lists in the Moving AI text formats and checks
 * the lengths, counts, log lines and reports that come out. Text is parsed into a map first, and
 * the scenarios are then parsed against that map's size. The fixture passes both to
 * run_scenario_benchmark() and keeps the captured output in `log`, where skipped scenarios, wrong
 * lengths and refusals are looked up. The length comparison and the path check are also tested
 * alone, without a benchmark run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "files/moving_ai_map.h"
#include "files/moving_ai_scenarios.h"
#include "path_testing/benchmark_methods.h"
#include "path_testing/octile_path_check.h"
#include "path_testing/scenario_benchmark.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "project_table/program_context.h"
#include "support/scratch_folder.h"

namespace {

// Seven wide, three high: padded with four rows of walls below.
const std::string small_map = "type octile\nheight 3\nwidth 7\nmap\n"
                              ".......\n"
                              ".@@@@..\n"
                              ".......\n";

// The parser returns an empty string on success and a message otherwise. A failed expectation here
// is reported, but the test carries on with whatever was parsed.
MovingAiMap read_map(const std::string& text)
{
    MovingAiMap map;
    EXPECT_EQ(parse_moving_ai_map(text, map), "");
    return map;
}

std::vector<MovingAiScenario> read_scenarios(const std::string& text, const MovingAiMap& map)
{
    std::vector<MovingAiScenario> scenarios;
    EXPECT_EQ(parse_moving_ai_scenarios(text, map.width, map.height, scenarios), "");
    return scenarios;
}

// Each test in a process of its own; the benchmark runs in a world of its own.
class ScenarioBenchmarkTest : public ::testing::Test {
protected:
    // Captures everything the benchmark prints, replacing the log of any earlier run in the same
    // test.
    ScenarioBenchmark run(const MovingAiMap& map, const std::vector<MovingAiScenario>& scenarios,
                          const ScenarioBenchmarkOptions& options)
    {
        testing::internal::CaptureStdout();
        ScenarioBenchmark result = run_scenario_benchmark(map, scenarios, options);
        log = testing::internal::GetCapturedStdout();
        return result;
    }

    ProgramContext program;
    std::string log;
};

// The tolerance grows with the optimal length: at 310.149 it is about 0.0031, so 310.1493 matches
// and 310.155 does not. Near zero it does not shrink to nothing, since 0.0005 still matches while
// 0.002 differs. A NaN length must count as differing, although ordinary comparisons with NaN are
// false.
TEST(OctileLengthTest, LengthsDifferBeyondAThousandthPerHundred)
{
    struct Case {
        double found, optimal;
        bool differs;
    };
    const Case cases[] = {
        {7.0, 7.0, false},          {3.41421356, 3.41421, false}, {5.0, 6.0, true},
        {0.0, 0.0005, false},       {0.0, 0.002, true},           {310.1493, 310.149, false},
        {310.155, 310.149, true},   {1234.5678, 1234.57, false},  {1235.0, 1234.57, true},
        {std::nan(""), 1.0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(length_differs(c.found, c.optimal), c.differs) << c.found << " against " << c.optimal;
    }
}

TEST(OctileLengthTest, LengthsWrittenToTwoDecimalsDifferBeyondHalfAHundredth)
{
    struct Case {
        double found, optimal;
        bool differs;
    };
    const Case cases[] = {
        {3.41421356, 3.41, false}, {1.41421356, 1.41, false}, {7.0710678, 7.07, false}, {2.0, 2.0, false},
        {3.41421356, 3.42, true},  {3.41421356, 3.40, true},  {2.0, 2.01, true},        {std::nan(""), 1.41, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(length_differs(c.found, c.optimal, 0.01), c.differs) << c.found << " against " << c.optimal;
    }
}

// Only the first broken rule is reported, with steps counted from 1. In "corner_cut" the diagonal
// from (4, 0) to (5, 1) passes the wall at (4, 1), whereas in "legal" the cells beside the
// diagonal, (6, 0) and (5, 1), are both open. In "wall" the second step would break a rule too,
// but the message names the first.
TEST(OctilePathCheckTest, PathsAreCheckedAgainstTheBenchmarkRules)
{
    const MovingAiMap map = read_map(small_map);
    auto at = [](int32_t x, int32_t y) { return GridPos{.col = x, .row = y}; };
    struct Case {
        const char* name;
        std::vector<GridPos> path;
        std::string problem;
    };
    const Case cases[] = {
        {"legal", {at(5, 0), at(6, 1), at(6, 2)}, ""},
        {"corner_cut", {at(4, 0), at(5, 1), at(6, 2)},
         "step 1 from (x 4, y 0) to (x 5, y 1) cuts the corner of a wall"},
        {"padding", {at(0, 2), at(0, 3), at(0, 2)}, "step 1 enters (x 0, y 3), which is not an open cell of the map"},
        {"wall", {at(0, 0), at(1, 1), at(2, 2)}, "step 1 enters (x 1, y 1), which is not an open cell of the map"},
        {"jump", {at(0, 0), at(2, 0)}, "step 1 from (x 0, y 0) to (x 2, y 0) is not a move to a neighbour"},
        {"standing_still", {at(0, 0), at(0, 0)}, "step 1 from (x 0, y 0) to (x 0, y 0) is not a move to a neighbour"},
        {"wrong_start", {at(1, 0), at(2, 0)}, "the path starts at (x 1, y 0), not at the start (x 0, y 0)"},
        {"empty", {}, "the path is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start and goal come from the path itself, so the end checks cannot hide the step problem
        // under test. An empty path has no first cell to read.
        const GridPos start = c.path.empty() ? at(0, 0) : c.path.front();
        const GridPos goal = c.path.empty() ? at(0, 0) : c.path.back();
        // The map's own height and width are passed along with the padded grid, which is how row 3
        // counts as outside the map. Only "wrong_start" gets a start that its path does not begin
        // at.
        EXPECT_EQ(octile_path_problem(map.grid, map.height, map.width, c.path,
                                      std::string(c.name) == "wrong_start" ? at(0, 0) : start, goal),
                  c.problem);
    }
}

// Names must match whole and in case: "JPS+" does not also select "JPS+ Goal Bounding", and "jps+"
// selects nothing. Index 4 is absent from "all", and "Invalid" cannot be asked for.
TEST_F(ScenarioBenchmarkTest, MethodsAreNamedOrAll)
{
    EXPECT_EQ(methods_to_run("all"), (std::vector<int32_t>{0, 1, 2, 3, 5}));
    EXPECT_EQ(methods_to_run("JPS+ Goal Bounding"), std::vector<int32_t>{5});
    EXPECT_EQ(methods_to_run("JPS+"), std::vector<int32_t>{2});
    EXPECT_EQ(methods_to_run("Goal Bounding"), std::vector<int32_t>{3});
    EXPECT_TRUE(methods_to_run("jps+").empty());
    EXPECT_TRUE(methods_to_run("Invalid").empty());
}

TEST_F(ScenarioBenchmarkTest, EveryMethodRunsEveryScenarioAndDifferencesAreNamed)
{
    const MovingAiMap map = read_map(small_map);
    const std::vector<MovingAiScenario> scenarios = read_scenarios("version 1\n"
                                                                   "1\tm.map\t7\t3\t0\t0\t6\t2\t7.41421\n"  // around the wall
                                                                   "0\tm.map\t7\t3\t1\t1\t0\t0\t1.41421\n"  // a wall
                                                                   "1\tm.map\t7\t3\t0\t2\t5\t2\t6\n"        // wrong: 5
                                                                   "0\tm.map\t7\t3\t5\t0\t6\t2\t2.41421\n", // diagonal
                                                                   map);
    ScenarioBenchmarkOptions options;
    options.methods = methods_to_run("all");
    const ScenarioBenchmark result = run(map, scenarios, options);

    EXPECT_EQ(result.skipped, 1u);
    EXPECT_NE(log.find("Skipped scenario 1 (line 3) from (x 1, y 1) to (x 0, y 0): its start is a wall\n"),
              std::string::npos);
    ASSERT_EQ(result.methods.size(), 5u);
    for (const MethodSummary& row : result.methods) {
        SCOPED_TRACE(std::string(method_name(row.method)));
        // Equal indices mean that no method was refused and replaced by another on this map.
        EXPECT_EQ(row.ran_method, row.method);
        EXPECT_EQ(row.searches, 3u);
        EXPECT_EQ(row.differing, 1u);
        EXPECT_EQ(row.broken, 0u);
        EXPECT_GT(row.nodes, 0u);
        EXPECT_EQ(row.table_bytes == 0, row.method == 0) << "only A* builds no tables";
        EXPECT_NE(log.find(std::string(method_name(row.method)) +
                           ": scenario 2 (line 4) from (x 0, y 2) to (x 5, y 2): found length 5, the optimal length is 6\n"),
                  std::string::npos);
    }
    // Five methods times the three scenarios that were not skipped.
    ASSERT_EQ(result.searches.size(), 15u);
    for (const ScenarioSearch& search : result.searches) {
        // Indexed by scenario number, so the skipped one keeps a slot; its -1 could match no real
        // length. Scenario 2 expects the length found, 5, not the stated 6.
        const double expected[] = {6.0 + std::sqrt(2.0), -1.0, 5.0, 1.0 + std::sqrt(2.0)};
        EXPECT_DOUBLE_EQ(search.length, expected[search.scenario]) << search.method << " " << search.scenario;
    }

    std::istringstream csv(format_search_csv(result));
    std::string header, first;
    std::getline(csv, header);
    std::getline(csv, first);
    EXPECT_EQ(header, "method,scenario,bucket,optimal,length,microseconds,nodes");
    // The 27 characters end just before the microseconds column, whose value changes from run to
    // run.
    EXPECT_EQ(first.substr(0, 27), "A*,0,1,7.41421,7.414213562,");
    const std::string table = format_benchmark_table(result);
    EXPECT_NE(table.find("| JPS+ | 3 | "), std::string::npos) << table;
    // A* builds no tables: its row shows no build time and no memory; the others show both.
    std::istringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        // The last two columns are the differing and the broken counts, here 1 and 0.
        if (row.starts_with("| A* | ")) {
            EXPECT_TRUE(row.ends_with(" | - | none | 1 | 0 |")) << row;
        } else if (!row.starts_with("| Method") && !row.starts_with("|---")) {
            EXPECT_EQ(row.find(" | - | "), std::string::npos) << row;
            EXPECT_EQ(row.find(" | none | "), std::string::npos) << row;
        }
    }
}

TEST_F(ScenarioBenchmarkTest, SwampIsOpenAndTwoDecimalLengthsMatchTheirRounding)
{
    // Every way from the top row to the bottom one crosses the swamp.
    const MovingAiMap map = read_map("type octile\nheight 4\nwidth 5\nmap\n"
                                     ".....\n"
                                     "SSSSS\n"
                                     "SSSSS\n"
                                     ".....\n");
    // "version 1.0" writes two decimals: 5.24 is 1 + 3 sqrt(2) (5.2426...), 1.41 is
    // sqrt(2) and 1.42 is not; the second and third goals are in the swamp.
    const std::vector<MovingAiScenario> scenarios = read_scenarios("version 1.0\n"
                                                                   "2\tm.map\t5\t4\t0\t0\t4\t3\t5.24\n"
                                                                   "0\tm.map\t5\t4\t0\t0\t1\t1\t1.41\n"
                                                                   "0\tm.map\t5\t4\t0\t0\t1\t1\t1.42\n",
                                                                   map);
    ScenarioBenchmarkOptions options;
    options.methods = methods_to_run("all");
    const ScenarioBenchmark result = run(map, scenarios, options);
    EXPECT_EQ(result.skipped, 0u) << log;
    for (const MethodSummary& row : result.methods) {
        SCOPED_TRACE(std::string(method_name(row.method)));
        EXPECT_EQ(row.searches, 3u);
        // Only the 1.42 scenario differs: the length found, 1.41421, is 0.0058 away, over the
        // 0.005 allowed. The first scenario is three diagonal steps and one cardinal, 5.2426,
        // which is 0.0026 from 5.24.
        EXPECT_EQ(row.differing, 1u) << log;
        EXPECT_NE(log.find(std::string(method_name(row.method)) + ": scenario 2 (line 4) from (x 0, y 0) to (x 1, y 1): "
                           "found length 1.414213562, the optimal length is 1.42\n"),
                  std::string::npos)
            << log;
    }
    for (const ScenarioSearch& search : result.searches) {
        // The last two scenarios share start and goal, so the same length is found for both and
        // only their stated lengths differ.
        const double expected[] = {1.0 + 3.0 * std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0)};
        EXPECT_DOUBLE_EQ(search.length, expected[search.scenario]) << search.method << " " << search.scenario;
    }
}

// A refused method keeps its row in the results, but ran_method names the A* that ran in its
// place, so no tables are built and the report marks the row. The map has 51 x 51 = 2601 open
// cells.
TEST_F(ScenarioBenchmarkTest, AMapTooLargeForFloydWarshallIsMarkedAndRunsAStar)
{
    // 51 x 51 open cells, over Floyd-Warshall's 2,500.
    std::string text = "type octile\nheight 51\nwidth 51\nmap\n";
    for (int row = 0; row < 51; ++row) {
        text += std::string(51, '.') + "\n";
    }
    const MovingAiMap map = read_map(text);
    const std::vector<MovingAiScenario> scenarios =
        read_scenarios("version 1\n12\tm.map\t51\t51\t0\t0\t50\t50\t70.71067812\n"
                       "0\tm.map\t51\t51\t0\t0\t1\t0\t1\n",
                       map);
    ScenarioBenchmarkOptions options;
    options.methods = methods_to_run("Floyd-Warshall");
    // The limit leaves only the first of the two scenarios. The three repeats do not add to the
    // count, which stays at one search.
    options.limit = 1;
    options.repeat = 3;
    const ScenarioBenchmark result = run(map, scenarios, options);
    ASSERT_EQ(result.methods.size(), 1u);
    EXPECT_EQ(result.methods[0].ran_method, 0);
    EXPECT_EQ(result.methods[0].searches, 1u);
    EXPECT_EQ(result.methods[0].differing, 0u);
    EXPECT_EQ(result.methods[0].table_bytes, 0u);
    EXPECT_NE(log.find("Floyd-Warshall handles maps of up to 2500 open cells"), std::string::npos);
    EXPECT_NE(format_benchmark_table(result).find("| Floyd-Warshall (refused: A* ran) | 1 | "), std::string::npos);
}

} // namespace
