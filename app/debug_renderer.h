#pragma once
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "rendering/draw_types.h"
#include "gl_name.h"

// The frame's debug lines: a line list drawn on top of everything, without
// depth test, in as few draws as the per-draw vertex limit allows.
class DebugRenderer {
public:
    // Largest number of vertices one draw takes; an even number keeps segments whole.
    static constexpr size_t max_vertices_per_draw = 4094;

    DebugRenderer() = default;
    DebugRenderer(const DebugRenderer&) = delete;
    DebugRenderer& operator=(const DebugRenderer&) = delete;

    bool initialize();
    void draw(const std::vector<LineVertex>& lines, const glm::mat4& view_projection);

    int draw_calls_last_frame() const { return draw_calls; }

private:
    GlProgram program;
    GlVertexArray vertex_array;
    GlBuffer vertex_buffer;
    GLint view_projection_location = -1;
    size_t capacity = 0;
    int draw_calls = 0;
};
