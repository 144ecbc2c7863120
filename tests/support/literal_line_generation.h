/*
 * Builds a line of note events by repeated weighted picks from the recorded events of one variant.
 * The candidates and their base weights are parallel lists, and each pick reweighs them by how
 * well the events before a candidate match the end of the context. The chosen event joins the
 * context, so it steers the next pick, until the line's duration is used up.
 */
#pragma once
// Line generation written as plainly as its definition reads: every pick
// weighs every candidate again, orders them from the heaviest and walks them.
// The program's sampler must make the same draws and pick the same events.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "music/line_generation.h"
#include "music/ngram_file.h"
#include "music/note_event.h"

namespace literal {

inline std::vector<NoteEvent> line_candidates(const ChannelEvents& events, int variant)
{
    std::vector<NoteEvent> candidates;
    for (const std::vector<NoteEvent>& pattern_events : events[variant]) {
        candidates.insert(candidates.end(), pattern_events.begin(), pattern_events.end());
    }
    return candidates;
}

inline std::vector<uint64_t> base_weights(const ChannelEvents& events, int variant, int pattern)
{
    std::vector<uint64_t> weights;
    for (int p = 0; p < kMusicPatterns; ++p) {
        // Must walk the patterns in the same order as line_candidates, so that weight k belongs to
        // candidate k.
        weights.insert(weights.end(), events[variant][p].size(), p == pattern ? 60 : 1);
    }
    return weights;
}

inline std::vector<uint64_t> candidate_weights(const std::vector<NoteEvent>& candidates,
                                               const std::vector<uint64_t>& base, const std::vector<NoteEvent>& context)
{
    const size_t count = candidates.size();
    std::vector<uint64_t> weights(count);
    for (size_t k = 0; k < count; ++k) {
        if (candidates[k].durationMs == 0) {
            continue;
        }
        uint64_t matches = 0;
        if (!context.empty() && candidates[(k + count - 1) % count] == context.back()) {
            ++matches;
        }
        // Adding 2 * count keeps the unsigned index from wrapping below zero even with a single
        // candidate: (0 + 2 - 2) % 1 = 0.
        if (context.size() >= 2 && candidates[(k + 2 * count - 2) % count] == context[context.size() - 2]) {
            ++matches;
        }
        // Zero, one or two matches multiply the base by 1, 4 or 9, so a candidate of the wanted
        // pattern with both matches weighs 60 * 9 = 540.
        weights[k] = base[k] * (1 + matches) * (1 + matches);
    }
    return weights;
}

inline std::vector<NoteEvent> generate_line(std::vector<NoteEvent> context, int channel, int variant, int pattern,
                                            const ChannelEvents& events, const WeightDraw& draw)
{
    const std::vector<NoteEvent> candidates = line_candidates(events, variant);
    const std::vector<uint64_t> base = base_weights(events, variant, pattern);
    const uint8_t rest_channel = static_cast<uint8_t>(channel);

    std::vector<NoteEvent> line;
    uint64_t remaining = kLineDurationMs;
    while (remaining > 0) {
        const std::vector<uint64_t> weights = candidate_weights(candidates, base, context);
        const uint64_t total = std::accumulate(weights.begin(), weights.end(), uint64_t{0});
        // Also covers an empty candidate list, for which order.back() below would be undefined.
        if (total == 0) {
            line.push_back(MakeRest(rest_channel, remaining));
            break;
        }
        const uint64_t r = draw(total);

        std::vector<size_t> order(candidates.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // Stable, so equal weights keep candidate order and the same draw gives the same event.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[a] > weights[b]; });
        size_t chosen = order.back();
        uint64_t running = 0;
        for (const size_t k : order) {
            running += weights[k];
            // With weights {1, 540, 60} the order is 1, 2, 0; a draw of 545 passes 540 and stops
            // at 600, choosing candidate 2.
            if (running >= r) {
                chosen = k;
                break;
            }
        }

        const NoteEvent& event = candidates[chosen];
        // An event that does not fit is dropped for a closing rest, which also keeps the unsigned
        // subtraction below from wrapping.
        if (event.durationMs > remaining) {
            line.push_back(MakeRest(rest_channel, remaining));
            break;
        }
        line.push_back(event);
        context.push_back(event);
        remaining -= event.durationMs;
    }
    return line;
}

} // namespace literal
