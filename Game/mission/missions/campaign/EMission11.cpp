/*
 * Runs the mission's course from map load to verdict. OnMapLoaded reads the parameters, files the
 * map's actors by identifier and starts the timers. A chain of timer, camera flight and
 * EndOpeningFlight then adds the objectives, and until that has happened CheckResult reports an
 * open mission. From there OnTimer plays hints and moves the weather from state to state, while
 * Update carries out the running fade. CheckResult compares the game's statistics and the loss
 * flags with the objectives, and leaves its reason in mFailReason for the failure text getters.
 */
#include "Game/mission/missions/campaign/EMission11.h"

#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m11 {

// Seconds until the window house is looked at again while it does not burn.
constexpr float kHint03Retry = 10.0f;
// Puddle numbers above this count as none: a map cannot make the list huge.
constexpr int kMaxPuddleNumber = 1024;

// These identifiers are the keys under which AddObjectives enters the goals and CheckResult finds
// them again, so both must use the same constants.
const BLString kM11Fires("M11_OBJECTIVE_01");
const BLString kM11Trapped("M11_OBJECTIVE_02");
const BLString kM11Injured("M11_OBJECTIVE_03");

// The number written after the prefix "Puddle" (0 when there is none).
int PuddleNumber11(const char* name) {
    // A bare "Puddle" gives 0 because the length must exceed the six letters of the prefix.
    // "Puddle12" gives 12, and a tail that does not start with a number gives 0 through atoi,
    // which callers treat as unnumbered.
    return name && std::strlen(name) > 6 ? std::atoi(name + 6) : 0;
}

// Drives the visible rain through the scene's mHail layer; OnMapLoaded sets the mRain layer to 0.
// The value is clamped to 0..1, and nothing happens without a scene or that layer.
void SetRain11(float intensity) {
    EScene* scene = GetScene();
    if (scene && scene->mHail)
        scene->mHail->SetIntensity(intensity < 0.0f ? 0.0f : intensity > 1.0f ? 1.0f : intensity);
}

float GetSun11() {
    EScene* scene = GetScene();
    return scene ? scene->mSunIntensity : 0.0f;
}

void SetSun11(float intensity) {
    if (EScene* scene = GetScene()) scene->SetSunIntensity(intensity);
}

} // namespace m11

using namespace m11;

EMission11::EMission11() {
    SetMissionIndex(kMissionIndex);
}

EMission11::~EMission11() = default;

// UpdateWeather subtracts mWeatherStateStart from this value, so every weather change that fades
// must store this same clock as its start.
float EMission11::GameTime() {
    const GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

// --- Set-up -----------------------------------------------------------------------------

void EMission11::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // When the file cannot be loaded, the members keep the defaults given in the class, so the
    // mission still has usable times and limits.
    if (!info.Load(kParameterFile)) return;
    mHint03Time = info.GetFloat("Hint03Time");
    mHint12Time = info.GetFloat("Hint12Time");
    mHint13Time = info.GetFloat("Hint13Time");
    mHint14Time = info.GetFloat("Hint14Time");
    mHint15Time = info.GetFloat("Hint15Time");
    mHint16Time = info.GetFloat("Hint16Time");
    mTimeStopRainAfterStart = info.GetFloat("TimeStopRainAfterStart");
    mTimeStopRainAfterPuddleFireExtinguished = info.GetFloat("TimeStopRainAfterPuddleFireExtinguished");
    mTimeStartSunshineAfterRainHasStopped = info.GetFloat("TimeStartSunshineAfterRainHasStopped");
    mTimeStartRaining = info.GetFloat("TimeStartRaining");
    mTimeStopRaining = info.GetFloat("TimeStopRaining");
    mTimeStartSunshine = info.GetFloat("TimeStartSunshine");
    mFinalSunIntensity = info.GetFloat("FinalSunIntensity");
    mSupplyCountDoctorsPart1 = info.GetInt("SupplyCountDoctorsPart1");
    mSupplyCountDoctorsPart2 = info.GetInt("SupplyCountDoctorsPart2");
    mSupplyCountParamedicTeamsPart1 = info.GetInt("SupplyCountParamedicTeamsPart1");
    mSupplyCountParamedicTeamsPart2 = info.GetInt("SupplyCountParamedicTeamsPart2");
    // The keys of these four counts carry the leading "m", unlike the others, and must be spelled
    // the same way in the parameter file.
    mSupplyCountBKF = info.GetInt("mSupplyCountBKF");
    mSupplyCountRL = info.GetInt("mSupplyCountRL");
    mSupplyCountTLF = info.GetInt("mSupplyCountTLF");
    mSupplyCountRW = info.GetInt("mSupplyCountRW");
    mSupplyCountFirefighterToPlayHint = info.GetInt("SupplyCountFirefighter_ToPlayHint");
    mSupplyCountFirefighterToCallSupply = info.GetInt("SupplyCountFirefighter_ToCallSupply");
    mCutSceneMissionStartWaitOnStart = info.GetFloat("CutSceneMissionStartWaitOnStart");
    mCutSceneMissionStartCamSpeed = info.GetFloat("CutSceneMissionStartCamSpeed");
    mCutSceneExplosionTransitionTime = info.GetFloat("CutSceneExplosionTransitionTime");
    mSlowMoGameSpeed = info.GetFloat("SlowMoGameSpeed");
    mCutSceneExplosionSlowMoDuration = info.GetFloat("CutSceneExplosionSlowMoDuration");
    mPuddleFireObjectsBurnsAtStart = info.GetInt("PuddleFireObjectsBurnsAtStart");
    mFailedNumDeadPersons = info.GetInt("FailedNumDeadPersons");
    mDeadCivilsForHint18 = info.GetInt("DeadCivilsForHint18");
    mResultDeadPeople = info.GetInt("ResultDeadPeopleForSupervisorComment02");
    mResultBurntHouses = info.GetInt("ResultBurntHousesForSupervisorComment03");
    mTimeToFindPersons = info.GetFloat("TimeToFindPersons");
}

