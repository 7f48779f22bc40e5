#pragma once
// A place on a road where civilian traffic stops: a bus stop, a taxi stand or a car
// halt (actor type 0x80000). Along its local y axis it lays out the trigger area (where
// an approaching vehicle is caught), the halt area (where it stands) and the wait area
// (where, in a running game, bus stops and taxi stands get a waiting point).
//
// Map chunk (after the actor's): u32 version 258 | position x, y, z | trigger centre
// x, y, z | rotation (9 floats) | trigger polygon | path name (wide from 257, narrow
// before; "none" for no path) | i32 kind | from 258: u8 random halt. Newer versions are
// refused.
//
// A delivery stop's animation record, which its driver plays while he delivers, is the
// scene's record "deliver": the map form has no field for one, so in a running game every
// car halt has that record (a scene without it leaves the stops without one, and delivery
// vans pass them).

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"

class EAnimationInfo;
class EPath;
class EWaitingPoint;

class EStoppingPoint : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 258;
    // The editor's "Type" choices.
    enum Kind : int32_t { kBusStop = 0, kTaxiStand = 1, kCarHalt = 2 };

    EStoppingPoint();
    ~EStoppingPoint() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // A delivery stop's animation record in a running game (the scene's); null otherwise.
    const EAnimationInfo* GetAnimation() const;
    // Over the trigger area.
    bool IsInArea(const VisVector_cl& p) const;
    // Placed on the floor, then the areas follow.
    void SetPosition(const VisVector_cl& p);
    // The areas follow.
    void SetRotation(const VisMatrix3x3_cl& rotation);
    void UpdateArea();
    void DrawAreas(bool highlighted);
    static void DrawRectangle(const VisVector_cl& centre, float sizeY, float sizeX,
                              const VisMatrix3x3_cl& rotation, bool highlighted);

    VisVector_cl mPosition{0, 0, 0, 1};
    VisVector_cl mTriggerCentre{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    EWaitingPoint* mWaitingPoint = nullptr; // made for it in a game; not owned
    EPolygon mTriggerArea;
    bool mVacant = true;
    EPath* mPath = nullptr; // not owned
    int32_t mKind = kBusStop;
    bool mRandomHalt = true;
    static constexpr const char* kDeliveryAnimation = "deliver";

    // The editor's list of points: every point a map read hands over while the editor
    // runs (null stops it); and the point whose areas the scene draws highlighted.
    using EditorListSink = void (*)(EStoppingPoint* point);
    static void SetEditorListSink(EditorListSink sink);
    static void SetHighlighted(const EStoppingPoint* point);
    static const EStoppingPoint* GetHighlighted();

private:
    void CreateWaitingPoint();
};
