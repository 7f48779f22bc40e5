/*
 * Lets scripts read and change a path through a handle that combines an actor reference with a
 * path pointer. Each accessor asks IsValid first and only then reads the path, so a stale or
 * mistyped handle yields a fallback value instead of touching the actor. Questions about single
 * nodes go through a helper that walks the path's point list from its head by position.
 */
#include "Game/facade/PathObject.h"

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/path.h"

namespace {
EPath* PathObjectAsPath(Actor* actor) {
    return actor && actor->GetType() == kActorPath ? static_cast<EPath*>(actor) : nullptr;
}

// The points form a linked list, so the cost grows with the index. An index past the end runs out
// of the loop and gives null: with three points, 2 is the last that finds one.
const EPolygonPoint* PathObjectNode(EPath* path, int index) {
    if (index < 0) return nullptr;
    int i = 0;
    for (auto* n = path->GetNodeSet().mPointList.GetHead(); n; n = n->next, ++i)
        if (i == index) return n->value;
    return nullptr;
}
} // namespace

// No type test here; IsValid makes it, so the pointer is never used as a path unless
// the actor is one.
PathObject::PathObject(Actor* actor) : EActorRef(actor), mPath(reinterpret_cast<EPath*>(actor)) {}

PathObject::PathObject(const EActorRef& other) : EActorRef(other) {
    mPath = other.IsValid() ? PathObjectAsPath(other.mActor) : nullptr;
}

bool PathObject::IsValid() const {
    return EActorRef::IsValid() && mPath && mActor->GetType() == kActorPath;
}

void PathObject::AttachPath(Actor* actor) {
    mPath = PathObjectAsPath(actor);
}

int PathObject::GetPathType() const {
    return IsValid() ? mPath->mPathType : 0;
}

void PathObject::SetPathType(int type) {
    if (IsValid()) mPath->SetPathType(type);
}

float PathObject::GetSpeed() const {
    return IsValid() ? mPath->mTravelSpeed : 0.0f;
}

bool PathObject::GetDeleteAtEnd() const {
    return IsValid() ? mPath->mDeleteAtEnd : true;
}

void PathObject::SetDeleteAtEnd(bool deleteAtEnd) {
    if (IsValid()) mPath->mDeleteAtEnd = deleteAtEnd;
}

VisVector_cl PathObject::GetStartPoint() const {
    return IsValid() ? mPath->GetStartPoint() : VisVector_cl(0, 0, 0);
}

float PathObject::GetDistanceTo(const VisVector_cl& point) const {
    if (!IsValid()) return 0.0f;
    // The search demands these two outputs, but only its return value is used. An invalid handle
    // answers 0 as well, so 0 alone does not prove that the point lies on the path.
    VisVector_cl direction;
    int node = 0;
    return mPath->FindNearestPoint(point, 0, direction, node);
}

VisVector_cl PathObject::GetNearestPoint(const VisVector_cl& point) const {
    return IsValid() ? mPath->GetNearestCentrePoint(point) : VisVector_cl(0, 0, 0);
}

int PathObject::GetNearestPointIndex(const VisVector_cl& point) const {
    return IsValid() ? mPath->GetNearestPointIndex(point) : -1;
}

int PathObject::GetNodeCount() const {
    return IsValid() ? mPath->GetNodeSet().GetPointCount() : 0;
}

VisVector_cl PathObject::GetNodePosition(int index) const {
    const EPolygonPoint* node = IsValid() ? PathObjectNode(mPath, index) : nullptr;
    return node ? node->GetPosition() : VisVector_cl(0, 0, 0);
}

int PathObject::GetNodeValue(int index) const {
    const EPolygonPoint* node = IsValid() ? PathObjectNode(mPath, index) : nullptr;
    return node ? node->mPointID : -1;
}
