#pragma once

// The process-wide state of the program in one list: the engine, the
// renderer, the working folders, the running project and every system it
// created, the input bindings, the event lists and the shared values beside
// them. Start-up creates them piece by piece; this ends them all in one go,
// in the order a project's shutdown would, so a test starts from nothing.
void reset_process_state();
