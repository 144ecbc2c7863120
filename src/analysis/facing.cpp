/*
 * Drops the height from an agent's forward vector and rescales the rest, so pitch does not shorten
 * the result.
 */
#include "analysis/facing.h"

#include "agents/agent.h"

glm::vec2 facing_direction(const Agent& agent)
{
    const glm::vec3 forward = agent.get_forward_vector();
    return unit_in_ground_plane(forward.x, forward.z);
}
