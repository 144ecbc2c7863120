/*
 * Turns a map into text and puts that text into a newly created file. The two text functions build
 * a whole string in memory, and write_new_file stores such a string. next_numbered_name just looks
 * at the folder and reserves nothing, so it is the exclusive creation in write_new_file that
 * settles who gets a name.
 */
#include "files/map_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

std::string map_file_text(const MapData& map)
{
    std::string text = "[\n";
    for (int32_t row = 0; row < map.height; ++row) {
        text += "[";
        for (int32_t col = 0; col < map.width; ++col) {
            text += map.cells[size_t(row)][size_t(col)] ? "true" : "false";
            if (col + 1 < map.width) {
                text += ", ";
            }
        }
        // JSON allows no comma after the last element, so the last row, like the last cell above,
        // goes without one.
        text += row + 1 < map.height ? "],\n" : "]\n";
    }
    return text + "]\n";
}

std::string moving_ai_map_text(const MapData& map, int32_t height, int32_t width)
{
    std::string text = "type octile\nheight " + std::to_string(height) + "\nwidth " + std::to_string(width) + "\nmap\n";
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col) {
            const bool inside = row < map.height && col < map.width;
            // `inside` is tested first, so sides larger than the map read no missing cell and come
            // out as walls.
            text += !inside || map.cells[size_t(row)][size_t(col)] ? '@' : '.';
        }
        text += '\n';
    }
    return text;
}

std::string next_numbered_name(const std::filesystem::path& folder, const std::string& suffix)
{
    // `any` tells a folder without numbered names, which gives "00", from one whose largest number
    // is 0, which gives "01".
    unsigned long long largest = 0;
    bool any = false;
    size_t digits = 2;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        size_t count = 0;
        // Eighteen digits at most keep std::stoull and the later + 1 within 64 bits.
        while (count < name.size() && count < 18 && name[count] >= '0' && name[count] <= '9') {
            ++count;
        }
        if (count == 0) {
            continue;
        }
        const unsigned long long number = std::stoull(name.substr(0, count));
        if (!any || number > largest) {
            largest = number;
        }
        any = true;
        digits = std::max(digits, count);
    }
    std::string number = std::to_string(any ? largest + 1 : 0);
    // Zeros fill up to the longest number seen: "007" gives "008", while "99" grows to "100".
    if (number.size() < digits) {
        number.insert(0, digits - number.size(), '0');
    }
    return number + suffix;
}

std::string write_new_file(const std::filesystem::path& path, const std::string& text)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    size_t written = 0;
    std::string problem;
    while (written < text.size()) {
        // write may take just part of the text, so the loop goes on from `written`.
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            problem = count < 0 ? std::strerror(errno) : "nothing could be written";
            break;
        }
        written += size_t(count);
    }
    // close can report a late write error; an earlier problem is kept because it came first.
    if (::close(descriptor) != 0 && problem.empty()) {
        problem = std::strerror(errno);
    }
    if (!problem.empty()) {
        ::unlink(path.c_str()); // ours: O_EXCL created it
    }
    return problem;
}
