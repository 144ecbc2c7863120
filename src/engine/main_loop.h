#pragma once
#include <deque>

class Engine;

// The window system's event queue as the main loop sees it.
class MessagePump {
public:
    enum class Result { NONE, DISPATCHED, QUIT };
    virtual ~MessagePump() = default;
    // Takes at most one waiting event and dispatches it; QUIT fills `quit_code`.
    virtual Result pump_one(int& quit_code) = 0;
    // Queues a quit request behind the events already waiting.
    virtual void post_quit(int code) = 0;
};

// An in-memory queue of quit requests (and nothing else): headless runs and tests.
class QuitOnlyPump final : public MessagePump {
public:
    Result pump_one(int& quit_code) override;
    void post_quit(int code) override { quits.push_back(code); }

private:
    std::deque<int> quits;
};

// One waiting event per pass, otherwise one engine tick, until a quit request.
int run_main_loop(Engine& engine, MessagePump& pump);
