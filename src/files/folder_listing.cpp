/*
 * Collects the regular files of one folder in a single pass, setting aside entries whose kind
 * cannot be read. Both lists are sorted before the unreadable entries are logged, so the log order
 * is repeatable too.
 */
#include "files/folder_listing.h"

#include <algorithm>
#include <system_error>

#include "engine/log.h"
#include "files/file_problem.h"

namespace fs = std::filesystem;

FolderListing list_regular_files(const fs::path& folder, std::string_view folder_label, std::string_view entry_label,
                                 bool (*accept)(std::string_view file_name))
{
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    // The error_code overloads keep failures from throwing; an error part way ends the loop, and
    // the entries found so far are still returned.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& path = entries->path();
        if (accept && !accept(path.filename().string())) {
            continue;
        }
        std::error_code status_error;
        const bool regular = entries->is_regular_file(status_error);
        if (status_error) {
            listing.unreadable.push_back({path, describe_file_error(path, status_error)});
        } else if (regular) {
            listing.files.push_back(path);
        }
    }
    if (error) {
        log_line(std::string(folder_label) + folder.string() + " cannot be listed: " + error.message());
    }
    const auto by_name = [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    };
    // Directory order is unspecified. Names compare character by character, so "map10" comes
    // before "map2".
    std::sort(listing.files.begin(), listing.files.end(), by_name);
    std::sort(listing.unreadable.begin(), listing.unreadable.end(),
              [&](const UnreadableEntry& a, const UnreadableEntry& b) { return by_name(a.path, b.path); });
    for (const UnreadableEntry& entry : listing.unreadable) {
        log_line(std::string(entry_label) + entry.path.string() + " cannot be examined: " + entry.reason);
    }
    return listing;
}
