// Tree files: any bytes give a tree description whose every node is a known
// node type one level below its parent and no deeper than the builder allows,
// or a refusal.
#include <vector>

#include "behavior/behavior_tree_builder.h"
#include "fuzz_input_file.h"

namespace {

// Walks with a list of pending records: a file may nest them deeply.
void check_tree(const TreeNodeRecord& root)
{
    std::vector<const TreeNodeRecord*> pending{&root};
    while (!pending.empty()) {
        const TreeNodeRecord& node = *pending.back();
        pending.pop_back();
        for (const TreeNodeRecord& child : node.children) {
            if (child.depth != node.depth + 1) {
                fuzz_failure("a child is not one level below its parent");
            }
            if (child.depth > BehaviorTreeBuilder::max_depth) {
                fuzz_failure("a tree is deeper than the builder allows");
            }
            const auto type = static_cast<int32_t>(child.node_type);
            if (type < 0 || type >= node_type_count) {
                fuzz_failure("a tree holds a node of no known type");
            }
            pending.push_back(&child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BehaviorTreeBuilder builder;
    builder.read_tree_file(write_fuzz_input(data, size));
    for (const TreeRecord& tree : builder.get_trees()) {
        check_tree(tree.root);
    }
    return 0;
}
