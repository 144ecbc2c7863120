#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "agents/astar_agent.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "path_testing/path_tester.h"
#include "project_table/headless_process.h"
#include "project_two/project_two.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/scratch_folder.h"
#include "world/grid_pos.h"
#include "world/terrain.h"

namespace {

// Project Two on the shipped working folders while "Run Speed Test" runs one
// pass per update, as on a machine so slow that every update takes longer
// than its slice: keys and buttons must still act in the update they arrive in.
class SpeedTestInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& entry : std::filesystem::directory_iterator(TESSALY_CONTENT_DIR)) {
            if (entry.path().filename() != "Output") {
                std::filesystem::copy(entry.path(), folder.path / entry.path().filename(),
                                      std::filesystem::copy_options::recursive);
            }
        }
        std::filesystem::create_directories(folder.path / "Output");
        testing::internal::CaptureStdout();
        const bool started = start_headless_process({.folder = folder.path, .project = Project::PROJECT_TWO});
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << log;
        input.set_pointer_source(&mouse);
        path_tester->set_speed_slice(1);
        testing::internal::CaptureStdout();
        engine->tick();
    }
    void TearDown() override
    {
        log += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        stop_headless_process();
        testing::internal::GetCapturedStdout();
    }

    // A click at the centre of the button labelled `label`: the cursor
    // arrives, the button goes down in one update and up in the next.
    void click_button(const std::string& label)
    {
        const auto& texts = headless_renderer().last_frame().texts;
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == label; });
        ASSERT_NE(found, texts.end()) << label;
        click_at(static_cast<int>((found->rect.left + found->rect.right) / 2),
                 static_cast<int>((found->rect.top + found->rect.bottom) / 2));
    }
    // A click on the centre of an open cell near the map's middle, as the last frame showed it.
    void click_open_cell()
    {
        const int32_t middle = terrain->get_row_count() / 2;
        GridPos cell{.col = middle, .row = middle};
        while (terrain->is_blocked(cell.row, cell.col)) {
            ++cell.col;
        }
        const glm::vec4 clip = headless_renderer().last_view_projection() * glm::vec4(terrain->cell_to_world(cell), 1.0f);
        click_at(static_cast<int>((clip.x / clip.w + 1.0f) * 512.0f), static_cast<int>((1.0f - clip.y / clip.w) * 384.0f));
    }
    void click_at(int x, int y)
    {
        mouse.x = x;
        mouse.y = y;
        for (const bool down : {false, true, false}) {
            mouse.buttons[MOUSE_LEFT] = down;
            engine->tick();
        }
    }
    size_t speed_reports() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path / "Output")) {
            count += entry.path().filename().string().starts_with("SpeedTest_") ? 1 : 0;
        }
        return count;
    }
    std::string take_log()
    {
        log += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return log;
    }

    ScratchFolder folder;
    FakeMouse mouse;
    std::string log;
};

TEST_F(SpeedTestInputTest, NextMapStopsTheTestInTheUpdateItIsClicked)
{
    click_button("Run Speed Test");
    ASSERT_TRUE(path_tester->is_speed_testing()) << take_log();
    // The agent belongs to the test: a click on the map leaves it alone.
    const std::string goal = goal_text;
    click_open_cell();
    EXPECT_EQ(goal_text, goal);
    ASSERT_TRUE(path_tester->is_speed_testing());

    click_button("Next Map");
    const std::string seen = take_log();
    EXPECT_NE(seen.find("Changed to Map 2\nSpeed test stopped: the map changed\n"), std::string::npos) << seen;
    EXPECT_FALSE(path_tester->is_speed_testing());
    EXPECT_EQ(terrain->get_current_map(), 2);
    EXPECT_EQ(path_tester->get_progress_text(), "Speed test stopped: the map changed");
    EXPECT_EQ(speed_reports(), 0u);
    // Afterwards a click on the map sends the agent again.
    click_open_cell();
    EXPECT_NE(goal_text, goal);
}

TEST_F(SpeedTestInputTest, KeysActInTheUpdateTheyArriveIn)
{
    click_button("Run Speed Test");
    ASSERT_TRUE(path_tester->is_speed_testing()) << take_log();
    engine->tick();
    input.on_key_message(KEY_F3, true);
    input.on_key_message(KEY_F3, false);
    engine->tick(); // the switch happens at the end of the tick
    EXPECT_NE(take_log().find("Initializing Project Three..."), std::string::npos) << log;
    EXPECT_FALSE(path_tester);
    EXPECT_EQ(speed_reports(), 0u);
}

TEST_F(SpeedTestInputTest, EscapeStopsTheEngineDuringTheTest)
{
    click_button("Run Speed Test");
    ASSERT_TRUE(path_tester->is_speed_testing()) << take_log();
    input.on_key_message(KEY_ESCAPE, true);
    engine->tick();
    EXPECT_FALSE(engine->is_running());
    EXPECT_NE(take_log().find("Stopping engine"), std::string::npos) << log;
    EXPECT_TRUE(path_tester->is_speed_testing()); // cut short with the program
    EXPECT_EQ(speed_reports(), 0u);
}

} // namespace
