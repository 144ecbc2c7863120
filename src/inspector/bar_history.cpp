/*
 * Keeps a bounded series of values for each bar of an inspection, sampled by simulated time and
 * looked up by heading and position.
 */
#include "inspector/bar_history.h"

namespace {

// 60 seconds at one sample per 0.5 seconds make 120 values.
constexpr size_t capacity = static_cast<size_t>(BarHistory::span / BarHistory::interval);

} // namespace

void BarHistory::clear()
{
    bars.clear();
    last = -1.0;
}

void BarHistory::sample(const Inspection& view, double now)
{
    if (now < last) {
        clear();
    }
    if (last >= 0.0 && now < last + interval) {
        return;
    }
    // After a pause longer than the span, what was kept is too old to show.
    if (last >= 0.0 && now - last > span) {
        bars.clear();
    }
    last = now;
    for (const InspectionSection& section : view.sections) {
        size_t index = 0;
        for (const InspectionRow& row : section.rows) {
            if (!row.bar) {
                continue;
            }
            // `index` counts rows with a bar, so text rows between them do not shift the key.
            std::vector<float>& kept = bars[{section.heading, index++}];
            if (kept.size() == capacity) {
                kept.erase(kept.begin());
            }
            kept.push_back(*row.bar);
        }
    }
}

const std::vector<float>& BarHistory::values(const std::string& heading, size_t index) const
{
    // Static, so that the returned reference stays valid for an unknown bar.
    static const std::vector<float> none;
    const auto found = bars.find({heading, index});
    return found == bars.end() ? none : found->second;
}
