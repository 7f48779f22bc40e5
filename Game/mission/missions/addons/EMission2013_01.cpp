/*
 * Runs a two-phase rescue and firefighting mission as a chain of cutscenes, named timers and
 * counted objectives. Loading reads the tuning values, creates the timers, sorts map objects into
 * id lists and starts the opening flight. From then on mCutsceneState decides what a finished
 * camera path leads to, and OnTimer turns expired timer names into actions. The end of the hotel
 * cutscene brings in the second group of objects and reopens the rescue objective. CheckResult
 * recounts the injured, grants bonuses and settles the outcome, holding a loss back while a
 * cutscene runs.
 */
#include "Game/mission/missions/addons/EMission2013_01.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using missionkit::NameBegins;
using missionkit::Resolve;

namespace m13a {

// These ids are the keys under which the objectives are added, counted and marked done, so the
// set-up and the result check must share them.
constexpr const char* kObjectiveFires = "MX01_OBJECTIVE_01";
constexpr const char* kObjectiveRescue = "MX01_OBJECTIVE_02";

// The name test that looks for a text inside the name: the narrow name, letter case kept.
bool NameHas(Actor* actor, const char* text) {
    return actor && text && std::strstr(actor->GetNarrowName().GetText(), text) != nullptr;
}

// The exact test: the whole wide name (letter case ignored, as every name comparison).
bool NameEquals(Actor* actor, const char16_t* text) {
    return actor && text && actor->GetName().Compare(text) == 0;
}

// The end speed comes before the start speed: passing 200.0f, 50.0f describes a flight that starts
// at 50 and ends at 200. Both flags are cleared as well, so setting a path up again wipes whatever
// they held.
void SetFlight(EMissionCameraFlight& flight, const char16_t* name, float endSpeed, float startSpeed) {
    flight.mName = BLWString(name);
    flight.mSpeed = endSpeed;
    flight.mStartSpeed = startSpeed;
    flight.mSkip = false;
    flight.mSecondFlag = false;
}

// Builds the numbered names of parameter keys, timers and map objects: "action", 3 and "%s%02d"
// give "action03", while the default format would give "action3". Timers are found again by this
// text, so the format that adds one must also start and compare it. A format has to take one
// string and then one int, and text beyond 63 characters is cut off.
BLString Numbered(const char* stem, int number, const char* format = "%s%d") {
    char text[64];
    std::snprintf(text, sizeof text, format, stem, number);
    return BLString(text);
}

} // namespace m13a

// The speeds and sounds set here are the defaults that remain when the parameter file cannot be
// loaded. ReadParameters repeats the four path names, so a renamed path must be changed in both
// places.
EMission2013_01::EMission2013_01() {
    SetMissionIndex(kMissionIndex);
    for (BLString& file : mSoundFiles) file = BLString(kDefaultSound);
    m13a::SetFlight(mCameraPaths[kOpeningFlight], u"cutscene", 200.0f, 50.0f);
    m13a::SetFlight(mCameraPaths[kHotelFlight], u"action", 200.0f, 50.0f);
    m13a::SetFlight(mCameraPaths[kApproachFlight], u"action1", 100.0f, 0.0f);
    m13a::SetFlight(mCameraPaths[kPlatformFlight], u"ifburnloose", 50.0f, 10.0f);
}

EMission2013_01::~EMission2013_01() = default;

// The flag goes up before the voice plays and is not lowered here, so a second call with it stays
// silent. Code that raises the flag beforehand suppresses the hint, even though its timer still
// expires.
void EMission2013_01::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return;
    flag = true;
    PlayHintVoice(id);
}

void EMission2013_01::ShowProgress() {
    mShownPercent = mProgressPercent;
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
}

// Sends the new value to the display at once, which keeps mShownPercent equal to mProgressPercent
// after an award.
void EMission2013_01::AddProgress(int32_t points) {
    mProgressPercent += points;
    ShowProgress();
}

// --- Set-up -----------------------------------------------------------------------------

