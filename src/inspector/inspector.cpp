/*
 * Sits between the engine and the running project: it intercepts input, passes the project's
 * drawing through and adds its own overlay. Clicks in the world update a selection, which build()
 * hands to the project's inspect function to get a plain-data view. In a frame,
 * draw_overlay_sprites() must come first, since it builds the view and the panel layout that the
 * text and window steps then use. With `windows` set, the view is drawn in separate windows placed
 * around the project's interface; without it, in a panel on the right.
 */
#include "inspector/inspector.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "agents/agent_system.h"
#include "inspector/interface_rects.h"
#include "inspector/window_placement.h"
#include "project_table/project_table.h"
#include "rendering/renderer.h"
#include "scaffold/world_project.h"
#include "ui/ui_scale.h"
#include "ui/ui_text_fields.h"
#include "world/terrain.h"

// Puts the view on one line for the log, as in "Title | Heading: first; *second", where the star
// stands for a marked row.
std::string summary_line(const Inspection& view)
{
    std::string line = view.title;
    for (const InspectionSection& section : view.sections) {
        line += " | " + section.heading + ":";
        for (size_t i = 0; i < section.rows.size(); ++i) {
            line += (i ? "; " : " ") + std::string(section.rows[i].marked ? "*" : "") + section.rows[i].text;
        }
    }
    return line;
}

namespace {


Project* running_project()
{
    Engine* engine = context().engine.get();
    return engine ? engine->get_project() : nullptr;
}

// A dynamic_cast of null gives null, so this covers both no project and a project without a world.
World* running_world()
{
    auto* project = dynamic_cast<WorldProject*>(running_project());
    return project ? &project->get_world() : nullptr;
}

// Backings: light under black text, dark under white.
const glm::vec4 light_backing{0.92f, 0.92f, 0.95f, 0.85f};
const glm::vec4 dark_backing{0.08f, 0.08f, 0.12f, 0.85f};
const glm::vec4 selection_colour{1.0f, 0.1f, 0.9f, 1.0f};

constexpr int window_gap = 8;
constexpr int inspector_width = 420;
constexpr int keys_width = 380;
constexpr int keys_height = 260;

// Casting cuts off fractions before the padding: a left edge of 10.7 with pad 2 becomes 8.
PixelRect around(const TextRect& rect, int pad)
{
    return {static_cast<int>(rect.left) - pad, static_cast<int>(rect.top) - pad, static_cast<int>(rect.right) + pad,
            static_cast<int>(rect.bottom) + pad};
}

} // namespace

void Inspector::install(Engine& frame_engine)
{
    // The callback holds `this`, so uninstall() has to run before the inspector is destroyed.
    context().input.set_interceptor([this](bool keyboard, int index, bool press, bool over_interface) {
        return on_input(keyboard, index, press, over_interface);
    });
    frame_engine.set_frame_scene(this);
}

void Inspector::uninstall(Engine& frame_engine)
{
    context().input.set_interceptor(nullptr);
    frame_engine.set_frame_scene(nullptr);
}

void Inspector::toggle()
{
    visible = !visible;
    // Makes place_windows() ask for a fresh position the next time the inspector is drawn.
    placed_inspector = false;
}

bool Inspector::on_windows(int x, int y) const
{
    return windows && windows->covers(x, y);
}

// True means that the inspector keeps the input for itself.
bool Inspector::on_input(bool keyboard, int index, bool press, bool over_interface)
{
    if (keyboard) {
        // K is claimed only when there are windows to show the key reference in; otherwise it
        // passes through.
        const bool keys_key = windows && index == KEY_K;
        if ((index != KEY_I && !keys_key) || over_interface) {
            return false;
        }
        if (press && keys_key) {
            keys_visible = !keys_visible;
        } else if (press) {
            toggle();
        }
        // The release of a claimed key is kept as well, though only the press toggles.
        return true;
    }
    if (index != MOUSE_LEFT && index != MOUSE_RIGHT) {
        return false;
    }
    // A release goes where its press went.
    if (!press) {
        // The flag is cleared as it is read, so one swallowed press accounts for one release, even
        // if the inspector was hidden in between.
        const bool swallowed = swallowing_buttons[index];
        swallowing_buttons[index] = false;
        return swallowed;
    }
    const InputSystem& input = context().input;
    const Renderer* renderer = context().renderer.get();
    const CursorPosition cursor = input.get_cursor_position();
    if (!visible) {
        // The key reference alone takes the clicks on it.
        if (keys_visible && windows && on_windows(cursor.x, cursor.y)) {
            swallowing_buttons[index] = true;
            return true;
        }
        return false;
    }
    // Without windows the panel is the strip from panel_left() to the right edge, whatever the
    // cursor's height.
    const bool on_panel = windows ? on_windows(cursor.x, cursor.y)
                                  : renderer && cursor.x >= panel_left(renderer->client_width());
    // A click on the project's own interface is left to it, unless the inspector lies there.
    if (over_interface && !on_panel) {
        return false;
    }
    swallowing_buttons[index] = true;
    if (!on_panel) {
        // A click on the inspector itself is swallowed without changing the selection; one beside
        // it selects. The log line builds the view anew, so it already reflects this click.
        select_under_cursor();
        if (input.is_logging()) {
            log_line("Inspector: " + summary_line(build()));
        }
    }
    return true;
}

