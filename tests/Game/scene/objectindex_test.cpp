// The identifier index against a plain map through long runs of insertions, replacements
// and removals, with identifiers that crowd into few slots and runs that wrap around.

#include "Game/scene/objectindex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace {

// Distinct fake object pointers, never dereferenced.
EGenericObject* Fake(uint32_t n) {
    return reinterpret_cast<EGenericObject*>(uintptr_t(n + 1) * 16u);
}

} // namespace

TEST(ObjectIndexTest, AgreesWithAMapThroughInsertionsReplacementsAndRemovals) {
    struct Case {
        const char* what;
        uint32_t idRange; // identifiers drawn from 0..idRange-1, offset by base
        int32_t base;
        int steps;
    };
    for (const Case& c : {Case{"dense, small table", 90, 0, 4000}, Case{"dense, growing", 3000, 1, 20000},
                          Case{"negative and raised", 500, -250, 6000}, Case{"raised", 200, 1000000, 4000}}) {
        EObjectIndex index;
        std::map<int32_t, EGenericObject*> model;
        uint32_t seed = 12345;
        auto next = [&]() {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        for (int step = 0; step < c.steps; ++step) {
            const int32_t id = c.base + int32_t(next() % c.idRange);
            // More insertions than removals early on, then the other way round.
            const bool insert = next() % 100 < (step < c.steps / 2 ? 70u : 35u);
            if (insert) {
                EGenericObject* object = next() % 10 == 0 ? nullptr : Fake(next());
                index.Insert(id, object);
                model[id] = object;
            } else {
                index.Remove(id);
                model.erase(id);
            }
            ASSERT_EQ(index.GetCount(), int(model.size())) << c.what << " step " << step;
            if (step % 97 == 0)
                for (uint32_t k = 0; k < c.idRange; ++k) {
                    const int32_t probe = c.base + int32_t(k);
                    auto it = model.find(probe);
                    ASSERT_EQ(index.Contains(probe), it != model.end()) << c.what << " id " << probe;
                    ASSERT_EQ(index.Find(probe), it == model.end() ? nullptr : it->second)
                        << c.what << " id " << probe;
                }
        }
        index.Clear();
        EXPECT_EQ(index.GetCount(), 0);
        EXPECT_FALSE(index.Contains(c.base));
        index.Remove(c.base); // removing from an empty index is harmless
        index.Insert(c.base, Fake(1));
        EXPECT_EQ(index.Find(c.base), Fake(1)) << c.what;
    }
}
