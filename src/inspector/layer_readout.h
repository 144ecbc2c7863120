#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "inspector/inspection.h"
#include "world/grid_pos.h"

class Terrain;

// One shown analysis layer at one cell, with its legend.
struct LayerReading {
    std::string name;
    float value = 0.0f;
    glm::vec4 positive{0.0f}; // the layer's colours for values above and below 0
    glm::vec4 negative{0.0f};
    std::string_view zero_means;
    std::string_view one_means;
};

// Every enabled float layer of the terrain, bottom to top, read at `cell`
// (which must be on the map).
std::vector<LayerReading> read_layers(const Terrain& terrain, GridPos cell);

Inspection inspect_layers(const Terrain& terrain, const std::optional<GridPos>& cell);
