#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/moving_ai_map.h"

// One problem of a Moving AI scenario file: from (start_x, start_y) to
// (goal_x, goal_y), x the column and y the row of the map, with the length of
// a shortest path (diagonal steps sqrt(2), no corner cutting).
struct MovingAiScenario {
    int32_t bucket = 0;
    std::string map_name; // as the file names it; not used to find the map
    int32_t start_x = 0;
    int32_t start_y = 0;
    int32_t goal_x = 0;
    int32_t goal_y = 0;
    double optimal = 0.0;
    // The step of the last decimal the file writes the optimal length to when
    // it rounds to a fixed number of decimals ("version 1.0": 0.01, or finer
    // when the length carries more decimals); 0 when it writes six
    // significant digits or more ("version 1").
    double optimal_resolution = 0.0;
    int32_t line = 0; // in the file, from 1
};

// Reads scenario text: a "version 1" or "version 1.0" line (a UTF-8 byte
// order mark before it is skipped), then one scenario per line with
// nine fields separated by blanks or tabs: bucket, map name, map width, map
// height, start x, start y, goal x, goal y, optimal length. The width and
// height must be those of `map_width` and `map_height` (the map's header) and
// every cell must lie on that map; blank lines are skipped. Empty when the
// text is usable, with `scenarios` filled; otherwise "line <n>: <reason>" and
// `scenarios` is left as it was.
std::string parse_moving_ai_scenarios(std::string_view text, int32_t map_width, int32_t map_height,
                                      std::vector<MovingAiScenario>& scenarios);

// Reads a .scen file for `map`. Problems are logged as
// "Scenarios <path>, line <n>: <reason>" (or "Scenarios <path>: <reason>")
// and give false.
bool read_moving_ai_scenarios(const std::filesystem::path& path, const MovingAiMap& map,
                              std::vector<MovingAiScenario>& scenarios);
