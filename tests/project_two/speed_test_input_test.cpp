#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "path_testing/path_tester.h"
#include "project_two/project_two.h"
#include "project_two/project_two_window.h"
#include "world/terrain.h"

namespace {

// "Run Speed Test" runs one pass per update, as on a machine so slow that
// every update takes longer than its slice: keys and buttons must still act
// in the update they arrive in.
class SpeedTestInputTest : public ProjectTwoWindow {
protected:
    void SetUp() override
    {
        ProjectTwoWindow::SetUp();
        path_tester().set_speed_slice(1);
    }
};

TEST_F(SpeedTestInputTest, NextMapStopsTheTestInTheUpdateItIsClicked)
{
    click_button("Run Speed Test");
    ASSERT_TRUE(path_tester().is_speed_testing()) << take_log();
    // The agent belongs to the test: a click on the map leaves it alone.
    const std::string goal = project_two().get_goal_text();
    click_open_cell();
    EXPECT_EQ(project_two().get_goal_text(), goal);
    ASSERT_TRUE(path_tester().is_speed_testing());

    click_button("Next Map");
    const std::string seen = take_log();
    EXPECT_NE(seen.find("Changed to Map 2\nSpeed test stopped: the map changed\n"), std::string::npos) << seen;
    EXPECT_FALSE(path_tester().is_speed_testing());
    EXPECT_EQ(terrain().get_current_map(), 2);
    EXPECT_EQ(path_tester().get_progress_text(), "Speed test stopped: the map changed");
    EXPECT_EQ(speed_reports(), 0u);
    // Afterwards a click on the map sends the agent again.
    click_open_cell();
    EXPECT_NE(project_two().get_goal_text(), goal);
}

TEST_F(SpeedTestInputTest, KeysActInTheUpdateTheyArriveIn)
{
    click_button("Run Speed Test");
    ASSERT_TRUE(path_tester().is_speed_testing()) << take_log();
    engine().tick();
    context().input.on_key_message(KEY_F3, true);
    context().input.on_key_message(KEY_F3, false);
    engine().tick(); // the switch happens at the end of the tick
    EXPECT_NE(take_log().find("Initializing Project Three..."), std::string::npos) << log;
    EXPECT_EQ(engine().get_project_type(), Project::PROJECT_THREE);
    EXPECT_FALSE(world().path_tester); // Project Two's world ended with it
    EXPECT_EQ(speed_reports(), 0u);
}

TEST_F(SpeedTestInputTest, EscapeStopsTheEngineDuringTheTest)
{
    click_button("Run Speed Test");
    ASSERT_TRUE(path_tester().is_speed_testing()) << take_log();
    context().input.on_key_message(KEY_ESCAPE, true);
    engine().tick();
    EXPECT_FALSE(engine().is_running());
    EXPECT_NE(take_log().find("Stopping engine"), std::string::npos) << log;
    EXPECT_TRUE(path_tester().is_speed_testing()); // cut short with the program
    EXPECT_EQ(speed_reports(), 0u);
}

} // namespace
