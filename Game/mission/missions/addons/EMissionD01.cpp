/*
 * Runs a mission from its opening flight to its result. Loading the map reads the parameters,
 * files persons, labs and terminals, contaminates those in the chemical area and starts the hint
 * timers, in that order because each step uses what earlier ones stored. Update and OnTimer then
 * give hints, while CheckResult compares statistics and counters with the four objectives and the
 * limits. It stores the reason for a defeat in mFailState, from which the failure texts are
 * chosen. Ids below 0 stand for labs or terminals the map lacks.
 */
#include "Game/mission/missions/addons/EMissionD01.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/baselib.h"
#include "render/ViewHelper.h"

#include <cstdio>

using missionkit::NameIs;
using missionkit::Resolve;

namespace md01 {

// The virtual objects' refresh lists the actors of these kinds (persons among them).
constexpr uint32_t kAreaActorKinds = 26;

// A null name matches nothing, so OnTimer can pass on its argument unchecked.
bool TimerIs(const char* name, const char* expected) {
    return name && BLString(name).Compare(expected) == 0;
}

// "labor1" ... "terminal3": the base name with the slot's digit.
bool NameIsSlot(Actor* actor, const char* base, int slot) {
    // Slots count from 0 but names from 1, so slot 2 of "terminal" gives "terminal3". The buffer
    // holds 15 characters; snprintf cuts a longer name, which would then no longer match.
    char name[16];
    std::snprintf(name, sizeof(name), "%s%d", base, slot + 1);
    return NameIs(actor, name);
}

} // namespace md01

EMissionD01::~EMissionD01() = default;

// Returns true only on the call that plays the hint. The flag belongs to the caller, so each hint
// keeps its own memory.
bool EMissionD01::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return false;
    flag = true;
    PlayHintVoice(id);
    return true;
}

int EMissionD01::TerminalSlot(int32_t id) const {
    // Slots without a terminal hold a negative id as well, so a negative argument is turned away
    // before it could match one of them.
    if (id < 0) return -1;
    for (int k = 0; k < kLabCount; ++k)
        if (mTerminalIds[k] == id) return k;
    return -1;
}

int EMissionD01::LabSlot(int32_t id) const {
    if (id < 0) return -1;
    for (int k = 0; k < kLabCount; ++k)
        if (mLabIds[k] == id) return k;
    return -1;
}

// Empty slots are passed over, so a map without terminals counts as fully used. CheckResult relies
// on this to decide whether engineers are still needed.
bool EMissionD01::AllTerminalsUsed() const {
    for (int k = 0; k < kLabCount; ++k)
        if (mTerminalIds[k] >= 0 && !mTerminalUsed[k]) return false;
    return true;
}

// --- Set-up -----------------------------------------------------------------------------

void EMissionD01::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // If the parameters cannot be loaded, all the members below keep the values they had.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    mMaxBurningHouses = info.GetInt("MissionFailNumBurningHouses");
    mMaxDeadCivilians = info.GetInt("MissionFailNumDeadCivilian");
    mMaxDeadSquads = info.GetInt("MissionFailNumDeadSquads");
    ReadFloat(info, "Hint02Time", mHint02Time);
    ReadFloat(info, "Hint07Time", mHint07Time);
    ReadFloat(info, "Hint08Time", mHint08Time);
    ReadFloat(info, "Hint13Time", mHint13Time);
    ReadFloat(info, "Hint14Time", mHint14Time);
    ReadFloat(info, "Hint15Time", mHint15Time);
    ReadFloat(info, "IsFirePlaneReadyTime", mFirePlaneReadyTime);
    mSupplyCountRtw = info.GetInt("SupplyCounterRTW");
    mSupplyCountLfkf = info.GetInt("SupplyCounterLFKF");
    mSupplyCountTlf = info.GetInt("SupplyCounterTLF");
    mSupplyCountLpf = info.GetInt("SupplyCounterLPF");
    mSupplyCountDekonp = info.GetInt("SupplyCounterDEKONP");
    mSupplyCountDoctors = info.GetInt("SupplyCounterDoctors");
    mSupplyCountParamedicTeams = info.GetInt("SupplyCounterParamedicTeams");
    mSupplyCountFirefighters = info.GetInt("SupplyCounterFireFighter");
    mSupplyCountAbcFirefighters = info.GetInt("SupplyCounterABCFireFighter");
    mSupplyCountEngineers = info.GetInt("SupplyCounterEngineer");
    mBurningHousesHint10 = info.GetInt("BurningHousesToPlayHint10");
    mBurningHousesHint11 = info.GetInt("BurningHousesToPlayHint11");
    mDeathsForHint17 = info.GetInt("DeadPersonToPlayHint17");
    ReadFloat(info, "UseTerminalTimeDuration", mTerminalUseTime);
    ReadFloat(info, "CutsceneIntroCamSpeed", mIntroCameraSpeed);
}

