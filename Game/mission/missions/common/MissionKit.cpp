/*
 * Gives mission scripts small helpers that reach the running game through the current scene, the
 * mission passed in and the global displays. They keep no state between calls: a fade's progress
 * lives in the caller's LayerFade, which is stepped until it reports itself finished. Without a
 * scene, the helpers that need one do nothing or answer 0, false or an empty list. MoveSquadAway
 * builds on FreeSpotNear and Facing, and the archive readers rely on fields being listed in the
 * order in which they were written.
 */
#include "Game/mission/missions/common/MissionKit.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace missionkit {

namespace {

// How long the cinema bars take to slide: 0 takes the configured time.
constexpr float kLetterboxSeconds = 0.0f;
constexpr float kFadeTolerance = 1e-4f;

} // namespace

bool NameIs(Actor* actor, const char* name) {
    return actor && name && strcasecmp(actor->GetNarrowName().GetText(), name) == 0;
}

// Only as many characters as the prefix has are compared, so an empty prefix matches any actor,
// while a name shorter than the prefix never matches.
bool NameBegins(Actor* actor, const char* prefix) {
    return actor && prefix && strncasecmp(actor->GetNarrowName().GetText(), prefix, strlen(prefix)) == 0;
}

// The caller sets mStart and mDuration first. The value is computed from the total elapsed time
// rather than from the last value, so rounding in the intensity does not build up. With mStart 50
// and mDuration 2, half a second leaves 1.5 seconds, which is 75 percent, and mCurrent becomes
// 37.5.
bool LayerFade::Step(float seconds) {
    if (mFinished) return false;
    mElapsed += seconds;
    float left = mDuration - mElapsed;
    // Steps of a twentieth of a second do not add up to the duration exactly: what is
    // left below a ten-thousandth of a second counts as nothing, so the layer ends at its
    // duration rather than a step later.
    if (!(left > kFadeTolerance)) left = 0.0f;
    // A duration of 0 or less is over at once (ours: the straight line has no slope).
    const float intensity = mDuration > 0.0f ? left * 100.0f / mDuration * mStart / 100.0f : 0.0f;
    // Exactly 0 finishes the fade but still returns true, so that the caller applies the final 0.
    // A negative value, which needs a negative mStart, finishes it without touching mCurrent.
    if (intensity <= 0.0f) mFinished = true;
    if (intensity < 0.0f) return false;
    mCurrent = intensity;
    return true;
}

float GetWeatherIntensity(Weather layer) {
    EScene* scene = GetScene();
    if (!scene) return 0.0f;
    switch (layer) {
        case Weather::kRain: return scene->mRain ? scene->mRain->GetIntensity() : 0.0f;
        case Weather::kStorm: return scene->mStorm ? scene->mStorm->GetIntensity() : 0.0f;
        case Weather::kLightning: return scene->mFlash ? scene->mFlash->GetFrequency() : 0.0f;
    }
    return 0.0f;
}

void SetWeatherIntensity(Weather layer, float intensity) {
    EScene* scene = GetScene();
    if (!scene) return;
    switch (layer) {
        case Weather::kRain:
            if (scene->mRain) scene->mRain->SetIntensity(intensity);
            break;
        case Weather::kStorm:
            if (scene->mStorm) scene->mStorm->SetIntensity(intensity);
            break;
        case Weather::kLightning:
            // The lightning's intensity is how often it flashes.
            if (scene->mFlash) scene->mFlash->SetFrequency(intensity);
            break;
    }
}

void ReadFloat(EMissionInfo& info, const char* key, float& value) {
    if (!info.IsLoaded()) return;
    value = info.GetFloat(key);
}

void BeginCutscene(EMission& mission, bool keepLimits, bool delayedRelease, bool hideCursor) {
    if (ECutscene* cutscene = mission.GetCutscene()) cutscene->Start(keepLimits, delayedRelease);
    mission.BeginLetterbox(kLetterboxSeconds);
    if (hideCursor) GetMissionDisplay()->HideCursor();
}

