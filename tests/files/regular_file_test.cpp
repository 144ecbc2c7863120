// Every reader of the working folders opens only regular files: a named pipe
// in a file's place is refused with its kind at once, never waited on.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "behavior/behavior_tree_builder.h"
#include "files/map_file.h"
#include "path_testing/path_test_file.h"
#include "path_testing/speed_file.h"
#include "music/ngram_file.h"
#include "rendering/agent_mesh.h"
#include "rendering/dds_image.h"
#include "rendering/regular_file.h"
#include "rendering/shader_file.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `read` on a reader thread. A reader that opened the pipe and waits for
// a writer is released by opening the pipe for writing (which then succeeds
// at once) after a long grace, and the case fails: the suite never hangs.
bool finishes_without_a_writer(const fs::path& pipe, const std::function<void()>& read)
{
    // The async policy forces a thread of its own. A deferred task would make wait_for return at
    // once without ready, and the read would then run, and could block, inside the final wait on
    // this thread.
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        // Rethrows here whatever the read threw, so an unexpected exception fails the test instead
        // of being lost with the thread.
        done.get();
        return true;
    }
    // With O_NONBLOCK this open cannot wait either: if no reader holds the pipe it fails at once
    // and gives -1, which leaves nothing to close.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
    // The read writes to the caller's locals by reference, so its thread must have ended before
    // the false result makes the caller's ASSERT leave the test.
    done.wait();
    return false;
}

// Gives the exception's text, or an empty string when nothing was thrown. A reader that accepts
// the pipe therefore fails the later search for the refusal text.
std::string thrown_text(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(RegularFileTest, OnlyRegularFilesAreOpenedAndOthersAreNamedByKind)
{
    ScratchFolder folder;
    const fs::path text = folder.write("text.txt", "two\nlines");
    fs::create_directories(folder.path / "folder");
    ASSERT_EQ(::mkfifo((folder.path / "pipe").c_str(), 0600), 0);
    // Two links show that the kind is judged at the link's target: the one to the text file is
    // read, the one to the pipe is refused as a pipe.
    fs::create_symlink(text, folder.path / "link_to_text");
    fs::create_symlink(folder.path / "pipe", folder.path / "link_to_pipe");

    std::string content;
    OpenProblem problem;
    ASSERT_TRUE(read_regular_file(folder.path / "link_to_text", content, problem)) << problem.reason;
    EXPECT_EQ(content, "two\nlines");

    struct Case {
        const char* name;
        fs::path path;
        // Zero where the path opens to the wrong kind of file, the system's error number where the
        // path could not be reached.
        int error;
        std::string reason;
    };
    const Case cases[] = {
        {"folder", folder.path / "folder", 0, "it is a directory, not a regular file"},
        {"pipe", folder.path / "pipe", 0, "it is a named pipe, not a regular file"},
        {"link to a pipe", folder.path / "link_to_pipe", 0, "it is a named pipe, not a regular file"},
        {"device", "/dev/null", 0, "it is a character device, not a regular file"},
        {"missing", folder.path / "missing", ENOENT, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts true, so the check below passes only if the call really ran and returned an empty
        // result.
        bool opened = true;
        // The pipe is handed over in every case because it is the one that could block, directly
        // or through its link. The problem object is shared by the cases, so each refusal has to
        // overwrite the reason left by the one before.
        ASSERT_TRUE(finishes_without_a_writer(folder.path / "pipe",
                                              [&] { opened = static_cast<bool>(open_regular_file(c.path, problem)); }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(problem.error, c.error);
        EXPECT_EQ(problem.reason, c.reason);
    }
}

TEST(RegularFileTest, EveryWorkingFolderReaderRefusesANamedPipeAtOnce)
{
    ScratchFolder folder;
    const fs::path pipe = folder.path / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string kind = "it is a named pipe, not a regular file";

    struct Reader {
        const char* name;
        std::function<std::string()> read; // what the reader said, from its log or its error
    };
    const Reader readers[] = {
        {"map", [&] {
             MapData map;
             // The capture redirects the output of the whole process, so it works from the reader
             // thread. Only one capture of a stream may be active, which holds because the readers
             // run one after another.
             testing::internal::CaptureStdout();
             EXPECT_FALSE(read_map_file(pipe, map));
             return testing::internal::GetCapturedStdout();
         }},
        {"test file", [&] {
             TestFile file;
             testing::internal::CaptureStdout();
             EXPECT_FALSE(read_test_file(pipe, file));
             return testing::internal::GetCapturedStdout();
         }},
        {"speed file", [&] {
             std::vector<SpeedPair> pairs;
             testing::internal::CaptureStdout();
             EXPECT_FALSE(read_speed_file(pipe, pairs));
             return testing::internal::GetCapturedStdout();
         }},
        {"tree file", [&] {
             BehaviorTreeBuilder builder;
             testing::internal::CaptureStdout();
             EXPECT_FALSE(builder.read_tree_file(pipe));
             return testing::internal::GetCapturedStdout();
         }},
        {"n-gram file", [&] {
             testing::internal::CaptureStderr();
             // This reader has no success flag: refusal shows as an empty first entry in the
             // returned tables, with the reason on the error stream.
             EXPECT_TRUE(LoadNgramFile(pipe, 1)[0][0].empty());
             return testing::internal::GetCapturedStderr();
         }},
        {"shader", [&] { return thrown_text([&] { read_shader(pipe.string()); }); }},
        {"texture", [&] {
             RgbaImage image;
             std::string error;
             EXPECT_FALSE(load_dds(pipe.string(), image, error));
             return error;
         }},
        {"model", [&] { return thrown_text([&] { load_obj_mesh(pipe.string()); }); }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::string said;
        ASSERT_TRUE(finishes_without_a_writer(pipe, [&] { said = reader.read(); }));
        // Each reader puts its own words around the reason, so the text is searched for rather
        // than compared whole.
        EXPECT_NE(said.find(kind), std::string::npos) << said;
        // A logged refusal ends with one newline and a returned or thrown one may have none; a
        // second newline would mean the refusal was reported twice.
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

} // namespace
