/*
 * Builds the terrain-analysis scene and drives it update by update. finalize creates the agents
 * first, because the interface, the event handlers and the map set-up all refer to them. After
 * that, toggles and sliders only change flags and numbers or fill a layer once, while run_analyses
 * reads those flags in each update and does the repeated work. The results pass through the
 * terrain's layers: clicks seed the occupancy layer, propagation spreads it, and the toggles
 * decide which layers are enabled. The sight computations share one grid cache.
 */
#include "analysis/project_three.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "agents/agent_system.h"
#include "analysis/agent_vision.h"
#include "analysis/analysis_events.h"
#include "analysis/enemy_agent.h"
#include "analysis/openness.h"
#include "analysis/propagation.h"
#include "analysis/visibility.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "engine/state_digest.h"
#include "engine/time_tracker.h"
#include "rendering/renderer.h"
#include "scaffold/cursor_pick.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

namespace {

// Default stream formatting keeps labels short: 0.05 reads "0.05", where std::to_string would give
// "0.050000".
std::string stream_text(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Analysis agents start with their search shown all at once and uncoloured.
void settle_path_settings(AStarAgent& agent, const glm::vec3& color)
{
    // Editing a copy of the current settings leaves the agent's other path settings as they were.
    PathSettings settings = agent.get_settings();
    settings.debug_coloring = false;
    settings.single_step = false;
    agent.set_settings(settings);
    agent.set_color(color);
}

} // namespace

ProjectThree::ProjectThree(std::unique_ptr<World> run) : ProjectScaffold("Project Three", true, std::move(run))
{
}

void ProjectThree::create_own_systems()
{
    // Going through the setter also fills the label text and derives the interval and quarter from
    // the rate.
    set_ticks_per_second(15);
}

void ProjectThree::release_own_systems()
{
    // The agents belong to the agent system, so the pointers are only dropped here, not deleted.
    player = nullptr;
    enemy = nullptr;
}

// The order matters: the player must exist before it can be the enemy's target, and both agents
// before build_interface, whose sliders bind to the enemy. The analysis hooks are set before
// change_map(0), so they are already in place for the first map, while the event handlers are not
// yet registered during that call.
bool ProjectThree::finalize()
{
    player = world.agents->create_pathing_agent();
    settle_path_settings(*player, {0.0f, 0.0f, 0.8f});
    enemy = create_enemy_agent(*world.agents);
    settle_path_settings(*enemy, {0.8f, 0.0f, 0.0f});
    enemy->set_target(player);

    // The members already start with these values; the setters are called because they also fill
    // the slider texts, which start empty.
    set_growth(0.15f);
    set_decay(0.05f);

    build_interface();

    // These hooks let the terrain refill both layers itself. They capture this scene and call the
    // computations directly, without the analysis-event wrapper the toggles use.
    world.terrain->openness_analysis = [this] { compute_openness(*world.terrain, world.terrain->openness_layer); };
    world.terrain->visibility_analysis = [this] { compute_total_visibility(*world.terrain, sight_grids, world.terrain->total_visibility_layer); };
    world.terrain->change_map(0);
    world.terrain->pathfinding_layer.set_enabled(true);

    subscribe_events();
    bind_inputs();
    return true;
}

void ProjectThree::build_interface()
{
    // The slider callbacks outlive this function. Capturing this reference binds them to the enemy
    // itself, not to a local, so they hold for as long as the agent exists.
    EnemyAgent& hunter = *enemy;

    world.ui->create_banner_text_field("Project Three");
    // Each control is placed below the one returned before it, so inserting a button means
    // rewiring the next one's anchor. The second callback reads the flag back, so a button also
    // follows changes made through the public toggles.
    const UIElement& next_map = world.ui->create_button(UIPlacement::TOP_RIGHT, -90, 32, [this] { world.terrain->next_map(); }, "Next Map");
    const UIElement& openness = world.ui->create_toggle_button_below(
        next_map, [this] { toggle_openness(); }, "Openness", [this] { return openness_on; });
    const UIElement& visibility = world.ui->create_toggle_button_below(
        openness, [this] { toggle_visibility(); }, "Visibility", [this] { return visibility_on; });
    const UIElement& visible_to_agent = world.ui->create_toggle_button_below(
        visibility, [this] { toggle_visible_to_agent(); }, "Visible To Agent", [this] { return visible_to_agent_on; });
    const UIElement& search = world.ui->create_toggle_button_below(
        visible_to_agent, [this] { toggle_search(); }, "Search", [this] { return search_on; });
    const UIElement& propagation = world.ui->create_toggle_button_below(
        search, [this] { toggle_propagation(); }, "Propagation", [this] { return propagation_on; });
    const UIElement& normalized = world.ui->create_toggle_button_below(
        propagation, [this] { toggle_normalized(); }, "Normalized Prop.", [this] { return normalized_on; });
    const UIElement& dual = world.ui->create_toggle_button_below(
        normalized, [this] { toggle_dual(); }, "Dual Prop.", [this] { return dual_on; });
    world.ui->create_toggle_button_below(dual, [this] { toggle_hide_and_seek(); }, "Hide and Seek",
                                   [this] { return hide_and_seek_on; });

    // Without an engine in the context the field shows empty text instead of dereferencing null.
    const UIElement& fps = world.ui->create_value_text_field(
        "FPS:", [] { return context().engine ? context().engine->get_fps_text() : std::string(); });
    const UIElement& time = world.ui->create_value_text_field_below(fps, "Time:", [this] { return world.analysis_time.get_text(); });
    // The range starts at 1, so the slider cannot choose 0, the value that stops the analyses.
    const UIElement& ticks = world.ui->create_slider_below(
        time, 1u, 20u, [this] { return ticks_per_second; }, [this](unsigned value) { set_ticks_per_second(value); },
        [this] { return ticks_text; }, "Ticks Per Sec:");
    const UIElement& decay_slider = world.ui->create_slider_below(
        ticks, 0.0f, 0.1f, [this] { return decay; }, [this](float value) { set_decay(value); },
        [this] { return decay_text; }, "Decay");
    const UIElement& growth_slider = world.ui->create_slider_below(
        decay_slider, 0.0f, 1.0f, [this] { return growth; }, [this](float value) { set_growth(value); },
        [this] { return growth_text; }, "Growth");
    const UIElement& fov = world.ui->create_slider_below(
        growth_slider, 10.0f, 180.0f, [&hunter] { return hunter.get_fov(); },
        [&hunter](float value) { hunter.set_fov(value); }, [&hunter] { return hunter.get_fov_text(); }, "Enemy FOV");
    world.ui->create_slider_below(
        fov, 1.0f, 10.0f, [&hunter] { return hunter.get_view_distance(); },
        [&hunter](float value) { hunter.set_view_distance(value); },
        [&hunter] { return hunter.get_view_distance_text(); }, "Enemy Dist.");
}

void ProjectThree::subscribe_events()
{
    // Together these three handlers feed the "Time:" field: a new run resets the timer, and only
    // the spans between step start and step finish are measured.
    world.events.subscribe(Event::ANALYSIS_RUN_STARTED, [this] { world.analysis_time.reset(); });
    world.events.subscribe(Event::ANALYSIS_STEP_STARTED, [this] { world.analysis_time.start(); });
    world.events.subscribe(Event::ANALYSIS_STEP_FINISHED, [this] { world.analysis_time.stop(); });
    world.events.subscribe(Event::MAP_CHANGED, [this] {
        move_off_blocked_cell(*player);
        move_off_blocked_cell(*enemy);
    });
}

void ProjectThree::bind_inputs()
{
    context().input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { on_left_click(); });
    context().input.bind_mouse_button(MOUSE_RIGHT, Trigger::ON_PRESS, [this] { on_right_click(); });
    bind_switch_keys(Project::PROJECT_THREE);
}

