/*
 * Builds a line of music by repeated weighted random choice among the events of one variant. The
 * constructor joins all patterns into one candidate list, numbers equal events as one kind and
 * records which candidates follow each kind. Pick uses these ascending lists to count the members
 * of each weight class by binary search instead of weighing every candidate, and Generate calls it
 * with the kinds of the last two events until the line's time is used up. Weights computes the
 * same weighting candidate by candidate.
 */
#include "music/line_generation.h"

#include <algorithm>
#include <random>

#include "engine/process_context.h"
#include "engine/random.h"

namespace {

// The six weight classes in the order of the walk, heaviest first: base 60
// (the line's pattern) before base 1, and within each more matches first.
struct WeightClass {
    uint64_t weight;
    int matches;
    bool in_pattern;
};
// Each weight is the base times the square of matches + 1, so 60 * 3 * 3 = 540 and 1 * 2 * 2 = 4.
constexpr std::array<WeightClass, 6> kWalkOrder{{
    {540, 2, true}, {240, 1, true}, {60, 0, true}, {9, 2, false}, {4, 1, false}, {1, 0, false}}};

// How many of the ascending `positions` lie below `x`; none without a list.
uint32_t CountBelow(const std::vector<uint32_t>* positions, uint32_t x)
{
    if (!positions) {
        return 0;
    }
    // The binary search needs ascending positions, which holds because the constructor appends
    // them with k rising.
    return static_cast<uint32_t>(std::lower_bound(positions->begin(), positions->end(), x) - positions->begin());
}

} // namespace

uint64_t DrawWeight(uint64_t total)
{
    // Both ends are included, so total must be at least 1; Pick returns before drawing when it is
    // 0.
    return std::uniform_int_distribution<uint64_t>(1, total)(context().random);
}

LineSource::LineSource(const ChannelEvents& events, int variant)
{
    for (int p = 0; p < kMusicPatterns; ++p) {
        // Pattern p covers the half-open range from pattern_start[p] to pattern_start[p + 1].
        // Patterns of 3, 0 and 2 events start at 0, 3 and 3, and the extra entry after the loop
        // closes the last one.
        pattern_start[p] = static_cast<uint32_t>(candidates.size());
        candidates.insert(candidates.end(), events[variant][p].begin(), events[variant][p].end());
    }
    pattern_start[kMusicPatterns] = static_cast<uint32_t>(candidates.size());
    const uint32_t count = static_cast<uint32_t>(candidates.size());

    kinds.reserve(count);
    for (const NoteEvent& event : candidates) {
        std::vector<std::pair<uint8_t, uint8_t>> notes = event.notes;
        // Sorting makes the kind independent of the order in which an event lists its notes.
        // KindOf has to sort the same way to find it.
        std::sort(notes.begin(), notes.end());
        // The map's size before the insertion becomes the new kind's number, so kinds run from 0
        // without gaps; a known event keeps its number.
        const auto [entry, added] = kind_of_event.try_emplace({event.channel, event.durationMs, std::move(notes)},
                                                              static_cast<uint32_t>(kind_of_event.size()));
        kinds.push_back(entry->second);
    }

    after_kind.resize(kind_of_event.size());
    second_after_kind.resize(kind_of_event.size());
    playable_before.assign(count + 1, 0);
    for (uint32_t k = 0; k < count; ++k) {
        const bool playable = candidates[k].durationMs > 0;
        // Running count: durations 100, 0 and 50 give 0, 1, 1, 2.
        playable_before[k + 1] = playable_before[k] + (playable ? 1 : 0);
        // An event without duration would never shorten the time left in Generate, so it enters no
        // list. Its kind still counts as the predecessor of the candidates after it.
        if (!playable) {
            continue;
        }
        // Predecessors wrap around: with 5 candidates, number 0 follows 4 and, two back, 3. Adding
        // count first keeps the unsigned subtraction from going below zero.
        const uint32_t first = kinds[(k + count - 1) % count];
        const uint32_t second = kinds[(k + 2 * count - 2) % count];
        after_kind[first].push_back(k);
        second_after_kind[second].push_back(k);
        // The earlier kind sits in the high 32 bits and the nearer one in the low bits; Pick must
        // build its key in the same order.
        after_kind_pair[uint64_t{second} << 32 | first].push_back(k);
    }
}

