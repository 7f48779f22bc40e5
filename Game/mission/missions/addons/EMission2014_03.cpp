/*
 * Readies the meteor-shower mission before play. The constructor fixes the lists of hints and
 * failure reasons; OnMapLoaded then reads the tunable numbers, sorts the map's objects into id
 * lists by their names, draws the trapped persons, ties hints to reinforcement types and starts
 * the opening flight. The parameters must come first, since the draw, the flights and the timers
 * are built from them. What is left behind for the rest of the mission is object ids rather than
 * pointers, named timers and the cutscene state.
 */
#include "Game/mission/missions/addons/EMission2014_03.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cstring>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;

namespace m1403setup {

// The constructor walks all 18 places, so the bound and the ids must be changed together: with
// fewer ids the remaining places would be null pointers and still be handed to Add.
constexpr const char16_t* kMeteorShowerFlags[18] = {
    u"M03_sw2014_hint00",        u"M03_sw2014_hint01",        u"M03_sw2014_hint02",
    u"M03_sw2014_hint03",        u"M03_sw2014_hint04",        u"M03_sw2014_hint05",
    u"M03_sw2014_hint06",        u"M03_sw2014_hint07",        u"M03_sw2014_hint08",
    u"M03_sw2014_hint09",        u"M03_sw2014_hint10",        u"M03_sw2014_hint_supply00",
    u"M03_sw2014_hint_supply01", u"M03_sw2014_hint_supply02", u"M03_sw2014_hint_supply03",
    u"M03_sw2014_hint_supply04", u"M03_sw2014_hint_supply05", u"M03_sw2014_hint_supply06"};

// The mission's timers as they are added, with the key of their duration and the
// duration without the file. One-shot unless said.
struct TimerRow1403 {
    const char* timer;
    const char* key; // null: a fixed duration
    float fallback;
    int32_t mode; // 1 one-shot, 0 repeating
};
// ReadParameters counts on the order: the first seven rows are looked up by key, the eighth has
// none and keeps its fixed second, and row 3, meteor_impact, also supplies mMeteorCountdown.
constexpr TimerRow1403 kTimersBeforeCountdown[] = {
    {"hint_resureDog", "Hint04_RescueDog", 80.0f, 1},
    {"hint_bkf", "Hint05_BKF", 90.0f, 1},
    {"meteor_warning", "Meteor_Warning", 240.0f, 1},
    {"meteor_impact", "Meteor_Impact", 300.0f, 1},
    {"meteor_impact_warning1", "Hint07_Meteor_Impact_warning1", 90.0f, 1},
    {"meteor_impact_warning2", "Hint08_Meteor_Impact_warning2", 180.0f, 1},
    {"meteor_impact_warning3", "Hint09_Meteor_Impact_warning3", 255.0f, 1},
    {"meteor_countdown", nullptr, 1.0f, 0},
};
// The last three rows are sounds, reached as 4 + i. For the first four, ReadParameters spells out
// key and fallback itself, so a change to either has to be made there as well.
constexpr TimerRow1403 kTimersAfterCountdown[] = {
    {"meteor_goto_wait", "CS_Meteor_Goto_WaitAfterCameraArrived", 1.0f, 1},
    {"meteor_start_explosion", "CS_Meteor_StartExplosion", 1.0f, 1},
    {"camera_shake", "CS_Meteor_shake_start", 1.0f, 1},
    {"meteor_explosion_wait", "CS_Meteor_WaitAfterExplosion", 1.0f, 1},
    {"mod:Audio/FX/destruction/meteorsound01.wav", "CS_Meteor_Sound1", 1.0f, 1},
    {"mod:Audio/FX/destruction/meteorsound02.wav", "CS_Meteor_Sound2", 1.0f, 1},
    {"mod:Audio/FX/destruction/meteorsound03.wav", "CS_Meteor_Sound3", 1.0f, 1},
};
// These must equal the part of the objects' names before the first underscore, or
// ClassifyMapObjects puts the sparks into groups other than those given a delay.
constexpr const char* kSparkGroups[4] = {"spark01a", "spark01b", "spark02a", "spark02b"};
// Paired with kSparkGroups by index, so spark02a at 2 takes its delay from Time_Spark02a.
constexpr const char* kSparkKeys[4] = {"Time_Spark01a", "Time_Spark01b", "Time_Spark02a", "Time_Spark02b"};

bool Contains1403(const char* name, const char* part) {
    return name && std::strstr(name, part) != nullptr;
}

} // namespace m1403setup

