/*
 * Runs a small scene on the built-in map in which one agent walks back and forth between two
 * cells. finalize() subscribes to the path events, places the agents, builds the interface and
 * binds the inputs. From then on update() times common_update(), while update_own() keeps the
 * counters and sends the walker back once its path is used up. In PERFORMANCE mode the layers are
 * painted as well, and update() feeds the update count to the measurement, whose end triggers a
 * screenshot and stops the engine.
 */
#include "dev_scene.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "gl_renderer.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

namespace {

// The walker goes back and forth between these cells of the built-in map: up
// the left edge, along the top, down the right side and back west through the
// middle corridor (about 90 cells).
constexpr GridPos route_start{.col = 1, .row = 1};
constexpr GridPos route_end{.col = 14, .row = 16};

// The performance picture walks slowly, so its path stays long while it is measured.
constexpr float measured_walker_speed = 50.0f; // half a cell per second

// The yaw values in the table are radians: none, a quarter turn and a half turn.
struct StandingAgent {
    GridPos cell;
    float yaw;
    glm::vec3 colour;
};
constexpr std::array<StandingAgent, 3> standing_agents{{
    {{.col = 20, .row = 33}, 0.0f, {0.1f, 0.8f, 0.2f}},
    {{.col = 25, .row = 22}, 1.5707964f, {0.95f, 0.85f, 0.1f}},
    {{.col = 8, .row = 12}, 3.1415927f, {0.6f, 0.3f, 0.9f}},
}};
constexpr glm::vec3 walker_colour{0.1f, 0.75f, 0.9f};

// The slider shows the walker's speed in cells per second: a movement speed
// of s moves s / 100 cells per second on any map.
constexpr float speed_per_cell_per_second = 100.0f;

// One decimal place, so 0.5 gives "0.5". The slider's top value, "20.0", needs four of the 15
// characters that fit.
std::string format_speed(float cells_per_second)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(cells_per_second));
    return text;
}

} // namespace

DevScene::DevScene(GlRenderer& renderer, Mode mode)
    : ProjectScaffold("Development Scene", true), gl(renderer), mode(mode)
{
}

bool DevScene::initialize_own_systems()
{
    return terrain->change_map(static_cast<unsigned>(terrain->get_builtin_map_number()));
}

bool DevScene::finalize()
{
    // create_agents() already makes the first path request, so the subscriptions come before it
    // for pathing_time to see that request's events. The walker in turn has to exist before the
    // interface, whose slider callbacks dereference it.
    subscribe_events();
    create_agents();
    build_interface();
    bind_inputs();
    if (mode == Mode::PERFORMANCE) {
        paint_every_layer();
    }
    return true;
}

// The timer is reset only when a request starts, not when a search starts, so a request searched
// in several stretches is not zeroed between them.
void DevScene::subscribe_events()
{
    event_hub.subscribe(Event::PATH_REQUEST_STARTED, [this] { pathing_time.reset(); });
    event_hub.subscribe(Event::PATH_SEARCH_STARTED, [this] { pathing_time.start(); });
    event_hub.subscribe(Event::PATH_SEARCH_FINISHED, [this] { pathing_time.stop(); });
}

void DevScene::create_agents()
{
    for (const StandingAgent& standing : standing_agents) {
        AStarAgent* agent = agents->create_pathing_agent();
        agent->set_position(terrain->cell_to_world(standing.cell));
        agent->set_yaw(standing.yaw);
        agent->set_color(standing.colour);
    }

    walker = agents->create_pathing_agent();
    walker->set_color(walker_colour);
    // request_path() is given only the goal, so the walker is put on route_start before
    // send_walker() names that cell as the origin.
    walker->set_position(terrain->cell_to_world(route_start));
    // Edits a copy and hands it back, which keeps the settings not named here at their current
    // values.
    PathSettings settings = walker->get_settings();
    settings.single_step = false; // the whole path at once: the walker sets off right away
    settings.smoothing = mode == Mode::PERFORMANCE; // four waypoints per cell: a long path of arrows
    walker->set_settings(settings);
    if (mode == Mode::PERFORMANCE) {
        walker->set_movement_speed(measured_walker_speed);
    }
    // Comes last, so that the first request is made with the settings and speed chosen above.
    send_walker(route_start, route_end);
}

