/*
 * Compares events regardless of the order of their pairs, and builds rests as one silent pair.
 */
#include "music/note_event.h"

#include <algorithm>

bool operator==(const NoteEvent& a, const NoteEvent& b)
{
    // Equal sizes are checked first because is_permutation below gets no end for b's pairs.
    if (a.channel != b.channel || a.durationMs != b.durationMs || a.notes.size() != b.notes.size()) {
        return false;
    }
    return std::is_permutation(a.notes.begin(), a.notes.end(), b.notes.begin());
}

NoteEvent MakeRest(uint8_t channel, uint64_t durationMs)
{
    return NoteEvent{{{0, 0}}, channel, durationMs};
}
