#include "path_testing/pathing_events.h"

#include "engine/event_hub.h"
#include "engine/time_tracker.h"

void subscribe_pathing_events(TimeTracker& tracker, bool& tests_running)
{
    event_hub.subscribe(Event::PATH_REQUEST_STARTED, [&tracker] { tracker.reset(); });
    event_hub.subscribe(Event::PATH_SEARCH_STARTED, [&tracker] { tracker.start(); });
    event_hub.subscribe(Event::PATH_SEARCH_FINISHED, [&tracker] { tracker.stop(); });
    event_hub.subscribe(Event::PATH_TESTS_STARTED, [&tests_running] { tests_running = true; });
    event_hub.subscribe(Event::PATH_TESTS_FINISHED, [&tests_running] { tests_running = false; });
}
