#pragma once
#include <optional>
#include <utility>

// Something that can take a routed press or release in place of the bindings.
class InputTarget {
public:
    virtual ~InputTarget() = default;
    virtual void on_mouse_press(int button) { (void)button; }
    virtual void on_mouse_release(int button) { (void)button; }
    virtual void on_key_press(int key) { (void)key; }
    virtual void on_key_release(int key) { (void)key; }
};

// The user interface's side of routing: while a flag is set, events of that
// kind go to the captured element, else the hovered one, else nobody.
class InputRouter {
public:
    virtual ~InputRouter() = default;
    virtual bool mouse_over_ui() const = 0;
    virtual bool keyboard_over_ui() const = 0;
    virtual InputTarget* captured_target() const = 0;
    virtual InputTarget* hovered_target() const = 0;
    // Tracks the hover again at the input system's cursor (not the drag):
    // before a press made elsewhere than the last poll found the cursor is
    // routed, so it goes to what lay under it when it was made.
    virtual void follow_cursor() {}
};

// The platform's live mouse: asynchronous button state and the cursor in client pixels.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual bool button_down(int button) const = 0;
    virtual std::pair<int, int> cursor_position() const = 0;
    // Where `button` last went down, for a platform that reports presses
    // with their position; none where only the state is known.
    virtual std::optional<std::pair<int, int>> press_position(int button) const
    {
        (void)button;
        return std::nullopt;
    }
};
