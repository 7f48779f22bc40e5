/*
 * Takes the riot mission from the loaded map to its verdict. OnMapLoaded reads the parameters,
 * files the actors by name and starts the opening flight; Update then runs the plunderers' and
 * fire raisers' steps while their flags allow it. CheckResult turns counters and statistics into
 * objectives and returns 0 for undecided, 1 for won and 2 for lost. The cutscenes form a small
 * state machine in mCutsceneState, moved on by the ends of camera paths and by named timers.
 * Actors are held as ids and resolved when needed, so one that is gone is passed over.
 */
#include "Game/mission/missions/campaign/EMission06.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "render/ViewHelper.h"

#include <algorithm>

using missionkit::NameIs;
using missionkit::Resolve;

EMission06::EMission06() {
    SetMissionIndex(kMissionIndex);
}

EMission06::~EMission06() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission06::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // If the file cannot be loaded, the defaults set in the class stay in force, among them three
    // burning houses as the limit.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    mMaxFireRaisers = info.GetInt("NumberOfMaxFireRaiser");
    ReadFloat(info, "TimeFireRaiserIsWaiting", mFireRaiserWait);
    ReadFloat(info, "TimePlundererIsInHouse", mTimeInShop);
    mMaxShopTrips = info.GetInt("NumberOfMaxPlunderOperations");
    mHint17Trip = info.GetInt("NumberPlunderOperationsToPLayHint17");
    ReadFloat(info, "ExplosionStrengthOfMolotov", mMolotovStrength);
    mThrowDistance = MetersToUnits(info.GetFloat("FireRiserThrowDistance"));
    ReadFloat(info, "PlundererVehicleFleeingTime", mVanFleeingTime);
    ReadFloat(info, "PlundererVehicleSpeed", mVanSpeed);
    mFlashRadius = MetersToUnits(info.GetFloat("NewFlashGranadRadius"));
    mAttackDistance = MetersToUnits(info.GetFloat("FistFightAttackingDistance"));
    // The keys follow the order of the Supply enum, because index i fills mSupply[i]. A new
    // counter needs its key at the same position.
    static constexpr const char* kSupplyKeys[kSupplyCounters] = {
        "SupplyCountDoctor",      "SupplyCountParamedicTeam", "SupplyCountFirefighter",
        "SupplyCountPoliceUnits", "SupplyCountDestroyedRTW",  "SupplyCountDestroyedRW",
        "SupplyCountDestroyedSTW"};
    for (int i = 0; i < kSupplyCounters; ++i) mSupply[i] = info.GetInt(kSupplyKeys[i]);
    ReadFloat(info, "TimeCutscene01TransitionTime", mCutscene01Transition);
    ReadFloat(info, "TimeCutscene01WaitingTime", mCutscene01Waiting);
    ReadFloat(info, "TimeCutsceneMolotovTransitionTime", mMolotovTransition);
    ReadFloat(info, "TimeCutsceneMolotovWaitingTime", mMolotovWaiting);
    // Stays in metres per second, unlike the distances above; StartOpeningFlight converts it.
    ReadFloat(info, "Cutscene_Intro_CameraSpeed", mIntroCameraSpeed);
    mMaxBurningHouses = info.GetInt("NumBurningBuildingsToMissionFail");
    mMaxCivilDeaths = info.GetInt("NumDeadCivilianToMissionFail");
    mMaxSquadDeaths = info.GetInt("NumDeadSquadsToMissionFail");
    mMaxHooligans = info.GetInt("NumberOfMaxHooligans");
    ReadFloat(info, "HealthEnergyInPercentToPlayHint13", mHint13Percent);
    mHint14Cars = info.GetInt("NumberOfBurningCarsToPlayHint14");
}

void EMission06::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("6", 0.0f);
    ReadParameters();
    // Must follow ReadParameters, or the objective would ask for the default number of fire
    // raisers instead of the one in the file.
    mFireRaisersWanted = mMaxFireRaisers;
    FileActors();
    StartOpeningFlight();
}

