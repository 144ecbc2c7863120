/*
 * Keeps the list of maps, makes one of them current and fits the cell layers to it. Loading sets
 * rows and cols first, and the layer sizes, cell_size and the cached cell positions all follow
 * from them, before the analyses run and MAP_CHANGED is published. The rest answers from that
 * state: blocking, conversion between cells and world positions, drawing, and a digest of the
 * state. The built-in map stays last in the list and is the one map with doors and plates.
 */
#include "world/terrain.h"

#include <array>
#include <climits>

#include "engine/event_hub.h"
#include "engine/log.h"
#include "files/map_file.h"
#include "engine/process_context.h"
#include "engine/state_digest.h"
#include "rendering/renderer.h"
#include "world/builtin_map.h"

namespace {

// Also the fill of the pathfinding layer, where LayerColours<glm::vec4> takes exactly this value
// as "not drawn". Any other shade would make every reset cell visible.
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 black{0.0f, 0.0f, 0.0f, 1.0f};

// Scales 0..255 channels to 0..1. The alpha of 0.9 is an upper mark for values up to 1, since the
// float layers multiply it by |value|: 0.5 is drawn at 0.45.
constexpr glm::vec4 analysis_colour(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 0.9f}; }

// Truncation toward zero; values outside the int range (and NaN) land far off the map
// instead of overflowing the conversion.
int32_t truncate_to_index(float value)
{
    // Written as a negated comparison because NaN fails every comparison and so ends up here too.
    if (!(value > -2147483648.0f)) {
        return INT32_MIN;
    }
    // 2147483648 is exact as a float and one more than INT32_MAX, so everything below it converts
    // without overflow.
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

template <typename T>
void draw_layer(const CellLayer<T>& layer, const std::vector<glm::vec3>& positions, int32_t rows, int32_t cols,
                Renderer& target)
{
    // A layer that was never resized reports -1 rows.
    if (!layer.is_enabled() || layer.get_row_count() <= 0) {
        return;
    }
    // A layer sized for another map has no positions to be drawn at.
    if (layer.get_row_count() != rows || layer.get_column_count() != cols) {
        return;
    }
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (const auto colour = layer.colours.colour_of(layer.get_value(row, col))) {
                // A copy, because the cached positions are shared by all layers and only the
                // height differs between them.
                glm::vec3 position = positions[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
                position.y = layer.get_height();
                target.add_instance(position, *colour);
            }
        }
    }
}

} // namespace

Terrain::Terrain(EventHub& events)
    : events(events)
{
    // COUNT itself is included, matching the COUNT + 1 entries of the tile colour table.
    for (int32_t value = 0; value <= COUNT; ++value) {
        const auto type = static_cast<TileType>(value);
        tile_type_names[type] = tile_type_display_name(type);
    }
}

bool Terrain::initialize(const std::filesystem::path& maps_folder)
{
    log_line("    Initializing Terrain System...");

    // Replaces the whole list; an empty folder path leaves the built-in map as the only one.
    maps = maps_folder.empty() ? std::vector<MapData>() : read_map_folder(maps_folder);

    MapData builtin;
    builtin.height = BUILTIN_MAP_SIZE;
    builtin.width = BUILTIN_MAP_SIZE;
    for (const std::vector<TileType>& tiles : build_builtin_map()) {
        std::vector<bool>& walls = builtin.cells.emplace_back();
        for (TileType tile : tiles) {
            // Only walls are kept here. Doors and plates are read again from build_builtin_map
            // when the map is loaded.
            walls.push_back(tile == WALL);
        }
    }
    maps.push_back(std::move(builtin));

    path_request_started = events.subscribe_scoped(Event::PATH_REQUEST_STARTED, [this] { reset_pathfinding_layer(); });
    return !maps.empty();
}

// Inserts before the last entry so that the built-in map stays last, and returns the new map's
// number without loading it. With three maps and the built-in one current, current_map goes from 2
// to 3 and the new map becomes number 2.
int32_t Terrain::add_map(MapData map)
{
    // Map numbers past the insertion shift, the built-in map's among them.
    if (current_map >= get_builtin_map_number()) {
        ++current_map;
    }
    const auto at = maps.empty() ? maps.end() : maps.end() - 1;
    const auto added = maps.insert(at, std::move(map));
    return static_cast<int32_t>(added - maps.begin());
}

// Choosing the current map again succeeds without a reload: layers keep their values and no
// MAP_CHANGED is published.
bool Terrain::change_map(unsigned number)
{
    if (number >= maps.size()) {
        log_line("Attempted to change to invalid map number: " + std::to_string(number));
        return false;
    }
    // Compared as 64-bit signed values, so a negative current_map cannot match a large unsigned
    // number.
    if (static_cast<int64_t>(number) == current_map) {
        return true;
    }
    current_map = static_cast<int32_t>(number);
    load_map(current_map);
    return true;
}

