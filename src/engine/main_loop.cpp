/*
 * Alternates between messages and engine ticks, with messages first: a tick runs only when the
 * pump reports nothing waiting, and a quit ends the loop at once, returning its code.
 */
#include "engine/main_loop.h"

#include "engine/engine.h"

MessagePump::Result QuitOnlyPump::pump_one(int& quit_code)
{
    if (quits.empty()) {
        return Result::NONE;
    }
    quit_code = quits.front();
    quits.pop_front();
    return Result::QUIT;
}

int run_main_loop(Engine& engine, MessagePump& pump)
{
    for (;;) {
        int quit_code = 0;
        switch (pump.pump_one(quit_code)) {
        case MessagePump::Result::QUIT:
            return quit_code;
        case MessagePump::Result::DISPATCHED:
            break;
        case MessagePump::Result::NONE:
            engine.tick();
            break;
        }
    }
}
