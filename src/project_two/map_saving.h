#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include "files/map_data.h"

struct World;
class Terrain;

// The current map's walls as a map file holds them.
MapData current_walls(const Terrain& terrain);

struct MapSides {
    int32_t height = 0;
    int32_t width = 0;
};

struct SavedMap {
    std::filesystem::path map_file;  // in the maps folder
    int32_t number = -1;             // its number among the terrain's maps
    std::filesystem::path moving_ai; // in the output folder; empty when none was asked for
};

// Writes the current map as the next numbered file of the maps folder
// ("<n>_edited.json") and adds it to the terrain's maps, before the built-in
// one, where the folder will list it at the next start. With `moving_ai`,
// also writes the top-left cells of those sides as a Moving AI map of the
// same name, "<n>_edited.map", in the output folder (the maps folder reads every file
// as a map file). Nothing existing is replaced. Logs what it wrote, or
// "Could not save the map as <path>: <reason>" and gives none.
std::optional<SavedMap> save_current_map(World& world, std::optional<MapSides> moving_ai);
