/*
 * Sets up a campaign mission, decides whether it is won or lost, and answers its timers. Loading
 * the map reads the parameters, sorts named objects and fires into id tables, and starts three
 * timers. One of them starts an opening camera flight, and the end of that flight creates the
 * objectives. Until then CheckResult reports an undecided mission. Afterwards it compares game
 * statistics with the objectives on each call and stores a fail reason, which the text methods
 * turn into message ids.
 */
#include "Game/mission/missions/campaign/EMission07.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "render/ViewHelper.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

using missionkit::Resolve;

namespace m07 {

// These keys both create the objectives and look them up again in CheckResult and OnTimer, so each
// is spelled in one place.
const BLString kObjectiveFires("M07_OBJECTIVE_01");
const BLString kObjectiveInjured("M07_OBJECTIVE_02");

// The casts to unsigned char are required, because std::tolower is undefined for negative values
// other than EOF and a plain char may be negative.
bool Same07(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The character at a place counted from 1; 0 beyond the name.
char At07(const char* name, size_t place) {
    return place >= 1 && place <= std::strlen(name) ? name[place - 1] : '\0';
}

char Last07(const char* name) {
    const size_t length = std::strlen(name);
    return length ? name[length - 1] : '\0';
}

bool Begins07(const char* name, const char* prefix) {
    return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// '1', '2', '3' ... as 0, 1, 2 ... up to count; -1 otherwise.
int DigitIndex07(char c, int count) {
    // With count 3, '3' gives 2, while '4' gives 3 and '0' gives -1, both of which are turned into
    // -1. Callers can use any result of 0 or more directly as an array index.
    const int index = c - '1';
    return index >= 0 && index < count ? index : -1;
}

} // namespace m07

using namespace m07;

EMission07::EMission07() {
    SetMissionIndex(kMissionIndex);
}

EMission07::~EMission07() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission07::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file the members keep the defaults from their declarations, and mSegmentName
    // stays empty.
    if (!info.Load(kParameterFile)) return;
    mHintTutorial01Time = info.GetFloat("HintTutorial01Time");
    mHint13Time = info.GetFloat("Hint13Time");
    mSupplyCountDoctor = info.GetInt("SupplyCountDoctor");
    mSupplyCountParamedicTeam = info.GetInt("SupplyCountParamedicTeam");
    mSupplyCountPolicemen = info.GetInt("SupplyCountPolicemen");
    mSupplyCountFirefighter = info.GetInt("SupplyCountFirefighter");
    mSupplyCountRTW = info.GetInt("SupplyCountRTW");
    char segment[48];
    // A value of 2 gives "bigtower1_part2", the form of name that FileObject compares against. The
    // prefix and the longest 32-bit number together fit well within 48 characters.
    std::snprintf(segment, sizeof segment, "%s%d", "bigtower1_part",
                  info.GetInt("HintTutorial08TriggerSegment"));
    mSegmentName = BLString(segment);
    mMaxLadderRange = info.GetFloat("MaxDLKRange");
    mMaxPersonsKilled = info.GetInt("MaxPersonsKilled");
    mCutsceneStartDelay = info.GetFloat("CutSceneMissionStartWaitOnStart");
    mCutsceneCameraSpeed = info.GetFloat("CutSceneMissionStartCamSpeed");
    mAchievementTime = info.GetFloat("AchievementTime");
}

void EMission07::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("7", 0.0f);
    // Cleared first because ReadParameters may return early. The parameters must also be read
    // before the objects are filed and the timers started, as both depend on them.
    mSegmentName = BLString();
    ReadParameters();
    EScene* scene = GetScene();
    if (scene) {
        // Counts the non-civil vehicles that are not held back for the mission. OnVehicleArrived
        // waits for this many arrivals before it announces the new units.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value); v && !v->IsCivilVehicle() && !v->mWaitForMission)
                ++mStartVehicleCount;
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
            FileObject(dynamic_cast<EGenericObject*>(n->value));
        for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
            FileFire(dynamic_cast<EFireObject*>(n->value));
    }
    missionkit::StartTimer(*this, "Timer_Tutorial_Hint01", mHintTutorial01Time);
    missionkit::StartTimer(*this, "Timer_Hint13", mHint13Time);
    // Has to follow the filing loops, since it works from the part ids and piece lists they fill.
    // It handles fires that are already burning at this point.
    MeltBurningParts();
    mCutsceneRunning = true;
    missionkit::BeginCutscene(*this, true, true, false);
    missionkit::StartTimer(*this, "Timer_CutSceneMissionStartStart", mCutsceneStartDelay);
}

