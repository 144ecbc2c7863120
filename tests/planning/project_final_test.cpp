/*
 * Starts the whole Final Project in a headless process and checks its start-up, its mouse clicks
 * and its exit zone. SetUp() swaps in a recording MIDI sink, an empty music library and a fake
 * mouse before the project begins, then keeps direct pointers to the terrain, interface and agent.
 * Clicks travel the real route: a world point is projected with the camera of a freshly rendered
 * frame, the mouse is polled, and the project handles the button. Searches are counted through the
 * event hub, which is how a test tells whether a click made the agent walk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/process_context.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "planning/player_pathing_agent.h"
#include "planning/project_final.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/recording_midi_sink.h"
#include "ui/ui_system.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// The Final Project over the shipped content, with the MIDI port replaced by
// a log and a generator without n-gram material.
class ProjectFinalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = Project::PROJECT_FINAL};
        // Runs once the context exists but before the project does, so the project's first MIDI
        // messages already reach the recording sink.
        settings.before_project = [this] {
            context().midi_sequencer = std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(midi));
            // Drops anything logged while the sequencer was being constructed, leaving just what
            // the project sends. The log is shared with the sink, so it stays readable here after
            // the sequencer has moved into the context.
            midi->clear();
            context().music_generator = std::make_unique<MusicGenerator>(MusicLibrary{});
            context().input.set_pointer_source(&mouse);
        };
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << log;
        // Cuts off the engine's own start-up text. If the heading is missing, find() returns npos
        // and min() turns that into the log's length, giving an empty string where substr() would
        // otherwise throw.
        log = log.substr(std::min(log.size(), log.find("Initializing Final Project...")));
        project = dynamic_cast<ProjectFinal*>(process.engine().get_project());
        ASSERT_NE(project, nullptr);
        terrain = project->get_world().terrain.get();
        ui = project->get_world().ui.get();
        agent = project->get_agent();
        // Subscribed after the start, so searches made during start-up are not counted.
        project->get_world().events.subscribe(Event::PATH_SEARCH_STARTED, [this] { ++searches; });
    }

    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    // Points the cursor at the centre of a cell (or any world point) as the
    // last frame showed it, then clicks.
    void click_at(const glm::vec3& point)
    {
        Renderer& renderer = process.renderer();
        // Rendering first brings last_view_projection() up to date with the current camera; an
        // older matrix would put the cursor on the wrong cell.
        renderer.render(project);
        const glm::vec4 clip = renderer.last_view_projection() * glm::vec4(point, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        // Maps -1..1 to a 1024 by 768 window. Screen rows grow downwards, so y is flipped: ndc (0,
        // 0.5) becomes x = 512, y = 192.
        mouse.x = static_cast<int>((ndc.x + 1.0f) * 0.5f * 1024.0f);
        mouse.y = static_cast<int>((1.0f - ndc.y) * 0.5f * 768.0f);
        // The click carries no position of its own, so the new cursor position has to be polled
        // before it.
        context().input.poll_and_dispatch_mouse();
        testing::internal::CaptureStdout();
        project->on_left_click();
        testing::internal::GetCapturedStdout();
    }

    void update()
    {
        testing::internal::CaptureStdout();
        // A step of zero seconds lets the project react to where the agent stands without any time
        // passing.
        project->update(0.0f);
        testing::internal::GetCapturedStdout();
    }

    HeadlessProcess process;
    // The terrain, interface, project and agent pointers are borrowed from the running process and
    // must not be used after process.stop().
    Terrain* terrain = nullptr;
    UISystem* ui = nullptr;
    std::shared_ptr<MidiLog> midi = std::make_shared<MidiLog>();
    FakeMouse mouse;
    ProjectFinal* project = nullptr;
    PlayerPathingAgent* agent = nullptr;
    std::string log;
    int searches = 0;
};

TEST_F(ProjectFinalTest, StartSetsUpTheMusicMapAgentAndInterface)
{
    EXPECT_EQ(log.rfind("Initializing Final Project...\n", 0), 0u) << log;

    // Raw MIDI messages, compared in order. A first byte of 0xBn sets a controller and 0xCn a
    // program on channel n, counted from 0: {0xB9, 7, 100} sets controller 7, the volume, to 100
    // on channel 9, and {0xC0, 81} selects program 81 on channel 0.
    const MidiLog expected{{0xB9, 7, 100}, {0xB9, 10, 64}, {0xC0, 81},    {0xB0, 7, 75},  {0xB0, 10, 30},
                           {0xC1, 32},     {0xB1, 7, 85},  {0xB1, 10, 127}, {0xC2, 0},     {0xC3, 0},
                           {0xB2, 7, 120}, {0xB3, 7, 127}, {0xB2, 10, 0},  {0xB3, 10, 0}};
    EXPECT_EQ(*midi, expected);

    EXPECT_EQ(terrain->get_current_map(), ProjectFinal::puzzle_map);
    EXPECT_TRUE(terrain->pathfinding_layer.is_enabled());
    EXPECT_EQ(terrain->world_to_cell(agent->get_position()), puzzle_start_cell);
    EXPECT_FALSE(agent->has_htn_control());
    EXPECT_EQ(ui->get_elements().size(), 9u);

    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(project->get_celebration_cells().empty());
    for (const GridPos& cell : project->get_celebration_cells()) {
        EXPECT_LT(cell.row, 5);
        EXPECT_EQ(terrain->tile_type_layer.get_value(cell.row, cell.col), NO_TILE);
    }
}

TEST_F(ProjectFinalTest, ClicksWalkOnlyToOpenCellsUnderHumanControl)
{
    struct Case {
        const char* what;
        GridPos cell;
        bool planner_in_control;
        bool walks;
    };
    // The first and last rows use the same cell and differ only in who is in control, so the
    // difference in outcome can come from nothing else.
    const Case cases[] = {
        {"floor", {.col = 20, .row = 30}, false, true},
        {"wall", {.col = 12, .row = 38}, false, false},
        {"closed orange door", {.col = 8, .row = 27}, false, false},
        {"off the map", {.col = 60, .row = 20}, false, false},
        {"floor under the planner", {.col = 20, .row = 30}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.planner_in_control != agent->has_htn_control()) {
            agent->toggle_control();
        }
        // The counter runs for the whole test, so it starts again from zero for each click.
        searches = 0;
        click_at(terrain->cell_to_world(c.cell));
        EXPECT_EQ(searches > 0, c.walks);
    }
}

TEST_F(ProjectFinalTest, TheExitZoneShowsTheHiddenTilesAndLeavingHidesThem)
{
    const std::vector<GridPos>& hidden = project->get_celebration_cells();
    const auto shown = [&] {
        for (const GridPos& cell : hidden) {
            if (terrain->tile_type_layer.get_value(cell.row, cell.col) != PURPLE_PLATE_RELEASED) {
                return false;
            }
        }
        return true;
    };
    // Rows 6 to 8 of the exit column form the zone. Row 5, used further down, is the nearest cell
    // above it and already counts as having left.
    for (int32_t row : {6, 7, 8}) {
        agent->set_position(terrain->cell_to_world(row, ProjectFinal::exit_cell.col));
        update();
        EXPECT_TRUE(shown()) << "row " << row;
    }
    agent->set_position(terrain->cell_to_world(5, ProjectFinal::exit_cell.col));
    update();
    EXPECT_EQ(terrain->tile_type_layer.get_value(hidden.front().row, hidden.front().col), NO_TILE);
}

} // namespace
