#pragma once
#include <cstdint>

#include "scaffold/project_scaffold.h"
#include "engine/time_tracker.h"
#include "frame_measurement.h"
#include "world/grid_pos.h"

class AStarAgent;
class GlRenderer;
class UIElement;

// A development aid for the end-to-end tests and for measuring the renderer:
// a project over the real terrain, agents, pather and interface on the
// built-in door-and-plate map, with four coloured agents (one walking back and
// forth across the map, its path drawn as arrows), a button, a slider and
// read-outs. Users cannot reach it: the program runs it only when
// TESSALY_DEV_SCENE is set.
class DevScene final : public ProjectScaffold {
public:
    enum class Mode {
        SHOWCASE,    // the picture the tests look at; logs keys, clicks and updates
        PERFORMANCE, // all ten layers, a long smoothed path, uncapped frames; logs the timings and quits
    };

    DevScene(GlRenderer& renderer, Mode mode);

    bool finalize() override;
    void update() override;

private:
    bool initialize_own_systems() override;
    void release_own_systems() override;
    void update_own() override;
    void create_agents();
    void build_interface();
    void subscribe_events();
    void bind_inputs();
    void paint_every_layer();
    void keep_walker_going();
    void send_walker(GridPos from, GridPos to);
    void log_press(int button) const;
    void log_interface() const;

    GlRenderer& gl;
    Mode mode;

    AStarAgent* walker = nullptr; // owned by the agent system
    GridPos walk_from;
    GridPos walk_to;
    bool walker_stuck = false;
    const UIElement* reset_button = nullptr; // owned by the interface

    TimeTracker update_time;
    TimeTracker pathing_time;
    uint64_t updates = 0;
    double simulated_seconds = 0.0;
    bool announced_ready = false;
    FrameMeasurement measurement;
};
