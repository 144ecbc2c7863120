/*
 * Places interface rectangles in layout pixels and keeps them in place as the window changes. The
 * constructor reduces both kinds of layout to an anchor, an offset and a centre position, from
 * which the rectangle is built. A resize then needs only the anchor and the offset. Conversion to
 * window pixels waits until something is drawn.
 */
#include "ui/ui_element.h"

#include "engine/process_context.h"
#include "rendering/renderer.h"
#include "ui/ui_scale.h"
#include "ui/ui_system.h"

UISize current_window_size()
{
    if (!context().renderer) {
        return {0, 0};
    }
    return to_layout(UISize{context().renderer->client_width(), context().renderer->client_height()});
}

// All four edges count as inside, so a rectangle from 0 to 128 contains both x = 0 and x = 128.
bool rect_contains(const PixelRect& rect, UIPoint point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

PixelRect rect_around(UIPoint centre, UISize size)
{
    return {centre.x - half(size.width), centre.y - half(size.height), centre.x + half(size.width),
            centre.y + half(size.height)};
}

PixelRect moved(const PixelRect& rect, UIPoint by)
{
    return {rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

void draw_ui_text_in(const UIText& text, const PixelRect& rect, int brush)
{
    if (!context().renderer) {
        return;
    }
    const PixelRect shown = to_window(rect);
    const TextRect area{static_cast<float>(shown.left), static_cast<float>(shown.top),
                        static_cast<float>(shown.right), static_cast<float>(shown.bottom)};
    context().renderer->draw_text(text.text, area, static_cast<int>(text.alignment), brush);
}

UIElement::UIElement(const UILayout& layout, UISize size)
{
    // The reference is read only here and not kept. Having copied its anchor and added to its
    // offset, the new element moves along with it on resizes without looking it up again.
    if (layout.reference) {
        // Beside the reference, 10 pixels apart, sharing its anchor.
        const UIElement& reference = *layout.reference;
        const UISize reference_size = reference.get_size();
        const UIPoint sign = direction_signs(layout.placement);
        // Distances run from centre to centre: two buttons 32 high, one below the other, lie 16 +
        // 16 + 10 = 42 pixels apart.
        const UIPoint displacement{
            sign.x * (half(size.width) + half(reference_size.width) + 10),
            sign.y * (half(size.height) + half(reference_size.height) + 10),
        };
        anchor = reference.anchor;
        offset = {reference.offset.x + displacement.x, reference.offset.y + displacement.y};
        position = {reference.position.x + displacement.x, reference.position.y + displacement.y};
    } else {
        anchor = layout.placement;
        offset = layout.offset;
        const UIPoint origin = anchor_point(anchor, current_window_size());
        position = {origin.x + offset.x, origin.y + offset.y};
    }
    rect = rect_around(position, size);
}

bool UIElement::contains(UIPoint point) const
{
    return rect_contains(rect, point);
}

UIPoint UIElement::reanchor(UISize size)
{
    const UIPoint origin = anchor_point(anchor, size);
    const UIPoint target{origin.x + offset.x, origin.y + offset.y};
    // Taken before position is overwritten, because the rectangle is shifted by the difference: a
    // centre going from 400 to 500 takes a left edge at 336 to 436.
    const UIPoint change{target.x - position.x, target.y - position.y};
    position = target;
    rect = moved(rect, change);
    return change;
}

void UIElement::set_mouse_over_ui(bool over) const
{
    // An element that belongs to no system yet has nobody to tell, so the call does nothing.
    if (system) {
        system->set_mouse_over_ui(over);
    }
}
