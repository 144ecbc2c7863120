#pragma once
#include <memory>

#include "engine/project.h"
#include "world/world.h"

// A project whose frame shows its world's terrain, agents and interface. It
// owns the world of its run. The four drawing operations are the same for
// every project; nobody overrides them.
class WorldProject : public Project {
public:
    explicit WorldProject(std::unique_ptr<World> run);

    void draw_meshes() final;
    void draw_sprites() final;
    void draw_text() final;
    void draw_debug() final;
    // Lays the interface out for the new size.
    void on_window_resize(int width, int height) final;
    // The update count, the terrain with its shown layers and every agent in
    // creation order, then what the project keeps of its own.
    void digest(StateDigest& digest) const final;
    // The camera agent's view while an agent system exists.
    std::optional<glm::mat4> camera_view() const final;

    World& get_world() { return world; }
    const World& get_world() const { return world; }

private:
    std::unique_ptr<World> owned_world;

protected:
    virtual void digest_own(StateDigest&) const {}

    World& world;
};
