#pragma once
#include <string>
#include <vector>

#include "rendering/renderer.h"

// A renderer without a display that remembers what each frame submitted.
// Tests inspect it; the headless tools use it as their renderer.
class RecordingRenderer : public Renderer {
public:
    struct AgentDraw {
        glm::mat4 world;
        glm::vec4 color;
    };
    struct SpriteDraw {
        UiTexture texture;
        PixelRect rect;
        glm::vec4 tint;
    };
    struct SliderDraw {
        PixelRect bar;
        PixelRect knob;
        glm::vec4 bar_color;
        glm::vec4 knob_color;
    };
    struct TextDraw {
        std::string text;
        TextRect rect;
        int format;
        int brush;
    };
    // What the last completed frame held, in submission order.
    struct Frame {
        std::vector<CellInstance> cells;
        std::vector<AgentDraw> agents;
        std::vector<SpriteDraw> sprites;
        std::vector<SliderDraw> sliders;
        std::vector<TextDraw> texts;
        std::vector<LineVertex> lines;
        std::vector<std::string> passes; // names of the passes in the order they ran
    };

    RecordingRenderer(int width = 1024, int height = 768) : width(width), height(height) {}

    int client_width() const override { return width; }
    int client_height() const override { return height; }
    void set_client_size(int w, int h) { width = w; height = h; }

    void draw_agent_model(const glm::mat4& world, const glm::vec4& color) override;
    void draw_sprite(UiTexture texture, const PixelRect& rect, const glm::vec4& tint) override;
    void draw_slider(const PixelRect& bar, const PixelRect& knob, const glm::vec4& bar_color,
                     const glm::vec4& knob_color) override;
    void draw_text(const std::string& text, const TextRect& rect, int format, int brush) override;
    bool take_screenshot(const std::string& prefix) override;

    const Frame& last_frame() const { return completed; }
    // Everything drawn outside a frame goes here too (tests that draw elements directly).
    const Frame& current() const { return building; }
    void clear_current() { building = {}; }
    int frames_presented() const { return presented; }
    const std::vector<std::string>& screenshots() const { return screenshot_prefixes; }
    void set_screenshot_result(bool result) { screenshot_result = result; }

protected:
    void begin_frame() override;
    void draw_cells(const std::vector<CellInstance>& cells) override;
    void begin_sprites() override;
    void begin_text() override;
    void draw_lines(const std::vector<LineVertex>& lines) override;
    void present() override;

private:
    int width;
    int height;
    Frame building;
    Frame completed;
    int presented = 0;
    std::vector<std::string> screenshot_prefixes;
    bool screenshot_result = true;
};
