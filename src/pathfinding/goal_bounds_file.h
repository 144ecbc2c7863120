#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/wall_grid.h"

// The disk cache of Goal Bounding tables: one file per map contents in a
// folder, named after the hash of the map. The header names the method whose
// boxes the file holds and their version, since the boxes of one method
// (Goal Bounding, JPS+ Goal Bounding) would make another miss paths. A file
// is trusted only when it is a regular file whose size, header, method,
// stored map and checksum all agree with what is asked for, and whose boxes
// fit the map's moves (the box of each legal move holds the cell it leads to;
// the others are empty).

// The method a file's boxes belong to: its name as the log shows it (at most
// 28 bytes are stored and compared) and the version of its boxes.
struct GoalBoundsFileKind {
    std::string_view method;
    uint32_t version = 1;
};

// "GoalBounding_<16 hex digits of the map hash>.bin" in `folder`.
std::filesystem::path goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash);

// Reads the tables of `grid` into `bounds`. False when there is no file or it
// does not hold this method's tables of this map intact; `problem` then says
// why (empty when the file is simply missing).
bool read_goal_bounds_file(const std::filesystem::path& path, const GoalBoundsFileKind& kind, const WallGrid& grid,
                           GoalBounds& bounds, std::string& problem);

// Writes a temporary file of a fresh name beside `path`, created exclusively
// and never through a symbolic link, then renamed into place, so a reader
// never sees half a file and nothing else is written. False when it cannot be
// written.
bool write_goal_bounds_file(const std::filesystem::path& path, const GoalBoundsFileKind& kind,
                            const GoalBounds& bounds);
