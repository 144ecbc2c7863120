#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/event_hub.h"
#include "engine/input_routing.h"
#include "engine/keys.h"

enum class Trigger { ON_PRESS, ON_RELEASE };

struct CursorPosition {
    int32_t x = 0;
    int32_t y = 0;
};

struct GroundHit {
    glm::vec3 point{0.0f};
    bool hit = false;
};

class Renderer;

// Keyboard and mouse state, event queues and the running project's bindings.
class InputSystem {
public:
    // Called by the window for every key message; key is one of the 88 indices
    // or KEY_UNKNOWN, which is dropped.
    void on_key_message(int key, bool down);
    void set_focus(bool focused);
    bool has_focus() const { return focus; }

    void dispatch_keys();
    // Dispatches the queued events of control keys only, leaving the others
    // queued in their order; the engine calls it before every update.
    void dispatch_control_keys();
    void poll_and_dispatch_mouse();
    // While the world is paused, in place of an update: polls the mouse and
    // offers every queued press and release to the interceptor at once, a
    // press where it was made (the interface's hover is tracked there first).
    // What the interceptor leaves stays queued in its order, with its
    // position, for the next update, which routes it without offering it again.
    void offer_to_interceptor_while_paused();

    void bind_key(int key, Trigger trigger, Callback callback);
    void bind_mouse_button(int button, Trigger trigger, Callback callback);

    CursorPosition get_cursor_position() const { return cursor; }
    bool is_key_down(int key) const;
    bool is_button_down(int button) const;

    void release_all();
    // Empties the queues, states and the project's bindings; control keys stay.
    void reset();

    // A control key belongs to the program, not to a project: its presses
    // call `on_press` and never reach the interface or the bindings.
    void set_control_key(int key, Callback on_press);
    void clear_control_keys();

    void set_router(InputRouter* router_) { router = router_; }
    InputRouter* get_router() const { return router; }
    void set_pointer_source(PointerSource* source) { pointer = source; }
    // Sees every press and release first, told whether the interface would
    // take it; returning true keeps it from the interface and the bindings.
    // Survives reset(): it belongs to the program, not to a project.
    using Interceptor = std::function<bool(bool keyboard, int index, bool press, bool over_interface)>;
    void set_interceptor(Interceptor hook) { interceptor = std::move(hook); }
    // Logs every press and release as it is dispatched, bound or not; for
    // people checking their keyboard and for the end-to-end tests.
    void set_logging(bool on) { logging = on; }
    bool is_logging() const { return logging; }

private:
    struct Bindings {
        std::vector<Callback> on_press;
        std::vector<Callback> on_release;
        void add(Trigger trigger, Callback callback);
    };
    struct QueuedEvent {
        int index;
        bool down;
        bool offered = false; // logged and declined by the interceptor while paused
    };
    struct QueuedButton {
        int index;
        bool down;
        std::optional<CursorPosition> at; // where a press was made, when the platform says
        bool offered = false;
    };

    void dispatch_queued_keys(bool control_only);
    bool is_control_key(int key) const { return static_cast<bool>(control_keys[key]); }
    void log_event(bool keyboard, int index, bool press, bool to_interface) const;
    // `offered`: logged and declined by the interceptor already.
    void route(bool keyboard, int index, bool press, bool offered = false);
    void route_key(int key, bool press, bool offered = false);
    void route_button(int button, bool press, bool offered = false);
    // Step one and two of the mouse poll: queues the buttons that changed and stores the cursor.
    void poll_mouse();
    // Logs an event and gives it to the interceptor; true when it was taken.
    bool offer(bool keyboard, int index, bool press);
    static void call_all(const std::vector<Callback>& callbacks);

    std::deque<QueuedEvent> key_queue;
    std::array<int32_t, KEY_COUNT> key_states{};
    std::deque<QueuedButton> mouse_queue;
    std::array<int32_t, MOUSE_BUTTON_COUNT> button_states{};
    std::array<bool, MOUSE_BUTTON_COUNT> previous_poll{};
    std::array<bool, MOUSE_BUTTON_COUNT> current_poll{};
    CursorPosition cursor;
    bool focus = true;
    std::array<Bindings, KEY_COUNT> key_bindings;
    std::array<Bindings, MOUSE_BUTTON_COUNT> button_bindings;
    std::array<Callback, KEY_COUNT> control_keys;

    InputRouter* router = nullptr;
    PointerSource* pointer = nullptr;
    Interceptor interceptor;
    bool logging = false;
};

// Turns a cursor position into a point on the ground plane, using the client
// size and the view-projection of the last frame.
GroundHit cursor_to_ground(CursorPosition cursor, int client_width, int client_height,
                           const glm::mat4& view_projection);
GroundHit cursor_to_ground(CursorPosition cursor, const Renderer& renderer);
