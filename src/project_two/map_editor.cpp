/*
 * Records wall edits as strokes and moves them between two stacks, done and undone. The cursor's
 * cells go through stroke_to() to paint(), which changes the terrain and notes the cell;
 * end_stroke() puts the stroke on the done stack, and undo() and redo() replay the top one.
 */
#include "project_two/map_editor.h"

#include <cstdlib>

#include "world/terrain.h"

void MapEditor::begin_stroke(bool wall)
{
    end_stroke();
    stroke = Stroke{.wall = wall, .cells = {}};
    last.reset();
}

void MapEditor::stroke_to(GridPos cell)
{
    if (!stroke) {
        return;
    }
    if (!last) {
        paint(cell);
        last = cell;
        return;
    }
    // Bresenham's line, every cell from the last one on.
    GridPos at = *last;
    // From row 0, column 0 to row 1, column 3 the error starts at 3 - 1 = 2, and the loop paints
    // [0, 1], [1, 2] and [1, 3]. The starting cell was handled before and is not painted again.
    const int32_t d_col = std::abs(cell.col - at.col);
    const int32_t d_row = -std::abs(cell.row - at.row);
    const int32_t step_col = at.col < cell.col ? 1 : -1;
    const int32_t step_row = at.row < cell.row ? 1 : -1;
    int64_t error = int64_t(d_col) + d_row;
    while (at.col != cell.col || at.row != cell.row) {
        const int64_t twice = 2 * error;
        if (twice >= d_row) {
            error += d_row;
            at.col += step_col;
        }
        if (twice <= d_col) {
            error += d_col;
            at.row += step_row;
        }
        paint(at);
    }
    last = cell;
}

void MapEditor::paint(GridPos cell)
{
    // Only cells that really change are recorded; that is why apply() can undo a stroke by writing
    // the opposite value to all of them.
    if (!terrain.is_on_map(cell) || terrain.walls_layer.get_value(cell.row, cell.col) == stroke->wall) {
        return;
    }
    if (stroke->wall && kept_open && kept_open(cell)) {
        return;
    }
    terrain.walls_layer.set_value(cell, stroke->wall);
    stroke->cells.push_back(cell);
}

bool MapEditor::end_stroke()
{
    if (!stroke) {
        return false;
    }
    const bool changed = !stroke->cells.empty();
    if (changed) {
        done.push_back(std::move(*stroke));
        // A new change makes the undone strokes outdated; a stroke that changed nothing leaves
        // them available.
        undone.clear();
    }
    stroke.reset();
    last.reset();
    return changed;
}

void MapEditor::apply(const Stroke& applied, bool forward)
{
    const bool value = forward ? applied.wall : !applied.wall;
    for (const GridPos cell : applied.cells) {
        if (terrain.is_on_map(cell)) {
            terrain.walls_layer.set_value(cell, value);
        }
    }
}

bool MapEditor::undo()
{
    return replay_last(done, undone, false);
}

bool MapEditor::redo()
{
    return replay_last(undone, done, true);
}

bool MapEditor::replay_last(std::vector<Stroke>& from, std::vector<Stroke>& to, bool forward)
{
    // A running stroke is finished first, so undo() takes that one back, and redo() finds nothing
    // if it changed a cell.
    end_stroke();
    if (from.empty()) {
        return false;
    }
    apply(from.back(), forward);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}

void MapEditor::forget()
{
    stroke.reset();
    last.reset();
    done.clear();
    undone.clear();
}
