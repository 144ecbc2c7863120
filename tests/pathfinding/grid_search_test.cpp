/*
 * Drives GridSearch over small grids and checks its outcome, number of expanded nodes, order of
 * closed cells, painting and path. A Search bundles a grid, a recorder that collects what the
 * search paints, and the search itself; begin sets up a request, run advances it and path reads
 * the result back. In single-step mode run is called until it stops returning InProgress,
 * otherwise one call finishes the work. Where walls change during a search, a plain linked-list
 * search runs beside it as the model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "pathfinding/grid_search.h"
#include "support/bit_grid.h"
#include "support/linked_list_astar.h"
#include "support/search_recorder.h"

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// GridPos is filled col first, so this helper lets the tests write row, col without mixing the two
// up.
GridPos at(int32_t row, int32_t col)
{
    return GridPos{.col = col, .row = row};
}

// grid has to stay declared before recorder: members are built in declaration order, and the
// recorder's size is read from the grid.
struct Search {
    explicit Search(BitGrid map) : grid(std::move(map)), recorder(grid.rows(), grid.cols()) {}

    bool begin(GridPos start, GridPos goal, int32_t heuristic = 0, float weight = 1.0f, bool single_step = false)
    {
        return search.begin(grid, start, goal, heuristic, weight, single_step, recorder);
    }
    PathOutcome run() { return search.run(grid, recorder); }
    std::vector<GridPos> path() const
    {
        std::vector<GridPos> cells;
        search.build_path(cells);
        return cells;
    }

    BitGrid grid;
    SearchRecorder recorder;
    GridSearch search;
};

TEST(GridSearchTest, StartOnTheGoalCompletesAtOnceWithOneCell)
{
    for (const bool single_step : {false, true}) {
        Search s(BitGrid(5, 5));
        ASSERT_TRUE(s.begin(at(2, 3), at(2, 3), 0, 1.0f, single_step));
        EXPECT_EQ(s.run(), PathOutcome::Complete);
        EXPECT_EQ(s.path(), std::vector<GridPos>{at(2, 3)});
        EXPECT_EQ(s.search.expanded_count(), 1u);
    }
}

TEST(GridSearchTest, SingleStepExpandsOneNodePerCallStartingWithTheStart)
{
    Search s(BitGrid(6, 6));
    ASSERT_TRUE(s.begin(at(0, 0), at(5, 4), 0, 1.0f, true));
    EXPECT_EQ(s.search.expanded_count(), 0u);

    EXPECT_EQ(s.run(), PathOutcome::InProgress);
    EXPECT_EQ(s.search.expanded_count(), 1u);
    EXPECT_EQ(s.recorder.closed_cells(), (Cells{{0, 0}}));
    // Start painted blue at set-up, its three neighbours blue, then the start yellow.
    EXPECT_EQ(s.recorder.writes.size(), 5u);

    uint64_t calls = 1;
    PathOutcome outcome;
    while ((outcome = s.run()) == PathOutcome::InProgress) {
        ++calls;
        ASSERT_EQ(s.search.expanded_count(), calls);
    }
    EXPECT_EQ(outcome, PathOutcome::Complete);
    EXPECT_EQ(s.search.expanded_count(), calls + 1); // the call that takes the goal
    EXPECT_EQ(s.path().front(), at(0, 0));
    EXPECT_EQ(s.path().back(), at(5, 4));
}

TEST(GridSearchTest, EnclosedGoalRunsTheOpenListEmpty)
{
    const BitGrid grid = BitGrid::from_rows({
        ".....",
        ".###.",
        ".#.#.",
        ".###.",
        ".....",
    });
    Search full(grid);
    ASSERT_TRUE(full.begin(at(0, 0), at(2, 2)));
    EXPECT_EQ(full.run(), PathOutcome::Impossible);
    // Of the 25 cells eight are walls and the goal is shut in, which leaves the 16 of the outer
    // ring.
    EXPECT_EQ(full.search.expanded_count(), 16u); // every reachable cell once

    Search stepped(grid);
    ASSERT_TRUE(stepped.begin(at(0, 0), at(2, 2), 0, 1.0f, true));
    // The sixteenth expansion still reports InProgress; only the seventeenth call finds the list
    // empty, and it expands nothing.
    for (int call = 0; call < 16; ++call) {
        ASSERT_EQ(stepped.run(), PathOutcome::InProgress);
    }
    EXPECT_EQ(stepped.run(), PathOutcome::Impossible);
    EXPECT_EQ(stepped.search.expanded_count(), 16u);
}

TEST(GridSearchTest, DiagonalsNeverCutAWallCorner)
{
    // Both cells beside the diagonal are walls here. In the next grid only one is, and that is
    // enough to force the detour over [0, 1].
    Search pinched(BitGrid::from_rows({
        ".#",
        "#.",
    }));
    ASSERT_TRUE(pinched.begin(at(0, 0), at(1, 1)));
    EXPECT_EQ(pinched.run(), PathOutcome::Impossible);

    Search around(BitGrid::from_rows({
        "..",
        "#.",
    }));
    ASSERT_TRUE(around.begin(at(1, 1), at(0, 0)));
    ASSERT_EQ(around.run(), PathOutcome::Complete);
    EXPECT_EQ(around.path(), (std::vector<GridPos>{at(1, 1), at(0, 1), at(0, 0)}));
}

TEST(GridSearchTest, StartOrGoalOffTheGridOrBlockedExpandsNothing)
{
    const BitGrid grid = BitGrid::from_rows({
        "...",
        ".#.",
        "...",
    });
    struct Case {
        GridPos start;
        GridPos goal;
        size_t writes; // the start is painted when it lies on the grid
    } cases[] = {
        {at(-1, 0), at(2, 2), 0}, {at(0, 3), at(2, 2), 0}, {at(1, 1), at(2, 2), 1},
        {at(0, 0), at(3, 0), 1},  {at(0, 0), at(0, -1), 1}, {at(0, 0), at(1, 1), 1},
    };
    for (const Case& c : cases) {
        Search s(grid);
        EXPECT_FALSE(s.begin(c.start, c.goal));
        // run is called even though begin refused, and has to answer Impossible instead of
        // carrying on with a half-made search.
        EXPECT_EQ(s.run(), PathOutcome::Impossible);
        EXPECT_EQ(s.search.expanded_count(), 0u);
        EXPECT_EQ(s.recorder.writes.size(), c.writes);
    }
}

TEST(GridSearchTest, WeightZeroAndUnknownHeuristicsSearchByCostAlone)
{
    std::mt19937 rng(7);
    BitGrid grid = BitGrid::random(24, 24, 0.2, rng);
    // The random map may have put walls on the two ends, which would make begin fail and leave
    // nothing to compare.
    grid.set_blocked(3, 2, false);
    grid.set_blocked(20, 21, false);
    // Returns the order in which cells close rather than the path, so ties broken differently
    // would show too.
    auto closed_order = [&](int32_t heuristic, float weight) {
        Search s(grid);
        s.begin(at(3, 2), at(20, 21), heuristic, weight);
        s.run();
        return s.recorder.closed_cells();
    };
    const Cells uniform = closed_order(0, 0.0f);
    // Without this, searches that ended early would give short lists that match trivially.
    ASSERT_GT(uniform.size(), 20u);
    for (const int32_t heuristic : {1, 2, 3}) {
        EXPECT_EQ(closed_order(heuristic, 0.0f), uniform);
    }
    for (const int32_t heuristic : {4, -1, 99}) {
        EXPECT_EQ(closed_order(heuristic, 1.0f), uniform);
        EXPECT_EQ(closed_order(heuristic, 2.5f), uniform);
    }
    EXPECT_NE(closed_order(0, 1.0f), uniform); // the heuristic does steer when weighted
}

TEST(GridSearchTest, ReReachedNodeMovesBackOnlyWhenStrictlyBetter)
{
    struct Case {
        const char* why;
        std::vector<std::string> rows;
        GridPos start;
        GridPos goal;
        int32_t heuristic;
        Cells closed;
    } cases[] = {
        // Manhattan: [0,0] is listed with f 5.83 before [2,2] with f 5; [1,0]
        // then reaches it with f 5, which moves it behind [2,2].
        {"strictly lower f", {"..#.", "..#.", "...#"}, at(2, 0), at(0, 3), 2,
         {{2, 0}, {1, 1}, {0, 1}, {2, 1}, {1, 0}, {2, 2}, {0, 0}}},
        // Chebyshev: [2,1] is listed with f 3.41 before the goal [3,1] with
        // the same f; [1,1] reaches it again with that f and it keeps its place.
        {"equal f", {"..", "..", "..", ".."}, at(0, 0), at(3, 1), 1, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Search s(BitGrid::from_rows(c.rows));
        ASSERT_TRUE(s.begin(c.start, c.goal, c.heuristic));
        // The outcome is not checked because the cases differ: in the first the goal is walled off
        // and all seven reachable cells close, in the second the goal is found.
        s.run();
        // In the second case a moved [2,1] would come after the goal, and the search would end
        // without closing it.
        EXPECT_EQ(s.recorder.closed_cells(), c.closed);
    }
}

TEST(GridSearchTest, NegativeWeightStillEndsWithAPathFromStartToGoal)
{
    // A negative weight re-lists the start under a new parent; following
    // parents blindly would then circle between the start and a neighbour.
    Search s(BitGrid(8, 8));
    ASSERT_TRUE(s.begin(at(4, 4), at(0, 0), 0, -2.0f));
    ASSERT_EQ(s.run(), PathOutcome::Complete);
    // With f = g - 2h, cells far from the goal come first, so the path need not be short; only its
    // ends and the reach of each step are checked.
    const std::vector<GridPos> path = s.path();
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), at(4, 4));
    EXPECT_EQ(path.back(), at(0, 0));
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_LE(std::abs(path[i].row - path[i - 1].row), 1);
        EXPECT_LE(std::abs(path[i].col - path[i - 1].col), 1);
    }
}

TEST(GridSearchTest, WallsChangedBetweenStepsAndSearchesAreSeen)
{
    // The search works on its own copy of the walls: it must pick up walls
    // that come and go between single steps (also on listed cells) and
    // between searches, as the list search reading the grid does.
    for (const uint32_t seed : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        BitGrid grid = BitGrid::random(16, 16, 0.25, rng);
        // The corners are opened here and spared by the random changes below, so begin succeeds in
        // both rounds.
        grid.set_blocked(0, 0, false);
        grid.set_blocked(15, 15, false);
        std::uniform_int_distribution<int32_t> any(0, 15);
        GridSearch fast;
        LinkedListAStar plain;
        for (int search = 0; search < 2; ++search) {
            SearchRecorder fast_paint(16, 16), plain_paint(16, 16);
            ASSERT_TRUE(fast.begin(grid, at(0, 0), at(15, 15), 0, 1.0f, true, fast_paint));
            ASSERT_TRUE(plain.begin(grid, at(0, 0), at(15, 15), 0, 1.0f, true, plain_paint));
            PathOutcome outcome;
            do {
                outcome = fast.run(grid, fast_paint);
                ASSERT_EQ(outcome, plain.run(grid, plain_paint));
                const GridPos cell = at(any(rng), any(rng));
                if (!(cell == at(0, 0)) && !(cell == at(15, 15))) {
                    // This also runs after the final step, so the second search starts on a map
                    // that may differ from the one the first ended on.
                    grid.set_blocked(cell.row, cell.col, !grid.blocked(cell.row, cell.col));
                }
            } while (outcome == PathOutcome::InProgress);
            // The paint writes are compared as well, so a difference is caught even when the
            // outcome and path agree.
            EXPECT_EQ(fast_paint.writes, plain_paint.writes);
            if (outcome == PathOutcome::Complete) {
                std::vector<GridPos> fast_path, plain_path;
                fast.build_path(fast_path);
                plain.build_path(plain_path);
                EXPECT_EQ(fast_path, plain_path);
            }
        }
    }
}

TEST(GridSearchTest, NothingToContinueAfterAbandonOrOnAGridOfAnotherShape)
{
    Search s(BitGrid(6, 6));
    ASSERT_TRUE(s.begin(at(0, 0), at(5, 5), 0, 1.0f, true));
    ASSERT_EQ(s.run(), PathOutcome::InProgress);
    SearchRecorder recorder(4, 4);
    // A grid of another size has to be turned away before it is searched: an index made for 6 x 6
    // names a different cell of a 4 x 4 grid, or, like 35, lies past its end.
    EXPECT_EQ(s.search.run(BitGrid(4, 4), recorder), PathOutcome::Impossible);
    EXPECT_EQ(s.run(), PathOutcome::InProgress); // the search itself is intact
    s.search.abandon();
    EXPECT_EQ(s.run(), PathOutcome::Impossible);
}

} // namespace
