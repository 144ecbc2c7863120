#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/serialization_system.h"
#include "scaffold/world_project.h"
#include "world/world.h"

// A project that records the calls it receives into a shared log. It owns an
// empty world of its own, as every project owns the world of its run.
class TestProject : public WorldProject {
public:
    TestProject(std::string name, std::vector<std::string>& log)
        : WorldProject(std::make_unique<World>(SerializationSystem(), 0)), name(std::move(name)), log(log)
    {
    }

    bool initialize() override
    {
        log.push_back(name + ".initialize");
        return initialize_result;
    }
    bool finalize() override
    {
        log.push_back(name + ".finalize");
        return finalize_result;
    }
    void shutdown() override { log.push_back(name + ".shutdown"); }
    void update(float dt) override
    {
        log.push_back(name + ".update");
        delta_time = dt;
        if (on_update) {
            on_update();
        }
    }

    bool initialize_result = true;
    bool finalize_result = true;
    std::function<void()> on_update;
    // The length of the last update received, in seconds.
    float delta_time = 0.0f;

private:
    std::string name;
    std::vector<std::string>& log;
};
