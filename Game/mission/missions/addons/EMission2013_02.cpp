/*
 * Runs the second 2013 mission from the loaded map to its result, in phases joined by cutscenes
 * and named timers. OnMapLoaded reads the parameters, finds the gas clouds and spark effects by
 * their object names and starts the opening flight. When a flight ends, OnCameraPathEnded uses
 * mCutsceneState to choose the next step, while BeginGasPhase and BeginThirdPhase open the two
 * later cutscenes. CheckResult tests the limits for a loss, keeps the fire and rescue objectives
 * current and opens the progress window once everything is done.
 */
#include "Game/mission/missions/addons/EMission2013_02.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cstdio>
#include <string>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m1302 {

constexpr const char* kObjectiveFires = "M2013_02_OBJECTIVE_01";
constexpr const char* kObjectiveRescue = "M2013_02_OBJECTIVE_02";
constexpr const char16_t* kEarthquake = u"mod:Audio/FX/misc/earthquake.wav";

// The application clock the shakes are timed on.
float Now1302() {
    return GameState::GetAppTime();
}

// One of the shake's random offsets, -1 to 1.
float ShakeDraw1302() {
    // The scale rests on draws from 0 to 32767: 0 gives -1 and 32767 gives 1.
    return float(os::rand()) * 2.0f / 32767.0f - 1.0f;
}

} // namespace m1302

using namespace m1302;

EMission2013_02::~EMission2013_02() = default;

// --- Records ------------------------------------------------------------------------------

int EMissionFlightPath::Start() const {
    EScene* scene = GetScene();
    // The answer 0 means that no flight is under way; StartFlight then ends the cutscene step
    // itself.
    if (mDisabled || !scene) return 0;
    return scene->StartCameraPath(mPathName.GetText(), MetersToUnits(mSpeed), 0.0f);
}

// An effect needs three objects on the map: for "funkenflug01" also "funkenflug01_target" and
// "funkenflug01_pfx". If one is missing the record stays untouched and the answer is false.
bool EMissionSparkEffect::Init(const char* name) {
    EScene* scene = GetScene();
    if (!scene || !name) return false;
    const std::string tree = name, target = tree + "_target", effect = tree + "_pfx";
    if (!scene->FindPlainObjectByName(tree.c_str()) || !scene->FindPlainObjectByName(target.c_str()) ||
        !scene->FindPlainObjectByName(effect.c_str()))
        return false;
    mName = BLString(tree.c_str());
    mEffectName = BLString(effect.c_str());
    mTargetName = BLString(target.c_str());
    mActive = false;
    return true;
}

namespace m1302 {

// Every plain object whose narrow name is the name.
template <class F>
void ForEachNamed1302(const char* name, F&& f) {
    EScene* scene = GetScene();
    if (!scene || !name) return;
    // The matches are gathered before the callback runs, so a callback that changes the scene's
    // objects does not disturb the walk through them.
    std::vector<EGenericObject*> found;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value); object && NameIs(object, name))
            found.push_back(object);
    for (EGenericObject* object : found) f(object);
}

} // namespace m1302

void EMissionSparkEffect::Start() const {
    // Started by name and not by a stored object, so all objects sharing the effect's name start
    // together.
    ForEachNamed1302(mEffectName.GetText(), [](EGenericObject* o) { o->StartParticleEffect(false); });
}

void EMissionSparkEffect::Stop() const {
    ForEachNamed1302(mEffectName.GetText(), [](EGenericObject* o) { o->StopParticleEffect(); });
}

// The flag is set before the voice plays, and later calls with the same flag do nothing.
void EMission2013_02::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return;
    flag = true;
    PlayHintVoice(id);
}

// The result points into mSparkEffects, so it should not be kept while effects are still being
// added. An unknown name gives null.
EMissionSparkEffect* EMission2013_02::FindSpark(const BLWString& name) {
    const BLString narrow = name.ToNarrow();
    for (EMissionSparkEffect& spark : mSparkEffects)
        if (spark.mName.Compare(narrow.GetText()) == 0) return &spark;
    return nullptr;
}

