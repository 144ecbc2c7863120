#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event_hub.h"
#include "path_testing/path_test_records.h"

struct World;

class AStarAgent;

// Replays the path test files against the pather through one pathing agent,
// one case per update, sorts the cases into passed, failed and visual, writes
// a results file and keeps the texts the interface shows. Also runs the speed
// test over the pairs of "Speed.txt".
//
// The windowed program and the headless runner drive it the same way: a run
// request, then update() once per simulation update while is_running().
class PathTester {
public:
    // Replays and times on `world`'s terrain and pather.
    explicit PathTester(World& world);
    ~PathTester();
    PathTester(const PathTester&) = delete;
    PathTester& operator=(const PathTester&) = delete;

    // Screenshot kinds of visual cases, by the test file's post-processing.
    enum ScreenshotKind : int32_t { DIAGONAL = 0, SMOOTH = 1, RUBBER = 2, SMOOTH_RUBBER = 3 };
    static std::string_view screenshot_prefix(int32_t kind);

    // Loads every file of the working folders' tests folder and writes results
    // to their output folder. True when at least one test file loaded.
    bool initialize();
    bool initialize(const std::filesystem::path& tests_folder, const std::filesystem::path& output_folder);

    void set_agent(AStarAgent* pathing_agent) { agent = pathing_agent; }

    void select_next_test();
    // Selects a test file by its index; false when there is none.
    bool select_test(size_t index);
    void run_selected_test();
    void run_all_tests();
    // Steps to the next failed case of the last run, shows its message and
    // replays its request so its path is on the map.
    void select_next_failed();
    bool has_several_failed() const { return failed_cases.size() > 1; }

    // One step of a run: at most one case per call, or a slice of the speed test.
    void update();

    // 1,000 passes over the speed pairs on map 1 with the given search method;
    // the report goes to "SpeedTest_<time stamp>.txt" for A* and to
    // "SpeedTest_<method>_<time stamp>.txt" for the others (FloydWarshall,
    // JPSPlus, GoalBounding, JPSPlusGoalBounding: method_file_tag of the
    // method table), in the output folder given to initialize (the
    // working folders' Output). Pairs with a cell off map 1 are named in the
    // log and left out of the timing. Returns the report's path, or an empty
    // path when the test could not run (a "Speed.txt" that cannot be read or
    // holds errors, no map 1; the reason is logged and becomes the progress
    // text) or the report could not be written.
    // Runs to the end within the call: tables are built inside the first pass.
    std::filesystem::path run_speed_test(int32_t method = 0);
    // The speed test with every available method in turn, one report each;
    // the agent is left on A*. The paths of the reports written.
    std::vector<std::filesystem::path> run_speed_tests();
    // The same test with every method, spread over the following updates so
    // that the window keeps drawing and answering: each update times whole
    // passes for a few milliseconds. A method whose tables are built in the
    // background waits for them before its first pass, so no pass includes
    // the build. It stops, keeping the reports written so far, when the map
    // changes. False when it cannot start (the reason is logged and shown as
    // for run_speed_test, or another run is going on).
    bool start_speed_tests();
    bool is_speed_testing() const { return speed_run != nullptr; }
    // How long one update spends on speed test passes (at least one pass each;
    // 8 ms unless set). Tests set it to 1 ns for one pass per update.
    void set_speed_slice(int64_t nanoseconds) { speed_slice_ns = std::max<int64_t>(nanoseconds, 1); }
    // While the speed test runs: "Speed test: <method> pass <n> of 1000" and
    // the share of all its passes done so far; empty and -1 otherwise.
    std::string get_speed_test_text() const;
    int get_speed_test_percent() const;

    // Empties the texts and the failed cases of the last run, unless a run is going on.
    void reset_on_request();

    bool is_running() const { return running; }
    const std::string& get_selected_name_text() const { return selected_name_text; }
    const std::string& get_progress_text() const { return progress_text; }
    const std::string& get_failed_status_text() const { return failed_status_text; }
    // While a failed case is shown: its map, start and goal, one per line; empty otherwise.
    const std::string& get_failed_case_text() const { return failed_case_text; }
    // After a speed test: how many reports it wrote and the folder they went to; empty before the first.
    const std::string& get_speed_reports_text() const { return speed_reports_text; }
    const std::vector<TestFile>& get_test_files() const { return test_files; }
    const std::vector<SpeedPair>& get_speed_pairs() const { return speed_pairs; }
    // The tests folder has an entry named "Speed.txt", usable or not.
    bool has_speed_file() const { return !speed_file_path.empty(); }
    // Why "Speed.txt" cannot be used ("Speed.txt cannot be read: <reason>"); empty when it can.
    const std::string& get_speed_file_problem() const { return speed_file_problem; }
    const std::vector<TestResult>& get_results() const { return results; }
    const std::vector<TestCase>& get_failed_cases() const { return failed_cases; }
    int32_t get_selected_file() const { return selected_file; }
    int32_t get_selected_failed() const { return selected_failed; }
    int32_t get_pending_screenshot() const { return pending_screenshot; }
    uint64_t get_executed_count() const { return executed_count; }
    uint64_t get_total_count() const { return total_count; }
    // Entries of the tests folder that could not be read (bad test files, a bad
    // "Speed.txt", dangling links).
    const std::vector<std::filesystem::path>& get_rejected_files() const { return rejected_files; }
    // Where the last run's results went; empty when they could not be written.
    const std::filesystem::path& get_results_path() const { return results_path; }

private:
    World& world;

