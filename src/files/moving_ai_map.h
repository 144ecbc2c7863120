#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/map_data.h"

// A map of the Moving AI Lab's grid benchmarks (".map"): the header lines
// "type octile", "height H", "width W" (either order) and "map", then H lines
// of W characters (a UTF-8 byte order mark before the header is skipped).
// '.', 'G' (ground) and 'S' (swamp, entered from ground) are open; '@', 'O'
// (out of bounds) and 'T' (trees) are walls. 'W' (water, entered only from
// water) is refused: the search methods know open cells and walls alone.
// Character x of grid line y is column x of row y.
struct MovingAiMap {
    int32_t height = 0; // as the header gives them
    int32_t width = 0;
    // The cells, padded with walls below and to the right to a square of
    // max(height, width) (every map of the terrain is square); the padding is
    // never open, so no path enters it.
    MapData grid;
};

// Larger files than this are refused unread (a 1,024 x 1,024 map takes 1 MiB).
constexpr size_t MAX_MOVING_AI_FILE_BYTES = size_t(64) << 20;

// Reads map text. Empty when it is a map, with `map` filled; otherwise
// "line <n>: <reason>", and `map` is left as it was. Sides above MAX_MAP_SIDE
// are refused.
std::string parse_moving_ai_map(std::string_view text, MovingAiMap& map);

// Reads a .map file. Problems are logged as "Map <path>, line <n>: <reason>"
// (or "Map <path>: <reason>" when it cannot be read) and give false.
bool read_moving_ai_map(const std::filesystem::path& path, MovingAiMap& map);
