/*
 * Runs a traffic light blackout in two timed phases. Preparation pairs each usable traffic light
 * with the triggers that match its name, and a start begins the first countdown, during which the
 * lights still work. When it runs out the paired lights go dark and their triggers are reserved.
 * After the second countdown the lights return, and the hurt persons and burning vehicles counted
 * under the event's number decide the outcome. mWaiting tells the phases apart, while mBlocked
 * keeps the event from starting.
 */
#include "Game/freeplay/events/EFPTrafficChaos.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"

#include <cstdio>

EFPTrafficChaos::EFPTrafficChaos() : EFPEvent(BLWString(u"EFPTrafficChaos")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_TRAFFIC_JAM";
}

bool EFPTrafficChaos::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mFirstCountDown);
    archive.Write(mSecondCountDown);
    archive.Write(mFirstRemaining);
    archive.Write(mSecondRemaining);
    fpcommon::WriteIdPairs(archive, mLightPairs);
    return true;
}

bool EFPTrafficChaos::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float values[4] = {};
    // The four floats are read in the order SerializeTo writes them, and members are set only once
    // the pairs have been read as well.
    for (float& v : values) archive.Read(v);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (archive.IsDamaged() || !fpcommon::ReadIdPairs(archive, pairs)) return false;
    mFirstCountDown = values[0];
    mSecondCountDown = values[1];
    mFirstRemaining = values[2];
    mSecondRemaining = values[3];
    mLightPairs = std::move(pairs);
    return true;
}

// Takes up to three characters from the ninth on and keeps what stands before an underscore. If
// the part after the first eight characters is "12_a", the cut is "12_" and the result
// "traffic12". Without an underscore among those three, or with a name of eight characters or
// fewer, the result is plain "traffic".
std::string EFPTrafficChaos::GetTriggerName(const BLWString& lightName) {
    const std::string lower = fpnamed::LowerName(lightName);
    const std::string cut = lower.size() > 8 ? lower.substr(8, 3) : std::string();
    const size_t underscore = cut.find('_');
    return "traffic" + (underscore == std::string::npos ? std::string() : cut.substr(0, underscore));
}

void EFPTrafficChaos::Prepare() {
    mWaiting = true;
    mBlocked = false;
    mSecondAccumulator = 0.0f;
    EFPEvent::Prepare();
    EScene* scene = GetScene();
    bool anyLight = false;
    if (scene) {
        // The triggers by lower-cased name, so that each light's join is one lookup.
        std::vector<std::pair<std::string, int32_t>> triggers;
        for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n))
            if (Actor* trigger = n->GetValue())
                triggers.emplace_back(fpnamed::LowerName(trigger->GetName()), trigger->GetID());
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
            EGenericObject* light = n->GetValue() ? n->GetValue()->AsGameObject() : nullptr;
            if (!light || light->GetType() != kActorObject || !light->HasTrafficLights()) continue;
            if (!IsPositionUsable(light->mPosition, false)) continue;
            // Set before the triggers are searched, so one usable light is enough to keep the
            // event unblocked, even if no trigger matches it.
            anyLight = true;
            const std::string wanted = GetTriggerName(light->GetName());
            // There is no early exit: a light gets one pair for every trigger of the wanted name.
            for (const auto& [name, id] : triggers)
                if (name == wanted) mLightPairs.emplace_back(light->GetID(), id);
        }
    }
    if (!anyLight) mBlocked = true;
}

int EFPTrafficChaos::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mBlocked) return 0;
    fpnamed::TakeNumber(*this);
    if (!mLightPairs.empty()) {
        // A light with several triggers has several pairs and is drawn more often. With no pairs,
        // or if the light is gone, position keeps the caller's value.
        const auto& pair = mLightPairs[size_t(os::rand()) % mLightPairs.size()];
        EScene* scene = GetScene();
        if (EGenericObject* light = scene ? scene->FindObject(pair.first) : nullptr)
            position = light->mPosition;
    }
    if (!mWaiting) return 0;
    SetRunning();
    return 2;
}

