#pragma once
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "agents/astar_agent.h"
#include "analysis/sight_grid_cache.h"
#include "world/cell_layer.h"
#include "world/grid_pos.h"

class AgentSystem;

// The hunter of hide-and-seek. It looks for its target with a field of view
// and a short all-round sight radius, keeps its belief about where the target
// may be in the terrain's "Seek" layer, chases the target on sight, heads for
// the most likely cell when it has a belief and wanders at random when it
// has none.
class EnemyAgent : public AStarAgent {
public:
    enum State : int32_t { SEARCHING = 0, CHASING = 1, INVESTIGATING = 2, WANDERING = 3 };

    static constexpr float searching_speed = 869.56525f;
    static constexpr float chasing_speed = 521.73914f;

    EnemyAgent(World& world, uint64_t id);
    void digest(StateDigest& digest) const override;

    // One decision, once per update while hide-and-seek runs. True when the
    // target has just been spotted in a new cell.
    bool think();
    // Writes `mark` into every open cell the enemy sees, after forgetting
    // (setting to 0) the negative values of the last look.
    void mark_vision(CellLayer<float>& layer, float fov_degrees, float distance_in_cells, float mark);
    // Requests a notified path to the cell of highest positive belief, the
    // nearest of equals; false when no value is positive.
    bool move_to_most_likely(const CellLayer<float>& layer);
    // Requests a path to a random open cell at most five cells away in each
    // direction; stays put when there is none.
    void wander();
    // A path without notification, minus its first point, so the enemy does
    // not turn back to the centre of the cell it stands in.
    virtual void move_to(const glm::vec3& goal);

    int32_t get_state() const { return state; }
    float get_fov() const { return fov; }
    void set_fov(float degrees);
    const std::string& get_fov_text() const { return fov_text; }
    float get_view_distance() const { return view_distance; }
    void set_view_distance(float cells);
    const std::string& get_view_distance_text() const { return view_distance_text; }
    Agent* get_target() const { return target; }
    void set_target(Agent* hunted) { target = hunted; }
    GridPos get_last_seen_cell() const { return last_seen_cell; }
    float get_wander_timer() const { return wander_timer; }
    // How often the target came into view after being out of it, and when the
    // last time was, in seconds of simulated time over which think() ran.
    int32_t get_sighting_count() const { return sighting_count; }
    float get_last_sighting_time() const { return last_sighting_time; }
    float get_hunt_time() const { return hunt_time; }

private:
    void drop_first_waypoint();

    int32_t state = SEARCHING;
    float fov = 180.0f;
    float view_distance = 2.0f;
    std::string fov_text;
    std::string view_distance_text;
    Agent* target = nullptr;
    GridPos last_seen_cell{.col = -1, .row = -1};
    float wander_timer = 0.0f;
    bool target_in_view = false;
    int32_t sighting_count = 0;
    float last_sighting_time = 0.0f;
    float hunt_time = 0.0f;
    SightGridCache sight_grids;
};

// Numbered with the other pathing kinds; logs "Creating enemy agent <id>".
EnemyAgent* create_enemy_agent(AgentSystem& system);
