#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "agents/agent.h"
#include "engine/event_hub.h"
#include "pathfinding/path_query.h"

// The type name of every pathing kind; they share one id counter.
inline constexpr const char* pathing_agent_type = "A* Agent";

enum MovementMode : int32_t { NO_MOVEMENT = 0, WALK = 1, TELEPORT = 2 };
inline constexpr std::array<std::string_view, 3> movement_mode_names{"No Movement", "Walk", "Teleport"};

// An agent that moves along paths from the pather. It keeps one query for its
// whole life; in single-step mode a search advances one expansion per update
// and the agent stands still until it is finished.
class AStarAgent : public Agent {
public:
    AStarAgent(World& world, uint64_t id);

    void update(float dt) override;
    // Red arrows along the waypoints.
    void draw_debug() override;
    void digest(StateDigest& digest) const override;
    // Starts a new request toward `goal`; a goal off the map is ignored.
    // `notify` announces the request (the pathfinding layer is cleared).
    // `may_wait_for_table`: the request may wait, over updates, for tables
    // built on a worker thread (see PathQuery).
    virtual void request_path(const glm::vec3& goal, bool notify, bool may_wait_for_table = false);

    // Back to idle: no request running, no waypoints. The agent stays put.
    void on_map_change();

    // Settings, read by each new request.
    void next_heuristic();
    std::string get_heuristic_text() const;
    void next_method();
    std::string get_method_text() const;
    float get_weight() const { return settings.weight; }
    void set_weight(float value);
    const std::string& get_weight_text() const { return weight_text; }
    bool toggle_smoothing() { return settings.smoothing = !settings.smoothing; }
    bool get_smoothing() const { return settings.smoothing; }
    bool toggle_rubberbanding() { return settings.rubberbanding = !settings.rubberbanding; }
    bool get_rubberbanding() const { return settings.rubberbanding; }
    bool toggle_single_step() { return settings.single_step = !settings.single_step; }
    bool get_single_step() const { return settings.single_step; }
    bool toggle_debug_coloring() { return settings.debug_coloring = !settings.debug_coloring; }
    bool get_debug_coloring() const { return settings.debug_coloring; }
    void next_movement_mode();
    std::string get_movement_mode_text() const;

    // Whole-settings access for the path tester and the speed test.
    const PathSettings& get_settings() const { return settings; }
    void set_settings(const PathSettings& new_settings);
    int32_t get_movement_mode() const { return movement_mode; }
    void set_movement_mode(MovementMode mode) { movement_mode = mode; }

    // The request record; its path is the waypoint list.
    const PathQuery& get_query() const { return query; }
    bool is_request_in_progress() const { return request_in_progress; }

protected:
    // One pather call between the search events.
    void run_request_step();

    PathQuery query;
    PathSettings settings;
    bool request_in_progress = false;
    bool waiting_for_table = false; // the running request waits for tables built in the background
    int32_t movement_mode = WALK;
    std::string weight_text;

private:
    ScopedSubscription map_change;
};
