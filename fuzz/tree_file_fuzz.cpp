// Tree files: any bytes give a tree description whose every node is a known
// node type one level below its parent, or a refusal.
#include "behavior/behavior_tree_builder.h"
#include "fuzz_input_file.h"

namespace {

void check_subtree(const TreeNodeRecord& node)
{
    for (const TreeNodeRecord& child : node.children) {
        if (child.depth != node.depth + 1) {
            fuzz_failure("a child is not one level below its parent");
        }
        const auto type = static_cast<int32_t>(child.node_type);
        if (type < 0 || type >= node_type_count) {
            fuzz_failure("a tree holds a node of no known type");
        }
        check_subtree(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BehaviorTreeBuilder builder;
    builder.read_tree_file(write_fuzz_input(data, size));
    for (const TreeRecord& tree : builder.get_trees()) {
        check_subtree(tree.root);
    }
    return 0;
}
