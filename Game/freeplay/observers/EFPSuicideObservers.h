#pragma once
// The observers of the suicide incidents: they notice the person's arrival at the water or
// on the track, stage the act, and react to negotiators, arresting officers and jump pads.
//
// Saved forms after the base: drowning bool finished; track bool finished | f32 give-up
// countdown; window bool finished | f32 jump countdown.

#include "Game/freeplay/observers/EFPObserver.h"

class EPerson;

class EFPObserverSuicideDrowning : public EFPObserver {
public:
    explicit EFPObserverSuicideDrowning(int32_t personId = -1);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;

    bool mFinished = false;
};

class EFPObserverSuicideTrack : public EFPObserver {
public:
    explicit EFPObserverSuicideTrack(int32_t personId = -1);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;

    bool mFinished = false;
    float mGiveUpCountdown = 0.0f;
};

class EFPObserverSuicideWindow : public EFPObserver {
public:
    // Opens the entrance door of the person's open house; the countdown starts at the
    // window event's WaitingTime.
    explicit EFPObserverSuicideWindow(int32_t personId);
    EFPObserverSuicideWindow();
    // Closes that door again.
    ~EFPObserverSuicideWindow() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    int OnActionStarting(const char* action, EActionInfo* info) override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int32_t GetStandingHouseId() const override;

    bool mFinished = false;
    float mJumpCountdown = 0.0f;
    // The house whose door was opened (not saved: a loaded observer takes the person's).
    int32_t mDoorHouseId = -1;
};

namespace fpobservers {
void RegisterSuicideObservers();
}
