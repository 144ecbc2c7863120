/*
 * Keeps one list of callbacks for each event and runs it in order when that event is published.
 * Subscriptions are ended by id, drawn from one counter shared by the lists. While a publish runs,
 * ending a subscription only empties its entry, so the positions the loop walks stay put; the
 * outermost publish then sweeps the list of its own event.
 */
#include "engine/event_hub.h"

#include <algorithm>

EventHub::~EventHub() = default;

ScopedSubscription& ScopedSubscription::operator=(ScopedSubscription&& other) noexcept
{
    if (this != &other) {
        end();
        hub = other.hub;
        event = other.event;
        id = other.id;
        // The moved-from object must forget the hub, or its destructor would end the subscription
        // just handed over.
        other.hub = nullptr;
    }
    return *this;
}

void ScopedSubscription::end()
{
    if (hub) {
        hub->unsubscribe(event, id);
    }
    hub = nullptr;
}

void EventHub::subscribe(Event event, Callback callback)
{
    lists[static_cast<size_t>(event)].push_back({next_id++, std::make_shared<const Callback>(std::move(callback))});
}

ScopedSubscription EventHub::subscribe_scoped(Event event, Callback callback)
{
    const uint64_t id = next_id++;
    lists[static_cast<size_t>(event)].push_back({id, std::make_shared<const Callback>(std::move(callback))});
    return ScopedSubscription(this, event, id);
}

void EventHub::publish(Event event)
{
    auto& list = lists[static_cast<size_t>(event)];
    ++publishing;
    // Fixed before the loop: with three entries, a fourth added by a callback lands at index 3 and
    // waits for the next publish.
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        // Held here: the callback may end its own subscription while it runs.
        if (const std::shared_ptr<const Callback> callback = list[i].callback) {
            (*callback)();
        }
    }
    // A nested publish still finds the count above zero here, so it never erases entries under an
    // outer loop.
    if (--publishing == 0) {
        std::erase_if(list, [](const Entry& entry) { return !entry.callback; });
    }
}

void EventHub::unsubscribe(Event event, uint64_t id)
{
    auto& list = lists[static_cast<size_t>(event)];
    auto found = std::find_if(list.begin(), list.end(), [id](const Entry& entry) { return entry.id == id; });
    if (found == list.end()) {
        return;
    }
    if (publishing > 0) {
        found->callback = nullptr;
    } else {
        list.erase(found);
    }
}

void EventHub::clear_subscriptions()
{
    for (auto& list : lists) {
        if (publishing > 0) {
            for (Entry& entry : list) {
                entry.callback = nullptr;
            }
        } else {
            list.clear();
        }
    }
}

size_t EventHub::subscriber_count(Event event) const
{
    const auto& list = lists[static_cast<size_t>(event)];
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const Entry& entry) { return bool(entry.callback); }));
}
