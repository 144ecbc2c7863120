/*
 * Times the pather on a map's scenarios and checks the paths it finds. A run sets up its own world
 * with the map, drops scenarios that start or end on a wall, then takes the methods in turn: one
 * request that builds tables, measured apart, followed by the searches. They share one pather, so
 * the path and node count of a search must be read before the next request. Two formatters turn
 * the collected record into a Markdown table of methods and a CSV of single searches.
 */
#include "path_testing/scenario_benchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "engine/log.h"
#include "path_testing/benchmark_methods.h"
#include "path_testing/octile_path_check.h"
#include "pathfinding/astar_pather.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// Presents a terrain in the form WallGrid copies from. It holds only a reference, so the terrain
// must outlive it.
struct TerrainWalls {
    const Terrain& map;
    int32_t rows() const { return map.get_row_count(); }
    int32_t cols() const { return map.get_column_count(); }
    bool blocked(int32_t row, int32_t col) const { return map.is_blocked(row, col); }
};

// x is the column and y the row: a start of x 3, y 7 becomes col 3, row 7.
GridPos start_of(const MovingAiScenario& scenario)
{
    return GridPos{.col = scenario.start_x, .row = scenario.start_y};
}

GridPos goal_of(const MovingAiScenario& scenario)
{
    return GridPos{.col = scenario.goal_x, .row = scenario.goal_y};
}

