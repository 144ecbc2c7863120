#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "world/grid_pos.h"

class Terrain;

// Wall strokes on the terrain's current map, undone and redone whole. A
// stroke paints walls or clears them along the cells the cursor passes,
// joining two cursor positions by a line so that a fast drag leaves no gaps;
// cells a stroke must keep open (the agent's cell, the goal) are skipped.
class MapEditor {
public:
    explicit MapEditor(Terrain& terrain) : terrain(terrain) {}

    // Cells no stroke may wall; asked for every cell a wall stroke reaches.
    void set_kept_open(std::function<bool(GridPos)> kept) { kept_open = std::move(kept); }

    // Starts a stroke that makes walls (`wall`) or open cells; ends one still running.
    void begin_stroke(bool wall);
    // Paints the cells from the stroke's last cell to `cell` (only `cell` at
    // first); cells off the map are skipped.
    void stroke_to(GridPos cell);
    // Ends the stroke. True when it changed some cell; it is then the one undo() takes back.
    bool end_stroke();
    // The cursor left the map: the next cell starts a new line rather than joining the last.
    void lift() { last.reset(); }
    bool in_stroke() const { return stroke.has_value(); }

    // Take back the last stroke or do the last undone one again; false when there is none.
    bool undo();
    bool redo();
    size_t undo_count() const { return done.size(); }
    size_t redo_count() const { return undone.size(); }

    // Forgets every stroke, the running one included (its cells stay as painted): for a new map.
    void forget();

private:
    struct Stroke {
        bool wall = true;
        std::vector<GridPos> cells; // the cells it changed, in order
    };

    void paint(GridPos cell);
    void apply(const Stroke& done_stroke, bool forward);
    // Applies the last stroke of `from` (forwards: as drawn; else taken back) and moves it to `to`.
    bool replay_last(std::vector<Stroke>& from, std::vector<Stroke>& to, bool forward);

    Terrain& terrain;
    std::function<bool(GridPos)> kept_open;
    std::optional<Stroke> stroke;
    std::optional<GridPos> last;
    std::vector<Stroke> done;
    std::vector<Stroke> undone;
};
