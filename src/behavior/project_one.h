#pragma once
#include <memory>

#include "behavior/tree_file_status.h"
#include "scaffold/project_scaffold.h"

class TreeReloader;

// The behavior tree scene: two invisible spawners make flames and plants,
// two water agents put flames out and water plants, each by its tree file.
class ProjectOne final : public ProjectScaffold {
public:
    ProjectOne();
    ~ProjectOne() override;

    bool finalize() override;

    // What the run's tree reloader says about the tree files; null before
    // initialize() and after shutdown().
    const TreeFileStatus* get_tree_file_status() const;
    TreeReloader* get_tree_reloader() { return tree_reloader.get(); }

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;
    // Hands over tree files read again since the last update.
    void update_own() override;

    // Follows the tree folder for this run only.
    std::unique_ptr<TreeReloader> tree_reloader;
};
