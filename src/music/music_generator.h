#pragma once
#include <array>
#include <memory>

#include "music/line_generation.h"
#include "music/ngram_file.h"

// Makes the music pattern by pattern: when every channel of the sequencer has
// less than a second queued, picks the next pattern, samples new synth and
// bass lines and queues the drum and piano parts of that pattern.
class MusicGenerator {
public:
    // Loads the five n-gram files of "./MusicNGrams".
    MusicGenerator();
    explicit MusicGenerator(MusicLibrary library);

    void Update();

    // The pattern of the material last queued on `channel`; -1 before any.
    int ChannelPattern(int channel) const;

    // The last five patterns chosen, oldest first; -1 marks an empty place.
    std::array<int, 5> patternHistory{-1, -1, -1, -1, -1};
    // 1 while the agent stands on the exit cell.
    int variant = 0;
    const MusicLibrary events;

private:
    // The synth's and the bass's material (channels 0 and 1), by variant.
    std::array<std::array<LineSource, kMusicVariants>, 2> lines;
    std::array<int, kMusicChannels> channelPatterns;
};

// The process context's generator (tests install their own there before
// first use), created on the first call.
MusicGenerator& GetMusicGenerator();
