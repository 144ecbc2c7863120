/*
 * Brings up the window and then the renderer in the order they depend on each other: the device is
 * created from the window's handle, and the resources come after the device.
 */
#include "create_window.h"

#include "engine/input.h"
#include "engine/process_context.h"
#include "gl_renderer.h"
#include "sdl_message_pump.h"
#include "sdl_window.h"

bool create_window(SdlWindow& window, GlRenderer& renderer, SdlMessagePump& pump)
{
    if (!window.create()) {
        return false;
    }
    window.set_renderer(&renderer);
    context().input.set_pointer_source(&window.pointer());
    pump.install_tick_during_window_drag();

    if (!renderer.create_device(window.handle())) {
        return false;
    }
    // The size the window was created with counts as the first size report.
    renderer.resize(renderer.client_width(), renderer.client_height());
    // && evaluates left to right, so a step runs only once those before it have succeeded.
    return renderer.create_resources() && renderer.initialize_cells() && renderer.initialize_text() &&
           renderer.initialize_sprites() && renderer.initialize_debug() && renderer.load_agent_mesh();
}
