#pragma once
#include <string>
#include <vector>

#include "planning/plan_readout.h"
#include "scaffold/project_scaffold.h"
#include "world/grid_pos.h"

class PlayerPathingAgent;

// The door-and-plate puzzle: the player agent on the built-in map, steered by
// clicks or by the HTN planner, with music driven by where it goes and where
// the planner predicts it will go. Reaching the exit shows the hidden tiles.
class ProjectFinal final : public ProjectScaffold {
public:
    explicit ProjectFinal(std::unique_ptr<World> run);

    bool finalize() override;
    void update_world() override;

    // Sends the agent to the clicked cell; nothing under planner control, off
    // the map, on a wall or on a closed door.
    void on_left_click();

    PlayerPathingAgent* get_agent() const { return agent; }
    bool is_guide_visible() const { return guide_visible; }
    const std::vector<GridPos>& get_celebration_cells() const { return celebration_cells; }
    // The plan's steps as they were carried out, and the planner's recent lines, for the inspector.
    const PlanTracker& get_plan_tracker() const { return plan_tracker; }
    const NarrationLog& get_narration_log() const { return narration_log; }

    static constexpr int puzzle_map = 7;
    static constexpr GridPos exit_cell{.col = 39, .row = 8};
    // The exit zone: the exit's column, from this row up to the exit's.
    static constexpr int32_t exit_zone_first_row = 6;

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;

    void build_interface();
    void bind_inputs();
    void hide_celebration_tiles();
    void show_celebration_tiles(bool shown);
    // Follows the planner's steps as they are carried out.
    void track_plan();
    // The plan, the predictions, the music inputs and the channels' patterns.
    void digest_own(StateDigest& digest) const override;

    PlayerPathingAgent* agent = nullptr; // owned by the agent system
    bool tests_running = false;
    std::vector<GridPos> celebration_cells;
    bool guide_visible = false;
    std::string guide_text_human;
    std::string guide_text_planner;
    std::string empty_text;
    std::string show_guide_label = "SHOW GUIDE";
    std::string hide_guide_label = "HIDE GUIDE";
    PlanTracker plan_tracker;
    NarrationLog narration_log;
};
