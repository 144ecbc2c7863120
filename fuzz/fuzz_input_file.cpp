#include "fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An in-memory file, reached through /proc like any other path: a file on
// disk would make the run wait on the disk rather than on the readers.
int input_file_descriptor()
{
    const int fd = ::memfd_create("tessaly_fuzz_input", 0);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

} // namespace

const fs::path& write_fuzz_input(const uint8_t* data, size_t size)
{
    static const int fd = input_file_descriptor();
    static const fs::path path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the fuzz input");
        std::abort();
    }
    return path;
}

void fuzz_failure(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
