#include "pathfinding/grid_search.h"

int32_t GridSearch::pop_open()
{
    while (!heap.empty()) {
        const Entry top = heap.front();
        const Entry last = heap.back();
        heap.pop_back();
        const size_t count = heap.size();
        if (count > 0) {
            size_t i = 0;
            for (size_t child = 1; child < count; child = 2 * i + 1) {
                // Branch-free choice of the smaller child: the comparison outcome is unpredictable.
                child += size_t(child + 1 < count) & size_t(heap[child + 1 < count ? child + 1 : child].key < heap[child].key);
                if (last.key <= heap[child].key) {
                    break;
                }
                heap[i] = heap[child];
                i = child;
            }
            heap[i] = last;
        }
        const Record& record = table[size_t(top.cell)];
        if (record.mark == mark(OPEN) && uint32_t(top.key >> 32) == order_bits(record.f)) {
            return top.cell;
        }
    }
    return -1;
}

void GridSearch::build_path(std::vector<GridPos>& path) const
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
