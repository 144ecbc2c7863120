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

    // A panel over the finished frame, debug lines included: while this is
    // true the renderer runs one more sprite pass and text pass after the
    // debug lines. A scene without one draws exactly as before.
    virtual bool has_overlay() const { return false; }
    virtual void draw_overlay_sprites() {}
    virtual void draw_overlay_text() {}
    // Windows drawn by a toolkit of their own, last, over everything else.
    virtual void draw_overlay_windows() {}
};
