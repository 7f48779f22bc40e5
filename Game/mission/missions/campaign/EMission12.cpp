/*
 * Sets up and runs a mission about a gangster leader who must be brought away in a squad vehicle.
 * Loading reads the parameters, files the map's actors by name into id lists and starts the
 * opening flight. After that, Update drives shooters, guards, dogs and fog step by step, while
 * named timers give hints only as long as the player has not done the thing in question.
 * CheckResult weighs objectives and losses, and the reason it stores in mFailReason picks the
 * texts that the functions at the end return.
 */
#include "Game/mission/missions/campaign/EMission12.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "render/ViewHelper.h"

#include <cstring>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

EMission12::~EMission12() = default;

// Raises the flag without testing it, so the caller must check first that the hint is still due,
// as OnTimer does.
void EMission12::Hint(bool& flag, const char16_t* id) {
    flag = true;
    PlayHintVoice(id);
}

EOpenHouse* EMission12::GangsterHouse() const {
    return Resolve<EOpenHouse>(mGangsterHouseId);
}

// --- Set-up -----------------------------------------------------------------------------

void EMission12::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file the members keep the values they had, and the mission runs on those.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "Hint04Time", mHint04Time);
    ReadFloat(info, "Hint05Time", mHint05Time);
    ReadFloat(info, "Hint07Time", mHint07Time);
    ReadFloat(info, "Hint09Time", mHint09Time);
    ReadFloat(info, "Hint10Time", mHint10Time);
    ReadFloat(info, "OpenDogPoundDorTimeDuration", mOpenDogPoundDoorDuration);
    ReadFloat(info, "UseSwitchboxTimeDuration", mUseSwitchboxDuration);
    ReadFloat(info, "UseGenerator1TimeDuration", mUseGenerator1Duration);
    ReadFloat(info, "UseGenerator2TimeDuration", mUseGenerator2Duration);
    // The counts are assigned straight from what GetInt returns, so they replace the old values in
    // any case, whereas ReadFloat is handed the member to fill.
    mSupplyCountDoctor = info.GetInt("SupplyCountDoctor");
    mSupplyCountParamedicTeam = info.GetInt("SupplyCountParamedicTeam");
    mSupplyCountShooter = info.GetInt("SupplyCountShooter");
    mSupplyCountSharpshooter = info.GetInt("SupplyCountSharpshooter");
    mSupplyCountEngineer = info.GetInt("SupplyCountEngineer");
    mMaxDeadGangsters = info.GetInt("MaxDeadGangsterToMissionFail");
    mMaxDeadSquads = info.GetInt("MaxDeadSquadsToMissionFail");
    mSquadsToRevealShooters = info.GetInt("NumOfSquadsWhichEnteredGangsterHouseTrigger");
    ReadFloat(info, "HiddenArmedGangsterShootInterval", mHiddenShooterInterval);
    ReadFloat(info, "HurtFactorDog", mHurtFactorDog);
    ReadFloat(info, "Cutscene_Intro_CameraSpeed", mIntroCameraSpeed);
    ReadFloat(info, "TimeFogDuration", mTimeFogDuration);
    ReadFloat(info, "MaxFogStartDistance", mMaxFogStartDistance);
    // Metres in the file; the default is in world units already.
    ReadFloat(info, "ReactionRangeOfWVs", mGuardReactionRange);
    mGuardReactionRange = MetersToUnits(mGuardReactionRange);
    ReadFloat(info, "WVMoveToGeneratorHouse_Interval", mGuardTransferInterval);
}

void EMission12::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("12", 0.0f);
    // Parameters must come before FileActors, which copies mHiddenShooterInterval into each hidden
    // shooter, and before the timers, which take their times from them.
    ReadParameters();
    FileActors();
    missionkit::StartTimer(*this, "Timer_Hint04", mHint04Time);
    missionkit::StartTimer(*this, "Timer_Hint07", mHint07Time);
    EScene* scene = GetScene();
    // The fog's start is kept as the map set it, because UpdateFog later derives its speed from
    // this value.
    if (scene && scene->mFog) mFogStartAtLoad = scene->mFog->GetStart();
    StartOpeningFlight();
}

namespace m12 {

// The escape marker kept away from a gangster until the mission lets him flee.
void BlockEscapeIcon(EPerson* person) {
    person->SetEscapeIconHidden(true);
    person->ShowEscapeIcon(false);
}

} // namespace m12