// Converts the rate to whole updates, rounding down. 15 gives an interval of 4 and a quarter of 1;
// 7 gives 8 and 2. At 20 the interval is 3 and the quarter 0, so the work of every phase falls on
// phase 0. A rate of 0, or one above 60, gives interval 0, which run_analyses takes as stopped.
void ProjectThree::set_ticks_per_second(unsigned value)
{
    ticks_per_second = value;
    ticks_text = std::to_string(value);
    tick_interval = value == 0 ? 0 : 60 / value;
    tick_quarter = tick_interval / 4;
}

void ProjectThree::set_decay(float value)
{
    decay = value;
    decay_text = stream_text(value);
}

void ProjectThree::set_growth(float value)
{
    growth = value;
    growth_text = stream_text(value);
}

void ProjectThree::toggle_openness()
{
    openness_on = !openness_on;
    // The layer is computed once, on switching on, before it is enabled. Switching off only hides
    // it and keeps its values.
    if (openness_on) {
        run_within_analysis_events(world.events, [this] { compute_openness(*world.terrain, world.terrain->openness_layer); });
    }
    world.terrain->openness_layer.set_enabled(openness_on);
}

void ProjectThree::toggle_visibility()
{
    visibility_on = !visibility_on;
    if (visibility_on) {
        run_within_analysis_events(world.events, [this] { compute_total_visibility(*world.terrain, sight_grids, world.terrain->total_visibility_layer); });
    }
    world.terrain->total_visibility_layer.set_enabled(visibility_on);
}

