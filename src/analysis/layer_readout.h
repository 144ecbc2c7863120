#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "scaffold/inspection.h"
#include "world/grid_pos.h"

class ProjectThree;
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

// What the enemy of a running hide-and-seek has seen of the player: times it
// started seeing them, and when the last time was (seconds of the hunt).
struct SightingReadout {
    int32_t count = 0;
    float last_time = 0.0f;
};

// The enemy's sightings while hide-and-seek runs; none while it does not.
std::optional<SightingReadout> read_sightings(const ProjectThree& project);

// With `sightings`, a "Hide and seek" section follows the layers.
Inspection inspect_layers(const Terrain& terrain, const std::optional<GridPos>& cell,
                          const std::optional<SightingReadout>& sightings = std::nullopt);