// Walks the scene's lists once and sorts what it finds by name. Single actors are kept as one id,
// so with two of the same name the later one wins; groups are collected in lists.
void EMission12::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && NameIs(v, "limousine"))
            mLimousineId = v->GetID();
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        const int32_t id = person->GetID();
        if (NameIs(person, "WH")) mDogKeeperId = id;
        if (NameIs(person, "leader")) {
            person->SetBehaviour(13);
            m12::BlockEscapeIcon(person);
            mLeaderId = id;
        }
        if (NameIs(person, "dog")) {
            person->SetBehaviour(15);
            person->AddFlags(0x100);
            // The position at load is stored with the id, so the dog's starting place stays known
            // after it has moved. Hidden shooters and guards are filed the same way.
            mDogs.push_back(GuardDog{id, person->mPosition});
        }
        if (NameIs(person, "WP_lagerraum")) {
            m12::BlockEscapeIcon(person);
            mStoreroomGangsterIds.push_back(id);
        }
        if (NameIs(person, "WP_wachraum")) {
            m12::BlockEscapeIcon(person);
            mGuardroomGangsterIds.push_back(id);
        }
        // These are only kept from showing the escape marker; unlike the storeroom and guardroom
        // groups they go into no list.
        if (NameIs(person, "WP_zentral")) m12::BlockEscapeIcon(person);
        if (NameIs(person, "Members")) {
            m12::BlockEscapeIcon(person);
            mMemberIds.push_back(id);
        }
        // Matched by the beginning of the name, so numbered persons such as WW1 and WW2 are both
        // caught. The interval is copied now, and a later change of the parameter would not reach
        // shooters already filed.
        if (NameBegins(person, "WW")) {
            mHiddenShooters.push_back(HiddenShooter{id, mHiddenShooterInterval, person->mPosition});
            person->Hide();
        }
        if (NameBegins(person, "WV")) mGuards.push_back(Guard{id, person->mPosition, false});
    }
    for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n)) {
        auto* house = dynamic_cast<EGenericObject*>(n->value);
        if (!house) continue;
        if (NameIs(house, "Tower")) {
            if (house->mEntity) house->mEntity->SetTraceAccuracy(0);
            mTowerIds.push_back(house->GetID());
        }
        if (NameIs(house, "Towerlight")) mTowerLightIds.push_back(house->GetID());
    }
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n))
        if (n->value && NameIs(n->value, "gangsterHouse")) mGangsterHouseId = n->value->GetID();
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const int32_t id = object->GetID();
        if (NameIs(object, "switchbox")) mSwitchboxId = id;
        // The spelling differs from the "switchbox" above, and the comparison uses it as it
        // stands; correcting it here alone would leave the generator without its switch and sound.
        if (NameIs(object, "swichbox01")) {
            mGenerator1SwitchId = id;
            // The id of the looping sound is kept for each generator apart, although both play the
            // same sample, so that one can be told from the other.
            mGenerator1SoundId = GetMissionScriptDisplay()->PlayLoopingSample3d(
                u"mod:Audio/FX/misc/generator01.wav", object->mPosition);
        }
        if (NameIs(object, "swichbox02")) {
            mGenerator2SwitchId = id;
            mGenerator2SoundId = GetMissionScriptDisplay()->PlayLoopingSample3d(
                u"mod:Audio/FX/misc/generator01.wav", object->mPosition);
        }
        if (NameIs(object, "dogdoorswich")) mDogDoorSwitchId = id;
        if (NameIs(object, "Streetlamp")) mStreetlampIds.push_back(id);
        if (NameIs(object, "dogdoor")) mDogDoorId = id;
        if (NameIs(object, "mainGate")) mMainGateId = id;
    }
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n)) {
        Actor* trigger = n->value;
        if (!trigger || !NameBegins(trigger, "Room")) continue;
        const std::string name = trigger->GetNarrowName().GetText();
        // A room is put together from three names: the trigger Room3 goes with the cover Room3r
        // and the area Room3v. A trigger without a cover is left out, while a missing area does
        // not stop the room from being filed.
        auto* cover = dynamic_cast<EGenericObject*>(scene->FindPlainObjectByName((name + "r").c_str()));
        if (!cover) continue;
        mRooms.push_back(Room{cover, trigger, scene->FindVirtualObjectByName((name + "v").c_str())});
    }
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
        if (n->value && NameIs(n->value, "dogdoor")) mDogDoorAreaId = n->value->GetID();
}

void EMission12::StartOpeningFlight() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // The state must be 1 before the camera path is started, because OnCameraPathEnded does
    // nothing in any other state and the fallback below relies on it.
    mCutsceneState = 1;
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: it ends at once.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mIntroCameraSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMission12::OnCameraPathEnded() {
    // Lets only the opening flight through, and only once, since the state goes back to 0 at the
    // end. Another camera path ending later does not close a cutscene here.
    if (mCutsceneState != 1) return;
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = 0;
}

