#pragma once
#include <glm/mat4x4.hpp>

#include "agents/agent.h"

// The agent the scene is seen through. Never updated, drawn, listed or removed.
class CameraAgent : public Agent {
public:
    // High above the middle of the map, looking almost straight down with
    // rows running up the screen and columns to the right.
    explicit CameraAgent(World& world);

    // Right-handed look-at from the position one forward vector ahead, up +y.
    glm::mat4 get_view_matrix() const;
};
