#pragma once
// The freeplay's once-per-game introduction: no random incident (the scheduler never
// draws it, it is not in the event list) but a short cutscene with the cinema bars and a
// camera flight, after which the training guide (observer 42) walks the player through
// the first incident. The freeplay mission starts it itself in training mode.

#include "Game/freeplay/events/EFPEvent.h"

class EFPTraining : public EFPEvent {
public:
    EFPTraining();

    // The base form, then the cutscene flag and the second flag, one byte each.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Nothing is read, not even the base keys: the training keeps its constructor values.
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    float GetFrequency() override { return 0.0f; }
    int32_t GetScore() override { return 0; }
    // Cutscene, bars, cursor in the middle, the flight "cutscene" and the guide; answers 2.
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    void Update() override {}

    // The bars leave over 3 s and the cutscene ends; only once while it runs.
    void EndCutscene();
    // The opening flight is over: the guide may begin, and the cutscene ends with it (a
    // running cutscene keeps the player's camera, clicks and panels, which the guide's
    // lessons need); the end at the guide's last step then finds nothing to end.
    void EndCameraHold();
    bool IsCameraHeld() const { return mCameraHold; }
    // Set by the guide at its last step; the mission then ends the training.
    void SetGuideDone() { mGuideDone = true; }
    bool IsGuideDone() const { return mGuideDone; }

    bool mCutsceneRunning = false;
    bool mSecondFlag = false;
    // Not saved: the guide itself is not saved either, so a loaded game has neither.
    bool mCameraHold = false;
    bool mGuideDone = false;
};

namespace fpcommon {
void RegisterTrainingEvent();
}
