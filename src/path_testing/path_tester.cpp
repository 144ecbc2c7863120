/*
 * Loads path test files and the speed test's pairs from a folder, then runs the tests bit by bit
 * from update. Starting a run queues files; each update then runs at most one case by changing the
 * map, placing the agent and requesting a path, and sorts the outcome into passed, failed or
 * visual. When the queue is empty, the run is summed up and written to a results file, and the
 * first failed case is shown again. Path requests and map changes from elsewhere clear the shown
 * failures, so the tester stops listening while it makes its own.
 */
#include "path_testing/path_tester.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "agents/astar_agent.h"
#include "engine/event_hub.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "files/file_problem.h"
#include "files/folder_listing.h"
#include "path_testing/path_test_file.h"
#include "path_testing/results_file.h"
#include "files/serialization_system.h"
#include "path_testing/speed_file.h"
#include "rendering/renderer.h"
#include "world/terrain.h"
#include "world/world.h"

namespace fs = std::filesystem;


namespace {

constexpr std::string_view speed_file_name = "Speed.txt";

// The cost of a path counted in straight and diagonal steps.
double path_cost(int32_t cardinal, int32_t diagonal)
{
    // For 3 straight and 2 diagonal steps this gives 2 x 1.41421 + 3, about 5.828.
    return static_cast<double>(diagonal) * 1.4142135623730951 + static_cast<double>(cardinal);
}

// The combination is tested first, since a file with both options on would otherwise be taken for
// rubberbanding alone.
int32_t screenshot_kind(const PathSettings& settings)
{
    if (settings.smoothing && settings.rubberbanding) {
        return PathTester::SMOOTH_RUBBER;
    }
    if (settings.rubberbanding) {
        return PathTester::RUBBER;
    }
    return settings.smoothing ? PathTester::SMOOTH : PathTester::DIAGONAL;
}

} // namespace

PathTester::PathTester(World& world) : world(world)
{
}

PathTester::~PathTester() = default;

// The kind is used as an index, so the order of the prefixes has to follow the numbering of the
// kinds; a number outside 0 to 3 gives an empty prefix.
std::string_view PathTester::screenshot_prefix(int32_t kind)
{
    static constexpr std::array<std::string_view, 4> prefixes{"Diagonal_", "Smooth_", "Rubber_", "Smooth_Rubber_"};
    return kind >= 0 && kind < 4 ? prefixes[static_cast<size_t>(kind)] : std::string_view();
}

bool PathTester::initialize()
{
    // Without a root path nothing is loaded and no events are subscribed to.
    if (world.folders.get_root_path().empty()) {
        log_line("    Initializing Path Testing System...");
        log_line("The working folders are not known; no test files are read");
        return false;
    }
    return initialize(world.folders.get_tests_path(), world.folders.get_output_path());
}

bool PathTester::initialize(const fs::path& tests_folder, const fs::path& output)
{
    log_line("    Initializing Path Testing System...");
    output_folder = output;

    const FolderListing listing = list_regular_files(tests_folder, "Test folder ", "Test file ");
    for (const UnreadableEntry& entry : listing.unreadable) {
        rejected_files.push_back(entry.path);
        // Remembering the path even for an unreadable file keeps the check after the loops from
        // loading Speed.txt a second time and replacing this reason.
        if (entry.path.filename().string() == speed_file_name) {
            speed_file_path = entry.path;
            speed_file_problem = "Speed.txt cannot be read: " + entry.reason;
        }
    }
    for (const fs::path& file : listing.files) {
        // Exactly "Speed.txt"; any other spelling is a test file like the rest.
        if (file.filename().string() == speed_file_name) {
            load_speed_file(file);
            continue;
        }
        TestFile test_file;
        if (read_test_file(file, test_file)) {
            test_files.push_back(std::move(test_file));
        } else {
            rejected_files.push_back(file);
        }
    }
    // The listing leaves out what is not a file; a "Speed.txt" of that kind
    // (a folder, a named pipe) is still the speed test's file, and unusable.
    std::error_code ignored;
    const fs::path speed_entry = tests_folder / speed_file_name;
    // symlink_status looks at the entry itself, so a link whose target is missing still counts as
    // present.
    if (speed_file_path.empty() && fs::exists(fs::symlink_status(speed_entry, ignored))) {
        load_speed_file(speed_entry);
    }

    listen_for_requests(true);
    // A folder holding only a usable Speed.txt gives false too, though its pairs are loaded and
    // the tester is listening.
    return !test_files.empty();
}