// Adds to the lists and counters without clearing them, so it is meant to run once for a map.
void EMission06::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->value);
        if (!vehicle) continue;
        // Squad vehicles that are not held back for the mission are counted as still to arrive.
        // Their siren value is spread so that they differ: a draw of 0 gives 20 and a draw of
        // 32767 gives 40.
        if (!vehicle->IsCivilVehicle() && !vehicle->mWaitForMission) {
            ++mSquadVehiclesToArrive;
            vehicle->PlaySiren(20.0f + 20.0f * float(os::rand()) / 32767.0f);
        }
        if (NameIs(vehicle, "molotovcar")) mMolotovCars.push_back(vehicle->GetID());
        if (NameIs(vehicle, "pluenderwagen")) {
            // There is room for one van only: if several vehicles bear the name, the last one in
            // the scene's list is kept.
            mVan = vehicle->GetID();
            vehicle->SetPassengerCapacity(5, false);
        }
    }
    // Counts marchers with and without signs together, so the delays run on across both lists: the
    // fifth waits 5 / 5 = 1 second, whichever kind he is.
    int demonstrator = 0;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        const int32_t id = person->GetID();
        if (NameIs(person, "rf")) {
            person->ShowEscapeIcon(true);
            person->AddFlags(kRingleaderFlag);
            mRingleaders.push_back(id);
        } else if (NameIs(person, "demo") || NameIs(person, "demosign")) {
            person->mUseDefaultMessagePool = 0;
            person->mCustomMessagePool = BLString("MSGPool_M06");
            person->RefreshMessagePoolFlag();
            ++demonstrator;
            // The marchers start one after another, a fifth of a second apart.
            person->PushActionWait(kPushInterrupt, float(demonstrator) / 5.0f);
            // Queued behind the wait, so the tag comes up once the marcher's own delay has run
            // out.
            person->PushActionTag(kPushAppend, "letPersonDemonstrate");
            (NameIs(person, "demo") ? mDemonstrators : mSignDemonstrators).push_back(id);
        } else if (NameIs(person, "plunderer")) {
            mPlunderers.push_back(id);
        }
    }
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        if (NameIs(n->value, "shop eingang")) mShopEntrance = n->value->GetID();
        if (NameIs(n->value, "ff")) mPermanentFire = n->value->GetID();
    }
    // The entrance may also be a virtual object, which the loop above does not visit. A game
    // object of that name takes precedence, and the id stays -1 if neither exists.
    if (mShopEntrance < 0)
        if (Actor* shop = scene->FindVirtualObjectByName("shop eingang")) mShopEntrance = shop->GetID();
    // The totals are kept apart from the lists because the objectives compare against them. If the
    // map has none of a kind, its total is 0 and CheckResult takes that objective as met as soon
    // as it has been added.
    mPlunderersTotal = int32_t(mPlunderers.size());
    mRingleadersTotal = int32_t(mRingleaders.size());
}

void EMission06::StartOpeningFlight() {
    missionkit::BeginCutscene(*this, true, true, false);
    // Has to be set before the flight starts: OnCameraPathEnded chooses by this state, and the
    // direct call below would otherwise leave the letterbox up.
    mCutsceneState = kOpeningFlight;
    EScene* scene = GetScene();
    const float speed = MetersToUnits(mIntroCameraSpeed);
    // A map without the flight's course would hold the cutscene for ever: the flight
    // ends at once instead.
    if (!scene || scene->StartCameraPath("cutscene", speed, speed) == 0) OnCameraPathEnded();
}

// Relies on FileActors having run, since the total shown here comes from it.
void EMission06::AfterLoad() {
    GetObjectives().AddWithCounts(BLString("M06_OBJECTIVE_01"), mRingleadersCaught, mRingleadersTotal);
}

// --- The step ---------------------------------------------------------------------------

void EMission06::Update() {
    EMission::Update();
    // Covers both the looting and the flight, and stops for good once the van has left.
    if ((mPlunderersInShop || mPlunderersFlee) && !mVanLeft) StepIdlePlunderers();
    if (!mResistanceStarted) {
        // Set before the search for a speaker, so the sound is tried only once. With no sign
        // carrier to be found, mResistanceSound keeps its -1.
        mResistanceStarted = true;
        if (!mSignDemonstrators.empty())
            if (auto* first = Resolve<EPerson>(mSignDemonstrators.front()))
                mResistanceSound =
                    GetMissionScriptDisplay()->PlayLoopingSample3d(kResistanceSound, first->mPosition);
    }
    if (mFireRaisersRecruited && !mMolotovCars.empty()) StepFireRaisers();
}

