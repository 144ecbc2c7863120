/*
 * Checks the enemy's creation defaults, its marking of seen cells in the seek layer, and its
 * choice of a walking goal. The tests put an enemy on a known cell with a known facing, set layer
 * values by hand, call one method and read the layer or the path at once, without running any
 * ticks. In the seek layer a positive value is a belief about the target and a negative one is the
 * mark of a look, and the cases rely on that difference.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/enemy_agent.h"
#include "analysis_world.h"
#include "engine/random.h"

namespace {

class EnemyAgentTest : public AnalysisWorld {
protected:
    // Places a new enemy at a cell centre, facing +z unless a yaw is given. Single stepping is
    // turned off because the tests read the path right after the call that asks for it.
    EnemyAgent* enemy_at(int32_t row, int32_t col, float yaw = 0.0f)
    {
        testing::internal::CaptureStdout();
        EnemyAgent* enemy = create_enemy_agent(*agents);
        testing::internal::GetCapturedStdout();
        PathSettings settings = enemy->get_settings();
        settings.single_step = false;
        settings.debug_coloring = false;
        enemy->set_settings(settings);
        enemy->set_position(centre(row, col));
        enemy->set_yaw(yaw);
        return enemy;
    }
};

TEST_F(EnemyAgentTest, CreationSharesThePathingCounterAndSetsDefaults)
{
    // The numbers in the log must run on from 0 and 1 to 2, which shows that enemies draw from the
    // same counter as pathing agents.
    start(open_map(5));
    testing::internal::CaptureStdout();
    agents->create_pathing_agent();
    agents->create_pathing_agent();
    EnemyAgent* enemy = create_enemy_agent(*agents);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating pathing agent 0\nCreating pathing agent 1\nCreating enemy agent 2\n");
    EXPECT_EQ(enemy->get_type(), "A* Agent");
    EXPECT_EQ(enemy->get_state(), EnemyAgent::SEARCHING);
    EXPECT_EQ(enemy->get_fov_text(), "180");
    EXPECT_EQ(enemy->get_view_distance_text(), "2");
    // A cell off the map stands for a target that has not been seen yet.
    EXPECT_EQ(enemy->get_last_seen_cell(), (GridPos{.col = -1, .row = -1}));
    EXPECT_EQ(enemy->get_wander_timer(), 0.0f);
    enemy->set_fov(42.5f);
    enemy->set_view_distance(3.25f);
    EXPECT_EQ(enemy->get_fov(), 42.5f);
    EXPECT_EQ(enemy->get_fov_text(), "42.5");
    EXPECT_EQ(enemy->get_view_distance_text(), "3.25");
}

TEST_F(EnemyAgentTest, MarkVisionByFieldOfViewAndRadius)
{
    start(open_map(10)); // cell spacing 10, centres exact
    // At (4, 4) facing +z (toward higher columns).
    EnemyAgent* enemy = enemy_at(4, 4);
    CellLayer<float>& layer = terrain->seek_layer;
    struct Case {
        const char* what;
        float fov, distance;
        int row, col;
        bool seen;
    };
    // The angle is the full width of the view, so 180 degrees reaches 90 to each side. Cell (5, 6)
    // lies one row and two columns away, about 27 degrees off the facing, outside the 5 degrees a
    // 10 degree view allows. Cell (8, 5) is about 76 degrees off and is seen at 180. The distance
    // is a radius in cells that works in all directions, with the limit itself excluded.
    const Case cases[] = {
        {"own cell", 10.0f, 1.0f, 4, 4, true},
        {"straight ahead, far", 10.0f, 1.0f, 4, 8, true},
        {"ahead, outside a 10 degree cone", 10.0f, 1.0f, 5, 6, false},
        {"ahead, inside a 180 degree view", 180.0f, 1.0f, 8, 5, true},
        {"on the side line at 180 degrees: cos(90) rounds just below 0", 180.0f, 1.0f, 8, 4, true},
        {"just behind the side line", 180.0f, 1.0f, 8, 3, false},
        {"beside, within the radius", 10.0f, 2.0f, 5, 4, true},
        {"right behind, within the radius", 10.0f, 2.0f, 4, 3, true},
        {"behind, exactly at the radius: not below it", 10.0f, 2.0f, 4, 2, false},
        {"behind, beyond the radius", 180.0f, 2.0f, 4, 0, false},
    };
    for (const Case& c : cases) {
        // Marks of the previous case must go first, or a cell expected to stay unseen could still
        // hold them.
        fill(layer, 0.0f);
        enemy->mark_vision(layer, c.fov, c.distance, -0.5f);
        EXPECT_EQ(layer.get_value(c.row, c.col), c.seen ? -0.5f : 0.0f) << c.what;
    }
}

TEST_F(EnemyAgentTest, MarkVisionForgetsTheLastLookAndKeepsBeliefs)
{
    start({
        ".....",
        ".....",
        "...#.",
        ".....",
        ".....",
    });
    EnemyAgent* enemy = enemy_at(2, 1);
    CellLayer<float>& layer = terrain->seek_layer;
    layer.set_value(0, 0, -0.5f);  // out of view now: forgotten
    layer.set_value(2, 4, 0.75f);  // behind the wall: kept
    layer.set_value(2, 3, -0.25f); // the wall itself: untouched
    // The enemy at (2, 1) looks along row 2 toward the wall at column 3. Only (2, 2) is an open
    // cell in view among those checked, so it alone receives the mark.
    enemy->mark_vision(layer, 90.0f, 1.0f, -0.25f);
    EXPECT_EQ(layer.get_value(0, 0), 0.0f);
    EXPECT_EQ(layer.get_value(2, 4), 0.75f);
    EXPECT_EQ(layer.get_value(2, 3), -0.25f);
    EXPECT_EQ(layer.get_value(2, 2), -0.25f);
}

TEST_F(EnemyAgentTest, MostLikelyCellIsTheNearestOfEqualBeliefs)
{
    start(open_map(9));
    EnemyAgent* enemy = enemy_at(1, 1);
    CellLayer<float>& layer = terrain->seek_layer;
    // With no positive value there is no goal: the call returns false and leaves the path empty.
    EXPECT_FALSE(enemy->move_to_most_likely(layer)) << "no positive belief";
    EXPECT_TRUE(enemy->get_query().path.empty());

    // Three cells tie at 0.5. From (1, 1) they lie about 9.9, 2.2 and 6.1 cells away, so (2, 3)
    // must win; (0, 8) loses because its belief is lower.
    layer.set_value(8, 8, 0.5f);
    layer.set_value(2, 3, 0.5f);
    layer.set_value(7, 0, 0.5f);
    layer.set_value(0, 8, 0.25f);
    ASSERT_TRUE(enemy->move_to_most_likely(layer));
    ASSERT_FALSE(enemy->get_query().path.empty());
    EXPECT_EQ(enemy->get_query().path.back(), centre(2, 3));
    EXPECT_EQ(enemy->get_query().path.front(), centre(1, 1)) << "the first point is kept";
}

TEST_F(EnemyAgentTest, WanderPicksAnOpenCellWithinFiveCells)
{
    start(open_map(10));
    world().random.seed(7);
    EnemyAgent* enemy = enemy_at(0, 9);
    int walks = 0;
    // No tick runs between the calls, so each walk starts again from (0, 9). Five cells from that
    // corner reach down to row 5 and left to column 9 - 5 = 4, the bounds checked below.
    for (int i = 0; i < 50; ++i) {
        enemy->wander();
        const std::vector<glm::vec3>& path = enemy->get_query().path;
        if (path.empty()) {
            continue; // its own cell was drawn
        }
        ++walks;
        const GridPos goal = terrain->world_to_cell(path.back());
        ASSERT_TRUE(terrain->is_on_map(goal));
        EXPECT_LE(goal.row, 5);
        EXPECT_GE(goal.col, 4);
        EXPECT_NE(path.front(), centre(0, 9)) << "the first point is dropped";
    }
    // Draws of the enemy's own cell are skipped above, so this makes sure that enough real walks
    // were checked.
    EXPECT_GT(walks, 40);
}

TEST_F(EnemyAgentTest, WanderWithoutAnOpenCellInReachStaysPut)
{
    std::vector<std::string> rows = open_map(14);
    // Walls fill rows and columns 0 to 6, while a walk from (0, 0) reaches only 5. The nearest
    // open cells, in row or column 7, are out of range.
    for (int r = 0; r <= 6; ++r) {
        rows[size_t(r)].replace(0, 7, "#######");
    }
    start(rows);
    EnemyAgent* enemy = enemy_at(0, 0); // inside a wall, as after a map change
    enemy->wander();
    EXPECT_TRUE(enemy->get_query().path.empty());
    EXPECT_EQ(enemy->get_position(), centre(0, 0));
}

} // namespace
