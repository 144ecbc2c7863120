#include "analysis/current_sight_grid.h"

#include <cstdint>

#include "world/terrain.h"

const SightGrid& current_sight_grid()
{
    static SightGrid grid;
    // 0 is no layer's revision. Revisions are unique across all layers of the
    // program and a map change resizes the walls layer, so a new terrain or
    // map never shows the revision the grid was taken at.
    static uint64_t taken_at = 0;

    const Terrain& map = *terrain;
    if (map.get_blocking_revision() != taken_at) {
        grid.take(map);
        taken_at = map.get_blocking_revision();
    }
    return grid;
}
