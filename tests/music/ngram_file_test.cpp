#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "music/ngram_file.h"
#include "support/scratch_folder.h"

namespace {

using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

uint64_t TotalMs(const std::vector<NoteEvent>& events)
{
    return std::accumulate(events.begin(), events.end(), uint64_t{0},
                           [](uint64_t sum, const NoteEvent& event) { return sum + event.durationMs; });
}

TEST(NoteEventTest, EqualityIgnoresPairOrderButCountsRepeats)
{
    const NoteEvent chord{{{60, 100}, {64, 90}}, 2, 500};
    EXPECT_EQ(chord, (NoteEvent{{{64, 90}, {60, 100}}, 2, 500}));
    EXPECT_FALSE(chord == (NoteEvent{{{60, 100}, {64, 90}}, 3, 500}));
    EXPECT_FALSE(chord == (NoteEvent{{{60, 100}, {64, 90}}, 2, 501}));
    EXPECT_FALSE(chord == (NoteEvent{{{60, 100}, {64, 91}}, 2, 500}));
    EXPECT_FALSE((NoteEvent{{{60, 100}, {60, 100}, {64, 90}}, 2, 500}) ==
                 (NoteEvent{{{60, 100}, {64, 90}, {64, 90}}, 2, 500}));
    EXPECT_EQ(MakeRest(4, 250), (NoteEvent{{{0, 0}}, 4, 250}));
}

TEST(NgramParseTest, ReadsEventsInFileOrderOnTheGivenChannel)
{
    // Two variants; the first with two patterns, the second with one. Layout in lines is free.
    const NgramParse parse = ParseNgrams("2\n2\n2  2 500 60 100 64 90\n1 250 67 80\n"
                                         "0\n"
                                         "1 1 1 1000 0 0\n",
                                         9);
    ASSERT_TRUE(parse.problem.empty());
    ASSERT_EQ(parse.events[0][0].size(), 2u);
    EXPECT_EQ(parse.events[0][0][0].notes, (Pairs{{60, 100}, {64, 90}}));
    EXPECT_EQ(parse.events[0][0][0].durationMs, 500u);
    EXPECT_EQ(parse.events[0][0][0].channel, 9);
    EXPECT_EQ(parse.events[0][0][1], (NoteEvent{{{67, 80}}, 9, 250}));
    EXPECT_TRUE(parse.events[0][1].empty());
    ASSERT_EQ(parse.events[1][0].size(), 1u);
    EXPECT_EQ(parse.events[1][0][0], MakeRest(9, 1000));
    EXPECT_TRUE(parse.events[1][1].empty());
}

TEST(NgramParseTest, StopsAtTheFirstValueThatIsNotANumberKeepingWholeEvents)
{
    struct Case {
        const char* text;
        size_t events_kept;
    };
    const Case cases[] = {
        {"0 1 1 1 250 60 100", 0},            // no variants: the rest is never read
        {"", 0},                              // empty file
        {"1 1 3 1 250 60 100 1 250 x", 1},    // stops inside the second event
        {"1 1 3 1 250 60 100 1 250 62", 1},   // velocity missing at the end
        {"1 1 3 1 250 60 100 1 250 62 90", 2}, // fewer events than counted
        {"1 1 2000000000 0 100 0 100", 2},    // a huge event count in a short file
        {"1 1 1 2000000000 100 60 1", 0},     // a huge pair count in a short file
    };
    for (const Case& c : cases) {
        const NgramParse parse = ParseNgrams(c.text, 0);
        EXPECT_TRUE(parse.problem.empty()) << c.text;
        EXPECT_EQ(parse.events[0][0].size(), c.events_kept) << c.text;
    }
}

TEST(NgramParseTest, RejectsTextsTheTableCannotHoldOrThatWouldSendStatusBytes)
{
    const char* cases[] = {
        "3 0 0 0",                        // three variants
        "2 4 0 0 0 0 5 0 0 0 0 0",        // five patterns in the second variant
        "1 1 1 1 250 128 100",            // note above 127
        "1 1 1 1 250 60 200",             // velocity above 127
        "1 1 1 1 250 -4 100",             // negative note
        "1 2 1 1 250 60 100 1 1 250 60 255",
    };
    for (const char* text : cases) {
        const NgramParse parse = ParseNgrams(text, 3);
        EXPECT_FALSE(parse.problem.empty()) << text;
        for (const auto& patterns : parse.events) {
            for (const auto& events : patterns) {
                EXPECT_TRUE(events.empty()) << text;
            }
        }
    }
}

TEST(NgramLoadTest, AMissingFileIsReportedOnceAndTheOthersStillLoad)
{
    ScratchFolder folder;
    folder.write("MusicNGrams/Synth.txt", "1 1 1 1 500 72 100");
    folder.write("MusicNGrams/PianoChords.txt", "1 1 1 1 500 60 100");
    folder.write("MusicNGrams/PianoMelody.txt", "1 1 1 1 500 64 100");
    folder.write("MusicNGrams/Drums.txt", "1 1 1 1 500 36 100");

    testing::internal::CaptureStderr();
    const MusicLibrary library = LoadMusicLibrary(folder.path);
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors, "Failed to properly load: " + (folder.path / "MusicNGrams" / "Bass.txt").string() + "\n");
    EXPECT_TRUE(library[1][0][0].empty());
    EXPECT_EQ(library[0][0][0].at(0), (NoteEvent{{{72, 100}}, 0, 500}));
    EXPECT_EQ(library[2][0][0].at(0).channel, 2);
    EXPECT_EQ(library[3][0][0].at(0).channel, 3);
    EXPECT_EQ(library[9][0][0].at(0), (NoteEvent{{{36, 100}}, 9, 500}));
}

TEST(NgramLoadTest, AnUnusableFileIsNamedAndLeavesTheInstrumentSilent)
{
    ScratchFolder folder;
    const auto path = folder.write("Drums.txt", "3 1 1 1 500 36 100");
    testing::internal::CaptureStderr();
    const ChannelEvents events = LoadNgramFile(path, 9);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.rfind("Failed to properly load: " + path.string() + " (", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
    EXPECT_TRUE(events[0][0].empty());
}

TEST(NgramLoadTest, ShippedFilesHoldTwoVariantsOfFourPlayablePatterns)
{
    testing::internal::CaptureStderr();
    const MusicLibrary library = LoadMusicLibrary(TESSALY_CONTENT_DIR);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    for (const NgramSource& source : kNgramSources) {
        const ChannelEvents& channel = library[source.channel];
        for (int variant = 0; variant < kMusicVariants; ++variant) {
            for (int pattern = 0; pattern < kMusicPatterns; ++pattern) {
                const std::vector<NoteEvent>& events = channel[variant][pattern];
                SCOPED_TRACE(std::string(source.file_name) + " variant " + std::to_string(variant) + " pattern " +
                             std::to_string(pattern));
                ASSERT_FALSE(events.empty());
                for (const NoteEvent& event : events) {
                    EXPECT_GT(event.durationMs, 0u);
                    EXPECT_EQ(event.channel, source.channel);
                }
                if (source.channel >= 2) {
                    EXPECT_EQ(TotalMs(events), 4000u); // replayed verbatim next to 4000 ms lines
                }
            }
            EXPECT_FALSE(channel[0] == channel[1]) << source.file_name << ": the exit variant sounds different";
        }
    }
}

} // namespace