// Adds to the counters instead of setting them, so a second run over the same scene would count
// everyone twice.
void EMissionD01::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        // CountOfKind hands back the counter for the person's kind, or null for someone who is not
        // counted.
        if (int32_t* count = CountOfKind(person)) ++*count;
    }
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n))
        for (int k = 0; k < kLabCount; ++k)
            if (n->value && md01::NameIsSlot(n->value, "labor", k)) mLabIds[k] = n->value->GetID();
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        for (int k = 0; k < kLabCount; ++k)
            if (n->value && md01::NameIsSlot(n->value, "terminal", k)) mTerminalIds[k] = n->value->GetID();
    // Counted by slot: two objects of one name are one terminal (the later one), or the
    // last objective would wait for a use that can never be told apart.
    mTerminalCount = 0;
    // With slots holding 12, -1 and 30 the count is 2.
    for (int32_t id : mTerminalIds) mTerminalCount += id >= 0 ? 1 : 0;
    if (Actor* area = scene->FindVirtualObjectByName("chemicalArea")) mChemicalAreaId = area->GetID();
}

void EMissionD01::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("1D", 0.0f);
    // The parameters come before the timers, which take their durations from them, and the actors
    // before the contamination, which needs the chemical area's id. Hint08Time is not started
    // here: OnTimer starts it when Hint07Time runs out.
    ReadParameters();
    FileActors();
    ContaminateInChemicalArea();
    missionkit::StartTimer(*this, "Hint02Time", mHint02Time);
    missionkit::StartTimer(*this, "Hint07Time", mHint07Time);
    missionkit::StartTimer(*this, "Hint13Time", mHint13Time);
    missionkit::StartTimer(*this, "Hint14Time", mHint14Time);
    missionkit::StartTimer(*this, "Hint15Time", mHint15Time);
    // It runs only once the plane has been sent.
    GetTimers().AddTimer(BLString("IsFirePlaneReadyTime"), 1, mFirePlaneReadyTime);
    StartOpeningFlight();
}

void EMissionD01::AfterLoad() {
    AddObjectives();
}

void EMissionD01::AddObjectives() {
    // Adds the objectives only once, and CheckResult does nothing until this has happened. The
    // injured at this moment become the base to which later injuries are added.
    if (mObjectivesAdded) return;
    mInitialInjured = GetStatistic("Injured Persons");
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M01D_OBJECTIVE_01"), 0, mInitialInjured);
    objectives.Add(BLString("M01D_OBJECTIVE_02"));
    objectives.AddWithCounts(BLString("M01D_OBJECTIVE_03"), mDecontaminatedCount, mContaminatedCount);
    objectives.AddWithCounts(BLString("M01D_OBJECTIVE_04"), mTerminalsUsed, mTerminalCount);
    mObjectivesAdded = true;
}