// --- Set-up -----------------------------------------------------------------------------

void EMission2013_02::ReadParameters(int32_t& cloudPaths, int32_t& cloudCount, int32_t& sparkCount) {
    // The three counts go back to the caller because they serve only the filing of clouds and
    // sparks during set-up; the other values stay in members or go into timers.
    EMissionInfo& info = GetInfo();
    using missionkit::ReadFloat;
    ReadFloat(info, "TimeIsFirePlaneReady", mFirePlaneReadyTime);
    mStepOneToTwo = info.GetInt("MissionStep1To2");
    // Shake 0 belongs to the flight towards the gas fountain, 1 to the fountain itself and 2 to
    // the lava. The cutscene steps use the same numbers.
    ReadFloat(info, "CameraShake_GoToGasFountain_Duration", mShakes[0].mDuration);
    ReadFloat(info, "CameraShake_GoToGasFountain_Strength", mShakes[0].mStrength);
    ReadFloat(info, "CameraShake_GasFountain_Duration", mShakes[1].mDuration);
    ReadFloat(info, "CameraShake_GasFountain_Strength", mShakes[1].mStrength);
    ReadFloat(info, "CameraShake_Lava_Duration", mShakes[2].mDuration);
    ReadFloat(info, "CameraShake_Lava_Strength", mShakes[2].mStrength);
    // The limits are the highest numbers still allowed, as CheckResult tests with "greater than":
    // a limit of 3 passes three fires and fails at the fourth.
    mMaxDiggingFires = info.GetInt("Fail_MaxDiggingObjBurn");
    mMaxCampFires = info.GetInt("Fail_MaxCampObjBurn");
    mMaxInjuredCivilians = info.GetInt("Fail_MaxInjuredCivil");
    ReadFloat(info, "Hint_04_Time", mHint04Time);
    // This timer runs from the reading of the file, so the opening cutscene counts towards it. The
    // same time is used again for the plane's hint in the lava scene.
    missionkit::StartTimer(*this, "HintTimer04", mHint04Time);
    // The first three times become timers when the camera reaches the lava fountains, so they
    // count from that moment and not from the start of the mission.
    ReadFloat(info, "TimeShakeLava_Start", mLavaTimes[0]);
    ReadFloat(info, "TimeShakeLava_StartFireEffect", mLavaTimes[1]);
    ReadFloat(info, "TimeShakeLava_StartBurnObj", mLavaTimes[2]);
    ReadFloat(info, "TimeShakeLava_Stop", mLavaTimes[3]);
    ReadFloat(info, "TimeStartSecoundMagmaFountainSFX", mLavaTimes[4]);
    ReadFloat(info, "TimeStart3rdPhase", mThirdPhaseDelay);
    float truckWait = 0.0f;
    ReadFloat(info, "TimeTruckWaitTime", truckWait);
    SetTruckWaitTime(truckWait);
    // The rows must keep the order of the Flight values, because StartFlight picks from mFlights
    // by that number. A swapped row would send the camera along the wrong course.
    const struct {
        const char* key;
        const char* path;
    } flights[] = {{"CutSceneStart_CameraSpeedInMeters", "cutscene"},
                   {"CutSceneGoToGasFountain_CameraSpeedInMeters", "gasfountain01"},
                   {"CutSceneGasFountain_CameraSpeedInMeters", "gasfountain0"},
                   {"CutSceneGoToFountain_CameraSpeedInMeters", "fountain01"},
                   {"CutSceneFountain_CameraSpeedInMeters", "fountain0"}};
    for (int i = 0; i < 5; ++i) {
        // Set afresh for each row, so one flight's speed cannot carry over to the next.
        float speed = 0.0f;
        ReadFloat(info, flights[i].key, speed);
        mFlights[i].Set(flights[i].path, speed);
    }
    cloudPaths = info.GetInt("ToxicCloud_NumPath");
    cloudCount = info.GetInt("ToxicCloud_NumCloud");
    ReadFloat(info, "ToxicCloud_DelayTimer", mCloudDelay);
    // Metres in the file.
    ReadFloat(info, "ToxicCloud_Distance", mCloudDistance);
    mCloudDistance = MetersToUnits(mCloudDistance);
    ReadFloat(info, "ToxicCloud_PersonContaminationLifeDrain", mCloudLifeDrain);
    ReadFloat(info, "ToxicCloud_PersonLife", mCloudPersonLife);
    ReadFloat(info, "TreeParticleEffect_Time", mSparkTime);
    sparkCount = info.GetInt("TreeParticleEffect_Num");
}