using namespace m1403setup;

EMission2014_03::EMission2014_03() {
    SetMissionIndex(kMissionIndex);
    for (EMissionCameraFlight& path : mCameraPaths) {
        path.mSpeed = 1.0f;
        path.mStartSpeed = 0.0f;
    }
    // Part of the saved form: a save holds these entries' flags in this order.
    GetFlagList().Clear();
    for (const char16_t* id : kMeteorShowerFlags) GetFlagList().Add(id, 1);
    GetFailList().Clear();
    GetFailList().Add(u"M03_sw2014_fail01", u"M03_sw2014_superv_fail01", 1);
    GetFailList().Add(u"M03_sw2014_fail02", u"M03_sw2014_superv_fail02", 1);
    GetFailList().Add(u"M03_sw2014_fail03", u"M03_sw2014_superv_fail03", 1);
    GetFailList().Add(u"M03_sw2014_fail04", u"M03_sw2014_superv_fail04", 1);
    GetFailList().Add(u"M03_sw2014_fail05", u"M03_sw2014_superv_fail05", 1);
    // The map load builds the supply list again.
    GetReinforcementRequests().clear();
}

EMission2014_03::~EMission2014_03() = default;

void EMission2014_03::Update() {
    EMission::Update();
}

// --- Set-up -----------------------------------------------------------------------------

void EMission2014_03::ReadParameters() {
    EMissionInfo& info = GetInfo();
    const bool loaded = info.Load(kParameterFile);
    if (!loaded) ConPrintAndLog("?Mission parameters: cannot read %s", kParameterFile);
    // The fallback stands in for the whole file, not for a single key: once the file is loaded,
    // whatever GetFloat returns for a missing key is used.
    const auto value = [&](const char* key, float fallback) {
        return loaded ? info.GetFloat(key) : fallback;
    };
    const auto whole = [&](const char* key, int32_t fallback) {
        return loaded ? info.GetInt(key) : fallback;
    };
    const float openingStart = value("CS_StartSpeed", 50.0f);
    const float openingEnd = value("CS_EndSpeed", 200.0f);
    const float approachStart = value("CS_MeteorGoto_CameraSpeed_Start", 50.0f);
    const float approachEnd = value("CS_MeteorGoto_CameraSpeed_End", 200.0f);
    const float closeUpStart = value("CS_Meteor_CameraSpeed_Start", 50.0f);
    const float closeUpEnd = value("CS_Meteor_CameraSpeed_End", 200.0f);
    float cutsceneTimers[4];
    cutsceneTimers[0] = value("CS_Meteor_Goto_WaitAfterCameraArrived", 1.0f);
    cutsceneTimers[1] = value("CS_Meteor_StartExplosion", 1.0f);
    cutsceneTimers[2] = value("CS_Meteor_shake_start", 1.0f);
    mShakeDuration = value("CS_Meteor_shake_duration", mShakeDuration);
    mShakeStrength = value("CS_Meteor_shake_strenght", mShakeStrength);
    cutsceneTimers[3] = value("CS_Meteor_WaitAfterExplosion", 1.0f);
    float sounds[3];
    for (int i = 0; i < 3; ++i)
        sounds[i] = value(kTimersAfterCountdown[4 + i].key, kTimersAfterCountdown[4 + i].fallback);
    mHint02BurningHouses = whole("Hint02_BurningHouses", mHint02BurningHouses);
    mHint03BurningHouses = whole("Hint03_BurningHouses", mHint03BurningHouses);
    mMaxBurningHouses = whole("Fail_MaxBurnHouses", mMaxBurningHouses);
    mMaxSquadCarsLost = whole("Fail_MaxSquadCarsDestroyed", mMaxSquadCarsLost);
    mSupplyInjuredFF = whole("SupplyInjuredFF", mSupplyInjuredFF);
    float courseTimers[7];
    // Stops at seven because the eighth row's key is null and must not be looked up.
    for (int i = 0; i < 7; ++i)
        courseTimers[i] = value(kTimersBeforeCountdown[i].key, kTimersBeforeCountdown[i].fallback);
    // With the file all four groups exist even if the map has no such sparks. Without it a group
    // first arises in ClassifyMapObjects and keeps the delay it was created with.
    if (loaded)
        for (int i = 0; i < 4; ++i) {
            EMissionObjectGroup& group = mSparkGroups.FindOrAdd(kSparkGroups[i]);
            group.mDelay = info.GetFloat(kSparkKeys[i]);
        }
    mNumBlockedPersonsA = whole("NumBlockedPersonsA", mNumBlockedPersonsA);
    mNumBlockedPersonsB = whole("NumBlockedPersonsB", mNumBlockedPersonsB);
    mNumBlockedPersonsC = whole("NumBlockedPersonsC", mNumBlockedPersonsC);

    // The end speed is passed before the start speed: without the file the opening flight gets
    // 200, then 50.
    mCameraPaths[kPathOpening].Set("cutscene", openingEnd, openingStart);
    mCameraPaths[kPathApproach].Set("Meteoritenhagel1", approachEnd, approachStart);
    mCameraPaths[kPathCloseUp].Set("Meteoritenhagel", closeUpEnd, closeUpStart);

    EMissionTimers& timers = GetTimers();
    for (int i = 0; i < 8; ++i) {
        const TimerRow1403& row = kTimersBeforeCountdown[i];
        timers.AddTimer(BLString(row.timer), row.mode, i < 7 ? courseTimers[i] : row.fallback);
    }
    // The countdown starts from the same value as the meteor_impact timer, 300 without the file,
    // so the two agree.
    mMeteorCountdown = courseTimers[3];
    for (int i = 0; i < 7; ++i) {
        const TimerRow1403& row = kTimersAfterCountdown[i];
        timers.AddTimer(BLString(row.timer), row.mode, i < 4 ? cutsceneTimers[i] : sounds[i - 4]);
    }
}

