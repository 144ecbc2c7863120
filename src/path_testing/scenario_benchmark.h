#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "files/moving_ai_map.h"
#include "files/moving_ai_scenarios.h"

struct ScenarioBenchmarkOptions {
    std::vector<int32_t> methods;                           // method indices, in run order
    size_t limit = std::numeric_limits<size_t>::max();      // scenarios from the top of the file
    int32_t repeat = 1;                                     // searches per scenario; the fastest counts
};

// One search of one scenario with one method.
struct ScenarioSearch {
    int32_t method = 0;
    size_t scenario = 0; // index in the scenario file, from 0
    int32_t bucket = 0;
    double optimal = 0.0;
    double length = -1.0; // octile length of the found path; -1 when none was found
    double microseconds = 0.0;
    uint64_t nodes = 0;
};

// What one method did over all scenarios.
struct MethodSummary {
    int32_t method = 0;
    int32_t ran_method = 0; // differs from `method` when the pather refused the map for it
    size_t searches = 0;
    double search_seconds = 0.0; // the sum of the searches' times
    uint64_t nodes = 0;
    double build_seconds = 0.0;  // processor time of the first request on the map, which builds the method's tables
    uint64_t table_bytes = 0;
    size_t differing = 0;        // lengths that differ from the optimal ones, missing paths included
    size_t broken = 0;           // paths that break the benchmark's movement rules
};

struct ScenarioBenchmark {
    std::vector<MethodSummary> methods;
    std::vector<ScenarioSearch> searches;
    size_t skipped = 0; // scenarios whose start or goal is a wall
};

// Puts `map` into a new process-wide terrain as its current map, with a new
// pather, and runs every scenario (up to the limit) with every method through
// the pather: timed one by one, each found path checked against the
// benchmark's rules and its length against the optimal one. Scenarios whose
// start or goal is a wall are named and skipped; every differing length,
// missing path and broken rule is named in the log.
ScenarioBenchmark run_scenario_benchmark(const MovingAiMap& map, const std::vector<MovingAiScenario>& scenarios,
                                         const ScenarioBenchmarkOptions& options);

// The summary as a Markdown table: one row per method with its searches per
// second (wall time), nodes per search, build time (processor time; "-" for
// a method without tables), table memory, differing lengths and broken rules.
std::string format_benchmark_table(const ScenarioBenchmark& run);

// The searches as CSV text: a header line, then per search its method,
// scenario, bucket, optimal, length, microseconds and nodes.
std::string format_search_csv(const ScenarioBenchmark& run);
