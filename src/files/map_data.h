#pragma once
#include <cstdint>
#include <vector>

// One loaded map: `height` rows of `width` wall flags (true = wall).
struct MapData {
    int32_t height = 0;
    int32_t width = 0;
    std::vector<std::vector<bool>> cells;
};
