#pragma once
// A unit firing at a target, shot after shot, until the target is out of reach,
// disabled, out of range or the mission stops it. The weapon follows the shooter's
// equipment: the pistol (64, and every shooter that is no person), the rifle (128; a
// sharpshooter's single aimed shot) and the machine gun fired lying down (0x100000).
// Shots are traced as lines through the engine's scene: what they meet first is hurt,
// persons near the shooter hear the shot, and the mission may veto each hit.
//
// Saved form after the base part:
//   int32 target | float shot timer | bool first shot | 3 floats shot start | 3 floats
//   shot end | float spread | float range | float power | float impulse | float shot
//   interval | bool finishing | bool same house | float current range
//   then four effects (muzzle flash, blood splash, bullet impact, second bullet impact),
//   each a bool presence flag and, when present, the effect's own form.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EPerson;
class ParticleEffect;

class EActionShoot : public EAction {
    Q4_ACTION_CLASS(EActionShoot)
public:
    // Equipment values of the three weapons.
    static constexpr int32_t kPistol = 64;
    static constexpr int32_t kRifle = 128;
    static constexpr int32_t kMachineGun = 0x100000;

    // Takes the weapon values from the console variables and makes the three hit
    // effects, idle until a hit starts them.
    EActionShoot();
    EActionShoot(const EActionShoot&) = delete;
    EActionShoot& operator=(const EActionShoot&) = delete;
    ~EActionShoot() override;

    using EAction::Init;
    // A gangster shooter takes its role's weapon values; power above 0 replaces the power
    // (the impulse keeps its value). False only when the base refuses.
    bool Init(EGenericObject* owner, EGenericObject* target, float power);
    int32_t Update() override;
    // Owner; Data0 the target; Data1-Data3 the addresses of range, power and impulse, so
    // that a mission hook may change them while the action runs.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTarget = -1;
    float mShotTimer = 0.0f;
    bool mFirstShot = true;
    VisVector_cl mShotStart{0, 0, 0};
    VisVector_cl mShotEnd{0, 0, 0};
    float mSpread;
    float mRange;
    float mPower;
    float mImpulse;
    float mShotInterval;
    bool mFinishing = false;
    bool mSameHouse = false;
    float mCurrentRange;
    ParticleEffect* mMuzzleFlash = nullptr;
    ParticleEffect* mBloodSplash = nullptr;
    ParticleEffect* mBulletImpact = nullptr;
    ParticleEffect* mBulletImpact2 = nullptr;

private:
    struct Hit;
    int32_t PistolShot(EGenericObject* target);
    int32_t RifleShot(EGenericObject* target);
    int32_t MachineGunShot(EGenericObject* target);
    // Whether a shot animation still plays; otherwise puts the shooter back in its stance.
    bool ReturnToStance();
    Hit TraceAndHit(EGenericObject* target);
    void MakeNoise(EGenericObject* hit);
    void TurnTowards(EGenericObject* target);
    void CountCivilVehicleHit(EGenericObject* hit, float damage);
    void ApproachTarget(EGenericObject* target, float kindValue);
    void ShowEffect(ParticleEffect* effect, const VisVector_cl& at, const VisMatrix3x3_cl& rotation);
    EPerson* Shooter() const;
    bool IsSquadShooter() const;
};
