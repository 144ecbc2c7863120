#include "inspector/inspector.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "project_table/project_table.h"
#include "rendering/renderer.h"

namespace {

// The panel's content on one line: "title | heading: row; row | ...", rows on
// the running branch or the current step starred.
std::string summary_of(const Inspection& view)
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


Project* running_project()
{
    Engine* engine = context().engine.get();
    return engine ? engine->get_project() : nullptr;
}

} // namespace

void Inspector::install(Engine& frame_engine)
{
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
}

bool Inspector::on_input(bool keyboard, int index, bool press, bool over_interface)
{
    if (keyboard) {
        if (index != KEY_I || over_interface) {
            return false;
        }
        if (press) {
            toggle();
        }
        return true;
    }
    if (index != MOUSE_LEFT && index != MOUSE_RIGHT) {
        return false;
    }
    // A release goes where its press went.
    if (!press) {
        const bool swallowed = swallowing_buttons[index];
        swallowing_buttons[index] = false;
        return swallowed;
    }
    if (!visible) {
        return false;
    }
    const InputSystem& input = context().input;
    const Renderer* renderer = context().renderer.get();
    const CursorPosition cursor = input.get_cursor_position();
    const bool on_panel = renderer && cursor.x >= panel_left(renderer->client_width());
    if (over_interface && !on_panel) {
        return false;
    }
    swallowing_buttons[index] = true;
    if (!on_panel) {
        select_under_cursor();
        if (input.is_logging()) {
            log_line("Inspector: " + summary_of(build()));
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

void Inspector::follow_project()
{
    const Engine* engine = context().engine.get();
    const int running = engine ? engine->get_project_type() : -1;
    if (running != project_type) {
        project_type = running;
        selection = InspectSelection();
    }
}

void Inspector::select_under_cursor()
{
    follow_project();
    selection.clicked = point_under_cursor();
    selection.click_unread = true;
    selection.agent.reset();
}

Inspection Inspector::build()
{
    Project* project = running_project();
    const ProjectEntry* entry = project ? find_project(context().engine->get_project_type()) : nullptr;
    if (!entry || !entry->inspect) {
        return {"Inspector", {{"", {{.text = "Nothing to inspect here."}}}}};
    }
    follow_project();
    selection.hovered = point_under_cursor();
    return entry->inspect(*project, selection);
}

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
}

std::optional<glm::mat4> Inspector::camera_view() const
{
    Project* project = running_project();
    return project ? project->camera_view() : std::nullopt;
}

void Inspector::draw_overlay_sprites()
{
    Renderer* renderer = context().renderer.get();
    if (!renderer) {
        return;
    }
    const Inspection view = build();
    if (selection.announce) {
        selection.announce = false;
        if (context().input.is_logging()) {
            log_line("Inspector: " + summary_of(view));
        }
    }
    layout = layout_panel(view, renderer->client_width(), renderer->client_height());
    draw_panel_sprites(layout, *renderer);
}

void Inspector::draw_overlay_text()
{
    if (Renderer* renderer = context().renderer.get()) {
        draw_panel_text(layout, *renderer);
    }
}
