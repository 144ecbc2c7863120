/*
 * Formats a cell for reading, row first despite the memory order.
 */
#include "world/grid_pos.h"

std::string format_grid_pos(GridPos pos)
{
    std::string text = "[";
    text += std::to_string(pos.row);
    text += ", ";
    text += std::to_string(pos.col);
    text += "]";
    return text;
}
