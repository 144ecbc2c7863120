/*
 * Compares the tree folder with the entries taken over last, turns the differences into outcomes,
 * and applies those to the world's builder and its running agents. The comparing and reading work
 * on copies, so they can run on a worker; the reloader, the builder and the agents change only in
 * the hand-over, on the thread that calls update() or look_now(). `entries` is the baseline of the
 * next look, and the keys of `problems` name the files it must try again. At most one look is
 * pending at a time, and nothing happens until watch() has been given a folder and the world has a
 * builder.
 */
#include "behavior/tree_reloader.h"

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/tree_files.h"
#include "engine/log.h"
#include "files/file_problem.h"
#include "rendering/regular_file.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// Joins both parts into one integer so that times compare exactly: 2 s and 5 ns give
// 2,000,000,005.
int64_t nanoseconds(const timespec& time)
{
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// stat() follows links, so a link to a regular file counts as a FILE with the identity and times
// of its target.
TreeFolderEntry examine(const fs::path& path)
{
    TreeFolderEntry entry;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        entry.kind = TreeFolderEntry::Kind::UNKNOWN;
        entry.problem = describe_file_error(path, std::error_code(errno, std::generic_category()));
        return entry;
    }
    // Identity, size and times stay zero for anything but a file, so two such entries differ only
    // by kind or problem text.
    if (!S_ISREG(status.st_mode)) {
        entry.kind = TreeFolderEntry::Kind::OTHER;
        entry.problem = read_problem(path);
        return entry;
    }
    entry.kind = TreeFolderEntry::Kind::FILE;
    entry.device = uint64_t(status.st_dev);
    entry.inode = uint64_t(status.st_ino);
    entry.size = int64_t(status.st_size);
    entry.modified_ns = nanoseconds(status.st_mtim);
    // A rewrite that keeps the size and puts the modification time back still moves this time, so
    // it is noticed.
    entry.changed_ns = nanoseconds(status.st_ctim);
    return entry;
}

TreeFileOutcome problem_outcome(const std::string& file_name, std::string row)
{
    TreeFileOutcome outcome;
    outcome.kind = TreeFileOutcome::Kind::PROBLEM;
    outcome.file_name = file_name;
    outcome.problem = std::move(row);
    return outcome;
}

// Opens, reads and parses in turn; the first step that fails supplies the row. Nothing outside the
// returned outcome is touched, so a bad file cannot disturb the trees in use.
TreeFileOutcome read_file(const fs::path& path, const std::string& file_name)
{
    OpenProblem open_problem;
    const FileHandle file = open_regular_file(path, open_problem);
    if (!file) {
        return problem_outcome(file_name, file_name + " cannot be read: " +
                                              (open_problem.error != 0
                                                   ? describe_file_error(path, std::error_code(open_problem.error,
                                                                                               std::generic_category()))
                                                   : open_problem.reason));
    }
    std::string text;
    if (const std::string why = read_tree_file_text(file.get(), text); !why.empty()) {
        return problem_outcome(file_name, file_name + " cannot be read: " + why);
    }
    // The parser gets one slot per tree type and names the one it filled in `type`, which is
    // dereferenced only once a problem has been ruled out.
    std::vector<TreeRecord> trees(BehaviorTreeBuilder::expected_file_count);
    const BehaviorTreeBuilder::TextReading reading = BehaviorTreeBuilder::read_tree_text(text, file_name, trees);
    if (reading.problem) {
        return problem_outcome(file_name, describe_tree_file_problem(*reading.problem));
    }
    TreeFileOutcome outcome;
    outcome.kind = TreeFileOutcome::Kind::READ;
    outcome.file_name = file_name;
    outcome.type = *reading.type;
    outcome.tree = std::move(trees[static_cast<size_t>(*reading.type)]);
    return outcome;
}

// The look, with anything it throws (memory exhausted) made the folder's problem.
TreeFolderLook look_on_worker(const fs::path& folder, const TreeFolderEntries& before,
                              const std::set<std::string>& troubled)
{
    try {
        return look_at_tree_folder(folder, before, troubled);
    } catch (const std::exception& error) {
        // Uncaught, the exception would come out of pending.get() in the middle of an update.
        // Handing `before` back keeps the baseline, so the next look compares against the same
        // entries.
        TreeFolderLook look;
        look.entries = before;
        look.folder_problem = error.what();
        return look;
    }
}

} // namespace

