#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "music/ngram_file.h"
#include "music/note_event.h"

// Length of every generated line, in music milliseconds.
constexpr uint64_t kLineDurationMs = 4000;

// The candidates of one channel and variant: the events of patterns 0 to 3 in
// file order. The candidate before the first is the last (the list wraps).
std::vector<NoteEvent> LineCandidates(const ChannelEvents& events, int variant);
// The base weight of each candidate: 60 in `pattern`, 1 elsewhere.
std::vector<uint64_t> BaseWeights(const ChannelEvents& events, int variant, int pattern);

// Each candidate's base weight times (1 + m)², m counting how many of the
// candidate's two predecessors equal the context's last two events. Events of
// duration 0 weigh 0: they could never use up a line's time.
std::vector<uint64_t> CandidateWeights(const std::vector<NoteEvent>& candidates,
                                       const std::vector<uint64_t>& base,
                                       const std::vector<NoteEvent>& context);

// A uniform integer in [1, total].
using WeightDraw = std::function<uint64_t(uint64_t total)>;

// Samples a line of exactly 4000 ms for `channel` from the n-gram material,
// continuing `context` (earlier events, oldest first). When the chosen event
// does not fit in what is left, or nothing can be chosen, a rest on `channel`
// fills the remainder.
std::vector<NoteEvent> GenerateLine(std::vector<NoteEvent> context, int channel, int variant, int pattern,
                                    const ChannelEvents& events, const WeightDraw& draw);
std::vector<NoteEvent> GenerateLine(std::vector<NoteEvent> context, int channel, int variant, int pattern,
                                    const ChannelEvents& events);
