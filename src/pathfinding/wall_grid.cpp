/*
 * Fingerprints a wall map, counts its open cells and prices a path across it.
 */
#include "pathfinding/wall_grid.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

uint64_t fnv1a_64(const void* data, size_t size, uint64_t hash)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void WallGrid::rehash()
{
    // Shared by all grids and atomic, so rehashes on different threads get different revisions.
    static std::atomic<uint64_t> last_revision{0};
    const int32_t shape[2] = {rows, cols};
    // The shape seeds the hash, so 2x3 and 3x2 grids with equal wall bytes hash different input.
    hash = fnv1a_64(walls.data(), walls.size(), fnv1a_64(shape, sizeof shape));
    revision = ++last_revision;
}

int32_t WallGrid::open_count() const
{
    int32_t open = 0;
    for (const uint8_t wall : walls) {
        open += wall == 0;
    }
    return open;
}

double path_cost(const std::vector<GridPos>& path)
{
    double cost = 0.0;
    // Empty and one-cell paths cost 0; (0,0), (1,1), (1,2) costs about 2.414.
    for (size_t i = 1; i < path.size(); ++i) {
        const bool diagonal = std::abs(path[i].row - path[i - 1].row) == 1 && std::abs(path[i].col - path[i - 1].col) == 1;
        cost += diagonal ? 1.4142135623730951 : 1.0;
    }
    return cost;
}
