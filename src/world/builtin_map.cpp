/*
 * Turns a text drawing into the tile grid of the built-in map. Each character becomes one tile
 * through tile_of, and the finished rows are then reversed, so the drawing reads as on screen
 * while index 0 is the bottom row. The grid is built anew on each call, so a caller may change its
 * own result without touching the drawing.
 */
#include "world/builtin_map.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// As seen on screen: the top line is row 39, the last line row 0.
//   . free   # wall   R B P Y G O closed doors   b r p y g o released plates
constexpr std::array<std::string_view, BUILTIN_MAP_SIZE> picture{
    "........................................",
    "........####################............",
    "........#........B...R...bb#............",
    "........#.....yy.B...R...bb#............",
    "........#.....yy.B...R.....#............",
    "........#........B...#############......",
    "........#...######...............#......",
    "........#...#................pp..#......",
    "........#...#................pp..#......",
    "........#...#....................#......",
    "..#######GGG#....#################......",
    "..#.....O........#......................",
    "..#gg...O........#.##...#...#..##.......",
    "..#gg...O........#.#.#.#.#.#.#.#.#.#.G..",
    "..#######........#.#.#.#.#.#.#.##....G..",
    ".....#...........#.#.#.#.#.#.#.#.#.#.G..",
    ".....#.......#####.##...#...#..#.#......",
    ".....#.......#..........................",
    ".....#.......#.##..#....#..###.###......",
    ".....#.......#.#.#.#...#.#..#..#...#.gg.",
    ".....#.......#.##..#...#.#..#..###...gg.",
    ".....#.......#.#...#...###..#..#...#....",
    "..####.......#.#...###.#.#..#..###......",
    "..#..........#..........................",
    "..#..........########.###.#.#.#.###.....",
    "..#.................#.#...#.#.#..#.y..y.",
    "..#.................#.###..#..#..#..y.y.",
    "..#.................#.#...#.#.#..#...yy.",
    "..#..###########....#.###.#.#.#..#.yyyy.",
    "..#..P..oo#....P....#...................",
    "..#..P..oo#rr..P....####################",
    "..#..P....#rr..P...........Y............",
    "..#..###########...........Y............",
    "..#........................Y............",
    "..#................#####################",
    "..#................#..p.....p.p.p...p.p.",
    "..#########........#..p.....p.p.pp..p.p.",
    "..........#........#..p..p..p.p.p.p.p.p.",
    "..........#........#...p.p.p..p.p..pp...",
    "..........##########....p.p...p.p...p.p.",
};

// Case matters: 'P' is a closed purple door, 'p' a released purple plate. The full stop and any
// character not listed become NO_TILE, so the lookup has a result for every input.
TileType tile_of(char c)
{
    switch (c) {
    case '#': return WALL;
    case 'R': return RED_DOOR_CLOSED;
    case 'B': return BLUE_DOOR_CLOSED;
    case 'P': return PURPLE_DOOR_CLOSED;
    case 'Y': return YELLOW_DOOR_CLOSED;
    case 'G': return GREEN_DOOR_CLOSED;
    case 'O': return ORANGE_DOOR_CLOSED;
    case 'b': return BLUE_PLATE_RELEASED;
    case 'r': return RED_PLATE_RELEASED;
    case 'p': return PURPLE_PLATE_RELEASED;
    case 'y': return YELLOW_PLATE_RELEASED;
    case 'g': return GREEN_PLATE_RELEASED;
    case 'o': return ORANGE_PLATE_RELEASED;
    default: return NO_TILE;
    }
}

} // namespace

std::vector<std::vector<TileType>> build_builtin_map()
{
    std::vector<std::vector<TileType>> rows;
    rows.reserve(picture.size());
    for (std::string_view line : picture) {
        // The reference is used only until the next emplace_back.
        std::vector<TileType>& row = rows.emplace_back();
        row.reserve(line.size());
        for (char c : line) {
            // Columns keep their order from left to right, so each drawn line needs
            // BUILTIN_MAP_SIZE characters: Terrain reads 40 columns from each row without checking
            // its length.
            row.push_back(tile_of(c));
        }
    }
    // Line i of the drawing ends up as row 39 - i. The last line has its first '#' after ten full
    // stops and becomes row 0, so tiles[0][10] is WALL.
    std::reverse(rows.begin(), rows.end());
    return rows;
}