void EMission12::OnCutsceneEnded() {
    // The greeting belongs to the first cutscene that ends; later ones find the flag set and stay
    // silent.
    if (mNewUnitHintGiven) return;
    mNewUnitHintGiven = true;
    // Only the German voice set speaks the long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0)
        PlaySupervisorMessage(u"HINT_M12_NEW_UNIT_01");
    else
        PlayHintVoice(u"HINT_M12_NEW_UNIT_01");
}

void EMission12::AfterLoad() {
    // CheckResult looks the objective up by this same name, and without it in the list the mission
    // could not be won.
    GetObjectives().Add(BLString("M12_OBJECTIVE_01"));
}

// --- The course -------------------------------------------------------------------------

void EMission12::Update() {
    EMission::Update();
    UpdateHiddenShooters();
    // Switching off the first generator moves the guards from one routine to the other; the two do
    // not run in the same step.
    if (!mGuards.empty()) {
        if (!mGenerator1Off)
            UpdateGuardsAlert();
        else
            UpdateGuardsTransfer();
    }
    // Until the door is open the dogs are not updated here at all.
    if (mDogDoorOpened) UpdateDogs();
    UpdateFog();
    UpdateDoorWaits();
    mTimeSinceSquadInjuryHint += missionkit::StepSeconds();
}

// Moves the fog's start outwards from its value at load to the maximum over the set duration, then
// leaves it alone.
void EMission12::UpdateFog() {
    EScene* scene = GetScene();
    EWeatherFog* fog = scene ? scene->mFog.get() : nullptr;
    if (!mFogRateKnown) {
        mFogRateKnown = true;
        // A duration of 0 or less would divide by zero: the fog lifts at once instead.
        if (mTimeFogDuration > 0.0f) {
            // Worked out once, on the first update. From 2000 to 8000 units in 60 seconds gives
            // 100 units a second, so a step of 0.05 seconds adds 5.
            mFogRate = (mMaxFogStartDistance - mFogStartAtLoad) / mTimeFogDuration;
        } else if (!mFogLifted && mMaxFogStartDistance > mFogStartAtLoad) {
            mFogStart = mMaxFogStartDistance;
            if (fog) fog->SetStart(mFogStart);
            mFogLifted = true;
        }
    }
    // A rate of 0 or less arises when the fog already starts at or beyond the maximum; it is then
    // left as it is rather than drawn nearer.
    if (mFogLifted || mFogRate <= 0.0f) return;
    // Goes on from the fog's present start, so a change made elsewhere is built upon. Without a
    // fog object the stored value carries the progress instead.
    const float current = fog ? fog->GetStart() : mFogStart;
    mFogStart = current + missionkit::StepSeconds() * mFogRate;
    if (fog) fog->SetStart(mFogStart);
    if (mFogStart >= mMaxFogStartDistance) mFogLifted = true;
}

// Timers are told apart by name, and each hint is tested against the state at the moment its timer
// fires. A timer that fires too late to matter simply does nothing.
void EMission12::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    const BLString timer(name);
    if (timer.Compare("Timer_Hint04") == 0 && !mHint04Given && !mMainGateOpen) {
        Hint(mHint04Given, u"HINT_M12_04");
        // The second hint's timer starts only after the first was given. If the gate is already
        // open when Timer_Hint04 fires, Timer_Hint05 is not started from here.
        missionkit::StartTimer(*this, "Timer_Hint05", mHint05Time);
    } else if (timer.Compare("Timer_Hint05") == 0 && !mHint05Given && !mMainGateOpen) {
        Hint(mHint05Given, u"HINT_M12_05");
    } else if (timer.Compare("Timer_Hint07") == 0 && !mHint07Given && !mDroneSent) {
        Hint(mHint07Given, u"HINT_M12_07");
    } else if (timer.Compare("Timer_Hint09") == 0 && !mHint09Given && !mGenerator1Off && !mGenerator2Off) {
        // Both generators must still be running: switching off either one silences this hint and
        // the one that follows it.
        Hint(mHint09Given, u"HINT_M12_09");
        missionkit::StartTimer(*this, "Timer_Hint10", mHint10Time);
    } else if (timer.Compare("Timer_Hint10") == 0 && !mHint10Given && !mGenerator1Off && !mGenerator2Off) {
        Hint(mHint10Given, u"HINT_M12_10");
    } else if (timer.Compare("PersonBecomeNormal") == 0) {
        for (EPerson* member : missionkit::ResolveAll<EPerson>(mMemberIds)) {
            member->SetRole(EPerson::kRoleCivilian, false);
            member->SetBehaviour(0);
        }
    }
}

// --- The result -------------------------------------------------------------------------

