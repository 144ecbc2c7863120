#pragma once
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Gives this process, and every process it starts from now on, a /dev/shm of
// its own: an empty tmpfs in a private mount namespace. A JACK server keeps its
// entry in JACK's registry of servers there (room for 8 on a machine); a server
// that is killed, or left running by a crashed test, keeps its entry, and on
// the machine's /dev/shm every later server would fail with "Too many servers
// already active". In a namespace of its own the entry goes with the test.
//
// Root enters one directly; another user through a user namespace that maps
// only its own ids, where the system allows that (it needs a process without
// threads yet). False where neither works: the machine's /dev/shm is in use.
// Asked again, it answers as the first time.
inline bool enter_private_dev_shm()
{
    static const bool entered = [] {
        const auto write_file = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                return false;
            }
            const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            return written;
        };
        if (::unshare(CLONE_NEWNS) != 0) {
            const std::string uid = std::to_string(::getuid());
            const std::string gid = std::to_string(::getgid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write_file("/proc/self/setgroups", "deny") ||
                !write_file("/proc/self/uid_map", uid + " " + uid + " 1") ||
                !write_file("/proc/self/gid_map", gid + " " + gid + " 1")) {
                return false;
            }
        }
        // Private first, so the new /dev/shm does not spread to the machine's namespace.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
    }();
    return entered;
}