// `digits` counts significant digits, not decimals: 12.3456 with 3 digits gives "12.3", and 1234
// gives "1.23e+03".
std::string number_text(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string fixed_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// `index` counts from 0 in the scenario list and is the same number as in the CSV's scenario
// column, so a log line can be matched to its row.
std::string scenario_name(const MovingAiScenario& scenario, size_t index)
{
    return "scenario " + std::to_string(index) + " (line " + std::to_string(scenario.line) + ") from (x " +
           std::to_string(scenario.start_x) + ", y " + std::to_string(scenario.start_y) + ") to (x " +
           std::to_string(scenario.goal_x) + ", y " + std::to_string(scenario.goal_y) + ")";
}

// The label of a method's row: the pather may have run A* in its place.
std::string method_label(const MethodSummary& summary)
{
    std::string label(method_name(summary.method));
    if (summary.ran_method != summary.method) {
        label += " (refused: " + std::string(method_name(summary.ran_method)) + " ran)"; // no comma: it is a CSV field
    }
    return label;
}

// Processor time of the whole process: a build of several seconds on a
// shared machine is measured by the work done, not by the time other programs
// ran, and the builds that share their sources among the cores count every
// thread (nothing else runs meanwhile).
double process_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One request through the pather, whole search in one call; its time in microseconds.
double timed_request(World& world, int32_t method, GridPos start, GridPos goal, PathOutcome& outcome)
{
    PathQuery query;
    query.start = world.terrain->cell_to_world(start);
    query.goal = world.terrain->cell_to_world(goal);
    query.settings = benchmark_settings(method);
    query.new_request = true;
    // Only find_path lies between the two clock readings; converting cells and filling the query
    // are not timed.
    const auto began = std::chrono::steady_clock::now();
    outcome = world.pather->find_path(query);
    const auto ended = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(ended - began).count();
}

// Judges the path the pather holds now, so it must run before another request. A search without a
// path counts as differing, not as a rule break, and returns before `search.length` is set.
void check_search(const AStarPather& pather, const MovingAiMap& map, const MovingAiScenario& scenario, size_t index, PathOutcome outcome,
                  ScenarioSearch& search, MethodSummary& summary)
{
    const std::string who = method_label(summary) + ": " + scenario_name(scenario, index);
    if (outcome != PathOutcome::Complete) {
        ++summary.differing;
        log_line(who + ": no path found, the optimal length is " + number_text(scenario.optimal, 10));
        return;
    }
    const std::vector<GridPos>& path = pather.get_grid_path();
    search.length = path_cost(path);
    if (const std::string problem =
            octile_path_problem(map.grid, map.height, map.width, path, start_of(scenario), goal_of(scenario));
        !problem.empty()) {
        ++summary.broken;
        log_line(who + ": " + problem);
    }
    // Checked even after a rule break, so one search can add to both counts.
    if (length_differs(search.length, scenario.optimal, scenario.optimal_resolution)) {
        ++summary.differing;
        log_line(who + ": found length " + number_text(search.length, 10) + ", the optimal length is " +
                 number_text(scenario.optimal, 10));
    }
}

// `runnable` holds indices into `scenarios`, and the results keep them, so a skipped scenario
// leaves a gap instead of renumbering those after it.
MethodSummary run_method(World& world, int32_t method, const MovingAiMap& map, const WallGrid& walls,
                         const std::vector<MovingAiScenario>& scenarios, const std::vector<size_t>& runnable,
                         int32_t repeat, std::vector<ScenarioSearch>& searches)
{
    MethodSummary summary;
    summary.method = method;
    summary.ran_method = method;
    // Leaves before front() is called on an empty list; `ran_method` already equals `method`, so
    // the label shows no refusal.
    if (runnable.empty()) {
        return summary;
    }
    // A request from a cell to itself builds the method's tables and searches nothing.
    PathOutcome outcome = PathOutcome::Impossible;
    const GridPos first = start_of(scenarios[runnable.front()]);
    const double cpu_before = process_cpu_seconds();
    // The elapsed time returned is dropped, since the build is measured in processor time.
    timed_request(world, method, first, first, outcome);
    summary.build_seconds = process_cpu_seconds() - cpu_before;
    // Known only after the first request. Table size and node counts go by the method that ran,
    // while the requests below keep asking for the one under test.
    summary.ran_method = world.pather->get_running_method();
    summary.table_bytes = method_table_bytes(summary.ran_method, walls);

    for (const size_t index : runnable) {
        const MovingAiScenario& scenario = scenarios[index];
        ScenarioSearch search;
        search.method = method;
        search.scenario = index;
        search.bucket = scenario.bucket;
        search.optimal = scenario.optimal;
        search.microseconds = timed_request(world, method, start_of(scenario), goal_of(scenario), outcome);
        // Starts at 1 because the first timing is done above: with `repeat` 3 and times of 12, 9
        // and 10 µs, three searches run and 9 is kept.
        for (int32_t again = 1; again < repeat; ++again) {
            search.microseconds =
                std::min(search.microseconds, timed_request(world, method, start_of(scenario), goal_of(scenario), outcome));
        }
        // Nodes and path come from the last repeat alone, and the repeats count as one search, so
        // nodes per search does not grow with `repeat`.
        search.nodes = last_search_nodes(*world.pather, summary.ran_method);
        check_search(*world.pather, map, scenario, index, outcome, search, summary);
        ++summary.searches;
        // Adds up the fastest times: 2,000 searches of 50 µs make 0.1 s, which the table shows as
        // "20 k" searches per second.
        summary.search_seconds += search.microseconds / 1e6;
        summary.nodes += search.nodes;
        searches.push_back(search);
    }
    return summary;
}

// 2,500,000 gives "2.5 M", 1,234 gives "1.23 k" and 850 stays "850".
std::string rate_text(double per_second)
{
    if (per_second >= 1e6) {
        return number_text(per_second / 1e6, 3) + " M";
    }
    if (per_second >= 1e3) {
        return number_text(per_second / 1e3, 3) + " k";
    }
    return number_text(per_second, 3);
}

// 0.0042 gives "4.2 ms" and 0.00005 gives "50 µs".
std::string seconds_text(double seconds)
{
    if (seconds >= 1.0) {
        return number_text(seconds, 3) + " s";
    }
    if (seconds >= 1e-3) {
        return number_text(seconds * 1e3, 3) + " ms";
    }
    return number_text(seconds * 1e6, 3) + " µs";
}

// Units are powers of 1024: 1,536 bytes give "1.5 KiB". Anything below one MiB is shown in KiB.
std::string bytes_text(uint64_t bytes)
{
    constexpr double kib = 1024.0;
    if (bytes == 0) {
        return "none";
    }
    if (bytes >= kib * kib) {
        return number_text(double(bytes) / (kib * kib), 3) + " MiB";
    }
    return number_text(double(bytes) / kib, 3) + " KiB";
}

} // namespace

