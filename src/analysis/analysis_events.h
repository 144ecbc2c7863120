#pragma once
#include <utility>

#include "engine/event_hub.h"

// Runs `work` between the four analysis events, so the scene's analysis
// timer measures it.
template <class Work>
void run_within_analysis_events(EventHub& events, Work&& work)
{
    events.publish(Event::ANALYSIS_RUN_STARTED);
    events.publish(Event::ANALYSIS_STEP_STARTED);
    std::forward<Work>(work)();
    events.publish(Event::ANALYSIS_STEP_FINISHED);
    events.publish(Event::ANALYSIS_RUN_FINISHED);
}
