#pragma once
#include <cstdint>
#include <memory>

#include "rendering/drawn_scene.h"

class StateDigest;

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
    // One update of `dt` seconds.
    virtual void update(float dt) = 0;
    // The window's client area changed size.
    virtual void on_window_resize(int width, int height) = 0;
    // Adds everything the run shows and decides now to a digest: two runs
    // that agree at every update went the same way.
    virtual void digest(StateDigest& digest) const = 0;
};
