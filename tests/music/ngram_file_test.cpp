/*
 * Follows pattern files from text to the library: comparing events, parsing a text, loading one
 * file, then loading the whole set. The parser prints nothing. It returns either the events or a
 * problem with every pattern left empty. The loader turns a failure into one line on stderr and an
 * empty channel, so one bad file doesn't keep the other instruments from loading. The last test
 * applies the same loader to the real content.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include <sys/stat.h>

#include "music/ngram_file.h"
#include "support/scratch_folder.h"

namespace {

using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

// Events of a pattern play one after another, so their durations add up to its length. An empty
// pattern gives 0.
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
    // Both chords have three pairs and each pair occurs in the other, so a check of size and
    // membership would call them equal. Only counting the repeats tells them apart.
    EXPECT_FALSE((NoteEvent{{{60, 100}, {60, 100}, {64, 90}}, 2, 500}) ==
                 (NoteEvent{{{60, 100}, {64, 90}, {64, 90}}, 2, 500}));
    EXPECT_EQ(MakeRest(4, 250), (NoteEvent{{{0, 0}}, 4, 250}));
}

// The numbers nest: variant count, then for each variant its pattern count, for each pattern its
// event count, for each event its pair count, duration and pairs. Here "2 500 60 100 64 90" is an
// event of two pairs lasting 500 ms, the lone 0 is a second pattern without events, and "1 1 1
// 1000 0 0" is a variant with one pattern holding one rest.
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
    // This pattern was declared with no events, while the one checked last was never declared.
    // Both end up empty.
    EXPECT_TRUE(parse.events[0][1].empty());
    ASSERT_EQ(parse.events[1][0].size(), 1u);
    EXPECT_EQ(parse.events[1][0][0], MakeRest(9, 1000));
    EXPECT_TRUE(parse.events[1][1].empty());
}

TEST(NgramParseTest, TextThatBreaksTheFormatIsRefusedWholeWithItsReason)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // Messages count events from 1 but patterns and variants from 0. The two counts of 2000000000
    // must not be used to reserve memory up front: in the first of them the text holds two events
    // without pairs, "0 100" twice, so the end is noticed at event 3. The last case has the byte
    // order mark after the first digit, where it is part of the word and not skipped.
    const Case cases[] = {
        {"", "the file is empty"},
        {" \n\t\r\n", "the file is empty"},
        {"\xEF\xBB\xBF\n", "the file is empty"},
        {"1 1 3 1 250 60 100 1 250 x", "\"x\" at event 2 of 3 in pattern 0 of variant 0 is not a whole number"},
        {"1 1 3 1 250 60 100 1 250 62", "the file ends early, at event 2 of 3 in pattern 0 of variant 0"},
        {"1 1 3 1 250 60 100 1 250 62 90", "the file ends early, at event 3 of 3 in pattern 0 of variant 0"},
        {"1 1 2000000000 0 100 0 100", "the file ends early, at event 3 of 2000000000 in pattern 0 of variant 0"},
        {"1 1 1 2000000000 100 60 1", "the file ends early, at event 1 of 1 in pattern 0 of variant 0"},
        {"2 1 1 1 250 60 100", "the file ends early, at the pattern count of variant 1"},
        {"1 2 1 1 250 60 100", "the file ends early, at the event count of pattern 1 of variant 0"},
        {"1 1 -2", "-2 at the event count of pattern 0 of variant 0 is negative"},
        {"1 1 1 1 -250 60 100", "\"-250\" at event 1 of 1 in pattern 0 of variant 0 is negative"},
        {"1 1 1 1 99999999999999999999 60 100",
         "\"99999999999999999999\" at event 1 of 1 in pattern 0 of variant 0 is out of range"},
        {"1 1 1 1 250 60 9999999999", "\"9999999999\" at event 1 of 1 in pattern 0 of variant 0 is out of range"},
        {"1\xEF\xBB\xBF 1", "\"1\xEF\xBB\xBF\" at the variant count is not a whole number"},
    };
    for (const Case& c : cases) {
        const NgramParse parse = ParseNgrams(c.text, 0);
        EXPECT_EQ(parse.problem, c.problem) << c.text;
        // Events read before the fault are dropped too, as in the cases where event 1 was complete
        // and event 2 broke off.
        for (const auto& patterns : parse.events) {
            for (const auto& events : patterns) {
                EXPECT_TRUE(events.empty()) << c.text;
            }
        }
    }
}

TEST(NgramParseTest, NoVariantsLoadsNothingQuietlyAndAByteOrderMarkIsSkipped)
{
    const NgramParse none = ParseNgrams("0 1 1 1 250 60 100", 0); // the rest is never read
    EXPECT_EQ(none.problem, "");
    EXPECT_TRUE(none.events[0][0].empty());

    // The literal is split because a hex escape takes every hex digit that follows, so the 1 would
    // otherwise become part of the last byte. The +250 shows that a leading plus sign is accepted.
    const NgramParse marked = ParseNgrams("\xEF\xBB\xBF" "1 1 1 1 +250 60 100", 2);
    EXPECT_EQ(marked.problem, "");
    ASSERT_EQ(marked.events[0][0].size(), 1u);
    EXPECT_EQ(marked.events[0][0][0], (NoteEvent{{{60, 100}}, 2, 250}));
}

TEST(NgramParseTest, RejectsTextsTheTableCannotHoldOrThatWouldSendStatusBytes)
{
    // Notes and velocities are MIDI data bytes and must lie in 0 to 127. Stored unchecked in a
    // uint8_t, -4 would become 252. In the second text the first variant has four empty patterns,
    // which fit, and only the 5 that follows is too many. In the last text the first pattern is
    // valid, but the velocity 255 in the second discards both.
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

    // A missing file is reported by its path alone, with no reason in brackets, unlike files that
    // exist but can't be used.
    EXPECT_EQ(errors, "Failed to properly load: " + (folder.path / "MusicNGrams" / "Bass.txt").string() + "\n");
    EXPECT_TRUE(library[1][0][0].empty());
    // at() throws if nothing was loaded, where plain indexing would be undefined. The channel
    // isn't in the text; it comes from the instrument the file belongs to.
    EXPECT_EQ(library[0][0][0].at(0), (NoteEvent{{{72, 100}}, 0, 500}));
    EXPECT_EQ(library[2][0][0].at(0).channel, 2);
    EXPECT_EQ(library[3][0][0].at(0).channel, 3);
    EXPECT_EQ(library[9][0][0].at(0), (NoteEvent{{{36, 100}}, 9, 500}));
}

TEST(NgramLoadTest, APipeAsBassTxtIsNamedWithoutWaitingAndTheOthersStillLoad)
{
    ScratchFolder folder;
    // Every file is written first so that the pipe put in place of one of them is the only thing
    // wrong.
    for (const NgramSource& source : kNgramSources) {
        folder.write(std::string("MusicNGrams/") + source.file_name, "1 1 1 1 500 60 100");
    }
    const std::filesystem::path bass = folder.path / "MusicNGrams" / "Bass.txt";
    // mkfifo fails if the path already exists.
    std::filesystem::remove(bass);
    ASSERT_EQ(::mkfifo(bass.c_str(), 0600), 0); // no writer: opening it to read would wait

    testing::internal::CaptureStderr();
    const MusicLibrary library = LoadMusicLibrary(folder.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to properly load: " + bass.string() + " (it is a named pipe, not a regular file)\n");
    EXPECT_TRUE(library[1][0][0].empty());
    for (const int channel : {0, 2, 3, 9}) {
        EXPECT_EQ(library[channel][0][0].size(), 1u) << channel;
    }
}

TEST(NgramLoadTest, AnUnusableFileIsNamedAndLeavesTheInstrumentSilent)
{
    ScratchFolder folder;
    const auto path = folder.write("Drums.txt", "3 1 1 1 500 36 100");
    testing::internal::CaptureStderr();
    const ChannelEvents events = LoadNgramFile(path, 9);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The wording of the reason is left open here.
    EXPECT_EQ(errors.rfind("Failed to properly load: " + path.string() + " (", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
    EXPECT_TRUE(events[0][0].empty());
}

TEST(NgramLoadTest, AFileThatCannotBeUsedGivesOneLineWithItsReason)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path / "Folder.txt");
    folder.write("Empty.txt", "");
    // Two variants, four patterns in the first, two events in its first pattern: one event is
    // complete and the text stops where the second should begin.
    folder.write("Truncated.txt", "2 4 2 1 500 36 100");
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case c : {Case{"Folder.txt", "it is a directory, not a regular file"},
                         Case{"Empty.txt", "the file is empty"},
                         Case{"Truncated.txt", "the file ends early, at event 2 of 2 in pattern 0 of variant 0"}}) {
        const std::filesystem::path path = folder.path / c.file;
        testing::internal::CaptureStderr();
        const ChannelEvents events = LoadNgramFile(path, 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Failed to properly load: " + path.string() + " (" + c.reason + ")\n");
        EXPECT_TRUE(events[0][0].empty()) << c.file;
    }
}

TEST(NgramLoadTest, ShippedFilesHoldTwoVariantsOfFourPlayablePatterns)
{
    testing::internal::CaptureStderr();
    const MusicLibrary library = LoadMusicLibrary(TESSALY_CONTENT_DIR);
    // Loading doesn't throw for a bad file, so an empty stderr is what shows that all of them were
    // accepted.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    for (const NgramSource& source : kNgramSources) {
        const ChannelEvents& channel = library[source.channel];
        for (int variant = 0; variant < kMusicVariants; ++variant) {
            for (int pattern = 0; pattern < kMusicPatterns; ++pattern) {
                const std::vector<NoteEvent>& events = channel[variant][pattern];
                SCOPED_TRACE(std::string(source.file_name) + " variant " + std::to_string(variant) + " pattern " +
                             std::to_string(pattern));
                // Without this an empty pattern would pass, since the loop below would check
                // nothing.
                ASSERT_FALSE(events.empty());
                for (const NoteEvent& event : events) {
                    EXPECT_GT(event.durationMs, 0u);
                    EXPECT_EQ(event.channel, source.channel);
                }
                if (source.channel >= 2) {
                    EXPECT_EQ(TotalMs(events), 4000u); // replayed verbatim next to 4000 ms lines
                }
            }
            // This compares all patterns of the two variants at once, so a single differing event
            // is enough.
            EXPECT_FALSE(channel[0] == channel[1]) << source.file_name << ": the exit variant sounds different";
        }
    }
}

} // namespace
