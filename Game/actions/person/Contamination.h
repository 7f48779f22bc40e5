#pragma once
// Contamination clouds: a plain particle object that follows a leaking source (a plain
// object or a vehicle), shows its effect while neither is held by anything, and tries
// to contaminate every person inside it in every step. The chance and the person's
// resistance are the person's own (EPerson::TryContaminate). A vehicle may be its own
// cloud: it is not moved and has no effect switched.
//
// Saved form of both after the base part:
//   int32 source | uint32 kind | float radius | bool running

#include "Game/objects/EAction.h"

class EActionContaminationBase : public EAction {
public:
    int32_t mSource = -1;
    uint32_t mKind = 0;
    float mRadius = 0.0f;
    bool mRunning = false;

    // Owner; Data0 the source, Data1 the kind, Data2 the radius, Data3 the running flag.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

protected:
    // Moves the cloud over the source (z + 50) when it stands elsewhere, and its height
    // offset to the source's height + 50 in every step.
    void Follow(EGenericObject& source);
    void SetEffect(bool on);
    // Every free, seated-nowhere person not yet contaminated within the radius (3D) of
    // the cloud, from the route finder's obstacle grid under the cloud's square.
    void Contaminate();
    void Store(EGenericObject* source, int32_t kind, float radius);
};

class EActionContaminationByObject : public EActionContaminationBase {
    Q4_ACTION_CLASS(EActionContaminationByObject)
public:
    using EAction::Init;
    // False unless the owner is a plain object and the source (when given) one too.
    bool Init(EGenericObject* owner, EGenericObject* source, int32_t kind, float radius);
    void Abort(bool) override {}
    int32_t Update() override;
};

class EActionContaminationByVehicle : public EActionContaminationBase {
    Q4_ACTION_CLASS(EActionContaminationByVehicle)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, EGenericObject* source, int32_t kind, float radius);
    int32_t Update() override;
};