void DevScene::build_interface()
{
    ui->create_banner_text_field("Development Scene");

    // Each read-out is placed relative to the element created before it, so the creation order is
    // also the order on screen. The texts are fetched through callbacks and need no refreshing
    // from here.
    const UIElement& fps = ui->create_value_text_field("FPS:", [] { return engine->get_fps_text(); });
    const UIElement& update = ui->create_value_text_field_below(fps, "Update:", [this] { return update_time.get_text(); });
    ui->create_value_text_field_below(update, "Pathing:", [this] { return pathing_time.get_text(); });

    // The button's address is kept because the slider is placed under it and log_interface() reads
    // its rectangle later.
    reset_button = &ui->create_button(UIPlacement::TOP_RIGHT, -90, 32, [] {
        log_line("Dev scene: Reset Scene clicked");
        engine->change_project(engine->get_project_type());
    }, "Reset Scene");
    // The callbacks convert in both directions: choosing 5 cells per second sets a movement speed
    // of 500, and the measured walker's speed of 50 reads as 0.5.
    ui->create_slider_below(
        *reset_button, 0.0f, 20.0f,
        [this] { return walker->get_movement_speed() / speed_per_cell_per_second; },
        [this](float cells_per_second) { walker->set_movement_speed(cells_per_second * speed_per_cell_per_second); },
        [this] { return format_speed(walker->get_movement_speed() / speed_per_cell_per_second); }, "Speed:");
}

void DevScene::bind_inputs()
{
    // key is captured by value, because the loop variable is gone by the time a binding runs; the
    // mouse buttons below do the same.
    for (int key = 0; key < KEY_COUNT; ++key) {
        input.bind_key(key, Trigger::ON_PRESS, [key] { log_line("Dev scene: key " + std::to_string(key) + " pressed"); });
        input.bind_key(key, Trigger::ON_RELEASE, [key] { log_line("Dev scene: key " + std::to_string(key) + " released"); });
    }
    input.bind_key(KEY_ESCAPE, Trigger::ON_PRESS, [] { engine->stop_engine(); });
    input.bind_key(KEY_F12, Trigger::ON_PRESS, [this] {
        if (gl.take_screenshot("DevScene_")) {
            log_line("Dev scene: screenshot saved");
        }
    });
    input.bind_key(KEY_U, Trigger::ON_PRESS, [this] {
        char line[128];
        std::snprintf(line, sizeof(line), "Dev scene: updates %llu, simulated %.3f s",
                      static_cast<unsigned long long>(updates), simulated_seconds);
        log_line(line);
    });
    input.bind_key(KEY_I, Trigger::ON_PRESS, [this] { log_interface(); });

    for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button) {
        input.bind_mouse_button(button, Trigger::ON_PRESS, [this, button] { log_press(button); });
        input.bind_mouse_button(button, Trigger::ON_RELEASE, [button] {
            log_line("Dev scene: mouse " + std::to_string(button) + " released");
        });
    }
}

// Builds one log line in stages: button and cursor position first, then the cell if the cursor
// meets the ground, then the cell's content if it lies on the map.
void DevScene::log_press(int button) const
{
    const CursorPosition cursor = input.get_cursor_position();
    std::string line = "Dev scene: mouse " + std::to_string(button) + " pressed at " + std::to_string(cursor.x) +
                       ", " + std::to_string(cursor.y);
    const GroundHit hit = cursor_to_ground(cursor, gl);
    if (hit.hit) {
        const GridPos cell = terrain->world_to_cell(hit.point);
        line += " over cell " + format_grid_pos(cell);
        // The layers are read only for cells on the map; a ground hit outside it still logs its
        // cell. A wall is reported in place of the tile type beneath it.
        if (terrain->is_on_map(cell)) {
            line += terrain->walls_layer.get_value(cell)
                        ? std::string(" (WALL)")
                        : " (" + terrain->get_tile_type_name(terrain->tile_type_layer.get_value(cell)) + ")";
        }
    }
    log_line(line);
}

void DevScene::log_interface() const
{
    const PixelRect& r = reset_button->get_rect();
    log_line("Dev scene: window " + std::to_string(gl.client_width()) + " x " + std::to_string(gl.client_height()) +
             ", button at " + std::to_string(r.left) + ", " + std::to_string(r.top) + " to " +
             std::to_string(r.right) + ", " + std::to_string(r.bottom));
}

