#pragma once
// Medical care of persons.
//
// EActionCheckVictim: a unit kneels beside a person, examines it for a fixed time and
// stands up again. It may not be interrupted. Saved form after the base part:
//   int32 victim | int32 state | float duration | float elapsed
//   (order: victim, duration, state, elapsed)
//
// EActionTreatPerson: the treatment itself. A stretcher bearer kneels and keeps the
// victim stable (1.2 times its injured life drain) and calls for a doctor at half life;
// every other healer puts a first-aid case down, treats, defibrillates the critical and
// the dead and may go on to the next patient. Saved form after the base part:
//   int32 victim | int32 state | int32 case object | float defibrillation time (from
//   archive 258) | bool first aid only, bool chain (both from archive 264) | bool reported

#include "Game/objects/EAction.h"

class EPerson;

class EActionCheckVictim : public EAction {
    Q4_ACTION_CLASS(EActionCheckVictim)
public:
    enum State : int32_t { kStart = 0, kKneeling = 1, kExamining = 2, kStandingUp = 3 };
    static constexpr float kMaxDistance = 100.0f;

    EActionCheckVictim();

    using EAction::Init;
    // Refuses a null victim and an owner that is not a person.
    bool Init(EGenericObject* owner, EGenericObject* victim, float duration);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // The victim's identifier and the duration.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVictimId = -1;
    float mDuration = 5.0f;
    int32_t mState = kStart;
    float mElapsed = 0.0f;
};

class EActionTreatPerson : public EAction {
    Q4_ACTION_CLASS(EActionTreatPerson)
public:
    enum State : int32_t {
        kStart = 0,
        kPuttingCaseInjured = 1,
        kCasePlacedInjured = 2,
        kPuttingCaseStanding = 3,
        kCasePlacedStanding = 4,
        kKneelingInjured = 5,
        kKneelingAtCase = 6,
        kPackingUp = 7,
        kStandingUp = 8,
        kStandingTreatment = 9,
        kTreatingInjured = 10,
        kDefibrillating = 11,
        kBearerKneeling = 12,
        kBearerGettingUp = 13,
        kFinished = 14,
    };
    static constexpr float kReach = 50.0f;
    static constexpr float kDefibrillationTime = 20.0f;
    static constexpr float kDefibrillationGain = 3.0f;
    static constexpr float kBearerFactor = 1.2f;
    // The equipment code of the first-aid case a healer carries.
    static constexpr int32_t kEquipmentCase = 1024;
    // The archive versions that added the defibrillation time and the two flags.
    static constexpr int kVersionDefibTime = 258;
    static constexpr int kVersionFlags = 264;

    EActionTreatPerson() = default;
    ~EActionTreatPerson() override;

    using EAction::Init;
    // Refuses a null victim and an owner that is not a person; marks the victim as
    // assigned to the owner.
    bool Init(EGenericObject* owner, EGenericObject* victim, bool firstAidOnly, bool chain);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // The victim's identifier and the state.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t UpdateStretcherBearer(EPerson* owner, EPerson* victim);
    int32_t UpdateHealer(EPerson* owner, EPerson* victim);
    // Puts the first-aid case object down in front of the owner.
    void PlaceCase();
    void RemoveCase();
    void StartDefibrillator();
    void StopDefibrillator();

    int32_t mVictimId = 0;
    int32_t mState = kStart;
    int32_t mCaseId = -1;
    float mDefibrillationTime = kDefibrillationTime;
    bool mFirstAidOnly = false;
    bool mChain = false;
    bool mReported = false;

private:
    int32_t TreatInjured(EPerson* owner, EPerson* victim);
    int32_t Defibrillate(EPerson* owner, EPerson* victim);
    int32_t StandingTreatment(EPerson* owner, EPerson* victim);
    void PlayOnCase(const char* animation);
    bool mDefibrillatorOn = false;
};
