#include "asset_path.h"

#include "files/serialization_system.h"

std::string asset_path(const char* file_name)
{
    if (serialization && !serialization->get_assets_path().empty()) {
        return (serialization->get_assets_path() / file_name).string();
    }
    return std::string("Assets/") + file_name;
}
