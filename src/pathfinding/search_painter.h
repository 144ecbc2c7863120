#pragma once
#include <cstdint>

// Where a search reports its work for debug colouring: `opened` for a cell
// that joins the frontier (blue), `closed` for one that has been dealt with
// (yellow). A default painter paints nothing; `to(target)` forwards to any
// object with opened(row, col) and closed(row, col), which must outlive it.
// Not virtual: a search calls it per node, and one that paints nothing costs
// a predictable branch (the grid search skips even that, see paints()).
class SearchPainter {
public:
    SearchPainter() = default;

    template <class Target>
    static SearchPainter to(Target& target)
    {
        SearchPainter painter;
        painter.target = &target;
        painter.forward = [](void* t, int32_t row, int32_t col, bool open) {
            if (open) {
                static_cast<Target*>(t)->opened(row, col);
            } else {
                static_cast<Target*>(t)->closed(row, col);
            }
        };
        return painter;
    }

    bool paints() const { return target != nullptr; }
    void opened(int32_t row, int32_t col)
    {
        if (target) {
            forward(target, row, col, true);
        }
    }
    void closed(int32_t row, int32_t col)
    {
        if (target) {
            forward(target, row, col, false);
        }
    }

private:
    void* target = nullptr;
    void (*forward)(void*, int32_t, int32_t, bool) = nullptr;
};
