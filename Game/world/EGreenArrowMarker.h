#pragma once
// A green arrow over a unit the player should look at (the historic fire fighters): shown
// in the screen rectangle it is given once it has been asked for long enough, hidden by a
// rectangle with negative sides.

#include "Game/world/screenmask.h"

#include <functional>
#include <memory>

class EGenericObject;

class EGreenArrowMarker {
public:
    static constexpr float kDefaultDelay = 10.0f;
    static constexpr const char* kTexture = "mod:Textures/greenarrow.dds";

    // The delay is 10 seconds unless the running mission changes it.
    EGreenArrowMarker();
    // How the running mission changes a new arrow's delay: the start-up installs it with
    // the missions (without it the delay stays).
    static void SetDelayHook(std::function<void(float& delay)> hook);
    ~EGreenArrowMarker();
    EGreenArrowMarker(const EGreenArrowMarker&) = delete;
    EGreenArrowMarker& operator=(const EGreenArrowMarker&) = delete;

    // Per frame, with this frame's game time step (the frame time at the game's speed).
    void Update(EGenericObject* person, float x1, float y1, float x2, float y2);
    // The same with the step given.
    void Advance(float step, float x1, float y1, float x2, float y2);

    float GetElapsed() const { return mElapsed; }
    float GetDelay() const { return mDelay; }
    // Null until the arrow was first shown.
    const EScreenMask* GetMask() const { return mMask.get(); }

private:
    std::unique_ptr<EScreenMaskFile> mMask;
    float mElapsed = 0.0f;
    float mDelay = kDefaultDelay;
};
