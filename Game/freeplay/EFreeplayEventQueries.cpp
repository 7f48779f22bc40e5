// The freeplay's answers to its events about their own runs: recent keys and the tally of
// the fire objects each event lit.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "platform/engine/vcontext.h"

namespace {

// Seconds of game time a fire tally is answered from before it is counted again.
constexpr float kEventQueriesTallyPeriod = 5.0f;

} // namespace

bool EFreeplay::IsEventKeyBlocked(const BLWString& key) const {
    for (const BLWString& recent : mRecentEvents)
        if (recent == key) return true;
    return false;
}

int32_t EFreeplay::GetBurningFireCount(int32_t eventNumber) {
    if (eventNumber < 0) return 0;
    if (mFireTallyStale || mFireTallyAge >= kEventQueriesTallyPeriod) RecountFireGroups();
    const auto it = mFireGroups.find(eventNumber);
    return it == mFireGroups.end() ? 0 : it->second.mBurning;
}

bool EFreeplay::AreFiresSaved(int32_t eventNumber) {
    if (eventNumber < 0) return false;
    if (mFireTallyStale || mFireTallyAge >= kEventQueriesTallyPeriod) RecountFireGroups();
    // Saved unless still burning, or every tagged fire either untouched or burnt away;
    // a tag without fires counts as saved.
    const auto it = mFireGroups.find(eventNumber);
    if (it == mFireGroups.end()) return true;
    const EFreeplayFireGroup& group = it->second;
    return group.mBurning == 0 && (group.mObjects == 0 || group.mPartlyBurnt > 0);
}

bool EFreeplay::IsObjectVisible(const EGenericObject* object) {
    const VisRenderContext_cl* main = object ? Vision::Contexts.GetMainRenderContext() : nullptr;
    if (!main) return false;
    float x = 0.0f, y = 0.0f;
    // A hidden object stands parked off the map: it is seen or not where it was hidden.
    const VisVector_cl& at = object->mHidden ? object->mPositionBeforeHide : object->mPosition;
    if (!main->Project2D(at, x, y)) return false;
    const float width = float(main->GetWidth()), height = float(main->GetHeight());
    return x >= -0.2f * width && x <= 1.2f * width && y >= -0.2f * height && y <= 1.2f * height;
}
