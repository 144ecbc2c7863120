/*
 * Turns the inspector's selection into a cell, reads the last search's record of it and hands that
 * on to be laid out as rows.
 */
#include "project_two/project_two_inspection.h"

#include "pathfinding/astar_pather.h"
#include "project_two/project_two.h"
#include "project_two/search_readout.h"
#include "scaffold/cursor_pick.h"
#include "world/world.h"

Inspection inspect_project_two(ProjectTwo& project, InspectSelection& selection)
{
    const World& world = project.get_world();
    if (!world.pather || !world.terrain) {
        return {"Inspector", {{"", {{.text = "Nothing to inspect here."}}}}};
    }
    const std::optional<GridPos> cell = inspected_cell(*world.terrain, selection);
    // With no cell selected an empty readout goes on, and the view asks for one.
    return inspect_search(cell ? std::optional<SearchReadout>(read_search(*world.pather, *world.terrain, *cell))
                               : std::nullopt);
}
