/*
 * Reads out a search without changing it. The cell table tells whether a cell was listed in the
 * current generation and with which g and f, but whether it is still open has to be worked out
 * from the open list's entries. path_cost() builds on record_of() for this.
 */
#include "pathfinding/grid_search.h"

#include <algorithm>

std::optional<GridSearch::NodeRecord> GridSearch::record_of(GridPos cell) const
{
    if (start_index < 0 || cell.row < 0 || cell.row >= rows || cell.col < 0 || cell.col >= cols) {
        return std::nullopt;
    }
    const Cell& record = table[size_t(index_of(cell))];
    if (uint32_t(record.reached >> 32) != generation) {
        return std::nullopt;
    }
    // Open exactly while an entry with the record's f is still listed.
    const uint32_t current_f = order_bits(record.f);
    auto is_current = [&](const Entry& entry) {
        // Both cell and f must match: other cells can share the f, and stale entries of this cell
        // carry an older one.
        return entry.key != no_key && entry.cell == cell && uint32_t(entry.key >> 32) == current_f;
    };
    bool open = is_current(set_aside);
    for (size_t i = 0; !open && i < heap_count; ++i) {
        open = is_current(heap[i]);
    }
    NodeRecord out;
    out.open = open;
    out.given = g_of(record);
    out.total = record.f;
    // This is the weighted estimate: with g 3, h 4 and weight 2, f is 11 and the estimate 8.
    out.estimate = record.f - out.given;
    if (record.parent >= 0) {
        out.parent = cell_of(record.parent);
    }
    return out;
}

std::optional<float> GridSearch::path_cost() const
{
    if (goal_index < 0) {
        return std::nullopt;
    }
    const std::optional<NodeRecord> goal = record_of(cell_of(goal_index));
    // A goal that is listed but still open has not been expanded, so it gives no cost yet.
    return goal && !goal->open ? std::optional<float>(goal->given) : std::nullopt;
}

OpenListView GridSearch::open_list(size_t limit) const
{
    std::vector<Entry> current;
    if (start_index >= 0) {
        auto take = [&](const Entry& entry) {
            if (entry.key == no_key) {
                return;
            }
            const Cell& record = table[size_t(index_of(entry.cell))];
            if (uint32_t(record.reached >> 32) == generation && uint32_t(entry.key >> 32) == order_bits(record.f)) {
                current.push_back(entry);
            }
        };
        take(set_aside);
        for (size_t i = 0; i < heap_count; ++i) {
            take(heap[i]);
        }
    }
    OpenListView view;
    // Counts all current entries, even those beyond `limit`.
    view.size = current.size();
    const size_t shown = std::min(limit, current.size());
    // Sorts copies, so the heap stays intact; equal f falls back on the push number in the key's
    // low half.
    std::partial_sort(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(shown), current.end(),
                      [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (size_t i = 0; i < shown; ++i) {
        const Cell& record = table[size_t(index_of(current[i].cell))];
        view.best.push_back({current[i].cell, g_of(record), record.f});
    }
    return view;
}
