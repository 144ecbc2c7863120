#include "music/ngram_file.h"

#include <fstream>
#include <iostream>
#include <sstream>

const std::array<NgramSource, 5> kNgramSources{{
    {"Synth.txt", 0},
    {"Bass.txt", 1},
    {"PianoChords.txt", 2},
    {"PianoMelody.txt", 3},
    {"Drums.txt", 9},
}};

namespace {

// Pairs are taken from the text as read, never reserved from a count, so a
// huge count in a short file allocates nothing beyond what the file holds.
bool ReadEvent(std::istream& text, uint8_t channel, NoteEvent& event, std::string& problem)
{
    int pair_count = 0;
    uint64_t duration = 0;
    if (!(text >> pair_count >> duration)) {
        return false;
    }
    event.channel = channel;
    event.durationMs = duration;
    for (int i = 0; i < pair_count; ++i) {
        int note = 0;
        int velocity = 0;
        if (!(text >> note >> velocity)) {
            return false;
        }
        if (note < 0 || note > 127 || velocity < 0 || velocity > 127) {
            problem = "note " + std::to_string(note) + " with velocity " + std::to_string(velocity) +
                      " is outside 0 to 127";
            return false;
        }
        event.notes.emplace_back(static_cast<uint8_t>(note), static_cast<uint8_t>(velocity));
    }
    return true;
}

} // namespace

NgramParse ParseNgrams(std::istream& text, uint8_t channel)
{
    NgramParse result;
    int variant_count = 0;
    if (!(text >> variant_count)) {
        return result;
    }
    if (variant_count > kMusicVariants) {
        result.problem = std::to_string(variant_count) + " variants, at most 2 fit";
        return result;
    }
    for (int variant = 0; variant < variant_count; ++variant) {
        int pattern_count = 0;
        if (!(text >> pattern_count)) {
            return result;
        }
        if (pattern_count > kMusicPatterns) {
            result.problem = std::to_string(pattern_count) + " patterns, at most 4 fit";
            result.events = {};
            return result;
        }
        for (int pattern = 0; pattern < pattern_count; ++pattern) {
            int event_count = 0;
            if (!(text >> event_count)) {
                return result;
            }
            for (int i = 0; i < event_count; ++i) {
                NoteEvent event;
                if (!ReadEvent(text, channel, event, result.problem)) {
                    if (!result.problem.empty()) {
                        result.events = {};
                    }
                    return result;
                }
                result.events[variant][pattern].push_back(std::move(event));
            }
        }
    }
    return result;
}

NgramParse ParseNgrams(std::string_view text, uint8_t channel)
{
    std::istringstream stream{std::string(text)};
    return ParseNgrams(stream, channel);
}

ChannelEvents LoadNgramFile(const std::filesystem::path& path, uint8_t channel)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "Failed to properly load: " << path.string() << std::endl;
        return {};
    }
    NgramParse parse = ParseNgrams(file, channel);
    if (!parse.problem.empty()) {
        std::cerr << "Failed to properly load: " << path.string() << " (" << parse.problem << ")" << std::endl;
        return {};
    }
    return std::move(parse.events);
}

MusicLibrary LoadMusicLibrary(const std::filesystem::path& base)
{
    MusicLibrary library;
    for (const NgramSource& source : kNgramSources) {
        library[source.channel] = LoadNgramFile(base / "MusicNGrams" / source.file_name, source.channel);
    }
    return library;
}
