/*
 * Turns an inspection, a title and sections of text rows, into ImGui widgets in the current
 * window. show_inspection walks the sections, sends a tail section to show_tail and lets shape_of
 * choose the layout of the others from the look of their rows. The layouts share the helpers for
 * colour swatches, wrapped text and marked rows. Nothing is kept here between frames: bar
 * histories come from the caller, and ImGui remembers open nodes and scroll positions by ID, so
 * the pushed IDs must stay stable and unique.
 */
#include "imgui_inspection.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <imgui.h>

#include "inspector/inspector_windows.h"

namespace {

enum class Shape { TEXT, OUTLINE, TABLE, STEPS };

// True for digits followed by a dot and a space: "12. Eat" passes, while "12." and ". Eat" do not.
// At the end of the text compare sees fewer than two characters and reports a difference, so short
// rows need no check of their own.
bool is_step(const std::string& text)
{
    size_t digits = 0;
    // isdigit is undefined for negative values, which plain char can give for UTF-8 bytes, hence
    // the cast.
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        ++digits;
    }
    return digits > 0 && text.compare(digits, 2, ". ") == 0;
}

// The order of the tests decides when several fit. Indented rows win over bars, and bars over
// steps and pairs, since show_text is the layout that draws bars.
Shape shape_of(const InspectionSection& section)
{
    // The test for no rows has to come first: all_of is true for an empty range, and an empty
    // section would otherwise count as steps.
    if (section.follows_tail || section.rows.empty()) {
        return Shape::TEXT;
    }
    const auto& rows = section.rows;
    if (std::any_of(rows.begin(), rows.end(), [](const InspectionRow& row) { return row.indent > 0; })) {
        return Shape::OUTLINE;
    }
    if (std::any_of(rows.begin(), rows.end(), [](const InspectionRow& row) { return row.bar.has_value(); })) {
        return Shape::TEXT;
    }
    if (std::all_of(rows.begin(), rows.end(), [](const InspectionRow& row) { return is_step(row.text); })) {
        return Shape::STEPS;
    }
    // "name: value" rows; a row with a status colour and a colon is a message
    // ("Water.txt, line 12: ...") and reads whole on its own line.
    auto pair = [](const InspectionRow& row) { return row.text.find(": ") != std::string::npos; };
    if (std::any_of(rows.begin(), rows.end(), [&](const InspectionRow& row) { return row.swatch && pair(row); })) {
        return Shape::TEXT;
    }
    const auto pairs = std::count_if(rows.begin(), rows.end(), pair);
    // At least half of the rows must be pairs. Two of three give 4 >= 3 and a table; one of three
    // gives 2 >= 3, which fails, and plain text.
    return pairs * 2 >= static_cast<long>(rows.size()) ? Shape::TABLE : Shape::TEXT;
}

ImVec4 colour(const glm::vec4& c)
{
    return {c[0], c[1], c[2], c[3]};
}

const ImVec4 marked_colour{1.0f, 0.85f, 0.3f, 1.0f};
const ImU32 marked_band = IM_COL32(110, 90, 20, 160);

// The widget's ID is the same for all rows, so the caller must have pushed an ID of the row's own.
// SameLine puts the row's text beside the square.
void swatch(const InspectionRow& row)
{
    if (row.swatch) {
        const float side = ImGui::GetTextLineHeight() * 0.8f;
        ImGui::ColorButton("##swatch", colour(*row.swatch), ImGuiColorEditFlags_NoTooltip, ImVec2(side, side));
        ImGui::SameLine();
    }
}

