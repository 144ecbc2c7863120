#pragma once
#include <string>

#include "engine/time_tracker.h"
#include "scaffold/project_scaffold.h"

class AStarAgent;

// The pathfinding scene: one pathing agent on a map, a button or slider for
// every path setting, click-to-go that paints the search on the grid, and the
// path tester with its runs and the speed test. While a test run is active the
// scene hands every update to the tester.
class ProjectTwo final : public ProjectScaffold {
public:
    explicit ProjectTwo(std::unique_ptr<World> run);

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

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;

    void build_interface();
    void bind_inputs();
    void digest_own(StateDigest& digest) const override;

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
