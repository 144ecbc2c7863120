// The line sampler against the literal definition (tests/support): the same
// draws, with the same totals, in the same order, and the same lines.
#include <gtest/gtest.h>

#include <random>

#include "music/line_generation.h"
#include "music/ngram_file.h"
#include "support/literal_line_generation.h"

namespace {

// A seeded draw that records the totals it was asked for.
struct RecordedDraws {
    explicit RecordedDraws(uint64_t seed) : generator(seed) {}
    WeightDraw draw()
    {
        return [this](uint64_t total) {
            totals.push_back(total);
            return std::uniform_int_distribution<uint64_t>(1, total)(generator);
        };
    }
    std::mt19937_64 generator;
    std::vector<uint64_t> totals;
};

void ExpectSameLine(const std::vector<NoteEvent>& context, int channel, int variant, int pattern,
                    const ChannelEvents& events, const LineSource& source, uint64_t seed)
{
    RecordedDraws literal_draws(seed);
    RecordedDraws draws(seed);
    const std::vector<NoteEvent> expected =
        literal::generate_line(context, channel, variant, pattern, events, literal_draws.draw());
    const std::vector<NoteEvent> line = source.Generate(context, channel, pattern, draws.draw());
    ASSERT_EQ(draws.totals, literal_draws.totals) << "seed " << seed;
    ASSERT_EQ(line.size(), expected.size()) << "seed " << seed;
    for (size_t i = 0; i < line.size(); ++i) {
        // Equality of events ignores the order of the pairs; the copies must be exact.
        ASSERT_EQ(line[i].notes, expected[i].notes) << "seed " << seed << ", event " << i;
        ASSERT_EQ(line[i].channel, expected[i].channel) << "seed " << seed << ", event " << i;
        ASSERT_EQ(line[i].durationMs, expected[i].durationMs) << "seed " << seed << ", event " << i;
    }
}

TEST(LineGenerationDifferentialTest, ShippedFilesGiveTheLinesOfTheDefinition)
{
    testing::internal::CaptureStderr();
    const MusicLibrary library = LoadMusicLibrary(TESSALY_CONTENT_DIR);
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
    std::mt19937_64 seeds(7);
    for (const int channel : {0, 1}) {
        for (int variant = 0; variant < kMusicVariants; ++variant) {
            const LineSource source(library[channel], variant);
            // Each line continues the one before, as the generator's context does;
            // the first starts after a rest that is no candidate.
            std::vector<NoteEvent> context{MakeRest(static_cast<uint8_t>(channel), 0)};
            for (int line = 0; line < 40; ++line) {
                SCOPED_TRACE("channel " + std::to_string(channel) + ", variant " + std::to_string(variant) +
                             ", line " + std::to_string(line));
                const int pattern = line % 4;
                const uint64_t seed = seeds();
                ExpectSameLine(context, channel, variant, pattern, library[channel], source, seed);
                RecordedDraws again(seed);
                const std::vector<NoteEvent> made = source.Generate(context, channel, pattern, again.draw());
                context.insert(context.end(), made.begin(), made.end());
                context.erase(context.begin(), context.end() - std::min<ptrdiff_t>(context.size(), 6));
            }
        }
    }
}

TEST(LineGenerationDifferentialTest, SmallFilesFullOfRepeatsGiveTheLinesOfTheDefinition)
{
    // Few distinct events, so that predecessors repeat everywhere; some of
    // length 0, some longer than a line, pairs in varying order.
    const std::vector<NoteEvent> palette{
        {{{60, 100}}, 0, 500},         {{{60, 100}}, 0, 250},          {{{62, 90}, {65, 80}}, 0, 250},
        {{{65, 80}, {62, 90}}, 0, 250}, {{{0, 0}}, 0, 1000},            {{{60, 100}}, 0, 0},
        {{{67, 70}}, 0, 1},            {{{67, 70}}, 0, 4500},          {{{60, 100}}, 3, 500},
    };
    std::mt19937 random(2024);
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChannelEvents events;
        const int spread = 1 + pick(static_cast<int>(palette.size()));
        for (int variant = 0; variant < kMusicVariants; ++variant) {
            for (int p = 0; p < kMusicPatterns; ++p) {
                const int length = pick(4) == 0 ? 0 : pick(9);
                for (int i = 0; i < length; ++i) {
                    events[variant][p].push_back(palette[pick(spread)]);
                }
            }
        }
        const int variant = pick(2);
        const LineSource source(events, variant);
        std::vector<NoteEvent> context;
        for (int i = pick(4); i > 0; --i) {
            context.push_back(palette[pick(static_cast<int>(palette.size()))]);
        }
        ExpectSameLine(context, 0, variant, pick(6) - 1, events, source, random());
    }
}

TEST(LineGenerationDifferentialTest, ManyShortEventsGiveTheLinesOfTheDefinition)
{
    // Four patterns of 50 events of 1 ms over a few notes: a line takes 4,000 picks.
    ChannelEvents events;
    for (int p = 0; p < kMusicPatterns; ++p) {
        for (int i = 0; i < 50; ++i) {
            events[0][p].push_back(NoteEvent{{{static_cast<uint8_t>(60 + (i * 7 + p) % 5), 100}}, 1, 1});
        }
    }
    const LineSource source(events, 0);
    const std::vector<NoteEvent> context{events[0][2][10], events[0][2][11]};
    ExpectSameLine(context, 1, 0, 2, events, source, 99);
}

} // namespace
