#include "pathfinding/goal_bounds_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rendering/regular_file.h"

namespace {

constexpr std::array<char, 4> magic{'T', 'G', 'B', 'T'};
// Of the layout below; files of version 1 named no method.
constexpr uint32_t version = 2;

using MethodName = std::array<char, 28>;

struct Header {
    std::array<char, 4> magic;
    uint32_t version;
    int32_t rows;
    int32_t cols;
    uint64_t map_hash;
    uint64_t checksum; // of the walls and the boxes as stored
    MethodName method; // the name, padded with zero bytes
    uint32_t method_version;
};
static_assert(sizeof(Header) == 64);
static_assert(sizeof(BoundingBox) == 8);

MethodName method_field(std::string_view method)
{
    MethodName field{};
    std::copy_n(method.begin(), std::min(method.size(), field.size()), field.begin());
    return field;
}

// The stored name for a message: printable text only.
std::string stored_name(const MethodName& field)
{
    std::string name(field.begin(), std::find(field.begin(), field.end(), '\0'));
    const bool printable = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    return printable ? name : std::string();
}

uint64_t payload_checksum(const std::vector<uint8_t>& walls, const std::vector<BoundingBox>& boxes)
{
    return fnv1a_64(boxes.data(), boxes.size() * sizeof(BoundingBox), fnv1a_64(walls.data(), walls.size()));
}

// What every table the build makes satisfies, whatever the map: the box of a
// legal move holds at least the cell it leads to (its only shortest path is
// that move) and lies on the map; the boxes of other moves, and of walls, are
// empty. A file that breaks this would make searches miss paths.
bool boxes_fit_the_moves(const GoalBounds& bounds, const WallGrid& grid)
{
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
                if (!box.contains(GridPos{.col = col + move_col[m], .row = row + move_row[m]}) || box.min_row < 0 ||
                    box.min_col < 0 || box.max_row >= grid.rows || box.max_col >= grid.cols) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool write_all(int descriptor, const void* data, size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        next += written;
        size -= size_t(written);
    }
    return true;
}

// Hard to guess, so that nobody can lay links at the names in advance.
uint64_t fresh_number()
{
    static std::atomic<uint64_t> counter{0};
    uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != ssize_t(sizeof number)) {
        number = (uint64_t(::getpid()) << 32) ^ counter.fetch_add(1) ^
                 uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return number;
}

// Creates a file of a name nobody has used beside `path`: never an existing
// file, never through a symbolic link (a link left at the name, by accident or
// by someone else, would otherwise have the file it points to overwritten).
// -1 when none can be created; `temporary` is then empty.
int create_temporary(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(fresh_number()));
        temporary = path;
        temporary += suffix;
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            return descriptor;
        }
        if (errno != EEXIST && errno != EINTR) {
            break;
        }
    }
    temporary.clear();
    return -1;
}

} // namespace

std::filesystem::path goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash)
{
    char name[64];
    std::snprintf(name, sizeof name, "GoalBounding_%016llx.bin", static_cast<unsigned long long>(map_hash));
    return folder / name;
}

bool read_goal_bounds_file(const std::filesystem::path& path, const GoalBoundsFileKind& kind, const WallGrid& grid,
                           GoalBounds& bounds, std::string& problem)
{
    problem.clear();
    OpenProblem open_problem;
    const FileHandle file = open_regular_file(path, open_problem);
    if (!file) {
        if (open_problem.error != ENOENT) {
            problem = open_problem.reason;
        }
        return false;
    }
    struct stat status {};
    const size_t cells = grid.cell_count();
    const uintmax_t expected = sizeof(Header) + cells + cells * 8 * sizeof(BoundingBox);
    if (::fstat(::fileno(file.get()), &status) != 0 || uintmax_t(status.st_size) < sizeof(Header)) {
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
    const std::string label(kind.method);
    if (header.method != method_field(kind.method)) {
        const std::string other = stored_name(header.method);
        problem = other.empty() ? "it holds the tables of another method, not " + label + " tables"
                                : "it holds " + other + " tables, not " + label + " tables";
        return false;
    }
    if (header.method_version != kind.version) {
        problem = "its " + label + " tables are of version " + std::to_string(header.method_version) + ", not " +
                  std::to_string(kind.version);
        return false;
    }
    if (uintmax_t(status.st_size) != expected) {
        problem = "its size is wrong";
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
    if (std::fread(read.walls.data(), 1, cells, file.get()) != cells ||
        std::fread(read.boxes.data(), sizeof(BoundingBox), cells * 8, file.get()) != cells * 8) {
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
    if (!boxes_fit_the_moves(read, grid)) {
        problem = "its boxes do not hold the cells their moves lead to";
        return false;
    }
    bounds = std::move(read);
    return true;
}

bool write_goal_bounds_file(const std::filesystem::path& path, const GoalBoundsFileKind& kind,
                            const GoalBounds& bounds)
{
    const Header header{magic,
                        version,
                        bounds.rows,
                        bounds.cols,
                        bounds.map_hash,
                        payload_checksum(bounds.walls, bounds.boxes),
                        method_field(kind.method),
                        kind.version};
    std::filesystem::path temporary;
    const int descriptor = create_temporary(path, temporary);
    if (descriptor < 0) {
        return false;
    }
    bool written = write_all(descriptor, &header, sizeof header) &&
                   write_all(descriptor, bounds.walls.data(), bounds.walls.size()) &&
                   write_all(descriptor, bounds.boxes.data(), bounds.boxes.size() * sizeof(BoundingBox));
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
