#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Why a file was not opened.
struct OpenProblem {
    // The system's error number when opening failed; 0 when the path names
    // something other than a regular file (a directory, a named pipe, ...).
    int error = 0;
    // In words: the system's text for `error`, or "it is a named pipe, not a regular file".
    std::string reason;
};

// Why an entry of this kind (a stat mode) is no regular file, in words: "it is
// a named pipe, not a regular file".
std::string not_regular_file_reason(mode_t mode);

// Every file the program reads from its working folders is opened here, and
// only a regular file (or a symbolic link to one) is opened: reading a named
// pipe would block start-up, and a directory or device gives nothing usable.
// The kind is checked before opening and again on the open descriptor (opened
// without blocking), so an entry replaced in between is refused as well.
FileHandle open_regular_file(const std::filesystem::path& path, OpenProblem& problem);

// The whole content of a regular file; false with the reason in `problem`.
bool read_regular_file(const std::filesystem::path& path, std::string& content, OpenProblem& problem);