void EndCutscene(EMission& mission, bool closePanels) {
    mission.EndLetterbox(kLetterboxSeconds);
    if (ECutscene* cutscene = mission.GetCutscene()) cutscene->End(false, 0.0f);
    if (!closePanels) return;
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void MoveCameraTo(const char* location, float seconds) {
    if (EScene* scene = GetScene()) scene->StartNamedCameraMove(location, seconds, true, false);
}

// A missing achievements object also gives false, so false alone does not prove an earlier award.
bool AwardOnce(int number) {
    EAchievements* achievements = GetAchievements();
    if (!achievements || achievements->IsAchieved(number)) return false;
    achievements->Unlock(number);
    GetMissionScriptDisplay()->ShowAchievement(number);
    return true;
}

bool SetOnFire(EGenericObject* object) {
    if (!object) return false;
    EFireObject* last = nullptr;
    // Overwriting the pointer at each match leaves the last candidate: of three fueled fires where
    // the third already burns, the second is lit.
    for (EFireObject* fire : object->mFireChildren)
        if (fire && fire->mFuel > 0.0f && !fire->IsBurning()) last = fire;
    if (!last) return false;
    last->Ignite();
    return true;
}

void IgniteAll(EGenericObject* object) {
    if (!object) return;
    for (EFireObject* fire : object->mFireChildren)
        if (fire && fire->mFuel > 0.0f && !fire->IsBurning()) fire->Ignite();
}

void ShowEffectObjects(const std::vector<int32_t>& ids, bool show) {
    if (EScene* scene = GetScene()) scene->SetParticleEffectsById(ids, show);
}

bool FreeSpotNear(Actor* actor, const VisVector_cl& point, VisVector_cl& spot) {
    for (float radius : {200.0f, 700.0f, 1000.0f}) {
        // The search receives the point through spot and writes its result there too, so spot is
        // reset before each wider radius. After a false return its content must not be used as a
        // position.
        spot = point;
        if (ERouteFinder::Get().FindFreePosition(actor, spot, radius, 50.0f)) return true;
    }
    return false;
}

// Height is ignored. The first column is the unit direction, the second the same turned 90 degrees
// to the left, the third straight up. From (0, 0) to (3, 4) the length is 5, giving columns (0.6,
// 0.8, 0) and (-0.8, 0.6, 0). Below a length of 0.001 the direction is meaningless and the
// division could fail, hence the fallback.
VisMatrix3x3_cl Facing(const VisVector_cl& from, const VisVector_cl& to, const VisMatrix3x3_cl& otherwise) {
    float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-3f) return otherwise;
    dx /= length;
    dy /= length;
    VisMatrix3x3_cl m;
    m.SetColumns(VisVector_cl(dx, dy, 0), VisVector_cl(-dy, dx, 0), VisVector_cl(0, 0, 1));
    return m;
}

void MoveSquadAway(const std::vector<Actor*>& actors, const VisVector_cl& centre,
                   const EGenericObject* faceTo, bool clearPersonsActions) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (Actor* actor : actors) {
        // A null entry fails both casts and is passed over.
        if (auto* person = dynamic_cast<EPerson*>(actor)) {
            if (person->mLifeState > EPerson::kHealthy || person->GetRoleType() != EPerson::kRoleSquad)
                continue;
            if (clearPersonsActions) person->ClearActions();
            VisVector_cl spot;
            if (!FreeSpotNear(person, centre, spot)) {
                scene->RemoveActor(person);
                continue;
            }
            // The direction is taken from the new spot, not from where the person stood, so the
            // person faces the object after the move.
            const VisMatrix3x3_cl rotation =
                faceTo ? Facing(spot, faceTo->mPosition, person->GetRotation()) : person->GetRotation();
            person->SetTransformAndPlace(spot, rotation);
        } else if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) {
            if (vehicle->mWreck || vehicle->GetVehicleType() == 0) continue;
            vehicle->ClearActions();
            VisVector_cl spot;
            if (!FreeSpotNear(vehicle, vehicle->GetDestination(), spot)) {
                scene->RemoveActor(vehicle);
                continue;
            }
            vehicle->SetTransformAndPlace(spot, vehicle->GetRotation());
        }
    }
}

