#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// A file that a long run writes when it ends, opened before the run starts,
// so that a path that cannot be written is refused before the work, with its
// reason. A regular file (created when missing) or a character device
// (/dev/null) is written; a directory, a named pipe (whose opening or writing
// could wait for a reader forever), a socket or a block device is refused.
// Opening never blocks.
class OutputFile {
public:
    OutputFile() = default;
    // Closes the file; one that was created by open() and never written is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Empty when `path` is open for writing; otherwise why not, in words
    // ("its folder /a/b does not exist", "it is a named pipe, not a regular
    // file", "Permission denied"). An existing file keeps its content until
    // write_all().
    std::string open(const std::filesystem::path& path);

    // Replaces the file's content with `text` and closes it. Empty when all of
    // it was written; otherwise why not ("No space left on device"), and a
    // regular file is left empty (removed when open() created it) rather than
    // cut short.
    std::string write_all(std::string_view text);

    bool is_open() const { return descriptor >= 0; }

private:
    void close_file();

    std::filesystem::path target;
    int descriptor = -1;
    bool regular = false;
    bool created = false;
};
