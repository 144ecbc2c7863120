#pragma once
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The full path of a program on PATH, if there is one.
inline std::optional<std::filesystem::path> find_program(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A program started by a test, ended (SIGTERM, then waited for) when the object goes.
// Its standard output goes to `output` (or /dev/null), standard error to /dev/null;
// with `with_input` the test writes its standard input through `write_input`.
//
// The program also ends when the test process does, however that ends (a crash,
// SIGKILL from a time-out): it gets `death_signal` when the thread that started it
// ends, so start it from the test's own thread. SIGKILL by default; SIGTERM for a
// program that must clean up after itself (a JACK server on the machine's /dev/shm).
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output = "/dev/null",
                 bool with_input = false, int death_signal = SIGKILL)
    {
        // Everything the child needs is prepared here: between fork and exec it
        // may only make system calls (the test may have threads).
        const std::optional<std::filesystem::path> program =
            arguments.empty() ? std::nullopt : find_program(arguments[0]);
        if (!program) {
            return;
        }
        const std::string program_path = program->string();
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const std::string output_path = output.string();
        int input[2] = {-1, -1};
        if (with_input && ::pipe2(input, O_CLOEXEC) != 0) {
            return;
        }
        int exec_failed[2]; // closed by a successful exec; carries errno otherwise
        if (::pipe2(exec_failed, O_CLOEXEC) != 0) {
            return;
        }
        const pid_t parent = ::getpid();

        pid = ::fork();
        if (pid == 0) {
            if (::prctl(PR_SET_PDEATHSIG, death_signal) != 0 || ::getppid() != parent) {
                ::_exit(127); // the test is gone already
            }
            const int in = input[0] >= 0 ? input[0] : ::open("/dev/null", O_RDONLY);
            const int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open("/dev/null", O_WRONLY);
            if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
                ::dup2(err, STDERR_FILENO) < 0) {
                const int error = errno;
                [[maybe_unused]] const ssize_t written = ::write(exec_failed[1], &error, sizeof error);
                ::_exit(127);
            }
            ::execve(program_path.c_str(), argv.data(), environ);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(exec_failed[1], &error, sizeof error);
            ::_exit(127);
        }
        ::close(exec_failed[1]);
        if (input[0] >= 0) {
            ::close(input[0]);
            input_fd = input[1];
        }
        int error = 0;
        ssize_t got = 0;
        do {
            got = ::read(exec_failed[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        ::close(exec_failed[0]);
        if (pid > 0 && got > 0) {
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~ChildProcess()
    {
        close_input();
        stop();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    // Still running (not yet waited for).
    bool running()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
        }
        return pid > 0;
    }

    void write_input(const std::string& text)
    {
        if (input_fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(input_fd, text.data(), text.size());
        }
    }
    void close_input()
    {
        if (input_fd >= 0) {
            ::close(input_fd);
            input_fd = -1;
        }
    }

    // Waits up to `limit` for the program to end by itself; its exit status, or nothing.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid > 0) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // SIGTERM and a wait; SIGKILL only for a program that ignores it for a minute
    // (a loaded machine can take seconds to let a JACK server clean up).
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (!wait_for_exit(std::chrono::minutes(1))) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                pid = -1;
            }
        }
    }

private:
    pid_t pid = -1;
    int input_fd = -1;
};

// Runs a program to its end and returns its standard output; nothing when it
// could not start or ran longer than `limit` (then it is ended).
inline std::optional<std::string> program_output(const std::vector<std::string>& arguments,
                                                 const std::filesystem::path& scratch_file,
                                                 std::chrono::milliseconds limit)
{
    ChildProcess child(arguments, scratch_file);
    if (!child.started() || !child.wait_for_exit(limit)) {
        return std::nullopt;
    }
    std::ostringstream text;
    if (FILE* file = std::fopen(scratch_file.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.write(buffer, static_cast<std::streamsize>(got));
        }
        std::fclose(file);
    }
    return text.str();
}
