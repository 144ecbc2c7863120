#pragma once
#include <memory>

#include "music/midi_sink.h"

// Opens MIDI output port 0 as "RtMidi Output" for the client "RtMidi Output
// Client", trying RtMidi's default API first and then every other compiled API
// in RtMidi's order (the default choice gives up on a machine without an ALSA
// sequencer even where a JACK server runs). After opening it waits 5 ms, so the
// port is ready for the first message. When no API can open port 0, prints
// RtMidi's error messages on standard error and returns nullptr.
std::unique_ptr<MidiSink> OpenMidiOutput();
