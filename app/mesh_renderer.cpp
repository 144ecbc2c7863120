/*
 * Draws a frame's grid cells as instances of one flat square. initialize() has to succeed first,
 * with a GL context current: it links the program and records the attribute layout and index
 * buffer in a vertex array. Each draw() then refills the uniform and instance buffers, sets the
 * blend, depth and culling state it needs and issues a single call. Buffer names stay the same
 * when their storage is replaced, so the recorded layout outlives every refill.
 */
#include "mesh_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "gl_errors.h"
#include "asset_path.h"
#include "gl_program.h"

namespace {

struct QuadVertex {
    float position[3];
    float normal[3];
};
static_assert(sizeof(QuadVertex) == 24);

// A square of side 1 in the y = 0 plane, centred on the origin and facing +Y. The corners run
// counter-clockwise seen from +Y in right-handed axes; draw() culls back faces, so reversing the
// order can make the cells vanish.
constexpr QuadVertex quad[4] = {
    {{-0.5f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},
    {{0.5f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},
    {{0.5f, 0.0f, -0.5f}, {0.0f, 1.0f, 0.0f}},
    {{-0.5f, 0.0f, -0.5f}, {0.0f, 1.0f, 0.0f}},
};
// Two triangles sharing the diagonal 0-2, both wound the same way. The element type and the count
// must match GL_UNSIGNED_SHORT and the 6 in draw().
constexpr uint16_t quad_indices[6] = {0, 1, 2, 0, 2, 3};

// The uniform block as std140 lays it out: 144 bytes.
struct GridCellConstants {
    float view[16];
    float projection[16];
    float cell_size;
    // std140 rounds a block up to a multiple of 16 bytes: 64 + 64 + 4 = 132 becomes 144, hence
    // three more floats.
    float padding[3];
};
static_assert(sizeof(GridCellConstants) == 144);

// The program's block and the buffer meet at this binding point, so initialize() and draw() must
// use the same number.
constexpr GLuint constants_binding = 0;

} // namespace

MeshRenderer::~MeshRenderer()
{
    release();
}

void MeshRenderer::release()
{
    program.reset();
    vertex_buffer.reset();
    index_buffer.reset();
    instance_buffer.reset();
    constants_buffer.reset();
    vertex_array.reset();
}

bool MeshRenderer::initialize()
{
    log_line("Initializing Mesh Renderer...");

    ProgramStage stage = ProgramStage::NONE;
    std::string error;
    // On failure the pointer is empty, and `stage` tells which step failed; the switch only picks
    // the message, as every case ends in false.
    program.reset(build_program({asset_path("GridCellVertexShader.glsl"), asset_path("GridCellPixelShader.glsl")}, stage, error));
    if (!program) {
        switch (stage) {
        case ProgramStage::READ_VERTEX:
            log_line("Unable to read grid cell vertex shader file: " + error);
            break;
        case ProgramStage::COMPILE_VERTEX:
            log_line("Failed to create grid cell vertex shader from byte code: " + error);
            break;
        case ProgramStage::READ_PIXEL:
            log_line("Unable to read grid cell pixel shader file: " + error);
            break;
        case ProgramStage::COMPILE_PIXEL:
            log_line("Failed to create grid cell pixel shader from byte code: " + error);
            break;
        case ProgramStage::LINK:
        case ProgramStage::NONE:
            log_line("Failed to create grid cell vertex shader layout: " + error);
            break;
        }
        return false;
    }
    // The lookup is by name, so the block in the shader has to be called exactly this.
    const GLuint block = glGetUniformBlockIndex(program.get(), "GridCellConstants");
    if (block == GL_INVALID_INDEX) {
        log_line("Failed to create grid cell vertex shader layout: no GridCellConstants block");
        return false;
    }
    glUniformBlockBinding(program.get(), block, constants_binding);

    // Bound before any attribute call, because the pointers, divisors and enabled flags below are
    // stored in the vertex array that is current.
    glGenVertexArrays(1, vertex_array.out());
    glBindVertexArray(vertex_array.get());

    glGenBuffers(1, vertex_buffer.out());
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    // Captures the buffer bound to GL_ARRAY_BUFFER at this moment, so binding the instance buffer
    // later leaves attributes 0 and 1 alone. The last argument is a byte offset into that buffer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, normal)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // GL keeps an error until it is read, so one raised by the block binding or vertex array calls
    // above is reported here too.
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create grid cell vertex buffer: " + code);
        return false;
    }

    // Counted in instances, not bytes: 14,400 of 28 bytes reserve 403,200 bytes.
    instance_capacity = initial_capacity;
    glGenBuffers(1, instance_buffer.out());
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity * sizeof(CellInstance)), nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(CellInstance), reinterpret_cast<void*>(offsetof(CellInstance, position)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(CellInstance), reinterpret_cast<void*>(offsetof(CellInstance, color)));
    // A divisor of 1 advances the attribute once per instance, so the four corners of a cell share
    // one position and color.
    glVertexAttribDivisor(2, 1);
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create grid cell instance buffer: " + code);
        return false;
    }

    glGenBuffers(1, index_buffer.out());
    // This binding is part of the vertex array's state, so it must happen before the array is
    // unbound below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quad_indices), quad_indices, GL_STATIC_DRAW);
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create grid cell index buffer: " + code);
        return false;
    }
    glBindVertexArray(0);

    glGenBuffers(1, constants_buffer.out());
    glBindBuffer(GL_UNIFORM_BUFFER, constants_buffer.get());
    glBufferData(GL_UNIFORM_BUFFER, sizeof(GridCellConstants), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create grid cell constants buffer: " + code);
        return false;
    }
    return true;
}

