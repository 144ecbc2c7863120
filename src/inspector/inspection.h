#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

// What the inspector panel shows, as plain data: a title and sections of
// rows. Built from the running project without a renderer; the panel layout
// turns it into sprites and text.
struct InspectionRow {
    std::string text;
    int indent = 0;                  // levels of an outline
    std::optional<glm::vec4> swatch = std::nullopt; // a colour square before the text
    std::optional<float> bar = std::nullopt;        // a bar filled 0..1 beside the text
    bool marked = false;             // drawn with a marker: the running branch, the step being carried out
};

struct InspectionSection {
    std::string heading;
    std::vector<InspectionRow> rows;
    // A scrolling pane: when the rows do not fit, the newest (last) ones show.
    bool follows_tail = false;
};

struct Inspection {
    std::string title;
    std::vector<InspectionSection> sections;
};
