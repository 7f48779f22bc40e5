#pragma once
// The scene's game objects by identifier in an open-addressed table, so that a look-up
// costs a probe or two instead of a walk down the tree and a run-time cast. The scene
// keeps it in step with its map of game objects.

#include <cstddef>
#include <cstdint>
#include <vector>

class EGenericObject;

class EObjectIndex {
public:
    // The object filed under id; null when none is (or the one filed is no game object).
    EGenericObject* Find(int32_t id) const;
    bool Contains(int32_t id) const;
    // Files object under id, replacing what was filed there.
    void Insert(int32_t id, EGenericObject* object);
    void Remove(int32_t id);
    void Clear();
    int GetCount() const { return mCount; }

private:
    struct Slot {
        int32_t id = 0;
        bool used = false;
        EGenericObject* object = nullptr;
    };
    std::size_t Home(int32_t id) const;
    // The slot holding id, or the free slot where the probe for it ends.
    std::size_t Probe(int32_t id) const;
    void Grow();

    std::vector<Slot> mSlots; // a power of two long, at most half used
    int mCount = 0;
};
