/*
 * Holds the data of one fire: its two radii, soot grid and lists of small and large effects, plus
 * an optional circle billboard that displays the radii. Changes to position or radii go through
 * setters that keep the inner radius within the outer one and then pass the values to the circle,
 * if there is one. Ids come from a counter shared by all instances.
 */
#include "Game/prototypes/EFireChild.h"

#include "Game/prototypes/circlebillboard.h"

#include <algorithm>
#include <utility>

EFireChild::EFireChild() = default;

EFireChild::EFireChild(const BLWString& name, const VisVector_cl& position, float innerRadius,
                       float outerRadius, const BLString& material)
    : mName(name), mPosition(position), mInnerRadius(innerRadius), mOuterRadius(outerRadius),
      mMaterial(material), mId(s_nextId++), mSootCenter(position), mRayRadius(outerRadius) {}

// The copy keeps the same id and gets no circle, since CopyFields leaves mCircle out.
EFireChild::EFireChild(const EFireChild& other) {
    CopyFields(other);
}

EFireChild& EFireChild::operator=(const EFireChild& other) {
    if (&other != this) {
        CopyFields(other);
        // The target keeps its own circle, which has to be moved to the copied values.
        UpdateCircle();
    }
    return *this;
}

void EFireChild::CopyFields(const EFireChild& other) {
    mName = other.mName;
    mPosition = other.mPosition;
    mInnerRadius = other.mInnerRadius;
    mOuterRadius = other.mOuterRadius;
    mMaterial = other.mMaterial;
    mInHouse = other.mInHouse;
    mId = other.mId;
    mSootCells = other.mSootCells;
    mSootWidth = other.mSootWidth;
    mSootHeight = other.mSootHeight;
    mSootTexture = other.mSootTexture;
    mSootCenter = other.mSootCenter;
    mSootTarget = other.mSootTarget;
    mRayRadius = other.mRayRadius;
    mSmallFires = other.mSmallFires;
    mLargeFires = other.mLargeFires;
    mUnlink = other.mUnlink;
}

EFireChild::~EFireChild() = default;

EFireEffect& EFireChild::AddSmallFire(const BLString& effect, const VisVector_cl& position,
                                      const VisVector_cl& rotation) {
    // The returned reference holds only until the list next grows or loses an entry.
    mSmallFires.push_back({effect, position, rotation});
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
    // Later entries move down by one, so indices held by a caller may then name a different fire.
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

void EFireChild::SetInnerRadius(float radius) {
    // With an outer radius of 100, a request for 150 gives 100 and one for -5 gives 0.
    mInnerRadius = std::min(std::max(radius, 0.0f), mOuterRadius);
    UpdateCircle();
}

void EFireChild::SetOuterRadius(float radius) {
    mOuterRadius = std::max(radius, mInnerRadius);
    UpdateCircle();
}

void EFireChild::DefaultSize() {
    mOuterRadius = 2.0f * mInnerRadius;
    UpdateCircle();
}

void EFireChild::SetPosition(const VisVector_cl& position) {
    mPosition = position;
    UpdateCircle();
}

void EFireChild::ShowCircle(bool shown, bool release) {
    // Release wins over shown and destroys the circle; hiding merely makes it invisible for reuse.
    if (release) {
        mCircle.reset();
        return;
    }
    if (shown && !mCircle)
        mCircle = std::make_unique<ECircleBillboard>(mPosition, mInnerRadius, mOuterRadius, 10);
    if (mCircle) mCircle->SetVisible(shown);
}

void EFireChild::UpdateCircle() {
    if (!mCircle) return;
    mCircle->SetCentre(mPosition);
    // The inner radius goes down first so that it never passes the outer one between.
    mCircle->SetInnerRadius(0.0f);
    mCircle->SetOuterRadius(mOuterRadius);
    mCircle->SetInnerRadius(mInnerRadius);
}

void EFireChild::SetSmutGrid(std::vector<ESootCell> cells, int width, int height) {
    mSootCells = std::move(cells);
    mSootWidth = width;
    mSootHeight = height;
}

void EFireChild::RaiseNextId(int id) {
    // The first test keeps id + 1 from overflowing. The counter only rises: at 5, an id of 9 makes
    // it 10, while 3 changes nothing.
    if (id < 0x7FFFFFFF && s_nextId < id + 1) s_nextId = id + 1;
}
