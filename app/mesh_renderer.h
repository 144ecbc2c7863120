#pragma once
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "rendering/draw_types.h"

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

    GLuint program = 0;
    GLuint vertex_array = 0;
    GLuint vertex_buffer = 0;
    GLuint index_buffer = 0;
    GLuint instance_buffer = 0;
    GLuint constants_buffer = 0;
    size_t instance_capacity = 0;
    int draw_calls = 0;
};
