#pragma once
// Doubly linked list (head, tail, count; node: next, value, previous). Nodes
// hold copies of the values; Clear frees the nodes, never what pointer values
// point to. A node that cannot be allocated raises BLError "Out of memory"
// from "re_dodeziz\list".

#include "re_dodeziz/error.h"
#include "re_dodeziz/listlinks.h"
#include "re_dodeziz/memory.h"
#include "re_dodeziz/smallnode.h"

#include <new>
#include <type_traits>
#include <utility>

template <typename T>
struct BLListNode {
    BLListNode* next;
    T value;
    BLListNode* prev;
};

template <typename T>
class BLList {
public:
    using Node = BLListNode<T>;

    BLList() = default;
    BLList(const BLList& other) { AppendList(other); }
    BLList& operator=(const BLList& other) {
        if (this != &other) {
            Clear();
            AppendList(other);
        }
        return *this;
    }
    BLList(BLList&& other) noexcept : mHead(other.mHead), mTail(other.mTail), mCount(other.mCount) {
        other.mHead = other.mTail = nullptr;
        other.mCount = 0;
    }
    BLList& operator=(BLList&& other) noexcept {
        if (this != &other) {
            Clear();
            std::swap(mHead, other.mHead);
            std::swap(mTail, other.mTail);
            std::swap(mCount, other.mCount);
        }
        return *this;
    }
    ~BLList() { Clear(); }