    struct QueuedFile {
        size_t file = 0;
        bool started = false;
    };
    // A speed test under way: the methods still to time, the current one first.
    struct SpeedRun {
        std::vector<SpeedPair> pairs;
        std::deque<int32_t> methods;
        size_t method_count = 0;
        std::vector<int64_t> pass_times; // of the current method
        std::vector<std::filesystem::path> reports;
        bool all_methods = false;
        bool map_changed = false;
        ScopedSubscription map_change;
    };

    // Reads "Speed.txt" into the speed pairs, or records why it cannot be used.
    void load_speed_file(const std::filesystem::path& path);
    bool begin_run();
    void finish_run();
    // Runs one case into `result`; true when it needs a screenshot.
    bool run_case(const TestCase& original, TestResult& result);
    // Sends the agent from the case's start to its goal; false when the map does not exist.
    bool request_case_path(const TestCase& test_case);
    void check_steps(const std::vector<GridPos>& cells, TestCase& test_case, std::string& failure) const;
    void show_failed(size_t index);
    // Empties the texts on requests and map changes from elsewhere (on), or not (off).
    void listen_for_requests(bool on);
    // Checks that the speed test can run, switches to map 1 and gives the
    // pairs on it; the pairs off it are named in the log. False after logging why not.
    bool prepare_speed_test(std::vector<SpeedPair>& timed_pairs);
    // Queues the methods' speed tests; false after logging why they cannot
    // run. After a run over all methods the agent is left on A*.
    bool begin_speed_run(std::deque<int32_t> methods, bool all_methods);
    // The whole run within the call, each method's tables built by its first pass; the reports written.
    std::vector<std::filesystem::path> run_speed_run_now(std::deque<int32_t> methods, bool all_methods);
    // Times passes until `budget_ns` has gone by (at least one pass; 0 times
    // every remaining pass), then returns. Ends the run after its last pass.
    // With a budget, a method's tables are built on a worker thread before
    // its first pass, and the step returns while they are built.
    void step_speed_run(int64_t budget_ns);
    void finish_speed_run();
    // The speed test's agent settings with `method` (step 2 of the test).
    void apply_speed_settings(int32_t method);
    // Writes the report of the current method's passes; its path, or empty.
    std::filesystem::path write_speed_report(int32_t method) const;
    // Logs why the speed test does not run and shows it as the progress text.
    void refuse_speed_test(const std::string& reason);
    void note_speed_reports(const std::vector<std::filesystem::path>& reports);
    void clear_failed_status();

    std::vector<TestFile> test_files;
    std::vector<SpeedPair> speed_pairs;
    std::vector<TestCase> failed_cases;
    std::deque<QueuedFile> run_queue;
    std::vector<TestResult> results;
    std::string selected_name_text;
    std::string progress_text;
    std::string failed_status_text;
    std::string failed_case_text;
    std::string speed_reports_text;
    std::string run_name;
    AStarAgent* agent = nullptr;
    int32_t selected_file = -1;
    int32_t selected_failed = 0;
    int32_t pending_screenshot = -1;
    uint64_t executed_count = 0;
    uint64_t total_count = 0;
    bool running = false;

    std::filesystem::path output_folder;
    std::filesystem::path results_path;
    std::vector<std::filesystem::path> rejected_files;
    std::filesystem::path speed_file_path;
    std::string speed_file_problem;
    std::vector<ScopedSubscription> request_subscriptions;
    std::unique_ptr<SpeedRun> speed_run; // made where SpeedRun is complete: its default member initializers need that
    std::vector<std::filesystem::path> last_speed_reports;
    int64_t speed_slice_ns = 8'000'000;
};

// The summary sentence of a finished run, e.g. "Out of 12 tests: 10 passed and 2 failed".
std::string summarize_run(uint64_t passed, uint64_t failed, uint64_t visual);

// The speed report: fastest and average time, then one line per pass.
std::string format_speed_report(const std::vector<int64_t>& pass_times, int64_t fastest, uint64_t sum);
