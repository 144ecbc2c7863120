/*
 * Builds small working trees in scratch folders and checks how SerializationSystem climbs from a
 * starting folder to the one that holds them all, creates Output there, and words its failures.
 * Console text is captured around each search and compared whole in the cases where the message
 * matters. A search can fail in two ways, told apart by failed_on_file_system_error: nothing
 * suitable was found, or a path could not be examined or created. The last part checks the time
 * stamps in output names, whose counter lives in the process between calls, so the order of those
 * checks matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "files/serialization_system.h"
#include "files/timestamp.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A working tree: root/{Maps, Tests, Assets, Source/Student/Project_1/Trees}.
void make_working_tree(const fs::path& root, bool with_trees = true)
{
    for (const char* name : {"Maps", "Tests", "Assets"}) {
        fs::create_directories(root / name);
    }
    // Without this branch the tree lacks only its trees folder, which is enough to disqualify it
    // as a root.
    if (with_trees) {
        fs::create_directories(root / "Source" / "Student" / "Project_1" / "Trees");
    }
}

TEST(SerializationTest, SearchFindsTheRootAboveAndCreatesOutputOnce)
{
    ScratchFolder folder;
    const fs::path root = folder.path / "game";
    make_working_tree(root);

    SerializationSystem files;
    testing::internal::CaptureStdout();
    // The search starts two levels below the root, so it has to pass Student and Source before it
    // reaches the folder that qualifies.
    ASSERT_TRUE(files.initialize_from(root / "Source" / "Student"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Initializing Serialization System...\n");
    EXPECT_EQ(files.get_root_path(), root);
    EXPECT_EQ(files.get_maps_path(), root / "Maps");
    EXPECT_EQ(files.get_tests_path(), root / "Tests");
    EXPECT_EQ(files.get_assets_path(), root / "Assets");
    EXPECT_EQ(files.get_output_path(), root / "Output");
    EXPECT_EQ(files.get_trees_path(), root / "Source" / "Student" / "Project_1" / "Trees");
    EXPECT_TRUE(fs::is_directory(root / "Output"));

    // A second run finds the folder and keeps what is in it.
    folder.write("game/Output/keep.txt", "x");
    SerializationSystem again;
    testing::internal::CaptureStdout();
    // Starts at the root itself this time: the starting folder is a candidate too, not only the
    // folders above it.
    EXPECT_TRUE(again.initialize_from(root));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists(root / "Output" / "keep.txt"));
}

TEST(SerializationTest, AllFoldersMustSitInOneAncestor)
{
    ScratchFolder folder;
    const fs::path outer = folder.path / "outer";
    const fs::path inner = outer / "inner";
    make_working_tree(outer);
    make_working_tree(inner, false); // no trees folder here: the search moves on
    fs::create_directories(inner / "Source" / "Student" / "Project_1"); // not quite

    SerializationSystem files;
    testing::internal::CaptureStdout();
    // The inner folder holds Maps, Tests and Assets, yet the root must not be pieced together from
    // two levels. The outer folder holds everything and wins.
    ASSERT_TRUE(files.initialize_from(inner));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(files.get_root_path(), outer);
    // A folder that was examined and passed over must be left as it was, without an Output folder.
    EXPECT_FALSE(fs::exists(inner / "Output"));
}

TEST(SerializationTest, NoQualifyingFolderFailsWithOneLineNamingWhatIsMissing)
{
    ScratchFolder folder;
    fs::create_directories(folder.path / "Maps");
    fs::create_directories(folder.path / "Tests");
    fs::create_directories(folder.path / "Source" / "Student");
    // Started below the folder that holds some of them: that folder is named with what it lacks.
    SerializationSystem files;
    testing::internal::CaptureStdout();
    // The climb passes Student and Source, which hold none of the folders, and meets Maps and
    // Tests in the scratch folder. The message names that folder and only the two entries it
    // lacks.
    EXPECT_FALSE(files.initialize_from(folder.path / "Source" / "Student"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing Serialization System...\nWorking folders not found: " + folder.path.string() +
                  " lacks Assets and Source/Student/Project_1/Trees (Maps, Tests, Assets and "
                  "Source/Student/Project_1/Trees must all be in one folder)\n");
    EXPECT_FALSE(fs::exists(folder.path / "Output"));
    // Missing folders are an ordinary failed search; the flag is kept for paths the system could
    // not examine or create.
    EXPECT_FALSE(files.failed_on_file_system_error());

    // Nothing anywhere above.
    ScratchFolder empty;
    SerializationSystem none;
    testing::internal::CaptureStdout();
    // This relies on no folder above the scratch folder holding a working folder, since the climb
    // goes all the way up.
    EXPECT_FALSE(none.initialize_from(empty.path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing Serialization System...\nWorking folders not found: no folder from " +
                  empty.path.string() + " up holds Maps, Tests, Assets or Source/Student/Project_1/Trees\n");
}

TEST(SerializationTest, FileSystemErrorsEndTheSearchWithOneLineNamingPathAndReason)
{
    struct Damage {
        const char* name;
        const char* folder;      // replaced by a symbolic link
        const char* link_target;
        std::string message;     // "@" stands for the working tree
    };
    // A link whose target is its own name resolves to itself without end, which gives the system's
    // loop error. The dangling link can be examined, so it fails later, when Output is to be
    // created.
    const Damage cases[] = {
        {"maps_loop", "Maps", "Maps", "Working folder @/Maps cannot be examined: Too many levels of symbolic links"},
        {"tests_loop", "Tests", "Tests", "Working folder @/Tests cannot be examined: Too many levels of symbolic links"},
        {"output_loop", "Output", "Output",
         "Working folder @/Output cannot be examined: Too many levels of symbolic links"},
        {"output_dangling", "Output", "/nonexistent/tessaly_out",
         "Output folder @/Output cannot be created: it is a symbolic link to /nonexistent/tessaly_out, which does not "
         "exist"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        make_working_tree(folder.path);
        // Output does not exist yet in a new tree; remove_all then removes nothing and reports no
        // error, so the same step serves every case.
        fs::remove_all(folder.path / c.folder);
        fs::create_symlink(c.link_target, folder.path / c.folder);
        std::string message = c.message;
        message.replace(message.find('@'), 1, folder.path.string());

        SerializationSystem files;
        testing::internal::CaptureStdout();
        // Starts in Assets, which no case damages, so the climb reaches the tree's root and meets
        // the broken link there.
        EXPECT_FALSE(files.initialize_from(folder.path / "Assets"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Initializing Serialization System...\n" + message + "\n");
        EXPECT_TRUE(files.failed_on_file_system_error());
    }
}

TEST(SerializationTest, InitializeSearchesFromTheCurrentDirectory)
{
    ScratchFolder folder;
    make_working_tree(folder.path);
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path / "Maps");
    SerializationSystem files;
    testing::internal::CaptureStdout();
    const bool found = files.initialize();
    testing::internal::GetCapturedStdout();
    // The current directory belongs to the whole process. It is restored before the ASSERT, which
    // could otherwise leave later tests in a scratch folder that is about to go.
    fs::current_path(previous);
    ASSERT_TRUE(found);
    EXPECT_EQ(files.get_root_path(), folder.path);
}

// Builds a name in the order append_timestamp needs: the prefix goes into the stream first, and
// that stream is the only way the function can learn which name it is counting.
std::string stamped(const std::string& prefix, NameKind kind, std::time_t when)
{
    std::ostringstream name;
    name << prefix;
    append_timestamp(name, kind, when);
    return name.str();
}

TEST(TimestampTest, NamesInOneSecondCountUpAndEachKindCountsAlone)
{
    std::tm local{};
    // The fields count from different bases: years from 1900 and months from 0, so 2 is March and
    // appears as 03 in the names.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    // A negative value lets mktime work out daylight saving itself. The time is built from local
    // fields and printed as local time, so the expected text holds in any time zone.
    local.tm_isdst = -1;
    const std::time_t second = std::mktime(&local);

    EXPECT_EQ(stamped("SpeedTest_", NameKind::NARROW, second), "SpeedTest_2024-03-05-14-07-09_0");
    EXPECT_EQ(stamped("SpeedTest_", NameKind::NARROW, second), "SpeedTest_2024-03-05-14-07-09_1");
    // The other kind has its own counter, so the same name starts again at 0.
    EXPECT_EQ(stamped("SpeedTest_", NameKind::WIDE, second), "SpeedTest_2024-03-05-14-07-09_0");
    // Continues at 2 after 0 and 1: the wide name made in between did not disturb the narrow
    // count.
    EXPECT_EQ(stamped("SpeedTest_", NameKind::NARROW, second), "SpeedTest_2024-03-05-14-07-09_2");
    EXPECT_EQ(stamped("SpeedTest_", NameKind::NARROW, second + 1), "SpeedTest_2024-03-05-14-07-10_0");
    // Another prefix in the same second is a new name.
    EXPECT_EQ(stamped("All_Tests_", NameKind::NARROW, second + 1), "All_Tests_2024-03-05-14-07-10_0");
    // The count belongs to the name made last for the kind. All_Tests_ came in between, so
    // SpeedTest_ counts from 0 again in the same second.
    EXPECT_EQ(stamped("SpeedTest_", NameKind::NARROW, second + 1), "SpeedTest_2024-03-05-14-07-10_0");
}

} // namespace