void EMissionD01::StartOpeningFlight() {
    mCutsceneRunning = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // Set before the camera path starts, because OnCameraPathEnded ignores calls in any other
    // state; the immediate end below would otherwise leave the cutscene running.
    mCutsceneState = 1;
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: it ends at once.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mIntroCameraSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMissionD01::OnCameraPathEnded() {
    // Only a running opening flight is ended here, so a repeated call or the end of some other
    // path changes nothing.
    if (mCutsceneState != 1) return;
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = 0;
    mCutsceneRunning = false;
}

// --- The course -------------------------------------------------------------------------

void EMissionD01::ContaminateInChemicalArea() {
    // Called on map load and again on each update, so persons who walk in later are caught too.
    // Without an area on the map it does nothing.
    auto* area = Resolve<EVirtualObject>(mChemicalAreaId);
    if (!area) return;
    area->Refresh(md01::kAreaActorKinds);
    // Contaminating calls back into the mission, which may not change the list: a copy.
    const std::vector<Actor*> inside = area->mInside;
    for (Actor* actor : inside) {
        auto* person = dynamic_cast<EPerson*>(actor);
        // Firefighters without shears are spared, and the mark keeps a person from being
        // contaminated anew each update. Someone whose mark is cleared while still inside is
        // contaminated again on the next pass.
        if (!person || person->IsFirefighterWithoutShears() || person->mContaminated[kChemical]) continue;
        person->Contaminate(kChemical);
    }
}

void EMissionD01::Update() {
    EMission::Update();
    // A threshold of 0 or less (a file without the key) would warn of burning houses while
    // none burns: it warns of nothing.
    const int burning = GetStatistic("Burning Houses");
    // The flag is tested here as well as in HintOnce, so the music level is set only once too.
    // With thresholds of 3 and 5 and a jump to 5 burning houses, both hints are given in one
    // update and the music ends at 0.4.
    if (!mBurningHousesHint10Given && mBurningHousesHint10 > 0 && burning >= mBurningHousesHint10) {
        HintOnce(mBurningHousesHint10Given, u"HINT_M01D_10");
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    }
    if (!mBurningHousesHint11Given && mBurningHousesHint11 > 0 && burning >= mBurningHousesHint11) {
        HintOnce(mBurningHousesHint11Given, u"HINT_M01D_11");
        GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    }
    ContaminateInChemicalArea();
}

void EMissionD01::OnTimer(const char* name, float /*seconds*/) {
    using md01::TimerIs;
    if (TimerIs(name, "Hint02Time")) {
        if (!mDecontaminationDone) PlayHintVoice(u"HINT_M01D_02");
    } else if (TimerIs(name, "Hint07Time")) {
        // Entering the lab before the first reminder also cancels the second, since its timer is
        // started only below. Entering between the two silences just the second.
        if (mLabEntered) return;
        missionkit::StartTimer(*this, "Hint08Time", mHint08Time);
        PlayHintVoice(u"HINT_M01D_07");
    } else if (TimerIs(name, "Hint08Time")) {
        if (!mLabEntered) PlayHintVoice(u"HINT_M01D_08");
    } else if (TimerIs(name, "Hint13Time")) {
        if (!mEquipmentUsed) PlayHintVoice(u"HINT_M01D_13");
    } else if (TimerIs(name, "Hint14Time")) {
        if (!mFirePlaneSent) PlayHintVoice(u"HINT_M01D_14");
    } else if (TimerIs(name, "IsFirePlaneReadyTime")) {
        mFirePlaneReady = true;
        PlayHintVoice(u"HINT_FIREFIGHTINGPLANE_ON");
    } else if (TimerIs(name, "Hint15Time")) {
        if (!mRopeRescueDone) PlayHintVoice(u"HINT_M01D_15");
    }
}

// --- The result -------------------------------------------------------------------------

int EMissionD01::CheckResult() {
    // Returns 0 while the mission runs, 1 for a win and 2 for a defeat. Until the objectives exist
    // there is nothing to update or judge.
    if (!mObjectivesAdded) return 0;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    EObjectiveList& objectives = GetObjectives();
    const BLString injured("M01D_OBJECTIVE_01"), fires("M01D_OBJECTIVE_02");
    const BLString decontaminated("M01D_OBJECTIVE_03"), terminals("M01D_OBJECTIVE_04");

    // With 5 injured at the start, 2 injuries since and 3 still open, the display shows 4 of 7.
    // The objective opens again when someone is hurt after it was done.
    const int total = GetStatistic("Person injuries") + mInitialInjured;
    const int open = GetStatistic("Injured Persons");
    objectives.SetTotal(injured, total);
    objectives.SetCount(injured, total - open);
    if (!objectives.IsDone(injured) && open <= 0) {
        PlaySupervisorMessage(u"HINT_M01D_OBJ_01A");
        objectives.SetDone(injured, true);
        display->SetMusicLevel(0.0f);
    } else if (objectives.IsDone(injured) && open > 0) {
        PlaySupervisorMessage(u"HINT_M01D_OBJ_01B");
        objectives.SetDone(injured, false);
        display->SetMusicLevel(0.2f);
    }
    // Unlike the injured and the contaminated, this objective stays done once reached; a later
    // fire does not reopen it here.
    if (!objectives.IsDone(fires) && GetStatistic("Burning Houses") + GetStatistic("Burning Objects") <= 0) {
        PlaySupervisorMessage(u"HINT_M01D_OBJ_02");
        objectives.SetDone(fires, true);
        display->SetMusicLevel(0.0f);
    }
    objectives.SetCount(decontaminated, mDecontaminatedCount);
    objectives.SetTotal(decontaminated, mContaminatedCount);
    // Equal counts close the objective, so with nobody contaminated yet it is done at 0 of 0. The
    // next contamination makes the counts differ and opens it again.
    if (!objectives.IsDone(decontaminated) && mDecontaminatedCount == mContaminatedCount) {
        PlaySupervisorMessage(u"HINT_M01D_OBJ_03A");
        objectives.SetDone(decontaminated, true);
    } else if (objectives.IsDone(decontaminated) && mDecontaminatedCount != mContaminatedCount) {
        PlaySupervisorMessage(u"HINT_M01D_OBJ_03B");
        objectives.SetDone(decontaminated, false);
    }
    objectives.SetCount(terminals, mTerminalsUsed);
    objectives.SetTotal(terminals, mTerminalCount);
    // A map without terminals meets this on the first check, at 0 of 0.
    if (!objectives.IsDone(terminals) && mTerminalsUsed >= mTerminalCount) {
        PlaySupervisorMessage(u"HINT_M01D_OBJ_04");
        objectives.SetDone(terminals, true);
    }

    // A limit of 0 or less (a file without the key) would fail the mission at its first
    // check: it tests nothing.
    auto reached = [this](const char* statistic, int32_t limit) {
        return limit > 0 && GetStatistic(statistic) >= limit;
    };
    // The first matching cause wins: if a lab has exploded while too many houses burn, the
    // explosion is reported. Losing the last firefighter, healer or stretcher bearer always
    // counts, the last engineer only while a terminal is unused.
    if (mLabExploded)
        mFailState = kLabExploded;
    else if (mTerminalExploded)
        mFailState = kTerminalExploded;
    else if (reached("Burning Houses", mMaxBurningHouses))
        mFailState = kHousesBurning;
    else if (reached("Civil deaths", mMaxDeadCivilians) || reached("Squad deaths", mMaxDeadSquads))
        mFailState = kTooManyDeaths;
    else if (mFirefighterCount <= 0 || mHealerCount <= 0 || mStretcherBearerCount <= 0 ||
             (mEngineerCount <= 0 && !AllTerminalsUsed()))
        mFailState = kUnitsLost;
    // Nothing in this function resets mFailState, so a defeat stands even if its cause passes, and
    // it comes before a confirmed win.
    if (mFailState != kNotFailed) {
        display->SetMusicLevel(0.5f);
        return 2;
    }
    // Finished objectives do not win by themselves: they open the views below and 0 is returned
    // until mProgressConfirmed is set. After that the win no longer depends on the objectives.
    if (mProgressConfirmed) return 1;
    if (objectives.AreAllDone()) {
        display->SetMusicLevel(0.6f);
        display->ShowObjectivesView();
        display->ShowEditionProgress(kProgressStage);
    }
    return 0;
}

BLWString EMissionD01::GetFailureTextId() {
    // Needs the cause that CheckResult has stored; without a defeat the answer is "UNKNOWN".
    // GetFailureSupervisorId goes by the same causes, so a new one needs a case in both.
    switch (mFailState) {
        case kLabExploded: return BLWString(u"HINT_M01D_FAIL01");
        case kTerminalExploded: return BLWString(u"HINT_M01D_FAIL02");
        case kHousesBurning: return BLWString(u"HINT_M01D_FAIL03");
        case kTooManyDeaths: return BLWString(u"HINT_M01D_FAIL04");
        case kUnitsLost: return BLWString(u"HINT_M01D_FAIL05");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMissionD01::GetFailureSupervisorId() {
    switch (mFailState) {
        case kLabExploded: return BLWString(u"SUPERV_M01D_FAIL01");
        case kTerminalExploded: return BLWString(u"SUPERV_M01D_FAIL02");
        case kHousesBurning: return BLWString(u"SUPERV_M01D_FAIL03");
        case kTooManyDeaths: return BLWString(u"SUPERV_M01D_FAIL04");
        case kUnitsLost: return BLWString(u"SUPERV_M01D_FAIL05");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMissionD01::GetSuccessSupervisorId(const EMissionScore& score) {
    // A score of 0.65 with 4 burnt houses gets this special verdict, with 3 the general one. The
    // two score ranges do not overlap, so the order of the tests does not matter.
    if (score.mScore <= 0.7f && GetStatistic("Burnt Houses") > 3) return BLWString(u"SUPERV_M01D_RES02");
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M01D_RES01");
    return GetSupervisorResultId(score.mScore);
}
