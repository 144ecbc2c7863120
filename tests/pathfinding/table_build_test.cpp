/*
 * Builds the all-pairs tables and the goal bounds for seeded random maps and compares each with a
 * literal reference build of the same grid. Each comparison test creates its generator from the
 * case's seed, copies the random BitGrid into a fresh WallGrid, builds and compares, then toggles
 * cells and repeats once. The two control tests instead pass a BuildControl whose callback records
 * percentages and raises the cancel flag part way, then run the same grid to the end with the flag
 * lowered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pathfinding/floyd_warshall.h"
#include "pathfinding/goal_bounding.h"
#include "support/bit_grid.h"
#include "support/literal_tables.h"

// The program's table builds against their plain forms (support/literal_tables.h)
// on random maps whose doors move between builds: the tables must be the same
// bit for bit, ties and rounding included.
namespace {

struct MapCase {
    int32_t size;
    double density;
    uint32_t seed;
};

// Crosses every size with four wall densities and gives each case its own seed, counting up from
// 500: seven sizes make 28 cases with seeds 500 to 527, so a failing case can be rebuilt alone.
std::vector<MapCase> map_cases(std::vector<int32_t> sizes)
{
    std::vector<MapCase> cases;
    uint32_t seed = 500;
    for (const int32_t size : sizes) {
        for (const double density : {0.0, 0.1, 0.3, 0.45}) {
            cases.push_back({size, density, seed++});
        }
    }
    return cases;
}

std::string trace(const MapCase& map, int round)
{
    return std::to_string(map.size) + "x" + std::to_string(map.size) + " walls " +
           std::to_string(int(map.density * 100)) + "% seed " + std::to_string(map.seed) + " doors moved " +
           std::to_string(round) + " times";
}

// Toggles a few cells.
void move_doors(BitGrid& grid, std::mt19937& rng)
{
    // The three draws are independent and may repeat a cell, which toggles it back. On a 1x1 map
    // all three hit the only cell, so it ends up flipped.
    std::uniform_int_distribution<int32_t> row(0, grid.rows() - 1), col(0, grid.cols() - 1);
    for (int door = 0; door < 3; ++door) {
        const int32_t r = row(rng), c = col(rng);
        grid.set_blocked(r, c, !grid.blocked(r, c));
    }
}

::testing::AssertionResult same_tables(const FloydWarshall& built, const LiteralFloydWarshall& literal,
                                       const WallGrid& grid)
{
    // Walks the pairs of cells the literal tables list, where row i, column j sits at i * n + j,
    // and stops at the first mismatch. With n = 0 there is nothing to compare and the result is
    // success.
    for (size_t i = 0; i < literal.n; ++i) {
        const GridPos from = grid.cell_of(literal.cell_of[i]);
        for (size_t j = 0; j < literal.n; ++j) {
            const GridPos to = grid.cell_of(literal.cell_of[j]);
            const float expected = literal.distances[i * literal.n + j];
            const float distance = built.distance(from, to);
            // Infinity in the literal table corresponds to -1 from distance(). Other values are
            // compared by bit pattern, because == would let 0.0 and -0.0 pass as equal.
            const bool same_distance = expected == std::numeric_limits<float>::infinity()
                                           ? distance == -1.0f
                                           : std::bit_cast<uint32_t>(distance) == std::bit_cast<uint32_t>(expected);
            const uint8_t move = literal.first_moves[i * literal.n + j];
            // Translates the literal table's no_move marker into the -1 that first_move() returns
            // when there is no step to take.
            const int expected_move = move == LiteralFloydWarshall::no_move ? -1 : move;
            if (!same_distance || built.first_move(from, to) != expected_move) {
                return ::testing::AssertionFailure()
                       << "from [" << from.row << ", " << from.col << "] to [" << to.row << ", " << to.col
                       << "]: distance " << distance << " move " << built.first_move(from, to) << ", expected "
                       << expected << " move " << expected_move;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(TableBuildTest, FloydWarshallTablesAreThoseOfThePlainLoop)
{
    // Up to 784 open cells: several blocks of steps, a last one cut short, and
    // the rows shared among threads (from 256 open cells on).
    for (const MapCase& map : map_cases({1, 2, 5, 9, 17, 22, 28})) {
        std::mt19937 rng(map.seed);
        BitGrid bits = BitGrid::random(map.size, map.size, map.density, rng);
        FloydWarshall built; // kept across the doors, as the pather keeps it
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(trace(map, round));
            WallGrid grid;
            grid.copy_from(bits);
            ASSERT_TRUE(built.prepare(grid, {}));
            ASSERT_TRUE(same_tables(built, LiteralFloydWarshall(grid), grid));
            move_doors(bits, rng);
        }
    }
}

TEST(TableBuildTest, FloydWarshallBuildReportsProgressAndStopsWhenCancelled)
{
    std::mt19937 rng(7);
    WallGrid grid;
    grid.copy_from(BitGrid::random(30, 30, 0.2, rng));
    std::atomic<bool> cancel{false};
    std::vector<int> reported;
    BuildControl control;
    control.cancel = &cancel;
    control.progress = [&](int percent) {
        reported.push_back(percent);
        // Runs inside the build, so the flag goes up in the middle of the work and the build has
        // to notice it between two reports.
        cancel = percent >= 50;
    };
    FloydWarshall built;
    EXPECT_FALSE(built.prepare(grid, control));
    ASSERT_FALSE(reported.empty());
    EXPECT_GE(reported.back(), 50);
    EXPECT_LT(reported.back(), 100) << "it stopped soon after";
    EXPECT_EQ(built.distance({0, 0}, {0, 0}), -1.0f) << "nothing kept of a cancelled build";

    reported.clear();
    // The same FloydWarshall object is reused, which also shows that a cancelled build does not
    // spoil the next one. The flag must be lowered as well, since control still points at it.
    control.progress = [&](int percent) { reported.push_back(percent); };
    cancel = false;
    ASSERT_TRUE(built.prepare(grid, control));
    ASSERT_EQ(reported.size(), 10u) << "once for every tenth";
    for (size_t i = 0; i < reported.size(); ++i) {
        // Integer division accepts any value within the right tenth: a first report of 10 or 13
        // both give 1. The goal-bounds test below demands the exact multiples of ten.
        EXPECT_EQ(reported[i] / 10, int(i) + 1);
    }
    EXPECT_EQ(reported.back(), 100);
    EXPECT_TRUE(same_tables(built, LiteralFloydWarshall(grid), grid));
}

TEST(TableBuildTest, GoalBoundsAreThoseOfTheHeapSearchByteForByte)
{
    for (const MapCase& map : map_cases({1, 2, 5, 9, 17, 31, 40})) {
        std::mt19937 rng(map.seed);
        BitGrid bits = BitGrid::random(map.size, map.size, map.density, rng);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(trace(map, round));
            WallGrid grid;
            grid.copy_from(bits);
            const std::optional<GoalBounds> built = build_goal_bounds(grid);
            ASSERT_TRUE(built.has_value());
            const GoalBounds literal = literal_goal_bounds(grid);
            EXPECT_EQ(built->rows, literal.rows);
            EXPECT_EQ(built->cols, literal.cols);
            EXPECT_EQ(built->map_hash, literal.map_hash);
            EXPECT_EQ(built->walls, literal.walls);
            // Must hold before the memcmp below, which takes its length from the literal table and
            // would otherwise read past a shorter one.
            ASSERT_EQ(built->boxes.size(), literal.boxes.size());
            EXPECT_EQ(std::memcmp(built->boxes.data(), literal.boxes.data(), literal.boxes.size() * sizeof(BoundingBox)), 0);
            move_doors(bits, rng);
        }
    }
}

TEST(TableBuildTest, GoalBoundsBuildReportsProgressAsBeforeAndStopsWhenCancelled)
{
    std::mt19937 rng(11);
    WallGrid grid;
    grid.copy_from(BitGrid::random(30, 30, 0.2, rng));
    std::atomic<bool> cancel{false};
    std::vector<int> reported;
    BuildControl control;
    control.cancel = &cancel;
    control.progress = [&](int percent) {
        reported.push_back(percent);
        cancel = percent >= 30;
    };
    EXPECT_FALSE(build_goal_bounds(grid, control).has_value());
    // The report of 30 raises the flag, so a report of 40 would mean that the build went on after
    // being cancelled.
    EXPECT_EQ(reported, (std::vector<int>{10, 20, 30}));

    reported.clear();
    control.progress = [&](int percent) { reported.push_back(percent); };
    cancel = false;
    const std::optional<GoalBounds> built = build_goal_bounds(grid, control);
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(reported, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(built->boxes, literal_goal_bounds(grid).boxes);
}

} // namespace
