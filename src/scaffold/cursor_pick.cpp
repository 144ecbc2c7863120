#include "scaffold/cursor_pick.h"

#include "engine/input.h"
#include "rendering/renderer.h"
#include "world/terrain.h"

std::optional<CursorPick> pick_cell_under_cursor()
{
    if (!renderer || !terrain) {
        return std::nullopt;
    }
    const GroundHit hit = cursor_to_ground(input.get_cursor_position(), *renderer);
    if (!hit.hit) {
        return std::nullopt;
    }
    const GridPos cell = terrain->world_to_cell_scaled_first(hit.point);
    if (!terrain->is_on_map(cell)) {
        return std::nullopt;
    }
    return CursorPick{cell, hit.point};
}

std::optional<CursorPick> pick_open_cell_under_cursor()
{
    std::optional<CursorPick> pick = pick_cell_under_cursor();
    if (pick && terrain->is_blocked(pick->cell)) {
        return std::nullopt;
    }
    return pick;
}
