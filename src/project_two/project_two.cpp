/*
 * Runs the pathfinding scene: it puts one agent on a map, ties the interface and the input to that
 * agent and to the path tester, and decides in each update which of them is in charge. finalize()
 * needs the world's systems to exist already, because it creates the agent in them and
 * build_interface() captures references to them. From then on a click becomes a path request or an
 * editor stroke, and update_world() steps the scene. The testing and editing flags and the
 * tester's speed test state choose the branch in both.
 */
#include "project_two/project_two.h"

#include <cmath>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "engine/log.h"
#include "engine/state_digest.h"
#include "files/opened_map.h"
#include "pathfinding/astar_pather.h"
#include "path_testing/path_tester.h"
#include "path_testing/project_path_tester.h"
#include "project_two/map_editor.h"
#include "scaffold/cursor_pick.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

std::string progress_bar_text(const World& world)
{
    const AStarPather* pather = world.pather.get();
    const PathTester* path_tester = world.path_tester.get();
    // Without a pather there is no build to report, and the line stays empty even if a tester
    // exists.
    if (!pather) {
        return {};
    }
    // A build comes before the speed test, so a table built during a speed test shows its own
    // progress.
    if (pather->is_building()) {
        return "Building the " + pather->get_build_name() + " table: " + std::to_string(pather->get_build_percent()) + "%";
    }
    if (path_tester && path_tester->is_speed_testing()) {
        return path_tester->get_speed_test_text();
    }
    return pather->get_last_build_text();
}

int progress_bar_percent(const World& world)
{
    const AStarPather* pather = world.pather.get();
    const PathTester* path_tester = world.path_tester.get();
    // The order of the checks matches progress_bar_text(), so the bar and its line describe the
    // same work.
    if (pather && pather->is_building()) {
        return pather->get_build_percent();
    }
    return path_tester ? path_tester->get_speed_test_percent() : -1;
}

ProjectTwo::ProjectTwo(std::unique_ptr<World> run) : ProjectScaffold("Project Two", true, std::move(run))
{
}

// Defined here because destroying the editor's unique_ptr needs the complete MapEditor type, which
// the header only declares.
ProjectTwo::~ProjectTwo() = default;

void ProjectTwo::create_own_systems()
{
    create_project_path_tester(world);
}

bool ProjectTwo::initialize_own_systems()
{
    return load_project_path_tester(world);
}

void ProjectTwo::release_own_systems()
{
    // The subscription goes before the editor, since its callback uses the editor without a null
    // check.
    map_changed = {};
    editor.reset();
    // The agent system owns the agent; the pointer is only cleared so that it does not dangle.
    agent = nullptr;
    world.path_tester.reset();
}

// The agent must exist before build_interface() and attach_project_path_tester() receive it, and
// the terrain must show a map before the editor starts to work on it.
bool ProjectTwo::finalize()
{
    agent = world.agents->create_pathing_agent();
    world.pather->set_painting(true);

    // Row -1, column -1 lies off every map and stands for no start or goal yet.
    start_text = format_grid_pos({.col = -1, .row = -1});
    goal_text = start_text;

    // The text fields read start_text and goal_text through this, so later changes show without
    // building the interface again.
    build_interface();

    // Map 1 is shown unless a map was opened, which is added to the terrain's maps and takes its
    // place under the number add_map() returns.
    unsigned first_map = 1;
    if (const OpenedMap* opened = context().opened_map.get()) {
        opened_map = world.terrain->add_map(opened->grid);
        // The sides stay empty for any other kind of map, so they also tell whether the opened one
        // was a Moving AI map.
        if (opened->moving_ai) {
            opened_sides = MapSides{.height = opened->height, .width = opened->width};
        }
        first_map = unsigned(opened_map);
        log_line("Opened " + opened->path.string() + " as Map " + std::to_string(opened_map));
    }
    // The map is changed before the subscription below exists, so this first change does not reach
    // a callback that needs the editor.
    world.terrain->change_map(first_map);
    world.terrain->pathfinding_layer.set_enabled(true);

    editor = std::make_unique<MapEditor>(*world.terrain);
    // The editor is a member of this scene, so the callback does not outlive the object it
    // captures.
    editor->set_kept_open([this](GridPos cell) { return is_kept_open(cell); });
    // Strokes, goal and markers hold cells of the old map. Undoing an old stroke on the new map
    // would flip walls that were never drawn there, so all of it is dropped. The editing flag is
    // left alone, and the editor stays open across the change.
    map_changed = world.events.subscribe_scoped(Event::MAP_CHANGED, [this] {
        editor->forget();
        drag = Drag::NONE;
        goal_cell.reset();
        markers.clear();
    });

    attach_project_path_tester(world, agent, world.pathing_time, testing);
    bind_inputs();
    return true;
}

