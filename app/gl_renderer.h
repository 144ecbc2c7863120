#pragma once
#include <chrono>
#include <memory>

#include <SDL.h>
#include <epoxy/gl.h>

#include "agent_model.h"
#include "debug_renderer.h"
#include "mesh_renderer.h"
#include "rendering/renderer.h"
#include "sprite_renderer.h"
#include "text_renderer.h"
#include "gl_name.h"

// The renderer on an OpenGL 3.3 core context of the SDL window. Frames are
// drawn into an off-screen colour + depth/stencil target (the "back buffer"
// that screenshots read), which is copied to the window when presented.
class GlRenderer final : public Renderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer() override;

    // Start-up, in this order (each logs its own failure).
    bool create_device(SDL_Window* window);
    bool create_resources();
    bool initialize_cells() { return cells->initialize(); }
    bool initialize_text() { return text->initialize(); }
    bool initialize_sprites() { return sprites->initialize(); }
    bool initialize_debug() { return debug->initialize(); }
    bool load_agent_mesh() { return agent_model->load(); }

    // The window's size changed; the very first call only marks the creation-time size as seen.
    // The interface re-anchors on every call.
    void resize(int width, int height);

    // Presentation waits for the display (swap interval 1) or, where that is not
    // available, is paced to 60 frames per second; switching pacing off runs uncapped.
    void set_presentation_pacing(bool on);
    bool has_vsync() const { return vsync; }

    int client_width() const override { return width; }
    int client_height() const override { return height; }

    void draw_agent_model(const glm::mat4& world, const glm::vec4& color) override;
    void draw_sprite(UiTexture texture, const PixelRect& rect, const glm::vec4& tint) override;
    void draw_slider(const PixelRect& bar, const PixelRect& knob, const glm::vec4& bar_color,
                     const glm::vec4& knob_color) override;
    void draw_text(const std::string& text, const TextRect& rect, int format, int brush) override;
    bool take_screenshot(const std::string& prefix) override;

    // Draw calls of the last frame, by pass, and what the cell and line passes drew.
    struct FrameCounts {
        int cells = 0;
        int lines = 0;
        int sprites = 0;
        int text = 0;
        int agents = 0;
        size_t cell_instances = 0;
        size_t line_vertices = 0;
    };
    FrameCounts last_frame_counts() const { return frame_counts; }

protected:
    void begin_frame() override;
    void draw_cells(const std::vector<CellInstance>& cells) override;
    void begin_sprites() override;
    void end_sprites() override;
    void begin_text() override;
    void end_text() override;
    void draw_lines(const std::vector<LineVertex>& lines) override;
    void present() override;

private:
    void release_target();
    void pace_presentation();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
    bool resize_seen = false;

    GlFramebuffer frame_buffer;
    GlRenderbuffer color_buffer;
    GlRenderbuffer depth_buffer;

    bool vsync = false;
    bool pacing = true;
    std::chrono::steady_clock::time_point next_present{};

    std::unique_ptr<MeshRenderer> cells = std::make_unique<MeshRenderer>();
    std::unique_ptr<TextRenderer> text = std::make_unique<TextRenderer>();
    std::unique_ptr<SpriteRenderer> sprites = std::make_unique<SpriteRenderer>();
    std::unique_ptr<DebugRenderer> debug = std::make_unique<DebugRenderer>();
    std::unique_ptr<AgentModel> agent_model = std::make_unique<AgentModel>();

    FrameCounts frame_counts;
    int agent_draws = 0;
    size_t cell_instances = 0;
    size_t line_vertices = 0;
    bool in_frame = false;
};