void PathTester::load_speed_file(const fs::path& path)
{
    speed_file_path = path;
    // On failure the file is asked for a read problem: with one, the file could not be read;
    // without one, its content was at fault.
    if (!read_speed_file(path, speed_pairs)) {
        rejected_files.push_back(path);
        const std::string reason = read_problem(path);
        speed_file_problem = reason.empty() ? "Speed.txt is not a valid list of speed pairs"
                                            : "Speed.txt cannot be read: " + reason;
    }
}

void PathTester::select_next_test()
{
    if (test_files.empty()) {
        return;
    }
    // Wraps round: with 3 files, index 2 is followed by 0.
    select_test(static_cast<size_t>(selected_file + 1) % test_files.size());
}

bool PathTester::select_test(size_t index)
{
    if (index >= test_files.size()) {
        return false;
    }
    selected_file = static_cast<int32_t>(index);
    selected_name_text = test_files[index].name;
    return true;
}

void PathTester::reset_on_request()
{
    // While a run is going on, requests and map changes from elsewhere must not wipe its progress
    // text.
    if (running) {
        return;
    }
    progress_text.clear();
    clear_failed_status();
    failed_cases.clear();
    selected_failed = 0;
}

// Checks that a run may start and clears everything left by the last one. Both refusals come
// before the first change, so a refused start keeps the earlier results and failures. The caller
// has to fill the run queue, the total and the run name afterwards.
bool PathTester::begin_run()
{
    if (!run_queue.empty() || speed_run) {
        log_line("Attemped to run test while another test is in progress, ignoring request");
        return false;
    }
    if (!agent || !world.terrain) {
        log_line("The path tester has no agent or terrain to run tests with");
        return false;
    }
    running = true;
    executed_count = 0;
    total_count = 0;
    pending_screenshot = -1;
    agent->set_movement_mode(NO_MOVEMENT);
    PathSettings settings = agent->get_settings();
    settings.single_step = false;
    agent->set_settings(settings);
    world.events.publish(Event::PATH_TESTS_STARTED);
    results.clear();
    failed_cases.clear();
    clear_failed_status();
    selected_failed = 0;
    results_path.clear();
    return true;
}

void PathTester::run_selected_test()
{
    // begin_run comes last in the condition because it clears the earlier results; an invalid
    // selection must return before that.
    if (selected_file < 0 || static_cast<size_t>(selected_file) >= test_files.size() || !begin_run()) {
        return;
    }
    const TestFile& file = test_files[static_cast<size_t>(selected_file)];
    total_count = file.cases.size();
    run_queue.push_back({static_cast<size_t>(selected_file), false});
    run_name = file.name;
}

void PathTester::run_all_tests()
{
    if (!begin_run()) {
        return;
    }
    // Files are queued by index in loading order, and the total spans all of them, so the progress
    // text counts cases across files.
    for (size_t i = 0; i < test_files.size(); ++i) {
        run_queue.push_back({i, false});
        total_count += test_files[i].cases.size();
    }
    run_name = "All_Tests";
}

// Does one small piece of work per call. A single file with 3 cases takes five calls: three run a
// case, the fourth closes the file and the fifth finishes the run. A speed run takes the whole
// call for itself.
void PathTester::update()
{
    if (speed_run) {
        step_speed_run(speed_slice_ns);
        return;
    }
    // The picture belongs to the case run by the previous update, so it is taken before another
    // case can replace the agent's path.
    if (pending_screenshot != -1) {
        // Without a display (the headless runner) the visual cases are only listed.
        if (context().renderer) {
            context().renderer->take_screenshot(std::string(screenshot_prefix(pending_screenshot)));
        }
        pending_screenshot = -1;
    }
    if (run_queue.empty()) {
        // finish_run clears the running flag, so later idle updates do not finish the same run
        // again.
        if (running) {
            finish_run();
        }
        return;
    }

    QueuedFile& entry = run_queue.front();
    TestFile& file = test_files[entry.file];
    if (!entry.started) {
        entry.started = true;
        agent->set_settings(file.settings);
        file.case_queue.clear();
        for (size_t i = 0; i < file.cases.size(); ++i) {
            file.case_queue.push_back(i);
        }
        // The result is added when the file starts, even for a file without cases, and
        // results.back() stays the current file's result until the next file starts.
        TestResult& result = results.emplace_back();
        result.name = file.name;
        result.settings = file.settings;
    }

    // A file is closed in a call of its own. Its failures join the common list only here, and
    // entry must not be used after the pop.
    if (file.case_queue.empty()) {
        const std::vector<TestCase>& failed = results.back().failed;
        failed_cases.insert(failed_cases.end(), failed.begin(), failed.end());
        run_queue.pop_front();
        return;
    }

    const size_t index = file.case_queue.front();
    file.case_queue.pop_front();
    // Only a visual case returns true, which asks for a screenshot at the next update. The count
    // below rises for every case, whatever its outcome.
    if (run_case(file.cases[index], results.back())) {
        pending_screenshot = screenshot_kind(file.settings);
    }
    ++executed_count;
    progress_text = std::to_string(executed_count) + " of " + std::to_string(total_count) +
                    " tests have been executed";
}