// The order matters: the parameters must be read before the timers use them, and the actors filed
// before mPersonsFound is sized and the barricades are locked through their identifiers.
void EMission11::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("11", 0.0f);
    ReadParameters();
    FileActors();
    // One flag per entry of mPersonIds, at the same index. CheckResult takes the number of freed
    // persons from the difference between the two, so the lists must keep equal length.
    mPersonsFound.assign(mPersonIds.size(), false);
    missionkit::StartTimer(*this, "Timer_Hint03", mHint03Time);
    missionkit::StartTimer(*this, "Timer_Hint12", mHint12Time);
    missionkit::StartTimer(*this, "Timer_Hint13", mHint13Time);
    missionkit::StartTimer(*this, "Timer_Hint14", mHint14Time);
    missionkit::StartTimer(*this, "Timer_Hint15", mHint15Time);
    SetBarricadeLock(true);
    if (EScene* scene = GetScene(); scene && scene->mRain) scene->mRain->SetIntensity(0.0f);
    SetRain11(0.8f);
    mWeatherState = kRaining;
    // This first rain only fades out. Sunshine is scheduled solely by the timer of the restarted
    // rain.
    missionkit::StartTimer(*this, "Timer_RainStopsAfterMissionStart", mTimeStopRainAfterStart);
    mCutsceneRunning = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // Starts the chain that leads to the objectives: this timer calls StartOpeningFlight, the end
    // of the flight calls EndOpeningFlight, and that adds them. If a link is dropped, CheckResult
    // keeps returning 0.
    missionkit::StartTimer(*this, "Timer_CutSceneMissionStartStart", mCutSceneMissionStartWaitOnStart);
    GetCampaignDisplay()->CloseObjectivesPanel();
}

