#include "pathfinding/grid_search.h"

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
    out.estimate = record.f - out.given;
    if (record.parent >= 0) {
        out.parent = cell_of(record.parent);
    }
    return out;
}
