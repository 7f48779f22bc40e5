#pragma once
// The police drone's search: it lifts off, climbs to 400 above the floor, looks for the
// nearest hidden gangster and flies to where it hides; within 100 it reveals the gangster
// and tells the mission, then hovers over it, following and tilting with its movement.
// Without a hidden gangster it wanders in random hops. It never finishes by itself.
//
// Saved form after the base part:
//   uint32 state | int32 gangster id | bool found | float start height | float running time

#include "Game/objects/EAction.h"

class EPerson;

class EActionFindGangster : public EAction {
    Q4_ACTION_CLASS(EActionFindGangster)
public:
    enum State : uint32_t {
        kLiftOff = 0,
        kTakeOff = 1,
        kClimbing = 2,
        kReachedHeight = 3,
        kSearch = 4,
        kApproach = 5,
        kWander = 8,
        kFirstWander = 9,
    };
    // Above the floor the drone flies at; the climb per update and its gentle start.
    static constexpr float kFlightHeight = 400.0f;
    static constexpr float kClimbStep = 8.0f;
    static constexpr float kGentleClimb = 150.0f;

    bool Init(EGenericObject* owner) override;
    // Always 0.
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    uint32_t mState = kLiftOff;
    int32_t mGangsterId = -1;
    bool mFound = false;
    float mStartHeight = 0.0f;
    float mRunningTime = 0.0f;

private:
    void Climb();
    void Search();
    void Approach();
    void Wander();
    float FloorAt(const VisVector_cl& p) const;
};
