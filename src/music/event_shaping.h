#pragma once
#include <functional>

#include "music/note_event.h"

// A uniform float in [0, 1).
using UnitDraw = std::function<float()>;

// The event as a channel at expression level `level` plays it: the piano
// channels 2 and 3 scale velocities, the drum channel 9 drops instruments
// whose level threshold is not reached, and every other channel sounds the
// event only when a random draw does not exceed the level (never below 0.2
// on channels 0 and 1).
NoteEvent ShapeEvent(NoteEvent event, int channel, float level, const UnitDraw& draw);