// Each element is placed below the one created before it, so a new one in the middle must also
// become the anchor of its successor. The callbacks hold references to the agent, the tester, the
// terrain and the world's timer, and must not run once those are destroyed.
void ProjectTwo::build_interface()
{
    AStarAgent& a = *agent;
    PathTester& tester = *world.path_tester;
    UISystem* ui = world.ui.get();
    Terrain& terrain = *world.terrain;

    const UIElement& next_map = ui->create_button(UIPlacement::TOP_RIGHT, -90, 32, [&terrain] { terrain.next_map(); }, "Next Map");
    const UIElement& method = ui->create_dynamic_button_below(next_map, [&a] { a.next_method(); },
                                                              [&a] { return a.get_method_text(); });
    const UIElement& heuristic = ui->create_dynamic_button_below(method, [&a] { a.next_heuristic(); },
                                                                 [&a] { return a.get_heuristic_text(); });
    const UIElement& weight = ui->create_slider_below(
        heuristic, 0.0f, 2.0f, [&a] { return a.get_weight(); }, [&a](float value) { a.set_weight(value); },
        [&a] { return a.get_weight_text(); }, "Weight:");
    const UIElement& smoothing = ui->create_toggle_button_below(
        weight, [&a] { a.toggle_smoothing(); }, "Smoothing", [&a] { return a.get_smoothing(); });
    const UIElement& rubberbanding = ui->create_toggle_button_below(
        smoothing, [&a] { a.toggle_rubberbanding(); }, "Rubberbanding", [&a] { return a.get_rubberbanding(); });
    const UIElement& single_step = ui->create_toggle_button_below(
        rubberbanding, [&a] { a.toggle_single_step(); }, "Single Step", [&a] { return a.get_single_step(); });
    const UIElement& debug_coloring = ui->create_toggle_button_below(
        single_step, [&a] { a.toggle_debug_coloring(); }, "Debug Coloring", [&a] { return a.get_debug_coloring(); });
    ui->create_dynamic_button_below(debug_coloring, [&a] { a.next_movement_mode(); },
                                    [&a] { return a.get_movement_mode_text(); });

    // The context can be without an engine, in which case the field is blank.
    const UIElement& fps = ui->create_value_text_field(
        "FPS:", [] { return context().engine ? context().engine->get_fps_text() : std::string(); });
    const TimeTracker& pathing_time = world.pathing_time;
    const UIElement& time = ui->create_value_text_field_below(fps, "Time:", [&pathing_time] { return pathing_time.get_text(); });
    const UIElement& start = ui->create_value_text_field_below(time, "Start:", [this] { return start_text; });
    const UIElement& goal = ui->create_value_text_field_below(start, "Goal:", [this] { return goal_text; });
    const UIElement& selected = ui->create_dynamic_button_below(goal, [&tester] { tester.run_selected_test(); },
                                                                [&tester] { return tester.get_selected_name_text(); });
    const UIElement& next_test = ui->create_button_below(selected, [&tester] { tester.select_next_test(); }, "Next Test");
    const UIElement& run_all = ui->create_button_below(next_test, [&tester] { tester.run_all_tests(); }, "Run All Tests");
    const UIElement& next_failed = ui->create_conditional_button_below(
        run_all, [&tester] { tester.select_next_failed(); }, "Next Failed Test",
        [&tester] { return tester.has_several_failed(); });
    const UIElement& speed_test =
        ui->create_button_below(next_failed, [&tester] { tester.start_speed_tests(); }, "Run Speed Test");
    // Both texts are empty until used; they run downwards over as many lines as they need.
    const UIElement& speed_reports =
        ui->create_dynamic_text_field_below(speed_test, [&tester] { return tester.get_speed_reports_text(); });
    // The position is worked out from the reports field: at the same x and anchor, a y of 300
    // there gives 342 here.
    const UIPoint below_reports{speed_reports.get_offset().x, speed_reports.get_offset().y + 42};
    ui->add_element(std::make_unique<UIDynamicTextField>(UILayout::anchored(speed_reports.get_anchor(), below_reports),
                                                         UIPlacement::TOP_LEFT,
                                                         [&tester] { return tester.get_failed_case_text(); }));

    ui->create_banner_text_field("Project Two");
    const UIElement& progress = ui->create_dynamic_banner_text_field([&tester] { return tester.get_progress_text(); });
    ui->create_dynamic_banner_text_field_above(progress, [&tester] { return tester.get_failed_status_text(); });

    const World& shown = world;
    ui->create_progress_bar(
        UIPlacement::BOTTOM_LEFT, 110, -12,
        [this, &shown] {
            const std::string line = progress_bar_text(shown);
            // While editing, an empty line becomes "Editing", and "Building the A table: 40%"
            // becomes "Editing - Building the A table: 40%".
            return !editing ? line : line.empty() ? std::string("Editing") : "Editing - " + line;
        },
        [&shown] { return progress_bar_percent(shown); });
}

