#include <gtest/gtest.h>

#include <string>

#include "behavior/tree_files.h"

namespace {

TEST(TreeFileRuleTest, EditorsLeftoversAndHiddenFilesAreNoTreeFiles)
{
    const struct {
        const char* name;
        bool tree_file;
    } cases[] = {
        {"Flame.txt", true},
        {"Water_RandomPriority.txt", true},
        {"Flame", true},             // no extension needed
        {"Flame.tree", true},
        {"Flame~.txt", true},        // the mark of a backup is at the end
        {"Flame.txt.swp.txt", true},
        {"#Flame.txt", true},        // only both ends mark an auto-save
        {".swp", false},             // hidden
        {"Flame.txt~", false},       // backups (Emacs, Vim, gedit, Kate)
        {"~", false},
        {"Flame.txt.bak", false},
        {".Water.txt.swp", false},   // Vim's swap files, also beside the file
        {"Water.txt.swp", false},
        {"Water.txt.swo", false},
        {"Water.txt.swx", false},
        {"#Flame.txt#", false},      // Emacs auto-save
        {".#Flame.txt", false},      // Emacs lock
        {".goutputstream-X1Y2Z3", false}, // GLib's safe save
        {".hidden", false},
        {"Flame.txt___jb_tmp___", false}, // JetBrains' safe write
        {"Flame.txt___jb_old___", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_tree_file_name(c.name), c.tree_file) << '"' << c.name << '"';
    }
}

TEST(TreeFileRuleTest, TheSizeLimitReadsInBytesAndMebibytes)
{
    EXPECT_EQ(max_tree_file_bytes, 1048576u);
    EXPECT_EQ(tree_file_size_problem(104857600),
              "it is 104,857,600 bytes, more than the 1 MiB (1,048,576 bytes) a tree file may hold");
    EXPECT_EQ(tree_file_size_problem(1048577),
              "it is 1,048,577 bytes, more than the 1 MiB (1,048,576 bytes) a tree file may hold");
}

} // namespace
