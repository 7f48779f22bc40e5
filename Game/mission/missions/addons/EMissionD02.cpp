/*
 * Runs the mission from its opening through the rain, the hints and the two objectives to its
 * result. OnMapLoaded reads the parameters, files the actors and starts named timers, and OnTimer
 * answers them. One timer starts the opening flight, whose end adds the objectives; until then
 * CheckResult returns 0. The rain is a small state machine in mRainState, set by OnMapLoaded and
 * OnTimer and moved on by Update. Actors are kept by identifier and resolved when needed.
 */
#include "Game/mission/missions/addons/EMissionD02.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"
#include "render/ViewHelper.h"

using missionkit::NameIs;
using missionkit::Resolve;

EMissionD02::~EMissionD02() = default;

float EMissionD02::GameTime() {
    // Without a running game the time is 0.
    const GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

void EMissionD02::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return;
    // Each hint has its own flag, set before the voice starts, so no later call can play it again.
    flag = true;
    PlayHintVoice(id);
}

// --- Set-up -----------------------------------------------------------------------------

void EMissionD02::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file all fields keep the values they had, and the mission still runs.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "CutSceneMissionStartWaitOnStart", mOpeningFlightDelay);
    ReadFloat(info, "CutSceneMissionStartCamSpeed", mOpeningFlightSpeed);
    ReadFloat(info, "TimeStopRainAfterStart", mRainStopDelay);
    ReadFloat(info, "Hint01Time", mHint01Time);
    ReadFloat(info, "Hint02Time", mHint02Time);
    ReadFloat(info, "Hint03Time", mHint03Time);
    ReadFloat(info, "Hint07Time", mHint07Time);
    ReadFloat(info, "Hint08Time", mHint08Time);
    ReadFloat(info, "Hint11Time", mHint11Time);
    ReadFloat(info, "TimeStartRaining", mRainFadeInTime);
    ReadFloat(info, "TimeStopRaining", mRainFadeOutTime);
    mFireBoatsForSupply = info.GetInt("NumDestroyedFLBsToTriggerSupplyUnit");
    mMaxPersonsKilled = info.GetInt("MaxPersonsKilled");
    // A value of 0 or less switches the hub failure off, as CheckResult asks for a number above 0.
    mHubFiresForAbort = info.GetInt("NumBurningHubFirechildrenForAbort");
}

// Goes through the scene's lists once and keeps what the mission needs later: counts for
// helicopters and fire boats, identifiers for the places and objects known by name.
void EMissionD02::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->value);
        if (!vehicle) continue;
        // The reserves waiting hidden for their call are not among the vehicles at the
        // start: counted, the first lost helicopter would not call its reserve.
        const bool atStart = !vehicle->mWaitForMission;
        switch (vehicle->GetVehicleType()) {
            case kHelicopterType: mHelicopterCount += atStart ? 1 : 0; break;
            case kFireBoatType: mFireBoatCount += atStart ? 1 : 0; break;
            // The motor boats take no orders until the mission hands them over.
            case kMotorBoatType: vehicle->SetCommandsEnabled(false); break;
            default: break;
        }
    }
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->value); person && NameIs(person, "S"))
            person->SetRole(EPerson::kRoleDrowning, false);
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* object = n->value;
        if (!object) continue;
        // If several objects bear this name the last one found is kept, whereas BM1 and BM2
        // collect all of theirs. Without a match mHubId keeps its earlier value, and CheckResult
        // takes a negative one as no hub.
        if (NameIs(object, "hub")) mHubId = object->GetID();
        if (NameIs(object, "BM1")) mBm1Ids.push_back(object->GetID());
        if (NameIs(object, "BM2")) mBm2Ids.push_back(object->GetID());
    }
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        if (!n->value) continue;
        if (NameIs(n->value, "heli1")) mHeliZone1Id = n->value->GetID();
        if (NameIs(n->value, "heli2")) mHeliZone2Id = n->value->GetID();
    }
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n))
        if (n->value && NameIs(n->value, "landingstage")) mLandingStageId = n->value->GetID();
}

