#pragma once
// Doubly linked list whose nodes come from, and go back to, one node cache
// shared by all lists of the same value type: a node is allocated only when the
// cache is empty, and cached nodes are never freed. Meant for lists that change
// every frame (action lists, the route finder's open list). Main thread only.
// No node -> BLError "Out of memory" from "re_dodeziz/cachedlist".

#include "re_dodeziz/error.h"
#include "re_dodeziz/listlinks.h"

#include <cstdlib>
#include <new>
#include <utility>

template <typename T>
struct BLCachedListNode {
    BLCachedListNode* next;
    T value;
    BLCachedListNode* prev;
};

template <typename T>
class BLCachedList {
public:
    using Node = BLCachedListNode<T>;

    BLCachedList() = default;
    BLCachedList(const BLCachedList&) = delete;
    BLCachedList& operator=(const BLCachedList&) = delete;
    ~BLCachedList() { Clear(); }

    Node* GetHead() const { return mHead; }
    Node* GetTail() const { return mTail; }
    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }

    Node* PushBack(const T& value) { return InsertAfter(mTail, value); }
    Node* PushFront(const T& value) { return InsertBefore(mHead, value); }
    // After node; a null node inserts at the head.
    Node* InsertAfter(Node* node, const T& value) {
        Node* n = Take(value);
        bl::listlinks::LinkAfter(mHead, mTail, node, n);
        ++mCount;
        return n;
    }
    // Before node; a null node appends.
    Node* InsertBefore(Node* node, const T& value) {
        return node ? InsertAfter(node->prev, value) : InsertAfter(mTail, value);
    }

    // Unlinks node and returns it to the cache; false for null.
    bool Remove(Node* node) {
        if (!node) return false;
        bl::listlinks::Unlink(mHead, mTail, node);
        --mCount;
        Give(node);
        return true;
    }
    // Removes node; the node that followed it.
    Node* Erase(Node* node) {
        Node* next = node ? node->next : nullptr;
        Remove(node);
        return next;
    }

    // Every node back to the cache; pointer values are not deleted.
    void Clear() {
        bl::listlinks::ReleaseAll(mHead, [](Node* n) { Give(n); });
        mHead = mTail = nullptr;
        mCount = 0;
    }

    Node* Find(const T& value) const { return bl::listlinks::Find(mHead, value); }

    // Nodes waiting in this value type's cache.
    static int CachedNodeCount() { return Cache().count; }
    // Nodes this value type ever took from the allocator.
    static int AllocatedNodeCount() { return Cache().allocated; }

private:
    struct NodeCache {
        Node* free = nullptr;
        int count = 0;
        int allocated = 0;
    };
    // Deliberately never destroyed: nodes stay cached until the process ends.
    static NodeCache& Cache() {
        static NodeCache* cache = new NodeCache;
        return *cache;
    }

    static Node* Take(const T& value) {
        NodeCache& c = Cache();
        Node* n = c.free;
        if (n) {
            c.free = n->next;
            --c.count;
        } else {
            n = static_cast<Node*>(std::malloc(sizeof(Node)));
            if (!n) BLThrow("Out of memory", BLError::kOutOfMemory, "re_dodeziz/cachedlist", __LINE__);
            ++c.allocated;
        }
        try {
            new (&n->value) T(value);
        } catch (...) {
            n->next = c.free;
            c.free = n;
            ++c.count;
            throw;
        }
        n->next = n->prev = nullptr;
        return n;
    }

    static void Give(Node* n) {
        NodeCache& c = Cache();
        n->value.~T();
        n->prev = nullptr;
        n->next = c.free;
        c.free = n;
        ++c.count;
    }

public:
    Node* mHead = nullptr;
    Node* mTail = nullptr;
    int mCount = 0;
};
