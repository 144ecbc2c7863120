#pragma once
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "gl_name.h"

struct SpriteVertex {
    glm::vec2 position; // client pixels, origin top-left, y downwards
    glm::vec2 uv;
    glm::vec4 color;
};

// Screen-space textured quads collected during a pass and drawn at its end.
// Keeps its storage between frames.
class QuadBatch {
public:
    QuadBatch() = default;
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool initialize(size_t initial_quads);
    void clear() { vertices.clear(); }
    void add_quad(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1,
                  const glm::vec4& color);
    size_t vertex_count() const { return vertices.size(); }
    // Sends the collected vertices to the GPU and binds the vertex array for drawing.
    void upload_and_bind();

private:
    std::vector<SpriteVertex> vertices;
    GlVertexArray vertex_array;
    GlBuffer vertex_buffer;
    size_t capacity = 0;
};

// Binds `program` for drawing in client pixels with straight alpha blending, no depth test, no culling.
void bind_screen_space_program(GLuint program, GLint client_size_location, int width, int height);
