#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/event_hub.h"
#include "engine/time_tracker.h"
#include "project_two/map_saving.h"
#include "scaffold/project_scaffold.h"
#include "world/grid_pos.h"

class AStarAgent;
class MapEditor;

// The pathfinding scene: one pathing agent on a map, a button or slider for
// every path setting, click-to-go that paints the search on the grid, and the
// path tester with its runs and the speed test. While a test run is active the
// scene hands every update to the tester.
class ProjectTwo final : public ProjectScaffold {
public:
    explicit ProjectTwo(std::unique_ptr<World> run);

    ~ProjectTwo() override;

    bool finalize() override;
    void update_world() override;

    // Sends the agent to the cell under the cursor; nothing for a wall, a
    // blocking tile or a point off the map.
    void on_left_click();

    AStarAgent* get_agent() const { return agent; }
    bool is_testing() const { return testing; }
    // The start and goal cells of the last click, as "[row, col]".
    const std::string& get_start_text() const { return start_text; }
    const std::string& get_goal_text() const { return goal_text; }

    // The map editor (E): left-drag paints walls, right-drag clears them,
    // dragging the start (the agent's cell) or the goal moves it and searches
    // again; Ctrl+Z and Ctrl+Y undo and redo whole strokes; Ctrl+S saves the
    // map (see save_map). Refused while a test run or the speed test runs.
    void toggle_editing();
    bool is_editing() const { return editing; }
    const MapEditor& get_editor() const { return *editor; }
    // The cell the last request was sent to, until the map changes.
    std::optional<GridPos> get_goal_cell() const { return goal_cell; }
    // Writes the current map as the next numbered map file (save_current_map);
    // also as a Moving AI map when `moving_ai`, or when the map was opened from one.
    std::optional<SavedMap> save_map(bool moving_ai);

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;
    void update_own() override;

    void build_interface();
    void bind_inputs();
    void digest_own(StateDigest& digest) const override;

    enum class Drag { NONE, WALLS, OPEN, START, GOAL };
    void on_editor_press(bool left);
    void on_editor_release(bool left);
    void on_editor_key(int key);
    // Follows the cursor with the running drag.
    void continue_drag();
    void end_drag();
    void move_start(GridPos cell);
    // Stops the agent's request and the table build before the walls change.
    void hold_searches();
    // A notified request from the agent to the goal, as a click sends it.
    void search_again();
    void mark_start_and_goal();
    bool is_kept_open(GridPos cell) const;

    std::unique_ptr<MapEditor> editor;
    bool editing = false;
    Drag drag = Drag::NONE;
    std::optional<GridPos> dragged_to; // the marker's cell during a marker drag
    std::optional<GridPos> goal_cell;
    struct Marker {
        GridPos cell;
        glm::vec4 under; // the colour it covered
        glm::vec4 colour;
    };
    std::vector<Marker> markers;
    // The map opened from the command line: its number, and its sides when it was a Moving AI map.
    int32_t opened_map = -1;
    std::optional<MapSides> opened_sides;
    ScopedSubscription map_changed;

    AStarAgent* agent = nullptr; // owned by the agent system
    bool testing = false;
    std::string start_text;
    std::string goal_text;
};

// The progress bar's line: "Building the <method> table: <n>%" while a table
// is built in the background, the speed test's progress while it runs, else
// the line logged when the last build was done or failed ("Could not build
// the <method> table: <reason>"); empty before. Its percentage
// is the build's, else the speed test's, else -1 (no bar).
std::string progress_bar_text(const World& world);
int progress_bar_percent(const World& world);
