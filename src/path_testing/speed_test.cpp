/*
 * Times repeated passes over a list of start and goal pairs, one search method after another, and
 * writes a text report per method. begin_speed_run checks the conditions and creates speed_run,
 * step_speed_run carries it forward, and finish_speed_run hands over the reports and destroys it.
 * A non-null speed_run means that a run is in progress. The same stepping serves a run done within
 * one call (budget 0) and one spread over many calls with a time budget.
 */
#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>

#include "agents/astar_agent.h"
#include "engine/counter.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "files/json_helpers.h"
#include "files/timestamp.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "pathfinding/search_methods.h"
#include "path_testing/path_tester.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// Timed passes per method; the progress text and the percentage count against it too.
constexpr size_t speed_test_passes = 1000;

} // namespace

// The average is a whole-number division that drops the remainder: passes of 3, 4 and 4
// microseconds sum to 11 and are reported as 3.
std::string format_speed_report(const std::vector<int64_t>& pass_times, int64_t fastest, uint64_t sum)
{
    std::ostringstream report;
    // Without any times the divisor becomes 1, which avoids a division by zero.
    const uint64_t passes = pass_times.empty() ? 1 : pass_times.size();
    report << "Fastest: " << fastest << " microseconds\n";
    report << "Average: " << sum / passes << " microseconds\n";
    report << "\n";
    report << std::left << std::setfill(' ') << std::setw(10) << "Test #" << "Microseconds\n";
    for (size_t i = 0; i < pass_times.size(); ++i) {
        // A width holds for one output item only, so it is set again in each row; the number and
        // its colon are joined first to be padded as one item.
        report << std::left << std::setw(10) << (std::to_string(i + 1) + ":") << pass_times[i] << "\n";
    }
    return report.str();
}

void PathTester::note_speed_reports(const std::vector<std::filesystem::path>& reports)
{
    if (reports.empty()) {
        speed_reports_text = "No speed report written";
        return;
    }
    // Only the last folder of the first report's path is shown: "a/Output/x.txt" gives "Output".
    const std::string folder = reports.front().parent_path().filename().string();
    speed_reports_text = std::to_string(reports.size()) + (reports.size() == 1 ? " speed report" : " speed reports") +
                         " in " + folder;
}

void PathTester::refuse_speed_test(const std::string& reason)
{
    log_line(reason);
    progress_text = reason;
}

std::vector<std::filesystem::path> PathTester::run_speed_tests()
{
    return run_speed_run_now({world.available_methods.begin(), world.available_methods.end()}, true);
}

// The path is empty when the run was refused or stopped early, or when its report could not be
// written.
std::filesystem::path PathTester::run_speed_test(int32_t method)
{
    const std::vector<std::filesystem::path> reports = run_speed_run_now({method}, false);
    return reports.empty() ? std::filesystem::path() : reports.front();
}

// Only sets the run up; step_speed_run has to be called until speed_run is gone.
bool PathTester::start_speed_tests()
{
    return begin_speed_run({world.available_methods.begin(), world.available_methods.end()}, true);
}

std::vector<std::filesystem::path> PathTester::run_speed_run_now(std::deque<int32_t> methods, bool all_methods)
{
    std::vector<std::filesystem::path> reports;
    if (begin_speed_run(std::move(methods), all_methods)) {
        // A budget of 0 never ends a slice, so this returns with the run finished. The reports are
        // then read from last_speed_reports, since speed_run no longer exists.
        step_speed_run(0);
        reports = last_speed_reports;
    }
    return reports;
}

bool PathTester::begin_speed_run(std::deque<int32_t> methods, bool all_methods)
{
    if (speed_run) {
        log_line("The speed test is already running, ignoring request");
        return false;
    }
    if (running) {
        log_line("Attemped to run test while another test is in progress, ignoring request");
        return false;
    }
    // Cleared only after the two refusals above, so a request ignored there leaves the previous
    // list alone.
    last_speed_reports.clear();
    std::vector<SpeedPair> timed_pairs;
    if (!prepare_speed_test(timed_pairs)) {
        note_speed_reports({});
        // The preparation also fails when there is no agent, and apply_speed_settings needs one.
        if (all_methods && agent) {
            apply_speed_settings(0);
        }
        return false;
    }
    speed_run = std::make_unique<SpeedRun>();
    speed_run->pairs = std::move(timed_pairs);
    // Counted before the queue is moved away on the next line; the percentage needs the original
    // number.
    speed_run->method_count = methods.size();
    speed_run->methods = std::move(methods);
    speed_run->all_methods = all_methods;
    // Subscribed after prepare_speed_test has switched to map 1, so a notice sent during that
    // switch does not stop the run. The callback reaches through speed_run and must not fire once
    // the run is gone; the run itself holds the subscription.
    speed_run->map_change =
        world.events.subscribe_scoped(Event::MAP_CHANGED, [this] { speed_run->map_changed = true; });
    return true;
}

