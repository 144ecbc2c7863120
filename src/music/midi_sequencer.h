#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "music/midi_sink.h"
#include "music/ngram_file.h"
#include "music/note_event.h"

// Plays queued note events on sixteen MIDI channels. Advanced once per engine
// update: real time from the monotonic clock, scaled by the tempo, ends the
// events whose time is up and starts the next queued event of each channel,
// shaped by the channel's expression level.
class MidiSequencer {
public:
    // Sends the creation messages: the time-code quarter frame 0xF1 0x3C, then
    // program 5 and volume 64 on every channel.
    explicit MidiSequencer(std::unique_ptr<MidiSink> output);

    void Advance();

    void SetProgram(int channel, int program);
    void SetVolume(int channel, int value);
    void SetPan(int channel, int value);
    void SetLevel(int channel, float value) { levels[channel] = value; }
    float GetLevel(int channel) const { return levels[channel]; }
    void SetTempoScale(float scale) { tempoScale = scale; }

    // Appends every event to the queue of its own channel.
    void Enqueue(const std::vector<NoteEvent>& events);
    uint64_t QueuedDurationMs(int channel) const;
    std::vector<NoteEvent> QueuedEvents(int channel) const;
    // The last five events the channel finished whose duration is not 0, oldest first.
    std::vector<NoteEvent> RecentEvents(int channel) const;
    NoteEvent CurrentEvent(int channel) const { return channels[channel].current; }

private:
    struct ChannelState {
        bool playing = false;
        int remainingMs = 0;
        NoteEvent current;
    };

    void Send(std::vector<uint8_t> message);
    void AdvanceChannel(int channel, int elapsedMusicMs);

    std::unique_ptr<MidiSink> output;
    std::array<std::deque<NoteEvent>, kMusicChannels> queues;
    std::array<ChannelState, kMusicChannels> channels;
    std::array<std::array<NoteEvent, 5>, kMusicChannels> history;
    float tempoScale = 1.0f;
    bool enabled = true;
    uint64_t lastTimeMs = 0;
    std::array<float, kMusicChannels> levels{};
};

// The process context's sequencer (tests install their own there before first
// use), created on the first call on MIDI output port 0. When no port
// can be opened, RtMidi's message is printed and the process ends with code 1.
MidiSequencer& GetMidiSequencer();
