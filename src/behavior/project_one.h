#pragma once
#include "behavior/tree_reloader.h"
#include "scaffold/project_scaffold.h"

// The behavior tree scene: two invisible spawners make flames and plants,
// two water agents put flames out and water plants, each by its tree file.
class ProjectOne final : public ProjectScaffold {
public:
    explicit ProjectOne(std::unique_ptr<World> run);

    bool finalize() override;

    // Re-reads the tree files saved while the project runs.
    TreeReloader& get_tree_reloader() { return tree_reloader; }
    const TreeReloader& get_tree_reloader() const { return tree_reloader; }
    // How many times saved tree files have been read again in this run.
    uint64_t get_tree_rereads() const { return tree_rereads; }

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;
    void update_own() override;

    TreeReloader tree_reloader{world};
    uint64_t tree_rereads = 0;
};
