#include "pathfinding/search_method.h"

std::string SearchMethod::refusal(const WallGrid&) const
{
    return {};
}

bool SearchMethod::slow_to_prepare(const WallGrid&) const
{
    return false;
}

bool SearchMethod::prepare(const WallGrid&, const BuildControl&)
{
    return true;
}
