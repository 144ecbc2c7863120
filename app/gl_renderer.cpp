/*
 * Draws each frame into an off-screen framebuffer and copies the result to the SDL window.
 * create_device comes before create_resources, because it makes current the context that the GL
 * calls work on. A frame runs from begin_frame through the draw methods to present; those methods
 * hand their work to the pass objects together with the size, scale or camera they need. The
 * target keeps its picture after present, so take_screenshot can read it between frames. A new
 * window size rebuilds the target, and a sleep paces the frames where the driver accepts no swap
 * interval.
 */
#include "gl_renderer.h"

#include <cmath>

#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "engine/log.h"
#include "gl_errors.h"
#include "screenshot_name.h"

namespace {

constexpr float clear_color[4] = {100.0f / 255.0f, 149.0f / 255.0f, 237.0f / 255.0f, 1.0f};
constexpr std::chrono::nanoseconds paced_frame{16'666'667};

} // namespace

GlRenderer::~GlRenderer()
{
    // GL objects go while their context is still current.
    agent_model.reset();
    debug.reset();
    sprites.reset();
    text.reset();
    cells.reset();
    // Without a context no target was made, so there is nothing to release. A create_device that
    // failed after creating its context leaves it to be deleted here.
    if (context) {
        release_target();
        SDL_GL_DeleteContext(context);
    }
}

bool GlRenderer::create_device(SDL_Window* window_)
{
    log_line("Creating rendering device...");
    window = window_;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        log_line("Failed to create rendering device");
        log_line(std::string("    ") + SDL_GetError());
        return false;
    }
    // epoxy gives the version as ten times the major number plus the minor one, so 3.3 reads as
    // 33. It asks the current context, which is why SDL_GL_MakeCurrent is tested first.
    if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33) {
        log_line("Failed to set rendering context");
        log_line(std::string("    OpenGL 3.3 is needed; the context offers ") +
                 std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    // Depth runs from 0 at the near plane to 1 at the far plane, as the projection assumes.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) {
        // OpenGL's default clip depth runs from -1 to 1. Under that default a projection made for
        // 0 to 1 would land in the upper half of the depth range, from 0.5 to 1, and lose
        // precision.
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    }
    vsync = SDL_GL_SetSwapInterval(1) == 0; // fails on servers without swap control (Xvfb): then we pace ourselves
    SDL_GL_GetDrawableSize(window, &width, &height);
    return true;
}

void GlRenderer::release_target()
{
    frame_buffer.reset();
    color_buffer.reset();
    depth_buffer.reset();
}

// Runs at start-up and again from resize, so it first drops the target of the former size. It
// stops at the first failing step; what was made until then stays in the members, for the next
// call or the destructor to release.
bool GlRenderer::create_resources()
{
    log_line("Creating rendering resources...");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release_target();
    // The result is dropped on purpose: an error left by earlier calls must not be blamed on the
    // storage calls below.
    take_gl_error();
    // A window can report a size of 0, and a framebuffer with an empty attachment is not complete.
    // A 0 by 600 window therefore gets a 1 by 600 target.
    const int w = width > 0 ? width : 1;
    const int h = height > 0 ? height : 1;

    glGenRenderbuffers(1, color_buffer.out());
    glBindRenderbuffer(GL_RENDERBUFFER, color_buffer.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create a render target from the device: " + code);
        return false;
    }
    glGenRenderbuffers(1, depth_buffer.out());
    glBindRenderbuffer(GL_RENDERBUFFER, depth_buffer.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    if (const std::string code = take_gl_error(); !code.empty()) {
        log_line("Failed to create a texture for the depth/stencil buffer: " + code);
        return false;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, frame_buffer.out());
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_buffer.get());
    // One renderbuffer holds both depth and stencil, hence the combined attachment point. Its size
    // matches the colour buffer's.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_buffer.get());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log_line("Failed to create a depth/stencil view: " + std::to_string(static_cast<int>(status)));
        return false;
    }
    glViewport(0, 0, w, h);
    glClearColor(clear_color[0], clear_color[1], clear_color[2], clear_color[3]);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GlRenderer::resize(int new_width, int new_height)
{
    if (!resize_seen) {
        resize_seen = true;
        return;
    }
    // A notice that repeats the known size does not rebuild the target. Before there is a context
    // the size is merely stored; create_device later reads it afresh from the window.
    if (new_width != width || new_height != height) {
        log_line("Resizing window...");
        width = new_width;
        height = new_height;
        if (context) {
            create_resources();
        }
    }
}

void GlRenderer::set_presentation_pacing(bool on)
{
    pacing = on;
    if (context) {
        // True only if waiting was asked for and the driver accepted it. Setting interval 0 can
        // succeed too, and the "&& on" keeps that from counting as vsync.
        vsync = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
    }
    // A zero time means "no deadline yet", so the next paced frame starts a new rhythm instead of
    // using an old deadline.
    next_present = {};
}

