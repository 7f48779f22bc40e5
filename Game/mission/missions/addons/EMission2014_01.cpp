/*
 * Drives the mission through callbacks. Loading the map reads the parameter file and starts a
 * camera flight, whose end puts up the objective and brings the cursor back. From then on
 * ignitions, timers, player commands and finished actions set flags in two lists that the
 * constructor fills, one for hints and one for failures. City fires go through mWatchedCityFires,
 * which MayIgnite fills, MayBeDestroyed thins out and OnTimer consults before it raises a failure.
 * CheckResult turns the burning counts, the end timer and the failure list into a running, won or
 * lost answer.
 */
#include "Game/mission/missions/addons/EMission2014_01.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace m1401 {

// Kept out of kHints, so it has no flag in the list: OnTimer plays it as a voice directly.
constexpr const char16_t* kHintNewUnit = u"M01_sw2014_hint_new_unit_00";
// Index and number differ by one, so kHints[4] is hint05. Ignitions give entries 0 to 3, timers 4
// to 7 and a felled tree entry 8.
constexpr const char16_t* kHints[9] = {u"M01_sw2014_hint01", u"M01_sw2014_hint02", u"M01_sw2014_hint03",
                                       u"M01_sw2014_hint04", u"M01_sw2014_hint05", u"M01_sw2014_hint06",
                                       u"M01_sw2014_hint07", u"M01_sw2014_hint08", u"M01_sw2014_hint09"};
constexpr const char16_t* kFailFirefighter = u"M01_sw2014_fail01";
constexpr const char16_t* kFailEngine = u"M01_sw2014_fail02";
constexpr const char16_t* kFailCity = u"M01_sw2014_fail03";
constexpr const char* kEndTimer = "mission_end_timer";

// Ignores case. A null on either side gives false, so callers may pass names unchecked.
bool NoCase1401(const char* text, const char* name) {
    return text && name && strcasecmp(text, name) == 0;
}

// Case counts here, unlike in NoCase1401; null again gives false.
bool Exact1401(const char* text, const char* name) {
    return text && name && std::strcmp(text, name) == 0;
}

// The cast of a null pointer is null too, so null and objects that are not persons both give
// false.
bool IsHistoricFirefighter1401(EGenericObject* object) {
    auto* person = dynamic_cast<EPerson*>(object);
    return person && person->IsHistoricFirefighter();
}

bool SupervisorBusy1401() {
    return Supervisor::IsBusy();
}

} // namespace m1401

using namespace m1401;

EMission2014_01::EMission2014_01() {
    SetMissionIndex(kMissionIndex);
    mCameraPath.mSpeed = 1.0f;
    mCameraPath.mStartSpeed = 0.0f;
    // This switch belongs to the game, not to the mission, so the destructor has to turn it back.
    if (Game* game = Game::Current()) game->SetHistoricMode(true);
    // Part of the saved form: a save holds these entries' flags in this order.
    GetFlagList().Clear();
    for (const char16_t* id : kHints) GetFlagList().Add(id, 1);
    GetFailList().Clear();
    // Losing a firefighter and losing an engine share one supervisor text; only the city has its
    // own. Raise is called with these same ids, so each must stay in the list.
    GetFailList().Add(kFailFirefighter, u"M01_sw2014_superv_fail01", 1);
    GetFailList().Add(kFailEngine, u"M01_sw2014_superv_fail01", 1);
    GetFailList().Add(kFailCity, u"M01_sw2014_superv_fail02", 1);
    GetMissionScriptDisplay()->SetHistoricLook(true);
}

EMission2014_01::~EMission2014_01() {
    // Undoes both switches of the constructor, or the next mission would start with the historic
    // mode and look still on.
    if (Game* game = Game::Current()) game->SetHistoricMode(false);
    GetMissionScriptDisplay()->SetHistoricLook(false);
}

// --- Set-up -----------------------------------------------------------------------------

void EMission2014_01::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // The timers carry the hints' own names. OnTimer compares them with regard to case, so a
    // spelling changed here must change there as well.
    const struct {
        const char* key;
        const char* timer;
    } hints[] = {{"Hint_New_Unit_Time", "M01_sw2014_hint_new_unit_00"},
                 {"Hint_05_Time", "M01_sw2014_hint05"},
                 {"Hint_06_Time", "M01_sw2014_hint06"},
                 {"Hint_07_Time", "M01_sw2014_hint07"},
                 {"Hint_08_Time", "M01_sw2014_hint08"}};
    for (const auto& hint : hints) missionkit::StartTimer(*this, hint.timer, info.GetFloat(hint.key));
    using missionkit::ReadFloat;
    // The start speed goes to mStartSpeed and the end speed to mSpeed.
    ReadFloat(info, "CSS_StartSpeed", mCameraPath.mStartSpeed);
    ReadFloat(info, "CSS_EndSpeed", mCameraPath.mSpeed);
    ReadFloat(info, "Squad_H_FF_Use_AxeTime", mAxeUseTime);
    ReadFloat(info, "Squad_H_FF_run_back_from_fire", mFFRunBackTime);
    ReadFloat(info, "Squad_H_FF_Look_Around_Radius", mLookAroundRadius);
    ReadFloat(info, "Squad_H_TLF_run_back_from_fire", mTLFRunBackTime);
    ReadFloat(info, "FFMsgIntervall", mMessageInterval);
    ReadFloat(info, "WaitTimeForFFHistoricSymbol", mSymbolDelay);
    ReadFloat(info, "Fail_03_time", mCityFireTime);
}

