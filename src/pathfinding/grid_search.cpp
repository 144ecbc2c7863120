#include "pathfinding/grid_search.h"

void GridSearch::push_open(int32_t cell, int32_t parent, float f, float g)
{
    Record& record = table[cell];
    record.stamp = generation;
    record.sequence = next_sequence++;
    record.f = f;
    record.g = g;
    record.parent = parent;
    record.state = OPEN;
    heap.push_back({f, record.sequence, cell});
    std::push_heap(heap.begin(), heap.end(), after);
}

int32_t GridSearch::pop_open()
{
    while (!heap.empty()) {
        const Entry top = heap.front();
        std::pop_heap(heap.begin(), heap.end(), after);
        heap.pop_back();
        const Record& record = table[top.cell];
        // An entry is stale once its node was re-listed under a newer sequence number.
        if (record.state == OPEN && record.sequence == top.sequence) {
            return top.cell;
        }
    }
    return -1;
}

void GridSearch::build_path(std::vector<SearchCell>& path) const
{
    path.clear();
    if (goal_index < 0) {
        return;
    }
    // The walk ends at the start cell even if a negative weight ever re-listed
    // the start under a new parent, which would otherwise close a loop.
    int32_t at = goal_index;
    path.push_back(cell_of(at));
    while (at != start_index) {
        at = table[at].parent;
        if (at < 0) {
            break;
        }
        path.push_back(cell_of(at));
    }
    std::reverse(path.begin(), path.end());
}
