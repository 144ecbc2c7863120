#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/project.h"

// A project that records the calls it receives into a shared log.
class TestProject : public Project {
public:
    TestProject(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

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
    void draw_meshes() override {}
    void draw_sprites() override {}
    void draw_text() override {}
    void draw_debug() override {}
    void update() override
    {
        log.push_back(name + ".update");
        if (on_update) {
            on_update();
        }
    }

    bool initialize_result = true;
    bool finalize_result = true;
    std::function<void()> on_update;

private:
    std::string name;
    std::vector<std::string>& log;
};
