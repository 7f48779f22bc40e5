#pragma once
// The observers of single offenders: the pickpocket, the gunman running amok, the
// murderer, the rowdy, the arsonist, the bomber and his bombs, the saboteur, the sniper
// and the missing person. Each watches its person (or bomb), announces its event when the
// crime becomes visible, finds the next victim or target and finishes once the person is
// caught, hurt, gone or has escaped.
//
// Saved bodies after the base fields:
//   pickpocket (0), murderer (17), bomber (18), amok (19), missing person (25): finished
//   bomb (5)       finished | announce on start
//   rowdy (6)      finished | retarget | report pending | i32 retarget delay (ticks)
//   arsonist (9)   finished | i32 target fire | f32 arson countdown | report pending
//   saboteur (22)  finished | f32 SaboteurTime | f32 WaitTime | f32 countdown | i32 target
//                  | f32 time till explosion | report pending | i32 sabotaged (version 290+)
//   sniper (24)    finished | f32 ActionRange | f32 ShootRange | f32 CivilsFleeRange

#include "Game/freeplay/observers/EFPObserver.h"

#include <cstdint>
#include <map>

class EPerson;

// The observers whose saved body is the base and one finished flag.
class EFPFinishedFlagObserver : public EFPObserver {
public:
    EFPFinishedFlagObserver(int32_t typeId, int32_t watchedId) : EFPObserver(typeId, watchedId) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFinished = false;
};

class EFPObserverPickpocket : public EFPFinishedFlagObserver {
public:
    static constexpr int32_t kType = 0;
    explicit EFPObserverPickpocket(int32_t thief = -1) : EFPFinishedFlagObserver(kType, thief) {}
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
};

class EFPObserverRunningAmok : public EFPFinishedFlagObserver {
public:
    static constexpr int32_t kType = 19;
    explicit EFPObserverRunningAmok(int32_t runner = -1) : EFPFinishedFlagObserver(kType, runner) {}
    int Update() override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
};

class EFPObserverMurderer : public EFPFinishedFlagObserver {
public:
    static constexpr int32_t kType = 17;
    explicit EFPObserverMurderer(int32_t murderer = -1) : EFPFinishedFlagObserver(kType, murderer) {}
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
};

class EFPObserverRowdy : public EFPObserver {
public:
    static constexpr int32_t kType = 6;
    static constexpr int32_t kRetargetDelay = 20;
    explicit EFPObserverRowdy(int32_t rowdy = -1) : EFPObserver(kType, rowdy) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;

    bool mFinished = false;
    bool mRetarget = false;
    bool mReportPending = true;
    int32_t mRetargetDelay = 0;
};

class EFPObserverArsonist : public EFPObserver {
public:
    static constexpr int32_t kType = 9;
    explicit EFPObserverArsonist(int32_t arsonist = -1) : EFPObserver(kType, arsonist) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;

    bool mFinished = false;
    int32_t mTargetFireId = -1;
    float mCountdown = 1.0f;
    bool mReportPending = true;
};

class EFPObserverBomber : public EFPFinishedFlagObserver {
public:
    static constexpr int32_t kType = 18;
    explicit EFPObserverBomber(int32_t bomber = -1) : EFPFinishedFlagObserver(kType, bomber) {}
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
};

class EFPObserverBomb : public EFPObserver {
public:
    static constexpr int32_t kType = 5;
    // Defusing takes this long, whatever the unit.
    static constexpr float kDefuseSeconds = 10.0f;
    explicit EFPObserverBomb(int32_t bomb = -1, bool announceOnStart = false)
        : EFPObserver(kType, bomb), mAnnounceOnStart(announceOnStart) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    void OnObjectUsed(EGenericObject* user, EGenericObject* object) override;

    bool mFinished = false;
    bool mAnnounceOnStart = false;
};

class EFPObserverSaboteur : public EFPObserver {
public:
    static constexpr int32_t kType = 22;
    // The archive version from which the sabotage count is saved.
    static constexpr int kCountVersion = 290;
    EFPObserverSaboteur(int32_t saboteur = -1, float saboteurTime = 0.0f, float waitTime = 0.0f,
                        float timeTillExplosion = 0.0f)
        : EFPObserver(kType, saboteur), mSaboteurTime(saboteurTime), mWaitTime(waitTime),
          mTimeTillExplosion(timeTillExplosion) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;

    // A vehicle the saboteur may disable.
    static bool IsTargetVehicle(const EGenericObject* object);

    bool mFinished = false;
    float mSaboteurTime = 0.0f;
    float mWaitTime = 0.0f;
    float mCountdown = 0.1f;
    int32_t mTargetVehicleId = -1;
    float mTimeTillExplosion = 0.0f;
    bool mReportPending = true;
    int32_t mSabotaged = 0;
    // How far the vehicle was when he last set off for it (-1: not on his way); not saved, a
    // loaded game gives his walk one more try.
    float mLookDistance = -1.0f;
    // What a walk must bring him nearer by to count.
    static constexpr float kNoProgress = 10.0f;
    // How often he gives up a vehicle he could not reach before he no longer tries it.
    static constexpr int kTriesPerVehicle = 2;
    // The vehicles he walked to in vain, by identifier, and how often (not saved: a loaded
    // game lets him try them again).
    std::map<int32_t, int> mGivenUp;

private:
    void Reset();
    // No vehicle left that he might reach: he goes his way (see the definition).
    void Leave(EPerson* saboteur);
};

class EFPObserverSniper : public EFPObserver {
public:
    static constexpr int32_t kType = 24;
    static constexpr int32_t kRifle = 128;
    EFPObserverSniper(int32_t sniper = -1, float actionRange = 0.0f, float shootRange = 0.0f,
                      float civilsFleeRange = 0.0f)
        : EFPObserver(kType, sniper), mActionRange(actionRange), mShootRange(shootRange),
          mCivilsFleeRange(civilsFleeRange) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    bool OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint) override;

    bool mFinished = false;
    float mActionRange = 0.0f;
    float mShootRange = 0.0f;
    float mCivilsFleeRange = 0.0f;
};

class EFPObserverMissingPerson : public EFPFinishedFlagObserver {
public:
    static constexpr int32_t kType = 25;
    explicit EFPObserverMissingPerson(int32_t person = -1) : EFPFinishedFlagObserver(kType, person) {}
    int Update() override;
};

namespace fpobservers {
void RegisterOffenderObservers();
}
