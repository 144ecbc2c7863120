#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// An entry of a folder whose kind cannot be told (a dangling symbolic link, a
// link loop, no permission), with the reason in words.
struct UnreadableEntry {
    std::filesystem::path path;
    std::string reason;
};

struct FolderListing {
    // The regular files (symbolic links to them included), in ascending order
    // of file names, so that numbering and run order are the same on every machine.
    std::vector<std::filesystem::path> files;
    std::vector<UnreadableEntry> unreadable;
};

// Lists `folder` without descending into sub-folders, which are left out
// silently. Logs `folder_label` + path + " cannot be listed: " + reason when
// the folder cannot be listed, and `entry_label` + path + " cannot be
// examined: " + reason for each unreadable entry. With `accept`, entries whose
// file name it refuses are left out before they are examined.
FolderListing list_regular_files(const std::filesystem::path& folder, std::string_view folder_label,
                                 std::string_view entry_label, bool (*accept)(std::string_view file_name) = nullptr);
