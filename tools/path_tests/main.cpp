// The path tester without a window: runs the test files of the working
// folders' Tests folder (or one of them) and exits with 0 when no case failed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "files/serialization_system.h"
#include "pathfinding/path_query.h"
#include "pathfinding/astar_pather.h"
#include "project_table/headless_process.h"
#include "path_testing/path_tester.h"
#include "world/terrain.h"
#include "world/world.h"

#include "moving_ai_mode.h"
#include "runner_output.h"

namespace {

constexpr int EXIT_PASSED = 0;
constexpr int EXIT_FAILED = 1;
// Wins over a failed case: a run with failed cases and a rejected test file ends with 2, not 1.
constexpr int EXIT_UNUSABLE = 2;

// Goes to standard output when asked for with --help, and to the log after bad arguments.
constexpr std::string_view usage_text = R"(Usage: tessaly_path_tests [--verbose] [TEST_NAME]
       tessaly_path_tests --list
       tessaly_path_tests --speed
       tessaly_path_tests --movingai MAP [OPTIONS]  (see below)

Runs the path test files without a window. Start it in a content folder (or
below one): like the program, it uses the nearest folder above that holds
Maps, Tests, Assets and Source/Student/Project_1/Trees, and creates Output
there when it is missing.

  TEST_NAME   run only the test file whose "Name" is TEST_NAME; all files
              run when it is left out
  --verbose   print the progress line after every case, not only after
              every file
  --list      print the name and case count of every test file and exit
  --speed     run the speed test over Tests/Speed.txt on map 1 (1,000
              passes) with each search method and print the paths of the
              reports, written to SpeedTest_<time stamp>.txt (A*) and
              SpeedTest_<method>_<time stamp>.txt (FloydWarshall, JPSPlus,
              GoalBounding, JPSPlusGoalBounding) in the Output folder found
              above (pairs with a cell off map 1 are named and left out)
  --help      print this text

A results file like the program's is written to <name>_<time stamp>.json in
the Output folder found above (<name> is TEST_NAME, or All_Tests). Cases that
need visual confirmation are counted and listed, but no screenshot is taken.

Standard output carries the results alone (the lines above, the summary and
the paths of the files written); the program's narration and every problem
go to standard error.

Exit status: 0 when no case failed, 1 when a case failed, 2 on bad usage, when
the working folders are not found or cannot be examined, an entry of the Tests
folder cannot be read, the named test file does not exist, the speed test
cannot run, or the results file or speed report cannot be written.)";

// At most one of `list`, `speed` and `test_name` is given, while `verbose` goes with each of them.
// An empty `test_name` runs all files.
struct Options {
    bool verbose = false;
    bool list = false;
    bool speed = false;
    bool help = false;
    std::string test_name;
};

// Fills `options` from the arguments in any order. It returns false after logging the reason, and
// the caller then prints the usage. --help does not end the parsing, so an unknown option after it
// is still refused.
bool parse_options(int argc, char** argv, Options& options)
{
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--speed") {
            // Catches unknown options as well as a second test name, which `named` reveals.
            options.speed = true;
        } else if (arg.starts_with("-") || named) {
            log_line("tessaly_path_tests: unexpected argument '" + std::string(arg) + "'");
            return false;
        } else {
            options.test_name = arg;
            named = true;
        }
    }
    // The flags add up as 0 or 1 each: --speed alone gives 1 and passes, --list with a test name
    // gives 2 and is refused.
    if (options.list + options.speed + named > 1) {
        log_line("tessaly_path_tests: --list, --speed and TEST_NAME exclude each other");
        return false;
    }
    return true;
}

std::string describe(const TestCase& test_case)
{
    return "map " + std::to_string(test_case.map) + " " + format_grid_pos(test_case.start) + " to " +
           format_grid_pos(test_case.goal);
}

// `progress` is passed in rather than asked of the tester, because by the time a file's line is
// printed the tester's own text has already moved on.
void print_file_line(const TestResult& result, const std::string& progress)
{
    print_result(result.name + ": Passed: " + std::to_string(result.passed.size()) +
             ", Failed: " + std::to_string(result.failed.size()) +
             ", Visual Tests: " + std::to_string(result.visual.size()) + "  (" + progress + ")");
}

