/*
 * Shows an arrow mask in a screen rectangle once enough game time has built up. Update turns the
 * frame time into a game step and Advance does the counting, hiding and drawing.
 */
#include "Game/world/EGreenArrowMarker.h"

#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"

#include <algorithm>
#include <utility>

namespace {

// A static inside the function is built on first use, so the hook can be set at any point of the
// start-up.
std::function<void(float&)>& ArrowDelayHook() {
    static std::function<void(float&)> hook;
    return hook;
}

} // namespace

EGreenArrowMarker::EGreenArrowMarker() {
    if (!GameState::Current()) return;
    if (ArrowDelayHook()) ArrowDelayHook()(mDelay);
}

void EGreenArrowMarker::SetDelayHook(std::function<void(float& delay)> hook) {
    ArrowDelayHook() = std::move(hook);
}

EGreenArrowMarker::~EGreenArrowMarker() = default;

void EGreenArrowMarker::Update(EGenericObject* /*person*/, float x1, float y1, float x2, float y2) {
    const EAppView* app = EAppView::Current();
    const float step = app && GameState::Current() ? app->GetFrameTime() * GetGameSpeed() : 0.0f;
    Advance(step, x1, y1, x2, y2);
}

void EGreenArrowMarker::Advance(float step, float x1, float y1, float x2, float y2) {
    if (x1 < 0.0f && x2 < 0.0f) {
        if (mMask) mMask->Hide();
        return;
    }
    mElapsed += std::max(0.0f, step);
    if (mElapsed < mDelay) return;
    // Held at the delay, so the time does not grow further. Hiding does not reset it, so a later
    // valid rectangle shows the arrow at once.
    mElapsed = mDelay;
    if (!mMask) mMask = std::make_unique<EScreenMaskFile>(kTexture, -2);
    mMask->Show();
    mMask->SetRect(x1, y1, x2, y2, 255, 255, 255, 255);
}