void EMissionD02::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2D", 0.0f);
    // Must come before the timers and the rain delay below, which use the values read here.
    ReadParameters();
    FileActors();
    // The mission starts in a downpour (100 is held to the rain's full strength).
    missionkit::SetWeatherIntensity(missionkit::Weather::kRain, 100.0f);
    // The rain states are 0 for none, 1 for fading in, 2 for steady at full strength and 3 for
    // fading out. UpdateRain leaves 0 and 2 alone, so the rain holds until the timer sets 3.
    mRainState = 2;
    missionkit::StartTimer(*this, "Timer_RainStopsAfterMissionStart", mRainStopDelay);
    const struct {
        const char* name;
        float seconds;
    } hints[] = {{"hint01Timer", mHint01Time}, {"hint02Timer", mHint02Time}, {"hint03Timer", mHint03Time},
                 {"hint07Timer", mHint07Time}, {"hint08Timer", mHint08Time}, {"hint11Timer", mHint11Time}};
    for (const auto& hint : hints) missionkit::StartTimer(*this, hint.name, hint.seconds);
    // The cutscene and the letterbox begin at once, but the camera flight waits for its timer.
    // mCutsceneState is not set to 1 until then.
    mCutsceneRunning = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    missionkit::StartTimer(*this, "Timer_CutSceneMissionStartStart", mOpeningFlightDelay);
}

// --- The opening ------------------------------------------------------------------------

void EMissionD02::StartOpeningFlight() {
    // Must be set before the path is started: OnCameraPathEnded ignores the call unless the state
    // is 1, and it may be called from within this method.
    mCutsceneState = 1;
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: it ends at once.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mOpeningFlightSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMissionD02::OnCameraPathEnded() {
    // Ends of other camera paths are ignored, and so is a second report, because the state is back
    // at 0 by then. This keeps the objectives from being added twice.
    if (mCutsceneState == 1) EndOpeningCutscene();
}

void EMissionD02::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = 0;
    mCutsceneRunning = false;
    AddObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void EMissionD02::AddObjectives() {
    // Taken when the opening ends, not when the map is loaded. CheckResult builds the total of the
    // second objective on this number.
    mInjuredAtStart = GetStatistic("Injured Persons");
    EObjectiveList& objectives = GetObjectives();
    objectives.Add(BLString("M02D_OBJECTIVE_02"));
    objectives.AddWithCounts(BLString("M02D_OBJECTIVE_01"), 0, mInjuredAtStart);
    // From here on CheckResult evaluates the mission. Set earlier, it would work on objectives
    // that are not in the list yet.
    mObjectivesAdded = true;
}

// --- The course -------------------------------------------------------------------------

void EMissionD02::Update() {
    EMission::Update();
    UpdateRain();
}

void EMissionD02::UpdateRain() {
    if (mRainState != 1 && mRainState != 3) return;
    const float t = GameTime() - mRainChangeStart;
    // A reference, so the replacement for a zero length is written back into the field itself.
    float& duration = mRainState == 1 ? mRainFadeInTime : mRainFadeOutTime;
    // A fade of no length would divide by zero.
    if (duration == 0.0f) duration = 0.1f;
    // The strength runs from 0 to 1 fading in and from 1 to 0 fading out. With a fade-out of 10
    // seconds, 4 seconds give 0.6. At 10.2 seconds the result is -0.02, which the range test does
    // not apply; the branch below then sets exactly 0 and ends the fade.
    const float c = mRainState == 1 ? t / duration : 1.0f - t / duration;
    if (c >= 0.0f && c <= 1.0f) missionkit::SetWeatherIntensity(missionkit::Weather::kRain, c);
    if (mRainState == 3 && c <= 0.0f) {
        missionkit::SetWeatherIntensity(missionkit::Weather::kRain, 0.0f);
        mRainState = 0;
    } else if (mRainState == 1 && c >= 1.0f) {
        missionkit::SetWeatherIntensity(missionkit::Weather::kRain, 1.0f);
        mRainState = 2;
    }
}

// The names must match those started in OnMapLoaded letter for letter; an unknown name does
// nothing.
void EMissionD02::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    const BLString timer(name);
    if (timer.Compare("Timer_CutSceneMissionStartStart") == 0) {
        StartOpeningFlight();
    } else if (timer.Compare("Timer_RainStopsAfterMissionStart") == 0) {
        mRainState = 3;
        // UpdateRain measures the fade from this moment, so the start time has to be set together
        // with the state.
        mRainChangeStart = GameTime();
    } else if (timer.Compare("hint01Timer") == 0) {
        HintOnce(mHint01Done, u"HINT_M02D_01");
    } else if (timer.Compare("hint03Timer") == 0) {
        HintOnce(mHint03Done, u"HINT_M02D_03");
    } else if (timer.Compare("hint07Timer") == 0) {
        HintOnce(mHint07Done, u"HINT_M02D_07");
    } else if (timer.Compare("hint08Timer") == 0) {
        HintOnce(mHint08Done, u"HINT_M02D_08");
    }
}

