// The local search: set-up, the sliced main loop and the path of the best chain of
// moves. Manoeuvres, validation and approach points have files of their own.

#include "Game/routefinder/localsearch.h"

#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The local search's settings.
BLVariable q4_rf_personusecurve("q4_rf_personusecurve", true);
// Manoeuvre length of owners that are not vehicles. This one and the next two cap h in the move
// builders, which is at most half of the value.
BLVariable q4_rf_bop("q4_rf_bop", 80.0f);
BLVariable q4_rf_bov("q4_rf_bov", 250.0f);
BLVariable q4_rf_bos("q4_rf_bos", 1000.0f);
// Angle in radians, about 3 degrees, below which two headings count as equal.
BLVariable q4_rf_mad("q4_rf_mad", 0.05235988f);
// Factor on the box radius for the distances kept at corners; 1.01 adds one per cent before the
// fixed part.
BLVariable q4_rf_adf("q4_rf_adf", 1.01f);
// Cost of a turn on the spot, in the same units as distance: it weighs as much as a detour of 200.
BLVariable q4_rf_htp("q4_rf_htp", 200.0f);
BLVariable q4_rf_tef("q4_rf_tef", 1.5f);
// Share of pi above which a change of heading is treated as a wide turn.
BLVariable q4_rf_tdtf("q4_rf_tdtf", 0.6f);
BLVariable q4_rf_backfactor("q4_rf_backfactor", 2.0f);
BLVariable q4_rf_changepenalty("q4_rf_changepenalty", 1000.0f);
// Limits on the whole search, not on one slice: iterations, open items and nodes. Compute reads
// them again at each call, so a change takes effect on searches already running.
BLVariable q4_rf_mscl("q4_rf_mscl", 3500);
BLVariable q4_rf_mqsl("q4_rf_mqsl", 5000);
BLVariable q4_rf_mtsl("q4_rf_mtsl", 5000);

