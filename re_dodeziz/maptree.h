#pragma once
// Ordered map as a red-black tree. Keys: integers and pointers in their natural
// order, BLString/BLWString (and C texts) without regard to case. Insert keeps
// equal keys side by side (a new one goes after the equal ones); Set replaces.
//
// Walking while removing: a walk raises the iteration lock (Lock/Unlock, or the
// Walk member does it); while the lock is held a removal only marks the node
// erased, sets the erase-pending flag and lowers the count. Find, First and Next
// skip marked nodes, and the marked nodes are freed when the lock returns to 0.
// A node that cannot be allocated raises BLError "Out of memory" from
// "re_dodeziz\maptree".

#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"
#include "re_dodeziz/smallnode.h"

#include <new>
#include <utility>

// Three-way key order of a map; specialise for other key kinds.
template <typename K>
struct BLMapTreeOrder {
    static int Compare(const K& a, const K& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

// C texts as keys: case-insensitive, like the string classes.
int BLMapTreeCompareText(const char* a, const char* b);
int BLMapTreeCompareText(const char16_t* a, const char16_t* b);
template <>
struct BLMapTreeOrder<const char*> {
    static int Compare(const char* a, const char* b) { return BLMapTreeCompareText(a, b); }
};
template <>
struct BLMapTreeOrder<const char16_t*> {
    static int Compare(const char16_t* a, const char16_t* b) { return BLMapTreeCompareText(a, b); }
};

template <typename K, typename V>
struct BLMapTreeNode {
    BLMapTreeNode* parent;
    BLMapTreeNode* left;
    BLMapTreeNode* right;
    K key;
    V value;
    bool red;
    bool deleted;

    const K& GetKey() const { return key; }
    V& GetValue() { return value; }
    const V& GetValue() const { return value; }
};

template <typename K, typename V>
class BLMapTree {
public:
    using Node = BLMapTreeNode<K, V>;
    using Order = BLMapTreeOrder<K>;

    BLMapTree() = default;
    BLMapTree(const BLMapTree& other) { Assign(other); }
    BLMapTree& operator=(const BLMapTree& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    BLMapTree(BLMapTree&& other) noexcept
        : mCount(other.mCount), mRoot(other.mRoot), mLock(other.mLock), mHasDeleted(other.mHasDeleted) {
        other.mRoot = nullptr;
        other.mCount = other.mLock = 0;
        other.mHasDeleted = false;
    }
    ~BLMapTree() {
        DeleteSubtree(mRoot);
        mRoot = nullptr;
    }

    // Live entries.
    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    Node* GetRoot() const { return mRoot; }
    bool IsLocked() const { return mLock > 0; }
    bool HasDeleted() const { return mHasDeleted; }

    // ---- lookup

    // A live node with the key, null when none. With equal keys side by side, the
    // first live one in order.
    Node* Find(const K& key) const {
        Node* n = mRoot;
        Node* found = nullptr;
        while (n) {
            int c = Order::Compare(key, n->key);
            if (c < 0) {
                n = n->left;
            } else if (c > 0) {
                n = n->right;
            } else {
                found = n; // keep going left for the first equal one
                n = n->left;
            }
        }
        while (found && found->deleted) {
            found = Successor(found);
            if (found && Order::Compare(key, found->key) != 0) return nullptr;
        }
        return found;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    // The value of key, or fallback when absent.
    V Lookup(const K& key, const V& fallback) const {
        Node* n = Find(key);
        return n ? n->value : fallback;
    }

    // ---- walking (live nodes in key order)

    Node* First() const {
        Node* n = Minimum(mRoot);
        while (n && n->deleted) n = Successor(n);
        return n;
    }
    Node* Next(Node* node) const {
        Node* n = node ? Successor(node) : nullptr;
        while (n && n->deleted) n = Successor(n);
        return n;
    }
    Node* Last() const {
        Node* n = Maximum(mRoot);
        while (n && n->deleted) n = Predecessor(n);
        return n;
    }
    Node* Previous(Node* node) const {
        Node* n = node ? Predecessor(node) : nullptr;
        while (n && n->deleted) n = Predecessor(n);
        return n;
    }

    void Lock() { ++mLock; }
    // Lowers the lock; at 0 the nodes removed meanwhile are freed.
    void Unlock() {
        if (mLock > 0 && --mLock == 0 && mHasDeleted) Purge();
    }

    // Calls visitor(node) for each live node in order until it answers false;
    // false when stopped early. The visitor may remove nodes (also the current one).
    template <typename Visitor>
    bool Walk(Visitor&& visitor) {
        Lock();
        bool completed = true;
        try {
            for (Node* n = First(); n; n = Next(n))
                if (!visitor(n)) {
                    completed = false;
                    break;
                }
        } catch (...) {
            Unlock();
            throw;
        }
        Unlock();
        return completed;
    }

    // ---- insertion

    // A new, unlinked node (for InsertNode).
    static Node* NewNode(const K& key, const V& value) {
        Node* n = bl::NewSmallNode<Node>("re_dodeziz\\maptree", __LINE__, [&](Node* p) {
            new (&p->key) K(key);
            try {
                new (&p->value) V(value);
            } catch (...) {
                p->key.~K();
                throw;
            }
        });
        n->parent = n->left = n->right = nullptr;
        n->red = true;
        n->deleted = false;
        return n;
    }
    // Frees a node that is not linked into any map.
    static void FreeNode(Node* node) {
        if (!node) return;
        node->value.~V();
        node->key.~K();
        bl::SmallFree(node, sizeof(Node));
    }

    // Links a prepared node by its key (after equal keys), rebalances, count + 1.
    Node* InsertNode(Node* node) {
        Node* parent = nullptr;
        Node** link = &mRoot;
        while (*link) {
            parent = *link;
            link = Order::Compare(node->key, parent->key) < 0 ? &parent->left : &parent->right;
        }
        node->parent = parent;
        node->left = node->right = nullptr;
        node->red = true;
        node->deleted = false;
        *link = node;
        InsertFixup(node);
        ++mCount;
        return node;
    }
    Node* Insert(const K& key, const V& value) { return InsertNode(NewNode(key, value)); }
    Node* InsertIntKey(const K& key, const V& value) { return Insert(key, value); }
    // Replaces the value of a live node with the key, else inserts.
    Node* Set(const K& key, const V& value) {
        Node* n = Find(key);
        if (n) {
            n->value = value;
            return n;
        }
        return Insert(key, value);
    }

    // ---- removal

    // Removes node: marks it while the map is walked, else unlinks and frees it.
    // Nothing for null or for a node already marked.
    void RemoveNode(Node* node) {
        if (!node || node->deleted) return;
        if (mLock > 0) {
            node->deleted = true;
            mHasDeleted = true;
            --mCount;
            return;
        }
        Unlink(node);
        FreeNode(node);
        --mCount;
    }
    void Erase(Node* node) { RemoveNode(node); }
    // Removes the first live node with the key; false when none.
    bool Remove(const K& key) {
        Node* n = Find(key);
        if (!n) return false;
        RemoveNode(n);
        return true;
    }

    // Frees every node (while walked: marks every live node instead).
    void Clear() {
        if (mLock > 0) {
            for (Node* n = First(); n; n = Next(n)) RemoveNode(n);
            return;
        }
        DeleteSubtree(mRoot);
        mRoot = nullptr;
        mCount = 0;
        mHasDeleted = false;
    }

    // Frees node and its whole subtree (no relinking; for clearing).
    static void DeleteSubtree(Node* node) {
        while (node) {
            DeleteSubtree(node->right);
            Node* left = node->left;
            FreeNode(node);
            node = left;
        }
    }
    static void FreeNodes(Node* node) { DeleteSubtree(node); }

    // A copy of node's subtree (marks and colours included) under parent.
    static Node* CopySubtree(const Node* node, Node* parent) {
        if (!node) return nullptr;
        Node* n = NewNode(node->key, node->value);
        n->parent = parent;
        n->red = node->red;
        n->deleted = node->deleted;
        try {
            n->left = CopySubtree(node->left, n);
            n->right = CopySubtree(node->right, n);
        } catch (...) {
            DeleteSubtree(n);
            throw;
        }
        return n;
    }

    // Makes this map a copy of other's live entries.
    void Assign(const BLMapTree& other) {
        if (this == &other) return;
        Clear();
        if (mLock == 0 && !other.mHasDeleted) {
            mRoot = CopySubtree(other.mRoot, nullptr);
            mCount = other.mCount;
            return;
        }
        for (Node* n = other.First(); n; n = other.Next(n)) Insert(n->key, n->value);
    }

    // Tree order, colours, black heights and parent links hold (for tests).
    bool CheckTree() const {
        if (mRoot && (mRoot->red || mRoot->parent)) return false;
        int nodes = 0, live = 0;
        if (BlackHeight(mRoot, nodes, live) < 0) return false;
        if (live != mCount) return false;
        for (Node* n = Minimum(mRoot); n; n = Successor(n)) {
            Node* s = Successor(n);
            if (s && Order::Compare(s->key, n->key) < 0) return false;
        }
        return true;
    }

    class Iterator {
    public:
        Iterator(const BLMapTree* map, Node* n) : mMap(map), mNode(n) {}
        Node& operator*() const { return *mNode; }
        Node* operator->() const { return mNode; }
        Iterator& operator++() {
            mNode = mMap->Next(mNode);
            return *this;
        }
        bool operator==(const Iterator& o) const { return mNode == o.mNode; }

    private:
        const BLMapTree* mMap;
        Node* mNode;
    };
    // Plain iteration over live nodes; hold Lock() around it to remove while iterating.
    Iterator begin() const { return Iterator(this, First()); }
    Iterator end() const { return Iterator(this, nullptr); }

private:
    static bool IsRed(const Node* n) { return n && n->red; }
    static Node* Minimum(Node* n) {
        if (n)
            while (n->left) n = n->left;
        return n;
    }
    static Node* Maximum(Node* n) {
        if (n)
            while (n->right) n = n->right;
        return n;
    }
    static Node* Successor(Node* n) {
        if (n->right) return Minimum(n->right);
        Node* p = n->parent;
        while (p && n == p->right) {
            n = p;
            p = p->parent;
        }
        return p;
    }
    static Node* Predecessor(Node* n) {
        if (n->left) return Maximum(n->left);
        Node* p = n->parent;
        while (p && n == p->left) {
            n = p;
            p = p->parent;
        }
        return p;
    }

    void RotateLeft(Node* x) {
        Node* y = x->right;
        x->right = y->left;
        if (y->left) y->left->parent = x;
        y->parent = x->parent;
        if (!x->parent)
            mRoot = y;
        else if (x == x->parent->left)
            x->parent->left = y;
        else
            x->parent->right = y;
        y->left = x;
        x->parent = y;
    }
    void RotateRight(Node* x) {
        Node* y = x->left;
        x->left = y->right;
        if (y->right) y->right->parent = x;
        y->parent = x->parent;
        if (!x->parent)
            mRoot = y;
        else if (x == x->parent->right)
            x->parent->right = y;
        else
            x->parent->left = y;
        y->right = x;
        x->parent = y;
    }

    void InsertFixup(Node* z) {
        while (IsRed(z->parent)) {
            Node* p = z->parent;
            Node* g = p->parent; // exists: a red node is never the root
            if (p == g->left) {
                Node* u = g->right;
                if (IsRed(u)) {
                    p->red = u->red = false;
                    g->red = true;
                    z = g;
                } else {
                    if (z == p->right) {
                        z = p;
                        RotateLeft(z);
                        p = z->parent;
                    }
                    p->red = false;
                    g->red = true;
                    RotateRight(g);
                }
            } else {
                Node* u = g->left;
                if (IsRed(u)) {
                    p->red = u->red = false;
                    g->red = true;
                    z = g;
                } else {
                    if (z == p->left) {
                        z = p;
                        RotateRight(z);
                        p = z->parent;
                    }
                    p->red = false;
                    g->red = true;
                    RotateLeft(g);
                }
            }
        }
        mRoot->red = false;
    }

    void Transplant(Node* u, Node* v) {
        if (!u->parent)
            mRoot = v;
        else if (u == u->parent->left)
            u->parent->left = v;
        else
            u->parent->right = v;
        if (v) v->parent = u->parent;
    }

    // Takes z out of the tree by relinking (other nodes never move in memory,
    // so pointers to them stay valid) and rebalances.
    void Unlink(Node* z) {
        Node* x;
        Node* xParent;
        bool removedRed = z->red;
        if (!z->left) {
            x = z->right;
            xParent = z->parent;
            Transplant(z, z->right);
        } else if (!z->right) {
            x = z->left;
            xParent = z->parent;
            Transplant(z, z->left);
        } else {
            Node* y = Minimum(z->right);
            removedRed = y->red;
            x = y->right;
            if (y->parent == z) {
                xParent = y;
            } else {
                xParent = y->parent;
                Transplant(y, y->right);
                y->right = z->right;
                y->right->parent = y;
            }
            Transplant(z, y);
            y->left = z->left;
            y->left->parent = y;
            y->red = z->red;
        }
        if (!removedRed) DeleteFixup(x, xParent);
        z->parent = z->left = z->right = nullptr;
    }

    void DeleteFixup(Node* x, Node* parent) {
        while (x != mRoot && !IsRed(x)) {
            if (x == parent->left) {
                Node* w = parent->right;
                if (IsRed(w)) {
                    w->red = false;
                    parent->red = true;
                    RotateLeft(parent);
                    w = parent->right;
                }
                if (!IsRed(w->left) && !IsRed(w->right)) {
                    w->red = true;
                    x = parent;
                    parent = x->parent;
                } else {
                    if (!IsRed(w->right)) {
                        w->left->red = false;
                        w->red = true;
                        RotateRight(w);
                        w = parent->right;
                    }
                    w->red = parent->red;
                    parent->red = false;
                    w->right->red = false;
                    RotateLeft(parent);
                    x = mRoot;
                    parent = nullptr;
                }
            } else {
                Node* w = parent->left;
                if (IsRed(w)) {
                    w->red = false;
                    parent->red = true;
                    RotateRight(parent);
                    w = parent->left;
                }
                if (!IsRed(w->left) && !IsRed(w->right)) {
                    w->red = true;
                    x = parent;
                    parent = x->parent;
                } else {
                    if (!IsRed(w->left)) {
                        w->right->red = false;
                        w->red = true;
                        RotateLeft(w);
                        w = parent->left;
                    }
                    w->red = parent->red;
                    parent->red = false;
                    w->left->red = false;
                    RotateRight(parent);
                    x = mRoot;
                    parent = nullptr;
                }
            }
        }
        if (x) x->red = false;
    }

    // Frees every marked node.
    void Purge() {
        Node* n = Minimum(mRoot);
        while (n) {
            Node* next = Successor(n);
            if (n->deleted) {
                Unlink(n);
                FreeNode(n);
            }
            n = next;
        }
        mHasDeleted = false;
    }

    int BlackHeight(const Node* n, int& nodes, int& live) const {
        if (!n) return 1;
        ++nodes;
        if (!n->deleted) ++live;
        if (n->left && n->left->parent != n) return -1;
        if (n->right && n->right->parent != n) return -1;
        if (n->red && (IsRed(n->left) || IsRed(n->right))) return -1;
        int l = BlackHeight(n->left, nodes, live);
        int r = BlackHeight(n->right, nodes, live);
        if (l < 0 || r < 0 || l != r) return -1;
        return l + (n->red ? 0 : 1);
    }

public:
    int mCount = 0;
    Node* mRoot = nullptr;
    int mLock = 0;
    bool mHasDeleted = false;
};