// Walks the scene's lists once and keeps identifiers rather than pointers, to be resolved again at
// each use. Single actors that are not found stay at -1. When several actors match the same single
// slot, the last one in the list wins.
void EMission11::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && NameIs(v, "tvcar"))
            mTvCarIds.push_back(v->GetID());
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        if (NameIs(person, "windowperson"))
            mWindowPersonId = person->GetID();
        else if (NameBegins(person, "person"))
            mPersonIds.push_back(person->GetID());
        else if (NameIs(person, "tv"))
            mTvCrewIds.push_back(person->GetID());
        // These tests stand apart from the name tests above, so a person filed as trapped or as
        // television crew is counted too if the role fits. CheckResult reads a count of 0 as a
        // loss.
        if (person->CanHeal()) ++mDoctorsLeft;
        if (person->IsStretcherBearer()) ++mStretcherBearersLeft;
        if (person->IsFirefighter()) ++mFirefightersLeft;
    }
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        auto* house = dynamic_cast<EOpenHouse*>(n->value);
        if (!house) continue;
        // The two named houses are tested first, so neither can be taken for the window house,
        // which is recognised by its enclosed person instead of by a name.
        if (NameIs(house, "m11_housewarning"))
            mHouseWarningId = house->GetID();
        else if (NameIs(house, "m11_houseend"))
            mHouseEndId = house->GetID();
        else if (!house->mEnclosedPersonName.IsEmpty() && house->mHasEnclosedPerson)
            mWindowHouseId = house->GetID();
    }
    FilePuddles();
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        Actor* area = n->value;
        if (NameIs(area, "tv"))
            mTvTargetId = area->GetID();
        else if (NameIs(area, "barricade"))
            mBarricadeAreaId = area->GetID();
        else if (NameIs(area, "temp blockade"))
            mTempBlockadeId = area->GetID();
        else if (NameIs(area, "baricade3"))
            mBarricadeCheckAreaId = area->GetID();
    }
    if (Actor* path = scene->FindPathByNameA("flucht")) mEscapePathId = path->GetID();
}

// Files the objects in passes: the first sorts out trees and barricades and counts the puddles,
// the second finds the highest usable number, and the third places each puddle. The list can only
// be sized once both the count and the highest number are known.
void EMission11::FilePuddles() {
    EScene* scene = GetScene();
    int puddles = 0;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const uint32_t flags = object->mObjectFlags;
        if (NameIs(object, "m11_treewarning")) {
            mTreeWarningIds.push_back(object->GetID());
        } else if (NameIs(object, "barricade") && (flags & kFlagCarryable)) {
            // Identifier and flag are appended together so that an index means the same barricade
            // in both lists. An object with both flags goes to the loader's list only, as the
            // carryable test comes first.
            mLoaderBarricadeIds.push_back(object->GetID());
            mLoaderBarricadesDropped.push_back(false);
        } else if (NameIs(object, "barricade") && (flags & kFlagRecoverable)) {
            mCraneBarricadeIds.push_back(object->GetID());
            mCraneBarricadesDropped.push_back(false);
        } else if (NameBegins(object, "Puddle")) {
            ++puddles;
        }
    }
    // Each puddle goes to the entry of its number, the list reaching the highest number
    // found: a gap in the numbers leaves an empty entry rather than losing the puddle after
    // it (the rain would come back while that one still burns). A puddle without a usable
    // number takes the first empty entry.
    int highest = 0;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value); object && NameBegins(object, "Puddle")) {
            const int number = PuddleNumber11(object->GetNarrowName().GetText());
            // A number above the limit does not stretch the list, but its puddle was counted in
            // the first pass, so there is still an entry left for it.
            if (number <= kMaxPuddleNumber) highest = std::max(highest, number);
        }
    // The larger of the two figures leaves room for every puddle. With "Puddle1", "Puddle3" and a
    // plain "Puddle", the count is 3 and the highest number 3: the first and third entries are
    // filled by number, and the plain one takes the second.
    mPuddleFireObjectIDs.assign(size_t(std::max(puddles, highest)), -1);
    std::vector<int32_t> unnumbered;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object || !NameBegins(object, "Puddle")) continue;
        const int number = PuddleNumber11(object->GetNarrowName().GetText());
        // The test for -1 makes the first holder of a number keep its entry. A second puddle with
        // the same number joins the unnumbered ones instead of overwriting it.
        if (number >= 1 && number <= highest && mPuddleFireObjectIDs[size_t(number - 1)] == -1)
            mPuddleFireObjectIDs[size_t(number - 1)] = object->GetID();
        else
            unnumbered.push_back(object->GetID());
    }
    for (int32_t id : unnumbered)
        for (int32_t& entry : mPuddleFireObjectIDs)
            if (entry == -1) {
                entry = id;
                break;
            }
}

