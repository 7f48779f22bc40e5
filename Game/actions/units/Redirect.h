#pragma once
// A police officer turning back the civil traffic, and the turned vehicle.
//
// EActionRedirect (the officer): takes the traffic path nearest to it, faces the oncoming
// traffic, marks the area 100 to 300 in front of itself (800 wide) with a trigger and
// every step gives each new vehicle in it that drives towards it an EActionRedirectCar.
// It runs until the officer gets another order.
// EActionRedirectCar (the vehicle): switches to the other lane of its path, drives onto
// that lane by path finding when it is not already on it, then follows its path again.
//
// Saved forms after the base part:
//   EActionRedirect    bool first step | int32 trigger id (-1 none) | int32 count
//                      | count x int32 vehicle ids, ascending
//   EActionRedirectCar bool keep direction | bool first step | int32 node index
//                      | bool always detour (archives from version 277 on)

#include "Game/objects/EAction.h"

#include <cstdint>
#include <set>

class EPath;
class ETrigger;

class EActionRedirect : public EAction {
    Q4_ACTION_CLASS(EActionRedirect)
public:
    EActionRedirect() = default;
    EActionRedirect(const EActionRedirect&) = delete;
    EActionRedirect& operator=(const EActionRedirect&) = delete;
    // The trigger leaves the scene with the action.
    ~EActionRedirect() override;

    // A person owner plays its idle animation.
    void Abort(bool interrupted) override;
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFirstStep = true;
    ETrigger* mTrigger = nullptr;
    std::set<int32_t> mRedirected;

private:
    // The set-up of the first step; false (after its console line) ends the action.
    bool SetUp();
    void HandOut();
};

class EActionRedirectCar : public EAction {
    Q4_ACTION_CLASS(EActionRedirectCar)
public:
    // The archive version from which the always-detour flag is stored.
    static constexpr int32_t kAlwaysDetourVersion = 277;

    using EAction::Init;
    // True only for a vehicle with an assigned path that has both lanes.
    bool Init(EGenericObject* owner, bool keepDirection, bool alwaysDetour);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFirstStep = true;
    bool mKeepDirection = false;
    int32_t mNodeIndex = -1;
    bool mAlwaysDetour = false;

private:
    bool IsOnPath();
    void BuildDetour();
};
