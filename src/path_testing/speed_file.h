#pragma once
#include <filesystem>
#include <vector>

#include "path_testing/path_test_records.h"

// Reads "Speed.txt": an array of [start, goal] pairs of Grid Position objects
// (exactly two elements each).
// Pair i is reported under the file's path with "[i]" appended. The first bad
// pair (or a root that is not an array) ends the reading and leaves `pairs`
// empty; false then.
bool read_speed_file(const std::filesystem::path& path, std::vector<SpeedPair>& pairs);
