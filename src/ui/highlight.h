#pragma once
#include <cstdint>

#include <glm/vec4.hpp>

// The glow of a hovered part: the level climbs by `rate` every drawn frame
// while hovered and sinks after the cursor leaves, clamped to 0..steps; the
// colour blends from A (level 0) to B (level steps).
struct Highlight {
    glm::vec4 color_a;
    glm::vec4 color_b;
    int32_t rate = -1;
    int32_t level = 0;
    int32_t steps = 60;
    int32_t rate_while_hovered = 4;
    int32_t rate_after_leaving = -1;

    void hover_on() { rate = rate_while_hovered; }
    void hover_off() { rate = rate_after_leaving; }

    // One frame's step; returns the colour to draw with.
    glm::vec4 advance();
    glm::vec4 color() const;
};