// Sorts by name pattern, ignoring the case of letters. "bigtower1_part2" has '1' as its ninth
// character and '2' as its last, so it goes to mTowerOnePartIds[1]. If two objects share a part
// name, the later one replaces the earlier id.
void EMission07::FileObject(EGenericObject* object) {
    if (!object) return;
    const char* name = object->GetNarrowName().GetText();
    if (strcasecmp(name, "Unnamed") == 0) return;
    const int32_t id = object->GetID();
    if (!mSegmentName.IsEmpty() && strcasecmp(name, mSegmentName.GetText()) == 0) mTutorialSegmentId = id;
    if (Begins07(name, "bigtower")) {
        int32_t* tower = Same07(At07(name, 9), '1')   ? mTowerOnePartIds
                         : Same07(At07(name, 9), '2') ? mTowerTwoPartIds
                                                      : nullptr;
        if (const int part = DigitIndex07(Last07(name), 3); tower && part >= 0) tower[part] = id;
    } else if (Begins07(name, "bridge")) {
        if (const int bridge = DigitIndex07(Last07(name), 2); bridge >= 0) mBridgeIds[bridge] = id;
    } else if (Same07(At07(name, 1), 'T') && Same07(At07(name, 3), 'P') && At07(name, 5) == '_') {
        // "T1P2_a" goes to mMeltT1P2Ids. Any character other than '1' counts as the second tower
        // or part, so "T3P1_a" would land with tower two.
        const bool towerOne = At07(name, 2) == '1', partOne = At07(name, 4) == '1';
        (towerOne ? (partOne ? mMeltT1P1Ids : mMeltT1P2Ids) : (partOne ? mMeltT2P1Ids : mMeltT2P2Ids))
            .push_back(id);
    } else if (Same07(At07(name, 1), 'B') && At07(name, 3) == '_') {
        (At07(name, 2) == '1' ? mMeltB1Ids : mMeltB2Ids).push_back(id);
    }
}

void EMission07::FileFire(EFireObject* fire) {
    if (!fire) return;
    const char* name = fire->GetNarrowName().GetText();
    const size_t length = std::strlen(name);
    // The name must end in "walk" plus one character, and that character gives the slot: a name
    // ending in "walk3" fills index 2. The length test keeps the pointer from moving before the
    // start of the name.
    if (length < 5 || strncasecmp(name + length - 5, "walk", 4) != 0) return;
    if (const int walk = DigitIndex07(Last07(name), 4); walk >= 0) mWalkFireIds[walk] = fire->GetID();
}

void EMission07::StartOpeningFlight() {
    // The state is set before the path starts because OnCameraPathEnded ignores calls in any other
    // state, including the direct call below.
    mCutsceneState = kCutsceneFlight;
    GetMissionDisplay()->FreezeCursor();
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene, and with it the
    // objectives, for ever: the flight ends at once instead.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mCutsceneCameraSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMission07::OnCameraPathEnded() {
    // The end of any other camera path is ignored. EndOpeningCutscene resets the state, so a
    // second call cannot add the objectives twice.
    if (mCutsceneState == kCutsceneFlight) EndOpeningCutscene();
}

void EMission07::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = 0;
    mCutsceneRunning = false;
    SetupObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    // Showing the cursor also lets it move again.
    GetMissionDisplay()->ShowCursor();
}

void EMission07::SetupObjectives() {
    GetObjectives().Add(kObjectiveFires);
    // Kept as a baseline, because CheckResult adds it to the injuries counted by the statistics to
    // get the total.
    mInitialInjured = GetStatistic("Injured Persons");
    GetObjectives().AddWithCounts(kObjectiveInjured, 0, mInitialInjured);
    mObjectivesSet = true;
}

// --- The result -------------------------------------------------------------------------

bool EMission07::IsTowerOnePartBurntDown(int part) const {
    // A part the map lacks never burns down.
    const auto* object = Resolve<EGenericObject>(mTowerOnePartIds[part]);
    return object && object->mBurnState == kBurntDown;
}

