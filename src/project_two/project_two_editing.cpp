// Project Two's map editor: the E mode's input, its markers and its saves.
#include "agents/astar_agent.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "path_testing/path_tester.h"
#include "pathfinding/astar_pather.h"
#include "project_two/map_editor.h"
#include "project_two/project_two.h"
#include "scaffold/cursor_pick.h"
#include "world/terrain.h"

namespace {

constexpr glm::vec4 start_marker_colour{0.0f, 0.8f, 0.0f, 1.0f};
constexpr glm::vec4 goal_marker_colour{1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

void ProjectTwo::toggle_editing()
{
    if (editing) {
        end_drag();
        editing = false;
        mark_start_and_goal(); // takes the markers away
        log_line("Stopped editing");
        return;
    }
    if (testing || world.path_tester->is_speed_testing()) {
        return;
    }
    editing = true;
    log_line("Editing");
}

void ProjectTwo::update_own()
{
    if (!editing || drag == Drag::NONE) {
        return;
    }
    // A release over the interface reaches no binding: the drag ends all the same.
    if (!context().input.is_button_down(drag == Drag::OPEN ? MOUSE_RIGHT : MOUSE_LEFT)) {
        end_drag();
        return;
    }
    continue_drag();
}

bool ProjectTwo::is_kept_open(GridPos cell) const
{
    return (goal_cell && cell == *goal_cell) ||
           (agent && cell == world.terrain->world_to_cell(agent->get_position()));
}

void ProjectTwo::on_editor_key(int key)
{
    if (!editing || !context().input.is_key_down(KEY_CTRL)) {
        return;
    }
    if (key == KEY_S) {
        save_map(context().input.is_key_down(KEY_SHIFT));
        return;
    }
    end_drag();
    const bool undo = key == KEY_Z;
    if ((undo ? editor->undo_count() : editor->redo_count()) == 0) {
        return;
    }
    hold_searches();
    if (undo) {
        editor->undo();
    } else {
        editor->redo();
    }
    search_again();
}

void ProjectTwo::on_editor_press(bool left)
{
    if (!editing || world.path_tester->is_speed_testing()) {
        return;
    }
    end_drag();
    const std::optional<CursorPick> pick = pick_cell_under_cursor(*world.terrain);
    if (!pick) {
        return;
    }
    const GridPos start = world.terrain->world_to_cell(agent->get_position());
    if (left && pick->cell == start) {
        drag = Drag::START;
    } else if (left && goal_cell && pick->cell == *goal_cell) {
        drag = Drag::GOAL;
    } else {
        drag = left ? Drag::WALLS : Drag::OPEN;
        hold_searches();
        editor->begin_stroke(left);
    }
    dragged_to = pick->cell;
    if (drag == Drag::WALLS || drag == Drag::OPEN) {
        editor->stroke_to(pick->cell);
    }
}

void ProjectTwo::on_editor_release(bool left)
{
    if (drag == Drag::NONE || left != (drag != Drag::OPEN)) {
        return;
    }
    continue_drag();
    end_drag();
}

void ProjectTwo::continue_drag()
{
    if (drag == Drag::NONE) {
        return;
    }
    const std::optional<CursorPick> pick = pick_cell_under_cursor(*world.terrain);
    if (drag == Drag::WALLS || drag == Drag::OPEN) {
        if (pick) {
            editor->stroke_to(pick->cell);
        } else {
            editor->lift();
        }
        return;
    }
    // A marker goes only onto open cells, and the search follows every move.
    if (!pick || pick->cell == dragged_to || world.terrain->is_blocked(pick->cell)) {
        return;
    }
    dragged_to = pick->cell;
    if (drag == Drag::START) {
        move_start(pick->cell);
    } else {
        goal_cell = pick->cell;
    }
    search_again();
}

void ProjectTwo::end_drag()
{
    const bool stroke = drag == Drag::WALLS || drag == Drag::OPEN;
    drag = Drag::NONE;
    dragged_to.reset();
    // One search per stroke, not per cell: the tables follow the map once the stroke is done.
    if (stroke) {
        editor->end_stroke();
        search_again();
    }
}

void ProjectTwo::hold_searches()
{
    // A search left running would meet walls changing under it at every
    // step, and a table method would then build its tables within the
    // update; the request is sent again once the edit is done.
    agent->on_map_change();
    world.pather->cancel_table_build();
}

void ProjectTwo::move_start(GridPos cell)
{
    agent->on_map_change(); // stands still where it is put
    agent->set_position(world.terrain->cell_to_world(cell));
}

void ProjectTwo::search_again()
{
    start_text = format_grid_pos(world.terrain->world_to_cell(agent->get_position()));
    if (!goal_cell || !world.terrain->is_on_map(*goal_cell) || world.terrain->is_blocked(*goal_cell)) {
        return;
    }
    goal_text = format_grid_pos(*goal_cell);
    agent->request_path(world.terrain->cell_to_world(*goal_cell), true, true);
}

void ProjectTwo::mark_start_and_goal()
{
    CellLayer<glm::vec4>& layer = world.terrain->pathfinding_layer;
    if (layer.get_row_count() != world.terrain->get_row_count() ||
        layer.get_column_count() != world.terrain->get_column_count()) {
        return;
    }
    // Unmark where the markers were, unless a search has painted there since.
    for (const Marker& marker : markers) {
        if (world.terrain->is_on_map(marker.cell) && layer.get_value(marker.cell.row, marker.cell.col) == marker.colour) {
            layer.set_value(marker.cell, marker.under);
        }
    }
    markers.clear();
    if (!editing) {
        return;
    }
    const auto mark = [&](GridPos cell, const glm::vec4& colour) {
        if (world.terrain->is_on_map(cell)) {
            markers.push_back({.cell = cell, .under = layer.get_value(cell.row, cell.col), .colour = colour});
            layer.set_value(cell, colour);
        }
    };
    mark(world.terrain->world_to_cell(agent->get_position()), start_marker_colour);
    if (goal_cell) {
        mark(*goal_cell, goal_marker_colour);
    }
}

std::optional<SavedMap> ProjectTwo::save_map(bool moving_ai)
{
    std::optional<MapSides> sides;
    if (world.terrain->get_current_map() == opened_map && opened_sides) {
        sides = opened_sides;
    } else if (moving_ai) {
        sides = MapSides{.height = world.terrain->get_row_count(), .width = world.terrain->get_column_count()};
    }
    return save_current_map(world, sides);
}