// Starts one file or all, then drives the tester update by update until it stops. A file's line is
// printed as soon as the next file's record appears; failed and visual cases, the summary and the
// results path follow at the end.
int run_tests(const Options& options, PathTester* path_tester)
{
    if (!options.test_name.empty()) {
        const std::vector<TestFile>& files = path_tester->get_test_files();
        size_t index = 0;
        // Without a match the index ends at files.size(), one past the last file, and select_test
        // is relied on to refuse it.
        while (index < files.size() && files[index].name != options.test_name) {
            ++index;
        }
        if (!path_tester->select_test(index)) {
            log_line("tessaly_path_tests: no test file is named '" + options.test_name + "'");
            return EXIT_UNUSABLE;
        }
        path_tester->run_selected_test();
    } else {
        path_tester->run_all_tests();
    }

    // Counts the file lines already printed, and is also the index of the next result to print.
    size_t reported = 0;
    // The text as it stood after the previous update, which is what a file's line shows.
    std::string progress;
    while (path_tester->is_running()) {
        path_tester->update();
        const std::vector<TestResult>& results = path_tester->get_results();
        // A new result record means the file before it is done.
        for (; reported + 1 < results.size(); ++reported) {
            // `progress` is refreshed further down, so here it still describes the time before
            // this update. With three records and none reported, records 0 and 1 are printed and
            // record 2 waits, as its file may still be running.
            print_file_line(results[reported], progress);
        }
        // Leaving here, and not through the loop condition, keeps the lines below from overwriting
        // `progress` with the summary, which the last file's line would then show.
        if (!path_tester->is_running()) {
            break; // the progress text is the summary now
        }
        // An update that leaves the text as it was prints nothing, so a line is not repeated while
        // a case is under way.
        if (options.verbose && path_tester->get_progress_text() != progress) {
            print_result(path_tester->get_progress_text());
        }
        progress = path_tester->get_progress_text();
    }
    const std::vector<TestResult>& results = path_tester->get_results();
    // The last file has no successor to trigger its line, so it is printed here. With no results
    // at all the condition is false and back() is not called on an empty list.
    if (reported < results.size()) {
        print_file_line(results.back(), progress);
    }

    bool any_failed = false;
    for (const TestResult& result : results) {
        for (const TestCase& test_case : result.failed) {
            any_failed = true;
            // The status is optional; a case without one leaves a blank there.
            print_result("FAILED  " + result.name + ": " + describe(test_case) + ": " + test_case.status.value_or("") +
                     " (cardinal " + std::to_string(test_case.cardinal_distance) + ", diagonal " +
                     std::to_string(test_case.diagonal_distance) + ")");
        }
        // Visual cases are listed but do not touch `any_failed`, so they do not change the exit
        // status.
        for (const TestCase& test_case : result.visual) {
            print_result("VISUAL  " + result.name + ": " + describe(test_case));
        }
    }
    // The tester has stopped, so this text is now the summary of the run.
    print_result(path_tester->get_progress_text());

    // An empty path stands for a results file that was not written. That makes the exit status 2
    // even when no case failed.
    if (path_tester->get_results_path().empty()) {
        log_line("The results file could not be written");
        return EXIT_UNUSABLE;
    }
    print_result("Results: " + path_tester->get_results_path().string());
    // The results of the other files are printed by now, but a rejected file was not tested, so
    // the run does not count as passed or failed.
    if (!path_tester->get_rejected_files().empty()) {
        return EXIT_UNUSABLE;
    }
    return any_failed ? EXIT_FAILED : EXIT_PASSED;
}

// Runs the speed test and lists its reports. It never returns EXIT_FAILED, since it measures times
// and has no cases that could fail.
int run_speed_test(const World& world)
{
    PathTester* path_tester = world.path_tester.get();
    // An empty run is announced but not refused. A speed file with a problem gets neither message
    // here.
    if (!path_tester->has_speed_file()) {
        log_line("The Tests folder has no Speed.txt; every pass measures an empty loop");
    } else if (path_tester->get_speed_file_problem().empty() && path_tester->get_speed_pairs().empty()) {
        log_line("Speed.txt holds no pairs; every pass measures an empty loop");
    }
    // The tester logs why when it does not run or cannot write a report.
    const size_t methods = world.available_methods.size();
    // One report per available method is expected, which is why the count is taken beforehand.
    const std::vector<std::filesystem::path> reports = path_tester->run_speed_tests();
    for (const std::filesystem::path& report : reports) {
        print_result("Speed report: " + report.string());
    }
    // Reports that were written are listed above even then; four reports for five methods still
    // end with status 2.
    if (reports.size() != methods) {
        return EXIT_UNUSABLE;
    }
    return path_tester->get_rejected_files().empty() ? EXIT_PASSED : EXIT_UNUSABLE;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before anything can log, so that standard output carries nothing but results, as the
    // usage text promises.
    set_log_stream(stderr);
    Options options;
    // Recognized as the first argument only; anywhere else parse_options refuses it. This mode
    // returns before the working folders are looked for. With nothing after --movingai the range
    // is empty and the mode itself reports the missing map.
    if (argc > 1 && std::string_view(argv[1]) == "--movingai") {
        return run_moving_ai_mode(std::vector<std::string>(argv + 2, argv + argc));
    }
    if (!parse_options(argc, argv, options)) {
        log_line(usage_text);
        log_line(moving_ai_usage_text);
        return EXIT_UNUSABLE;
    }
    // Answered before the folders are searched, so the help also works outside a content folder.
    if (options.help) {
        print_result(usage_text);
        print_result(moving_ai_usage_text);
        return EXIT_PASSED;
    }

    SerializationSystem folders;
    if (!folders.initialize()) {
        return EXIT_UNUSABLE; // what is missing, or the path and the reason, is logged
    }
    // Project Two without a window; nothing shows the search, so the pather does not paint it.
    HeadlessProcess process;
    const bool loaded = process.start({.folder = folders.get_root_path(), .project = Project::PROJECT_TWO});
    // Stays null when loading failed. The branch on `loaded` below then keeps both `world` and
    // `path_tester` from being used.
    World* world = loaded ? &process.world() : nullptr;
    if (world && world->pather) {
        world->pather->set_painting(false);
    }
    PathTester* path_tester = world ? world->path_tester.get() : nullptr;

    // Holds unless a branch below sets it, so the failed load only needs to log.
    int status = EXIT_UNUSABLE;
    if (!loaded) {
        log_line("tessaly_path_tests: no test file could be loaded");
    } else if (options.list) {
        for (const TestFile& file : path_tester->get_test_files()) {
            print_result(file.name + " (" + std::to_string(file.cases.size()) + " cases)");
        }
        // A rejected file is not in the list above, so the list is incomplete and the status says
        // so.
        status = path_tester->get_rejected_files().empty() ? EXIT_PASSED : EXIT_UNUSABLE;
    } else if (options.speed) {
        status = run_speed_test(*world);
    } else {
        status = run_tests(options, path_tester);
    }
    // The world and its path tester are reached through the process, so it is stopped only after
    // the last use of them. Every branch above leads here instead of returning early.
    process.stop();
    return status;
}
