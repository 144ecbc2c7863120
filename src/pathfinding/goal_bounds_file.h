#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/wall_grid.h"

// The disk cache of Goal Bounding tables: one file per map contents in a
// folder, named after the hash of the map. A file is trusted only when it is
// a regular file whose size, header, stored map and checksum all agree with
// the map asked for, and whose boxes fit the map's moves (the box of each
// legal move holds the cell it leads to; the others are empty).

// "GoalBounding_<16 hex digits of the map hash>.bin" in `folder`.
std::filesystem::path goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash);

// The version of the files of build_goal_bounds; those of other builds of
// the same layout count on from it, so that the readers of one never take
// the tables of another, nor of an earlier build of their own.
inline constexpr uint32_t goal_bounds_file_version = 1;

// Reads the tables of `grid` into `bounds`. False when there is no file or it
// does not hold this map's tables of `version` intact; `problem` then says
// why (empty when the file is simply missing).
bool read_goal_bounds_file(const std::filesystem::path& path, const WallGrid& grid, GoalBounds& bounds,
                           std::string& problem, uint32_t version = goal_bounds_file_version);

// Writes through a temporary file renamed into place, so a reader never sees
// half a file. False when it cannot be written.
bool write_goal_bounds_file(const std::filesystem::path& path, const GoalBounds& bounds,
                            uint32_t version = goal_bounds_file_version);
