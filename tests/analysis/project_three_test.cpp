/*
 * Drives the whole project headless, from start log to map changes, and checks what its toggles,
 * sliders and clicks do to the layers and agents. start() writes the maps to a scratch folder,
 * launches the process and fills the fixture's pointers, so it has to come first in a test. After
 * that tick() moves the manual clock and the engine together, and click() turns a cell into cursor
 * pixels through the last recorded camera. Several tests count frames from the start, so an extra
 * tick in them shifts the expected numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "agents/agent_system.h"
#include "analysis/enemy_agent.h"
#include "analysis/line_of_sight.h"
#include "analysis/project_three.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/process_context.h"
#include "engine/random.h"
#include "engine/time_tracker.h"
#include "project_table/headless_process.h"
#include "project_table/project_table.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"
#include "ui/ui_system.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using Rows = std::vector<std::string>;

// Project Three running under the engine's tick with a hand-driven clock, a
// recording renderer and a fake mouse; maps are given as text rows.
class ProjectThreeTest : public ::testing::Test {
protected:
    // Stopping prints a shutdown log, which is captured to keep the test output readable. This
    // runs after a failed test too, so the process is stopped before the fixture's members go
    // away.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    // The list order gives the map numbers: the first entry becomes map0.json and is the one
    // loaded at the start. A map needs at least one row, and the first row's length is taken as
    // the width of the whole map. The seed fixes what the agents draw during the run.
    void start(const std::vector<Rows>& maps, uint64_t seed = std::mt19937_64::default_seed)
    {
        for (size_t i = 0; i < maps.size(); ++i) {
            const Rows& rows = maps[i];
            folder.write("Maps/map" + std::to_string(i) + ".json",
                         map_text(int(rows.size()), int(rows[0].size()),
                                  [&](int r, int c) { return rows[size_t(r)][size_t(c)] == '#'; }));
        }
        for (const char* sub : {"Tests", "Assets", "Source/Student/Project_1/Trees"}) {
            std::filesystem::create_directories(folder.path / sub);
        }
        HeadlessSettings settings{.folder = folder.path, .project = Project::PROJECT_THREE, .width = 1280,
                                  .height = 720, .counter = &clock, .seed = seed};
        settings.before_project = [this] { context().input.set_pointer_source(&mouse); };
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        start_log = testing::internal::GetCapturedStdout();
        // Null if the start failed or another kind of project is running. The check that follows
        // then prints the captured log and returns before the pointer is used.
        project = started ? dynamic_cast<ProjectThree*>(process.engine().get_project()) : nullptr;
        ASSERT_TRUE(started && project) << start_log;
        engine = &process.engine();
        renderer = &process.renderer();
        world = &project->get_world();
        terrain = world->terrain.get();
        ui = world->ui.get();
        // Nothing draws while the project starts; from here the run draws
        // from `seed` itself, so a case can name the run it describes.
        world->random.seed(seed);
    }

    static Rows open_map(int n) { return Rows(size_t(n), std::string(size_t(n), '.')); }

    // One engine tick of 1/60 s: update, then frame.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The clock has to move before the engine ticks, so that the tick finds time passed.
            // The integer division gives 166666 counts, a hair under a sixtieth of ten million.
            clock.advance(10'000'000 / 60);
            engine->tick();
        }
    }

    glm::vec3 centre(int r, int c) const { return terrain->cell_to_world(r, c); }

    // Moves the fake cursor over the centre of a cell, as the last frame shows it.
    void point_at(int row, int col)
    {
        // Works only after a frame has been drawn, because it uses the camera that frame recorded.
        // Dividing by w gives -1 to 1 across the window, which is then scaled to 1280 by 720
        // pixels; y is flipped because pixel rows count downward. A cell in the middle of the view
        // lands on (640, 360).
        const glm::vec4 clip = renderer->last_view_projection() * glm::vec4(centre(row, col), 1.0f);
        mouse.x = int((clip.x / clip.w + 1.0f) * 0.5f * 1280.0f);
        mouse.y = int((1.0f - clip.y / clip.w) * 0.5f * 720.0f);
    }

    // A press and a release of `button` over a cell, each in its own tick.
    void click(int button, int row, int col)
    {
        // A click takes three ticks in total, so modes that run on the clock move on by three
        // frames with it.
        tick(); // a frame, so the view is known
        point_at(row, col);
        mouse.buttons[button] = true;
        tick();
        mouse.buttons[button] = false;
        tick();
    }

    // The process keeps pointers to the clock and the mouse. Members are destroyed in reverse
    // order, so these must stay declared above the process to outlive it.
    ManualCounter clock;
    ScratchFolder folder;
    FakeMouse mouse;
    HeadlessProcess process;
    // This and the pointers below own nothing. They stay null until start() sets them and are
    // valid only while the process runs.
    ProjectThree* project = nullptr;
    std::string start_log;
    // The running process and the project's world; set by start().
    Engine* engine = nullptr;
    RecordingRenderer* renderer = nullptr;
    World* world = nullptr;
    Terrain* terrain = nullptr;
    UISystem* ui = nullptr;
};

TEST_F(ProjectThreeTest, StartLogAgentsAndInterface)
{
    start({open_map(10)});
    // Cuts off whatever the process prints before the project begins. If the line is missing, find
    // returns npos and substr throws, which also fails the test.
    EXPECT_EQ(start_log.substr(start_log.find("Initializing Project Three...")),
              "Initializing Project Three...\n"
              "    Initializing Terrain System...\n"
              "    Initializing Agent System...\n"
              "    Initializing UI System...\n"
              "Creating pathing agent 0\n"
              "Creating enemy agent 1\n"
              "Changed to Map 0\n");
    // The interval is 60 frames divided by the rate, here 60 / 15 = 4, and the quarter is a fourth
    // of that, 1.
    EXPECT_EQ(project->get_ticks_per_second(), 15u);
    EXPECT_EQ(project->get_tick_interval(), 4u);
    EXPECT_EQ(project->get_tick_quarter(), 1u);
    EXPECT_EQ(project->get_ticks_text(), "15");
    EXPECT_EQ(project->get_decay_text(), "0.05");
    EXPECT_EQ(project->get_growth_text(), "0.15");
    EXPECT_EQ(terrain->get_current_map(), 0);
    EXPECT_TRUE(terrain->pathfinding_layer.is_enabled());

    EXPECT_EQ(project->get_player()->get_color(), glm::vec3(0.0f, 0.0f, 0.8f));
    EXPECT_EQ(project->get_enemy()->get_color(), glm::vec3(0.8f, 0.0f, 0.0f));
    EXPECT_EQ(project->get_enemy()->get_target(), project->get_player());
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (const AStarAgent* agent : {project->get_player(), static_cast<AStarAgent*>(project->get_enemy())}) {
        EXPECT_FALSE(agent->get_single_step());
        EXPECT_FALSE(agent->get_debug_coloring());
    }

    std::vector<std::string> labels;
    // Labels are gathered in the order the interface holds its elements, so the comparison below
    // checks order as well as wording. The slider for ticks holds an unsigned and is therefore a
    // different type from the float sliders, which is why it has its own branch. Other kinds of
    // elements are passed over.
    for (const auto& element : ui->get_elements()) {
        if (auto* button = dynamic_cast<const UIButton*>(element.get())) {
            labels.push_back(button->get_label().text);
        } else if (auto* slider = dynamic_cast<const UISlider<float>*>(element.get())) {
            labels.push_back(slider->get_label().text);
        } else if (auto* ticks = dynamic_cast<const UISlider<unsigned>*>(element.get())) {
            labels.push_back(ticks->get_label().text);
        } else if (auto* field = dynamic_cast<const UITextField*>(element.get())) {
            labels.push_back(field->get_text().text);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Project Three", "Next Map", "Openness", "Visibility",
                                                "Visible To Agent", "Search", "Propagation", "Normalized Prop.",
                                                "Dual Prop.", "Hide and Seek", "FPS:", "Time:", "Ticks Per Sec:",
                                                "Decay", "Growth", "Enemy FOV", "Enemy Dist."}));

    // Shuts the project down by hand to read its log, then clears the pointer because the project
    // is finished. Only the first line is compared exactly; the terrain line may stand anywhere
    // after it.
    testing::internal::CaptureStdout();
    project->shutdown();
    const std::string stop_log = testing::internal::GetCapturedStdout();
    project = nullptr;
    EXPECT_EQ(stop_log.substr(0, stop_log.find('\n') + 1), "Shutting Down Project Three...\n");
    EXPECT_NE(stop_log.find("    Shutting Down Terrain System...\n"), std::string::npos);
}

TEST_F(ProjectThreeTest, SlidersSetTheirValuesAndTexts)
{
    start({open_map(10)});
    struct Case {
        unsigned ticks, interval, quarter;
    };
    // Both divisions round down. At 7 ticks per second 60 / 7 gives 8 and a quarter of 2; at 16
    // the interval is 3 and the quarter drops to 0, which is an accepted value.
    for (const Case c : {Case{1, 60, 15}, Case{7, 8, 2}, Case{15, 4, 1}, Case{16, 3, 0}, Case{20, 3, 0}}) {
        project->set_ticks_per_second(c.ticks);
        EXPECT_EQ(project->get_tick_interval(), c.interval) << c.ticks;
        EXPECT_EQ(project->get_tick_quarter(), c.quarter) << c.ticks;
        EXPECT_EQ(project->get_ticks_text(), std::to_string(c.ticks));
    }
    project->set_decay(0.0731f);
    project->set_growth(1.0f);
    // The texts carry no padding zeros: 0.0731 keeps its four digits and 1.0 is shown as a plain
    // 1.
    EXPECT_EQ(project->get_decay_text(), "0.0731");
    EXPECT_EQ(project->get_growth_text(), "1");
}

TEST_F(ProjectThreeTest, OpennessAndVisibilityComputeOnceWhenSwitchedOn)
{
    start({open_map(5), Rows{"#####", "#...#", "#...#", "#...#", "#####"}});
    int runs = 0;
    world->events.subscribe(Event::ANALYSIS_RUN_FINISHED, [&runs] { ++runs; });

    project->toggle_openness();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(terrain->openness_layer.is_enabled());
    // On the open 5 by 5 map the centre is three cells from the nearest outside cell, and the
    // value is one over that distance squared: 1 / 9.
    EXPECT_EQ(terrain->openness_layer.get_value(2, 2), 1.0f / 9.0f);
    EXPECT_NE(world->analysis_time.get_text(), "");

    project->toggle_visibility();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(terrain->total_visibility_layer.is_enabled());
    // In an empty map the corner sees the 24 other cells, and each adds 0.00625.
    EXPECT_EQ(terrain->total_visibility_layer.get_value(0, 0), 24 * 0.00625f);

    // The next map is recomputed by the terrain itself, without events.
    terrain->next_map();
    EXPECT_EQ(runs, 2);
    // The second map has a ring of walls, so the nearest one is two cells from the centre: 1 / 4.
    // The centre now sees the 8 other open cells.
    EXPECT_EQ(terrain->openness_layer.get_value(2, 2), 0.25f);
    EXPECT_EQ(terrain->total_visibility_layer.get_value(2, 2), 8 * 0.00625f);

    // Switching an analysis off only hides its layer; the run count has to stay at 2.
    project->toggle_openness();
    project->toggle_visibility();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(terrain->openness_layer.is_enabled());
    EXPECT_FALSE(terrain->total_visibility_layer.is_enabled());
}

TEST_F(ProjectThreeTest, PropagationModesShareTheOccupancyLayer)
{
    start({open_map(8)});
    CellLayer<float>& layer = terrain->occupancy_layer;

    project->toggle_propagation();
    EXPECT_TRUE(project->is_propagation_on());
    EXPECT_TRUE(layer.is_enabled());
    // A seed set by hand, used to tell a mode taking over, which keeps the layer, from a mode
    // being switched off, which clears it.
    layer.set_value(3, 3, 1.0f);

    project->toggle_normalized(); // takes over, seeds kept
    EXPECT_FALSE(project->is_propagation_on());
    EXPECT_TRUE(project->is_normalized_on());
    EXPECT_TRUE(layer.is_enabled());
    EXPECT_EQ(layer.get_value(3, 3), 1.0f);

    project->toggle_propagation(); // and back
    EXPECT_TRUE(project->is_propagation_on());
    EXPECT_FALSE(project->is_normalized_on());
    EXPECT_EQ(layer.get_value(3, 3), 1.0f);

    project->toggle_propagation(); // off: cleared and hidden
    EXPECT_FALSE(project->is_propagation_on());
    EXPECT_FALSE(layer.is_enabled());
    EXPECT_EQ(layer.get_value(3, 3), 0.0f);

    // The same clearing must happen when the normalized mode is the one switched on and off,
    // without the other mode involved.
    project->toggle_normalized();
    layer.set_value(3, 3, 0.5f);
    project->toggle_normalized();
    EXPECT_FALSE(layer.is_enabled());
    EXPECT_EQ(layer.get_value(3, 3), 0.0f);
}

TEST_F(ProjectThreeTest, AtOneTickPerSecondTheAnalysesKeepTheirPhases)
{
    start({open_map(8)});
    // One tick per second gives an interval of 60 frames and a quarter of 15, wide enough to tell
    // the phases of the analyses apart.
    project->set_ticks_per_second(1);
    std::vector<unsigned> frames;
    world->events.subscribe(Event::ANALYSIS_RUN_STARTED, [this, &frames] { frames.push_back(engine->get_frame_count()); });

    project->toggle_visible_to_agent();
    EXPECT_TRUE(terrain->cell_visibility_layer.is_enabled());
    tick(120);
    // The visibility run falls on multiples of the interval. These are absolute frame numbers, so
    // the ticks in this test must add up exactly.
    EXPECT_EQ(frames, (std::vector<unsigned>{60, 120}));
    project->toggle_visible_to_agent();

    frames.clear();
    project->toggle_propagation();
    tick(120);
    // Propagation runs two quarters after each multiple of 60: 120 + 30 = 150, then 210.
    EXPECT_EQ(frames, (std::vector<unsigned>{150, 210}));

    // Dual mode freezes the layer: the events still fire.
    project->toggle_dual();
    terrain->occupancy_layer.set_value(4, 4, 1.0f);
    // The cell next to the seed shows whether the seed spreads. It must not change over two runs
    // while dual mode is on.
    const float before = terrain->occupancy_layer.get_value(4, 5);
    frames.clear();
    tick(120);
    EXPECT_EQ(frames, (std::vector<unsigned>{270, 330}));
    EXPECT_EQ(terrain->occupancy_layer.get_value(4, 5), before);
    EXPECT_EQ(terrain->occupancy_layer.get_value(4, 4), 1.0f);
    project->toggle_dual();
    // Frames 361 to 420 contain a single run, at 390, and that one run must already carry the seed
    // into the neighbouring cell.
    tick(60);
    EXPECT_GT(terrain->occupancy_layer.get_value(4, 5), 0.1f);
}

TEST_F(ProjectThreeTest, SearchMarksTheViewEveryUpdateAndFades)
{
    start({open_map(8)});
    // From column 0 with the starting yaw the player looks along row 4 toward higher columns, so
    // (4, 7) is in view at the far end.
    project->get_player()->set_position(centre(4, 0));
    project->toggle_search();
    EXPECT_TRUE(terrain->agent_vision_layer.is_enabled());
    tick();
    EXPECT_EQ(terrain->agent_vision_layer.get_value(4, 7), 1.0f);
    project->get_player()->set_yaw(3.14159265f); // now facing -z
    tick();
    // One update after the turn, the cell behind the player has lost 0.001, while the player's own
    // cell is marked again and stays at 1.
    EXPECT_EQ(terrain->agent_vision_layer.get_value(4, 7), 0.999f);
    EXPECT_EQ(terrain->agent_vision_layer.get_value(4, 0), 1.0f);
}

TEST_F(ProjectThreeTest, ClicksMoveOrSeedByMode)
{
    Rows rows = open_map(10);
    rows[6][6] = '#';
    start({rows});
    AStarAgent* player = project->get_player();
    EnemyAgent* enemy = project->get_enemy();
    CellLayer<float>& layer = terrain->occupancy_layer;

    click(MOUSE_LEFT, 6, 6); // a wall
    EXPECT_TRUE(player->get_query().path.empty());

    click(MOUSE_RIGHT, 5, 5); // no dual mode: nothing
    EXPECT_TRUE(enemy->get_query().path.empty());
    // The enemy has not been moved since the start, so it still stands at the world origin; the
    // ignored click must not change that.
    EXPECT_EQ(enemy->get_position(), glm::vec3(0.0f));

    click(MOUSE_LEFT, 5, 4);
    ASSERT_FALSE(player->get_query().path.empty());
    // The click names row first, but GridPos lists the column first: row 5, column 4.
    EXPECT_EQ(terrain->world_to_cell(player->get_query().path.back()), (GridPos{.col = 4, .row = 5}));

    project->toggle_dual();
    click(MOUSE_RIGHT, 3, 7);
    ASSERT_FALSE(enemy->get_query().path.empty());
    EXPECT_EQ(terrain->world_to_cell(enemy->get_query().path.back()), (GridPos{.col = 7, .row = 3}));

    // With propagation on, clicks write seeds instead of moving agents, 1 for the left button and
    // -1 for the right. Dual mode is still on from above and freezes the layer; otherwise the
    // ticks inside click() could change the seeds before they are read. The wall at (6, 6) takes
    // no seed.
    project->toggle_propagation();
    click(MOUSE_LEFT, 2, 2);
    click(MOUSE_RIGHT, 7, 2);
    click(MOUSE_LEFT, 6, 6);
    EXPECT_EQ(layer.get_value(2, 2), 1.0f);
    EXPECT_EQ(layer.get_value(7, 2), -1.0f) << "seeded, and frozen while dual mode is on";
    EXPECT_EQ(layer.get_value(6, 6), 0.0f);
}

TEST_F(ProjectThreeTest, HideAndSeekRunsThroughTheFourStates)
{
    Rows rows = open_map(9);
    // The wall row is open at columns 0 and 1, so the enemy can walk around it to the other half
    // while the line between the two corners stays blocked.
    rows[4] = "..#######";
    start({rows}, 11);
    AStarAgent* player = project->get_player();
    EnemyAgent* enemy = project->get_enemy();
    enemy->set_position(centre(0, 0));
    player->set_position(centre(8, 8)); // behind the wall row
    ASSERT_FALSE(has_line_of_sight(*terrain, 0, 0, 8, 8));

    project->toggle_hide_and_seek();
    EXPECT_TRUE(terrain->seek_layer.is_enabled());
    tick();
    EXPECT_EQ(enemy->get_state(), EnemyAgent::WANDERING) << "no belief and nothing in view";
    EXPECT_EQ(enemy->get_query().path.size(), 0u);
    int waited = 0;
    // Waits for the first walk. The position is checked along with the path, so a walk that has
    // already begun also ends the wait. The limit of 60 ticks, one second, keeps a stuck enemy
    // from hanging the test.
    while (enemy->get_query().path.empty() && enemy->get_position() == centre(0, 0) && waited < 60) {
        tick();
        ++waited;
    }
    // 0.4 s is 24 ticks, and one was already spent before the count began, so 20 leaves a small
    // margin.
    EXPECT_GE(waited, 20) << "a new walk at most every 0.4 s";
    EXPECT_LT(waited, 60);
    EXPECT_EQ(enemy->get_state(), EnemyAgent::WANDERING);

    // Step into view: right beside the enemy, within its sight radius.
    const GridPos at = terrain->world_to_cell_scaled_first(enemy->get_position());
    // Takes the cell to the left, or column 1 when the enemy stands in column 0, so the cell is on
    // the map in both cases.
    GridPos beside{.col = at.col == 0 ? 1 : at.col - 1, .row = at.row};
    ASSERT_FALSE(terrain->is_blocked(beside));
    player->set_position(centre(beside.row, beside.col));
    tick();
    EXPECT_EQ(enemy->get_state(), EnemyAgent::CHASING);
    EXPECT_EQ(enemy->get_last_seen_cell(), beside);
    EXPECT_EQ(enemy->get_movement_speed(), EnemyAgent::chasing_speed);
    EXPECT_GT(terrain->seek_layer.get_value(beside.row, beside.col), 0.5f) << "the belief starts where it was seen";
    EXPECT_GT(terrain->seek_layer.get_value(at.row, at.col), 0.0f) << "and spreads by three extra steps";

    // Hide again: the chase runs out, the enemy searches, then investigates its belief.
    player->set_position(centre(8, 8));
    std::vector<int32_t> states{enemy->get_state()};
    // Notes a state only when it differs from the last one, so the list holds the order of states
    // and not how long they last. It stops at the fourth entry or after 600 ticks, ten seconds; a
    // chain that stalls gives a shorter list and fails the comparison.
    for (int i = 0; i < 600 && states.size() < 4; ++i) {
        tick();
        if (enemy->get_state() != states.back()) {
            states.push_back(enemy->get_state());
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{EnemyAgent::CHASING, EnemyAgent::SEARCHING, EnemyAgent::INVESTIGATING,
                                            EnemyAgent::SEARCHING}));
    EXPECT_EQ(enemy->get_movement_speed(), EnemyAgent::searching_speed);
}

TEST_F(ProjectThreeTest, AMapChangeMovesAgentsOutOfWallsAndKeepsEveryReadOnTheMap)
{
    // Rows 4 and 5 turn to wall on the second map, exactly where the two agents will be standing
    // when it loads.
    Rows walled = open_map(6);
    walled[5] = "######";
    walled[4] = "######";
    start({open_map(6), walled, open_map(50)});
    AStarAgent* player = project->get_player();
    EnemyAgent* enemy = project->get_enemy();
    player->set_position(centre(5, 5));
    enemy->set_position(centre(4, 1));
    // Gives the player a path on the first map, so that there is one to drop when the map changes.
    player->request_path(centre(0, 0), false);
    project->toggle_hide_and_seek();
    project->toggle_search();
    project->toggle_visible_to_agent();
    project->toggle_propagation();
    // At the starting rate the interval is 4 frames, so four ticks take the analyses through a
    // whole cycle of phases. The eight ticks after each later change cover two cycles on the new
    // size.
    tick(4);

    terrain->next_map();
    EXPECT_TRUE(player->get_query().path.empty()) << "paths end with the map";
    // Both agents move up to the nearest open row and keep their columns: (5, 5) goes to (3, 5)
    // and (4, 1) to (3, 1).
    EXPECT_EQ(terrain->world_to_cell(player->get_position()), (GridPos{.col = 5, .row = 3}));
    EXPECT_EQ(terrain->world_to_cell(enemy->get_position()), (GridPos{.col = 1, .row = 3}));
    tick(8);

    terrain->next_map(); // 50 x 50: agents stay where they stand in the world
    tick(8);
    // The built-in map comes after the three files, so the fourth step wraps around to map 0.
    // Going from 50 by 50 back to 6 by 6 can leave agents standing outside the smaller map, which
    // the last eight ticks have to cope with.
    terrain->next_map(); // the door map
    tick(8);
    terrain->next_map(); // back to 6 x 6
    tick(8);
    EXPECT_EQ(terrain->get_current_map(), 0);
}

} // namespace
