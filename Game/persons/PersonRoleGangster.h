#pragma once
// The gangster role: its attack values (ranges in metres), behaviour code and target.

#include "Game/persons/PersonRoleInfo.h"

#include <vector>

class PersonRoleGangster : public PersonRoleInfo {
public:
    enum Behaviour : int32_t {
        kAttackAll = 0,
        kAttackActionForce = 1,
        kGuardHostage = 2,
        kGuardPassage = 3,
        kCivilArmed = 4,
        kCivilUnarmed = 5,
        kThrowStones = 6,
        kFistfight = 7,
        kAttackSquadSmart = 8,
        kThrowMolotov = 9,
        kAttackAllSmart = 10,
        kAttackAllPersons = 11,
        kAttackPersonsNoGangster = 12,
        kDoNothing = 13,
    };
    static constexpr int32_t kMaxBehaviour = 14;

    explicit PersonRoleGangster(EPerson* person);

    PersonRoleInfo* Clone(EPerson* person) const override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file, uint32_t version) override;
    int32_t GetFirstValue() const override { return mBehaviour; }

    // Stores the code; the escape icon is shown except for "Civil armed" and "Civil
    // unarmed", which hide it.
    void SetBehaviour(int32_t code);
    int32_t GetBehaviour() const { return mBehaviour; }

    // ---- behaviours (Game/actions/person/PersonRoleGangsterBehaviour.cpp) ----
    // The step of the behaviour code, then the flight's gangster stops and the scaring of
    // civilians nearby.
    void Update() override;
    // "Civil armed" answers the speaker with its gun; every speaker makes it want to flee.
    bool OnTalkedTo(EGenericObject* speaker) override;
    // Only squad members count: a found-out "Civil armed" shoots back, any other turns to
    // see the shooter.
    bool OnShotAt(EGenericObject* shooter) override;
    // Every hostage within the shoot reach is shot (range is handed to the shot).
    void ExecuteHostages(float range);
    // The first healthy hostage of the list within reach is shot.
    void ShootHostageNear(const std::vector<EPerson*>& hostages);
    // A pistol or rifle in hand ("Attack Action Force" also counts 0x100000).
    bool IsArmed() const;

    // ---- services (PersonRoleGangsterServices.cpp) ----
    // A negotiator is no target unless this gangster attacks negotiators too.
    bool CanAttack(const EGenericObject* person) const;
    // Within half the sight angle of the heading and nothing in the line of sight.
    bool CanSee(EGenericObject* other) const;
    // The object a shot from one object towards the other hits first (along twice the
    // line), or null.
    static EGenericObject* TraceShot(EGenericObject* from, EGenericObject* to);
    // Flees when asked to; false. The second also forgets the request; true.
    bool FleeIfRequested();
    bool TakeFleeRequest();
    // Tells the running mission once that this gangster noticed the squad; true.
    bool NotifyMissionOnce();

    bool mFleeRequested = false;
    bool mMissionNotified = false;
    bool mAttacksNegotiators = false;
    float mShootCooldown = 3.0f;
    float mReactionRange = 20.0f;
    float mShootRange = 18.0f;
    float mSpread = 10.0f;
    float mShootPower = 190.0f;
    int32_t mShootFrequency = 2000;
    float mSightAngle = 360.0f;
    float mThrowRange = 20.0f;
    float mCivilsFleeRange = 30.0f;
    bool mScaresCivilians = true;
    int32_t mTargetId = -1;
    int32_t mBehaviour = kAttackActionForce;
    // Passed through by the scripts (saved from kKeptValuesVersion on): a float after the
    // sight angle and two one-byte flags.
    float mParamA = 0.0f;
    uint8_t mFlagA = 0;
    uint8_t mFlagB = 0;

private:
    // The scans by letter: 'A'-'G' the attack scans of the codes, 'H' the hostage guard.
    bool AttackScan(char scan);
    bool BusyForScan(char scan);
    bool PassesScan(char scan, Actor* candidate, float& distance);
    EGenericObject* FindScanTarget(char scan);
    void ShootAt(EGenericObject* target);
    bool GuardHostages();
    bool CivilArmedStep();
    bool FistFightStep();
    bool ThrowStep(bool molotov);
    void ScareCivilians();
    void WalkOn();
    void FollowOwnPath();
};
