/*
 * Exercises a sorted map whose entries may be removed while it is being walked. Locks are counted:
 * under a lock a removal only marks the node, so the walk can still go on from it, and the last
 * unlock frees the marked ones. Lookups, counts and walks pass over marked nodes in the meantime.
 * CheckTree is called after changes to confirm that the tree is still consistent.
 */
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Collects the live keys in walking order, so a comparison checks both content and order.
template <typename K, typename V>
std::vector<K> Keys(const BLMapTree<K, V>& m) {
    std::vector<K> r;
    for (auto* n = m.First(); n; n = m.Next(n)) r.push_back(n->key);
    return r;
}

TEST(MapTree, MatchesAReferenceMapUnderRandomInsertAndRemove) {
    // The fixed seed gives the same sequence on each run, so a failing step can be repeated.
    std::mt19937 rng(12345);
    BLMapTree<int, int> m;
    std::map<int, int> ref;
    for (int step = 0; step < 20000; ++step) {
        // The cast comes before the subtraction; in unsigned arithmetic 5 - 1000 would wrap round.
        // Keys span -1000..999, few enough for repeated keys and for removals of absent ones.
        int key = int(rng() % 2000) - 1000;
        if (rng() % 3 == 0) {
            EXPECT_EQ(m.Remove(key), ref.erase(key) == 1);
        } else {
            // Set replaces the value of a key that is present, as the reference map does. Insert
            // would add a second entry.
            m.Set(key, step);
            ref[key] = step;
        }
        if (step % 1000 == 0) {
            ASSERT_TRUE(m.CheckTree()) << "step " << step;
        }
    }
    ASSERT_TRUE(m.CheckTree());
    ASSERT_EQ(m.GetCount(), int(ref.size()));
    auto it = ref.begin();
    for (auto* n = m.First(); n; n = m.Next(n), ++it) {
        ASSERT_EQ(n->key, it->first);
        ASSERT_EQ(n->value, it->second);
    }
    for (auto& [k, v] : ref) ASSERT_EQ(m.Find(k)->value, v);
    EXPECT_EQ(m.Find(5000), nullptr);
    // Walking backwards gives the reverse order.
    std::vector<int> back;
    for (auto* n = m.Last(); n; n = m.Previous(n)) back.push_back(n->key);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, Keys(m));
}

TEST(MapTree, RemovalWhileWalkedMarksAndPurgesAfterTheLock) {
    BLMapTree<int, int> m;
    for (int k = 1; k <= 10; ++k) m.InsertIntKey(k, k * 100);
    std::vector<int> seen;
    m.Lock();
    for (auto* n = m.First(); n; n = m.Next(n)) {
        seen.push_back(n->key);
        if (n->key % 2 == 0) m.RemoveNode(n); // the current node
        if (n->key == 3) m.Remove(7);         // a node still ahead
        if (n->key == 5) m.Remove(2);         // already marked: no second removal
    }
    // Marked nodes are skipped by the walk, by Find and by First.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
    // The count falls when a node is marked: ten entries less five even keys and 7. The even keys
    // still stand in seen because they were noted before their removal.
    EXPECT_EQ(m.GetCount(), 4);
    EXPECT_TRUE(m.HasDeleted());
    EXPECT_EQ(m.Find(4), nullptr);
    EXPECT_EQ(m.Find(7), nullptr);
    EXPECT_EQ(Keys(m), (std::vector<int>{1, 3, 5, 9}));
    EXPECT_TRUE(m.CheckTree());
    m.Lock(); // nested walk
    m.Unlock();
    EXPECT_TRUE(m.HasDeleted()); // still walked once: nothing freed yet
    m.Unlock();
    EXPECT_FALSE(m.HasDeleted());
    EXPECT_TRUE(m.CheckTree());
    EXPECT_EQ(Keys(m), (std::vector<int>{1, 3, 5, 9}));
    // Once purged, a removal frees at once.
    m.Remove(1);
    EXPECT_FALSE(m.HasDeleted());
    EXPECT_EQ(m.GetCount(), 3);
}

