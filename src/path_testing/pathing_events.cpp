/*
 * Ties pathing events to a timer and a flag. The handlers keep references to `tracker` and
 * `tests_running`, so both must outlive the time in which the hub can call them.
 */
#include "path_testing/pathing_events.h"

#include "engine/event_hub.h"
#include "engine/time_tracker.h"

void subscribe_pathing_events(EventHub& events, TimeTracker& tracker, bool& tests_running)
{
    events.subscribe(Event::PATH_REQUEST_STARTED, [&tracker] { tracker.reset(); });
    events.subscribe(Event::PATH_SEARCH_STARTED, [&tracker] { tracker.start(); });
    events.subscribe(Event::PATH_SEARCH_FINISHED, [&tracker] { tracker.stop(); });
    events.subscribe(Event::PATH_TESTS_STARTED, [&tests_running] { tests_running = true; });
    events.subscribe(Event::PATH_TESTS_FINISHED, [&tests_running] { tests_running = false; });
}
