/*
 * Fills per-cell layers over a terrain map by brute force: closeness to walls, how much of the map
 * a cell sees, and what an agent or enemy has in view. The visibility functions rest on
 * has_line_of_sight, which tests the segment between two cell centres against slightly enlarged
 * wall squares. Results go into the caller's layer, and wall cells keep the value they had. Where
 * a function makes two passes, the second relies on the first being complete.
 */
#pragma once
// The terrain analyses written as plainly as their definition reads: every
// cell of every rectangle, every wall cell for every open cell. The fast
// versions in src/analysis must give the same values to the bit.
#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "agents/agent.h"
#include "world/cell_layer.h"
#include "world/terrain.h"

namespace literal {

inline float cross(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

// Sight is lost when the segment between the two centres meets an edge of a wall square. Only
// walls inside the rectangle spanned by the two cells are tested. From a cell to itself that
// rectangle is one cell, so an open cell sees itself.
inline bool has_line_of_sight(const Terrain& map, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    const glm::vec3 a3 = map.cell_to_world(row1, col1);
    const glm::vec3 b3 = map.cell_to_world(row2, col2);
    const float ax = a3.x, az = a3.z;
    const float dx = b3.x - a3.x, dz = b3.z - a3.z;
    const glm::vec3 p0 = map.cell_to_world(0, 0);
    const glm::vec3 p1 = map.cell_to_world(1, 0);
    const glm::vec3 v = p1 - p0;
    const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Slightly more than half the spacing, so a line through the corner of a wall cell is blocked.
    // With spacing 1, going from (0, 0) to (1, 1) past a wall at (0, 1), the square starts at
    // column 0.491 and ends at row 0.509, and the diagonal cuts it around 0.5.
    const float h = 0.509f * s;

    for (int32_t r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int32_t c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
            if (!map.is_blocked(r, c)) {
                continue;
            }
            const glm::vec3 centre = map.cell_to_world(r, c);
            const float xmin = centre.x - h, xmax = centre.x + h, zmin = centre.z - h, zmax = centre.z + h;
            const float edges[4][4] = {
                {xmax, zmin, xmax, zmax}, {xmax, zmax, xmin, zmax}, {xmin, zmax, xmin, zmin}, {xmin, zmin, xmax, zmin}};
            for (const auto& edge : edges) {
                const float ex = edge[2] - edge[0], ez = edge[3] - edge[1];
                // Solves a + t * d = edge start + u * e, where t = m / q runs along the sight line
                // and u = n / q along the edge. With q near zero the two are parallel and the
                // division is skipped.
                const float q = cross(dx, dz, ex, ez);
                const float m = cross(edge[0] - ax, edge[1] - az, ex, ez);
                const float n = cross(edge[0] - ax, edge[1] - az, dx, dz);
                if (std::fabs(m) < 0.0001f && std::fabs(n) < 0.0001f && std::fabs(q) < 0.0001f) {
                    return false;
                }
                if (std::fabs(q) >= 0.0001f) {
                    const float t = m / q, u = n / q;
                    if (0.0f <= t && t <= 1.0f && 0.0f <= u && u <= 1.0f) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

inline void compute_openness(const Terrain& map, CellLayer<float>& layer)
{
    const int32_t R = map.get_row_count(), C = map.get_column_count();
    for (int32_t c = 0; c < C; ++c) {
        for (int32_t r = 0; r < R; ++r) {
            if (map.is_blocked(r, c)) {
                continue;
            }
            // Starts from the distance to the nearest cell just outside the map, so the border
            // acts like a wall. On a 10 by 10 map, cell (2, 5) gets min(3, 8, 6, 5) = 3; a wall at
            // (3, 6) then lowers d to sqrt(2), for a value of about 0.5.
            float d = float(std::min(std::min(r + 1, R - r), std::min(c + 1, C - c)));
            for (int32_t r2 = 0; r2 < R; ++r2) {
                for (int32_t c2 = 0; c2 < C; ++c2) {
                    if (map.is_blocked(r2, c2)) {
                        const float dr = std::fabs(float(r2) - float(r));
                        const float dc = std::fabs(float(c2) - float(c));
                        const float e = std::sqrt(dr * dr + dc * dc);
                        d = std::min(e, d);
                    }
                }
            }
            // d is at least 1, since a wall is always a different cell from this open one, so
            // there is no division by zero and the value never exceeds 1.
            layer.set_value(r, c, 1.0f / (d * d));
        }
    }
}

inline void compute_total_visibility(const Terrain& map, CellLayer<float>& layer)
{
    const int32_t R = map.get_row_count(), C = map.get_column_count();
    for (int32_t r = R - 1; r >= 0; --r) {
        for (int32_t c = 0; c < C; ++c) {
            if (map.is_blocked(r, c)) {
                continue;
            }
            int32_t n = 0;
            for (int32_t r2 = R - 1; r2 >= 0; --r2) {
                for (int32_t c2 = 0; c2 < C; ++c2) {
                    if (!(r2 == r && c2 == c) && !map.is_blocked(r2, c2) && literal::has_line_of_sight(map, r, c, r2, c2)) {
                        ++n;
                    }
                }
            }
            // 0.00625 is 1 / 160: 80 cells in view give 0.5, and from 160 on the value stays at 1.
            layer.set_value(r, c, std::min(float(n) * 0.00625f, 1.0f));
        }
    }
}

// The test for exactly 1 ignores cells already set to 0.5, so the caller can write those during
// its scan without the fringe spreading.
inline bool is_beside_visible_cell(const Terrain& map, const CellLayer<float>& layer, int32_t row, int32_t col)
{
    auto valid = [&](int32_t r, int32_t c) { return map.is_on_map(r, c) && !map.is_blocked(r, c); };
    const int32_t straight[4][2] = {{row + 1, col}, {row, col + 1}, {row - 1, col}, {row, col - 1}};
    bool ok[4];
    for (int i = 0; i < 4; ++i) {
        ok[i] = valid(straight[i][0], straight[i][1]);
        if (ok[i] && layer.get_value(straight[i][0], straight[i][1]) == 1.0f) {
            return true;
        }
    }
    // The last two numbers index ok, in the order of straight: a diagonal counts only when both
    // straight cells beside it are open and on the map.
    const int32_t diagonal[4][4] = {{row + 1, col + 1, 0, 1}, {row - 1, col + 1, 2, 1}, {row - 1, col - 1, 2, 3}, {row + 1, col - 1, 0, 3}};
    for (const auto& d : diagonal) {
        if (ok[d[2]] && ok[d[3]] && valid(d[0], d[1]) && layer.get_value(d[0], d[1]) == 1.0f) {
            return true;
        }
    }
    return false;
}

inline void compute_cell_visibility(const Terrain& map, CellLayer<float>& layer, const Agent& agent)
{
    const int32_t R = map.get_row_count(), C = map.get_column_count();
    const glm::vec3 p = agent.get_position();
    // x gives the row and z the column, with 100 world units across R cells: for R = 20, x = 37
    // gives 7.4, so row 7. compute_agent_vision multiplies in another order, which can round
    // differently at a cell border, so the two forms are not interchangeable.
    const int32_t ar = int32_t((float(R) * p.x) * 0.01f), ac = int32_t((float(R) * p.z) * 0.01f);
    if (!map.is_on_map(ar, ac)) {
        return;
    }
    for (int32_t r = R - 1; r >= 0; --r) {
        for (int32_t c = 0; c < C; ++c) {
            if (!map.is_blocked(r, c)) {
                layer.set_value(r, c, literal::has_line_of_sight(map, ar, ac, r, c) ? 1.0f : 0.0f);
            }
        }
    }
    // Needs the whole first pass done, as it reads neighbours on every side.
    for (int32_t r = R - 1; r >= 0; --r) {
        for (int32_t c = 0; c < C; ++c) {
            if (!map.is_blocked(r, c) && layer.get_value(r, c) != 1.0f && literal::is_beside_visible_cell(map, layer, r, c)) {
                layer.set_value(r, c, 0.5f);
            }
        }
    }
}

inline glm::vec2 normalised(float x, float z)
{
    const float length = std::sqrt(x * x + z * z);
    // A zero vector stays zero instead of becoming NaN, for instance when the agent stands exactly
    // on a cell centre.
    return length == 0.0f ? glm::vec2(0.0f) : glm::vec2(x / length, z / length);
}

inline glm::vec2 facing(const Agent& agent)
{
    const glm::vec3 f = agent.get_forward_vector();
    return normalised(f.x, f.z);
}

// With the agent's own cell always in view (also when the agent has walked
// past its centre).
inline void compute_agent_vision(const Terrain& map, CellLayer<float>& layer, const Agent& agent)
{
    const int32_t R = map.get_row_count(), C = map.get_column_count();
    const glm::vec3 p = agent.get_position();
    const int32_t ar = int32_t((p.x * 0.01f) * float(R)), ac = int32_t((p.z * 0.01f) * float(R));
    const glm::vec2 f = facing(agent);
    for (int32_t r = R - 1; r >= 0; --r) {
        for (int32_t c = 0; c < C; ++c) {
            if (map.is_blocked(r, c)) {
                continue;
            }
            const glm::vec3 centre = map.cell_to_world(r, c);
            const glm::vec2 v = normalised(centre.x - p.x, centre.z - p.z);
            const bool own = r == ar && c == ac;
            // -0.1 is the cosine of about 95.7 degrees, so the view reaches a little behind the
            // agent's sides. Cells that fail keep what the layer held.
            if ((own || v.x * f.x + v.y * f.y >= -0.1f) && literal::has_line_of_sight(map, ar, ac, r, c)) {
                layer.set_value(r, c, 1.0f);
            }
        }
    }
}

inline void mark_vision(const Terrain& map, CellLayer<float>& layer, const Agent& enemy, float fov, float view_distance,
                        float mark)
{
    const int32_t R = map.get_row_count(), C = map.get_column_count();
    for (int32_t r = R - 1; r >= 0; --r) {
        for (int32_t c = 0; c < C; ++c) {
            // Has to come before the marking: a negative mark would otherwise be reset to 0 here.
            if (!map.is_blocked(r, c) && layer.get_value(r, c) < 0.0f) {
                layer.set_value(r, c, 0.0f);
            }
        }
    }
    const glm::vec3 v = map.cell_to_world(1, 0) - map.cell_to_world(0, 0);
    const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float radius = s * view_distance;
    // 0.008726646 is pi / 360, which halves the angle and turns degrees into radians: a fov of 90
    // gives cos(45 degrees), about 0.707.
    const float half = std::cos(fov * 0.008726646f);
    const glm::vec3 p = enemy.get_position();
    const int32_t er = int32_t((p.x * 0.01f) * float(R)), ec = int32_t((p.z * 0.01f) * float(R));
    const glm::vec2 f = facing(enemy);
    for (int32_t r = R - 1; r >= 0; --r) {
        for (int32_t c = 0; c < C; ++c) {
            if (map.is_blocked(r, c)) {
                continue;
            }
            const glm::vec3 centre = map.cell_to_world(r, c);
            const glm::vec3 d = centre - p;
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const glm::vec2 dir = normalised(d.x, d.z);
            // A clear line is needed in both cases. Cells nearer than the radius then count in
            // every direction, while the cone has no distance limit.
            if (literal::has_line_of_sight(map, er, ec, r, c) && (distance < radius || dir.x * f.x + dir.y * f.y > half)) {
                layer.set_value(r, c, mark);
            }
        }
    }
}

} // namespace literal
