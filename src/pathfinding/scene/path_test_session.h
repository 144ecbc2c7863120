#pragma once

// The world a path test run needs when no project runs it (the headless
// runner): the terrain with the working folders' maps, the agent system with
// one pathing agent, the pather and the tester, in the process-wide pointers,
// set up as Project Two sets them up. True when at least one test file loaded;
// the first one is then selected.
bool open_path_test_session();
// Destroys what open_path_test_session created and empties the event lists.
void close_path_test_session();
