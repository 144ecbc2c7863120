#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/counter.h"
#include "engine/project.h"
#include "engine/step_timer.h"
#include "engine/time_control.h"

class Engine {
public:
    using ProjectFactory = std::function<std::unique_ptr<Project>(Project::Type)>;
    using QuitPoster = std::function<void(int)>;
    // Whether a project type can be created; logs its own line when not.
    using ProjectCheck = std::function<bool(Project::Type)>;
    // A key that asks for a switch to a project.
    struct SwitchKey {
        int key;
        Project::Type type;
    };

    explicit Engine(const Counter& counter = system_counter());

    void tick();
    void stop_engine();
    // Requests a switch at the end of the tick; a type the project check
    // refuses changes nothing.
    void change_project(Project::Type type);
    // Records the type the start-up allocates, without requesting a switch.
    void select_start_project(Project::Type type) { project_type = type; }
    const std::string& get_fps_text() const { return fps_text; }
    uint32_t get_frame_count() const { return timer.get_frame_count(); }
    // The type last asked for: from a switch request until the end of its
    // tick, not the type of the running project (see get_running_type()).
    Project::Type get_project_type() const { return project_type; }
    void suspend();
    void resume();

    // Creates the project of the recorded type and installs it as current.
    bool allocate_project();
    // The running project; null before one is allocated and after end_project().
    Project* get_project() const { return project.get(); }
    // The type the running project was made as; meaningful only while there is one.
    Project::Type get_running_type() const { return running_type; }
    // Shuts the running project down and destroys it (and its world).
    void end_project();
    // The switch sequence run at the end of a tick; false when it failed.
    bool switch_project();

    bool is_running() const { return running; }
    bool is_rendering() const { return rendering; }
    bool is_stopped_on_error() const { return stopped_on_error; }
    void set_stopped_on_error() { stopped_on_error = true; }
    const StepTimer& get_timer() const { return timer; }
    // Length of the update being performed (or the last one), in seconds.
    float get_delta_time() const { return last_delta_time; }

    // Where projects come from; the program installs the scenes it has.
    void set_project_factory(ProjectFactory factory) { project_factory = std::move(factory); }
    void set_project_check(ProjectCheck check) { project_check = std::move(check); }
    void set_switch_keys(std::vector<SwitchKey> keys) { switch_keys = std::move(keys); }
    const std::vector<SwitchKey>& get_switch_keys() const { return switch_keys; }
    // How a quit request reaches the main loop's event queue.
    void set_quit_poster(QuitPoster poster) { quit_poster = std::move(poster); }
    // What the frame draws in place of the project: a scene that draws the
    // project and something over it (null: the project itself).
    void set_frame_scene(DrawnScene* scene) { frame_scene = scene; }
    // Runs before every project update (the music sequencer's step).
    void set_pre_update(std::function<void()> step) { pre_update = std::move(step); }
    // Runs in every running tick that performs no update (paused).
    void set_idle_tick(std::function<void()> step) { idle_tick = std::move(step); }

    TimeControl& get_time_control() { return time_control; }
    const TimeControl& get_time_control() const { return time_control; }

private:
    StepTimer timer;
    Project::Type project_type = Project::PROJECT_FINAL;
    Project::Type running_type = Project::PROJECT_FINAL;
    std::string fps_text;
    bool running = true;
    bool rendering = true;
    bool switch_requested = false;
    bool stopped_on_error = false;

    ProjectFactory project_factory;
    ProjectCheck project_check;
    std::vector<SwitchKey> switch_keys;
    QuitPoster quit_poster;
    std::function<void()> pre_update;
    DrawnScene* frame_scene = nullptr;
    std::function<void()> idle_tick;
    TimeControl time_control;
    std::unique_ptr<Project> project;
    float last_delta_time = 0.0f;
};

// Binds the time and view keys (P, period, brackets, Home) as control keys of
// the input system: they work while paused and survive project switches.
void install_time_and_view_keys();
