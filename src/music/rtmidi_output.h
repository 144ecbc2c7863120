#pragma once
#include <memory>

#include "music/midi_sink.h"

// Opens MIDI output port 0 as "RtMidi Output" for the client "RtMidi Output
// Client": with RtMidi's default API (ALSA) where an ALSA sequencer opens,
// else (or where it has no port) with JACK where a JACK server answers. Both
// are probed quietly first, so a missing sequencer or server prints nothing
// when the other works. After opening it waits 5 ms, so the port is ready for
// the first message. When no API can open port 0, prints why on standard
// error (RtMidi's messages, each once, or one line naming what is missing)
// and returns nullptr.
std::unique_ptr<MidiSink> OpenMidiOutput();
