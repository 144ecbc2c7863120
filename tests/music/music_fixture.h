#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/counter.h"
#include "engine/random.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "project_table/program_context.h"
#include "support/recording_midi_sink.h"

// A sequencer on a recording sink and a clock that moves in whole
// milliseconds only when the test says so.
class MusicFixture : public testing::Test {
protected:
    void SetUp() override
    {
        program = std::make_unique<ProgramContext>();
        context().counter = &clock;
        context().random.seed(7);
        context().midi_sequencer = std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(sent));
        sequencer().Advance(); // the first advance only reads the clock: nothing plays yet
        sent->clear();
    }
    void TearDown() override
    {
        program.reset();
    }

    MidiSequencer& sequencer() { return *context().midi_sequencer; }
    void advance_ms(uint64_t ms)
    {
        clock.advance(ms * 1'000'000);
        sequencer().Advance();
    }

    ManualCounter clock{1'000'000'000, 5'000'000'000};
    std::unique_ptr<ProgramContext> program;
    std::shared_ptr<MidiLog> sent = std::make_shared<MidiLog>();
};