// Only flips the flag and shows or hides the layer; run_analyses fills it at the next phase 0, so
// older values may show until then.
void ProjectThree::toggle_visible_to_agent()
{
    visible_to_agent_on = !visible_to_agent_on;
    world.terrain->cell_visibility_layer.set_enabled(visible_to_agent_on);
}

void ProjectThree::toggle_search()
{
    search_on = !search_on;
    world.terrain->agent_vision_layer.set_enabled(search_on);
}

// Keeps at most one of the two modes on, as both work on the occupancy layer. Turning a mode on
// from neither, or off, clears the layer and shows or hides it. With propagation on, pressing
// "Normalized Prop." takes the other branch: the layer stays enabled with its values and only the
// propagation flag drops.
void ProjectThree::toggle_propagation_mode(bool& mode, bool& other)
{
    const bool was_on = mode;
    mode = !mode;
    if (was_on || !other) {
        clear(world.terrain->occupancy_layer);
        world.terrain->occupancy_layer.set_enabled(mode);
    } else {
        // Switching from the other mode keeps its seeds.
        other = false;
    }
}

void ProjectThree::toggle_propagation()
{
    toggle_propagation_mode(propagation_on, normalized_on);
}

void ProjectThree::toggle_normalized()
{
    toggle_propagation_mode(normalized_on, propagation_on);
}

void ProjectThree::toggle_dual()
{
    dual_on = !dual_on;
}

void ProjectThree::toggle_hide_and_seek()
{
    hide_and_seek_on = !hide_and_seek_on;
    // Clearing on the way in starts each hunt with an empty seek layer; switching off leaves the
    // old values hidden.
    if (hide_and_seek_on) {
        clear(world.terrain->seek_layer);
    }
    world.terrain->seek_layer.set_enabled(hide_and_seek_on);
}

void ProjectThree::update_world()
{
    common_update();
    run_analyses();
}

// Spreads the work over the tick: at 15 ticks per second the interval is 4, so agent visibility
// runs at phase 0, propagation at phase 2 and the seek layer at phase 3. Search and the enemy's
// thinking ignore the phase and run in every update, but the early return for interval 0 stops
// them as well, and also guards the modulo against division by zero.
void ProjectThree::run_analyses()
{
    if (tick_interval == 0) {
        return;
    }
    const unsigned phase = static_cast<unsigned>(world.update_count % tick_interval);
    Terrain& map = *world.terrain;

    if (visible_to_agent_on && phase == 0) {
        compute_cell_visibility(map, world.events, sight_grids, map.cell_visibility_layer, *player);
    }
    if (search_on) {
        // Fading comes first, so older sightings dim a little while what this update writes keeps
        // its full value until the next one.
        fade(map.agent_vision_layer);
        run_within_analysis_events(world.events, [&] { compute_agent_vision(map, sight_grids, map.agent_vision_layer, *player); });
    }
    if (propagation_on && phase == 2 * tick_quarter) {
        run_within_analysis_events(world.events, [&] {
            if (!dual_on) {
                propagate(map, map.occupancy_layer, decay, growth);
            }
        });
    }
    if (normalized_on && phase == 2 * tick_quarter) {
        run_within_analysis_events(world.events, [&] {
            if (!dual_on) {
                // Normalizing must follow the step, so that the layer is left with its largest
                // positive value at 1.
                propagate(map, map.occupancy_layer, decay, growth);
                normalize(map, map.occupancy_layer);
            }
        });
    }
    if (hide_and_seek_on) {
        if (phase == 3 * tick_quarter) {
            propagate(map, map.seek_layer, decay, growth);
        }
        bool spotted = false;
        // The result is read right after the call, so the wrapper has to run the callback before
        // it returns.
        run_within_analysis_events(world.events, [&] { spotted = enemy->think(); });
        if (spotted) {
            // One step reads only adjacent cells, so three in a row carry the seek values up to
            // three cells further in the same update.
            for (int step = 0; step < 3; ++step) {
                propagate(map, map.seek_layer, decay, growth);
            }
        }
    }
}