// Refers to the item submitted last, so it must be called straight after the widget it explains.
void tooltip_when_hovered(const std::string& text)
{
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

// The text goes through "%s" so that a percent sign in a row is not read as a format.
void wrapped(const std::string& text, bool marked)
{
    if (marked) {
        ImGui::PushStyleColor(ImGuiCol_Text, marked_colour);
        ImGui::TextWrapped("> %s", text.c_str());
        ImGui::PopStyleColor();
    } else {
        ImGui::TextWrapped("%s", text.c_str());
    }
}

// Tree nodes by indent: a row with deeper rows right after it opens over them.
void show_outline(const std::vector<InspectionRow>& rows)
{
    std::vector<int> open; // indents of the nodes pushed
    int skip_below = -1;   // rows deeper than this lie under a closed node
    for (size_t i = 0; i < rows.size(); ++i) {
        const InspectionRow& row = rows[i];
        // Nodes at the same or a deeper indent end before this row. Each entry in the stack stands
        // for one TreePop still owed.
        while (!open.empty() && open.back() >= row.indent) {
            ImGui::TreePop();
            open.pop_back();
        }
        if (skip_below >= 0) {
            if (row.indent > skip_below) {
                continue;
            }
            skip_below = -1;
        }
        const bool parent = i + 1 < rows.size() && rows[i + 1].indent > row.indent;
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (!parent) {
            // A leaf pushes nothing, so it must not get a TreePop; that is why only parents enter
            // the stack below.
            flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
        }
        if (row.marked) {
            flags |= ImGuiTreeNodeFlags_Selected;
        }
        // The node's ID comes from the row's index, not its text. A node therefore keeps its open
        // state when its text changes, but the state stays with the position if rows are inserted
        // above.
        ImGui::PushID(static_cast<int>(i));
        if (row.swatch) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour(*row.swatch));
        }
        const bool opened = ImGui::TreeNodeEx("##node", flags, "%s%s", row.marked ? "> " : "", row.text.c_str());
        if (row.swatch) {
            ImGui::PopStyleColor();
        }
        tooltip_when_hovered(row.text);
        ImGui::PopID();
        if (parent) {
            if (opened) {
                open.push_back(row.indent);
            } else {
                skip_below = row.indent;
            }
        }
    }
    // Nodes still open after the last row are closed here, as ImGui requires pushes and pops to
    // balance.
    while (!open.empty()) {
        ImGui::TreePop();
        open.pop_back();
    }
}

constexpr ImGuiTableFlags table_flags =
    ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable | ImGuiTableFlags_SizingStretchProp;

