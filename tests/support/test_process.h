#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/counter.h"
#include "engine/engine.h"
#include "files/serialization_system.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "project_table/program_context.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/recording_midi_sink.h"

// A process of the test's own with what a project's run needs from it: an
// engine on a clock the test advances, a 1024 x 768 recording renderer, a MIDI
// sequencer that records, music without a library, a mouse the test moves and
// the working folders of `content` (the shipped content unless a test makes its own).
struct TestProcess {
    explicit TestProcess(uint64_t seed = 0, const std::filesystem::path& content = TESSALY_CONTENT_DIR)
    {
        ProcessContext& process = program.get();
        process.counter = &clock;
        process.random.seed(seed);
        process.renderer = std::make_unique<RecordingRenderer>(1024, 768);
        process.engine = std::make_unique<Engine>(clock);
        process.midi_sequencer =
            std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(std::make_shared<MidiLog>()));
        process.music_generator = std::make_unique<MusicGenerator>(MusicLibrary{});
        process.input.set_pointer_source(&mouse);
        process.serialization = std::make_unique<SerializationSystem>();
        process.serialization->initialize_from(content);
    }
    ~TestProcess() { program.get().input.set_pointer_source(nullptr); }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    ProcessContext& process() { return program.get(); }

    ManualCounter clock; // before the program: its end may still read the clock
    FakeMouse mouse;
    ProgramContext program;
};