namespace {

// Shared by the local searches, so a new search carries on counting where others stopped. File
// hands out the numbers.
int32_t sLastNodeId = 0;

bool LocalsearchIsFinite(const VisVector_cl& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool IsSeatedPerson(const Actor* owner) {
    const ERouterObject* person = ERouterObject::OfKind(owner, kActorPerson);
    return person && person->IsSeatedInVehicle();
}

} // namespace

// Compares field by field, so that keys equal in the four fields count as the same entry of an
// ordered container.
bool ApproachPointKey::operator<(const ApproachPointKey& o) const {
    if (mShapeId != o.mShapeId) return mShapeId < o.mShapeId;
    if (mIndex != o.mIndex) return mIndex < o.mIndex;
    if (mSide != o.mSide) return uint8_t(mSide) < uint8_t(o.mSide);
    return mZoneId < o.mZoneId;
}

// Compares cells instead of exact values, so that nearly equal poses share one key. Just the left
// key's mVehicle is read, so keys kept together must agree on it.
bool CornerProbeKey::operator<(const CornerProbeKey& o) const {
    if (mShapeId != o.mShapeId) return mShapeId < o.mShapeId;
    if (mIndex != o.mIndex) return mIndex < o.mIndex;
    auto cell = [](float v, float scale) { return std::floor(v * scale); };
    if (mVehicle) {
        // Cells of 0.2 radians: 0.41 and 0.59 both fall into cell 2. Rounding down rather than
        // towards zero keeps the cells on both sides of 0 equally wide.
        const float h = cell(mHeading, 5.0f), oh = cell(o.mHeading, 5.0f);
        if (h != oh) return h < oh;
        const float x = std::floor(mPosition.x / 80.0f), ox = std::floor(o.mPosition.x / 80.0f);
        if (x != ox) return x < ox;
        return std::floor(mPosition.y / 80.0f) < std::floor(o.mPosition.y / 80.0f);
    }
    // Without a vehicle the heading does not count and the cells are 4 units wide: x = 5 and x = 7
    // both fall into cell 1, while x = 8 starts cell 2.
    const float x = cell(mPosition.x, 0.25f), ox = cell(o.mPosition.x, 0.25f);
    if (x != ox) return x < ox;
    return cell(mPosition.y, 0.25f) < cell(o.mPosition.y, 0.25f);
}

int32_t ERouterLocalSearch::GetLastNodeId() {
    return sLastNodeId;
}

ERouterLocalSearch::ERouterLocalSearch() : ERouterSearch(kLocal) {}

// Prepares the search up to its first queued moves. An early return leaves a final state behind,
// at which Compute stops at once. The moves come last because Connect relies on the box, the
// manoeuvre length and the flags set before.
ERouterLocalSearch::ERouterLocalSearch(ERouterObject* owner, const VisVector_cl& startPosition,
                                       const VisMatrix3x3_cl& startRotation, const ERouterTarget* target,
                                       int32_t flags)
    : ERouterSearch(kLocal, owner, startPosition, startRotation, target, flags) {
    const bool vehicle = owner && owner->GetType() == kActorVehicle;
    mSampleStep = vehicle ? 20.0f : 5.0f;
    mChunkLength = vehicle ? 400.0f : 100.0f;
    mBestDistance = 1e30f;
    // A start that is not a number has no ground to search on.
    if (!owner || !mTarget || !LocalsearchIsFinite(startPosition)) {
        // A missing owner or target cancels the search, while a start that is not finite makes it
        // fail.
        mState = owner && mTarget ? kFailed : kCanceled;
        return;
    }
    // For a sight target the distance stays at 1e30, so the first valid move with an ordinary
    // estimate becomes the best so far. For other kinds a move has to beat the start itself.
    if (mTarget->GetKind() != ERouterTarget::kObjectSight)
        mBestDistance = mTarget->GetEstimate(startPosition);
    if (mTarget->IsReached(owner, startPosition, startRotation)) {
        mState = kSuccess;
        return;
    }
    mStartPose.mPosition = VisVector_cl(startPosition.x, startPosition.y, startPosition.z, 1.0f);
    mOwnerStart = owner->GetLogicalPosition();
    mStartPose.mHeading = HeadingFromMatrix(startRotation);
    // Matches neither forward nor backward, so the first move pays the change penalty either way
    // and neither direction gains by it.
    mStartPose.mGear = 0;

    // The owner's box: its first registered shape, else one built for it.
    ERouteFinder& router = ERouteFinder::Get();
    // The shape is copied by value, so growing the box below leaves the registered one alone. A
    // missing shape or one that is not a box ends up in the other branch.
    if (auto* box = dynamic_cast<ECollisionBox*>(router.GetObjectShape(owner))) {
        mCollisionBox = *box;
    } else {
        std::unique_ptr<ECollisionBox> temporary;
        if (EPerson* person = Actor::AsPerson(owner))
            temporary.reset(router.GetEnvironment().CreatePersonBox(person));
        else if (owner->mEntity)
            temporary.reset(router.GetEnvironment().BoxFromEntity(owner, owner->mEntity));
        if (!temporary) {
            mState = kCanceled;
            return;
        }
        mCollisionBox = *temporary;
    }

    const ERouterObject* ownerVehicle = ERouterObject::OfKind(owner, kActorVehicle);
    const bool person = owner->GetType() == kActorPerson;
    // Persons and drones turn where they stand and need no reverse gear; other owners have to
    // steer and may change gear on the way.
    if (person || (ownerVehicle && ownerVehicle->IsDrone())) {
        mTurningModel = false;
        mTurnsOnSpot = true;
        mTwoCurves = false;
    } else {
        mTurningModel = true;
        mTurnsOnSpot = false;
        mTwoCurves = !(flags & kNoDetours);
    }
    if (flags & kNoTurningModel) mTurningModel = false;
    mUsesCurves = !person || q4_rf_personusecurve.GetBool();
    if (flags & kNoOneCurveToFreeNodes) mUsesCurves = false;

    mManoeuvreLength = q4_rf_bop.GetFloat();
    // Vehicles of type 10 get the longest manoeuvres, 1000 by default against 250 for the others.
    if (ownerVehicle)
        mManoeuvreLength = ownerVehicle->HasVehicleKind() && ownerVehicle->GetVehicleType() == 10
                               ? q4_rf_bos.GetFloat()
                               : q4_rf_bov.GetFloat();
    // 0 stands for no move, which works because AddMove numbers from 1.
    mBestMove = 0;
    mBlockingShape = -1;

    // The box grown by a margin that the start leaves free (the full one, half, none).
    const float m = person ? 3.0f : (ownerVehicle && ownerVehicle->IsHelicopter() ? 25.0f : 8.0f);
    // The search area covers the radius plus the full margin, so the obstacles found serve the
    // smaller attempts as well.
    const float reach = owner->GetRadius() + m;
    ECollisionSet nearby;
    router.QueryObstacles(startPosition - VisVector_cl(reach, reach, 0.0f),
                          startPosition + VisVector_cl(reach, reach, 0.0f), nearby, flags);
    mCollisionBox.SetPlacement(startPosition, startRotation, true);
    const VisVector_cl own = mCollisionBox.mBox.GetExtents();
    // The margin in height is capped at 3. With m = 8 the attempts add (8, 8, 3), (4, 4, 3) and
    // nothing.
    const VisVector_cl margins[3] = {VisVector_cl(m, m, std::min(m, 3.0f)),
                                     VisVector_cl(m / 2, m / 2, std::min(m / 2, 3.0f)),
                                     VisVector_cl(0, 0, 0)};
    VisVector_cl taken(0, 0, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const VisVector_cl& g = margins[attempt];
        mCollisionBox.SetExtents(VisVector_cl(own.x + g.x, own.y + g.y, own.z + g.z), true);
        mCollisionBox.SetPlacement(startPosition, startRotation, true);
        ECollisionObject* overlap = nullptr;
        for (ECollisionObject* shape : nearby) {
            // Passes over the owner's own shapes, persons seated in a vehicle and ground with a
            // positive factor for this terrain class, none of which should shrink the margin.
            if (shape->GetOwner() == owner || IsSeatedPerson(shape->GetOwner()) ||
                shape->GetFactor(mTerrainClass) > 0.0f)
                continue;
            if (mCollisionBox.Intersects(*shape)) {
                overlap = shape;
                break;
            }
        }
        if (!overlap) {
            taken = g;
            break;
        }
        // Even the bare box overlaps something. The search goes on without a margin and keeps the
        // identifier of the first such shape.
        if (attempt == 2) mBlockingShape = overlap->GetID();
    }
    // Takes 95 per cent of the margin that fitted, so the box used from here on is a little
    // smaller than the one tested: 8 becomes 7.6.
    const VisVector_cl e(own.x + 0.95f * taken.x, own.y + 0.95f * taken.y, own.z + 0.95f * taken.z);
    mCollisionBox.SetExtents(e, true);
    mCollisionBox.SetPlacement(startPosition, startRotation, true);
    mBoxRadius = std::sqrt(e.x * e.x + e.y * e.y);
    // Counts z at double its extent. Extents of (30, 40, 20) give 50 for mBoxRadius and about 64
    // here.
    mBoxHeightRadius = std::sqrt(e.x * e.x + e.y * e.y + 4.0f * e.z * e.z);
    // Clearance stays 4 units above tolerance whatever the box: a radius of 50 gives 55.5 and
    // 51.5.
    mCornerClearance = mBoxRadius * q4_rf_adf.GetFloat() + 5.0f;
    mCornerTolerance = mBoxRadius * q4_rf_adf.GetFloat() + 1.0f;

    // Boats and ships keep to the water area they start in.
    if (ownerVehicle && (mTerrainClass == ETerrainType::kBoat || mTerrainClass == ETerrainType::kShip)) {
        ECollisionSet here;
        router.QueryObstacles(startPosition, startPosition, here, 0);
        for (ECollisionObject* shape : here) {
            if (shape->GetKind() != ECollisionObject::kVolume) continue;
            // Where areas overlap, a boat takes the last matching one found and a ship the first.
            if (mTerrainClass == ETerrainType::kBoat) {
                if (shape->GetFactor(ETerrainType::kBoat) > 0.0f) mWaterArea = shape;
            } else if (!mWaterArea && shape->GetFactor(ETerrainType::kShip) > 0.0f) {
                mWaterArea = shape;
            }
        }
        if (!mWaterArea) {
            mState = kFailed;
            return;
        }
    }

    mStartNode = NewNode(mStartPose.mPosition);
    // Queues the first moves. From here on Compute has something to work on.
    AddTargetNodes(mStartNode, true);
}

ERouterLocalSearch::~ERouterLocalSearch() {
    ReleaseNodes();
}

// Raises the shared counter but does not lower it, so a smaller number leaves the count as it is.
void ERouterLocalSearch::RaiseNodeCounter(int32_t id) {
    sLastNodeId = std::max(sLastNodeId, id);
}

// Nodes hold plain pointers to shapes, so this has to run before a shape is destroyed. Their
// mShapeId stays, and with it the identity of the place.
void ERouterLocalSearch::ForgetShape(const ECollisionObject* shape) {
    if (!shape) return;
    if (mWaterArea == shape) {
        // The water the boat was kept to is gone: nothing of what was planned holds.
        mWaterArea = nullptr;
        if (mState == kComputing) {
            mState = kFailed;
            ReleaseNodes();
        }
    }
    for (auto& [id, node] : mNodes)
        if (node->mShape == shape) node->mShape = nullptr;
}

// Losing the owner does not end the search here; the next Compute finds no owner and cancels it.
// Zone identifiers stay in the nodes.
void ERouterLocalSearch::ForgetActor(const Actor* actor) {
    if (!actor) return;
    for (auto& [id, node] : mNodes)
        if (node->mZoneObject == actor) node->mZoneObject = nullptr;
    if (mOwner == actor) mOwner = nullptr;
}

// Gives the node its identifier and takes ownership. The pointer returned stays valid while the
// map grows, until ReleaseNodes.
SearchNode* ERouterLocalSearch::File(std::unique_ptr<SearchNode> node) {
    // A saved search may have raised the counter to the top of the range: it wraps to 1,
    // passing over identifiers this search still holds.
    int32_t id = sLastNodeId;
    // With the counter at the top of the range and 1 and 2 still held, the next identifier is 3.
    do {
        id = id < std::numeric_limits<int32_t>::max() ? id + 1 : 1;
    } while (mNodes.count(id) != 0);
    sLastNodeId = id;
    node->mId = id;
    SearchNode* raw = node.get();
    mNodes[raw->mId] = std::move(node);
    return raw;
}

SearchNode* ERouterLocalSearch::NewNode(const VisVector_cl& position) {
    auto node = std::make_unique<SearchNode>();
    node->mPosition = position;
    return File(std::move(node));
}

// The flag and the heading belong together: the move builders read mArrivalHeading only when the
// flag is set.
SearchNode* ERouterLocalSearch::NewNode(const VisVector_cl& position, float arrivalHeading) {
    auto node = std::make_unique<SearchNode>();
    node->mPosition = position;
    node->mArrivalHeading = arrivalHeading;
    node->mHasArrivalHeading = true;
    return File(std::move(node));
}

// Stores the kind in mIndex, the field that holds the corner number in other nodes. Without a zone
// the identifier is -1.
SearchNode* ERouterLocalSearch::NewDoorNode(const VisVector_cl& position, int32_t kind, Actor* zone) {
    auto node = std::make_unique<SearchNode>();
    node->mPosition = position;
    node->mIndex = kind;
    node->mZoneObject = zone;
    node->mZoneId = zone ? zone->GetID() : -1;
    return File(std::move(node));
}

SearchNode* ERouterLocalSearch::NewCornerNode(ECollisionObject* shape, bool side, int32_t index,
                                              const VisVector_cl& position) {
    return NewWalkedNode(shape, side, index, 0, position);
}

SearchNode* ERouterLocalSearch::NewWalkedNode(ECollisionObject* shape, bool side, int32_t index, int32_t walk,
                                              const VisVector_cl& position) {
    auto node = std::make_unique<SearchNode>();
    node->mShape = shape;
    // Nodes without a shape share the number 0, so keys built from them differ by their other
    // fields.
    node->mShapeId = shape ? shape->GetID() : 0;
    node->mSide = side;
    node->mIndex = index;
    node->mWalkCount = walk;
    node->mPosition = position;
    return File(std::move(node));
}

SearchNode* ERouterLocalSearch::FindNode(int32_t id) const {
    auto it = mNodes.find(id);
    return it == mNodes.end() ? nullptr : it->second.get();
}

// Drops the working data and keeps mMoves, mParents and mPath, so the result can still be fetched
// afterwards. Pointers from NewNode or FindNode are invalid after this.
void ERouterLocalSearch::ReleaseNodes() {
    // The items point at the nodes; nothing reads them once the search has ended.
    mOpen.clear();
    mNodes.clear();
    mApproachPoints.clear();
    mStartNode = nullptr;
}

bool ERouterLocalSearch::IsVehicle() const {
    return mOwner && mOwner->GetType() == kActorVehicle;
}

// Runs one slice and returns the work done. It is to be called again while the state is
// kComputing. The budget is checked at the end of a pass, so even a budget of 0 tries at least one
// move if there is one.
int64_t ERouterLocalSearch::Compute(int64_t budget) {
    if (mState != kComputing) return 0;
    const int64_t started = mWork;
    const int32_t maxIterations = q4_rf_mscl.GetInt();
    const int32_t maxOpen = q4_rf_mqsl.GetInt();
    const int32_t maxNodes = q4_rf_mtsl.GetInt();
    EScene* scene = GetScene();
    // The owner is looked up by identifier and compared as a pointer, so one that has left the
    // scene ends the search before its data is read.
    if (!mOwner || !scene || scene->FindGameObject(mOwnerId) != mOwner) {
        mState = kCanceled;
        return 0;
    }
    mChunkLength = IsVehicle() ? 400.0f : 100.0f;
    bool limited = false;
    auto lower = [](const SearchItem& a, const SearchItem& b) { return a.mPriority > b.mPriority; };

    while (!mOpen.empty()) {
        ++mIterations;
        mLargestOpen = std::max(mLargestOpen, int32_t(mOpen.size()));
        mLargestNodes = std::max(mLargestNodes, int32_t(mNodes.size()));
        // The counts run on over the slices. Emptying the queue makes the code after the loop
        // treat the search as finished, and limited marks the result as cut short.
        if (mIterations > maxIterations || mLargestOpen > maxOpen || mLargestNodes > maxNodes) {
            mOpen.clear();
            limited = true;
            break;
        }
        std::pop_heap(mOpen.begin(), mOpen.end(), lower);
        // A copy, since pop_back destroys the entry and Connect pushes new items into the same
        // vector.
        const SearchItem item = mOpen.back();
        mOpen.pop_back();
        // Several manoeuvres to one place can wait in the queue. Once one has been validated the
        // rest are dropped here; they count as iterations but use none of the budget.
        if (mReached.count(KeyOf(*item.mTarget))) continue;

        SearchPose end;
        ++mWork;
        const int32_t id = ValidateMove(item, end);
        if (id != 0) {
            // A probe does not close the place it reached, so an ordinary move may still arrive
            // there.
            if (item.mType != SearchItem::kProbe) mReached.insert(KeyOf(*item.mTarget));
            const float d = mTarget->GetEstimate(end.mPosition);
            // A new best end has to be more than 5 units nearer, so tiny gains do not replace it.
            // From 400, an end at 396 changes nothing and one at 394 does.
            if (mBestDistance > d + 5.0f) {
                mBestDistance = d;
                mBestDepth = item.mDepth;
                mBestMove = id;
            }
            VisMatrix3x3_cl rotation;
            SetRotationMatrixZ(rotation, end.mHeading);
            // Tested with the pose in which the move really ended. The arriving move becomes the
            // best one even if it failed the 5 unit rule above.
            if (mTarget->IsReached(mOwner, end.mPosition, rotation)) {
                mState = kSuccess;
                mBestMove = id;
                mBestDepth = item.mDepth;
                break;
            }
            // The neighbours of the node reached, in ascending id order.
            const std::vector<int32_t> next(item.mTarget->mNeighbours.begin(),
                                            item.mTarget->mNeighbours.end());
            for (int32_t n : next)
                if (SearchNode* to = FindNode(n))
                    Connect(item.mTarget, to, end, id, item.mDepth, item.mCost,
                            item.mType == SearchItem::kProbe);
        }
        if (mWork - started >= budget) break;
    }

    // An empty queue without arrival still counts as success if some move came nearer to the
    // target: the path then leads to the best end found. It fails when no move did.
    if (mState == kComputing && mOpen.empty())
        mState = mBestMove == 0 ? kFailed : (limited ? kSuccessWithLimit : kSuccess);
    if (mState == kSuccess || mState == kSuccessWithLimit) {
        // Follows the parents from the best move back to one whose parent is 0, then reverses the
        // chain to get driving order.
        std::vector<int32_t> chain{mBestMove};
        for (;;) {
            auto it = mParents.find(chain.back());
            if (it == mParents.end() || it->second == 0) break;
            chain.push_back(it->second);
        }
        std::reverse(chain.begin(), chain.end());
        BuildPath(chain);
        // A path without length would move nobody, so it is reported as a failure.
        if (mPath.GetLength() == 0.0f) mState = kFailed;
    }
    if (mState != kComputing) ReleaseNodes();
    return mWork - started;
}

// Expects the moves in driving order. The start pose comes from the first move found; after that
// each move adds its curve and gear. Identifiers without a move are passed over.
void ERouterLocalSearch::BuildPath(const std::vector<int32_t>& chain) {
    mPath.Reset(ERouterPath::kCurved);
    bool first = true;
    for (int32_t id : chain) {
        auto it = mMoves.find(id);
        if (it == mMoves.end()) continue;
        const SearchMove& move = it->second;
        if (first) {
            mPath.AddNode(move.mStart.mPosition, move.mStart.mHeading, 0);
            first = false;
        }
        mPath.AddCurve(move.mEnd.mPosition, move.mCurve, move.mGear);
    }
}

// Leaves out untouched unless the search succeeded, so callers have to look at the state returned.
int32_t ERouterLocalSearch::GetPath(ERouterPath& out) {
    if (mState == kSuccess || mState == kSuccessWithLimit) out = mPath;
    return mState;
}

// Numbers follow the size of the map, starting at 1. They stay unique as long as no move is
// removed, and 0 remains free to mean no parent.
int32_t ERouterLocalSearch::AddMove(int32_t parent, const SearchMove& move) {
    const int32_t id = int32_t(mMoves.size()) + 1;
    mMoves.emplace(id, move);
    mParents.emplace(id, parent);
    return id;
}

// Draws the node graph and the waiting moves. After ReleaseNodes both are gone and just the state
// text above the owner remains.
void ERouterLocalSearch::DebugDraw() {
    auto colour = [](uint32_t argb) {
        return VColorRef(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
    };
    if (mStartNode) {
        std::set<int32_t> seen{mStartNode->mId};
        std::vector<SearchNode*> todo{mStartNode};
        while (!todo.empty()) {
            SearchNode* node = todo.back();
            todo.pop_back();
            for (int32_t id : node->mNeighbours) {
                SearchNode* n = FindNode(id);
                if (!n) continue;
                // The far end is raised by 2 units, so the two directions of a link do not lie on
                // top of each other.
                const VisVector_cl to(n->mPosition.x, n->mPosition.y, n->mPosition.z + 2.0f);
                Vision::Game.DrawSingleLine(node->mPosition, to, colour(0xffc000c0), 1.0f);
                if (n->mHasArrivalHeading)
                    Vision::Game.DrawSingleLine(to, to + VectorFromHeading(n->mArrivalHeading) * 100.0f,
                                                colour(0xff00ffff), 1.0f);
                // Neighbours can point back at each other, so a node is expanded once, while lines
                // to nodes already seen are still drawn.
                if (seen.insert(id).second) todo.push_back(n);
            }
        }
    }
    for (size_t i = 0; i < mOpen.size(); ++i) {
        const SearchItem& item = mOpen[i];
        // The front of the heap is the move to be tried next; it is drawn thicker.
        const float width = i == 0 ? 4.0f : 1.0f;
        auto drawCurve = [&](const ECurve& curve, uint32_t argb) {
            VisVector_cl last = curve.GetPoint(0.0f);
            // Twenty chords at steps of 0.05 cover the curve from 0 to 1.
            for (int k = 1; k <= 20; ++k) {
                const VisVector_cl p = curve.GetPoint(float(k) * 0.05f);
                Vision::Game.DrawSingleLine(last, p, colour(argb), width);
                last = p;
            }
        };
        switch (item.mType) {
            case SearchItem::kStraight:
                Vision::Game.DrawSingleLine(item.mPose.mPosition, item.mTarget->mPosition, colour(0xffff8080),
                                            width);
                break;
            case SearchItem::kOneCurve: drawCurve(item.mCurve1, 0xff80ff80); break;
            case SearchItem::kTwoCurves:
                drawCurve(item.mCurve1, 0xff8080ff);
                drawCurve(item.mCurve2, 0xff8080c0);
                break;
            default:
                Vision::Game.DrawSingleLine(item.mPose.mPosition, item.mTarget->mPosition, colour(0xffffff80),
                                            width);
                break;
        }
    }
    if (mOwner) Vision::Game.DrawMessage3D(StateText(mState), mOwner->GetLogicalPosition());
}
