#pragma once
#include <filesystem>
#include <vector>

#include "files/map_data.h"

// Largest side a map file may have; bigger grids are rejected instead of filling memory.
constexpr int32_t MAX_MAP_SIDE = 1024;

// Reads one map file: a JSON array of rows of booleans, true = wall. Every
// problem is logged as "Map <path> <reason>" and gives false; `map` is only
// written on success.
bool read_map_file(const std::filesystem::path& path, MapData& map);

// Reads every regular file of `folder` (not its sub-folders) in ascending
// order of file names and returns the maps that read correctly.
std::vector<MapData> read_map_folder(const std::filesystem::path& folder);
