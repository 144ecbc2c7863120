/*
 * Stores Goal Bounding tables as a fixed header followed by the raw walls and boxes, and reads
 * them back. Reading goes from cheap checks to costly ones: file size, header, stored walls,
 * checksum, and last the boxes against the legal moves. The caller's tables are replaced once all
 * of these have passed. Writer and reader share the header layout and the checksum, so a change to
 * either needs a new version number.
 */
#include "pathfinding/goal_bounds_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include "rendering/regular_file.h"

namespace {

constexpr std::array<char, 4> magic{'T', 'G', 'B', 'T'};

// Written and read as raw memory, so field order, sizes and the machine's byte order are all part
// of the file format.
struct Header {
    std::array<char, 4> magic;
    uint32_t version;
    int32_t rows;
    int32_t cols;
    uint64_t map_hash;
    uint64_t checksum; // of the walls and the boxes as stored
};
// Four 4-byte fields and two 8-byte ones make 32 bytes with no padding; a change of layout stops
// the build here instead of silently changing the files.
static_assert(sizeof(Header) == 32);
static_assert(sizeof(BoundingBox) == 8);

uint64_t payload_checksum(const std::vector<uint8_t>& walls, const std::vector<BoundingBox>& boxes)
{
    // The hash of the walls is passed on as the starting value for the boxes, so one number covers
    // both, and the order of the two matters.
    return fnv1a_64(boxes.data(), boxes.size() * sizeof(BoundingBox), fnv1a_64(walls.data(), walls.size()));
}

// What every table the build makes satisfies, whatever the map: the box of a
// legal move holds at least the cell it leads to (its only shortest path is
// that move) and lies on the map; the boxes of other moves, and of walls, are
// empty. A file that breaks this would make searches miss paths.
bool boxes_fit_the_moves(const GoalBounds& bounds, const WallGrid& grid)
{
    // A box that is inverted along either axis can hold no cell, so one inverted axis is enough to
    // count as empty.
    const auto empty = [](const BoundingBox& box) { return box.min_row > box.max_row || box.min_col > box.max_col; };
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t col = 0; col < grid.cols; ++col) {
            const bool wall = grid.blocked(row, col);
            for (int m = 0; m < 8; ++m) {
                const BoundingBox& box = bounds.box(GridPos{.col = col, .row = row}, m);
                if (wall || !move_allowed(grid, row, col, m)) {
                    if (!empty(box)) {
                        return false;
                    }
                    continue;
                }
                // A wrongly empty box fails the first test, as it contains nothing. The upper
                // limits are exclusive: with 10 rows, max_row may be at most 9.
                if (!box.contains(GridPos{.col = col + move_col[m], .row = row + move_row[m]}) || box.min_row < 0 ||
                    box.min_col < 0 || box.max_row >= grid.rows || box.max_col >= grid.cols) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

std::filesystem::path goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash)
{
    char name[64];
    // The hash is padded with zeros to 16 digits, so 255 gives GoalBounding_00000000000000ff.bin;
    // the name takes 33 characters and its terminator, well within the buffer.
    std::snprintf(name, sizeof name, "GoalBounding_%016llx.bin", static_cast<unsigned long long>(map_hash));
    return folder / name;
}

bool read_goal_bounds_file(const std::filesystem::path& path, const WallGrid& grid, GoalBounds& bounds,
                           std::string& problem, uint32_t version)
{
    problem.clear();
    OpenProblem open_problem;
    const FileHandle file = open_regular_file(path, open_problem);
    if (!file) {
        // A missing file is the ordinary case of a map not cached yet, so `problem` stays empty
        // for it.
        if (open_problem.error != ENOENT) {
            problem = open_problem.reason;
        }
        return false;
    }
    struct stat status {};
    const size_t cells = grid.cell_count();
    // Each cell takes one wall byte and eight boxes of 8 bytes: a map of 100 cells needs 32 + 100
    // + 6400 = 6532 bytes. An exact match rules out both cut-off files and trailing data before
    // the tables are allocated.
    const uintmax_t expected = sizeof(Header) + cells + cells * 8 * sizeof(BoundingBox);
    if (::fstat(::fileno(file.get()), &status) != 0 || uintmax_t(status.st_size) != expected) {
        problem = "its size is wrong";
        return false;
    }
    Header header{};
    if (std::fread(&header, sizeof header, 1, file.get()) != 1) {
        problem = "it cannot be read";
        return false;
    }
    if (header.magic != magic || header.version != version) {
        problem = "it is not a Goal Bounding table file of this version";
        return false;
    }
    if (header.rows != grid.rows || header.cols != grid.cols || header.map_hash != grid.hash) {
        problem = "it belongs to another map";
        return false;
    }
    // Filled apart from `bounds`, which therefore keeps its old contents on each failure below.
    GoalBounds read;
    read.rows = grid.rows;
    read.cols = grid.cols;
    read.map_hash = grid.hash;
    read.walls.resize(cells);
    read.boxes.resize(cells * 8);
    if (std::fread(read.walls.data(), 1, cells, file.get()) != cells ||
        std::fread(read.boxes.data(), sizeof(BoundingBox), cells * 8, file.get()) != cells * 8) {
        problem = "it cannot be read";
        return false;
    }
    // Two maps can share a hash, so the walls themselves decide whether the file is for this one.
    if (read.walls != grid.walls) {
        problem = "it belongs to another map";
        return false;
    }
    if (payload_checksum(read.walls, read.boxes) != header.checksum) {
        problem = "its checksum is wrong";
        return false;
    }
    if (!boxes_fit_the_moves(read, grid)) {
        problem = "its boxes do not hold the cells their moves lead to";
        return false;
    }
    bounds = std::move(read);
    return true;
}

bool write_goal_bounds_file(const std::filesystem::path& path, const GoalBounds& bounds, uint32_t version)
{
    const Header header{magic, version, bounds.rows, bounds.cols, bounds.map_hash,
                        payload_checksum(bounds.walls, bounds.boxes)};
    std::filesystem::path temporary = path;
    // Kept in the same folder as the target, so the rename stays within one file system.
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(&header), sizeof header);
        file.write(reinterpret_cast<const char*>(bounds.walls.data()), std::streamsize(bounds.walls.size()));
        file.write(reinterpret_cast<const char*>(bounds.boxes.data()),
                   std::streamsize(bounds.boxes.size() * sizeof(BoundingBox)));
        // Pushes out buffered data so that a late write error, such as a full disk, shows in the
        // stream state tested next. The enclosing block then closes the file before it is renamed.
        file.flush();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // `error` is reused here just to keep remove() from throwing; the result is false whether
        // or not the temporary file goes away.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