void EMission2013_02::SetUpSupplyHints(bool withRules) {
    const BLWString engines(u"M02_sw2013_hint_nachschub00");
    const BLWString ambulances(u"M02_sw2013_hint_nachschub02");
    SetReinforcementHint(kTLF, engines);
    SetReinforcementHint(kGTF, engines);
    SetReinforcementHint(kRW, BLWString(u"M02_sw2013_hint_nachschub01"));
    SetReinforcementHint(kRTW, ambulances);
    SetReinforcementHint(kRHC, ambulances);
    SetReinforcementHint(kLFKF, BLWString(u"M02_sw2013_hint_nachschub04"));
    // Without the rules only the voices are set, and the thresholds and the replacement for the
    // helicopter are left as they are.
    if (!withRules) return;
    SetReinforcementThreshold(kTLF, 2);
    SetReinforcementThreshold(kGTF, -1);
    // A lost rescue helicopter is answered with an ambulance.
    SetReinforcementVehicle(kRHC, kRTW);
}

void EMission2013_02::FileClouds(int32_t cloudPaths, int32_t cloudCount) {
    // Each entry pairs a cloud's identifier with that of its path, and -1 in both marks a free
    // place.
    mClouds.clear();
    // A count from the file beyond any map's objects is no reason to allocate for it.
    if (cloudCount < 0) cloudCount = 0;
    EScene* scene = GetScene();
    if (!scene) return;
    const int32_t sceneObjects = int32_t(scene->mObjects.GetCount());
    // The count is cut to the number of scene objects: 500 clouds asked for on a map of 120
    // objects make 120 entries. With no objects the list is empty.
    mClouds.assign(size_t(std::min(cloudCount, std::max(sceneObjects, 0))), {-1, -1});
    // Collected first, because the loop below hides objects and stops effects while it goes
    // through them.
    std::vector<EGenericObject*> objects;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value)) objects.push_back(object);
    for (EGenericObject* object : objects) {
        if (NameIs(object, "fountain01_lava") || NameIs(object, "fountain02_lava")) {
            // The lava stays hidden until BeginThirdPhase shows it.
            object->Hide();
            continue;
        }
        if (NameIs(object, "fountain01_pfx") || NameIs(object, "fountain02_pfx"))
            object->StopParticleEffect();
        const std::string name = object->GetNarrowName().GetText();
        if (name.find("gasfountain") == std::string::npos) continue;
        ForEachNamed1302("gasfountain01_pfx", [](EGenericObject* o) { o->StopParticleEffect(); });
        for (size_t k = 0; k < mClouds.size(); ++k) {
            // Place k belongs to cloud number k + 1, so "gasfountain01_cloud" goes to place 0. A
            // filled place is skipped, so a second object of the same name does not replace the
            // first.
            if (mClouds[k].first != -1 || mClouds[k].second != -1) continue;
            char cloud[48];
            std::snprintf(cloud, sizeof cloud, "gasfountain%02d_cloud", int(k + 1));
            if (!NameIs(object, cloud)) continue;
            // The clouds take the paths in turn.
            char path[64];
            // With three paths, clouds 1 to 5 take paths 1, 2, 3, 1 and 2. A path count of zero or
            // less sends them all to path 1.
            const int pathNumber = cloudPaths > 0 ? int(k % size_t(cloudPaths)) + 1 : 1;
            std::snprintf(path, sizeof path, "%s%02d%s%s", "gasfountain", pathNumber, "_cloud", "_path");
            Actor* route = scene->FindPathByNameW(BLWString(path).GetText());
            // A missing path is stored as -1 and the cloud is still filed; ReleaseCloud can then
            // start it without moving it.
            mClouds[k] = {object->GetID(), route ? route->GetID() : -1};
            object->StopParticleEffect();
            break;
        }
    }
}