void EMission2013_01::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // The camera speeds of the constructor stay without a file.
    float cssStart = mCameraPaths[kOpeningFlight].mStartSpeed, cssEnd = mCameraPaths[kOpeningFlight].mSpeed;
    // Speeds are collected in locals because SetFlight writes a path as a whole, once the file has
    // been read.
    float cshStart = mCameraPaths[kHotelFlight].mStartSpeed, cshEnd = mCameraPaths[kHotelFlight].mSpeed;
    float gotoStart = mCameraPaths[kApproachFlight].mStartSpeed,
          gotoEnd = mCameraPaths[kApproachFlight].mSpeed;
    float bdpStart = mCameraPaths[kPlatformFlight].mStartSpeed, bdpEnd = mCameraPaths[kPlatformFlight].mSpeed;
    if (info.Load(kParameterFile)) {
        using missionkit::ReadFloat;
        ReadFloat(info, "HintNewUnit", mHintNewUnitTime);
        ReadFloat(info, "Hint02StartExtinguish", mHint02Time);
        ReadFloat(info, "Hint05ShipDropWater", mHint05Time);
        ReadFloat(info, "Hint07UseLiftUpWithCrane", mHint07Time);
        ReadFloat(info, "Hint08UsePullWithFF", mHint08Time);
        ReadFloat(info, "Hint11StopBlackSmoker", mHint11Time);
        mCampFireHintCount = info.GetInt("Hint10NumCampFire");
        ReadFloat(info, "TimePlatformBurning", mPlatformBurnTime);
        mMaxCampFiresBurning = info.GetInt("MaxCampFireBurning");
        ReadFloat(info, "CSS_CameraStartSpeed", cssStart);
        ReadFloat(info, "CSS_CameraEndSpeed", cssEnd);
        ReadFloat(info, "CSH_CameraStartSpeed", cshStart);
        ReadFloat(info, "CSH_CameraEndSpeed", cshEnd);
        ReadFloat(info, "CSH_ShowCutsceneTime", mHotelCutsceneTime);
        // These keys count from 1 without padding (CSH_StartAnimationPart1), while the effect keys
        // below use two digits (CSH_ActionEffect01). The parameter file has to spell them exactly
        // so.
        for (int i = 0; i < 4; ++i)
            ReadFloat(info, m13a::Numbered("CSH_StartAnimationPart", i + 1).GetText(), mHotelActionTimes[i]);
        for (int i = 0; i < 5; ++i)
            ReadFloat(info, m13a::Numbered("CSH_ActionEffect", i + 1, "%s%02d").GetText(),
                      mActionEffectTimes[i]);
        ReadFloat(info, "CSH_Goto_CameraStartSpeed", gotoStart);
        ReadFloat(info, "CSH_Goto_CameraEndSpeed", gotoEnd);
        ReadFloat(info, "CSH_CameraShake_Start", mShakeStartTime);
        ReadFloat(info, "CSH_CameraShake_Duration", mShakeDuration);
        ReadFloat(info, "CSH_CameraShake_Power", mShakePower);
        for (int i = 0; i < 4; ++i) {
            const BLString key = m13a::Numbered("CSH_ActionSound", i + 1);
            ReadFloat(info, key.GetText(), mSoundTimes[i]);
            // A missing attribute gives an empty name: that sound stays silent.
            mSoundFiles[i] = info.GetAttribute(key.GetText(), "soundfile");
        }
        ReadFloat(info, "BS_EndTime", mBlackSmokerEndTime);
        for (int i = 0; i < 4; ++i)
            ReadFloat(info, m13a::Numbered("BS_effect", i + 1).GetText(), mBlackSmokerTimes[i]);
        ReadFloat(info, "CSBDP_CameraStartSpeed", bdpStart);
        ReadFloat(info, "CSBDP_CameraEndSpeed", bdpEnd);
        ReadFloat(info, "CSBDP_CameraWait", mPlatformCameraWait);
    }
    // Runs with or without a file. When loading failed, the locals still hold the constructor's
    // speeds, so the paths get the same values back.
    m13a::SetFlight(mCameraPaths[kOpeningFlight], u"cutscene", cssEnd, cssStart);
    m13a::SetFlight(mCameraPaths[kHotelFlight], u"action", cshEnd, cshStart);
    m13a::SetFlight(mCameraPaths[kApproachFlight], u"action1", gotoEnd, gotoStart);
    m13a::SetFlight(mCameraPaths[kPlatformFlight], u"ifburnloose", bdpEnd, bdpStart);
}

