/*
 * Drives the mission's clock, the named timers and the cutscenes. Update runs each step and calls
 * the Run methods of EMission10Events.cpp for whichever processes are switched on by boolean
 * members; timers and camera callbacks mostly just set those members. A cutscene passes through
 * mCutsceneState: a Begin method starts a named camera move, OnCameraPathEnded turns its end into
 * the action phase, and an End method resets the state. Timers are matched by plain strings, so a
 * name given to Timer must equal the one compared in OnTimer.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/GameVariables.h"
#include "Game/world/liquid.h"

#include <cmath>

using missionkit::Resolve;

namespace m10c {

bool Is10(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

} // namespace m10c

using namespace m10c;

// --- The step -----------------------------------------------------------------------------

void EMission10::Update() {
    EMission::Update();
    CheckDiverVictims();
    // CoolAcidPool, called between this line and the pool's update, can set mAcidPoolDrained. In
    // that step the contamination has already run, but the pool no longer hurts anyone.
    if (!mAcidPoolDrained) ContaminateChemicalZone();
    // Cooling only counts with the valve closed. Units that began earlier are already listed in
    // mCoolerIds and take effect from the first step afterwards.
    if (mValveClosed) {
        if (!mPuddleIds.empty()) StopPuddleEffects();
        if (!mCoolerIds.empty()) CoolAcidPool();
    }
    if (!mAcidPoolDrained) UpdateAcidPoolZone();
    if (mHouseCollapsing && !mHouseCollapseDone) RunHouseCollapse();
    if (mDamEffect2Running) RunDamEffect(2);
    if (mDamEffect3Running) RunDamEffect(3);
    if (mDamEffect4Running) RunDamEffect(4);
    // Checked after the dam stages, so the step that completes stage 3 can also start the break,
    // and the water begins to rise in that same step.
    CheckDamBreak();
    if (mFloodRising) RaiseSaveSpotWater();
    if (mSnowslideRunning) RunSnowslide();
}

// An empty victim list is the trigger, so the list must be filled before the first step or the
// countdown starts at once. The done flag makes it a single start.
void EMission10::CheckDiverVictims() {
    if (mDiverVictimsDone || !mDiverVictimIds.empty()) return;
    mDiverVictimsDone = true;
    // The countdown and the "MET" timer must share one length, since the timer is what really ends
    // the time. The countdown takes whole seconds: 240.5 becomes 240.
    StartCountdown(int(mMissionEndTime));
    PlayHintVoice(u"HINT_M10_28");
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    Timer("MET", mMissionEndTime);
    Timer("Timer_Hint29", mHint29Delay);
    Timer("Timer_Hint30", mHint30Delay);
}

void EMission10::CheckDamBreak() {
    // The snow victims are compared for equality, so each one may be counted only once; with three
    // on the map, two found still hold the dam.
    if (mDamBreakStarted || !mDamStageThreeDone || !mValveClosed || !mAcidPoolDrained || !mDebrisCleared ||
        mSnowVictimsFound != mSnowVictimCount)
        return;
    PlayHintVoice(u"HINT_M10_18");
    mFloodRising = true;
    SetRadarPicture(u"mod:Maps/2012_m10_2.dds");
    // With the default values the hints come after 30 and 150 seconds and the cutscene after 180,
    // so both fall within the rise of the water.
    Timer("PCDT", mDamCutsceneTime);
    Timer("Timer_Hint19", mHint19Time);
    Timer("Timer_Hint20", mHint20Delay);
    mDamBreakStarted = true;
}

void EMission10::SetRadarPicture(const char16_t* file) {
    GetMissionScriptDisplay()->SetRadarPicture(file);
}

// --- Timers -------------------------------------------------------------------------------

void EMission10::OnTimer(const char* name, float /*seconds*/) {
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // The reminders: (timer, the flag that silences it, the hint, the follow-up timer).
    struct Reminder {
        const char* timer;
        bool silenced;
        const char16_t* hint;
        const char* next;
        float nextSeconds;
    };
    // The table is built anew on each call, so the flags and follow-up times are those of this
    // moment, not of the moment the timer was set.
    const Reminder reminders[] = {
        {"Timer_Hint02", mDogUnlinked, u"HINT_M10_02", nullptr, 0.0f},
        {"Timer_Hint03", mSnowVictimFound, u"HINT_M10_03", nullptr, 0.0f},
        {"Timer_Hint04", mDebrisVictimFound, u"HINT_M10_04", nullptr, 0.0f},
        {"Timer_Hint071", mExtinguishUsed, u"HINT_M10_07", "Timer_Hint072", mHint07Time2},
        {"Timer_Hint072", mExtinguishUsed, u"HINT_M10_07", nullptr, 0.0f},
        {"Timer_Hint091", mAcidTargeted, u"HINT_M10_09", "Timer_Hint092", mHint09Time2},
        {"Timer_Hint092", mAcidTargeted, u"HINT_M10_09", nullptr, 0.0f},
        {"Timer_Hint101", mValveClosed, u"HINT_M10_10", "Timer_Hint102", mHint10Time2},
        {"Timer_Hint102", mValveClosed, u"HINT_M10_10", nullptr, 0.0f},
        {"Timer_Hint141", mDecontaminatedCount != 0, u"HINT_M10_14", "Timer_Hint142", mHint14Time2},
        {"Timer_Hint142", mDecontaminatedCount != 0, u"HINT_M10_14", nullptr, 0.0f},
        {"Timer_Hint19", false, u"HINT_M10_19", nullptr, 0.0f},
        {"Timer_Hint20", false, u"HINT_M10_20", nullptr, 0.0f},
        {"Timer_Hint22", false, u"HINT_M10_22", nullptr, 0.0f},
        {"Timer_Hint23", mEvacuationStarted, u"HINT_M10_23", nullptr, 0.0f},
        {"Timer_Hint24", false, u"HINT_M10_24", nullptr, 0.0f},
        {"Timer_Hint25", mDrowningVictimRescued, u"HINT_M10_25", nullptr, 0.0f},
        {"Timer_Hint27", mDiveUsed, u"HINT_M10_27", nullptr, 0.0f},
        {"Timer_Hint29", false, u"HINT_M10_29", nullptr, 0.0f},
    };
    for (const Reminder& r : reminders) {
        if (!Is10(name, r.timer)) continue;
        // Silencing also cuts the chain: if a dog was unlinked before "Timer_Hint02", the
        // reminders 03 and 04 are never started from here.
        if (r.silenced) return;
        PlayHintVoice(r.hint);
        if (r.next) Timer(r.next, r.nextSeconds);
        // The search hint brings the two reminders of what the dogs look for.
        if (Is10(name, "Timer_Hint02")) {
            Timer("Timer_Hint03", mHint03Time);
            Timer("Timer_Hint04", mHint04Time);
        }
        return;
    }
    if (Is10(name, "SDPE2")) {
        PlayHintVoice(u"HINT_M10_16");
        display->SetMusicLevel(0.1f);
        mDamEffect2Running = true;
        // Stage 3 follows by time, not by the end of stage 2. Both may run together, which is why
        // each stage has its own clock.
        Timer("SDPE3", mDamEffect3Time);
    } else if (Is10(name, "SDPE3")) {
        PlayHintVoice(u"HINT_M10_17");
        mDamEffect3Running = true;
    } else if (Is10(name, "PCDT")) {
        BeginDamCutscene();
    } else if (Is10(name, "CBT")) {
        display->SetMusicLevel(0.5f);
        BeginHouseCutscene();
    } else if (Is10(name, "ECSD")) {
        EndDamCutscene();
    } else if (Is10(name, "ECSCH")) {
        EndHouseCutscene();
    } else if (Is10(name, "MET")) {
        // Running out of time does not fail the mission yet. The cutscene, the slide and then
        // "Timer_FR3" come first, and only that last timer sets the fail state.
        mMissionTimeOver = true;
        BeginSnowslideCutscene();
    } else if (Is10(name, "Timer_Hint30")) {
        display->SetMusicLevel(0.6f);
        PlayHintVoice(u"HINT_M10_30");
    } else if (Is10(name, "EPO1")) {
        mDamEffect4Running = true;
        ThrowDamObjects(mPhysicsGroup1Ids);
        display->PlaySample2d(u"mod:Audio/FX/misc/Watersplash01.wav");
        display->PlaySample2d(u"mod:Audio/FX/misc/Watersplash02.wav");
    } else if (Is10(name, "EPO2")) {
        ThrowDamObjects(mPhysicsGroup2Ids);
    } else if (Is10(name, "SMO2")) {
        Supervisor::QueueMessage("ID_10b");
    } else if (Is10(name, "CUALS2")) {
        ChangeScene();
    } else if (Is10(name, "DPACH")) {
        KillHousePersons();
    } else if (Is10(name, "DPXA")) {
        // Stops the fallen parts from being simulated, ten seconds after a collapse step found no
        // more parts to drop.
        for (const auto& [id, step] : mHousePartIds)
            if (auto* part = Resolve<EGenericObject>(id)) part->DisablePhysics();
    } else if (Is10(name, "Timer_FR3")) {
        mFailState = kSnowslideEnded;
    } else if (Is10(name, "Achievement")) {
        // ChangeScene starts this timer after the flood wave has set mFloodDeaths, so the count is
        // final here.
        if (mFloodDeaths == 0) UnlockAchievement();
    }
}

