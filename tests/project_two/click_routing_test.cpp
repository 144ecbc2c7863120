#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "inspector/inspector.h"
#include "inspector/panel_layout.h"
#include "path_testing/path_tester.h"
#include "project_two/project_two.h"
#include "project_two/project_two_window.h"
#include "world/grid_pos.h"

namespace {

using ClickRoutingTest = ProjectTwoWindow;

// The inspector taking keys and clicks for as long as it lives.
struct InstalledInspector {
    explicit InstalledInspector(Engine& engine) : engine(engine) { inspector.install(engine); }
    ~InstalledInspector() { inspector.uninstall(engine); }
    Engine& engine;
    Inspector inspector;
};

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

// Paused, with the inspector shown, a click on a floor cell selects that cell
// at once, though the pointer had rested on "Next Map" and is back on it by
// the next frame; nothing of the scene runs, then or when the world goes on.
TEST_F(ClickRoutingTest, WhilePausedAClickOnTheMapSelectsItAtOnce)
{
    InstalledInspector installed(engine());
    Inspector& inspector = installed.inspector;
    inspector.toggle();
    const auto [button_x, button_y] = button_pixel("Next Map");
    mouse.x = button_x;
    mouse.y = button_y;
    engine().tick();
    engine().get_time_control().toggle_pause();
    engine().tick();
    const int32_t map = terrain().get_current_map();
    const std::string goal = project_two().get_goal_text();

    GridPos cell = open_cell_near_middle();
    while (cell_pixel(cell).first >= panel_left(1024) - 40 || terrain().is_blocked(cell.row, cell.col)) {
        --cell.col;
    }
    const auto [x, y] = cell_pixel(cell);
    mouse.buttons[MOUSE_LEFT] = true;
    mouse.pressed_at[MOUSE_LEFT] = std::make_pair(x, y);
    engine().tick();
    mouse.buttons[MOUSE_LEFT] = false;
    const std::string name = "[" + std::to_string(cell.row) + ", " + std::to_string(cell.col) + "]";
    EXPECT_EQ(inspector.build().sections.at(0).rows.at(0).text, name);
    engine().tick();

    engine().get_time_control().toggle_pause();
    engine().tick();
    engine().tick();
    EXPECT_EQ(terrain().get_current_map(), map);
    EXPECT_EQ(project_two().get_goal_text(), goal);
    EXPECT_EQ(inspector.build().sections.at(0).rows.at(0).text, name);
}

// Paused, with the inspector hidden, a click on the map waits for the next
// step and then goes to the map, not to "Run All Tests", where the pointer
// rested before and is again by then.
TEST_F(ClickRoutingTest, WhilePausedAClickOnTheMapWaitsForTheStepAndGoesWhereItWasMade)
{
    InstalledInspector installed(engine());
    const auto [button_x, button_y] = button_pixel("Run All Tests");
    mouse.x = button_x;
    mouse.y = button_y;
    engine().tick();
    engine().get_time_control().toggle_pause();
    engine().tick();
    const std::string goal = project_two().get_goal_text();

    const GridPos cell = open_cell_near_middle();
    const auto [x, y] = cell_pixel(cell);
    mouse.buttons[MOUSE_LEFT] = true;
    mouse.pressed_at[MOUSE_LEFT] = std::make_pair(x, y);
    engine().tick();
    mouse.buttons[MOUSE_LEFT] = false;
    engine().tick();
    engine().tick();
    EXPECT_EQ(project_two().get_goal_text(), goal) << "nothing of the scene runs while paused";

    engine().get_time_control().request_step();
    engine().tick();
    const std::string seen = take_log();
    EXPECT_EQ(seen.find("Attemped"), std::string::npos) << seen;
    EXPECT_FALSE(path_tester().is_running());
    EXPECT_EQ(project_two().get_goal_text(), format_grid_pos(cell));
}

} // namespace
