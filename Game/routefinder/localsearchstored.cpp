// The local search's saved form: a finished search keeps only the common part (its state
// and path); a computing one keeps its whole graph, open list, moves and counters, so that
// after loading it carries on exactly where it stopped. Nodes, shapes and zone objects are
// written as ids; counts are checked against what the archive still holds before anything
// is made for them.

#include "Game/common/archive.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>

namespace {

// The fewest value bytes of one record of each list (tags only add to them).
constexpr int kNodeBytes = 4 + 4 + 4 + 1 + 4 + 4 + 12 + 4 + 1 + 4;
// One open-list record in the order SearchItem writes it: type, pose (12 + 4 + 1), seven four-byte
// fields, gear, and one byte for each curve as the least it can take. That makes 52. A field added
// to the record has to be added here as well. The sum may be too small but never too large, or
// ReadCount would refuse a good save.
constexpr int kItemBytes = 4 + 12 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1 + 1 + 1;
// Shape id, index, side and zone id, 13 bytes together. The approach-point list adds 4 for the
// node id behind each key.
constexpr int kKeyBytes = 4 + 4 + 1 + 4;
// The leading 4 is the move's id, which the search writes in front of the move itself. The rest is
// gear, one byte at least for the curve, and the two poses of 17 bytes.
constexpr int kMoveBytes = 4 + 1 + 1 + 12 + 4 + 1 + 12 + 4 + 1;
constexpr int kParentBytes = 8;

// A stored count that the rest of the archive can hold.
bool ReadCount(EArchive& archive, int32_t& count, int bytesEach) {
    // A short read and a negative count both fail here, so callers can use the count as a loop
    // limit and a size without testing it again.
    if (archive.Read(count) != 4 || count < 0) return false;
    // The product is formed in 64 bits because a damaged count could overflow 32: 100,000,000
    // items of 52 bytes are 5,200,000,000. With 5,200 bytes left, 100 items pass and 101 fail.
    return int64_t(count) * bytesEach <= int64_t(archive.GetRemainingBytes());
}

// A stored position the search can work with: a number, and within a million units of
// the origin (maps span some 33000); a damaged save could otherwise ask for moves of
// astronomic length, swept piece by piece.
bool Plausible(const VisVector_cl& p) {
    // The limit applies to each axis on its own and includes the limit itself: x = -1000000
    // passes, while an infinite or undefined value fails.
    auto ok = [](float v) { return std::isfinite(v) && std::fabs(v) <= 1e6f; };
    return ok(p.x) && ok(p.y) && ok(p.z);
}

// Writes 17 value bytes: x, y and z, the heading, and the gear narrowed to one byte. ReadPose must
// take them in the same order.
void WritePose(EArchive& archive, const SearchPose& pose) {
    archive.Write(pose.mPosition);
    archive.Write(pose.mHeading);
    archive.Write(char(pose.mGear));
}

// Reads into locals first, so a short or implausible record leaves the caller's pose as it was.
bool ReadPose(EArchive& archive, SearchPose& pose) {
    VisVector_cl p(0, 0, 0, 1);
    float heading = 0.0f;
    char gear = 0;
    if (archive.Read(p) != 12 || archive.Read(heading) != 4 || archive.Read(gear) != 1) return false;
    if (!Plausible(p) || !std::isfinite(heading)) return false;
    // Only x, y and z are stored, so w is put back to 1 here to make the vector a point again.
    pose.mPosition = VisVector_cl(p.x, p.y, p.z, 1.0f);
    pose.mHeading = heading;
    pose.mGear = uint8_t(gear);
    return true;
}

// Turns a stored actor id back into a pointer. The id -1 means none and is answered without a
// lookup. With no scene the result is null too, which callers must accept.
Actor* FindActor(int32_t id) {
    EScene* scene = GetScene();
    return id != -1 && scene ? scene->FindObjectActor(id) : nullptr;
}

} // namespace

// ---- records ----

void SearchNode::SerializeTo(EArchive& archive) const {
    archive.Write(mId);
    archive.Write(int32_t(mNeighbours.size()));
    for (int32_t n : mNeighbours) archive.Write(n);
    // The stored id is written, not one taken from mShape, because that pointer may already be
    // null while the id still has to serve as part of the node's key.
    archive.Write(mShapeId);
    archive.Write(mSide);
    archive.Write(mIndex);
    archive.Write(mWalkCount);
    archive.Write(mPosition);
    archive.Write(mArrivalHeading);
    archive.Write(mHasArrivalHeading);
    archive.Write(mZoneId);
}