void EMission2014_03::OnMapLoaded() {
    EMission::OnMapLoaded();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    display->PlaySoundtrack("2014_03", 0.0f);
    display->SetMusicLevel(0.0f);
    // This order is needed: the person counts feed SelectBlockedPersons, which ClassifyMapObjects
    // calls at its end, and the opening path must be set before it is played. The supply hints
    // follow the base call because the map load builds the supply list.
    ReadParameters();
    ClassifyMapObjects();
    SetupSupplyHints();
    StartOpeningCutscene();
}

void EMission2014_03::StartOpeningCutscene() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    // Set before Play, since IsCameraPathHeld asks for this state to let the opening flight look
    // along its course.
    mCutsceneState = kOpeningFlight;
    mCutsceneRunning = true;
    // A map without the flight's locations would hold the cutscene for ever.
    if (mCameraPaths[kPathOpening].Play(true) == 0) EndOpeningCutscene();
}

void EMission2014_03::ClassifyMapObjects() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Within the chain of name tests the first match wins, so an object named s1_spark would join
    // the first stage and no spark group.
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const int32_t id = object->GetID();
        // The "contains" tests look for the exact text in the narrow name.
        const BLString narrowName = object->GetNarrowName();
        const char* narrow = narrowName.GetText() ? narrowName.GetText() : "";
        if (NameIs(object, "wave1")) {
            mWaveOneIds.push_back(id);
        } else if (NameIs(object, "wave2")) {
            mWaveTwoIds.push_back(id);
        } else if (NameBegins(object, "s1")) {
            mStageOneIds.push_back(id);
        } else if (NameBegins(object, "s2")) {
            mStageTwoIds.push_back(id);
            object->Hide();
            object->AddFlags(kFlagHiddenUntilShown);
        } else if (NameIs(object, "meteor_warning") || NameIs(object, "meteor_impact") ||
                   NameIs(object, "meteor_smoke")) {
            // One reference picks the slot so that the three marker objects share the lines below.
            // If a name occurs twice, both objects are hidden and the later one keeps the slot.
            int32_t& slot = NameIs(object, "meteor_warning")  ? mMeteorWarningId
                            : NameIs(object, "meteor_impact") ? mMeteorImpactId
                                                              : mMeteorSmokeId;
            slot = id;
            object->StopParticleEmission();
            object->Hide();
            object->StopParticleEffect();
        } else if (Contains1403(narrow, "spark")) {
            const std::string full = narrow;
            // The group is the text before the first underscore: spark01a_03 gives spark01a.
            // Without an underscore find yields npos and the whole name is the group.
            const std::string groupName = full.substr(0, full.find('_'));
            EMissionObjectGroup& group = mSparkGroups.FindOrAdd(groupName.c_str());
            mSparkGroups.AssignObject(group, object, -1.0f);
        } else if (dynamic_cast<EPerson*>(object)) {
            std::vector<int32_t>* list = Contains1403(narrow, "recoverableA")   ? &mRecoverableAIds
                                         : Contains1403(narrow, "recoverableB") ? &mRecoverableBIds
                                         : Contains1403(narrow, "recoverableC") ? &mRecoverableCIds
                                                                                : nullptr;
            if (list) {
                list->push_back(id);
                object->AddFlags(kFlagHiddenUntilShown);
            }
        }
        // Stands outside the chain, so an object can belong to a stage or spark group and be a
        // fire starter too.
        if (Contains1403(narrow, "firestarter")) mFireStarterIds.push_back(id);
    }
    // The barred area: open while the meteor has not come down. A map without it keeps
    // its ground as it is and has nothing to strike.
    if (auto* block = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("meteor_block"))) {
        mMeteorBlockId = block->GetID();
        // The type changes before the route finder is told, so its update meets the new one.
        block->SetTerrainType("Freely accessible");
        ERouteFinder::Get().UpdateObjectAreas(block);
        mMeteorBlockAreaId = block->GetID();
    } else {
        ConPrintAndLog("?Mission map: no area \"meteor_block\"; the meteor strikes nothing");
    }
    SelectBlockedPersons();
}