// The order matters: the timers take their durations from the fields ReadParameters fills, so they
// must be added after it. The state is set after BeginFlight, which does not touch it, so that the
// end of the path is recognised as the end of the opening.
void EMission2013_01::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2013_01", 0.0f);
    ReadParameters();
    EMissionTimers& timers = GetTimers();
    const auto add = [&](const BLString& name, float seconds) { timers.AddTimer(name, 1, seconds, 0.0f); };
    add(BLString("shownewUnitDesciption"), mHintNewUnitTime);
    add(BLString("Hint02StartExtinguish"), mHint02Time);
    add(BLString("Hint05ShipDropWater"), mHint05Time);
    // Of the timers added here, these three start counting at load. The others are created idle,
    // and a later step, such as the hotel flight or the second phase, starts its own by name.
    for (const char* started : {"shownewUnitDesciption", "Hint02StartExtinguish", "Hint05ShipDropWater"})
        timers.StartTimer(BLString(started));
    add(BLString("TimePlatformBurning"), mPlatformBurnTime);
    add(BLString("BurningDrillPlatformTimer"), mPlatformCameraWait);
    add(BLString("Hint07UseLiftUpWithCrane"), mHint07Time);
    add(BLString("Hint08UsePullWithFF"), mHint08Time);
    add(BLString("stopblacksmokereffect"), mBlackSmokerEndTime);
    add(BLString("showcutscenetimer"), mHotelCutsceneTime);
    for (int i = 0; i < 4; ++i) add(m13a::Numbered("starthotelactionForPart", i + 1), mHotelActionTimes[i]);
    for (int i = 0; i < 5; ++i) add(m13a::Numbered("action", i + 1, "%s%02d"), mActionEffectTimes[i]);
    // At this point mShakeStartTime holds a delay in seconds. When the timer expires, OnTimer
    // overwrites the field with the current application time, so it must not be read as a delay
    // afterwards.
    add(BLString("CameraShakeTimer"), mShakeStartTime);
    for (int i = 0; i < 4; ++i) add(m13a::Numbered("StartSoundEffect", i + 1), mSoundTimes[i]);
    add(BLString("Hint11StopBlackSmoker"), mHint11Time);
    for (int i = 0; i < 4; ++i) add(m13a::Numbered("blacksmoker", i + 1, "%s%02d"), mBlackSmokerTimes[i]);
    ClassifyMapObjects();
    SetupSupplyHints();
    ShowProgress();
    BeginFlight(kOpeningFlight);
    mCutsceneState = kOpening;
}

