#pragma once
#include "engine/project.h"

// A project whose frame shows the process-wide terrain, agents and interface.
// The four drawing operations are the same for every project; nobody
// overrides them.
class WorldProject : public Project {
public:
    void draw_meshes() final;
    void draw_sprites() final;
    void draw_text() final;
    void draw_debug() final;
    // The camera agent's view while an agent system exists.
    std::optional<glm::mat4> camera_view() const final;
};
