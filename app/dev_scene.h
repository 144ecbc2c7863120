#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/project.h"
#include "rendering/draw_types.h"

class GlRenderer;

// A development aid for the end-to-end tests and for measuring the renderer:
// the built-in door-and-plate map with its tile colours, four coloured agents
// (one walking), a path drawn as arrows and a few interface elements, all
// drawn straight through the drawing interface. Not a project users can reach:
// the program runs it only when TESSALY_DEV_SCENE is set.
class DevScene final : public Project {
public:
    enum class Mode {
        SHOWCASE,    // the picture the tests look at; logs keys, clicks and updates
        PERFORMANCE, // all ten layers, a long path, uncapped frames; logs the timings and quits
    };

    DevScene(GlRenderer& renderer, Mode mode);

    bool initialize() override;
    bool finalize() override;
    void shutdown() override;
    void update() override;

    // The scene's share of the frame's passes (called by the renderer).
    void submit_meshes();
    void submit_sprites();
    void submit_text();

    // Re-anchors the interface to a new client size.
    void on_window_resize(int width, int height);

private:
    struct Agent {
        glm::vec3 position;
        float yaw;
        glm::vec4 color;
    };
    struct Layer {
        float height;
        std::vector<glm::vec4> colors; // one per cell, rows outer, columns inner
    };

    void build_layers();
    void build_path();
    void bind_inputs();
    void walk(float seconds);
    void measure_performance();
    glm::mat4 agent_world(const Agent& agent) const;

    GlRenderer& renderer;
    Mode mode;
    std::vector<Layer> layers;
    std::vector<glm::vec3> path;
    std::vector<Agent> agents;
    size_t walker_leg = 0;
    float walker_progress = 0.0f;

    PixelRect button_rect;
    PixelRect slider_bar;
    PixelRect slider_knob;
    PixelRect panel_rect;
    float slider_value = 0.35f;
    std::string fps_line;
    std::string timing_line;

    uint64_t updates = 0;
    double simulated_seconds = 0.0;
    bool announced_ready = false;

    // Performance measurement.
    struct Sample {
        uint64_t updates;
        std::chrono::steady_clock::time_point wall;
        double process_cpu;
        double thread_cpu;
        int64_t allocations;
    };
    Sample measure_start{};
    bool measuring = false;
};

// The camera of the scenes (Agent "Camera": position (40, 145, 50), pitch
// 1.5009800, yaw pi/2) as a view matrix: rows upward, columns to the right.
glm::mat4 default_camera_view();
