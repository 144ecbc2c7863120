#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/map_data.h"

// The map file text of `map` (a JSON array of rows of booleans, true = wall),
// one row per line, as read_map_file reads it back.
std::string map_file_text(const MapData& map);

// The Moving AI text of the top-left `height` x `width` cells of `map`:
// "type octile", the sides, "map", then '@' for a wall and '.' for an open cell.
std::string moving_ai_map_text(const MapData& map, int32_t height, int32_t width);

// The next numbered name in `folder` for a file ending in `suffix`: one more
// than the largest leading number of its files' names ("06_maze_32.json"
// gives "07" + suffix), written with at least two digits.
std::string next_numbered_name(const std::filesystem::path& folder, const std::string& suffix);

// Creates `path` with `text`, never replacing anything there (an existing
// file or link is refused). Empty when written; otherwise why not, and nothing is left behind.
std::string write_new_file(const std::filesystem::path& path, const std::string& text);
