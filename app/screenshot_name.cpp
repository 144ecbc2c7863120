/*
 * Joins prefix, time stamp and extension into a path in the serialization system's output folder,
 * or under the relative "Output/" when that system or its folder is absent.
 */
#include "screenshot_name.h"

#include <sstream>

#include "engine/process_context.h"
#include "files/serialization_system.h"
#include "files/timestamp.h"

std::string screenshot_path(const std::string& prefix)
{
    std::ostringstream name;
    name << prefix;
    append_timestamp(name, NameKind::WIDE);
    name << ".png";
    if (context().serialization && !context().serialization->get_output_path().empty()) {
        return (context().serialization->get_output_path() / name.str()).string();
    }
    return "Output/" + name.str();
}
