/*
 * Sets the camera's fixed starting pose and builds the view matrix from its current position and
 * forward vector.
 */
#include "agents/camera_agent.h"

#include <glm/gtc/matrix_transform.hpp>

CameraAgent::CameraAgent(World& world) : Agent(world, "Camera", 0)
{
    position = glm::vec3(40.0f, 145.0f, 50.0f);
    // Stays short of pi / 2: a view exactly along the up axis would leave lookAtRH without a
    // sideways direction.
    pitch = 1.5009800f; // about 86 degrees
    yaw = 1.5707964f;   // pi / 2
}

glm::mat4 CameraAgent::get_view_matrix() const
{
    return glm::lookAtRH(position, position + get_forward_vector(), glm::vec3(0.0f, 1.0f, 0.0f));
}
