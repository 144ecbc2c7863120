#pragma once
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

// Door and plate kinds of the tile type layer. Doors: even = open, odd = closed.
// Plates: even = released, odd = pressed. Note that plates list blue before red.
enum TileType : int32_t {
    RED_DOOR_OPEN = 0,
    RED_DOOR_CLOSED,
    BLUE_DOOR_OPEN,
    BLUE_DOOR_CLOSED,
    PURPLE_DOOR_OPEN,
    PURPLE_DOOR_CLOSED,
    YELLOW_DOOR_OPEN,
    YELLOW_DOOR_CLOSED,
    GREEN_DOOR_OPEN,
    GREEN_DOOR_CLOSED,
    ORANGE_DOOR_OPEN,
    ORANGE_DOOR_CLOSED,
    BLUE_PLATE_RELEASED,
    BLUE_PLATE_PRESSED,
    RED_PLATE_RELEASED,
    RED_PLATE_PRESSED,
    PURPLE_PLATE_RELEASED,
    PURPLE_PLATE_PRESSED,
    YELLOW_PLATE_RELEASED,
    YELLOW_PLATE_PRESSED,
    GREEN_PLATE_RELEASED,
    GREEN_PLATE_PRESSED,
    ORANGE_PLATE_RELEASED,
    ORANGE_PLATE_PRESSED,
    WALL,
    NO_TILE,
    COUNT
};

inline bool is_door(TileType type) { return type >= RED_DOOR_OPEN && type <= ORANGE_DOOR_CLOSED; }
inline bool is_plate(TileType type) { return type >= BLUE_PLATE_RELEASED && type <= ORANGE_PLATE_PRESSED; }
// Only closed doors block movement; walls live in the walls layer.
inline bool is_closed_door(TileType type) { return is_door(type) && (type % 2) == 1; }

// Display name shared by both members of a pair ("RED DOOR", "BLUE PLATE", "NO TILE", ...).
const char* tile_type_display_name(TileType type);
// Colour in the tile type layer; transparent for WALL, NO_TILE and out-of-range values.
glm::vec4 tile_type_colour(TileType type);
