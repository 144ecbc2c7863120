/*
 * Turns the analysis layers' values at one cell into text rows and colour swatches for an
 * inspection view. read_layers() collects a reading for each enabled layer, paired with the
 * meaning of 0 and 1 from a fixed table, and inspect_layers() formats these into a value section
 * and a legend. The hide-and-seek sightings are read separately by read_sightings() and passed in,
 * so they appear even when no cell is selected.
 */
#include "analysis/layer_readout.h"

#include <array>
#include <cstdio>

#include "analysis/enemy_agent.h"
#include "analysis/project_three.h"
#include "world/terrain.h"

namespace {

// Holds views, not strings: the table's entries point to literals, but the fallback in
// meaning_of() carries the caller's name and must not outlive it.
struct LayerMeaning {
    std::string_view name;
    std::string_view zero;
    std::string_view one;
};

// What the ends of each analysis layer's scale mean.
constexpr std::array<LayerMeaning, 7> meanings{{
    {"Openness", "far from walls", "next to a wall or the edge"},
    {"Total Visibility", "sees no cell", "sees 160 cells or more"},
    {"Cell Visibility", "hidden from the player", "seen by the player"},
    {"Occupancy", "no influence", "full influence"},
    {"Agent Vision", "never seen", "in view now"},
    {"Fog of War", "clear", "fully covered"},
    {"Seek", "no belief (below 0: the enemy sees it)", "where the player was last seen"},
}};

// Matches the exact layer name, so renaming a layer without its table entry silently yields the
// "low" and "high" fallback.
LayerMeaning meaning_of(std::string_view name)
{
    for (const LayerMeaning& meaning : meanings) {
        if (meaning.name == name) {
            return meaning;
        }
    }
    return {name, "low", "high"};
}

template <class Layer>
void read_one(const Layer& layer, GridPos cell, std::vector<LayerReading>& out)
{
    // A layer may be smaller than the cell's position requires, and is then left out. Negative
    // coordinates are not checked here; inspect_layers() rules them out with is_on_map().
    if (!layer.is_enabled() || layer.get_row_count() <= cell.row || layer.get_column_count() <= cell.col) {
        return;
    }
    const LayerMeaning meaning = meaning_of(layer.get_name());
    out.push_back({layer.get_name(), layer.get_value(cell), layer.colours.positive, layer.colours.negative,
                   meaning.zero, meaning.one});
}

} // namespace

std::vector<LayerReading> read_layers(const Terrain& terrain, GridPos cell)
{
    // The order of these calls is the order of the rows in both the value section and the legend.
    std::vector<LayerReading> out;
    read_one(terrain.openness_layer, cell, out);
    read_one(terrain.total_visibility_layer, cell, out);
    read_one(terrain.cell_visibility_layer, cell, out);
    read_one(terrain.occupancy_layer, cell, out);
    read_one(terrain.agent_vision_layer, cell, out);
    read_one(terrain.fog_of_war_layer, cell, out);
    read_one(terrain.seek_layer, cell, out);
    return out;
}

namespace {

void add_sightings(const std::optional<SightingReadout>& sightings, Inspection& view)
{
    // No value means no section at all, unlike a count of 0, which shows "Never seen".
    if (!sightings) {
        return;
    }
    InspectionSection hunt{"Hide and seek", {}};
    hunt.rows.push_back({.text = "Sightings: " + std::to_string(sightings->count)});
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Last seen at %.2f s", static_cast<double>(sightings->last_time));
    // The count decides, because the time is 0 before the first sighting and would read as "Last
    // seen at 0.00 s".
    hunt.rows.push_back({.text = sightings->count > 0 ? std::string(buffer) : std::string("Never seen")});
    view.sections.push_back(std::move(hunt));
}

} // namespace

// Gives a value only while hide-and-seek is on and an enemy exists.
std::optional<SightingReadout> read_sightings(const ProjectThree& project)
{
    const EnemyAgent* enemy = project.get_enemy();
    if (!project.is_hide_and_seek_on() || !enemy) {
        return std::nullopt;
    }
    return SightingReadout{.count = enemy->get_sighting_count(), .last_time = enemy->get_last_sighting_time()};
}

Inspection inspect_layers(const Terrain& terrain, const std::optional<GridPos>& cell,
                          const std::optional<SightingReadout>& sightings)
{
    Inspection view;
    view.title = "Layers";
    // The optional is tested first, so it is dereferenced only when it holds a cell.
    if (!cell || !terrain.is_on_map(*cell)) {
        view.sections.push_back({"", {{.text = "Point at or click a cell."}}});
        add_sightings(sightings, view);
        return view;
    }
    const std::vector<LayerReading> readings = read_layers(terrain, *cell);
    // For a blocked cell at row 3, column 7 the title is "Cell [3, 7] wall".
    InspectionSection values{"Cell [" + std::to_string(cell->row) + ", " + std::to_string(cell->col) + "]" +
                                 (terrain.is_blocked(*cell) ? " wall" : ""),
                             {}};
    InspectionSection legend{"Legend", {}};
    char buffer[64];
    for (const LayerReading& reading : readings) {
        std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(reading.value));
        // The sign picks the swatch, with 0 counted as positive. The text is copied out of the
        // buffer, which the next reading overwrites.
        values.rows.push_back({.text = reading.name + ": " + buffer,
                               .swatch = reading.value >= 0.0f ? reading.positive : reading.negative});
        glm::vec4 full = reading.positive;
        // Full opacity in the legend, whatever alpha the layer's own colour has.
        full.w = 1.0f;
        legend.rows.push_back({.text = reading.name, .swatch = full});
        legend.rows.push_back({.text = "0: " + std::string(reading.zero_means), .indent = 1});
        legend.rows.push_back({.text = "1: " + std::string(reading.one_means), .indent = 1});
    }
    // Without readings the legend has no rows either, so this message stands alone and the legend
    // section is left out below.
    if (readings.empty()) {
        values.rows.push_back({.text = "No analysis layer is shown."});
    }
    view.sections.push_back(std::move(values));
    if (!legend.rows.empty()) {
        view.sections.push_back(std::move(legend));
    }
    add_sightings(sightings, view);
    return view;
}
