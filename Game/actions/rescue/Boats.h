#pragma once
// The motor boat and the divers.
// - EActionEmptyBoat: a motor boat at a landing stage puts its passengers, their dogs and
//   the persons it carries onto the stage. It stops at the first passenger the stage has
//   no room for. Saved form: the base part only.
// - EActionDive: a swimming diver in a diving area goes down for a while; coming up he
//   brings up a drowned person he found (and lifts him at once) or marks a sunken object
//   with a buoy named "fgrr_signal" for the crane. An area with a buoy yields nothing.
//   Saved form after the base part:
//     float duration | int32 step | int32 found | int32 buoy | float duration (again) |
//     float timer | bool give back commands

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EPerson;
class EVehicle;
class EVirtualObject;
class EWaitingPoint;
class ParticleEffect;

class EActionEmptyBoat : public EAction {
    Q4_ACTION_CLASS(EActionEmptyBoat)
public:
    int32_t Update() override;
};

class EActionDive : public EAction {
    Q4_ACTION_CLASS(EActionDive)
public:
    enum Step : int32_t { kDive = 0, kGoingDown = 1, kUnderWater = 2, kComingUp = 3 };
    static constexpr const char* kBuoyName = "fgrr_signal";

    EActionDive();
    EActionDive(const EActionDive&) = delete;
    EActionDive& operator=(const EActionDive&) = delete;
    ~EActionDive() override;

    using EAction::Init;
    // Refuses an owner that is no person.
    bool Init(EGenericObject* owner, float seconds);
    int32_t Update() override;
    // The splash goes and the diver takes orders again.
    void Abort(bool interrupted) override;
    // Owner; Data0 found, Data1 buoy, Data2 the diving area around the diver (-1 none).
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The first area within 100 of the diver whose terrain lets divers in; null for none.
    EVirtualObject* FindDivingArea() const;

    float mDuration = 0.0f;
    int32_t mStep = kDive;
    int32_t mFoundId = -1;
    int32_t mBuoyId = -1;
    float mTimer = 0.0f;
    bool mGiveBackCommands = true;
    ParticleEffect* mSplash = nullptr;

private:
    void Splash();
    void DestroySplash();
    // What the diver finds in the area on his way up (a person, or an object he marks).
    void Search(EVirtualObject& area);
    void SetBuoy(EGenericObject& object);
};

namespace rescue {
// Where persons step off a boat at a landing stage: 0.8 of its radius back from its
// position along its direction, on the floor found from 2000 above.
VisVector_cl LandingPoint(const EWaitingPoint& stage);
// Puts a person the boat carries onto the landing stage; false (with the hint at most
// once in 10 s and the console error) when there is no room.
bool PutOnLandingStage(EVehicle& boat, EPerson& person, const EWaitingPoint& stage);
} // namespace rescue
