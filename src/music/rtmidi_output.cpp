#include "music/rtmidi_output.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <optional>
#include <thread>

#include <RtMidi.h>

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

// Port 0 of one API, or the error that kept it closed. The port count is
// checked first: opening port 0 where there is none crashed in some back ends.
std::unique_ptr<RtMidiOut> OpenPortZero(RtMidi::Api api, std::vector<RtMidiError>& errors,
                                        std::optional<RtMidi::Api>& constructed_api)
{
    try {
        auto output = std::make_unique<RtMidiOut>(api, "RtMidi Output Client");
        constructed_api = output->getCurrentApi();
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
    std::vector<RtMidiError> errors;
    std::optional<RtMidi::Api> default_api;
    std::unique_ptr<RtMidiOut> output = OpenPortZero(RtMidi::UNSPECIFIED, errors, default_api);

    if (!output) {
        std::vector<RtMidi::Api> apis;
        RtMidi::getCompiledApi(apis);
        for (const RtMidi::Api api : apis) {
            if (api == RtMidi::RTMIDI_DUMMY || (default_api && api == *default_api)) {
                continue;
            }
            std::optional<RtMidi::Api> ignored;
            output = OpenPortZero(api, errors, ignored);
            if (output) {
                break;
            }
        }
    }

    if (!output) {
        // Retrying the default's API repeats its error; each message once.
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