std::optional<glm::vec3> Inspector::point_under_cursor() const
{
    const Renderer* renderer = context().renderer.get();
    if (!renderer) {
        return std::nullopt;
    }
    const GroundHit hit = cursor_to_ground(context().input.get_cursor_position(), *renderer);
    return hit.hit ? std::optional<glm::vec3>(hit.point) : std::nullopt;
}

// A selection means nothing in another project, so a change of running type discards it. With no
// project the type counts as -1, so stopping one also clears it.
void Inspector::follow_project()
{
    const Engine* engine = context().engine.get();
    const int running = engine && engine->get_project() ? engine->get_running_type() : -1;
    if (running != project_type) {
        project_type = running;
        selection = InspectSelection();
    }
}

void Inspector::select_under_cursor()
{
    // Must come before the fields are set, because it may replace the whole selection.
    follow_project();
    selection.clicked = point_under_cursor();
    selection.click_unread = true;
    // The agent of an earlier click would otherwise take precedence over the new point in
    // mark_selection().
    selection.agent.reset();
}

Inspection Inspector::build()
{
    Project* project = running_project();
    // The running project's own type: a switch asked for in this tick has not happened yet.
    const ProjectEntry* entry = project ? find_project(context().engine->get_running_type()) : nullptr;
    if (!entry || !entry->inspect) {
        return {"Inspector", {{"", {{.text = "Nothing to inspect here."}}}}};
    }
    // Done before `hovered` is filled in, as a project change would wipe it again.
    follow_project();
    selection.hovered = point_under_cursor();
    return entry->inspect(*project, selection);
}

// As the installed frame scene, the inspector stands in for the project, so this and the draw
// calls below must pass through even while it is hidden.
void Inspector::draw_meshes()
{
    if (Project* project = running_project()) {
        project->draw_meshes();
    }
}

void Inspector::draw_sprites()
{
    if (Project* project = running_project()) {
        project->draw_sprites();
    }
}

void Inspector::draw_text()
{
    if (Project* project = running_project()) {
        project->draw_text();
    }
}

void Inspector::draw_debug()
{
    if (Project* project = running_project()) {
        project->draw_debug();
    }
    if (visible && windows) {
        mark_selection();
    }
}

// Outlines the selected agent, or else the clicked cell. An agent that is selected but no longer
// in the list gets no mark, and the cell is not used in its place.
void Inspector::mark_selection()
{
    Renderer* renderer = context().renderer.get();
    World* world = running_world();
    if (!renderer || !world || !world->terrain) {
        return;
    }
    const Terrain& terrain = *world->terrain;
    std::optional<glm::vec3> centre;
    float half = 0.5f * terrain.get_cell_size();
    if (selection.agent && world->agents) {
        for (const auto& agent : world->agents->get_all_agents()) {
            if (agent->get_id() == selection.agent->id && agent->get_type() == selection.agent->type) {
                centre = agent->get_position();
                // An agent's square is 1.4 times as wide as a cell, so it stands out from the
                // outline of a single cell.
                half *= 1.4f;
            }
        }
    } else if (selection.clicked) {
        const GridPos cell = terrain.world_to_cell(*selection.clicked);
        // A click beside the map has a ground point but no cell to outline.
        if (terrain.is_on_map(cell.row, cell.col)) {
            centre = terrain.cell_to_world(cell.row, cell.col);
        }
    }
    if (!centre) {
        return;
    }
    // A square around it, a little above the ground.
    const glm::vec3 c = *centre + glm::vec3(0.0f, 0.05f * terrain.get_cell_size(), 0.0f);
    const glm::vec3 corners[4] = {c + glm::vec3(-half, 0.0f, -half), c + glm::vec3(half, 0.0f, -half),
                                  c + glm::vec3(half, 0.0f, half), c + glm::vec3(-half, 0.0f, half)};
    for (int i = 0; i < 4; ++i) {
        // The remainder joins the fourth corner back to the first.
        renderer->add_line(corners[i], corners[(i + 1) % 4], selection_colour);
    }
}

std::optional<glm::mat4> Inspector::camera_view() const
{
    Project* project = running_project();
    return project ? project->camera_view() : std::nullopt;
}

void Inspector::build_shown()
{
    shown = build();
    if (selection.announce) {
        // Cleared even when logging is off, so that an old request is not written once logging is
        // turned on.
        selection.announce = false;
        if (context().input.is_logging()) {
            log_line("Inspector: " + summary_line(shown));
        }
    }
}