// Sorts objects by name once and keeps ids instead of pointers; later steps resolve them again and
// skip those that no longer exist. Most of the tests are independent, so one object can land in
// several lists: a name that begins with "s2" and contains "scene2_burn" is both hidden now and
// ignited later.
void EMission2013_01::ClassifyMapObjects() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const int32_t id = object->GetID();
        if (m13a::NameHas(object, "fire_drilling")) mDrillingFireIds.push_back(id);
        if (m13a::NameHas(object, "fire_camp")) mCampFireIds.push_back(id);
        if (m13a::NameEquals(object, u"ifburnloose")) mPlatformObjectId = id;
        if (m13a::NameHas(object, "ship_crew")) mShipCrewIds.push_back(id);
        if (NameBegins(object, "s1")) mHotelGroupOneIds.push_back(id);
        // The second group waits unseen until BeginSecondPhase. Its persons must not lose life
        // meanwhile, so their drain is saved with the id and set to zero: a rate of 0.5 becomes 0
        // here and returns to 0.5 when they appear.
        if (NameBegins(object, "s2")) {
            mHotelGroupTwoIds.push_back(id);
            object->Hide();
            if (auto* person = dynamic_cast<EPerson*>(object)) {
                person->AddFlags(kFlagRevealLater);
                mSuspendedLifeLoss.emplace_back(id, person->mInjuredLifeDrain);
                person->mInjuredLifeDrain = 0.0f;
            }
        }
        if (m13a::NameEquals(object, u"w1"))
            mW1Ids.push_back(id);
        else if (m13a::NameEquals(object, u"w2"))
            mHeldVehicleIds.push_back(id);
        // A hotel actor is kept out of the effect lists: a name such as "hotel_ani_01_action02"
        // matches both patterns, and without this flag the actor would be hidden as an effect. If
        // several objects match the same number, the last one found is kept.
        bool hotelActor = false;
        for (int i = 0; i < 4 && !hotelActor; ++i)
            if (m13a::NameHas(object, m13a::Numbered("hotel_ani", i + 1, "%s_%02d").GetText())) {
                mHotelActorIds[i] = id;
                hotelActor = true;
            }
        for (int i = 0; i < 5 && !hotelActor; ++i)
            if (m13a::NameHas(object, m13a::Numbered("action", i + 1, "%s%02d").GetText())) {
                // Effects stay switched off and hidden until the action timer of the same number
                // shows the whole list during the hotel cutscene.
                mActionEffectIds[i].push_back(id);
                object->StopParticleEmission();
                object->Hide();
                break;
            }
        if (m13a::NameHas(object, "scene2_burn")) mSceneTwoFireIds.push_back(id);
        for (int i = 0; i < 4; ++i)
            if (m13a::NameHas(object, m13a::Numbered("blacksmoker", i + 1, "%s%02d").GetText())) {
                mBlackSmokerIds[i].push_back(id);
                break;
            }
    }
    // Both areas are needed to clear the squad out of the way; if either is absent from the map,
    // ClearBarricadeArea does nothing.
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        if (m13a::NameEquals(n->value, u"teleport_away"))
            mTeleportAwayId = n->value->GetID();
        else if (m13a::NameEquals(n->value, u"teleport_to"))
            mTeleportToId = n->value->GetID();
    }
}

// Gives reinforcement types their hint texts. Rows with hasThreshold false leave that type's
// threshold untouched, so the 0 in them is never applied; -1, by contrast, is a value that is
// passed on.
void EMission2013_01::SetupSupplyHints() {
    struct Row {
        int32_t type;
        const char16_t* hint;
        bool hasThreshold;
        int32_t threshold;
    };
    static constexpr Row kRows[] = {
        {10, u"M01_sw2013_hint_nachschub00", true, 2},  {13, u"M01_sw2013_hint_nachschub01", false, 0},
        {12, u"M01_sw2013_hint_nachschub01", true, -1}, {8, u"M01_sw2013_hint_nachschub03", true, 2},
        {24, u"M01_sw2013_hint_nachschub05", true, 2},  {22, u"M01_sw2013_hint_nachschub05", true, -1},
        {1, u"M04_sw2013_hint_nachschub05", false, 0},
    };
    for (const Row& row : kRows) {
        SetReinforcementHint(row.type, BLWString(row.hint));
        if (row.hasThreshold) SetReinforcementThreshold(row.type, row.threshold);
    }
}

// --- Cutscenes --------------------------------------------------------------------------

void EMission2013_01::BeginFlight(Flight flight) {
    // Opens the cutscene before the camera moves. Callers set mCutsceneState themselves, since the
    // same opening serves three different steps.
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    mCameraPaths[flight].Play(true);
}

// Returning the state to kNoCutscene also releases a pending loss, because CheckResult reports a
// failure in that state alone.
void EMission2013_01::EndCutsceneSteps() {
    missionkit::EndCutscene(*this, true);
    mCutsceneState = kNoCutscene;
}

// The hotel cutscene is left to the default branch on purpose of its timing: showcutscenetimer
// ends it, however long the camera path takes. The platform flight likewise does not end at once
// but starts a timer, so the camera rests for mPlatformCameraWait seconds first.
void EMission2013_01::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kOpening: EndOpeningCutscene(); break;
        case kHotelApproach: StartHotelFlight(); break;
        case kPlatformFailure: GetTimers().StartTimer(BLString("BurningDrillPlatformTimer")); break;
        default: break;
    }
}