// Runs at map load only. After a loaded save just ApplyRunBackDelays is repeated, because adding
// the flag again would lock engines that have already arrived.
void EMission2014_01::ApplySquadParameters() {
    ApplyRunBackDelays();
    EScene* scene = GetScene();
    if (!scene) return;
    // The engines are taken over once they have arrived.
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* vehicle = dynamic_cast<EVehicle*>(n->value); vehicle && vehicle->IsHistoricTLF())
            vehicle->AddFlags(EGenericObject::kFlagNotSelectable);
}

// How long a firefighter or an engine stands in the heat before it runs back. Neither a
// person's nor a vehicle's saved form keeps it, so a loaded game is given it again.
void EMission2014_01::ApplyRunBackDelays() {
    // Set before the scene is looked at, because the range belongs to the squad role as a whole
    // and does not need a scene.
    PersonRoleSquad::SetHistoricExtinguishRange(mLookAroundRadius);
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->value); person && person->IsHistoricFirefighter())
            person->mRetreatTimer.mDuration = mFFRunBackTime;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* vehicle = dynamic_cast<EVehicle*>(n->value); vehicle && vehicle->IsHistoricTLF())
            vehicle->mEndangeredDelay = mTLFRunBackTime;
}

void EMission2014_01::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2014_01", 0.0f);
    // Without the file the flight keeps its usual pace.
    mCameraPath.mStartSpeed = 50.0f;
    mCameraPath.mSpeed = 200.0f;
    // The speeds above are written first so that ReadParameters can replace them.
    if (GetInfo().Load(kParameterFile)) {
        ReadParameters();
    } else {
        ConPrint("?Mission parameters: cannot read %s", kParameterFile);
    }
    ApplySquadParameters();
    // Has to follow ReadParameters, since it passes on the speeds as they are now. The end speed
    // comes before the start speed in the arguments.
    mCameraPath.Set("cutscene", mCameraPath.mSpeed, mCameraPath.mStartSpeed);
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    // Both fields are set before Play, so that EndOpeningCutscene can clear them again at once
    // when the flight has nowhere to go.
    mCutsceneState = 1;
    mCutsceneRunning = true;
    // A map without the flight's locations would hold the cutscene for ever.
    if (mCameraPath.Play(true) == 0) EndOpeningCutscene();
}

void EMission2014_01::AfterLoad() {
    GetObjectives().Add(BLString(kObjective));
    // Opens the checks in MayIgnite. Fires lit before this point burn without a hint, a change of
    // music or a city countdown.
    mGameStarted = true;
}

// Reached from the end of the flight, and from OnMapLoaded or OnSaveLoaded when Play returns 0. It
// hands the game back to the player in each case.
void EMission2014_01::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    // With the state back at 0, a camera path that ends later no longer gets through the test in
    // OnCameraPathEnded.
    mCutsceneState = 0;
    mCutsceneRunning = false;
    GetMissionScriptDisplay()->FitFilmEffect(false);
    GetObjectives().Add(BLString(kObjective));
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void EMission2014_01::OnSaveLoaded() {
    ApplyRunBackDelays();
    // The state comes out of the save, so 1 means the game was saved during the opening. With
    // another value only the delays are renewed.
    if (mCutsceneState == 1) {
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
        if (mCameraPath.Play(true) == 0) EndOpeningCutscene();
    }
}

void EMission2014_01::OnCameraPathEnded() {
    if (mCutsceneState == 1) EndOpeningCutscene();
}

// --- Course -----------------------------------------------------------------------------

void EMission2014_01::Update() {
    EMission::Update();
    // Counts up and stops at the interval. With an interval of 5, a value of 4.99 plus a step of
    // 0.03 becomes exactly 5, which is enough for the test in OnPersonMessage. The count starts at
    // 0, so the first message also has to wait a full interval.
    mMessageTimer = std::min(mMessageTimer + missionkit::StepSeconds(), mMessageInterval);
    // Repeated at each update of the opening for as long as the supervisor is silent.
    if (mCutsceneState == 1 && !SupervisorBusy1401()) GetMissionScriptDisplay()->FitFilmEffect(true);
}

