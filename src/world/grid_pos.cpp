#include "world/grid_pos.h"

std::string format_grid_pos(GridPos pos)
{
    return "[" + std::to_string(pos.row) + ", " + std::to_string(pos.col) + "]";
}
