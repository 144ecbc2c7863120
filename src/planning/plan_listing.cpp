/*
 * Turns a plan step's first argument into a map cell, and that into a line of text with the tile's
 * name.
 */
#include "planning/plan_listing.h"

#include <cstdio>

#include "world/terrain.h"

namespace tfd_cpp {

std::optional<GridPos> PlanStepCell(const Terrain* map, const PlanStep& step)
{
    const std::any* first = step.task.arguments.empty() ? nullptr : &step.task.arguments.front();
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // argument ends in the message below.
    const GridPos* cell = first ? std::any_cast<GridPos>(first) : nullptr;
    if (cell && map && map->is_on_map(*cell)) {
        return *cell;
    }
    const std::string message = "Plan step " + step.task.name + " has no grid position on the current map\n";
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    return std::nullopt;
}

std::optional<std::string> PlanStepLine(const Terrain* map, const PlanStep& step)
{
    const std::optional<GridPos> cell = PlanStepCell(map, step);
    if (!cell) {
        return std::nullopt;
    }
    // A cell implies a map: PlanStepCell returns one only when `map` isn't null.
    return PlanStepLine(*map, step.task.name, *cell);
}

std::string PlanStepLine(const Terrain& map, const std::string& taskName, GridPos cell)
{
    return taskName + " row " + std::to_string(cell.row) + " col " + std::to_string(cell.col) + " " +
           map.get_tile_type_name(map.tile_type_layer.get_value(cell));
}

} // namespace tfd_cpp
