#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

class EventHub;

// Ends its subscription when it goes; for subscribers that may die before the
// project's lists are emptied. Moving hands the subscription over.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(EventHub* hub, Event event, uint64_t id) : hub(hub), event(event), id(id) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept { *this = std::move(other); }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept;
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { end(); }

    void end();

private:
    EventHub* hub = nullptr;
    Event event = Event::COUNT;
    uint64_t id = 0;
};

// A world's notification lists; each run of a project has its own.
// A callback may subscribe or end subscriptions while an event is published:
// it runs the callbacks that were there when publishing began, minus any
// ended meanwhile.
class EventHub {
public:
    EventHub() = default;
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;
    ~EventHub();

    void subscribe(Event event, Callback callback);
    [[nodiscard]] ScopedSubscription subscribe_scoped(Event event, Callback callback);
    void publish(Event event);
    void clear_subscriptions();
    size_t subscriber_count(Event event) const;

private:
    friend class ScopedSubscription;
    struct Entry {
        uint64_t id;
        // Shared so a publish can hold the callback it runs without copying it;
        // null once ended during a publish.
        std::shared_ptr<const Callback> callback;
    };
    void unsubscribe(Event event, uint64_t id);

    std::array<std::vector<Entry>, static_cast<size_t>(Event::COUNT)> lists;
    uint64_t next_id = 1;
    int publishing = 0;
};
