#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "music/ngram_file.h"
#include "music/note_event.h"

// Length of every generated line, in music milliseconds.
constexpr uint64_t kLineDurationMs = 4000;

// A uniform integer in [1, total].
using WeightDraw = std::function<uint64_t(uint64_t total)>;
// The draw of the music: the shared random generator.
uint64_t DrawWeight(uint64_t total);

// The n-gram material of one channel and variant, indexed for sampling lines.
//
// The candidates are the events of patterns 0 to 3 in file order; the
// candidate before the first is the last (the list wraps). For a line of
// pattern d, a candidate weighs its base (60 in pattern d, 1 elsewhere, 0 for
// an event of duration 0, which could never use up a line's time) times
// (1 + m)², m counting how many of the candidate's two predecessors equal the
// context's last two events. Each pick draws r in [1, total weight] and walks
// the candidates from the heaviest (file order among equal weights) until the
// running sum reaches r.
//
// Cost: the index is built once, in O(J log J) for J candidates. A line then
// takes at most 4,001 picks (every event that can be chosen lasts at least
// 1 ms of the 4,000, and the last pick may end the line with a rest), and each
// pick costs O(log² J), since the weights take only six values: every
// candidate is in one of six classes (in pattern d or not, m = 0, 1 or 2),
// counted and searched through sorted position lists by binary search instead
// of weighing and ordering all J candidates. Whatever the file, a line costs
// at most 4,001 × O(log² J) steps plus copying the events it returns.
class LineSource {
public:
    LineSource() = default;
    LineSource(const ChannelEvents& events, int variant);

    size_t CandidateCount() const { return candidates.size(); }
    // Every candidate's weight for a line of `pattern` after `context` (O(J)).
    std::vector<uint64_t> Weights(int pattern, const std::vector<NoteEvent>& context) const;

    // Samples a line of exactly 4000 ms for `channel`, continuing `context`
    // (earlier events, oldest first). When the chosen event does not fit in
    // what is left, or nothing can be chosen, a rest on `channel` fills the
    // remainder. The sampled events keep their own channel.
    std::vector<NoteEvent> Generate(const std::vector<NoteEvent>& context, int channel, int pattern,
                                    const WeightDraw& draw) const;

private:
    static constexpr uint32_t kNoKind = UINT32_MAX;
    using Positions = std::vector<uint32_t>;

    // The events equal to `event` share a kind; kNoKind when no candidate equals it.
    uint32_t KindOf(const NoteEvent& event) const;
    // One pick after context events of kinds `last` and `before_last`, for a
    // line of the pattern whose candidates are [first, end): one draw over
    // the total weight, and the candidate it falls on; the candidate count
    // when every weight is 0 (nothing is drawn then).
    uint32_t Pick(uint32_t last, uint32_t before_last, uint32_t first, uint32_t end, const WeightDraw& draw) const;

    std::vector<NoteEvent> candidates;
    std::vector<uint32_t> kinds;
    // Candidates [pattern_start[p], pattern_start[p + 1]) come from pattern p.
    std::array<uint32_t, kMusicPatterns + 1> pattern_start{};
    // playable_before[x]: how many of candidates 0 .. x - 1 last longer than 0 ms.
    Positions playable_before;
    // Among the playable candidates, in ascending order: those whose
    // predecessor is of kind c, whose second predecessor is, and those whose
    // two predecessors are of the kinds (second << 32 | first).
    std::vector<Positions> after_kind;
    std::vector<Positions> second_after_kind;
    std::unordered_map<uint64_t, Positions> after_kind_pair;
    // Channel, duration and the sorted pairs of each kind.
    std::map<std::tuple<uint8_t, uint64_t, std::vector<std::pair<uint8_t, uint8_t>>>, uint32_t> kind_of_event;
};

// GenerateLine through a LineSource built for this one line (tests and tools;
// the music generator keeps its sources).
std::vector<NoteEvent> GenerateLine(const std::vector<NoteEvent>& context, int channel, int variant, int pattern,
                                    const ChannelEvents& events, const WeightDraw& draw);
std::vector<NoteEvent> GenerateLine(const std::vector<NoteEvent>& context, int channel, int variant, int pattern,
                                    const ChannelEvents& events);