bool examine_tree_folder(const fs::path& folder, TreeFolderEntries& entries, std::string& problem)
{
    entries.clear();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // The error_code forms report a failure instead of throwing. One that strikes midway ends the
    // loop with `entries` partly filled, which is why the result must be checked.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (is_tree_file_name(name)) {
            entries[name] = examine(it->path());
        }
    }
    if (error) {
        problem = describe_file_error(folder, error);
        return false;
    }
    return true;
}

TreeFolderLook look_at_tree_folder(const fs::path& folder, const TreeFolderEntries& before,
                                   const std::set<std::string>& troubled)
{
    TreeFolderLook look;
    if (!examine_tree_folder(folder, look.entries, look.folder_problem)) {
        // In a partial listing the files not reached would seem gone, so it is dropped and no
        // outcome is produced.
        look.entries = before;
        return look;
    }
    for (const auto& [name, entry] : look.entries) {
        const auto earlier = before.find(name);
        const bool known = earlier != before.end();
        const bool changed = !known || earlier->second != entry;
        // A row forces another try even when the entry is unchanged, so a file that failed for a
        // passing reason recovers without being saved again.
        const bool has_row = troubled.count(name) > 0;
        if (entry.kind == TreeFolderEntry::Kind::FILE) {
            if (changed || has_row) {
                look.outcomes.push_back(read_file(folder / name, name));
            }
        } else if ((known && changed) || has_row) {
            // An entry start-up would not have read either is left alone until it was a file.
            look.outcomes.push_back(problem_outcome(name, name + " cannot be read: " + entry.problem));
        }
    }
    for (const auto& [name, entry] : before) {
        // An entry that was neither a file nor troubled vanishes without an outcome, since no tree
        // was read from it.
        if (look.entries.count(name) == 0 && (entry.kind == TreeFolderEntry::Kind::FILE || troubled.count(name))) {
            TreeFileOutcome gone;
            gone.kind = TreeFileOutcome::Kind::GONE;
            gone.file_name = name;
            look.outcomes.push_back(std::move(gone));
        }
    }
    return look;
}

TreeReloader::TreeReloader(World& world) : world(world)
{
}

TreeReloader::~TreeReloader()
{
    wait_for_look();
}

void TreeReloader::watch(const fs::path& tree_folder)
{
    stop();
    folder = tree_folder;
    if (!folder.empty()) {
        std::string ignored; // start-up says what is wrong with the folder
        // If the listing fails, the baseline lacks the files it did not reach, so they count as
        // new and are read once the folder can be listed.
        examine_tree_folder(folder, entries, ignored);
    }
}

void TreeReloader::stop()
{
    // The wait comes first; the finished look is then discarded, not handed over, so nothing from
    // the old folder reaches the trees.
    wait_for_look();
    pending = {};
    folder.clear();
    entries.clear();
    problems.clear();
    status = {};
    next_look.reset();
}

void TreeReloader::wait_for_look() const
{
    if (pending.valid()) {
        pending.wait();
    }
}

// A live run takes a look as soon as it has finished and records the moment in `done`. A replay
// ignores whether it has finished and follows `planned`: with moments 40 and 97 planned and `next`
// at 0, it returns false until the moment is 40, then moves `next` to 1 and waits for 97. After
// the last planned moment it takes no more.
bool TreeReloader::hand_over_now()
{
    HandOverMoments& schedule = world.tree_hand_overs;
    const bool finished =
        pending.valid() && pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!schedule.replaying && !finished) {
        return false;
    }
    const uint64_t moment = schedule.next_moment(world.update_count);
    if (schedule.replaying) {
        if (schedule.next >= schedule.planned.size() || schedule.planned[schedule.next] != moment) {
            return false;
        }
        ++schedule.next;
    }
    schedule.done.push_back(moment);
    return true;
}

