#pragma once

class AStarAgent;
class TimeTracker;

// The path tester as a project owns it, in the project's three steps.
// Creates the process-wide tester (with the project's own systems).
void create_project_path_tester();
// Loads the test files and selects the first; false when none loaded.
bool load_project_path_tester();
// Replays through `agent`; `tracker` times the pather and `tests_running`
// follows the runs (see subscribe_pathing_events).
void attach_project_path_tester(AStarAgent* agent, TimeTracker& tracker, bool& tests_running);
