/*
 * Judges a search result in two independent ways: its length against a known optimum, and its
 * cells against the movement rules. The path check stops at the first broken rule and returns it
 * as a sentence, so an empty string means legal.
 */
#include "path_testing/octile_path_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Moving AI's coordinates: x the column, y the row.
std::string xy(GridPos cell)
{
    return "(x " + std::to_string(cell.col) + ", y " + std::to_string(cell.row) + ")";
}

} // namespace

bool length_differs(double found, double optimal, double resolution)
{
    // The rounding's own half step is kept, whatever the binary fractions make of it.
    const double rounding = resolution / 2.0 + 1e-9;
    // For optimal 3.41, found 3.41421 and resolution 0.01 the gap of 0.00421 is within 0.005, so
    // they agree. The negated comparison makes a NaN length count as different.
    return !(std::fabs(found - optimal) <= std::max(0.001 * std::max(1.0, optimal / 100.0), rounding));
}

std::string octile_path_problem(const MapData& grid, int32_t height, int32_t width, const std::vector<GridPos>& path,
                                GridPos start, GridPos goal)
{
    // The bounds are tested before the grid is indexed, so any cell, even a negative one, may be
    // asked about.
    auto open = [&](GridPos cell) {
        return cell.row >= 0 && cell.row < height && cell.col >= 0 && cell.col < width &&
               !grid.cells[size_t(cell.row)][size_t(cell.col)];
    };
    if (path.empty()) {
        return "the path is empty";
    }
    if (path.front() != start) {
        return "the path starts at " + xy(path.front()) + ", not at the start " + xy(start);
    }
    if (path.back() != goal) {
        return "the path ends at " + xy(path.back()) + ", not at the goal " + xy(goal);
    }
    for (size_t i = 0; i < path.size(); ++i) {
        if (!open(path[i])) {
            return "step " + std::to_string(i) + " enters " + xy(path[i]) + ", which is not an open cell of the map";
        }
        if (i == 0) {
            continue;
        }
        const GridPos from = path[i - 1];
        const int32_t dr = path[i].row - from.row;
        const int32_t dc = path[i].col - from.col;
        if (std::abs(dr) > 1 || std::abs(dc) > 1 || (dr == 0 && dc == 0)) {
            return "step " + std::to_string(i) + " from " + xy(from) + " to " + xy(path[i]) +
                   " is not a move to a neighbour";
        }
        // A diagonal from (x 0, y 0) to (x 1, y 1) needs both (x 1, y 0) and (x 0, y 1) open.
        if (dr != 0 && dc != 0 &&
            (!open(GridPos{.col = from.col + dc, .row = from.row}) || !open(GridPos{.col = from.col, .row = from.row + dr}))) {
            return "step " + std::to_string(i) + " from " + xy(from) + " to " + xy(path[i]) +
                   " cuts the corner of a wall";
        }
    }
    return {};
}
