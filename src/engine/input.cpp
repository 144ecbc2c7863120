/*
 * Turns key messages and polled mouse buttons into presses and releases. Keys queue as their
 * messages arrive, buttons when a poll differs from the one before. Dispatch drops events that
 * don't change the recorded key or button state and passes the rest to the interceptor, then to
 * either the interface or the bindings; control keys bypass all three. While paused, only the
 * interceptor is offered events, and what it declines waits, marked as offered, for the next
 * dispatch. The functions at the end project the cursor onto a ground plane.
 */
#include "engine/input.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/log.h"
#include "rendering/renderer.h"

void InputSystem::on_key_message(int key, bool down)
{
    // The only range check on the key path: dispatch later indexes the state, binding and control
    // key arrays with the queued value directly.
    if (key < 0 || key >= KEY_COUNT) {
        return;
    }
    key_queue.push_back({key, down});
}

void InputSystem::set_focus(bool focused)
{
    focus = focused;
}

void InputSystem::call_all(const std::vector<Callback>& callbacks)
{
    // By index and count: a callback may add or clear bindings while the list runs.
    const size_t count = callbacks.size();
    for (size_t i = 0; i < count && i < callbacks.size(); ++i) {
        // Called through a copy, since a callback that clears the bindings would otherwise destroy
        // the function it is running in.
        Callback callback = callbacks[i];
        callback();
    }
}

namespace {

void deliver(InputTarget& target, bool keyboard, int index, bool press)
{
    if (keyboard) {
        press ? target.on_key_press(index) : target.on_key_release(index);
    } else {
        press ? target.on_mouse_press(index) : target.on_mouse_release(index);
    }
}

} // namespace

// While the interface claims the device, the press or release goes to its
// captured element, else the hovered one, else nobody; otherwise to the bindings.
void InputSystem::log_event(bool keyboard, int index, bool press, bool to_interface) const
{
    if (!logging) {
        return;
    }
    std::string line = std::string("Input: ") + (keyboard ? "key " : "mouse ") + std::to_string(index) +
                       (press ? " pressed" : " released");
    if (!keyboard && press) {
        line += " at (" + std::to_string(cursor.x) + ", " + std::to_string(cursor.y) + ")";
    }
    log_line(to_interface ? line + " over the interface" : line);
}

void InputSystem::route(bool keyboard, int index, bool press, bool offered)
{
    const bool to_interface = router && (keyboard ? router->keyboard_over_ui() : router->mouse_over_ui());
    // An event marked as offered was logged and declined during a pause, so it goes straight to
    // its receiver and is neither logged nor intercepted twice.
    if (!offered) {
        log_event(keyboard, index, press, to_interface);
        if (interceptor && interceptor(keyboard, index, press, to_interface)) {
            return;
        }
    }
    if (to_interface) {
        InputTarget* target = router->captured_target();
        if (!target) {
            target = router->hovered_target();
        }
        if (target) {
            deliver(*target, keyboard, index, press);
        }
        // Returns even when no element took the event: a claimed device never falls through to the
        // bindings.
        return;
    }
    const Bindings& bindings = keyboard ? key_bindings[index] : button_bindings[index];
    call_all(press ? bindings.on_press : bindings.on_release);
}

void InputSystem::route_key(int key, bool press, bool offered)
{
    route(true, key, press, offered);
}

void InputSystem::route_button(int button, bool press, bool offered)
{
    route(false, button, press, offered);
}

bool InputSystem::offer(bool keyboard, int index, bool press)
{
    const bool to_interface = router && (keyboard ? router->keyboard_over_ui() : router->mouse_over_ui());
    log_event(keyboard, index, press, to_interface);
    return interceptor(keyboard, index, press, to_interface);
}

void InputSystem::dispatch_keys()
{
    dispatch_queued_keys(false);
}

void InputSystem::dispatch_control_keys()
{
    dispatch_queued_keys(true);
}

void InputSystem::dispatch_queued_keys(bool control_only)
{
    std::deque<QueuedEvent> kept;
    while (!key_queue.empty()) {
        const QueuedEvent event = key_queue.front();
        key_queue.pop_front();
        const bool control = is_control_key(event.index);
        if (control_only && !control) {
            kept.push_back(event);
            continue;
        }
        const bool down = key_states[event.index] == 1;
        if (event.down == down) {
            continue; // auto-repeat, or a release of a key that is up
        }
        if (!control) {
            route_key(event.index, event.down, event.offered);
        } else {
            // Both directions are logged and recorded, but only the press calls back; without the
            // recorded release, the next press would be dropped as auto-repeat.
            log_event(true, event.index, event.down, false);
            if (event.down) {
                Callback callback = control_keys[event.index];
                callback();
            }
        }
        // Written after the callbacks have run, so is_key_down() asked from inside one still gives
        // the state before this event.
        key_states[event.index] = event.down ? 1 : 0;
    }
    // Events that arrived while a control key's callback ran stay behind the kept ones.
    kept.insert(kept.end(), key_queue.begin(), key_queue.end());
    key_queue = std::move(kept);
}