// Makes the objects standing in the barricade area unselectable and blocks the window house, or
// undoes both. Without the area it returns early and leaves the house as it is.
void EMission11::SetBarricadeLock(bool lock) {
    auto* area = Resolve<EVirtualObject>(mBarricadeAreaId);
    if (!area) return;
    // Brings mInside up to date for these kinds before it is read; the same step precedes the
    // reading in IsBarricadeInCheckArea.
    area->Refresh(kActorObject | kActorVehicle | kActorPerson);
    // The loop walks a copy, so it does not depend on mInside staying unchanged while flags are
    // set.
    const std::vector<Actor*> inside = area->mInside;
    constexpr uint32_t kinds = kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse;
    for (Actor* actor : inside) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        if (!object || !(object->mType & kinds)) continue;
        if (lock)
            object->AddFlags(kFlagNotSelectable);
        else
            object->RemoveFlags(kFlagNotSelectable);
    }
    if (auto* house = Resolve<EGenericObject>(mWindowHouseId)) {
        if (lock)
            house->AddFlags(kFlagBlocked);
        else
            house->RemoveFlags(kFlagBlocked);
    }
}

void EMission11::RemoveBarricadeAreas() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (int32_t id : {mBarricadeAreaId, mTempBlockadeId, mBarricadeCheckAreaId}) {
        Actor* area = scene->FindVirtualObject(id);
        if (!area) return;
        scene->RemoveVirtualObject(area);
    }
}

// Tells whether a listed barricade, of the loader or of the crane, stands in the check area.
// Identifiers are compared, so other objects in the area do not count, and a missing area answers
// false.
bool EMission11::IsBarricadeInCheckArea() {
    auto* area = Resolve<EVirtualObject>(mBarricadeCheckAreaId);
    if (!area) return false;
    area->Refresh(kActorObject | kActorVehicle | kActorPerson);
    for (Actor* actor : area->mInside) {
        if (!actor || actor->mType != kActorObject) continue;
        const int32_t id = actor->GetID();
        for (const std::vector<int32_t>* list : {&mLoaderBarricadeIds, &mCraneBarricadeIds})
            for (int32_t barricade : *list)
                if (barricade == id) return true;
    }
    return false;
}

// --- Cutscenes --------------------------------------------------------------------------

void EMission11::StartOpeningFlight() {
    // The stage must be set before the flight is started: if the start fails, OnCameraPathEnded is
    // called directly and chooses its step by this value.
    mCameraStage = kOpeningFlight;
    GetMissionDisplay()->FreezeCursor();
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene, and with it the
    // objectives and the result, for ever: the flight ends at once instead.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mCutSceneMissionStartCamSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMission11::EndOpeningFlight() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCameraStage = kNoFlight;
    mCutsceneRunning = false;
    AddObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    // Showing the cursor also lets it move again.
    GetMissionDisplay()->ShowCursor();
}

// Both flights end in this one hook, and mCameraStage tells them apart. With kNoFlight the call
// does nothing, so the end of any other camera path has no effect on the mission.
void EMission11::OnCameraPathEnded() {
    if (mCameraStage == kOpeningFlight)
        EndOpeningFlight();
    else if (mCameraStage == kExplosionMove)
        StartSlowMotion();
}

void EMission11::OnCutsceneEnded() {
    // The opening and the explosion both use the cutscene object, so the flag keeps the message
    // from being spoken a second time.
    if (mNewUnitHintGiven) return;
    mNewUnitHintGiven = true;
    // Only the German voice set speaks the one long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M11_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M11_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M11_NEW_UNIT_02");
    }
}

void EMission11::AddObjectives() {
    // Taken once, when the objectives appear, as the base of the injured total; CheckResult adds
    // later injuries to it.
    mInjuredAtStart = GetStatistic("Injured Persons");
    GetObjectives().Add(kM11Fires);
    GetObjectives().AddWithCounts(kM11Trapped, 0, int32_t(mPersonIds.size()));
    GetObjectives().AddWithCounts(kM11Injured, 0, mInjuredAtStart);
    mObjectivesShown = true;
}

void EMission11::StartExplosionCutscene() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(mCutSceneExplosionTransitionTime * 0.01f);
    // The speed has to be saved before it is lowered, or EndExplosionCutscene would restore 0.01
    // and the game would crawl on.
    mSavedGameSpeed = GetGameSpeed();
    SetGameSpeed(0.01f);
    mCameraStage = kExplosionMove;
    EScene* scene = GetScene();
    // Without the camera location the move would never end and the game would stay at a
    // hundredth of its speed: the slow motion starts at once instead.
    if (!scene || !scene->FindCameraLocation("tv")) {
        StartSlowMotion();
        return;
    }
    // The duration is scaled by the same 0.01 as the game speed: the default of 1.0 is passed as
    // 0.01, matching the letterbox above.
    scene->StartNamedCameraMove("tv", mCutSceneExplosionTransitionTime * 0.01f, true, false);
}

