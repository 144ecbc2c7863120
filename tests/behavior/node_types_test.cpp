/*
 * Checks that the node type list, the names, the prototypes and the kinds agree with each other
 * for each type in the list. The demangled C++ class name of a prototype is compared with the
 * listed name, so an entry paired with the wrong class is caught.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "behavior/node_types.h"

namespace {

// The demangler returns a buffer from malloc, which is why the pointer releases it with std::free.
// If demangling fails, the result is an empty string, which then fails the name comparison.
std::string class_name_of(const BehaviorNode& node)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? std::string(name.get()) : std::string();
}

TEST(NodeTypesTest, EveryTypeHasItsNameItsPrototypeAndTheKindItsPrefixSays)
{
    for (int32_t i = 0; i < node_type_count; ++i) {
        const auto type = static_cast<NodeType>(i);
        const std::string name(node_name(type));
        SCOPED_TRACE(name);
        // Stops the test before substr if a name has nothing after its two-character prefix.
        ASSERT_GT(name.size(), 2u);
        EXPECT_EQ(find_node_type(name), type);

        const std::unique_ptr<BehaviorNode>& prototype = node_prototypes()[size_t(i)];
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(class_name_of(*prototype), name);
        EXPECT_EQ(prototype->get_status(), READY);
        EXPECT_TRUE(prototype->get_children().empty());

        const std::string prefix = name.substr(0, 2);
        const NodeKind expected = prefix == "C_"   ? NodeKind::COMPOSITE
                                  : prefix == "D_" ? NodeKind::DECORATOR
                                                   : NodeKind::LEAF;
        EXPECT_TRUE(prefix == "C_" || prefix == "D_" || prefix == "L_");
        EXPECT_EQ(node_kind(type), expected);
    }
    // The end of the list names no class and has no prototype.
    EXPECT_EQ(node_name(NodeType::Invalid), "Invalid");
    // The lookup is one-way here: Invalid has a name, but that name finds no type.
    EXPECT_EQ(find_node_type("Invalid"), std::nullopt);
    // The prototype table has a slot past the last real type, and it stays null.
    EXPECT_EQ(node_prototypes()[size_t(node_type_count)], nullptr);
}

} // namespace
