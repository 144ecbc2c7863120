#pragma once
#include <cstdint>
#include <memory>

// One scenario: creates its world systems, builds agents, interface and
// bindings, advances them once per update and tears them down again.
class Project {
public:
    enum Type : int32_t {
        PROJECT_ONE = 0,
        PROJECT_TWO = 1,
        PROJECT_THREE = 2,
        PROJECT_FINAL = 3,
    };

    virtual ~Project() = default;

    virtual bool initialize() = 0;
    virtual bool finalize() = 0;
    virtual void shutdown() = 0;

    // Shared by every project; the frame calls them in its passes.
    void draw_meshes();
    void draw_sprites();
    void draw_text();
    void draw_debug();

    virtual void update() = 0;
};

// The project currently installed by the engine.
extern std::unique_ptr<Project> current_project;