// Never refuses a fire. The question serves as the notice that an object begins to burn, and the
// object's name decides what follows.
bool EMission2014_01::MayIgnite(EGenericObject* parent, EFireObject* /*fire*/) {
    if (!parent || !mGameStarted) return true;
    const char* name = parent->GetNarrowName().GetText();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    EMissionFlagList& flags = GetFlagList();
    // The music changes only together with the hint, so a later fire of an object with this name
    // leaves the level alone.
    if (Exact1401(name, "forrest_fire_01") && flags.GiveHintOnce(kHints[0])) display->SetMusicLevel(0.1f);
    if (Exact1401(name, "alley_fire_01") && flags.GiveHintOnce(kHints[1])) display->SetMusicLevel(0.1f);
    if (Exact1401(name, "forrest_fire_02") && flags.GiveHintOnce(kHints[2])) {
        // Remembered for GetSuccessSupervisorId, which picks another closing text once a
        // second-stage fire has broken out.
        mSecondStageFire = true;
        display->SetMusicLevel(0.3f);
    }
    if (Exact1401(name, "alley_fire_02") && flags.GiveHintOnce(kHints[3])) {
        mSecondStageFire = true;
        display->SetMusicLevel(0.3f);
    }
    if (NoCase1401(name, "city")) {
        // The decimal id is both the list entry and the timer's name: object 57 gets a timer "57",
        // and OnTimer finds its fire by looking for "57" in the list.
        const std::string id = std::to_string(parent->GetID());
        mWatchedCityFires.push_back(id);
        // A second fire of the object starts its countdown again.
        GetTimers().AddTimer(BLString(id.c_str()), 1, mCityFireTime);
        GetTimers().StartTimer(BLString(id.c_str()));
    }
    return true;
}

// Always agrees. The countdown itself runs on, but without its entry in the list OnTimer no longer
// recognises the name and raises nothing.
bool EMission2014_01::MayBeDestroyed(EGenericObject* object) {
    if (!object) return true;
    auto found =
        std::find(mWatchedCityFires.begin(), mWatchedCityFires.end(), std::to_string(object->GetID()));
    if (found != mWatchedCityFires.end()) mWatchedCityFires.erase(found);
    return true;
}

void EMission2014_01::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    EMissionFlagList& flags = GetFlagList();
    if (Exact1401(name, "M01_sw2014_hint_new_unit_00")) {
        PlayHintVoice(kHintNewUnit);
    } else if (Exact1401(name, "M01_sw2014_hint05")) {
        flags.GiveHintOnce(kHints[4]);
    } else if (Exact1401(name, "M01_sw2014_hint06")) {
        flags.GiveHintOnce(kHints[5]);
    } else if (Exact1401(name, "M01_sw2014_hint07")) {
        flags.GiveHintOnce(kHints[6]);
    } else if (Exact1401(name, "M01_sw2014_hint08")) {
        // Given only while no axe has been ordered; AfterPlayerCommand clears the field on the
        // first "GetAxe".
        if (mNoAxeTaken) flags.GiveHintOnce(kHints[7]);
    } else if (NoCase1401(name, kEndTimer)) {
        // Only noted here. CheckResult may still have to wait for the supervisor or the
        // achievement window.
        mEndTimerExpired = true;
    } else if (std::find(mWatchedCityFires.begin(), mWatchedCityFires.end(), name) !=
               mWatchedCityFires.end()) {
        // Reached only by names that are still watched, so the timer of a fire that went out in
        // time ends without effect.
        GetFailList().Raise(kFailCity);
    }
}

void EMission2014_01::FlagWithoutHint(const char16_t* id) {
    // Marks the hint as already given without showing it, for a player who has done the thing
    // unprompted. An unknown id changes nothing.
    if (EMissionFlag* flag = GetFlagList().Find(id)) flag->mSet = true;
}

void EMission2014_01::AfterPlayerCommand(const char* command, EGenericObject* unit,
                                         EGenericObject* /*target*/) {
    if (!unit || !command) return;
    auto* vehicle = dynamic_cast<EVehicle*>(unit);
    const bool engine = vehicle && vehicle->IsHistoricTLF();
    if (NoCase1401(command, "Extinguish")) {
        // Only an order to a historic engine counts; a firefighter who extinguishes leaves the
        // hint open, and its timer can still bring it.
        if (!GetFlagList().IsSet(kHints[4]) && engine) FlagWithoutHint(kHints[4]);
    } else if (NoCase1401(command, "Cool")) {
        if (!GetFlagList().IsSet(kHints[5]) && engine) FlagWithoutHint(kHints[5]);
    } else if (NoCase1401(command, "GetAxe")) {
        // The order is enough, whichever unit gets it; whether the axe is really taken is checked
        // in OnActionFinished.
        mNoAxeTaken = false;
    }
}