void EMission2013_02::FileSparks(int32_t sparkCount) {
    for (int32_t i = 1; i <= sparkCount; ++i) {
        char name[32];
        // Numbers below ten get a leading zero, so the names run "funkenflug09", "funkenflug10".
        std::snprintf(name, sizeof name, "%s%s%i", "funkenflug", i < 10 ? "0" : "", int(i));
        EMissionSparkEffect spark;
        // A number missing on the map is passed over and the later ones are still tried, so the
        // numbering may have gaps.
        if (!spark.Init(name)) continue;
        // Effects are stopped before they are filed, so none burns from the start of the map.
        spark.Stop();
        mSparkEffects.push_back(spark);
    }
}

void EMission2013_02::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2013_02", 0.0f);
    EMissionInfo& info = GetInfo();
    // If the file cannot be read, the supply hints, clouds and sparks are left out, but the
    // mission still goes on to its opening.
    if (info.Load(kParameterFile)) {
        int32_t cloudPaths = 0, cloudCount = 0, sparkCount = 0;
        ReadParameters(cloudPaths, cloudCount, sparkCount);
        SetUpSupplyHints(true);
        FileClouds(cloudPaths, cloudCount);
        FileSparks(sparkCount);
    } else {
        ConPrint("?Mission parameters: cannot read %s", kParameterFile);
    }
    // Comes after the parameters because the delay is one of them.
    GetTimers().AddTimer(BLString("IsFirePlaneReadyTime"), 1, mFirePlaneReadyTime);
    GetMissionScriptDisplay()->SetDerrickPercent(0);
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // The state must be set before the flight starts: a missing course makes StartFlight call
    // OnCameraPathEnded at once, and without the state that call would do nothing and leave the
    // cutscene open.
    mCutsceneState = kOpening;
    StartFlight(kFlightOpening);
}

// The step that ends the opening looks for this objective first, so it is not added twice.
void EMission2013_02::AfterLoad() {
    GetObjectives().Add(BLString(kObjectiveFires));
}

// --- Cutscenes --------------------------------------------------------------------------

void EMission2013_02::StartFlight(Flight flight) {
    // A map without the flight's course would hold the cutscene for ever: that step of
    // it ends at once.
    if (mFlights[flight].Start() == 0) OnCameraPathEnded();
}

void EMission2013_02::EndCutscene(bool opening) {
    missionkit::EndCutscene(*this, opening);
    if (!opening) GetMissionDisplay()->ShowCursor();
    // Clearing the state is also what allows CheckResult to open the progress window.
    mCutsceneState = kNoCutscene;
}

// Opens the gas cutscene: the first shake, the earthquake sound and the approach flight start
// together, and the progress goes to 30 percent.
void EMission2013_02::BeginGasPhase() {
    mPhase = 1;
    Shake& shake = mShakes[0];
    if (ECutscene* cutscene = GetCutscene())
        cutscene->StartCameraShake(shake.mDuration, shake.mStrength, false);
    // OnCameraPathStep measures the fading of the shake from this moment.
    shake.mStart = Now1302();
    shake.mActive = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    mCutsceneState = kGasApproach;
    missionkit::StartTimer(*this, "ShakeGoToGasFountainCutScene", shake.mDuration);
    GetMissionScriptDisplay()->PlaySample2d(kEarthquake);
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    GetMissionScriptDisplay()->SetDerrickPercent(30);
    // Comes last because a missing course runs the next cutscene step inside this call; anything
    // set after it would overwrite that step's state.
    StartFlight(kFlightGasApproach);
}

