/*
 * Checks when the generator adds a new pattern to the sequencer and where its events come from.
 * Update looks at the time still queued, and if that is short enough it picks a pattern, logs it
 * and queues a line for each part. Channels 2, 3 and 9 replay the library's events, so they are
 * compared exactly; for channels 0 and 1 only the total length is checked.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "music_fixture.h"

namespace {

// The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
uint64_t TotalMs(const std::vector<NoteEvent>& events)
{
    return std::accumulate(events.begin(), events.end(), uint64_t{0},
                           [](uint64_t sum, const NoteEvent& event) { return sum + event.durationMs; });
}

// Every channel and variant: pattern p holds one 4000 ms event of note 40 v + p + offset.
MusicLibrary TaggedLibrary()
{
    MusicLibrary library;
    for (const uint8_t channel : {0, 1, 2, 3, 9}) {
        for (int v = 0; v < 2; ++v) {
            for (int p = 0; p < 4; ++p) {
                // Variant 1, pattern 2 on channel 9 gives 40 + 2 + 9 = 51. Within a channel each
                // note names one variant and pattern.
                const uint8_t note = static_cast<uint8_t>(40 * v + p + channel);
                library[channel][v][p] = {NoteEvent{{{note, 100}}, channel, 1000},
                                          NoteEvent{{{note, 90}}, channel, 3000}};
            }
        }
    }
    return library;
}

class MusicGeneratorTest : public MusicFixture {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the context that receives the generator.
        MusicFixture::SetUp();
        context().music_generator = std::make_unique<MusicGenerator>(TaggedLibrary());
    }
};

TEST_F(MusicGeneratorTest, TheFirstUpdateQueuesOnePatternOnEveryPart)
{
    testing::internal::CaptureStdout();
    GetMusicGenerator().Update();
    const std::string log = testing::internal::GetCapturedStdout();

    const std::array<int, 5> history = GetMusicGenerator().patternHistory;
    // The newest choice is in the last slot, and -1 marks slots not yet filled.
    EXPECT_EQ((std::array<int, 4>{history[0], history[1], history[2], history[3]}), (std::array<int, 4>{-1, -1, -1, -1}));
    const int pattern = history[4];
    ASSERT_GE(pattern, 0);
    ASSERT_LE(pattern, 3);
    EXPECT_EQ(log, "New pattern generated: " + std::to_string(pattern) + "\n");

    for (const int channel : {0, 1}) {
        EXPECT_EQ(sequencer().QueuedDurationMs(channel), 4000u) << channel;
    }
    for (const int channel : {2, 3, 9}) {
        EXPECT_EQ(sequencer().QueuedEvents(channel), GetMusicGenerator().events[channel][0][pattern]) << channel;
    }
}

TEST_F(MusicGeneratorTest, NewPatternsWaitUntilEveryChannelHasLessThanOneSecondLeft)
{
    // Channel 12 has no part in the library, yet its queue holds back all parts. Exactly 1000 ms
    // is still too much; the 999 ms below is enough to let a pattern through.
    sequencer().Enqueue({NoteEvent{{{60, 100}}, 12, 1000}});
    testing::internal::CaptureStdout();
    GetMusicGenerator().Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sequencer().QueuedDurationMs(0), 0u);

    advance_ms(1);                              // channel 12 starts its event: nothing left queued
    sequencer().Enqueue({NoteEvent{{{60, 100}}, 12, 999}});
    testing::internal::CaptureStdout();
    GetMusicGenerator().Update();
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sequencer().QueuedDurationMs(0), 4000u);
}

TEST_F(MusicGeneratorTest, PatternsAfterTheSwitchComeFromTheExitVariant)
{
    testing::internal::CaptureStdout();
    GetMusicGenerator().Update();
    const int first = GetMusicGenerator().patternHistory[4];
    // The first advance only starts the events. The other three use 3000 ms: the drums' 1000 ms
    // event and 2000 of the next 3000, which leaves nothing queued there.
    for (int i = 0; i < 4; ++i) {
        advance_ms(1000); // drains everything but the last second
    }
    GetMusicGenerator().variant = 1;
    GetMusicGenerator().Update();
    testing::internal::GetCapturedStdout();
    const int second = GetMusicGenerator().patternHistory[4];
    EXPECT_EQ(GetMusicGenerator().patternHistory[3], first);

    // The drums' 3000 ms event of the first pattern still sounds; the new pattern follows.
    EXPECT_EQ(sequencer().QueuedEvents(9), GetMusicGenerator().events[9][1][second]);
    // Variant 0 adds nothing to the tag, so the sounding drum note is the channel plus the first
    // pattern.
    EXPECT_EQ(sequencer().CurrentEvent(9).notes[0].first, 9 + first);
    EXPECT_EQ(TotalMs(sequencer().QueuedEvents(0)), 4000u);
}

} // namespace
