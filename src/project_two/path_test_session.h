#pragma once

// Project Two without a window, for the headless runner: the project is
// created, initialised and finalised as the program does it, with the pather's
// painting off since nothing shows it. True when at least one test file
// loaded; the first one is then selected.
bool open_path_test_session();
// Shuts the project down and empties the event lists and input bindings.
void close_path_test_session();
