#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scaffold/inspection.h"
#include "planning/tfd_records.h"

class HTNPlanner;
class Terrain;
class MusicGenerator;
struct MusicInputs;

// The planner drops each step from its plan as it hands the step to the
// agent. The tracker remembers the plan as made, so the step being carried
// out can be shown above the ones still to come.
class PlanTracker {
public:
    // Takes the planner's current plan and its text: a new text or a longer
    // plan is a new plan, a shorter one means steps were taken.
    void observe(const Terrain* map, const tfd_cpp::Plan& remaining, const std::string& plan_text);

    // The plan as made, one line per step.
    const std::vector<std::string>& steps() const { return lines; }
    // Index into steps() of the step being carried out; none before the first.
    std::optional<size_t> current_step() const;

private:
    std::string text;
    std::vector<std::string> lines;
    size_t remaining_count = 0;
};

// The newest narration lines, oldest first; the oldest go past `capacity`.
class NarrationLog {
public:
    explicit NarrationLog(size_t capacity = 200) : capacity(capacity) {}
    void add(std::string_view line);
    const std::deque<std::string>& lines() const { return kept; }

private:
    size_t capacity;
    std::deque<std::string> kept;
};

// A music input as a labelled fraction of its range.
struct MusicBar {
    std::string label;
    float fraction = 0.0f;
};
std::vector<MusicBar> music_bars(const MusicInputs& inputs, size_t plan_steps_left);

// "Synth (channel 0): pattern 2", one row for each channel of n-gram
// material, in loading order; "pattern -" before the first pattern.
std::vector<std::string> music_pattern_lines(const MusicGenerator& generator);

// With a music generator, the music section also lists each channel's pattern.
Inspection inspect_plan(const HTNPlanner& planner, const PlanTracker& tracker, const NarrationLog& narration,
                        const MusicInputs& inputs, const MusicGenerator* generator = nullptr);