void EMission11::StartSlowMotion() {
    SetGameSpeed(mSlowMoGameSpeed);
    // Cleared so that a later camera path end cannot start the slow motion again; from here the
    // timer alone leads to EndExplosionCutscene.
    mCameraStage = kNoFlight;
    missionkit::StartTimer(*this, "Timer_Cutscene_Explosion",
                           mCutSceneExplosionSlowMoDuration * mSlowMoGameSpeed * GetGameSpeed());
}

void EMission11::EndExplosionCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    SetGameSpeed(mSavedGameSpeed);
    mCameraStage = kNoFlight;
}

// --- Weather ----------------------------------------------------------------------------

void EMission11::Update() {
    EMission::Update();
    UpdateWeather();
}

// Carries the current fade one step further, computed from the time since the state began rather
// than added up step by step, so uneven updates do not shift its end. kSteady and kRaining need no
// work here.
void EMission11::UpdateWeather() {
    const float t = GameTime() - mWeatherStateStart;
    if (mWeatherState == kRainFadingIn || mWeatherState == kRainFadingOut) {
        const bool in = mWeatherState == kRainFadingIn;
        float& fade = in ? mTimeStartRaining : mTimeStopRaining;
        // Guards the division below. As fade is a reference, the 0.1 is written back into the
        // parameter itself.
        if (fade <= 0.0f) fade = 0.1f;
        // With a fade of 10 seconds, 4 seconds in gives 0.4 when the rain comes and 0.6 when it
        // goes.
        const float x = in ? t / fade : 1.0f - t / fade;
        if (x >= 0.0f && x <= 1.0f) SetRain11(x);
        // An update seldom falls exactly on the end of the fade, so the final value is set
        // explicitly before the state changes. Otherwise the last partial intensity would remain.
        if (!in && x <= 0.0f) {
            SetRain11(0.0f);
            mWeatherState = kSteady;
        } else if (in && x >= 1.0f) {
            SetRain11(1.0f);
            mWeatherState = kRaining;
        }
    } else if (mWeatherState == kSunBrightening) {
        // Limits sun changes to one in about half a second. The value 0 means no change yet, so
        // the first pass goes through at once, and a negative difference does not hold the update
        // back either.
        if (mLastSunUpdate > 0.0f && t - mLastSunUpdate >= 0.0f && t - mLastSunUpdate <= 0.5f) return;
        mLastSunUpdate = t;
        // A sun fade of 0 seconds is over at once.
        const float x = mTimeStartSunshine > 0.0f ? t / mTimeStartSunshine : 2.0f;
        if (x >= 0.0f && x <= 1.0f) {
            // Linear from the intensity found at the start: from 0.2 to 1.0 over 120 seconds, 60
            // seconds in gives x = 0.5 and an intensity of 0.6.
            SetSun11(mSunStartIntensity + x * (mFinalSunIntensity - mSunStartIntensity));
        } else if (x > 1.0f) {
            SetSun11(mFinalSunIntensity);
            mWeatherState = kSteady;
        }
    }
}

// The present intensity is stored as the starting point, so the fade begins without a jump
// whatever the sun was set to before.
void EMission11::StartSunshine() {
    mWeatherState = kSunBrightening;
    mWeatherStateStart = GameTime();
    mSunStartIntensity = GetSun11();
    mLastSunUpdate = 0.0f;
}

// --- Timers -----------------------------------------------------------------------------

