#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rendering/draw_types.h"
#include "rendering/drawn_scene.h"
#include "rendering/view_adjustment.h"

// The drawing seam: everything outside the renderer draws only through this.
// render() owns the frame order; implementations realise the passes.
class Renderer {
public:
    virtual ~Renderer() = default;

    // One frame: view and projection, clear, meshes, cells, sprites, text,
    // debug lines, present. `scene` may be null.
    void render(DrawnScene* scene);

    virtual int client_width() const = 0;
    virtual int client_height() const = 0;

    // The window the interface is laid out for; a smaller window shows the
    // interface shrunk by this factor (1 at this size and above), text included.
    static constexpr int interface_width = 1024;
    static constexpr int interface_height = 768;
    float interface_scale() const;

    const glm::mat4& last_view_projection() const { return view_projection; }
    // The user's zoom and pan, folded into the projection of the next frame.
    ViewAdjustment& get_view_adjustment() { return adjustment; }
    const ViewAdjustment& get_view_adjustment() const { return adjustment; }
    const glm::mat4& get_view() const { return view; }
    const glm::mat4& get_projection() const { return projection; }

    // Cell instances: drawn in this frame in submission order; never capped.
    void add_instance(const glm::vec3& position, const glm::vec4& color);
    // Side of the cells submitted this frame, in world units (1 until a map says otherwise).
    void set_cell_size(float size) { cell_size = size; }
    float get_cell_size() const { return cell_size; }
    const std::vector<CellInstance>& pending_instances() const { return cell_instances; }

    // The shared agent mesh at `world` lit with `color` as its diffuse colour.
    virtual void draw_agent_model(const glm::mat4& world, const glm::vec4& color) = 0;

    // A red arrow from tail to head, on top of everything in this frame; the
    // barbs are 0.6 cells long.
    void draw_arrow(const glm::vec3& head, const glm::vec3& tail, float cell_size);
    // A line from `from` to `to`, on top of everything in this frame.
    void add_line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    const std::vector<LineVertex>& pending_lines() const { return line_vertices; }

    virtual void draw_sprite(UiTexture texture, const PixelRect& rect, const glm::vec4& tint) = 0;
    virtual void draw_slider(const PixelRect& bar, const PixelRect& knob, const glm::vec4& bar_color,
                             const glm::vec4& knob_color) = 0;
    // UTF-8 text laid out in `rect`; format 0..8 is the alignment, brush 0 black, 1 white.
    virtual void draw_text(const std::string& text, const TextRect& rect, int format, int brush) = 0;

    // A short line in the bottom-right corner of every frame (the simulation's
    // speed and pause); empty: nothing is drawn.
    void set_status_line(std::string text) { status_line = std::move(text); }
    const std::string& get_status_line() const { return status_line; }
    // Where the status line is drawn, right-aligned at the bottom.
    TextRect status_line_rect() const;

    // Saves the last presented frame as "Output/" + prefix + time stamp + ".png".
    virtual bool take_screenshot(const std::string& prefix) = 0;

    static glm::mat4 default_view();
    static glm::mat4 perspective(int width, int height);

protected:
    // Frame passes, in the order render() calls them.
    virtual void begin_frame() = 0;                                  // clear colour, depth, stencil
    virtual void draw_cells(const std::vector<CellInstance>& cells) = 0;
    virtual void begin_sprites() {}
    virtual void end_sprites() {}
    virtual void begin_text() {}
    virtual void end_text() {}
    virtual void draw_lines(const std::vector<LineVertex>& lines) = 0; // line list, two per segment
    virtual void present() = 0;

private:
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 view_projection{1.0f};
    ViewAdjustment adjustment;
    std::string status_line;
    float cell_size = 1.0f;
    std::vector<CellInstance> cell_instances;
    std::vector<LineVertex> line_vertices;
};
