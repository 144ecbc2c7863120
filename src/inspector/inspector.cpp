#include "inspector/inspector.h"

#include <limits>

#include <glm/geometric.hpp>

#include "agents/agent_system.h"
#include "analysis/project_three.h"
#include "behavior/behavior_agent.h"
#include "behavior/project_one.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "inspector/layer_readout.h"
#include "inspector/search_readout.h"
#include "inspector/tree_outline.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "pathfinding/astar_pather.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "planning/project_final.h"
#include "project_two/project_two.h"
#include "rendering/renderer.h"
#include "scaffold/cursor_pick.h"
#include "world/terrain.h"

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

} // namespace

void Inspector::install(Engine& frame_engine)
{
    input.set_interceptor([this](bool keyboard, int index, bool press, bool over_interface) {
        return on_input(keyboard, index, press, over_interface);
    });
    frame_engine.set_frame_scene(this);
    set_narration_listener([this](std::string_view line) { narration.add(line); });
}

void Inspector::uninstall(Engine& frame_engine)
{
    input.set_interceptor(nullptr);
    frame_engine.set_frame_scene(nullptr);
    set_narration_listener(nullptr);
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

std::optional<GridPos> Inspector::cell_under_cursor() const
{
    // The cell a click there gives the project, so that the read-out is of the cell the project uses.
    const std::optional<CursorPick> pick = pick_cell_under_cursor();
    return pick ? std::optional<GridPos>(pick->cell) : std::nullopt;
}

void Inspector::select_under_cursor()
{
    project_type = engine ? engine->get_project_type() : -1;
    clicked_cell = cell_under_cursor();
    agent.reset();
    if (!renderer || !agents) {
        return;
    }
    const GroundHit hit = cursor_to_ground(input.get_cursor_position(), *renderer);
    if (!hit.hit) {
        return;
    }
    float best = std::numeric_limits<float>::max();
    for (const auto& candidate : agents->get_all_agents()) {
        const auto* behaving = dynamic_cast<const BehaviorAgent*>(candidate.get());
        if (!behaving) {
            continue;
        }
        glm::vec3 offset = behaving->get_position() - hit.point;
        offset.y = 0.0f;
        const float distance = glm::length(offset);
        if (distance < best) {
            best = distance;
            agent = AgentRef{behaving->get_type(), behaving->get_id()};
        }
    }
}

BehaviorAgent* Inspector::selected_agent() const
{
    if (!agent || !agents) {
        return nullptr;
    }
    for (const auto& candidate : agents->get_agents_of_type(agent->type)) {
        if (candidate->get_id() == agent->id) {
            return dynamic_cast<BehaviorAgent*>(candidate);
        }
    }
    return nullptr;
}

std::optional<GridPos> Inspector::inspected_cell() const
{
    const bool same_project = engine && engine->get_project_type() == project_type;
    if (clicked_cell && same_project) {
        return clicked_cell;
    }
    return cell_under_cursor();
}

Inspection Inspector::build()
{
    Project* project = current_project.get();
    if (auto* one = dynamic_cast<ProjectOne*>(project)) {
        const bool same_project = engine && engine->get_project_type() == project_type;
        const TreeFileStatus* status = one->get_tree_file_status();
        return inspect_behavior_agent(same_project ? selected_agent() : nullptr,
                                      status ? status->problems : std::vector<std::string>{});
    }
    if (dynamic_cast<ProjectTwo*>(project) && pather) {
        const std::optional<GridPos> cell = inspected_cell();
        return inspect_search(cell ? std::optional<SearchReadout>(read_search(*pather, *cell)) : std::nullopt);
    }
    if (auto* three = dynamic_cast<ProjectThree*>(project); three && terrain) {
        return inspect_layers(*terrain, inspected_cell(), read_sightings(*three));
    }
    if (dynamic_cast<ProjectFinal*>(project)) {
        track_plan();
        return inspect_plan(GetHTNPlanner(), plan_tracker, narration, GetMusicInputs(), music_generator.get());
    }
    return {"Inspector", {{"", {{.text = "Nothing to inspect here."}}}}};
}

void Inspector::track_plan()
{
    if (const HTNPlanner* planner = FindHTNPlanner(); planner && dynamic_cast<ProjectFinal*>(current_project.get())) {
        plan_tracker.observe(planner->GetPlan(), planner->GetPlanText());
    }
}

void Inspector::follow_tree_rereads()
{
    const auto* one = dynamic_cast<ProjectOne*>(current_project.get());
    const TreeFileStatus* status = one ? one->get_tree_file_status() : nullptr;
    if (!status) {
        return;
    }
    // A new run counts from 0 again, and reads no file in its first frame.
    const bool reread = status->rereads > tree_rereads_seen;
    tree_rereads_seen = status->rereads;
    if (reread && visible && input.is_logging()) {
        log_line("Inspector: " + summary_of(build()));
    }
}

void Inspector::draw_meshes()
{
    follow_tree_rereads();
    // Every frame, shown or not, so that the steps taken while the panel was hidden are known.
    track_plan();
    if (current_project) {
        current_project->draw_meshes();
    }
}

void Inspector::draw_sprites()
{
    if (current_project) {
        current_project->draw_sprites();
    }
}

void Inspector::draw_text()
{
    if (current_project) {
        current_project->draw_text();
    }
}

void Inspector::draw_debug()
{
    if (current_project) {
        current_project->draw_debug();
    }
}

std::optional<glm::mat4> Inspector::camera_view() const
{
    return current_project ? current_project->camera_view() : std::nullopt;
}

void Inspector::draw_overlay_sprites()
{
    if (!renderer) {
        return;
    }
    layout = layout_panel(build(), renderer->client_width(), renderer->client_height());
    draw_panel_sprites(layout, *renderer);
}

void Inspector::draw_overlay_text()
{
    if (renderer) {
        draw_panel_text(layout, *renderer);
    }
}
