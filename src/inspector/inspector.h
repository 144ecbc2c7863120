#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inspector/bar_history.h"
#include "inspector/inspector_windows.h"
#include "inspector/panel_layout.h"
#include "rendering/drawn_scene.h"
#include "scaffold/inspection.h"

class Engine;

// The panel's content on one line: "title | heading: row; row | ...", rows on
// the running branch or the current step starred.
std::string summary_line(const Inspection& view);

// The inspector: `I` shows or hides a panel over the right side of the scene,
// hidden at start. While it shows, left and right clicks on the scene select
// what it reads out and do not reach the project: an agent in Project One,
// a cell in Projects Two and Three (before any click, the cell under the
// cursor); clicks on the interface outside the panel still reach it. Hidden,
// it changes nothing of a project's drawing or input. What it shows of a
// project is the project's own read-out, found in the project table.
//
// As the frame's scene it draws the running project and then the panel.
//
// With windows of the program's toolkit set (set_windows), the panel is
// drawn in them instead, placed clear of the project's interface; clicks on
// the interface reach it, clicks on a window stay with it. While it shows,
// the corner texts and the status line get a backing and the selection is
// marked on the map. `K` shows or hides a key reference window then, with
// the inspector shown or hidden.
class Inspector final : public DrawnScene {
public:
    // Takes keys and clicks ahead of the bindings and becomes the engine's
    // frame scene. Undone by uninstall().
    void install(Engine& frame_engine);
    void uninstall(Engine& frame_engine);

    bool is_visible() const { return visible; }
    void toggle();
    // Null: the hand-drawn panel.
    void set_windows(InspectorWindows* drawn_in) { windows = drawn_in; }
    bool keys_shown() const { return keys_visible; }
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
    bool has_overlay() const override { return visible || keys_visible; }
    void draw_overlay_sprites() override;
    void draw_overlay_text() override;
    void draw_overlay_windows() override;

private:
    // The ground point under the cursor, as the last frame showed the scene.
    std::optional<glm::vec3> point_under_cursor() const;
    // Forgets a selection made in another project.
    void follow_project();
    // Builds the content, logging it when the project asked to announce it.
    void build_shown();
    bool on_windows(int x, int y) const;
    // Where the windows open this frame; sets `place` when that moved.
    void place_windows(InspectorScreen& screen);
    void sample_bars();
    void mark_selection();

    bool visible = false;
    bool swallowing_buttons[8] = {};
    InspectSelection selection;
    int project_type = -1; // the project the selection belongs to
    PanelLayout layout;    // of this frame, from draw_overlay_sprites to draw_overlay_text

    InspectorWindows* windows = nullptr;
    bool keys_visible = false;
    Inspection shown;      // of this frame, from draw_overlay_sprites to draw_overlay_windows
    BarHistory bar_history;
    uint64_t sampled_update = 0;
    double simulated_seconds = 0.0;
    // The areas the windows were last placed in, and for which project.
    std::vector<PixelRect> placed_around;
    int placed_width = -1;
    int placed_height = -1;
    bool placed_keys = false;
    bool placed_inspector = false;
};
