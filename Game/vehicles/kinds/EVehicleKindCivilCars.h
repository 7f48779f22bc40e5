#pragma once
// Controllers of the civil traffic: the taxi (code 25) and the bus (26) serve the map's
// stopping points and carry the civilians waiting there, the delivery van (27) brings its
// own driver who gets out at delivery stops, and the getaway car (28) carries a gang, can
// fire a rifle from its window and swerves to a stop when its tyres are shot, after which
// the gangsters get out. Stops and persons are kept as the stopping points themselves
// (map markers that live as long as the map) and as person identifiers.
//
// Saved forms (after the vehicle's fields; nothing goes into the map file):
//   taxi        bool boarding | i32 current stop | i32 last stop | i32 boarding person
//   bus         bool boarding | i32 target count | i32 state | i32 current stop |
//               i32 last stop | i32 person
//   driver car  i32 state | i32 current stop | i32 last stop | i32 driver
//   getaway car bool stopped | bool tyres hit | i32 rifle state | rifle offset (vector3) |
//               rifle rotation (3x3) | f32 speed | f32 swerve timer | per wheel burst (2)
//               and the muzzle flash: bool present [+ effect state] | bool rifle
//               [+ wide rifle prototype path] | i32 shot target | bool crew leaves |
//               bool second crew flag
// Identifiers are -1 for none; unknown ones read back as none.

#include "Game/vehicles/kinds/EVehicleKind.h"

class EObject;
class EPerson;
class EPrototype;
class EStoppingPoint;
class ParticleEffect;

class EVehicleKindTaxi : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 25;
    EVehicleKindTaxi(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // One passenger seat, emptied.
    bool Init() override;
    bool Update() override;
    // A customer on its way in is told to stay.
    void OnDestroyed() override;
    // The first free taxi stand within 500 whose area holds the taxi, or null.
    EStoppingPoint* FindStop();

    EStoppingPoint* mCurrentStop = nullptr;
    EStoppingPoint* mLastStop = nullptr;
    bool mBoarding = false;
    int32_t mBoardingPerson = -1;
};

class EVehicleKindBus : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 26;
    EVehicleKindBus(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Eight passenger seats, emptied.
    bool Init() override;
    bool Update() override;
    void OnDestroyed() override;
    // As the taxi's for free bus stops; the stop found is taken (marked not free) until
    // the bus is 500 away from it again.
    EStoppingPoint* FindStop();

    EStoppingPoint* mCurrentStop = nullptr;
    EStoppingPoint* mLastStop = nullptr;
    bool mBoarding = false; // stored, not used by the bus's own steps
    int32_t mPerson = -1;   // the passenger getting out or in
    int32_t mState = 0;
    int32_t mTargetCount = 0;
};

class EVehicleKindDriverCar : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 27;
    EVehicleKindDriverCar(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // One seat (kept) and, unless a save game is read or this is a match client, a new
    // civilian driver seated in it.
    bool Init() override;
    bool Update() override;
    // The driver goes on as an ordinary civilian.
    void OnDestroyed() override;
    EStoppingPoint* FindStop();
    EStoppingPoint* GetCurrentStop() const { return mCurrentStop; }
    EPerson* GetDriver() const;

    EStoppingPoint* mCurrentStop = nullptr;
    EStoppingPoint* mLastStop = nullptr;
    int32_t mState = 0;
    int32_t mDriverId = -1;

private:
    // Gives the driver's role and seat the van's number once the scene has given it one.
    void LinkDriver(EPerson* driver);
};

class EVehicleKindGetawayCar : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 28;
    EVehicleKindGetawayCar(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}
    // The rifle and the three effects go with the controller.
    ~EVehicleKindGetawayCar() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The rifle step, then the tyre step.
    bool Update() override;
    // The rifle step only.
    bool UpdateOnClient() override;
    // After the swerve each query slows the car by 0.03, down to 0.
    float GetSpeed() override;
    void ReleaseResources() override;

    // The rifle made from the prototype's first child named "rifle" (a host tells its
    // clients first); false without such a child.
    bool AddRifle() override;
    bool CreateRifle(EPrototype* prototype, const VisVector_cl& offset, const VisMatrix3x3_cl& rotation);
    // Starts a shot sequence at the target: only with a rifle, none running, and outside
    // multiplayer games.
    bool StartShooting(EGenericObject* target, float damage);
    // The tyres are shot: unless the car is defective or already hit.
    void HitTyres();
    // Something breakable under the tyres on a scripted getaway bursts them the same way.
    void HitTyres(const VisVector_cl& /*position*/) override { HitTyres(); }
    // Every gangster aboard gets out and goes on as a gangster; only with crew leaves set.
    void LetGangstersOut();
    void ReleaseGangsters() override { LetGangstersOut(); }
    // The getaway's start arms the gangsters: they get out when the car stops and the
    // rifle wounds.
    void SetGangstersArmed(bool armed) override { mCrewLeaves = armed; }
    // With the bail-out flag a crash on the getaway lets the gangsters out.
    bool IsCrashFlagSet() const override { return mSecondCrewFlag; }
    void SetBailOut(bool on) { mSecondCrewFlag = on; }
    void BailOut() override { LetGangstersOut(); }
    // A vehicle rammed on the getaway takes a tenth of its full health, once a second
    // while the contact lasts.
    void RamVehicle(EVehicle* other) override;
    static constexpr float kRamDamageShare = 0.1f;
    static constexpr float kRamInterval = 1.0f;

    bool IsStopped() const { return mStopped; }
    EObject* GetRifle() const { return mRifle; }
    int32_t GetRifleState() const { return mRifleState; }

    bool mStopped = false;
    float mDamage = 0.0f;
    int32_t mTargetId = -1;
    int32_t mRifleState = 0;
    EObject* mRifle = nullptr;
    VisVector_cl mRifleOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mRifleRotation;
    float mSpeed = 0.0f;
    float mTyreTimer = 0.0f;
    ParticleEffect* mTyreEffects[2] = {nullptr, nullptr};
    ParticleEffect* mMuzzleEffect = nullptr;
    bool mTyresHit = false;
    bool mCrewLeaves = true;
    bool mSecondCrewFlag = false;
    // The vehicle rammed last and the time until it can be hit again (not saved: a loaded
    // game may hit it once more).
    int32_t mRammedId = -1;
    float mRamCooldown = 0.0f;

private:
    void RifleStep();
    void TyreStep();
    void DeleteRifle();
};