bool EFPTrafficChaos::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mFirstCountDown = 120.0f;
        mSecondCountDown = 180.0f;
    }
    const bool first = ReadFloatValue(element, "firstCountDown", mFirstCountDown);
    const bool second = ReadFloatValue(element, "secondCountDown", mSecondCountDown);
    // Both countdowns are set back to their full length on every load, whether or not reset was
    // asked for.
    mFirstRemaining = mFirstCountDown;
    mSecondRemaining = mSecondCountDown;
    return base && first && second;
}

int32_t EFPTrafficChaos::GetScore() {
    return fpnamed::ClassScore(*this);
}

void EFPTrafficChaos::ShowCountdown(float remaining) {
    // Fractions are cut off, so 125.9 shows as "02:05". Minutes are not carried into hours.
    const int seconds = int(remaining);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    if (EMissionDisplay* display = GetMissionDisplay()) display->SetCountdownText(text);
}

void EFPTrafficChaos::Update() {
    if (!IsRunning()) return;
    mHiddenWorthCounts = true;
    const Game* game = Game::Current();
    // Step times are gathered until at least a second has passed, then the whole sum is
    // subtracted, so the part above one second is not lost. With steps of 0.3 the fourth makes
    // 1.2, and 120 drops to 118.8, shown as "01:58". Without a game a step counts as 0.05.
    mSecondAccumulator += game ? game->GetStepTime() : 0.05f;
    if (mWaiting) {
        if (mSecondAccumulator >= 1.0f) {
            mFirstRemaining -= mSecondAccumulator;
            mSecondAccumulator = 0.0f;
            ShowCountdown(mFirstRemaining);
        }
        // The remaining time changes only in the block above, which also empties the accumulator,
        // so the second phase starts its count from zero.
        if (mFirstRemaining < 0.0f) {
            mWaiting = false;
            SwitchLightsOff();
        }
        return;
    }
    if (mSecondAccumulator >= 1.0f) {
        mSecondRemaining -= mSecondAccumulator;
        ShowCountdown(mSecondRemaining);
        mSecondAccumulator = 0.0f;
    }
    if (!(mSecondRemaining < 0.0f)) return;
    SwitchLightsOn();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    const int32_t number = GetSequenceNumber();
    // Two or more hurt persons fail the event whatever the vehicles do. With at most one hurt, up
    // to two burning vehicles still pass and a third fails it. Without a running freeplay nothing
    // can be counted and the event succeeds.
    if (freeplay && freeplay->CountHurtPersons(number) > 1) {
        Finish(false, true);
    } else if (!freeplay || freeplay->CountBurningVehicles(number) <= 2) {
        // After a success Start returns 0 until Prepare clears the flag again. A failure leaves it
        // clear, so the event can come back.
        mBlocked = true;
        Finish(true, true);
    } else {
        Finish(false, true);
    }
    // Restores the state Start expects: it refuses to run unless mWaiting is set.
    mSecondRemaining = mSecondCountDown;
    mFirstRemaining = mFirstCountDown;
    mWaiting = true;
}

void EFPTrafficChaos::SwitchLightsOff() {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return;
    for (const auto& [lightId, triggerId] : mLightPairs) {
        EGenericObject* light = scene->FindObject(lightId);
        auto* trigger = static_cast<ETrigger*>(scene->FindTrigger(triggerId));
        // A pair the scene lost since the preparation is left out.
        if (!light || !trigger) continue;
        // The order per pair is light out, trigger reserved, observer added with the event's
        // number. Without a running freeplay the lights still go out, but nothing observes them.
        light->SetTrafficLightGroupOut(true, false);
        trigger->mReserved = true;
        if (freeplay) freeplay->AddObserver(new EFPObserverBlackout(light, trigger, GetSequenceNumber()));
    }
}

// Walks the same pairs and undoes both changes of SwitchLightsOff, so the pair list must not
// change between the two calls.
void EFPTrafficChaos::SwitchLightsOn() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (const auto& [lightId, triggerId] : mLightPairs) {
        EGenericObject* light = scene->FindObject(lightId);
        auto* trigger = static_cast<ETrigger*>(scene->FindTrigger(triggerId));
        if (!light || !trigger) continue;
        light->SetTrafficLightGroupOut(false, false);
        trigger->mReserved = false;
    }
}

namespace fpcommon {

void RegisterTrafficChaos() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPTrafficChaos"), &fpevents::MakeEvent<EFPTrafficChaos>);
}

} // namespace fpcommon
