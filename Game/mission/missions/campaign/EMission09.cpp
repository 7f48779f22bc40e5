/*
 * Sets the mission up when its map is loaded and decides at each check whether it goes on, is won
 * or is lost. OnMapLoaded reads the parameters, files the map's actors by name and starts the
 * opening flight, in that order. Actors are kept as ids, not pointers. CheckResult brings the
 * objectives up to date from the mission's counters and the statistics, then tests for a loss and
 * only then for a win. On a loss it leaves the cause in mFailReason, from which the failure texts
 * are chosen.
 */
#include "Game/mission/missions/campaign/EMission09.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "render/ViewHelper.h"

#include <cstdlib>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;

// Indexed by cloud: cloud 0 ends with section 5, clouds 3 to 5 with section 10. If kClouds grows,
// an entry left out here still compiles and reads as 0.
const int32_t EMission09::kLastSection[EMission09::kClouds] = {5, 7, 9, 10, 10, 10};

const char* const EMission09::kDriverPrototypes[6] = {"mod:Prototypes/Persons/Civil/civilpizza01.q4p",
                                                      "mod:Prototypes/Persons/Civil/civilwoman03_blue.q4p",
                                                      "mod:Prototypes/Persons/Civil/civilwoman06_red.q4p",
                                                      "mod:Prototypes/Persons/Civil/civilmother01_green.q4p",
                                                      "mod:Prototypes/Persons/Civil/civilman01_white.q4p",
                                                      "mod:Prototypes/Persons/Civil/civilman01_red.q4p"};

EMission09::EMission09() {
    SetMissionIndex(kMissionIndex);
}

EMission09::~EMission09() = default;

bool EMission09::IsOnScreen(const VisVector_cl& point) {
    const VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    float x = 0.0f, y = 0.0f;
    // The tests run from left to right, so a missing view or camera answers false before anything
    // is projected. The projected position is dropped; only the success of the projection counts.
    return view && view->GetCamera() && view->Project2D(point, x, y);
}

// --- Set-up -----------------------------------------------------------------------------

void EMission09::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file every member keeps the default from its declaration, such as 5 for
    // mMaxDeadCivilian.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "TimeRainDuration", mRainDuration);
    // The GetInt results are assigned whatever they are, so once the file has loaded the declared
    // defaults of these counts no longer apply, even for a key it lacks.
    mHint05Count = info.GetInt("Hint05Count");
    mHint06Count = info.GetInt("Hint06Count");
    mHint15Count = info.GetInt("Hint15Count");
    mHint16Count = info.GetInt("Hint16Count");
    mMaxContaminatedPerson = info.GetInt("MaxContaminatedPerson");
    mMaxDeadCivilian = info.GetInt("MaxDeadCivilian");
    mMaxDeadSquads = info.GetInt("MaxDeadSquads");
    mMaxBurningHouses = info.GetInt("MaxBurningHouses");
    mSupplyCountNEF = info.GetInt("SupplyCountNEF");
    mSupplyCountRTW = info.GetInt("SupplyCountRTW");
    mSupplyCountDEKONP = info.GetInt("SupplyCountDEKONP");
    mSupplyCountSTW = info.GetInt("SupplyCountSTW");
    mSupplyCountTLF = info.GetInt("SupplyCountTLF");
    mSupplyCountGTF = info.GetInt("SupplyCountGTF");
    mSupplyCountFMB = info.GetInt("SupplyCounterFMB");
    mSupplyCountABCFirefighter = info.GetInt("SupplyCountABCFirefighter");
    mSupplyCountDoctor1 = info.GetInt("SupplyCountDoctor1");
    mSupplyCountDoctor2 = info.GetInt("SupplyCountDoctor2");
    mSupplyCountParamedicTeam1 = info.GetInt("SupplyCountParamedicTeam1");
    mSupplyCountParamedicTeam2 = info.GetInt("SupplyCountParamedicTeam2");
    mSupplyCountPolicemen = info.GetInt("SupplyCountPolicemen");
    ReadFloat(info, "StartCutscene_CameraSpeedInMeters", mCutsceneCameraSpeed);
    ReadFloat(info, "TimeCutscene01TransitionTime", mCutscene01TransitionTime);
    ReadFloat(info, "TimeCutscene01WaitingTime", mCutscene01WaitingTime);
    ReadFloat(info, "LKWIsCrashed_WaitAWhile_Time", mTruckCrashWait);
    ReadFloat(info, "LKWExplodeRadius", mTruckExplodeRadius);
    ReadFloat(info, "NoInjuredDockworkerThreaded_Time", mNoInjuredDockworkerTime);
    ReadFloat(info, "NoExtinguishCommandGiven_Time", mNoExtinguishTime);
    ReadFloat(info, "Hint04Time", mHint04Time);
    ReadFloat(info, "Hint08Time", mHint08Time);
    ReadFloat(info, "Hint11Time", mHint11Time);
    // The key and the timer it sets are spelled differently.
    ReadFloat(info, "SparkleHouseStartsBurningTime", mSparkleHouseTime);
    ReadFloat(info, "Cloud00StartTime", mCloudStartTimes[0]);
    ReadFloat(info, "Cloud01StartTime", mCloudStartTimes[1]);
    ReadFloat(info, "Cloud02StartTime", mCloudStartTimes[2]);
    ReadFloat(info, "Cloud03StartTime", mCloudStartTimes[3]);
    ReadFloat(info, "Cloud04StartTime", mCloudStartTimes[4]);
    ReadFloat(info, "Cloud05StartTime", mCloudStartTimes[5]);
    // The file gives metres while mCloudRadius is held in world units, hence the local.
    // mCutsceneCameraSpeed, by contrast, stays in metres per second and is converted where the
    // flight starts.
    float radiusMetres = 0.0f;
    ReadFloat(info, "CloudContaminationRadius", radiusMetres);
    mCloudRadius = MetersToUnits(radiusMetres);
    mVehicleContaminationProbability = info.GetInt("VehicleContaminationProbability");
    mCivilFleeChance = info.GetInt("CivilReactionToCloudFlee");
    ReadFloat(info, "PersonContaminationLifeDrain", mPersonLifeDrain);
}

