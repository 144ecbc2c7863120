/*
 * Decides by name which folder entries are tree files, and reads one of them under a size limit.
 * The limit is checked against the reported size first and against the bytes actually read
 * afterwards. Problems come back as text, with an empty string meaning success.
 */
#include "behavior/tree_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// 1048576 as "1,048,576".
std::string grouped(uintmax_t value)
{
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left are a multiple of three: in 1048576
        // that is at index 1 and index 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

// The size of the open file; 0 when it cannot be told.
uintmax_t size_of(std::FILE* file)
{
    struct stat status {};
    return ::fstat(::fileno(file), &status) == 0 && status.st_size > 0 ? uintmax_t(status.st_size) : 0;
}

} // namespace

bool is_tree_file_name(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '~') {
        return false;
    }
    // A lone "#" is both first and last character, so the length check keeps it from being taken
    // for an auto-save.
    if (name.size() >= 2 && name.front() == '#' && name.back() == '#') {
        return false;
    }
    for (const std::string_view suffix : {".swp", ".swo", ".swx", ".bak", "___jb_tmp___", "___jb_old___"}) {
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            return false;
        }
    }
    return true;
}

std::string tree_file_size_problem(uintmax_t size)
{
    return "it is " + grouped(size) + " bytes, more than the 1 MiB (" + grouped(max_tree_file_bytes) +
           " bytes) a tree file may hold";
}

FolderListing list_tree_files(const std::filesystem::path& folder)
{
    return list_regular_files(folder, "Tree folder ", "Tree file ", &is_tree_file_name);
}

std::string read_tree_file_text(std::FILE* file, std::string& text)
{
    // An unknown size is reported as 0 and passes here; the loop below then enforces the limit.
    if (const uintmax_t size = size_of(file); size > max_tree_file_bytes) {
        return tree_file_size_problem(size);
    }
    std::string content;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so `content` never exceeds the limit; a file of exactly
        // 1048576 bytes is accepted.
        if (content.size() + count > max_tree_file_bytes) {
            // It grew since it was opened.
            return tree_file_size_problem(std::max<uintmax_t>(size_of(file), content.size() + count));
        }
        content.append(buffer, count);
    }
    if (std::ferror(file)) {
        // With errno at 0 the message would describe success, so a general input/output error is
        // reported instead.
        return std::strerror(errno != 0 ? errno : EIO);
    }
    // `text` is changed only here, so a failed read leaves the caller's content as it was.
    text = std::move(content);
    return {};
}
