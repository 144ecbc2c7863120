/*
 * Defaults for a method that refuses no map and needs no tables.
 */
#include "pathfinding/search_method.h"

std::string SearchMethod::refusal(const WallGrid&) const
{
    return {};
}

bool SearchMethod::prepare(const WallGrid&, const BuildControl&)
{
    return true;
}
