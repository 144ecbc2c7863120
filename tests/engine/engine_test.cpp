/*
 * Drives the engine by hand: tests advance a manual counter, call tick(), and read the outcome
 * from a recording renderer, a queue of quit requests and a log the test projects write to.
 * Project switches show up as the order of log entries. The event hub tests use a hub of their own
 * and check the order and lifetime of subscriptions. The start-up tests hand run_program() a set
 * of replaceable steps that log as they run, then compare the exit code and how far the log got.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/main_loop.h"
#include "engine/process_context.h"
#include "engine/startup.h"
#include "project_table/program_context.h"
#include "rendering/recording_renderer.h"
#include "support/test_project.h"

namespace {

constexpr uint64_t kFrequency = 10'000'000; // one count = 100 ns


class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests advance this object after the engine is built on it, so it has to exist first and
        // outlive the engine. Being declared above program, it is destroyed after it.
        counter = std::make_unique<ManualCounter>(kFrequency, 1'000);
        engine = std::make_unique<Engine>(*counter);
        auto recording = std::make_unique<RecordingRenderer>();
        // Taken before the move, which leaves recording null; frames stays valid as long as
        // renderer keeps this object.
        frames = recording.get();
        renderer = std::move(recording);
        engine->set_quit_poster([this](int code) { pump.post_quit(code); });
        engine->set_project_factory([this](Project::Type type) {
            // The enum value goes into the name and counts from zero, so PROJECT_ONE logs as p0
            // and PROJECT_TWO as p1.
            auto project = std::make_unique<TestProject>("p" + std::to_string(type), log);
            // Entries stay when the engine lets go of a project, so an older pointer may dangle;
            // use back() right after a creation, or only the size.
            created.push_back(project.get());
            if (type == fail_type) {
                project->initialize_result = false;
            }
            return project;
        });
    }

    // The event lists of the running project's world.
    EventHub& event_hub() { return static_cast<TestProject&>(*engine->get_project()).get_world().events; }

    std::unique_ptr<ManualCounter> counter;
    RecordingRenderer* frames = nullptr;
    QuitOnlyPump pump;
    std::vector<std::string> log;
    std::vector<TestProject*> created;
    // Matches no project type, so projects initialize successfully until a test sets it.
    int fail_type = -1;
    // A fresh process of the test's own; it goes first, ending the project (which still logs).
    ProgramContext program;
    // These refer into program and must be declared after it, because members are initialized in
    // declaration order.
    std::unique_ptr<Engine>& engine = program.get().engine;
    std::unique_ptr<Renderer>& renderer = program.get().renderer;
    InputSystem& input = program.get().input;
};

TEST_F(EngineTest, StallIsClampedToOneUpdateOfATenthOfASecond)
{
    // Two seconds pass, yet the tick runs a single update of 0.1 s.
    counter->advance(2 * kFrequency);
    engine->tick();
    EXPECT_EQ(engine->get_frame_count(), 1u);
    EXPECT_FLOAT_EQ(engine->get_delta_time(), 0.1f);

    // The 1.9 s cut off above must not be carried over, or this delta would be 0.1 again. Integer
    // division gives 166,666 counts, or 0.0166666 s, hence the tolerance.
    counter->advance(kFrequency / 60);
    engine->tick();
    EXPECT_EQ(engine->get_frame_count(), 2u);
    EXPECT_NEAR(engine->get_delta_time(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(EngineTest, FpsTextCountsUpdatesOfTheLastWholeSecond)
{
    // Steps of exactly 0.1 s lose nothing to the clamp. Nine of them make 0.9 s, so the text stays
    // "0" until the tenth completes the second.
    for (int i = 0; i < 9; ++i) {
        counter->advance(kFrequency / 10);
        engine->tick();
        EXPECT_EQ(engine->get_fps_text(), "0");
    }
    counter->advance(kFrequency / 10);
    engine->tick();
    EXPECT_EQ(engine->get_fps_text(), "10");
}

TEST_F(EngineTest, FramesAreDrawnOnlyAfterTheFirstUpdateAndWhileRendering)
{
    // Suspended before any update has run, the tick must neither update nor present.
    engine->suspend();
    engine->tick();
    EXPECT_EQ(frames->frames_presented(), 0);
    EXPECT_EQ(engine->get_frame_count(), 0u);
    EXPECT_EQ(engine->get_fps_text(), "0");

    engine->resume();
    counter->advance(1000);
    engine->tick();
    EXPECT_EQ(frames->frames_presented(), 1);
}

TEST_F(EngineTest, ResumeRestartsUpdatesWithoutCountingSuspendedTime)
{
    counter->advance(1000);
    engine->tick();
    engine->suspend();
    // If these 30 s were counted, the next delta would be clamped to 0.1; the 0.01 expected below
    // is just the 100,000 counts after resume().
    counter->advance(30 * kFrequency);
    engine->tick();
    EXPECT_EQ(engine->get_frame_count(), 1u);

    engine->resume();
    EXPECT_TRUE(engine->is_running());
    EXPECT_TRUE(engine->is_rendering());
    counter->advance(kFrequency / 100);
    engine->tick();
    EXPECT_EQ(engine->get_frame_count(), 2u);
    EXPECT_NEAR(engine->get_delta_time(), 0.01f, 1e-6f);
}

TEST_F(EngineTest, SwitchRequestedDuringUpdateRunsAfterThatTicksFrame)
{
    // Only makes the project: the expected log starts at p3.update, with no p3.initialize before
    // it.
    ASSERT_TRUE(engine->allocate_project());
    auto* first = created.back();
    first->on_update = [&] {
        // Both requests wait until the frame is done and the later one replaces the earlier.
        // PROJECT_ONE is never created, so created holds just p3 and p1.
        engine->change_project(Project::PROJECT_ONE);
        engine->change_project(Project::PROJECT_TWO);
    };
    counter->advance(1000);
    engine->tick();

    EXPECT_EQ(frames->frames_presented(), 1);
    EXPECT_EQ(engine->get_project_type(), Project::PROJECT_TWO);
    const std::vector<std::string> expected{"p3.update", "p3.shutdown", "p1.initialize", "p1.finalize"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(created.size(), 2u);
}

TEST_F(EngineTest, SwitchEmptiesBindingsAndEventLists)
{
    ASSERT_TRUE(engine->allocate_project());
    int calls = 0;
    event_hub().subscribe(Event::MAP_CHANGED, [&] { ++calls; });
    input.bind_key(KEY_F2, Trigger::ON_PRESS, [&] { ++calls; });
    engine->change_project(Project::PROJECT_THREE);
    counter->advance(1000);
    engine->tick();

    // Looked up again because the project was replaced; a reference kept from before the tick
    // would belong to the old one.
    event_hub().publish(Event::MAP_CHANGED);
    input.on_key_message(KEY_F2, true);
    input.dispatch_keys();
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineTest, FailedSwitchStopsTheEngineOnError)
{
    ASSERT_TRUE(engine->allocate_project());
    // Set after the first allocation, so only the project being switched to fails.
    fail_type = Project::PROJECT_ONE;
    engine->change_project(Project::PROJECT_ONE);
    counter->advance(1000);
    engine->tick();

    EXPECT_TRUE(engine->is_stopped_on_error());
    EXPECT_FALSE(engine->is_running());
    // Starts at a value other than the expected 0, which proves that the pump wrote it. The posted
    // code is 0 even here; the error shows in is_stopped_on_error().
    int code = -1;
    EXPECT_EQ(pump.pump_one(code), MessagePump::Result::QUIT);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.back(), "p0.initialize"); // no finalize after a failed initialize
}

TEST_F(EngineTest, StopEngineTwicePostsTwoQuitRequestsAndTheLoopEndsAtTheFirst)
{
    engine->stop_engine();
    engine->stop_engine();
    // Both quits are already queued, so the loop ends by taking the first. The second is still
    // there for pump_one() below.
    EXPECT_EQ(run_main_loop(*engine, pump), 0);
    int code = -1;
    EXPECT_EQ(pump.pump_one(code), MessagePump::Result::QUIT);
    EXPECT_EQ(pump.pump_one(code), MessagePump::Result::NONE);
}

TEST(EventHubTest, CallbacksRunInRegistrationOrderPerEvent)
{
    EventHub hub;
    std::string order;
    hub.subscribe(Event::PATH_SEARCH_STARTED, [&] { order += "a"; });
    hub.subscribe(Event::PATH_SEARCH_STARTED, [&] { order += "b"; });
    // Never published, so an "x" in order would mean that events share subscribers.
    hub.subscribe(Event::PATH_SEARCH_FINISHED, [&] { order += "x"; });
    hub.publish(Event::PATH_SEARCH_STARTED);
    EXPECT_EQ(order, "ab");
    hub.clear_subscriptions();
    hub.publish(Event::PATH_SEARCH_STARTED);
    EXPECT_EQ(order, "ab");
}

TEST(EventHubTest, AScopedSubscriptionEndsWithItsToken)
{
    EventHub hub;
    std::string order;
    hub.subscribe(Event::MAP_CHANGED, [&] { order += "a"; });
    {
        ScopedSubscription token = hub.subscribe_scoped(Event::MAP_CHANGED, [&] { order += "b"; });
        // The subscription follows the token into moved. Both objects end with this block, and the
        // emptied one must not disturb the hub. The first publish adds "ab", the second only "a".
        ScopedSubscription moved = std::move(token);
        hub.publish(Event::MAP_CHANGED);
        EXPECT_EQ(hub.subscriber_count(Event::MAP_CHANGED), 2u);
    }
    hub.publish(Event::MAP_CHANGED);
    EXPECT_EQ(order, "aba");
    EXPECT_EQ(hub.subscriber_count(Event::MAP_CHANGED), 1u);
}

// A subscriber that goes away while the event is published (an agent removed
// by another's map-change callback) is not called afterwards, and one added
// meanwhile waits for the next publish.
TEST(EventHubTest, SubscriptionsEndedOrAddedDuringAPublishTakeEffectSafely)
{
    EventHub hub;
    std::string order;
    // Created empty because the first callback needs something to reset before the "b"
    // subscription exists. "b" has to be registered second, so that "a" runs first and can end it.
    auto later = std::make_unique<ScopedSubscription>();
    hub.subscribe(Event::MAP_CHANGED, [&] {
        order += "a";
        later.reset();
        hub.subscribe(Event::MAP_CHANGED, [&] { order += "c"; });
    });
    *later = hub.subscribe_scoped(Event::MAP_CHANGED, [&] { order += "b"; });
    hub.publish(Event::MAP_CHANGED);
    EXPECT_EQ(order, "a");
    // What remains is "a" and the newly added "c"; "b" is gone.
    EXPECT_EQ(hub.subscriber_count(Event::MAP_CHANGED), 2u);
}

// Start-up with test projects: exit codes and the order of the steps.
class StartupTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture and read folders_ok and initialize_ok when they run. The
    // fixture must therefore outlive the returned steps.
    StartupSteps make_steps()
    {
        StartupSteps steps;
        steps.create_renderer = [this] {
            log.push_back("renderer");
            return std::make_unique<RecordingRenderer>();
        };
        steps.start_serialization = [this] {
            log.push_back("folders");
            return folders_ok;
        };
        steps.create_window = [this] {
            log.push_back("window");
            return true;
        };
        steps.project_factory = [this](Project::Type type) {
            auto project = std::make_unique<TestProject>("p" + std::to_string(type), log);
            project->initialize_result = initialize_ok;
            // Stops the engine at the first update, so that run_program() returns; otherwise its
            // loop would have no reason to end.
            project->on_update = [] { context().engine->stop_engine(); };
            return project;
        };
        // Only logs, so a failing start-up does not block the test; "key" appears in the log on
        // the failure paths.
        steps.wait_for_key = [this] { log.push_back("key"); };
        steps.pump = &pump;
        steps.counter = &counter;
        return steps;
    }

    std::vector<std::string> log;
    bool folders_ok = true;
    bool initialize_ok = true;
    QuitOnlyPump pump;
    ManualCounter counter{kFrequency, 0};
    // A fresh process of the test's own, ended before what the program refers to.
    ProgramContext program;
};

TEST_F(StartupTest, NormalRunEndsWithExitCodeZero)
{
    auto steps = make_steps();
    EXPECT_EQ(run_program(steps), 0);
    const std::vector<std::string> expected{"renderer", "folders", "window", "p3.initialize",
                                            "p3.finalize", "p3.update", "p3.shutdown"};
    EXPECT_EQ(log, expected);
}

TEST_F(StartupTest, FailingInitializeGivesNoFinalizeAndMinusTwoAfterAKey)
{
    initialize_ok = false;
    auto steps = make_steps();
    EXPECT_EQ(run_program(steps), -2);
    // A project that failed to initialize gets no shutdown either.
    const std::vector<std::string> expected{"renderer", "folders", "window", "p3.initialize", "key"};
    EXPECT_EQ(log, expected);
}

TEST_F(StartupTest, FailingFolderSearchStopsBeforeTheWindow)
{
    folders_ok = false;
    auto steps = make_steps();
    EXPECT_EQ(run_program(steps), -2);
    const std::vector<std::string> expected{"renderer", "folders", "key"};
    EXPECT_EQ(log, expected);
}

TEST_F(StartupTest, MissingSceneFailsAllocationWithMinusTwo)
{
    auto steps = make_steps();
    // Without a factory no project can be made, which stands for the missing scene.
    steps.project_factory = nullptr;
    // Capturing must begin before the run; GetCapturedStdout() ends it and returns the text.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_program(steps), -2);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Failed to allocate project: "), std::string::npos);
}

TEST_F(StartupTest, ProcessorCheckFailureExitsWithOne)
{
    auto steps = make_steps();
    // The check comes before the other steps: nothing is logged, not even the wait for a key, and
    // the code is 1 instead of -2.
    steps.check_processor = [] { return false; };
    EXPECT_EQ(run_program(steps), 1);
    EXPECT_TRUE(log.empty());
}

} // namespace