TEST(MapTree, WalkStopsOnFalseAndAllowsRemovalAndReinsertion) {
    BLMapTree<int, float> lanes;
    for (int k = 0; k < 8; ++k) lanes.Insert(k, k * 0.5f);
    int visits = 0;
    bool reinserted = false;
    // Walk holds the lock itself, which is why the callback may still read n->key after removing
    // n.
    bool completed = lanes.Walk([&](BLMapTree<int, float>::Node* n) {
        ++visits;
        lanes.RemoveNode(n);
        // Without the flag each new 2 would be visited, removed and inserted again, and the walk
        // would never end.
        if (n->key == 2 && !reinserted) { // same key again: a new live node after the marked one
            lanes.Insert(2, 9.0f);
            reinserted = true;
        }
        return n->key < 5;
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(visits, 7); // 0,1,2, the new 2, 3,4,5
    // Nodes 0 to 5 and the second 2 were removed as they were visited; 6 and 7 were never reached.
    EXPECT_EQ(lanes.GetCount(), 2);
    // Stopping early must release the lock too.
    EXPECT_FALSE(lanes.IsLocked());
    EXPECT_EQ(Keys(lanes), (std::vector<int>{6, 7}));
    EXPECT_TRUE(lanes.CheckTree());
}

TEST(MapTree, ClearWhileWalkedOnlyMarks) {
    BLMapTree<int, int> m;
    for (int k = 0; k < 5; ++k) m.Insert(k, k);
    m.Lock();
    auto* cur = m.First();
    m.Clear();
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.Next(cur), nullptr); // the walk ends cleanly
    m.Unlock();
    // The nodes themselves go with the unlock, not with Clear.
    EXPECT_EQ(m.GetRoot(), nullptr);
}

TEST(MapTree, StringKeysIgnoreCaseAndKeepEqualKeysSideBySide) {
    BLMapTree<BLString, int> m;
    // '_' sorts after 'A' but before 'a' in ASCII, so its first place shows that keys are compared
    // in lower case.
    const char* names[] = {"zeta", "_under", "Alpha", "beta", "ALPHA", "Beta"};
    for (int i = 0; i < 6; ++i) m.Insert(BLString(names[i]), i);
    std::vector<std::string> order;
    for (auto* n = m.First(); n; n = m.Next(n)) order.push_back(n->key.GetText());
    EXPECT_EQ(order, (std::vector<std::string>{"_under", "Alpha", "ALPHA", "beta", "Beta", "zeta"}));
    EXPECT_EQ(m.Find(BLString("alpha"))->value, 2); // the first of the equal ones
    EXPECT_EQ(m.Find(BLString("BETA"))->value, 3);
    m.Lock();
    m.Erase(m.Find(BLString("alpha")));
    EXPECT_EQ(m.Find(BLString("Alpha"))->value, 4); // the marked one is passed over
    m.Unlock();
    m.Erase(nullptr);
    // Takes the last of the equal keys, entry 4, so the next removal finds none.
    EXPECT_TRUE(m.Remove(BLString("ALPHA")));
    EXPECT_FALSE(m.Remove(BLString("alpha")));

    BLMapTree<BLWString, int> wide;
    wide.Insert(BLWString(u"Base"), 1);
    wide.Insert(BLWString(u"SAVE"), 2);
    EXPECT_EQ(wide.Find(BLWString(u"save"))->value, 2);

    BLMapTree<const char*, int> texts;
    // Pointer keys to text are compared by the text, not by the address.
    texts.Insert("Hello", 1);
    EXPECT_NE(texts.Find("HELLO"), nullptr);
}

TEST(MapTree, PointerAndUnsignedKeysUseNaturalOrder) {
    BLMapTree<unsigned, int> hashes;
    hashes.Insert(0xF0000000u, 1);
    hashes.Insert(5u, 2);
    EXPECT_EQ(hashes.First()->key, 5u); // unsigned, not signed, order
    int objects[3];
    BLMapTree<const void*, int> owners;
    // Inserted from the highest address down, so the order found below comes from the keys.
    for (int i = 2; i >= 0; --i) owners.Insert(&objects[i], i);
    EXPECT_EQ(owners.Find(&objects[1])->value, 1);
    EXPECT_EQ(owners.First()->key, &objects[0]);
}

TEST(MapTree, CopyAssignAndPreparedNodes) {
    BLMapTree<int, std::string> m;
    for (int k : {5, 3, 8, 1, 4}) m.InsertNode(BLMapTree<int, std::string>::NewNode(k, std::to_string(k)));
    BLMapTree<int, std::string> copy(m);
    m.Remove(3);
    // The copy has nodes of its own: removing 3 from the source does not reach it.
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(copy.Find(3)->value, "3");
    EXPECT_TRUE(copy.CheckTree());
    // Copying a map that is being walked takes only its live entries.
    m.Lock();
    m.Remove(8);
    BLMapTree<int, std::string> live;
    live.Assign(m);
    m.Unlock();
    EXPECT_EQ(Keys(live), (std::vector<int>{1, 4, 5}));
    EXPECT_TRUE(live.CheckTree());
    // Assignment drops the former three entries before taking over the five.
    live = copy;
    EXPECT_EQ(Keys(live), (std::vector<int>{1, 3, 4, 5, 8}));
}

} // namespace
