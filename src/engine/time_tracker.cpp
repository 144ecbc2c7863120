/*
 * Defines three global time trackers that code elsewhere can share.
 */
#include "engine/time_tracker.h"

TimeTracker final_pathing_time;
TimeTracker analysis_time;
TimeTracker pathing_time;
