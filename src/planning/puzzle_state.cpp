/*
 * Holds the fixed layout of the puzzle map as tables keyed by colour and answers the planner's
 * questions about it. The layout is built once with no door states, so a copy has to receive
 * doorOpen before it is asked which blocking doors are closed. Plate lookups by cell need only the
 * layout.
 */
#include "planning/puzzle_state.h"

namespace SingleDoorPlatePuzzle {

namespace {

GridPos cell(int row, int col)
{
    return GridPos{.col = col, .row = row};
}

SingleDoorPlatePuzzle_State make_default_state()
{
    SingleDoorPlatePuzzle_State record;
    // Both bounds count, so red covers rows 8 to 9 and columns 11 to 12, four cells. Designated
    // initialisers must follow the declaration order, hence lastRow before firstRow.
    record.plateArea = {
        {RED, {.lastRow = 9, .firstRow = 8, .firstColumn = 11, .lastColumn = 12}},
        {BLUE, {.lastRow = 37, .firstRow = 36, .firstColumn = 25, .lastColumn = 26}},
        {PURPLE, {.lastRow = 32, .firstRow = 31, .firstColumn = 29, .lastColumn = 30}},
        {YELLOW, {.lastRow = 36, .firstRow = 35, .firstColumn = 14, .lastColumn = 15}},
        {GREEN, {.lastRow = 27, .firstRow = 26, .firstColumn = 3, .lastColumn = 4}},
        {ORANGE, {.lastRow = 10, .firstRow = 9, .firstColumn = 8, .lastColumn = 9}},
    };
    record.plateSide = {
        {RED, cell(9, 13)},    {BLUE, cell(36, 24)},  {PURPLE, cell(31, 28)},
        {YELLOW, cell(35, 16)}, {GREEN, cell(27, 5)}, {ORANGE, cell(9, 7)},
    };
    record.plateBlockers = {
        {RED, {PURPLE}},         {BLUE, {RED}},    {PURPLE, {}},
        {YELLOW, {BLUE, GREEN}}, {GREEN, {ORANGE}}, {ORANGE, {PURPLE}},
    };
    record.exitCell = cell(8, 39);
    return record;
}

} // namespace

bool SingleDoorPlatePuzzle_State::IsPlateBlocked(int colour) const
{
    const std::vector<int>& blockers = plateBlockers.at(colour);
    if (blockers.empty()) {
        return false;
    }
    // One open door is enough: for YELLOW with BLUE closed and GREEN open, the second pass returns
    // false.
    for (int door : blockers) {
        if (doorOpen.at(door)) {
            return false;
        }
    }
    return true;
}

std::vector<int> SingleDoorPlatePuzzle_State::ClosedBlockingDoors(int colour) const
{
    std::vector<int> closed;
    for (int door : plateBlockers.at(colour)) {
        if (!doorOpen.at(door)) {
            closed.push_back(door);
        }
    }
    return closed;
}

std::optional<int> SingleDoorPlatePuzzle_State::PlateAt(GridPos target) const
{
    for (const auto& [colour, area] : plateArea) {
        if (area.Contains(target)) {
            return colour;
        }
    }
    return std::nullopt;
}

const SingleDoorPlatePuzzle_State& DefaultState()
{
    // Initialised on the first call, and only once even when several threads arrive together.
    static const SingleDoorPlatePuzzle_State record = make_default_state();
    return record;
}

} // namespace SingleDoorPlatePuzzle
