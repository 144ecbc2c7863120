#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "music/midi_sink.h"

using MidiLog = std::vector<std::vector<uint8_t>>;

// Keeps every message in a log the test still holds after the sequencer took the sink.
class RecordingMidiSink final : public MidiSink {
public:
    explicit RecordingMidiSink(std::shared_ptr<MidiLog> log) : log(std::move(log)) {}
    void Send(const std::vector<uint8_t>& message) override { log->push_back(message); }

private:
    std::shared_ptr<MidiLog> log;
};
