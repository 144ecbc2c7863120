#include "music/line_generation.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/random.h"

std::vector<NoteEvent> LineCandidates(const ChannelEvents& events, int variant)
{
    std::vector<NoteEvent> candidates;
    for (const std::vector<NoteEvent>& pattern_events : events[variant]) {
        candidates.insert(candidates.end(), pattern_events.begin(), pattern_events.end());
    }
    return candidates;
}

std::vector<uint64_t> BaseWeights(const ChannelEvents& events, int variant, int pattern)
{
    std::vector<uint64_t> weights;
    for (int p = 0; p < kMusicPatterns; ++p) {
        weights.insert(weights.end(), events[variant][p].size(), p == pattern ? 60 : 1);
    }
    return weights;
}

std::vector<uint64_t> CandidateWeights(const std::vector<NoteEvent>& candidates,
                                       const std::vector<uint64_t>& base,
                                       const std::vector<NoteEvent>& context)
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
        if (context.size() >= 2 && candidates[(k + 2 * count - 2) % count] == context[context.size() - 2]) {
            ++matches;
        }
        weights[k] = base[k] * (1 + matches) * (1 + matches);
    }
    return weights;
}

std::vector<NoteEvent> GenerateLine(std::vector<NoteEvent> context, int channel, int variant, int pattern,
                                    const ChannelEvents& events, const WeightDraw& draw)
{
    const std::vector<NoteEvent> candidates = LineCandidates(events, variant);
    const std::vector<uint64_t> base = BaseWeights(events, variant, pattern);
    const uint8_t rest_channel = static_cast<uint8_t>(channel);

    std::vector<NoteEvent> line;
    uint64_t remaining = kLineDurationMs;
    while (remaining > 0) {
        const std::vector<uint64_t> weights = CandidateWeights(candidates, base, context);
        const uint64_t total = std::accumulate(weights.begin(), weights.end(), uint64_t{0});
        if (total == 0) {
            line.push_back(MakeRest(rest_channel, remaining));
            break;
        }
        const uint64_t r = draw(total);

        std::vector<size_t> order(candidates.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[a] > weights[b]; });
        size_t chosen = order.back();
        uint64_t running = 0;
        for (const size_t k : order) {
            running += weights[k];
            if (running >= r) {
                chosen = k;
                break;
            }
        }

        const NoteEvent& event = candidates[chosen];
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

std::vector<NoteEvent> GenerateLine(std::vector<NoteEvent> context, int channel, int variant, int pattern,
                                    const ChannelEvents& events)
{
    return GenerateLine(std::move(context), channel, variant, pattern, events, [](uint64_t total) {
        return std::uniform_int_distribution<uint64_t>(1, total)(random_generator);
    });
}
