// Line generation: one 4,000 ms line of the synth from the shipped n-gram
// files, and from files of many 1 ms events (four patterns of 1,000 and of
// 20,000), where a line takes 4,000 picks. The sampler is built once, as the
// music generator builds it; the literal definition (tests/support) beside it.
#include <benchmark/benchmark.h>

#include <random>

#include "music/line_generation.h"
#include "music/ngram_file.h"
#include "support/literal_line_generation.h"

namespace {

// Four patterns of `count` events of 1 ms, on 24 notes.
ChannelEvents ShortEvents(int count)
{
    ChannelEvents events;
    for (int p = 0; p < kMusicPatterns; ++p) {
        for (int i = 0; i < count; ++i) {
            events[0][p].push_back(NoteEvent{{{static_cast<uint8_t>(48 + (i * 5 + p) % 24), 100}}, 0, 1});
        }
    }
    return events;
}

ChannelEvents Material(int count)
{
    if (count > 0) {
        return ShortEvents(count);
    }
    return LoadMusicLibrary(TESSALY_CONTENT_DIR)[0];
}

std::mt19937_64 draws(1);
uint64_t Draw(uint64_t total)
{
    return std::uniform_int_distribution<uint64_t>(1, total)(draws);
}

// Argument: events per pattern, 0 for the shipped synth file.
void LineGeneration(benchmark::State& state)
{
    const ChannelEvents events = Material(static_cast<int>(state.range(0)));
    const LineSource source(events, 0);
    std::vector<NoteEvent> context{events[0][1].front()};
    int pattern = 0;
    size_t picks = 0;
    for (auto _ : state) {
        const std::vector<NoteEvent> line = source.Generate(context, 0, pattern, Draw);
        picks += line.size();
        context.assign(line.end() - std::min<ptrdiff_t>(line.size(), 2), line.end());
        pattern = (pattern + 1) % 4;
        benchmark::DoNotOptimize(line.data());
    }
    state.counters["events/line"] = double(picks) / double(state.iterations());
    state.counters["candidates"] = double(source.CandidateCount());
}
BENCHMARK(LineGeneration)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void LineGeneration_Literal(benchmark::State& state)
{
    const ChannelEvents events = Material(static_cast<int>(state.range(0)));
    std::vector<NoteEvent> context{events[0][1].front()};
    int pattern = 0;
    for (auto _ : state) {
        const std::vector<NoteEvent> line = literal::generate_line(context, 0, 0, pattern, events, Draw);
        context.assign(line.end() - std::min<ptrdiff_t>(line.size(), 2), line.end());
        pattern = (pattern + 1) % 4;
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(LineGeneration_Literal)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Building the sampler, once per file and variant when the music starts.
void LineSourceBuild(benchmark::State& state)
{
    const ChannelEvents events = Material(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const LineSource source(events, 0);
        benchmark::DoNotOptimize(&source);
    }
}
BENCHMARK(LineSourceBuild)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
