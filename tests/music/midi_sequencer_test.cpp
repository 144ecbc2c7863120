/*
 * Checks the exact bytes the sequencer sends and the shaping rules applied to an event when it
 * starts. The sequencer tests share a log with the recording sink: each queues events, moves the
 * manual clock, compares the log, and clears it before the next phase so that old messages don't
 * count again. The shaping tests need neither clock nor sequencer. They call the function directly
 * and pass in the source of random draws, so the outcome is fixed.
 */
#include <gtest/gtest.h>

#include "music/event_shaping.h"
#include "music_fixture.h"

namespace {

using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

// The argument order differs from that of NoteEvent, which takes the note pairs first, then
// channel and duration.
NoteEvent Note(uint8_t channel, uint8_t note, uint64_t ms, uint8_t velocity = 100)
{
    return NoteEvent{{{note, velocity}}, channel, ms};
}

TEST(MidiSequencerCreationTest, SendsTheTimeCodeThenProgramAndVolumeForEveryChannel)
{
    auto sent = std::make_shared<MidiLog>();
    // The sink is moved into the sequencer, so the shared log is the test's only way to see what
    // was sent. Construction alone must fill it: nothing is advanced here.
    MidiSequencer sequencer(std::make_unique<RecordingMidiSink>(sent));

    MidiLog expected{{0xF1, 0x3C}};
    for (uint8_t channel = 0; channel < 16; ++channel) {
        // The sum is an int, and narrowing it inside braces needs the cast. Channel 15 gives 0xCF
        // and 0xBF, still within the same message type.
        expected.push_back({static_cast<uint8_t>(0xC0 + channel), 5});
        expected.push_back({static_cast<uint8_t>(0xB0 + channel), 7, 64});
    }
    EXPECT_EQ(*sent, expected);
}

using MidiSequencerTest = MusicFixture;

TEST_F(MidiSequencerTest, ControlMessagesGoOutAtOnceWithDataBytesKeptBelow128)
{
    sequencer().SetProgram(3, 81);
    sequencer().SetVolume(1, 200);
    sequencer().SetPan(15, -4);
    sequencer().SetPan(0, 52);
    // 200 is clamped to 127 and -4 to 0. A data byte of 128 or more would be read as a status byte
    // and break the stream.
    EXPECT_EQ(*sent, (MidiLog{{0xC3, 81}, {0xB1, 7, 127}, {0xBF, 10, 0}, {0xB0, 10, 52}}));
}

TEST_F(MidiSequencerTest, EventsEndWhenTheirScaledTimeIsUpAndSurplusCarriesOver)
{
    // Level 1.0 leaves piano velocities at 100, so only the timing can change the bytes.
    sequencer().SetLevel(2, 1.0f);
    sequencer().SetTempoScale(0.75f);
    sequencer().Enqueue({Note(2, 60, 300), Note(2, 62, 300), Note(2, 64, 300)});
    EXPECT_EQ(sequencer().QueuedDurationMs(2), 900u);

    advance_ms(1); // not playing yet: starts the first event at once
    EXPECT_EQ(*sent, (MidiLog{{0x92, 60, 100}}));
    sent->clear();

    advance_ms(399); // 299 music ms
    EXPECT_TRUE(sent->empty());
    advance_ms(400); // 300 more: 299 of the second event's 300 used as well
    EXPECT_EQ(*sent, (MidiLog{{0x82, 60, 100}, {0x92, 62, 100}}));
    sent->clear();
    // The second event has 1 ms left, so this advance ends it exactly and starts the third. The
    // queued duration is then 0 although the third still sounds, because the current event isn't
    // counted.
    advance_ms(2); // trunc(1.5) = 1: the second event is over
    EXPECT_EQ(*sent, (MidiLog{{0x82, 62, 100}, {0x92, 64, 100}}));
    EXPECT_EQ(sequencer().CurrentEvent(2), Note(2, 64, 300));
    EXPECT_EQ(sequencer().QueuedDurationMs(2), 0u);
}

TEST_F(MidiSequencerTest, AZeroLengthEventStartsAndEndsInOneAdvance)
{
    sequencer().SetLevel(3, 1.0f);
    sequencer().Enqueue({NoteEvent{{{60, 90}, {67, 90}}, 3, 0}, Note(3, 72, 500, 90)});
    advance_ms(16);
    EXPECT_EQ(*sent, (MidiLog{{0x93, 60, 90}, {0x93, 67, 90}, {0x83, 60, 90}, {0x83, 67, 90}, {0x93, 72, 90}}));
    EXPECT_TRUE(sequencer().RecentEvents(3).empty()); // zero-length events are no context
}

TEST_F(MidiSequencerTest, HistoryKeepsTheLastFiveFinishedEventsAndADryChannelEndsItsLastEventAgain)
{
    sequencer().SetLevel(2, 1.0f);
    std::vector<NoteEvent> events;
    for (uint8_t i = 0; i < 7; ++i) {
        events.push_back(Note(2, static_cast<uint8_t>(60 + i), 10));
    }
    sequencer().Enqueue(events);
    // The first advance only starts an event; each later one ends one and starts the next. Seven
    // advances therefore finish six events, and the first has dropped out of the history.
    for (int i = 0; i < 7; ++i) {
        advance_ms(10);
    }
    // Six finished; the seventh sounds.
    EXPECT_EQ(sequencer().RecentEvents(2),
              (std::vector<NoteEvent>{events[1], events[2], events[3], events[4], events[5]}));
    EXPECT_EQ(sequencer().CurrentEvent(2), events[6]);

    sent->clear();
    // This advance ends the last event and finds the queue empty. The next one sends the same
    // note-off and records the event again, which pushes out another old entry.
    advance_ms(10);
    advance_ms(10);
    EXPECT_EQ(*sent, (MidiLog{{0x82, 66, 100}, {0x82, 66, 100}}));
    EXPECT_EQ(sequencer().RecentEvents(2),
              (std::vector<NoteEvent>{events[3], events[4], events[5], events[6], events[6]}));
}

TEST_F(MidiSequencerTest, LevelsShapeEventsAsTheyStart)
{
    sequencer().SetLevel(2, 0.5f);
    // 0.15 is under the floor for channel 0, so the result doesn't depend on the random draw. The
    // silenced event still sends a message, and channel 0 goes first although it was queued last.
    sequencer().SetLevel(0, 0.15f);
    sequencer().Enqueue({Note(2, 60, 100), Note(0, 72, 100)});
    advance_ms(1);
    EXPECT_EQ(*sent, (MidiLog{{0x90, 0, 0}, {0x92, 60, 80}}));
    EXPECT_EQ(sequencer().CurrentEvent(2).notes, (Pairs{{60, 80}}));
}

TEST(EventShapingTest, PianoVelocitiesScaleWithTheLevel)
{
    const auto never = []() -> float { throw std::logic_error("the piano draws nothing"); };
    struct Case {
        int channel;
        float level;
        uint8_t velocity;
    };
    // The audible cases fit velocity 60 + 40 * level: 0.5 gives 80 and 0.1 gives 64. At 0.01 and
    // below the notes keep their numbers but get velocity 0.
    for (const Case c : {Case{2, 0.5f, 80}, Case{3, 0.5f, 80}, Case{2, 1.0f, 100}, Case{3, 0.1f, 64},
                         Case{2, 0.005f, 0}, Case{3, 0.01f, 0}}) {
        const NoteEvent shaped = ShapeEvent(NoteEvent{{{60, 100}, {64, 100}}, 2, 500}, c.channel, c.level, never);
        EXPECT_EQ(shaped.notes, (Pairs{{60, c.velocity}, {64, c.velocity}})) << c.channel << " at " << c.level;
        EXPECT_EQ(shaped.durationMs, 500u);
    }
}

TEST(EventShapingTest, DrumsAddInstrumentsAsTheLevelRises)
{
    const auto never = []() -> float { throw std::logic_error("the drums draw nothing"); };
    NoteEvent kit{{}, 9, 250};
    for (const uint8_t note : {36, 51, 42, 45, 37, 38, 47, 48, 52, 55, 57, 49}) {
        kit.notes.emplace_back(note, 100);
    }
    const NoteEvent shaped = ShapeEvent(kit, 9, 0.35f, never);
    // At 0.35 five of the twelve notes sound. The others stay in place with velocity 0, so the
    // event keeps its length and order.
    EXPECT_EQ(shaped.notes, (Pairs{{36, 100}, {51, 100}, {42, 100}, {45, 100}, {37, 0}, {38, 0}, {47, 0}, {48, 0},
                                   {52, 0}, {55, 0}, {57, 0}, {49, 100}}));
    EXPECT_EQ(ShapeEvent(kit, 9, 0.65f, never).notes, kit.notes);
    EXPECT_EQ(ShapeEvent(kit, 9, 0.0f, never).notes[0], (std::pair<uint8_t, uint8_t>{36, 0}));
}

TEST(EventShapingTest, OtherChannelsDropOutWhenTheDrawExceedsTheLevel)
{
    const Pairs played{{72, 100}, {76, 100}};
    const Pairs silent{{0, 0}, {0, 0}};
    struct Case {
        int channel;
        float level;
        float draw;
        Pairs expected;
    };
    const Case cases[] = {
        {0, 0.15f, 0.0f, silent},  // below 0.2 the synth never plays
        {1, 0.19f, 0.0f, silent},  // nor the bass
        {0, 0.5f, 0.5f, played},   // a draw equal to the level plays
        {0, 0.5f, 0.51f, silent},
        {1, 0.9f, 0.2f, played},
        {5, 0.15f, 0.1f, played},  // the 0.2 floor is for channels 0 and 1 only
        {7, 0.0f, 0.3f, silent},   // channels without a level drop everything
    };
    for (const Case& c : cases) {
        int draws = 0;
        const NoteEvent shaped = ShapeEvent(NoteEvent{played, static_cast<uint8_t>(c.channel), 250}, c.channel,
                                            c.level, [&] { ++draws; return c.draw; });
        EXPECT_EQ(shaped.notes, c.expected) << c.channel << " at " << c.level << " drawing " << c.draw;
        // One draw decides for the whole chord, and it is taken even when the floor already
        // silences the event. The number of draws thus doesn't depend on the level.
        EXPECT_EQ(draws, 1);
    }
}

} // namespace
