#pragma once
// A tree of values: each node has a parent and an ordered list of children.
// Top-level nodes are the children of the (invisible) root. Removing a node
// removes its whole subtree. A node that cannot be allocated raises BLError
// "Out of memory" from "re_dodeziz\tree".

#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"
#include "re_dodeziz/smallnode.h"

#include <new>
#include <utility>

template <typename T>
struct BLTreeNode {
    BLTreeNode* parent;
    BLTreeNode* firstChild;
    BLTreeNode* lastChild;
    BLTreeNode* next; // next sibling
    BLTreeNode* prev; // previous sibling
    T value;
};

template <typename T>
class BLTree {
public:
    using Node = BLTreeNode<T>;

    BLTree() = default;
    BLTree(const BLTree&) = delete;
    BLTree& operator=(const BLTree&) = delete;
    ~BLTree() { Clear(); }

    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    // First top-level node.
    Node* GetFirst() const { return mFirst; }

    // A copy of value as the last child of parent (null: a top-level node).
    Node* AddChild(Node* parent, const T& value) {
        Node* n = NewNode(value);
        n->parent = parent;
        Node*& first = parent ? parent->firstChild : mFirst;
        Node*& last = parent ? parent->lastChild : mLast;
        n->prev = last;
        if (last)
            last->next = n;
        else
            first = n;
        last = n;
        ++mCount;
        return n;
    }
    // A copy of value as the sibling just before node.
    Node* InsertBefore(Node* node, const T& value) {
        if (!node) return AddChild(nullptr, value);
        Node* n = NewNode(value);
        n->parent = node->parent;
        n->next = node;
        n->prev = node->prev;
        if (node->prev)
            node->prev->next = n;
        else
            (node->parent ? node->parent->firstChild : mFirst) = n;
        node->prev = n;
        ++mCount;
        return n;
    }

    // Removes node with its subtree; nothing for null.
    void Remove(Node* node) {
        if (!node) return;
        if (node->prev)
            node->prev->next = node->next;
        else
            (node->parent ? node->parent->firstChild : mFirst) = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            (node->parent ? node->parent->lastChild : mLast) = node->prev;
        FreeSubtree(node);
    }

    void Clear() {
        while (mFirst) Remove(mFirst);
    }

    // The node after node in depth-first pre-order (parents before children), null at the end.
    Node* Next(Node* node) const {
        if (!node) return mFirst;
        if (node->firstChild) return node->firstChild;
        while (node && !node->next) node = node->parent;
        return node ? node->next : nullptr;
    }
    // Calls visitor(node) in pre-order until it answers false; false when stopped.
    template <typename Visitor>
    bool Walk(Visitor&& visitor) const {
        for (Node* n = mFirst; n; n = Next(n))
            if (!visitor(n)) return false;
        return true;
    }
    // First node in pre-order whose value equals value, or null.
    Node* Find(const T& value) const {
        for (Node* n = mFirst; n; n = Next(n))
            if (n->value == value) return n;
        return nullptr;
    }
    static int GetDepth(const Node* node) {
        int d = 0;
        for (; node && node->parent; node = node->parent) ++d;
        return d;
    }

private:
    static Node* NewNode(const T& value) {
        Node* n =
            bl::NewSmallNode<Node>("re_dodeziz\\tree", __LINE__, [&](Node* p) { new (&p->value) T(value); });
        n->parent = n->firstChild = n->lastChild = n->next = n->prev = nullptr;
        return n;
    }
    // Frees node and its descendants (already unlinked from its siblings).
    void FreeSubtree(Node* node) {
        Node* c = node->firstChild;
        while (c) {
            Node* next = c->next;
            FreeSubtree(c);
            c = next;
        }
        node->value.~T();
        bl::SmallFree(node, sizeof(Node));
        --mCount;
    }

    Node* mFirst = nullptr;
    Node* mLast = nullptr;
    int mCount = 0;
};
