/*
 * Keeps an agent's placement as position, scale and three angles, and turns them into a matrix on
 * demand. The setters store a value and raise transform_dirty; get_world_matrix rebuilds the
 * product at the next request and lowers the flag. The orientation is computed afresh from the
 * angles on each call, so the forward vector is current even while the matrix is stale.
 */
#include "agents/agent.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/state_digest.h"
#include "world/world.h"

void Agent::set_position(const glm::vec3& new_position)
{
    position = new_position;
    transform_dirty = true;
}

void Agent::update(float)
{
}

void Agent::draw_debug()
{
}

void Agent::set_scale(const glm::vec3& new_scale)
{
    scale = new_scale;
    transform_dirty = true;
}

void Agent::set_pitch(float radians)
{
    pitch = radians;
    transform_dirty = true;
}

void Agent::set_yaw(float radians)
{
    yaw = radians;
    transform_dirty = true;
}

void Agent::set_roll(float radians)
{
    roll = radians;
    transform_dirty = true;
}

glm::quat Agent::get_orientation() const
{
    const glm::quat about_y = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat about_x = glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat about_z = glm::angleAxis(roll, glm::vec3(0.0f, 0.0f, 1.0f));
    return about_y * about_x * about_z;
}

// With only a yaw of pi/2, +z turns to +x.
glm::vec3 Agent::get_forward_vector() const
{
    return get_orientation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

void Agent::digest(StateDigest& digest) const
{
    digest.add(type_name);
    digest.add(id);
    digest.add(position);
    digest.add(scale);
    digest.add(pitch);
    digest.add(yaw);
    digest.add(roll);
    digest.add(color);
    digest.add(movement_speed);
}

const glm::mat4& Agent::get_world_matrix()
{
    if (transform_dirty) {
        // A changed cell size does not raise the flag by itself: the old matrix stays until the
        // transform is marked dirty.
        world_matrix = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(get_orientation()) *
                       glm::scale(glm::mat4(1.0f), scale * (world.terrain ? world.terrain->get_cell_size() : 1.0f));
        transform_dirty = false;
    }
    return world_matrix;
}
