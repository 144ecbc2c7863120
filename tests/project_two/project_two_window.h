#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/process_context.h"
#include "path_testing/path_tester.h"
#include "project_table/headless_process.h"
#include "project_two/project_two.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/scratch_folder.h"
#include "world/grid_pos.h"
#include "world/terrain.h"
#include "world/world.h"

// Project Two on a copy of the shipped working folders, in a 1024 x 768
// window without a display, driven through a fake mouse; its log collects
// what the program prints from the first update on.
class ProjectTwoWindow : public ::testing::Test {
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
        const bool started = process.start({.folder = folder.path, .project = Project::PROJECT_TWO});
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << log;
        context().input.set_pointer_source(&mouse);
        testing::internal::CaptureStdout();
        process.engine().tick();
    }
    void TearDown() override
    {
        log += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    // The centre of the button labelled `label` in the last frame.
    std::pair<int, int> button_pixel(const std::string& label)
    {
        const auto& texts = process.renderer().last_frame().texts;
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == label; });
        EXPECT_NE(found, texts.end()) << label;
        if (found == texts.end()) {
            return {0, 0};
        }
        return {static_cast<int>((found->rect.left + found->rect.right) / 2),
                static_cast<int>((found->rect.top + found->rect.bottom) / 2)};
    }
    // A click at the centre of the button labelled `label`: the cursor
    // arrives, the button goes down in one update and up in the next.
    void click_button(const std::string& label)
    {
        const auto [x, y] = button_pixel(label);
        click_at(x, y);
    }
    // A click on the centre of an open cell near the map's middle, as the last frame showed it.
    void click_open_cell()
    {
        const auto [x, y] = cell_pixel(open_cell_near_middle());
        click_at(x, y);
    }
    // The cell's centre in the window, as the last frame showed it.
    std::pair<int, int> cell_pixel(GridPos cell)
    {
        const glm::vec4 clip =
            process.renderer().last_view_projection() * glm::vec4(terrain().cell_to_world(cell), 1.0f);
        return {static_cast<int>((clip.x / clip.w + 1.0f) * 512.0f), static_cast<int>((1.0f - clip.y / clip.w) * 384.0f)};
    }
    GridPos open_cell_near_middle()
    {
        const int32_t middle = terrain().get_row_count() / 2;
        GridPos cell{.col = middle, .row = middle};
        while (terrain().is_blocked(cell.row, cell.col)) {
            ++cell.col;
        }
        return cell;
    }
    void click_at(int x, int y)
    {
        mouse.x = x;
        mouse.y = y;
        for (const bool down : {false, true, false}) {
            mouse.buttons[MOUSE_LEFT] = down;
            process.engine().tick();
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

    Engine& engine() { return process.engine(); }
    // The running project's world: Project Two's until a switch key changes the project.
    World& world() { return process.world(); }
    Terrain& terrain() { return *world().terrain; }
    PathTester& path_tester() { return *world().path_tester; }
    const ProjectTwo& project_two() { return static_cast<const ProjectTwo&>(*engine().get_project()); }

    ScratchFolder folder;
    HeadlessProcess process;
    FakeMouse mouse;
    std::string log;
};
