#include <set>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>

#include "agents/astar_agent.h"
#include "engine/counter.h"
#include "engine/log.h"
#include "files/json_helpers.h"
#include "files/timestamp.h"
#include "pathfinding/search_methods.h"
#include "path_testing/path_tester.h"
#include "world/terrain.h"

namespace {

constexpr int speed_test_passes = 1000;

} // namespace

std::string format_speed_report(const std::vector<int64_t>& pass_times, int64_t fastest, uint64_t sum)
{
    std::ostringstream report;
    const uint64_t passes = pass_times.empty() ? 1 : pass_times.size();
    report << "Fastest: " << fastest << " microseconds\n";
    report << "Average: " << sum / passes << " microseconds\n";
    report << "\n";
    report << std::left << std::setfill(' ') << std::setw(10) << "Test #" << "Microseconds\n";
    for (size_t i = 0; i < pass_times.size(); ++i) {
        report << std::left << std::setw(10) << (std::to_string(i + 1) + ":") << pass_times[i] << "\n";
    }
    return report.str();
}

void PathTester::refuse_speed_test(const std::string& reason)
{
    log_line(reason);
    progress_text = reason;
}

std::vector<std::filesystem::path> PathTester::run_speed_tests()
{
    std::vector<std::filesystem::path> reports;
    std::vector<SpeedPair> timed_pairs;
    if (prepare_speed_test(timed_pairs)) {
        const std::set<int32_t> methods = available_methods;
        for (const int32_t method : methods) {
            const std::filesystem::path report = time_speed_test(method, timed_pairs);
            if (!report.empty()) {
                reports.push_back(report);
            }
        }
    }
    if (agent) {
        PathSettings settings = agent->get_settings();
        settings.method = 0;
        agent->set_settings(settings);
    }
    return reports;
}

std::filesystem::path PathTester::run_speed_test(int32_t method)
{
    std::vector<SpeedPair> timed_pairs;
    if (!prepare_speed_test(timed_pairs)) {
        return {};
    }
    return time_speed_test(method, timed_pairs);
}

bool PathTester::prepare_speed_test(std::vector<SpeedPair>& timed_pairs)
{
    if (!agent || !terrain) {
        log_line("The path tester has no agent or terrain to run the speed test with");
        return false;
    }
    if (!speed_file_problem.empty()) {
        refuse_speed_test("Speed test not run: " + speed_file_problem);
        return false;
    }
    if (!terrain->change_map(1)) {
        refuse_speed_test("Speed test not run: there is no map 1");
        return false;
    }
    // A pair off the map would cost nothing and make the figures describe less work than the file asks for.
    timed_pairs.clear();
    timed_pairs.reserve(speed_pairs.size());
    for (size_t i = 0; i < speed_pairs.size(); ++i) {
        if (terrain->is_on_map(speed_pairs[i].start) && terrain->is_on_map(speed_pairs[i].goal)) {
            timed_pairs.push_back(speed_pairs[i]);
        } else {
            log_line("Speed Pair " + speed_file_path.string() + "[" + std::to_string(i) +
                     "] is off map 1 and is left out of the timing");
        }
    }
    return true;
}

std::filesystem::path PathTester::time_speed_test(int32_t method, const std::vector<SpeedPair>& timed_pairs)
{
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

    std::vector<int64_t> pass_times(speed_test_passes);
    int64_t fastest = std::numeric_limits<int64_t>::max();
    uint64_t sum = 0;
    for (int64_t& elapsed : pass_times) {
        const int64_t start = monotonic_nanoseconds();
        for (const SpeedPair& pair : timed_pairs) {
            agent->set_position(terrain->cell_to_world(pair.start));
            agent->request_path(terrain->cell_to_world(pair.goal), false);
        }
        elapsed = (monotonic_nanoseconds() - start) / 1000;
        sum += static_cast<uint64_t>(elapsed);
        fastest = std::min(fastest, elapsed);
    }

    // In the working folders' Output, next to the results files and screenshots.
    std::ostringstream name;
    name << "SpeedTest_";
    if (method != 0) {
        name << method_file_tag(method) << "_";
    }
    append_timestamp(name, NameKind::NARROW);
    name << ".txt";
    const std::filesystem::path path = output_folder / name.str();

    if (!write_text_file(path, format_speed_report(pass_times, fastest, sum))) {
        return {};
    }
    return path;
}
