/*
 * Keeps the sequencer supplied with music, one pattern at a time. Update waits until the channels
 * run low, chooses a pattern in view of the recent ones, samples fresh lines for channels 0 and 1
 * and queues the stored events of that pattern for channels 9, 2 and 3.
 */
#include "music/music_generator.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/process_context.h"
#include "music/midi_sequencer.h"
#include "music/pattern_choice.h"


MusicGenerator::MusicGenerator()
    : MusicGenerator(LoadMusicLibrary())
{
}

MusicGenerator::MusicGenerator(MusicLibrary library)
    : events(std::move(library))
{
    channelPatterns.fill(-1);
    // Indexing both variants up front leaves only the sampling to Update.
    for (const int channel : {0, 1}) {
        for (int v = 0; v < kMusicVariants; ++v) {
            lines[channel][v] = LineSource(events[channel], v);
        }
    }
}

void MusicGenerator::Update()
{
    MidiSequencer& sequencer = GetMidiSequencer();
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        // One channel with a second or more waiting postpones the whole pattern, so the parts
        // change pattern together.
        if (sequencer.QueuedDurationMs(channel) >= 1000) {
            return;
        }
    }

    std::vector<int> history;
    std::copy_if(patternHistory.begin(), patternHistory.end(), std::back_inserter(history),
                 [](int pattern) { return pattern != -1; });
    const int pattern = ChooseNextPattern(history);
    std::shift_left(patternHistory.begin(), patternHistory.end(), 1);
    patternHistory.back() = pattern;
    log_line("New pattern generated: " + std::to_string(pattern));

    for (const int channel : {0, 1}) {
        // The context must run oldest first: finished events, the current one, then those waiting.
        // Sampling weighs candidates by its last two events, so another order would continue the
        // wrong notes.
        std::vector<NoteEvent> context = sequencer.RecentEvents(channel);
        context.push_back(sequencer.CurrentEvent(channel));
        const std::vector<NoteEvent> queued = sequencer.QueuedEvents(channel);
        context.insert(context.end(), queued.begin(), queued.end());
        sequencer.Enqueue(lines[channel][variant].Generate(context, channel, pattern, DrawWeight));
        channelPatterns[channel] = pattern;
    }
    for (const int channel : {9, 2, 3}) {
        sequencer.Enqueue(events[channel][variant][pattern]);
        channelPatterns[channel] = pattern;
    }
}

int MusicGenerator::ChannelPattern(int channel) const
{
    // A channel out of range gets the same answer as one with nothing queued yet.
    return channel >= 0 && channel < kMusicChannels ? channelPatterns[size_t(channel)] : -1;
}

MusicGenerator& GetMusicGenerator()
{
    std::unique_ptr<MusicGenerator>& music_generator = context().music_generator;
    if (!music_generator) {
        music_generator = std::make_unique<MusicGenerator>();
    }
    return *music_generator;
}
