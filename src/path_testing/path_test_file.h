#pragma once
#include <filesystem>
#include <string_view>

#include <rapidjson/document.h>

#include "path_testing/path_test_records.h"

// Reads one path test file: {"Name", "Settings", "Expected Results"}. Every
// member is tried even after a failure, so one file can report several
// problems; the cases are read only when the name and the settings were good,
// and the first bad case rejects the whole file. `file` is written only on
// success, with single stepping off and debug colouring on.
bool read_test_file(const std::filesystem::path& path, TestFile& file);

// A Grid Position object {"Row", "Col"}; both members are tried. Problems are
// logged as "Grid Position " + object_name + ...; `pos` is written only on success.
bool read_grid_pos(const rapidjson::Value& value, GridPos& pos, std::string_view object_name);
