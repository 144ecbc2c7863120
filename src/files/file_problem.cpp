/*
 * Turns file-system failures into words, with read_problem handing its error codes to
 * describe_file_error.
 */
#include "files/file_problem.h"

#include "rendering/regular_file.h"

namespace fs = std::filesystem;

std::string describe_file_error(const fs::path& path, const std::error_code& error)
{
    std::error_code ignored;
    // symlink_status looks at the link itself and exists follows it; a target that could not be
    // checked, as in a link loop, keeps the system's message.
    if (fs::is_symlink(fs::symlink_status(path, ignored)) && !fs::exists(path, ignored) && !ignored) {
        return "it is a symbolic link to " + fs::read_symlink(path, ignored).string() + ", which does not exist";
    }
    return error.message();
}

std::string read_problem(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return describe_file_error(path, error);
    }
    OpenProblem problem;
    // The file is opened only as a test.
    if (!open_regular_file(path, problem)) {
        return problem.error != 0 ? describe_file_error(path, std::error_code(problem.error, std::generic_category()))
                                  : problem.reason;
    }
    return {};
}