// The objectives appear after the opening, and until then CheckResult skips its counting. The 0 of
// 1 given here stands until the next check replaces it with real numbers.
void EMission2013_01::EndOpeningCutscene() {
    EndCutsceneSteps();
    GetObjectives().Add(BLString(m13a::kObjectiveFires));
    GetObjectives().AddWithCounts(BLString(m13a::kObjectiveRescue), 0, 1);
}

// mSecondPhase is both the guard against a second start and a switch for CheckResult, which raises
// its base number of persons from 7 to 13 as soon as it is set.
void EMission2013_01::StartHotelApproach() {
    if (mSecondPhase) return;
    mSecondPhase = true;
    BeginFlight(kApproachFlight);
    mCutsceneState = kHotelApproach;
    ClearBarricadeArea();
}

// Closes the area to traffic for the cutscene and moves whatever stands inside it to the centre of
// the target area. The route finder is updated after the terrain type changes so that it works
// with the new type; BeginSecondPhase reverses the change in the same order.
void EMission2013_01::ClearBarricadeArea() {
    auto* away = Resolve<EVirtualObject>(mTeleportAwayId);
    auto* to = Resolve<EVirtualObject>(mTeleportToId);
    EScene* scene = GetScene();
    if (!away || !to || !scene) return;
    away->SetTerrainType("Barricade");
    ERouteFinder::Get().UpdateObjectAreas(away);
    away->Refresh(24);
    VisVector_cl centre;
    to->mPolygon.GetCenter(centre);
    auto* hotel = Resolve<EGenericObject>(mHotelActorIds[0]);
    // A copy: removing an actor from the scene may touch the area's list.
    const std::vector<Actor*> inside = away->mInside;
    missionkit::MoveSquadAway(inside, centre, hotel, true);
}

// The cutscene is already open from the approach, so the path is played directly and not through
// BeginFlight. All the hotel timers start together here, which makes their durations offsets from
// one common moment: with times of 2 and 5, the second event follows the first by 3 seconds.
void EMission2013_01::StartHotelFlight() {
    mCameraPaths[kHotelFlight].Play(false);
    mCutsceneState = kHotelCutscene;
    EMissionTimers& timers = GetTimers();
    timers.StartTimer(BLString("showcutscenetimer"));
    for (int i = 0; i < 4; ++i) timers.StartTimer(m13a::Numbered("starthotelactionForPart", i + 1));
    for (int i = 0; i < 5; ++i) timers.StartTimer(m13a::Numbered("action", i + 1, "%s%02d"));
    timers.StartTimer(BLString("CameraShakeTimer"));
    for (int i = 0; i < 4; ++i) timers.StartTimer(m13a::Numbered("StartSoundEffect", i + 1));
    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
}

void EMission2013_01::EndHotelCutscene() {
    EndCutsceneSteps();
    BeginSecondPhase();
}

// Exchanges the hotel's first group for the second and hands control back with the rescue work
// renewed.
void EMission2013_01::BeginSecondPhase() {
    if (EScene* scene = GetScene()) scene->ShowObjectsById(mHotelGroupOneIds, false, false);
    for (int32_t id : mHotelGroupTwoIds) {
        auto* object = Resolve<EGenericObject>(id);
        if (!object) continue;
        object->Show();
        auto* person = dynamic_cast<EPerson*>(object);
        if (!person) continue;
        person->RemoveFlags(kFlagRevealLater);
        // Restores the drain saved at load by matching ids. A saved rate that is not positive
        // comes back as 0, so -1 gives 0 while 0.5 stays 0.5.
        for (const auto& [personId, rate] : mSuspendedLifeLoss)
            if (personId == id) person->mInjuredLifeDrain = rate > 0.0f ? rate : 0.0f;
    }
    // The first phase may already have completed this objective. It is reopened for the new
    // injured, and CheckResult marks it done again once nobody is left injured.
    GetObjectives().SetDone(BLString(m13a::kObjectiveRescue), false);
    for (EGenericObject* object : missionkit::ResolveAll<EGenericObject>(mSceneTwoFireIds))
        missionkit::IgniteAll(object);
    if (auto* away = Resolve<EVirtualObject>(mTeleportAwayId)) {
        away->SetTerrainType("Freely accessible");
        ERouteFinder::Get().UpdateObjectAreas(away);
    }
    EMissionTimers& timers = GetTimers();
    // The last of these timers leads to StartBlackSmokerShutdown, so the time until the smoke
    // begins to stop is measured from the start of this phase.
    for (const char* timer : {"Hint07UseLiftUpWithCrane", "Hint08UsePullWithFF", "stopblacksmokereffect"})
        timers.StartTimer(BLString(timer));
    PlaySupervisorMessage(u"M01_sw2013_superv_obj03");
}

