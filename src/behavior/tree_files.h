#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/folder_listing.h"

// Which entries of the tree folder are tree files, and how much of one is
// read. Start-up and the reloader both go by these, so a file is a tree file
// to both or to neither.

// The tree file rule: every name except hidden ones (".Water.txt.swp", the
// swap and lock files of editors), backups ("Flame.txt~", "Flame.txt.bak"),
// Emacs auto-saves ("#Flame.txt#") and swap files left beside the file
// ("Flame.txt.swp", ".swo", ".swx").
bool is_tree_file_name(std::string_view file_name);

// Tree files are a few hundred bytes; one this large is not a tree file, and
// reading a larger one would hold the program up.
inline constexpr uintmax_t max_tree_file_bytes = uintmax_t(1) << 20;

// "it is 2,097,152 bytes, more than the 1 MiB (1,048,576 bytes) a tree file may hold"
std::string tree_file_size_problem(uintmax_t size);

// The regular files of the tree folder that the rule accepts, in file-name
// order; other entries are left out (those whose kind cannot be told logged, as
// list_regular_files does).
FolderListing list_tree_files(const std::filesystem::path& folder);

// Reads an open tree file into `text`. Empty when it was read; otherwise why
// not: it is larger than max_tree_file_bytes (also when it grew since it was
// opened), or reading failed.
std::string read_tree_file_text(std::FILE* file, std::string& text);
