#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/event_hub.h"
#include "world/cell_layer.h"
#include "world/grid_pos.h"
#include "files/map_data.h"
#include "world/tile_type.h"

class Renderer;
class StateDigest;

// The grid every scenario plays on: the maps, the current map's cells in the
// 100 x 100 world square (rows along x, columns along z, y = 0) and the ten
// display layers. All queries refer to the current map.
class Terrain {
public:
    // Publishes MAP_CHANGED to `events` and listens there for path requests.
    explicit Terrain(EventHub& events);
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    // Reads the maps folder (no map files when it is empty), adds the built-in
    // puzzle map last and hooks the pathfinding reset to PATH_REQUEST_STARTED.
    // Selects no map.
    bool initialize(const std::filesystem::path& maps_folder);

    // Adds a map read elsewhere (a benchmark map) in front of the built-in map,
    // which stays last, and returns its number. It must be square, like every map.
    int32_t add_map(MapData map);

    // Selects a map by number; false (and a log line) for a number past the end.
    // Selecting the current map again does nothing.
    bool change_map(unsigned number);
    // Selects the following map, wrapping to 0; reloads even a single map.
    void next_map();
    int32_t get_map_count() const { return static_cast<int32_t>(maps.size()); }
    // -1 until the first map is selected.
    int32_t get_current_map() const { return current_map; }
    const MapData& get_map(int32_t number) const { return maps[static_cast<size_t>(number)]; }
    // The last map, the door-and-plate puzzle.
    int32_t get_builtin_map_number() const { return get_map_count() - 1; }

    int32_t get_row_count() const { return rows; }
    int32_t get_column_count() const { return cols; }
    bool is_on_map(int32_t row, int32_t col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    bool is_on_map(GridPos pos) const { return is_on_map(pos.row, pos.col); }

    // A wall, or a closed door while the tile type layer is enabled.
    // The caller guarantees a cell on the map.
    bool is_blocked(int32_t row, int32_t col) const;
    bool is_blocked(GridPos pos) const { return is_blocked(pos.row, pos.col); }
    // Changes whenever is_blocked may answer differently for some cell (a new
    // map, a wall or a door changed, the tile type layer switched).
    uint64_t get_blocking_revision() const
    {
        return std::max(walls_layer.get_revision(), tile_type_layer.get_revision());
    }

    // Centre of a cell on the ground plane.
    glm::vec3 cell_to_world(int32_t row, int32_t col) const;
    glm::vec3 cell_to_world(GridPos pos) const { return cell_to_world(pos.row, pos.col); }

    // The two ways a world position becomes a cell; they differ only for points
    // exactly on a cell boundary. Neither clamps: check with is_on_map.
    //   world_to_cell:              trunc(rows * x * 0.01), trunc(rows * z * 0.01)
    //   world_to_cell_scaled_first: trunc((x * 0.01) * rows), trunc((z * 0.01) * rows)
    GridPos world_to_cell(const glm::vec3& world) const;
    GridPos world_to_cell_scaled_first(const glm::vec3& world) const;

    static std::string format_grid_pos(GridPos pos) { return ::format_grid_pos(pos); }
    // Side of one cell in world units: 100 / width of the current map (1.0 before any map).
    float get_cell_size() const { return cell_size; }

    const std::string& get_tile_type_name(TileType type) const;

    // Appends the cell instances of every enabled layer to the renderer, bottom
    // layer first, rows outer and columns inner.
    void draw() const;
    void draw(Renderer& target) const;

    // Adds the current map and every shown layer's values to a digest of the world.
    void digest(StateDigest& digest) const;

    // Resizes the pathfinding layer to the current map, all White.
    void reset_pathfinding_layer();

    // Recomputes the openness and total visibility layers after a map change
    // while they are enabled; installed by the terrain analysis.
    std::function<void()> openness_analysis;
    std::function<void()> visibility_analysis;

    // The ten layers, bottom to top in drawing order except Tile Type, which is drawn last.
    CellLayer<bool> walls_layer{"Walls", -9.0e-5f};
    CellLayer<glm::vec4> pathfinding_layer{"Pathfinding", -8.0e-5f};
    CellLayer<float> openness_layer{"Openness", -7.0e-5f};
    CellLayer<float> total_visibility_layer{"Total Visibility", -6.0e-5f};
    CellLayer<float> cell_visibility_layer{"Cell Visibility", -5.0e-5f};
    CellLayer<float> occupancy_layer{"Occupancy", -4.0e-5f};
    CellLayer<float> agent_vision_layer{"Agent Vision", -3.0e-5f};
    CellLayer<float> fog_of_war_layer{"Fog of War", -2.0e-5f};
    CellLayer<float> seek_layer{"Seek", -1.0e-5f};
    CellLayer<TileType> tile_type_layer{"Tile Type", -7.5e-5f};

private:
    void load_map(int32_t number);
    void load_file_map(const MapData& map);
    void load_builtin_map();
    void apply_map_change_to_layers();
    void rebuild_cell_positions();
    glm::vec3 cell_centre(int32_t row, int32_t col) const;

    EventHub& events;
    ScopedSubscription path_request_started;
    std::vector<MapData> maps;
    int32_t current_map = -1;
    float cell_size = 1.0f;
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<glm::vec3> cell_positions; // row-major, rows * cols
    std::map<TileType, std::string> tile_type_names;
};
