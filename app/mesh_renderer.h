#pragma once
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "rendering/draw_types.h"
#include "gl_name.h"

// The grid cells of a frame: one instanced draw of a unit quad, 28-byte
// instances (position, RGBA), matrices and cell size in a uniform block.
class MeshRenderer {
public:
    static constexpr int initial_capacity = 14'400; // nine full layers of a 40 x 40 map; grows beyond

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = delete;
    MeshRenderer& operator=(const MeshRenderer&) = delete;
    ~MeshRenderer();

    bool initialize();
    // Draws every instance in one call with the frame's matrices; the caller empties the list.
    void draw(const std::vector<CellInstance>& instances, const glm::mat4& view, const glm::mat4& projection,
              float cell_size);

    int draw_calls_last_frame() const { return draw_calls; }

private:
    void release();

    GlProgram program;
    GlVertexArray vertex_array;
    GlBuffer vertex_buffer;
    GlBuffer index_buffer;
    GlBuffer instance_buffer;
    GlBuffer constants_buffer;
    size_t instance_capacity = 0;
    int draw_calls = 0;
};
