#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "inspector/inspection.h"
#include "inspector/panel_layout.h"
#include "inspector/plan_readout.h"
#include "rendering/drawn_scene.h"
#include "world/grid_pos.h"

class BehaviorAgent;
class Engine;

// The inspector: `I` shows or hides a panel over the right side of the scene,
// hidden at start. While it shows, left and right clicks on the scene select
// what it reads out and do not reach the project: an agent in Project One,
// a cell in Projects Two and Three (before any click, the cell under the
// cursor); clicks on the interface outside the panel still reach it. Hidden,
// it changes nothing of a project's drawing or input.
//
// As the frame's scene it draws the running project and then the panel.
class Inspector final : public DrawnScene {
public:
    // Takes keys and clicks ahead of the bindings, becomes the engine's frame
    // scene and listens to the narration. Undone by uninstall().
    void install(Engine& frame_engine);
    void uninstall(Engine& frame_engine);

    bool is_visible() const { return visible; }
    void toggle();
    // A press or release before the interface and the bindings see it; true
    // when the inspector used it. Keys the interface takes stay with it (a
    // text field gets its "i"); clicks on the panel never reach what lies
    // under it.
    bool on_input(bool keyboard, int index, bool press, bool over_interface);
    // Selects what lies under the cursor, as a click with the panel open does.
    void select_under_cursor();

    // What the panel shows for the running project now.
    Inspection build();

    void draw_meshes() override;
    void draw_sprites() override;
    void draw_text() override;
    void draw_debug() override;
    std::optional<glm::mat4> camera_view() const override;
    bool has_overlay() const override { return visible; }
    void draw_overlay_sprites() override;
    void draw_overlay_text() override;

    const NarrationLog& get_narration() const { return narration; }

private:
    struct AgentRef {
        std::string type;
        uint64_t id = 0;
    };
    BehaviorAgent* selected_agent() const;
    std::optional<GridPos> inspected_cell() const;
    std::optional<GridPos> cell_under_cursor() const;
    void track_plan();
    // Under --trace, logs the read-out after Project One read a tree file again while the panel shows.
    void follow_tree_rereads();

    bool visible = false;
    bool swallowing_buttons[8] = {};
    std::optional<AgentRef> agent;
    std::optional<GridPos> clicked_cell;
    int project_type = -1; // the project the selection belongs to
    PlanTracker plan_tracker;
    NarrationLog narration;
    int tree_rereads_seen = 0; // by the running Project One's tree reloader
    PanelLayout layout; // of this frame, from draw_overlay_sprites to draw_overlay_text
};
