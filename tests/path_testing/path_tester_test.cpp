/*
 * Drives a PathTester through whole runs in a test folder and checks its lists, texts, log and
 * written reports. A test writes its JSON files, calls load(), which builds the world and reads
 * them, then starts a run and pushes it forward with update() until it is over. Functional runs
 * execute one case per update and sort it into passed, failed or visual. Speed runs time 1000
 * passes over the pairs in Speed.txt, within one call or in slices over updates. Files must be in
 * place before load(), since that is where the tester reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/counter.h"
#include "engine/process_context.h"
#include "path_testing/results_file.h"
#include "path_testing/path_tester.h"
#include "support/pathing_world.h"

namespace {

// Row 0 first. The two cells at (2, 2) and (2, 3) are walled in.
const std::vector<std::string> ring_map{
    "......",
    ".####.",
    ".#..#.",
    ".####.",
    "......",
    "......",
};

// An expected result, filled in by position: map, start row and column, goal row and column, then
// straight and diagonal steps. {0, 5, 0, 5, 2, 2, 0, false} is map 0, from (5, 0) to (5, 2), two
// straight steps, no path expected. Trailing fields that are left out take their defaults: a path
// is expected and the case is not visual. The four coordinates have no default, so they are
// spelled out in each case.
struct Case {
    int map = 0;
    int start_row, start_col, goal_row, goal_col;
    int cardinal = 0;
    int diagonal = 0;
    bool solution = true;
    bool visual = false;
};

// The bools are written as words because std::to_string would turn them into 1 and 0, which JSON
// reads as numbers.
std::string case_json(const Case& c)
{
    auto pos = [](int row, int col) {
        return "{\"Row\": " + std::to_string(row) + ", \"Col\": " + std::to_string(col) + "}";
    };
    return "{\"Map\": " + std::to_string(c.map) + ", \"Start\": " + pos(c.start_row, c.start_col) +
           ", \"Goal\": " + pos(c.goal_row, c.goal_col) + ", \"Cardinal Distance\": " + std::to_string(c.cardinal) +
           ", \"Diagonal Distance\": " + std::to_string(c.diagonal) +
           ", \"Has Solution\": " + (c.solution ? "true" : "false") +
           ", \"Requires Visual Confirmation\": " + (c.visual ? "true" : "false") + "}";
}

// The method is fixed to A* and the weight to 1.0; the test of the other methods replaces the
// method in the finished text. An empty case list gives "Expected Results": [], which still loads
// as a test file.
std::string test_json(const std::string& name, const std::vector<Case>& cases, bool smoothing = false,
                      bool rubberbanding = false, const std::string& heuristic = "Octile")
{
    std::string text = "{\"Name\": \"" + name + "\", \"Settings\": {\"Method\": \"A*\", \"Heuristic\": \"" + heuristic +
                       "\", \"Weight\": 1.0, \"Smoothing\": " + (smoothing ? "true" : "false") +
                       ", \"Rubberbanding\": " + (rubberbanding ? "true" : "false") + "}, \"Expected Results\": [";
    for (size_t i = 0; i < cases.size(); ++i) {
        // The comma goes in front of a case, except the first, because JSON allows none after the
        // last.
        text += (i ? ", " : "") + case_json(cases[i]);
    }
    return text + "]}";
}

class PathTesterTest : public PathingWorld {
protected:
    // Starts the world on `rows` and loads the tester from the folder's Tests.
    bool load(const std::vector<std::string>& rows = ring_map)
    {
        // The world has to be started before anything else here: the tester is constructed on it,
        // and the agent and the events come from it.
        start(rows);
        std::filesystem::create_directories(folder.path / "Output");
        // The world owns the tester. path_tester is a plain pointer to it and is valid as long as
        // the world keeps this one.
        world().path_tester = std::make_unique<PathTester>(world());
        path_tester = world().path_tester.get();
        // GoogleTest allows one stdout capture at a time, so this one is closed before load()
        // returns, and a caller must not hold one open. The same goes for run_to_end().
        testing::internal::CaptureStdout();
        const bool loaded = path_tester->initialize(folder.path / "Tests", folder.path / "Output");
        agent = agents->create_pathing_agent();
        load_log = testing::internal::GetCapturedStdout();
        // The agent is handed over even when initialize() returned false, so tests that ignore the
        // result can go on with the speed test. The single select_next_test() leaves file 0
        // selected.
        path_tester->set_agent(agent);
        path_tester->select_next_test();
        world().events.subscribe(Event::PATH_TESTS_STARTED, [this] { ++started_events; });
        world().events.subscribe(Event::PATH_TESTS_FINISHED, [this] { ++finished_events; });
        return loaded;
    }

    // Updates until the run is over; the number of updates it took.
    int run_to_end()
    {
        testing::internal::CaptureStdout();
        int updates = 0;
        // The limit turns a run that never finishes into a failed expectation instead of a hang.
        while (path_tester->is_running() && updates < 10000) {
            path_tester->update();
            ++updates;
        }
        run_log = testing::internal::GetCapturedStdout();
        return updates;
    }

    static std::vector<std::string> statuses(const std::vector<TestCase>& cases)
    {
        std::vector<std::string> result;
        for (const TestCase& c : cases) {
            // A visual case is not judged and carries no status; "(none)" makes that visible when
            // plain strings are compared.
            result.push_back(c.status.value_or("(none)"));
        }
        return result;
    }

    PathTester* path_tester = nullptr;
    AStarAgent* agent = nullptr;
    std::string load_log;
    std::string run_log;
    int started_events = 0;
    int finished_events = 0;
};

TEST_F(PathTesterTest, InitializeReadsFilesInNameOrderAndOnlyExactSpeedTxtAsPairs)
{
    // b.json is written before a.json to show that the order comes from the names. Having
    // speed.txt next to Speed.txt needs a case-sensitive file system; the lower-case one is read
    // as an ordinary test file.
    folder.write("Tests/b.json", test_json("B", {}));
    folder.write("Tests/a.json", test_json("A", {{0, 5, 0, 5, 5, 5}}));
    folder.write("Tests/speed.txt", test_json("lower case", {}));
    folder.write("Tests/Speed.txt", R"([[{"Row": 0, "Col": 0}, {"Row": 5, "Col": 5}]])");
    // This file has neither settings nor expected results, so it is rejected while the others
    // still load. nested/c.json ends up in neither list, as subfolders are not searched.
    folder.write("Tests/broken.json", R"({"Name": "broken"})");
    folder.write("Tests/nested/c.json", test_json("C", {}));
    ASSERT_TRUE(load());

    std::vector<std::string> names;
    for (const TestFile& file : path_tester->get_test_files()) {
        names.push_back(file.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "lower case"}));
    ASSERT_EQ(path_tester->get_speed_pairs().size(), 1u);
    EXPECT_EQ(path_tester->get_speed_pairs()[0].goal, (GridPos{.col = 5, .row = 5}));
    ASSERT_EQ(path_tester->get_rejected_files().size(), 1u);
    EXPECT_EQ(path_tester->get_rejected_files()[0].filename(), "broken.json");
    EXPECT_EQ(path_tester->get_selected_file(), 0);
    EXPECT_EQ(path_tester->get_selected_name_text(), "A");
    EXPECT_TRUE(load_log.starts_with("    Initializing Path Testing System...\n")) << load_log;

    // With three files the selection goes from 0 to 1, to 2 and back to 0.
    path_tester->select_next_test();
    path_tester->select_next_test();
    path_tester->select_next_test();
    EXPECT_EQ(path_tester->get_selected_name_text(), "A"); // wraps around
}

TEST_F(PathTesterTest, WithoutTestFilesInitializeFails)
{
    // A speed list is not a test file, so initialize() returns false even though the folder is not
    // empty.
    folder.write("Tests/Speed.txt", "[]");
    EXPECT_FALSE(load());
}

TEST_F(PathTesterTest, RunsOneCasePerUpdateSortsTheCasesAndWritesTheResults)
{
    // Two cases pass, three fail in three different ways and one is visual, so each list of the
    // result gets something. Row 5 is the open top row, since row 0 is at the bottom.
    folder.write("Tests/a.json", test_json("Ring", {
        {0, 5, 0, 5, 5, 5, 0},                // straight along the top row: passes
        {0, 5, 0, 5, 2, 2, 0, false},         // expects no path, but there is one
        {0, 0, 0, 2, 2, 0, 0, false},         // walled in: passes
        {0, 4, 0, 0, 5, 0, 0, true, true},    // visual
        {0, 0, 0, 2, 3, 4, 0, true},          // walled in, but a path is expected
        {0, 0, 0, 0, 5, 3, 0, true},          // expects 3 straight steps, the path has 5
    }));
    ASSERT_TRUE(load());
    ASSERT_TRUE(agent->get_single_step()); // a new agent steps; the run turns that off

    path_tester->run_selected_test();
    EXPECT_TRUE(path_tester->is_running());
    EXPECT_EQ(started_events, 1);
    EXPECT_EQ(agent->get_movement_mode(), NO_MOVEMENT);
    // The visual case is counted here. The final summary says 5 tests instead, because it adds up
    // passed and failed alone.
    EXPECT_EQ(path_tester->get_total_count(), 6u);

    for (uint64_t executed = 1; executed <= 6; ++executed) {
        path_tester->update();
        EXPECT_EQ(path_tester->get_executed_count(), executed);
        EXPECT_EQ(path_tester->get_progress_text(), std::to_string(executed) + " of 6 tests have been executed");
    }
    EXPECT_FALSE(agent->get_single_step());
    EXPECT_FALSE(agent->get_settings().smoothing);
    EXPECT_EQ(run_to_end(), 2); // one update notices the file is done, one finishes the run
    EXPECT_EQ(finished_events, 1);

    ASSERT_EQ(path_tester->get_results().size(), 1u);
    const TestResult& result = path_tester->get_results()[0];
    EXPECT_EQ(statuses(result.passed), (std::vector<std::string>{"Passed: Path is equivalent to expected",
                                                                 "Passed: No path was found to impossible goal"}));
    // Inside a list the cases keep their order from the file: here the second, the fifth and the
    // sixth.
    EXPECT_EQ(statuses(result.failed),
              (std::vector<std::string>{"Failed: A path was found for an impossible goal",
                                        "Failed: A path was not found for a valid goal",
                                        "Failed: Path is not optimal for heuristic and weight"}));
    EXPECT_EQ(statuses(result.visual), (std::vector<std::string>{"(none)"}));
    // A checked path reports its own steps; an unchecked one keeps the expected counts.
    EXPECT_EQ(result.failed[2].cardinal_distance, 5);
    EXPECT_EQ(result.failed[1].cardinal_distance, 4);
    EXPECT_EQ(path_tester->get_progress_text(),
              "Out of 5 tests: 2 passed, 3 failed, and 1 additional screenshots were generated for validation");

    // The results file holds exactly what the results say.
    const std::filesystem::path written = path_tester->get_results_path();
    // An empty path means that no file was written, and the checks below would have nothing to
    // read.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.parent_path(), folder.path / "Output");
    EXPECT_TRUE(written.filename().string().starts_with("Ring_"));
    std::ostringstream text;
    text << std::ifstream(written).rdbuf();
    // The expected text comes from format_results() itself, so this proves that the file matches
    // the results in memory, not what the layout looks like.
    EXPECT_EQ(text.str(), format_results(path_tester->get_results()));

    // The first failed case is shown and replayed.
    EXPECT_EQ(path_tester->get_failed_cases().size(), 3u);
    EXPECT_EQ(path_tester->get_failed_status_text(), "Failed: A path was found for an impossible goal");
    // The last case of the run started at (0, 0). Finding the agent at (5, 0) with the goal (5, 2)
    // shows that the end of the run replayed the first failure, the second case of the file.
    EXPECT_EQ(agent->get_position(), centre(5, 0));
    EXPECT_EQ(agent->get_query().goal, centre(5, 2));
    EXPECT_FALSE(agent->get_query().path.empty());
}

TEST_F(PathTesterTest, SummaryOfThreeFailedAndTwoVisualCases)
{
    // Row 5 is open from end to end, so the three cases that expect no path fail. The two visual
    // ones claim a single straight step where four and five are needed, yet they are not judged
    // and do not count as failed.
    folder.write("Tests/a.json", test_json("Mixed", {
        {0, 5, 0, 5, 1, 0, 0, false},
        {0, 5, 0, 5, 2, 0, 0, false},
        {0, 5, 0, 5, 3, 0, 0, false},
        {0, 5, 0, 5, 4, 1, 0, true, true},
        {0, 5, 0, 5, 5, 1, 0, true, true},
    }));
    ASSERT_TRUE(load());
    path_tester->run_all_tests();
    run_to_end();
    EXPECT_EQ(path_tester->get_progress_text(),
              "Out of 3 tests: 3 failed and 2 additional screenshots were generated for validation");
}

TEST_F(PathTesterTest, PointsInOneCellFailUnlessTheCaseIsVisual)
{
    // Smoothing puts several points of a straight four-cell path into each cell.
    folder.write("Tests/a.json", test_json("Smooth", {
        {0, 5, 0, 5, 3, 3, 0},
        {0, 5, 0, 5, 3, 3, 0, true, true},
        {0, 5, 0, 5, 1, 1, 0},  // two cells: nothing to smooth, the check applies as usual
    }, true));
    // Rubberbanding leaves the two ends of a straight run.
    folder.write("Tests/b.json", test_json("Rubber", {{0, 5, 0, 5, 5, 5, 0}}, false, true));
    ASSERT_TRUE(load());
    path_tester->run_all_tests();
    run_to_end();

    const TestResult& smooth = path_tester->get_results()[0];
    EXPECT_EQ(statuses(smooth.failed),
              (std::vector<std::string>{"Failed: Two consecutive points in the path are the same"}));
    // This case has the same path and settings as the failed one; being visual, it is set aside
    // without the check.
    EXPECT_EQ(smooth.visual.size(), 1u);
    EXPECT_EQ(statuses(smooth.passed), (std::vector<std::string>{"Passed: Path is equivalent to expected"}));
    // The two remaining points are (5, 0) and (5, 5), five columns apart, so the neighbor check
    // fails although the route is straight.
    EXPECT_EQ(statuses(path_tester->get_results()[1].failed),
              (std::vector<std::string>{"Failed: Two consecutive points in the path are not neighbors"}));
}

TEST_F(PathTesterTest, VisualCasesAskForTheScreenshotOfTheirSettingsAtTheNextUpdate)
{
    struct Kind {
        bool smoothing, rubberbanding;
        const char* prefix;
    };
    const Kind kinds[] = {
        {false, false, "Diagonal_"}, {true, false, "Smooth_"}, {false, true, "Rubber_"}, {true, true, "Smooth_Rubber_"}};
    // The number as file name fixes the run order, since files are read in name order. Named after
    // their prefixes, Rubber_ would come before Smooth_ and the expected list below would not
    // match.
    for (size_t i = 0; i < 4; ++i) {
        folder.write("Tests/" + std::to_string(i) + ".json",
                     test_json(kinds[i].prefix, {{0, 5, 0, 5, 5, 5, 0, true, true}}, kinds[i].smoothing,
                               kinds[i].rubberbanding));
    }
    ASSERT_TRUE(load());
    path_tester->run_all_tests();
    path_tester->update(); // the first visual case
    // Running the case only leaves a request. The picture has to wait for a later update because
    // the path must be drawn in a frame before it can be seen in a screenshot.
    EXPECT_EQ(path_tester->get_pending_screenshot(), 0);
    EXPECT_TRUE(frames->screenshots().empty());
    path_tester->update(); // takes it (after the frame in between) and notices the file is done
    EXPECT_EQ(frames->screenshots(), (std::vector<std::string>{"Diagonal_"}));
    run_to_end();
    EXPECT_EQ(frames->screenshots(), (std::vector<std::string>{"Diagonal_", "Smooth_", "Rubber_", "Smooth_Rubber_"}));
    // -1 means that no screenshot is waiting, so the request of the last file was carried out
    // before the run ended.
    EXPECT_EQ(path_tester->get_pending_screenshot(), -1);
}

TEST_F(PathTesterTest, RunRequestDuringARunIsRefused)
{
    folder.write("Tests/a.json", test_json("A", {{0, 5, 0, 5, 5, 5, 0}}));
    folder.write("Tests/b.json", test_json("B", {{0, 5, 0, 5, 4, 4, 0}, {0, 5, 0, 5, 3, 3, 0}}));
    ASSERT_TRUE(load());
    path_tester->run_all_tests();
    // No update has been made yet: a run counts as in progress from the moment it is started, not
    // from its first case.
    testing::internal::CaptureStdout();
    path_tester->run_selected_test();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Attemped to run test while another test is in progress, ignoring request\n");
    // One case from a.json and two from b.json. The refused request was for the selected file
    // alone and would have made it 1.
    EXPECT_EQ(path_tester->get_total_count(), 3u);
    run_to_end();
    EXPECT_EQ(path_tester->get_results().size(), 2u);
    EXPECT_EQ(started_events, 1);
}

TEST_F(PathTesterTest, NextFailedTestShowsAndReplaysEachFailureInTurn)
{
    // Three kinds of failure. The second is about distance alone: row 4 is open, but the path
    // takes five steps where 0 are expected. The third has its goal inside the walls.
    folder.write("Tests/a.json", test_json("Failing", {
        {0, 5, 0, 5, 1, 0, 0, false},
        {0, 4, 0, 4, 5, 0, 0, true},
        {0, 0, 0, 2, 2, 0, 0, true},
    }));
    ASSERT_TRUE(load());
    EXPECT_EQ(path_tester->get_failed_case_text(), "");
    path_tester->run_all_tests();
    run_to_end();
    ASSERT_TRUE(path_tester->has_several_failed());
    // The end of the run selects the first failure by itself, without a call to
    // select_next_failed().
    EXPECT_EQ(path_tester->get_selected_failed(), 0);
    EXPECT_EQ(path_tester->get_failed_case_text(), "Map 0\nStart [5, 0]\nGoal [5, 1]");

    testing::internal::CaptureStdout();
    path_tester->select_next_failed();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(path_tester->get_selected_failed(), 1);
    EXPECT_EQ(path_tester->get_failed_status_text(), "Failed: Path is not optimal for heuristic and weight");
    EXPECT_EQ(path_tester->get_failed_case_text(), "Map 0\nStart [4, 0]\nGoal [4, 5]");
    EXPECT_EQ(agent->get_position(), centre(4, 0));
    EXPECT_EQ(agent->get_query().goal, centre(4, 5));
    // Five steps make six cells, both ends included.
    EXPECT_EQ(agent->get_query().path.size(), 6u);
    EXPECT_FALSE(path_tester->get_progress_text().empty()); // the replay keeps the texts

    path_tester->select_next_failed();
    EXPECT_EQ(path_tester->get_failed_status_text(), "Failed: A path was not found for a valid goal");
    EXPECT_EQ(path_tester->get_failed_case_text(), "Map 0\nStart [0, 0]\nGoal [2, 2]");
    // The goal is walled in, so the replay has to end without a path. The six cells of the
    // previous failure would show up here if they stayed on the agent.
    EXPECT_TRUE(agent->get_query().path.empty());
    // After the third and last failure the selection wraps around to the first.
    path_tester->select_next_failed();
    EXPECT_EQ(path_tester->get_selected_failed(), 0);
    EXPECT_EQ(path_tester->get_failed_status_text(), "Failed: A path was found for an impossible goal");
}

TEST_F(PathTesterTest, AnotherRequestOrMapChangeClearsTheTextsOutsideARun)
{
    // Both cases expect no path along an open row, which gives two failures and so makes
    // has_several_failed() true until the texts are cleared.
    folder.write("Tests/a.json", test_json("A", {{0, 5, 0, 5, 1, 0, 0, false}, {0, 5, 0, 5, 2, 0, 0, false}}));
    ASSERT_TRUE(load());
    path_tester->run_all_tests();
    run_to_end();
    ASSERT_EQ(path_tester->get_failed_cases().size(), 2u);

    ASSERT_NE(path_tester->get_failed_case_text(), "");
    // The tester's own replays keep the texts, but a request from outside drops them together with
    // the failed cases, as they would then describe a path that is no longer the agent's.
    agent->request_path(centre(0, 0), true);
    EXPECT_EQ(path_tester->get_progress_text(), "");
    EXPECT_EQ(path_tester->get_failed_status_text(), "");
    EXPECT_EQ(path_tester->get_failed_case_text(), "");
    EXPECT_TRUE(path_tester->get_failed_cases().empty());
    EXPECT_FALSE(path_tester->has_several_failed());

    // A second run fills the texts again, so that the map change has something to clear.
    path_tester->run_all_tests();
    run_to_end();
    ASSERT_FALSE(path_tester->get_progress_text().empty());
    testing::internal::CaptureStdout();
    terrain->change_map(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(path_tester->get_progress_text(), "");
    EXPECT_TRUE(path_tester->get_failed_cases().empty());
}

TEST_F(PathTesterTest, CasesOnMissingMapsOrWithGoalsOffTheMap)
{
    folder.write("Tests/a.json", test_json("Edges", {
        {0, 5, 0, 5, 5, 5, 0},               // leaves a path on the agent
        {0, 5, 0, 9, 9, 0, 0, false},        // goal off the map: the agent ignores it, no path
        {9, 5, 0, 5, 5, 5, 0},               // there is no map 9
        {-1, 5, 0, 5, 5, 5, 0},
    }));
    ASSERT_TRUE(load());
    path_tester->run_all_tests();
    run_to_end();
    const TestResult& result = path_tester->get_results()[0];
    // The second case passes although the first left a path on the agent and the request for (9,
    // 9), outside the 6 x 6 map, was ignored. The old path is not taken for the answer to the new
    // case.
    EXPECT_EQ(statuses(result.passed), (std::vector<std::string>{"Passed: Path is equivalent to expected",
                                                                 "Passed: No path was found to impossible goal"}));
    // A map number that is too high or negative fails its case with a message of its own and does
    // not end the run: the case after map 9 is still executed.
    EXPECT_EQ(statuses(result.failed),
              (std::vector<std::string>{"Failed: Map 9 does not exist", "Failed: Map -1 does not exist"}));
}

TEST_F(PathTesterTest, SpeedTestForcesItsSettingsAndWritesTheReport)
{
    folder.write("Tests/a.json", test_json("A", {}));
    folder.write("Tests/Speed.txt", R"([[{"Row": 0, "Col": 0}, {"Row": 0, "Col": 1}],
                                        [{"Row": 0, "Col": 0}, {"Row": 0, "Col": 0}]])");
    ASSERT_TRUE(load());
    EXPECT_EQ(path_tester->get_speed_reports_text(), "");
    // These two changes give the speed test something to override. If it kept the agent's
    // settings, reports from different sessions could not be compared.
    agent->toggle_smoothing();
    agent->set_weight(0.5f);
    int searches = 0;
    world().events.subscribe(Event::PATH_SEARCH_STARTED, [&] { ++searches; });

    testing::internal::CaptureStdout();
    const std::filesystem::path report = path_tester->run_speed_test();
    testing::internal::GetCapturedStdout();
    // Two pairs times 1000 passes; the pair whose start is its goal counts as a search too. The
    // agent has no earlier request here, so the change to map 1 adds no search of its own.
    EXPECT_EQ(searches, 2000);
    EXPECT_EQ(terrain->get_current_map(), 1);
    const PathSettings& settings = agent->get_settings();
    EXPECT_EQ(settings.heuristic, 0);
    EXPECT_EQ(settings.weight, 1.01f);
    EXPECT_EQ(agent->get_weight_text(), "1.01");
    EXPECT_FALSE(settings.debug_coloring || settings.smoothing || settings.rubberbanding || settings.single_step);
    EXPECT_EQ(agent->get_movement_mode(), NO_MOVEMENT);

    ASSERT_FALSE(report.empty());
    EXPECT_EQ(path_tester->get_speed_reports_text(), "1 speed report in Output");
    EXPECT_EQ(report.parent_path(), folder.path / "Output");
    EXPECT_TRUE(report.filename().string().starts_with("SpeedTest_"));
    std::ifstream file(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1004u);
    EXPECT_TRUE(lines[0].starts_with("Fastest: "));
    EXPECT_EQ(lines[3], "Test #    Microseconds");
    // Four header lines come first, so index 10 holds pass 7.
    EXPECT_TRUE(lines[10].starts_with("7:        ")) << lines[10];
}

// A clock that moves one microsecond at every reading: each pass then takes
// the same number of readings, so a test can tell the speed test reads the
// process clock (the one tests drive) and not a clock of its own.
class MicrosecondPerReading final : public Counter {
public:
    uint64_t frequency() const override { return 1'000'000'000; }
    // At 1,000,000,000 ticks a second, 1000 ticks are one microsecond. The value is mutable
    // because reading the clock is a const call and still has to move it.
    uint64_t now() const override { return value += 1000; }

private:
    mutable uint64_t value = 0;
};

TEST_F(PathTesterTest, SpeedTestTimesPassesWithTheProcessClock)
{
    folder.write("Tests/a.json", test_json("A", {}));
    folder.write("Tests/Speed.txt", R"([[{"Row": 0, "Col": 0}, {"Row": 0, "Col": 3}]])");
    ASSERT_TRUE(load());
    MicrosecondPerReading clock;
    // The context keeps the address of this local. It is set back to null before the next ASSERT,
    // which could otherwise return early and leave the address of a dead object behind.
    context().counter = &clock;
    testing::internal::CaptureStdout();
    const std::filesystem::path report = path_tester->run_speed_test();
    testing::internal::GetCapturedStdout();
    context().counter = nullptr;

    std::ifstream file(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1004u);
    // The label takes up ten characters; what follows is the time of pass 1.
    const std::string first = lines[4].substr(10);
    // A time above zero shows that this clock was read at the start and the end of the pass. If
    // the times came from a real clock, 1000 passes would hardly all take the same number of
    // microseconds.
    EXPECT_GT(std::stoll(first), 0);
    EXPECT_EQ(lines[0], "Fastest: " + first + " microseconds");
    for (size_t i = 5; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].substr(10), first) << lines[i];
    }
}

TEST_F(PathTesterTest, SpeedReportThatCannotBeWrittenIsNamedInTheLog)
{
    folder.write("Tests/a.json", test_json("A", {}));
    // There is no Speed.txt in this folder, which does not stop the speed test: it goes on without
    // pairs and gets as far as opening the report.
    ASSERT_TRUE(load());
    // load() creates Output, so it has to be removed afterwards for the opening of the report to
    // fail.
    std::filesystem::remove_all(folder.path / "Output");
    testing::internal::CaptureStdout();
    const std::filesystem::path report = path_tester->run_speed_test();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(report.empty());
    // A time stamp follows in the file name, so the text is compared up to the prefix.
    const std::string expected = "Error opening file " + (folder.path / "Output" / "SpeedTest_").string();
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(PathTesterTest, EntriesThatCannotBeReadAreNamedAndRejected)
{
    folder.write("Tests/a.json", test_json("A", {}));
    std::filesystem::create_directories(folder.path / "Tests");
    // b.json points to a file that does not exist and c.json points to itself. Following the
    // second never arrives anywhere, so the system gives up with the message about too many
    // levels.
    std::filesystem::create_symlink("/nonexistent/b.json", folder.path / "Tests" / "b.json");
    std::filesystem::create_symlink("c.json", folder.path / "Tests" / "c.json");
    ASSERT_TRUE(load());
    const std::filesystem::path tests = folder.path / "Tests";
    EXPECT_NE(load_log.find("Test file " + (tests / "b.json").string() +
                            " cannot be examined: it is a symbolic link to /nonexistent/b.json, which does not exist\n"),
              std::string::npos)
        << load_log;
    EXPECT_NE(load_log.find("Test file " + (tests / "c.json").string() +
                            " cannot be examined: Too many levels of symbolic links\n"),
              std::string::npos)
        << load_log;
    EXPECT_EQ(path_tester->get_rejected_files(), (std::vector<std::filesystem::path>{tests / "b.json", tests / "c.json"}));
    EXPECT_EQ(path_tester->get_test_files().size(), 1u);
    // A missing Speed.txt is not a problem to report: the text stays empty, and the two broken
    // links are not mistaken for it.
    EXPECT_FALSE(path_tester->has_speed_file());
    EXPECT_EQ(path_tester->get_speed_file_problem(), "");
}

TEST_F(PathTesterTest, SpeedTestRefusesASpeedFileThatCannotBeUsed)
{
    struct BadSpeed {
        const char* name;
        const char* link_target; // Speed.txt is a link to it when set
        const char* text;        // Speed.txt holds it otherwise (a folder or a pipe when "<folder>", "<pipe>")
        std::string problem;
    };
    // Each row makes Speed.txt unusable in another way. Opening a pipe for reading normally waits
    // for a writer, so the tester has to look at the file type first; otherwise the last row would
    // hang the test.
    const BadSpeed cases[] = {
        {"dangling", "/nonexistent/speed", nullptr,
         "Speed.txt cannot be read: it is a symbolic link to /nonexistent/speed, which does not exist"},
        {"loop", "Speed.txt", nullptr, "Speed.txt cannot be read: Too many levels of symbolic links"},
        {"bad_pair", nullptr, R"([[{"Row": 0}, {"Row": 1, "Col": 1}]])", "Speed.txt is not a valid list of speed pairs"},
        {"folder", nullptr, "<folder>", "Speed.txt cannot be read: it is a directory, not a regular file"},
        {"pipe", nullptr, "<pipe>", "Speed.txt cannot be read: it is a named pipe, not a regular file"},
    };
    for (const BadSpeed& c : cases) {
        SCOPED_TRACE(c.name);
        // The process is stopped before its folder is deleted, and load() starts it again, so each
        // round begins with an empty folder and sees nothing of the round before.
        process.stop();
        std::filesystem::remove_all(folder.path);
        folder.write("Tests/a.json", test_json("A", {}));
        const std::filesystem::path speed = folder.path / "Tests" / "Speed.txt";
        // The link is tested first because text is null in those rows, and comparing a null
        // character pointer with a std::string is undefined behavior.
        if (c.link_target) {
            std::filesystem::create_symlink(c.link_target, speed);
        } else if (c.text == std::string("<folder>")) {
            std::filesystem::create_directories(speed);
        } else if (c.text == std::string("<pipe>")) {
            ASSERT_EQ(::mkfifo(speed.c_str(), 0600), 0);
        } else {
            folder.write("Tests/Speed.txt", c.text);
        }
        ASSERT_TRUE(load());
        // The file counts as present although it cannot be used. This is what tells a refused
        // speed test from one without a Speed.txt, which runs with no pairs.
        EXPECT_TRUE(path_tester->has_speed_file());
        EXPECT_EQ(path_tester->get_speed_file_problem(), c.problem);
        int searches = 0;
        world().events.subscribe(Event::PATH_SEARCH_STARTED, [&] { ++searches; });

        testing::internal::CaptureStdout();
        EXPECT_TRUE(path_tester->run_speed_test().empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Speed test not run: " + c.problem + "\n");
        EXPECT_EQ(path_tester->get_progress_text(), "Speed test not run: " + c.problem);
        // Every method: still said once.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(path_tester->run_speed_tests().empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Speed test not run: " + c.problem + "\n");
        EXPECT_EQ(searches, 0);
        // After a refusal the text says that nothing was written, whereas it is empty before the
        // first speed test.
        EXPECT_EQ(path_tester->get_speed_reports_text(), "No speed report written");
        EXPECT_TRUE(std::filesystem::is_empty(folder.path / "Output"));
        // An unusable Speed.txt is listed next to the broken test files, even though load() as a
        // whole succeeded.
        EXPECT_EQ(path_tester->get_rejected_files(), std::vector<std::filesystem::path>{speed});
    }
}

TEST_F(PathTesterTest, SpeedTestWithoutMapOneWritesNoReport)
{
    folder.write("Tests/a.json", test_json("A", {}));
    folder.write("Tests/Speed.txt", R"([[{"Row": 0, "Col": 0}, {"Row": 0, "Col": 1}]])");
    ASSERT_TRUE(load());
    // Only the built-in map is left: map 0.
    std::filesystem::create_directories(folder.path / "NoMaps");
    testing::internal::CaptureStdout();
    // Assigning the new Terrain destroys the one that the fixture's pointer refers to, so terrain
    // has to be set again before it is used.
    world().terrain = std::make_unique<Terrain>(world().events);
    terrain = world().terrain.get();
    ASSERT_TRUE(terrain->initialize(folder.path / "NoMaps"));
    // With a single map, 0 is the only valid number, while the speed test asks for map 1.
    ASSERT_EQ(terrain->get_map_count(), 1);

    EXPECT_TRUE(path_tester->run_speed_test().empty());
    const std::string log = testing::internal::GetCapturedStdout();
    // The capture also covers the setup of the new Terrain, so just the end of the log is
    // compared: first the failed map change, then the refusal that follows from it.
    EXPECT_TRUE(log.ends_with("Attempted to change to invalid map number: 1\nSpeed test not run: there is no map 1\n"))
        << log;
    EXPECT_EQ(path_tester->get_progress_text(), "Speed test not run: there is no map 1");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path / "Output"));
}

TEST_F(PathTesterTest, SpeedPairsOffTheMapAreNamedAndLeftOutOfTheTiming)
{
    folder.write("Tests/a.json", test_json("A", {}));
    // Map 1 is the built-in 40 x 40 map; pairs 1 to 4 have a cell off it.
    const auto speed = folder.write("Tests/Speed.txt", R"([
        [{"Row": 1, "Col": 1}, {"Row": 1, "Col": 2}],
        [{"Row": -1, "Col": 0}, {"Row": 1, "Col": 1}],
        [{"Row": 1, "Col": 1}, {"Row": 2147483647, "Col": 1}],
        [{"Row": 1, "Col": 40}, {"Row": 1, "Col": 1}],
        [{"Row": 1, "Col": 1}, {"Row": 0, "Col": -2147483648}],
        [{"Row": 39, "Col": 39}, {"Row": 1, "Col": 1}]
    ])");
    ASSERT_TRUE(load());
    int searches = 0;
    world().events.subscribe(Event::PATH_SEARCH_STARTED, [&] { ++searches; });

    testing::internal::CaptureStdout();
    const std::filesystem::path report = path_tester->run_speed_test();
    const std::string log = testing::internal::GetCapturedStdout();
    // The choice of pairs rests on this size; with a larger map 1, column 40 would be a valid
    // cell.
    ASSERT_EQ(terrain->get_row_count(), 40);
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(searches, 2000); // the two pairs on the map, 1,000 times
    // The four messages are joined into one string, so they have to appear in index order, with
    // nothing between them.
    std::string expected;
    for (int i : {1, 2, 3, 4}) {
        expected += "Speed Pair " + speed.string() + "[" + std::to_string(i) +
                    "] is off map 1 and is left out of the timing\n";
    }
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

} // namespace

namespace {

// The build's thread runs at a lower priority than the updates: on a busy
// machine a loop of updates would starve it.
void wait_for_table_build(const AStarPather* pather)
{
    // A finished build ends the wait even while is_building() still says true, so that the
    // caller's next update can carry on.
    while (pather->is_building() && !pather->build_finished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Every pass of every method must search every pair to its path: the tables
// are built in the background before the passes (the window's run) or by the
// first one (within the call). The window's run goes one pass per update, so
// every state the progress bar can show between two updates is seen, the last
// pass's included.
TEST_F(PathTesterTest, SpeedTestWithBackgroundBuildsSearchesEveryPairOfEveryPass)
{
    folder.write("Tests/Speed.txt", R"([[{"Row": 5, "Col": 0}, {"Row": 0, "Col": 5}]])");
    // The result is ignored on purpose: with Speed.txt alone there is no test file and
    // initialize() returns false, but the pairs have been read.
    load();
    path_tester->set_speed_slice(1);
    std::map<int32_t, int> found;
    world().events.subscribe(Event::PATH_SEARCH_FINISHED, [&] {
        // A search that ends without a path is not counted, so one that ran without a usable table
        // would show up as a count below 1000.
        if (!pather->get_grid_path().empty()) {
            ++found[pather->get_running_method()];
        }
    });
    // One pair times 1000 passes for each of the five methods. There is no entry 4, so a search
    // under that number would fail the comparison as well.
    const std::map<int32_t, int> every_pass{{0, 1000}, {1, 1000}, {2, 1000}, {3, 1000}, {5, 1000}};
    // The sliced round has to go first, while no table exists yet. In the other order it would
    // find the tables made and no background build would be tested.
    for (const bool in_slices : {true, false}) {
        SCOPED_TRACE(in_slices ? "in slices over updates" : "within the call");
        found.clear();
        testing::internal::CaptureStdout();
        size_t reports = 0;
        std::vector<std::pair<int, std::string>> progress;
        if (in_slices) {
            if (!path_tester->start_speed_tests()) {
                // FAIL() returns from the test, and reading the log for the message closes the
                // capture on the way out.
                FAIL() << testing::internal::GetCapturedStdout();
            }
            while (path_tester->is_speed_testing()) {
                // The state is sampled before the update, while the test is known to be running.
                // The extra sample after the loop shows what is left when it has ended.
                progress.emplace_back(path_tester->get_speed_test_percent(), path_tester->get_speed_test_text());
                path_tester->update();
                wait_for_table_build(pather);
            }
            progress.emplace_back(path_tester->get_speed_test_percent(), path_tester->get_speed_test_text());
            for (const auto& entry : std::filesystem::directory_iterator(folder.path / "Output")) {
                reports += entry.path().filename().string().starts_with("SpeedTest_") ? 1 : 0;
            }
        } else {
            reports = path_tester->run_speed_tests().size();
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(found, every_pass) << log;
        // Written with i + 1 because progress is empty in the second round, where size() - 1 would
        // wrap around to a huge number.
        for (size_t i = 0; i + 1 < progress.size(); ++i) { // all but the state after the end
            EXPECT_TRUE(progress[i].second.starts_with("Speed test: ")) << progress[i].second;
            // The percentage must not fall. With four samples, 0 to 2 belong to the run: 0 and 1
            // are compared with their successor and 2 with 100, because sample 3 is the -1 from
            // after the end.
            EXPECT_LE(progress[i].first, i + 2 < progress.size() ? progress[i + 1].first : 100);
        }
        if (in_slices) {
            EXPECT_EQ(progress.back(), std::make_pair(-1, std::string()));
        }
        // The number is still five in the second round, so the reports of an earlier run are not
        // added to it.
        EXPECT_EQ(path_tester->get_speed_reports_text(), "5 speed reports in Output");
        EXPECT_EQ(reports, 5u);
        // The other methods run after A*, so finding 0 here shows that the agent is set back to A*
        // at the end.
        EXPECT_EQ(agent->get_settings().method, 0);
        // The window's run waits for the builds (the second round finds the tables made).
        EXPECT_EQ(log.find("Built the Floyd-Warshall table in ") != std::string::npos, in_slices) << log;
    }
}

// A clock that moves 10 ms at every reading: each update's slice of the speed
// test then times a single pass, and the slice of the very last pass uses up
// its time too.
class JumpingCounter final : public Counter {
public:
    uint64_t frequency() const override { return 1'000'000'000; }
    // At 1,000,000,000 ticks a second, 10,000,000 ticks are the 10 ms.
    uint64_t now() const override { return value += 10'000'000; }

private:
    // Atomic, so that readings from different threads do not race and no step is lost.
    mutable std::atomic<uint64_t> value{1'000'000};
};

TEST_F(PathTesterTest, TheSliceOfTheLastPassEndsTheSpeedTest)
{
    folder.write("Tests/Speed.txt", R"([[{"Row": 5, "Col": 0}, {"Row": 0, "Col": 5}]])");
    load();
    JumpingCounter clock;
    context().counter = &clock;
    // Clears the pointer on each way out, including an early return from the ASSERT below. It is
    // declared after the clock and therefore destroyed before it, so the context does not point to
    // a dead clock.
    struct Restore {
        ~Restore() { context().counter = nullptr; }
    } restore;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(path_tester->start_speed_tests());
    std::string shown_while_running;
    while (path_tester->is_speed_testing()) {
        const std::string text = path_tester->get_speed_test_text();
        // A text without the prefix while the test still counts as running would mean that the
        // passes are used up but the end has not been reached. The first such state is kept for
        // the message and later ones are dropped.
        if (!text.starts_with("Speed test: ") && shown_while_running.empty()) {
            shown_while_running = "\"" + text + "\" at " + std::to_string(path_tester->get_speed_test_percent()) + "%";
        }
        path_tester->update();
        wait_for_table_build(pather);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown_while_running, "") << "the test ran with no progress text";
    EXPECT_EQ(path_tester->get_speed_reports_text(), "5 speed reports in Output");
}

TEST_F(PathTesterTest, SpeedTestInSlicesStopsOnAMapChangeAndKeepsTestRunsOut)
{
    folder.write("Tests/a.json", test_json("A", {{0, 5, 0, 0, 5, 5, 0}}));
    folder.write("Tests/Speed.txt", R"([[{"Row": 5, "Col": 0}, {"Row": 0, "Col": 5}]])");
    ASSERT_TRUE(load());
    // What happens during the capture is stored in locals and checked afterwards. An ASSERT that
    // returned in between would leave the capture open, and the log could not be shown with the
    // failure.
    testing::internal::CaptureStdout();
    const bool started = path_tester->start_speed_tests();
    const bool started_again = path_tester->start_speed_tests();
    path_tester->run_all_tests();
    const bool tests_ran = path_tester->is_running();
    // While a sliced test is under way, the call that would run everything at once gives back an
    // empty list and leaves the running test alone.
    const bool ran_within_call = !path_tester->run_speed_tests().empty();
    // Ends with the first update after which the text no longer names A*, so the map change below
    // falls between two methods.
    while (path_tester->get_speed_test_text().starts_with("Speed test: A*,")) {
        path_tester->update();
    }
    const std::string after_a_star = path_tester->get_speed_test_text();
    // The pairs are timed on map 1, so passes made after the change to map 0 would not belong to
    // the same measurement. The update that follows lets the tester act on it.
    terrain->change_map(0);
    path_tester->update();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << log;
    EXPECT_FALSE(started_again);
    EXPECT_FALSE(tests_ran);
    EXPECT_FALSE(ran_within_call);
    // A* is done; Floyd-Warshall waits for the table whose build the update that ended A* started.
    EXPECT_EQ(after_a_star, "Speed test: Floyd-Warshall, pass 1 of 1000");
    EXPECT_FALSE(path_tester->is_speed_testing());
    EXPECT_EQ(path_tester->get_progress_text(), "Speed test stopped: the map changed");
    EXPECT_NE(log.find("The speed test is already running, ignoring request"), std::string::npos) << log;
    EXPECT_NE(log.find("Attemped to run test while another test is in progress, ignoring request"), std::string::npos)
        << log;
    // The A* report was already written when the test stopped and is kept; the four other methods
    // get none.
    EXPECT_EQ(path_tester->get_speed_reports_text(), "1 speed report in Output");
}

TEST_F(PathTesterTest, TestFilesRunTheirMethodAndTheSpeedTestReportsEachMethod)
{
    for (const char* method : {"Floyd-Warshall", "JPS+", "Goal Bounding", "JPS+ Goal Bounding"}) {
        // From (5, 0) it takes one diagonal step to (4, 1), four straight ones to (4, 5) and four
        // down to (0, 5): 8 straight, 1 diagonal. Cutting the corner of the ring from (4, 4) to
        // (3, 5) would give 6 and 2, which the expected counts rule out.
        std::string text = test_json(method, {{0, 5, 0, 0, 5, 8, 1}, {0, 0, 0, 2, 2, 0, 0, false}});
        const std::string from = "\"Method\": \"A*\"";
        // test_json() writes A* into each file, so the method is swapped in the finished text.
        text.replace(text.find(from), from.size(), std::string("\"Method\": \"") + method + "\"");
        folder.write(std::string("Tests/") + method + ".json", text);
    }
    folder.write("Tests/Speed.txt", R"([[{"Row": 5, "Col": 0}, {"Row": 0, "Col": 5}]])");
    ASSERT_TRUE(load());
    std::map<int32_t, int> used;
    world().events.subscribe(Event::PATH_SEARCH_FINISHED, [&] { ++used[pather->get_running_method()]; });
    path_tester->run_all_tests();
    run_to_end();
    ASSERT_EQ(path_tester->get_results().size(), 4u);
    for (const TestResult& result : path_tester->get_results()) {
        EXPECT_EQ(result.passed.size(), 2u) << result.name;
        EXPECT_TRUE(result.failed.empty()) << result.name;
    }
    // Two searches for each file: the goal behind the walls is searched for as well. No entry 0
    // means that no case fell back to A*.
    EXPECT_EQ(used, (std::map<int32_t, int>{{1, 2}, {2, 2}, {3, 2}, {5, 2}}));

    // The map change of the speed test replans the agent's last request with its last method.
    used.clear();
    testing::internal::CaptureStdout();
    const std::vector<std::filesystem::path> reports = path_tester->run_speed_tests();
    testing::internal::GetCapturedStdout();
    std::vector<std::string> prefixes;
    for (const std::filesystem::path& report : reports) {
        const std::string name = report.filename().string();
        // The prefixes contain no digit, so the cut falls right at the time stamp.
        prefixes.push_back(name.substr(0, name.find_first_of("0123456789"))); // up to the time stamp
    }
    EXPECT_EQ(prefixes, (std::vector<std::string>{"SpeedTest_", "SpeedTest_FloydWarshall_", "SpeedTest_JPSPlus_",
                                                 "SpeedTest_GoalBounding_", "SpeedTest_JPSPlusGoalBounding_"}));
    EXPECT_EQ(path_tester->get_speed_reports_text(), "5 speed reports in Output");
    // The replanned request is a search on top of the 1000 passes, so an exact count is asked of
    // methods 1, 3 and 5, and number 2 is not compared.
    EXPECT_GE(used[0], 1000);
    EXPECT_EQ(used[1], 1000);
    EXPECT_EQ(used[3], 1000);
    EXPECT_EQ(used[5], 1000);
    EXPECT_EQ(agent->get_settings().method, 0);
}

} // namespace
