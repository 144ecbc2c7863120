/*
 * Brings the program up in a fixed order, runs the main loop and takes it down again. run_program
 * supplies a quit queue when none is given, start_program fills the current process context with
 * engine, renderer and project, and stop_program ends the project. A failed step gives an exit
 * code at once, so the loop is not entered.
 */
#include "engine/startup.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

#include "engine/input.h"
#include "engine/main_loop.h"
#include "engine/process_context.h"
#include "engine/random.h"
#include "rendering/renderer.h"

bool processor_supports_vector_maths()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse") && __builtin_cpu_supports("sse2");
#else
    return true;
#endif
}

void wait_for_key_if_interactive()
{
    std::fflush(stdout);
    if (!isatty(STDIN_FILENO)) {
        return;
    }
    std::fputs("Press Enter to continue . . . ", stdout);
    // The prompt has no newline, so without this flush it could stay buffered while the read
    // blocks.
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

namespace {

int fail_start_up(StartupSteps& steps)
{
    // Nothing is torn down here: the engine is only marked, and what was already created stays in
    // the context.
    if (Engine* engine = context().engine.get()) {
        engine->set_stopped_on_error();
    }
    std::fflush(stdout);
    if (steps.wait_for_key) {
        steps.wait_for_key();
    }
    return -2;
}

} // namespace

std::optional<int> start_program(StartupSteps& steps)
{
    // A step that was left empty counts as passed; this one runs before the engine exists.
    if (steps.check_processor && !steps.check_processor()) {
        return 1;
    }

    ProcessContext& process = context();
    process.engine = std::make_unique<Engine>(steps.counter ? *steps.counter : system_counter());
    Engine* engine = process.engine.get();
    install_time_and_view_keys();
    process.random.seed(random_seed());

    process.renderer = steps.create_renderer ? steps.create_renderer() : nullptr;
    engine->set_project_factory(steps.project_factory);
    engine->set_project_check(steps.project_check);
    engine->set_switch_keys(steps.switch_keys);
    engine->select_start_project(steps.start_project);
    if (MessagePump* pump = steps.pump) {
        // The lambda copies the pump pointer, so restoring steps.pump later does not change where
        // quits go.
        engine->set_quit_poster([pump](int code) { pump->post_quit(code); });
    }
    if (steps.configure_engine) {
        steps.configure_engine(*engine);
    }

    if (steps.start_serialization && !steps.start_serialization()) {
        return fail_start_up(steps);
    }
    if (steps.create_window && !steps.create_window()) {
        return fail_start_up(steps);
    }
    if (steps.without_project) {
        return std::nullopt;
    }
    if (!engine->allocate_project()) {
        return fail_start_up(steps);
    }
    // The order matters: finalize runs only after initialize has succeeded.
    if (!engine->get_project()->initialize() || !engine->get_project()->finalize()) {
        return fail_start_up(steps);
    }
    return std::nullopt;
}

void stop_program()
{
    if (Engine* engine = context().engine.get()) {
        // The project ends first, while the renderer still exists.
        engine->end_project();
    }
    context().renderer.reset();
}

int run_program(StartupSteps& steps)
{
    QuitOnlyPump fallback;
    MessagePump* const given_pump = steps.pump;
    if (!steps.pump) {
        steps.pump = &fallback;
    }
    if (const std::optional<int> exit_code = start_program(steps)) {
        // The caller's pointer is put back on both ways out, since the fallback pump dies with
        // this function.
        steps.pump = given_pump;
        return *exit_code;
    }
    Engine& engine = *context().engine;
    const int exit_code = run_main_loop(engine, *steps.pump);
    steps.pump = given_pump;
    stop_program();
    // The reference is still good here, because stop_program leaves the engine in the context.
    if (engine.is_stopped_on_error() && steps.wait_for_key) {
        steps.wait_for_key();
    }
    return exit_code;
}