// The parameters must be read before the flight starts, because the flight uses the camera speed
// from them. The actors are filed before it too, since a map without a camera path runs
// OnCameraPathEnded within this very call.
void EMission09::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("9", 0.0f);
    ReadParameters();
    FileActors();
    missionkit::SetWeatherIntensity(missionkit::Weather::kRain, 0.2f);
    // Read back after the setting above, so this is the intensity the weather reports for the
    // mission's start and not the one before it.
    mRainStartIntensity = missionkit::GetWeatherIntensity(missionkit::Weather::kRain);
    StartOpeningFlight();
}

// Finds the actors by the names the map gives them. An actor that is absent leaves its id at -1;
// where two share a name that is filed under a single id, the later one in the list wins.
void EMission09::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && NameIs(v, "unfall lkw")) mTruckId = v->GetID();
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        // The order of these tests matters: persons named for the ship or the lorry are taken
        // whatever their role, and squad members then drop out through the empty branch, so that
        // neither the civil groups nor the message pool below touch them.
        if (NameBegins(person, "schiff")) {
            // This count becomes the total of objective 03 in CheckResult.
            ++mShipPersonCount;
        } else if (NameIs(person, "lkw_opfer1")) {
            mTruckVictim1Id = person->GetID();
        } else if (NameIs(person, "lkw_opfer2")) {
            mTruckVictim2Id = person->GetID();
        } else if (person->GetRoleType() == EPerson::kRoleSquad) {
        } else if (NameBegins(person, "civil")) {
            // "civil" without digits after it is group 0.
            const int32_t group = std::atoi(person->GetNarrowName().GetText() + 5);
            // The 5 skips the letters of "civil" and atoi stops at the first character that is no
            // digit, so "civil12" joins group 12 and "civil03_a" group 3. The map makes a group
            // when its first member turns up.
            mCivilGroups[group].push_back(person->GetID());
        } else {
            person->mCustomMessagePool = BLString("M09MsgGroup");
            person->RefreshMessagePoolFlag();
        }
    }
    for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
        if (auto* house = dynamic_cast<EGenericObject*>(n->value); house && NameIs(house, "unfallhouse"))
            mAccidentHouseId = house->GetID();
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const bool particle = object->mPrototype && object->mPrototype->mIsParticle;
        // The name can belong to a particle effect and to a plain object. The prototype's particle
        // flag tells them apart, and each has its own id; an object without a prototype counts as
        // plain.
        if (NameIs(object, "sparks01")) {
            if (particle) {
                mSparksEffectId = object->GetID();
                // Stopped here so that the sparks do not show from the start.
                object->StopParticleEffect();
            } else {
                mSparksObjectId = object->GetID();
            }
        } else if (object->mPrototype && object->mPrototype->mName.Compare(u"Contam2_m09") == 0 &&
                   !NameBegins(object, "wp")) {
            // Unlike the single ids, all matches are kept. Objects whose names begin with "wp" are
            // left out although they share the prototype.
            mContaminationEffectIds.push_back(object->GetID());
        }
    }
}