// --- The result -------------------------------------------------------------------------

int EMission06::CheckResult() {
    // Objectives are brought up to date first, then a loss is tested and only then a win. A step
    // that meets the last objective and also reaches a limit is therefore lost.
    EObjectiveList& objectives = GetObjectives();
    const BLString one("M06_OBJECTIVE_01");
    objectives.SetCount(one, mRingleadersCaught);
    objectives.SetTotal(one, mRingleadersTotal);
    // A ringleader who died is taken off the total (he can no longer be caught).
    if (objectives.Find(one) && !objectives.IsDone(one) && mRingleadersCaught >= mRingleadersTotal) {
        // The done mark closes this branch for later steps, so the message, the calming and the
        // award come once. With four ringleaders of whom one died, the total is 3 and three
        // arrests are enough.
        objectives.SetDone(one, true);
        PlaySupervisorMessage(u"HINT_M06_OBJ_01");
        CalmDemonstrators();
        if (mAchievementPossible) missionkit::AwardOnce(kAchievement);
    }
    // Shared by the two objectives that only count arrests. Once done, such an objective is not
    // taken back here, even if its total should rise later.
    auto counted = [&](bool added, const char* id, int32_t caught, int32_t total, const char16_t* done) {
        if (!added) return;
        const BLString name(id);
        objectives.SetCount(name, caught);
        objectives.SetTotal(name, total);
        if (!objectives.IsDone(name) && caught >= total) {
            objectives.SetDone(name, true);
            PlaySupervisorMessage(done);
        }
    };
    counted(mObjective02Added, "M06_OBJECTIVE_02", mFireRaisersCaught, mFireRaisersWanted,
            u"HINT_M06_OBJ_02b");
    counted(mObjective03Added, "M06_OBJECTIVE_03", mPlunderersCaught, mPlunderersTotal, u"HINT_M06_OBJ_03b");
    if (mObjective04Added) {
        // The fire that belongs to the map must not block the objective, so one is taken off while
        // it or one of its child fires burns. One house and two objects, the permanent one among
        // them, give 3 - 1 = 2; the permanent fire alone gives 0 and the objective is met.
        int fires = GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
        if (auto* ff = Resolve<EGenericObject>(mPermanentFire);
            ff && (ff->mBurning || ff->IsAnyFireChildBurning()))
            --fires;
        const BLString four("M06_OBJECTIVE_04");
        // This objective can be lost again when a new fire breaks out. The flag holds the last
        // verdict, so a message is played only when the verdict changes.
        if (fires < 1 && !mObjective04Done) {
            mObjective04Done = true;
            objectives.SetDone(four, true);
            PlaySupervisorMessage(u"HINT_M06_OBJ_04b");
        } else if (fires >= 1 && mObjective04Done) {
            mObjective04Done = false;
            objectives.SetDone(four, false);
            PlaySupervisorMessage(u"HINT_M06_OBJ_04c");
        }
    }
    if (mObjective05Added) {
        const BLString five("M06_OBJECTIVE_05");
        const int injuries = GetStatistic("Person injuries"), injured = GetStatistic("Injured Persons");
        // The count shows those who are no longer injured: after 5 injuries with 2 people still
        // injured it reads 3 of 5.
        objectives.SetCount(five, injuries - injured);
        objectives.SetTotal(five, injuries);
        // A set flag puts off the verdict for one call: it is cleared here, and the next call goes
        // by the numbers again. Meanwhile mObjective05Done keeps its value, and the win test below
        // reads that.
        if (mInjuryThisStep) {
            mInjuryThisStep = false;
        } else if (injured == 0 && !mObjective05Done) {
            mObjective05Done = true;
            objectives.SetDone(five, true);
            PlaySupervisorMessage(u"HINT_M06_OBJ_05b");
        } else if (injured >= 1 && mObjective05Done) {
            mObjective05Done = false;
            objectives.SetDone(five, false);
            PlaySupervisorMessage(u"HINT_M06_OBJ_05c");
        }
    }
    // The first reason that holds is the one reported, so fires come before deaths and deaths
    // before escapes. Reaching a limit is enough: with a limit of 3 the third burning house loses
    // the mission, and a limit of 0 would lose it at the first check.
    int reason = kNotFailed;
    if (GetStatistic("Burning Houses") >= mMaxBurningHouses)
        reason = kTooManyFires;
    else if (GetStatistic("Civil deaths") >= mMaxCivilDeaths ||
             GetStatistic("Squad deaths") >= mMaxSquadDeaths)
        reason = kTooManyDied;
    else if (mRingleadersEscaped)
        reason = kRingleadersEscaped;
    else if (mPlunderersEscaped)
        reason = kPlunderersEscaped;
    if (reason != kNotFailed) {
        // Kept for GetFailureTextId and GetFailureSupervisorId, which choose their texts by it.
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        return 2;
    }
    // Objectives that were not added do not hold up the win, so a riot that brings no further ones
    // is won with the first alone. The fourth and fifth are read from their own flags, which
    // follow each change of verdict above.
    const bool done = objectives.Find(one) && objectives.IsDone(one) &&
                      (!mObjective02Added || objectives.IsDone(BLString("M06_OBJECTIVE_02"))) &&
                      (!mObjective03Added || objectives.IsDone(BLString("M06_OBJECTIVE_03"))) &&
                      (!mObjective04Added || mObjective04Done) && (!mObjective05Added || mObjective05Done);
    if (!done) return 0;
    GetMissionScriptDisplay()->SetMusicLevel(0.6f);
    return 1;
}

