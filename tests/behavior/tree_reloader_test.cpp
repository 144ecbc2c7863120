/*
 * Follows a TreeReloader as files in its folder change under it. Each test edits a scratch copy of
 * the shipped trees and then lets the reloader look, either at once through look() or on a worker
 * through update() with made-up times. It then compares the log, the problem rows, the builder's
 * records and the agents' roots. A changed root pointer shows that an agent's tree was rebuilt, an
 * unchanged one that it kept running. Permission tests drop superuser rights for the calling
 * thread and are skipped where that has no effect.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "behavior/tree_files.h"
#include "behavior/tree_reloader.h"
#include "support/behavior_world.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path shipped_trees = TESSALY_CONTENT_DIR "/Source/Student/Project_1/Trees";

// File permissions are checked for this thread as for an ordinary user while
// it lives: the superuser, who runs the tests on some machines, reads
// everything. Threads started meanwhile inherit it.
class AsOrdinaryUser {
public:
    // Only the superuser has to step down. For other users both the switch and its reversal are
    // left out, as they already face the permission checks.
    AsOrdinaryUser() : switched(::geteuid() == 0)
    {
        // On Linux this changes the id used for file access by the calling thread alone. Leaving
        // id 0 also takes away the capabilities that override permission bits, and going back to 0
        // returns them.
        if (switched) {
            ::setfsuid(65534);
        }
    }
    ~AsOrdinaryUser()
    {
        if (switched) {
            ::setfsuid(0);
        }
    }
    // A copy would switch the thread back when it is destroyed, while the first object still
    // counts on the lowered rights.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool switched;
};

// Tries a real open instead of looking at the permission bits, because what counts is whether this
// machine enforces them.
bool readable_as_ordinary_user(const fs::path& path)
{
    const AsOrdinaryUser user;
    // O_NONBLOCK keeps the open from waiting for a writer, should the path be a named pipe.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // 0 is a valid descriptor, so the test is for negative values.
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return descriptor >= 0;
}

// The shipped trees copied to a scratch folder that a reloader follows, a
// builder that read them, and a flame and a water agent running them.
class TreeReloaderTest : public BehaviorWorld {
protected:
    void SetUp() override
    {
        // The base goes first, since the world and agents used below come from it. The folder must
        // be filled before watch(), so that later edits show up as changes against it.
        BehaviorWorld::SetUp();
        trees = folder.path / "Trees";
        fs::copy(shipped_trees, trees);
        reloader = std::make_unique<TreeReloader>(world);
        reloader->watch(trees);
        flame = make("FlameAgent", TreeType::Flame);
        water = make("WaterAgent", TreeType::Water);
    }
    void TearDown() override
    {
        // The reloader was given the world and may still have a look running on its worker, so it
        // goes before the base tears down.
        reloader.reset();
        // A test may have ended with the folder closed to everyone; without these rights an
        // ordinary user could not list or empty it for removal.
        fs::permissions(trees, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        BehaviorWorld::TearDown();
    }

    // Looks at the folder now; what it logged.
    std::string look()
    {
        testing::internal::CaptureStdout();
        // look_now() works without the interval or the worker: when it returns, the results are
        // already in the builder, the agents and the status.
        reloader->look_now();
        return testing::internal::GetCapturedStdout();
    }
    // `now` is whatever the test passes, so intervals go by without waiting.
    std::string update(std::chrono::nanoseconds now)
    {
        testing::internal::CaptureStdout();
        reloader->update(now);
        return testing::internal::GetCapturedStdout();
    }
    const std::vector<std::string>& rows() const { return reloader->get_status().problems; }
    NodeType root_of(TreeType type) const
    {
        return behavior_tree_builder->get_trees()[size_t(type)].root.node_type;
    }
    void write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the next look.
        std::ofstream(trees / name, std::ios::trunc) << text;
    }

    ScratchFolder folder;
    fs::path trees;
    std::unique_ptr<TreeReloader> reloader;
    BehaviorAgent* flame = nullptr;
    BehaviorAgent* water = nullptr;
};

// Its root is C_Sequencer where the shipped Flame.txt has D_FlameSetup, so the root's type tells
// which of the two was read.
const std::string new_flame = "TREENAME(Flame)\nTREENODE(C_Sequencer, 0)\n    TREENODE(L_Idle, 1)\n";

TEST_F(TreeReloaderTest, AnEditorsSaveIsReadOnceAndNeitherItsBackupNorItsSwapFile)
{
    write(".Flame.txt.swp", "b0VIM 9.0\x01\x02 not a tree");
    EXPECT_EQ(look(), "");

    // Kept to show below that a change to Flame.txt leaves the water agent's nodes alone.
    const BehaviorNode* water_tree = water->get_root();
    // Saved as several editors save: the old file becomes the backup.
    fs::rename(trees / "Flame.txt", trees / "Flame.txt~");
    write("Flame.txt", new_flame);
    // One rebuilt tree: the flame agent's. The backup made by the rename is neither read nor
    // reported.
    EXPECT_EQ(look(), "Tree files: re-read Flame.txt, 1 running trees rebuilt\n");
    EXPECT_EQ(root_of(TreeType::Flame), NodeType::C_Sequencer);
    ASSERT_NE(flame->get_root(), nullptr);
    EXPECT_EQ(flame->get_root()->get_display_name(), "C_Sequencer");
    EXPECT_EQ(water->get_root(), water_tree);

    fs::remove(trees / ".Flame.txt.swp");
    // If this were taken for a tree file, the Flame root would turn into L_Idle.
    write("#Flame.txt#", "TREENAME(Flame)\nTREENODE(L_Idle, 0)\n");
    EXPECT_EQ(look(), "");
    EXPECT_EQ(root_of(TreeType::Flame), NodeType::C_Sequencer);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(reloader->get_status().rereads, 1);
}

TEST_F(TreeReloaderTest, EachChangeOfAFileIsSaidOnceInWordsAndAMendedFileIsReadAgain)
{
    const std::string original = [&] {
        std::ifstream in(trees / "Water.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // `problem` is the row that stays in the status, `said` the line logged once. A deleted file
    // is logged but leaves no row, so its `problem` is empty; in the other cases the log line is
    // the row plus what happens to the running tree.
    const struct {
        const char* what;
        std::function<void()> change;
        std::string problem; // the row; empty: none
        std::string said;    // the log line
    } cases[] = {
        {"deleted", [&] { fs::remove(trees / "Water.txt"); }, "",
         "Tree files: Water.txt is gone; the tree read from it keeps running\n"},
        {"replaced by a folder", [&] {
             fs::remove(trees / "Water.txt");
             fs::create_directory(trees / "Water.txt");
         },
         "Water.txt cannot be read: it is a directory, not a regular file",
         "Tree files: Water.txt cannot be read: it is a directory, not a regular file; the tree read before keeps "
         "running\n"},
        {"replaced by a named pipe", [&] {
             fs::remove(trees / "Water.txt");
             // ASSERT_EQ works in this lambda because it returns void; a failure leaves the
             // lambda, not the test.
             ASSERT_EQ(::mkfifo((trees / "Water.txt").c_str(), 0600), 0);
         },
         "Water.txt cannot be read: it is a named pipe, not a regular file",
         "Tree files: Water.txt cannot be read: it is a named pipe, not a regular file; the tree read before keeps "
         "running\n"},
        {"replaced by a dangling link", [&] {
             fs::remove(trees / "Water.txt");
             fs::create_symlink("/nonexistent/Water.txt", trees / "Water.txt");
         },
         "Water.txt cannot be read: it is a symbolic link to /nonexistent/Water.txt, which does not exist",
         "Tree files: Water.txt cannot be read: it is a symbolic link to /nonexistent/Water.txt, which does not "
         "exist; the tree read before keeps running\n"},
        {"one byte too large", [&] {
             // Spaces fill the file up to 1,048,577 bytes, one more than the limit, so its size is
             // the sole reason for refusal.
             write("Water.txt", original + std::string(max_tree_file_bytes + 1 - original.size(), ' '));
         },
         "Water.txt cannot be read: it is 1,048,577 bytes, more than the 1 MiB (1,048,576 bytes) a tree file may hold",
         "Tree files: Water.txt cannot be read: it is 1,048,577 bytes, more than the 1 MiB (1,048,576 bytes) a tree "
         "file may hold; the tree read before keeps running\n"},
        {"broken", [&] { write("Water.txt", "TREENAME(Water)\nTREENODE(C_Selector, 0)\n  TREENODE(L_Idle, 2)\n"); },
         "Water.txt, line 3: Node L_Idle at depth 2 has no parent at depth 1 before it; the file is rejected",
         "Tree files: Water.txt, line 3: Node L_Idle at depth 2 has no parent at depth 1 before it; the file is "
         "rejected; the tree read before keeps running\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BehaviorNode* running = water->get_root();
        c.change();
        EXPECT_EQ(look(), c.said);
        EXPECT_EQ(rows(), c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
        // A second look at an unchanged folder logs nothing, yet the row must still be there.
        EXPECT_EQ(look(), "") << "said once";
        EXPECT_EQ(rows().size(), c.problem.empty() ? 0u : 1u) << "and kept";
        EXPECT_EQ(water->get_root(), running) << "the tree read before keeps running";
        // The builder's record is unchanged too, so agents created now would also get the earlier
        // tree.
        EXPECT_EQ(root_of(TreeType::Water), NodeType::C_Sequencer);

        // Mended: read again, and the row goes.
        fs::remove_all(trees / "Water.txt");
        // Whatever held the name had to be removed first: a folder cannot be opened for writing,
        // opening a pipe would wait for a reader, and a dangling link would lead the write to its
        // missing target.
        write("Water.txt", original);
        EXPECT_EQ(look(), "Tree files: re-read Water.txt, 1 running trees rebuilt\n");
        EXPECT_TRUE(rows().empty());
        // The text equals what was read at the start, yet the file counts as changed and the agent
        // gets new nodes.
        EXPECT_NE(water->get_root(), running);
    }
}

TEST_F(TreeReloaderTest, AFileWithAProblemThatIsGoneDropsItsRow)
{
    fs::remove(trees / "Idle.txt");
    fs::create_directory(trees / "Idle.txt");
    // Puts the row in place; the log text of this step is covered by the test above.
    look();
    ASSERT_EQ(rows().size(), 1u);
    fs::remove(trees / "Idle.txt");
    // Once the folder is gone too, the message is the one for a deleted file, and the row about
    // the directory no longer applies.
    EXPECT_EQ(look(), "Tree files: Idle.txt is gone; the tree read from it keeps running\n");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(look(), "");
}

TEST_F(TreeReloaderTest, AnUnreadableFileIsNamedAndReadAgainOnceReadableWithTheSameTime)
{
    const fs::path water_file = trees / "Water.txt";
    fs::permissions(water_file, fs::perms::none);
    if (readable_as_ordinary_user(water_file)) {
        GTEST_SKIP() << "permissions do not hold back this machine's tests";
    }
    // Changing permissions leaves the modification time as it was, so the reloader cannot depend
    // on that time to notice that the file has become readable.
    const auto modified = fs::last_write_time(water_file);
    {
        // The block ends the switch before the permissions are changed again, which takes the
        // file's owner or the superuser.
        const AsOrdinaryUser user;
        EXPECT_EQ(look(), "Tree files: Water.txt cannot be read: Permission denied; the tree read before keeps running\n");
        EXPECT_EQ(rows(), std::vector<std::string>{"Water.txt cannot be read: Permission denied"});
        EXPECT_EQ(look(), "");
    }
    fs::permissions(water_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
    ASSERT_EQ(fs::last_write_time(water_file), modified);
    // Switched again, so that the read succeeds through the restored permissions and not through
    // superuser rights.
    const AsOrdinaryUser user;
    EXPECT_EQ(look(), "Tree files: re-read Water.txt, 1 running trees rebuilt\n");
    EXPECT_TRUE(rows().empty());
}

TEST_F(TreeReloaderTest, AFolderThatCannotBeListedIsNamedAndFollowedAgainOnceItCan)
{
    // Written before the folder is closed, so a change is already waiting that the reloader cannot
    // see yet.
    write("Flame.txt", new_flame);
    fs::permissions(trees, fs::perms::none);
    if (readable_as_ordinary_user(trees / "Flame.txt")) {
        GTEST_SKIP() << "permissions do not hold back this machine's tests";
    }
    {
        const AsOrdinaryUser user;
        EXPECT_EQ(look(), "Tree files: the tree folder " + trees.string() +
                              " cannot be listed: Permission denied; the trees read before keep running\n");
        // The row leaves out the folder's path, which the log line gives in full.
        EXPECT_EQ(rows(), std::vector<std::string>{"The tree folder cannot be listed: Permission denied"});
        EXPECT_EQ(look(), "");
    }
    EXPECT_EQ(root_of(TreeType::Flame), NodeType::D_FlameSetup);
    fs::permissions(trees, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    const AsOrdinaryUser user;
    // The edit made before the folder was closed is found now, so a failed listing does not make
    // the reloader forget what it had seen.
    EXPECT_EQ(look(), "Tree files: re-read Flame.txt, 1 running trees rebuilt\n");
    EXPECT_TRUE(rows().empty());
}

TEST_F(TreeReloaderTest, ALookRunsOnAWorkerAndIsHandedOverInTheFirstUpdateAfterItFinished)
{
    using std::chrono::nanoseconds;
    const nanoseconds start(5'000'000'000);
    EXPECT_EQ(update(start), ""); // starts the count
    write("Flame.txt", new_flame);
    // One nanosecond short of the interval, no look may start.
    EXPECT_EQ(update(start + TreeReloader::interval - nanoseconds(1)), "");
    EXPECT_FALSE(reloader->is_looking());

    EXPECT_EQ(update(start + TreeReloader::interval), "");
    ASSERT_TRUE(reloader->is_looking());
    // Waits for the worker, so the outcome does not depend on how fast it runs.
    reloader->wait_for_look();
    // Finished, but nothing changes before an update takes it.
    EXPECT_EQ(root_of(TreeType::Flame), NodeType::D_FlameSetup);
    EXPECT_EQ(reloader->get_status().rereads, 0);

    // A nanosecond later is enough: a finished look is taken by the next update, whatever the
    // interval.
    EXPECT_EQ(update(start + TreeReloader::interval + nanoseconds(1)),
              "Tree files: re-read Flame.txt, 1 running trees rebuilt\n");
    EXPECT_EQ(root_of(TreeType::Flame), NodeType::C_Sequencer);
    EXPECT_EQ(flame->get_root()->get_display_name(), "C_Sequencer");
    EXPECT_FALSE(reloader->is_looking()) << "the next look waits for its interval";
    // The interval counts from the start of the previous look. Counted from the hand-over one
    // nanosecond later, this update would come a nanosecond too early.
    EXPECT_EQ(update(start + 2 * TreeReloader::interval), "");
    EXPECT_TRUE(reloader->is_looking());
}

// A replay takes its looks at the updates the recording took them (its
// planned moments: the update, shifted past the look count within it), a
// finished one no sooner and a running one waited for.
TEST_F(TreeReloaderTest, AReplayTakesItsLooksAtThePlannedUpdatesOnly)
{
    using std::chrono::nanoseconds;
    const nanoseconds start(5'000'000'000);
    world.tree_hand_overs.replaying = true;
    // Updates 6 and 7, each with 0 in the low 16 bits for the first look within that update.
    world.tree_hand_overs.planned = {uint64_t(6) << 16, uint64_t(7) << 16};
    world.update_count = 1;
    EXPECT_EQ(update(start), "");
    write("Flame.txt", new_flame);
    world.update_count = 2;
    // The look starts at update 2 as in a normal run; the plan holds back the hand-over.
    EXPECT_EQ(update(start + TreeReloader::interval), "");
    reloader->wait_for_look();
    // The look has finished, but updates 3 to 5 are not planned and must leave it untaken.
    for (world.update_count = 3; world.update_count < 6; ++world.update_count) {
        EXPECT_EQ(update(start + TreeReloader::interval + nanoseconds(world.update_count)), "");
    }
    EXPECT_TRUE(reloader->is_looking()) << "finished and held";
    EXPECT_EQ(root_of(TreeType::Flame), NodeType::D_FlameSetup);

    // The held look finished before this edit, so update 6 reports Flame.txt alone and Idle.txt
    // falls to the look started in that update.
    write("Idle.txt", "TREENAME(Idle)\nTREENODE(L_Idle, 0)\n");
    world.update_count = 6;
    EXPECT_EQ(update(start + 2 * TreeReloader::interval), "Tree files: re-read Flame.txt, 1 running trees rebuilt\n");
    EXPECT_TRUE(reloader->is_looking()) << "the next look started in the same update";
    world.update_count = 7;
    // There is no wait_for_look() before this, so the update itself has to wait for the worker if
    // it is still busy. None are rebuilt because neither agent runs Idle.
    EXPECT_EQ(update(start + 2 * TreeReloader::interval + nanoseconds(1)),
              "Tree files: re-read Idle.txt, 0 running trees rebuilt\n");
    // The hand-overs made are recorded in the same form as the plan, so the two lists can be
    // compared directly.
    EXPECT_EQ(world.tree_hand_overs.done, world.tree_hand_overs.planned);
}

} // namespace
