#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/counter.h"
#include "engine/random.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "support/recording_midi_sink.h"

// A sequencer on a recording sink and a clock that moves in whole
// milliseconds only when the test says so.
class MusicFixture : public testing::Test {
protected:
    void SetUp() override
    {
        set_system_counter(&clock);
        random_generator.seed(7);
        midi_sequencer = std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(sent));
        sequencer().Advance(); // the first advance only reads the clock: nothing plays yet
        sent->clear();
    }
    void TearDown() override
    {
        music_generator.reset();
        music_inputs.reset();
        midi_sequencer.reset();
        set_system_counter(nullptr);
    }

    MidiSequencer& sequencer() { return *midi_sequencer; }
    void advance_ms(uint64_t ms)
    {
        clock.advance(ms * 1'000'000);
        sequencer().Advance();
    }

    ManualCounter clock{1'000'000'000, 5'000'000'000};
    std::shared_ptr<MidiLog> sent = std::make_shared<MidiLog>();
};