bool WaitsToBeBroughtIn(const EGenericObject* object) {
    if (!object) return false;
    const EVehicle* vehicle = Actor::AsVehicle(const_cast<EGenericObject*>(object));
    if (const auto* person = dynamic_cast<const EPerson*>(object)) {
        EScene* scene = GetScene();
        // For a person, the vehicle from the cast above is replaced by the one carrying them, or
        // by null when the identifier is -1, so a person on foot never counts as waiting.
        vehicle = scene && person->mTransportVehicleId != -1
                      ? Actor::AsVehicle(scene->FindVehicle(person->mTransportVehicleId))
                      : nullptr;
    }
    return vehicle && vehicle->mWaitForMission && vehicle->mHidden;
}

std::vector<EPerson*> Occupants(const EVehicle* vehicle) {
    std::vector<EPerson*> persons;
    EScene* scene = GetScene();
    if (!vehicle || !scene) return persons;
    // An identifier of 0 is an empty place. Those and persons the scene cannot find are left out,
    // so the result may be shorter than the two lists and holds no null.
    for (const std::vector<int32_t>* list : {&vehicle->mPassengers, &vehicle->mTransports})
        for (int32_t id : *list)
            if (EPerson* person = id != 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr)
                persons.push_back(person);
    return persons;
}

int32_t CountTrappedInjured(const EMission& mission) {
    // The test is whether the statistic exists, not whether it is above 0: a kept value of 0 is
    // returned without counting on the map.
    if (mission.GetStatisticValues().Find(BLString::GetHash("Injured Persons Blocked")))
        return mission.GetStatistic("Injured Persons Blocked");
    EScene* scene = GetScene();
    if (!scene) return 0;
    int32_t trapped = 0;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        EPerson* person = nullptr;
        if (auto* vehicle = dynamic_cast<EVehicle*>(object))
            person = vehicle->HasEnclosedPerson() ? vehicle->GetEnclosedPerson() : nullptr;
        else if (object->mHasEnclosedPerson)
            person = object->GetEnclosedPerson();
        if (person && person->mLifeState > EPerson::kHealthy) ++trapped;
    }
    return trapped;
}

// Without a running game, 20 ticks per second give 0.05. A tick rate of 0 or less gives 0 rather
// than a division by zero, so a caller must not divide by the result unchecked.
float StepSeconds() {
    if (GameState* game = GameState::Current()) return game->GetStepTime();
    const int ticks = GetTicksPerSecond();
    return ticks > 0 ? 1.0f / float(ticks) : 0.0f;
}

void StartTimer(EMission& mission, const char* name, float seconds) {
    const BLString timer(name);
    mission.GetTimers().AddTimer(timer, 1, seconds);
    mission.GetTimers().StartTimer(timer);
}

void WriteBools(EArchive& archive, std::initializer_list<bool> values) {
    for (bool value : values) archive.Write(value);
}

// Fields behind a failed one keep the values they had, so defaults set beforehand survive. Every
// pointer is dereferenced while the archive is intact, so none may be null.
void ReadBools(EArchive& archive, std::initializer_list<bool*> values) {
    for (bool* value : values)
        if (!archive.IsDamaged()) archive.Read(*value);
}

void WriteFloats(EArchive& archive, std::initializer_list<float> values) {
    for (float value : values) archive.Write(value);
}

void ReadFloats(EArchive& archive, std::initializer_list<float*> values) {
    for (float* value : values)
        if (!archive.IsDamaged()) archive.Read(*value);
}

void WriteInts(EArchive& archive, std::initializer_list<int32_t> values) {
    for (int32_t value : values) archive.Write(value);
}

// Nothing is returned, so a caller that must know whether all values arrived has to ask the
// archive afterwards.
void ReadInts(EArchive& archive, std::initializer_list<int32_t*> values) {
    for (int32_t* value : values)
        if (!archive.IsDamaged()) archive.Read(*value);
}

} // namespace missionkit