void GlRenderer::begin_frame()
{
    in_frame = true;
    agent_draws = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer.get());
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask. If a pass of the last frame had left depth writes off, the
    // depth buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    glClearColor(clear_color[0], clear_color[1], clear_color[2], clear_color[3]);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlRenderer::draw_agent_model(const glm::mat4& world, const glm::vec4& color)
{
    agent_model->draw(world, color, last_view_projection());
    ++agent_draws;
}

void GlRenderer::draw_cells(const std::vector<CellInstance>& instances)
{
    cell_instances = instances.size();
    cells->draw(instances, get_view(), get_projection(), get_cell_size());
}

void GlRenderer::begin_sprites()
{
    sprites->begin();
}

void GlRenderer::draw_sprite(UiTexture texture, const PixelRect& rect, const glm::vec4& tint)
{
    sprites->draw(texture, rect, tint);
}

void GlRenderer::draw_slider(const PixelRect& bar, const PixelRect& knob, const glm::vec4& bar_color,
                             const glm::vec4& knob_color)
{
    sprites->draw(UiTexture::SLIDER_BAR, bar, bar_color);
    sprites->draw(UiTexture::SLIDER_KNOB, knob, knob_color);
}

void GlRenderer::end_sprites()
{
    sprites->end(width, height);
}

void GlRenderer::begin_text()
{
    text->set_scale(interface_scale());
    text->begin();
}

void GlRenderer::draw_text(const std::string& string, const TextRect& rect, int format, int brush)
{
    text->draw(string, rect, format, brush);
}

void GlRenderer::end_text()
{
    text->end(width, height);
}

void GlRenderer::draw_lines(const std::vector<LineVertex>& lines)
{
    line_vertices = lines.size();
    debug->draw(lines, last_view_projection());
}

void GlRenderer::present()
{
    // The values are matched by position, so their order must follow the declaration of
    // FrameCounts.
    frame_counts = {cells->draw_calls_last_frame(), debug->draw_calls_last_frame(), sprites->draw_calls_last_frame(),
                  text->draw_calls_last_frame(), agent_draws, cell_instances, line_vertices};
    in_frame = false;

    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_buffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int drawable_width = width;
    int drawable_height = height;
    SDL_GL_GetDrawableSize(window, &drawable_width, &drawable_height);
    glViewport(0, 0, drawable_width, drawable_height);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window);
    // The copy left the window as the draw target. Binding the off-screen framebuffer for both
    // reading and drawing keeps later GL work off the window.
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer.get());
    if (pacing && !vsync) {
        pace_presentation();
    }
}

void GlRenderer::pace_presentation()
{
    const auto now = std::chrono::steady_clock::now();
    // One frame is about 16.7 ms. With a deadline at 100 ms, arriving at 110 ms is tolerated: the
    // sleep returns at once and the next deadline is 116.7 ms. Arriving at 120 ms is more than a
    // frame late, so the next deadline becomes 136.7 ms and no burst of frames tries to catch up.
    if (next_present.time_since_epoch().count() == 0 || now > next_present + paced_frame) {
        next_present = now + paced_frame; // first frame, or far behind: start the rhythm again
        return;
    }
    std::this_thread::sleep_until(next_present);
    // Counting from the deadline, not from the time of waking, keeps small oversleeps from adding
    // up.
    next_present += paced_frame;
}

bool GlRenderer::take_screenshot(const std::string& prefix)
{
    const std::string path = screenshot_path(prefix);
    bool saved = false;
    if (frame_buffer && width > 0 && height > 0) {
        // The off-screen target still holds the last presented frame (rows bottom-up).
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_buffer.get());
        // Rows are packed without padding, as the size of the buffer assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (glGetError() == GL_NO_ERROR) {
            std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
            for (int y = 0; y < height; ++y) {
                // GL delivers the bottom row first and PNG wants the top one first. With a height
                // of 3, output row 0 comes from source row 2, and row 2 from source row 0.
                const unsigned char* source = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
                unsigned char* target = rgb.data() + static_cast<size_t>(y) * width * 3;
                for (int x = 0; x < width; ++x) {
                    target[x * 3 + 0] = source[x * 4 + 0];
                    target[x * 3 + 1] = source[x * 4 + 1];
                    target[x * 3 + 2] = source[x * 4 + 2];
                }
            }
            saved = stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
        }
        // In the middle of a frame the remaining passes still have to draw into the off-screen
        // target, so it is bound again for both uses.
        if (in_frame) {
            glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer.get());
        }
    }
    if (!saved) {
        log_line("Failed to generate screenshot " + path);
    }
    return saved;
}
