/*
 * Exercises the containers BLArray, BLList and BLCachedList through their public calls, checking
 * contents, counts, capacities and error details after each group of operations. List contents go
 * through one helper that walks the links in both directions, so a broken back link shows up even
 * where the forward order is right. The cached list keeps removed nodes in a cache shared by lists
 * of the same type, so its test measures how the count changes instead of looking at one list
 * alone.
 */
#include "re_dodeziz/array.h"
#include "re_dodeziz/cachedlist.h"
#include "re_dodeziz/list.h"
#include "re_dodeziz/string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Silences error logging for one scope, including when a failed assertion or an exception leaves
// it early. The destructor sets the hook to null instead of putting back an earlier one, so an
// inner instance would also end the silence of an outer one.
struct QuietErrors {
    QuietErrors() {
        SetErrorLogHook([](const char*) {});
    }
    ~QuietErrors() { SetErrorLogHook(nullptr); }
};

// ---------------------------------------------------------------- BLArray

TEST(Array, AppendGrowsToOnePlusOneAndAHalfTimesTheCount) {
    for (bool small : {false, true}) {
        BLArray<int> a(small);
        std::vector<int> capacities;
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(a.Add(i * 3), i);
            if (capacities.empty() || capacities.back() != a.GetCapacity())
                capacities.push_back(a.GetCapacity());
        }
        // Growth happens only when the array is full, to 1 + count + count / 2 in whole numbers: 0
        // gives 1, 2 gives 4, 4 gives 7, 7 gives 11, 26 gives 40. The small flag must not alter
        // the sequence.
        EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 7, 11, 17, 26, 40})) << "small " << small;
        for (int i = 0; i < 30; ++i) EXPECT_EQ(a[i], i * 3);
    }
}

TEST(Array, AddOfOwnElementSurvivesGrowth) {
    BLArray<BLWString> a;
    a.Add(BLWString(u"first"));
    // The argument can refer into the storage that Add is about to replace. With the growth steps
    // 1, 2, 4, 7, 11 these ten calls grow the array four times, and the text has to be taken
    // before the old block goes.
    for (int i = 0; i < 10; ++i) a.Add(a[0]);
    EXPECT_EQ(a.GetCount(), 11);
    for (const auto& s : a) EXPECT_TRUE(s.EqualsExact(u"first"));
}

TEST(Array, SetSizeKeepsOrDiscardsAndConstructsNewElements) {
    BLArray<BLWString> a;
    a.SetSize(3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetCapacity(), 3);
    a[0] = u"a";
    a[2] = u"c";
    a.SetSize(5);
    EXPECT_TRUE(a[0].EqualsExact(u"a"));
    EXPECT_TRUE(a[2].EqualsExact(u"c"));
    EXPECT_TRUE(a[4].IsEmpty());
    a.SetSize(2);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetCapacity(), 5); // shrinking keeps the storage
    // With true the old elements are discarded, so "a" must not survive at index 0. The new size
    // fits the capacity of 5, which means reused slots have to be constructed afresh and not show
    // the "c" that index 2 once held.
    a.SetSize(4, true);
    EXPECT_EQ(a.GetCount(), 4);
    for (const auto& s : a) EXPECT_TRUE(s.IsEmpty());

    BLArray<int> n;
    n.SetSize(4);
    // Plain types are zeroed too, not left with whatever the memory held.
    for (int v : n) EXPECT_EQ(v, 0);
}

TEST(Array, InvalidSizeAndOverflowRaise) {
    QuietErrors quiet;
    BLArray<int> a;
    struct Case {
        int size;
        int code;
    };
    for (const Case c : {Case{-1, 2}, Case{-100, 2}}) {
        try {
            a.SetSize(c.size);
            ADD_FAILURE() << "no error for " << c.size;
        } catch (const BLError& e) {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_STREQ(e.GetMessage(), "Invalid array size");
            EXPECT_STREQ(e.GetSource(), "re_dodeziz\\array");
        }
    }
    EXPECT_THROW(a.Allocate(-5), BLError);
    BLArray<double> big;
    try {
        // 2147483647 doubles of 8 bytes come to almost 16 GiB, a byte count that does not fit 32
        // bits. The failure must surface as a BLError with code 1 and leave the count at 0.
        big.SetSize(0x7FFFFFFF);
        ADD_FAILURE() << "no error for a size beyond memory";
    } catch (const BLError& e) {
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
    }
    EXPECT_EQ(big.GetCount(), 0);
}

