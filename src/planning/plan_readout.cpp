/*
 * Builds the inspector's view of the planner. PlanTracker keeps the full plan while the planner's
 * own copy shrinks, and NarrationLog keeps recent lines; inspect_plan joins both with the
 * planner's decomposition and predictions and the music inputs. The tracker learns of progress
 * only through observe, so that has to run after steps are taken for the view to be current.
 */
#include "planning/plan_readout.h"

#include <algorithm>
#include <cstdio>

#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "music/ngram_file.h"
#include "planning/htn_planner.h"
#include "planning/plan_listing.h"

void PlanTracker::observe(const Terrain* map, const tfd_cpp::Plan& remaining, const std::string& plan_text)
{
    // A plan made again with the same text is caught by its length: with 5 steps made and 3 left,
    // a jump back to 5 rebuilds the list.
    if (plan_text != text || remaining.size() > remaining_count) {
        text = plan_text;
        lines.clear();
        for (const tfd_cpp::PlanStep& step : remaining) {
            // Tile names are read now and kept, so plates that change later don't alter the
            // listing; a step without a cell shows its task name.
            lines.push_back(tfd_cpp::PlanStepLine(map, step).value_or(step.task.name));
        }
    }
    remaining_count = remaining.size();
}

// Counts back from the end: with 5 lines and 3 steps left, 5 - 3 - 1 gives index 1, the second
// step. With all 5 left nothing was taken yet, and the early return also keeps the unsigned
// subtraction from wrapping.
std::optional<size_t> PlanTracker::current_step() const
{
    if (remaining_count >= lines.size()) {
        return std::nullopt;
    }
    return lines.size() - remaining_count - 1;
}

void NarrationLog::add(std::string_view line)
{
    // A plan's text comes as one narration with a line per step.
    size_t begin = 0;
    // When no newline is left, `end` becomes the size and `begin` passes it, which ends the loop.
    // Empty pieces are dropped.
    while (begin <= line.size()) {
        size_t end = line.find('\n', begin);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        if (end > begin) {
            kept.emplace_back(line.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    while (kept.size() > capacity) {
        kept.pop_front();
    }
}

std::vector<MusicBar> music_bars(const MusicInputs& inputs, size_t plan_steps_left)
{
    // Indices run from 0 to range - 1, so index 3 of 5 gives 3 / 4 = 0.75. A range of 1 or less
    // gives 0 instead of dividing by zero, and a cell off the map is clamped.
    auto fraction = [](int value, int range) {
        return range > 1 ? std::clamp(static_cast<float>(value) / static_cast<float>(range - 1), 0.0f, 1.0f) : 0.0f;
    };
    auto cell = [](const MusicCell& c) { return " [" + std::to_string(c.row) + ", " + std::to_string(c.col) + "]"; };
    const int rows = inputs.mapRows;
    const int cols = inputs.mapCols;
    return {
        {"agent row" + cell(inputs.agentCell), fraction(inputs.agentCell.row, rows)},
        {"agent col", fraction(inputs.agentCell.col, cols)},
        {"predicted row" + cell(inputs.predictedCell), fraction(inputs.predictedCell.row, rows)},
        {"predicted col", fraction(inputs.predictedCell.col, cols)},
        {"exit row" + cell(inputs.exitCell), fraction(inputs.exitCell.row, rows)},
        {"exit col", fraction(inputs.exitCell.col, cols)},
        {"plan left " + std::to_string(plan_steps_left) + " of " + std::to_string(inputs.maxPlanLength),
         inputs.maxPlanLength > 0
             ? std::clamp(static_cast<float>(plan_steps_left) / static_cast<float>(inputs.maxPlanLength), 0.0f, 1.0f)
             : 0.0f},
    };
}

std::vector<std::string> music_pattern_lines(const MusicGenerator& generator)
{
    std::vector<std::string> out;
    for (const NgramSource& source : kNgramSources) {
        std::string name = source.file_name;
        // Without a dot rfind gives npos, and substr then keeps the whole name.
        name = name.substr(0, name.rfind('.'));
        const int pattern = generator.ChannelPattern(source.channel);
        out.push_back(name + " (channel " + std::to_string(source.channel) + "): pattern " +
                      (pattern < 0 ? std::string("-") : std::to_string(pattern)));
    }
    return out;
}

Inspection inspect_plan(const HTNPlanner& planner, const PlanTracker& tracker, const NarrationLog& narration,
                        const MusicInputs& inputs, const MusicGenerator* generator)
{
    Inspection view;
    view.title = "Planner";
    InspectionSection plan{"Plan", {}};
    const std::optional<size_t> current = tracker.current_step();
    const std::vector<std::string>& steps = tracker.steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        // Without a current step no row is done or marked. The last step stays marked once the
        // plan is empty, as the tracker isn't told when it ends.
        const bool done = current && i < *current;
        plan.rows.push_back({.text = std::to_string(i + 1) + ". " + steps[i] + (done ? " (done)" : ""),
                             .marked = current && i == *current});
    }
    if (plan.rows.empty()) {
        plan.rows.push_back({.text = "(no plan)"});
    }
    InspectionSection decomposition{"Decomposition", {}};
    for (const tfd_cpp::DecompositionRow& row : planner.GetDecomposition()) {
        decomposition.rows.push_back({.text = row.text, .indent = row.depth});
    }
    if (decomposition.rows.empty()) {
        decomposition.rows.push_back({.text = "(no plan)"});
    }
    InspectionSection predictions{"Predictions", {}};
    for (const GridPos& cell : planner.GetPredictions()) {
        // Skipped entries don't count towards the three shown.
        if (cell == HTNPlanner::no_prediction) {
            continue;
        }
        predictions.rows.push_back({.text = "[" + std::to_string(cell.row) + ", " + std::to_string(cell.col) + "]"});
        if (predictions.rows.size() == 3) { // the three the music reads
            break;
        }
    }
    if (predictions.rows.empty()) {
        predictions.rows.push_back({.text = "(none)"});
    }
    InspectionSection music{"Music inputs", {}};
    for (MusicBar& bar : music_bars(inputs, planner.GetPlan().size())) {
        music.rows.push_back({.text = std::move(bar.label), .bar = bar.fraction});
    }
    if (generator) {
        for (std::string& line : music_pattern_lines(*generator)) {
            music.rows.push_back({.text = std::move(line)});
        }
    }
    InspectionSection story{"Narration", {}, true};
    for (const std::string& line : narration.lines()) {
        story.rows.push_back({.text = line});
    }
    view.sections.push_back(std::move(plan));
    view.sections.push_back(std::move(decomposition));
    view.sections.push_back(std::move(predictions));
    view.sections.push_back(std::move(music));
    view.sections.push_back(std::move(story));
    return view;
}
