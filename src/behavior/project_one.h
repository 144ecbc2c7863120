#pragma once
#include "behavior/tree_reloader.h"
#include "scaffold/project_scaffold.h"

// The behavior tree scene: two invisible spawners make flames and plants,
// two water agents put flames out and water plants, each by its tree file.
class ProjectOne final : public ProjectScaffold {
public:
    explicit ProjectOne(std::unique_ptr<World> run);

    bool finalize() override;

    // Follows the tree folder for this run: re-reads the tree files saved
    // while the project runs, and says which of them do not read now.
    TreeReloader& get_tree_reloader() { return tree_reloader; }
    const TreeReloader& get_tree_reloader() const { return tree_reloader; }
    // What the reloader says about the tree files: the problem rows, and how
    // many files have been read again and taken in this run.
    const TreeFileStatus& get_tree_file_status() const { return tree_reloader.get_status(); }

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;
    // Hands over tree files read again since the last update.
    void update_own() override;

    TreeReloader tree_reloader{world};
};
