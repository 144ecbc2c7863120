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

// Whether the float quotient a / b (b not 0) lies in [0, 1], decided without
// dividing. Rounded to nearest, a / b comes out at most 1 exactly when the
// true quotient is at most 1 + 2^-24 (the tie rounds to the even 1), and at
// least 0 (-0 included) exactly when the true quotient is at least -2^-150.
// Both bounds times a float are exact in double, so this equals the test
// on the divided value bit for bit, and is cheaper.
inline bool quotient_in_unit_range(float a, float b)
{
    constexpr double one_up = 1.0 + 0x1p-24;
    constexpr double zero_down = 0x1p-150;
    const double x = a;
    const double y = b;
    if (y > 0.0) {
        return x >= -zero_down * y && x <= one_up * y;
    }
    return x <= -zero_down * y && x >= one_up * y;
}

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
        return quotient_in_unit_range(m, q) && quotient_in_unit_range(n, q);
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

// The same answer as wall_square_blocks (the edges are or-ed, so their order
// cannot change it), trying first the two edges that face the segment's
// start: a segment coming from outside enters the square through one of them.
inline bool wall_square_blocks_facing_first(const SightSegment& s, float cx, float cz, float h)
{
    const float xmin = cx - h;
    const float xmax = cx + h;
    const float zmin = cz - h;
    const float zmax = cz + h;
    const bool from_high_x = s.ax > cx;
    const bool from_high_z = s.az > cz;
    auto x_edge = [&](bool high) {
        return high ? edge_blocks(s, xmax, zmin, xmax, zmax) : edge_blocks(s, xmin, zmax, xmin, zmin);
    };
    auto z_edge = [&](bool high) {
        return high ? edge_blocks(s, xmax, zmax, xmin, zmax) : edge_blocks(s, xmin, zmin, xmax, zmin);
    };
    return x_edge(from_high_x) || z_edge(from_high_z) || x_edge(!from_high_x) || z_edge(!from_high_z);
}
