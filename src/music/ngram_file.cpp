/*
 * Reads n-gram text files into note events and rejects a malformed file as a whole. Parse walks
 * the nesting of variants, patterns and events, Values hands it one number at a time, and Place
 * tracks the position for error messages. A failure travels up as false with a problem text, which
 * LoadNgramFile prints before returning empty events. LoadMusicLibrary then carries on with the
 * next file.
 */
#include "music/ngram_file.h"

#include <cerrno>
#include <charconv>
#include <iostream>
#include <type_traits>

#include "rendering/regular_file.h"

// The channel is stamped on the events read from the file and is also the file's index in the
// library.
const std::array<NgramSource, 5> kNgramSources{{
    {"Synth.txt", 0},
    {"Bass.txt", 1},
    {"PianoChords.txt", 2},
    {"PianoMelody.txt", 3},
    {"Drums.txt", 9},
}};

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where in the file a value stands, for messages.
struct Place {
    enum Kind { VARIANT_COUNT, PATTERN_COUNT, EVENT_COUNT, EVENT } kind = VARIANT_COUNT;
    int variant = 0;
    int pattern = 0;
    int event = 0;
    int event_count = 0;

    // Variants and patterns are named by index from 0, events by number from 1: index 4 of 10 in
    // pattern 2 of variant 0 reads "event 5 of 10 in pattern 2 of variant 0".
    std::string Describe() const
    {
        const std::string in_pattern = "pattern " + std::to_string(pattern) + " of variant " + std::to_string(variant);
        switch (kind) {
        case VARIANT_COUNT:
            return "the variant count";
        case PATTERN_COUNT:
            return "the pattern count of variant " + std::to_string(variant);
        case EVENT_COUNT:
            return "the event count of " + in_pattern;
        case EVENT:
            break;
        }
        return "event " + std::to_string(event + 1) + " of " + std::to_string(event_count) + " in " + in_pattern;
    }
};

// The whitespace-separated values of the text, one after the other; the first
// that is missing or not a whole number in range sets the problem.
class Values {
public:
    explicit Values(std::string_view text) : text(text) {}

    bool AtEnd()
    {
        // Read relies on this skip: after a false answer, `at` stands on the first character of a
        // value.
        SkipSpace();
        return at == text.size();
    }

    template <class Number>
    bool Read(Number& value, const Place& place, std::string& problem)
    {
        if (AtEnd()) {
            problem = "the file ends early, at " + place.Describe();
            return false;
        }
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            ++at;
        }
        std::string_view token = text.substr(start, at - start);
        std::string_view digits = token;
        // from_chars accepts no leading plus, so "+7" is read as "7"; a lone "+" is kept and
        // fails.
        if (digits.size() > 1 && digits[0] == '+') {
            digits.remove_prefix(1);
        }
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole token must be used up. For "12x" from_chars succeeds but stops at the x, and
        // the end test refuses it.
        if (error == std::errc() && end == digits.data() + digits.size()) {
            return true;
        }
        // A file that is not text may hold one enormous token, so the message quotes only its
        // beginning.
        constexpr size_t shown = 24;
        const std::string quoted = "\"" + std::string(token.substr(0, shown)) + (token.size() > shown ? "...\"" : "\"");
        const char* what = " is not a whole number";
        if (error == std::errc::result_out_of_range) {
            what = " is out of range";
        } else if (std::is_unsigned_v<Number> && digits.size() > 1 && digits[0] == '-') {
            // from_chars takes a minus sign only for signed types, so "-5" as a duration fails as
            // if it were no number; this branch names the real reason.
            what = " is negative";
        }
        problem = quoted + " at " + place.Describe() + what;
        return false;
    }

    // Reads a count, which may not be negative.
    bool ReadCount(int& count, const Place& place, std::string& problem)
    {
        if (!Read(count, place, problem)) {
            return false;
        }
        if (count < 0) {
            problem = std::to_string(count) + " at " + place.Describe() + " is negative";
            return false;
        }
        return true;
    }

private:
    // Comparing characters directly keeps the result independent of the locale.
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void SkipSpace()
    {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
    }

    // Only a view: the text must outlive this object.
    std::string_view text;
    size_t at = 0;
};

