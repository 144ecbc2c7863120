// The sequencer on a real MIDI port: a JACK server with the dummy driver (no
// sound hardware needed), a JACK MIDI client on the other end, and the output
// opened through RtMidi's API fallback. Skips where JACK's programs are missing
// or an ALSA sequencer would take port 0 first.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "engine/counter.h"
#include "music/midi_sequencer.h"
#include "project_table/program_context.h"
#include "music/rtmidi_output.h"
#include "support/child_process.h"
#include "support/private_dev_shm.h"
#include "support/scratch_folder.h"

namespace {

using namespace std::chrono_literals;

// Only a hang guard: a JACK server, its clients and their messages take
// milliseconds; a loaded machine may take seconds.
constexpr auto hang_guard = 2min;

// Bytes of "   0: f1 3c" lines (frame offset, then the hex bytes of one message).
std::vector<std::vector<uint8_t>> DumpedMessages(const std::filesystem::path& dump)
{
    std::vector<std::vector<uint8_t>> messages;
    std::ifstream file(dump);
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(colon + 1));
        std::vector<uint8_t> message;
        std::string field;
        while (fields >> field && field.size() == 2 && std::isxdigit(static_cast<unsigned char>(field[0])) &&
               std::isxdigit(static_cast<unsigned char>(field[1]))) {
            message.push_back(static_cast<uint8_t>(std::stoi(field, nullptr, 16)));
        }
        if (!message.empty()) {
            messages.push_back(message);
        }
    }
    return messages;
}

class JackOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"jackd", "jack_lsp"}) {
            if (!find_program(program)) {
                GTEST_SKIP() << program << " is not installed (Debian package jackd2)";
            }
        }
        if (std::filesystem::exists("/dev/snd/seq")) {
            GTEST_SKIP() << "an ALSA sequencer is present: port 0 of the default API is not the JACK client";
        }
        // The server's registry entry stays with this test (see enter_private_dev_shm); where the
        // machine's /dev/shm must be used, the server gets SIGTERM to give its entry back.
        const int death_signal = enter_private_dev_shm() ? SIGKILL : SIGTERM;
        // A server of this test's own, so concurrent runs do not meet, and no client starts another.
        server_name = "tessaly_test_" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", server_name.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        // Real-time threads where the machine grants them (JACK carries on without where it does
        // not): on a loaded machine a client that misses its cycles holds back the server's graph,
        // and a new connection with it, so the first messages on a port are lost.
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"jackd", "--realtime", "-n", server_name, "-d", "dummy", "-r", "48000"},
            folder.path / "jackd.txt", false, death_signal);
        ASSERT_TRUE(server->started());
        ASSERT_TRUE(WaitForPort("system:")) << "the JACK server did not come up";
    }
    void TearDown() override
    {
        server.reset();
        ::unsetenv("JACK_DEFAULT_SERVER");
    }

    // The server's port list, or nothing while it cannot be read.
    std::optional<std::string> JackPorts() const
    {
        return program_output({"jack_lsp"}, folder.path / "ports.txt", hang_guard);
    }

    // Until `condition` holds: false when the server ends (its log is printed) or after the hang guard.
    template <class Condition>
    bool WhileTheServerRuns(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + hang_guard;
        while (!condition()) {
            if (!server->running()) {
                std::ifstream log(folder.path / "jackd.txt");
                ADD_FAILURE() << "the JACK server ended:\n" << log.rdbuf();
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    bool WaitForPort(const std::string& port)
    {
        return WhileTheServerRuns([&] { return JackPorts().value_or("").find(port) != std::string::npos; });
    }

    ScratchFolder folder;
    std::string server_name;
    std::unique_ptr<ChildProcess> server;
};

TEST_F(JackOutputTest, CreationBytesArriveInOrderAtPortZero)
{
    if (!find_program("jack_midi_dump")) {
        GTEST_SKIP() << "jack_midi_dump is not installed";
    }
    const auto dump_file = folder.path / "dump.txt";
    ChildProcess dump({"jack_midi_dump"}, dump_file);
    ASSERT_TRUE(WaitForPort("midi-monitor:input"));

    // Without an ALSA sequencer ALSA is not tried: nothing is printed about it.
    testing::internal::CaptureStderr();
    std::unique_ptr<MidiSink> output = OpenMidiOutput();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(output) << "no MIDI API opened port 0 under JACK";
    auto sequencer = std::make_unique<MidiSequencer>(std::move(output));

    std::vector<std::vector<uint8_t>> expected{{0xF1, 0x3C}};
    for (uint8_t channel = 0; channel < 16; ++channel) {
        expected.push_back({static_cast<uint8_t>(0xC0 + channel), 5});
        expected.push_back({static_cast<uint8_t>(0xB0 + channel), 7, 64});
    }
    WhileTheServerRuns([&] { return DumpedMessages(dump_file).size() >= expected.size(); });
    sequencer.reset();
    dump.stop();
    EXPECT_EQ(DumpedMessages(dump_file), expected);
}

TEST_F(JackOutputTest, FluidSynthRendersAPlayedChordAsSound)
{
    const std::filesystem::path font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!find_program("fluidsynth") || !std::filesystem::exists(font)) {
        GTEST_SKIP() << "FluidSynth or its General MIDI sound font is not installed";
    }
    const auto audio = folder.path / "audio.raw";
    ChildProcess synth({"fluidsynth", "-a", "file", "-o", "audio.file.name=" + audio.string(), "-o",
                        "audio.file.type=raw", "-m", "jack", "-o", "midi.jack.id=fluid", font.string()},
                       "/dev/null", true);
    ASSERT_TRUE(WaitForPort("fluid:midi"));

    std::unique_ptr<MidiSink> output = OpenMidiOutput();
    ASSERT_TRUE(output);
    MidiSequencer sequencer(std::move(output));
    sequencer.SetLevel(2, 1.0f);
    sequencer.Enqueue({NoteEvent{{{57, 100}, {60, 100}, {64, 100}}, 2, 400}});
    for (int i = 0; i < 60; ++i) {
        sequencer.Advance();
        std::this_thread::sleep_for(10ms);
    }
    synth.write_input("quit\n");
    synth.close_input();
    ASSERT_TRUE(synth.wait_for_exit(hang_guard));

    std::ifstream file(audio, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(bytes.size(), 0u);
    EXPECT_GT(peak, 500) << "the rendered audio is silent";
}

} // namespace

namespace {

TEST(MidiOutputFallbackTest, WhereNoApiHasAPortOneLineSaysWhyAndTheProcessEndsWithCode1)
{
    if (std::filesystem::exists("/dev/snd/seq")) {
        GTEST_SKIP() << "an ALSA sequencer is present: its port 0 would open";
    }
    // A JACK server name nobody runs; the JACK client library's registry goes to a /dev/shm of the test's own.
    enter_private_dev_shm();
    ::setenv("JACK_DEFAULT_SERVER", ("tessaly_absent_" + std::to_string(::getpid())).c_str(), 1);
    testing::internal::CaptureStderr();
    std::unique_ptr<MidiSink> output = OpenMidiOutput();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(output);
    // Said once, in one line, without ALSA's and JACK's own.
    EXPECT_EQ(errors, "No MIDI output port: no ALSA sequencer (No such file or directory) and no JACK server running\n");

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ProgramContext program; // no sequencer yet
    EXPECT_EXIT(GetMidiSequencer(), testing::ExitedWithCode(1), "");
    ::unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace
