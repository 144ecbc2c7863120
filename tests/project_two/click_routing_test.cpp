#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "path_testing/path_tester.h"
#include "project_two/project_two.h"
#include "project_two/project_two_window.h"
#include "world/grid_pos.h"

namespace {

using ClickRoutingTest = ProjectTwoWindow;

// The interface tracks the hover once per update, where the last poll found
// the cursor. A left and a right click made on the map before the next poll,
// after the cursor had rested on "Run All Tests", both went to that button:
// the first started a run and the second was refused with "Attemped to run
// test while another test is in progress", though none had been running.
// Each press goes where it was made.
TEST_F(ClickRoutingTest, ClicksMadeOnTheMapAfterRestingOnAButtonReachTheMap)
{
    const auto [button_x, button_y] = button_pixel("Run All Tests");
    mouse.x = button_x;
    mouse.y = button_y;
    engine().tick();
    engine().tick();

    const GridPos cell = open_cell_near_middle();
    const auto [x, y] = cell_pixel(cell);
    for (const int button : {MOUSE_LEFT, MOUSE_RIGHT}) {
        mouse.buttons[button] = true;
        mouse.pressed_at[button] = std::make_pair(x, y);
    }
    mouse.x = x;
    mouse.y = y;
    engine().tick();
    const std::string seen = take_log();
    EXPECT_EQ(seen.find("Attemped"), std::string::npos) << seen;
    EXPECT_FALSE(path_tester().is_running());
    EXPECT_EQ(project_two().get_goal_text(), format_grid_pos(cell)); // the left click sent the agent there
}

} // namespace
