#pragma once
// The observers of the crowd incidents. The demonstration observer recruits passers-by
// around its leader into a protest that curses, chants, throws bottles once it is big
// and turns violent when the police strike; the riot mob and the punch fest observers
// grow their crowd around every member, the mob riots and throws bottles at police cars
// and houses, the brawl's members pick opponents and fight them.

#include "Game/freeplay/observers/EFPObserver.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <vector>

class EPerson;
class EFPDemonstration;
class EFPRiotMob;
class EFPPunchFest;

class EFPObserverDemonstration : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 11;
    static constexpr int32_t kNever = 268435455; // the molotov timer that never runs out

    struct Demonstrant {
        int32_t person = -1;
        int32_t molotovTimer = kNever;
        int32_t calmDown = -1;
        int32_t injuryIndex = -1;
        bool fighting = false;
        int32_t path = 0;
        BLWString pathName;
        // Marked for removal during a walk over the crowd.
        bool removed = false;
    };

    EFPObserverDemonstration();
    EFPObserverDemonstration(EPerson* leader, int32_t target, int32_t area);
    ~EFPObserverDemonstration() override;

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnActionInterrupted(const char* action, EActionInfo* info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Sends the person to the gathering area to curse at the target.
    void Curse(EPerson* person);
    void ReleaseDemonstrant(Demonstrant& record);
    void ReleaseAll();
    void UpdateVoices();
    // The crowd's size without the records marked during a walk.
    int GetCrowdSize() const { return mCrowdSize; }

    bool mFinished = false;
    bool mAnnounced = false;
    bool mRecruiting = false;
    bool mCrowdComplete = false;
    int32_t mLeaderInjuryIndex = -1;
    int32_t mLeaderCalmDown = -1;
    int32_t mTarget = -1;
    int32_t mArea = -1;
    std::map<int32_t, Demonstrant> mCrowd;
    int32_t mManVoice = -1;
    int32_t mWomanVoice = -1;
    int32_t mCrowdVoice = -1;
    int32_t mWaitingPoint = -1;

private:
    void RemoveRecord(int32_t person);
    void PurgeRemoved();
    void Recruit(EPerson* leader, EFPDemonstration& event);
    bool WalkRecord(Demonstrant& record, EPerson* leader, EFPDemonstration& event);

    int mCrowdSize = 0;
    bool mWalking = false;
};

class EFPObserverRiotMob : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 12;

    EFPObserverRiotMob();
    EFPObserverRiotMob(EPerson* first, int32_t area);
    ~EFPObserverRiotMob() override;

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The first vehicle of a type from 1 to 24 within 1500 units of the member, else a
    // random house or open house there; null when none.
    static EGenericObject* FindThrowTarget(EPerson* member);

    bool mFinished = false;
    int32_t mArea = -1;
    bool mArrived = false;
    bool mStarted = false;
    std::vector<int32_t> mMembers;
    float mTimer = -1.0f;
};

class EFPObserverPunchFest : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 13;

    struct Fighter {
        int32_t person = -1;
        float pause = 0.0f;
        int32_t opponent = -1;
    };

    EFPObserverPunchFest();
    EFPObserverPunchFest(EPerson* first, int32_t area);
    ~EFPObserverPunchFest() override;

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The best opponent for the fighter within 1500 units, or null.
    EPerson* ChooseOpponent(EPerson* fighter, EFPPunchFest& event);

    bool mFinished = false;
    int32_t mArea = -1;
    bool mArrived = false;
    bool mStarted = false;
    std::vector<Fighter> mMembers;
    float mTimer = 0.0f;
};

namespace fpobservers {
void RegisterCrowdObservers();
}
