#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "planning/puzzle_state.h"
#include "planning/tfd_records.h"
#include "world/grid_pos.h"

// The planning domain of the door-and-plate puzzle. The layout is built in;
// the door states and the agent's cell come from the live map.
namespace SingleDoorPlatePuzzle {

inline const std::string ReachGoalTask = "ReachGoal";        // root, no arguments
inline const std::string ActivatePlateTask = "ActivatePlate"; // one int: the plate's colour
inline const std::string MoveToTask = "MoveTo";               // one GridPos: the target cell

// Operator "MoveTo"; methods "ReachGoal" (two) and "ActivatePlate" (four), in the order of trial.
tfd_cpp::PlanningDomain MakeDomain();

// Colour -> open, decided by the first door cell of each colour in storage
// order; colours without a door on the map are absent.
std::map<int, bool> ReadDoorStates(const Terrain* map);

// Root task "ReachGoal" from the given cell and door states.
tfd_cpp::PlanningProblem MakeProblem(const Terrain* map, GridPos agentCell, const std::map<int, bool>& doorStates);

// Always applicable: the agent stands on the target; a plate there flips its doors.
std::optional<tfd_cpp::State> MoveTo(const tfd_cpp::State& state, const tfd_cpp::Arguments& arguments);

using Subtasks = std::optional<std::vector<tfd_cpp::Task>>;
Subtasks ReachGoal_Directly(const tfd_cpp::State& state, const tfd_cpp::Arguments& arguments);
Subtasks ReachGoal_ByOpeningDoor(const tfd_cpp::State& state, const tfd_cpp::Arguments& arguments);
Subtasks ActivatePlate_Directly(const tfd_cpp::State& state, const tfd_cpp::Arguments& arguments);
Subtasks ActivatePlate_ByMovingOffOfItThenBackOnAgain(const tfd_cpp::State& state,
                                                      const tfd_cpp::Arguments& arguments);
Subtasks ActivatePlate_ByOpeningOneBlockingDoor(const tfd_cpp::State& state, const tfd_cpp::Arguments& arguments);
Subtasks ActivatePlate_ByOpeningMoreThanOneBlockingDoor(const tfd_cpp::State& state,
                                                        const tfd_cpp::Arguments& arguments);

// What the interface shows for one step: "MoveTo r 8 c 39\nEXIT\n\n". The
// label is the tile type's display name, or "EXIT" for the exit and the two
// cells below it. Empty (after a line on standard error) for a step without a
// cell on the map.
std::string DescribePlanStep(const Terrain* map, const tfd_cpp::PlanStep& step);

} // namespace SingleDoorPlatePuzzle
