/*
 * Drives the program one tick at a time: control keys, planned project updates, drawing, and last
 * any requested change of project. Pausing and stepping go through the time control's plan, which
 * sets how many updates a tick makes. Suspending stops both updates and drawing, while a pause
 * stops only the updates. Projects come from a factory and are replaced only between ticks' work,
 * never from inside change_project().
 */
#include "engine/engine.h"

#include <exception>
#include <stdexcept>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "rendering/renderer.h"

Engine::Engine(const Counter& counter)
    : timer(counter)
{
}

void Engine::tick()
{
    if (running) {
        // The time keys are read before the plan, since the project that
        // would dispatch them does not update while paused.
        context().input.dispatch_control_keys();
        const TimeControl::Plan plan = time_control.take_plan();
        timer.tick([this] {
            // One timer tick counts as 1e-7, so 166,667 ticks give about 0.0167; the product is
            // formed in double and narrowed last.
            last_delta_time = static_cast<float>(static_cast<double>(timer.get_elapsed_ticks()) * 1e-7);
            if (pre_update) {
                pre_update();
            }
            if (project) {
                project->update(last_delta_time);
            }
        }, plan.updates, plan.divisor);
        if (plan.updates == 0 && time_control.is_paused() && project) {
            // No update dispatches input while paused; what the program itself
            // takes (the inspector's selection) acts at once.
            context().input.offer_to_interceptor_while_paused();
        }
        if (plan.updates == 0 && idle_tick) {
            idle_tick();
        }
    }

    Renderer* renderer = context().renderer.get();
    if (renderer) {
        renderer->set_status_line(time_control.status_text());
    }
    if (timer.get_frame_count() != 0 && rendering && renderer) {
        // A separate frame scene is drawn only while a project exists.
        renderer->render(frame_scene && project ? frame_scene : project.get());
    }

    // Done after updating and drawing, so a project that asks for the change in its own update is
    // not destroyed while still running.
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
    // A refused type leaves the current project and any earlier request as they were.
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
    context().input.release_all();
}

void Engine::resume()
{
    timer.reset_after_suspend();
    rendering = true;
    running = true;
}

void Engine::end_project()
{
    if (project) {
        project->shutdown();
        project.reset();
    }
}

// A missing factory, a null project and an exception all end alike: logged, with false returned.
// `running_type` changes only on success, while `project_type` already holds the request.
bool Engine::allocate_project()
{
    project.reset();
    try {
        if (!project_factory) {
            throw std::runtime_error("no scene is available for this project type");
        }
        project = project_factory(project_type);
        if (!project) {
            throw std::runtime_error("no scene is available for this project type");
        }
        running_type = project_type;
    } catch (const std::exception& error) {
        log_line(std::string("Failed to allocate project: ") + error.what());
        return false;
    }
    return true;
}

bool Engine::switch_project()
{
    // Cleared first, so a request made while the new project initializes survives until the next
    // tick.
    switch_requested = false;
    // The old project must be shut down here, because allocate_project() only resets the pointer.
    end_project();
    if (!allocate_project()) {
        return false;
    }
    context().input.reset();
    // finalize() runs only if initialize() succeeded.
    return project->initialize() && project->finalize();
}

void install_time_and_view_keys()
{
    const auto on_time_control = [](void (TimeControl::*change)()) {
        return [change] {
            // The engine is looked up at each key press, not captured, so the keys can be
            // installed before it exists and do nothing without it.
            if (Engine* engine = context().engine.get()) {
                (engine->get_time_control().*change)();
            }
        };
    };
    InputSystem& input = context().input;
    input.set_control_key(KEY_P, on_time_control(&TimeControl::toggle_pause));
    input.set_control_key(KEY_PERIOD, on_time_control(&TimeControl::request_step));
    input.set_control_key(KEY_LEFT_BRACKET, on_time_control(&TimeControl::slower));
    input.set_control_key(KEY_RIGHT_BRACKET, on_time_control(&TimeControl::faster));
    input.set_control_key(KEY_HOME, [] {
        if (Renderer* renderer = context().renderer.get()) {
            renderer->get_view_adjustment().reset();
        }
    });
}
