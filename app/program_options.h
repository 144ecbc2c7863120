#pragma once
#include <string>

#include "engine/project.h"

struct ProgramOptions {
    Project::Type start_project = Project::PROJECT_FINAL;
    bool trace = false;
    // Times 600 frames after 120 of warm-up, unpaced, logs the figures, saves
    // a screenshot and quits.
    bool measure = false;
    // --map: a map file or Moving AI ".map" that Project Two opens (and starts in, unless --project says otherwise).
    std::string map_file;
};

// Reads the command line into `options`. Returns -1 to go on, or the exit
// code to end with at once (0 after --help, 2 after a bad argument).
int parse_program_options(int argc, char** argv, ProgramOptions& options);