void EMission11::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    // Timers are told apart by name, ignoring case. Each string must match the one given to
    // StartTimer, as an unknown name falls through without effect.
    const auto is = [name](const char* timer) { return strcasecmp(name, timer) == 0; };
    if (is("Timer_Hint03")) {
        // With the window person gone the hint has no purpose, so the timer is not renewed and the
        // polling ends here.
        if (mWindowPersonGone) return;
        auto* house = Resolve<EGenericObject>(mWindowHouseId);
        if (house && (house->mBurning || house->IsAnyFireChildBurning())) {
            HintOnce(mHouseBurningHintGiven, u"HINT_M11_03");
            return;
        }
        // Asked again ten seconds later. (Lengthening the spent timer and starting it from
        // 0 would wait its whole first delay again; and a one-shot timer started inside its
        // own expiry is stopped again as the expiry ends: a new one takes its place.)
        missionkit::StartTimer(*this, "Timer_Hint03", kHint03Retry);
    } else if (is("Timer_Hint12")) {
        HintOnce(mPuddleExtinguishOrdered, u"HINT_M11_12");
    } else if (is("Timer_Hint14")) {
        HintOnce(mEnclosedLiftOrdered, u"HINT_M11_14");
    } else if (is("Timer_Hint15")) {
        if (mBarricadeHint15Done) return;
        // The follow-up runs from the moment of this hint, not from map load: with the default
        // times, 90 and then 60 seconds, it comes due after 150 seconds.
        missionkit::StartTimer(*this, "Timer_Hint16", mHint16Time);
        HintOnce(mBarricadeHint15Done, u"HINT_M11_15");
    } else if (is("Timer_Hint16")) {
        HintOnce(mBarricadeHint16Done, u"HINT_M11_16");
    } else if (is("Timer_CutSceneMissionStartStart")) {
        StartOpeningFlight();
    } else if (is("Timer_Cutscene_Explosion")) {
        EndExplosionCutscene();
    } else if (is("Timer_RainStopsAfterMissionStart")) {
        mWeatherState = kRainFadingOut;
        mWeatherStateStart = GameTime();
    } else if (is("Timer_RainStopsAfterRainingRestart")) {
        mWeatherState = kRainFadingOut;
        mWeatherStateStart = GameTime();
        // The wait covers the fade-out as well as the pause after it. With the defaults of 10 and
        // 5 seconds, the sun starts to brighten 15 seconds after the rain begins to stop.
        missionkit::StartTimer(*this, "Timer_SunshineStartsAfterRainHasStopped",
                               mTimeStopRaining + mTimeStartSunshineAfterRainHasStopped);
    } else if (is("Timer_SunshineStartsAfterRainHasStopped")) {
        StartSunshine();
    }
}

// --- The result -------------------------------------------------------------------------

int EMission11::CountFalse(const std::vector<bool>& flags) {
    int count = 0;
    for (bool flag : flags)
        if (!flag) ++count;
    return count;
}

