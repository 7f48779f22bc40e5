#pragma once
// The freeplay training guide: thirteen numbered hints, each with its spoken version,
// that walk a new player through the first incident. A hint that only explains pauses
// the game until the player closes it; a hint that asks for something (look at the
// incident, open the vehicle browser, pick the unit "rw", fill three crew slots, order
// it, send it off) stays open until the player has done it. The guide starts once the
// training event's opening flight is over. It is not saved: a loaded game has no guide.

#include "Game/freeplay/observers/EFPObserver.h"

#include <cstdint>

class EFPTraining;

class EFPObserverTraining : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 42;
    static constexpr int32_t kLastStep = 12;
    // Hints 7 to 10 sit lower, below the panels they talk about.
    static constexpr float kLoweredHintOffset = 280.0f;

    EFPObserverTraining();
    explicit EFPObserverTraining(int32_t eventNumber);
    ~EFPObserverTraining() override;

    // Nothing is written or read.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;
    // A move of a vehicle of type 7 (the unit the guide has the player send) closes the
    // hint and goes on by one step.
    int OnActionStarting(const char* action, EActionInfo* info) override;

    // "ID_FREEPLAY_TUTORIAL_" and the hint number (step + 1) in two digits.
    static BLWString GetHintTextId(int32_t step);
    static BLWString GetHintVoice(int32_t step);
    // The sphere test of the main view's frustum.
    static bool IsPositionInView(const VisVector_cl& position);

    int32_t mEventNumber = -1;
    bool mWaitingForStart = true;
    int32_t mStep = 0;
    bool mHintClosed = false;
    bool mShown[kLastStep + 1] = {};
    // First-tick markers of steps 3, 5, 6, 8 and 9, and the pointer lesson's marker of
    // step 9 (set while its panels are still held).
    bool mStep3First = true, mStep5First = true, mStep6First = true, mStep8First = true, mStep9First = true;
    bool mStep9Held = true;
    // The brawl started for step 3, and where it is.
    bool mIncidentStarted = false;
    VisVector_cl mEventPosition{0, 0, 0, 1};
    int32_t mHintSound = -1;
    // The hint on screen paused the game.
    bool mPausedByHint = false;

private:
    // Shows the step's hint once (pausing when asked); once shown and closed by the
    // player, resumes the game and goes on.
    void ShowHint(int32_t step, bool pause);
    void Advance();
    void ResumeIfPaused();
    void StartIncident();
    static EFPTraining* GetTrainingEvent();
};

namespace fpobservers {
void RegisterTrainingObserver();
}