// Relies on CheckResult having stored a reason; before that the default branch answers.
BLWString EMission06::GetFailureTextId() {
    switch (mFailReason) {
        case kTooManyFires: return BLWString(u"TOO_MANY_FIRES");
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        case kRingleadersEscaped: return BLWString(u"HINT_M06_FAIL03");
        case kPlunderersEscaped: return BLWString(u"HINT_M06_FAIL04");
        default: return BLWString(u"UNKNOWN");
    }
}

// Goes by the same reasons as GetFailureTextId, so a new FailReason needs a case in both or its
// text falls back to UNKNOWN.
BLWString EMission06::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kTooManyFires: return BLWString(u"SUPERV_M06_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M06_FAIL02");
        case kRingleadersEscaped: return BLWString(u"SUPERV_M06_FAIL03");
        case kPlunderersEscaped: return BLWString(u"SUPERV_M06_FAIL04");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission06::GetSuccessSupervisorId(const EMissionScore& score) {
    // The riot's own verdict shares the third mission's best line.
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M03_RES01");
    // Scores below 0.9 get the general line for their grade; 0.9 itself still counts as best.
    return GetSupervisorResultId(score.mScore);
}

// The path's name alone decides here. The flags are only raised, not cleared, and CheckResult
// turns them into a loss the next time it runs.
int EMission06::OnPathEndReached(EPath* path, EGenericObject* object) {
    EMission::OnPathEndReached(path, object);
    if (!path) return 0;
    if (NameIs(path, "rf_fluchtweg01") || NameIs(path, "rf_fluchtweg02")) mRingleadersEscaped = true;
    if (NameIs(path, "OutPlundercar") || NameIs(path, "escapep")) mPlunderersEscaped = true;
    return 0;
}

// --- Cutscenes --------------------------------------------------------------------------

void EMission06::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kOpeningFlight:
            EndLetterbox(0.0f);
            if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
            mCutsceneState = kNoCutscene;
            break;
        case kToGangster:
            if (auto* van = Resolve<EVehicle>(mVan)) {
                // Takes away the NOP that StartPlundererCutscene put in front of the van's
                // actions, so that it drives on now that the camera has arrived. The name is
                // checked because a van that was already in view got no NOP, and its first action
                // must then stay.
                EAction* first = van->GetActionList()->GetFirst();
                if (first && BLString(first->GetName()).Compare("EActionNOP") == 0)
                    van->GetActionList()->RemoveAction(first);
            }
            // Only the camera move is over. The letterbox stays until EndPlundererCutscene, which
            // the waiting timer calls.
            mCutsceneState = kNoCutscene;
            break;
        case kToMolotov:
            // The step moves on to 2 at once, so a further path end in this state does not start a
            // second timer.
            if (mMolotovStep == 1) {
                missionkit::StartTimer(*this, "Timer_CutsceneMolotovWaiting", mMolotovWaiting);
                mMolotovStep = 2;
            }
            break;
        default: break;
    }
}