void EMission2014_03::SelectBlockedPersons() {
    std::vector<int32_t>* lists[3] = {&mRecoverableAIds, &mRecoverableBIds, &mRecoverableCIds};
    const int32_t counts[3] = {mNumBlockedPersonsA, mNumBlockedPersonsB, mNumBlockedPersonsC};
    // The chosen ones leave their list and stay on the map; the rest go.
    for (int i = 0; i < 3; ++i)
        for (int32_t k = 0; k < counts[i] && !lists[i]->empty(); ++k) {
            // The loop's emptiness test keeps this from dividing by zero. With 5 in a list and a
            // count of 2, two random ids are erased and so kept on the map, and the other 3 are
            // removed below. A count above the list's size keeps everyone, zero keeps no one.
            const size_t pick = size_t(os::rand()) % lists[i]->size();
            lists[i]->erase(lists[i]->begin() + std::ptrdiff_t(pick));
        }
    EScene* scene = GetScene();
    for (std::vector<int32_t>* list : lists) {
        for (int32_t id : *list)
            if (scene)
                if (Actor* person = scene->FindPerson(id)) scene->RemoveActor(person);
        // The lists are working space and end up empty; those who stay still carry the flag set in
        // ClassifyMapObjects.
        list->clear();
    }
}

void EMission2014_03::SetupSupplyHints() {
    // Type 22 shares its hint with type 24 and also names 24 as its replacement; the other rows
    // name themselves.
    const struct {
        int32_t type;
        const char16_t* hint;
        int32_t replacement;
    } rows[] = {
        {8, u"M03_sw2014_hint_supply00", 8},   {200, u"M03_sw2014_hint_supply01", 200},
        {7, u"M03_sw2014_hint_supply02", 7},   {24, u"M03_sw2014_hint_supply03", 24},
        {22, u"M03_sw2014_hint_supply03", 24}, {1, u"M03_sw2014_hint_supply04", 1},
    };
    for (const auto& row : rows) {
        SetReinforcementHint(row.type, BLWString(row.hint));
        SetReinforcementVehicle(row.type, row.replacement);
    }
}
