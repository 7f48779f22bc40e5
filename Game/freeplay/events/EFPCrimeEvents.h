#pragma once
// The crimes of single offenders: a civilian who runs amok, one who becomes a murderer, a
// rowdy who beats one passer-by after another, an arsonist, a pickpocket and a bomber.
// Each event picks its culprit (and, for most, the first victim or target), hands him an
// order and leaves an observer that scripts him; the event decides the end from the
// tallies of the persons and fires tagged with its number. All but the amok runner start
// quietly: their observer announces them when the crime becomes visible.

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EPath;

// The shape the six share: one culprit held by identifier, the score of the class's own
// key and a frequency scaled by the time of day.
class EFPCrimeEvent : public EFPEvent {
public:
    // The archive version from which the gunmen's saved forms carry their parameters.
    static constexpr int kParameterVersion = 276;
    EFPCrimeEvent(const char16_t* className, const char16_t* textId, int32_t observerType);

    void Prepare() override;
    float GetFrequency() override;
    int32_t GetScore() override;
    void CollectActors(std::vector<int32_t>& ids) const override;
    // Ends the event with the result (told to the player) and forgets the culprit.
    void Conclude(bool success);

    int32_t mCulpritId = -1;

protected:
    // The event number for a quiet start: drawn from the freeplay mission when the event
    // has none yet.
    void DrawEventNumber();
    // A culprit whose quiet start was never announced and whose observer has ended is
    // forgotten, else the event could never start again.
    void ForgetUnannouncedCulprit();
    // The dead culprit's countdown (0.9 x the cleanup "wait" minimum); true once it ran
    // out while the body lies free (not in a vehicle, held, hidden or treated).
    bool DeadCulpritExpired(EPerson* culprit);
    // The common culprit filter: unhurt, not in a house, held by nothing, in no vehicle, a
    // civilian of a civilian prototype, at a usable position (no mission areas).
    bool IsFreeCivilian(const EPerson* person);

    int32_t mObserverType;
};

class EFPRunningAmok : public EFPCrimeEvent {
public:
    EFPRunningAmok();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    float mReactionRange = 20.0f;
    float mShootRange = 18.0f;
    float mSpread = 30.0f;
    float mShootPower = 190.0f;
    float mShotDuration = 1.0f;
    float mSightAngle = 120.0f;
    float mResistanceShot = 0.5f;
};

class EFPBecomingMurderer : public EFPCrimeEvent {
public:
    EFPBecomingMurderer();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    float mMaxDistanceToVictim = 50.0f; // metres
};

class EFPRowdy : public EFPCrimeEvent {
public:
    EFPRowdy();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // An unhurt civilian near the rowdy (grid square of half-size MaxDistance, 3D distance
    // within it) of a prototype that is neither squad nor gangster, at a usable position.
    EPerson* FindVictim(EPerson* rowdy);
    bool IsVictimFor(const EPerson* rowdy, const EPerson* person);
    // Lets the previous victim flee and sends the rowdy at the new one.
    void StartFight(EPerson* rowdy, EPerson* victim);

    float mMaxDistance = 50.0f;
    float mResistance = 3.0f;
    int32_t mVictimId = -1;
};

class EFPArsonist : public EFPCrimeEvent {
public:
    EFPArsonist();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    // A house or open house near the arsonist that does not burn and has a fire object.
    EGenericObject* FindTarget(EPerson* arsonist);

    float mMaxDistance = 50.0f;
    float mTimeToNextArson = 45.0f;
};

class EFPPickpocketing : public EFPCrimeEvent {
public:
    EFPPickpocketing();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    // A civilian near the thief (grid square of half-size MaxDistance, 3D distance within
    // it), unhurt, not in a house, at a usable position; uniformly among them.
    EPerson* FindVictim(EPerson* thief);
    bool IsVictimFor(const EPerson* thief, const EPerson* person);

    float mMaxDistance = 2500.0f;
    float mArmed = 0.1f;
};

class EFPBomber : public EFPCrimeEvent {
public:
    EFPBomber();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    EPerson* FindBomber(EGenericObject* bomb);

    float mMaxDistance = 50.0f;
    float mMinBombTime = 300.0f;
    float mMaxBombTime = 900.0f;
    float mArmed = 0.1f;
    // The map's "bomb" objects by identifier; every Prepare appends (not saved).
    std::vector<int32_t> mBombs;
};

namespace fpcommon {
void RegisterCrimeEvents();
}
