/*
 * Checks the inspector's windows: where they open, what their bar histories keep and who gets a
 * click on or beside them. free_area and BarHistory are tested on their own with plain values. The
 * rest runs Project Two headless with FakeWindows in place of real windows: draw records the
 * screen it is handed and the areas in it, and covers answers from those areas. A window's area is
 * known only once a frame has been ticked, so the tests tick before they read a rectangle or aim
 * at one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "inspector/bar_history.h"
#include "inspector/inspector.h"
#include "inspector/interface_rects.h"
#include "inspector/window_placement.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "ui/ui_buttons.h"
#include "ui/ui_scale.h"
#include "ui/ui_system.h"
#include "world/world.h"

namespace {

PixelRect grown(const PixelRect& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool inside(const PixelRect& rect, int width, int height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

TEST(WindowPlacementTest, OpensBesideTheControlsAndOnNoneOfThem)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<PixelRect> obstacles;
        PixelRect expected;
    };
    // The calls below ask for a width of at most 420 and a gap of 8. With nothing in the way the
    // area starts at 1024 - 420 = 604. A right column at 870 moves its right edge to 862 and its
    // left to 442. Between columns ending at 100 and starting at 400 only 108 to 392 is left,
    // narrower than 420 but still taken. A bar ending at 50 moves the top to 58.
    const std::vector<Case> cases = {
        {"nothing in the way: the right side", 1024, 768, {}, {604, 0, 1024, 768}},
        {"columns at both sides: against the right one", 1024, 768,
         {{26, 16, 154, 330}, {870, 16, 998, 420}}, {442, 0, 862, 768}},
        {"a narrow gap: all of it", 600, 400, {{0, 0, 100, 400}, {400, 0, 600, 400}}, {108, 0, 392, 400}},
        {"a bar across the top: below it", 800, 600, {{0, 0, 800, 50}}, {380, 58, 800, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(free_area(c.width, c.height, c.obstacles, 420, 8), c.expected) << c.name;
    }
}

TEST(WindowPlacementTest, NeverCoversAnObstacleAndFindsRoomWhereThereIs)
{
    // A fixed seed gives the same 300 layouts on each run, so the layout number in a failure's
    // trace can be found again.
    std::mt19937 random(7);
    for (int layout = 0; layout < 300; ++layout) {
        const int width = 300 + static_cast<int>(random() % 1700);
        const int height = 200 + static_cast<int>(random() % 900);
        std::vector<PixelRect> obstacles;
        const int count = static_cast<int>(random() % 25);
        for (int i = 0; i < count; ++i) {
            const int left = static_cast<int>(random() % static_cast<unsigned>(width));
            const int top = static_cast<int>(random() % static_cast<unsigned>(height));
            // Obstacles are 20 to 219 wide and 10 to 69 high. They may overlap one another and
            // stick out past the right and bottom edges of the window.
            obstacles.push_back({left, top, left + 20 + static_cast<int>(random() % 200),
                                 top + 10 + static_cast<int>(random() % 60)});
        }
        const PixelRect area = free_area(width, height, obstacles, 420, 8);
        SCOPED_TRACE(std::to_string(layout));
        ASSERT_TRUE(inside(area, width, height));
        ASSERT_LE(area.right - area.left, 420);
        for (const PixelRect& o : obstacles) {
            // Growing the obstacle by 8, the gap passed to free_area, checks that the distance is
            // kept and not just that the two do not overlap.
            ASSERT_FALSE(overlaps(area, grown(o, 8)));
        }
        // A window corner below every obstacle is always free: a layout with room finds some.
        if (count == 0) {
            EXPECT_EQ(area.bottom - area.top, height);
        }
    }
}

TEST(BarHistoryTest, KeepsALastMinuteOfSamplesPerBar)
{
    BarHistory history;
    for (int tenth = 0; tenth <= 1000; ++tenth) {
        const float value = static_cast<float>(tenth) / 1000.0f;
        // The agent row's text differs in each sample while its history has to go on growing, so a
        // bar is known by its section title and its place among the bars. The pattern line has no
        // bar and is not counted, which makes the exit row number 1 and leaves number 2 empty.
        const Inspection view{"", {{"Music inputs", {{.text = "agent row [" + std::to_string(tenth) + "]", .bar = value},
                                                     {.text = "a pattern line"},
                                                     {.text = "exit row", .bar = 1.0f - value}}}}};
        // Called 1001 times, a tenth of a second apart, from 0 to 100 s. The calls that fall
        // between two half-second samples must add nothing.
        history.sample(view, tenth * 0.1);
    }
    const std::vector<float>& agent = history.values("Music inputs", 0);
    const std::vector<float>& exit = history.values("Music inputs", 1);
    ASSERT_EQ(agent.size(), static_cast<size_t>(BarHistory::span / BarHistory::interval));
    EXPECT_FLOAT_EQ(agent.back(), 1.0f);
    EXPECT_FLOAT_EQ(exit.back(), 0.0f);
    // Oldest first, a sample every half second: the first kept is 59.5 s before the last.
    EXPECT_NEAR(agent.front(), 0.405f, 1e-6f);
    EXPECT_TRUE(history.values("Music inputs", 2).empty());

    // A new run starts the history again.
    history.sample({"", {{"Music inputs", {{.text = "agent row", .bar = 0.25f}}}}}, 1.0);
    ASSERT_EQ(history.values("Music inputs", 0).size(), 1u);
    EXPECT_FLOAT_EQ(history.values("Music inputs", 0).front(), 0.25f);
}

// Windows that remember what they were asked to draw, covering the areas
// they were given.
class FakeWindows : public InspectorWindows {
public:
    void draw(const InspectorScreen& screen) override
    {
        ++draws;
        last = screen;
        // Copied as a string, so a test can read it after the draw without relying on the view
        // still being there.
        title = screen.view ? screen.view->title : "";
        // Rebuilt on each draw and left alone in between, so once the windows are hidden covers
        // goes on answering for their old areas.
        rects.clear();
        if (screen.view) {
            rects.push_back(screen.inspector_area);
        }
        if (screen.show_keys) {
            rects.push_back(screen.keys_area);
        }
    }
    // The left and top edges belong to an area, the right and bottom ones do not: an area from 0
    // to 100 covers x from 0 to 99.
    bool covers(int x, int y) const override
    {
        for (const PixelRect& r : rects) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                return true;
            }
        }
        return false;
    }
    int draws = 0;
    InspectorScreen last;
    std::string title;
    std::vector<PixelRect> rects;
};

class InspectorWindowsTest : public ::testing::Test {
protected:
    // Each test calls this before anything that needs the engine. The windows are handed over
    // before install, so the inspector has them from its first frame.
    void start(int width, int height)
    {
        HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = Project::PROJECT_TWO, .width = width,
                                  .height = height, .counter = &clock};
        settings.before_project = [this] { context().input.set_pointer_source(&mouse); };
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << log;
        inspector.set_windows(&windows);
        inspector.install(process.engine());
        context().input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { ++scene_clicks; });
    }
    void TearDown() override
    {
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
    // Moves the pointer, ticks twice, then presses and releases at that point. The ticks draw as
    // well, so a click changes windows.draws and the renderer's last frame.
    void click_at(int x, int y)
    {
        mouse.x = x;
        mouse.y = y;
        frame(); // the interface tracks the hover in an update
        frame();
        mouse.pressed_at[MOUSE_LEFT] = std::pair{x, y};
        mouse.buttons[MOUSE_LEFT] = true;
        context().input.poll_and_dispatch_mouse();
        mouse.buttons[MOUSE_LEFT] = false;
        context().input.poll_and_dispatch_mouse();
    }
    void frame()
    {
        testing::internal::CaptureStdout();
        clock.advance(10'000'000 / 60);
        process.engine().tick();
        testing::internal::GetCapturedStdout();
    }
    // Finds the first button whose label is exactly this text, or returns null. Elements of other
    // kinds fail the dynamic_cast and are passed over. The interface keeps ownership of the
    // button.
    UIButton* button_labelled(const std::string& label)
    {
        for (const auto& element : process.world().ui->get_elements()) {
            auto* button = dynamic_cast<UIButton*>(element.get());
            if (button && button->get_label().text == label) {
                return button;
            }
        }
        return nullptr;
    }

    // Destruction runs in reverse order: the process first, then the inspector, and only then the
    // windows, mouse and clock whose addresses they were given.
    ManualCounter clock;
    FakeMouse mouse;
    FakeWindows windows;
    Inspector inspector;
    HeadlessProcess process;
    int scene_clicks = 0;
};

TEST_F(InspectorWindowsTest, HiddenTheFrameIsTheProjectsOwnAndNoWindowIsDrawn)
{
    start(1024, 768);
    frame();
    // Three frames are compared: with the inspector installed but hidden, with it uninstalled, and
    // with it installed again. The first two are copied because more frames follow.
    const RecordingRenderer::Frame before = process.renderer().last_frame();
    inspector.uninstall(process.engine());
    frame();
    const RecordingRenderer::Frame plain = process.renderer().last_frame();
    inspector.install(process.engine());
    frame();
    EXPECT_EQ(process.renderer().last_frame().passes, plain.passes);
    EXPECT_EQ(before.passes, plain.passes);
    EXPECT_EQ(process.renderer().last_frame().sprites.size(), plain.sprites.size());
    EXPECT_EQ(process.renderer().last_frame().lines.size(), plain.lines.size());
    EXPECT_EQ(windows.draws, 0);
    click_at(300, 600);
    EXPECT_EQ(scene_clicks, 1);

    // K opens the key reference alone, and a click on it stays there.
    press_key(KEY_K);
    frame();
    // One frame has been ticked since K was pressed, so there is exactly one draw, and with the
    // inspector itself closed it carries no view.
    ASSERT_EQ(windows.draws, 1);
    EXPECT_TRUE(windows.last.show_keys);
    EXPECT_EQ(windows.last.view, nullptr);
    ASSERT_EQ(windows.rects.size(), 1u);
    const PixelRect keys = windows.rects[0];
    click_at((keys.left + keys.right) / 2, (keys.top + keys.bottom) / 2);
    EXPECT_EQ(scene_clicks, 1);
    press_key(KEY_K);
    // Taken only now, because click_at ticked further frames while the key reference was open.
    const int draws = windows.draws;
    frame();
    EXPECT_EQ(windows.draws, draws);
}

// At every window size, the windows open on none of Project Two's controls
// and leave the status line's place free; the method button still works.
TEST_F(InspectorWindowsTest, TheWindowsOpenClearOfTheControlsWhichStillTakeClicks)
{
    start(1024, 768);
    press_key(KEY_I);
    press_key(KEY_K);
    for (const auto& [width, height] : {std::pair{1024, 768}, {1200, 700}, {800, 600}, {640, 480}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The renderer is told the new size in pixels and the interface in layout units. Both have
        // to know it before the tick, or the windows would be placed against controls from the
        // previous size.
        process.renderer().set_client_size(width, height);
        process.world().ui->on_window_resize(to_layout(UISize{width, height}));
        frame();
        ASSERT_GE(windows.draws, 1);
        // Both place flags are set in the first frame at a size and have to be clear in the
        // second, so placement is asked for once per change and not on each frame.
        EXPECT_TRUE(windows.last.place_inspector && windows.last.place_keys);
        ASSERT_EQ(windows.rects.size(), 2u);
        const std::vector<PixelRect> controls = interface_rects(process.engine().get_project(), process.renderer());
        // Makes sure the overlap checks below have controls to run against.
        ASSERT_GT(controls.size(), 10u);
        for (const PixelRect& window : windows.rects) {
            EXPECT_TRUE(inside(window, width, height));
            EXPECT_GT(window.right - window.left, 100);
            for (const PixelRect& control : controls) {
                EXPECT_FALSE(overlaps(window, control))
                    << window.left << "," << window.top << " over " << control.left << "," << control.top;
            }
        }
        frame();
        EXPECT_FALSE(windows.last.place_inspector || windows.last.place_keys) << "placed again without a change";
    }

    process.renderer().set_client_size(1024, 768);
    process.world().ui->on_window_resize(to_layout(UISize{1024, 768}));
    frame();
    UIButton* method = button_labelled("A*");
    ASSERT_NE(method, nullptr);
    // The button's rectangle is in layout units and the mouse in window pixels, so it is converted
    // before aiming at its middle.
    const PixelRect rect = to_window(method->get_rect());
    click_at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    frame();
    // Read through the pointer found earlier, since a search for "A*" would no longer find the
    // button once its label has changed.
    EXPECT_EQ(method->get_label().text, "Floyd-Warshall");
    EXPECT_EQ(scene_clicks, 0);
}

TEST_F(InspectorWindowsTest, AClickOnAWindowStaysThereAndOneOnTheMapSelectsAndIsMarked)
{
    start(1024, 768);
    press_key(KEY_I);
    frame();
    ASSERT_EQ(windows.rects.size(), 1u);
    const PixelRect window = windows.rects[0];
    // Counted with the inspector open and before any click, so a later difference comes from the
    // selection and not from opening the window.
    const size_t lines_before = process.renderer().last_frame().lines.size();

    click_at((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    frame();
    EXPECT_EQ(scene_clicks, 0);
    EXPECT_NE(windows.title, "");
    // Taken after the click on the window, so the change checked below is due to the click on the
    // map alone.
    const std::string before = summary_line(inspector.build());

    // A floor cell in the map's left part, outside the window.
    click_at(260, 600);
    frame();
    EXPECT_EQ(scene_clicks, 0);
    const Inspection view = inspector.build();
    ASSERT_FALSE(view.sections.empty());
    EXPECT_EQ(view.sections[0].rows[0].text.front(), '[') << view.sections[0].rows[0].text;
    EXPECT_NE(summary_line(view), before);
    // Four more lines around the selected cell.
    EXPECT_EQ(process.renderer().last_frame().lines.size(), lines_before + 8);

    press_key(KEY_I);
    frame();
    EXPECT_EQ(process.renderer().last_frame().lines.size(), lines_before);
    // FakeWindows still holds the old area here, as a hidden inspector draws nothing that would
    // replace it. The click gets to the scene only if the inspector lets it pass while hidden,
    // whatever covers says.
    click_at((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    EXPECT_EQ(scene_clicks, 1); // hidden, the window's place is the scene's again
}

TEST_F(InspectorWindowsTest, ThePausedLineIsDrawnBlackOnALightBackingWhileTheInspectorShows)
{
    start(1024, 768);
    frame();
    process.engine().get_time_control().toggle_pause();
    frame();
    // A paused frame without the inspector, copied because the next tick draws another. Its sprite
    // count marks where the inspector's additions start.
    const RecordingRenderer::Frame hidden = process.renderer().last_frame();
    press_key(KEY_I);
    frame();
    const RecordingRenderer::Frame& shown = process.renderer().last_frame();
    ASSERT_FALSE(shown.texts.empty());
    // The status line has to be the last text drawn in the frame, and its brush has to be black
    // while the inspector shows.
    EXPECT_EQ(shown.texts.back().text, "Paused");
    EXPECT_EQ(shown.texts.back().brush, BRUSH_BLACK);
    const TextRect line = process.renderer().status_line_rect();
    bool backed = false;
    // Looks only at sprites past the hidden frame's count. A single one has to span the whole
    // status line and also be light (red above 0.8) and more than half opaque; several that each
    // cover a part do not add up.
    for (size_t i = hidden.sprites.size(); i < shown.sprites.size(); ++i) {
        const PixelRect& r = shown.sprites[i].rect;
        const glm::vec4& tint = shown.sprites[i].tint;
        backed = backed || (r.left <= line.left && r.right >= line.right && r.top <= line.top &&
                            r.bottom >= line.bottom && tint[0] > 0.8f && tint[3] > 0.5f);
    }
    EXPECT_TRUE(backed);
}

} // namespace
