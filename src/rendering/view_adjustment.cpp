#include "rendering/view_adjustment.h"

#include <algorithm>
#include <cmath>

namespace {

glm::vec2 to_ndc(int x, int y, int width, int height)
{
    return {2.0f * static_cast<float>(x) / static_cast<float>(std::max(width, 1)) - 1.0f,
            1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(std::max(height, 1))};
}

} // namespace

void ViewAdjustment::zoom_at(int x, int y, float notches, int width, int height)
{
    const glm::vec2 cursor = to_ndc(x, y, width, height);
    const glm::vec2 unadjusted = (cursor - shift) / zoom;
    zoom = std::clamp(zoom * std::pow(notch_factor, notches), minimum_zoom, maximum_zoom);
    shift = cursor - unadjusted * zoom;
}

void ViewAdjustment::pan_by(int dx, int dy, int width, int height)
{
    shift += glm::vec2(2.0f * static_cast<float>(dx) / static_cast<float>(std::max(width, 1)),
                       -2.0f * static_cast<float>(dy) / static_cast<float>(std::max(height, 1)));
}

void ViewAdjustment::reset()
{
    zoom = 1.0f;
    shift = glm::vec2(0.0f);
}

glm::mat4 ViewAdjustment::matrix() const
{
    // x' = zoom x + shift.x w, y' = zoom y + shift.y w: after the division by
    // w, a scale and shift of the normalised device coordinates.
    glm::mat4 m(1.0f);
    m[0][0] = zoom;
    m[1][1] = zoom;
    m[3][0] = shift.x;
    m[3][1] = shift.y;
    return m;
}