// An index beyond the list, or a cloud whose object no longer resolves, is passed over.
void EMission2013_02::ReleaseCloud(size_t index) {
    if (index >= mClouds.size()) return;
    auto* cloud = Resolve<EGenericObject>(mClouds[index].first);
    if (!cloud) return;
    cloud->StartParticleEffect(false);
    EScene* scene = GetScene();
    auto* path = scene && mClouds[index].second >= 0
                     ? dynamic_cast<EPath*>(scene->FindPath(mClouds[index].second))
                     : nullptr;
    // A cloud without its path stays where it rose.
    if (path) cloud->SetPath(path, true, 0.0f, false);
}

void EMission2013_02::OnCameraPathEnded() {
    // The states form two chains, kGasApproach to kGasFountain and kMagmaApproach to
    // kMagmaFountains, and the second of each ends its cutscene. StartFlight may call back into
    // this switch, so the new state is set before it and nothing but the break follows it.
    switch (mCutsceneState) {
        case kOpening:
            EndCutscene(true);
            if (!GetObjectives().Find(BLString(kObjectiveFires)))
                GetObjectives().Add(BLString(kObjectiveFires));
            break;
        case kGasApproach: {
            mCutsceneState = kGasFountain;
            Shake& shake = mShakes[1];
            shake.mStart = Now1302();
            missionkit::StartTimer(*this, "ShakeGasFountainCutScene", shake.mDuration);
            shake.mActive = true;
            EMissionScriptDisplay* display = GetMissionScriptDisplay();
            display->PlaySample2d(kEarthquake);
            ForEachNamed1302("gasfountain01_pfx", [display](EGenericObject* o) {
                o->StartParticleEffect(false);
                display->PlaySample3d(u"mod:Audio/FX/misc/gasfountain_noise01.wav", o->mPosition);
            });
            ReleaseCloud(0);
            // The first cloud rises at once and the others follow by timer. With a delay of 4
            // seconds "gasfountain2" runs for 4 and "gasfountain3" for 8; the number in the name
            // is one above the list index.
            for (size_t k = 1; k < mClouds.size(); ++k) {
                char timer[32];
                std::snprintf(timer, sizeof timer, "%s%i", "gasfountain", int(k + 1));
                missionkit::StartTimer(*this, timer, float(k) * mCloudDelay);
            }
            StartFlight(kFlightGasFountain);
            break;
        }
        case kGasFountain:
            EndCutscene(false);
            PlaySupervisorMessage(u"M02_sw2013_superv_obj01");
            // The delay counts from the end of the gas cutscene, when the player has control
            // again.
            missionkit::StartTimer(*this, "Start3rdGamePhase", mThirdPhaseDelay);
            break;
        case kMagmaApproach: {
            // The phase rises to 2 when the approach flight ends, not when BeginThirdPhase starts
            // it.
            if (mPhase == 1) mPhase = 2;
            mCutsceneState = kMagmaFountains;
            missionkit::StartTimer(*this, "Shake2Lava", mLavaTimes[0]);
            missionkit::StartTimer(*this, "Shake2FireEffect", mLavaTimes[1]);
            missionkit::StartTimer(*this, "Shake2BurnObj", mLavaTimes[2]);
            missionkit::StartTimer(*this, "ShakeStartCamChake", mShakes[2].mDuration);
            mShakes[2].mStart = Now1302();
            mShakes[2].mActive = true;
            GetMissionScriptDisplay()->PlaySample2d(kEarthquake);
            // The plane's hint comes once the lava burns a while, unless water or the
            // plane were ordered first.
            if (!mHint08Done) missionkit::StartTimer(*this, "HintTimer08", mHint04Time);
            StartFlight(kFlightMagma);
            break;
        }
        case kMagmaFountains:
            // The shake ends with the flight even if its own duration has not run out.
            mShakes[2].mActive = false;
            EndCutscene(false);
            PlaySupervisorMessage(u"M02_sw2013_superv_obj06");
            break;
        default: break;
    }
}

