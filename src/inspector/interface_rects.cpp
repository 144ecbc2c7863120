/*
 * Looks up a world project's interface and turns its elements into the rectangles an inspector
 * window avoids and the text fields it may treat specially. Both lists use the same lookup and
 * leave out banners, so a project without an interface adds no elements to either.
 */
#include "inspector/interface_rects.h"

#include <cmath>

#include "rendering/renderer.h"
#include "scaffold/world_project.h"
#include "ui/ui_scale.h"
#include "ui/ui_system.h"

namespace {

const UISystem* interface_of(Project* project)
{
    // A null project fails this cast too, so the callers need no check of their own.
    auto* world_project = dynamic_cast<WorldProject*>(project);
    return world_project ? world_project->get_world().ui.get() : nullptr;
}

bool is_banner(const UIElement& element)
{
    return dynamic_cast<const UIBannerTextField*>(&element) != nullptr;
}

} // namespace

std::vector<PixelRect> interface_rects(Project* project, const Renderer& renderer)
{
    std::vector<PixelRect> rects;
    if (const UISystem* ui = interface_of(project)) {
        for (const auto& element : ui->get_elements()) {
            if (!is_banner(*element)) {
                rects.push_back(to_window(element->get_rect()));
            }
        }
    }
    // Kept clear even while empty, so that pausing never moves a window.
    const TextRect line = renderer.status_line_rect();
    // Rounding outward keeps fractional edges covered: 10.4 to 20.2 becomes 10 to 21.
    rects.push_back({static_cast<int>(std::floor(line.left)), static_cast<int>(std::floor(line.top)),
                     static_cast<int>(std::ceil(line.right)), static_cast<int>(std::ceil(line.bottom))});
    return rects;
}

std::vector<UITextField*> corner_texts(Project* project)
{
    std::vector<UITextField*> fields;
    if (const UISystem* ui = interface_of(project)) {
        for (const auto& element : ui->get_elements()) {
            if (auto* field = dynamic_cast<UITextField*>(element.get()); field && !is_banner(*element)) {
                fields.push_back(field);
            }
        }
    }
    return fields;
}
