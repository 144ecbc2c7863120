#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/map_data.h"

// A map named on the command line, read before any project starts.
struct OpenedMap {
    std::filesystem::path path;
    bool moving_ai = false; // read from a Moving AI ".map" rather than a map file
    // The sides as the file gives them; a Moving AI map's grid is padded to a square.
    int32_t height = 0;
    int32_t width = 0;
    MapData grid;
};

// Reads a map file or, for a name ending in ".map", a Moving AI map. Empty
// when it was read, with `map` filled; otherwise "line <n>: <reason>" (or the
// reason alone when the file cannot be read at all), and `map` is untouched.
std::string open_map(const std::filesystem::path& path, OpenedMap& map);