void InputSystem::poll_mouse()
{
    for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button) {
        previous_poll[button] = current_poll[button];
        // Without focus a button reads as up, so losing focus in the middle of a press queues its
        // release.
        current_poll[button] = focus && pointer && pointer->button_down(button);
        if (current_poll[button] != previous_poll[button]) {
            std::optional<CursorPosition> at;
            if (const auto position = current_poll[button] ? pointer->press_position(button) : std::nullopt) {
                at = CursorPosition{position->first, position->second};
            }
            mouse_queue.push_back({button, current_poll[button], at});
        }
    }
    if (pointer) {
        const auto [x, y] = pointer->cursor_position();
        cursor = {x, y};
    }
}

void InputSystem::poll_and_dispatch_mouse()
{
    poll_mouse();
    // Presses below may move the cursor back to where they were made. With a press at (10, 20) and
    // the mouse now at (50, 60), its callbacks see (10, 20), and (50, 60) is restored after the
    // queue is empty.
    const CursorPosition live = cursor;
    // The interface tracked the hover where the last poll found the cursor;
    // a press made elsewhere since goes to what lay under it when it was made.
    while (!mouse_queue.empty()) {
        const QueuedButton event = mouse_queue.front();
        mouse_queue.pop_front();
        if (event.down && button_states[event.index] == 0) {
            if (event.at) {
                cursor = *event.at;
                if (router) {
                    router->follow_cursor();
                }
            }
            route_button(event.index, true, event.offered);
            button_states[event.index] = 1;
        } else if (!event.down && button_states[event.index] == 1) {
            route_button(event.index, false, event.offered);
            button_states[event.index] = 0;
        }
    }
    cursor = live;
}

void InputSystem::offer_to_interceptor_while_paused()
{
    // Polled even without an interceptor, so that button changes made during the pause are queued
    // for the next update.
    poll_mouse();
    if (!interceptor) {
        return;
    }
    // An event the interceptor leaves holds back the later ones of its key or
    // button, so that each still sees its presses and releases in order.
    std::array<bool, KEY_COUNT> keys_waiting{};
    std::deque<QueuedEvent> keys_kept;
    for (QueuedEvent event : key_queue) {
        // If a press of key 5 is declined, its release must wait too: key_states[5] is still 0, so
        // the check below would drop it as a release of a key that is up, and the key would stay
        // down after the next update. Control keys are left to their own dispatch.
        if (keys_waiting[event.index] || event.offered || is_control_key(event.index)) {
            keys_kept.push_back(event);
            keys_waiting[event.index] = true;
            continue;
        }
        if (event.down == (key_states[event.index] == 1)) {
            continue; // auto-repeat, or a release of a key that is up: dispatch drops it too
        }
        if (offer(true, event.index, event.down)) {
            // A taken event still updates the state, so the matching release is later recognised
            // as a change.
            key_states[event.index] = event.down ? 1 : 0;
            continue;
        }
        event.offered = true;
        keys_kept.push_back(event);
        keys_waiting[event.index] = true;
    }
    key_queue = std::move(keys_kept);

    const CursorPosition live = cursor;
    std::array<bool, MOUSE_BUTTON_COUNT> buttons_waiting{};
    std::deque<QueuedButton> buttons_kept;
    for (QueuedButton event : mouse_queue) {
        if (buttons_waiting[event.index] || event.offered) {
            buttons_kept.push_back(event);
            buttons_waiting[event.index] = true;
            continue;
        }
        if (event.down == (button_states[event.index] == 1)) {
            continue; // dispatch ignores it too
        }
        if (event.down) {
            // No update tracks the hover while paused: track it where the press was made.
            cursor = event.at.value_or(live);
            if (router) {
                router->follow_cursor();
            }
        }
        const bool taken = offer(false, event.index, event.down);
        // Restored after each offer, so the next event doesn't inherit this press's position.
        cursor = live;
        if (taken) {
            button_states[event.index] = event.down ? 1 : 0;
            continue;
        }
        event.offered = true;
        buttons_kept.push_back(event);
        buttons_waiting[event.index] = true;
    }
    mouse_queue = std::move(buttons_kept);
}

