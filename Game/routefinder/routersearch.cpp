/*
 * Sets up the state shared by the route searches and writes it to or reads it from an archive;
 * planning itself is left to the derived kinds through Compute and GetPath. SerializeTo and
 * SerializeFrom must handle the same fields in the same order. The owner travels as an id and is
 * looked up in the scene again on loading, and the terrain class is not saved but taken from that
 * owner.
 */
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routerobject.h"

#include "Game/common/archive.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"

ERouterSearch::ERouterSearch(int32_t type, ERouterObject* owner, const VisVector_cl& startPosition,
                             const VisMatrix3x3_cl& startRotation, const ERouterTarget* target, int32_t flags)
    : mType(type), mOwner(owner), mStartPosition(startPosition), mStartRotation(startRotation), mFlags(flags),
      mWeight(1) {
    mOwnerId = owner ? owner->GetID() : -1;
    if (target) mTarget = target->Clone();
    mTerrainClass = owner ? owner->GetTerrainClass() : kNoTerrainClass;
    mWeight = WeightFor(owner);
}

ERouterSearch::ERouterSearch(int32_t type) : mType(type) {}

ERouterSearch::~ERouterSearch() = default;

int32_t ERouterSearch::WeightFor(const ERouterObject* owner) {
    // Only a person's own answer counts: a vehicle gets 5 without being asked.
    if (!owner || owner->GetType() != kActorPerson) return 5;
    return owner->GetRouterWeight();
}

const char* ERouterSearch::StateText(int32_t state) {
    switch (state) {
        case kFailed: return "failed";
        case kCanceled: return "failed canceled";
        case kSuccess: return "success";
        case kSuccessWithLimit: return "success with limit";
        case kComputing: return "computing";
        // kNoFlightZone (2) also ends here, giving an empty string, never null.
        default: return "";
    }
}

bool ERouterSearch::SerializeTo(EArchive& archive) {
    archive.Write(mType);
    // After a load that did not find the owner, the remembered id is written again, so it survives
    // another save.
    archive.Write(mOwner ? mOwner->GetID() : mOwnerId);
    archive.Write(mStartPosition);
    archive.Write(mStartRotation);
    if (mTarget) {
        archive.Write(mTarget->GetKind());
        mTarget->SerializeTo(archive);
    } else {
        archive.Write(int32_t(0));
    }
    archive.Write(mFlags);
    archive.Write(mState);
    archive.Write(mWeight);
    return mPath.SerializeTo(archive);
}

bool ERouterSearch::SerializeFrom(EArchive& archive) {
    int32_t type = 0, ownerId = -1, targetKind = 0;
    VisVector_cl start(0, 0, 0, 1);
    VisMatrix3x3_cl rotation;
    // Reads go into locals, so a failure here leaves the search unchanged; later failures leave it
    // partly overwritten.
    if (archive.Read(type) != 4 || archive.Read(ownerId) != 4 || archive.Read(start) != 12 ||
        archive.Read(rotation) != 36 || archive.Read(targetKind) != 4)
        return false;
    mType = type;
    mOwnerId = ownerId;
    EScene* scene = GetScene();
    mOwner = scene ? ERouterObject::Of(scene->FindGameObject(ownerId)) : nullptr;
    mTerrainClass = mOwner ? mOwner->GetTerrainClass() : kNoTerrainClass;
    // Only three floats (12 bytes) are stored, so w is set to 1 again.
    mStartPosition = VisVector_cl(start.x, start.y, start.z, 1.0f);
    mStartRotation = rotation;
    // No target for 0 or a kind that is not known.
    mTarget = ERouterTarget::Create(targetKind);
    if (mTarget && !mTarget->SerializeFrom(archive)) return false;
    // The saved weight is kept, not worked out anew from the owner.
    if (archive.Read(mFlags) != 4 || archive.Read(mState) != 4 || archive.Read(mWeight) != 4) return false;
    if (!mPath.SerializeFrom(archive)) {
        ConPrintAndLog("ERouterSearch::SerializeFrom failed with !mPath.SerializeFrom");
        return false;
    }
    return true;
}
