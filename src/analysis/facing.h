#pragma once
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Agent;

// (x, z) scaled to length 1; a zero vector stays zero.
inline glm::vec2 unit_in_ground_plane(float x, float z)
{
    const float length = std::sqrt(x * x + z * z);
    if (length == 0.0f) {
        return {0.0f, 0.0f};
    }
    return {x / length, z / length};
}

// The agent's forward axis in the ground plane, as (x, z), length 1 or zero.
glm::vec2 facing_direction(const Agent& agent);
