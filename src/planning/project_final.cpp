/*
 * Runs the puzzle as a project: creates the player agent, ties it to the planner and the music,
 * builds the interface and drives them each frame. The order in finalize matters: the agent exists
 * before widgets and key bindings use it, and the map is loaded before its tiles are scanned.
 * update_world feeds the agent's position and plan length to the music, then lets either the path
 * tests or input and agents act, and last has the tracker look at the plan. release_own_systems
 * cuts the links to objects that go away.
 */
#include "planning/project_final.h"

#include <optional>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "engine/state_digest.h"
#include "engine/time_tracker.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "path_testing/path_tester.h"
#include "path_testing/project_path_tester.h"
#include "planning/htn_planner.h"
#include "scaffold/cursor_pick.h"
#include "planning/player_pathing_agent.h"
#include "rendering/renderer.h"
#include "ui/ui_system.h"
#include "ui/ui_text_fields.h"
#include "world/terrain.h"

namespace {

constexpr const char* human_guide =
    "Click the button above at any time to toggle agent control between human and the HTN planner. In Human "
    "Player (you) mode, click on any tile reachable from the agent's current position to walk to it. If you click "
    "on an unreachable tile, nothing happens. Color rectangles are closed doors that block your way. To open a "
    "closed door, step onto its matching color square pressure plate. Reach the exit to win. To reset the agent "
    "position and all door states, click the button below:";
constexpr const char* planner_guide =
    "In HTN Planner control mode, player choice predictions are visualized by direct movement of the agent. "
    "Planner predictions are consumed by the procedural music generation system in both control modes.";
constexpr const char* banner =
    "Korvel Final Project: Hierarchical Task Network (HTN) Planning and Procedural Music Generation";

// The celebration tiles are the hidden plates of the rows below this one.
constexpr int32_t celebration_rows = 5;

void configure_midi_channels()
{
    MidiSequencer& midi = GetMidiSequencer();
    midi.SetTempoScale(0.75f);
    midi.SetVolume(9, 100);
    midi.SetPan(9, 64);
    midi.SetProgram(0, 81);
    midi.SetVolume(0, 75);
    midi.SetPan(0, 30);
    midi.SetProgram(1, 32);
    midi.SetVolume(1, 85);
    midi.SetPan(1, 127);
    midi.SetProgram(2, 0);
    midi.SetProgram(3, 0);
    midi.SetVolume(2, 120);
    midi.SetVolume(3, 127);
    midi.SetPan(2, 0);
    midi.SetPan(3, 0);
}

} // namespace

ProjectFinal::ProjectFinal(std::unique_ptr<World> run)
    : ProjectScaffold("Final Project", true, std::move(run)), guide_text_human(human_guide), guide_text_planner(planner_guide)
{
}

void ProjectFinal::create_own_systems()
{
    create_project_path_tester(world);
    configure_midi_channels();
}

bool ProjectFinal::initialize_own_systems()
{
    return load_project_path_tester(world);
}

void ProjectFinal::release_own_systems()
{
    agent = nullptr; // the agent detaches itself from the planner when the agent system destroys it
    // The listener holds `this`, so it has to be gone before the project is, or later narration
    // would write to a dead log.
    GetHTNPlanner().GetNarration().set_listener(nullptr);
    world.path_tester.reset();
}

bool ProjectFinal::finalize()
{
    agent = create_player_pathing_agent(*world.agents);
    agent->attach_to_planner();
    GetHTNPlanner().GetNarration().set_listener([this](std::string_view line) { narration_log.add(line); });
    // Captures nothing of the project, unlike the narration listener. MusicCell takes the column
    // first.
    GetHTNPlanner().SetPredictionListener([](std::optional<GridPos> cell) {
        OnPrediction(cell ? std::optional<MusicCell>(MusicCell{cell->col, cell->row}) : std::nullopt);
    });

    build_interface();

    // hide_celebration_tiles scans the tile layer, so the map has to be in place first. The agent
    // is placed last because set_position reads tiles and its target comes from the loaded
    // terrain.
    world.terrain->change_map(puzzle_map);
    world.terrain->pathfinding_layer.set_enabled(true);
    hide_celebration_tiles();

    attach_project_path_tester(world, agent, world.final_pathing_time, tests_running);
    bind_inputs();
    agent->set_position(world.terrain->cell_to_world(puzzle_start_cell));
    return true;
}

void ProjectFinal::build_interface()
{
    // The callbacks below hold references to the agent and to this project, so neither may go
    // while the widgets can still call them.
    PlayerPathingAgent& a = *agent;

    // Hidden text is an empty string rather than a removed field, so the field itself stays in
    // place.
    world.ui->create_dynamic_text_field([this] { return guide_visible ? guide_text_planner : empty_text; });
    const UIElement& pathing_label = world.ui->add_element(
        // 128 pixels, the usual width, would wrap the label (139 pixels in the interface font) over two lines.
        std::make_unique<UITextField>(UIPlacement::TOP_RIGHT, UIPoint{-100, 375}, UIPlacement::CENTER,
                                      "Total Pathing Time:", UISize{160, 16}));
    world.ui->create_value_text_field_below(pathing_label, "", [this] { return world.final_pathing_time.get_text(); });
    const UIElement& control_label = world.ui->add_element(
        std::make_unique<UITextField>(UIPlacement::TOP_LEFT, UIPoint{100, 79}, UIPlacement::CENTER, "Agent Control:"));
    const UIElement& control = world.ui->create_dynamic_button_below(
        control_label, [&a] { a.toggle_control(); }, [&a] { return a.get_control_label(); });
    world.ui->create_dynamic_text_field_below(control, [this] { return guide_visible ? guide_text_human : empty_text; });
    // Resets by changing to this same project, so agent, doors and plates need no undo code here.
    world.ui->create_button(UIPlacement::TOP_LEFT, 100, 710, [] { context().engine->change_project(Project::PROJECT_FINAL); },
                      "Reset Puzzle");
    world.ui->create_banner_text_field(banner);
    world.ui->create_dynamic_button([this] { guide_visible = !guide_visible; },
                              [this] { return guide_visible ? hide_guide_label : show_guide_label; });
}