void Terrain::next_map()
{
    if (maps.empty()) {
        return;
    }
    // Wraps after the last map: with three maps, 2 is followed by 0. A list of one map reloads
    // that map, unlike change_map.
    current_map = (current_map + 1) % get_map_count();
    load_map(current_map);
}

// The caller guarantees a valid number and sets current_map beforehand, so the analyses and the
// event's subscribers already see the new one.
void Terrain::load_map(int32_t number)
{
    if (number == get_builtin_map_number()) {
        load_builtin_map();
    } else {
        load_file_map(maps[static_cast<size_t>(number)]);
    }
    apply_map_change_to_layers();
    // A map 40 columns wide gives 2.5. This has to precede rebuild_cell_positions, because
    // cell_centre adds half of it.
    cell_size = 100.0f / static_cast<float>(cols);
    rebuild_cell_positions();

    // resize cleared the old results but left the switch alone, so a layer that is being shown is
    // computed afresh.
    if (openness_layer.is_enabled() && openness_analysis) {
        openness_analysis();
    }
    if (total_visibility_layer.is_enabled() && visibility_analysis) {
        visibility_analysis();
    }
    // Last, so that subscribers find the layers, positions and enabled analyses complete.
    events.publish(Event::MAP_CHANGED);
}

// map.cells must hold at least height rows of at least width entries; they are indexed without a
// check.
void Terrain::load_file_map(const MapData& map)
{
    rows = map.height;
    cols = map.width;
    walls_layer.resize(rows, cols, false);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            walls_layer.set_value(row, col, map.cells[static_cast<size_t>(row)][static_cast<size_t>(col)]);
        }
    }
    // Kept at the map's size (all NO_TILE) so readers of the disabled layer never index a stale grid.
    tile_type_layer.resize(rows, cols, NO_TILE);
    tile_type_layer.set_enabled(false);
}

// Loading puts every door back to closed and every plate back to released, since the tiles come
// from the drawing each time.
void Terrain::load_builtin_map()
{
    const std::vector<std::vector<TileType>> tiles = build_builtin_map();
    rows = BUILTIN_MAP_SIZE;
    cols = BUILTIN_MAP_SIZE;
    walls_layer.resize(rows, cols, false);
    tile_type_layer.resize(rows, cols, NO_TILE);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            const TileType tile = tiles[static_cast<size_t>(row)][static_cast<size_t>(col)];
            walls_layer.set_value(row, col, tile == WALL);
            // A wall lives in walls_layer alone, so each cell's wall state has a single place.
            tile_type_layer.set_value(row, col, tile == WALL ? NO_TILE : tile);
        }
    }
    for (int32_t value = 0; value <= COUNT; ++value) {
        tile_type_layer.colours.table[static_cast<size_t>(value)] = tile_type_colour(static_cast<TileType>(value));
    }
    // Besides showing the tiles, this makes is_blocked take closed doors into account.
    tile_type_layer.set_enabled(true);
}

// Needs rows and cols of the new map. Resizing discards all pathfinding and analysis values, while
// the on/off switches of those layers stay as they were.
void Terrain::apply_map_change_to_layers()
{
    walls_layer.colours.open = white;
    walls_layer.colours.wall = black;
    walls_layer.set_enabled(true);

    reset_pathfinding_layer();
    pathfinding_layer.colours.alpha = 0.9f;

    // Holds a reference, so the loop below changes the real layers even though the array is const.
    struct FloatLayerColours {
        CellLayer<float>& layer;
        glm::vec4 positive;
        glm::vec4 negative;
    };
    // Two equal colours mean that the sign of a value makes no visible difference. Occupancy and
    // seek have different ones, so their positive and negative values can be told apart.
    const std::array<FloatLayerColours, 7> float_layers{{
        {openness_layer, analysis_colour(0, 255, 255), analysis_colour(0, 255, 255)},
        {total_visibility_layer, analysis_colour(255, 165, 0), analysis_colour(255, 165, 0)},
        {cell_visibility_layer, analysis_colour(0, 128, 0), analysis_colour(0, 128, 0)},
        {occupancy_layer, analysis_colour(255, 0, 0), analysis_colour(0, 0, 255)},
        {agent_vision_layer, analysis_colour(128, 0, 128), analysis_colour(128, 0, 128)},
        {fog_of_war_layer, analysis_colour(128, 128, 128), analysis_colour(128, 128, 128)},
        {seek_layer, analysis_colour(255, 0, 0), analysis_colour(127, 255, 212)},
    }};
    for (const FloatLayerColours& entry : float_layers) {
        entry.layer.resize(rows, cols, 0.0f);
        entry.layer.colours.positive = entry.positive;
        entry.layer.colours.negative = entry.negative;
    }
}

void Terrain::rebuild_cell_positions()
{
    cell_positions.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), glm::vec3(0.0f));
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            cell_positions[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)] =
                cell_centre(row, col);
        }
    }
}

// Runs on each map load and on each PATH_REQUEST_STARTED, so one path's debug colours do not
// linger into the next. The layer gets a new revision even if it was already blank.
void Terrain::reset_pathfinding_layer()
{
    pathfinding_layer.resize(rows, cols, white);
}

