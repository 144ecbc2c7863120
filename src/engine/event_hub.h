#pragma once
#include <array>
#include <functional>
#include <vector>

enum class Event {
    PATH_REQUEST_STARTED,
    PATH_SEARCH_STARTED,
    PATH_SEARCH_FINISHED,
    PATH_REQUEST_FINISHED,
    ANALYSIS_RUN_STARTED,
    ANALYSIS_STEP_STARTED,
    ANALYSIS_STEP_FINISHED,
    ANALYSIS_RUN_FINISHED,
    PATH_TESTS_STARTED,
    PATH_TESTS_FINISHED,
    MAP_CHANGED,
    COUNT
};

using Callback = std::function<void()>;

// Project-scoped notification lists; every list is emptied on a project switch.
class EventHub {
public:
    void subscribe(Event event, Callback callback);
    void publish(Event event);
    void clear_subscriptions();
    size_t subscriber_count(Event event) const;

private:
    std::array<std::vector<Callback>, static_cast<size_t>(Event::COUNT)> lists;
};

extern EventHub event_hub;
