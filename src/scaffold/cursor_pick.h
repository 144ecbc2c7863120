#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "world/grid_pos.h"

class Terrain;
struct InspectSelection;

struct CursorPick {
    GridPos cell;
    glm::vec3 point{0.0f};
};

// The ground point under the cursor, as the last frame showed the map, and
// its cell, the cell a click there sends an agent to; none without a
// renderer, off the ground or off the map. Walls included.
std::optional<CursorPick> pick_cell_under_cursor(const Terrain& terrain);

// The ground point under the cursor, as the last frame showed the map, and
// its cell; none without a renderer, off the ground, off the map or on a
// cell that blocks (a wall, or a closed door while doors count).
std::optional<CursorPick> pick_open_cell_under_cursor(const Terrain& terrain);

// The cell the inspector's selection points at: the clicked one, else (before
// a click, or after one off the map) the one under the cursor; none off the map.
std::optional<GridPos> inspected_cell(const Terrain& terrain, const InspectSelection& selection);
