#pragma once
#include <memory>

#include "files/serialization_system.h"
#include "scaffold/world_project.h"
#include "world/world.h"

// A project with nothing of its own: the frame still runs the shared
// drawing of terrain, agents and interface of its world through it. The
// test fills the world (an empty one by default) with the systems it needs.
class IdleProject : public WorldProject {
public:
    explicit IdleProject(std::unique_ptr<World> run = std::make_unique<World>(SerializationSystem(), 0))
        : WorldProject(std::move(run))
    {
    }

    bool initialize() override { return true; }
    bool finalize() override { return true; }
    void shutdown() override {}
    void update(float) override {}
};
