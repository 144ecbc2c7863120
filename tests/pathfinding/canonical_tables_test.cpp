/*
 * Compares two ways of computing goal bounding boxes on generated and shipped maps, and checks how
 * the searches react to a cancel flag. Walls come in as a WallGrid, a search or a whole build
 * turns them into eight boxes per source cell, and the helpers match those with the result of a
 * bucket search and describe the first box that differs. A full table keeps its boxes at source *
 * 8 + move, so an index can be turned back into a cell and a move. The cancel tests reuse one
 * search object over several fills, because its count of settled cells carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/map_file.h"
#include "files/moving_ai_map.h"
#include "pathfinding/all_paths_goal_bounds.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/goal_bounds_search.h"
#include "pathfinding/jps_plus.h"
#include "support/bit_grid.h"
#include "support/bucket_goal_bounds.h"
#include "support/room_map.h"

// The Goal Bounding builds search from each source in the canonical order of
// jump point search; their tables must be those of the plain bucket searches
// they replaced (support/bucket_goal_bounds.h) byte for byte, ties and the
// rounding of double sums included.
namespace {

// Flattens the map row by row, so a cell ends up at row * cols + col. Each row of map.cells must
// hold map.width entries, or the rows after it would shift.
WallGrid walls_of(const ::MapData& map)
{
    WallGrid grid;
    grid.rows = map.height;
    grid.cols = map.width;
    for (const std::vector<bool>& row : map.cells) {
        for (const bool wall : row) {
            grid.walls.push_back(wall ? 1 : 0);
        }
    }
    grid.rehash();
    return grid;
}

::testing::AssertionResult same_boxes(const std::vector<BoundingBox>& built, const std::vector<BoundingBox>& reference,
                                      const WallGrid& grid)
{
    if (built.size() != reference.size()) {
        return ::testing::AssertionFailure() << built.size() << " boxes, expected " << reference.size();
    }
    // The bytes decide rather than operator==, so a difference that operator does not see still
    // fails, at the last return.
    if (std::memcmp(built.data(), reference.data(), built.size() * sizeof(BoundingBox)) == 0) {
        return ::testing::AssertionSuccess();
    }
    // Runs only after a mismatch, to report the first differing box. Index 43, for example, is
    // move 3 of source 5, as 43 / 8 is 5 and 43 % 8 is 3.
    for (size_t i = 0; i < built.size(); ++i) {
        if (!(built[i] == reference[i])) {
            const GridPos cell = grid.cell_of(int32_t(i / 8));
            const BoundingBox& a = built[i];
            const BoundingBox& b = reference[i];
            return ::testing::AssertionFailure()
                   << "source [" << cell.row << ", " << cell.col << "] move " << i % 8 << ": rows " << a.min_row
                   << ".." << a.max_row << " cols " << a.min_col << ".." << a.max_col << ", expected rows "
                   << b.min_row << ".." << b.max_row << " cols " << b.min_col << ".." << b.max_col;
        }
    }
    return ::testing::AssertionFailure() << "bytes differ outside the boxes";
}

// Both searches from every `every`-th open cell of `grid`.
template <class Search, class Reference>
::testing::AssertionResult same_sources(const WallGrid& grid, int32_t every)
{
    // One search object of each kind serves all sources, so anything left behind by the fill
    // before would show up as a wrong box.
    Search search(grid);
    Reference reference(grid);
    std::vector<BoundingBox> built, expected;
    int32_t open = 0;
    for (int32_t source = 0; source < int32_t(grid.cell_count()); ++source) {
        // Walls do not advance the count, because the right side of || is not evaluated for them.
        // With every = 61 the open cells numbered 0, 61, 122 and so on are searched.
        if (grid.walls[size_t(source)] != 0 || open++ % every != 0) {
            continue;
        }
        built.resize(built.size() + 8);
        expected.resize(expected.size() + 8);
        // The pointer to the last eight boxes is taken after the resize, which may move the
        // vector's storage.
        if (!search.fill(grid, source, &built[built.size() - 8], nullptr)) {
            return ::testing::AssertionFailure() << "a search without a cancel flag stopped";
        }
        reference.fill(source, &expected[expected.size() - 8]);
        if (!std::equal(built.end() - 8, built.end(), expected.end() - 8)) {
            // Only this source's eight boxes go to same_boxes, where i / 8 is then 0, so the text
            // put in front names the real source cell.
            const GridPos cell = grid.cell_of(source);
            ::testing::AssertionResult failure = same_boxes(std::vector<BoundingBox>(built.end() - 8, built.end()),
                                                            std::vector<BoundingBox>(expected.end() - 8, expected.end()),
                                                            grid);
            return ::testing::AssertionFailure()
                   << "from [" << cell.row << ", " << cell.col << "]: " << failure.message();
        }
    }
    return ::testing::AssertionSuccess();
}

// The cells where a jump of JPS+ may end, from its own jump distances: a
// straight run of one step ends at the next cell; a diagonal run ends where
// a straight run on is positive.
std::vector<int32_t> jump_ends(const WallGrid& grid)
{
    JpsPlus jps;
    EXPECT_TRUE(jps.prepare(grid, {}));
    std::vector<int32_t> ends;
    // Cells are visited in rising index order, which leaves ends sorted as std::includes in the
    // callers needs.
    for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
        const GridPos at = grid.cell_of(index);
        bool end = false;
        // A blocked cell leaves the loop at once and so is never an end. For an open one, each
        // move m is tried as the way in, starting from the cell one step back.
        for (int m = 0; m < 8 && grid.open(at); ++m) {
            const GridPos before{.col = at.col - move_col[m], .row = at.row - move_row[m]};
            if (!grid.open(before) || !move_allowed(grid, before.row, before.col, m)) {
                continue;
            }
            if (m < 4) {
                end = end || jps.jump_distance(before, m) == 1;
            } else {
                for (const int side : {0, 1, 2, 3}) {
                    // Picks the two straight moves a diagonal is made of: for +1 row and +1 column
                    // these are the side with row +1 and the side with column +1.
                    const bool component = (move_row[side] != 0 && move_row[side] == move_row[m]) ||
                                           (move_col[side] != 0 && move_col[side] == move_col[m]);
                    end = end || (component && jps.jump_distance(at, side) > 0);
                }
            }
        }
        if (end) {
            ends.push_back(index);
        }
    }
    return ends;
}

// JPS+ Goal Bounding's tables: the boxes of all shortest paths at the jump
// points, the whole map for every legal move elsewhere.
std::vector<BoundingBox> expected_jump_point_boxes(const WallGrid& grid)
{
    const GoalBounds all = bucket_all_paths_goal_bounds(grid);
    const std::vector<int32_t> ends = jump_points(grid);
    std::vector<BoundingBox> boxes(grid.cell_count() * 8);
    for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
        const GridPos at = grid.cell_of(index);
        if (!grid.open(at)) {
            continue;
        }
        // The binary search relies on jump_points returning its cells in ascending order.
        const bool end = std::binary_search(ends.begin(), ends.end(), index);
        for (int m = 0; m < 8; ++m) {
            if (end) {
                // At a jump point all eight boxes are copied, illegal moves included, while
                // elsewhere an illegal move keeps its default box. On a 9 x 31 map the full box is
                // rows 0..8 and cols 0..30.
                boxes[size_t(index) * 8 + size_t(m)] = all.boxes[size_t(index) * 8 + size_t(m)];
            } else if (move_allowed(grid, at.row, at.col, m)) {
                boxes[size_t(index) * 8 + size_t(m)] =
                    BoundingBox{0, int16_t(grid.rows - 1), 0, int16_t(grid.cols - 1)};
            }
        }
    }
    return boxes;
}

TEST(CanonicalTablesTest, JumpPointsAreWhereJpsPlusJumpsEnd)
{
    uint32_t seed = 40;
    for (const double density : {0.0, 0.1, 0.3, 0.5}) {
        std::mt19937 rng(seed++);
        WallGrid grid;
        grid.copy_from(BitGrid::random(30, 30, density, rng));
        SCOPED_TRACE(density);
        // The build may search from more cells than jumps end at, never from fewer.
        const std::vector<int32_t> points = jump_points(grid), ends = jump_ends(grid);
        EXPECT_TRUE(std::includes(points.begin(), points.end(), ends.begin(), ends.end()));
    }
    WallGrid rooms;
    rooms.copy_from(room_map(64, 8, 2));
    const std::vector<int32_t> points = jump_points(rooms), ends = jump_ends(rooms);
    EXPECT_TRUE(std::includes(points.begin(), points.end(), ends.begin(), ends.end()));
    // Returning each open cell would satisfy the inclusion above as well, so this bound rules that
    // answer out.
    EXPECT_LT(points.size(), size_t(rooms.open_count())) << "not every cell";
}

TEST(CanonicalTablesTest, BothBuildsEqualTheBucketSearchesOnRandomAndRoomMaps)
{
    std::vector<std::pair<std::string, WallGrid>> maps;
    uint32_t seed = 900;
    for (const int32_t size : {1, 2, 3, 7, 16, 33, 48}) {
        for (const double density : {0.0, 0.05, 0.2, 0.35, 0.5}) {
            std::mt19937 rng(seed++);
            WallGrid grid;
            grid.copy_from(BitGrid::random(size, size, density, rng));
            maps.emplace_back(std::to_string(size) + "x" + std::to_string(size) + " walls " +
                                  std::to_string(int(density * 100)) + "%",
                              grid);
        }
    }
    for (const auto& [size, room] : {std::pair{40, 5}, {64, 8}, {64, 16}}) {
        WallGrid grid;
        grid.copy_from(room_map(size, room, uint32_t(size + room)));
        maps.emplace_back("rooms of " + std::to_string(room), grid);
    }
    { // Not square: rows and columns must not be mixed up.
        std::mt19937 rng(seed++);
        WallGrid grid;
        grid.copy_from(BitGrid::random(9, 31, 0.15, rng));
        maps.emplace_back("9x31", grid);
    }
    for (const auto& [name, grid] : maps) {
        SCOPED_TRACE(name);
        const std::optional<GoalBounds> first = build_goal_bounds(grid);
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(same_boxes(first->boxes, bucket_goal_bounds(grid).boxes, grid));
        const std::optional<GoalBounds> jumps = build_jump_point_goal_bounds(grid);
        ASSERT_TRUE(jumps.has_value());
        EXPECT_TRUE(same_boxes(jumps->boxes, expected_jump_point_boxes(grid), grid));
    }
}

TEST(CanonicalTablesTest, BothSearchesEqualTheBucketSearchesOnTheShippedMaps)
{
    // The parent_path call below expects this directory without a trailing slash; with one, only
    // the slash would be stripped and tools would be looked up inside the content directory.
    const std::filesystem::path content(TESSALY_CONTENT_DIR);
    std::vector<std::pair<std::string, WallGrid>> maps;
    for (const auto& entry : std::filesystem::directory_iterator(content / "Maps")) {
        ::MapData map;
        ASSERT_TRUE(read_map_file(entry.path(), map)) << entry.path();
        maps.emplace_back(entry.path().filename().string(), walls_of(map));
    }
    for (const char* name : {"arena.map", "lak304d.map"}) {
        MovingAiMap map;
        ASSERT_TRUE(read_moving_ai_map(content.parent_path() / "tools/path_tests/movingai" / name, map)) << name;
        maps.emplace_back(name, walls_of(map.grid));
    }
    // Two maps are named above, so at least seven must come from the directory; an emptied
    // directory would otherwise pass unnoticed.
    ASSERT_GE(maps.size(), 9u);
    for (const auto& [name, grid] : maps) {
        SCOPED_TRACE(name);
        // Every source of the small maps, a spread of the large one's.
        const int32_t every = grid.open_count() > 4096 ? 61 : 1;
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument.
        EXPECT_TRUE((same_sources<FirstPathSearch, BucketFirstPathSearch>(grid, every)));
        EXPECT_TRUE((same_sources<AllPathsSearch, BucketAllPathsSearch>(grid, every)));
    }
}

TEST(CanonicalTablesTest, ASearchLooksAtTheCancelFlagWhileItRuns)
{
    // One source of a map larger than the cells between two looks.
    WallGrid grid;
    grid.copy_from(room_map(128, 16, 4));
    const int32_t source = grid.index_of({.col = 1, .row = 1});
    ASSERT_TRUE(grid.open(grid.cell_of(source)));
    ASSERT_GT(grid.open_count(), int32_t(2 * FirstPathSearch::cells_between_looks));
    std::atomic<bool> cancel{true};
    BoundingBox boxes[8];
    BoundingBox untouched[8];
    FirstPathSearch first(grid);
    EXPECT_FALSE(first.fill(grid, source, boxes, &cancel));
    EXPECT_TRUE(std::equal(boxes, boxes + 8, untouched)) << "nothing written by a cancelled search";
    AllPathsSearch all(grid);
    EXPECT_FALSE(all.fill(grid, source, boxes, &cancel));

    // The same searches go on afterwards as if nothing had happened.
    cancel = false;
    BoundingBox expected[8];
    BucketFirstPathSearch(grid).fill(source, expected);
    ASSERT_TRUE(first.fill(grid, source, boxes, &cancel));
    EXPECT_TRUE(std::equal(boxes, boxes + 8, expected));
    BucketAllPathsSearch(grid).fill(source, expected);
    ASSERT_TRUE(all.fill(grid, source, boxes, &cancel));
    EXPECT_TRUE(std::equal(boxes, boxes + 8, expected));

}

TEST(CanonicalTablesTest, SearchesSmallerThanTheCellsBetweenLooksStillLookAtTheCancelFlag)
{
    // Each search settles fewer cells than lie between two looks: the count
    // runs on from one search to the next, so a run of them stops as soon
    // as one large search would.
    // An open field: every search settles every cell.
    WallGrid grid;
    grid.rows = 30;
    grid.cols = 40;
    grid.walls.assign(size_t(grid.rows * grid.cols), 0);
    grid.rehash();
    const int32_t source = grid.index_of({.col = 7, .row = 5});
    const int32_t open = grid.open_count();
    ASSERT_LT(open, int32_t(FirstPathSearch::cells_between_looks) / 2);
    // The smallest number of searches whose cells together exceed the interval. If the interval
    // were 4096, 1200 open cells would give 3 + 1 = 4 searches and 4800 cells.
    const int32_t searches_until_a_look = int32_t(FirstPathSearch::cells_between_looks) / open + 1;
    std::atomic<bool> cancel{true};
    BoundingBox boxes[8];
    FirstPathSearch first(grid);
    AllPathsSearch all(grid);
    int32_t first_done = 0, all_done = 0;
    // The limit ends the loop even if no search ever stops; first_done then reaches
    // searches_until_a_look + 1 and fails the check below.
    while (first_done <= searches_until_a_look && first.fill(grid, source, boxes, &cancel)) {
        ++first_done;
    }
    while (all_done <= searches_until_a_look && all.fill(grid, source, boxes, &cancel)) {
        ++all_done;
    }
    EXPECT_LT(first_done, searches_until_a_look);
    EXPECT_LT(all_done, searches_until_a_look);
    // One search settles less than half the interval, so the first has to finish even though the
    // flag is already set.
    EXPECT_GE(first_done, 1);
}

} // namespace
