/*
 * Tests the search methods at two levels. The fixture tests send requests through the pather on a
 * live terrain and check the path, the method that really ran, the log and the painted cells. The
 * plain tests drive the method classes directly on a WallGrid, mostly to check tables, cache files
 * and refusals. Counters carry much of the proof: a build, a load from file and a reuse give the
 * same path, and only preprocess_count, build_count and load_count tell them apart. A cache file
 * is found by the grid's hash, so rehash has to follow a hand-made change of walls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "files/serialization_system.h"
#include "pathfinding/floyd_warshall.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/goal_bounds_file.h"
#include "pathfinding/jps_plus.h"
#include "pathfinding/jps_plus_goal_bounding.h"
#include "pathfinding/search_methods.h"
#include "support/path_checks.h"
#include "support/pathing_world.h"
#include "support/room_map.h"
#include "support/scratch_folder.h"

// The three preprocessed methods as the pather runs them on the terrain.
namespace {

// These are the indices that go into settings.method. 4 is left out because it is the index of
// "Invalid".
enum { A_STAR = 0, FLOYD_WARSHALL = 1, JPS_PLUS = 2, GOAL_BOUNDING = 3, JPS_PLUS_GOAL_BOUNDING = 5 };

// Adds to the pathing world a way to run a request to its end, a snapshot of the terrain's walls
// and access to the method objects behind the pather. log grows over all requests of a test, so a
// message can be checked for appearing once.
class SearchMethodsTest : public PathingWorld {
protected:
    // One request to the pather; the outcome of the last call.
    PathOutcome request(int32_t method, GridPos from, GridPos to, bool single_step = false, int* calls = nullptr)
    {
        // The query works in world positions, so cells are turned into their centres. new_request
        // is true for the first call only; the later calls carry on with the same search.
        PathQuery query;
        query.start = centre(from.row, from.col);
        query.goal = centre(to.row, to.col);
        query.settings.method = method;
        query.settings.single_step = single_step;
        query.new_request = true;
        testing::internal::CaptureStdout();
        PathOutcome outcome = pather->find_path(query);
        int count = 1;
        // The limit turns a search that never ends into a failed comparison, since InProgress is
        // then returned, instead of a test that hangs.
        while (outcome == PathOutcome::InProgress && count < 100000) {
            query.new_request = false;
            outcome = pather->find_path(query);
            ++count;
        }
        log += testing::internal::GetCapturedStdout();
        // The count includes the first call, so a search that ends at once reports 1.
        if (calls) {
            *calls = count;
        }
        return outcome;
    }

    WallGrid terrain_walls() const
    {
        // copy_from reads a map through rows, cols and blocked, and Terrain has other names for
        // these, so this small view translates. The snapshot is taken anew on each call and
        // therefore follows walls changed during a test.
        struct View {
            const Terrain& t;
            int32_t rows() const { return t.get_row_count(); }
            int32_t cols() const { return t.get_column_count(); }
            bool blocked(int32_t r, int32_t c) const { return t.is_blocked(r, c); }
        };
        WallGrid walls;
        walls.copy_from(View{*terrain});
        return walls;
    }

    // The pather's instance of a method it has run.
    template <class Method>
    const Method& used(int32_t index) const
    {
        // The cast reaches the concrete class, whose counters the tests read.
        const auto* method = dynamic_cast<const Method*>(pather->get_method(index));
        EXPECT_NE(method, nullptr) << method_name(index);
        return *method;
    }

    std::string log;
};

// A fixed cache folder for a method built by hand.
std::function<std::filesystem::path()> cache_in(const std::filesystem::path& folder)
{
    // The folder is captured by value, so the function does not depend on the lifetime of the path
    // passed in.
    return [folder] { return folder; };
}

const std::vector<std::string> rooms{
    "..........",
    ".####.###.",
    ".#......#.",
    ".#.####.#.",
    "...#..#...",
    ".#.#..#.#.",
    ".#......#.",
    ".###.####.",
    "..........",
    "....#.....",
};

TEST_F(SearchMethodsTest, EveryMethodRunsItselfAndFindsAShortestPath)
{
    start(rooms);
    // The second pair starts inside the inner room, and the third starts on its own goal.
    const std::pair<GridPos, GridPos> pairs[] = {{{0, 0}, {9, 9}}, {{.col = 4, .row = 5}, {.col = 0, .row = 9}},
                                                 {{.col = 2, .row = 2}, {.col = 2, .row = 2}}};
    for (const auto& [from, to] : pairs) {
        // A* sets the yardstick. Costs are compared rather than cells, because two shortest paths
        // may take different cells.
        ASSERT_EQ(request(A_STAR, from, to), PathOutcome::Complete);
        const double shortest = path_cost(pather->get_grid_path());
        for (const SearchMethodRow& row : search_methods()) {
            const int32_t method = row.index;
            SCOPED_TRACE(row.name);
            ASSERT_EQ(request(method, from, to), PathOutcome::Complete);
            // A method that refuses a map is replaced by A*, which would also find a shortest
            // path; this check rules that out.
            EXPECT_EQ(pather->get_running_method(), method);
            EXPECT_TRUE(is_legal_path(terrain_walls(), pather->get_grid_path(), from, to));
            EXPECT_NEAR(path_cost(pather->get_grid_path()), shortest, 1e-4);
        }
    }
    // A walled-in goal: every method gives up.
    start({"...", ".#.", "#.#"});
    // The goal (2, 1) meets open cells only diagonally, at (1, 0) and (1, 2), and both steps would
    // squeeze between two walls. Impossible therefore also shows that no method slips through such
    // a corner.
    for (const SearchMethodRow& row : search_methods()) {
        EXPECT_EQ(request(row.index, {0, 0}, {.col = 1, .row = 2}), PathOutcome::Impossible) << row.name;
    }
    EXPECT_EQ(world().available_methods, (std::set<int32_t>{0, 1, 2, 3, 5}));
}

TEST_F(SearchMethodsTest, PreprocessedTablesFollowWallsAndDoorsBetweenRequests)
{
    start(open_map(10));
    const GridPos from{.col = 0, .row = 0}, to{.col = 9, .row = 0};
    for (const int32_t method : {FLOYD_WARSHALL, JPS_PLUS, GOAL_BOUNDING, JPS_PLUS_GOAL_BOUNDING}) {
        ASSERT_EQ(request(method, from, to), PathOutcome::Complete);
        EXPECT_NEAR(path_cost(pather->get_grid_path()), 9.0, 1e-6);
    }
    EXPECT_EQ(used<JpsPlus>(JPS_PLUS).preprocess_count(), 1u);
    // The methods that ran since then must not have disturbed the JPS+ tables, so this request
    // adds no preprocessing.
    ASSERT_EQ(request(JPS_PLUS, from, to), PathOutcome::Complete);
    EXPECT_EQ(used<JpsPlus>(JPS_PLUS).preprocess_count(), 1u) << "an unchanged map keeps its tables";

    terrain->walls_layer.set_value(0, 5, true); // a door closes
    ASSERT_EQ(request(A_STAR, from, to), PathOutcome::Complete);
    const double around = path_cost(pather->get_grid_path());
    // The detour swaps two straight steps for diagonals: 7 + 2 * 1.414 = 9.83, against 9 along the
    // open row.
    EXPECT_GT(around, 9.5);
    for (const int32_t method : {FLOYD_WARSHALL, JPS_PLUS, GOAL_BOUNDING, JPS_PLUS_GOAL_BOUNDING}) {
        SCOPED_TRACE(method_name(method));
        ASSERT_EQ(request(method, from, to), PathOutcome::Complete);
        EXPECT_TRUE(is_legal_path(terrain_walls(), pather->get_grid_path(), from, to));
        EXPECT_NEAR(path_cost(pather->get_grid_path()), around, 1e-4);
    }
    // Each method has prepared twice, once for the open map and once for the closed door. Tables
    // left from the open map would lead straight through the new wall.
    EXPECT_EQ(used<JpsPlus>(JPS_PLUS).preprocess_count(), 2u);
    EXPECT_EQ(used<FloydWarshall>(FLOYD_WARSHALL).preprocess_count(), 2u);
    EXPECT_EQ(used<GoalBounding>(GOAL_BOUNDING).build_count(), 2u);
    EXPECT_EQ(used<JpsPlusGoalBounding>(JPS_PLUS_GOAL_BOUNDING).build_count(), 2u);

    terrain->walls_layer.set_value(0, 5, false); // and opens again: both Goal Boundings still hold those tables
    for (const int32_t method : {GOAL_BOUNDING, JPS_PLUS_GOAL_BOUNDING}) {
        ASSERT_EQ(request(method, from, to), PathOutcome::Complete);
        EXPECT_NEAR(path_cost(pather->get_grid_path()), 9.0, 1e-6);
    }
    // The walls changed a third time but the count stays at 2: going back to a map already
    // prepared costs no build.
    EXPECT_EQ(used<GoalBounding>(GOAL_BOUNDING).build_count(), 2u);
    EXPECT_EQ(used<JpsPlusGoalBounding>(JPS_PLUS_GOAL_BOUNDING).build_count(), 2u);
}

TEST_F(SearchMethodsTest, FloydWarshallRefusesLargeMapsOnceAndRunsAStar)
{
    // 51 * 51 = 2601, just over the limit of 2500. The second round shows that the refusal still
    // holds but is not printed again.
    start(open_map(51)); // 2,601 open cells
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(request(FLOYD_WARSHALL, {0, 0}, {.col = 50, .row = 50}), PathOutcome::Complete);
        EXPECT_EQ(pather->get_running_method(), A_STAR);
        // Corner to corner is 50 diagonal steps, each the square root of 2 long.
        EXPECT_NEAR(path_cost(pather->get_grid_path()), 50 * 1.4142135623730951, 1e-3);
    }
    const std::string message =
        "Floyd-Warshall handles maps of up to 2500 open cells; this map has 2601, so A* runs instead\n";
    EXPECT_EQ(log, message) << "once per map";
    // Zero means that the refusal comes before the tables are worked out, not after.
    EXPECT_EQ(used<FloydWarshall>(FLOYD_WARSHALL).preprocess_count(), 0u);
}

TEST_F(SearchMethodsTest, GoalBoundingRefusesTablesOverTheMemoryLimit)
{
    WallGrid huge;
    huge.rows = huge.cols = 2900; // 8.4 million cells, 65 bytes each
    // The cell count follows from rows and cols, so both are set before the walls are sized, and
    // the hash is taken last.
    huge.walls.assign(huge.cell_count(), 0);
    huge.rehash();
    ASSERT_GT(GoalBounding().table_bytes(huge), GoalBounding::memory_limit);
    GoalBounding bounding;
    SearchPainter painter;
    // begin and prepare must each refuse by themselves, whichever is asked.
    EXPECT_FALSE(bounding.begin(huge, {.start = {0, 0}, .goal = {.col = 5, .row = 5}}, painter));
    EXPECT_FALSE(bounding.prepare(huge, {}));
    // 8,410,000 cells * 65 bytes = 546,650,000 bytes, or 521.3 MiB; the message rounds up to 522.
    EXPECT_EQ(bounding.refusal(huge), "Goal Bounding tables for this map would need 522 MiB, more than the 512 MiB allowed");
    EXPECT_EQ(bounding.build_count(), 0u);

    JpsPlusGoalBounding jump_bounding;
    EXPECT_FALSE(jump_bounding.begin(huge, {.start = {0, 0}, .goal = {.col = 5, .row = 5}}, painter));
    EXPECT_FALSE(jump_bounding.prepare(huge, {}));
    EXPECT_EQ(jump_bounding.refusal(huge),
              "JPS+ Goal Bounding tables for this map would need 522 MiB, more than the 512 MiB allowed");
    EXPECT_EQ(jump_bounding.build_count(), 0u);
}

TEST_F(SearchMethodsTest, DebugColouringShowsEachMethodsOwnWork)
{
    start(open_map(20));
    // The goal is 19 rows and 13 columns away: 13 diagonal and 6 straight steps, 19 moves in all.
    const GridPos from{.col = 0, .row = 0}, to{.col = 13, .row = 19};
    int calls = 0;
    ASSERT_EQ(request(A_STAR, from, to), PathOutcome::Complete);
    const int astar_cells = painted_cells();

    // The layer is cleared before each method, or the cells of the one before would be counted
    // again.
    terrain->reset_pathfinding_layer();
    ASSERT_EQ(request(JPS_PLUS, from, to, true, &calls), PathOutcome::Complete);
    const int jump_points = painted_cells();
    EXPECT_LT(jump_points, astar_cells / 2) << "jump points, not every cell on the way";
    EXPECT_EQ(uint64_t(calls), used<JpsPlus>(JPS_PLUS).work_count()) << "one jump point per single step";

    // Floyd-Warshall paints one cell per look-up: exactly the path, the goal still blue.
    terrain->reset_pathfinding_layer();
    ASSERT_EQ(request(FLOYD_WARSHALL, from, to, true, &calls), PathOutcome::Complete);
    const std::vector<GridPos> path = pather->get_grid_path();
    // The path has 20 cells for its 19 moves. That makes 19 look-ups and the call that arrives, 20
    // calls in all.
    EXPECT_EQ(painted_cells(), int(path.size()));
    EXPECT_EQ(calls, int(path.size())) << "one look-up per call, then the call that arrives";
    EXPECT_EQ(terrain->pathfinding_layer.get_value(to.row, to.col), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(terrain->pathfinding_layer.get_value(path[1].row, path[1].col), glm::vec4(1, 1, 0, 1));

    // Goal Bounding never opens a pruned move.
    terrain->reset_pathfinding_layer();
    ASSERT_EQ(request(GOAL_BOUNDING, from, to), PathOutcome::Complete);
    EXPECT_LT(painted_cells(), astar_cells);
}

TEST(JpsPlusTest, JumpDistancesCountToJumpPointsOrWalls)
{
    // Row 0 first. Along row 1 eastwards, (1, 3) is entered beside the open
    // (0, 3) while (0, 2), beside the cell before, is a wall: a jump point;
    // so is (1, 5), beside (2, 5) with (2, 4) walled.
    const std::vector<std::string> rows{
        "..#...",
        "......",
        "....#.",
    };
    WallGrid grid;
    grid.rows = 3;
    grid.cols = 6;
    for (const std::string& row : rows) {
        for (const char c : row) {
            // Cells are stored row by row, so (2, 4) lands at 2 * 6 + 4 = 16.
            grid.walls.push_back(c == '#');
        }
    }
    grid.rehash();
    JpsPlus jps;
    jps.prepare(grid, {});
    // The same move numbers serve as bit positions in allowed_moves, where east is 1u << 1 and
    // west 1u << 3.
    enum { S = 0, E = 1, N = 2, W = 3, SE = 4 };
    // From (1, 0) eastwards, columns 1 and 2 are plain cells and column 3 is a jump point, hence
    // 3. From (2, 1) northwards, (1, 1) and (0, 1) are free and then the map ends, hence -2. The
    // sign thus tells a jump point from a dead end, and 0 means that no step is possible.
    const struct {
        GridPos cell;
        int move;
        int32_t distance; // +n: a jump point n steps away; -n: stopped after n free steps
    } cases[] = {
        {{.col = 0, .row = 1}, E, 3},
        {{.col = 3, .row = 1}, E, 2},
        {{.col = 5, .row = 1}, E, 0},  // the edge
        {{.col = 0, .row = 0}, E, -1}, // the wall at (0, 2)
        {{.col = 5, .row = 1}, W, 2},  // (1, 3) again, beside (2, 3) with (2, 4) walled
        {{.col = 0, .row = 0}, SE, 1}, // (1, 1): its run east meets a jump point
        {{.col = 1, .row = 2}, N, -2},
        {{.col = 2, .row = 0}, S, 0},  // a wall has no runs
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jps.jump_distance(c.cell, c.move), c.distance)
            << "[" << c.cell.row << ", " << c.cell.col << "] move " << c.move;
    }
}

// A corridor with a side room: from (0, 0) every goal lies east, and the
// room below (1, 2) is reached first through the east move too.
WallGrid corridor_with_side_room()
{
    WallGrid grid;
    grid.rows = 2;
    grid.cols = 4;
    // Two rows of four, with 1 for a wall: row 0 is open throughout, and row 1 only at column 2.
    grid.walls = {0, 0, 0, 0, 1, 1, 0, 1};
    grid.rehash();
    return grid;
}

TEST(GoalBoundsTest, BoxesHoldTheGoalsOfEachFirstMoveAndTheCacheIsNeverTrustedDamaged)
{
    const WallGrid grid = corridor_with_side_room();
    const GoalBounds built = build_goal_bounds(grid).value();
    const BoundingBox east = built.box({0, 0}, 1);
    // East leads to (0, 1), (0, 2), (0, 3) and (1, 2). The box around them also covers the walls
    // (1, 1) and (1, 3): a box may hold too much, but leaving out a reachable goal would lose its
    // path.
    EXPECT_EQ(east, (BoundingBox{.min_row = 0, .max_row = 1, .min_col = 1, .max_col = 3}));
    EXPECT_EQ(built.allowed_moves({0, 0}, {.col = 2, .row = 1}), 1u << 1);
    EXPECT_EQ(built.allowed_moves({.col = 3, .row = 0}, {0, 0}), 1u << 3); // west only

    ScratchFolder folder;
    const std::filesystem::path file = goal_bounds_file_path(folder.path, grid.hash);
    {
        GoalBounding first(cache_in(folder.path));
        ASSERT_TRUE(first.prepare(grid, {}));
        EXPECT_EQ(first.build_count(), 1u);
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(first.current()->boxes, built.boxes);
    }
    {
        // A new object has no tables in memory, so a load without a build shows that the file
        // alone was enough.
        GoalBounding second(cache_in(folder.path));
        ASSERT_TRUE(second.prepare(grid, {}));
        EXPECT_EQ(second.load_count(), 1u);
        EXPECT_EQ(second.build_count(), 0u);
        EXPECT_EQ(second.current()->boxes, built.boxes);
    }

    std::string intact;
    {
        std::ifstream in(file, std::ios::binary);
        intact.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Another map of the same shape, whose file is copied in under this map's name.
    WallGrid other = grid;
    // Opening (1, 0) keeps rows and cols, so the other file has the right size and a valid
    // checksum. Only the map it belongs to gives it away.
    other.walls[4] = 0;
    other.rehash();
    std::string other_file;
    {
        GoalBounding builder(cache_in(folder.path));
        ASSERT_TRUE(builder.prepare(other, {}));
        std::ifstream in(goal_bounds_file_path(folder.path, other.hash), std::ios::binary);
        other_file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Header, walls and checksum right, but every box empty: no move would be followed.
    constexpr size_t header_size = 64;
    // Header and walls are kept from the intact file, and only the boxes are replaced.
    std::string empty_boxes = intact.substr(0, header_size + grid.walls.size());
    {
        const std::vector<BoundingBox> boxes(grid.cell_count() * 8);
        // The checksum runs over the walls first, and that result seeds the hash over the boxes.
        // The order must match the file's, or this case would stop at the checksum and never reach
        // the check of the boxes.
        const uint64_t checksum =
            fnv1a_64(boxes.data(), boxes.size() * sizeof(BoundingBox), fnv1a_64(grid.walls.data(), grid.walls.size()));
        // The checksum takes 8 bytes at offset 24 of the header.
        empty_boxes.replace(24, 8, reinterpret_cast<const char*>(&checksum), 8);
        empty_boxes.append(reinterpret_cast<const char*>(boxes.data()), boxes.size() * sizeof(BoundingBox));
    }
    // Flips a single bit and leaves the size alone, so the size check cannot catch it first.
    auto flipped = [&](size_t at) {
        std::string bytes = intact;
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    auto with_word = [&](size_t at, uint32_t value) {
        std::string bytes = intact;
        bytes.replace(at, 4, reinterpret_cast<const char*>(&value), 4);
        return bytes;
    };
    // Each entry pairs the exact reason that must be logged with the bytes that cause it. The
    // reasons differ by check, so an entry also shows which check stopped the file.
    const std::pair<const char*, std::string> damaged[] = {
        {"its size is wrong", intact.substr(0, intact.size() - 1)},
        {"its size is wrong", intact + "x"},
        {"its size is wrong", ""},
        {"its checksum is wrong", flipped(intact.size() - 3)},  // a box
        {"it belongs to another map", flipped(16)},             // the map hash in the header
        {"it is not a Goal Bounding table file of this version", flipped(0)},
        {"it is not a Goal Bounding table file of this version", with_word(4, 1)}, // the layout naming no method
        {"its Goal Bounding tables are of version 2, not 1", with_word(60, 2)},
        {"it belongs to another map", other_file},
        {"its boxes do not hold the cells their moves lead to", empty_boxes},
    };
    for (const auto& [problem, bytes] : damaged) {
        SCOPED_TRACE(problem);
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the reader opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        GoalBounding reader(cache_in(folder.path));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(reader.prepare(grid, {}));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(reader.build_count(), 1u) << "rebuilt, not trusted";
        // Equal boxes prove that nothing from the damaged file got into the tables.
        EXPECT_EQ(reader.current()->boxes, built.boxes);
        EXPECT_EQ(log, "    Ignoring the Goal Bounding cache " + file.string() + ": " + problem + "\n");
        GoalBounding again(cache_in(folder.path)); // the rebuilt file is whole again
        ASSERT_TRUE(again.prepare(grid, {}));
        EXPECT_EQ(again.load_count(), 1u);
    }

    // A named pipe in the file's place is not opened (that would wait for a writer) but replaced.
    std::filesystem::remove(file);
    // mkfifo fails if the name is taken, which is why the file is removed first.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    GoalBounding piped(cache_in(folder.path));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(piped.prepare(grid, {}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "    Ignoring the Goal Bounding cache " + file.string() + ": it is a named pipe, not a regular file\n");
    EXPECT_EQ(piped.build_count(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(GoalBoundsTest, AFileOfTheOtherMethodIsIgnoredAndRebuilt)
{
    // Goal Bounding keeps the first move of one shortest path per goal, JPS+
    // Goal Bounding those of all of them: on rooms their boxes differ.
    WallGrid grid;
    grid.copy_from(room_map(32, 8, 3));
    ScratchFolder folder;
    const std::filesystem::path plain = goal_bounds_file_path(folder.path, grid.hash);
    const std::filesystem::path all_paths = jps_goal_bounds_file_path(folder.path, grid.hash);
    // The boxes are copied out because the objects that built them end with the block below.
    std::vector<BoundingBox> plain_boxes, all_paths_boxes;
    {
        GoalBounding built(cache_in(folder.path));
        JpsPlusGoalBounding all_built(cache_in(folder.path));
        ASSERT_TRUE(built.prepare(grid, {}) && all_built.prepare(grid, {}));
        plain_boxes = built.current()->boxes;
        all_paths_boxes = all_built.current()->boxes;
    }
    // With equal boxes the test would pass even if the files were mixed up, so this is a condition
    // for the rest.
    ASSERT_NE(plain_boxes, all_paths_boxes) << "the map must tell the two methods' boxes apart";

    const std::filesystem::path aside = folder.path / "aside";
    // Three renames swap the two files by way of a third name. Both stay whole and belong to the
    // right map; only the method inside is wrong.
    std::filesystem::rename(plain, aside);
    std::filesystem::rename(all_paths, plain);
    std::filesystem::rename(aside, all_paths);
    GoalBounding reader(cache_in(folder.path));
    JpsPlusGoalBounding all_reader(cache_in(folder.path));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.prepare(grid, {}));
    ASSERT_TRUE(all_reader.prepare(grid, {}));
    // Both messages land in one capture, in the order of the two prepare calls.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "    Ignoring the Goal Bounding cache " + plain.string() +
                  ": it holds JPS+ Goal Bounding tables, not Goal Bounding tables\n"
                  "    Ignoring the JPS+ Goal Bounding cache " +
                  all_paths.string() + ": it holds Goal Bounding tables, not JPS+ Goal Bounding tables\n");
    EXPECT_EQ(reader.build_count(), 1u);
    EXPECT_EQ(all_reader.build_count(), 1u);
    EXPECT_EQ(reader.current()->boxes, plain_boxes);
    EXPECT_EQ(all_reader.current()->boxes, all_paths_boxes);

    // Each file holds its own method's tables again.
    GoalBounding again(cache_in(folder.path));
    JpsPlusGoalBounding all_again(cache_in(folder.path));
    ASSERT_TRUE(again.prepare(grid, {}) && all_again.prepare(grid, {}));
    EXPECT_EQ(again.load_count(), 1u);
    EXPECT_EQ(all_again.load_count(), 1u);
}

TEST(GoalBoundsTest, TheCacheIsWrittenNeitherThroughALinkNorIntoAnExistingFile)
{
    const WallGrid grid = corridor_with_side_room();
    // What lies under the temporary name before the cache is written. A link to a file ends with
    // three entries in the folder: the cache file, the link and its target. The other two cases
    // end with two.
    enum class Left { LINK_TO_A_FILE, LINK_TO_NOTHING, A_FILE };
    for (const Left left : {Left::LINK_TO_A_FILE, Left::LINK_TO_NOTHING, Left::A_FILE}) {
        SCOPED_TRACE(int(left));
        ScratchFolder folder;
        const std::filesystem::path file = goal_bounds_file_path(folder.path, grid.hash);
        std::filesystem::path temporary = file;
        temporary += ".tmp"; // the name the temporary file once had
        const std::filesystem::path target = folder.path / "target.txt";
        if (left == Left::A_FILE) {
            folder.write(temporary.filename().string(), "untouched");
        } else {
            if (left == Left::LINK_TO_A_FILE) {
                folder.write("target.txt", "untouched");
            }
            // A link can be made to a target that does not exist, as in the LINK_TO_NOTHING case.
            std::filesystem::create_symlink(target, temporary);
        }
        // symlink_status looks at the link itself, where status would follow it and report on the
        // target.
        const std::filesystem::file_type left_kind = std::filesystem::symlink_status(temporary).type();

        GoalBounding builder(cache_in(folder.path));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(builder.prepare(grid, {}));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "written without an error";

        EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular);
        EXPECT_EQ(std::filesystem::symlink_status(temporary).type(), left_kind) << "left where it was";
        const std::filesystem::path untouched = left == Left::A_FILE ? temporary : target;
        if (left == Left::LINK_TO_NOTHING) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target))) << "nothing made through the link";
        } else {
            std::ifstream in(untouched, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
        }
        // No temporary file of its own is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}),
                  left == Left::LINK_TO_A_FILE ? 3 : 2);
        GoalBounding reader(cache_in(folder.path));
        ASSERT_TRUE(reader.prepare(grid, {}));
        // The load shows that the file written beside the obstacle is complete.
        EXPECT_EQ(reader.load_count(), 1u);
    }
}

TEST_F(SearchMethodsTest, GoalBoundingCachesItsTablesInTheWorkingOutputFolder)
{
    start(rooms);
    // The world's working folders, found at the start in the scratch folder.
    ASSERT_EQ(world().folders.get_output_path(), folder.path / "Output");
    ASSERT_EQ(request(GOAL_BOUNDING, {0, 0}, {.col = 9, .row = 9}), PathOutcome::Complete);
    // The name is worked out from the terrain's own walls, so this also shows that the pather
    // hashed the same map.
    EXPECT_TRUE(std::filesystem::exists(goal_bounds_file_path(folder.path / "Output", terrain_walls().hash)));

    // JPS+ Goal Bounding's boxes differ: a file of their own, read by the next pather.
    const std::filesystem::path own = jps_goal_bounds_file_path(folder.path / "Output", terrain_walls().hash);
    EXPECT_EQ(own.filename().string().substr(0, 20), "JPSPlusGoalBounding_");
    ASSERT_EQ(request(JPS_PLUS_GOAL_BOUNDING, {0, 0}, {.col = 9, .row = 9}), PathOutcome::Complete);
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_EQ(used<JpsPlusGoalBounding>(JPS_PLUS_GOAL_BOUNDING).build_count(), 1u);
    // A new pather starts without the old one's tables, so the request below can avoid a build
    // only by reading the file.
    replace_pather();
    ASSERT_EQ(request(JPS_PLUS_GOAL_BOUNDING, {0, 0}, {.col = 9, .row = 9}), PathOutcome::Complete);
    EXPECT_EQ(used<JpsPlusGoalBounding>(JPS_PLUS_GOAL_BOUNDING).load_count(), 1u);
    EXPECT_EQ(used<JpsPlusGoalBounding>(JPS_PLUS_GOAL_BOUNDING).build_count(), 0u);
}

TEST(JpsPlusGoalBoundingTest, FollowsFewerJumpPointsThanJpsPlusOnRoomMapsForPathsAsShort)
{
    WallGrid grid;
    grid.copy_from(room_map(64, 8, 3));
    JpsPlus jps;
    JpsPlusGoalBounding bounded;
    SearchPainter none;
    std::mt19937 rng(5);
    // The range matches the map's 64 rows and columns.
    std::uniform_int_distribution<int32_t> coordinate(0, 63);
    auto random_open = [&] {
        // Walls are drawn again until an open cell turns up; col is drawn before row, so the fixed
        // seed gives the same pairs on each run.
        GridPos cell{.col = coordinate(rng), .row = coordinate(rng)};
        while (!grid.open(cell)) {
            cell = {.col = coordinate(rng), .row = coordinate(rng)};
        }
        return cell;
    };
    uint64_t plain_work = 0, bounded_work = 0;
    int found = 0;
    for (int i = 0; i < 40; ++i) {
        const SearchRequest request{.start = random_open(), .goal = random_open()};
        std::vector<GridPos> plain_path, bounded_path;
        // begin sets up the request, prepare the tables, and run needs both; && stops at the first
        // refusal. The same JpsPlus serves all 40 requests.
        ASSERT_TRUE(jps.begin(grid, request, none) && jps.prepare(grid, {}));
        const PathOutcome plain = jps.run(grid, none);
        plain_work += jps.work_count();
        ASSERT_TRUE(bounded.begin(grid, request, none) && bounded.prepare(grid, {}));
        // The outcomes must agree on unreachable goals too; lengths are compared only when both
        // found a path.
        ASSERT_EQ(bounded.run(grid, none), plain);
        bounded_work += bounded.work_count();
        if (plain == PathOutcome::Complete) {
            ++found;
            jps.build_path(plain_path);
            bounded.build_path(bounded_path);
            EXPECT_NEAR(path_cost(bounded_path), path_cost(plain_path), 1e-4);
        }
    }
    // More than half of the 40 pairs must be connected, or the comparison of lengths would rest on
    // too few paths.
    EXPECT_GT(found, 20);
    // Fewer is not enough: the bounded search must follow less than half as many jump points in
    // total. The sum counts, so a single pair may do worse.
    EXPECT_LT(bounded_work * 2, plain_work) << bounded_work << " jump points against " << plain_work;
}

} // namespace
