#pragma once
#include <string>

#include "agents/astar_agent.h"
#include "planning/plan_executor.h"
#include "world/grid_pos.h"
#include "world/tile_type.h"

class AgentSystem;

// Where the puzzle's player starts: row 2, column 14.
inline constexpr GridPos puzzle_start_cell{.col = 14, .row = 2};

// The puzzle's player: a pathing agent steered by a human (clicks, through
// move_to) or by the HTN planner, one plan step at a time. Stepping onto a
// plate toggles the doors of its colour in the live map; under human control
// the agent replans on every new cell to predict where the player goes.
class PlayerPathingAgent : public AStarAgent, public PlanExecutor {
public:
    PlayerPathingAgent(World& world, uint64_t id);
    // Detaches from the planner if it still steers this agent.
    ~PlayerPathingAgent() override;

    // Makes this agent the one the planner's steps move; the agent keeps the
    // link and ends it when it goes.
    void attach_to_planner();

    // Every position change: presses a plate on entering it (toggling its
    // doors and re-requesting the path once per door cell that closes) and
    // releases the plate just left.
    void set_position(const glm::vec3& new_position) override;
    void update(float dt) override;
    void digest(StateDigest& digest) const override;

    // A path request without announcing it; drops the first waypoint when the
    // search finished at once.
    void move_to(const glm::vec3& target) override;

    // Human <-> planner; takes effect in the next update. Returns the new state.
    bool toggle_control();
    bool has_htn_control() const override { return htnControl; }
    // "Human Player" or "HTN Planner".
    const std::string& get_control_label() const { return controlLabel; }

private:
    // Drops the waypoints and any search; the next request starts afresh.
    void abandon_path();
    TileType tile_at(GridPos cell) const;
    void press_plate(TileType plate);

    bool htnControl = false;
    bool htnControlBefore = false;
    std::string controlLabel = "Human Player";
    GridPos previousCell{.col = -1, .row = -1};
    TileType previousTileType = NO_TILE;
    bool started = false;
};

// Logs "Creating player pathing agent <id>" and adds the agent to the system.
PlayerPathingAgent* create_player_pathing_agent(AgentSystem& system);