// The cell must be on the map, as the layers only assert it. Doors count only while the tile layer
// is enabled, which is how file maps skip them.
bool Terrain::is_blocked(int32_t row, int32_t col) const
{
    return walls_layer.get_value(row, col) ||
           (tile_type_layer.is_enabled() && is_closed_door(tile_type_layer.get_value(row, col)));
}

glm::vec3 Terrain::cell_to_world(int32_t row, int32_t col) const
{
    if (is_on_map(row, col)) {
        return cell_positions[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
    }
    // Off the map: the same spacing continued.
    return cell_centre(row, col);
}

// Rows run along x and columns along z. On a 40 x 40 map cell [3, 17] has its centre at x = 7.5 +
// 1.25 = 8.75 and z = 42.5 + 1.25 = 43.75.
glm::vec3 Terrain::cell_centre(int32_t row, int32_t col) const
{
    // Without a map there is nothing to divide by.
    if (rows <= 0 || cols <= 0) {
        return glm::vec3(0.0f);
    }
    const float half = cell_size / 2.0f;
    return {static_cast<float>(row) * 100.0f / static_cast<float>(cols) + half, 0.0f,
            static_cast<float>(col) * 100.0f / static_cast<float>(rows) + half};
}

// On a 40 x 40 map x = 8.75 and z = 43.75 give 3.5 and 17.5, so cell [3, 17]. The result is not
// limited to the map, so check it before indexing a layer.
GridPos Terrain::world_to_cell(const glm::vec3& world) const
{
    const float height = static_cast<float>(rows);
    return GridPos{.col = truncate_to_index(height * world.z * 0.01f), .row = truncate_to_index(height * world.x * 0.01f)};
}

// Same formula as world_to_cell with the multiplications grouped differently. Float rounding can
// then differ, and a point on a cell border may truncate to the neighbouring index, so the two are
// not interchangeable.
GridPos Terrain::world_to_cell_scaled_first(const glm::vec3& world) const
{
    const float height = static_cast<float>(rows);
    return GridPos{.col = truncate_to_index((world.z * 0.01f) * height),
                   .row = truncate_to_index((world.x * 0.01f) * height)};
}

const std::string& Terrain::get_tile_type_name(TileType type) const
{
    // Static, so the returned reference stays valid for a type without a name.
    static const std::string unknown;
    const auto found = tile_type_names.find(type);
    return found == tile_type_names.end() ? unknown : found->second;
}

void Terrain::draw() const
{
    // Without a renderer nothing is drawn.
    if (Renderer* renderer = context().renderer.get()) {
        draw(*renderer);
    }
}

// Adds instances layer by layer in this order; each layer's own height, not the order, sets its
// position in the world.
void Terrain::draw(Renderer& target) const
{
    target.set_cell_size(cell_size);
    draw_layer(walls_layer, cell_positions, rows, cols, target);
    draw_layer(pathfinding_layer, cell_positions, rows, cols, target);
    draw_layer(openness_layer, cell_positions, rows, cols, target);
    draw_layer(total_visibility_layer, cell_positions, rows, cols, target);
    draw_layer(cell_visibility_layer, cell_positions, rows, cols, target);
    draw_layer(occupancy_layer, cell_positions, rows, cols, target);
    draw_layer(agent_vision_layer, cell_positions, rows, cols, target);
    draw_layer(seek_layer, cell_positions, rows, cols, target);
    draw_layer(fog_of_war_layer, cell_positions, rows, cols, target);
    draw_layer(tile_type_layer, cell_positions, rows, cols, target);
}

namespace {

template <typename T>
void digest_layer(const CellLayer<T>& layer, StateDigest& digest)
{
    digest.add(layer.get_name());
    digest.add(layer.is_enabled());
    // The values of a disabled layer are left out, so two states that differ only there feed the
    // digest the same input.
    if (!layer.is_enabled()) {
        return;
    }
    // visit_values rather than for_each_value, which would give the layer a new revision just for
    // being read.
    layer.visit_values([&digest](const T& value) {
        if constexpr (std::is_enum_v<T>) {
            digest.add(static_cast<int32_t>(value));
        } else {
            digest.add(value);
        }
    });
}

} // namespace

// Map number and size go in before the layers. Fog precedes seek here, unlike in draw; reordering
// the calls changes the sequence fed to the digest.
void Terrain::digest(StateDigest& digest) const
{
    digest.add(current_map);
    digest.add(rows);
    digest.add(cols);
    digest_layer(walls_layer, digest);
    digest_layer(pathfinding_layer, digest);
    digest_layer(openness_layer, digest);
    digest_layer(total_visibility_layer, digest);
    digest_layer(cell_visibility_layer, digest);
    digest_layer(occupancy_layer, digest);
    digest_layer(agent_vision_layer, digest);
    digest_layer(fog_of_war_layer, digest);
    digest_layer(seek_layer, digest);
    digest_layer(tile_type_layer, digest);
}
