#pragma once
// The observers of traffic hazards: a failed traffic light and a blacked-out junction make
// vehicles crash inside the junction until the units repair it; a sunken accident car
// keeps its diving area until a crane lifts it; a car under a fallen tree may not be
// extinguished until the tree is lifted.

#include "Game/freeplay/observers/EFPObserver.h"
#include "re_dodeziz/string.h"

#include <string>

class ETrigger;

namespace fptraffic {
// The light's group code: its lower-cased name from the ninth character up to the first
// underscore among the ninth to eleventh characters (empty when there is none).
std::u16string GroupCode(const BLWString& lightName);
// The junction crash rule over one trigger: moving vehicles inside that run into a person
// or a vehicle. Answers the vehicles that exploded (tagged with the number).
int ApplyJunctionCrashes(ETrigger* trigger, int32_t number, bool tagHurtPersons, bool markWrecks);
// The move-collision answer inside the junction: 1 for a moving vehicle in the trigger
// whose obstacle is a vehicle or an unhurt person, else 0.
int JunctionCollisionAnswer(ETrigger* trigger, EGenericObject* moving, EGenericObject* obstacle);
} // namespace fptraffic

// Type 3: the failed traffic light (created by EFPEventTrafficLightFailure).
class EFPObserverTrafficLight : public EFPObserver {
public:
    static constexpr int32_t kType = 3;
    EFPObserverTrafficLight() : EFPObserver(kType, -1) {}
    EFPObserverTrafficLight(EGenericObject* light, ETrigger* trigger, int32_t number, float crashCountdown);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnMoveCollision(EGenericObject* moving, EGenericObject* obstacle, int info) override;
    void OnObjectUsed(EGenericObject* user, EGenericObject* object) override;

    int32_t mTriggerId = -1;
    bool mFinished = false;
    int32_t mNumber = -1;
    bool mCrashed = false;
    float mCrashCountdown = 5.0f;

private:
    // The used object is the light's controller or one of its group's lights.
    bool IsRepairTarget(const EGenericObject* object) const;
};

// Type 37: a light of a blacked-out junction.
class EFPObserverBlackout : public EFPObserver {
public:
    static constexpr int32_t kType = 37;
    EFPObserverBlackout() : EFPObserver(kType, -1) {}
    EFPObserverBlackout(EGenericObject* light, ETrigger* trigger, int32_t number);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnMoveCollision(EGenericObject* moving, EGenericObject* obstacle, int info) override;

    int32_t mTriggerId = -1;
    bool mFinished = false;
    int32_t mNumber = -1;
};

// Type 40: the bubbles of a sunken accident car and its diving area.
class EFPObserverCarAccident : public EFPObserver {
public:
    static constexpr int32_t kType = 40;
    EFPObserverCarAccident() : EFPObserver(kType, -1) {}
    EFPObserverCarAccident(int32_t eventValue, int32_t carId, int32_t roadBlockId);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override { return mFinished ? 1 : 0; }
    int OnActionFinished(const char* action, EActionInfo* info) override;

    int32_t mEventValue = -1;
    int32_t mCarId = -1;
    int32_t mRoadBlockId = -1;
    bool mFinished = false;
};

// Type 30: a vehicle trapped under a fallen tree.
class EFPObserverTumbledTree : public EFPObserver {
public:
    static constexpr int32_t kType = 30;
    EFPObserverTumbledTree() : EFPObserver(kType, -1) {}
    EFPObserverTumbledTree(EGenericObject* vehicle, EGenericObject* tree);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    bool MayRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;

    int32_t mVehicleId = -1;
    int32_t mTreeId = -1;
    bool mLifted = false;
    bool mFreed = false;
};

namespace fpobservers {
void RegisterTrafficObservers();
}
