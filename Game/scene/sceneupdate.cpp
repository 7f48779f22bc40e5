// The scene's step: weather, the first-update sun, the game objects of the update list,
// the host's scene time for its clients, the editor's map autosave, the hoses, the
// expiry of ground marks and the traffic-light groups.

#include "Game/effects/EBloodSpot.h"
#include "Game/effects/EDirtSpot.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/world/weatherlayers.h"
#include "app/Game.h"
#include "app/GameVariables.h"
#include "app/SessionType.h"
#include "audio/ambientsounds.h"
#include "net/mpsceneevents.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>

namespace {

BLVariable gAutosavePath("q4_autosave_filepath", u"mod:/Maps/autosave.q4m", 2);
BLVariable gAmbientSound("q4_ambientsound", true, 2);

uint32_t DefaultGameTimer() {
    return uint32_t(std::lround(double(Game::GetAppTime()) * 1000.0));
}
float DefaultEngineTimer() {
    return Game::GetAppTime();
}

EScene::MillisecondSource gGameTimer = DefaultGameTimer;
EScene::SecondSource gEngineTimer = DefaultEngineTimer;
EScene::EditorHooks gEditorHooks;

constexpr float kAutosaveInterval = 600.0f;
constexpr int kTimeSendInterval = 60;

// The session types in which the scene is advanced: none, single player, hosting.
bool AdvancesScene(int type) {
    switch (type) {
        case 0:
        case 3:
        case 6:
        case 9:
        case 10:
        case 11:
        case 12: return true;
        default: return false;
    }
}

} // namespace

void EScene::SetGameTimer(MillisecondSource source) {
    gGameTimer = source ? source : DefaultGameTimer;
}

void EScene::SetEngineTimer(SecondSource source) {
    gEngineTimer = source ? source : DefaultEngineTimer;
}

void EScene::SetEditorHooks(const EditorHooks& hooks) {
    gEditorHooks = hooks;
}

void EScene::Update() {
    Game* game = Game::Current();
    if (game && !AdvancesScene(game->GetSessionType())) return;

    if (IsEditorRunning()) {
        const float now = gEngineTimer();
        if (!mAutosaveStarted) {
            mAutosaveStarted = true;
            mAutosaveTime = now;
        }
        const bool on = gEditorHooks.isAutosaveOn && gEditorHooks.isAutosaveOn();
        if (!on) {
            mAutosaveTime = now;
        } else if (now - mAutosaveTime > kAutosaveInterval) {
            const BLWString fileName = gAutosavePath.GetString().ToWide();
            if (gEditorHooks.saveMap) gEditorHooks.saveMap(fileName);
            mAutosaveTime = now;
            ConPrintAndLog("Autosave map to %S done! (%.0f)", fileName.GetText(), double(now));
        }
    }

    for (EWeatherLayer* layer :
         {static_cast<EWeatherLayer*>(mRain.get()), static_cast<EWeatherLayer*>(mHail.get()),
          static_cast<EWeatherLayer*>(mMeteor.get()), static_cast<EWeatherLayer*>(mSnow.get())})
        if (layer) layer->Update();
    if (mFlash) mFlash->Update();
    if (mStorm) mStorm->Update();

    if (mFirstUpdate) {
        mFirstUpdate = false;
        mTimeFraction = 0.0f;
        mTimeHeld = false;
        UpdateSunFromTime();
    }

    if (game && Game::GetMission()) {
        if (IsHostingType(game->GetSessionType()) &&
            mTimeOfDay.SecondsSince(mTimeSent) >= kTimeSendInterval) {
            game->QueueEventToClients(
                new MPUpdateSceneTimeEvent(mTimeOfDay.mHours, mTimeOfDay.mMinutes, mTimeOfDay.mSeconds));
            mTimeSent = mTimeOfDay;
        }
        const uint32_t now = gGameTimer();
        if (!mFrameTimerStarted) {
            mFrameTimerStarted = true;
            mLastFrameMs = now;
        }
        float frameTime = float(now - mLastFrameMs) / 1000.0f;
        if (frameTime > 0.0f) {
            mLastFrameMs = now;
            // One step of the game's speed at the most.
            const float speed = GetGameSpeed();
            if (speed > 0.0f) frameTime = std::min(frameTime, 1.0f / speed);
            // The list may change while objects update (an object removes itself or
            // another); each slot is read again at its turn.
            std::vector<EGenericObject*> finished;
            for (int i = 0; i < EFixedActorList::kCapacity; ++i) {
                Actor* actor = mUpdateList.Get(i);
                if (!actor) break;
                auto* object = dynamic_cast<EGenericObject*>(actor);
                if (!object) continue;
                object->UpdateSmoothedTransform(frameTime);
                if (object->DoUpdate()) finished.push_back(object);
            }
            // Objects that asked to go leave once the walk is over.
            for (EGenericObject* object : finished)
                if (FindActor(object->mID) == object) RemoveActor(object);
        }
    }

    UpdateHoses();

    if (mAmbientSounds) {
        if (gAmbientSound.GetBool())
            mAmbientSounds->Update();
        else
            mAmbientSounds->StopAll();
    }

    // Ground marks that have run their course.
    mDirtspots.erase(
        std::remove_if(mDirtspots.begin(), mDirtspots.end(),
                       [](const std::unique_ptr<EDirtSpot>& spot) { return !spot || spot->IsFinished(); }),
        mDirtspots.end());
    mBloodSpots.erase(
        std::remove_if(mBloodSpots.begin(), mBloodSpots.end(),
                       [](const std::unique_ptr<EBloodSpot>& spot) { return !spot || spot->IsFinished(); }),
        mBloodSpots.end());

    // Traffic lights: the light whose turn it is steps; a blinking one takes its whole
    // group along. The others stand still, their red phase counted only at their turn.
    for (auto* n = mTrafficLightGroups.First(); n; n = mTrafficLightGroups.Next(n)) {
        TrafficLightGroup* group = n->GetValue();
        if (!group) continue;
        EGenericObject* current = nullptr;
        for (const auto& member : group->mMembers)
            if (member.first == group->mPosition) {
                current = FindObject(member.second);
                break;
            }
        if (!current) continue;
        if (current->mTrafficState != 3) {
            current->UpdateTrafficLight();
            continue;
        }
        // Copied first: a light's step may pass the turn on.
        const std::vector<std::pair<int32_t, int32_t>> members = group->mMembers;
        for (const auto& member : members)
            if (EGenericObject* light = FindObject(member.second)) light->UpdateTrafficLight();
    }
}