// Returns 0 while the mission is open, 1 when it is won and 2 when it is lost. Besides judging, it
// updates the objectives and plays their messages, each tied to a change of the done state so that
// repeated calls stay silent.
int EMission11::CheckResult() {
    if (!mObjectivesShown) return 0;
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* script = GetMissionScriptDisplay();
    const bool burning = GetStatistic("Burning Houses") + GetStatistic("Burning Objects") > 0;
    if (objectives.Find(kM11Fires)) {
        // This goal can be lost again: a new fire after the last one was put out reopens it, and
        // putting that out completes it once more.
        if (!objectives.IsDone(kM11Fires) && !burning) {
            PlaySupervisorMessage(u"HINT_M11_OBJ_01");
            objectives.SetDone(kM11Fires, true);
            script->SetMusicLevel(0.0f);
        } else if (objectives.IsDone(kM11Fires) && burning) {
            PlaySupervisorMessage(u"HINT_M11_OBJ_02");
            objectives.SetDone(kM11Fires, false);
        }
    }
    // An empty list gives 0 missing, so on a map without trapped persons this objective is
    // completed at the first check.
    const int missing = CountFalse(mPersonsFound);
    if (objectives.Find(kM11Trapped) && !objectives.IsDone(kM11Trapped)) {
        objectives.SetCount(kM11Trapped, int32_t(mPersonIds.size()) - missing);
        if (missing == 0) {
            PlaySupervisorMessage(u"HINT_M11_OBJ_03");
            objectives.SetDone(kM11Trapped, true);
        }
    }
    if (objectives.Find(kM11Injured)) {
        // The total grows with each new injury, and whoever is no longer injured counts as cared
        // for. With 5 at the start, 2 hurt later and 3 still injured, the list shows 4 of 7.
        const int total = mInjuredAtStart + GetStatistic("Person injuries");
        const int open = GetStatistic("Injured Persons");
        objectives.SetCount(kM11Injured, total - open);
        objectives.SetTotal(kM11Injured, total);
        if (!objectives.IsDone(kM11Injured) && open == 0) {
            PlaySupervisorMessage(u"HINT_M11_OBJ_04");
            objectives.SetDone(kM11Injured, true);
            script->SetMusicLevel(0.0f);
        } else if (objectives.IsDone(kM11Injured) && open > 0) {
            PlaySupervisorMessage(u"HINT_M11_OBJ_05");
            objectives.SetDone(kM11Injured, false);
        }
    }
    // The first matching reason wins, so the order decides which text the player gets. A lost
    // crane truck or loader counts only while there is work left for it, and lost fire engines
    // only while something burns. The burning end house is recognised by the value already in
    // mFailReason, which is why that member is not reset here.
    int reason = kNotFailed;
    if (mCraneTruckLost && (missing > 0 || CountFalse(mCraneBarricadesDropped) > 0))
        reason = kCraneTruckGone;
    else if (mLoaderLost && CountFalse(mLoaderBarricadesDropped) > 0)
        reason = kLoaderGone;
    else if (mLastFireEngineLost && burning)
        reason = kFireEnginesGone;
    else if (mEquipmentTruckLost)
        reason = kEquipmentTruckGone;
    else if (mFailReason == kEndHouseBurning)
        reason = kEndHouseBurning;
    else if (mDoctorsLeft <= 0)
        reason = kNoHealers;
    else if (mStretcherBearersLeft <= 0)
        reason = kNoStretcherBearers;
    else if (mFirefightersLeft <= 0)
        reason = kNoFirefighters;
    else if (GetStatistic("Person deaths") >= mFailedNumDeadPersons)
        reason = kTooManyDied;
    // Failure is decided before success, so a mission whose objectives are all done is still lost
    // if a reason applies in the same check.
    if (reason != kNotFailed) {
        mFailReason = reason;
        script->SetMusicLevel(0.6f);
        return 2;
    }
    if (objectives.AreAllDone()) {
        script->SetMusicLevel(0.7f);
        return 1;
    }
    return 0;
}

BLWString EMission11::GetFailureTextId() {
    // The texts stand in the order of FailReason, shifted by one because kNotFailed has none:
    // kEndHouseBurning is 5 and takes index 4, HINT_M11_FAIL05. A new reason needs its text at the
    // matching place, and the range test must follow.
    static constexpr const char16_t* kTexts[] = {u"HINT_M11_FAIL01", u"HINT_M11_FAIL02", u"HINT_M11_FAIL03",
                                                 u"HINT_M11_FAIL04", u"HINT_M11_FAIL05", u"HINT_M11_FAIL06",
                                                 u"HINT_M11_FAIL07", u"HINT_M11_FAIL08", u"HINT_M11_FAIL09"};
    if (mFailReason < kCraneTruckGone || mFailReason > kTooManyDied) return BLWString(u"UNKNOWN");
    return BLWString(kTexts[mFailReason - 1]);
}

BLWString EMission11::GetFailureSupervisorId() {
    if (mFailReason < kCraneTruckGone || mFailReason > kTooManyDied) return BLWString(u"UNKNOWN");
    if (mFailReason == kEndHouseBurning) return BLWString(u"SUPERV_M11_FAIL02");
    if (mFailReason == kTooManyDied) return BLWString(u"SUPERV_M11_FAIL03");
    return BLWString(u"SUPERV_M11_FAIL01");
}

// The remarks are ranked, with losses ahead of the score: burnt houses or an exploded television
// car come first, then deaths. With 6 dead and the default limit of 6, even a score of 0.95 gets
// SUPERV_M011_RES02. Only below those limits does the score choose the comment.
BLWString EMission11::GetSuccessSupervisorId(const EMissionScore& score) {
    if (GetStatistic("Burnt Houses") >= mResultBurntHouses || mTvCarExploded)
        return BLWString(u"SUPERV_M011_RES03");
    if (GetStatistic("Person deaths") >= mResultDeadPeople) return BLWString(u"SUPERV_M011_RES02");
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M011_RES01");
    return GetSupervisorResultId(score.mScore);
}
