#pragma once
#include <map>
#include <optional>
#include <vector>

#include "world/grid_pos.h"

// The door-and-plate puzzle as the planner sees it. Colours are indexed
// 0 red, 1 blue, 2 purple, 3 yellow, 4 green, 5 orange: the doors of colour c
// are tile type 2c while open and 2c + 1 while closed, and the plate of
// colour c toggles them.
namespace SingleDoorPlatePuzzle {

enum Colour : int { RED = 0, BLUE = 1, PURPLE = 2, YELLOW = 3, GREEN = 4, ORANGE = 5 };

// Inclusive bounds, stored in this order.
struct Rectangle {
    int lastRow = 0;
    int firstRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;

    bool Contains(GridPos cell) const
    {
        return firstRow <= cell.row && cell.row <= lastRow && firstColumn <= cell.col && cell.col <= lastColumn;
    }
    GridPos Corner() const { return GridPos{.col = firstColumn, .row = firstRow}; }
};

class SingleDoorPlatePuzzle_State {
public:
    SingleDoorPlatePuzzle_State() = default;
    SingleDoorPlatePuzzle_State(const SingleDoorPlatePuzzle_State&) = default;
    SingleDoorPlatePuzzle_State& operator=(const SingleDoorPlatePuzzle_State&) = default;
    SingleDoorPlatePuzzle_State(SingleDoorPlatePuzzle_State&&) = default;
    SingleDoorPlatePuzzle_State& operator=(SingleDoorPlatePuzzle_State&&) = default;
    virtual ~SingleDoorPlatePuzzle_State() = default;

    // The lookups below throw std::out_of_range for a colour missing from a table.

    // True when the plate has blockers and every one of those doors is closed.
    bool IsPlateBlocked(int colour) const;
    // The plate's blocking door colours that are closed, in list order.
    std::vector<int> ClosedBlockingDoors(int colour) const;
    // The first colour, in increasing order, whose plate covers `cell`.
    std::optional<int> PlateAt(GridPos cell) const;
    std::optional<int> PlateUnderAgent() const { return PlateAt(agentCell); }

    std::map<int, bool> doorOpen;       // only colours present on the map
    GridPos agentCell;
    std::map<int, Rectangle> plateArea;
    std::map<int, GridPos> plateSide;   // where to step off a plate and back on
    std::map<int, std::vector<int>> plateBlockers; // any one open lets the agent reach the plate
    GridPos exitCell;
};

// The layout of the built-in puzzle map, no door states, agent on (0, 0).
const SingleDoorPlatePuzzle_State& DefaultState();

} // namespace SingleDoorPlatePuzzle
