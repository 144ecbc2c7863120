/*
 * Uploads one triangle-list mesh and its shader program to the GPU, then draws that mesh once per
 * call with the caller's matrices and colour. load() fills the program, vertex array, vertex count
 * and uniform locations that draw() reads, so it has to succeed first. While the program is empty,
 * draw() returns before touching any GL state.
 */
#include "agent_model.h"

#include <cstddef>
#include <exception>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/log.h"
#include "asset_path.h"
#include "gl_program.h"
#include "rendering/agent_mesh.h"

bool AgentModel::load()
{
    log_line("Loading Agent model...");
    MeshData mesh;
    try {
        mesh = load_obj_mesh(asset_path("mannequin_rig.obj"));
    } catch (const std::exception& error) {
        log_line(std::string("Unable to load Agent model: ") + error.what());
        return false;
    }

    ProgramStage stage = ProgramStage::NONE;
    std::string error;
    // build_program() returns 0 on failure, which leaves the program empty; draw() tests for
    // exactly that.
    program.reset(build_program({asset_path("AgentVertexShader.glsl"), asset_path("AgentPixelShader.glsl")}, stage, error));
    if (!program) {
        log_line("Unable to load Agent model: " + describe_program_failure(stage, error));
        return false;
    }
    // A uniform the linker dropped gives location -1, which the glUniform calls silently ignore.
    world_location = glGetUniformLocation(program.get(), "world");
    view_projection_location = glGetUniformLocation(program.get(), "view_projection");
    normal_matrix_location = glGetUniformLocation(program.get(), "normal_matrix");
    color_location = glGetUniformLocation(program.get(), "diffuse_color");
    light_location = glGetUniformLocation(program.get(), "light_direction");

    glGenVertexArrays(1, vertex_array.out());
    glBindVertexArray(vertex_array.get());
    glGenBuffers(1, vertex_buffer.out());
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment in the bound
    // vertex array, so both binds must come first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    vertex_count = static_cast<GLsizei>(mesh.vertices.size());
    return true;
}

void AgentModel::draw(const glm::mat4& world, const glm::vec4& color, const glm::mat4& view_projection)
{
    if (!program) {
        return;
    }
    // Opaque, less-or-equal depth test with writes, back faces culled; the grid
    // cells drawn afterwards keep this state.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    static const glm::vec3 light = glm::normalize(agent_light_travel_direction);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: a
    // world scale of (2, 1, 1) scales normals by (0.5, 1, 1). The upper 3x3 of world must be
    // invertible, so no axis may be scaled to zero.
    const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(world));
    glUseProgram(program.get());
    glUniformMatrix4fv(world_location, 1, GL_FALSE, glm::value_ptr(world));
    glUniformMatrix4fv(view_projection_location, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniformMatrix3fv(normal_matrix_location, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    // Alpha is left out, since blending is off.
    glUniform3f(color_location, color.x, color.y, color.z);
    glUniform3fv(light_location, 1, glm::value_ptr(light));
    glBindVertexArray(vertex_array.get());
    glDrawArrays(GL_TRIANGLES, 0, vertex_count);
    glBindVertexArray(0);
}