void PathTester::listen_for_requests(bool on)
{
    // Old subscriptions are dropped even when turning on, so repeated calls do not leave the reset
    // subscribed twice.
    request_subscriptions.clear();
    if (on) {
        const auto reset = [this] { reset_on_request(); };
        request_subscriptions.push_back(world.events.subscribe_scoped(Event::PATH_REQUEST_STARTED, reset));
        request_subscriptions.push_back(world.events.subscribe_scoped(Event::MAP_CHANGED, reset));
    }
}

bool PathTester::request_case_path(const TestCase& test_case)
{
    // The map number is checked before listening stops; returning later without turning it back on
    // would leave the tester deaf to requests.
    if (test_case.map < 0 || test_case.map >= world.terrain->get_map_count()) {
        return false;
    }
    // The tester's own request and map change are not news to it.
    listen_for_requests(false);
    // The map is changed first, so both cells are converted to world positions with the case's own
    // map in place.
    world.terrain->change_map(static_cast<unsigned>(test_case.map));
    agent->set_position(world.terrain->cell_to_world(test_case.start));
    agent->request_path(world.terrain->cell_to_world(test_case.goal), true);
    listen_for_requests(true);
    return true;
}

bool PathTester::run_case(const TestCase& original, TestResult& result)
{
    // Works on a copy: check_steps overwrites the copy's step counts with those of the produced
    // path, while original keeps the expected ones for the comparison and for later runs.
    TestCase test_case = original;
    if (!request_case_path(test_case)) {
        test_case.status = "Failed: Map " + std::to_string(test_case.map) + " does not exist";
        result.failed.push_back(std::move(test_case));
        return false;
    }
    // A visual case is stored without a status, because nothing here judges its path.
    if (test_case.requires_visual_confirmation) {
        result.visual.push_back(std::move(test_case));
        return true;
    }

    // The agent refuses a goal off the map and keeps the path it had; that is no path for this case.
    static const std::vector<glm::vec3> no_path;
    const std::vector<glm::vec3>& path = world.terrain->is_on_map(test_case.goal) ? agent->get_query().path : no_path;
    std::string failure;
    if (!path.empty() && test_case.has_solution) {
        std::vector<GridPos> cells;
        cells.reserve(path.size());
        for (const glm::vec3& point : path) {
            cells.push_back(world.terrain->world_to_cell(point));
        }
        // The path is not empty here, so front and back exist.
        if (cells.front() != test_case.start) {
            failure = "Failed: Start position of the path is incorrect";
        } else if (cells.back() != test_case.goal) {
            failure = "Failed: Goal position of the path is incorrect";
        } else {
            check_steps(cells, test_case, failure);
        }
    } else if (!path.empty()) {
        failure = "Failed: A path was found for an impossible goal";
    } else if (test_case.has_solution) {
        failure = "Failed: A path was not found for a valid goal";
    }

    // An empty failure with has_solution set means that check_steps has counted the whole path. If
    // 2 straight and 1 diagonal steps were expected (3.414) and the path took 4 straight ones
    // (4.0), the gap of 0.586 fails the case. A path cheaper than expected fails as well, since
    // the difference is absolute.
    if (failure.empty() && test_case.has_solution) {
        const double difference = std::abs(path_cost(test_case.cardinal_distance, test_case.diagonal_distance) -
                                           path_cost(original.cardinal_distance, original.diagonal_distance));
        if (difference < static_cast<double>(0.001f)) {
            test_case.status = "Passed: Path is equivalent to expected";
        } else {
            failure = "Failed: Path is not optimal for heuristic and weight";
        }
    } else if (failure.empty()) {
        test_case.status = "Passed: No path was found to impossible goal";
    }

    if (failure.empty()) {
        result.passed.push_back(std::move(test_case));
    } else {
        // A failed case carries the produced step counts if check_steps ran, else the expected
        // ones.
        test_case.status = std::move(failure);
        result.failed.push_back(std::move(test_case));
    }
    return false;
}

