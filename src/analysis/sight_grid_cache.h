#pragma once
#include <cstdint>

#include "analysis/sight_grid.h"
#include "world/terrain.h"

// A terrain's sight grid, taken again only when the terrain, its map or any
// cell's blocking changes (a wall, a door, the tile type layer switched: the
// terrain's blocking revision), so the analyses of one map share one grid
// instead of building it per call. Whoever runs the analyses owns one.
class SightGridCache {
public:
    // The reference stays valid until the next call.
    const SightGrid& of(const Terrain& map)
    {
        // 0 is no layer's revision. Revisions are unique across all layers of
        // the program and a map change resizes the walls layer, so a new
        // terrain or map never shows the revision the grid was taken at.
        if (map.get_blocking_revision() != taken_at) {
            grid.take(map);
            taken_at = map.get_blocking_revision();
        }
        return grid;
    }

private:
    SightGrid grid;
    uint64_t taken_at = 0;
};
