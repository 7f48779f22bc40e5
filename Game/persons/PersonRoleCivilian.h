#pragma once
// The civilian role: a behaviour code ("Normal" to "Ice Skater") and the waiting point,
// vehicle and path it uses, held by identifier.

#include "Game/persons/PersonRoleInfo.h"

class EPath;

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

    // The behaviour step (Game/actions/person/PersonRoleCivilianBehaviour.cpp): nothing while "EActionWait"
    // runs, else the step of the behaviour code.
    void Update() override;
    // The gazer's search for a place to watch from and the taxi and bus users' search for
    // their stop; true when they gave the person something to do.
    bool FindGazerSpot();
    bool FindTransportStop(int type);
    // Whether a zombie would hunt that person, and the first such person around it.
    static bool IsZombieVictim(const EPerson* zombie, EPerson* candidate);
    EPerson* FindZombieVictim();
    // Civilians leave a waiting point that is switched off or removed.
    static void InstallReleaser();
    // The free play's ice-skating time ("TimeOnIce", seconds); 920 while none is installed.
    static void SetTimeOnIceSource(float (*source)());

    void SetBehaviour(int32_t code);
    int32_t GetBehaviour() const { return mBehaviour; }
    bool IsOnIce() const { return mBehaviourState == 2; }
    // A gazer with both gaze values set: a spot to watch from, and standing at it.
    bool IsGazing() const { return mBehaviour == kGazer && mWaitingPointLink >= 0 && mAtWaitingPoint; }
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

private:
    void GazerStep();
    void ReleaseGazerSpot();
    bool TransportUserStep(int type);
    void DriverStep();
    void PanicStep();
    void ZombieStep();
    void IceSkaterStep();
    EPath* NearestPathWithin(const char* prefix, float reach);
};
