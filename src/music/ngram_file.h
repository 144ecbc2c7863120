#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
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
// and the (note, velocity) pairs, all whitespace-separated decimal integers
// (a leading UTF-8 byte-order mark is skipped). Every event gets `channel`.
// Text that breaks these rules is unusable as a whole: empty text, text that
// ends before the counts are met, a value that is not a whole number in range,
// a negative count, more than 2 variants or 4 patterns, or a note or velocity
// outside 0 to 127. Values after the last pattern are not read.
NgramParse ParseNgrams(std::string_view text, uint8_t channel);

// Reads one n-gram file (a regular file only). A file that is missing, cannot
// be read or is unusable gives empty patterns and one line on standard error:
// "Failed to properly load: " and the path, followed by the reason in
// parentheses unless the file is simply missing.
ChannelEvents LoadNgramFile(const std::filesystem::path& path, uint8_t channel);

struct NgramSource {
    const char* file_name;
    uint8_t channel;
};

// The five files of the folder "MusicNGrams", in loading order.
extern const std::array<NgramSource, 5> kNgramSources;

// Loads the five files from `<base>/MusicNGrams`; channels without a file stay empty.
MusicLibrary LoadMusicLibrary(const std::filesystem::path& base = ".");
