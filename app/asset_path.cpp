/*
 * Joins a file name to the serialization system's assets path, or to a relative "Assets/" when
 * that system is absent or its path empty.
 */
#include "asset_path.h"

#include "engine/process_context.h"
#include "files/serialization_system.h"

std::string asset_path(const char* file_name)
{
    if (context().serialization && !context().serialization->get_assets_path().empty()) {
        return (context().serialization->get_assets_path() / file_name).string();
    }
    return std::string("Assets/") + file_name;
}
