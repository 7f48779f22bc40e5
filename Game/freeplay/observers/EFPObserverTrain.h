#pragma once
// The railway of a freeplay map: a train of up to ten cars that waits for the train cycle,
// runs along its path "train<suffix>", closes the level crossings in front of it while
// nothing stands on them, runs on past the path's end, stops and opens the crossings again.
// It wrecks what it runs into, holds civilians back at the crossings, and carries the
// crossings that the crossing failure puts out of order until a unit repairs a gate.

#include "Game/freeplay/observers/EFPObserver.h"
#include "re_dodeziz/string.h"

class EPerson;
class EPolygon;
class EVehicle;
class EVirtualObject;

class EFPObserverTrain : public EFPObserver {
public:
    static constexpr int32_t kType = 4;
    static constexpr int kMaxCars = 10;
    static constexpr int kSlots = 10;

    struct Crossing {
        int32_t mLight[2] = {0, 0};
        int32_t mGate[2] = {0, 0};
        int32_t mTrigger[2] = {0, 0};
        int32_t mArea[2] = {0, 0};
        bool mClosed[2] = {false, false};
        bool mFailed[2] = {false, false};
        // Both gates known: only such crossings close and open.
        bool IsComplete() const { return mGate[0] != 0 && mGate[1] != 0; }
    };

    EFPObserverTrain();
    EFPObserverTrain(EVehicle* lead, const BLWString& suffix, float cycle);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
    int OnMoveCollision(EGenericObject* moving, EGenericObject* obstacle, int info) override;
    void OnTrigger(const char* triggerName, EGenericObject* object) override;
    void OnObjectUsed(EGenericObject* user, EGenericObject* object) override;
    EGenericObject* BreakRandomCrossing() override;

    EGenericObject* GetLightA(int slot) const { return Find(slot, &Crossing::mLight, 0); }
    EGenericObject* GetLightB(int slot) const { return Find(slot, &Crossing::mLight, 1); }
    bool IsLightAFailed(int slot) const { return InSlot(slot) && mCrossings[slot].mFailed[0]; }
    bool IsLightBFailed(int slot) const { return InSlot(slot) && mCrossings[slot].mFailed[1]; }

    void Reset();
    void CheckPath();
    void AddCar(EVehicle* vehicle);
    void CollectRailwayObjects();
    void Step();
    void OpenCrossing(int slot);

    bool mFinished = false;
    BLWString mSuffix;
    float mTrainCycle = 25.0f;
    bool mRunning = false;
    int32_t mTickCounter = 0;
    int32_t mWaitStart = 0;
    int32_t mCarCount = 0;
    int32_t mCrossingCount = 0;
    VisVector_cl mTrackDirection{0, 0, 0};
    int32_t mCars[kMaxCars] = {};
    VisVector_cl mCarStart[kSlots];
    Crossing mCrossings[kSlots];
    bool mClosing = false;

private:
    // A scratch copy for reading: it marks no object (the base marks the watched one).
    struct Scratch {};
    explicit EFPObserverTrain(Scratch) : EFPObserver(kType, -1) {}
    static bool InSlot(int slot) { return slot >= 0 && slot < kSlots; }
    EGenericObject* Find(int slot, int32_t (Crossing::*member)[2], int side) const;
    EGenericObject* Object(int32_t id) const;
    bool IsCar(const EGenericObject* object) const;
    // The ground of the crossing's two gate areas and the road between them; area is the
    // first gate area (the areas' test takes one). False without both areas.
    bool CrossingGround(const Crossing& crossing, EPolygon& ground, EVirtualObject*& area) const;
    // A vehicle other than the train's own cars, or a walker, stands in one of the
    // crossing's gate areas or on the ground between them.
    bool IsCrossingTaken(const Crossing& crossing) const;
    // A person who goes on by himself: shown, on foot, not thrown down, unhurt.
    static bool IsWalkingOver(const EPerson& person);
    // The person stands on the ground of one of the railway's crossings.
    bool IsOnACrossing(const EPerson& person) const;
    // The object stands on the train's way: within the train's width of its line.
    bool IsOnTheRails(const EGenericObject& object) const;
};

namespace fpobservers {
void RegisterTrainObserver();
}