TEST(Array, RemoveInsertAllocateAndFree) {
    BLArray<int*> a;
    int x[5];
    for (auto& v : x) a.Add(&v);
    a.RemoveAt(1);
    // An index past the end is ignored: the count stays at the 4 left by the first removal.
    a.RemoveAt(9);
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a[0], &x[0]);
    EXPECT_EQ(a[1], &x[2]);
    EXPECT_EQ(a[3], &x[4]);
    a.InsertAt(0, &x[1]);
    EXPECT_EQ(a[0], &x[1]);
    // After the insert the order is x[1], x[0], x[2], x[3], x[4], so the last address is found at
    // index 4.
    EXPECT_EQ(a.Find(&x[4]), 4);
    BLArray<int*> copy(a);
    a.RemoveAt(0);
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(copy[0], &x[1]);

    BLArray<char> bytes;
    bytes.Add('q');
    bytes.Allocate(10);
    EXPECT_EQ(bytes.GetCount(), 10);
    EXPECT_EQ(bytes.GetCapacity(), 10);
    // Allocate sets count and capacity together and drops the old content: the 'q' is gone and the
    // slot reads zero.
    EXPECT_EQ(bytes[0], 0);
    bytes.Free();
    EXPECT_EQ(bytes.GetCapacity(), 0);
    EXPECT_EQ(bytes.GetData(), nullptr);
}

// ---------------------------------------------------------------- BLList

template <typename T>
std::vector<T> Values(const BLList<T>& l) {
    std::vector<T> r;
    for (auto* n = l.GetHead(); n; n = n->next) r.push_back(n->value);
    // Walking back must give the same order reversed.
    std::vector<T> back;
    // Inserting at the front undoes the reversal of the backward walk, so the two vectors are
    // equal only when the next and prev links describe the same order.
    for (auto* n = l.GetTail(); n; n = n->prev) back.insert(back.begin(), n->value);
    EXPECT_EQ(r, back);
    EXPECT_EQ(int(r.size()), l.GetCount());
    return r;
}

TEST(List, OperationsAtBothEnds) {
    BLList<int> l;
    l.Append(2);
    l.Prepend(1);
    l.PushBack(3);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3}));
    auto* tail = l.GetTail();
    auto* added = l.InsertAfter(tail, 4);
    EXPECT_EQ(l.GetTail(), added);
    auto* head = l.GetHead();
    auto* front = l.InsertBefore(head, 0);
    EXPECT_EQ(l.GetHead(), front);
    EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 3, 4}));

    auto* n = l.GetHead();
    // Unlink takes the node out without destroying it, so the same node can be linked again at the
    // tail below.
    l.Unlink(n);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3, 4}));
    l.LinkTail(n);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3, 4, 0}));
    auto* last = l.GetTail();
    EXPECT_TRUE(l.RemoveNode(last));
    // RemoveNode sets the caller's pointer to null, so it needs a named variable; that is why the
    // null case below goes through one as well.
    EXPECT_EQ(last, nullptr);
    decltype(last) none = nullptr;
    EXPECT_FALSE(l.RemoveNode(none));
    EXPECT_TRUE(l.Remove(3));
    EXPECT_FALSE(l.Remove(3));
    EXPECT_TRUE(l.RemoveHead());
    EXPECT_EQ(Values(l), (std::vector<int>{2, 4}));
    EXPECT_EQ(l.GetNth(1)->value, 4);
    EXPECT_EQ(l.GetNth(2), nullptr);
    EXPECT_EQ(l.GetNth(-1), nullptr);
    l.Clear();
    EXPECT_EQ(l.GetHead(), nullptr);
    EXPECT_EQ(l.GetTail(), nullptr);
    EXPECT_EQ(l.GetCount(), 0);
}

TEST(List, SwapWithNeighboursKeepsEndsRight) {
    struct Case {
        int index;
        bool withPrevious;
        bool ok;
        std::vector<int> after;
    };
    // The first node has no previous and the last no next: those swaps answer false and leave 1,
    // 2, 3. The others move an end of the list, so head and tail must be updated along with the
    // links.
    const Case cases[] = {
        {0, true, false, {1, 2, 3}},  {1, true, true, {2, 1, 3}},  {2, true, true, {1, 3, 2}},
        {2, false, false, {1, 2, 3}}, {0, false, true, {2, 1, 3}}, {1, false, true, {1, 3, 2}},
    };
    for (const auto& c : cases) {
        BLList<int> l;
        for (int v : {1, 2, 3}) l.Append(v);
        auto* n = l.GetNth(c.index);
        bool ok = c.withPrevious ? l.SwapWithPrevious(n) : l.SwapWithNext(n);
        EXPECT_EQ(ok, c.ok) << c.index << " " << c.withPrevious;
        EXPECT_EQ(Values(l), c.after) << c.index << " " << c.withPrevious;
    }
}

