#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scaffold/inspection.h"

// The recent values of an inspection's bars (the Final Project's music
// inputs), for plotting them over time: a sample every `interval` seconds of
// simulated time, the last `span` seconds kept. A bar is known by its
// section and its place among the section's bars, since its label carries
// its value.
class BarHistory {
public:
    static constexpr double span = 60.0;
    static constexpr double interval = 0.5;

    // Takes the bars of `view` at simulated time `now` (seconds), when a
    // sample is due. Time running backwards (a new run) starts afresh.
    void sample(const Inspection& view, double now);
    void clear();

    // The kept values of the `index`-th bar of `heading`, oldest first.
    const std::vector<float>& values(const std::string& heading, size_t index) const;

private:
    std::map<std::pair<std::string, size_t>, std::vector<float>> bars;
    double last = -1.0;
};
