#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

// How a search and its post-processing behave. Defaults are those of a new pathing agent.
struct PathSettings {
    int32_t method = 0;     // index into the method table (search_methods.h)
    int32_t heuristic = 0;  // index into heuristic_names
    float weight = 1.0f;    // factor applied to the heuristic estimate
    bool smoothing = false;
    bool rubberbanding = false;
    bool single_step = true;
    bool debug_coloring = true;
};

// One request to the pather. The pather only appends to `path`.
struct PathQuery {
    glm::vec3 start{0.0f};
    glm::vec3 goal{0.0f};
    std::vector<glm::vec3> path;
    PathSettings settings;
    bool new_request = false;
    // Tables the method lacks may be built on a worker thread while the
    // request waits (the pathfinding scene's clicks); otherwise they are built
    // within the request (test runs, the speed test's passes, every other caller).
    bool may_wait_for_table = false;
};

enum class PathOutcome : int32_t {
    InProgress = 0,
    Complete = 1,
    Impossible = 2,
};

// Display names, also the spelling used in path test files. Index 4 is the
// answer of a failed lookup and never a valid setting. The methods' names are
// in their table (search_methods.h).
inline constexpr int32_t invalid_name_index = 4;
inline constexpr std::string_view invalid_name = "Invalid";
inline constexpr std::array<std::string_view, 5> heuristic_names{"Octile", "Chebyshev", "Manhattan", "Euclidean",
                                                                "Invalid"};

// The name at `index`; an index without a method or heuristic reads as "Invalid".
std::string_view method_name(int32_t index);
std::string_view heuristic_name(int32_t index);

// Exact, case-sensitive lookup among the real entries; 4 when none matches.
int32_t method_index(std::string_view name);
int32_t heuristic_index(std::string_view name);

// The smallest of the `available` methods above `current`, else the smallest
// available one; `current` when none is available.
int32_t next_method(const std::set<int32_t>& available, int32_t current);
// Octile, Chebyshev, Manhattan, Euclidean and round again.
int32_t next_heuristic(int32_t current);
