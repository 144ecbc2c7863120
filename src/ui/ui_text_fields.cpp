/*
 * Places text in element rectangles and draws it, in fixed, window-wide, source-fed and
 * label-and-value forms. Each source-fed constructor reads its source once for a first text, and
 * each draw reads it again before drawing, so a source must stay callable for as long as its field
 * is drawn.
 */
#include "ui/ui_text_fields.h"

UITextField::UITextField(const UILayout& layout, UIPlacement alignment, std::string text_)
    : UIElement(layout, size), text{alignment, std::move(text_)}
{
}

UITextField::UITextField(UIPlacement anchor, UIPoint offset, UIPlacement alignment, std::string text_,
                         UISize field_size_)
    : UIElement(UILayout::anchored(anchor, offset), field_size_), text{alignment, std::move(text_)},
      field_size(field_size_)
{
}

void UITextField::draw_ui_text()
{
    draw_ui_text_in(text, rect, brush);
}

UIBannerTextField::UIBannerTextField(const UILayout& layout, UIPlacement alignment, std::string text)
    : UITextField(layout, alignment, std::move(text))
{
    span_window(current_window_size());
}

void UIBannerTextField::on_window_resize(UISize size)
{
    span_window(size);
}

// Rebuilds rect around position and keeps its height: a window 800 wide and a height of 16 give
// position.x - 400 to + 400 and position.y - 8 to + 8. reanchor comes last and so works on the
// widened rect.
void UIBannerTextField::span_window(UISize window)
{
    const int32_t height = rect.bottom - rect.top;
    rect = {position.x - half(window.width), position.y - half(height), position.x + half(window.width),
            position.y + half(height)};
    reanchor(window);
}

// require_callback gets a copy, so text_source_ is still whole when the member takes it after the
// base is built.
UIDynamicBannerTextField::UIDynamicBannerTextField(const UILayout& layout, UIPlacement alignment,
                                                   UITextSource text_source_)
    : UIBannerTextField(layout, alignment,
                        require_callback(text_source_, "UIDynamicBannerTextField needs a text source")()),
      text_source(std::move(text_source_))
{
}

void UIDynamicBannerTextField::draw_ui_text()
{
    text.text = text_source();
    UITextField::draw_ui_text();
}

UIDynamicTextField::UIDynamicTextField(const UILayout& layout, UIPlacement alignment, UITextSource text_source_)
    : UITextField(layout, alignment, require_callback(text_source_, "UIDynamicTextField needs a text source")()),
      text_source(std::move(text_source_))
{
}

void UIDynamicTextField::draw_ui_text()
{
    text.text = text_source();
    UITextField::draw_ui_text();
}

UIValueTextField::UIValueTextField(const UILayout& layout, std::string label, UITextSource value_source_)
    : UITextField(layout, UIPlacement::MIDDLE_LEFT, std::move(label)),
      value_source(require_callback(std::move(value_source_), "UIValueTextField needs a value source"))
{
    // Set in the body because value_text is declared, and so initialised, before value_source.
    value_text = {UIPlacement::MIDDLE_RIGHT, value_source()};
}

void UIValueTextField::draw_ui_text()
{
    value_text.text = value_source();
    draw_ui_text_in(value_text, rect, brush);
    draw_ui_text_in(text, rect, brush);
}
