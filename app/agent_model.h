#pragma once
#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "gl_name.h"

// The shared agent mesh, drawn once per agent with the agent's colour as its
// diffuse colour, lit per pixel by one white light, depth-tested with writes.
class AgentModel {
public:
    AgentModel() = default;
    AgentModel(const AgentModel&) = delete;
    AgentModel& operator=(const AgentModel&) = delete;

    // Loads "Assets/mannequin_rig.obj" and its shaders; logs and returns false on failure.
    bool load();
    void draw(const glm::mat4& world, const glm::vec4& color, const glm::mat4& view_projection);

private:
    GlProgram program;
    GlVertexArray vertex_array;
    GlBuffer vertex_buffer;
    GLsizei vertex_count = 0;
    GLint world_location = -1;
    GLint view_projection_location = -1;
    GLint normal_matrix_location = -1;
    GLint color_location = -1;
    GLint light_location = -1;
};

// Where the light comes from: above, a little behind and to the side of the camera's view.
inline constexpr glm::vec3 agent_light_travel_direction{-0.3f, -1.0f, 0.25f};
