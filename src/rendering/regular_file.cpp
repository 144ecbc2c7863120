/*
 * Opens and reads files only when they are regular ones, and says why when it refuses. The kind is
 * checked by name before the open and again on the descriptor after it, because the name may have
 * come to stand for something else in between. OpenProblem carries the errno of a failed call, or
 * 0 when the kind of file is the reason.
 */
#include "rendering/regular_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string not_regular_file_reason(mode_t mode)
{
    const char* kind = "something else";
    if (S_ISDIR(mode)) {
        kind = "a directory";
    } else if (S_ISFIFO(mode)) {
        kind = "a named pipe";
    } else if (S_ISSOCK(mode)) {
        kind = "a socket";
    } else if (S_ISCHR(mode)) {
        kind = "a character device";
    } else if (S_ISBLK(mode)) {
        kind = "a block device";
    }
    return std::string("it is ") + kind + ", not a regular file";
}

namespace {

FileHandle refuse(OpenProblem& problem, int error, std::string reason)
{
    problem.error = error;
    problem.reason = std::move(reason);
    return nullptr;
}

FileHandle refuse_error(OpenProblem& problem, int error)
{
    return refuse(problem, error, std::strerror(error));
}

} // namespace

FileHandle open_regular_file(const std::filesystem::path& path, OpenProblem& problem)
{
    problem = {};
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &status) != 0) {
        return refuse_error(problem, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return refuse(problem, 0, not_regular_file_reason(status.st_mode));
    }
    // Non-blocking, so that a named pipe put in the file's place since the
    // check above cannot hold the open up; the descriptor's own kind decides.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return refuse_error(problem, errno);
    }
    if (::fstat(descriptor, &status) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(descriptor);
        return refuse_error(problem, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return refuse(problem, 0, not_regular_file_reason(status.st_mode));
    }
    // The flag was needed only for the open; it is cleared with the other flags kept, so that the
    // stream reads in the ordinary blocking way.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int error = errno;
        ::close(descriptor);
        return refuse_error(problem, error);
    }
    // On success the stream owns the descriptor; on failure it must still be closed here.
    FileHandle file(::fdopen(descriptor, "r"));
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        return refuse_error(problem, error);
    }
    return file;
}

bool read_regular_file(const std::filesystem::path& path, std::string& content, OpenProblem& problem)
{
    const FileHandle file = open_regular_file(path, problem);
    if (!file) {
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, count);
    }
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart.
    if (std::ferror(file.get())) {
        // EIO stands in when errno is 0, so a failed read does not look like a refusal by kind.
        refuse_error(problem, errno != 0 ? errno : EIO);
        return false;
    }
    // Handed over only after a complete read, so a failure leaves the caller's content untouched.
    content = std::move(text);
    return true;
}