void EMission09::StartOpeningFlight() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // Set before the camera path is asked for, because OnCameraPathEnded may be called directly
    // below and must find the state in place.
    mCutsceneState = kOpeningFlight;
    mOpeningStarted = true;
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: the flight ends
    // at once instead.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mCutsceneCameraSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

// --- The result -------------------------------------------------------------------------

int EMission09::CheckResult() {
    // Returns 0 while the mission goes on, 1 when it is won and 2 when it is lost. The loss is
    // tested first, so reaching a limit in the same check as finishing the last objective still
    // loses.
    EObjectiveList& objectives = GetObjectives();
    const int contaminated = GetStatistic("Contaminated Persons");
    // At most one of the two hints plays per check. With counts of 10 and 20, a jump from 8 to 22
    // contaminated plays the first now and the second at the next check.
    if (!mHint05Played && contaminated >= mHint05Count) {
        mHint05Played = true;
        PlayHintVoice(u"HINT_M09_05");
    } else if (!mHint06Played && contaminated >= mHint06Count) {
        mHint06Played = true;
        PlayHintVoice(u"HINT_M09_06");
    }
    const BLString decontamination("M09_OBJECTIVE_02");
    if (mObjective02Set && objectives.Find(decontamination)) {
        objectives.SetCount(decontamination, mDecontaminatedCount);
        objectives.SetTotal(decontamination, mContaminatedCount);
        // The objective can reopen: at 5 of 5 it is done, and a sixth contaminated person makes it
        // 5 of 6, which takes the tick back and plays the other message.
        const bool equal = mDecontaminatedCount == mContaminatedCount;
        if (!objectives.IsDone(decontamination) && equal) {
            PlaySupervisorMessage(u"HINT_M09_OBJ_01b");
            objectives.SetDone(decontamination, true);
        } else if (objectives.IsDone(decontamination) && !equal) {
            PlaySupervisorMessage(u"HINT_M09_OBJ_01c");
            objectives.SetDone(decontamination, false);
        }
    }
    const BLString ship("M09_OBJECTIVE_03");
    if (mObjective03Set && objectives.Find(ship)) {
        objectives.SetCount(ship, mShipPersonsRescued);
        objectives.SetTotal(ship, mShipPersonCount);
        // Unlike its neighbours, this objective is not reopened here once it is done.
        if (!objectives.IsDone(ship) && mShipPersonsRescued == mShipPersonCount) {
            objectives.SetDone(ship, true);
            PlaySupervisorMessage(u"HINT_M09_OBJ_02b");
        }
    }
    const BLString fires("M09_OBJECTIVE_05");
    if (mObjective05Set && objectives.Find(fires)) {
        // While the flag is up, the check only lowers it, and the fires are first counted at the
        // next one. This keeps a newly set objective from being ticked off before its fires have
        // been counted as burning.
        if (mObjective05Fresh) {
            mObjective05Fresh = false;
        } else {
            const int burning = GetStatistic("Burning Objects");
            if (!objectives.IsDone(fires) && burning == 0) {
                objectives.SetDone(fires, true);
                GetMissionScriptDisplay()->SetMusicLevel(0.1f);
            } else if (objectives.IsDone(fires) && burning > 0) {
                objectives.SetDone(fires, false);
                PlaySupervisorMessage(u"HINT_M09_OBJ_05");
            }
        }
    }
    const BLString injured("M09_OBJECTIVE_04");
    if (mObjective04Set && objectives.Find(injured)) {
        const int injuries = GetStatistic("Person injuries");
        const int open = GetStatistic("Injured Persons");
        // With 7 injuries and 2 persons still injured the display shows 5 of 7. Whether the
        // objective is done hangs on the open cases alone, so a new injury reopens it.
        objectives.SetCount(injured, injuries - open);
        objectives.SetTotal(injured, injuries);
        if (!objectives.IsDone(injured) && open == 0) {
            objectives.SetDone(injured, true);
            PlaySupervisorMessage(u"HINT_M09_OBJ_04a");
        } else if (objectives.IsDone(injured) && open > 0) {
            objectives.SetDone(injured, false);
            PlaySupervisorMessage(u"HINT_M09_OBJ_04b");
        }
    }
    // A limit of 0 or less (a key the file lacks) leaves its test out rather than lose the
    // mission at its first check.
    const auto reached = [this](const char* statistic, int32_t limit) {
        // Reaching the limit is enough: with a limit of 5 the fifth death loses the mission, not
        // the sixth.
        return limit > 0 && GetStatistic(statistic) >= limit;
    };
    int reason = kNotFailed;
    // When several limits are reached in one check, deaths come before fires and fires before
    // contamination; only the first is reported.
    if (reached("Civil deaths", mMaxDeadCivilian) || reached("Squad deaths", mMaxDeadSquads))
        reason = kTooManyDied;
    else if (reached("Burning Houses", mMaxBurningHouses))
        reason = kTooManyFires;
    else if (reached("Contaminated Persons", mMaxContaminatedPerson))
        reason = kRadiation;
    if (reason != kNotFailed) {
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.4f);
        return 2;
    }
    // The flags are needed besides AreAllDone: the list may hold only objectives that are done
    // while a later one has not been set yet, and that must not win the mission.
    if (!mObjective02Set || !mObjective03Set || !mObjective04Set || !mObjective05Set ||
        !objectives.AreAllDone())
        return 0;
    // The pop-up this mission opened has gone (the display tells, or the window's hook).
    if (mAchievementShown && !mAchievementWindowClosed && !GetMissionScriptDisplay()->IsAchievementShowing())
        mAchievementWindowClosed = true;
    // A driver having left a contaminated car wins without the achievement. Otherwise this is the
    // way out once the pop-up opened below has closed.
    if (mCarDriverLeft || mAchievementWindowClosed) {
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        return 1;
    }
    EAchievements* achievements = GetAchievements();
    // An achievement still to be earned is awarded once, and the mission is held open with 0 while
    // its window shows. Later checks wait here or at the test of mAchievementShown below, until
    // the window is found closed above. The loss tests keep running meanwhile.
    if (achievements && !achievements->IsAchieved(kAchievement)) {
        if (!mAchievementShown) {
            mAchievementShown = true;
            missionkit::AwardOnce(kAchievement);
        }
        return 0;
    }
    // Once the award counts as achieved, the block above is skipped, and this line goes on holding
    // the mission open for the window.
    if (mAchievementShown) return 0;
    GetMissionScriptDisplay()->SetMusicLevel(0.5f);
    return 1;
}

// Relies on the reason CheckResult stored before it returned 2. Its cases must be kept in step
// with those of GetFailureSupervisorId.
BLWString EMission09::GetFailureTextId() {
    switch (mFailReason) {
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        case kTooManyFires: return BLWString(u"TOO_MANY_FIRES");
        case kRadiation: return BLWString(u"RADIATION_OUT_OF_CONTROL");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission09::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kTooManyDied: return BLWString(u"SUPERV_M09_FAIL01");
        case kTooManyFires: return BLWString(u"SUPERV_M09_FAIL02");
        case kRadiation: return BLWString(u"SUPERV_M09_FAIL03");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission09::GetSuccessSupervisorId(const EMissionScore& score) {
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M09_RES01");
    // Both conditions must hold: a score of 0.4 with 16 contaminated persons gets this message,
    // while the same score with 15 falls through to the general choice by score.
    if (score.mScore <= 0.5f && mContaminatedCount > 15) return BLWString(u"SUPERV_M09_RES02");
    return GetSupervisorResultId(score.mScore);
}