void EMission2013_01::PlayHotelAction(int32_t objectId) {
    auto* object = Resolve<EGenericObject>(objectId);
    if (!object) return;
    object->PlayAnimation(BLString("action"), true, false, true);
    object->PushActionSwitchAnim(0, "after", true);
}

// Later calls do nothing, so the four timers cannot be restarted halfway. They start together, and
// their separate durations let the smoke groups vanish one after another.
void EMission2013_01::StartBlackSmokerShutdown() {
    if (mBlackSmokerShutdown) return;
    mBlackSmokerShutdown = true;
    EMissionTimers& timers = GetTimers();
    timers.StartTimer(BLString("Hint11StopBlackSmoker"));
    for (int i = 0; i < 4; ++i) timers.StartTimer(m13a::Numbered("blacksmoker", i + 1, "%s%02d"));
}

// The failure flag is raised at once, but the loss is not reported yet: CheckResult sees a running
// cutscene and waits until the camera wait is over and EndPlatformFailCutscene has cleared the
// state.
void EMission2013_01::StartPlatformFailCutscene() {
    BeginFlight(kPlatformFlight);
    mCutsceneState = kPlatformFailure;
    mFailPlatformBurnt = true;
}

void EMission2013_01::EndPlatformFailCutscene() {
    EndCutsceneSteps();
}

// --- Timers -----------------------------------------------------------------------------

void EMission2013_01::OnTimer(const char* name, float /*seconds*/) {
    // Timers are told apart by their full text, so a name that differs from the one added in
    // OnMapLoaded falls through without effect. Fixed names are tested first, then the numbered
    // families.
    if (!name) return;
    const BLString timer(name);
    const auto is = [&](const char* text) { return timer.Compare(text) == 0; };
    if (is("shownewUnitDesciption")) {
        HintOnce(mNewUnitHintGiven, u"M01_sw2013_hint_new_unit_00");
    } else if (is("Hint02StartExtinguish")) {
        HintOnce(mExtinguishDone, u"M01_sw2013_hint03");
    } else if (is("Hint05ShipDropWater")) {
        HintOnce(mShipDropWaterDone, u"M01_sw2013_hint05");
    } else if (is("Hint07UseLiftUpWithCrane")) {
        HintOnce(mLiftWithCraneDone, u"M01_sw2013_hint07");
    } else if (is("Hint08UsePullWithFF")) {
        HintOnce(mPullDone, u"M01_sw2013_hint08");
    } else if (is("Hint11StopBlackSmoker")) {
        HintOnce(mBlackSmokerHintGiven, u"M01_sw2013_hint11");
    } else if (is("TimePlatformBurning")) {
        StartPlatformFailCutscene();
    } else if (is("BurningDrillPlatformTimer")) {
        EndPlatformFailCutscene();
    } else if (is("showcutscenetimer")) {
        EndHotelCutscene();
    } else if (is("stopblacksmokereffect")) {
        StartBlackSmokerShutdown();
    } else if (is("CameraShakeTimer")) {
        // From here on the field is the moment the shake began, which OnCameraPathStep needs to
        // work out how much of it is left.
        mShakeStartTime = GameState::GetAppTime();
        if (ECutscene* cutscene = GetCutscene())
            cutscene->StartCameraShake(mShakeDuration, mShakePower, false);
    } else {
        for (int i = 0; i < 4; ++i)
            if (is(m13a::Numbered("starthotelactionForPart", i + 1).GetText()))
                return PlayHotelAction(mHotelActorIds[i]);
        for (int i = 0; i < 5; ++i)
            if (is(m13a::Numbered("action", i + 1, "%s%02d").GetText()))
                return missionkit::ShowEffectObjects(mActionEffectIds[i], true);
        for (int i = 0; i < 4; ++i) {
            if (!is(m13a::Numbered("blacksmoker", i + 1, "%s%02d").GetText())) continue;
            missionkit::ShowEffectObjects(mBlackSmokerIds[i], false);
            // The fourth group is treated as the last of the smoke, so its sound source goes too.
            // The loop must stop after the removal, because the list node it stands on may be
            // gone, and the ambient sounds are refreshed afterwards to take the change in.
            if (i == 3)
                if (EScene* scene = GetScene()) {
                    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n))
                        if (missionkit::NameIs(n->value, "smokerambient")) {
                            scene->RemoveActor(n->value);
                            break;
                        }
                    scene->RefreshAmbientSounds();
                }
            return;
        }
        for (int i = 0; i < 4; ++i)
            if (is(m13a::Numbered("StartSoundEffect", i + 1).GetText())) {
                if (!mSoundFiles[i].IsEmpty())
                    GetMissionScriptDisplay()->PlaySample2d(mSoundFiles[i].ToWide().GetText());
                return;
            }
    }
}