void PathTester::step_speed_run(int64_t budget_ns)
{
    const int64_t slice_start = monotonic_nanoseconds();
    while (speed_run) {
        // This reference dies with finish_speed_run, so every call of that is followed directly by
        // a return.
        SpeedRun& run = *speed_run;
        // The pairs were checked against map 1 only, so no pass may start after a change of map.
        if (run.map_changed) {
            refuse_speed_test("Speed test stopped: the map changed");
            finish_speed_run();
            return;
        }
        // Met only when the run began without methods; otherwise the last method's last pass ends
        // it below.
        if (run.methods.empty()) {
            finish_speed_run();
            return;
        }
        const int32_t method = run.methods.front();
        // Again before every pass: the interface may have changed the agent meanwhile.
        apply_speed_settings(method);
        // No times yet marks the method's first pass.
        if (run.pass_times.empty()) {
            // In slices the window waits for the tables before the first pass;
            // within one call the first pass builds them, as the test has always timed them.
            PathQuery query;
            query.settings = agent->get_settings();
            query.may_wait_for_table = budget_ns > 0;
            // No pass is timed while the table is awaited; the next call asks again.
            if (world.pather && world.pather->awaiting_table(query)) {
                return;
            }
            run.pass_times.reserve(speed_test_passes);
        }

        const int64_t start = monotonic_nanoseconds();
        for (const SpeedPair& pair : run.pairs) {
            agent->set_position(world.terrain->cell_to_world(pair.start));
            agent->request_path(world.terrain->cell_to_world(pair.goal), false);
        }
        // Nanoseconds are cut down to whole microseconds: 1999 becomes 1.
        const int64_t elapsed = (monotonic_nanoseconds() - start) / 1000;
        run.pass_times.push_back(elapsed);

        if (run.pass_times.size() == speed_test_passes) {
            const std::filesystem::path report = write_speed_report(method);
            // A report that could not be written is left out, and the run goes on with the next
            // method.
            if (!report.empty()) {
                run.reports.push_back(report);
            }
            run.methods.pop_front();
            run.pass_times.clear();
            // Ends with its last pass: a run left for the next update would show no method meanwhile.
            if (run.methods.empty()) {
                finish_speed_run();
                return;
            }
        }
        // Tested after a pass, never within one, so a slice may overrun its budget by up to a
        // pass.
        if (budget_ns > 0 && monotonic_nanoseconds() - slice_start >= budget_ns) {
            return;
        }
    }
}

void PathTester::finish_speed_run()
{
    // The reports and the flag are taken out before the reset destroys them.
    last_speed_reports = std::move(speed_run->reports);
    const bool all_methods = speed_run->all_methods;
    speed_run.reset();
    note_speed_reports(last_speed_reports);
    // A run of a single method leaves the agent on that method's settings.
    if (all_methods) {
        apply_speed_settings(0);
    }
}

std::string PathTester::get_speed_test_text() const
{
    if (!speed_run || speed_run->methods.empty()) {
        return {};
    }
    const SearchMethodRow* row = find_search_method(speed_run->methods.front());
    // The pass shown is the one to come: with 41 times recorded it reads "pass 42".
    return "Speed test: " + std::string(row ? row->name : "A*") + ", pass " +
           std::to_string(speed_run->pass_times.size() + 1) + " of " + std::to_string(speed_test_passes);
}

int PathTester::get_speed_test_percent() const
{
    if (!speed_run || speed_run->method_count == 0) {
        return -1;
    }
    // With 4 methods, 3 of them still queued and 500 passes done on the front one, this is 1500 of
    // 4000 passes, shown as 37 percent.
    const size_t done = (speed_run->method_count - speed_run->methods.size()) * speed_test_passes +
                        speed_run->pass_times.size();
    return static_cast<int>(done * 100 / (speed_run->method_count * speed_test_passes));
}

bool PathTester::prepare_speed_test(std::vector<SpeedPair>& timed_pairs)
{
    if (!agent || !world.terrain) {
        log_line("The path tester has no agent or terrain to run the speed test with");
        return false;
    }
    if (!speed_file_problem.empty()) {
        refuse_speed_test("Speed test not run: " + speed_file_problem);
        return false;
    }
    // The switch to map 1 has to come before the pairs are tested, because is_on_map asks the
    // current terrain.
    if (!world.terrain->change_map(1)) {
        refuse_speed_test("Speed test not run: there is no map 1");
        return false;
    }
    // A pair off the map would cost nothing and make the figures describe less work than the file asks for.
    timed_pairs.clear();
    timed_pairs.reserve(speed_pairs.size());
    for (size_t i = 0; i < speed_pairs.size(); ++i) {
        if (world.terrain->is_on_map(speed_pairs[i].start) && world.terrain->is_on_map(speed_pairs[i].goal)) {
            timed_pairs.push_back(speed_pairs[i]);
        } else {
            // The index counts in speed_pairs, not in the shortened list.
            log_line("Speed Pair " + speed_file_path.string() + "[" + std::to_string(i) +
                     "] is off map 1 and is left out of the timing");
        }
    }
    return true;
}

void PathTester::apply_speed_settings(int32_t method)
{
    // Starts from the agent's current settings, so fields not set below keep their values.
    PathSettings settings = agent->get_settings();
    settings.heuristic = 0;
    settings.debug_coloring = false;
    settings.method = method;
    settings.rubberbanding = false;
    settings.smoothing = false;
    settings.single_step = false;
    agent->set_settings(settings);
    agent->set_weight(1.01f);
    agent->set_movement_mode(NO_MOVEMENT);
}

// Reads the times from speed_run, so it has to run before they are cleared for the next method. An
// empty path means that writing failed.
std::filesystem::path PathTester::write_speed_report(int32_t method) const
{
    // In the working folders' Output, next to the results files and screenshots.
    std::ostringstream name;
    name << "SpeedTest_";
    if (method != 0) {
        name << method_file_tag(method) << "_";
    }
    append_timestamp(name, NameKind::NARROW);
    name << ".txt";
    const std::filesystem::path path = output_folder / name.str();

    const std::vector<int64_t>& pass_times = speed_run->pass_times;
    // Starts at the largest value so that the first time replaces it.
    int64_t fastest = std::numeric_limits<int64_t>::max();
    uint64_t sum = 0;
    for (const int64_t elapsed : pass_times) {
        fastest = std::min(fastest, elapsed);
        sum += static_cast<uint64_t>(elapsed);
    }
    if (!write_text_file(path, format_speed_report(pass_times, fastest, sum))) {
        return {};
    }
    return path;
}