bool SearchNode::SerializeFrom(EArchive& archive) {
    int32_t id = 0, count = 0;
    // The neighbour count is held against the remaining bytes at 4 per id, so a damaged count
    // cannot drive the loop far past the data.
    if (archive.Read(id) != 4 || !ReadCount(archive, count, 4)) return false;
    mId = id;
    mNeighbours.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        if (archive.Read(n) != 4) return false;
        // Neighbours stay plain ids here. They may name nodes that have not been read yet, so they
        // cannot be checked or resolved at this point.
        mNeighbours.insert(n);
    }
    VisVector_cl p(0, 0, 0, 1);
    if (archive.Read(mShapeId) != 4 || archive.Read(mSide) != 1 || archive.Read(mIndex) != 4 ||
        archive.Read(mWalkCount) != 4 || archive.Read(p) != 12 || archive.Read(mArrivalHeading) != 4 ||
        archive.Read(mHasArrivalHeading) != 1 || archive.Read(mZoneId) != 4)
        return false;
    if (!Plausible(p)) return false;
    mPosition = VisVector_cl(p.x, p.y, p.z, 1.0f);
    // Shape id 0 marks a node that lies at no obstacle. For other ids the shape must already be in
    // the environment when the search is loaded. If it is not found, mShape is null but mShapeId
    // keeps its value, so the node's key still matches the stored approach points and reached set.
    mShape = mShapeId != 0 ? ERouteFinder::Get().GetEnvironment().GetShapeById(mShapeId) : nullptr;
    mZoneObject = FindActor(mZoneId);
    return true;
}

// Side goes before zone id, unlike the order of the members in the struct. The reader follows this
// order, and changing one without the other would misread both fields.
void ApproachPointKey::SerializeTo(EArchive& archive) const {
    archive.Write(mShapeId);
    archive.Write(mIndex);
    archive.Write(mSide);
    archive.Write(mZoneId);
}

bool ApproachPointKey::SerializeFrom(EArchive& archive) {
    return archive.Read(mShapeId) == 4 && archive.Read(mIndex) == 4 && archive.Read(mSide) == 1 &&
           archive.Read(mZoneId) == 4;
}

void SearchItem::SerializeTo(EArchive& archive) const {
    archive.Write(mType);
    WritePose(archive, mPose);
    archive.Write(mParent);
    // Nodes are written as ids, with 0 for a missing one. Loading refuses an item whose start or
    // target id finds no node.
    archive.Write(mStart ? mStart->mId : 0);
    archive.Write(mTarget ? mTarget->mId : 0);
    archive.Write(mDepth);
    archive.Write(mCostBefore);
    archive.Write(mCost);
    archive.Write(mPriority);
    archive.Write(char(mGear));
    // Both curves are written whatever the item's type, so a straight move has the same layout as
    // a two-curve one and the reader needs no branch on mType.
    mCurve1.SerializeTo(archive);
    mCurve2.SerializeTo(archive);
}

// Depends on the search's nodes having been loaded already, since start and target are looked up
// among them. The number in a failure message tells the stage: 1 for the plain fields, 3 and 4 for
// the first and second curve.
bool SearchItem::SerializeFrom(EArchive& archive, const ERouterLocalSearch& search) {
    int32_t start = 0, target = 0;
    char gear = 0;
    if (archive.Read(mType) != 4 || !ReadPose(archive, mPose) || archive.Read(mParent) != 4 ||
        archive.Read(start) != 4 || archive.Read(target) != 4 || archive.Read(mDepth) != 4 ||
        archive.Read(mCostBefore) != 4 || archive.Read(mCost) != 4 || archive.Read(mPriority) != 4 ||
        archive.Read(gear) != 1) {
        ConPrintAndLog("SearchItem::SerializeFrom failed (1)");
        return false;
    }
    mGear = uint8_t(gear);
    mStart = search.FindNode(start);
    if (!mStart) {
        ConPrintAndLog("SearchItem::SerializeFrom failed with !mStart");
        return false;
    }
    mTarget = search.FindNode(target);
    if (!mTarget) {
        ConPrintAndLog("SearchItem::SerializeFrom failed with !mTarget");
        return false;
    }
    if (!mCurve1.SerializeFrom(archive)) {
        ConPrintAndLog("SearchItem::SerializeFrom failed (3)");
        return false;
    }
    if (!mCurve2.SerializeFrom(archive)) {
        ConPrintAndLog("SearchItem::SerializeFrom failed (4)");
        return false;
    }
    return true;
}

