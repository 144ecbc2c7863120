/*
 * Gathers the scene's inspector content by passing the selected cell and the enemy's sightings to
 * inspect_layers, or returns a short notice when the world has no terrain.
 */
#include "analysis/project_three_inspection.h"

#include "analysis/layer_readout.h"
#include "analysis/project_three.h"
#include "scaffold/cursor_pick.h"
#include "world/world.h"

Inspection inspect_project_three(ProjectThree& project, InspectSelection& selection)
{
    const World& world = project.get_world();
    if (!world.terrain) {
        return {"Inspector", {{"", {{.text = "Nothing to inspect here."}}}}};
    }
    return inspect_layers(*world.terrain, inspected_cell(*world.terrain, selection), read_sightings(project));
}