TEST(List, SortedInsertPutsEqualValuesAfterEarlierOnes) {
    struct Item {
        int key;
        char tag;
        bool operator==(const Item& o) const { return key == o.key && tag == o.tag; }
    };
    BLList<Item> l;
    auto cmp = [](const Item& a, const Item& b) { return a.key - b.key; };
    for (Item it : {Item{5, 'a'}, Item{1, 'b'}, Item{5, 'c'}, Item{3, 'd'}, Item{9, 'e'}, Item{1, 'f'}})
        l.InsertSorted(it, cmp);
    std::string tags;
    for (auto& it : l) tags += it.tag;
    // Keys in order are 1, 1, 3, 5, 5, 9. Among equal keys the earlier insertion stays first: b
    // before f, a before c.
    EXPECT_EQ(tags, "bfdace");
    auto* n = l.GetNth(2);
    // The node is taken out before its key changes, since a changed key inside the list would
    // break the order that sorted insertion relies on. Item d goes from 3 to 10, beyond 9, and
    // becomes the tail.
    l.Unlink(n);
    n->value.key = 10;
    l.InsertSortedNode(n, cmp);
    EXPECT_EQ(l.GetTail(), n);
    EXPECT_EQ(l.GetCount(), 6);
}

TEST(List, SearchCopyAndTextFind) {
    BLList<BLString> l;
    for (const char* s : {"Alpha", "beta", "Gamma"}) l.PushBack(BLString(s));
    auto* hit = BLListFindText(l, "BETA");
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->value.GetText(), "beta");
    EXPECT_EQ(BLListFindText(l, "delta"), nullptr);
    int visited = 0;
    // Search goes on while the callback answers true and returns the node where it answered false.
    // Comparing "Gamma" with "gamma" counts as equal, so it stops at the third node.
    auto* stop = l.Search([&](const BLString& s) {
        ++visited;
        return !(s == "gamma");
    });
    EXPECT_EQ(stop, l.GetTail());
    EXPECT_EQ(visited, 3);
    BLList<BLString> copy(l);
    copy.GetHead()->value = "changed";
    EXPECT_STREQ(l.GetHead()->value.GetText(), "Alpha");
    // Appending a list to itself must stop after the nodes it began with: 3 become 6, not an
    // endless walk after its own growing tail.
    copy.AppendList(copy);
    EXPECT_EQ(copy.GetCount(), 6);
    EXPECT_STREQ(copy.GetTail()->value.GetText(), "Gamma");

    BLString a("x"), b("y");
    BLList<BLString*> ptrs;
    ptrs.Append(&a);
    ptrs.Append(&b);
    EXPECT_EQ(BLListFindText(ptrs, "Y")->value, &b);
    ptrs.Clear(); // the strings themselves stay
    EXPECT_STREQ(b.GetText(), "y");
}

// ---------------------------------------------------------------- BLCachedList

TEST(CachedList, NodesGoBackToTheSharedCacheAndAreReused) {
    struct Tag {
        int v;
        bool operator==(const Tag& o) const { return v == o.v; }
    };
    using L = BLCachedList<Tag>;
    int cachedAtStart = L::CachedNodeCount();
    const L::Node* firstNodes[3];
    {
        L a;
        for (int i = 0; i < 3; ++i) firstNodes[i] = a.PushBack(Tag{i});
        EXPECT_EQ(a.GetCount(), 3);
    } // destructor clears: three nodes into the cache
    EXPECT_EQ(L::CachedNodeCount(), cachedAtStart + 3);
    L b;
    std::vector<const L::Node*> reused;
    for (int i = 0; i < 3; ++i) reused.push_back(b.PushBack(Tag{10 + i}));
    EXPECT_EQ(L::CachedNodeCount(), cachedAtStart);
    // The check asks only that each freed node is used again, not in which order the cache hands
    // them out.
    for (auto* n : firstNodes) EXPECT_NE(std::find(reused.begin(), reused.end(), n), reused.end());

    auto* mid = b.Find(Tag{11});
    ASSERT_NE(mid, nullptr);
    b.InsertBefore(mid, Tag{20});
    b.InsertAfter(mid, Tag{21});
    std::vector<int> order;
    for (auto* n = b.GetHead(); n; n = n->next) order.push_back(n->value.v);
    EXPECT_EQ(order, (std::vector<int>{10, 20, 11, 21, 12}));
    EXPECT_TRUE(b.Remove(mid));
    EXPECT_FALSE(b.Remove(nullptr));
    EXPECT_EQ(b.Find(Tag{11}), nullptr);
    EXPECT_EQ(b.GetCount(), 4);
    b.Clear();
    EXPECT_EQ(b.GetHead(), nullptr);
    // Five nodes were in use: the three reused ones and the two inserted around mid. One went back
    // by Remove and four by Clear, which makes five.
    EXPECT_EQ(L::CachedNodeCount(), cachedAtStart + 5);
}

} // namespace
