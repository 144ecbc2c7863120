#pragma once

class EventHub;
class TimeTracker;

// The registrations of a project that owns a path tester: the tracker times
// the pather (reset on a notified request, started and stopped around each
// search) and the flag is true while a test run goes on.
void subscribe_pathing_events(EventHub& events, TimeTracker& tracker, bool& tests_running);