// Handing over comes before starting, so that a new look compares against the entries just taken.
// If the first update comes at 5.0 s, the first look is due at 6.0 s; started at 6.02 s, it puts
// the next at 7.02 s.
void TreeReloader::update(std::chrono::nanoseconds now)
{
    if (folder.empty() || !world.behavior_tree_builder) {
        return;
    }
    if (hand_over_now()) {
        // A replay waits for the look the recording took here, or looks now when it started none.
        hand_over(pending.valid() ? pending.get() : look_on_worker(folder, entries, troubled_files()));
    }
    // A slow look holds back the next one instead of letting two workers overlap; get() leaves
    // `pending` invalid, which opens the way again.
    if (pending.valid()) {
        return;
    }
    if (!next_look) {
        next_look = now + interval;
    }
    if (now < *next_look) {
        return;
    }
    next_look = now + interval;
    // std::async copies these arguments, so the worker shares no state with this object while
    // updates go on.
    pending = std::async(std::launch::async, look_on_worker, folder, entries, troubled_files());
}

void TreeReloader::look_now()
{
    if (folder.empty() || !world.behavior_tree_builder) {
        return;
    }
    // The older look goes first: its entries become the baseline for the new one, and it cannot
    // overwrite newer trees later.
    if (pending.valid()) {
        hand_over(pending.get());
    }
    hand_over(look_on_worker(folder, entries, troubled_files()));
}

std::set<std::string> TreeReloader::troubled_files() const
{
    std::set<std::string> troubled;
    for (const auto& [key, row] : problems) {
        // The empty key holds the folder's own row, which is no file to read again.
        if (!key.empty()) {
            troubled.insert(key);
        }
    }
    return troubled;
}

// The result decides whether the caller logs, so a row that comes back unchanged with each look is
// logged once.
bool TreeReloader::keep_problem(const std::string& key, const std::string& row)
{
    const auto [held, added] = problems.try_emplace(key, row);
    if (!added && held->second == row) {
        return false;
    }
    held->second = row;
    return true;
}

void TreeReloader::hand_over(TreeFolderLook look)
{
    BehaviorTreeBuilder& builder = *world.behavior_tree_builder;
    if (!look.folder_problem.empty()) {
        const std::string row = "The tree folder cannot be listed: " + look.folder_problem;
        if (keep_problem("", row)) {
            log_line("Tree files: the tree folder " + folder.string() + " cannot be listed: " + look.folder_problem +
                     "; the trees read before keep running");
        }
    } else {
        // Only a look that listed the folder clears its row and moves the baseline.
        problems.erase("");
        entries = std::move(look.entries);
    }
    for (TreeFileOutcome& outcome : look.outcomes) {
        const std::string& name = outcome.file_name;
        switch (outcome.kind) {
        case TreeFileOutcome::Kind::READ: {
            // The builder gets the new description before any agent is rebuilt, because
            // build_tree() is asked for the tree by type alone.
            builder.replace_tree(outcome.type, std::move(outcome.tree));
            problems.erase(name);
            int rebuilt = 0;
            const std::string_view tree = tree_name(outcome.type);
            if (const AgentSystem* agents = world.agents.get()) {
                for (const auto& agent : agents->get_all_agents()) {
                    auto* behaving = dynamic_cast<BehaviorAgent*>(agent.get());
                    if (behaving && behaving->get_tree_name() == tree) {
                        behaving->set_root(builder.build_tree(*behaving, outcome.type));
                        ++rebuilt;
                    }
                }
            }
            ++status.rereads;
            log_line("Tree files: re-read " + name + ", " + std::to_string(rebuilt) + " running trees rebuilt");
            break;
        }
        case TreeFileOutcome::Kind::PROBLEM:
            if (keep_problem(name, outcome.problem)) {
                log_line("Tree files: " + outcome.problem + "; the tree read before keeps running");
            }
            break;
        case TreeFileOutcome::Kind::GONE:
            // The name has also left `entries`, so a file that comes back under it counts as new
            // and is read.
            problems.erase(name);
            log_line("Tree files: " + name + " is gone; the tree read from it keeps running");
            break;
        }
    }
    // Rebuilt in key order, which puts the folder's row, under the empty key, ahead of the files'
    // rows.
    status.problems.clear();
    for (const auto& [key, row] : problems) {
        status.problems.push_back(row);
    }
}
