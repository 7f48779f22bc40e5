#pragma once
// Observers that keep a damaged object dangerous until a unit deals with it: a broken
// hydrant, a live electric source that shocks passers-by, a torn power line, a meteor on a
// car, and a helicopter that flies to its crash site, crashes and wrecks what lies around.
// Repairs are "EActionUse" actions; the observers fix how long they take and what they
// restore.

#include "Game/freeplay/observers/EFPObserver.h"

#include <array>

class ParticleEffect;

// Type 21.
class EFPObserverHydrant : public EFPObserver {
public:
    static constexpr int32_t kType = 21;
    EFPObserverHydrant() : EFPObserver(kType, -1) {}
    explicit EFPObserverHydrant(EGenericObject* hydrant);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override { return mFinished ? 1 : 0; }
    int OnActionStarting(const char* action, EActionInfo* info) override;
    void OnObjectUsed(EGenericObject* user, EGenericObject* object) override;

    bool mFinished = false;
};

// Type 23.
class EFPObserverElectricShock : public EFPObserver {
public:
    static constexpr int32_t kType = 23;
    EFPObserverElectricShock() : EFPObserver(kType, -1) {}
    EFPObserverElectricShock(EGenericObject* source, float radius, int32_t number);
    ~EFPObserverElectricShock() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    void OnObjectUsed(EGenericObject* user, EGenericObject* object) override;

    bool mFinished = false;
    float mShockRadius = 0.0f;
    float mSparkTimer = 0.0f;
    // Not saved: after a load the update takes it from the source's running event.
    int32_t mNumber = -1;
    ParticleEffect* mSparks = nullptr;

private:
    void CreateSparks();
    void DestroySparks();
};

// Type 34.
class EFPObserverPowerLine : public EFPObserver {
public:
    static constexpr int32_t kType = 34;
    EFPObserverPowerLine() : EFPObserver(kType, 0) {}
    EFPObserverPowerLine(EGenericObject* intactPole, EGenericObject* brokenPole, EGenericObject* repairObject,
                         EGenericObject* cable, int32_t number, float radius);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    void OnObjectUsed(EGenericObject* user, EGenericObject* object) override;

    bool mFinished = false;
    int32_t mIntactPoleId = -1;
    int32_t mBrokenPoleId = -1;
    int32_t mRepairObjectId = -1;
    int32_t mCableId = -1;
    int32_t mNumber = -1;
    float mCheckTimer = 0.0f;
    float mShockRadius = 0.0f;
};

// Type 43.
class EFPObserverMeteorShower : public EFPObserver {
public:
    static constexpr int32_t kType = 43;
    EFPObserverMeteorShower() : EFPObserver(kType, 0) {}
    EFPObserverMeteorShower(EGenericObject* meteor, EGenericObject* vehicle);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override { return mFinished ? 1 : 0; }
    int OnActionFinished(const char* action, EActionInfo* info) override;

    int32_t mMeteorId = -1;
    int32_t mVehicleId = -1;
    bool mFinished = false;
};

// Type 32.
class EFPObserverChopperCrash : public EFPObserver {
public:
    static constexpr int32_t kType = 32;
    enum Phase : int32_t { kApproach = 0, kFalling = 1, kImpact = 2 };
    EFPObserverChopperCrash() : EFPObserver(kType, 0) {}
    EFPObserverChopperCrash(EGenericObject* crashPoint, const std::array<EGenericObject*, 3>& site,
                            EGenericObject* helicopter, float radiusMetres, int32_t number);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    int32_t mPhase = kApproach;
    float mDestructionRadius = 0.0f; // metres
    int32_t mHelicopterId = -1;
    int32_t mCrashPointId = -1;
    std::array<int32_t, 3> mSiteIds{-1, -1, -1};
    int32_t mNumber = -1;
    bool mCrashStarted = false;
    VisMatrix3x3_cl mMatrix;

private:
    void Impact(EGenericObject* helicopter);
};

namespace fpobservers {
void RegisterInstallationObservers();
}
