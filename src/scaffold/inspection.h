#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// What the inspector panel shows, as plain data: a title and sections of
// rows. Each project builds its own from its world (its row of the project
// table) without a renderer; the panel layout turns it into sprites and text.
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

// What the user points the inspector at in a scene: the ground point of the
// last click on the scene (none before one; forgotten when the project
// changes), the ground point under the cursor now, and the agent a click
// picked out, which a project keeps by type name and id so that the choice
// follows the agent and lapses when it goes.
struct InspectSelection {
    struct AgentRef {
        std::string type;
        uint64_t id = 0;
    };
    std::optional<glm::vec3> clicked;
    std::optional<glm::vec3> hovered;
    // Set by a new click; the project's inspection picks its agent then and clears it.
    bool click_unread = false;
    std::optional<AgentRef> agent;
    // What the project's content was last read at (its own count, such as tree
    // files read again); a project that finds it moved on sets `announce`, and
    // the inspector then logs the content as it logs a selection.
    uint64_t seen_version = 0;
    bool announce = false;
};
