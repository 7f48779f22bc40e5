#pragma once
// The observers of the dogs the dog incidents let loose: each picks or follows its dog's
// victims, reacts to the bite's start, end and interruption, turns a shot dog on its
// shooter, lets a wounded dog die and disappear, and ends when the dog is gone.
//
// Saved forms after the base:
//   rabid dog (10)    bool finished | bool retarget | f32 removal countdown | i32 retarget
//                     delay | bool report pending | bool attacking | f32 search radius
//   hydrophobia (41)  bool finished | bool retarget | f32 removal countdown | f32 search
//                     radius | i32 current victim
//   savage dogs (33)  bool finished | bool leaving | bool retarget | f32 removal countdown
//                     | i32 wait count | i32 stuck count | i32 current target

#include "Game/freeplay/observers/EFPObserver.h"

class EPerson;

// The skeleton the three share: the watched dog's first checks and its death.
class EFPDogObserver : public EFPObserver {
public:
    EFPDogObserver(int32_t typeId, int32_t dogId) : EFPObserver(typeId, dogId) {}

    bool mFinished = false;
    bool mRetarget = false;
    float mRemovalCountdown = 0.0f;

protected:
    // 1 the observer ends, 0 go on, -1 the dog is wounded and dying (nothing else this
    // step). victimId's person resumes its way while the dog lies dying.
    int UpdateDog(EPerson*& dog, int32_t victimId, bool resetFleeing);
};

class EFPObserverRabidDog : public EFPDogObserver {
public:
    // The dog is marked on the HUD only from the announcement on.
    explicit EFPObserverRabidDog(int32_t dogId = -1, float searchRadius = 0.0f);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
    bool OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint) override;

    int32_t mRetargetDelay = 0;
    bool mReportPending = true;
    bool mAttacking = false;
    float mSearchRadius = 0.0f;
};

class EFPObserverHydrophobia : public EFPDogObserver {
public:
    explicit EFPObserverHydrophobia(int32_t dogId = -1, int32_t victimId = -1, float searchRadius = 0.0f);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;

    float mSearchRadius = 0.0f;
    int32_t mVictimId = -1;
};

class EFPObserverSavageDogs : public EFPDogObserver {
public:
    explicit EFPObserverSavageDogs(int32_t dogId = -1, int32_t targetId = -1);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
    bool OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint) override;

    bool mLeaving = false;
    int32_t mWaitCount = 0;
    int32_t mStuckCount = 0;
    int32_t mTargetId = -1;

private:
    void Leave(EPerson* dog);
    bool mInInterrupt = false;
};

namespace fpobservers {
void RegisterDogObservers();
}
