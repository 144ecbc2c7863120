#include "engine/engine.h"

#include <exception>
#include <stdexcept>

#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/log.h"
#include "rendering/renderer.h"

float delta_time = 0.0f;
std::unique_ptr<Engine> engine;

Engine::Engine(const Counter& counter)
    : timer(counter)
{
}

void Engine::tick()
{
    if (running) {
        // The time keys are read before the plan, since the project that
        // would dispatch them does not update while paused.
        input.dispatch_control_keys();
        const TimeControl::Plan plan = time_control.take_plan();
        timer.tick([this] {
            delta_time = static_cast<float>(static_cast<double>(timer.get_elapsed_ticks()) * 1e-7);
            if (pre_update) {
                pre_update();
            }
            if (current_project) {
                current_project->update();
            }
        }, plan.updates, plan.divisor);
        if (plan.updates == 0 && idle_tick) {
            idle_tick();
        }
    }

    if (renderer) {
        renderer->set_status_line(time_control.status_text());
    }
    if (timer.get_frame_count() != 0 && rendering && renderer) {
        renderer->render(frame_scene && current_project ? frame_scene : current_project.get());
    }

    if (switch_requested) {
        if (!switch_project()) {
            stopped_on_error = true;
            stop_engine();
        }
    }

    fps_text = std::to_string(timer.get_frames_per_second());
}

void Engine::stop_engine()
{
    log_line("Stopping engine");
    running = false;
    rendering = false;
    if (quit_poster) {
        quit_poster(0);
    }
}

void Engine::change_project(Project::Type type)
{
    if (project_check && !project_check(type)) {
        return;
    }
    project_type = type;
    switch_requested = true;
}

void Engine::suspend()
{
    running = false;
    rendering = false;
    input.release_all();
}

void Engine::resume()
{
    timer.reset_after_suspend();
    rendering = true;
    running = true;
}

bool Engine::allocate_project()
{
    current_project.reset();
    try {
        if (!project_factory) {
            throw std::runtime_error("no scene is available for this project type");
        }
        current_project = project_factory(project_type);
        if (!current_project) {
            throw std::runtime_error("no scene is available for this project type");
        }
    } catch (const std::exception& error) {
        log_line(std::string("Failed to allocate project: ") + error.what());
        return false;
    }
    return true;
}

bool Engine::switch_project()
{
    switch_requested = false;
    if (current_project) {
        current_project->shutdown();
        current_project.reset();
    }
    if (!allocate_project()) {
        return false;
    }
    input.reset();
    event_hub.clear_subscriptions();
    return current_project->initialize() && current_project->finalize();
}

void install_time_and_view_keys()
{
    const auto on_time_control = [](void (TimeControl::*change)()) {
        return [change] {
            if (engine) {
                (engine->get_time_control().*change)();
            }
        };
    };
    input.set_control_key(KEY_P, on_time_control(&TimeControl::toggle_pause));
    input.set_control_key(KEY_PERIOD, on_time_control(&TimeControl::request_step));
    input.set_control_key(KEY_LEFT_BRACKET, on_time_control(&TimeControl::slower));
    input.set_control_key(KEY_RIGHT_BRACKET, on_time_control(&TimeControl::faster));
    input.set_control_key(KEY_HOME, [] {
        if (renderer) {
            renderer->get_view_adjustment().reset();
        }
    });
}