// Pairs are taken from the text as read, never reserved from a count, so a
// huge count in a short file allocates nothing beyond what the file holds.
bool ReadEvent(Values& values, const Place& place, uint8_t channel, NoteEvent& event, std::string& problem)
{
    int pair_count = 0;
    uint64_t duration = 0;
    // The pair count precedes the duration in the file. A count of 0 is valid and gives a rest, an
    // event that only takes up time.
    if (!values.ReadCount(pair_count, place, problem) || !values.Read(duration, place, problem)) {
        return false;
    }
    event.channel = channel;
    event.durationMs = duration;
    for (int i = 0; i < pair_count; ++i) {
        int note = 0;
        int velocity = 0;
        if (!values.Read(note, place, problem) || !values.Read(velocity, place, problem)) {
            return false;
        }
        // Checked while still an int, because the cast below would wrap: 300 would become note 44.
        if (note < 0 || note > 127 || velocity < 0 || velocity > 127) {
            problem = "note " + std::to_string(note) + " with velocity " + std::to_string(velocity) +
                      " is outside 0 to 127";
            return false;
        }
        event.notes.emplace_back(static_cast<uint8_t>(note), static_cast<uint8_t>(velocity));
    }
    return true;
}

// Reads counts from the outside in: "1 1 1 2 500 60 90 64 80" is one variant with one pattern of
// one event, which has two pairs and lasts 500 ms, with note 60 at velocity 90 and note 64 at
// velocity 80.
bool Parse(Values& values, uint8_t channel, ChannelEvents& events, std::string& problem)
{
    // Asked first so that a blank file gets its own message instead of one about ending early.
    if (values.AtEnd()) {
        problem = "the file is empty";
        return false;
    }
    // The loops below count in this object's own fields, so a failure at any depth describes the
    // position reached.
    Place place;
    int variant_count = 0;
    if (!values.ReadCount(variant_count, place, problem)) {
        return false;
    }
    // The counts index fixed-size arrays, so a larger one must be refused before the loop. Smaller
    // ones are accepted and leave the remaining places empty.
    if (variant_count > kMusicVariants) {
        problem = std::to_string(variant_count) + " variants, at most 2 fit";
        return false;
    }
    for (place.variant = 0; place.variant < variant_count; ++place.variant) {
        place.kind = Place::PATTERN_COUNT;
        int pattern_count = 0;
        if (!values.ReadCount(pattern_count, place, problem)) {
            return false;
        }
        if (pattern_count > kMusicPatterns) {
            problem = std::to_string(pattern_count) + " patterns, at most 4 fit";
            return false;
        }
        for (place.pattern = 0; place.pattern < pattern_count; ++place.pattern) {
            place.kind = Place::EVENT_COUNT;
            if (!values.ReadCount(place.event_count, place, problem)) {
                return false;
            }
            place.kind = Place::EVENT;
            for (place.event = 0; place.event < place.event_count; ++place.event) {
                NoteEvent event;
                if (!ReadEvent(values, place, channel, event, problem)) {
                    return false;
                }
                events[place.variant][place.pattern].push_back(std::move(event));
            }
        }
    }
    return true;
}

} // namespace

NgramParse ParseNgrams(std::string_view text, uint8_t channel)
{
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size()); // as some editors begin UTF-8 text
    }
    NgramParse result;
    Values values(text);
    if (!Parse(values, channel, result.events, result.problem)) {
        // Events read before the failure may already be stored; clearing them makes the result all
        // or nothing.
        result.events = {};
    }
    return result;
}

ChannelEvents LoadNgramFile(const std::filesystem::path& path, uint8_t channel)
{
    std::string text;
    OpenProblem open_problem;
    if (!read_regular_file(path, text, open_problem)) {
        // A missing file is the one expected failure; anything else says why.
        std::cerr << "Failed to properly load: " << path.string()
                  << (open_problem.error == ENOENT ? "" : " (" + open_problem.reason + ")") << std::endl;
        return {};
    }
    NgramParse parse = ParseNgrams(text, channel);
    // The problem text decides, not the events: a file with a variant count of 0 is valid and has
    // none.
    if (!parse.problem.empty()) {
        std::cerr << "Failed to properly load: " << path.string() << " (" << parse.problem << ")" << std::endl;
        return {};
    }
    // A member of a local is not moved implicitly on return, so without std::move the events would
    // be copied.
    return std::move(parse.events);
}

MusicLibrary LoadMusicLibrary(const std::filesystem::path& base)
{
    MusicLibrary library;
    for (const NgramSource& source : kNgramSources) {
        // A file that fails leaves just its own channel empty.
        library[source.channel] = LoadNgramFile(base / "MusicNGrams" / source.file_name, source.channel);
    }
    return library;
}
