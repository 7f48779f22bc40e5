/*
 * Reacts to what happens in the game: camera arrivals, timers, selections, player commands and the
 * start and end of unit actions. The cutscenes run as a chain in which a camera arrival starts a
 * timer and the timer's end starts the next move or closes the scene, with mCutsceneState telling
 * which arrival is meant. The tutorial runs on finished actions, each opening the next hint and
 * objective, with once-flags that keep a repeated action from giving a hint again. Work that
 * belongs to the step, such as the crowd's flight and the command-bar highlight, is only flagged
 * here and done in Update.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "render/ViewHelper.h"

#include <cstring>
#include <string>

using missionkit::Resolve;

namespace {

// Compared as whole values with ==, not as bits of a mask: an mEquipment of 3 would match neither
// kExtinguisher nor kJawsOfLife.
constexpr uint32_t kExtinguisher = 1;
constexpr uint32_t kJawsOfLife = 2;
constexpr uint32_t kHose = 256;
// The ambulance that takes the injured away.
constexpr int32_t kAmbulanceType = 24;

// A null action name matches nothing, so the hooks need no null test of their own for it.
bool IsAction(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

BLString Name(const char* text) {
    return BLString(text);
}

// Step 3 gives "cutscene_cross_3". The same text names the camera target and the hold timer, and
// OnTimer gets the step back by building the six names again, so the form may be changed only
// here.
std::string CrossName(int step) {
    return "cutscene_cross_" + std::to_string(step);
}

} // namespace

// --- Highlights ----------------------------------------------------------------------------

void EMission01::Highlight(int32_t id, bool on) {
    // An id that resolves to no object, such as an actor that was not found at map load, is passed
    // over.
    if (auto* object = Resolve<EGenericObject>(id)) object->SetTutorialHighlight(on);
}

// Goes over every person in the scene at each call, so firefighters who came after the lights went
// on are also reached when they go off.
void EMission01::HighlightFirefighters(bool on) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->value); person && person->IsFirefighter())
            person->SetTutorialHighlight(on);
}

bool EMission01::IsSquadVehicle(int32_t id) const {
    return id >= 0 && (id == mSmallAmbulance || id == mAmbulance || id == mFireEngine);
}

void EMission01::AddObjective03() {
    // Both the hose and the extinguisher lead here, in either order; the flag lets the first one
    // through and keeps the hint and the objective from coming twice.
    if (mObjective03Added) return;
    mObjective03Added = true;
    GetObjectives().Add(Name("M01_OBJECTIVE_03"));
    PlayHintVoice(u"HINT_M01_TUTORIAL_04");
}

// --- Cutscenes -------------------------------------------------------------------------------

void EMission01::StartOpeningFlight() {
    // Called by the Timer_Cutscene01Activate timer. The mission is not active yet:
    // OnCameraPathEnded switches it on when this flight arrives.
    mOpeningRunning = true;
    missionkit::BeginCutscene(*this, true, true, false);
    if (EScene* scene = GetScene()) {
        // The parameter is in metres per second, the camera path wants engine units.
        const float speed = MetersToUnits(mCutscene01CameraSpeed);
        scene->StartCameraPath("cutscene", speed, speed);
    }
    mCutsceneState = kOpeningFlight;
}

void EMission01::StartCrossCutscene() {
    // Set before anything else, as Update tests this flag in each step to decide whether to start
    // the scene.
    mCrossStarted = true;
    missionkit::BeginCutscene(*this, false, false, true);
    StartCrossMove(1);
}

void EMission01::StartExplosionCutscene() {
    // MayExplode can be asked again and again while the car burns; this flag keeps later calls
    // from starting the scene anew.
    mExplosionStarted = true;
    missionkit::BeginCutscene(*this, false, false, true);
    missionkit::MoveCameraTo("cutscene_explosion", mExplosionTransitionTime);
    mCutsceneState = kExplosionMove;
}

// The move to view n (1-6) is state n + 2.
void EMission01::StartCrossMove(int step) {
    // Steps count from 1 and the array from 0: step 6 uses mCrossTransition[5] and sets state 8,
    // which is kCrossLast.
    missionkit::MoveCameraTo(CrossName(step).c_str(), mCrossTransition[step - 1]);
    mCutsceneState = kCrossFirst + step - 1;
}

// Holds the view that was just reached. OnTimer recognises the name and moves to the next view, or
// ends the scene after the sixth.
void EMission01::StartCrossTimer(int step) {
    missionkit::StartTimer(*this, CrossName(step).c_str(), mCrossDuration[step - 1]);
}

void EMission01::EndScriptedCutscene(bool cross) {
    // Back to no cutscene first, so that CheckResult and Update take up their work again.
    mCutsceneState = kNoCutscene;
    if (cross) {
        if (EScene* scene = GetScene())
            if (Actor* blocker = scene->FindVirtualObjectByName("squadblocker"))
                scene->RemoveVirtualObject(blocker);
        // Set before the end: the cutscene may report its end at once.
        mCrossJustEnded = true;
    }
    missionkit::EndCutscene(*this, true);
}

// Each case does the work of one arrival. The state stays the same while a cross view is held, so
// a second call in that time would repeat the work of that view. States without a case, such as
// kExplosionDone, do nothing.
void EMission01::OnCameraPathEnded() {
    EScene* scene = GetScene();
    switch (mCutsceneState) {
        case kOpeningFlight:
            missionkit::EndCutscene(*this, false);
            mCutsceneState = kNoCutscene;
            mOpeningRunning = false;
            GetObjectives().Add(Name("M01_OBJECTIVE_01"));
            // The number is taken before mActive lets CheckResult begin, because the total of
            // objective 06 is built on it.
            mInjuredAtStart = GetStatistic("Injured Persons");
            mActive = true;
            break;
        case kCrossFirst: {
            StartCrossTimer(1);
            // Without the sound point the effects play at the origin. Otherwise they play at the
            // middle of its box: edges at 10 and 14 give 12 on that axis.
            VisVector_cl at(0, 0, 0, 1);
            if (Actor* point = scene ? scene->FindVirtualObject(mCrashSoundPoint) : nullptr)
                at = (point->mBoxMin + point->mBoxMax) * 0.5f;
            GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/destruction/cologne01.wav", at);
            GetMissionScriptDisplay()->StartEffect("m01_debris", at);
            break;
        }
        case kCrossFirst + 1: StartCrossTimer(2); break;
        case kCrossFirst + 2:
            StartCrossTimer(3);
            // Sends the cameraman towards his car two views before the cross falls.
            // OnPathEndReached lets him get in once he is at the end of the path.
            if (EPerson* cameraman = Resolve<EPerson>(mCameraman)) {
                auto* path = Resolve<EPath>(mCameramanPath);
                cameraman->mEscapePathName = path ? path->GetName() : BLWString(u"tv_guy");
                cameraman->Flee();
            }
            break;
        case kCrossFirst + 3: StartCrossTimer(4); break;
        case kCrossFirst + 4:
            StartCrossTimer(5);
            // Must come before the animation, because the smashed car is hidden until CrossStrikes
            // shows it.
            CrossStrikes();
            if (auto* smash = Resolve<EGenericObject>(mCarSmash))
                smash->PlayAnimation(BLString("kreuzfall"), false, true, false);
            // These two run beside the hold timer of view 5. With the defaults the dust comes at 3
            // seconds, just as the hold ends, and the car is swapped at 4, about a second into the
            // move to view 6.
            missionkit::StartTimer(*this, "Cutscene02_DustEffects", mCrossDustEffectsTime);
            missionkit::StartTimer(*this, "Cutscene02_ReplaceCar", mCrossCarReplaceTime);
            break;
        case kCrossLast: StartCrossTimer(6); break;
        case kExplosionMove:
            // The state must change before Explode: MayExplode refuses the burning car in every
            // state but this one.
            mCutsceneState = kExplosionDone;
            if (auto* car = Resolve<EGenericObject>(mBurningCar)) car->Explode();
            missionkit::StartTimer(*this, "Timer_Cutscene_Explosion", mExplosionTime);
            break;
        default: break;
    }
}

void EMission01::CrossStrikes() {
    auto* enter = Resolve<EVehicle>(mCarEnter);
    auto* smash = Resolve<EVehicle>(mCarSmash);
    auto* slice = Resolve<EVehicle>(mCarSlice);
    // All three cars are needed; if one is missing, nothing is hidden, shown or changed.
    if (!enter || !smash || !slice) return;
    enter->Hide();
    smash->Show();
    EPerson* cameraman = Resolve<EPerson>(mCameraman);
    if (!cameraman) return;
    cameraman->Kill(EPerson::kReasonUnknown, false, -1);
    // The car has nobody to remove if the cameraman did not reach it in time.
    if (enter->GetTransportCount() > 0) enter->RemoveTransport(cameraman);
    // Trapped in the cuttable wreck.
    slice->mEnclosedPersonName = cameraman->GetName();
    slice->mHasEnclosedPerson = true;
    slice->AddFlags(1);
    // The link is kept on both sides: the wreck names its prisoner, and the prisoner names the
    // wreck as his vehicle.
    cameraman->mTransportVehicleId = slice->GetID();
}

void EMission01::DustEffects() {
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    display->StartEffect("dustcloud", mWreckPosition);
    display->StartEffect("m01_carimpact", mWreckPosition);
    display->PlaySample3d(u"mod:Audio/FX/destruction/klonk02.wav", mWreckPosition);
    // From here on a finished wait of a bystander counts as the signal to flee. OnActionFinished
    // ignores it before that.
    mPanicStarted = true;
    for (EPerson* person : missionkit::ResolveAll<EPerson>(mPanic)) {
        // Bystanders moved by physics, or busy with an action that may not be interrupted, get no
        // turn and no wait. They still join the flight later, as it covers the whole list.
        if (person->mPhysicsActive) continue;
        EActionList* actions = person->GetActionList();
        EAction* running = actions ? actions->GetFirst() : nullptr;
        if (running && !running->mInterruptible) continue;
        person->PushActionTurnToPoint(4, mWreckPosition.x, mWreckPosition.y, mWreckPosition.z, 1.0f);
        // The end of this one-second wait is what OnActionFinished listens for to set mPanicFlee.
        // Without the wait the crowd would turn to the wreck and stay.
        person->PushActionWait(0, 1.0f);
        display->PlayScream(person, "flee");
    }
}

void EMission01::ReplaceCar() {
    if (auto* smash = Resolve<EGenericObject>(mCarSmash)) smash->Hide();
    if (auto* slice = Resolve<EGenericObject>(mCarSlice)) slice->Show();
    // Fetching the jaws counts for the tutorial only after this swap, when the car that can be cut
    // is on show.
    mCarSwapped = true;
}

void EMission01::OnCutsceneEnded() {
    // Other cutscenes end here too; only the cross scene has set the flag and goes on to the
    // cutting task.
    if (!mCrossJustEnded) return;
    mCrossJustEnded = false;
    bool jawsHeld = false;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n && !jawsHeld; n = scene->mPersons.Next(n))
            if (auto* person = dynamic_cast<EPerson*>(n->value))
                jawsHeld = person->mEquipment == int32_t(kJawsOfLife);
    // If somebody in the scene already holds the jaws, the fetching task is skipped and cutting
    // comes at once. Otherwise the shears phase begins, in which selecting a unit asks for the
    // GetShears button to be lit.
    if (jawsHeld || mCuttingHint) {
        PlayHintVoice(u"HINT_M01_TUTORIAL_10");
        GetObjectives().Add(Name("M01_OBJECTIVE_05"));
        Highlight(mCarSlice, true);
    } else {
        PlayHintVoice(u"HINT_M01_TUTORIAL_09");
        GetObjectives().Add(Name("M01_OBJECTIVE_04"));
        mShearsPhase = true;
        HighlightFirefighters(true);
    }
    missionkit::StartTimer(*this, "Timer_Hint05", mHint05Time);
}

// --- Timers ----------------------------------------------------------------------------------

void EMission01::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    const BLString timer(name);
    auto is = [&timer](const char* other) { return timer.Compare(other) == 0; };
    EObjectiveList& objectives = GetObjectives();
    if (is("Timer_Hint04")) {
        const BLString three("M01_OBJECTIVE_03");
        // The reminder is for a player who has the task but has not yet ordered Extinguish. It is
        // dropped if the objective is not listed or is already done.
        if (objectives.Find(three) && !objectives.IsDone(three) && !mExtinguishGiven && !mHint04Played) {
            mHint04Played = true;
            PlayHintVoice(u"HINT_M01_04");
            GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        }
    } else if (is("Timer_Hint05")) {
        // mShearsGiven is set when UseShears is ordered, so a cut that is still under way also
        // silences the reminder.
        if (!objectives.IsDone(Name("M01_OBJECTIVE_05")) && !mShearsGiven && !mHint05Played) {
            mHint05Played = true;
            PlayHintVoice(u"HINT_M01_05");
        }
    } else if (is("Timer_Achievement")) {
        // From now on putting the car out still completes the objective, but no longer earns the
        // fast-extinguish achievement.
        mAchievementWindowOpen = false;
    } else if (is("Timer_Cutscene01Activate")) {
        StartOpeningFlight();
    } else if (is("Timer_MissionFail01Timer")) {
        mFailTimerFired = true;
    } else if (is("Cutscene02_DustEffects")) {
        DustEffects();
    } else if (is("Cutscene02_ReplaceCar")) {
        ReplaceCar();
    } else if (is("Timer_Cutscene_Explosion")) {
        EndScriptedCutscene(false);
    } else {
        // The hold timers of the cross views: "cutscene_cross_3" starts the move to view 4, and
        // "cutscene_cross_6" ends the scene. A name that matches none of the six is ignored.
        for (int step = 1; step <= 6; ++step) {
            if (!is(CrossName(step).c_str())) continue;
            if (step == 4) GetMissionScriptDisplay()->SetMusicLevel(0.5f);
            if (step < 6)
                StartCrossMove(step + 1);
            else
                EndScriptedCutscene(true);
            break;
        }
    }
}

// --- Object hooks ----------------------------------------------------------------------------

int EMission01::OnPathEndReached(EPath* path, EGenericObject* object) {
    // Only the path is checked, not who walked it. The id must be 0 or more, as -1 means that the
    // path was not found.
    if (path && mCameramanPath >= 0 && path->GetID() == mCameramanPath)
        if (EPerson* cameraman = Resolve<EPerson>(mCameraman))
            cameraman->PushActionEnterCar(0, Resolve<EGenericObject>(mCarEnter));
    return EMission::OnPathEndReached(path, object);
}

// Refusing is how the explosion is put on stage. The first request for the burning car is turned
// down and starts the cutscene, further ones are turned down while the camera moves, and in
// kExplosionDone the car may go up. Other objects are let through.
bool EMission01::MayExplode(EGenericObject* object) {
    if (!object || mBurningCar < 0 || object->GetID() != mBurningCar || mCutsceneState == kExplosionDone)
        return true;
    if (!mExplosionStarted) StartExplosionCutscene();
    return false;
}

bool EMission01::MayBeDestroyed(EGenericObject* object) {
    auto* car = Resolve<EVehicle>(mBurningCar);
    // The answer is true in any case; for the burning car the question itself is the news. As long
    // as the car is not a wreck, it is taken as put out, which closes objective 03 and clears one
    // of the conditions for the cross scene.
    if (object && car && object == car && !car->mWreck) {
        // The window shuts after a successful award, so a second call does not try again.
        if (mAchievementWindowOpen && missionkit::AwardOnce(kFastExtinguishAchievement))
            mAchievementWindowOpen = false;
        GetObjectives().SetDone(Name("M01_OBJECTIVE_03"), true);
        mCarExtinguished = true;
    }
    return true;
}

void EMission01::OnVehicleWrecked(EVehicle* vehicle) {
    // Failure follows after a delay, 2 seconds by default: the timer sets mFailTimerFired, and
    // CheckResult reports the loss at its next judgement.
    if (!vehicle || vehicle->GetID() != mBurningCar || mFailTimerFired) return;
    missionkit::StartTimer(*this, "Timer_MissionFail01Timer", mMissionFail01Time);
}

void EMission01::OnObjectLoaded(EGenericObject* object) {
    auto* person = dynamic_cast<EPerson*>(object);
    // Healthy crew getting in must not count, only the injured being brought aboard.
    if (!person || person->mLifeState == EPerson::kHealthy) return;
    auto* vehicle = Resolve<EVehicle>(person->mTransportVehicleId);
    if (!vehicle || vehicle->GetVehicleType() != kAmbulanceType) return;
    // The highlight goes off at each loading, the spoken hint below comes once.
    vehicle->SetTutorialHighlight(false);
    if (mHint08) return;
    mHint08 = true;
    PlayHintVoice(u"HINT_M01_TUTORIAL_08");
}

bool EMission01::OnSelect(EGenericObject* object) {
    // Set for a null object too, so that the next step clears or renews the button highlight after
    // any change of selection.
    mSelectionHappened = true;
    if (auto* person = dynamic_cast<EPerson*>(object)) {
        if (person->CanHeal()) person->SetTutorialHighlight(false);
        if (person->IsFirefighter() && mShearsPhase) HighlightFirefighters(false);
        if (person->IsStretcherBearer() && mBearerHighlightArmed) {
            person->SetTutorialHighlight(false);
            mBearerHighlightArmed = false;
        }
    }
    // Only noted here; StepHighlightButtons lights the button in the next step and clears the
    // note.
    if (mExtinguisherPhase) mExtinguisherPending = true;
    if (mShearsPhase) mShearsPending = true;
    return true;
}

// Notes what the player has ordered, whether or not the unit gets it done. The reminder timers
// read these flags, so an order is enough to keep them quiet.
void EMission01::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    if (!command) return;
    const BLString name(command);
    if (name.Compare("UseShears") == 0) {
        mShearsGiven = true;
    } else if (name.Compare("Extinguish") == 0) {
        mExtinguishGiven = true;
    } else if (name.Compare("Heal") == 0) {
        if (target && mVictim >= 0 && target->GetID() == mVictim) target->SetTutorialHighlight(false);
    } else if (name.Compare("GetShears") == 0) {
        mShearsPhase = false;
        GetMissionScriptDisplay()->HighlightCommand(nullptr);
    }
}

// --- Action hooks ----------------------------------------------------------------------------

int EMission01::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    const int32_t target = info->Data0.GetInt();
    if (IsAction(action, "EActionExtinguish")) {
        // Waits for the first work on the burning car while the victim is still there. Once
        // mHint05 is set, the player has been told and the whole branch is skipped.
        if (target != mBurningCar || mBurningCar < 0 || mVictimDelivered || mHint05) return 0;
        EPerson* victim = Resolve<EPerson>(mVictim);
        if (!victim) return 0;
        // An untreated victim lights up together with everyone who can heal. This happens again at
        // each new start until the hint has been given.
        if (!victim->mTreated) {
            if (EScene* scene = GetScene())
                for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
                    if (auto* person = dynamic_cast<EPerson*>(n->value); person && person->CanHeal())
                        person->SetTutorialHighlight(true);
            victim->SetTutorialHighlight(true);
        }
        // With mMaxLife 100, a life of 74 brings the hint and 75 does not.
        if (victim->mLife < 0.75f * victim->mMaxLife) {
            mHint05 = true;
            PlayHintVoice(u"HINT_M01_TUTORIAL_05");
            if (!mObjective06Added) {
                // CheckResult may add the same objective later; the shared flag makes sure that
                // only one of them does.
                mObjective06Added = true;
                GetObjectives().AddWithCounts(Name("M01_OBJECTIVE_06"), 0, GetStatistic("Injured Persons"));
            }
        }
    } else if (IsAction(action, "EActionTreatPerson")) {
        mTreatmentStarted = true;
    } else if (IsAction(action, "EActionUseEquipment")) {
        // The light goes off when the cutting starts; the objective is closed only when it
        // finishes, in OnActionFinished.
        if (target == mCarSlice && mCarSlice >= 0 && uint32_t(info->Data2.GetInt()) == kJawsOfLife &&
            !mObjective05Done)
            Highlight(mCarSlice, false);
    }
    return 0;
}

void EMission01::GiveExtinguisherPhase() {
    mExtinguisherPhase = true;
}

int EMission01::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    auto* person = dynamic_cast<EPerson*>(owner);
    const int32_t target = info->Data0.GetInt();
    EObjectiveList& objectives = GetObjectives();
    if (IsAction(action, "EActionUnitArrived")) {
        if (mAllArrived) return 0;
        // With three vehicles on the way the count runs 2, 1, 0, and only the third arrival goes
        // on to the hints.
        if (--mVehiclesToArrive > 0) return 0;
        mAllArrived = true;
        PlayHintVoice(u"HINT_M01_TUTORIAL_01");
        if (!mHint02) {
            mHint02 = true;
            PlayHintVoice(u"HINT_M01_TUTORIAL_02");
            for (int32_t id : {mSmallAmbulance, mAmbulance, mFireEngine}) Highlight(id, true);
        }
    } else if (IsAction(action, "EActionLeaveCar")) {
        // Leaving a car stops mattering once all three vehicles have been emptied.
        if (mObjective01Done || !person) return 0;
        if (person->IsFirefighter() && !mHint03) {
            mHint03 = true;
            PlayHintVoice(u"HINT_M01_TUTORIAL_03");
            objectives.Add(Name("M01_OBJECTIVE_02"));
            HighlightFirefighters(true);
            GiveExtinguisherPhase();
        }
        if (!person->IsSquadUnit()) return 0;
        const int32_t squad[3] = {mSmallAmbulance, mAmbulance, mFireEngine};
        for (int i = 0; i < 3; ++i) {
            auto* vehicle = Resolve<EVehicle>(squad[i]);
            // A vehicle that is missing or still has someone aboard is skipped. The marks are
            // kept, so a vehicle that was once empty stays counted even if somebody gets back in.
            if (!vehicle || vehicle->GetPassengerCount() > 0) continue;
            vehicle->SetTutorialHighlight(false);
            mVehicleEmptied[i] = true;
        }
        if (mVehicleEmptied[0] && mVehicleEmptied[1] && mVehicleEmptied[2]) {
            mObjective01Done = true;
            objectives.SetDone(Name("M01_OBJECTIVE_01"), true);
            objectives.Remove(Name("M01_OBJECTIVE_01"));
        }
    } else if (IsAction(action, "EActionGetEquipment")) {
        if (!person) return 0;
        const uint32_t equipment = uint32_t(person->mEquipment);
        // The hose opens the extinguishing task without closing the one for the extinguisher; only
        // taking the extinguisher itself does that, below.
        if (person->IsFirefighter() && equipment == kHose) {
            AddObjective03();
        } else if (person->IsFirefighter() && equipment == kExtinguisher && !mExtinguisherTaken) {
            mExtinguisherTaken = true;
            objectives.SetDone(Name("M01_OBJECTIVE_02"), true);
            objectives.Remove(Name("M01_OBJECTIVE_02"));
            HighlightFirefighters(false);
            // The pending flag is cleared with the phase; left set, it would light the button
            // again at the next selection.
            mExtinguisherPhase = mExtinguisherPending = false;
            GetMissionScriptDisplay()->HighlightCommand(nullptr);
            AddObjective03();
        } else if (equipment == kJawsOfLife && person->IsSquadUnit() && mCarSwapped && !mCuttingHint) {
            // Also read by OnCutsceneEnded: jaws taken between the swap and the end of the scene
            // lead it to the cutting task and not to the fetching one.
            mCuttingHint = true;
            objectives.SetDone(Name("M01_OBJECTIVE_04"), true);
            PlayHintVoice(u"HINT_M01_TUTORIAL_10");
            mShearsPhase = mShearsPending = false;
            GetMissionScriptDisplay()->HighlightCommand(nullptr);
            objectives.Add(Name("M01_OBJECTIVE_05"));
            Highlight(mCarSlice, true);
        }
    } else if (IsAction(action, "EActionUseEquipment")) {
        if (target == mCarSlice && mCarSlice >= 0 && uint32_t(info->Data2.GetInt()) == kJawsOfLife &&
            !mObjective05Done) {
            mObjective05Done = true;
            objectives.SetDone(Name("M01_OBJECTIVE_05"), true);
            PlayHintVoice(u"HINT_M01_TUTORIAL_11");
            // This flag changes what the next ambulance return means, further down, and lets
            // CheckResult look at objective 08.
            mObjective08Added = true;
            objectives.AddWithCounts(Name("M01_OBJECTIVE_08"), 0, GetStatistic("Injured Persons"));
        }
    } else if (IsAction(action, "EActionLiftPerson")) {
        // The hint and the light on the ambulance come with the first stretcher lift; the light on
        // the person lifted goes off each time.
        if (person && person->IsStretcherBearer() && !mHint07) {
            mHint07 = true;
            PlayHintVoice(u"HINT_M01_TUTORIAL_07");
            Highlight(mAmbulance, true);
        }
        Highlight(target, false);
    } else if (IsAction(action, "EActionReturnToBase")) {
        auto* vehicle = dynamic_cast<EVehicle*>(owner);
        if (!vehicle || vehicle->GetVehicleType() != kAmbulanceType) return 0;
        if (!mObjective08Added) {
            // Before objective 08 is listed, only a trip with the victim as first passenger
            // counts. An empty ambulance or one with another patient in front changes nothing.
            if (vehicle->mTransports.empty() || mVictim < 0 || vehicle->mTransports.front() != mVictim)
                return 0;
            objectives.SetCount(Name("M01_OBJECTIVE_07"), 1);
            objectives.SetDone(Name("M01_OBJECTIVE_07"), true);
            objectives.Remove(Name("M01_OBJECTIVE_07"));
            objectives.Remove(Name("M01_OBJECTIVE_06"));
            // Together with mCarExtinguished this lets Update start the cross scene.
            mVictimDelivered = true;
        } else {
            objectives.SetCount(Name("M01_OBJECTIVE_08"), 1);
            objectives.SetDone(Name("M01_OBJECTIVE_08"), true);
        }
    } else if (IsAction(action, "EActionWait")) {
        // The first bystander whose wait ends sets the flag for the whole crowd. People outside
        // mPanic finish their waits without effect.
        if (!person || !mPanicStarted) return 0;
        for (int32_t id : mPanic)
            if (id == person->GetID()) {
                GetMissionScriptDisplay()->PlayScream(person, "flee");
                mPanicFlee = true;
                break;
            }
    }
    return 0;
}
