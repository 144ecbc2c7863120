/*
 * Checks how a folder is split into regular files and unreadable entries, and which reason is
 * given for a path that cannot be read. The tests build real files, links and pipes in a
 * ScratchFolder, so the reasons come from the operating system's own answers. Listing reports
 * problems on standard output, which is captured around the call, while read_problem returns its
 * reason and gives an empty string for a readable file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "files/file_problem.h"
#include "files/folder_listing.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(FolderListingTest, RegularFilesInNameOrderAndOneLineForEachUnreadableEntry)
{
    ScratchFolder folder;
    // Written out of order, so that the sorted result cannot come from the order of creation.
    folder.write("b.txt", "b");
    folder.write("a.txt", "a");
    folder.write("sub/c.txt", "c"); // sub-folders are left out silently
    // A relative target is resolved from the link's own folder, so this leads to a.txt, and the
    // file is listed under the link's path.
    fs::create_symlink("a.txt", folder.path / "e_link.txt");
    fs::create_symlink("/nonexistent/target", folder.path / "z_dangling.txt");
    // A link to itself fails with a different system error than a link whose target is absent.
    fs::create_symlink("d_loop.txt", folder.path / "d_loop.txt");

    testing::internal::CaptureStdout();
    const FolderListing listing = list_regular_files(folder.path, "Some folder ", "Some file ");
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(listing.files,
              (std::vector<fs::path>{folder.path / "a.txt", folder.path / "b.txt", folder.path / "e_link.txt"}));
    ASSERT_EQ(listing.unreadable.size(), 2u);
    EXPECT_EQ(listing.unreadable[0].path, folder.path / "d_loop.txt");
    EXPECT_EQ(listing.unreadable[1].path, folder.path / "z_dangling.txt");
    EXPECT_EQ(log, "Some file " + (folder.path / "d_loop.txt").string() +
                       " cannot be examined: Too many levels of symbolic links\n"
                       "Some file " + (folder.path / "z_dangling.txt").string() +
                       " cannot be examined: it is a symbolic link to /nonexistent/target, which does not exist\n");
}

TEST(FolderListingTest, FolderThatCannotBeListedIsNamed)
{
    ScratchFolder folder;
    const fs::path file = folder.write("plain.txt", "x");
    testing::internal::CaptureStdout();
    const FolderListing listing = list_regular_files(file, "Some folder ", "Some file ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Some folder " + file.string() + " cannot be listed: Not a directory\n");
    EXPECT_TRUE(listing.files.empty());
}

TEST(FolderListingTest, ReadProblemSaysWhyAFileCannotBeRead)
{
    ScratchFolder folder;
    const fs::path readable = folder.write("ok.txt", "x");
    fs::create_symlink("/nonexistent/speed", folder.path / "dangling.txt");
    fs::create_directories(folder.path / "dir.txt");
    EXPECT_EQ(read_problem(readable), "");
    EXPECT_EQ(read_problem(folder.path / "dangling.txt"),
              "it is a symbolic link to /nonexistent/speed, which does not exist");
    EXPECT_EQ(read_problem(folder.path / "dir.txt"), "it is a directory, not a regular file");
    // A blocking open of a pipe for reading waits for a writer, and none exists here, so the type
    // must be found out without such an open.
    ASSERT_EQ(::mkfifo((folder.path / "pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(read_problem(folder.path / "pipe.txt"), "it is a named pipe, not a regular file");
    EXPECT_EQ(read_problem(folder.path / "missing.txt"), "No such file or directory");

    // Permissions do not hold back the superuser, who runs the tests on some machines.
    if (::geteuid() != 0) {
        // This comes last because the earlier check needs the same file to be readable.
        fs::permissions(readable, fs::perms::none);
        EXPECT_EQ(read_problem(readable), "Permission denied");
    }
}

} // namespace
