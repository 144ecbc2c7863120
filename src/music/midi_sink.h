#pragma once
#include <cstdint>
#include <vector>

// Where the sequencer's MIDI messages go: an output port, or a recorder in tests.
class MidiSink {
public:
    virtual ~MidiSink() = default;
    // One whole message, status byte first.
    virtual void Send(const std::vector<uint8_t>& message) = 0;
};