// Recounts the steps of the path into test_case and sets failure at the first bad pair, in which
// case the counts cover only the steps before it. A path of one cell has no steps and gives 0 and
// 0.
void PathTester::check_steps(const std::vector<GridPos>& cells, TestCase& test_case, std::string& failure) const
{
    test_case.cardinal_distance = 0;
    test_case.diagonal_distance = 0;
    for (size_t i = 1; i < cells.size(); ++i) {
        // Widened to 64 bits so that the difference of two far-apart cells cannot overflow.
        const int64_t row_step = std::abs(static_cast<int64_t>(cells[i].row) - cells[i - 1].row);
        const int64_t col_step = std::abs(static_cast<int64_t>(cells[i].col) - cells[i - 1].col);
        if (row_step > 1 || col_step > 1) {
            failure = "Failed: Two consecutive points in the path are not neighbors";
            return;
        }
        if (row_step == 0 && col_step == 0) {
            failure = "Failed: Two consecutive points in the path are the same";
            return;
        }
        // Both steps are now 0 or 1 and not both 0, so equal means (1, 1), a diagonal.
        if (row_step == col_step) {
            ++test_case.diagonal_distance;
        } else {
            ++test_case.cardinal_distance;
        }
    }
}

void PathTester::finish_run()
{
    running = false;
    world.events.publish(Event::PATH_TESTS_FINISHED);

    uint64_t passed = 0;
    uint64_t failed = 0;
    uint64_t visual = 0;
    for (const TestResult& result : results) {
        passed += result.passed.size();
        failed += result.failed.size();
        visual += result.visual.size();
    }
    progress_text = summarize_run(passed, failed, visual);

    const fs::path path = results_file_path(output_folder, run_name);
    // begin_run emptied results_path, so it names a file only if this run's results were written.
    if (write_results_file(path, results)) {
        results_path = path;
    }

    if (!failed_cases.empty()) {
        show_failed(0);
    }
}

void PathTester::select_next_failed()
{
    // During a run the agent and the map belong to the queued cases, so showing a failure has to
    // wait.
    if (failed_cases.empty() || !run_queue.empty()) {
        return;
    }
    show_failed(static_cast<size_t>(selected_failed + 1) % failed_cases.size());
}

void PathTester::clear_failed_status()
{
    failed_status_text.clear();
    failed_case_text.clear();
}

// The index must lie inside failed_cases; both callers make sure the list is not empty.
void PathTester::show_failed(size_t index)
{
    selected_failed = static_cast<int32_t>(index);
    const TestCase& test_case = failed_cases[index];
    failed_status_text = test_case.status.value_or("");
    failed_case_text = "Map " + std::to_string(test_case.map) + "\nStart " + format_grid_pos(test_case.start) +
                       "\nGoal " + format_grid_pos(test_case.goal);
    // This goes through request_case_path because its muted listening keeps reset_on_request from
    // clearing failed_cases, which test_case refers to. A case whose map does not exist still gets
    // its texts, only no path.
    request_case_path(test_case);
}

// Visual cases are left out of the total, as they neither pass nor fail. For 5, 1 and 2 the text
// is "Out of 6 tests: 5 passed, 1 failed, and 2 additional screenshots were generated for
// validation".
std::string summarize_run(uint64_t passed, uint64_t failed, uint64_t visual)
{
    const int kinds = (passed != 0) + (failed != 0) + (visual != 0);
    std::string text = "Out of " + std::to_string(passed + failed) + " tests: ";
    if (passed != 0) {
        text += std::to_string(passed) + " passed";
        text += kinds == 3 ? ", " : kinds == 2 ? " and " : "";
    }
    if (failed != 0) {
        text += std::to_string(failed) + " failed";
        // With passes and failures only, the joining word was already written after the passes, so
        // nothing is added here.
        text += kinds == 3 ? ", and " : (kinds == 2 && passed == 0) ? " and " : "";
    }
    if (visual != 0) {
        text += std::to_string(visual) + " additional screenshots were generated for validation";
    }
    return text;
}
