#include <gtest/gtest.h>

#include <numeric>

#include "engine/random.h"
#include "music/line_generation.h"
#include "music/ngram_file.h"
#include "project_table/program_context.h"

namespace {

NoteEvent Note(uint8_t note, uint64_t ms, uint8_t channel = 0)
{
    return NoteEvent{{{note, 100}}, channel, ms};
}

uint64_t TotalMs(const std::vector<NoteEvent>& events)
{
    return std::accumulate(events.begin(), events.end(), uint64_t{0},
                           [](uint64_t sum, const NoteEvent& event) { return sum + event.durationMs; });
}

// Two events per pattern, notes 60 + 10 p + i, 500 ms each, in variant 0.
ChannelEvents FourPatterns()
{
    ChannelEvents events;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 2; ++i) {
            events[0][p].push_back(Note(static_cast<uint8_t>(60 + 10 * p + i), 500));
        }
    }
    return events;
}

TEST(LineGenerationTest, WeightsFavourThePatternAndContinuationsOfTheContext)
{
    const ProgramContext program; // the process generator the draws come from
    const LineSource source(FourPatterns(), 0);
    ASSERT_EQ(source.CandidateCount(), 8u);
    const std::vector<uint64_t> base = source.Weights(2, {});
    EXPECT_EQ(base, (std::vector<uint64_t>{1, 1, 1, 1, 60, 60, 1, 1}));

    // Candidate 5 (note 81) follows 80 (candidate 4) and 71 (candidate 3).
    EXPECT_EQ(source.Weights(2, {Note(71, 500), Note(80, 500)}), (std::vector<uint64_t>{1, 1, 1, 1, 60, 540, 1, 1}));
    EXPECT_EQ(source.Weights(2, {Note(50, 500), Note(80, 500)}), (std::vector<uint64_t>{1, 1, 1, 1, 60, 240, 1, 1}));
    // The list wraps: the first candidate follows the last two (90, 91).
    EXPECT_EQ(source.Weights(2, {Note(90, 500), Note(91, 500)}), (std::vector<uint64_t>{9, 1, 1, 1, 60, 60, 1, 1}));
    // A context event must be equal (channel and duration too) to count.
    EXPECT_EQ(source.Weights(2, {Note(80, 500, 1)}), base);
    EXPECT_EQ(source.Weights(2, {Note(80, 499)}), base);
    // Events of duration 0 weigh nothing.
    ChannelEvents with_silent = FourPatterns();
    with_silent[0][1][0].durationMs = 0;
    EXPECT_EQ(LineSource(with_silent, 0).Weights(1, {}), (std::vector<uint64_t>{1, 1, 0, 60, 1, 1, 1, 1}));
}

TEST(LineGenerationTest, TheDrawWalksTheCandidatesFromTheHeaviest)
{
    const ProgramContext program; // the process generator the draws come from
    const ChannelEvents events = FourPatterns();
    // Weights with context (71, 80) and pattern 2: 540 (note 81), 60 (80), then six of 1.
    const std::vector<NoteEvent> context{Note(71, 500), Note(80, 500)};
    struct Case {
        uint64_t r;
        uint8_t first_note;
    };
    for (const Case c : {Case{1, 81}, Case{540, 81}, Case{541, 80}, Case{600, 80}, Case{601, 60}, Case{606, 91}}) {
        bool first = true;
        const std::vector<NoteEvent> line = GenerateLine(context, 0, 0, 2, events, [&](uint64_t total) {
            if (first) {
                EXPECT_EQ(total, 606u);
                first = false;
                return c.r;
            }
            return total;
        });
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line[0].notes[0].first, c.first_note) << "r = " << c.r;
    }
}

TEST(LineGenerationTest, EveryLineLastsExactly4000MsEndingWithARestWhereAnEventDoesNotFit)
{
    const ProgramContext program; // the process generator the draws come from
    ChannelEvents long_events;
    long_events[1][3] = {Note(45, 1500, 1)};
    EXPECT_EQ(GenerateLine({}, 1, 1, 3, long_events),
              (std::vector<NoteEvent>{Note(45, 1500, 1), Note(45, 1500, 1), MakeRest(1, 1000)}));

    context().random.seed(11);
    ChannelEvents mixed;
    for (int p = 0; p < 4; ++p) {
        for (const uint64_t ms : {250, 500, 750, 1000, 3000}) {
            mixed[0][p].push_back(Note(static_cast<uint8_t>(60 + p), ms, 9)); // sampled events keep their channel
        }
    }
    for (int run = 0; run < 200; ++run) {
        const std::vector<NoteEvent> line = GenerateLine({}, 0, 0, run % 4, mixed);
        ASSERT_EQ(TotalMs(line), 4000u);
        for (size_t i = 0; i < line.size(); ++i) {
            const bool rest = line[i].channel == 0;
            if (rest) {
                EXPECT_EQ(i, line.size() - 1) << "only the closing event may be a rest";
                EXPECT_EQ(line[i], MakeRest(0, line[i].durationMs));
            }
        }
    }
}

TEST(LineGenerationTest, WithNothingPlayableTheLineIsOneRest)
{
    const ProgramContext program; // the process generator the draws come from
    ChannelEvents zero_length;
    zero_length[0][0] = {Note(60, 0), Note(62, 0)};
    const ChannelEvents empty;
    for (const ChannelEvents* source : std::array<const ChannelEvents*, 2>{&zero_length, &empty}) {
        EXPECT_EQ(GenerateLine({Note(60, 0)}, 1, 0, 0, *source), (std::vector<NoteEvent>{MakeRest(1, 4000)}));
    }
}

} // namespace
