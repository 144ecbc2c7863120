#pragma once
#include <cmath>

// The segment between two cell centres in the x-z plane: start A and
// direction d = B - A.
struct SightSegment {
    float ax;
    float az;
    float dx;
    float dz;
};

// Whether the segment meets the edge from (e0x, e0z) to (e1x, e1z); touching
// counts, and a segment lying on the edge's line blocks. Every product and
// limit is a 32-bit float, in this order, so that all callers agree to the bit.
inline bool edge_blocks(const SightSegment& s, float e0x, float e0z, float e1x, float e1z)
{
    constexpr float limit = 0.0001f;
    const float ex = e1x - e0x;
    const float ez = e1z - e0z;
    const float wx = e0x - s.ax;
    const float wz = e0z - s.az;
    const float q = s.dx * ez - s.dz * ex;
    const float m = wx * ez - wz * ex;
    const float n = wx * s.dz - wz * s.dx;
    if (std::fabs(m) < limit && std::fabs(n) < limit && std::fabs(q) < limit) {
        return true;
    }
    if (std::fabs(q) >= limit) {
        const float t = m / q;
        const float u = n / q;
        return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
    }
    return false;
}

// Whether the segment meets the wall square of half-width h around (cx, cz),
// testing its four edges in turn.
inline bool wall_square_blocks(const SightSegment& s, float cx, float cz, float h)
{
    const float xmin = cx - h;
    const float xmax = cx + h;
    const float zmin = cz - h;
    const float zmax = cz + h;
    return edge_blocks(s, xmax, zmin, xmax, zmax) || edge_blocks(s, xmax, zmax, xmin, zmax) ||
           edge_blocks(s, xmin, zmax, xmin, zmin) || edge_blocks(s, xmin, zmin, xmax, zmin);
}
