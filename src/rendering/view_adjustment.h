#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

// The user's zoom and pan of the picture: a scale about a point of the
// picture and a shift, applied after the projection, so the camera, the
// scenes' own views and every pick through the last view-projection stay as
// they are. At zoom 1 and no shift it is the identity.
class ViewAdjustment {
public:
    static constexpr float minimum_zoom = 0.5f;
    static constexpr float maximum_zoom = 8.0f;
    // Zoom factor of one wheel notch.
    static constexpr float notch_factor = 1.25f;

    // Zooms by `notches` wheel notches (positive: closer) about the window
    // pixel (x, y), which keeps showing the same point of the ground.
    void zoom_at(int x, int y, float notches, int width, int height);
    // Moves the picture by (dx, dy) window pixels.
    void pan_by(int dx, int dy, int width, int height);
    void reset();

    bool is_identity() const { return zoom == 1.0f && shift == glm::vec2(0.0f); }
    float get_zoom() const { return zoom; }
    // Clip-space transform: multiply on the left of the projection.
    glm::mat4 matrix() const;

private:
    float zoom = 1.0f;
    glm::vec2 shift{0.0f}; // in normalised device coordinates
};