void Inspector::draw_overlay_sprites()
{
    Renderer* renderer = context().renderer.get();
    if (!renderer || !visible) {
        return;
    }
    // Built once here, so that sprites, text and windows show the same state within a frame.
    build_shown();
    if (!windows) {
        layout = layout_panel(shown, renderer->client_width(), renderer->client_height());
        draw_panel_sprites(layout, *renderer);
        return;
    }
    // Bars are sampled only while the inspector is shown in windows, because `shown` is not
    // refreshed otherwise.
    sample_bars();
    // The corner texts and the status line drawn again over a backing, so
    // that they read over walls and over the windows' colours.
    for (UITextField* field : corner_texts(running_project())) {
        const auto* value = dynamic_cast<const UIValueTextField*>(field);
        if (field->get_text().text.empty() && (!value || value->get_value_text().text.empty())) {
            continue; // nothing to read
        }
        const glm::vec4& backing = field->get_brush() == 0 ? light_backing : dark_backing;
        renderer->draw_sprite(UiTexture::SLIDER_BAR, to_window(field->get_rect()), backing);
    }
    if (!renderer->get_status_line().empty()) {
        renderer->draw_sprite(UiTexture::SLIDER_BAR, around(renderer->status_line_rect(), 2), light_backing);
    }
}

void Inspector::draw_overlay_text()
{
    Renderer* renderer = context().renderer.get();
    if (!renderer || !visible) {
        return;
    }
    if (!windows) {
        draw_panel_text(layout, *renderer);
        return;
    }
    // These texts were already drawn with the project; the backings from draw_overlay_sprites()
    // now cover them, so they are drawn once more on top.
    for (UITextField* field : corner_texts(running_project())) {
        field->draw_ui_text();
    }
    if (!renderer->get_status_line().empty()) {
        renderer->draw_text(renderer->get_status_line(), renderer->status_line_rect(), 8, BRUSH_BLACK);
    }
}

void Inspector::draw_overlay_windows()
{
    if (!windows) {
        return;
    }
    InspectorScreen screen;
    // The key reference can be open without the inspector, so drawing goes on with a null view
    // when that is hidden.
    screen.view = visible ? &shown : nullptr;
    screen.history = &bar_history;
    screen.show_keys = keys_visible;
    place_windows(screen);
    windows->draw(screen);
}

void Inspector::place_windows(InspectorScreen& screen)
{
    const Renderer* renderer = context().renderer.get();
    if (!renderer) {
        return;
    }
    const int width = renderer->client_width();
    const int height = renderer->client_height();
    std::vector<PixelRect> obstacles = interface_rects(running_project(), *renderer);
    // Windows are placed again only when the window size or the project's interface changed;
    // otherwise they are left where they are.
    const bool moved = obstacles != placed_around || width != placed_width || height != placed_height;
    screen.place_inspector = moved || !placed_inspector;
    screen.place_keys = moved || !placed_keys;
    // Storing visibility rather than true makes a window that was hidden count as unplaced when it
    // opens again.
    placed_inspector = visible;
    placed_keys = keys_visible;
    placed_around = obstacles;
    placed_width = width;
    placed_height = height;

    // The key reference at the bottom of the free area; the inspector above
    // it when both open together, else the inspector takes the whole height.
    const PixelRect area = free_area(width, height, obstacles, inspector_width, window_gap);
    screen.inspector_area = area;
    screen.keys_area = area;
    // The maximum keeps the key reference inside an area narrower or lower than its wanted size.
    screen.keys_area.left = std::max(area.left, area.right - keys_width);
    screen.keys_area.top = std::max(area.top, area.bottom - keys_height);
    // In an area from 0 to 600 the keys start at 340, leaving 332 above the gap, enough to split.
    // From 0 to 500 only 232 are left, so the inspector keeps the whole area and the two may
    // overlap.
    if (keys_visible && screen.keys_area.top - window_gap - area.top >= keys_height) {
        screen.inspector_area.bottom = screen.keys_area.top - window_gap;
    }
}

void Inspector::sample_bars()
{
    const World* world = running_world();
    if (!world) {
        return;
    }
    // A count lower than the last one means the world started over, so the clock and the history
    // do too.
    if (world->update_count < sampled_update) {
        bar_history.clear();
        simulated_seconds = 0.0;
    } else {
        // Time is derived from updates, not from frames: 30 updates of 1/60 second add 0.5
        // seconds. Updates made while the inspector was hidden are added in one step when it is
        // shown again.
        simulated_seconds += static_cast<double>(world->update_count - sampled_update) * world->delta_time;
    }
    sampled_update = world->update_count;
    // Called on each drawn frame; the history itself skips calls that come before the next sample
    // is due.
    bar_history.sample(shown, simulated_seconds);
}
