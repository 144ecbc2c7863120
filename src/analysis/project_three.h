#pragma once
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "analysis/sight_grid_cache.h"
#include "scaffold/project_scaffold.h"
#include "world/grid_pos.h"

class Agent;
class AStarAgent;
class EnemyAgent;

// The terrain-analysis scene: a player agent the user steers, an enemy that
// hunts it in hide-and-seek, eight toggles for the analyses and sliders for
// the analysis rate, the propagation and the enemy's sight. The analyses run
// on a slower tick counted in updates: one tick lasts 60 / ticks-per-second
// updates, and its work is spread over phases 0, 2 and 3 quarters of it.
class ProjectThree final : public ProjectScaffold {
public:
    explicit ProjectThree(std::unique_ptr<World> run);

    bool finalize() override;
    void update_world() override;

    // The eight toggles of the interface.
    void toggle_openness();
    void toggle_visibility();
    void toggle_visible_to_agent();
    void toggle_search();
    void toggle_propagation();
    void toggle_normalized();
    void toggle_dual();
    void toggle_hide_and_seek();

    // Left click: seeds 1.0 into "Occupancy" while a propagation mode is on,
    // else sends the player there. Right click, only in dual mode: seeds -1.0,
    // or sends the enemy. Nothing for a wall, a blocking tile or a point off the map.
    void on_left_click();
    void on_right_click();

    void set_ticks_per_second(unsigned value);
    void set_decay(float value);
    void set_growth(float value);

    AStarAgent* get_player() const { return player; }
    EnemyAgent* get_enemy() const { return enemy; }
    unsigned get_ticks_per_second() const { return ticks_per_second; }
    unsigned get_tick_interval() const { return tick_interval; }
    unsigned get_tick_quarter() const { return tick_quarter; }
    float get_decay() const { return decay; }
    float get_growth() const { return growth; }
    const std::string& get_decay_text() const { return decay_text; }
    const std::string& get_growth_text() const { return growth_text; }
    const std::string& get_ticks_text() const { return ticks_text; }
    bool is_openness_on() const { return openness_on; }
    bool is_visibility_on() const { return visibility_on; }
    bool is_visible_to_agent_on() const { return visible_to_agent_on; }
    bool is_search_on() const { return search_on; }
    bool is_propagation_on() const { return propagation_on; }
    bool is_normalized_on() const { return normalized_on; }
    bool is_dual_on() const { return dual_on; }
    bool is_hide_and_seek_on() const { return hide_and_seek_on; }

private:
    void create_own_systems() override;
    void release_own_systems() override;

    void build_interface();
    void subscribe_events();
    void digest_own(StateDigest& digest) const override;
    void bind_inputs();
    // The analyses due in this update, by the tick phase.
    void run_analyses();
    // A map change may leave an agent inside a wall, where no path starts:
    // it steps to the nearest open cell.
    void move_off_blocked_cell(Agent& agent) const;
    // Shared by the two propagation modes: `mode` is flipped, `other` is the mode it may take over from.
    void toggle_propagation_mode(bool& mode, bool& other);

    AStarAgent* player = nullptr; // owned by the agent system
    EnemyAgent* enemy = nullptr;  // owned by the agent system
    std::string decay_text;
    std::string growth_text;
    std::string ticks_text;
    float decay = 0.05f;
    float growth = 0.15f;
    unsigned ticks_per_second = 15;
    unsigned tick_interval = 4;
    unsigned tick_quarter = 1;
    bool openness_on = false;
    bool visibility_on = false;
    bool visible_to_agent_on = false;
    bool search_on = false;
    bool propagation_on = false;
    bool normalized_on = false;
    bool dual_on = false;
    bool hide_and_seek_on = false;
    SightGridCache sight_grids;
};
