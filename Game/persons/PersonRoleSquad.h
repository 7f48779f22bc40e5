#pragma once
// The role of a rescue-squad member (fire fighter, police, rescue, technical relief,
// historic fire fighter) and of the squad's rescue dogs.

#include "Game/persons/PersonRoleInfo.h"

class ParticleEffect;
class VisBaseEntity_cl;

class PersonRoleSquad : public PersonRoleInfo {
public:
    enum SquadType : int32_t {
        kNone = 0,
        kFireFighter = 1,
        kPolice = 2,
        kRescue = 3,
        kTechnical = 4,
        kHistoricFireFighter = 5,
    };
    static constexpr int32_t kMaxSquadType = 5;

    PersonRoleSquad(EPerson* person, int32_t squadType);
    ~PersonRoleSquad() override;

    PersonRoleInfo* Clone(EPerson* person) const override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file, uint32_t version) override;
    int32_t GetFirstValue() const override { return mSquadType; }

    // Metres; the historic fire fighters' automatic extinguishing reach (times 50).
    static void SetHistoricExtinguishRange(float metres) { s_historicExtinguishRange = metres; }
    static float GetHistoricExtinguishRange() { return s_historicExtinguishRange; }

    int32_t mSquadType;
    int32_t mDogState = 0;
    bool mSendPending = false;
    int32_t mDogTargetId = -1;
    float mBarkTimer = 0.0f;
    VisMatrix3x3_cl mSendRotation;
    int32_t mBarkSample = -1;
    int32_t mSearchSample = 1;
    bool mAutoExtinguish = true;
    bool mWaterJetActive = false;
    void* mWaterJet = nullptr; // the role's own water jet, when the jets exist
    VisVector_cl mWaterJetTarget{0, 0, 0, 1};
    int32_t mWaterJetTargetId = -1;
    ParticleEffect* mExtinguishEffect = nullptr;
    bool mExtinguishEffectActive = false;
    float mWaterJetTimer = 20.0f;
    void* mHistoricMarker = nullptr; // the green target arrow, when markers exist
    bool mHandEntitiesActive = false;
    VisBaseEntity_cl* mRightHandEntity = nullptr;
    VisBaseEntity_cl* mLeftHandEntity = nullptr;
    int32_t mHandSample = 0;
    float mDogRange = 1000.0f;

private:
    static inline float s_historicExtinguishRange = 5.5f;
};
