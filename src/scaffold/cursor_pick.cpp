/*
 * Resolves the cursor, or a remembered ground point, to a cell of the map. Each path converts the
 * point with world_to_cell_scaled_first() and then tests is_on_map(), so a returned cell is on the
 * map and an empty result means there is none.
 */
#include "scaffold/cursor_pick.h"

#include "engine/input.h"
#include "engine/process_context.h"
#include "rendering/renderer.h"
#include "scaffold/inspection.h"
#include "world/terrain.h"

std::optional<CursorPick> pick_cell_under_cursor(const Terrain& terrain)
{
    const Renderer* renderer = context().renderer.get();
    if (!renderer) {
        return std::nullopt;
    }
    const GroundHit hit = cursor_to_ground(context().input.get_cursor_position(), *renderer);
    if (!hit.hit) {
        return std::nullopt;
    }
    const GridPos cell = terrain.world_to_cell_scaled_first(hit.point);
    if (!terrain.is_on_map(cell)) {
        return std::nullopt;
    }
    return CursorPick{cell, hit.point};
}

std::optional<CursorPick> pick_open_cell_under_cursor(const Terrain& terrain)
{
    std::optional<CursorPick> pick = pick_cell_under_cursor(terrain);
    // The pick has already passed is_on_map(), so is_blocked() is asked only about cells on the
    // map.
    if (pick && terrain.is_blocked(pick->cell)) {
        return std::nullopt;
    }
    return pick;
}

namespace {

// No point and a point off the map give the same empty result, which lets inspected_cell() fall
// through to the hovered point in both cases.
std::optional<GridPos> cell_at(const Terrain& terrain, const std::optional<glm::vec3>& point)
{
    if (!point) {
        return std::nullopt;
    }
    const GridPos cell = terrain.world_to_cell_scaled_first(*point);
    return terrain.is_on_map(cell) ? std::optional<GridPos>(cell) : std::nullopt;
}

} // namespace

std::optional<GridPos> inspected_cell(const Terrain& terrain, const InspectSelection& selection)
{
    if (const std::optional<GridPos> clicked = cell_at(terrain, selection.clicked)) {
        return clicked;
    }
    return cell_at(terrain, selection.hovered);
}
