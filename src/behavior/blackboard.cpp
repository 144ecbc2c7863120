/*
 * Looks keys up by address in a short linear list and logs the first read of each key that was
 * never written; a key object with equal text at another address is not found.
 */
#include "behavior/blackboard.h"

#include <algorithm>

#include "engine/log.h"

Blackboard::Value* Blackboard::find(const BlackboardKey& key)
{
    for (auto& [entry_key, value] : entries) {
        if (entry_key == &key) {
            // Points into the vector, so an insertion that reallocates would leave it dangling.
            return &value;
        }
    }
    return nullptr;
}

const Blackboard::Value* Blackboard::find(const BlackboardKey& key) const
{
    for (const auto& [entry_key, value] : entries) {
        if (entry_key == &key) {
            return &value;
        }
    }
    return nullptr;
}

void Blackboard::report_missing(const BlackboardKey& key)
{
    if (std::find(reported.begin(), reported.end(), &key) != reported.end()) {
        return;
    }
    reported.push_back(&key);
    const std::string owner = owner_name.empty() ? std::string() : " of " + owner_name;
    log_line("Blackboard" + owner + ": \"" + std::string(key.text) +
             "\" was read before any node wrote it; reading its zero value");
}
