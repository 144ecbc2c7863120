/*
 * Checks the keys that pause, step and change the speed of the engine, and the zoom and pan of the
 * view. The fixture queues key messages, advances a manual counter by one frame and ticks; its
 * project dispatches keys and records a delta in each update, so the number of deltas is the
 * number of updates run. The view tests project ground points to pixels and pick them back through
 * cursor_to_ground(), which must agree under the same adjusted matrix. The last one checks how the
 * renderer combines that adjustment with its own matrix.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "project_table/program_context.h"
#include "rendering/recording_renderer.h"
#include "support/test_project.h"

namespace {

constexpr uint64_t kFrequency = 10'000'000; // one count = 100 ns
// Well below the cap of 0.1 s per update, so an ordinary tick gives a delta of 0.02.
constexpr uint64_t kFrame = kFrequency / 50; // 20 ms

class TimeControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counter = std::make_unique<ManualCounter>(kFrequency, 1'000);
        engine = std::make_unique<Engine>(*counter);
        auto recording = std::make_unique<RecordingRenderer>();
        frames = recording.get();
        renderer = std::move(recording);
        // Sets up the keys the tests press: P, period, the brackets and Home. They have to work
        // while paused, when the project no longer dispatches anything.
        install_time_and_view_keys();
        engine->set_project_factory([this](Project::Type) {
            auto made = std::make_unique<TestProject>("p", log);
            // The raw pointer is taken before made is moved out by the return. The callback is
            // stored in the project it points to, so it is not called after that project is gone.
            made->on_update = [this, project = made.get()] {
                // Bound keys are dispatched inside the update, so they wait in the queue for as
                // long as the project is paused.
                input.dispatch_keys();
                deltas.push_back(project->delta_time);
            };
            return made;
        });
        ASSERT_TRUE(engine->allocate_project());
    }

    // The release is needed: a second down message without one counts as auto-repeat, so pressing
    // a bracket twice would change the speed only once.
    void press(int key)
    {
        input.on_key_message(key, true);
        input.on_key_message(key, false);
    }
    // One tick of one frame; returns the deltas of the updates it ran.
    std::vector<float> tick()
    {
        // Drops the deltas of earlier ticks, so an empty result means that this tick ran no
        // update.
        deltas.clear();
        counter->advance(kFrame);
        engine->tick();
        return deltas;
    }

    std::unique_ptr<ManualCounter> counter;
    RecordingRenderer* frames = nullptr;
    std::vector<std::string> log;
    std::vector<float> deltas;
    // A fresh process of the test's own; it goes first, ending the project (which still logs).
    ProgramContext program;
    std::unique_ptr<Engine>& engine = program.get().engine;
    std::unique_ptr<Renderer>& renderer = program.get().renderer;
    InputSystem& input = program.get().input;
};

TEST_F(TimeControlTest, PauseStopsUpdatesButNotFramesAndPeriodStepsExactlyOne)
{
    // Runs one update before the pause, since frames are drawn only after a first update. With the
    // five paused ticks that makes the six frames expected below.
    ASSERT_EQ(tick().size(), 1u);
    press(KEY_P);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(tick().empty());
    }
    EXPECT_EQ(engine->get_frame_count(), 1u);
    EXPECT_EQ(frames->frames_presented(), 6);
    EXPECT_EQ(frames->last_frame().texts.back().text, "Paused");

    press(KEY_PERIOD);
    const std::vector<float> stepped = tick();
    ASSERT_EQ(stepped.size(), 1u);
    // The step covers this tick's 20 ms alone, not the 100 ms that passed in the five paused
    // ticks.
    EXPECT_NEAR(stepped[0], 0.02f, 1e-6f);
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(engine->get_frame_count(), 2u);

    press(KEY_PERIOD);
    press(KEY_PERIOD); // two steps asked before one tick are one step
    EXPECT_EQ(tick().size(), 1u);
    EXPECT_TRUE(tick().empty());

    press(KEY_P);
    EXPECT_EQ(tick().size(), 1u);
    EXPECT_TRUE(frames->last_frame().texts.empty());
    press(KEY_PERIOD); // a step while running does nothing later
    // Neither tick may run two updates: the step asked for while running is dropped, not saved up.
    EXPECT_EQ(tick().size(), 1u);
    EXPECT_EQ(tick().size(), 1u);
}

TEST_F(TimeControlTest, SpeedRunsMoreUpdatesFasterAndShorterUpdatesSlower)
{
    struct Case {
        std::vector<int> keys;
        size_t updates;
        float delta;
        // An empty string means that the frame carries no status text, as at normal speed.
        const char* status;
    };
    // Speeding up adds updates and keeps their delta: 2x runs two of 0.02. Slowing down keeps one
    // update and shrinks it: 0.5x gives 0.01. Three presses would reach 8x or 1/8 without the
    // caps. A press of each bracket cancels out.
    const std::vector<Case> cases = {
        {{KEY_RIGHT_BRACKET}, 2, 0.02f, "Speed 2x"},
        {{KEY_RIGHT_BRACKET, KEY_RIGHT_BRACKET, KEY_RIGHT_BRACKET}, 4, 0.02f, "Speed 4x"}, // capped at 4
        {{KEY_LEFT_BRACKET}, 1, 0.01f, "Speed 0.5x"},
        {{KEY_LEFT_BRACKET, KEY_LEFT_BRACKET, KEY_LEFT_BRACKET}, 1, 0.005f, "Speed 0.25x"}, // capped at 1/4
        {{KEY_RIGHT_BRACKET, KEY_LEFT_BRACKET}, 1, 0.02f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The cases share one engine, so the speed left by the previous case has to be cleared
        // first.
        engine->get_time_control() = TimeControl();
        for (int key : c.keys) {
            press(key);
        }
        const std::vector<float> run = tick();
        ASSERT_EQ(run.size(), c.updates);
        for (float delta : run) {
            EXPECT_NEAR(delta, c.delta, 1e-6f);
        }
        const auto& texts = frames->last_frame().texts;
        EXPECT_EQ(texts.empty() ? "" : texts.back().text, c.status);
    }
}

TEST_F(TimeControlTest, FastUpdatesKeepTheTenthOfASecondCap)
{
    // Two presses double the speed twice, to 4x.
    press(KEY_RIGHT_BRACKET);
    press(KEY_RIGHT_BRACKET);
    // Done by hand because tick() advances by a single frame only.
    counter->advance(2 * kFrequency); // a stall
    deltas.clear();
    engine->tick();
    ASSERT_EQ(deltas.size(), 4u);
    for (float delta : deltas) {
        EXPECT_FLOAT_EQ(delta, 0.1f);
    }
    EXPECT_EQ(engine->get_frame_count(), 4u);
    // The cap applies to each update, not to the tick: four updates of 0.1 s make 0.4 s, or
    // 4,000,000 ticks of 100 ns.
    EXPECT_EQ(engine->get_timer().get_total_ticks(), 4'000'000u);
}

TEST_F(TimeControlTest, ControlKeysSurviveAResetAndNeverReachBindingsOrTheInterface)
{
    int bound = 0;
    input.bind_key(KEY_P, Trigger::ON_PRESS, [&bound] { ++bound; });
    input.reset(); // a project switch
    // Bound again because reset() dropped the first binding. With a live binding on P, a count of
    // 0 shows that the control key was taken before the bindings were looked at.
    input.bind_key(KEY_P, Trigger::ON_PRESS, [&bound] { ++bound; });
    press(KEY_P);
    tick();
    EXPECT_TRUE(engine->get_time_control().is_paused());
    EXPECT_EQ(bound, 0);

    // Held down with auto-repeat, P toggles once.
    input.on_key_message(KEY_P, true);
    input.on_key_message(KEY_P, true);
    input.on_key_message(KEY_P, true);
    tick();
    EXPECT_FALSE(engine->get_time_control().is_paused());
    input.on_key_message(KEY_P, false);
    tick();
    EXPECT_FALSE(engine->get_time_control().is_paused());
}

TEST_F(TimeControlTest, OtherKeysKeepTheirOrderBehindControlKeysWhilePaused)
{
    std::vector<std::string> order;
    input.bind_key(KEY_A, Trigger::ON_PRESS, [&order] { order.push_back("a"); });
    input.bind_key(KEY_B, Trigger::ON_PRESS, [&order] { order.push_back("b"); });
    press(KEY_P);
    tick();
    press(KEY_A);
    press(KEY_B);
    tick();
    EXPECT_TRUE(order.empty()); // the project does not update, so it dispatches nothing
    // P is queued behind A and B, which wait for an update that cannot come while paused. It has
    // to be taken out ahead of them, or the pause could never be ended.
    press(KEY_P);
    tick();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TimeControlTest, HomeResetsTheZoomAndPan)
{
    renderer->get_view_adjustment().zoom_at(100, 100, 3.0f, 1024, 768);
    renderer->get_view_adjustment().pan_by(40, -12, 1024, 768);
    // Makes sure there is something to reset; otherwise the check after Home would pass without
    // proving anything.
    ASSERT_FALSE(renderer->get_view_adjustment().is_identity());
    press(KEY_HOME);
    tick();
    EXPECT_TRUE(renderer->get_view_adjustment().is_identity());
}

// The scenes' camera: 145 above the ground looking nearly straight down.
glm::mat4 scene_view()
{
    // The target lies 5 units off in z, which keeps the view direction from being parallel to the
    // up vector. Looking exactly straight down, lookAtRH could not derive a sideways axis.
    return glm::lookAtRH(glm::vec3(40.0f, 145.0f, 50.0f), glm::vec3(40.0f, 0.0f, 45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

// The window pixel that shows a ground point under a view-projection.
glm::vec2 pixel_of(const glm::vec3& point, const glm::mat4& view_projection, int width, int height)
{
    const glm::vec4 clip = view_projection * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to the window size and flips y, since pixel rows grow downward: the centre (0, 0)
    // becomes (512, 384) in a 1024 by 768 window.
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(width), (1.0f - ndc.y) * 0.5f * static_cast<float>(height)};
}

TEST(ViewAdjustmentTest, ClicksLandOnTheCellDrawnUnderTheCursorAtEveryZoomAndPan)
{
    constexpr int width = 1024;
    constexpr int height = 768;
    const glm::mat4 base = Renderer::perspective(width, height) * scene_view();
    ViewAdjustment adjustment;

    // Zooming about a pixel keeps the ground point under it.
    const CursorPosition cursor{700, 300};
    const GroundHit before = cursor_to_ground(cursor, width, height, base);
    ASSERT_TRUE(before.hit);
    // The zooms add up, and each result is compared with the point from before the first one, so
    // drift would accumulate and show. The last value is large enough to end at the minimum zoom.
    for (float notches : {3.0f, -1.0f, 20.0f, -40.0f}) {
        adjustment.zoom_at(cursor.x, cursor.y, notches, width, height);
        // The adjustment multiplies from the left, so it acts on the already projected picture and
        // leaves the camera alone.
        const GroundHit after = cursor_to_ground(cursor, width, height, adjustment.matrix() * base);
        ASSERT_TRUE(after.hit);
        EXPECT_NEAR(after.point.x, before.point.x, 0.01f);
        EXPECT_NEAR(after.point.z, before.point.z, 0.01f);
    }
    EXPECT_FLOAT_EQ(adjustment.get_zoom(), ViewAdjustment::minimum_zoom);

    // After zooming in and panning, every point drawn at a pixel is the point picked there.
    adjustment.reset();
    adjustment.zoom_at(200, 600, 4.0f, width, height);
    adjustment.pan_by(-150, 90, width, height);
    const glm::mat4 adjusted = adjustment.matrix() * base;
    for (const glm::vec3 cell : {glm::vec3(2.5f, 0.0f, 2.5f), glm::vec3(40.5f, 0.0f, 45.5f), glm::vec3(70.5f, 0.0f, 10.5f)}) {
        const glm::vec2 pixel = pixel_of(cell, adjusted, width, height);
        // Picking takes whole pixels, so the projected position is rounded first.
        const GroundHit hit = cursor_to_ground({static_cast<int32_t>(std::lround(pixel.x)),
                                                static_cast<int32_t>(std::lround(pixel.y))},
                                               width, height, adjusted);
        ASSERT_TRUE(hit.hit);
        // Within half a cell: the pixel's rounding moves the point by far less.
        EXPECT_NEAR(hit.point.x, cell.x, 0.5f);
        EXPECT_NEAR(hit.point.z, cell.z, 0.5f);
    }

    // A pan moves the picture with the cursor: the point under the start is under the end.
    const GroundHit start = cursor_to_ground({500, 400}, width, height, adjusted);
    adjustment.pan_by(30, -20, width, height);
    const GroundHit end = cursor_to_ground({530, 380}, width, height, adjustment.matrix() * base);
    EXPECT_NEAR(end.point.x, start.point.x, 0.01f);
    EXPECT_NEAR(end.point.z, start.point.z, 0.01f);
}

TEST(ViewAdjustmentTest, TheRendererFoldsTheAdjustmentIntoTheLastViewProjection)
{
    RecordingRenderer frames(800, 600);
    frames.render(nullptr);
    const glm::mat4 plain = frames.last_view_projection();
    frames.get_view_adjustment().zoom_at(400, 300, 2.0f, 800, 600);
    frames.render(nullptr);
    // Compared exactly, without a tolerance, so the renderer must multiply in this same order.
    // After the reset the plain matrix has to come back unchanged too.
    EXPECT_EQ(frames.last_view_projection(), frames.get_view_adjustment().matrix() * plain);
    frames.get_view_adjustment().reset();
    frames.render(nullptr);
    EXPECT_EQ(frames.last_view_projection(), plain);
}

} // namespace
