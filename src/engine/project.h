#pragma once
#include <cstdint>
#include <memory>

#include "rendering/drawn_scene.h"

// One scenario: creates its world systems, builds agents, interface and
// bindings, advances them once per update and tears them down again. The
// frame calls the drawing operations, which every project shares through the
// project scaffold.
class Project : public DrawnScene {
public:
    enum Type : int32_t {
        PROJECT_ONE = 0,
        PROJECT_TWO = 1,
        PROJECT_THREE = 2,
        PROJECT_FINAL = 3,
    };

    virtual bool initialize() = 0;
    virtual bool finalize() = 0;
    virtual void shutdown() = 0;
    virtual void update() = 0;
};

// The project currently installed by the engine.
extern std::unique_ptr<Project> current_project;