int EMission2014_01::OnActionFinished(const char* action, EActionInfo* info) {
    // The test for null info comes first because the last condition reads its Owner.
    if (!info || !Exact1401(action, "EActionGetEquipment") || !IsHistoricFirefighter1401(info->Owner))
        return 0;
    // A static cast will do, since the check above has established that the owner is an EPerson.
    const int32_t equipment = static_cast<EPerson*>(info->Owner)->mEquipment;
    EMissionFlagList& flags = GetFlagList();
    // The two hints are settled in order. An extinguisher fetched first changes nothing while
    // hint07 is open; an axe then sets hint07, and only an extinguisher fetched after that sets
    // hint08.
    if (!flags.IsSet(kHints[6])) {
        if (equipment == kEquipmentAxe) FlagWithoutHint(kHints[6]);
    } else if (!flags.IsSet(kHints[7]) && equipment == kEquipmentExtinguisher) {
        FlagWithoutHint(kHints[7]);
    }
    return 0;
}

void EMission2014_01::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    // Lifts the lock that ApplySquadParameters puts on the engines.
    if (vehicle) vehicle->RemoveFlags(EGenericObject::kFlagNotSelectable);
}

int EMission2014_01::OnPathEndReached(EPath* path, EGenericObject* object) {
    const int answer = EMission::OnPathEndReached(path, object);
    // The end of any path makes a historic firefighter selectable; the base class's answer is
    // passed on unchanged.
    if (path && IsHistoricFirefighter1401(object)) object->RemoveFlags(EGenericObject::kFlagNotSelectable);
    return answer;
}

void EMission2014_01::OnVehicleWrecked(EVehicle* vehicle) {
    // Other vehicles may be lost without ending the mission.
    if (vehicle && vehicle->IsHistoricTLF()) GetFailList().Raise(kFailEngine);
}

void EMission2014_01::OnTreeFelled(EGenericObject* /*tree*/, const VisVector_cl& /*position*/,
                                   const VisMatrix3x3_cl& /*rotation*/) {
    GetFlagList().GiveHintOnce(kHints[8]);
}

void EMission2014_01::OnPersonAnimationFinished(EPerson* person) {
    // Neither the person's kind nor the animation is tested here, so this relies on being called
    // for fallen historic firefighters only.
    if (person) GetFailList().Raise(kFailFirefighter);
}

void EMission2014_01::OnPersonMessage(BLWString textId) {
    // A message that comes too early is dropped, not kept for later.
    if (mMessageTimer < mMessageInterval) return;
    PlayHintVoice(textId.GetText());
    mMessageTimer = 0.0f;
}

// --- Result -----------------------------------------------------------------------------

int EMission2014_01::CheckResult() {
    // Returns 0 while the mission runs, 1 when it is won and 2 when it is lost. Winning takes
    // several calls: one finds nothing burning, marks the objective and starts the two-second
    // timer, and a later one finds the timer expired and the supervisor silent.
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    EObjectiveList& objectives = GetObjectives();
    // Tested before the failures, so a win that is ready takes precedence. While it still waits,
    // control falls through and a raised failure can lose the mission.
    if (objectives.AreAllDone() && !SupervisorBusy1401() && mEndTimerExpired) {
        // The flags of the first two hints show whether the first-stage fires broke out at all.
        if (!GetFlagList().IsSet(kHints[0]) && !GetFlagList().IsSet(kHints[1]))
            missionkit::AwardOnce(kAchievement);
        // The success waits until the achievement's window has closed.
        if (!display->IsAchievementShowing()) {
            display->ShowObjectivesView();
            display->SetMusicLevel(0.6f);
            return 1;
        }
    }
    const BLString objective(kObjective);
    // The test for done makes the message and the timer start once only. Houses and objects are
    // added up, so a single one of either keeps the objective open.
    if (!objectives.IsDone(objective) &&
        GetStatistic("Burning Houses") + GetStatistic("Burning Objects") == 0) {
        objectives.SetDone(objective, true);
        PlaySupervisorMessage(u"M01_sw2014_superv_obj01");
        missionkit::StartTimer(*this, kEndTimer, 2.0f);
        return 0;
    }
    if (GetFailList().IsAnyRaised()) {
        display->SetMusicLevel(0.5f);
        return 2;
    }
    return 0;
}

BLWString EMission2014_01::GetSuccessSupervisorId(const EMissionScore& score) {
    // The score goes first: 0.95 gives end01 even after a second-stage fire, while 0.5 with such a
    // fire gives end02.
    if (score.mScore >= 0.9f) return BLWString(u"M01_sw2014_superv_end01");
    if (mSecondStageFire) return BLWString(u"M01_sw2014_superv_end02");
    return GetSupervisorResultId(score.mScore);
}
