#pragma once
#include "scaffold/project_scaffold.h"

// The behavior tree scene: two invisible spawners make flames and plants,
// two water agents put flames out and water plants, each by its tree file.
class ProjectOne final : public ProjectScaffold {
public:
    ProjectOne();

    bool finalize() override;

private:
    void create_own_systems() override;
    bool initialize_own_systems() override;
    void release_own_systems() override;
};