// Records the leg so that keep_walker_going() can reverse it, then requests the path and logs the
// outcome.
void DevScene::send_walker(GridPos from, GridPos to)
{
    walk_from = from;
    walk_to = to;
    walker->request_path(terrain->cell_to_world(to), true);
    // An empty path counts as failure only when no request is still running. walker_stuck then
    // keeps keep_walker_going() from repeating the hopeless request on each update.
    if (!walker->is_request_in_progress() && walker->get_query().path.empty()) {
        walker_stuck = true;
        log_line("Dev scene: the walker finds no path from " + format_grid_pos(from) + " to " + format_grid_pos(to));
        return;
    }
    log_line("Dev scene: walker from " + format_grid_pos(from) + " to " + format_grid_pos(to) + ", " +
             std::to_string(walker->get_query().path.size()) + " waypoints");
    if (mode == Mode::PERFORMANCE) {
        paint_every_layer(); // the request cleared the pathfinding layer
    }
}

// With no request running, an empty path means the walker has used up its waypoints. The stored
// ends are passed swapped, so a leg from (col 1, row 1) to (col 14, row 16) is followed by its
// reverse. send_walker() takes them by value, so overwriting walk_from and walk_to inside it does
// not disturb the swap.
void DevScene::keep_walker_going()
{
    if (walker_stuck || walker->is_request_in_progress() || !walker->get_query().path.empty()) {
        return;
    }
    send_walker(walk_to, walk_from); // arrived: back the other way
}

// Fills and enables ten layers: seven float layers in the loop, then the pathfinding, wall and
// tile type layers. The last two keep their values and are only switched on.
void DevScene::paint_every_layer()
{
    // Each layer on, each with its own wave of values so that every one shows.
    Terrain& t = *terrain;
    const int32_t rows = t.get_row_count();
    const int32_t cols = t.get_column_count();
    const std::array<CellLayer<float>*, 7> analysis_layers{
        &t.openness_layer,   &t.total_visibility_layer, &t.cell_visibility_layer, &t.occupancy_layer,
        &t.agent_vision_layer, &t.fog_of_war_layer,     &t.seek_layer,
    };
    for (size_t k = 0; k < analysis_layers.size(); ++k) {
        CellLayer<float>& layer = *analysis_layers[k];
        const float phase = static_cast<float>(k);
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t col = 0; col < cols; ++col) {
                // The product of sine and cosine stays within -1 to 1, so stored values stay
                // within -0.3 to 0.3. The phase is the layer's index: cell (0, 0) of layer 2 gets
                // 0.3 * sin(2) * cos(-2), about -0.11.
                const float wave = std::sin(0.3f * static_cast<float>(row) + phase) *
                                   std::cos(0.2f * static_cast<float>(col) - phase);
                layer.set_value(row, col, 0.3f * wave);
            }
        }
        layer.set_enabled(true);
    }

    // The pathfinding layer in the search's colours, open cells blue and closed
    // ones yellow, on every free cell; walls stay white (undrawn) so they show.
    const glm::vec4 open(0.0f, 0.0f, 1.0f, 1.0f);
    const glm::vec4 closed(1.0f, 1.0f, 0.0f, 1.0f);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (!t.walls_layer.get_value(row, col)) {
                // Integer division groups the cells into 5 by 5 blocks coloured like a chessboard:
                // row 12, column 3 gives 2 + 0, even, so open; row 7, column 3 gives 1 + 0, odd,
                // so closed.
                t.pathfinding_layer.set_value(row, col, (row / 5 + col / 5) % 2 == 0 ? open : closed);
            }
        }
    }
    t.pathfinding_layer.set_enabled(true);
    t.walls_layer.set_enabled(true);
    t.tile_type_layer.set_enabled(true);
}

// The timer is stopped before the measurement runs, so the "Update:" read-out leaves out the
// screenshot and the report.
void DevScene::update()
{
    update_time.reset();
    update_time.start();
    common_update();
    update_time.stop();

    // on_update() returns true for a single update, so the screenshot is taken once, after the
    // timings have been logged.
    if (mode == Mode::PERFORMANCE && measurement.on_update(updates, gl)) {
        gl.take_screenshot("DevScenePerformance_");
        engine->stop_engine();
    }
}

void DevScene::update_own()
{
    ++updates;
    simulated_seconds += delta_time;
    keep_walker_going();
    // Logged once, on the third update, since the counter was raised just above.
    if (!announced_ready && updates >= 3) {
        announced_ready = true;
        log_line("Dev scene: ready");
    }
}

// Both objects belong to other systems, so the pointers are cleared and nothing is deleted.
void DevScene::release_own_systems()
{
    walker = nullptr;
    reset_button = nullptr;
}
