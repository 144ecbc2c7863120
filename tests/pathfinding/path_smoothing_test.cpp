/*
 * Checks three ways of reshaping a path. rubberband removes cells from a grid path in place,
 * subdivide adds points to a world-space path in place, and smooth writes a curve through its
 * input points into a second vector. The smoothing tests compare against a separate
 * double-precision formula, so an error in smooth is not repeated in the expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "pathfinding/path_smoothing.h"
#include "support/bit_grid.h"

namespace {

// GridPos declares col before row, so a bare {3, 0} is column 3, row 0. This helper lets the tests
// write the row first.
GridPos at(int32_t row, int32_t col)
{
    return GridPos{.col = col, .row = row};
}

TEST(RubberbandTest, StraightOpenRunCollapsesToItsEnds)
{
    std::vector<GridPos> path;
    for (int32_t c = 0; c < 8; ++c) {
        path.push_back(at(3, c));
    }
    rubberband(path, BitGrid(8, 8));
    EXPECT_EQ(path, (std::vector<GridPos>{at(3, 0), at(3, 7)}));
}

TEST(RubberbandTest, LAroundAWallCornerKeepsTheCorner)
{
    const BitGrid grid = BitGrid::from_rows({
        ".....",
        ".###.",
        ".#...",
    });
    // Up column 0, along row 0, down column 4: the wall fills the inside of the bend.
    std::vector<GridPos> path{at(2, 0), at(1, 0), at(0, 0), at(0, 1), at(0, 2), at(0, 3), at(0, 4), at(1, 4),
                                 at(2, 4)};
    rubberband(path, grid);
    EXPECT_EQ(path, (std::vector<GridPos>{at(2, 0), at(0, 0), at(0, 4), at(2, 4)}));
}

TEST(RubberbandTest, ShortPathsAreLeftAlone)
{
    std::vector<GridPos> path{at(0, 0), at(1, 1)};
    rubberband(path, BitGrid(2, 2));
    EXPECT_EQ(path, (std::vector<GridPos>{at(0, 0), at(1, 1)}));
}

TEST(SubdivideTest, LongSegmentsSplitIntoEqualPowerOfTwoParts)
{
    // 10 units with a limit of 1.5: 10/8 = 1.25 fits, 10/4 = 2.5 does not.
    std::vector<glm::vec3> points{{0, 0, 0}, {10, 0, 0}, {10, 0, 1}};
    subdivide(points, 1.5f);
    // The first segment becomes 8 parts with 9 points; the second is 1 long, within the limit, and
    // adds only its end: 9 + 1 = 10.
    ASSERT_EQ(points.size(), 10u);
    for (int i = 0; i <= 8; ++i) {
        EXPECT_FLOAT_EQ(points[size_t(i)].x, 1.25f * float(i));
    }
    EXPECT_EQ(points.back(), glm::vec3(10, 0, 1));

    std::vector<glm::vec3> unchanged{{0, 0, 0}, {10, 0, 0}};
    subdivide(unchanged, 0.0f); // no map yet: nothing to measure against
    EXPECT_EQ(unchanged.size(), 2u);
}

// Catmull-Rom at t, written from the polynomial form, in double.
glm::dvec3 catmull_rom(glm::dvec3 p0, glm::dvec3 p1, glm::dvec3 p2, glm::dvec3 p3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    return 0.5 * ((-t3 + 2 * t2 - t) * p0 + (3 * t3 - 5 * t2 + 2) * p1 + (-3 * t3 + 4 * t2 + t) * p2 + (t3 - t2) * p3);
}

TEST(SmoothTest, ThreePointsGiveNineOnTheCurve)
{
    const std::vector<glm::vec3> points{{0, 0, 0}, {4, 0, 0}, {4, 0, 8}};
    std::vector<glm::vec3> smoothed;
    smooth(points, smoothed);
    // Each of the two segments gives its start and three points between, and the last point closes
    // the curve: 2 * 4 + 1 = 9.
    ASSERT_EQ(smoothed.size(), 9u);
    EXPECT_EQ(smoothed[0], points[0]);
    EXPECT_EQ(smoothed[4], points[1]);
    EXPECT_EQ(smoothed[8], points[2]);
    const glm::dvec3 p[3] = {points[0], points[1], points[2]};
    const double ts[3] = {0.25, 0.5, 0.75};
    for (int i = 0; i < 3; ++i) {
        // The first segment has no point before it and the last none after it, so the end point
        // stands in twice.
        const glm::dvec3 first = catmull_rom(p[0], p[0], p[1], p[2], ts[i]);
        const glm::dvec3 last = catmull_rom(p[0], p[1], p[2], p[2], ts[i]);
        EXPECT_LT(glm::distance(glm::dvec3(smoothed[size_t(1 + i)]), first), 1e-6) << "first segment, t " << ts[i];
        EXPECT_LT(glm::distance(glm::dvec3(smoothed[size_t(5 + i)]), last), 1e-6) << "last segment, t " << ts[i];
    }
}

TEST(SmoothTest, InteriorSegmentsUseFourNeighbours)
{
    const std::vector<glm::vec3> points{{0, 0, 0}, {1, 0, 3}, {5, 0, 2}, {6, 0, 6}, {9, 0, 9}};
    std::vector<glm::vec3> smoothed;
    smooth(points, smoothed);
    ASSERT_EQ(smoothed.size(), 17u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(smoothed[4 * i], points[i]);
    }
    // Segment 2 starts at index 4 * 2 = 8, so index 9 is its point at t = 0.25.
    const glm::dvec3 expected = catmull_rom(points[1], points[2], points[3], points[4], 0.25);
    EXPECT_LT(glm::distance(glm::dvec3(smoothed[9]), expected), 1e-6);
}

TEST(SmoothTest, FewerThanThreePointsComeBackUnchanged)
{
    for (const std::vector<glm::vec3>& points :
         {std::vector<glm::vec3>{}, std::vector<glm::vec3>{{1, 0, 2}}, std::vector<glm::vec3>{{1, 0, 2}, {3, 0, 4}}}) {
        // The old content shows that smooth replaces its output instead of appending to it.
        std::vector<glm::vec3> smoothed{{7, 7, 7}};
        smooth(points, smoothed);
        EXPECT_EQ(smoothed, points);
    }
}

} // namespace
