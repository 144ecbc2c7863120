// A tool's output file is opened before its long run: every path it cannot
// write is refused at once with the reason in words, a named pipe is never
// waited on, and a failed write says why and leaves nothing half written.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "files/output_file.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string content_of(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(OutputFileTest, PathsThatCannotBeWrittenAreRefusedBeforeTheWorkWithTheirReason)
{
    ScratchFolder folder;
    const fs::path file = folder.write("file.csv", "old");
    fs::create_directory(folder.path / "folder.csv");
    struct Case {
        const char* name;
        fs::path path;
        std::string problem;
    };
    const Case cases[] = {
        {"missing_folder", folder.path / "missing" / "out.csv",
         "its folder " + (folder.path / "missing").string() + " does not exist"},
        {"folder_is_a_file", file / "out.csv", "its folder " + file.string() + " is not a directory"},
        {"a_folder", folder.path / "folder.csv", "it is a directory, not a regular file"},
        {"no_name", fs::path(), "no file name was given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFile output;
        EXPECT_EQ(output.open(c.path), c.problem);
        EXPECT_FALSE(output.is_open());
    }
    EXPECT_EQ(content_of(file), "old");
    EXPECT_FALSE(fs::exists(folder.path / "missing"));
}

TEST(OutputFileTest, AFolderThatCannotBeWrittenIsRefusedWithTheSystemsReason)
{
    // The superuser writes into any ordinary folder; sysfs lets nobody create a file.
    ScratchFolder folder;
    fs::path locked = folder.path / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) {
        locked = "/sys";
    }
    OutputFile output;
    const std::string problem = output.open(locked / "out.csv");
    EXPECT_TRUE(problem == "Permission denied" || problem == "Read-only file system") << problem;
    EXPECT_FALSE(fs::exists(locked / "out.csv"));
    fs::permissions(folder.path / "locked", fs::perms::owner_all);
}

TEST(OutputFileTest, ANamedPipeIsRefusedWithoutWaitingForAReader)
{
    ScratchFolder folder;
    const fs::path pipe = folder.path / "searches.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    OutputFile output;
    std::future<std::string> opened = std::async(std::launch::async, [&] { return output.open(pipe); });
    // Only a failing open waits here: a reader releases it after a long grace, so the suite never hangs.
    if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        opened.wait();
        if (reader >= 0) {
            ::close(reader);
        }
        FAIL() << "opening the named pipe waited for a reader";
    }
    EXPECT_EQ(opened.get(), "it is a named pipe, not a regular file");
    EXPECT_FALSE(output.is_open());

    // A reader waiting on the other end changes nothing: the pipe is still refused.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile again;
    EXPECT_EQ(again.open(pipe), "it is a named pipe, not a regular file");
    ::close(reader);
}

TEST(OutputFileTest, AFileIsReplacedOnlyWhenWrittenAndANewOneUnwrittenIsRemoved)
{
    ScratchFolder folder;
    const fs::path existing = folder.write("existing.csv", "old content, longer than the new");
    {
        OutputFile output;
        ASSERT_EQ(output.open(existing), "");
        EXPECT_EQ(content_of(existing), "old content, longer than the new"); // kept until the write
        EXPECT_EQ(output.write_all("new\n"), "");
    }
    EXPECT_EQ(content_of(existing), "new\n");

    const fs::path fresh = folder.path / "fresh.csv";
    {
        OutputFile output;
        ASSERT_EQ(output.open(fresh), "");
        EXPECT_TRUE(fs::exists(fresh));
    } // the run failed before its results: no empty file is left behind
    EXPECT_FALSE(fs::exists(fresh));
    {
        OutputFile output;
        ASSERT_EQ(output.open(fresh), "");
        EXPECT_EQ(output.write_all("a,b\n1,2\n"), "");
    }
    EXPECT_EQ(content_of(fresh), "a,b\n1,2\n");
}

TEST(OutputFileTest, AFullDeviceGivesItsReason)
{
    OutputFile full;
    ASSERT_EQ(full.open("/dev/full"), "");
    EXPECT_EQ(full.write_all(std::string(100000, 'x')), "No space left on device");
    EXPECT_FALSE(full.is_open());

    OutputFile null;
    ASSERT_EQ(null.open("/dev/null"), "");
    EXPECT_EQ(null.write_all("discarded"), "");
}

} // namespace
