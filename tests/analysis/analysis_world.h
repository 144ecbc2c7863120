#pragma once
#include <random>
#include <string>
#include <vector>

#include "analysis/sight_grid_cache.h"
#include "support/pathing_world.h"
#include "support/random_walls.h"

// A running world for the analyses: PathingWorld's terrain, pather and agents.
class AnalysisWorld : public PathingWorld {
protected:
    // A square map of side n with about `wall_share` of its cells walls.
    static std::vector<std::string> random_map(std::mt19937& random, int n, double wall_share)
    {
        return random_wall_rows(n, n, wall_share, random);
    }

    static void fill(CellLayer<float>& layer, float value)
    {
        layer.for_each_value([value](float& v) { v = value; });
    }

    // The analyses' sight grids, kept across maps and starts as a project keeps its own.
    SightGridCache sight_grids;
};
