#pragma once
#include <atomic>
#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "world/grid_pos.h"
#include "world/layer_colours.h"

// Numbers the changes to every layer of the program: each change takes the
// next number, so a layer's revision is unlike any other layer's and changes
// with every change to it. A copied or assigned layer counts as changed.
inline uint64_t next_layer_revision()
{
    // Process-wide, so that no two layers of any two worlds share a number.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

struct LayerRevision {
    uint64_t value = next_layer_revision();

    LayerRevision() = default;
    LayerRevision(const LayerRevision&) {}
    LayerRevision& operator=(const LayerRevision&)
    {
        value = next_layer_revision();
        return *this;
    }
};

// One value per cell of the current map, stored row-major (row * cols + col),
// with a display name, the height of its cell instances, an on/off switch and
// a colouring rule. Rows and columns are -1 until the first resize.
template <typename T>
class CellLayer {
public:
    CellLayer(std::string name, float height) : name(std::move(name)), height(height) {}

    // The caller guarantees a cell on the map.
    T get_value(int32_t row, int32_t col) const { return values[index(row, col)].value; }
    T get_value(GridPos pos) const { return get_value(pos.row, pos.col); }
    // Writing the value a cell already holds changes nothing, the revision
    // included, so a scene may restate cells every update without making the
    // pather take the map again.
    void set_value(int32_t row, int32_t col, const T& value)
    {
        T& cell = values[index(row, col)].value;
        if (cell == value) {
            return;
        }
        cell = value;
        revision.value = next_layer_revision();
    }
    void set_value(GridPos pos, const T& value) { set_value(pos.row, pos.col, value); }

    void set_enabled(bool on)
    {
        enabled = on;
        revision.value = next_layer_revision();
    }
    bool is_enabled() const { return enabled; }

    // New dimensions; every cell gets `fill`.
    void resize(int32_t row_count, int32_t col_count, const T& fill)
    {
        rows = row_count;
        cols = col_count;
        const size_t count = rows > 0 && cols > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(cols) : 0;
        values.assign(count, Slot{fill});
        revision.value = next_layer_revision();
    }

    // Calls `callback(T&)` for every cell in storage order; the callback may change the value.
    template <typename Callback>
    void for_each_value(Callback&& callback)
    {
        for (Slot& slot : values) {
            callback(slot.value);
        }
        revision.value = next_layer_revision();
    }

    // Reads every value, row-major, without changing the layer.
    template <typename Callback>
    void visit_values(Callback&& callback) const
    {
        for (const Slot& slot : values) {
            callback(slot.value);
        }
    }

    const std::string& get_name() const { return name; }
    float get_height() const { return height; }
    int32_t get_row_count() const { return rows; }
    int32_t get_column_count() const { return cols; }
    // Changes, and is unlike that of any other layer, whenever a value, the
    // size or the on/off switch may have changed.
    uint64_t get_revision() const { return revision.value; }

    LayerColours<T> colours;

private:
    // Wrapping each value keeps std::vector<bool>'s packed form away, so
    // for_each_value can hand out real references for every value type.
    struct Slot {
        T value;
    };

    size_t index(int32_t row, int32_t col) const
    {
        assert(row >= 0 && row < rows && col >= 0 && col < cols);
        return static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col);
    }

    std::vector<Slot> values;
    std::string name;
    float height;
    int32_t rows = -1;
    int32_t cols = -1;
    bool enabled = false;
    LayerRevision revision;
};
