/*
 * Builds a small tree of characters and compares its pre-order text after inserting, removing and
 * clearing nodes.
 */
#include "re_dodeziz/tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts one dot per level before each value, so "a.1..x" means x under 1 under a. Returning true
// keeps the walk going.
std::string Dump(const BLTree<char>& t) {
    std::string s;
    t.Walk([&](BLTreeNode<char>* n) {
        s += std::string(size_t(BLTree<char>::GetDepth(n)), '.') + n->value;
        return true;
    });
    return s;
}

TEST(Tree, ChildrenInOrderPreOrderWalkAndSubtreeRemoval) {
    BLTree<char> t;
    auto* a = t.AddChild(nullptr, 'a');
    auto* b = t.AddChild(nullptr, 'b');
    auto* a1 = t.AddChild(a, '1');
    t.AddChild(a, '2');
    t.AddChild(a1, 'x');
    t.InsertBefore(a1, '0');
    t.InsertBefore(a, 'S');
    t.AddChild(b, '3');
    EXPECT_EQ(Dump(t), "Sa.0.1..x.2b.3");
    EXPECT_EQ(t.GetCount(), 8);
    EXPECT_EQ(t.Find('x')->parent, a1);
    // Takes the child x along, so the count falls from 8 to 6.
    t.Remove(a1);
    EXPECT_EQ(Dump(t), "Sa.0.2b.3");
    EXPECT_EQ(t.GetCount(), 6);
    EXPECT_EQ(t.Find('x'), nullptr);
    t.Remove(b); // the last top-level node: a new one goes after 'a' again
    t.AddChild(nullptr, 'c');
    EXPECT_EQ(Dump(t), "Sa.0.2c");
    int visited = 0;
    // Returning false at '0' ends the walk after S, a and 0.
    EXPECT_FALSE(t.Walk([&](BLTreeNode<char>* n) {
        ++visited;
        return n->value != '0';
    }));
    EXPECT_EQ(visited, 3);
    t.Clear();
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.GetFirst(), nullptr);
}

} // namespace