// Adds a random offset to the camera position at a path step. The strength falls in a straight
// line to zero: with a duration of 2 and a power of 10, half a second in gives (2 - 0.5) * 10 / 2
// = 7.5.
void EMission2013_01::OnCameraPathStep(ESceneCamera* camera) {
    if (!camera) return;
    const float t = GameState::GetAppTime() - mShakeStartTime;
    // A duration of zero or less leaves here too, which keeps the division below from dividing by
    // zero.
    if (!(t < mShakeDuration) || mShakeDuration <= 0.0f) return;
    const float amplitude = (mShakeDuration - t) * mShakePower / mShakeDuration;
    float d[3];
    // Maps a random number from 0 to 32767 onto -1 to 1 before scaling: 0 gives -amplitude and
    // 32767 gives +amplitude, drawn separately for the three axes.
    for (float& v : d) v = (float(os::rand()) * 2.0f / 32767.0f - 1.0f) * amplitude;
    VisMatrix3x3_cl r;
    camera->GetRotationMatrix(r);
    // The offsets are applied along the columns of the camera's rotation, so the shake follows the
    // camera's own axes whichever way it faces.
    const VisVector_cl move = r.GetColumn(0) * d[0] + r.GetColumn(1) * d[1] + r.GetColumn(2) * d[2];
    const VisVector_cl& c = camera->GetPosition();
    camera->SetPosition(c.x + move.x, c.y + move.y, c.z + move.z);
    camera->MarkChanged();
}

// --- The result -------------------------------------------------------------------------

