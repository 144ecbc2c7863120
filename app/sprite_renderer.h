#pragma once
#include <array>
#include <vector>

#include <epoxy/gl.h>

#include "quad_batch.h"
#include "rendering/draw_types.h"
#include "gl_name.h"

// The user interface's sprites: the three UI textures stretched over pixel
// rectangles, tinted, drawn in submission order when the pass ends.
class SpriteRenderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = delete;
    SpriteRenderer& operator=(const SpriteRenderer&) = delete;

    // The batch, then the button, slider bar and slider knob textures; logs and returns false on failure.
    bool initialize();

    void begin();
    void draw(UiTexture texture, const PixelRect& rect, const glm::vec4& tint);
    void end(int client_width, int client_height);

    int draw_calls_last_frame() const { return draw_calls; }

private:
    struct Run {
        GLuint texture;
        GLint first;
        GLsizei count;
    };

    GlProgram program;
    GLint client_size_location = -1;
    std::array<GlTexture, 3> textures;
    QuadBatch batch;
    std::vector<Run> runs;
    int draw_calls = 0;
};