void EMission10::UnlockAchievement() {
    missionkit::AwardOnce(kAchievement);
}

// --- Cutscenes ----------------------------------------------------------------------------

void EMission10::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kOpeningFlight:
            EndLetterbox(0.0f);
            if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
            mCutsceneState = kNoCutscene;
            break;
        case kDamCameraMove:
            // All three times run from the end of the camera move: by default pushes at 1 and 3
            // seconds and the end at 5, so both pushes must be shorter than the scene.
            Timer("ECSD", mDamCutsceneLength);
            Timer("EPO1", mPhysicsPush1Time);
            Timer("EPO2", mPhysicsPush2Time);
            mCutsceneState = kDamCutscene;
            break;
        case kHouseCameraMove:
            mHouseCollapsing = true;
            // The collapse advances only until this timer ends it. Eight seconds at one step per
            // second leave room for about eight steps, and the step numbers of the parts have to
            // fit in.
            Timer("ECSCH", mHouseCutsceneLength);
            mCutsceneState = kHouseCollapse;
            break;
        case kSnowslideCameraMove:
            GetMissionScriptDisplay()->PlaySample2d(u"mod:Audio/FX/destruction/avalanche.wav");
            // No end timer here: RunSnowslide closes the cutscene itself when it runs out of
            // effects.
            mSnowslideRunning = true;
            mCutsceneState = kSnowslide;
            break;
        default: break;
    }
}

