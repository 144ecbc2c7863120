/*
 * Streams the caller's line vertices into one GPU buffer and draws them as separate segments under
 * a single view-projection matrix. initialize() sets up the vertex array, the buffer and the
 * program; draw() refills the buffer, enlarging it when needed, and splits the list into batches.
 * Without a program, draw() only zeroes the draw-call count.
 */
#include "debug_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "gl_errors.h"
#include "asset_path.h"
#include "gl_program.h"

bool DebugRenderer::initialize()
{
    glGenVertexArrays(1, vertex_array.out());
    glBindVertexArray(vertex_array.get());
    // Must start above zero, because draw() enlarges the capacity by doubling it.
    capacity = max_vertices_per_draw;
    glGenBuffers(1, vertex_buffer.out());
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(LineVertex)), nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create debug renderer primitive batch: " + code);
        return false;
    }

    ProgramStage stage = ProgramStage::NONE;
    std::string error;
    program.reset(build_program({asset_path("LineVertexShader.glsl"), asset_path("LinePixelShader.glsl")}, stage, error));
    if (!program) {
        log_line("Failed to create debug renderer effect: " + describe_program_failure(stage, error));
        return false;
    }
    view_projection_location = glGetUniformLocation(program.get(), "view_projection");
    return true;
}

void DebugRenderer::draw(const std::vector<LineVertex>& lines, const glm::mat4& view_projection)
{
    draw_calls = 0;
    if (lines.size() < 2 || !program) {
        return;
    }
    // Clearing the lowest bit drops an unpaired last vertex: 7 becomes 6.
    const size_t count = lines.size() & ~size_t{1}; // whole segments only

    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    // 10000 vertices take the capacity from 4094 through 8188 to 16376; it stays there for later
    // frames.
    while (capacity < count) {
        capacity *= 2;
    }
    // Respecifying the whole store, even at an unchanged size, lets the driver hand out fresh
    // memory instead of waiting for draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(LineVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(LineVertex)), lines.data());

    // Opaque, no depth test, no culling: the lines lie over the scene, the sprites and the text.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program.get());
    glUniformMatrix4fv(view_projection_location, 1, GL_FALSE, glm::value_ptr(view_projection));
    glBindVertexArray(vertex_array.get());
    // 10000 vertices go out as 4094, 4094 and 1812. The limit is even, so each batch starts on the
    // first vertex of a segment.
    for (size_t first = 0; first < count; first += max_vertices_per_draw) {
        const size_t n = std::min(max_vertices_per_draw, count - first);
        glDrawArrays(GL_LINES, static_cast<GLint>(first), static_cast<GLsizei>(n));
        ++draw_calls;
    }
    glBindVertexArray(0);
}