    Node* GetHead() const { return mHead; }
    Node* GetTail() const { return mTail; }
    int GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }

    // A copy of value at the tail; the new node.
    Node* Append(const T& value) { return InsertAfter(mTail, value); }
    Node* PushBack(const T& value) { return Append(value); }
    // A copy of value at the head.
    Node* Prepend(const T& value) { return InsertBefore(mHead, value); }
    Node* PushFront(const T& value) { return Prepend(value); }

    // After node (the tail moves when node was the last); a null node inserts at the head.
    Node* InsertAfter(Node* node, const T& value) {
        Node* n = NewNode(value);
        bl::listlinks::LinkAfter(mHead, mTail, node, n);
        ++mCount;
        return n;
    }
    // Before node (the head moves when node was the first); a null node appends.
    Node* InsertBefore(Node* node, const T& value) {
        if (!node) return InsertAfter(mTail, value);
        return InsertAfter(node->prev, value);
    }

    // Takes node out of the list, fixing head, tail, neighbours and count; the
    // node stays allocated and belongs to the caller (free it with FreeNode).
    void Unlink(Node* node) {
        if (!node) return;
        bl::listlinks::Unlink(mHead, mTail, node);
        node->next = node->prev = nullptr;
        --mCount;
    }
    // Links a node taken out with Unlink back in at the tail.
    void LinkTail(Node* node) {
        node->next = nullptr;
        node->prev = mTail;
        if (mTail)
            mTail->next = node;
        else
            mHead = node;
        mTail = node;
        ++mCount;
    }

    // Unlinks and frees node, clearing the caller's pointer; false for null.
    bool RemoveNode(Node*& node) {
        if (!node) return false;
        Unlink(node);
        FreeNode(node);
        node = nullptr;
        return true;
    }
    // Unlinks and frees node; false for null.
    bool Remove(Node* node) { return RemoveNode(node); }
    // Removes the first node equal to value; true when one was removed.
    bool Remove(const T& value) {
        Node* n = Find(value);
        return RemoveNode(n);
    }
    bool RemoveHead() {
        Node* n = mHead;
        return RemoveNode(n);
    }
    // Takes the first value out; false when empty.
    bool PopFront(T& out) {
        if (!mHead) return false;
        out = std::move(mHead->value);
        return RemoveHead();
    }

    // Frees every node (never what pointer values point to).
    void Clear() {
        bl::listlinks::ReleaseAll(mHead, [](Node* n) { FreeNode(n); });
        mHead = mTail = nullptr;
        mCount = 0;
    }

    // The n-th node from the head, null outside the list.
    Node* GetNth(int n) const {
        if (n < 0) return nullptr;
        Node* p = mHead;
        while (p && n-- > 0) p = p->next;
        return p;
    }
    Node* Find(const T& value) const { return bl::listlinks::Find(mHead, value); }
    // Calls pred(value) for each value from the head until it answers false;
    // the node it stopped at, or null when it never did.
    template <typename Pred>
    Node* Search(Pred&& pred) const {
        for (Node* p = mHead; p; p = p->next)
            if (!pred(p->value)) return p;
        return nullptr;
    }

    // Inserts value before the first node whose value compare(value, node value)
    // ranks after it (result < 0), so equal values keep their order of arrival.
    template <typename Compare>
    Node* InsertSorted(const T& value, Compare&& compare) {
        for (Node* p = mHead; p; p = p->next)
            if (compare(value, p->value) < 0) return InsertBefore(p, value);
        return Append(value);
    }
    // The same for a node taken out with Unlink.
    template <typename Compare>
    void InsertSortedNode(Node* node, Compare&& compare) {
        Node* p = mHead;
        while (p && compare(node->value, p->value) >= 0) p = p->next;
        node->next = p;
        node->prev = p ? p->prev : mTail;
        if (node->prev)
            node->prev->next = node;
        else
            mHead = node;
        if (p)
            p->prev = node;
        else
            mTail = node;
        ++mCount;
    }

    // Appends copies of other's values in order.
    void AppendList(const BLList& other) {
        if (&other == this) {
            int n = mCount;
            Node* p = mHead;
            for (int i = 0; i < n; ++i, p = p->next) Append(p->value);
            return;
        }
        for (Node* p = other.mHead; p; p = p->next) Append(p->value);
    }

    // Swaps node with its predecessor; false (and nothing changes) when it is first.
    bool SwapWithPrevious(Node* node) {
        if (!node || !node->prev) return false;
        Node* a = node->prev;
        Node* before = a->prev;
        Node* after = node->next;
        // before <-> node <-> a <-> after
        node->prev = before;
        node->next = a;
        a->prev = node;
        a->next = after;
        if (before)
            before->next = node;
        else
            mHead = node;
        if (after)
            after->prev = a;
        else
            mTail = a;
        return true;
    }
    // Swaps node with its successor; false when it is last.
    bool SwapWithNext(Node* node) {
        if (!node || !node->next) return false;
        return SwapWithPrevious(node->next);
    }

    static void FreeNode(Node* node) {
        if (!node) return;
        node->value.~T();
        bl::SmallFree(node, sizeof(Node));
    }

    class Iterator {
    public:
        explicit Iterator(Node* n) : mNode(n) {}
        T& operator*() const { return mNode->value; }
        T* operator->() const { return &mNode->value; }
        Iterator& operator++() {
            mNode = mNode->next;
            return *this;
        }
        bool operator==(const Iterator& o) const { return mNode == o.mNode; }
        Node* GetNode() const { return mNode; }

    private:
        Node* mNode;
    };
    Iterator begin() const { return Iterator(mHead); }
    Iterator end() const { return Iterator(nullptr); }

private:
    static Node* NewNode(const T& value) {
        Node* n =
            bl::NewSmallNode<Node>("re_dodeziz\\list", __LINE__, [&](Node* p) { new (&p->value) T(value); });
        n->next = n->prev = nullptr;
        return n;
    }

public:
    Node* mHead = nullptr;
    Node* mTail = nullptr;
    int mCount = 0;
};

// Finds the first node whose narrow text equals text without regard to case,
// for lists of strings or of string pointers; null when none.
template <typename T>
typename BLList<T>::Node* BLListFindText(const BLList<T>& list, const char* text) {
    for (auto* p = list.GetHead(); p; p = p->next) {
        if constexpr (std::is_pointer_v<T>) {
            if (p->value && *p->value == text) return p;
        } else {
            if (p->value == text) return p;
        }
    }
    return nullptr;
}
