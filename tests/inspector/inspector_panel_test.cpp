/*
 * Checks where the inspector panel puts its rows and how it shares input with the project behind
 * it. The layout tests feed an overfull read-out straight into layout_panel and measure the
 * rectangles that come back. The others run a whole project headless, with a hand-moved clock and
 * a fake mouse, and count the clicks and key presses that get through to the scene's handlers. A
 * frame has to be ticked before the renderer's record of it is read. The last test clicks each
 * point twice, with the panel hidden and open, to tie the read-out to the pathfinder's goal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "inspector/inspector.h"
#include "inspector/panel_layout.h"
#include "pathfinding/astar_pather.h"
#include "project_table/headless_process.h"
#include "engine/process_context.h"
#include "world/world.h"
#include "world/terrain.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"

namespace {

// Text rectangles hold floats and panel boxes whole pixels, so the box edges are cast before
// comparing. Touching an edge still counts as inside.
bool inside(const TextRect& text, const PixelRect& box)
{
    return text.left >= float(box.left) && text.right <= float(box.right) && text.top >= float(box.top) &&
           text.bottom <= float(box.bottom);
}

bool inside(const PixelRect& rect, const PixelRect& box)
{
    return rect.left >= box.left && rect.right <= box.right && rect.top >= box.top && rect.bottom <= box.bottom;
}

// Long rows, deep indents, bars and a narration far longer than any window.
Inspection crowded()
{
    Inspection view{"A title far too long to fit on the narrowest panel of all the panels", {}};
    InspectionSection outline{"Tree", {}};
    // Twelve rows indented 0 to 11, each with a swatch and the even ones marked, so one section
    // tries indent, swatch and mark together with long names.
    for (int depth = 0; depth < 12; ++depth) {
        outline.rows.push_back({.text = "Node_With_A_Rather_Long_Name_" + std::to_string(depth) + " running",
                                .indent = depth,
                                .swatch = glm::vec4(1.0f),
                                .marked = depth % 2 == 0});
    }
    InspectionSection bars{"Bars", {}};
    bars.rows.push_back({.text = "a bar with a long label", .bar = 0.5f});
    // The trailing true is set on this section alone. Its 300 rows are numbered, so a test can
    // tell from a row's prefix which end of the list was kept.
    InspectionSection story{"Narration", {}, true};
    for (int i = 0; i < 300; ++i) {
        story.rows.push_back({.text = std::to_string(i) + ": a narrated line with some words after it"});
    }
    InspectionSection last{"After", {{.text = "the last section"}}};
    view.sections = {outline, bars, story, last};
    return view;
}

TEST(PanelLayoutTest, EverythingStaysInsideThePanelAtEveryWindowSize)
{
    for (const auto& [width, height] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}, {320, 200}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const PanelLayout layout = layout_panel(crowded(), width, height);
        EXPECT_TRUE(inside(layout.panel, PixelRect{0, 0, width, height}));
        EXPECT_EQ(layout.panel.right, width);
        // Without this the loop below would pass on a layout with no text at all.
        ASSERT_FALSE(layout.texts.empty());
        for (const PanelLayout::Text& text : layout.texts) {
            EXPECT_TRUE(inside(text.rect, layout.panel)) << text.text;
            // At the assumed widest glyph the text fits its row without wrapping.
            EXPECT_LE(float(text.text.size() * panel_metrics::char_width), text.rect.right - text.rect.left)
                << text.text;
        }
        for (const PanelLayout::Sprite& sprite : layout.sprites) {
            EXPECT_TRUE(inside(sprite.rect, layout.panel));
        }
    }
}

TEST(PanelLayoutTest, TheNarrationPaneShowsItsNewestLinesAndTheSectionsAfterIt)
{
    const PanelLayout layout = layout_panel(crowded(), 640, 480);
    std::vector<std::string> shown;
    for (const PanelLayout::Text& text : layout.texts) {
        shown.push_back(text.text);
    }
    // Gives the index of the first text that starts with the prefix, or -1. Matching at the start
    // only is what makes "0: " find row 0 and not "10: " or "290: ".
    auto position = [&](const std::string& prefix) {
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].rfind(prefix, 0) == 0) {
                return int(i);
            }
        }
        return -1;
    };
    // Row 299 is the newest and has to be there, row 0 is the oldest and has to be cut, and the
    // heading of the next section has to follow the narration.
    EXPECT_GE(position("299: "), 0);
    EXPECT_LT(position("0: "), 0);
    EXPECT_GT(position("After"), position("299: "));
}

// Runs a 640x480 headless project with the inspector installed. The left button and the O key get
// counting handlers, so a test can see whether an input went past the inspector.
class InspectorInputTest : public ::testing::Test {
protected:
    // SetUp runs after construction, so an override in a derived fixture decides which project is
    // started.
    virtual Project::Type project() const { return Project::PROJECT_ONE; }

    void SetUp() override
    {
        HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = project(), .width = 640,
                                  .height = 480, .counter = &clock};
        settings.before_project = [this] { context().input.set_pointer_source(&mouse); };
        // Start-up output is held back and shown only if start fails. The capture is closed before
        // the assertion, because a failed ASSERT returns from SetUp at once.
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << log;
        World& world = process.world();
        terrain = world.terrain.get();
        agents = world.agents.get();
        pather = world.pather.get();
        inspector.install(process.engine());
        context().input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { ++scene_clicks; });
        context().input.bind_key(KEY_O, Trigger::ON_PRESS, [this] { ++scene_keys; });
    }

    void TearDown() override
    {
        // The inspector has to leave the engine before stop ends the process that engine belongs
        // to.
        inspector.uninstall(process.engine());
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    void press_key(int key)
    {
        context().input.on_key_message(key, true);
        context().input.on_key_message(key, false);
        context().input.dispatch_keys();
    }
    // One poll sees the button down and the next sees it up. The second is needed because the
    // handler fires on a press: with the button left down, a later click would bring no new press.
    // The pointer stays where mouse.x and mouse.y were last set.
    void click()
    {
        mouse.buttons[MOUSE_LEFT] = true;
        context().input.poll_and_dispatch_mouse();
        mouse.buttons[MOUSE_LEFT] = false;
        context().input.poll_and_dispatch_mouse();
    }
    // Moves the clock by a fixed 166,666 counts (10,000,000 / 60, rounded down) and runs one tick,
    // so a frame's length does not depend on how fast the test runs.
    void frame()
    {
        testing::internal::CaptureStdout();
        clock.advance(10'000'000 / 60);
        process.engine().tick();
        testing::internal::GetCapturedStdout();
    }

    // Members are destroyed in reverse order, so the process goes before the clock and the mouse,
    // whose addresses it was given. Keep them declared ahead of it.
    ManualCounter clock;
    FakeMouse mouse;
    Inspector inspector;
    HeadlessProcess process;
    Terrain* terrain = nullptr;
    AgentSystem* agents = nullptr;
    AStarPather* pather = nullptr;
    int scene_clicks = 0;
    int scene_keys = 0;
};

TEST_F(InspectorInputTest, IShowsThePanelAndClicksThenSelectInsteadOfReachingTheScene)
{
    frame();
    // A copy, since more frames are drawn before it is compared.
    const RecordingRenderer::Frame hidden = process.renderer().last_frame();
    click();
    press_key(KEY_O);
    EXPECT_EQ(scene_clicks, 1);
    EXPECT_EQ(scene_keys, 1);

    press_key(KEY_I);
    EXPECT_TRUE(inspector.is_visible());
    click();
    press_key(KEY_O);
    EXPECT_EQ(scene_clicks, 1);
    // Only the click is held back by the open panel; the O key still reaches the scene.
    EXPECT_EQ(scene_keys, 2);
    frame();
    const RecordingRenderer::Frame shown = process.renderer().last_frame();
    // The scene's own drawing comes first and unchanged, then one sprite and one text pass.
    ASSERT_GT(shown.texts.size(), hidden.texts.size());
    for (size_t i = 0; i < hidden.texts.size(); ++i) {
        EXPECT_EQ(shown.texts[i].rect, hidden.texts[i].rect);
    }
    // The two extra passes are expected just before the last pass of the hidden frame, not after
    // it.
    std::vector<std::string> passes = hidden.passes;
    passes.insert(passes.end() - 1, {"sprites", "text"});
    EXPECT_EQ(shown.passes, passes);
    // Texts past the hidden frame's count are the ones the open panel added.
    for (size_t i = hidden.texts.size(); i < shown.texts.size(); ++i) {
        EXPECT_LE(shown.texts[i].rect.right, 640.0f);
        EXPECT_LE(shown.texts[i].rect.bottom, 480.0f);
    }

    press_key(KEY_I);
    EXPECT_FALSE(inspector.is_visible());
    click();
    EXPECT_EQ(scene_clicks, 2);
    frame();
    EXPECT_EQ(process.renderer().last_frame().passes, hidden.passes);
}

TEST_F(InspectorInputTest, AClickSelectsTheNearestAgent)
{
    press_key(KEY_I);
    frame();
    // Aim at the first water agent as the last frame showed it.
    const Agent* water = agents->get_agents_of_type("WaterAgent1").front();
    // Dividing by w gives coordinates from -1 to 1, which are scaled to the 640x480 window. The y
    // axis is flipped because it points up in clip space and down in pixels: (0.5, 0.5) becomes
    // pixel (480, 120).
    const glm::vec4 clip = process.renderer().last_view_projection() * glm::vec4(water->get_position(), 1.0f);
    mouse.x = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * 640.0f);
    mouse.y = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * 480.0f);
    click();
    const Inspection view = inspector.build();
    // rfind from position 0 is a prefix test, so the title may go on after the agent's name.
    EXPECT_EQ(view.title.rfind(static_cast<const BehaviorAgent*>(water)->get_display_name(), 0), 0u) << view.title;
}

TEST_F(InspectorInputTest, ASwitchAskedForInThisTickLeavesTheReadOutWithTheRunningProject)
{
    press_key(KEY_I);
    frame();
    // Read before the switch is requested and compared after it: the engine already answers
    // Project Three, while build has to go on describing the world that is still running.
    const std::string before = inspector.build().title;
    // The switch happens at the end of a tick; a frame drawn before it still shows Project One.
    process.engine().change_project(Project::PROJECT_THREE);
    ASSERT_EQ(process.engine().get_project_type(), Project::PROJECT_THREE);
    EXPECT_EQ(inspector.build().title, before);
    EXPECT_NE(before, "Layers");
}

class InspectorPickTest : public InspectorInputTest {
protected:
    Project::Type project() const override { return Project::PROJECT_TWO; }
};

// Zoomed and panned, a click with the panel open reads out the very cell a
// click with it hidden sends the agent to, and names a wall a wall.
TEST_F(InspectorPickTest, TheReadOutIsOfTheCellAClickSendsTheAgentTo)
{
    // Zoomed to twice the size and shifted, window pixels no longer map plainly to cells, so the
    // project's click and the inspector's have to undo the same view adjustment.
    process.renderer().get_view_adjustment().zoom_at(200, 260, 2.0f, 640, 480);
    process.renderer().get_view_adjustment().pan_by(-40, 25, 640, 480);
    frame();
    int compared = 0;
    int walls = 0;
    for (int y = 20; y < 470; y += 23) {
        // Stopping at panel_left keeps the samples off the panel, so the same pixel can be clicked
        // with it hidden and open.
        for (int x = 10; x < panel_left(640); x += 19) {
            mouse.x = x;
            mouse.y = y;
            // Kept from before the click, because a click off the map or on a wall has to leave
            // the goal as it was.
            const GridPos before = pather->get_goal_cell();
            testing::internal::CaptureStdout();
            click(); // hidden: the project's own click
            testing::internal::GetCapturedStdout();
            const GridPos sent = pather->get_goal_cell();
            // Shown for one click and hidden again, so the next round's first click goes to the
            // project. The selection has to outlive the hiding, as build is called after it.
            press_key(KEY_I);
            click();
            press_key(KEY_I);
            const Inspection view = inspector.build();
            const std::string& cell = view.sections[0].rows[0].text;
            // A cell's read-out starts with its position in brackets; anything else is taken as a
            // point off the map.
            if (cell.front() != '[') {
                EXPECT_EQ(sent, before); // off the map
                continue;
            }
            ASSERT_GE(view.sections[0].rows.size(), 2u);
            int row = -1;
            int col = -1;
            // For "[3, 12]" sscanf converts two numbers, row 3 and column 12. The text has the row
            // first, so the GridPos below is filled by field name to avoid swapping them.
            ASSERT_EQ(std::sscanf(cell.c_str(), "[%d, %d]", &row, &col), 2) << cell;
            if (terrain->is_blocked(row, col)) {
                ++walls;
                EXPECT_EQ(view.sections[0].rows[1].text, "wall");
                EXPECT_EQ(sent, before); // the project ignores a click on a wall
                continue;
            }
            ++compared;
            EXPECT_EQ((GridPos{.col = col, .row = row}), sent) << x << ", " << y;
        }
    }
    // Lower limits on the samples, so the test cannot pass by landing off the map or missing the
    // walls throughout.
    EXPECT_GT(compared, 50);
    EXPECT_GT(walls, 5);
}

} // namespace