void EMission10::BeginDamCutscene() {
    SetGameSpeed(1.0f);
    GetMissionScriptDisplay()->UpdateSpeedButtons();
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    mCutsceneState = kDamCameraMove;
    mDamCutsceneStarted = true;
    // Must be cleared along with hiding the water below, because RaiseSaveSpotWater makes hidden
    // liquids visible again on every step.
    mFloodRising = false;
    SetRadarPicture(u"mod:Maps/2012_m10.dds");
    ShowSaveSpotWater(false);
    if (EScene* scene = GetScene())
        scene->StartNamedCameraMove("staudamm", mDamCameraTransitionTime, true, false);
}

void EMission10::EndDamCutscene() {
    if (ECutscene* cutscene = GetCutscene()) {
        cutscene->EndLetterbox(0.0f, true, 10.0f);
        cutscene->End(false, 0.0f);
    }
    mCutsceneState = kNoCutscene;
    // The world is exchanged two seconds after the cutscene, not within it.
    Timer("CUALS2", 2.0f);
    Timer("SMO2", 10.0f);
}

void EMission10::BeginHouseCutscene() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    mCutsceneState = kHouseCameraMove;
    if (EScene* scene = GetScene())
        scene->StartNamedCameraMove("cutscene_db", mHouseCameraTransitionTime, true, false);
}

void EMission10::EndHouseCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, mHouseCameraTransitionTime);
    mHouseCollapsing = false;
    mHouseCollapseDone = true;
    mCutsceneState = kNoCutscene;
}

void EMission10::BeginSnowslideCutscene() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    mCutsceneState = kSnowslideCameraMove;
    if (EScene* scene = GetScene())
        scene->StartNamedCameraMove("lawine", mSnowslideCameraTransitionTime, true, false);
}

void EMission10::EndSnowslideCutscene() {
    if (ECutscene* cutscene = GetCutscene()) {
        cutscene->EndLetterbox(0.0f, true, 10.0f);
        cutscene->End(false, 0.0f);
    }
    mCutsceneState = kNoCutscene;
    Timer("Timer_FR3", 3.0f);
}

void EMission10::ShowSaveSpotWater(bool shown) {
    for (int32_t id : mSaveSpotLiquidIds)
        if (auto* liquid = Resolve<ELiquid>(id)) liquid->SetVisible(shown);
}
