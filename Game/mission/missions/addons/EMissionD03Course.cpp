/*
 * Runs the timed course of the mission: it starts the timers, plays the opening flight, and stages
 * the shots in which a person dies or the cable car falls. A death or tram shot uses two values of
 * mCutsceneState, an even one while the camera travels and the odd one above it while the scene
 * plays. OnCameraPathEnded leads from the first to the second, and a timer handled in OnTimer
 * closes the shot through EndShot. The opening uses state 1 alone and ends in EndIntro, which adds
 * the objectives. Hints share their flags with the code that watches the player's orders, so an
 * order given in time silences its hint.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/baselib.h"
#include "render/ViewHelper.h"

#include <algorithm>

using missionkit::Resolve;

namespace md03c {

// The equipment value of the shears.
constexpr int32_t kShears = 2;
// The timers' mode that fires at every period.
constexpr int32_t kRepeats = 0;

bool TimerIs(const BLString& timer, const char* name) {
    return timer.Compare(name) == 0;
}

} // namespace md03c

void EMissionD03::StartCourseTimers() {
    missionkit::StartTimer(*this, "WS01Timer", mWs01Time);
    missionkit::StartTimer(*this, "WS02Timer", mWs02Time);
    // Hint 09 is absent because its timer starts when an install action finishes. The repeating
    // timers of hints 11, 12 and 19 are absent too: the first playing of each hint starts them.
    const struct {
        const char* name;
        float seconds;
    } hints[] = {{"hint03Timer", mHint03Time}, {"hint04Timer", mHint04Time}, {"hint05Timer", mHint05Time},
                 {"hint06Timer", mHint06Time}, {"hint08Timer", mHint08Time}, {"hint10Timer", mHint10Time},
                 {"hint11Timer", mHint11Time}, {"hint12Timer", mHint12Time}, {"hint13Timer", mHint13Time},
                 {"hint14Timer", mHint14Time}, {"hint17Timer", mHint17Time}, {"hint18Timer", mHint18Time},
                 {"hint19Timer", mHint19Time}};
    for (const auto& hint : hints) missionkit::StartTimer(*this, hint.name, hint.seconds);
    missionkit::StartTimer(*this, "tramFallsTimer", mTramFallsTime);
    StartRepeatTimer("tramAnimLoopsTimer", mTramLoopAnimTime);
    StartRepeatTimer("tramPlaySoundTimer", mTramPlaySoundTime);
    // Stays set from here through the waiting time and the flight, until EndIntro clears it.
    mCutsceneRunning = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // The letterbox is already up while this runs; the flight begins when OnTimer receives the
    // name.
    missionkit::StartTimer(*this, "Timer_CutSceneMissionStartStart", mCutSceneMissionStartWaitOnStart);
}

// Unlike the timers started through missionkit::StartTimer, this one is added in the repeating
// mode, so OnTimer must expect its name again and again.
void EMissionD03::StartRepeatTimer(const char* name, float seconds) {
    GetTimers().AddTimer(BLString(name), md03c::kRepeats, seconds);
    GetTimers().StartTimer(BLString(name));
}

// --- The opening ------------------------------------------------------------------------

void EMissionD03::StartIntroFlight() {
    // Set before the flight is tried, because the fallback below calls OnCameraPathEnded at once
    // and that method picks its step by this value.
    mCutsceneState = 1;
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: it ends at once.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mCutSceneMissionStartCamSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMissionD03::EndIntro() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    // Back to 0, so a camera move that ends later outside a shot falls through OnCameraPathEnded
    // without effect.
    mCutsceneState = 0;
    mCutsceneRunning = false;
    // CheckResult answers 0 until this has run, so the mission can be neither won nor lost during
    // the opening.
    AddObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
    for (int32_t id : {mW01PersonId, mW02PersonId, mW03PersonId})
        if (auto* person = Resolve<EPerson>(id)) person->SetTutorialHighlight(true);
}

// Takes the step that waits for the camera. For W02, state 4 leads to PlayW02Death, which sets 5;
// the timer then calls EndShot, which sets 0. The odd states from 3 to 9 are not listed, so a
// second report during a playing scene does not start it again.
void EMissionD03::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case 1: EndIntro(); break;
        case 2: PlayW01Death(); break;
        case 4: PlayW02Death(); break;
        case 6: PlayW03Death(); break;
        case 8: PlayTramFall(); break;
        default: break;
    }
}

// --- The death cutscenes ----------------------------------------------------------------

void EMissionD03::BeginDeathShot() {
    // Every shot begun here needs a later EndShot, or the letterbox and the running flag would
    // stay on. The Play methods start the timer that brings it.
    mCutsceneRunning = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
}

// Closes a death or tram shot. It undoes the same things as EndIntro but leaves the objectives
// alone, since those are added once.
void EMissionD03::EndShot() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = 0;
    mCutsceneRunning = false;
    GetMissionDisplay()->ShowCursor();
}

void EMissionD03::MoveToNamedShot(const char* location, float seconds, int32_t state) {
    // The state comes first: if the map lacks the named location, OnCameraPathEnded runs
    // immediately and must already see it. The scene then plays without a camera move instead of
    // waiting for one.
    mCutsceneState = state;
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    if (scene && scene->FindCameraLocation(location))
        missionkit::MoveCameraTo(location, seconds);
    else
        OnCameraPathEnded();
}

// Aims at the person's present surroundings instead of a fixed location, since the person may have
// been picked up and moved. If the person no longer exists, no shot starts, and this path sets no
// failure.
void EMissionD03::StartW01Shot() {
    auto* person = Resolve<EPerson>(mW01PersonId);
    if (!person) return;
    EScene* scene = GetScene();
    VisVector_cl target = person->mPosition;
    // Whoever holds the person, or what it sits in, is looked at and stops what it does.
    auto* holder = Resolve<EPerson>(person->mHolderId);
    // A holder takes precedence over a parent object. With neither, the target stays the person's
    // own position.
    if (holder) {
        target = holder->mPosition;
        holder->ClearActions();
    } else if (EGenericObject* parent = person->GetParentObject()) {
        target = parent->mPosition;
        parent->ClearActions();
    }
    BeginDeathShot();
    mCutsceneState = 2;
    GetMissionDisplay()->HideCursor();
    // Without a scene the camera is null as well, so the check below also covers the later uses of
    // scene.
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) {
        OnCameraPathEnded();
        return;
    }
    VisVector_cl angles;
    camera->GetOrientation(angles);
    // Near the map's edge the camera's pitch limit replaces its current pitch. A target 499 units
    // from the outer boundary gets the limit; one at exactly 500 keeps the current angle. A map
    // without boundary points skips the test.
    if (scene->mMapOuterBoundaries && scene->mMapOuterBoundaries->GetPointCount() > 0 &&
        scene->mMapOuterBoundaries->GetDistance(target, true, nullptr) < 500.0f)
        angles.y = camera->mMaxPitch;
    VisVector_cl position, rotation;
    ComputeCameraLookAt(target, angles, position, rotation, 2000.0f, true);
    scene->AddCameraMove(position, rotation, mCutSceneW01TransitionTime, true, false);
}

void EMissionD03::StartW02Shot() {
    // The cutscene has to be running before the move is requested, because a missing location
    // plays the death within that same call.
    BeginDeathShot();
    MoveToNamedShot("cutscene_W02", mCutSceneW02TransitionTime, 4);
}

// May be called many times: MayIgnite calls it for each ignition while the scientist houses burn,
// and OnPersonDied calls it for his death. The two checks below make the extra calls harmless.
void EMissionD03::StartW03Shot() {
    // Someone already brought to safety is not taken back to die (he would fail a mission
    // the player has saved him in).
    if (mW03Rescued) return;
    // Once: the houses keep igniting and his own death reports back here; each restart
    // would begin his cutscene anew and hold the mission in it.
    if (mCutsceneState == 6 || mCutsceneState == 7 || mFailReason == kEndangeredPersonDied) return;
    BeginDeathShot();
    MoveToNamedShot("cutscene_W03", mCutSceneW03TransitionTime, 6);
}

void EMissionD03::StartTramShot() {
    // Set before the camera leaves, so swaying, creaking and new work with the shears stop during
    // the approach and not just at the fall.
    mTramFallen = true;
    BeginDeathShot();
    MoveToNamedShot("cutscene_tram", mCutSceneTramTransitionTime, 8);
}

void EMissionD03::PlayW01Death() {
    // The timer starts before the person is looked up. Even if the person is gone, the shot still
    // ends and the failure is recorded.
    missionkit::StartTimer(*this, "timer_cutscene_W01", mCutSceneW01Duration);
    mCutsceneState = 3;
    if (auto* person = Resolve<EPerson>(mW01PersonId)) {
        person->SetTutorialHighlight(false);
        person->KillByAttacker(EPerson::kReasonDrown, nullptr);
    }
}

void EMissionD03::PlayW02Death() {
    missionkit::StartTimer(*this, "timer_cutscene_W02", mCutSceneW02Duration);
    mCutsceneState = 5;
    auto* person = Resolve<EPerson>(mW02PersonId);
    if (!person) return;
    person->SetTutorialHighlight(false);
    // He is released from the house before he is killed, so the fall is played by a person who no
    // longer belongs to it.
    person->SetContainingHouse(nullptr);
    person->SetPlacementMode(6);
    // Gives up one hold without going below zero: 2 becomes 1, and 0 stays 0.
    person->mHoldCounter = std::max(0, person->mHoldCounter - 1);
    person->mScriptValueA = 1;
    person->EnablePhysics();
    person->Kill(EPerson::kReasonUnknown, true, -1);
    GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/voices/man/2/flee01.wav", person->mPosition);
}

void EMissionD03::PlayW03Death() {
    missionkit::StartTimer(*this, "timer_cutscene_W03", mCutSceneW03Duration);
    // Must be set before the death is queued. His death reaches OnPersonDied, which calls
    // StartW03Shot again, and state 7 is one of the values that turn that call away.
    mCutsceneState = 7;
    auto* person = Resolve<EPerson>(mW03PersonId);
    if (!person) return;
    person->SetTutorialHighlight(false);
    GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/voices/man/2/flee02.wav", person->mPosition);
    person->PushActionBecomeDead(kPushAppend, 0);
}

// --- The cable car ----------------------------------------------------------------------

void EMissionD03::SetTramModel(bool wreck) {
    // Swaps the car between its intact and wreck forms. mTramWreckModel changes only together with
    // the real swap, so a missing car leaves the flag as it was.
    EScene* scene = GetScene();
    auto* tram = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(mTramId)) : nullptr;
    if (!tram) return;
    tram->ChangePrototype(wreck ? kTramWreckPrototype : kTramIntactPrototype);
    mTramWreckModel = wreck;
    if (mTramDoorsOpen) return;
    // The person inside stays inside the new form.
    tram->mEnclosedPersonName = BLWString(kTramPersonName);
    tram->AddFlags(kFlagPersonInside);
}

void EMissionD03::PlayTramFall() {
    EScene* scene = GetScene();
    if (scene) {
        // Stops firefighters who are using shears at this moment, whatever they are working on.
        // Their actions are cleared, so idle pose and orders are given back by hand.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* person = dynamic_cast<EPerson*>(n->value);
            if (!person || !person->IsFirefighter() || person->mEquipment != md03c::kShears ||
                !person->HasAction("EActionUseEquipment"))
                continue;
            person->ClearActions();
            person->PlayIdleAnimation();
            person->SetCommandsEnabled(true);
        }
    }
    // All three timers start before the car is looked up, so the shot ends even if there is no car
    // to drop.
    missionkit::StartTimer(*this, "timer_cutscene_tram", mCutSceneTramDuration);
    missionkit::StartTimer(*this, "timer_cutscene_tram_sound", mCutSceneTramSound);
    missionkit::StartTimer(*this, "timer_cutscene_tram_sound2", mCutSceneTramSound2);
    mCutsceneState = 9;
    auto* tram = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(mTramId)) : nullptr;
    if (!tram) return;
    // As with the swaying, the intact form is put back before the clip is played; the open or
    // closed doors are chosen by the clip's name.
    if (mTramWreckModel) SetTramModel(false);
    tram->PlayAnimation(BLString(mTramDoorsOpen ? "dooropenfall" : "doorclosedfall"), true, false, false);
    // The person inside dies and leaves the map with the car. The name is cleared so that the car
    // no longer refers to a removed person, and mInjuredAtStart drops by one because CheckResult
    // builds its total from it.
    if (EPerson* inside = tram->GetEnclosedPerson()) {
        inside->KillByAttacker(EPerson::kReasonDrown, nullptr);
        scene->RemoveActor(inside);
        tram->mEnclosedPersonName = BLWString();
        --mInjuredAtStart;
    }
}

// --- Timers -----------------------------------------------------------------------------

void EMissionD03::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    using md03c::TimerIs;
    const BLString timer(name);
    // A hint of the course: it plays while its flag is clear; the flag is set after it
    // unless the hint repeats.
    auto hint = [&](bool& flag, const char16_t* id, float music) {
        if (flag) return;
        PlayHintVoice(id);
        flag = true;
        if (music >= 0.0f) GetMissionScriptDisplay()->SetMusicLevel(music);
    };
    // The first call passes the name of the repeating timer and starts it; the repeats pass
    // nullptr, so no further timer is added. If hint 11 is still needed, it plays once and then
    // every mHint11RepeatTime until mLiftWithCraneDone is set; after that the timer fires
    // silently.
    auto repeat = [&](bool flag, const char16_t* id, const char* repeatTimer, float period) {
        if (flag) return;
        PlayHintVoice(id);
        if (repeatTimer) StartRepeatTimer(repeatTimer, period);
    };
    EScene* scene = GetScene();
    if (TimerIs(timer, "Timer_CutSceneMissionStartStart")) {
        StartIntroFlight();
    } else if (TimerIs(timer, "WS01Timer")) {
        // Rescue is checked when the time runs out, so bringing the person away at the last moment
        // still prevents the shot.
        if (!mW01Rescued) StartW01Shot();
    } else if (TimerIs(timer, "WS02Timer")) {
        if (!mW02Rescued) StartW02Shot();
    } else if (TimerIs(timer, "hint03Timer")) {
        hint(mW01PickUpDone, u"HINT_M03D_03", 0.3f);
    } else if (TimerIs(timer, "hint04Timer")) {
        hint(mScientistFireFought, u"HINT_M03D_04", 0.3f);
    } else if (TimerIs(timer, "hint05Timer")) {
        hint(mJumpPadUsed, u"HINT_M03D_05", 0.3f);
    } else if (TimerIs(timer, "hint06Timer")) {
        hint(mJumpPadRescueDone, u"HINT_M03D_06", 0.3f);
    } else if (TimerIs(timer, "hint08Timer")) {
        hint(mInstallDone, u"HINT_M03D_08", -1.0f);
    } else if (TimerIs(timer, "hint09Timer")) {
        hint(mS01DummyPickedUp, u"HINT_M03D_09", -1.0f);
    } else if (TimerIs(timer, "hint10Timer")) {
        hint(mSendDogDone, u"HINT_M03D_10", -1.0f);
    } else if (TimerIs(timer, "hint11Timer")) {
        repeat(mLiftWithCraneDone, u"HINT_M03D_11", "hint11RepeatTimer", mHint11RepeatTime);
    } else if (TimerIs(timer, "hint11RepeatTimer")) {
        repeat(mLiftWithCraneDone, u"HINT_M03D_11", nullptr, 0.0f);
    } else if (TimerIs(timer, "hint12Timer")) {
        repeat(mShearsUsed, u"HINT_M03D_12", "hint12RepeatTimer", mHint12RepeatTime);
    } else if (TimerIs(timer, "hint12RepeatTimer")) {
        repeat(mShearsUsed, u"HINT_M03D_12", nullptr, 0.0f);
    } else if (TimerIs(timer, "hint13Timer")) {
        hint(mLiftWithRopeDone, u"HINT_M03D_13", -1.0f);
    } else if (TimerIs(timer, "hint14Timer")) {
        hint(mExtinguishDone, u"HINT_M03D_14", -1.0f);
    } else if (TimerIs(timer, "timer_cutscene_W01") || TimerIs(timer, "timer_cutscene_W02") ||
               TimerIs(timer, "timer_cutscene_W03")) {
        // The failure is recorded after the shot has closed, so CheckResult does not end the
        // mission while the death is still being shown.
        EndShot();
        mFailReason = kEndangeredPersonDied;
    } else if (TimerIs(timer, "timer_cutscene_tram")) {
        // The fall of the car is no failure in itself: no reason is set, and play goes on once the
        // whirl is finished.
        EndShot();
        if (mWhirlEffect >= 0) GetMissionScriptDisplay()->FinishEffect(mWhirlEffect);
        mWhirlEffect = -1;
    } else if (TimerIs(timer, "tramFallsTimer")) {
        StartTramShot();
    } else if (TimerIs(timer, "tramAnimLoopsTimer")) {
        auto* tram = scene ? scene->FindObject(mTramId) : nullptr;
        // While someone is cutting, the wreck form has to stay; the swap below would put the
        // intact car back under the shears.
        if (mTramFallen || mTramCutInProgress || !tram) return;
        if (mTramWreckModel) SetTramModel(false);
        tram->PlayAnimation(BLString(mTramDoorsOpen ? "dooropensway" : "doorclosedsway"), true, false, false);
    } else if (TimerIs(timer, "tramPlaySoundTimer")) {
        auto* tram = scene ? scene->FindObject(mTramId) : nullptr;
        // The creaking, unlike the swaying, goes on while the car is being cut.
        if (!mTramFallen && tram)
            GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/misc/cablecar_m15.wav", tram->mPosition);
    } else if (TimerIs(timer, "hint17Timer")) {
        hint(mTramShearsUsed, u"HINT_M03D_17", 0.1f);
    } else if (TimerIs(timer, "hint18Timer")) {
        hint(mDiverPickUpDone, u"HINT_M03D_18", -1.0f);
    } else if (TimerIs(timer, "hint19Timer")) {
        repeat(mDiveDone, u"HINT_M03D_19", "hint19RepeatTimer", mHint19RepeatTime);
    } else if (TimerIs(timer, "hint19RepeatTimer")) {
        repeat(mDiveDone, u"HINT_M03D_19", nullptr, 0.0f);
    } else if (TimerIs(timer, "timer_cutscene_tram_sound") || TimerIs(timer, "timer_cutscene_tram_sound2")) {
        Actor* splash = scene ? scene->FindVirtualObject(mTramSplashAreaId) : nullptr;
        if (!splash) return;
        // The middle of the area, on its ground.
        const VisVector_cl at((splash->mBoxMin.x + splash->mBoxMax.x) * 0.5f,
                              (splash->mBoxMin.y + splash->mBoxMax.y) * 0.5f, splash->mBoxMin.z, 1.0f);
        if (TimerIs(timer, "timer_cutscene_tram_sound")) {
            GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/misc/Watersplash02.wav", at);
            GetMissionScriptDisplay()->StartEffect("watersplash02", at);
        } else {
            GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/misc/Watersplash03.wav", at);
            // An effect still held is finished before its handle is overwritten, since nothing
            // else could end it afterwards. The new handle lasts until timer_cutscene_tram.
            if (mWhirlEffect >= 0) GetMissionScriptDisplay()->FinishEffect(mWhirlEffect);
            mWhirlEffect = GetMissionScriptDisplay()->StartHeldEffect("whirl01_m05", at);
        }
    }
}
