#pragma once
// The civilian role: a behaviour code ("Normal" to "Ice Skater") and the waiting point,
// vehicle and path it uses, held by identifier.

#include "Game/persons/PersonRoleInfo.h"

class PersonRoleCivilian : public PersonRoleInfo {
public:
    enum Behaviour : int32_t {
        kNormal = 0,
        kGazer = 1,
        kHostage = 2,
        kTaxiUser = 3,
        kBusUser = 4,
        kDriver = 5,
        kPanic = 6,
        kZombie = 7,
        kIceSkater = 8,
    };
    static constexpr int32_t kMaxBehaviour = 8;

    PersonRoleCivilian(EPerson* person, int32_t behaviour);
    // Takes the person off its waiting point.
    ~PersonRoleCivilian() override;

    PersonRoleInfo* Clone(EPerson* person) const override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file, uint32_t version) override;
    int32_t GetFirstValue() const override { return mBehaviour; }

    void SetBehaviour(int32_t code);
    int32_t GetBehaviour() const { return mBehaviour; }
    bool IsOnIce() const { return mBehaviourState == 2; }
    // Null leaves the point; a gazer leaving its point walks its standard path again.
    void SetWaitingPoint(Actor* point);
    // Takes the person off the list of the waiting point it uses.
    void LeaveWaitingPoint();

    int32_t mWaitingPointLink = -1; // the waiting point in use, by identifier
    bool mAtWaitingPoint = false;
    int32_t mBehaviourState = 0;
    int32_t mVehicleId = -1;
    int32_t mPathId = -1;
    float mSkateTimer = 0.0f;
    float mSkateSpeed = 920.0f;
    bool mSkateFlag = true;
    int32_t mBehaviour;
};