// --- The result -------------------------------------------------------------------------

int EMissionD02::CountBurningHubFires() const {
    auto* hub = Resolve<EGenericObject>(mHubId);
    // A hub that was never found or no longer resolves counts as having no fires.
    if (!hub) return 0;
    int burning = 0;
    for (const EFireObject* fire : hub->mFireChildren)
        if (fire && fire->IsBurning()) ++burning;
    return burning;
}

// Returns 0 while the mission goes on, 1 when it is won and 2 when it has failed. It also updates
// the objectives on the way.
int EMissionD02::CheckResult() {
    if (!mObjectivesAdded) return 0;
    EObjectiveList& objectives = GetObjectives();
    const BLString fires("M02D_OBJECTIVE_02");
    const BLString persons("M02D_OBJECTIVE_01");
    const int burning = GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
    // Once done, this objective is not reopened here, even if something catches fire again.
    if (!objectives.IsDone(fires) && burning <= 0) {
        PlaySupervisorMessage(u"HINT_M02D_OBJ_02");
        objectives.SetDone(fires, true);
        GetMissionScriptDisplay()->SetMusicLevel(0.0f);
    }
    // The total is the injured at the start, less the deaths, plus the injuries since. With 10 at
    // the start, 1 death and 2 injuries it is 11. If 5 are then listed as injured and 1 as dead, 4
    // are open and the objective shows 7 of 11.
    const int total = mInjuredAtStart - GetStatistic("Person deaths") + GetStatistic("Person injuries");
    int open = GetStatistic("Injured Persons") - GetStatistic("Dead Persons");
    if (open < 0) open = 0;
    // Both numbers are refreshed at each check, also after the objective is done, so a later
    // injury still raises the total.
    objectives.SetCount(persons, total - open);
    objectives.SetTotal(persons, total);
    if (!objectives.IsDone(persons) && open == 0) {
        PlaySupervisorMessage(u"HINT_M02D_OBJ_01");
        objectives.SetDone(persons, true);
        GetMissionScriptDisplay()->SetMusicLevel(0.0f);
    }
    // A map without its hub has nothing that can burn down: that failure never comes.
    if (mHubId >= 0 && mHubFiresForAbort > 0 && CountBurningHubFires() >= mHubFiresForAbort)
        mFailReason = kHubBurns;
    // Tested before the confirmation below, so a failure outweighs a finished mission. The reason
    // is not cleared here: a hub that once reached the limit stays lost even if its fires go out.
    if (mFailReason > kNotFailed) {
        GetMissionScriptDisplay()->SetMusicLevel(0.4f);
        return 2;
    }
    // Finishing the objectives does not win by itself. The checks go on returning 0 and calling
    // for the progress window until it is confirmed.
    if (mProgressConfirmed) return 1;
    if (objectives.AreAllDone()) {
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        GetMissionScriptDisplay()->ShowObjectivesView();
        GetMissionScriptDisplay()->ShowEditionProgress(kProgressStage);
    }
    return 0;
}

BLWString EMissionD02::GetFailureTextId() {
    switch (mFailReason) {
        case kHubBurns: return BLWString(u"HINT_M02D_FAIL01");
        case kTooManyDied: return BLWString(u"HINT_M02D_FAIL02");
        case kUnitsLost: return BLWString(u"HINT_M02D_FAIL03");
        default: return BLWString(u"UNKNOWN");
    }
}

// Uses the same reasons as GetFailureTextId, so a new reason needs a case in both or it shows as
// UNKNOWN.
BLWString EMissionD02::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kHubBurns: return BLWString(u"SUPERV_M02D_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M02D_FAIL02");
        case kUnitsLost: return BLWString(u"SUPERV_M02D_FAIL03");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMissionD02::GetSuccessSupervisorId(const EMissionScore& score) {
    // A score of 0.9 or more has a text of this mission's own; 0.85, for example, gets the one
    // GetSupervisorResultId chooses.
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M02D_RES01");
    return GetSupervisorResultId(score.mScore);
}
