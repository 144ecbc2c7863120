#pragma once
#include <optional>
#include <string>

#include "planning/tfd_records.h"
#include "world/grid_pos.h"

class Terrain;

// The one place where the planner looks at the grid: a plan step's first
// argument is the cell it goes to.
namespace tfd_cpp {

// The cell of the step's first argument when it is a GridPos on the current
// map of `map` (none: no map); otherwise one line on standard error and nothing.
std::optional<GridPos> PlanStepCell(const Terrain* map, const PlanStep& step);

// "MoveTo row 31 col 29 PURPLE PLATE": task name, cell, and the display name
// of the cell's tile type. Nothing for a step without a cell on the map.
std::optional<std::string> PlanStepLine(const Terrain* map, const PlanStep& step);
std::string PlanStepLine(const Terrain& map, const std::string& taskName, GridPos cell);

} // namespace tfd_cpp
