#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pathfinding/path_query.h"
#include "world/grid_pos.h"

// One expected result of a path test file.
struct TestCase {
    int32_t map = 0;
    GridPos start;
    GridPos goal;
    // Straight and diagonal steps of the expected path; after a checked run, of the produced path.
    int32_t cardinal_distance = 0;
    int32_t diagonal_distance = 0;
    // The outcome message set by the tester; unset until then.
    std::optional<std::string> status;
    bool has_solution = false;
    // Not checked automatically; a screenshot is taken instead.
    bool requires_visual_confirmation = false;
};

// One test file: a group of cases sharing one set of pathing settings.
struct TestFile {
    std::string name;
    PathSettings settings;
    std::vector<TestCase> cases;
    // Indices of the cases still to run, filled by the tester.
    std::deque<size_t> case_queue;
};

// What one run of one test file produced.
struct TestResult {
    std::string name;
    PathSettings settings;
    std::vector<TestCase> passed;
    std::vector<TestCase> failed;
    std::vector<TestCase> visual;
};

// One request of the speed test.
struct SpeedPair {
    GridPos start;
    GridPos goal;
};
