/*
 * Reads a text file under a size limit and cuts text into lines, fields and numbers. The splitters
 * return views into the caller's text, which must outlive them and stay unchanged. Failures come
 * back as a reason or as false, with the output argument left as it was.
 */
#include "files/text_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "files/file_problem.h"

namespace fs = std::filesystem;

std::string read_text_file(const fs::path& path, std::string& text, size_t max_bytes)
{
    if (std::string problem = read_problem(path); !problem.empty()) {
        return problem;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return describe_file_error(path, std::error_code(errno, std::generic_category()));
    }
    // Collected apart from `text`, so that a read that fails halfway does not hand the caller a
    // partial file.
    std::string content;
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Tested before appending, so `content` does not grow past the limit; a file of exactly
        // `max_bytes` is accepted.
        if (content.size() + read > max_bytes) {
            return "it is larger than " + std::to_string(max_bytes) + " bytes";
        }
        content.append(buffer, read);
    }
    // fread returns 0 both at the end of the file and on an error; this tells them apart.
    if (std::ferror(file.get())) {
        return describe_file_error(path, std::error_code(errno, std::generic_category()));
    }
    text = std::move(content);
    return {};
}

// "a\r\n\nb\n" gives "a", "" and "b": empty lines inside the text are kept, and an empty text has
// no lines.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

std::string quoted(std::string_view text, size_t max_chars)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result = "\"";
    for (size_t i = 0; i < text.size() && i < max_chars; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            result += static_cast<char>(byte);
        } else {
            // A line feed, byte 0x0A, becomes \x0A: the high four bits pick the first digit, the
            // low four the second.
            result += "\\x";
            result += hex[byte >> 4];
            result += hex[byte & 0xF];
        }
    }
    // The limit counts bytes of `text`, not of the result, where an escaped byte takes four
    // characters.
    result += text.size() > max_chars ? "...\"" : "\"";
    return result;
}

bool parse_count(std::string_view token, int64_t max, int64_t& value)
{
    // Eighteen digits stay below 10^18, which fits in int64_t, so the sum below cannot overflow.
    // Leading zeros count towards the length.
    if (token.empty() || token.size() > 18) {
        return false;
    }
    int64_t result = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    if (result > max) {
        return false;
    }
    value = result;
    return true;
}

std::vector<std::string_view> split_fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        // Blanks at the end of a line leave `begin` at its end, and no empty field is added.
        if (at > begin) {
            fields.push_back(line.substr(begin, at - begin));
        }
    }
    return fields;
}