void MeshRenderer::draw(const std::vector<CellInstance>& instances, const glm::mat4& view, const glm::mat4& projection,
                        float cell_size)
{
    // Reset before the early return, so a frame without cells reports 0 calls.
    draw_calls = 0;
    if (instances.empty() || !program) {
        return;
    }

    // The braces zero the padding as well. glm stores matrices by column, as std140 expects by
    // default, so they are copied without transposing.
    GridCellConstants constants{};
    std::copy_n(glm::value_ptr(view), 16, constants.view);
    std::copy_n(glm::value_ptr(projection), 16, constants.projection);
    constants.cell_size = cell_size;
    glBindBuffer(GL_UNIFORM_BUFFER, constants_buffer.get());
    glBufferData(GL_UNIFORM_BUFFER, sizeof(constants), nullptr, GL_STREAM_DRAW); // orphan: never wait on the last frame
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(constants), &constants);
    glBindBufferBase(GL_UNIFORM_BUFFER, constants_binding, constants_buffer.get());

    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
    if (instances.size() > instance_capacity) {
        // Doubling keeps reallocations rare: 30,000 instances take 14,400 to 28,800 and then
        // 57,600. The capacity never shrinks.
        while (instance_capacity < instances.size()) {
            instance_capacity *= 2;
        }
    }
    // Runs even when nothing grew: fresh storage lets the GPU go on reading the previous frame's
    // instances while the new ones are written.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity * sizeof(CellInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(CellInstance)), instances.data());

    // Scene blending; the less-or-equal depth test and culling of the agent
    // meshes, so the agents drawn before hide the cells beneath them. The cells
    // do not write depth: layers lie closer together than depth resolves, and
    // rounding would let a lower layer cut stripes into the one drawn over it.
    // Their drawing order alone decides how they stack.
    glEnable(GL_BLEND);
    // Color blends by source alpha, while alpha accumulates coverage: 0.5 drawn over 0.5 gives 0.5
    // * 0.5 + 0.5 = 0.75, and an opaque target stays at 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glUseProgram(program.get());
    glBindVertexArray(vertex_array.get());
    // Instances are drawn in list order, so a later one blends over an earlier one. The null
    // pointer is offset 0 in the index buffer held by the vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(instances.size()));
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would keep the next clear from touching
    // the depth buffer.
    glDepthMask(GL_TRUE);
    draw_calls = 1;
}
