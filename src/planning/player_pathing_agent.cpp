/*
 * Moves the puzzle's player and keeps the live map's plates and doors in step with it. Under
 * planner control update asks for the next step once the agent is idle; under human control it
 * replans on each new cell. Planner steps and clicks both arrive through move_to, while
 * set_position toggles doors and may request the path again. The two share previousCell:
 * set_position leaves the old cell there and update compares against it.
 */
#include "planning/player_pathing_agent.h"

#include <memory>

#include "agents/agent_system.h"
#include "engine/log.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "world/terrain.h"
#include "engine/state_digest.h"
#include "world/world.h"

namespace {

// Plate tiles come in pairs, the even value released and the next odd one pressed.
bool is_released_plate(TileType tile)
{
    return is_plate(tile) && tile % 2 == 0;
}

bool is_pressed_plate(TileType tile)
{
    return is_plate(tile) && tile % 2 == 1;
}

// The open door a released plate toggles. Plates list blue before red, doors red before blue.
TileType door_of_plate(TileType released_plate)
{
    switch (released_plate) {
    case BLUE_PLATE_RELEASED: return BLUE_DOOR_OPEN;
    case RED_PLATE_RELEASED: return RED_DOOR_OPEN;
    case PURPLE_PLATE_RELEASED: return PURPLE_DOOR_OPEN;
    case YELLOW_PLATE_RELEASED: return YELLOW_DOOR_OPEN;
    case GREEN_PLATE_RELEASED: return GREEN_DOOR_OPEN;
    default: return ORANGE_DOOR_OPEN;
    }
}

void replace_tiles(Terrain& terrain, TileType from, TileType to)
{
    terrain.tile_type_layer.for_each_value([from, to](TileType& tile) {
        if (tile == from) {
            tile = to;
        }
    });
}

} // namespace

PlayerPathingAgent::PlayerPathingAgent(World& world, uint64_t id) : AStarAgent(world, id)
{
}

PlayerPathingAgent::~PlayerPathingAgent()
{
    // The planner outlives the agent; it must not keep steering a removed one.
    if (HTNPlanner* planner = FindHTNPlanner(); planner && planner->GetExecutor() == this) {
        // Another agent that has taken over as executor keeps its link.
        planner->SetExecutor(nullptr);
    }
}

void PlayerPathingAgent::attach_to_planner()
{
    GetHTNPlanner().SetExecutor(this);
}

PlayerPathingAgent* create_player_pathing_agent(AgentSystem& system)
{
    const uint64_t id = system.take_id(pathing_agent_type);
    log_line("Creating player pathing agent " + std::to_string(id));
    return system.adopt(std::make_unique<PlayerPathingAgent>(system.get_world(), id));
}

// Gives NO_TILE off the map, but needs a terrain: set_position checks for one first.
TileType PlayerPathingAgent::tile_at(GridPos cell) const
{
    const CellLayer<TileType>& tiles = world.terrain->tile_type_layer;
    if (cell.row < 0 || cell.row >= tiles.get_row_count() || cell.col < 0 || cell.col >= tiles.get_column_count()) {
        return NO_TILE;
    }
    return tiles.get_value(cell);
}

void PlayerPathingAgent::set_position(const glm::vec3& new_position)
{
    Terrain* terrain = world.terrain.get();
    if (!terrain) {
        AStarAgent::set_position(new_position);
        return;
    }
    // Both must be read before the base class moves the agent, or the cell just left would be
    // lost.
    previousCell = terrain->world_to_cell(position);
    previousTileType = tile_at(previousCell);
    AStarAgent::set_position(new_position);

    const GridPos cell = terrain->world_to_cell(position);
    if (cell == previousCell) {
        return;
    }
    const TileType tile = tile_at(cell);
    if (is_released_plate(tile)) {
        press_plate(tile);
    }
    // Going from one cell of a pressed plate to another finds the same tile value, so the plate
    // stays down.
    if (tile != previousTileType && is_pressed_plate(previousTileType)) {
        replace_tiles(*terrain, previousTileType, static_cast<TileType>(previousTileType - 1));
    }
}

void PlayerPathingAgent::press_plate(TileType plate)
{
    const TileType open = door_of_plate(plate);
    const TileType closed = static_cast<TileType>(open + 1);
    int closing = 0;
    // One pass with an either-or turns each cell once; two replacements in a row would turn the
    // first doors right back.
    world.terrain->tile_type_layer.for_each_value([&](TileType& tile) {
        if (tile == open) {
            tile = closed;
            ++closing;
        } else if (tile == closed) {
            tile = open;
        }
    });
    // Replans once the whole colour has turned, so no search sees half-toggled doors.
    const glm::vec3 goal = query.goal;
    // When no cell closes, the present path is kept: doors that open don't trigger a request.
    for (int i = 0; i < closing; ++i) {
        move_to(goal);
    }
    // Presses the whole plate: the tiles of this value all change, not just the cell entered.
    replace_tiles(*world.terrain, plate, static_cast<TileType>(plate + 1));
}

void PlayerPathingAgent::move_to(const glm::vec3& target)
{
    request_path(target, false);
    if (!query.path.empty()) {
        query.path.erase(query.path.begin());
    }
}

// Flips only the flag and label; update notices the change by comparing with htnControlBefore.
bool PlayerPathingAgent::toggle_control()
{
    htnControl = !htnControl;
    controlLabel = htnControl ? "HTN Planner" : "Human Player";
    return htnControl;
}

void PlayerPathingAgent::abandon_path()
{
    query.path.clear();
    request_in_progress = false;
    query.new_request = true;
}

void PlayerPathingAgent::update(float dt)
{
    const Terrain* terrain = world.terrain.get();
    if (!terrain) {
        AStarAgent::update(dt);
        return;
    }
    HTNPlanner& planner = GetHTNPlanner();
    if (!started) {
        previousCell = puzzle_start_cell;
        started = true;
        planner.PlanPuzzle(terrain, position);
    }

    if (htnControl) {
        // Under human control the agent may have moved, so the old walk is dropped and the plan
        // starts from where it stands now.
        if (!htnControlBefore) {
            abandon_path();
            planner.PlanPuzzle(terrain, position);
        }
        // A step is handed out only when no search runs and no waypoints remain, so steps don't
        // overlap.
        if (!request_in_progress && query.path.empty()) {
            planner.ExecuteNextTask(terrain);
        }
    } else {
        const GridPos cell = terrain->world_to_cell_scaled_first(position);
        if (cell != previousCell) {
            // Storing the new cell keeps later frames in the same cell from planning again.
            previousCell = cell;
            planner.GetNarration().narrate("This is the planning that occurs while the player is controlling the agent");
            planner.GetNarration().narrate("Entire new plan generated each time the agent moves to a different tile");
            planner.PlanPuzzle(terrain, position);
        }
        if (htnControlBefore) {
            abandon_path();
        }
    }
    htnControlBefore = htnControl;

    AStarAgent::update(dt);
}

// controlLabel is left out because it follows from htnControl.
void PlayerPathingAgent::digest(StateDigest& digest) const
{
    AStarAgent::digest(digest);
    digest.add(htnControl);
    digest.add(htnControlBefore);
    digest.add(previousCell.row);
    digest.add(previousCell.col);
    digest.add(static_cast<int32_t>(previousTileType));
    digest.add(started);
}
