#pragma once
#include "engine/input_routing.h"
#include "rendering/draw_types.h"
#include "ui/ui_types.h"

class UIElement;
class UISystem;

// Where a new element goes: anchored to a window point with an offset, or
// next to an earlier element in a direction.
struct UILayout {
    static UILayout anchored(UIPlacement anchor, UIPoint offset) { return {anchor, offset, nullptr}; }
    static UILayout next_to(const UIElement& reference, UIPlacement direction) { return {direction, {}, &reference}; }

    UIPlacement placement = UIPlacement::TOP_LEFT;
    UIPoint offset;
    const UIElement* reference = nullptr;
};

// A rectangle of the interface anchored to the window. The routed presses and
// releases (on_mouse_press and friends) come from InputTarget.
class UIElement : public InputTarget {
public:
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;
    ~UIElement() override = default;

    virtual void on_mouse_enter(UIPoint point) { (void)point; }
    virtual void on_mouse_hover(UIPoint point) { (void)point; }
    virtual void on_mouse_exit(UIPoint point) { (void)point; }
    virtual void on_drag(UIPoint point) { (void)point; }
    virtual void draw_sprite() {}
    virtual void draw_ui_text() {}
    virtual void draw_ui_debug() {}
    virtual void on_window_resize(UISize size) { reanchor(size); }
    virtual bool contains(UIPoint point) const;
    virtual UISize get_size() const = 0;
    virtual bool accepts(UIPoint point) const
    {
        (void)point;
        return true;
    }

    UIPlacement get_anchor() const { return anchor; }
    UIPoint get_offset() const { return offset; }
    UIPoint get_position() const { return position; }
    const PixelRect& get_rect() const { return rect; }
    // The system the element was added to, or null before that.
    UISystem* get_system() const { return system; }

protected:
    // `size` is the element's own size (what get_size() will return).
    UIElement(const UILayout& layout, UISize size);

    // Moves the element to the anchor point of a window of `size` plus its
    // offset; the rectangle follows, the size stays. Returns the move.
    UIPoint reanchor(UISize size);

    void set_mouse_over_ui(bool over) const;

    UIPlacement anchor = UIPlacement::TOP_LEFT;
    UIPoint offset;
    UIPoint position;
    PixelRect rect;

private:
    friend class UISystem;
    UISystem* system = nullptr;
};

// The window's client size as the renderer reports it, in layout pixels
// (ui_scale.h; (0, 0) without a renderer).
UISize current_window_size();

bool rect_contains(const PixelRect& rect, UIPoint point);
PixelRect rect_around(UIPoint centre, UISize size);
PixelRect moved(const PixelRect& rect, UIPoint by);

// Drawing through the renderer; nothing happens while there is none.
void draw_ui_text_in(const UIText& text, const PixelRect& rect, int brush);