// The curve sits between the gear and the poses, and its length is its own affair. Its reader must
// therefore consume exactly what was written, or both poses would be read from the wrong place.
void SearchMove::SerializeTo(EArchive& archive) const {
    archive.Write(char(mGear));
    mCurve.SerializeTo(archive);
    WritePose(archive, mStart);
    WritePose(archive, mEnd);
}

bool SearchMove::SerializeFrom(EArchive& archive) {
    char gear = 0;
    if (archive.Read(gear) != 1 || !mCurve.SerializeFrom(archive)) return false;
    mGear = uint8_t(gear);
    return ReadPose(archive, mStart) && ReadPose(archive, mEnd);
}

// ---- the search ----

bool ERouterLocalSearch::SerializeTo(EArchive& archive) {
    if (!ERouterSearch::SerializeTo(archive)) return false;
    // The loader takes the same branch on the state restored by the base class, so nothing may be
    // written after the common part for a search that is not computing.
    if (mState != kComputing) return true;
    archive.Write(mIterations);
    archive.Write(mLargestOpen);
    archive.Write(mLargestNodes);

    // Counts only the entries that hold a node, by the same test as the writing loop below. If the
    // two differed, the loader would read too many or too few records and misplace everything
    // after them.
    int32_t nodes = 0;
    for (const auto& [id, node] : mNodes)
        if (node) ++nodes;
    archive.Write(nodes);
    for (const auto& [id, node] : mNodes)
        if (node) node->SerializeTo(archive);
    // Follows the nodes because the loader resolves it among them at once. The open list and
    // approach points come later for the same reason.
    archive.Write(mStartNode ? mStartNode->mId : 0);

    archive.Write(int32_t(mOpen.size()));
    for (const SearchItem& item : mOpen) item.SerializeTo(archive);

    archive.Write(int32_t(mApproachPoints.size()));
    for (const auto& [key, node] : mApproachPoints) {
        key.SerializeTo(archive);
        archive.Write(node ? node->mId : 0);
    }

    WritePose(archive, mStartPose);
    archive.Write(int32_t(mMoves.size()));
    for (const auto& [id, move] : mMoves) {
        archive.Write(id);
        move.SerializeTo(archive);
    }
    archive.Write(int32_t(mParents.size()));
    for (const auto& [id, parent] : mParents) {
        archive.Write(id);
        archive.Write(parent);
    }
    archive.Write(int32_t(mReached.size()));
    for (const ApproachPointKey& key : mReached) key.SerializeTo(archive);

    // These values are stored and not worked out again on loading, so the resumed search goes on
    // with the clearances, turning model and box it began with.
    archive.Write(mCornerClearance);
    archive.Write(mCornerTolerance);
    archive.Write(mBestMove);
    archive.Write(mBestDistance);
    archive.Write(mBestDepth);
    archive.Write(mTurningModel);
    archive.Write(mTurnsOnSpot);
    archive.Write(mUsesCurves);
    archive.Write(mTwoCurves);
    archive.Write(mManoeuvreLength);
    archive.Write(mBoxRadius);
    archive.Write(mBoxHeightRadius);
    if (!mCollisionBox.SerializeTo(archive)) return false;
    // Here -1 stands for no shape, while the node records use 0 for that.
    archive.Write(mWaterArea ? mWaterArea->GetID() : int32_t(-1));
    archive.Write(mSampleStep);
    return true;
}

