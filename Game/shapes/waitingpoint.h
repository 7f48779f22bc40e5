#pragma once
// A spot where civilians wait, gather or sit (actor type 0x10000): bus stops, taxi
// stands, places to watch from, seats, landing stages. Persons register in its list of
// waiting units and public-transport vehicles take them from it; game objects may own
// one. In the editor it shows as a ball with its catchment ring, and every change is an
// undoable step.
//
// Map chunk (after the actor's): u32 version 260 | direction x, y, z | centre x, y, z |
// radius | from 257: u8 enabled, i32 kind | from 258: probability, duration | from 259:
// duration variance | from 260: catchment radius. Newer versions are refused.

#include "Game/scene/actor.h"
#include "Game/shapes/markermesh.h"

#include <vector>

class EGenericObject;
class EWaitingPoint;

// Clears a waiting civilian's binding to the point that lets it go (the persons install
// it; without it the units are only dropped from the list).
using EWaitingPointReleaser = void (*)(EGenericObject* unit, EWaitingPoint* point);

class EWaitingPoint : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 260;
    // The editor's "Types" list; kind 9 belongs to the points game objects own.
    enum Kind : int32_t {
        kCivilWait = 0,
        kGazerLocation = 1,
        kTaxiStation = 2,
        kBusStop = 3,
        kGazerTarget = 4,
        kGangsterStop = 5,
        kLargeLandingStage = 6,
        kSmallLandingStage = 7,
        kSeating = 8,
        kObjectOwned = 9,
    };

    EWaitingPoint();
    ~EWaitingPoint() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // Switching off in a game lets the waiting units go (gazer points clear their
    // civilians' bindings first).
    void SetEnabled(bool enabled);
    void AddWaitingUnit(EGenericObject* unit);
    bool RemoveWaitingUnit(EGenericObject* unit);
    void ForgetLeavingObject(EGenericObject* object) final { RemoveWaitingUnit(object); }
    EGenericObject* TakeFirstWaitingUnit();
    bool HasWaitingUnit(const EGenericObject* unit) const;

    // Editing steps; each is undoable while the editor runs.
    void SetDirection(const VisVector_cl& direction);
    void SetPosition(const VisVector_cl& position);
    void SetRadius(float radius);
    void SetCatchmentRadius(float radius);
    void Move(const VisVector_cl& offset);
    void MoveToFloor();
    void MoveCenterToFloor();

    // Kept only within 0..1.
    void SetProbability(float probability);
    void SetDisplayed(bool displayed);
    // The editor's ball, then the box and the grid registration.
    void Rebuild();
    void ShowCatchmentArea(bool shown, bool inside);
    void DrawEditorInfo();
    // Everything but the duration variance; rebuilds when asked.
    void CopyState(const EWaitingPoint& from, bool rebuild);

    static void SetReleaser(EWaitingPointReleaser releaser);
    // The editor's list hears of every point a map read makes while the editor runs.
    using EditorListSink = void (*)(EWaitingPoint* point);
    static void SetEditorListSink(EditorListSink sink);
    const EMarkerMesh& GetBall() const { return mBall; }
    const EMarkerMesh& GetRing() const { return mRing; }

    VisVector_cl mDirection{1, 0, 0, 1};
    VisVector_cl mCenter{0, 0, 0, 1};
    float mRadius = 100.0f;
    float mCatchmentRadius = 100.0f;
    bool mDisplayed = true;
    bool mEnabled = true;
    int32_t mKind = kCivilWait;
    std::vector<EGenericObject*> mWaitingUnits;
    float mProbability = 1.0f;
    float mDuration = 5.0f;
    float mDurationVariance = 3.0f;
    EGenericObject* mOwner = nullptr;
    bool mRingShown = false;
    bool mRingInside = false;

private:
    void RecordUndo(const char* change);
    // The civilians of gazer points lose their binding; then the list is emptied.
    void ReleaseUnits(bool gazersOnly);
    void FindSeat();

    EMarkerMesh mBall;
    EMarkerMesh mRing;
};
