/*
 * Copies the terrain's walls into map data, writes them as text files and registers the copy as a
 * new map. The map file comes first, because the second file takes its name from it and nothing is
 * registered if it fails.
 */
#include "project_two/map_saving.h"

#include <string>

#include "engine/log.h"
#include "files/map_writer.h"
#include "world/terrain.h"
#include "world/world.h"

MapData current_walls(const Terrain& terrain)
{
    MapData map;
    map.height = terrain.get_row_count();
    map.width = terrain.get_column_count();
    // Every row gets its full width here, so the loops can assign by index.
    map.cells.assign(size_t(map.height), std::vector<bool>(size_t(map.width), false));
    for (int32_t row = 0; row < map.height; ++row) {
        for (int32_t col = 0; col < map.width; ++col) {
            map.cells[size_t(row)][size_t(col)] = terrain.walls_layer.get_value(row, col);
        }
    }
    return map;
}

namespace {

bool write_as(const std::filesystem::path& folder, const std::string& name, const std::string& text,
              std::filesystem::path& written)
{
    if (folder.empty()) {
        log_line("Could not save the map as " + name + ": the working folders have no place for it");
        return false;
    }
    // The path is set before the write is tried, so it is filled in even when the write fails.
    written = folder / name;
    if (const std::string problem = write_new_file(written, text); !problem.empty()) {
        log_line("Could not save the map as " + written.string() + ": " + problem);
        return false;
    }
    return true;
}

} // namespace

std::optional<SavedMap> save_current_map(World& world, std::optional<MapSides> moving_ai)
{
    Terrain& terrain = *world.terrain;
    // With no map there is nothing to save, and this is the one failure that logs nothing.
    if (terrain.get_row_count() <= 0) {
        return std::nullopt;
    }
    MapData map = current_walls(terrain);
    SavedMap saved;
    const std::filesystem::path& maps = world.folders.get_maps_path();
    // Without a maps folder the bare name serves only the log line in write_as().
    const std::string name = maps.empty() ? std::string("_edited.json") : next_numbered_name(maps, "_edited.json");
    if (!write_as(maps, name, map_file_text(map), saved.map_file)) {
        return std::nullopt;
    }
    // "3_edited.json" gives "3_edited.map". A failure here does not undo the save: the path is
    // emptied and the map file still counts.
    if (moving_ai && !write_as(world.folders.get_output_path(), saved.map_file.stem().string() + ".map",
                               moving_ai_map_text(map, moving_ai->height, moving_ai->width), saved.moving_ai)) {
        saved.moving_ai.clear();
    }
    // The map is moved away, so both texts have to be made before this.
    saved.number = terrain.add_map(std::move(map));
    log_line("Saved the map as " + saved.map_file.string() + ", Map " + std::to_string(saved.number));
    if (!saved.moving_ai.empty()) {
        log_line("Saved the map as " + saved.moving_ai.string());
    }
    return saved;
}
