#pragma once

class AStarAgent;
class TimeTracker;
struct World;

// The path tester as a project owns it, in the project's three steps.
// Creates the world's tester (with the project's own systems).
void create_project_path_tester(World& world);
// Loads the test files and selects the first; false when none loaded.
bool load_project_path_tester(World& world);
// Replays through `agent`; `tracker` times the pather and `tests_running`
// follows the runs (see subscribe_pathing_events).
void attach_project_path_tester(World& world, AStarAgent* agent, TimeTracker& tracker, bool& tests_running);