// Reads in exactly the order of SerializeTo and stops at the first failure, leaving what was read
// so far in place. Apart from the corner probes, the containers are not emptied here, so it is
// meant for a freshly made search.
bool ERouterLocalSearch::SerializeFrom(EArchive& archive) {
    if (!ERouterSearch::SerializeFrom(archive)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }
    // Not in the save, so it is derived again from the owner: 400 for a vehicle, 100 for other
    // owners or none. This and the next resets come before the early return and so apply to
    // finished searches too.
    mChunkLength = mOwner && mOwner->GetType() == kActorVehicle ? 400.0f : 100.0f;
    mCornerProbes.clear();
    mBlockingShape = -1;
    if (mOwner) mOwnerStart = mOwner->GetLogicalPosition();
    if (mState != kComputing) return true;

    if (archive.Read(mIterations) != 4 || archive.Read(mLargestOpen) != 4 ||
        archive.Read(mLargestNodes) != 4) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }

    int32_t count = 0;
    if (!ReadCount(archive, count, kNodeBytes)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at node %d", 0);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto node = std::make_unique<SearchNode>();
        if (!node->SerializeFrom(archive)) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at node %d", i);
            return false;
        }
        // Later nodes must not receive an id that a loaded one holds, since ids are the keys of
        // mNodes and the links between neighbours. After loading nodes 40 and 75, new ids have to
        // lie beyond 75.
        RaiseNodeCounter(node->mId);
        const int32_t id = node->mId;
        mNodes.emplace(id, std::move(node));
    }
    int32_t startId = 0;
    if (archive.Read(startId) != 4) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }
    mStartNode = FindNode(startId);

    // The array was a valid heap when it was written; pushing in its order keeps it as it was.
    auto lower = [](const SearchItem& a, const SearchItem& b) { return a.mPriority > b.mPriority; };
    if (!ReadCount(archive, count, kItemBytes)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at item %d", 0);
        return false;
    }
    // The count has passed ReadCount, so the room asked for is limited by the size of the save.
    mOpen.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        SearchItem item;
        if (!item.SerializeFrom(archive, *this)) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at item %d", i);
            return false;
        }
        mOpen.push_back(item);
        // The comparison is reversed, so the smallest priority stands at the front. Stored
        // priorities 3, 5, 4 stay put: neither 5 nor 4 is below its parent 3, and equal ones do
        // not swap either. An array that was not a heap would be put in order by the same pushes.
        std::push_heap(mOpen.begin(), mOpen.end(), lower);
    }

    if (!ReadCount(archive, count, kKeyBytes + 4)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at ap %d", 0);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ApproachPointKey key;
        int32_t nodeId = 0;
        if (!key.SerializeFrom(archive)) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at ap %d", i);
            return false;
        }
        // A short read and an unknown id both end as null, so one test covers the two. An approach
        // point without its node is refused, not skipped.
        SearchNode* node = archive.Read(nodeId) == 4 ? FindNode(nodeId) : nullptr;
        if (!node) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed because of !node");
            return false;
        }
        mApproachPoints.emplace(key, node);
    }

    if (!ReadPose(archive, mStartPose)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }
    if (!ReadCount(archive, count, kMoveBytes)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at move %d", 0);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        SearchMove move;
        if (archive.Read(id) != 4 || !move.SerializeFrom(archive)) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at move %d", i);
            return false;
        }
        // The move id from the save is kept, because the parent table, the open items' mParent and
        // mBestMove refer to moves by id.
        mMoves.emplace(id, move);
    }
    if (!ReadCount(archive, count, kParentBytes)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0, parent = 0;
        if (archive.Read(id) != 4 || archive.Read(parent) != 4) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
            return false;
        }
        mParents.emplace(id, parent);
    }
    if (!ReadCount(archive, count, kKeyBytes)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at reached %d", 0);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ApproachPointKey key;
        if (!key.SerializeFrom(archive)) {
            ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed at reached %d", i);
            return false;
        }
        // Only keys are stored for the reached set, so unlike the approach points nothing has to
        // be found among the nodes.
        mReached.insert(key);
    }

    if (archive.Read(mCornerClearance) != 4 || archive.Read(mCornerTolerance) != 4 ||
        archive.Read(mBestMove) != 4 || archive.Read(mBestDistance) != 4 || archive.Read(mBestDepth) != 4 ||
        archive.Read(mTurningModel) != 1 || archive.Read(mTurnsOnSpot) != 1 ||
        archive.Read(mUsesCurves) != 1 || archive.Read(mTwoCurves) != 1 ||
        archive.Read(mManoeuvreLength) != 4 || archive.Read(mBoxRadius) != 4 ||
        archive.Read(mBoxHeightRadius) != 4) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }
    if (!mCollisionBox.SerializeFrom(archive)) {
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed with !mCollisionBox.SerializeFrom");
        return false;
    }
    int32_t water = -1;
    // The step is 5 or 20 when a search starts; one that is not a sane number would sample
    // a move without end.
    if (archive.Read(water) != 4 || archive.Read(mSampleStep) != 4 || !(mSampleStep >= 1.0f) ||
        !(mSampleStep <= 1000.0f)) {
        // A step that is not a number ends here too: both comparisons with it are false, and their
        // negations make the condition true. Written as plain "less than" and "greater than"
        // tests, the check would let it through.
        ConPrintAndLog("ERouterLocalSearch::SerializeFrom failed");
        return false;
    }
    mWaterArea = water != -1 ? ERouteFinder::Get().GetEnvironment().GetShapeById(water) : nullptr;
    return true;
}