namespace m12 {

// The vehicle that carries the person (as a passenger or as its load), or null.
EVehicle* CarrierOf(const EPerson* person) {
    // Searches the vehicles one by one through both lists, since a person can ride as a passenger
    // or lie among the transported. The first match is returned.
    EScene* scene = GetScene();
    if (!scene || !person) return nullptr;
    const int32_t id = person->GetID();
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* v = dynamic_cast<EVehicle*>(n->value);
        if (!v) continue;
        for (const std::vector<int32_t>* list : {&v->mPassengers, &v->mTransports})
            for (int32_t carried : *list)
                if (carried == id) return v;
    }
    return nullptr;
}

} // namespace m12

// Returns 0 while the mission goes on, 1 when it is won and 2 when it is lost. It also updates the
// objectives on the way, so calling it has effects beyond the answer.
int EMission12::CheckResult() {
    EObjectiveList& objectives = GetObjectives();
    const BLString first("M12_OBJECTIVE_01");
    const BLString second("M12_OBJECTIVE_02");
    if (objectives.Find(first) && !objectives.IsDone(first)) {
        bool done = mLeaderDelivered;
        if (!done) {
            auto* leader = Resolve<EPerson>(mLeaderId);
            EVehicle* car = leader && leader->IsSeatedInVehicle() ? m12::CarrierOf(leader) : nullptr;
            // The car must not be a civil one and must have no actions left, so the leader counts
            // as delivered only when it has finished its orders. Once set, this objective is not
            // taken back.
            done = car && !car->IsCivilVehicle() && !car->HasActions();
        }
        if (done) objectives.SetDone(first, true);
    }
    if (mSecondObjectiveAdded) {
        // Leaves out one recount and then clears itself, so the figures are brought up to date
        // again from the next check on.
        if (mSkipInjuredRecount) {
            mSkipInjuredRecount = false;
        } else {
            const int open = GetStatistic("Injured Persons");
            const int injuries = GetStatistic("Person injuries");
            // The count shown is the injuries dealt with so far: 7 injuries with 2 persons still
            // open gives 5 of 7.
            objectives.SetCount(second, injuries - open);
            objectives.SetTotal(second, injuries);
            if (!objectives.IsDone(second) && open == 0) {
                objectives.SetDone(second, true);
                PlaySupervisorMessage(u"HINT_M12_OBJ_03");
            } else if (objectives.IsDone(second) && open > 0) {
                // A new injury opens the objective again, so it can switch back and forth; testing
                // its present state keeps each message to the moment of change.
                objectives.SetDone(second, false);
                PlaySupervisorMessage(u"HINT_M12_OBJ_04");
            }
        }
    }
    int reason = kNotFailed;
    // The first matching reason wins, so an escape hides too many deaths. The limits are reached,
    // not passed: with a maximum of 5, three dead civilians and two dead gangsters already lose
    // the mission.
    if (mLeaderEscaped)
        reason = kEscaped;
    else if (GetStatistic("Civil deaths") + GetStatistic("Gangster deaths") >= mMaxDeadGangsters)
        reason = kTooManyDied;
    else if (GetStatistic("Squad deaths") >= mMaxDeadSquads)
        reason = kSquadsDied;
    else if (mLeaderHarmed)
        reason = kHarmed;
    // Failure is decided before success, so a check in which both hold ends in a loss.
    if (reason != kNotFailed) {
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        return 2;
    }
    const bool firstDone = objectives.Find(first) && objectives.IsDone(first);
    // As long as the second objective has not been added it does not stand in the way, and the
    // first alone is enough to win.
    const bool secondDone = !mSecondObjectiveAdded || (objectives.Find(second) && objectives.IsDone(second));
    if (firstDone && secondDone) {
        GetMissionScriptDisplay()->SetMusicLevel(0.6f);
        return 1;
    }
    return 0;
}

BLWString EMission12::GetFailureTextId() {
    // Both death reasons share one text here, while GetFailureSupervisorId keeps them apart.
    switch (mFailReason) {
        case kEscaped: return BLWString(u"HINT_M12_FAIL01");
        case kTooManyDied:
        case kSquadsDied: return BLWString(u"TOO_MANY_DIED");
        case kHarmed: return BLWString(u"HINT_M12_FAIL02");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission12::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kEscaped: return BLWString(u"SUPERV_M12_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M12_FAIL02");
        case kSquadsDied: return BLWString(u"SUPERV_M12_FAIL03");
        case kHarmed: return BLWString(u"SUPERV_M12_FAIL04");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission12::GetSuccessSupervisorId(const EMissionScore& score) {
    // More than four deaths outweigh the score: five deaths with a score of 0.95 still give this
    // text. With four or fewer, 0.9 itself already earns the best one, and lower scores go to the
    // general choice by score.
    if (GetStatistic("Person deaths") > 4) return BLWString(u"SUPERV_M012_RES02");
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M012_RES01");
    return GetSupervisorResultId(score.mScore);
}
