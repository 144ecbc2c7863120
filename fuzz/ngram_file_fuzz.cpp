// N-gram files: any bytes give events that only hold MIDI data bytes (0 to
// 127) on the asked channel, or a refusal that leaves no events.
#include <string_view>

#include "fuzz_input_file.h"
#include "music/ngram_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr uint8_t channel = 9;
    const NgramParse parse = ParseNgrams(std::string_view(reinterpret_cast<const char*>(data), size), channel);
    for (const auto& variant : parse.events) {
        for (const auto& pattern : variant) {
            if (!parse.problem.empty() && !pattern.empty()) {
                fuzz_failure("a refused n-gram text left events behind");
            }
            for (const NoteEvent& event : pattern) {
                if (event.channel != channel) {
                    fuzz_failure("an event on another channel");
                }
                for (const auto& [note, velocity] : event.notes) {
                    if (note > 127 || velocity > 127) {
                        fuzz_failure("a note or velocity that is not a MIDI data byte");
                    }
                }
            }
        }
    }
    return 0;
}
