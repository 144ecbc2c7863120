#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "music/note_event.h"

constexpr int kMusicChannels = 16;
constexpr int kMusicVariants = 2;
constexpr int kMusicPatterns = 4;

// The events of one channel, by variant and pattern, in file order.
using ChannelEvents = std::array<std::array<std::vector<NoteEvent>, kMusicPatterns>, kMusicVariants>;
// The n-gram material of every channel.
using MusicLibrary = std::array<ChannelEvents, kMusicChannels>;

struct NgramParse {
    ChannelEvents events;
    // Empty when the text was usable; otherwise why not, and `events` is empty.
    std::string problem;
};

// Reads n-gram text: the variant count, then per variant the pattern count,
// then per pattern the event count and per event the pair count, the duration
// and the (note, velocity) pairs, all whitespace-separated decimal integers.
// Every event gets `channel`. Reading stops at the first value that is not a
// number (or the end of the text), keeping the events completed before it.
// More than 2 variants or 4 patterns, or a note or velocity outside 0 to 127,
// makes the whole text unusable.
NgramParse ParseNgrams(std::istream& text, uint8_t channel);
NgramParse ParseNgrams(std::string_view text, uint8_t channel);

// Reads one n-gram file. A file that cannot be opened or is unusable gives
// empty patterns and one line on standard error starting
// "Failed to properly load: " and the path.
ChannelEvents LoadNgramFile(const std::filesystem::path& path, uint8_t channel);

struct NgramSource {
    const char* file_name;
    uint8_t channel;
};

// The five files of the folder "MusicNGrams", in loading order.
extern const std::array<NgramSource, 5> kNgramSources;

// Loads the five files from `<base>/MusicNGrams`; channels without a file stay empty.
MusicLibrary LoadMusicLibrary(const std::filesystem::path& base = ".");