void ProjectTwo::bind_inputs()
{
    InputSystem& input = context().input;
    input.bind_key(KEY_ESCAPE, Trigger::ON_PRESS, [] { context().engine->stop_engine(); });
    // There is one left press binding for both uses: on_left_click() passes the press on to the
    // editor while editing. That is why only the right press and the two releases are bound for
    // the editor below.
    input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { on_left_click(); });
    bind_switch_keys(Project::PROJECT_TWO);
    // The editor's keys and buttons; without E they do nothing.
    input.bind_key(KEY_E, Trigger::ON_PRESS, [this] { toggle_editing(); });
    for (const int key : {KEY_Z, KEY_Y, KEY_S}) {
        // The key is captured by value, because the loop variable is gone by the time the handler
        // runs.
        input.bind_key(key, Trigger::ON_PRESS, [this, key] { on_editor_key(key); });
    }
    input.bind_mouse_button(MOUSE_RIGHT, Trigger::ON_PRESS, [this] { on_editor_press(false); });
    input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_RELEASE, [this] { on_editor_release(true); });
    input.bind_mouse_button(MOUSE_RIGHT, Trigger::ON_RELEASE, [this] { on_editor_release(false); });
}

// Has three branches: a test run, the normal scene and the speed test. A test run skips
// common_update() and dispatches no input here, the normal scene leaves both to common_update(),
// and the speed test dispatches input itself.
void ProjectTwo::update_world()
{
    // Finished tables are collected in every branch, so this stands before the first return.
    world.pather->collect_finished_build();
    // Editing ends before the tester gets its turn, so a drag cannot change walls under a running
    // test.
    if (editing && (testing || world.path_tester->is_speed_testing())) {
        toggle_editing(); // the tester drives the agent now
    }
    if (testing) {
        world.ui->update();
        world.path_tester->update();
        return;
    }
    if (!world.path_tester->is_speed_testing()) {
        common_update();
        if (editing) {
            mark_start_and_goal();
        }
        return;
    }
    // The speed test drives the agent itself, but keys and buttons work as
    // ever in every update, however long its passes take: a map change
    // stops it at once, and Escape and the switch keys act.
    world.ui->update();
    context().input.dispatch_keys();
    context().input.poll_and_dispatch_mouse();
    // The tester comes after the input, so a key or button handled in this update takes effect
    // before its next passes.
    world.path_tester->update();
}

void ProjectTwo::on_left_click()
{
    // The agent belongs to the speed test until it ends.
    if (world.path_tester->is_speed_testing()) {
        return;
    }
    if (editing) {
        on_editor_press(true);
        return;
    }
    // An empty pick leaves the previous goal and both texts as they were.
    const std::optional<CursorPick> pick = pick_open_cell_under_cursor(*world.terrain);
    if (!pick) {
        return;
    }
    // The stored cell, the goal text and the request all come from one pick, so they cannot
    // disagree.
    goal_cell = pick->cell;
    goal_text = format_grid_pos(pick->cell);
    // The start is the cell the agent stands in at the moment of the click, read before the
    // request is made.
    start_text = format_grid_pos(world.terrain->world_to_cell(agent->get_position()));
    // The window keeps running while the tables of the agent's method are built;
    // test runs, which expect every answer within its request, build them there.
    agent->request_path(pick->point, true, true);
}

// Adds the scene's own state to the digest. The editor's part counts only while editing, so
// outside it two runs with different undo histories can still give equal digests.
void ProjectTwo::digest_own(StateDigest& digest) const
{
    digest.add(testing);
    digest.add(start_text);
    digest.add(goal_text);
    if (editing) {
        // The casts fix the width of each value, since the size of size_t depends on the platform.
        digest.add(static_cast<int32_t>(drag));
        digest.add(static_cast<uint64_t>(editor->undo_count()));
        digest.add(static_cast<uint64_t>(editor->redo_count()));
    }
}
