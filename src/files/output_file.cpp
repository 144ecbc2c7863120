/*
 * Writes a text to a path named by the user, in two steps: open checks that the path can be
 * written, and write_all later replaces the content and closes. Between the two an existing file
 * keeps its old content. `regular` decides whether the target is truncated, and `created` whether
 * the destructor removes it. That flag is set when open makes the file and cleared when write_all
 * succeeds, so an object given up in between leaves no empty file behind.
 */
#include "files/output_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_problem.h"
#include "rendering/regular_file.h"

namespace fs = std::filesystem;

namespace {

// Character devices such as /dev/null or a terminal are accepted beside regular files;
// directories, pipes and sockets are not.
bool may_write_to(mode_t mode)
{
    return S_ISREG(mode) || S_ISCHR(mode);
}

std::string error_text(const fs::path& path, int error)
{
    return describe_file_error(path, std::error_code(error, std::generic_category()));
}

// Why a missing `path` cannot be created: its folder is missing or no folder.
std::string missing_problem(const fs::path& path, int error)
{
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(path, ignored))) {
        return error_text(path, error); // names the link's missing target
    }
    // A bare file name has no parent path; its folder is the current one.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const fs::file_status status = fs::status(folder, ignored);
    if (!fs::exists(status)) {
        return "its folder " + folder.string() + " does not exist";
    }
    if (!fs::is_directory(status)) {
        return "its folder " + folder.string() + " is not a directory";
    }
    return error_text(path, error);
}

} // namespace

OutputFile::~OutputFile()
{
    close_file();
    if (created) {
        ::unlink(target.c_str());
    }
}

void OutputFile::close_file()
{
    // -1 stands for "nothing open", so closing twice does no harm.
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

std::string OutputFile::open(const fs::path& path)
{
    close_file();
    target = path;
    regular = false;
    created = false;
    if (path.empty()) {
        return "no file name was given";
    }
    constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    // O_EXCL makes success mean that the file is new; a plain O_CREAT could not tell whether
    // `created` may be set.
    int handle = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (handle >= 0) {
        descriptor = handle;
        regular = true;
        created = true;
        return {};
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return missing_problem(path, errno);
    }
    if (errno != EEXIST) {
        return error_text(path, errno);
    }
    // EEXIST remains: something is already there. stat follows links, so the kind checked is that
    // of the link's target.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return error_text(path, errno);
    }
    if (!may_write_to(status.st_mode)) {
        return not_regular_file_reason(status.st_mode);
    }
    // Without blocking, so that a named pipe put in the file's place since the
    // check above cannot hold the open up; the descriptor's own kind decides.
    handle = ::open(path.c_str(), flags | O_NONBLOCK);
    if (handle < 0) {
        return error_text(path, errno);
    }
    if (::fstat(handle, &status) != 0 || !may_write_to(status.st_mode)) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(handle);
        // The mode tells the two failures apart: an acceptable one means that fstat itself failed.
        return may_write_to(status.st_mode) ? error_text(path, error) : not_regular_file_reason(status.st_mode);
    }
    // Non-blocking mode was for the open alone; left on, a write to a slow terminal could fail
    // with EAGAIN instead of waiting.
    const int file_flags = ::fcntl(handle, F_GETFL);
    if (file_flags == -1 || ::fcntl(handle, F_SETFL, file_flags & ~O_NONBLOCK) == -1) {
        const int error = errno;
        ::close(handle);
        return error_text(path, error);
    }
    descriptor = handle;
    regular = S_ISREG(status.st_mode);
    return {};
}

// Works once per open: every path past the first check closes the descriptor, so a second call
// answers that the file is not open.
std::string OutputFile::write_all(std::string_view text)
{
    if (descriptor < 0) {
        return "the file is not open";
    }
    int error = 0;
    // Devices have no length to cut, so just regular files are emptied.
    if (regular && ::ftruncate(descriptor, 0) != 0) {
        error = errno;
    }
    while (error == 0 && !text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno != EINTR) {
                error = errno;
            }
            // After EINTR `error` is still 0 and the same bytes are tried again; any other error
            // ends the loop.
            continue;
        }
        if (written == 0) {
            error = EIO; // no progress, and no reason given
            continue;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    // Leaves an empty file rather than half a text; the old content is already gone by now.
    if (error != 0 && regular) {
        static_cast<void>(::ftruncate(descriptor, 0));
    }
    const int closed = ::close(descriptor);
    // A failed close can mean that data was not stored, so it counts as a failed write.
    if (error == 0 && closed != 0) {
        error = errno;
    }
    descriptor = -1;
    if (error != 0) {
        return error_text(target, error); // `created` stays: the destructor removes the empty file
    }
    created = false;
    return {};
}
