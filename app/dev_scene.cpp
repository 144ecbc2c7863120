#include "dev_scene.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "allocation_counter.h"
#include "dev_scene_map.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "gl_renderer.h"
#include "world/cell_size.h"

namespace {

constexpr int map_side = 40;
constexpr float walker_speed = 12.0f; // world units per second

// Layer heights, in drawing order.
constexpr float walls_height = -9.0e-5f;
constexpr float tile_height = -7.5e-5f;

const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 transparent(0.0f);

glm::vec4 rgb(int r, int g, int b)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// Closed doors and released plates in the tile type layer's colours.
glm::vec4 tile_color(char c)
{
    switch (c) {
    case 'R': case 'r': return rgb(255, 0, 0);
    case 'B': case 'b': return rgb(0, 0, 255);
    case 'P': case 'p': return rgb(148, 0, 211);
    case 'Y': case 'y': return rgb(218, 165, 32);
    case 'G': case 'g': return rgb(0, 128, 0);
    case 'O': case 'o': return rgb(255, 165, 0);
    default: return transparent;
    }
}

char map_at(int row, int col)
{
    return dev_scene_map[map_side - 1 - row][col];
}

glm::vec3 cell_centre(float row, float col)
{
    return {(row + 0.5f) * cell_size, 0.0f, (col + 0.5f) * cell_size};
}

double cpu_seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const char* const alignment_labels[9] = {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"};

} // namespace

glm::mat4 default_camera_view()
{
    const glm::vec3 position(40.0f, 145.0f, 50.0f);
    const float pitch = 1.5009800f;
    const float yaw = glm::half_pi<float>();
    const glm::quat orientation = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    const glm::vec3 forward = orientation * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::lookAtRH(position, position + forward, glm::vec3(0.0f, 1.0f, 0.0f));
}

DevScene::DevScene(GlRenderer& renderer, Mode mode)
    : renderer(renderer), mode(mode)
{
}

bool DevScene::initialize()
{
    log_line("Initializing Development Scene...");
    cell_size = 100.0f / static_cast<float>(map_side);
    renderer.set_fallback_view(default_camera_view());
    renderer.set_scene_passes({[this] { submit_meshes(); }, [this] { submit_sprites(); }, [this] { submit_text(); }});
    renderer.set_client_resize_listener([this](int width, int height) { on_window_resize(width, height); });
    build_layers();
    build_path();
    agents = {
        {cell_centre(33, 20), 0.0f, {0.1f, 0.8f, 0.2f, 1.0f}},
        {cell_centre(22, 25), glm::half_pi<float>(), {0.95f, 0.85f, 0.1f, 1.0f}},
        {cell_centre(12, 8), glm::pi<float>(), {0.6f, 0.3f, 0.9f, 1.0f}},
        {path.front(), 0.0f, {0.1f, 0.75f, 0.9f, 1.0f}}, // walks the path
    };
    on_window_resize(renderer.client_width(), renderer.client_height());
    fps_line.reserve(64);
    timing_line.reserve(64);
    return true;
}

void DevScene::build_layers()
{
    layers.clear();
    Layer walls{walls_height, {}};
    Layer tiles{tile_height, {}};
    for (int row = 0; row < map_side; ++row) {
        for (int col = 0; col < map_side; ++col) {
            const char c = map_at(row, col);
            walls.colors.push_back(c == '#' ? black : white);
            tiles.colors.push_back(tile_color(c));
        }
    }
    layers.push_back(std::move(walls));

    if (mode == Mode::PERFORMANCE) {
        // The pathfinding layer, then the five analysis layers, seek and fog of
        // war, with the signed colouring of each (alpha 0.9 x |value|).
        struct Analysis {
            float height;
            glm::vec3 positive;
            glm::vec3 negative;
        };
        const Analysis analyses[8] = {
            {-8.0e-5f, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},
            {-7.0e-5f, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}},
            {-6.0e-5f, {1.0f, 165.0f / 255.0f, 0.0f}, {1.0f, 165.0f / 255.0f, 0.0f}},
            {-5.0e-5f, {0.0f, 128.0f / 255.0f, 0.0f}, {0.0f, 128.0f / 255.0f, 0.0f}},
            {-4.0e-5f, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
            {-3.0e-5f, {128.0f / 255.0f, 0.0f, 128.0f / 255.0f}, {128.0f / 255.0f, 0.0f, 128.0f / 255.0f}},
            {-1.0e-5f, {1.0f, 0.0f, 0.0f}, {127.0f / 255.0f, 1.0f, 212.0f / 255.0f}},
            {-2.0e-5f, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        };
        for (int k = 0; k < 8; ++k) {
            Layer layer{analyses[k].height, {}};
            for (int row = 0; row < map_side; ++row) {
                for (int col = 0; col < map_side; ++col) {
                    const float value = std::sin(0.3f * row + k) * std::cos(0.2f * col - k);
                    const glm::vec3 color = value >= 0.0f ? analyses[k].positive : analyses[k].negative;
                    layer.colors.emplace_back(color, 0.9f * std::fabs(value) * 0.3f);
                }
            }
            layers.push_back(std::move(layer));
        }
    }
    layers.push_back(std::move(tiles));
}

void DevScene::build_path()
{
    path.clear();
    if (mode == Mode::SHOWCASE) {
        const float waypoints[][2] = {{6, 4}, {6, 9}, {6, 14}, {5, 17}, {3, 17}, {2, 15}, {1, 13}};
        for (const auto& w : waypoints) {
            path.push_back(cell_centre(w[0], w[1]));
        }
        return;
    }
    // A long path: a serpentine over the whole map, 800 segments.
    for (int i = 0; i <= 800; ++i) {
        const int lap = i / 40;
        const int step = i % 40;
        const float col = static_cast<float>(lap % 2 == 0 ? step : 39 - step);
        const float row = static_cast<float>(lap * 2 % 40) + 0.5f * std::sin(0.5f * static_cast<float>(i));
        path.push_back(cell_centre(row, col));
    }
}

bool DevScene::finalize()
{
    bind_inputs();
    return true;
}

void DevScene::bind_inputs()
{
    for (int key = 0; key < KEY_COUNT; ++key) {
        input.bind_key(key, Trigger::ON_PRESS, [key] { log_line("Dev scene: key " + std::to_string(key) + " pressed"); });
        input.bind_key(key, Trigger::ON_RELEASE, [key] { log_line("Dev scene: key " + std::to_string(key) + " released"); });
    }
    input.bind_key(KEY_ESCAPE, Trigger::ON_PRESS, [] { engine->stop_engine(); });
    input.bind_key(KEY_F12, Trigger::ON_PRESS, [this] {
        if (renderer.take_screenshot("DevScene_")) {
            log_line("Dev scene: screenshot saved");
        }
    });
    input.bind_key(KEY_U, Trigger::ON_PRESS, [this] {
        char line[128];
        std::snprintf(line, sizeof(line), "Dev scene: updates %llu, simulated %.3f s",
                      static_cast<unsigned long long>(updates), simulated_seconds);
        log_line(line);
    });

    for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button) {
        input.bind_mouse_button(button, Trigger::ON_PRESS, [this, button] {
            const CursorPosition cursor = input.get_cursor_position();
            std::string line = "Dev scene: mouse " + std::to_string(button) + " pressed at " +
                               std::to_string(cursor.x) + ", " + std::to_string(cursor.y);
            const GroundHit hit = cursor_to_ground(cursor, renderer);
            if (hit.hit) {
                const int row = static_cast<int>(static_cast<float>(map_side) * hit.point.x * 0.01f);
                const int col = static_cast<int>(static_cast<float>(map_side) * hit.point.z * 0.01f);
                line += " over cell [" + std::to_string(row) + ", " + std::to_string(col) + "]";
            }
            log_line(line);
            const bool inside = cursor.x >= button_rect.left && cursor.x < button_rect.right &&
                                cursor.y >= button_rect.top && cursor.y < button_rect.bottom;
            if (button == MOUSE_LEFT && inside) {
                log_line("Dev scene: Reset Scene clicked");
            }
        });
        input.bind_mouse_button(button, Trigger::ON_RELEASE, [button] {
            log_line("Dev scene: mouse " + std::to_string(button) + " released");
        });
    }
}

void DevScene::shutdown()
{
    log_line("Shutting Down Development Scene...");
    renderer.set_fallback_view(std::nullopt);
    renderer.set_scene_passes({});
    renderer.set_client_resize_listener(nullptr);
}

void DevScene::on_window_resize(int width, int height)
{
    // Button anchored to the bottom-right corner, slider to the bottom-left,
    // the alignment panel to the top-right.
    button_rect = {width - 176, height - 56, width - 16, height - 16};
    slider_bar = {16, height - 40, 216, height - 32};
    const int knob_x = slider_bar.left + static_cast<int>(slider_value * static_cast<float>(slider_bar.right - slider_bar.left));
    slider_knob = {knob_x - 8, height - 44, knob_x + 8, height - 28};
    panel_rect = {width - 186, 16, width - 16, 136};
    log_line("Dev scene: interface anchored to " + std::to_string(width) + " x " + std::to_string(height));
}

void DevScene::walk(float seconds)
{
    Agent& walker = agents.back();
    float distance = walker_speed * seconds;
    while (distance > 0.0f && path.size() >= 2) {
        const glm::vec3 from = path[walker_leg];
        const glm::vec3 to = path[walker_leg + 1];
        const float length = glm::length(to - from);
        const float left = length * (1.0f - walker_progress);
        if (length <= 0.0f || distance >= left) {
            distance -= left;
            walker_progress = 0.0f;
            walker_leg = (walker_leg + 1) % (path.size() - 1);
            continue;
        }
        walker_progress += distance / length;
        distance = 0.0f;
        walker.position = from + (to - from) * walker_progress;
        walker.yaw = std::atan2(to.x - from.x, to.z - from.z);
    }
}

void DevScene::update()
{
    const auto started = std::chrono::steady_clock::now();
    input.dispatch_keys();
    input.poll_and_dispatch_mouse();

    ++updates;
    simulated_seconds += delta_time;
    walk(delta_time);

    fps_line.assign("FPS: ");
    fps_line += engine->get_fps_text();
    const auto spent = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    char line[64];
    std::snprintf(line, sizeof(line), "Update: %.1f \xC2\xB5s", spent);
    timing_line.assign(line);

    if (!announced_ready && updates >= 3) {
        announced_ready = true;
        log_line("Dev scene: ready");
    }
    if (mode == Mode::PERFORMANCE) {
        measure_performance();
    }
}

void DevScene::measure_performance()
{
    constexpr uint64_t warm_up = 120;
    constexpr uint64_t measured = 600;
    const Sample now{updates, std::chrono::steady_clock::now(), cpu_seconds(CLOCK_PROCESS_CPUTIME_ID),
                     cpu_seconds(CLOCK_THREAD_CPUTIME_ID), allocation_count()};
    if (updates == warm_up) {
        measure_start = now;
        measuring = true;
        return;
    }
    if (!measuring || updates != warm_up + measured) {
        return;
    }
    measuring = false;
    const double frames = static_cast<double>(now.updates - measure_start.updates);
    const double wall = std::chrono::duration<double>(now.wall - measure_start.wall).count();
    const GlRenderer::DrawCalls calls = renderer.last_draw_calls();
    char line[512];
    std::snprintf(line, sizeof(line),
                  "Dev scene: performance: %.0f frames in %.2f s: %.1f frames per second, %.2f ms per frame, "
                  "CPU %.2f ms per frame (main thread %.2f ms); %zu cell instances, %zu line vertices; "
                  "draw calls: cells %d, lines %d, agents %d, sprites %d, text %d; allocations per frame %s",
                  frames, wall, frames / wall, 1000.0 * wall / frames,
                  1000.0 * (now.process_cpu - measure_start.process_cpu) / frames,
                  1000.0 * (now.thread_cpu - measure_start.thread_cpu) / frames,
                  static_cast<size_t>(layers.size() * map_side * map_side), (path.size() - 1) * 6, calls.cells,
                  calls.lines, calls.agents, calls.sprites, calls.text,
                  now.allocations < 0 ? "not counted"
                                      : std::to_string(static_cast<double>(now.allocations - measure_start.allocations) / frames).c_str());
    log_line(line);
    engine->stop_engine();
}

glm::mat4 DevScene::agent_world(const Agent& agent) const
{
    const float scale = 3.0f * cell_size;
    const glm::quat orientation = glm::angleAxis(agent.yaw, glm::vec3(0, 1, 0));
    return glm::translate(glm::mat4(1.0f), agent.position) * glm::mat4_cast(orientation) *
           glm::scale(glm::mat4(1.0f), glm::vec3(scale));
}

void DevScene::submit_meshes()
{
    for (const Layer& layer : layers) {
        size_t i = 0;
        for (int row = 0; row < map_side; ++row) {
            for (int col = 0; col < map_side; ++col) {
                glm::vec3 position = cell_centre(static_cast<float>(row), static_cast<float>(col));
                position.y = layer.height;
                renderer.add_instance(position, layer.colors[i++]);
            }
        }
    }
    for (const Agent& agent : agents) {
        renderer.draw_agent_model(agent_world(agent), agent.color);
    }
    // Arrows are collected now and drawn in the debug pass, on top of everything.
    for (size_t i = 1; i < path.size(); ++i) {
        renderer.draw_arrow(path[i], path[i - 1]);
    }
}

void DevScene::submit_sprites()
{
    renderer.draw_sprite(UiTexture::BUTTON, panel_rect, {0.75f, 0.8f, 0.9f, 0.9f});
    renderer.draw_sprite(UiTexture::BUTTON, button_rect, {0.85f, 0.9f, 1.0f, 1.0f});
    renderer.draw_slider(slider_bar, slider_knob, {0.8f, 0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
}

void DevScene::submit_text()
{
    const auto rect_of = [](const PixelRect& r) {
        return TextRect{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                        static_cast<float>(r.bottom)};
    };
    renderer.draw_text("Reset Scene", rect_of(button_rect), 4, BRUSH_BLACK);
    renderer.draw_text(fps_line, {8.0f, 8.0f, 300.0f, 28.0f}, 0, BRUSH_WHITE);
    renderer.draw_text(timing_line, {8.0f, 28.0f, 300.0f, 48.0f}, 0, BRUSH_WHITE);
    renderer.draw_text("Slider", {16.0f, static_cast<float>(slider_bar.top) - 24.0f, 216.0f,
                                  static_cast<float>(slider_bar.top) - 4.0f}, 0, BRUSH_WHITE);
    const TextRect panel = rect_of(panel_rect);
    const TextRect inner{panel.left + 6.0f, panel.top + 4.0f, panel.right - 6.0f, panel.bottom - 4.0f};
    for (int format = 0; format < 9; ++format) {
        renderer.draw_text(alignment_labels[format], inner, format, BRUSH_BLACK);
    }
}
