#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/input_routing.h"
#include "ui/ui_buttons.h"
#include "ui/ui_element.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_slider.h"
#include "ui/ui_text_fields.h"

// The running project's interface: owns the elements in creation order,
// tracks the hovered and the captured element, and decides through the input
// system's routing seam whether presses go to the interface or the bindings.
// While it exists it is the input system's router.
class UISystem final : public InputRouter {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Hover tracking, once per project update before input dispatch; while
    // an element is captured it is dragged instead.
    void update();
    void shutdown();

    // The window's client area changed size: every element re-anchors.
    void on_window_resize(UISize size);

    // Every element in creation order.
    void draw_sprites();
    void draw_text();
    void draw_debug();

    // Takes ownership of an element built by the caller.
    template <class T>
    T& add_element(std::unique_ptr<T> element)
    {
        static_assert(std::is_base_of_v<UIElement, T>);
        if (!element) {
            throw std::invalid_argument("UISystem::add_element needs an element");
        }
        T& added = *element;
        added.system = this;
        elements.push_back(std::move(element));
        return added;
    }

    UIButton& create_button(UIPlacement anchor, int32_t x, int32_t y, UICallback on_click, std::string label);
    UIButton& create_button_below(const UIElement& reference, UICallback on_click, std::string label);
    UIDynamicButton& create_dynamic_button(UICallback on_click, UITextSource label_source);
    UIDynamicButton& create_dynamic_button_below(const UIElement& reference, UICallback on_click,
                                                 UITextSource label_source);
    UIToggleButton& create_toggle_button_below(const UIElement& reference, UICallback on_click, std::string label,
                                               UIFlagSource state_source);
    UIConditionalButton& create_conditional_button_below(const UIElement& reference, UICallback on_click,
                                                         std::string label, UIFlagSource condition);
    UIBannerTextField& create_banner_text_field(std::string text);
    UIDynamicBannerTextField& create_dynamic_banner_text_field(UITextSource text_source);
    UIDynamicBannerTextField& create_dynamic_banner_text_field_above(const UIElement& reference,
                                                                     UITextSource text_source);
    UIDynamicTextField& create_dynamic_text_field(UITextSource text_source);
    UIDynamicTextField& create_dynamic_text_field_below(const UIElement& reference, UITextSource text_source);
    UIValueTextField& create_value_text_field(std::string label, UITextSource value_source);
    UIValueTextField& create_value_text_field_below(const UIElement& reference, std::string label,
                                                    UITextSource value_source);
    UIProgressBar& create_progress_bar(UIPlacement anchor, int32_t x, int32_t y, UITextSource text_source,
                                       std::function<int()> percent_source);
    UISlider<float>& create_slider_below(const UIElement& reference, float minimum, float maximum,
                                         std::function<float()> value_source, std::function<void(float)> on_change,
                                         UITextSource text_source, std::string label);
    UISlider<unsigned>& create_slider_below(const UIElement& reference, unsigned minimum, unsigned maximum,
                                            std::function<unsigned()> value_source,
                                            std::function<void(unsigned)> on_change, UITextSource text_source,
                                            std::string label);

    // InputRouter
    bool mouse_over_ui() const override { return mouse_over; }
    bool keyboard_over_ui() const override { return keyboard_over; }
    InputTarget* captured_target() const override { return captured; }
    InputTarget* hovered_target() const override { return hovered; }
    void follow_cursor() override;

    UIElement* get_hovered() const { return hovered; }
    UIElement* get_captured() const { return captured; }
    void set_mouse_over_ui(bool over) { mouse_over = over; }
    void capture(UIElement& element) { captured = &element; }
    void release_capture() { captured = nullptr; }
    const std::vector<std::unique_ptr<UIElement>>& get_elements() const { return elements; }

private:
    // Enter, hover and exit for the element under `cursor` (layout pixels).
    void track_hover(UIPoint cursor);

    std::vector<std::unique_ptr<UIElement>> elements;
    UIElement* hovered = nullptr;
    UIElement* captured = nullptr;
    bool mouse_over = false;
    bool keyboard_over = false; // no element claims the keyboard
};

