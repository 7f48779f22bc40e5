/*
 * Counts frame time while a valid rectangle is given and then shows the arrow mask there. Update
 * supplies the application's frame time, not scaled by game speed, and Advance does the work.
 */
#include "Game/world/TargetMarkerArrow.h"

#include "Game/mission/EMission.h"
#include "Game/state/AppView.h"

TargetMarkerArrow::TargetMarkerArrow() {
    if (EMission* mission = GetRunningMission()) mission->AdjustCommandValue(mDelay);
}

TargetMarkerArrow::~TargetMarkerArrow() = default;

void TargetMarkerArrow::Update(EGenericObject* /*person*/, float left, float top, float right, float bottom) {
    const EAppView* app = EAppView::Current();
    Advance(app ? app->GetFrameTime() : 0.0f, left, top, right, bottom);
}

void TargetMarkerArrow::Advance(float frameTime, float left, float top, float right, float bottom) {
    // Hiding leaves the timer as it is, so counting resumes where it stopped.
    if (left < 0.0f && right < 0.0f) {
        if (mMask) mMask->Hide();
        return;
    }
    mTimer += frameTime;
    if (mTimer < mDelay) return;
    // The mask is made only when first needed.
    if (!mMask) mMask = std::make_unique<EScreenMaskFile>(kTexture, -2);
    mMask->SetRect(left, top, right, bottom, 255, 255, 255, 255);
    mMask->Show();
}