ScenarioBenchmark run_scenario_benchmark(const MovingAiMap& map, const std::vector<MovingAiScenario>& scenarios,
                                         const ScenarioBenchmarkOptions& options)
{
    World world(SerializationSystem(), 0);
    world.terrain = std::make_unique<Terrain>(world.events);
    Terrain& terrain = *world.terrain;
    terrain.initialize(std::filesystem::path());
    const int32_t number = terrain.add_map(map.grid);
    world.pather = std::make_unique<AStarPather>(world);
    world.pather->initialize();
    terrain.change_map(static_cast<unsigned>(number));
    WallGrid walls;
    // The adapter names no map and reads the terrain's current one, so this copy has to follow
    // change_map.
    walls.copy_from(TerrainWalls{terrain});

    ScenarioBenchmark run;
    std::vector<size_t> runnable;
    // The limit counts scenarios looked at, not run: with a limit of 100 and 4 of them on walls,
    // 96 are searched.
    const size_t count = std::min(options.limit, scenarios.size());
    for (size_t index = 0; index < count; ++index) {
        const MovingAiScenario& scenario = scenarios[index];
        // blocked takes the row first, hence y before x.
        const bool start_wall = walls.blocked(scenario.start_y, scenario.start_x);
        const bool goal_wall = walls.blocked(scenario.goal_y, scenario.goal_x);
        if (start_wall || goal_wall) {
            ++run.skipped;
            log_line("Skipped " + scenario_name(scenario, index) + ": its " +
                     (start_wall && goal_wall ? "start and goal are walls" : start_wall ? "start is a wall" : "goal is a wall"));
            continue;
        }
        runnable.push_back(index);
    }
    // Every method gets the same `runnable` list, which keeps their rows comparable. Each appends
    // to `run.searches`, so that list is grouped by method in the order of the options.
    for (const int32_t method : options.methods) {
        run.methods.push_back(
            run_method(world, method, map, walls, scenarios, runnable, std::max(options.repeat, 1), run.searches));
    }
    return run;
}

std::string format_benchmark_table(const ScenarioBenchmark& run)
{
    std::ostringstream table;
    table << "| Method | Searches | Searches/s | Nodes/search | Build (CPU) | Table memory | Lengths differ | Rule breaks |\n";
    table << "|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const MethodSummary& row : run.methods) {
        // With no searches, the rate and the nodes per search become "-" instead of a division by
        // zero.
        const double searches = static_cast<double>(row.searches);
        table << "| " << method_label(row) << " | " << row.searches << " | "
              << (row.search_seconds > 0.0 ? rate_text(searches / row.search_seconds) : "-") << " | "
              << (row.searches > 0 ? fixed_text(double(row.nodes) / searches, 1) : "-") << " | "
              // A method without tables (A*) builds nothing, whatever its first request took.
              << (row.table_bytes > 0 ? seconds_text(row.build_seconds) : "-") << " | " << bytes_text(row.table_bytes)
              << " | " << row.differing << " | " << row.broken << " |\n";
    }
    return table.str();
}

std::string format_search_csv(const ScenarioBenchmark& run)
{
    std::ostringstream file;
    file << "method,scenario,bucket,optimal,length,microseconds,nodes\n";
    for (const ScenarioSearch& search : run.searches) {
        // The summary is looked up by the method asked for, because only it knows whether another
        // one ran; without a summary the plain name is used.
        const auto row = std::find_if(run.methods.begin(), run.methods.end(),
                                      [&](const MethodSummary& m) { return m.method == search.method; });
        // A negative length leaves its field empty, so it cannot be read as a path cost.
        file << (row != run.methods.end() ? method_label(*row) : std::string(method_name(search.method))) << ','
             << search.scenario << ',' << search.bucket << ',' << number_text(search.optimal, 10) << ','
             << (search.length >= 0.0 ? number_text(search.length, 10) : "") << ','
             << number_text(search.microseconds, 6) << ',' << search.nodes << '\n';
    }
    return file.str();
}