int EMission2013_01::CheckResult() {
    EObjectiveList& objectives = GetObjectives();
    const BLString rescue(m13a::kObjectiveRescue);
    const int drowned = GetStatistic("Drowning");
    // The total is a fixed base plus the injuries recorded during play. With 2 such injuries in
    // the first phase it is 9, and with 3 persons still injured the objective shows 6 of 9.
    const int total = GetStatistic("Person injuries") + (mSecondPhase ? 13 : 7);
    const int open = GetStatistic("Injured Persons");
    // Before the opening flight ends there is no objective to count for (nor a rescue to
    // reward).
    if (objectives.Find(rescue)) {
        objectives.SetCount(rescue, total - open);
        objectives.SetTotal(rescue, total);
        if (!objectives.IsDone(rescue) && open == 0) {
            objectives.SetDone(rescue, true);
            if (!mRescueDoneMessageGiven) {
                mRescueDoneMessageGiven = true;
                mRescueUndoneMessageGiven = false;
                PlaySupervisorMessage(u"M01_sw2013_superv_obj02");
            }
            // The bonus has its own flag because the objective can be completed twice, before and
            // after the hotel cutscene, while the 25 points are granted once.
            if (!mRescueBonusGiven) {
                mRescueBonusGiven = true;
                AddProgress(25);
            }
        } else if (open != 0) {
            // Somebody newly injured reopens a completed rescue, so being done is a condition that
            // must still hold at the end.
            objectives.SetDone(rescue, false);
        }
    }
    // The second phase is required because the first can complete its objectives too, and an empty
    // list must not pass as finished.
    const bool allDone = mSecondPhase && objectives.GetCount() > 0 && objectives.AreAllDone();
    // Nobody drowned counts once the work is done: at the first check nobody could have.
    if (allDone && drowned <= 0 && !mNoDrowningBonusGiven) {
        mNoDrowningBonusGiven = true;
        AddProgress(20);
    }
    const std::pair<bool, int32_t> reasons[] = {
        {mFailPlatformBurnt, kPlatformBurnt},         {mFailCampFires, kCampFires},
        {mFailShipCrewDied, kShipCrewDied},           {mFailHotelPersonDied, kHotelPersonDied},
        {mFailSquadMemberDied, kSquadMemberDied},     {mFailReasonFive, kReasonFive},
        {mFailNoStretcherBearer, kNoStretcherBearer}, {mFailNoHealer, kNoHealer},
    };
    // The first raised entry wins, so the table's order is the priority: a burnt platform together
    // with a dead squad member is reported as kPlatformBurnt. With no flag raised, mFailReason
    // keeps its earlier value.
    for (const auto& [raised, reason] : reasons)
        if (raised) {
            mFailReason = reason;
            break;
        }
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // A loss also waits for an achievement that is still showing. It is tested before success, so
    // a failure that is ready to be reported takes precedence over mSucceeded.
    if (mFailReason > 0 && !display->IsAchievementShowing() && mCutsceneState == kNoCutscene) {
        display->SetMusicLevel(0.5f);
        return 2;
    }
    if (mSucceeded) return 1;
    // Finishing the objectives does not return 1 by itself: the progress display is opened and the
    // result stays 0 until mSucceeded is set. The achievement requires that neither the camp fire
    // hint was given nor the platform ignited.
    if (allDone) {
        if (!mCampFireHintGiven && !mPlatformIgnited) missionkit::AwardOnce(kAchievement);
        if (!display->IsAchievementShowing()) {
            display->SetMusicLevel(0.5f);
            display->ShowProgress2013(0);
        }
    }
    return 0;
}

// Relies on the reason chosen by CheckResult, so it gives "UNKNOWN" until a check has found a
// failure.
BLWString EMission2013_01::GetFailureTextId() {
    switch (mFailReason) {
        case kPlatformBurnt: return BLWString(u"M01_sw2013_fail01");
        case kCampFires: return BLWString(u"M01_sw2013_fail02");
        case kShipCrewDied: return BLWString(u"M01_sw2013_fail03a");
        case kHotelPersonDied: return BLWString(u"M01_sw2013_fail03b");
        case kSquadMemberDied: return BLWString(u"M01_sw2013_fail04");
        case kReasonFive: return BLWString(u"M01_sw2013_fail05");
        case kNoStretcherBearer: return BLWString(u"M01_sw2013_fail06");
        case kNoHealer: return BLWString(u"M01_sw2013_fail07");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission2013_01::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kPlatformBurnt: return BLWString(u"M01_sw2013_superv_fail01");
        case kCampFires: return BLWString(u"M01_sw2013_superv_fail02");
        case kShipCrewDied: return BLWString(u"M01_sw2013_superv_fail03a");
        case kHotelPersonDied: return BLWString(u"M01_sw2013_superv_fail03b");
        // These four reasons share one supervisor message, although GetFailureTextId gives each
        // its own text.
        case kSquadMemberDied:
        case kReasonFive:
        case kNoStretcherBearer:
        case kNoHealer: return BLWString(u"M01_sw2013_superv_fail04");
        default: return BLWString(u"UNKNOWN");
    }
}

// The score is tested first: 0.95 earns the best message even if the platform ignited, 0.7 with an
// ignited platform gets the second, and 0.7 without either mishap falls back on the general choice
// by score.
BLWString EMission2013_01::GetSuccessSupervisorId(const EMissionScore& score) {
    if (score.mScore >= 0.9f) return BLWString(u"M01_sw2013_superv_end01");
    if (mCampFireHintGiven || mPlatformIgnited) return BLWString(u"M01_sw2013_superv_end02");
    return GetSupervisorResultId(score.mScore);
}
