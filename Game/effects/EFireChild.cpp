/*
 * Keeps the editable state of one fire: its radii, its lists of small and large effects, and its
 * grid of soot cells. New fires draw their identifier from a shared counter, which RaiseNextId
 * moves past identifiers already in use.
 */
#include "Game/effects/EFireChild.h"

#include <algorithm>
#include <utility>

EFireChild::EFireChild() = default;

EFireChild::EFireChild(const BLWString& name, const VisVector_cl& position, float innerRadius,
                       float outerRadius, const BLString& material)
    : mName(name), mPosition(position), mInnerRadius(innerRadius), mOuterRadius(outerRadius),
      mMaterial(material), mId(s_nextId++), mSootCenter(position), mRayRadius(outerRadius) {}

// The copy keeps the other's identifier and takes no new one.
EFireChild::EFireChild(const EFireChild& other) = default;

EFireChild::~EFireChild() = default;

EFireEffect& EFireChild::AddSmallFire(const BLString& effect, const VisVector_cl& position,
                                      const VisVector_cl& rotation) {
    mSmallFires.push_back({effect, position, rotation});
    // The reference points into the vector, so it holds only until the list is next changed.
    return mSmallFires.back();
}

EFireEffect& EFireChild::AddLargeFire(const BLString& effect, const VisVector_cl& position,
                                      const VisVector_cl& rotation) {
    mLargeFires.push_back({effect, position, rotation});
    return mLargeFires.back();
}

namespace {

bool RemoveAt(std::vector<EFireEffect>& list, int index) {
    if (index < 0 || index >= int(list.size())) return false;
    list.erase(list.begin() + index);
    return true;
}

} // namespace

bool EFireChild::RemoveSmallFire(int index) {
    return RemoveAt(mSmallFires, index);
}

bool EFireChild::RemoveLargeFire(int index) {
    return RemoveAt(mLargeFires, index);
}

// The radius is held between 0 and the outer one, so the order of calls matters: going from 2/5 to
// 8/10, setting the inner radius first would stop it at 5.
void EFireChild::SetInnerRadius(float radius) {
    mInnerRadius = std::min(std::max(radius, 0.0f), mOuterRadius);
}

void EFireChild::SetOuterRadius(float radius) {
    mOuterRadius = std::max(radius, mInnerRadius);
}

void EFireChild::SetSmutGrid(std::vector<ESootCell> cells, int width, int height) {
    mSootCells = std::move(cells);
    mSootWidth = width;
    mSootHeight = height;
}

void EFireChild::RaiseNextId(int id) {
    // With the counter at 5, identifier 7 moves it to 8. The largest int is skipped because adding
    // 1 would overflow.
    if (id < 0x7FFFFFFF && s_nextId < id + 1) s_nextId = id + 1;
}
