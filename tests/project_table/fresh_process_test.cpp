/*
 * Shows that nothing set in one run leaks into another, where a run is a TestWorld with its own
 * process context and world. A table pairs each piece of state with a function that sets it and a
 * check that recognises its fresh value. One loop takes every entry through four checks: before
 * setting, after setting, in a second run alongside the first, and in a new run after the first
 * has ended. State added to the process or the world is covered only once it has an entry here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/agent_system.h"
#include "behavior/behavior_tree_builder.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/process_context.h"
#include "engine/time_tracker.h"
#include "files/serialization_system.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "path_testing/path_tester.h"
#include "pathfinding/astar_pather.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "project_table/project_table.h"
#include "project_two/project_two.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/recording_midi_sink.h"
#include "support/test_project.h"
#include "support/test_world.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

namespace {

// One piece of state of a process or of a run: how a test or a project leaves
// it set in its run, and whether a run has it as a fresh process and world do.
struct Piece {
    std::string name;
    std::function<void(TestWorld&)> set;
    // Called twice on the changed run, before and after set, so a check must not leave the piece
    // set itself. It may have other side effects, such as creating a planner or sending key
    // messages.
    std::function<bool(TestWorld&)> is_fresh;
};

// Only the address of this router matters here: its piece asks whether get_router() is null, so
// the answers below merely satisfy the interface.
class StubRouter : public InputRouter {
public:
    bool mouse_over_ui() const override { return true; }
    bool keyboard_over_ui() const override { return true; }
    InputTarget* captured_target() const override { return nullptr; }
    InputTarget* hovered_target() const override { return nullptr; }
};

// Counts the lines that reach the sink below, which lets the narration check see whether that sink
// is installed by narrating one line and comparing the count.
int sunk_lines = 0;
void narrate_nowhere(std::string_view)
{
    ++sunk_lines;
}

// The running project as Project Two, if it is one.
const ProjectTwo* running_project_two(TestWorld& run)
{
    // A run without an engine, without a project or with another kind of project gives null, since
    // dynamic_cast passes null through and yields null on a mismatch.
    const Engine* engine = run.process().engine.get();
    return engine ? dynamic_cast<const ProjectTwo*>(engine->get_project()) : nullptr;
}

// A new ProgramContext with a new World is how a run starts from nothing: one
// beside a run that changed a piece, and one after it ended, have none of it.
TEST(FreshProcessTest, ANewProcessAndWorldStartWithoutWhatAnotherRunSet)
{
    // These objects are static so that the lambdas in the table can use them without capturing,
    // and so that they outlive every run that is handed a pointer or reference to them.
    static FakeMouse mouse;
    static StubRouter router;
    static ManualCounter clock;
    static std::vector<std::string> project_log;
    static int bound_calls = 0;
    static int subscribed_calls = 0;
    // The first number of a default-seeded generator, computed apart from any run, is the
    // yardstick for an unused random generator.
    const uint64_t first_fresh_draw = std::mt19937_64()();

    const std::vector<Piece> pieces{
        {"current project",
         [](TestWorld& run) {
             // The project lives in the engine, so an engine must exist first, and the factory
             // must be in place before allocate_project() asks it for the project.
             std::unique_ptr<Engine>& engine = run.process().engine;
             if (!engine) {
                 engine = std::make_unique<Engine>();
             }
             engine->set_project_factory(
                 [](Project::Type) { return std::make_unique<TestProject>("P", project_log); });
             engine->allocate_project();
         },
         [](TestWorld& run) { return !run.process().engine || run.process().engine->get_project() == nullptr; }},
        {"engine", [](TestWorld& run) { run.process().engine = std::make_unique<Engine>(); },
         [](TestWorld& run) { return run.process().engine == nullptr; }},
        {"renderer", [](TestWorld& run) { run.process().renderer = std::make_unique<RecordingRenderer>(); },
         [](TestWorld& run) { return run.process().renderer == nullptr; }},
        {"working folders",
         [](TestWorld& run) { run.process().serialization = std::make_unique<SerializationSystem>(); },
         [](TestWorld& run) { return run.process().serialization == nullptr; }},
        {"terrain", [](TestWorld& run) { run.world.terrain = std::make_unique<Terrain>(run.world.events); },
         [](TestWorld& run) { return run.world.terrain == nullptr; }},
        {"agent system", [](TestWorld& run) { run.world.agents = std::make_unique<AgentSystem>(run.world); },
         [](TestWorld& run) { return run.world.agents == nullptr; }},
        {"interface", [](TestWorld& run) { run.world.ui = std::make_unique<UISystem>(); },
         [](TestWorld& run) { return run.world.ui == nullptr; }},
        {"pather", [](TestWorld& run) { run.world.pather = std::make_unique<AStarPather>(run.world); },
         [](TestWorld& run) { return run.world.pather == nullptr; }},
        {"path tester", [](TestWorld& run) { run.world.path_tester = std::make_unique<PathTester>(run.world); },
         [](TestWorld& run) { return run.world.path_tester == nullptr; }},
        {"tree builder",
         [](TestWorld& run) { run.world.behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>(); },
         [](TestWorld& run) { return run.world.behavior_tree_builder == nullptr; }},
        {"planner", [](TestWorld&) { GetHTNPlanner(); },
         [](TestWorld& run) { return run.process().planner == nullptr && FindHTNPlanner() == nullptr; }},
        {"music generator",
         [](TestWorld& run) { run.process().music_generator = std::make_unique<MusicGenerator>(MusicLibrary{}); },
         [](TestWorld& run) { return run.process().music_generator == nullptr; }},
        {"music inputs", [](TestWorld&) { GetMusicInputs(); },
         [](TestWorld& run) { return run.process().music_inputs == nullptr; }},
        {"MIDI sequencer",
         [](TestWorld& run) {
             // The sequencer gets a recording sink, so the piece needs no real MIDI device.
             run.process().midi_sequencer =
                 std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(std::make_shared<MidiLog>()));
         },
         [](TestWorld& run) { return run.process().midi_sequencer == nullptr; }},
        // The planner's narration: the run's planner (a new one in a fresh
        // process) narrates through the log, to nobody else.
        {"narration sink", [](TestWorld&) { GetHTNPlanner().GetNarration().set_sink(narrate_nowhere); },
         [](TestWorld&) {
             // The sink is recognised by its effect: one narrated line raises sunk_lines if
             // narrate_nowhere is installed. GetHTNPlanner() creates the planner if the run has
             // none, so a fresh process is tested through a new planner.
             const int before = sunk_lines;
             GetHTNPlanner().GetNarration().narrate("sunk?");
             return sunk_lines == before;
         }},
        {"narration listener",
         [](TestWorld&) {
             GetHTNPlanner().GetNarration().set_listener([](std::string_view) { ++bound_calls; });
         },
         [](TestWorld&) {
             // The counter is shared by several pieces and never set back to zero, so only the
             // difference across this one narrated line says anything.
             const int before = bound_calls;
             GetHTNPlanner().GetNarration().narrate("heard?");
             return bound_calls == before;
         }},
        {"input interceptor",
         [](TestWorld& run) {
             // The interceptor counts each call and returns true; the count is all that the check
             // looks at.
             run.process().input.set_interceptor([](bool, int, bool, bool) {
                 ++bound_calls;
                 return true;
             });
         },
         [](TestWorld& run) {
             InputSystem& input = run.process().input;
             const int before = bound_calls;
             // One press and one release go through the dispatcher, each dispatched on its own, so
             // an installed interceptor is bound to be called and the key is not left held down.
             input.on_key_message(KEY_B, true);
             input.dispatch_keys();
             input.on_key_message(KEY_B, false);
             input.dispatch_keys();
             return bound_calls == before;
         }},
        {"key bindings",
         [](TestWorld& run) { run.process().input.bind_key(KEY_A, Trigger::ON_PRESS, [] { ++bound_calls; }); },
         [](TestWorld& run) {
             InputSystem& input = run.process().input;
             const int before = bound_calls;
             // The binding fires on press, so the first dispatch alone would show it; the release
             // that follows leaves the key up for any later check on the same run.
             input.on_key_message(KEY_A, true);
             input.dispatch_keys();
             input.on_key_message(KEY_A, false);
             input.dispatch_keys();
             return bound_calls == before;
         }},
        {"pointer source and cursor",
         [](TestWorld& run) {
             // Neither coordinate is zero, so a cursor left behind by this mouse cannot be
             // mistaken for the fresh position at 0, 0.
             mouse.x = 17;
             mouse.y = 23;
             run.process().input.set_pointer_source(&mouse);
             run.process().input.poll_and_dispatch_mouse();
         },
         [](TestWorld& run) {
             InputSystem& input = run.process().input;
             // Polling before reading makes a leftover pointer source show up too: it would put
             // the cursor at 17, 23 again even if the stored position had been cleared.
             input.poll_and_dispatch_mouse();
             return input.get_cursor_position().x == 0 && input.get_cursor_position().y == 0;
         }},
        {"router", [](TestWorld& run) { run.process().input.set_router(&router); },
         [](TestWorld& run) { return run.process().input.get_router() == nullptr; }},
        {"focus", [](TestWorld& run) { run.process().input.set_focus(false); },
         [](TestWorld& run) { return run.process().input.has_focus(); }},
        {"event lists",
         [](TestWorld& run) { run.world.events.subscribe(Event::MAP_CHANGED, [] { ++subscribed_calls; }); },
         [](TestWorld& run) {
             // Subscriptions are not inspected directly; publishing the event reveals a leftover
             // one, because its handler raises the count.
             const int before = subscribed_calls;
             run.world.events.publish(Event::MAP_CHANGED);
             return subscribed_calls == before;
         }},
        {"process clock", [](TestWorld& run) { run.process().counter = &clock; },
         [](TestWorld&) { return &system_counter() != &clock; }},
        {"random generator", [](TestWorld& run) { run.process().random.seed(99); },
         [first_fresh_draw](TestWorld& run) {
             // The draw is made on a copy, so the check does not advance the run's own generator
             // and can be repeated with the same result.
             std::mt19937_64 copy = run.process().random;
             return copy() == first_fresh_draw;
         }},
        // The cell size a map gives its terrain and, through the terrain's
        // drawing, the renderer that scales arrows by it.
        {"cell size",
         [](TestWorld& run) {
             // The order matters: the renderer has to exist before draw() passes it the cell size,
             // and the terrain has its size only after change_map() has loaded a map.
             if (!run.process().renderer) {
                 run.process().renderer = std::make_unique<RecordingRenderer>();
             }
             run.world.terrain = std::make_unique<Terrain>(run.world.events);
             run.world.terrain->initialize({});
             run.world.terrain->change_map(0); // the built-in 40 x 40 map
             run.world.terrain->draw();
         },
         [](TestWorld& run) {
             const Terrain* terrain = run.world.terrain.get();
             const Renderer* renderer = run.process().renderer.get();
             // A missing terrain or renderer counts as fresh. Where one exists its size must be 1,
             // so a size left in either of the two is enough to fail the check.
             return (!terrain || terrain->get_cell_size() == 1.0f) && (!renderer || renderer->get_cell_size() == 1.0f);
         }},
        {"update length", [](TestWorld& run) { run.world.delta_time = 0.5f; },
         [](TestWorld& run) {
             // The update length exists in two places, the world and the engine, and both must be
             // 0; an absent engine has none to compare.
             const Engine* engine = run.process().engine.get();
             return run.world.delta_time == 0.0f && (!engine || engine->get_delta_time() == 0.0f);
         }},
        {"available methods", [](TestWorld& run) { run.world.available_methods.insert(2); },
         [](TestWorld& run) { return run.world.available_methods.empty(); }},
        {"start and goal texts",
         [](TestWorld& run) {
             // The real Project Two is run through initialize and finalize here, because the texts
             // belong to the project object. They must still be there after finalize(), or the
             // loop reports that setting the piece is not seen.
             ProcessContext& process = run.process();
             process.serialization = std::make_unique<SerializationSystem>();
             process.serialization->initialize_from(TESSALY_CONTENT_DIR);
             process.engine = std::make_unique<Engine>();
             process.engine->set_project_factory(create_project);
             process.engine->select_start_project(Project::PROJECT_TWO);
             if (process.engine->allocate_project()) {
                 process.engine->get_project()->initialize();
                 process.engine->get_project()->finalize();
             }
         },
         [](TestWorld& run) {
             // No running Project Two means there are no texts at all, which is the fresh case;
             // otherwise both texts must be empty.
             const ProjectTwo* two = running_project_two(run);
             return !two || (two->get_start_text().empty() && two->get_goal_text().empty());
         }},
        {"time trackers",
         [](TestWorld& run) {
             for (TimeTracker* tracker :
                  {&run.world.pathing_time, &run.world.final_pathing_time, &run.world.analysis_time}) {
                 // One start and stop gives a tracker a text to report. The check wants all three
                 // texts empty, so a single tracker that kept its text is caught.
                 tracker->start();
                 tracker->stop();
             }
         },
         [](TestWorld& run) {
             return run.world.pathing_time.get_text().empty() && run.world.final_pathing_time.get_text().empty() &&
                    run.world.analysis_time.get_text().empty();
         }},
    };

    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        // Some pieces may print while they are set or checked. Google Test allows one stdout
        // capture at a time, so each way out of this loop body has to end the capture.
        testing::internal::CaptureStdout();
        bool set_shows = false;
        bool fresh_beside = false;
        {
            TestWorld changed;
            const bool fresh_at_start = piece.is_fresh(changed);
            piece.set(changed);
            // Taken before the second run exists, since that run becomes the current one and calls
            // without a run argument, such as GetHTNPlanner(), would then reach its process
            // instead. It also proves that the check can fail; one that always said "fresh" would
            // pass the rest.
            set_shows = !piece.is_fresh(changed);
            {
                // Built while the changed run is still alive, which catches state shared by both,
                // such as a global that is cleaned up only when a run ends.
                TestWorld beside; // current until it goes
                fresh_beside = piece.is_fresh(beside);
            }
            if (!fresh_at_start) {
                // The capture has to end before FAIL() leaves the test; otherwise it would stay
                // open and swallow the message.
                testing::internal::GetCapturedStdout();
                FAIL() << "a fresh process and world already differ";
            }
        }
        // The changed run is destroyed by now, so this one catches what its teardown left behind.
        TestWorld after;
        const bool fresh_after = piece.is_fresh(after);
        // The results were stored in flags so that the expectations come after the capture, where
        // their messages reach the console.
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(set_shows) << "setting the piece is not seen";
        EXPECT_TRUE(fresh_beside) << "a new process and world beside the run start with it set";
        EXPECT_TRUE(fresh_after) << "a new process and world after the run start with it set";
    }
}

} // namespace
