/*
 * Moves a clamped counter one step at a time and turns it into a colour.
 */
#include "ui/highlight.h"

#include <algorithm>

glm::vec4 Highlight::advance()
{
    level = std::clamp(level + rate, 0, steps);
    return color();
}

glm::vec4 Highlight::color() const
{
    // Both casts are needed: integer division would give 0 at each level below steps.
    const float t = static_cast<float>(level) / static_cast<float>(steps);
    return color_a + (color_b - color_a) * t;
}
