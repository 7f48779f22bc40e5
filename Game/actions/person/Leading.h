#pragma once
// Two person actions that act on the persons and vehicles around their owner instead of
// moving it; neither ends by itself.
//
// EActionFollow: the owner leads. Every civilian (no zombie) within 250 of it that does
// not follow it yet starts to, walking up to it by path finding.
// EActionHalt: the owner (a police officer) stands in a stopping pose facing the traffic
// and every step sends a stop request (effect kind 4) to the persons (halt mode 0), the
// vehicles (1) or both (2) ahead of it within the radius.
//
// Saved forms after the base part:
//   EActionFollow  nothing
//   EActionHalt    f32 radius | 3 x f32 origin | bool pose | u32 halt mode

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EActionFollow : public EAction {
    Q4_ACTION_CLASS(EActionFollow)
public:
    // Persons only.
    bool Init(EGenericObject* owner) override;
    void Abort(bool) override {}
    // Recruits the civilians around; always 0.
    int32_t Update() override;
};

class EActionHalt : public EAction {
    Q4_ACTION_CLASS(EActionHalt)
public:
    enum HaltMode : int32_t { kHaltPersons = 0, kHaltVehicles = 1, kHaltBoth = 2 };

    using EAction::Init;
    bool Init(EGenericObject* owner, float radius, int32_t haltMode);
    // The officer goes back to its idle look (the equipment stays).
    void Abort(bool interrupted) override;
    // Pose and stop requests; always 0.
    int32_t Update() override;
    // Owner; Data0 the radius.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Turns the owner against the direction of the path nearest to the origin (paths no
    // spawn point uses count ten times their distance).
    void FaceTraffic();

    float mRadius = 0.0f;
    VisVector_cl mOrigin{0, 0, 0, 1};
    bool mPose = false;
    int32_t mHaltMode = kHaltBoth;
};
