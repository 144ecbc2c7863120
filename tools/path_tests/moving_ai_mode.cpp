/*
 * Runs a benchmark of search methods over a map file and its scenario file and turns the outcome
 * into an exit status. The arguments are parsed into options first, with defaults for what was
 * left out; then the map, the scenarios, the methods and the optional CSV file are checked before
 * a search starts. The table goes to standard output and problems go to the log. A method that
 * differs or breaks in a scenario changes the status but does not suppress the output.
 */
#include "moving_ai_mode.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/log.h"
#include "files/moving_ai_map.h"
#include "files/moving_ai_scenarios.h"
#include "files/output_file.h"
#include "files/text_file.h"
#include "path_testing/benchmark_methods.h"
#include "path_testing/scenario_benchmark.h"

#include "runner_output.h"

namespace {

// The three values are handed back through main as the exit status of the program.
constexpr int EXIT_MATCHED = 0;
constexpr int EXIT_DIFFERED = 1;
constexpr int EXIT_UNUSABLE = 2;

struct ModeOptions {
    std::filesystem::path map;
    std::filesystem::path scenarios;
    std::vector<std::string> methods;
    // By default no scenario is cut off; the count is clamped to the number of scenarios where it
    // is printed.
    size_t limit = std::numeric_limits<size_t>::max();
    int32_t repeat = 1;
    std::filesystem::path csv;
};

// Always returns false, so that the parser can log and give up in one return statement.
bool refuse(const std::string& text)
{
    log_line("tessaly_path_tests: " + text);
    return false;
}

// Expects the map first and then pairs of option and value. An empty `scenarios` or `methods` is
// filled in after the loop.
bool parse_mode_options(const std::vector<std::string>& arguments, ModeOptions& options)
{
    if (arguments.empty() || arguments[0].starts_with("-")) {
        return refuse("--movingai needs a map file");
    }
    options.map = arguments[0];
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Each option needs a value, so a last argument standing alone is refused, even a known
        // option such as --limit.
        if (i + 1 >= arguments.size()) {
            return refuse("unexpected argument '" + option + "'");
        }
        // Steps over the value as well: for "maze.map --limit 50" the option is at 1, the value at
        // 2, and the loop goes on at 3.
        const std::string& value = arguments[++i];
        int64_t count = 0;
        if (option == "--scenarios") {
            options.scenarios = value;
        } else if (option == "--method") {
            options.methods.push_back(value);
        } else if (option == "--csv") {
            options.csv = value;
        } else if (option == "--limit" && parse_count(value, INT32_MAX, count)) {
            options.limit = static_cast<size_t>(count);
        } else if (option == "--repeat" && parse_count(value, 1000000, count) && count > 0) {
            options.repeat = static_cast<int32_t>(count);
        } else {
            // Reached by an unknown option and also by a number that does not parse or is out of
            // range, such as --repeat 0; hence both are named.
            return refuse("unexpected argument '" + option + "' or value '" + value + "'");
        }
    }
    if (options.scenarios.empty()) {
        // The ending is added, not exchanged: maze.map gives maze.map.scen.
        options.scenarios = options.map.string() + ".scen";
    }
    if (options.methods.empty()) {
        // Filled in only now, so that a named method replaces the default instead of adding to it.
        options.methods.push_back("all");
    }
    return true;
}

// The method indices the options name, each once, in the order named; empty after naming an unknown one.
std::vector<int32_t> chosen_methods(const std::vector<std::string>& names)
{
    std::vector<int32_t> methods;
    for (const std::string& name : names) {
        // One name can stand for several methods, as "all" does.
        const std::vector<int32_t> named = methods_to_run(name);
        if (named.empty()) {
            log_line("tessaly_path_tests: '" + name + "' is no search method (A*, Floyd-Warshall, JPS+, Goal "
                     "Bounding or all)");
            // Methods found for earlier names are dropped too; the caller takes an empty list as a
            // failure.
            return {};
        }
        for (const int32_t method : named) {
            // Keeps the first mention: if one name gives 2 and the next gives 0, 1, 2, the order
            // is 2, 0, 1.
            if (std::find(methods.begin(), methods.end(), method) == methods.end()) {
                methods.push_back(method);
            }
        }
    }
    return methods;
}

int run_benchmark(const ModeOptions& options)
{
    MovingAiMap map;
    std::vector<MovingAiScenario> scenarios;
    // The map must be read first, because the scenarios are read against it; if it fails, the
    // scenario file is not opened.
    if (!read_moving_ai_map(options.map, map) || !read_moving_ai_scenarios(options.scenarios, map, scenarios)) {
        return EXIT_UNUSABLE; // the file, line and reason are logged
    }
    ScenarioBenchmarkOptions run_options;
    run_options.methods = chosen_methods(options.methods);
    run_options.limit = options.limit;
    run_options.repeat = options.repeat;
    if (run_options.methods.empty()) {
        return EXIT_UNUSABLE;
    }
    // The searches can take minutes: a file they cannot be written to is refused first.
    OutputFile csv;
    if (!options.csv.empty()) {
        if (const std::string problem = csv.open(options.csv); !problem.empty()) {
            log_line("tessaly_path_tests: the search times cannot be written to " + options.csv.string() + ": " +
                     problem);
            return EXIT_UNUSABLE;
        }
    }

    print_result(options.map.string() + ": " + std::to_string(map.width) + " x " + std::to_string(map.height) + ", " +
             std::to_string(std::min(options.limit, scenarios.size())) + " of " + std::to_string(scenarios.size()) +
             " scenarios");
    const ScenarioBenchmark run = run_scenario_benchmark(map, scenarios, run_options);
    print_result(format_benchmark_table(run));
    if (run.skipped > 0) {
        print_result(std::to_string(run.skipped) + " scenario(s) skipped: a start or goal is a wall");
    }
    // Happens when every chosen scenario was skipped, for example. Checked after the skip count is
    // printed, so that the reason is visible.
    if (run.searches.empty()) {
        log_line("tessaly_path_tests: no scenario to run");
        return EXIT_UNUSABLE;
    }
    if (csv.is_open()) {
        if (const std::string problem = csv.write_all(format_search_csv(run)); !problem.empty()) {
            log_line("tessaly_path_tests: the search times cannot be written to " + options.csv.string() + ": " +
                     problem);
            return EXIT_UNUSABLE;
        }
        print_result("Searches: " + options.csv.string());
    }
    // Evaluated after the CSV file is written, so a run with differences still leaves its search
    // times behind.
    const bool all_matched = std::all_of(run.methods.begin(), run.methods.end(),
                                         [](const MethodSummary& m) { return m.differing == 0 && m.broken == 0; });
    return all_matched ? EXIT_MATCHED : EXIT_DIFFERED;
}

} // namespace

int run_moving_ai_mode(const std::vector<std::string>& arguments)
{
    ModeOptions options;
    // The usage follows bad arguments only; an unreadable file or unknown method is reported by
    // run_benchmark without it.
    if (!parse_mode_options(arguments, options)) {
        log_line(moving_ai_usage_text);
        return EXIT_UNUSABLE;
    }
    return run_benchmark(options);
}
