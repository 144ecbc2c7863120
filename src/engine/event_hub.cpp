#include "engine/event_hub.h"

EventHub event_hub;

void EventHub::subscribe(Event event, Callback callback)
{
    lists[static_cast<size_t>(event)].push_back(std::move(callback));
}

void EventHub::publish(Event event)
{
    for (auto& callback : lists[static_cast<size_t>(event)]) {
        callback();
    }
}

void EventHub::clear_subscriptions()
{
    for (auto& list : lists) {
        list.clear();
    }
}

size_t EventHub::subscriber_count(Event event) const
{
    return lists[static_cast<size_t>(event)].size();
}
