#pragma once
// The script handle over a path (actor type 256): its type, speed, end behaviour and
// the nodes of the set the route finder's current mode uses. Invalid handles answer
// neutral values; GetDeleteAtEnd then answers true and GetNodeValue -1.

#include "Game/scene/actorref.h"

class EPath;

class PathObject : public EActorRef {
public:
    PathObject() = default;
    // Without a type test.
    explicit PathObject(Actor* actor);
    PathObject(const PathObject& other) = default;
    // The actor becomes the path only when the other is valid and of type 256.
    explicit PathObject(const EActorRef& other);
    PathObject& operator=(const PathObject& other) = default;
    ~PathObject() override = default;

    bool IsValid() const override;
    // Sets only the path pointer: the actor when its type is 256, else null.
    void AttachPath(Actor* actor);

    int GetPathType() const;
    // Stores the type and rebuilds the path's curves.
    void SetPathType(int type);
    float GetSpeed() const;
    bool GetDeleteAtEnd() const;
    void SetDeleteAtEnd(bool deleteAtEnd);
    VisVector_cl GetStartPoint() const;
    float GetDistanceTo(const VisVector_cl& point) const;
    VisVector_cl GetNearestPoint(const VisVector_cl& point) const;
    // -1 for a path without points.
    int GetNearestPointIndex(const VisVector_cl& point) const;
    int GetNodeCount() const;
    // Zero vector / -1 for an index outside the node set.
    VisVector_cl GetNodePosition(int index) const;
    int GetNodeValue(int index) const;

    EPath* mPath = nullptr;
};
