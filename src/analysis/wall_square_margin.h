#pragma once
#include <algorithm>
#include <cmath>

#include "analysis/wall_square.h"

// What the 32-bit edge test of wall_square.h answers, decided from values
// worked out in double, so nearly exactly, with a margin for the float
// rounding: `blocks` and `misses` are certain, `unsure` is left to the float
// test. The certain answers hold for the reversed segment too (B to A, whose
// direction is exactly -d): along an edge the crossing lies at the same u,
// along the segment at 1 - t, and both float tests lie within the margin of
// those values, so both land on the same side of 0 and 1.
enum class EdgeCertainty { unsure, blocks, misses };

inline EdgeCertainty edge_certainty(const SightSegment& s, float e0x, float e0z, float e1x, float e1z, double margin)
{
    // The edge direction exactly as the float test computes it.
    const double ex = double(e1x - e0x);
    const double ez = double(e1z - e0z);
    const double wx = double(e0x) - double(s.ax);
    const double wz = double(e0z) - double(s.az);
    const double q = double(s.dx) * ez - double(s.dz) * ex;
    const double m = wx * ez - wz * ex;
    const double n = wx * double(s.dz) - wz * double(s.dx);
    // Far from the 0.0001 limits the float test takes the same branch.
    constexpr double clear_of_limit = 0.0002;
    if (std::fabs(q) < clear_of_limit) {
        // Parallel: blocks only when lying on the edge's line.
        if (q == 0.0 && (std::fabs(m) >= clear_of_limit || std::fabs(n) >= clear_of_limit)) {
            return EdgeCertainty::misses;
        }
        return EdgeCertainty::unsure;
    }
    // t = m / q and u = n / q, compared without dividing.
    const double sign = q > 0.0 ? 1.0 : -1.0;
    const double pq = sign * q;
    const double pm = sign * m;
    const double pn = sign * n;
    const double low = margin * pq;
    const double high = (1.0 + margin) * pq;
    if (pm < -low || pm > high || pn < -low || pn > high) {
        return EdgeCertainty::misses;
    }
    const double inner_high = (1.0 - margin) * pq;
    if (pm >= low && pm <= inner_high && pn >= low && pn <= inner_high) {
        return EdgeCertainty::blocks;
    }
    return EdgeCertainty::unsure;
}

// The same for a whole wall square: certain to block when one edge surely
// blocks, certain to miss when all four surely miss.
inline EdgeCertainty wall_square_certainty(const SightSegment& s, float cx, float cz, float h, double margin)
{
    const float xmin = cx - h;
    const float xmax = cx + h;
    const float zmin = cz - h;
    const float zmax = cz + h;
    // The common case first: the segment's line passes clear of all four
    // corners on one side. Each corner's cross product is the n of the edges
    // starting there, and |q| <= (|d.x| + |d.z|) * 2h, so every edge's u
    // then lies outside [-margin, 1 + margin] (or the edge is parallel and
    // off the line).
    {
        const double dx = s.dx;
        const double dz = s.dz;
        auto side = [&](float x, float z) { return (double(x) - double(s.ax)) * dz - (double(z) - double(s.az)) * dx; };
        const double n0 = side(xmax, zmin);
        const double n1 = side(xmax, zmax);
        const double n2 = side(xmin, zmax);
        const double n3 = side(xmin, zmin);
        const double clear =
            std::max(margin * (std::fabs(dx) + std::fabs(dz)) * 2.0 * double(h) * 1.001, 0.0002);
        if ((n0 >= clear && n1 >= clear && n2 >= clear && n3 >= clear) ||
            (n0 <= -clear && n1 <= -clear && n2 <= -clear && n3 <= -clear)) {
            return EdgeCertainty::misses;
        }
    }
    const EdgeCertainty edges[4] = {
        edge_certainty(s, xmax, zmin, xmax, zmax, margin), edge_certainty(s, xmax, zmax, xmin, zmax, margin),
        edge_certainty(s, xmin, zmax, xmin, zmin, margin), edge_certainty(s, xmin, zmin, xmax, zmin, margin)};
    bool all_miss = true;
    for (const EdgeCertainty edge : edges) {
        if (edge == EdgeCertainty::blocks) {
            return EdgeCertainty::blocks;
        }
        all_miss = all_miss && edge == EdgeCertainty::misses;
    }
    return all_miss ? EdgeCertainty::misses : EdgeCertainty::unsure;
}

// How far off the segment's line (as the cross product with d) every corner
// of a wall square must lie, on either side, for the line to cross it
// certainly: two of the square's edges are then crossed well inside them,
// at a u in [margin, 1 - margin] (as wall_square_certainty's corner check
// shows), so when the caller knows the crossing lies well inside the
// segment too, the square certainly blocks in both directions.
inline double corner_clearance_per_length(float h, double margin)
{
    return margin * 2.0 * double(h) * 1.001;
}
inline double surely_clear_of_corners(double dx, double dz, double per_length)
{
    return std::max(per_length * (std::fabs(dx) + std::fabs(dz)), 0.0002);
}

// The clearance for one direction only, from the segment's own length: with
// it, corner_sides-style checks decide what the float test answers for this
// segment (not its reverse) on maps of any size. For a corner E of a square
// in the segment's rectangle, w = E - A has |w.x| <= |d.x| + h and |w.z| <=
// |d.z| + h, so the float n = w.x * d.z - w.z * d.x (w, both products and
// the difference rounded) lies within 3 * 2^-24 * (2 |d.x| |d.z| + h L) of
// the exact one, L = |d.x| + |d.z|; an axis-aligned edge's q = d x e is one
// rounded product of at most 2h L, and e itself may be rounded by 2^-24 of
// 2h. All of that, with the rounding of the quotient at 1, stays below
// 8 * 2^-24 * (L + 2h)^2. Corners that far off the line, all on one side, put
// every edge's float u off [0, 1] or, for an edge |q| < 0.0001 in float,
// keep |n| above the 0.0001 of the on-the-line case: the square misses. On
// both sides, some edge is crossed at a float u inside [0, 1], its |q| is at
// least twice the clearance, and its float t = (w / d) along one axis, off by
// a few roundings only, is inside [0, 1] too when the crossing lies well
// inside the segment (see SightGrid::surely_blocks): the square blocks.
inline double one_way_corner_clearance(double dx, double dz, float h)
{
    const double reach = std::fabs(dx) + std::fabs(dz) + 2.0 * double(h);
    return std::max(10.0 * 0x1p-24 * reach * reach, 0.0002);
}
