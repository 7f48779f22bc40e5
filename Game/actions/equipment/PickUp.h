#pragma once
// EActionPickUp: a person picks up a laid roadblock or barrier tape (its equipment again),
// packs up a laid jump pad, carries any other object or takes a person away (who leaves
// the game after five seconds); a wheel loader scoops an object into its bucket; any other
// vehicle loads a person or an object, a motor boat with a placeholder passenger.
//
// Saved form after the base part:
//   int32 target | int32 state | float start time | bool jump pad | bool roadblock |
//   bool first update [| float target's animation time, when the target exists] |
//   bool barrier tape
// The time is read only from archive version 278 on, and only when the target exists.

#include "Game/objects/EAction.h"

class EVehicle;

class EActionPickUp : public EAction {
    Q4_ACTION_CLASS(EActionPickUp)
public:
    static constexpr float kPersonReach = 200.0f;
    static constexpr float kJumppadReach = 70.0f;
    static constexpr float kLoaderReach = 150.0f;
    // How long the wheel loader's bucket takes before the object is in it.
    static constexpr float kScoopTime = 0.8f;
    static constexpr int kVersionAnimationTime = 278;

    using EAction::Init;
    // Refuses a missing target; an owner that is no vehicle, or a person that carries
    // someone or something; a jump pad still being blown up; a biologically contaminated
    // person.
    bool Init(EGenericObject* owner, EGenericObject* target);
    int32_t Update() override;
    // Interrupted: a wheel loader stops its bucket; a jump pad being packed up is taken
    // anyway.
    void Abort(bool interrupted) override;
    // The target and the state.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Takes the pad out of the game: no house has it any more.
    static void RemoveJumppad(EGenericObject* pad);

    int32_t mTarget = -1;
    int32_t mState = 0;
    float mStartTime = 0.0f;
    bool mFirstUpdate = true;
    bool mJumppad = false;
    bool mRoadblock = false;
    bool mBarrierTape = false;
    float mRestoreTime = -1.0f;

private:
    int32_t PersonPicksUp(EGenericObject* target);
    int32_t PickUpJumppad(EGenericObject* pad);
    int32_t PickUpWithVehicle(EVehicle* vehicle, EGenericObject* target);
    void CallOut();
};
