/*
 * Registers an extra search method for the fixture's lifetime and checks that it can be reached by
 * name lookup, button cycling, direct pather queries, a JSON path test and the speed test. The
 * adapter class forwards the method interface to one linked-list search. The registration member
 * hands out the table index that the tests compare with the method the pather says it ran. Tests
 * that go through the path tester must call load() first: it writes the input files, builds the
 * tester and then starts recording finished searches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "path_testing/path_tester.h"
#include "pathfinding/search_methods.h"
#include "support/linked_list_astar.h"
#include "support/pathing_world.h"

// A method added from this file alone: plain Dijkstra (the linked-list search
// without a heuristic, the differential tests' reference), registered in the
// method table for the fixture's lifetime. It runs through the pather, a path
// test file, the method button and the speed test like the built-in methods.
namespace {

class PlainDijkstra final : public SearchMethod {
public:
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override
    {
        constexpr int32_t no_heuristic = -1;
        // The begin result is remembered because run() consults it: a refused begin makes the next
        // run() answer Impossible without touching the search.
        active = search.begin(WallGridView{grid}, request.start, request.goal, no_heuristic, 1.0f, request.single_step,
                              painter);
        return active;
    }
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override
    {
        return active ? search.run(WallGridView{grid}, painter) : PathOutcome::Impossible;
    }
    void build_path(std::vector<GridPos>& path) const override { search.build_path(path); }
    // Only the flag is cleared. The search object keeps its state, so build_path() and
    // work_count() still read from it, while run() answers Impossible until a later begin()
    // succeeds.
    void abandon() override { active = false; }
    uint64_t work_count() const override { return search.expanded_count(); }

private:
    LinkedListAStar search;
    bool active = false;
};

// Row 0 first; a wall with a gap on the right.
const std::vector<std::string> walled_map{
    "......",
    "......",
    "####..",
    "......",
    "......",
    "......",
};

class RegisteredMethodTest : public PathingWorld {
protected:
    void load(const std::string& test_file)
    {
        folder.write("Tests/dijkstra.json", test_file);
        // One pair only, so the thousand searches counted by the speed test below are all repeats
        // of it.
        folder.write("Tests/Speed.txt", R"([[{"Row": 0, "Col": 0}, {"Row": 5, "Col": 0}]])");
        start(walled_map);
        std::filesystem::create_directories(folder.path / "Output");
        // The world owns the tester; path_tester is a plain pointer to it, valid as long as the
        // world keeps this tester.
        world().path_tester = std::make_unique<PathTester>(world());
        path_tester = world().path_tester.get();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(path_tester->initialize(folder.path / "Tests", folder.path / "Output"));
        agent = agents->create_pathing_agent();
        testing::internal::GetCapturedStdout();
        path_tester->set_agent(agent);
        path_tester->select_next_test();
        // Subscribed last, so `used` holds only searches that finish after the setup is complete.
        world().events.subscribe(Event::PATH_SEARCH_FINISHED, [this] { used.push_back(pather->get_running_method()); });
    }

    // Constructed with the fixture, so the method is already in the table when a test body calls
    // start() or load().
    SearchMethodRegistration dijkstra{"Dijkstra", [] { return std::make_unique<PlainDijkstra>(); }};
    PathTester* path_tester = nullptr;
    AStarAgent* agent = nullptr;
    std::vector<int32_t> used; // the method of every finished agent search
};

TEST_F(RegisteredMethodTest, TheTableNamesItAndThePatherRunsIt)
{
    start(walled_map);
    EXPECT_EQ(method_name(dijkstra.index()), "Dijkstra");
    EXPECT_EQ(method_index("Dijkstra"), dijkstra.index());
    EXPECT_NE(dijkstra.index(), method_index("Invalid"));

    // The method button reaches it.
    bool offered = false;
    int32_t method = 0;
    // The body must run before the check, because 0 is both the starting method and the sign that
    // the cycle has come round.
    do {
        method = next_method(world().available_methods, method);
        offered = offered || method == dijkstra.index();
    } while (method != 0);
    EXPECT_TRUE(offered);

    auto request = [&](int32_t index) {
        PathQuery query;
        query.start = centre(0, 0);
        query.goal = centre(5, 0);
        query.settings.method = index;
        query.settings.single_step = false;
        query.new_request = true;
        return pather->find_path(query);
    };
    ASSERT_EQ(request(0), PathOutcome::Complete);
    // Read before the second request, whose path then takes the place of this one in the pather.
    const double shortest = path_cost(pather->get_grid_path());
    ASSERT_EQ(request(dijkstra.index()), PathOutcome::Complete);
    EXPECT_EQ(pather->get_running_method(), dijkstra.index());
    // Costs are compared rather than cells, since two different paths can be equally short.
    EXPECT_NEAR(path_cost(pather->get_grid_path()), shortest, 1e-6);
    // The cast gives null for any other type, so this shows that the pather holds an object made
    // by the registered factory and not merely a matching index.
    EXPECT_NE(dynamic_cast<const PlainDijkstra*>(pather->get_method(dijkstra.index())), nullptr);
}

// The expected distances add up by legs: row 0, column 0 to row 1, column 4 is three cardinal
// steps and one diagonal; going down the gap to row 3 is two cardinal; from there to row 5, column
// 0 is two cardinal and two diagonal.
TEST_F(RegisteredMethodTest, APathTestFileNamesItAndTheSpeedTestReportsIt)
{
    // Around the wall through the gap: 7 cardinal and 3 diagonal steps.
    load(R"({"Name": "Dijkstra", "Settings": {"Method": "Dijkstra", "Heuristic": "Octile", "Weight": 1.0,
             "Smoothing": false, "Rubberbanding": false}, "Expected Results": [
             {"Map": 0, "Start": {"Row": 0, "Col": 0}, "Goal": {"Row": 5, "Col": 0}, "Cardinal Distance": 7,
              "Diagonal Distance": 3, "Has Solution": true, "Requires Visual Confirmation": false}]})");
    ASSERT_EQ(path_tester->get_test_files().size(), 1u);
    EXPECT_EQ(path_tester->get_test_files()[0].settings.method, dijkstra.index());
    path_tester->run_selected_test();
    testing::internal::CaptureStdout();
    // The limit of 100 updates keeps a tester that never finishes from hanging the run.
    for (int updates = 0; path_tester->is_running() && updates < 100; ++updates) {
        path_tester->update();
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(path_tester->get_results().size(), 1u);
    EXPECT_EQ(path_tester->get_results()[0].passed.size(), 1u);
    EXPECT_TRUE(path_tester->get_results()[0].failed.empty());
    EXPECT_EQ(used, std::vector<int32_t>{dijkstra.index()});
    std::ifstream results(path_tester->get_results_path());
    const std::string text{std::istreambuf_iterator<char>(results), {}};
    EXPECT_NE(text.find("\"Method\": \"Dijkstra\""), std::string::npos) << text;

    // The path test left one entry behind; without clearing it the count below would be 1001.
    used.clear();
    testing::internal::CaptureStdout();
    const std::filesystem::path report = path_tester->run_speed_test(dijkstra.index());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(report.filename().string().starts_with("SpeedTest_Dijkstra_")) << report;
    EXPECT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(used.size(), 1000u);
    EXPECT_EQ(std::count(used.begin(), used.end(), dijkstra.index()), 1000);
}

} // namespace
