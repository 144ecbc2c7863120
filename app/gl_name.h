#pragma once
#include <utility>

#include <epoxy/gl.h>

enum class GlObject { BUFFER, VERTEX_ARRAY, PROGRAM, TEXTURE, FRAMEBUFFER, RENDERBUFFER };

// Owns one OpenGL object name and deletes it when it goes; zero owns nothing.
// The context must still be current at that point, which the renderer
// guarantees by going before the window.
template <GlObject kind>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id(id) {}
    GlName(GlName&& other) noexcept : id(std::exchange(other.id, 0)) {}
    GlName& operator=(GlName&& other) noexcept
    {
        reset(std::exchange(other.id, 0));
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName() { reset(); }

    GLuint get() const { return id; }
    explicit operator bool() const { return id != 0; }
    // For glGen*: deletes what is owned and hands out the slot to fill.
    GLuint* out()
    {
        reset();
        return &id;
    }

    void reset(GLuint replacement = 0)
    {
        if (id != 0) {
            destroy(id);
        }
        id = replacement;
    }

private:
    static void destroy(GLuint name)
    {
        switch (kind) {
        case GlObject::BUFFER: glDeleteBuffers(1, &name); break;
        case GlObject::VERTEX_ARRAY: glDeleteVertexArrays(1, &name); break;
        case GlObject::PROGRAM: glDeleteProgram(name); break;
        case GlObject::TEXTURE: glDeleteTextures(1, &name); break;
        case GlObject::FRAMEBUFFER: glDeleteFramebuffers(1, &name); break;
        case GlObject::RENDERBUFFER: glDeleteRenderbuffers(1, &name); break;
        }
    }

    GLuint id = 0;
};

using GlBuffer = GlName<GlObject::BUFFER>;
using GlVertexArray = GlName<GlObject::VERTEX_ARRAY>;
using GlProgram = GlName<GlObject::PROGRAM>;
using GlTexture = GlName<GlObject::TEXTURE>;
using GlFramebuffer = GlName<GlObject::FRAMEBUFFER>;
using GlRenderbuffer = GlName<GlObject::RENDERBUFFER>;
