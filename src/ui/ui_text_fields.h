#pragma once
#include "ui/ui_element.h"

// A 128 x 16 line of text. Text fields are never hovered or pressed, so a
// click on one reaches the input bindings.
class UITextField : public UIElement {
public:
    static constexpr UISize size{128, 16};

    UITextField(const UILayout& layout, UIPlacement alignment, std::string text);
    UITextField(UIPlacement anchor, UIPoint offset, UIPlacement alignment, std::string text)
        : UITextField(UILayout::anchored(anchor, offset), alignment, std::move(text))
    {
    }
    // A field of another size, for a label that would wrap in 128 pixels.
    UITextField(UIPlacement anchor, UIPoint offset, UIPlacement alignment, std::string text, UISize field_size);

    void draw_ui_text() override;
    bool contains(UIPoint) const override { return false; }
    UISize get_size() const override { return field_size; }

    const UIText& get_text() const { return text; }
    void set_text(std::string value) { text.text = std::move(value); }
    int get_brush() const { return brush; }

protected:
    UIText text;
    int brush = 0;

private:
    UISize field_size = size;
};

// A text field as wide as the window, kept so on every resize.
class UIBannerTextField : public UITextField {
public:
    UIBannerTextField(const UILayout& layout, UIPlacement alignment, std::string text);
    void on_window_resize(UISize size) override;

private:
    void span_window(UISize window);
};

// A banner whose text is read from a source every time it is drawn.
class UIDynamicBannerTextField : public UIBannerTextField {
public:
    UIDynamicBannerTextField(const UILayout& layout, UIPlacement alignment, UITextSource text_source);
    void draw_ui_text() override;

private:
    UITextSource text_source;
};

// A text field whose text is read from a source every time it is drawn.
class UIDynamicTextField : public UITextField {
public:
    UIDynamicTextField(const UILayout& layout, UIPlacement alignment, UITextSource text_source);
    void draw_ui_text() override;

private:
    UITextSource text_source;
};

// A label on the left and a value on the right of one line.
class UIValueTextField : public UITextField {
public:
    UIValueTextField(const UILayout& layout, std::string label, UITextSource value_source);
    void draw_ui_text() override;

    const UIText& get_value_text() const { return value_text; }

private:
    UIText value_text;
    UITextSource value_source;
};
