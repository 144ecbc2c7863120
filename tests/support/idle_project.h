#pragma once
#include "scaffold/world_project.h"

// A project with nothing of its own: the frame still runs the shared
// drawing of terrain, agents and interface through it.
class IdleProject : public WorldProject {
public:
    bool initialize() override { return true; }
    bool finalize() override { return true; }
    void shutdown() override {}
    void update() override {}
};
