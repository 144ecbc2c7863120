/*
 * Applies a channel's level to its own copy of an event by changing notes in place, so the number
 * of notes and the duration stay as they were.
 */
#include "music/event_shaping.h"

#include <limits>

namespace {

// General MIDI percussion notes that need a drum level; the rest always sound.
float DrumThreshold(uint8_t note)
{
    switch (note) {
    case 36: return 0.1f;
    case 51: return 0.2f;
    case 42: case 45: return 0.3f;
    case 37: case 38: case 47: case 48: return 0.4f;
    case 55: case 57: return 0.6f;
    case 52: return 0.65f;
    default: return -std::numeric_limits<float>::infinity();
    }
}

} // namespace

NoteEvent ShapeEvent(NoteEvent event, int channel, float level, const UnitDraw& draw)
{
    if (channel == 2 || channel == 3) {
        for (auto& [note, velocity] : event.notes) {
            // At level 0.5 the factor is 0.8, so velocity 100 becomes 80; just above 0.01 it is
            // still about 60.
            velocity = level > 0.01f ? static_cast<uint8_t>(static_cast<int>(velocity * (0.4f * level + 0.6f)))
                                     : 0;
        }
    } else if (channel == 9) {
        for (auto& [note, velocity] : event.notes) {
            if (level < DrumThreshold(note)) {
                velocity = 0;
            }
        }
    } else {
        // Drawn before the level is looked at, so each event on these channels uses exactly one
        // draw.
        const float r = draw();
        if (r > level || (level < 0.2f && (channel == 0 || channel == 1))) {
            for (auto& pair : event.notes) {
                pair = {0, 0};
            }
        }
    }
    return event;
}