void ProjectThree::on_left_click()
{
    const std::optional<CursorPick> pick = pick_open_cell_under_cursor(*world.terrain);
    if (!pick) {
        return;
    }
    // A seed is written once and not held: the next propagation step blends it with its neighbours
    // like any other cell.
    if (propagation_on || normalized_on) {
        world.terrain->occupancy_layer.set_value(pick->cell, 1.0f);
    } else {
        player->request_path(pick->point, true);
    }
}

void ProjectThree::on_right_click()
{
    // Testing the mode first avoids a pick whose result would not be used.
    if (!dual_on) {
        return;
    }
    const std::optional<CursorPick> pick = pick_open_cell_under_cursor(*world.terrain);
    if (!pick) {
        return;
    }
    if (propagation_on || normalized_on) {
        world.terrain->occupancy_layer.set_value(pick->cell, -1.0f);
    } else {
        enemy->move_to(pick->point);
    }
}

void ProjectThree::move_off_blocked_cell(Agent& agent) const
{
    const Terrain& map = *world.terrain;
    GridPos at = map.world_to_cell_scaled_first(agent.get_position());
    // Leaves the agent alone on an empty map, or when its cell is on the map and open.
    if (map.get_row_count() <= 0 || map.get_column_count() <= 0 || (map.is_on_map(at) && !map.is_blocked(at))) {
        return;
    }
    // The new map may be smaller than the old one, so a position outside it is pulled to the
    // border before distances are measured.
    at.row = std::clamp(at.row, 0, map.get_row_count() - 1);
    at.col = std::clamp(at.col, 0, map.get_column_count() - 1);
    int64_t best = std::numeric_limits<int64_t>::max();
    GridPos nearest{.col = -1, .row = -1};
    // Compares squared straight-line distances, not path lengths, so the chosen cell may lie
    // across a wall. The strict comparison keeps the first of equals, and rows run downwards: from
    // a blocked (5, 5), open cells at rows 6 and 4 of column 5 tie at 1, and row 6 wins.
    for (int32_t row = map.get_row_count() - 1; row >= 0; --row) {
        for (int32_t col = 0; col < map.get_column_count(); ++col) {
            if (map.is_blocked(row, col)) {
                continue;
            }
            const int64_t dr = int64_t(row) - at.row;
            const int64_t dc = int64_t(col) - at.col;
            if (dr * dr + dc * dc < best) {
                best = dr * dr + dc * dc;
                nearest = GridPos{.col = col, .row = row};
            }
        }
    }
    // If every cell is blocked, nearest is still (-1, -1) and the agent stays where it is.
    if (map.is_on_map(nearest)) {
        agent.set_position(map.cell_to_world(nearest));
    }
}

// Adds the user's settings only; the interval, the quarter and the label texts follow from them
// and are left out.
void ProjectThree::digest_own(StateDigest& digest) const
{
    digest.add(decay);
    digest.add(growth);
    digest.add(ticks_per_second);
    for (const bool on : {openness_on, visibility_on, visible_to_agent_on, search_on, propagation_on, normalized_on,
                          dual_on, hide_and_seek_on}) {
        digest.add(on);
    }
}
