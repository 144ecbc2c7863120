#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "project_table/program_context.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/idle_project.h"
#include "ui/ui_system.h"

// In a fresh process of the test's own: a 1280 x 768 recording renderer (the interface at its laid-out scale), the
// process's input system fed by a fake mouse, and a fresh UISystem as `ui` in the world of an idle `project`.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<RecordingRenderer>(1280, 768);
        recorder = owned.get();
        renderer = std::move(owned);
        input.set_pointer_source(&mouse);
        ui = std::make_unique<UISystem>();
    }

    void TearDown() override
    {
        mouse = {};
        input.poll_and_dispatch_mouse();
        input.set_pointer_source(nullptr);
        input.set_router(nullptr);
        ui.reset(); // before what a derived fixture's elements refer to
    }

    // One project update with the cursor at (x, y): the mouse is polled so the
    // cursor is current, then the interface tracks it.
    void move_to(int x, int y)
    {
        mouse.x = x;
        mouse.y = y;
        input.poll_and_dispatch_mouse();
        ui->update();
    }
    void move_to(UIPoint point) { move_to(point.x, point.y); }

    void press(int button)
    {
        mouse.buttons[button] = true;
        input.poll_and_dispatch_mouse();
    }
    void release(int button)
    {
        mouse.buttons[button] = false;
        input.poll_and_dispatch_mouse();
    }
    void click(int button = MOUSE_LEFT)
    {
        press(button);
        release(button);
    }

    // Every element draws its sprite and text once, as one frame would.
    void draw_frame()
    {
        recorder->clear_current();
        ui->draw_sprites();
        ui->draw_text();
    }

    RecordingRenderer* recorder = nullptr;
    FakeMouse mouse;
    ProgramContext program;
    std::unique_ptr<Renderer>& renderer = program.get().renderer;
    InputSystem& input = program.get().input;
    IdleProject project;
    std::unique_ptr<UISystem>& ui = project.get_world().ui;
};

inline void expect_color(const glm::vec4& actual, const glm::vec4& expected)
{
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(actual[c], expected[c]) << "component " << c;
    }
}

inline UIPoint centre_of(const PixelRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