// "name: value" rows in two columns; other rows in the first.
void show_table(const InspectionSection& section)
{
    // EndTable may be called only when BeginTable returned true, so a table that is clipped away
    // leaves at once.
    if (!ImGui::BeginTable("##table", 2, table_flags)) {
        return;
    }
    ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    for (size_t i = 0; i < section.rows.size(); ++i) {
        const InspectionRow& row = section.rows[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        if (row.marked) {
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, marked_band);
        }
        ImGui::TableSetColumnIndex(0);
        swatch(row);
        // The first separator counts: "Goal: find: water" becomes "Goal" and "find: water". The
        // two characters of the separator are dropped.
        const size_t split = row.text.find(": ");
        if (split == std::string::npos) {
            wrapped(row.text, row.marked);
        } else {
            wrapped(row.text.substr(0, split), row.marked);
            ImGui::TableSetColumnIndex(1);
            // The value is passed as unmarked so that the "> " appears once in the row; the band
            // behind it spans both columns.
            wrapped(row.text.substr(split + 2), false);
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// "1. step" rows: the number and the step, the marked one highlighted.
void show_steps(const InspectionSection& section)
{
    if (!ImGui::BeginTable("##steps", 2, table_flags)) {
        return;
    }
    ImGui::TableSetupColumn("#", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("Step", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    for (size_t i = 0; i < section.rows.size(); ++i) {
        const InspectionRow& row = section.rows[i];
        // shape_of sends rows here only if all of them pass is_step, so the separator is there and
        // directly follows the number. "3. Go. Eat" splits into "3" and "Go. Eat".
        const size_t dot = row.text.find(". ");
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        if (row.marked) {
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, marked_band);
        }
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(row.text.substr(0, dot).c_str());
        ImGui::TableSetColumnIndex(1);
        wrapped(row.text.substr(dot + 2), row.marked);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// Fills one row of the table opened by show_text, which has checked that the row has a bar. The
// heading and the bar's index within the section select its history, so the index must be counted
// the same way as when the samples were stored.
void show_bar(const std::string& heading, size_t index, const InspectionRow& row, const BarHistory& history)
{
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    wrapped(row.text, row.marked);
    ImGui::TableSetColumnIndex(1);
    // A width of -1 reaches to the right edge of the cell. The empty overlay suppresses the
    // percentage that ImGui would print for a null one.
    ImGui::ProgressBar(std::clamp(*row.bar, 0.0f, 1.0f), ImVec2(-1.0f, 6.0f), "");
    const std::vector<float>& values = history.values(heading, index);
    ImGui::PlotLines("##history", values.data(), static_cast<int>(values.size()), 0, nullptr, 0.0f, 1.0f,
                     ImVec2(-1.0f, 28.0f));
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("The last %.0f s, a sample every %.1f s", BarHistory::span, BarHistory::interval);
    }
}

// Plain rows; runs of bars as a table of labels and plots.
void show_text(const InspectionSection& section, const BarHistory& history)
{
    // Counts bars, not rows, and runs on across separate runs: in text, bar, bar, text, bar the
    // bars get 0, 1 and 2.
    size_t bar_index = 0;
    for (size_t i = 0; i < section.rows.size();) {
        if (section.rows[i].bar) {
            if (ImGui::BeginTable("##bars", 2, table_flags)) {
                ImGui::TableSetupColumn("input", ImGuiTableColumnFlags_WidthStretch, 1.0f);
                ImGui::TableSetupColumn("last minute", ImGuiTableColumnFlags_WidthStretch, 1.2f);
                for (; i < section.rows.size() && section.rows[i].bar; ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    show_bar(section.heading, bar_index++, section.rows[i], history);
                    ImGui::PopID();
                }
                ImGui::EndTable();
            } else {
                // The bars of a table that is not drawn are still counted, so later ones keep
                // their own history. Moving i past them also keeps the outer loop from meeting the
                // same row forever.
                for (; i < section.rows.size() && section.rows[i].bar; ++i) {
                    ++bar_index;
                }
            }
            continue;
        }
        const InspectionRow& row = section.rows[i];
        ImGui::PushID(static_cast<int>(i));
        swatch(row);
        wrapped(row.text, row.marked);
        ImGui::PopID();
        ++i;
    }
}

// The newest rows at the bottom of a pane of its own, following them while
// the user has not scrolled up.
void show_tail(const InspectionSection& section)
{
    const float height = ImGui::GetTextLineHeightWithSpacing() * 10.0f;
    if (ImGui::BeginChild("##tail", ImVec2(0.0f, height), true)) {
        for (const InspectionRow& row : section.rows) {
            wrapped(row.text, row.marked);
        }
        // The limit was worked out before this frame's new rows, so a user who was at the bottom
        // still passes the test and is taken to the last row. Someone who has scrolled up is left
        // alone.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
    }
    // Unlike EndTable, EndChild is due whatever BeginChild returned.
    ImGui::EndChild();
}

} // namespace

void show_inspection(const Inspection& view, const BarHistory& history)
{
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    ImGui::TextWrapped("%s", view.title.c_str());
    ImGui::PopStyleColor();
    ImGui::Separator();
    for (size_t s = 0; s < view.sections.size(); ++s) {
        const InspectionSection& section = view.sections[s];
        // Sections reuse IDs such as "##table" and may share a heading; the section's index keeps
        // them apart.
        ImGui::PushID(static_cast<int>(s));
        // A heading names the section's header; a section without one shows open.
        const bool open = section.heading.empty() ||
                          ImGui::CollapsingHeader(section.heading.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (open) {
            if (section.follows_tail) {
                show_tail(section);
            } else {
                switch (shape_of(section)) {
                case Shape::OUTLINE:
                    show_outline(section.rows);
                    break;
                case Shape::TABLE:
                    show_table(section);
                    break;
                case Shape::STEPS:
                    show_steps(section);
                    break;
                case Shape::TEXT:
                    show_text(section, history);
                    break;
                }
            }
        }
        ImGui::PopID();
    }
}

void show_key_reference()
{
    if (!ImGui::BeginTable("##keys", 2, table_flags)) {
        return;
    }
    ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("Does", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    for (const KeyReferenceRow& row : key_reference) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(row.key);
        ImGui::TableSetColumnIndex(1);
        ImGui::TextWrapped("%s", row.action);
    }
    ImGui::EndTable();
}