void EMission2013_02::OnCameraPathStep(ESceneCamera* camera) {
    // Only the first active shake in the list moves the camera; shakes do not add up.
    const Shake* shake = nullptr;
    for (const Shake& s : mShakes)
        if (s.mActive) {
            shake = &s;
            break;
        }
    if (!shake || !camera) return;
    // A value of -1 marks a setting that was not given, and such a shake leaves the camera still.
    if (shake->mDuration == -1.0f || shake->mStrength == -1.0f || shake->mStart == -1.0f) return;
    const float t = Now1302() - shake->mStart;
    // The negated test also turns away a time that is not a number, and the second one keeps the
    // division below from a zero duration.
    if (!(t < shake->mDuration) || shake->mDuration <= 0.0f) return;
    // The strength fades in a straight line to zero: with a duration of 4 and a strength of 20 it
    // is 20 at the start, 15 after 1 second and 5 after 3. Each axis then gets its own random
    // share of it.
    const float amplitude = (shake->mDuration - t) * shake->mStrength / shake->mDuration;
    const float dx = ShakeDraw1302() * amplitude;
    const float dy = ShakeDraw1302() * amplitude;
    const float dz = ShakeDraw1302() * amplitude;
    camera->MoveRelative(dx, dy, dz);
}

// Opens the lava cutscene and raises the progress to 70 percent.
void EMission2013_02::BeginThirdPhase() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    mCutsceneState = kMagmaApproach;
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    GetMissionScriptDisplay()->SetDerrickPercent(70);
    // The lava was hidden when the map was filed and is shown before the flight, so it stands
    // there when the camera arrives.
    for (const char* lava : {"fountain01_lava", "fountain02_lava"})
        ForEachNamed1302(lava, [](EGenericObject* o) {
            o->Show();
            o->PlayAnimation(BLString("idle"), true, false, false);
        });
    StartFlight(kFlightMagmaApproach);
}

// --- The result -------------------------------------------------------------------------

