#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// One musical event: a chord, a single note or a rest, on one MIDI channel.
struct NoteEvent {
    // (note, velocity) pairs struck together; velocity 0 sounds nothing.
    std::vector<std::pair<uint8_t, uint8_t>> notes;
    uint8_t channel = 0;
    // Music milliseconds (the sequencer runs music time at a tempo scale).
    uint64_t durationMs = 0;
};

// Equal channels, equal durations and the same pairs the same number of times,
// in any order.
bool operator==(const NoteEvent& a, const NoteEvent& b);

// The single pair (0, 0) for the given time.
NoteEvent MakeRest(uint8_t channel, uint64_t durationMs);
