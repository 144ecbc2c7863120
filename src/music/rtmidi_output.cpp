#include "music/rtmidi_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

namespace {

class RtMidiSink final : public MidiSink {
public:
    explicit RtMidiSink(std::unique_ptr<RtMidiOut> opened) : output(std::move(opened)) {}

    void Send(const std::vector<uint8_t>& message) override
    {
        output->sendMessage(message.data(), message.size());
    }

private:
    std::unique_ptr<RtMidiOut> output;
};

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void IgnoreJackMessage(const char*) {}
void PrintJackMessage(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
}

// Whether RtMidi's ALSA back end can work here, asked without the error line
// ALSA prints for a missing sequencer (RtMidi's back end would print it and
// one of its own, and throw); empty when it can, else why not.
std::string AlsaSequencerProblem()
{
    snd_lib_error_set_handler(IgnoreAlsaError);
    snd_seq_t* sequencer = nullptr;
    const int result = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0);
    if (result == 0) {
        snd_seq_close(sequencer);
    }
    snd_lib_error_set_handler(nullptr);
    return result == 0 ? std::string() : std::string("no ALSA sequencer (") + snd_strerror(result) + ")";
}

// The same for a JACK server, without the JACK library's lines about a
// server that does not answer.
bool JackServerRuns()
{
    jack_set_error_function(IgnoreJackMessage);
    jack_set_info_function(IgnoreJackMessage);
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Tessaly MIDI probe", JackNoStartServer, &status);
    if (client) {
        jack_client_close(client);
    }
    jack_set_error_function(PrintJackMessage);
    jack_set_info_function(PrintJackMessage);
    return client != nullptr;
}

// Port 0 of one API, or the error that kept it closed. The port count is
// checked first: opening port 0 where there is none crashed in some back ends.
std::unique_ptr<RtMidiOut> OpenPortZero(RtMidi::Api api, std::vector<RtMidiError>& errors)
{
    try {
        auto output = std::make_unique<RtMidiOut>(api, "RtMidi Output Client");
        if (output->getPortCount() == 0) {
            errors.emplace_back("RtMidiOut: no MIDI output port for the " +
                                    RtMidi::getApiDisplayName(output->getCurrentApi()) + " API",
                                RtMidiError::NO_DEVICES_FOUND);
            return nullptr;
        }
        output->openPort(0, "RtMidi Output");
        return output;
    } catch (const RtMidiError& error) {
        errors.push_back(error);
        return nullptr;
    }
}

} // namespace

std::unique_ptr<MidiSink> OpenMidiOutput()
{
    // Only the back ends that can work are tried, so a machine without one
    // (no ALSA sequencer in a container, no JACK server) prints nothing about it.
    const std::string alsa_problem = AlsaSequencerProblem();
    const bool jack_runs = JackServerRuns();
    std::vector<RtMidiError> errors;
    std::unique_ptr<RtMidiOut> output;
    // RtMidi's default API is ALSA here.
    if (alsa_problem.empty()) {
        output = OpenPortZero(RtMidi::UNSPECIFIED, errors);
    }
    if (!output && jack_runs) {
        output = OpenPortZero(RtMidi::UNIX_JACK, errors);
    }

    if (!output) {
        if (errors.empty()) {
            std::cerr << "No MIDI output port: " << alsa_problem << " and no JACK server running" << std::endl;
            return nullptr;
        }
        // Each message once.
        std::vector<std::string> printed;
        for (const RtMidiError& error : errors) {
            if (std::find(printed.begin(), printed.end(), error.getMessage()) == printed.end()) {
                printed.push_back(error.getMessage());
                error.printMessage();
            }
        }
        return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::make_unique<RtMidiSink>(std::move(output));
}