uint32_t LineSource::KindOf(const NoteEvent& event) const
{
    std::vector<std::pair<uint8_t, uint8_t>> notes = event.notes;
    std::sort(notes.begin(), notes.end());
    const auto found = kind_of_event.find({event.channel, event.durationMs, std::move(notes)});
    // An event equal to no candidate gets kNoKind, which the callers treat as matching nothing.
    return found == kind_of_event.end() ? kNoKind : found->second;
}

std::vector<uint64_t> LineSource::Weights(int pattern, const std::vector<NoteEvent>& context) const
{
    const uint32_t last = context.empty() ? kNoKind : KindOf(context.back());
    const uint32_t before_last = context.size() >= 2 ? KindOf(context[context.size() - 2]) : kNoKind;
    const size_t count = candidates.size();
    std::vector<uint64_t> weights(count, 0);
    for (size_t k = 0; k < count; ++k) {
        if (candidates[k].durationMs == 0) {
            continue;
        }
        const bool in_pattern = pattern >= 0 && pattern < kMusicPatterns && k >= pattern_start[pattern] &&
                                k < pattern_start[pattern + 1];
        const uint64_t matches = (last != kNoKind && kinds[(k + count - 1) % count] == last ? 1 : 0) +
                                 (before_last != kNoKind && kinds[(k + 2 * count - 2) % count] == before_last ? 1 : 0);
        // The six possible results are the weights in kWalkOrder. Change both together, or Pick
        // would draw by a different weighting.
        weights[k] = (in_pattern ? 60 : 1) * (1 + matches) * (1 + matches);
    }
    return weights;
}

uint32_t LineSource::Pick(uint32_t last, uint32_t before_last, uint32_t first, uint32_t end,
                          const WeightDraw& draw) const
{
    // Kinds other than kNoKind index these vectors directly, so they must come from this same
    // LineSource.
    const std::vector<uint32_t>* after_last = last == kNoKind ? nullptr : &after_kind[last];
    const std::vector<uint32_t>* second_after = before_last == kNoKind ? nullptr : &second_after_kind[before_last];
    const std::vector<uint32_t>* after_both = nullptr;
    if (after_last && second_after) {
        const auto found = after_kind_pair.find(uint64_t{before_last} << 32 | last);
        after_both = found == after_kind_pair.end() ? nullptr : &found->second;
    }
    // How many playable candidates below x have `matches` matches.
    const auto below = [&](int matches, uint32_t x) -> uint64_t {
        const uint64_t both = CountBelow(after_both, x);
        // A candidate in both lists is counted twice in the sum, hence the double subtraction:
        // lists of 5 and 4 sharing 3 leave 3 with exactly one match.
        const uint64_t one = CountBelow(after_last, x) + CountBelow(second_after, x) - 2 * both;
        if (matches == 2) {
            return both;
        }
        return matches == 1 ? one : playable_before[x] - one - both;
    };
    // The j-th (from 0) candidate with `matches` matches in [from, to), which holds more than j.
    const auto select = [&](int matches, uint32_t from, uint32_t to, uint64_t j) {
        // Counting from the start of the list turns the j-th match in the range into an overall
        // rank. If 8 is the smallest x with that many matches below it, the match itself is
        // candidate 7.
        const uint64_t wanted = below(matches, from) + j + 1;
        uint32_t low = from + 1;
        uint32_t high = to; // the smallest x with below(matches, x) >= wanted
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (below(matches, middle) >= wanted) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low - 1;
    };

    // Members of each class: in the pattern, or before and after it.
    const uint32_t count = static_cast<uint32_t>(candidates.size());
    std::array<uint64_t, kWalkOrder.size()> members{};
    std::array<uint64_t, kWalkOrder.size()> ahead{}; // those before the pattern
    uint64_t total = 0;
    for (size_t c = 0; c < kWalkOrder.size(); ++c) {
        const int m = kWalkOrder[c].matches;
        // For an unknown pattern first and end are both 0, so the pattern classes are empty and
        // every playable candidate counts as outside.
        if (kWalkOrder[c].in_pattern) {
            members[c] = below(m, end) - below(m, first);
        } else {
            ahead[c] = below(m, first);
            members[c] = ahead[c] + below(m, count) - below(m, end);
        }
        total += members[c] * kWalkOrder[c].weight;
    }
    if (total == 0) {
        // One past the last index means that nothing can be chosen; Generate tests for it.
        return count;
    }

    const uint64_t r = draw(total);
    uint64_t running = 0;
    for (size_t c = 0; c < kWalkOrder.size(); ++c) {
        const uint64_t weight = kWalkOrder[c].weight;
        // With one member of weight 540 and two of 240, r = 800 passes the first class, leaving
        // running at 540. Then j = (800 - 540 - 1) / 240 = 1, the second member.
        if (r > running + members[c] * weight) {
            running += members[c] * weight;
            continue;
        }
        const int m = kWalkOrder[c].matches;
        const uint64_t j = (r - running - 1) / weight;
        if (kWalkOrder[c].in_pattern) {
            return select(m, first, end, j);
        }
        // Members outside the pattern are numbered through both parts, so those after it start at
        // ahead[c].
        return j < ahead[c] ? select(m, 0, first, j) : select(m, end, count, j - ahead[c]);
    }
    return count; // a draw above the total
}

std::vector<NoteEvent> LineSource::Generate(const std::vector<NoteEvent>& context, int channel, int pattern,
                                            const WeightDraw& draw) const
{
    const uint8_t rest_channel = static_cast<uint8_t>(channel);
    const bool known_pattern = pattern >= 0 && pattern < kMusicPatterns;
    const uint32_t first = known_pattern ? pattern_start[pattern] : 0;
    const uint32_t end = known_pattern ? pattern_start[pattern + 1] : 0;
    // Only the kinds of the last two events of the context matter; each pick becomes the last.
    uint32_t last = context.empty() ? kNoKind : KindOf(context.back());
    uint32_t before_last = context.size() >= 2 ? KindOf(context[context.size() - 2]) : kNoKind;

    std::vector<NoteEvent> line;
    uint64_t remaining = kLineDurationMs;
    while (remaining > 0) {
        const uint32_t chosen = Pick(last, before_last, first, end, draw);
        if (chosen == candidates.size()) { // nothing to choose from
            line.push_back(MakeRest(rest_channel, remaining));
            break;
        }
        const NoteEvent& event = candidates[chosen];
        // A pick that is too long ends the line with a rest for the remaining time; no shorter
        // event is tried. This check also keeps the subtraction below from wrapping.
        if (event.durationMs > remaining) {
            line.push_back(MakeRest(rest_channel, remaining));
            break;
        }
        line.push_back(event);
        // Has to run before last is overwritten, or both would name the new event.
        before_last = last;
        last = kinds[chosen];
        remaining -= event.durationMs;
    }
    return line;
}

std::vector<NoteEvent> GenerateLine(const std::vector<NoteEvent>& context, int channel, int variant, int pattern,
                                    const ChannelEvents& events, const WeightDraw& draw)
{
    // Copies and indexes the whole variant on each call; one LineSource can serve many lines of
    // the same variant, since Generate leaves it unchanged.
    return LineSource(events, variant).Generate(context, channel, pattern, draw);
}

std::vector<NoteEvent> GenerateLine(const std::vector<NoteEvent>& context, int channel, int variant, int pattern,
                                    const ChannelEvents& events)
{
    // DrawWeight takes its numbers from the process context's random generator, so these lines
    // advance that shared state.
    return GenerateLine(context, channel, variant, pattern, events, DrawWeight);
}
