/*
 * Maps identifiers to object pointers in a hash table with open addressing. Probe walks from an
 * identifier's Home slot to its entry or the first free slot, and lookups, inserts and removals
 * all build on it. The table stays at most half full, so that walk ends. Objects are not owned;
 * removing or clearing drops only the pointers.
 */
#include "Game/scene/objectindex.h"

std::size_t EObjectIndex::Home(int32_t id) const {
    // Identifiers are mostly consecutive; the multiplier spreads them over the table.
    return std::size_t(uint32_t(id) * 0x9E3779B1u) & (mSlots.size() - 1);
}

std::size_t EObjectIndex::Probe(int32_t id) const {
    const std::size_t mask = mSlots.size() - 1;
    std::size_t i = Home(id);
    while (mSlots[i].used && mSlots[i].id != id) i = (i + 1) & mask;
    return i;
}

EGenericObject* EObjectIndex::Find(int32_t id) const {
    if (mCount == 0) return nullptr;
    const Slot& slot = mSlots[Probe(id)];
    return slot.used ? slot.object : nullptr;
}

bool EObjectIndex::Contains(int32_t id) const {
    return mCount > 0 && mSlots[Probe(id)].used;
}

void EObjectIndex::Insert(int32_t id, EGenericObject* object) {
    // Grows before probing, since growing moves the slots: the 33rd entry turns 64 slots into 128.
    if (std::size_t(mCount + 1) * 2 > mSlots.size()) Grow();
    Slot& slot = mSlots[Probe(id)];
    if (!slot.used) {
        slot.used = true;
        slot.id = id;
        ++mCount;
    }
    slot.object = object;
}

void EObjectIndex::Remove(int32_t id) {
    if (mCount == 0) return;
    const std::size_t mask = mSlots.size() - 1;
    std::size_t hole = Probe(id);
    if (!mSlots[hole].used) return;
    // Later entries of the run move back into the hole when their probe passes it, so
    // that no probe ever stops short of its entry.
    for (std::size_t next = (hole + 1) & mask; mSlots[next].used; next = (next + 1) & mask) {
        const std::size_t home = Home(mSlots[next].id);
        // With hole 5 and next 7, an entry at home 5 moves back; one at home 6 stays.
        const bool passesHole = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (passesHole) {
            mSlots[hole] = mSlots[next];
            hole = next;
        }
    }
    mSlots[hole] = Slot();
    --mCount;
}

void EObjectIndex::Clear() {
    mSlots.clear();
    mCount = 0;
}

void EObjectIndex::Grow() {
    std::vector<Slot> old;
    old.swap(mSlots);
    mSlots.resize(old.empty() ? 64 : old.size() * 2);
    for (const Slot& slot : old) {
        if (!slot.used) continue;
        // Homes depend on the table's size, so each entry is probed anew.
        mSlots[Probe(slot.id)] = slot;
    }
}
