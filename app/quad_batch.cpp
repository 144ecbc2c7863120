/*
 * Gathers textured quads in a CPU vector and sends them to one vertex buffer in a single upload.
 * After initialize(), a pass clears the batch, adds its quads and calls upload_and_bind(); the
 * draw call is left to the caller, with vertex_count() as its size.
 */
#include "quad_batch.h"

#include <cstddef>

bool QuadBatch::initialize(size_t initial_quads)
{
    // Counted in vertices, six to a quad, so 100 quads give 600. It must start above zero, since
    // upload_and_bind() grows it by doubling.
    capacity = initial_quads * 6;
    vertices.reserve(capacity);
    glGenVertexArrays(1, vertex_array.out());
    glBindVertexArray(vertex_array.get());
    glGenBuffers(1, vertex_buffer.out());
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(SpriteVertex)), nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

void QuadBatch::add_quad(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1,
                         const glm::vec4& color)
{
    const SpriteVertex top_left{{left, top}, {u0, v0}, color};
    const SpriteVertex top_right{{right, top}, {u1, v0}, color};
    const SpriteVertex bottom_left{{left, bottom}, {u0, v1}, color};
    const SpriteVertex bottom_right{{right, bottom}, {u1, v1}, color};
    // Two triangles along the top-left to bottom-right diagonal. With no index buffer, those two
    // corners are stored twice.
    vertices.push_back(top_left);
    vertices.push_back(bottom_left);
    vertices.push_back(bottom_right);
    vertices.push_back(top_left);
    vertices.push_back(bottom_right);
    vertices.push_back(top_right);
}

void QuadBatch::upload_and_bind()
{
    glBindVertexArray(vertex_array.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    // With room for 600, a batch of 1,500 vertices grows to 1,200 and then 2,400.
    while (capacity < vertices.size()) {
        capacity *= 2;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(SpriteVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data());
}

void bind_screen_space_program(GLuint program, GLint client_size_location, int width, int height)
{
    // Only switches blending on; the blend function stays as the context has it.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    // glUniform2f writes to the program in use, so it has to follow glUseProgram.
    glUniform2f(client_size_location, static_cast<float>(width), static_cast<float>(height));
}