void InputSystem::Bindings::add(Trigger trigger, Callback callback)
{
    (trigger == Trigger::ON_PRESS ? on_press : on_release).push_back(std::move(callback));
}

void InputSystem::bind_key(int key, Trigger trigger, Callback callback)
{
    // at() throws std::out_of_range for a bad key; a negative one becomes a huge index in the cast
    // and is caught as well.
    key_bindings.at(static_cast<size_t>(key)).add(trigger, std::move(callback));
}

void InputSystem::bind_mouse_button(int button, Trigger trigger, Callback callback)
{
    button_bindings.at(static_cast<size_t>(button)).add(trigger, std::move(callback));
}

void InputSystem::set_control_key(int key, Callback on_press)
{
    // An empty callback turns the key back into an ordinary one, because is_control_key() only
    // tests whether a callback is set.
    control_keys.at(static_cast<size_t>(key)) = std::move(on_press);
}

void InputSystem::clear_control_keys()
{
    control_keys.fill(nullptr);
}

bool InputSystem::is_key_down(int key) const
{
    return key >= 0 && key < KEY_COUNT && key_states[key] == 1;
}

bool InputSystem::is_button_down(int button) const
{
    return button >= 0 && button < MOUSE_BUTTON_COUNT && button_states[button] == 1;
}

// Gives what is held down a matching release through the normal route, interceptor included, so no
// receiver is left with half a press. Queued events are discarded first, and control keys get no
// release call, as in dispatch.
void InputSystem::release_all()
{
    key_queue.clear();
    mouse_queue.clear();
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (key_states[key] == 1 && !is_control_key(key)) {
            route_key(key, false);
        }
    }
    key_states.fill(0);
    for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button) {
        if (button_states[button] == 1) {
            route_button(button, false);
        }
    }
    button_states.fill(0);
}

// Unlike release_all(), forgets held keys and buttons without telling anyone. The poll history
// stays, so a button still held gives no new press until it has been let go and pressed again.
void InputSystem::reset()
{
    key_queue.clear();
    mouse_queue.clear();
    key_states.fill(0);
    button_states.fill(0);
    for (auto& bindings : key_bindings) {
        bindings = {};
    }
    for (auto& bindings : button_bindings) {
        bindings = {};
    }
}

GroundHit cursor_to_ground(CursorPosition cursor, int client_width, int client_height,
                           const glm::mat4& view_projection)
{
    constexpr float plane_height = -0.00008f;
    // Maps pixels to the range -1 to 1, with y flipped because pixel rows count downwards: in an
    // 800 by 600 client, (400, 300) gives (0, 0) and (0, 0) gives (-1, 1). A client size of zero
    // must not reach this division.
    const float x_ndc = 2.0f * static_cast<float>(cursor.x) / static_cast<float>(client_width) - 1.0f;
    const float y_ndc = 1.0f - 2.0f * static_cast<float>(cursor.y) / static_cast<float>(client_height);

    const glm::mat4 inverse = glm::inverse(view_projection);
    // Depths 0 and 1 are the two ends of the view volume; unprojecting both, with the divide by w,
    // gives the ray under the cursor.
    const glm::vec4 near4 = inverse * glm::vec4(x_ndc, y_ndc, 0.0f, 1.0f);
    const glm::vec4 far4 = inverse * glm::vec4(x_ndc, y_ndc, 1.0f, 1.0f);
    const glm::vec3 near_point = glm::vec3(near4) / near4.w;
    const glm::vec3 far_point = glm::vec3(far4) / far4.w;
    const glm::vec3 dir = glm::normalize(far_point - near_point);

    const glm::vec3 normal(0.0f, 1.0f, 0.0f);
    const float denominator = glm::dot(dir, normal);
    // A ray parallel to the plane never meets it, and dividing would blow up; that case returns
    // the default result with hit false.
    if (std::fabs(denominator) > 1e-20f) {
        // Distance along the ray: from height 10 with dir.y of -0.5, t is 10.00008 / 0.5, about
        // 20. A negative t means the plane lies behind the near point, which is no hit.
        const float t = -(glm::dot(near_point, normal) - plane_height) / denominator;
        if (t >= 0.0f) {
            return {near_point + t * dir, true};
        }
    }
    return {};
}

GroundHit cursor_to_ground(CursorPosition cursor, const Renderer& renderer)
{
    return cursor_to_ground(cursor, renderer.client_width(), renderer.client_height(),
                            renderer.last_view_projection());
}
