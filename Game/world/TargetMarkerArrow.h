#pragma once
// A green arrow over a unit the player should look at (the historic fire fighters): shown
// in the screen rectangle it is given once it has been asked for long enough, hidden by a
// rectangle with negative sides.

#include "Game/world/screenmask.h"

#include <memory>

class EGenericObject;

class TargetMarkerArrow {
public:
    static constexpr float kDefaultDelay = 10.0f;
    static constexpr const char* kTexture = "mod:Textures/greenarrow.dds";

    // The delay is 10 seconds unless the running mission changes it.
    TargetMarkerArrow();
    ~TargetMarkerArrow();
    TargetMarkerArrow(const TargetMarkerArrow&) = delete;
    TargetMarkerArrow& operator=(const TargetMarkerArrow&) = delete;

    // Per frame, with the application's frame time.
    void Update(EGenericObject* person, float left, float top, float right, float bottom);
    // The same with the frame time given.
    void Advance(float frameTime, float left, float top, float right, float bottom);

    float GetTimer() const { return mTimer; }
    float GetDelay() const { return mDelay; }
    // Null until the arrow was first shown.
    const EScreenMask* GetMask() const { return mMask.get(); }

private:
    float mTimer = 0.0f;
    float mDelay = kDefaultDelay;
    std::unique_ptr<EScreenMaskFile> mMask;
};
