/*
 * Defines the puzzle as a planning domain and builds its problems from the live map. The state is
 * a record with the door states and the agent's cell, held in a std::any; MoveTo is the one
 * operator and changes a copy, while the methods read it and return subtasks, or nothing when
 * their condition fails. Subtasks are listed last step first: {MoveTo exit, ActivatePlate}
 * activates the plate and then walks to the exit. Colours are plain ints that key the door map and
 * the plate tables alike.
 */
#include "planning/puzzle_domain.h"

#include "planning/callable_guard.h"
#include "planning/plan_listing.h"
#include "world/terrain.h"

namespace SingleDoorPlatePuzzle {

using tfd_cpp::Arguments;
using tfd_cpp::State;
using tfd_cpp::Task;

namespace {

#define PUZZLE_PARAMETERS "(const tfd_cpp::State&, const std::vector<std::any>&)"
#define PUZZLE_OPERATOR(name) "std::optional<tfd_cpp::State> SingleDoorPlatePuzzle::" name PUZZLE_PARAMETERS
#define PUZZLE_METHOD(name) \
    "std::optional<std::vector<tfd_cpp::Task>> SingleDoorPlatePuzzle::" name PUZZLE_PARAMETERS

// Throws std::bad_any_cast when the state holds another type. The reference lives only as long as
// `state`.
const SingleDoorPlatePuzzle_State& Record(const State& state)
{
    return std::any_cast<const SingleDoorPlatePuzzle_State&>(state.data);
}

Task MoveToStep(GridPos target)
{
    return Task{MoveToTask, {target}};
}

// The int parameter makes the std::any hold an int, the type Argument<int> asks for.
Task ActivatePlateStep(int colour)
{
    return Task{ActivatePlateTask, {colour}};
}

// Steps onto plate `colour` after activating the blocking door `door`.
std::vector<Task> ThroughDoor(const SingleDoorPlatePuzzle_State& record, int colour, int door)
{
    return {MoveToStep(record.plateArea.at(colour).Corner()), ActivatePlateStep(door)};
}

} // namespace

// Simulates a step: landing on a plate flips its door, so a closed door opens and an open one
// closes. Whether the cell can be reached isn't tested here; that rests with the methods'
// conditions.
std::optional<State> MoveTo(const State& state, const Arguments& arguments)
{
    return Guarded(PUZZLE_OPERATOR("MoveTo"), [&]() -> std::optional<State> {
        const GridPos target = Argument<GridPos>(arguments, 0);
        SingleDoorPlatePuzzle_State record = Record(state);
        if (const std::optional<int> plate = record.PlateAt(target)) {
            // operator[] adds a missing colour as closed, which the flip then opens.
            bool& open = record.doorOpen[*plate];
            open = !open;
        }
        record.agentCell = target;
        return State{state.name, std::move(record)};
    });
}

Subtasks ReachGoal_Directly(const State& state, const Arguments&)
{
    return Guarded(PUZZLE_METHOD("ReachGoal_Directly"), [&]() -> Subtasks {
        const SingleDoorPlatePuzzle_State& record = Record(state);
        // at() throws when the door map has no yellow entry, as with one read from a null map.
        if (!record.doorOpen.at(YELLOW)) {
            return std::nullopt;
        }
        return std::vector<Task>{MoveToStep(record.exitCell)};
    });
}

// Takes over where ReachGoal_Directly gives up, so one of the two fits a state with a yellow door.
Subtasks ReachGoal_ByOpeningDoor(const State& state, const Arguments&)
{
    return Guarded(PUZZLE_METHOD("ReachGoal_ByOpeningDoor"), [&]() -> Subtasks {
        const SingleDoorPlatePuzzle_State& record = Record(state);
        if (record.doorOpen.at(YELLOW)) {
            return std::nullopt;
        }
        return std::vector<Task>{MoveToStep(record.exitCell), ActivatePlateStep(YELLOW)};
    });
}

// Refuses when the agent already stands on the plate, since a door flips on entering its plate,
// not on standing there.
Subtasks ActivatePlate_Directly(const State& state, const Arguments& arguments)
{
    return Guarded(PUZZLE_METHOD("ActivatePlate_Directly"), [&]() -> Subtasks {
        const int colour = Argument<int>(arguments, 0);
        const SingleDoorPlatePuzzle_State& record = Record(state);
        if (record.IsPlateBlocked(colour) || record.PlateUnderAgent() == colour) {
            return std::nullopt;
        }
        return std::vector<Task>{MoveToStep(record.plateArea.at(colour).Corner())};
    });
}

Subtasks ActivatePlate_ByMovingOffOfItThenBackOnAgain(const State& state, const Arguments& arguments)
{
    return Guarded(PUZZLE_METHOD("ActivatePlate_ByMovingOffOfItThenBackOnAgain"), [&]() -> Subtasks {
        const int colour = Argument<int>(arguments, 0);
        const SingleDoorPlatePuzzle_State& record = Record(state);
        if (record.PlateUnderAgent() != colour) {
            return std::nullopt;
        }
        // Last step first: off to the cell beside the plate, then back onto its corner, which
        // enters it again.
        return std::vector<Task>{MoveToStep(record.plateArea.at(colour).Corner()),
                                 MoveToStep(record.plateSide.at(colour))};
    });
}

Subtasks ActivatePlate_ByOpeningOneBlockingDoor(const State& state, const Arguments& arguments)
{
    return Guarded(PUZZLE_METHOD("ActivatePlate_ByOpeningOneBlockingDoor"), [&]() -> Subtasks {
        const int colour = Argument<int>(arguments, 0);
        const SingleDoorPlatePuzzle_State& record = Record(state);
        if (!record.IsPlateBlocked(colour)) {
            return std::nullopt;
        }
        for (int door : record.ClosedBlockingDoors(colour)) {
            const Arguments door_arguments{door};
            // The two methods serve as tests here and their subtasks are thrown away; the door
            // goes into the plan as an ActivatePlate task of its own.
            if (ActivatePlate_Directly(state, door_arguments) ||
                ActivatePlate_ByMovingOffOfItThenBackOnAgain(state, door_arguments)) {
                return ThroughDoor(record, colour, door);
            }
        }
        return std::nullopt;
    });
}

// Picks the first closed blocking door whose own plate can't be activated directly, say because a
// further door blocks it, and leaves that ActivatePlate task to be broken down in turn. A chain of
// doors thus unfolds one level per task.
Subtasks ActivatePlate_ByOpeningMoreThanOneBlockingDoor(const State& state, const Arguments& arguments)
{
    return Guarded(PUZZLE_METHOD("ActivatePlate_ByOpeningMoreThanOneBlockingDoor"), [&]() -> Subtasks {
        const int colour = Argument<int>(arguments, 0);
        const SingleDoorPlatePuzzle_State& record = Record(state);
        if (!record.IsPlateBlocked(colour)) {
            return std::nullopt;
        }
        for (int door : record.ClosedBlockingDoors(colour)) {
            if (!ActivatePlate_Directly(state, Arguments{door})) {
                return ThroughDoor(record, colour, door);
            }
        }
        return std::nullopt;
    });
}

// More than one method can fit the same state: a blocked plate with two closed doors, one with a
// free plate and one without, suits both door-opening methods.
tfd_cpp::PlanningDomain MakeDomain()
{
    tfd_cpp::PlanningDomain domain("SingleDoorPlatePuzzle");
    domain.AddOperator(MoveToTask, MoveTo);
    domain.AddMethod(ReachGoalTask, ReachGoal_Directly, "ReachGoal_Directly");
    domain.AddMethod(ReachGoalTask, ReachGoal_ByOpeningDoor, "ReachGoal_ByOpeningDoor");
    domain.AddMethod(ActivatePlateTask, ActivatePlate_Directly, "ActivatePlate_Directly");
    domain.AddMethod(ActivatePlateTask, ActivatePlate_ByMovingOffOfItThenBackOnAgain,
                     "ActivatePlate_ByMovingOffOfItThenBackOnAgain");
    domain.AddMethod(ActivatePlateTask, ActivatePlate_ByOpeningOneBlockingDoor,
                     "ActivatePlate_ByOpeningOneBlockingDoor");
    domain.AddMethod(ActivatePlateTask, ActivatePlate_ByOpeningMoreThanOneBlockingDoor,
                     "ActivatePlate_ByOpeningMoreThanOneBlockingDoor");
    return domain;
}

// Open doors are even and the closed form follows, so a door tile of value 6 gives key 3, open,
// and 7 gives key 3, closed. A null map gives no entries.
std::map<int, bool> ReadDoorStates(const Terrain* map)
{
    std::map<int, bool> doors;
    if (!map) {
        return doors;
    }
    const CellLayer<TileType>& tiles = map->tile_type_layer;
    for (int32_t row = 0; row < tiles.get_row_count(); ++row) {
        for (int32_t col = 0; col < tiles.get_column_count(); ++col) {
            const TileType tile = tiles.get_value(row, col);
            if (is_door(tile)) {
                // try_emplace keeps the first cell met, scanning row by row, and ignores later
                // cells of that colour.
                doors.try_emplace(tile / 2, tile % 2 == 0);
            }
        }
    }
    return doors;
}

tfd_cpp::PlanningProblem MakeProblem(const Terrain* map, GridPos agentCell, const std::map<int, bool>& doorStates)
{
    // The exit and the plates stay as the default has them; only doors and agent cell come from
    // the caller.
    SingleDoorPlatePuzzle_State record = DefaultState();
    record.doorOpen = doorStates;
    record.agentCell = agentCell;
    return tfd_cpp::PlanningProblem{
        .domain = MakeDomain(),
        .initialState = State{"SingleDoorPlatePuzzle", std::move(record)},
        .rootTask = Task{ReachGoalTask, {}},
        .map = map,
    };
}

std::string DescribePlanStep(const Terrain* map, const tfd_cpp::PlanStep& step)
{
    const std::optional<GridPos> cell = tfd_cpp::PlanStepCell(map, step);
    if (!cell) {
        return {};
    }
    const GridPos exit = DefaultState().exitCell;
    // For an exit in row 8 this takes rows 6 to 8 of its column as the exit, whatever tile lies
    // there.
    const bool at_exit = cell->col == exit.col && cell->row <= exit.row && cell->row >= exit.row - 2;
    const std::string label =
        at_exit ? "EXIT" : map->get_tile_type_name(map->tile_type_layer.get_value(*cell));
    return step.task.name + " r " + std::to_string(cell->row) + " c " + std::to_string(cell->col) + "\n" + label +
           "\n\n";
}

} // namespace SingleDoorPlatePuzzle