void ProjectFinal::bind_inputs()
{
    context().input.bind_key(KEY_ESCAPE, Trigger::ON_PRESS, [] { context().engine->stop_engine(); });
    context().input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { on_left_click(); });
    // Unlike clicks, the toggle works whoever steers, so a human can also take control back.
    context().input.bind_key(KEY_SPACE, Trigger::ON_PRESS, [this] { agent->toggle_control(); });
}

// Remembers the cells before blanking them, as afterwards the map no longer tells them apart.
// Clearing first keeps a second call from listing old cells. With 5 celebration rows, rows 0 to 4
// are scanned, fewer on a shorter map.
void ProjectFinal::hide_celebration_tiles()
{
    celebration_cells.clear();
    for (int32_t row = 0; row < celebration_rows && row < world.terrain->get_row_count(); ++row) {
        for (int32_t col = 0; col < world.terrain->get_column_count(); ++col) {
            if (world.terrain->tile_type_layer.get_value(row, col) == PURPLE_PLATE_RELEASED) {
                celebration_cells.push_back({.col = col, .row = row});
            }
        }
    }
    show_celebration_tiles(false);
}

void ProjectFinal::show_celebration_tiles(bool shown)
{
    for (const GridPos& cell : celebration_cells) {
        world.terrain->tile_type_layer.set_value(cell.row, cell.col, shown ? PURPLE_PLATE_RELEASED : NO_TILE);
    }
}

void ProjectFinal::update_world()
{
    world.ui->update();

    // Read before the agents update, so tiles and music follow where the agent stood when the
    // frame began.
    const glm::vec3 position = agent->get_position();
    const GridPos cell = world.terrain->world_to_cell_scaled_first(position);
    // With the exit in column 39, row 8, and the zone starting at row 6, the tiles show while the
    // agent is in rows 6 to 8 of that column and are hidden again once it leaves.
    show_celebration_tiles(cell.col == exit_cell.col && cell.row >= exit_zone_first_row && cell.row <= exit_cell.row);

    const HTNPlanner* planner = FindHTNPlanner();
    // Without a planner the plan counts as 0 steps.
    UpdateMusicInputs(position.x, position.z, world.terrain->get_row_count(), world.terrain->get_column_count(),
                      planner ? static_cast<int>(planner->GetPlan().size()) : 0);
    GetMusicGenerator().Update();

    // The tester takes over the frame: keys, mouse and the direct agent update below are skipped
    // while tests run.
    if (tests_running) {
        world.path_tester->update();
        track_plan();
        return;
    }
    context().input.dispatch_keys();
    context().input.poll_and_dispatch_mouse();
    world.agents->update(world.delta_time);
    // Comes after the agents' update, so a step handed out this frame is shown at once.
    track_plan();
}

void ProjectFinal::track_plan()
{
    const HTNPlanner& planner = GetHTNPlanner();
    plan_tracker.observe(world.terrain.get(), planner.GetPlan(), planner.GetPlanText());
}

void ProjectFinal::on_left_click()
{
    // A click here would otherwise replace the walk of the current plan step.
    if (agent->has_htn_control()) {
        return;
    }
    // The puzzle's doors always count: its tile layer is on from the start.
    if (const std::optional<CursorPick> pick = pick_open_cell_under_cursor(*world.terrain)) {
        agent->move_to(pick->point);
    }
}

// Planner, music inputs and generator are each looked up and skipped when absent, so the digest
// also works before they exist.
void ProjectFinal::digest_own(StateDigest& digest) const
{
    digest.add(tests_running);
    digest.add(guide_visible);
    if (const HTNPlanner* planner = FindHTNPlanner()) {
        digest.add(planner->GetPlanText());
        // The text stays the same while steps are taken, so the count records how far the plan has
        // got.
        digest.add(static_cast<uint64_t>(planner->GetPlan().size()));
        for (const GridPos& cell : planner->GetPredictions()) {
            digest.add(cell.row);
            digest.add(cell.col);
        }
    }
    if (const MusicInputs* inputs = context().music_inputs.get()) {
        // The order counts towards the digest: predicted, exit, then agent.
        for (const MusicCell& cell : {inputs->predictedCell, inputs->exitCell, inputs->agentCell}) {
            digest.add(cell.row);
            digest.add(cell.col);
        }
        digest.add(inputs->mapRows);
        digest.add(inputs->mapCols);
        digest.add(inputs->maxPlanLength);
    }
    if (const MusicGenerator* generator = context().music_generator.get()) {
        for (const int pattern : generator->patternHistory) {
            digest.add(pattern);
        }
        digest.add(generator->variant);
    }
}
