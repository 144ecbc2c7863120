/*
 * Checks that reset_process_state() brings the program's global state back to what a fresh process
 * has. Each entry of a table names one global or one setting inside a global, with a function that
 * changes it and a check for its fresh value. The loop resets, confirms the fresh value, changes
 * the piece, confirms that the change is visible, then resets and checks again. A new global that
 * the reset should cover needs its own entry, since nothing here finds it by itself.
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
#include "engine/random.h"
#include "engine/time_tracker.h"
#include "files/serialization_system.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "path_testing/path_tester.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "project_table/process_state.h"
#include "project_two/project_two.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/recording_midi_sink.h"
#include "support/test_project.h"
#include "ui/ui_system.h"
#include "world/cell_size.h"
#include "world/terrain.h"

namespace {

// One piece of process state: how a test or a project leaves it set, and
// whether it is back to how a fresh process has it.
struct Piece {
    std::string name;
    std::function<void()> set;
    // Runs three times per piece, around set and the resets, so it must not set the piece itself.
    // That is why the planner entry asks FindHTNPlanner(), while its setter uses GetHTNPlanner(),
    // which creates one.
    std::function<bool()> is_fresh;
};

// The router piece only tests whether a router is installed, so these answers are never consulted
// by its check.
class StubRouter : public InputRouter {
public:
    bool mouse_over_ui() const override { return true; }
    bool keyboard_over_ui() const override { return true; }
    InputTarget* captured_target() const override { return nullptr; }
    InputTarget* hovered_target() const override { return nullptr; }
};

// Serves as a recognisable address for the sink piece, and as a silent sink while the listener
// piece narrates its probe line.
void narrate_nowhere(std::string_view) {}

TEST(ProcessStateTest, ResetRestoresEveryPieceOfProcessState)
{
    // Static objects can be used in the lambdas without capture and stay valid for as long as the
    // globals hold pointers to them.
    static FakeMouse mouse;
    static StubRouter router;
    static ManualCounter clock;
    static std::vector<std::string> project_log;
    static int bound_calls = 0;
    static int subscribed_calls = 0;
    // Taken from a separate default-seeded generator, so it does not depend on what the global one
    // has already drawn.
    const uint64_t first_fresh_draw = std::mt19937_64()();

    const std::vector<Piece> pieces{
        {"current project", [] { current_project = std::make_unique<TestProject>("P", project_log); },
         [] { return current_project == nullptr; }},
        {"engine", [] { engine = std::make_unique<Engine>(); }, [] { return engine == nullptr; }},
        {"renderer", [] { renderer = std::make_unique<RecordingRenderer>(); }, [] { return renderer == nullptr; }},
        {"working folders", [] { serialization = std::make_unique<SerializationSystem>(); },
         [] { return serialization == nullptr; }},
        {"terrain", [] { terrain = std::make_unique<Terrain>(); }, [] { return terrain == nullptr; }},
        {"agent system", [] { agents = std::make_unique<AgentSystem>(); }, [] { return agents == nullptr; }},
        {"interface", [] { ui = std::make_unique<UISystem>(); }, [] { return ui == nullptr; }},
        {"pather", [] { pather = std::make_unique<AStarPather>(); }, [] { return pather == nullptr; }},
        {"path tester", [] { path_tester = std::make_unique<PathTester>(); },
         [] { return path_tester == nullptr; }},
        {"tree builder", [] { behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>(); },
         [] { return behavior_tree_builder == nullptr; }},
        {"planner", [] { GetHTNPlanner(); }, [] { return FindHTNPlanner() == nullptr; }},
        {"music generator", [] { music_generator = std::make_unique<MusicGenerator>(MusicLibrary{}); },
         [] { return music_generator == nullptr; }},
        {"music inputs", [] { GetMusicInputs(); }, [] { return music_inputs == nullptr; }},
        {"MIDI sequencer",
         [] {
             midi_sequencer =
                 std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(std::make_shared<MidiLog>()));
         },
         [] { return midi_sequencer == nullptr; }},
        {"narration sink", [] { narration_sink = narrate_nowhere; },
         [] { return narration_sink != narrate_nowhere; }},
        {"narration listener", [] { set_narration_listener([](std::string_view) { ++bound_calls; }); },
         [] {
             const int before = bound_calls;
             // The current sink is put aside while the probe line is narrated, so the line is not
             // printed, and put back afterwards so that this check does not change the sink. The
             // listener is still called, which is what the count shows.
             const NarrationSink sink = narration_sink;
             narration_sink = narrate_nowhere;
             narrate("heard?");
             narration_sink = sink;
             return bound_calls == before;
         }},
        {"input interceptor",
         [] {
             input.set_interceptor([](bool, int, bool, bool) {
                 // Shared with the listener and key binding pieces and never cleared, so every
                 // check compares the count before and after its own probe.
                 ++bound_calls;
                 return true;
             });
         },
         [] {
             const int before = bound_calls;
             // A full press and release is dispatched, so a leftover interceptor is called at
             // least once and no key stays down for the pieces that follow.
             input.on_key_message(KEY_B, true);
             input.dispatch_keys();
             input.on_key_message(KEY_B, false);
             input.dispatch_keys();
             return bound_calls == before;
         }},
        {"key bindings", [] { input.bind_key(KEY_A, Trigger::ON_PRESS, [] { ++bound_calls; }); },
         [] {
             const int before = bound_calls;
             // The same key as in the setter: a binding that survived the reset would fire on this
             // press and raise the count.
             input.on_key_message(KEY_A, true);
             input.dispatch_keys();
             input.on_key_message(KEY_A, false);
             input.dispatch_keys();
             return bound_calls == before;
         }},
        {"pointer source and cursor",
         [] {
             // Both values differ from zero, the fresh cursor position, so a position or source
             // that survives the reset is visible.
             mouse.x = 17;
             mouse.y = 23;
             input.set_pointer_source(&mouse);
             input.poll_and_dispatch_mouse();
         },
         [] {
             // The poll comes first because a source that was still attached would move the cursor
             // back to 17, 23 and so reveal itself.
             input.poll_and_dispatch_mouse();
             return input.get_cursor_position().x == 0 && input.get_cursor_position().y == 0;
         }},
        {"router", [] { input.set_router(&router); }, [] { return input.get_router() == nullptr; }},
        {"focus", [] { input.set_focus(false); }, [] { return input.has_focus(); }},
        {"event lists", [] { event_hub.subscribe(Event::MAP_CHANGED, [] { ++subscribed_calls; }); },
         [] {
             const int before = subscribed_calls;
             // A subscriber that outlived the reset gives itself away by raising the count when
             // the event is published.
             event_hub.publish(Event::MAP_CHANGED);
             return subscribed_calls == before;
         }},
        {"process clock", [] { set_system_counter(&clock); }, [] { return &system_counter() != &clock; }},
        {"random generator", [] { random_generator.seed(99); },
         [first_fresh_draw] {
             // Drawing from a copy leaves the global generator where it was. Seeding with 99 gives
             // a different first draw, so the setter is noticed.
             std::mt19937_64 copy = random_generator;
             return copy() == first_fresh_draw;
         }},
        {"cell size", [] { cell_size = 7.0f; }, [] { return cell_size == 1.0f; }},
        {"update length", [] { delta_time = 0.5f; }, [] { return delta_time == 0.0f; }},
        {"available methods", [] { available_methods.insert(2); }, [] { return available_methods.empty(); }},
        {"start and goal texts",
         [] {
             // The content of the texts is not examined; they only have to be non-empty for the
             // check to notice them.
             start_text = "[1, 2]";
             goal_text = "[3, 4]";
         },
         [] { return start_text.empty() && goal_text.empty(); }},
        {"time trackers",
         [] {
             for (TimeTracker* tracker : {&pathing_time, &final_pathing_time, &analysis_time}) {
                 // A completed start and stop leaves a text in the tracker, and the check below
                 // accepts only three empty texts.
                 tracker->start();
                 tracker->stop();
             }
         },
         [] {
             return pathing_time.get_text().empty() && final_pathing_time.get_text().empty() &&
                    analysis_time.get_text().empty();
         }},
    };

    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        testing::internal::CaptureStdout();
        // Resetting first makes each piece independent of the entries before it and of other tests
        // that ran in the same process.
        reset_process_state();
        ASSERT_TRUE(piece.is_fresh()) << "a fresh process already differs";
        piece.set();
        // Must be read before the second reset. It guards against a check that cannot fail:
        // without it, a setter with no effect would make the reset look as if it worked.
        const bool set_shows = !piece.is_fresh();
        reset_process_state();
        // Ends the capture and drops the text, so that the messages of the expectations below are
        // printed normally.
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(set_shows) << "setting the piece is not seen";
        EXPECT_TRUE(piece.is_fresh()) << "the reset leaves it set";
    }
}

} // namespace
