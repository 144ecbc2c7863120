/*
 * Turns queued note events into MIDI messages in real time. Enqueue spreads events over one queue
 * per channel; Advance measures the time since its last call, scales it by the tempo and charges
 * it to the channels in turn. AdvanceChannel then ends the sounding event with note-offs, files it
 * in the history and starts the next one with note-ons. Queues, current events and history can be
 * read back, which is how the music generator gets the context for its next line.
 */
#include "music/midi_sequencer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "engine/counter.h"
#include "engine/process_context.h"
#include "engine/random.h"
#include "music/event_shaping.h"
#include "music/rtmidi_output.h"


namespace {

// Every data byte stays below the status range, whatever a caller computed.
uint8_t DataByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

uint8_t StatusByte(int kind, int channel)
{
    // The kind fills the high nibble and the channel the low one: 0x90 on channel 9 gives 0x99.
    // The mask keeps a larger channel from altering the kind.
    return static_cast<uint8_t>(kind | (channel & 0x0F));
}

// Music times are whole milliseconds in an int; a sum beyond its range saturates.
int SaturatedSum(int a, int64_t b)
{
    // `b` makes the addition 64-bit, so two int-sized operands cannot overflow before the clamp.
    return static_cast<int>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

uint64_t MonotonicMilliseconds()
{
    return static_cast<uint64_t>(monotonic_nanoseconds() / 1'000'000);
}

} // namespace

MidiSequencer::MidiSequencer(std::unique_ptr<MidiSink> opened)
    : output(std::move(opened))
{
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        for (NoteEvent& event : history[channel]) {
            event.channel = static_cast<uint8_t>(channel);
        }
    }
    Send({0xF1, 0x3C});
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        SetProgram(channel, 5);
        SetVolume(channel, 64);
    }
}

void MidiSequencer::Send(std::vector<uint8_t> message)
{
    output->Send(message);
}

void MidiSequencer::SetProgram(int channel, int program)
{
    Send({StatusByte(0xC0, channel), DataByte(program)});
}

void MidiSequencer::SetVolume(int channel, int value)
{
    Send({StatusByte(0xB0, channel), 7, DataByte(value)});
}

void MidiSequencer::SetPan(int channel, int value)
{
    // Control change 10 is pan: 0 is left, 64 the centre and 127 right.
    Send({StatusByte(0xB0, channel), 10, DataByte(value)});
}

void MidiSequencer::Enqueue(const std::vector<NoteEvent>& events)
{
    for (const NoteEvent& event : events) {
        // An event naming a channel beyond the array is dropped, since it would index past the
        // queues.
        if (event.channel < kMusicChannels) {
            queues[event.channel].push_back(event);
        }
    }
}

uint64_t MidiSequencer::QueuedDurationMs(int channel) const
{
    // Counts waiting events only; the one that is playing has already left the queue.
    uint64_t total = 0;
    for (const NoteEvent& event : queues[channel]) {
        total += event.durationMs;
    }
    return total;
}

std::vector<NoteEvent> MidiSequencer::QueuedEvents(int channel) const
{
    return {queues[channel].begin(), queues[channel].end()};
}

std::vector<NoteEvent> MidiSequencer::RecentEvents(int channel) const
{
    std::vector<NoteEvent> recent;
    for (const NoteEvent& event : history[channel]) {
        if (event.durationMs != 0) {
            recent.push_back(event);
        }
    }
    return recent;
}

void MidiSequencer::Advance()
{
    if (!enabled) {
        return;
    }
    const uint64_t now = MonotonicMilliseconds();
    const uint64_t elapsed = now - lastTimeMs;
    lastTimeMs = now;
    // The first advance sees the clock's whole reading; no channel plays then,
    // but the product must still fit an int.
    const float scaled = static_cast<float>(elapsed) * tempoScale;
    // Converting a float too large for an int is undefined, so the limit is tested first. A NaN
    // fails the comparison too and takes the cap.
    const int elapsedMusicMs = scaled < 2.0e9f ? static_cast<int>(scaled) : 2'000'000'000;
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        AdvanceChannel(channel, elapsedMusicMs);
    }
}

void MidiSequencer::AdvanceChannel(int channel, int elapsedMusicMs)
{
    ChannelState& state = channels[channel];
    if (state.playing) {
        state.remainingMs = SaturatedSum(state.remainingMs, -int64_t{elapsedMusicMs});
    }
    // One advance may cover several short events, so the loop ends and starts events until one has
    // time left or the queue is empty.
    while (state.remainingMs <= 0) {
        if (state.playing) {
            // `current` holds the event as it was shaped, so the note-offs name the same notes as
            // its note-ons.
            for (const auto& [note, velocity] : state.current.notes) {
                Send({StatusByte(0x80, channel), DataByte(note), DataByte(velocity)});
            }
            std::shift_left(history[channel].begin(), history[channel].end(), 1);
            history[channel].back() = state.current;
        }
        if (queues[channel].empty()) {
            // Dropping the overshoot keeps idle time from piling up against the next event.
            state.remainingMs = 0;
            return;
        }
        NoteEvent next = std::move(queues[channel].front());
        queues[channel].pop_front();
        // Shaping waits until the event starts, so it uses the level in force now, not the one at
        // queueing.
        next = ShapeEvent(std::move(next), channel, levels[channel], [] { return random_float(context().random, 0.0f, 1.0f); });
        for (const auto& [note, velocity] : next.notes) {
            Send({StatusByte(0x90, channel), DataByte(note), DataByte(velocity)});
        }
        // The duration is added to the overshoot instead of replacing it, which keeps the beat: 10
        // ms left minus 25 elapsed is -15, and a following event of 100 ms then gets 85.
        state.remainingMs = SaturatedSum(state.remainingMs, static_cast<int32_t>(static_cast<uint32_t>(next.durationMs)));
        state.current = std::move(next);
        state.playing = true;
    }
}

MidiSequencer& GetMidiSequencer()
{
    std::unique_ptr<MidiSequencer>& midi_sequencer = context().midi_sequencer;
    if (!midi_sequencer) {
        std::unique_ptr<MidiSink> output = OpenMidiOutput();
        // The constructor sends messages at once, so a null sink must not reach it.
        if (!output) {
            std::exit(1);
        }
        midi_sequencer = std::make_unique<MidiSequencer>(std::move(output));
    }
    return *midi_sequencer;
}
