/*
 * Turns a tile type into the name and colour shown for it, through one table indexed by the enum's
 * number. Both lookups pass the same range check first, so a number outside the enum gives an
 * empty name or the transparent colour and never reads beyond the table.
 */
#include "world/tile_type.h"

#include <array>

namespace {

constexpr glm::vec4 rgb255(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 blue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 dark_violet = rgb255(148, 0, 211);
constexpr glm::vec4 goldenrod = rgb255(218, 165, 32);
constexpr glm::vec4 green = rgb255(0, 128, 0);
constexpr glm::vec4 orange = rgb255(255, 165, 0);
constexpr glm::vec4 transparent{0.0f, 0.0f, 0.0f, 0.0f};

struct TileInfo {
    const char* name;
    glm::vec4 colour;
};

// Rows stand in enum order, so a new or moved enumerator needs its row at the same place:
// BLUE_PLATE_RELEASED is 12 and reads the thirteenth row. A forgotten row still compiles and
// leaves a null name at the end.
constexpr std::array<TileInfo, COUNT + 1> tile_info{{
    {"RED DOOR", white},
    {"RED DOOR", red},
    {"BLUE DOOR", white},
    {"BLUE DOOR", blue},
    {"PURPLE DOOR", white},
    {"PURPLE DOOR", dark_violet},
    {"YELLOW DOOR", white},
    {"YELLOW DOOR", goldenrod},
    {"GREEN DOOR", white},
    {"GREEN DOOR", green},
    {"ORANGE DOOR", white},
    {"ORANGE DOOR", orange},
    {"BLUE PLATE", blue},
    {"BLUE PLATE", rgb255(173, 216, 230)},
    {"RED PLATE", red},
    {"RED PLATE", rgb255(240, 128, 128)},
    {"PURPLE PLATE", dark_violet},
    {"PURPLE PLATE", rgb255(238, 130, 238)},
    {"YELLOW PLATE", goldenrod},
    {"YELLOW PLATE", rgb255(238, 232, 170)},
    {"GREEN PLATE", green},
    {"GREEN PLATE", rgb255(144, 238, 144)},
    {"ORANGE PLATE", orange},
    {"ORANGE PLATE", rgb255(255, 160, 122)},
    {"WALL", transparent},
    {"NO TILE", transparent},
    {"COUNT", transparent},
}};

bool in_range(TileType type) { return type >= 0 && type <= COUNT; }

} // namespace

const char* tile_type_display_name(TileType type)
{
    return in_range(type) ? tile_info[type].name : "";
}

glm::vec4 tile_type_colour(TileType type)
{
    return in_range(type) ? tile_info[type].colour : transparent;
}
