/*
 * Tests sight between two cells by checking the segment joining their centres, in the x-z plane
 * with height ignored, against the square around each blocked cell in the rectangle they span. The
 * first hit ends the search.
 */
#include "analysis/line_of_sight.h"

#include <algorithm>

#include "analysis/wall_square.h"
#include "world/terrain.h"

float cell_spacing(const Terrain& terrain)
{
    const glm::vec3 v = terrain.cell_to_world(1, 0) - terrain.cell_to_world(0, 0);
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool has_line_of_sight(const Terrain& map, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    const glm::vec3 a = map.cell_to_world(row1, col1);
    const glm::vec3 b = map.cell_to_world(row2, col2);
    const SightSegment segment{a.x, a.z, b.x - a.x, b.z - a.z};
    const float h = wall_square_half_width * cell_spacing(map);

    // Both end cells belong to the rectangle, so a blocked start or target is tested against the
    // segment too.
    for (int32_t row = std::min(row1, row2); row <= std::max(row1, row2); ++row) {
        for (int32_t col = std::min(col1, col2); col <= std::max(col1, col2); ++col) {
            if (!map.is_blocked(row, col)) {
                continue;
            }
            const glm::vec3 c = map.cell_to_world(row, col);
            if (wall_square_blocks(segment, c.x, c.z, h)) {
                return false;
            }
        }
    }
    return true;
}
