#pragma once
#include <string>

#include "behavior/tree_lists.h"

class AgentSystem;
class BehaviorAgent;

// A behavior agent of `type_name` with its own copy of the `tree` tree, added
// to `system`; ids count per type name. Null, after a log line, when no tree
// builder exists (outside Project One).
BehaviorAgent* create_behavior_agent(AgentSystem& system, const std::string& type_name, TreeType tree);
