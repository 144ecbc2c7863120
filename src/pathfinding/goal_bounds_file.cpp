#include "pathfinding/goal_bounds_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

constexpr std::array<char, 4> magic{'T', 'G', 'B', 'T'};
constexpr uint32_t version = 1;

struct Header {
    std::array<char, 4> magic;
    uint32_t version;
    int32_t rows;
    int32_t cols;
    uint64_t map_hash;
    uint64_t checksum; // of the walls and the boxes as stored
};
static_assert(sizeof(Header) == 32);
static_assert(sizeof(BoundingBox) == 8);

uint64_t payload_checksum(const std::vector<uint8_t>& walls, const std::vector<BoundingBox>& boxes)
{
    return fnv1a_64(boxes.data(), boxes.size() * sizeof(BoundingBox), fnv1a_64(walls.data(), walls.size()));
}

} // namespace

std::filesystem::path goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash)
{
    char name[64];
    std::snprintf(name, sizeof name, "GoalBounding_%016llx.bin", static_cast<unsigned long long>(map_hash));
    return folder / name;
}

bool read_goal_bounds_file(const std::filesystem::path& path, const WallGrid& grid, GoalBounds& bounds,
                           std::string& problem)
{
    problem.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    const size_t cells = grid.cell_count();
    const uintmax_t expected = sizeof(Header) + cells + cells * 8 * sizeof(BoundingBox);
    if (error || size != expected) {
        problem = "its size is wrong";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    Header header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) {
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
    GoalBounds read;
    read.rows = grid.rows;
    read.cols = grid.cols;
    read.map_hash = grid.hash;
    read.walls.resize(cells);
    read.boxes.resize(cells * 8);
    if (!file.read(reinterpret_cast<char*>(read.walls.data()), std::streamsize(cells)) ||
        !file.read(reinterpret_cast<char*>(read.boxes.data()), std::streamsize(cells * 8 * sizeof(BoundingBox)))) {
        problem = "it cannot be read";
        return false;
    }
    if (read.walls != grid.walls) {
        problem = "it belongs to another map";
        return false;
    }
    if (payload_checksum(read.walls, read.boxes) != header.checksum) {
        problem = "its checksum is wrong";
        return false;
    }
    bounds = std::move(read);
    return true;
}

bool write_goal_bounds_file(const std::filesystem::path& path, const GoalBounds& bounds)
{
    const Header header{magic, version, bounds.rows, bounds.cols, bounds.map_hash,
                        payload_checksum(bounds.walls, bounds.boxes)};
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(&header), sizeof header);
        file.write(reinterpret_cast<const char*>(bounds.walls.data()), std::streamsize(bounds.walls.size()));
        file.write(reinterpret_cast<const char*>(bounds.boxes.data()),
                   std::streamsize(bounds.boxes.size() * sizeof(BoundingBox)));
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
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
