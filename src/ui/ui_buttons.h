#pragma once
#include "ui/highlight.h"
#include "ui/ui_element.h"

// A 128 x 32 clickable button that glows while hovered. Any mouse button runs
// on_click.
class UIButton : public UIElement {
public:
    static constexpr UISize size{128, 32};

    UIButton(const UILayout& layout, UICallback on_click, std::string label);
    UIButton(UIPlacement anchor, UIPoint offset, UICallback on_click, std::string label)
        : UIButton(UILayout::anchored(anchor, offset), std::move(on_click), std::move(label))
    {
    }
    // Below `reference`.
    UIButton(const UIElement& reference, UICallback on_click, std::string label)
        : UIButton(UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER), std::move(on_click), std::move(label))
    {
    }

    void on_mouse_enter(UIPoint point) override;
    void on_mouse_exit(UIPoint point) override;
    void on_mouse_press(int button) override;
    void draw_sprite() override;
    void draw_ui_text() override;
    UISize get_size() const override { return size; }

    const UIText& get_label() const { return label; }
    const Highlight& get_highlight() const { return highlight; }

protected:
    UICallback on_click;
    UIText label;
    Highlight highlight{{0.4f, 0.4f, 0.4f, 0.4f}, {0.8f, 0.8f, 0.8f, 1.0f}};
};

// A button whose label is read from a source every time it is drawn.
class UIDynamicButton : public UIButton {
public:
    UIDynamicButton(const UILayout& layout, UICallback on_click, UITextSource label_source);
    void draw_ui_text() override;

private:
    UITextSource label_source;
};

// A button that shows an on/off state: dark with a white label while on.
class UIToggleButton : public UIButton {
public:
    UIToggleButton(const UILayout& layout, UICallback on_click, std::string label, UIFlagSource state_source);
    void draw_sprite() override;
    void draw_ui_text() override;

private:
    void set_colors_from_state();
    UIFlagSource state_source;
};

// A button that exists only while its condition holds: hidden, not hoverable
// and not pressable otherwise.
class UIConditionalButton : public UIButton {
public:
    UIConditionalButton(const UILayout& layout, UICallback on_click, std::string label, UIFlagSource condition);
    void draw_sprite() override;
    void draw_ui_text() override;
    bool accepts(UIPoint point) const override;

private:
    UIFlagSource condition;
};