int EMission2013_02::CheckResult() {
    // The answer is 2 for a loss, 1 for a win and 0 while the mission goes on. The first test that
    // holds names the reason, so too many digging fires are reported even if a civilian has died
    // as well. A loss is returned before the objectives are touched.
    int32_t reason = kNotFailed;
    if (mDiggingFiresBurning > mMaxDiggingFires)
        reason = kDiggingFires;
    else if (mCampFiresBurning > mMaxCampFires)
        reason = kCampFires;
    else if (mInjuredCivilians > mMaxInjuredCivilians)
        reason = kInjuredCivilians;
    else if (mHealersGone)
        reason = kHealersGone;
    else if (mRescueVehiclesLost)
        reason = kRescueVehiclesLost;
    else if (mCivilianDied)
        reason = kCivilianDied;
    else if (mSquadMemberDied)
        reason = kSquadMemberDied;
    if (reason != kNotFailed) {
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        return 2;
    }
    EObjectiveList& objectives = GetObjectives();
    const BLString fires(kObjectiveFires), rescue(kObjectiveRescue);
    // The fire objective may not be there yet, as it can be added as late as the end of the
    // opening; until then fires are not judged here.
    if (objectives.Find(fires)) {
        // Houses and objects count, but burning vehicles do not keep this objective open.
        const int burning = GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
        if (!objectives.IsDone(fires) && burning <= 0) {
            objectives.SetDone(fires, true);
            PlaySupervisorMessage(u"M02_sw2013_superv_obj04");
            if (mPhase == 2) {
                GetMissionScriptDisplay()->SetDerrickPercent(100);
                // The achievement needs the fires out in the second phase with no work fire lit
                // during the mission.
                if (!mWorkFireIgnited) missionkit::AwardOnce(kAchievement);
            }
        } else if (objectives.IsDone(fires) && burning > 0) {
            // New fires reopen the objective in any phase, but in phase 2 no message is spoken.
            objectives.SetDone(fires, false);
            if (mPhase != 2) PlaySupervisorMessage(u"M02_sw2013_superv_obj05");
        }
    }
    if (mSkipRescueUpdate) {
        // Holds the rescue numbers back for one check; the next one brings them up to date.
        mSkipRescueUpdate = false;
    } else {
        const int injuries = GetStatistic("Person injuries");
        if (!objectives.Find(rescue)) {
            if (injuries > 0) {
                // The objective appears with the first injury, so a mission without injured people
                // does not show it.
                objectives.AddWithCounts(rescue, 0, injuries);
                mRescueObjectiveAdded = true;
                PlaySupervisorMessage(u"M02_sw2013_superv_obj07");
            }
        } else {
            const int open = GetStatistic("Injured Persons");
            // People seen to are all injuries so far less those still open: 5 injuries with 2 open
            // show 3 of 5. The total grows with new injuries.
            objectives.SetCount(rescue, injuries - open);
            objectives.SetTotal(rescue, injuries);
            // mRescueDone lets this branch complete the objective once.
            if (!mRescueDone && !objectives.IsDone(rescue) && open == 0) {
                objectives.SetDone(rescue, true);
                mRescueDone = true;
                if (!mLastDeliveredWasVictim) PlaySupervisorMessage(u"M02_sw2013_superv_obj08");
            }
        }
    }
    if (mSucceeded) return 1;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // The tests on phase and cutscene keep objectives finished earlier from opening the window too
    // soon, and the count keeps an empty list from passing as done. Opening it does not win the
    // mission: the answer stays 0 until mSucceeded is set.
    if (mPhase == 2 && mCutsceneState == kNoCutscene && !display->IsAchievementShowing() && mLavaFireSeen &&
        objectives.GetCount() > 0 && objectives.AreAllDone()) {
        display->SetMusicLevel(0.5f);
        display->ShowProgress2013(1);
    }
    return 0;
}

BLWString EMission2013_02::GetFailureTextId() {
    // The range test relies on kCivilianDied being the lowest reason and kInjuredCivilians the
    // highest; a new reason outside them would read as UNKNOWN. Reason 3 gives
    // "M02_sw2013_fail03".
    if (mFailReason < kCivilianDied || mFailReason > kInjuredCivilians) return BLWString(u"UNKNOWN");
    char id[32];
    std::snprintf(id, sizeof id, "M02_sw2013_fail%02d", int(mFailReason));
    return BLWString(id);
}

BLWString EMission2013_02::GetFailureSupervisorId() {
    // Several reasons share one speech, so the supervisor's words are less exact than the text
    // from GetFailureTextId.
    switch (mFailReason) {
        case kCivilianDied: return BLWString(u"M02_sw2013_superv_fail01");
        case kSquadMemberDied:
        case kRescueVehiclesLost:
        case kHealersGone: return BLWString(u"M02_sw2013_superv_fail02");
        case kCampFires:
        case kDiggingFires: return BLWString(u"M02_sw2013_superv_fail03");
        case kInjuredCivilians: return BLWString(u"M02_sw2013_superv_fail04");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission2013_02::GetSuccessSupervisorId(const EMissionScore& score) {
    // The score is tested first: 0.92 brings the best speech even if a camp fire was lit, while
    // 0.7 with such a fire brings the second. Without one the base's choice by score applies.
    if (score.mScore >= 0.9f) return BLWString(u"M02_sw2013_superv_end01");
    if (mCampFireIgnited || mDiggingFireIgnited) return BLWString(u"M02_sw2013_superv_end02");
    return GetSupervisorResultId(score.mScore);
}