// Returns 0 while the mission is open, 1 when it is won and 2 when it is lost. Both objectives can
// be reopened by a new fire or a new injury, so being done is not final until 1 is returned.
int EMission07::CheckResult() {
    if (!mObjectivesSet) return 0;
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* script = GetMissionScriptDisplay();
    const int burning = GetStatistic("Burning Objects");
    if (!objectives.IsDone(kObjectiveFires) && burning == 0) {
        // The praise is left out when all three parts of the first tower have burnt down, as the
        // fires then ended without a rescue.
        if (!(IsTowerOnePartBurntDown(0) && IsTowerOnePartBurntDown(1) && IsTowerOnePartBurntDown(2)))
            PlaySupervisorMessage(u"HINT_M07_OBJ_01");
        objectives.SetDone(kObjectiveFires, true);
        script->SetMusicLevel(0.0f);
    } else if (objectives.IsDone(kObjectiveFires) && burning > 0) {
        objectives.SetDone(kObjectiveFires, false);
    }
    // With 3 injured at the start, 2 injuries since and 1 person still open, the total is 5 and
    // the count shown is 4.
    const int injuries = GetStatistic("Person injuries") + mInitialInjured;
    const int open = GetStatistic("Injured Persons");
    objectives.SetCount(kObjectiveInjured, injuries - open);
    objectives.SetTotal(kObjectiveInjured, injuries);
    if (!objectives.IsDone(kObjectiveInjured) && open == 0) {
        const GameState* game = GameState::Current();
        if (game && game->GetGameTime() <= mAchievementTime) missionkit::AwardOnce(kAchievement);
        objectives.SetDone(kObjectiveInjured, true);
        PlaySupervisorMessage(u"HINT_M07_OBJ_02");
        script->SetMusicLevel(0.0f);
    } else if (objectives.IsDone(kObjectiveInjured) && open > 0) {
        objectives.SetDone(kObjectiveInjured, false);
        PlaySupervisorMessage(u"HINT_M07_OBJ_03");
    }
    // Both losing tests come before the winning one, so putting out the last fire does not save a
    // mission whose first tower has lost a part.
    if (IsTowerOnePartBurntDown(0) || IsTowerOnePartBurntDown(1) || IsTowerOnePartBurntDown(2)) {
        mFailReason = kTowerBurntDown;
        script->SetMusicLevel(0.2f);
        return 2;
    }
    // A limit of 0 or less (a file without the key) would fail the mission at its first
    // check: it switches the test off instead.
    if (mMaxPersonsKilled > 0 &&
        GetStatistic("Squad deaths") + GetStatistic("Civil deaths") >= mMaxPersonsKilled) {
        mFailReason = kTooManyDied;
        script->SetMusicLevel(0.2f);
        return 2;
    }
    // Victory waits until the achievement display has gone, and a later call then returns 1.
    if (!script->IsAchievementShowing() && objectives.IsDone(kObjectiveFires) &&
        objectives.IsDone(kObjectiveInjured)) {
        script->SetMusicLevel(0.3f);
        return 1;
    }
    return 0;
}

BLWString EMission07::GetFailureTextId() {
    switch (mFailReason) {
        case kTowerBurntDown: return BLWString(u"HINT_M07_FAIL01");
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission07::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kTowerBurntDown: return BLWString(u"SUPERV_M07_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M07_FAIL02");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission07::GetSuccessSupervisorId(const EMissionScore& score) {
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M07_RES01");
    return GetSupervisorResultId(score.mScore);
}

// --- Timers -----------------------------------------------------------------------------

void EMission07::OnTimer(const char* name, float /*seconds*/) {
    // The names must match those given to StartTimer in OnMapLoaded, apart from letter case. A
    // name that matches none of them is ignored.
    if (!name) return;
    if (strcasecmp(name, "Timer_Tutorial_Hint01") == 0) {
        // AfterPlayerCommand sets this flag when a patrol car is ordered to empty, so a player who
        // did that in time does not hear the hint.
        if (!mHintFlags[kTutorial01]) PlayHintVoice(u"HINT_M07_TUTORIAL_01");
    } else if (strcasecmp(name, "Timer_Hint13") == 0) {
        if (!GetObjectives().IsDone(kObjectiveInjured)) PlayHintVoice(u"HINT_M07_13");
    } else if (strcasecmp(name, "Timer_CutSceneMissionStartStart") == 0) {
        StartOpeningFlight();
    }
}