void EMission06::StartPlundererCutscene() {
    if (mPlundererCutsceneStarted) return;
    mPlundererCutsceneStarted = true;
    // A van out of view is held by a NOP, so that it does not drive on before the camera gets
    // there.
    if (auto* van = Resolve<EVehicle>(mVan); van && !van->IsInCameraView()) van->PushActionNOP(kPushRunFirst);
    missionkit::BeginCutscene(*this, true, false, false);
    missionkit::MoveCameraTo("gangster", mCutscene01Transition);
    mCutsceneState = kToGangster;
}

void EMission06::EndPlundererCutscene() {
    EndLetterbox(0.0f);
    mCutsceneState = kPlundererEnded;
    for (EPerson* plunderer : missionkit::ResolveAll<EPerson>(mPlunderers)) {
        plunderer->SetRole(EPerson::kRoleGangster, false);
        plunderer->SetBehaviour(kGangsterRioter);
        plunderer->SetEscapeIconHidden(false);
        plunderer->ShowEscapeIcon(true);
    }
    // Must be set before the cutscene is ended below, because OnCutsceneEnded does nothing without
    // it.
    mPlundererCutsceneJustEnded = true;
    // The van may have stopped at the shop without passing the trigger that shows it: the
    // cutscene's end still brings the third objective.
    ECutscene* cutscene = GetCutscene();
    if (cutscene && cutscene->IsRunning())
        cutscene->End(true, mCutscene01Transition);
    else
        OnCutsceneEnded();
}

// Leaves mPlundererCutsceneJustEnded alone, so the end of this cutscene does not bring the third
// objective.
void EMission06::EndMolotovCutscene() {
    EndLetterbox(0.0f);
    mCutsceneState = kMolotovEnded;
    mMolotovStep = 3;
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, mMolotovTransition);
}

void EMission06::OnCutsceneEnded() {
    // The other cutscenes end here too; only the plunderers' one has set the flag. Clearing it
    // next keeps the objective from being added twice.
    if (!mPlundererCutsceneJustEnded) return;
    mPlundererCutsceneJustEnded = false;
    mObjective03Added = true;
    GetObjectives().AddWithCounts(BLString("M06_OBJECTIVE_03"), mPlunderersCaught, mPlunderersTotal);
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
    PlaySupervisorMessage(u"HINT_M06_OBJ_03a");
    PlayHintVoice(u"HINT_M06_20");
}

// --- Timers -----------------------------------------------------------------------------

void EMission06::OnTimer(const char* name, float /*seconds*/) {
    // A null name becomes an empty string, which matches none of the timers. The names must be
    // spelt exactly as they are where the timers are started.
    const BLString timer(name ? name : "");
    auto is = [&](const char* n) { return timer.Compare(n) == 0; };
    if (is("Timer_Cutscene01Waiting")) {
        EndPlundererCutscene();
    } else if (is("Timer_CutsceneMolotovWaiting")) {
        EndMolotovCutscene();
    } else if (is("Timer_SPVF")) {
        VanLeaves();
    } else if (is("Timer_FG_Explode")) {
        // The person hit by the flash turns attacker only now, when the timer runs out. One who
        // has become a gangster in the meantime keeps his behaviour, and one who no longer exists
        // is passed over.
        if (auto* target = Resolve<EPerson>(mFlashTarget);
            target && target->GetRoleType() != EPerson::kRoleGangster) {
            target->SetRole(EPerson::kRoleGangster, false);
            target->SetBehaviour(kGangsterAttack);
        }
        // Cleared in either case, so a later timer does not act on the same person again.
        mFlashTarget = -1;
    }
}
