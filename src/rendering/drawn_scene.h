#pragma once
#include <optional>

#include <glm/mat4x4.hpp>

// What a frame draws: the renderer calls these in its passes and asks the
// scene for the camera's view (none: the renderer's default view).
class DrawnScene {
public:
    virtual ~DrawnScene() = default;

    virtual void draw_meshes() = 0;
    virtual void draw_sprites() = 0;
    virtual void draw_text() = 0;
    virtual void draw_debug() = 0;
    virtual std::optional<glm::mat4> camera_view() const { return std::nullopt; }
};
