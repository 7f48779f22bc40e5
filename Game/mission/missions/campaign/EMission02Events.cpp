/*
 * Turns fires, timers, actions and arrivals on the map into the mission's story. MayIgnite is the
 * usual start: a house catching fire throws sparks, opens a cutscene or drives people out, and
 * each of these sets a named timer that OnTimer carries on. A camera move ends in
 * OnCameraPathEnded, which reads mCutsceneState to know which scene arrived, so the state must be
 * set before the camera can report. Flags in the mission object keep most steps from running
 * twice. Actors are held as ids and resolved again at each use, so a missing one skips its own
 * part.
 */
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/forcefield.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m02 {

// A null text matches no name, so hooks can hand over a path name, tag or command without testing
// it first.
bool Is(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

// How one burning house throws sparks onto the next: the fire child through which the
// source must catch fire (null: any), its emitters (a pair starts only when both exist)
// and the target's fire child to light (null: the usual last one with fuel).
struct SparkRule {
    // Compared with the name of the fire child that is about to burn, not with the name of the
    // house.
    const char* sourceFire;
    // Indices into mSparkEmitter, not actor ids; -1 means there is no second emitter.
    int emitters[2];
    const char* timer;
    const char* targetFire;
};
// The row number is also the index into mSparkSource, mSparkTarget, mSparkTime and mSparkStarted,
// so rows can't be reordered alone. The names don't follow the row number: row 1 uses emitter 2,
// "sparks03", and row 7 uses emitters 8 and 9, "sparks10_1" and "sparks10_2".
constexpr SparkRule kSparkRules[EMission02::kSparkSources] = {
    {"FireObject4", {0, 1}, "Timer_Sparks01", "FireObject2"},
    {"FireObject1", {2, -1}, "Timer_Sparks03", "FireObject5"},
    {"FireObject1", {3, -1}, "Timer_Sparks04", "FireObject5"},
    {"FireObject1", {4, -1}, "Timer_Sparks06", "FireObject5"},
    {"FireObject1", {5, -1}, "Timer_Sparks07", nullptr},
    {nullptr, {6, -1}, "Timer_Sparks08", nullptr},
    {"FireObject3", {7, -1}, "Timer_Sparks09", "FireObject2"},
    {"FireObject1", {8, 9}, "Timer_Sparks10", "FireObject2"},
};

// The first fire child of that name with fuel left that is not burning is lit.
bool SetOnFireAt(EGenericObject* object, const char* fireName) {
    // An unresolved target can be passed straight in; it counts as nothing lit.
    if (!object) return false;
    // A child of the right name that is burning or out of fuel doesn't end the search, so a later
    // child of the same name can still be lit.
    for (EFireObject* fire : object->mFireChildren)
        if (fire && NameIs(fire, fireName) && fire->mFuel > 0.0f && !fire->IsBurning()) {
            fire->Ignite();
            return true;
        }
    return false;
}

// An object the story has taken out of the game (or not brought in yet).
constexpr uint32_t kOutOfStoryFlag = 0x80000000u;

// An id that no longer resolves, or is still -1 because the actor was not found, is passed over.
void HideFiled(int32_t id) {
    if (auto* object = Resolve<EGenericObject>(id)) object->Hide();
}

// A person still stands on the house: a short vertical ray through his feet meets it.
bool StandsOn(EPerson* person, EGenericObject* house) {
    EScene* scene = GetScene();
    if (!person || !house || !scene) return false;
    const VisVector_cl& at = person->mPosition;
    TraceHitRecord hit;
    // With the feet at height 300 the ray runs from 350 down to 250, so a small gap between feet
    // and roof doesn't matter, while a person lifted well above the roof misses it.
    if (!TraceRay(VisVector_cl(at.x, at.y, at.z + 50.0f, 1.0f), VisVector_cl(at.x, at.y, at.z - 50.0f, 1.0f),
                  TRACE_ENGINE, hit, nullptr, person->mEntity))
        return false;
    // Whatever the ray meets first decides: another object between the feet and the house means he
    // does not stand on the house.
    return hit.object && scene->FindObjectByEntity(hit.object) == house;
}

// One burning child is enough. The object must not be null, as its children are read at once.
bool IsBurning(EGenericObject* object) {
    for (EFireObject* fire : object->mFireChildren)
        if (fire && fire->IsBurning()) return true;
    return false;
}

} // namespace m02

using namespace m02;

// --- Cutscenes -------------------------------------------------------------------------------

void EMission02::StartOpeningFlight() {
    missionkit::BeginCutscene(*this, true, true, false);
    // Set before the flight is started, because the fallback below calls OnCameraPathEnded
    // directly, and that does nothing unless the state names a running move.
    mCutsceneState = kOpeningFlight;
    EScene* scene = GetScene();
    const float speed = MetersToUnits(mIntroCameraSpeed);
    // A map without the flight's course would hold the cutscene, and with it every
    // timer, for ever: the flight ends at once instead.
    if (!scene || scene->StartCameraPath("cutscene", speed, speed) == 0) OnCameraPathEnded();
}

// The camera reports only that it arrived, so the state tells whose arrival it is. The handlers
// reset it to kNoCutscene, and a second report is then ignored.
void EMission02::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kOpeningFlight:
            EndLetterbox(0.0f);
            if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
            mCutsceneState = kNoCutscene;
            break;
        case kHanging1Move: HangingArrived(0); break;
        case kHanging2Move: HangingArrived(1); break;
        case kExplodingMove: ExplodingHouseArrived(); break;
        default: break;
    }
}

namespace m02 {

// The timers of the two hanging persons, by which one and what.
const char* HangingTimer(int which, const char* what) {
    // The columns follow the order of kWhat below: waiting, visible, rescue, fall, camera. The
    // last is the name of a camera target, not of a timer. The same strings are compared in
    // OnTimer, so both ends must go through this function.
    static const char* const kNames[2][5] = {
        {"Cutscene_Station9_01_WaitingTimer", "Cutscene_Station9_01_PersonWillBeVisibleTimer",
         "Timer_HangingPerson01Rescue", "Timer_HangingPerson01FallDown", "09_cutscene01"},
        {"Cutscene_Station9_02_WaitingTimer", "Cutscene_Station9_02_PersonWillBeVisibleTimer",
         "Timer_HangingPerson02Rescue", "Timer_HangingPerson02FallDown", "09_cutscene02"}};
    static const char* const kWhat[5] = {"waiting", "visible", "rescue", "fall", "camera"};
    // For which = 1 and "fall" the loop stops at i = 3 and gives "Timer_HangingPerson02FallDown".
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(what, kWhat[i]) == 0) return kNames[which][i];
    return "";
}

} // namespace m02

// Only the camera move begins here; the explosion and the person follow from HangingArrived once
// the camera reports its arrival.
void EMission02::StartHangingCutscene(int which) {
    missionkit::BeginCutscene(*this, true, false, false);
    missionkit::MoveCameraTo(HangingTimer(which, "camera"), mStation9TransitionTime);
    mCutsceneState = which == 0 ? kHanging1Move : kHanging2Move;
}

// Starts two independent timers: "waiting" ends the cutscene and stops the explosion, "visible"
// brings the person into the window. Both run even when the explosion's actor is missing, so the
// story goes on without the effect.
void EMission02::HangingArrived(int which) {
    missionkit::StartTimer(*this, HangingTimer(which, "waiting"), mStation9WaitingTime);
    if (auto* explosion = Resolve<EGenericObject>(mStation9Explosion[which])) {
        explosion->StartParticleEffect(true);
        VisVector_cl at;
        explosion->GetPosition(at);
        GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/destruction/Explosion02.wav", at);
    }
    missionkit::StartTimer(*this, HangingTimer(which, "visible"), mStation9VisibleTime);
    mCutsceneState = kNoCutscene;
}

// Brings the person into the game and puts him under the script's hold, then starts the two timers
// that decide how long he can wait.
void EMission02::HangingPersonAppears(int which) {
    if (auto* window = Resolve<EGenericObject>(mHangingHouse[which])) {
        // The window is shown as an object and then loses its model again, so it takes part in the
        // game without being drawn.
        window->Show();
        window->HideModel();
    }
    if (auto* house = Resolve<EGenericObject>(mStation9House[which])) {
        // The loop doesn't stop at the first match, so with several children of this name the last
        // one is switched on. A house without one is only logged and the scene goes on.
        const EPrototypeChild* smut = nullptr;
        if (house->mPrototype)
            for (const auto& child : house->mPrototype->mChildren)
                if (child && child->mName == u"explodsmut") smut = child.get();
        if (smut)
            house->SetChildEnabledByRecord(smut, true);
        else
            ConPrintAndLog("?HouseChild not found %S at house %S", u"explodsmut", house->GetName().GetText());
    }
    if (auto* person = Resolve<EPerson>(mHanging[which])) {
        person->Show();
        // The hold is paired with mScriptValueA: 1 means the script still holds him, 2 that it has
        // let go. Falling, jumping and the rescue by ladder each lower the counter and leave the
        // value at 2; a new way out of the window must do the same.
        ++person->mHoldCounter;
        person->mScriptValueA = 1;
        person->RemoveFlags(kOutOfStoryFlag);
    }
    // The voice is kept back until OnCutsceneEnded, since the cutscene may still be running when
    // he appears.
    mPendingHint20 = true;
    // Both timers start now, so with the default 30 and 60 seconds the reminder comes halfway and
    // leaves the player another 30 seconds. A rescue doesn't stop them; their handlers look at
    // mHangingSaved instead.
    missionkit::StartTimer(*this, HangingTimer(which, "rescue"), mHangingPersonRescueTime);
    missionkit::StartTimer(*this, HangingTimer(which, "fall"), mHangingPersonFallDownTime);
}

void EMission02::HangingPersonFalls(int which) {
    // The fall timer runs out even after a rescue, so this test is what keeps a saved person from
    // jumping.
    if (mHangingSaved[which]) return;
    auto* person = Resolve<EPerson>(mHanging[which]);
    if (!person) return;
    person->SetContainingHouse(nullptr);
    person->SetPlacementMode(6);
    // Must no longer be 1 when the jump ends: OnActionFinished lowers the hold counter for a
    // jumper whose value has the lowest bit set, and it is already lowered here.
    person->mScriptValueA = 2;
    --person->mHoldCounter;
    // He jumps a step back from the window he faces and lands on the street below.
    const VisVector_cl facing = person->mRotation.GetColumn(0);
    // Facing (1, 0) at x = 500, he aims for x = 400. The point starts 150 above him so that the
    // floor height is looked up from above; without a scene that raised height stays.
    VisVector_cl spot(person->mPosition.x - 100.0f * facing.x, person->mPosition.y - 100.0f * facing.y,
                      person->mPosition.z + 150.0f, 1.0f);
    if (EScene* scene = GetScene()) spot.z = scene->GetGrid().GetFloorHeight(spot);
    ERouteFinder::Get().FindFreePositionNear(person, spot, 100.0f, 0x2000);
    // The jump interrupts whatever he was doing and the injury is appended, so he is hurt after
    // landing and not while still at the window.
    person->PushActionJump(kPushInterrupt, spot.x, spot.y, spot.z + 50.0f);
    person->PushActionBecomeInjured(kPushAppend, 0, 0.2f);
    PlayHintVoice(u"HINT_M02_22");
}

// MayIgnite calls this at the first fire in mBefore, with mBeforeBurning keeping it to one run.
// The blast itself waits for the camera.
void EMission02::StartExplodingHouse() {
    missionkit::BeginCutscene(*this, true, false, false);
    missionkit::MoveCameraTo("08_cutscene01", mExplodingTransitionTime);
    mCutsceneState = kExplodingMove;
}

// Sets off the blast in front of the camera and throws persons and vehicles about. The house stays
// as it is until two timers have run: the waiting time, then the closing to black, after which
// SwapExplodedHouse replaces it.
void EMission02::ExplodingHouseArrived() {
    missionkit::StartTimer(*this, "Cutscene_ExplodingHouse_WaitingTimer", mExplodingWaitingTime);
    std::vector<EGenericObject*> blasts;
    for (int32_t id : mExplosion08)
        if (auto* blast = Resolve<EGenericObject>(id)) blasts.push_back(blast);
    // Effects and sound need all five blast actors; with four found, neither plays. The force on
    // persons and vehicles below does not depend on them.
    if (blasts.size() == 5) {
        for (EGenericObject* blast : blasts) blast->StartParticleEffect(true);
        VisVector_cl at;
        blasts.front()->GetPosition(at);
        GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/destruction/explosion03.wav", at);
    }
    EScene* scene = GetScene();
    auto* house = Resolve<EGenericObject>(mBefore);
    if (scene && house) {
        const float radius = 800.0f;
        const VisVector_cl centre(house->mPosition.x + 0.5f * (house->mBoxMax.x - house->mBoxMin.x),
                                  house->mPosition.y, house->mBoxMin.z, 1.0f);
        EForceField field;
        field.SetPosition(centre);
        field.SetRadius(radius);
        field.SetForce(100000.0f);
        field.SetForceVariation(1.0f);
        field.SetForceType(1);
        ESceneGrid& grid = scene->GetGrid();
        if (grid.FindActorsInSquare(centre.x, centre.y, centre.z, radius, kActorPerson | kActorVehicle)) {
            // Copied out of the grid first, so the loop doesn't lean on the grid's own result
            // buffer while it changes the actors it found.
            const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
            for (Actor* actor : found) {
                auto* object = dynamic_cast<EGenericObject*>(actor);
                if (!object) continue;
                // Must come before the test below: a person moved by his actions would otherwise
                // not be pushed. His actions are cleared first so that they don't compete with the
                // physics.
                if (Actor::AsPerson(object) && !object->mPhysicsActive) {
                    object->ClearActions();
                    object->EnablePhysics();
                }
                if (object->mPhysicsActive) {
                    object->ApplyForceField(&field);
                } else if (EVehicle* vehicle = Actor::AsVehicle(object)) {
                    // A vehicle without active physics can't be thrown, so it loses health equal
                    // to the strength of the force at its position.
                    VisVector_cl at;
                    vehicle->GetPosition(at);
                    vehicle->ChangeHealth(-field.GetForceAt(at).GetLength(), 0);
                }
            }
        }
    }
    mCutsceneState = kNoCutscene;
}

// Runs when the fade-out timer expires. Actors that don't resolve are skipped one by one, and the
// cutscene is ended in any case.
void EMission02::SwapExplodedHouse() {
    HideFiled(mBefore);
    if (auto* ruin = Resolve<EGenericObject>(mAfter)) {
        ruin->Show();
        missionkit::SetOnFire(ruin);
    }
    missionkit::SetOnFire(Resolve<EGenericObject>(mLetsBurn));
    HideFiled(mGlass1);
    if (auto* glass = Resolve<EGenericObject>(mGlass2)) glass->Show();
    for (int32_t id : mIntactParts) HideFiled(id);
    for (int32_t id : mRuinParts)
        if (auto* part = Resolve<EGenericObject>(id)) part->Show();
    for (int32_t id : mHiddenVictim)
        if (auto* victim = Resolve<EPerson>(id)) {
            victim->Show();
            // Counted only for a victim who really appears, so a missing actor doesn't raise the
            // number of injured.
            ++mInjuredAtStart;
        }
    if (auto* area = Resolve<EVirtualObject>(mToBarricade)) {
        // The route finder is told right after the change of terrain type; without the update it
        // would go on planning with the area as it was before.
        area->SetTerrainType("Barricade");
        ERouteFinder::Get().UpdateObjectAreas(area);
    }
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kAfterExploding;
    // Spoken by OnCutsceneEnded, which also clears the flag.
    mPendingHint19 = true;
}

// The end of this scene is set by the trucks and not by the camera: the spawn point sends the
// convoy, and OnVehicleSpawned closes the scene when enough have come.
void EMission02::StartFinalCutscene() {
    mFinalStarted = true;
    missionkit::BeginCutscene(*this, true, false, false);
    missionkit::MoveCameraTo("outro01", mFinalTransitionTime);
    if (auto* point = Resolve<ESpawnPoint>(mConvoySpawn)) point->SetActive(true, true);
}

void EMission02::EndFinalCutscene() {
    if (ECutscene* cutscene = GetCutscene()) {
        cutscene->EndLetterbox(0.0f, true, 3.0f);
        cutscene->End(false, 0.0f);
    }
    mCutsceneState = kAfterConvoy;
    // The mission is not finished yet: mMissionFinished is set when this timer expires, by default
    // 3 seconds later.
    missionkit::StartTimer(*this, "Timer_MissionFinishedTimer", mMissionFinishedTime);
}

// Counts only vehicles on the convoy's path. The count rises by one each time, so the equality
// tests hit once each: by default the first truck brings the voice and the sixth ends the scene.
void EMission02::OnVehicleSpawned(EVehicle* /*vehicle*/, const char* pathName) {
    if (!Is(pathName, "convoypath01")) return;
    ++mConvoyCount;
    if (mConvoyCount == mTrucksToPlayHint) PlayHintVoice(u"HINT_M02_23");
    if (mConvoyCount == mTrucksToFadeOut) EndFinalCutscene();
}

// Called for every cutscene, so the opening messages hang on a flag of their own, and the later
// voices on whether a scene left one pending.
void EMission02::OnCutsceneEnded() {
    if (!mFirstCutsceneHandled) {
        mFirstCutsceneHandled = true;
        // Only the German voice set speaks the one long message; the test is exact.
        if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
            PlaySupervisorMessage(u"HINT_M02_NEW_UNIT_01");
        } else {
            for (const char16_t* hint : {u"HINT_M02_NEW_UNIT_01", u"HINT_M02_NEW_UNIT_02",
                                         u"HINT_M02_NEW_UNIT_03", u"HINT_M02_NEW_UNIT_04"})
                PlayHintVoice(hint);
        }
    }
    if (mPendingHint19) {
        // Cleared before the voice plays, so the end of a later cutscene doesn't repeat it.
        mPendingHint19 = false;
        PlayHintVoice(u"HINT_M02_19");
    }
    if (mPendingHint20) {
        mPendingHint20 = false;
        PlayHintVoice(u"HINT_M02_20");
    }
}

// --- Fire ------------------------------------------------------------------------------------

bool EMission02::IsEvacuationHouse(EGenericObject* house, int& index) const {
    // Slots still at -1 are skipped. When nothing matches, index is left at 4, outside the arrays,
    // so a caller must test the result before using it.
    for (index = 0; index < 4; ++index)
        if (house && mEvakHouse[index] >= 0 && house->GetID() == mEvakHouse[index]) return true;
    return false;
}

// Used as a notice and not as a veto: each path returns true. The tests are separate ifs because
// one object may play several parts, and most have a flag of their own because an object with
// several fire children comes through here repeatedly.
bool EMission02::MayIgnite(EGenericObject* parent, EFireObject* fire) {
    if (!parent) return true;
    const int32_t id = parent->GetID();
    if (id == mMaxlib || id == mMaxlib2) mMaxlibBurns = true;
    if (id == mBefore && !mBeforeBurning) {
        mBeforeBurning = true;
        StartExplodingHouse();
    }
    for (int i = 0; i < kSparkSources; ++i) {
        if (mSparkStarted[i] || id != mSparkSource[i]) continue;
        const SparkRule& rule = kSparkRules[i];
        // A named child must be the very one catching fire. Without a name, as in the
        // "Timer_Sparks08" row, the rule starts with the first fire, while nothing else on the
        // house burns yet.
        const bool through = rule.sourceFire ? (fire && NameIs(fire, rule.sourceFire)) : !IsBurning(parent);
        if (!through) continue;
        mSparkStarted[i] = true;
        EGenericObject* first =
            rule.emitters[0] >= 0 ? Resolve<EGenericObject>(mSparkEmitter[rule.emitters[0]]) : nullptr;
        EGenericObject* second =
            rule.emitters[1] >= 0 ? Resolve<EGenericObject>(mSparkEmitter[rule.emitters[1]]) : nullptr;
        // A pair with one emitter missing shows no sparks at all, but the timer below still
        // starts, so the fire spreads all the same.
        if (first && (rule.emitters[1] < 0 || second)) {
            first->StartParticleEffect(true);
            if (second) second->StartParticleEffect(true);
        }
        missionkit::StartTimer(*this, rule.timer, mSparkTime[i]);
    }
    // The tree burning with the cat still in it loses the cat.
    if (id == mTree && !mCatRescued && !mCatLost) LoseCat();
    // There is no flag here: each further fire child that catches interrupts the healthy persons
    // still on the roof and draws their wait anew, from 0 to 5 seconds.
    for (int i = 0; i < 2; ++i)
        if (id == mRoofHouse[i]) StrikeRoofPersons(parent, 6, "becomeInjured");
    if (id == mBuilding04 && !mBuilding04Burning) {
        mBuilding04Burning = true;
        // The fire reaches the woman inside: she is found collapsed and contaminated.
        if (auto* injured = Resolve<EPerson>(mInjured04)) {
            // Shown first, as she is hidden until now. Kill with these arguments leaves her
            // injured and not dead, as it does for the "becomeInjured" tag; OnBurntOut deals with
            // her death.
            injured->Show();
            injured->Kill(0, false, -1);
            injured->Contaminate(2);
        }
        PlayHintVoice(u"HINT_M02_12");
        missionkit::StartTimer(*this, "Timer_Hint13", mHint13Time);
    }
    if (id == mBeforeSecond) mBeforeSecondBurning = true;
    if (id == mBank) mBankBurning = true;
    for (int s = 0; s < 2; ++s)
        if (id == mStation9House[s] && !mStation9Burning[s]) {
            // Set before the cutscene starts, so further fire children of the same house don't
            // start it again.
            mStation9Burning[s] = true;
            StartHangingCutscene(s);
        }
    int evak = 0;
    if (IsEvacuationHouse(parent, evak) && !mEvakBurning[evak]) {
        // People warned in time are already out, so nobody is driven out by the fire. Otherwise
        // the spawn point sends them, and OnPersonSpawned lets them collapse because mEvacuated is
        // still false.
        if (!mEvacuated[evak]) {
            if (auto* point = Resolve<ESpawnPoint>(mEvakSpawn[evak])) {
                point->SetActive(true, true);
                PlayHintVoice(u"HINT_M02_02");
                if (!mEvacuationMusic) {
                    mEvacuationMusic = true;
                    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
                }
                // One timer serves all four houses, and the first that burns without having been
                // evacuated starts it.
                if (!mHint04Started) {
                    mHint04Started = true;
                    missionkit::StartTimer(*this, "Timer_Hint04", mHint04Time);
                }
            }
        }
        // Set for an evacuated house too; from here on MayEvacuate refuses this house.
        mEvakBurning[evak] = true;
    }
    return true;
}

void EMission02::SparksTimerExpired(int source) {
    const SparkRule& rule = kSparkRules[source];
    // The sparks stop whether or not the target can still be lit. A single emitter has -1 as its
    // second entry, which must not be used as an index.
    for (int e : rule.emitters)
        if (e >= 0)
            if (auto* emitter = Resolve<EGenericObject>(mSparkEmitter[e])) emitter->StopParticleEffect();
    auto* target = Resolve<EGenericObject>(mSparkTarget[source]);
    if (rule.targetFire)
        SetOnFireAt(target, rule.targetFire);
    else
        missionkit::SetOnFire(target);
}

void EMission02::LoseCat() {
    // Set even when the cat can't be found, since the rescue, the meowing and the callers all go
    // by this flag. Callers make sure beforehand that the cat is neither rescued nor lost.
    mCatLost = true;
    if (auto* cat = Resolve<EGenericObject>(mCat)) {
        cat->Hide();
        cat->AddFlags(kOutOfStoryFlag);
        // Hidden at once but deleted in Update, because this runs from within a fire's or a
        // rescuer's own step.
        mLeaving.push_back(cat->GetID());
    }
}

void EMission02::StrikeRoofPersons(EGenericObject* house, int maxWait, const char* tag) {
    if (!house) return;
    for (const RoofEntry& entry : mRoof) {
        if (entry.mHouse != house->GetID()) continue;
        auto* person = Resolve<EPerson>(entry.mPerson);
        // Persons who were carried off, have left the roof or are already hurt stay in mRoof, so
        // their state is tested here each time.
        if (!person || !person->IsHealthy() || !StandsOn(person, house)) continue;
        // With maxWait 6 the remainder is 0 to 5, so the persons don't all collapse at the same
        // moment. maxWait must be above zero, being the divisor. The tag is appended and reaches
        // OnActionTag after the wait.
        person->PushActionWait(kPushInterrupt, float(os::rand() % maxWait));
        person->PushActionTag(kPushAppend, tag);
    }
}

// Roof persons get at most 2 seconds here against 5 when the fire starts, and the tag is death
// instead of injury.
void EMission02::OnBurntOut(EGenericObject* object) {
    if (!object) return;
    const int32_t id = object->GetID();
    for (int i = 0; i < 2; ++i)
        if (id == mRoofHouse[i]) StrikeRoofPersons(object, 3, "becomeDead");
    if (id != mBuilding04) return;
    auto* woman = Resolve<EPerson>(mInjured04);
    // Once she has been carried out of the house, its end no longer touches her.
    if (!woman || !StandsOn(woman, object)) return;
    // The blast kills the woman still lying in the house.
    woman->SetContainingHouse(nullptr);
    woman->KillByAttacker(EPerson::kReasonFire, object);
    AddStatistic("Civil deaths", 1);
    AddStatistic("Person deaths", 1);
    // MayIgnite contaminated her when the fire reached the house, so her death takes one off the
    // count that IllTimerExpired compares with the list.
    --mContaminatedCount;
    mContaminationChanged = true;
    woman->Hide();
    mLeaving.push_back(woman->GetID());
}

// The list is emptied into a temporary before the loop, so an id added during a deletion waits for
// the next step and doesn't disturb the iteration. Without a scene the ids are kept.
void EMission02::Update() {
    // Those the story took out leave the scene here, outside every actor's own step.
    if (EScene* scene = GetScene(); scene && !mLeaving.empty())
        for (int32_t id : std::exchange(mLeaving, {}))
            if (Actor* actor = scene->FindActor(id)) scene->DeleteActor(actor);
    EMission::Update();
}

// Called as a person starts to enter a house. It replaces his remaining orders with the way down;
// false leaves his orders untouched.
bool EMission02::RescueThroughWindow(EPerson* rescuer, EGenericObject* window) {
    // Known only after a firefighter has stepped into a ladder's basket, see OnActionStart; before
    // that no window rescue is possible.
    auto* ladder = Resolve<EVehicle>(mLadder);
    if (!rescuer || !window || !ladder) return false;
    VisVector_cl below;
    ladder->GetPosition(below);
    if (window->GetID() == mCatHouse) {
        auto* cat = Resolve<EPerson>(mCat);
        if (!cat || mCatRescued || mCatLost) return false;
        cat->SetContainingHouse(nullptr);
        // Drops the orders queued behind the current one, so that the steps pushed below follow
        // directly. They must keep their order: wait, ride down to the ladder's position, let go,
        // then the tag that frees the cat.
        rescuer->KeepOnlyCurrentAction();
        rescuer->SetLedObject(cat->GetID());
        rescuer->PushActionWait(kPushAppend, 2.0f);
        rescuer->PushActionBasketDown(kPushAppend, below.x, below.y, below.z);
        rescuer->PushActionUnlinkPerson(kPushAppend);
        rescuer->PushActionTag(kPushAppend, "catRescued");
        // Set at once and not when the tag arrives, so a tree that burns or falls during the ride
        // down no longer loses the cat.
        mCatRescued = true;
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (window->GetID() != mHangingHouse[i]) continue;
        auto* hanging = Resolve<EPerson>(mHanging[i]);
        if (!hanging) return false;
        hanging->SetContainingHouse(nullptr);
        // The script lets go of him: the rescuer holds him now.
        if (hanging->mScriptValueA == 1) hanging->mScriptValueA = 2;
        // Ends the hold that HangingPersonAppears took; with the value now at 2, a later jump
        // doesn't lower the counter a second time.
        --hanging->mHoldCounter;
        rescuer->KeepOnlyCurrentAction();
        rescuer->PushActionLinkPerson(kPushAppend, hanging);
        rescuer->PushActionWait(kPushAppend, 1.0f);
        rescuer->PushActionBasketDown(kPushAppend, below.x, below.y, below.z);
        rescuer->PushActionUnlinkPerson(kPushAppend);
        // From here the rescue reminder and the fall both pass him over, though their timers keep
        // running.
        mHangingSaved[i] = true;
        return true;
    }
    return false;
}

// --- Commands --------------------------------------------------------------------------------

bool EMission02::MayUnitRunCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    if (!Is(command, "UseJumppad") || !target) return true;
    // The jump pad is refused at mBuilding04 and at objects named "avoidJumpPad"; other commands
    // and a missing target were let through above.
    return !(target->GetID() == mBuilding04 || NameIs(target, "avoidJumpPad"));
}

void EMission02::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    auto* person = dynamic_cast<EPerson*>(target);
    // Treating one contaminated person shows the player knows how, so the voice of "Timer_Hint24"
    // is dropped.
    if (Is(command, "Heal") && person && person->IsContaminated()) mHealHintDone = true;
}

bool EMission02::MayEvacuate(bool& answer, EGenericObject* house) {
    int index = 0;
    // The decision goes out through answer, while the return value is true in each case. The house
    // test comes first, as index is only valid once it has succeeded.
    answer = IsEvacuationHouse(house, index) && !mEvakBurning[index] && !mEvacuated[index];
    return true;
}

// --- Timers ----------------------------------------------------------------------------------

void EMission02::CatMeows() {
    // Returning without adding time lets the timer run out, which ends the meowing for good.
    if (mCatRescued || mCatLost) return;
    if (auto* cat = Resolve<EGenericObject>(mCat)) {
        VisVector_cl at;
        cat->GetPosition(at);
        GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/misc/meow_m02.wav", at);
    }
    GetTimers().AddTime(BLString("Timer_CatMeowsTimer"), mCatMeowsInterval);
}

void EMission02::IllTimerExpired() {
    // Leaving here doesn't start the timer again, so no further person falls ill once either
    // building burns or the contaminated count equals the list's size.
    if (mBeforeSecondBurning || mBankBurning || int(mIll.size()) == mContaminatedCount) return;
    const int parity = os::rand() % 2;
    // A maximum below one second gives no delay rather than a division by zero.
    const int max = int(mMaxContaminationTime);
    // With a maximum of 60 the draw is 0 to 59; below the minimum of 30 it leaves the delay at
    // exactly 30.
    const int draw = max > 0 ? os::rand() % max : 0;
    float delay = mMinContaminationTime;
    if (draw >= mMinContaminationTime) delay = float(max > 0 ? os::rand() % max : 0);
    const BLString timer("Timer_PersonBecomeIllTimer");
    GetTimers().AddTime(timer, delay);
    // Started again before anyone is chosen, so the chain goes on even when this round finds
    // nobody.
    GetTimers().StartTimer(timer);
    IllEntry* chosen = nullptr;
    // An even draw searches from the front of the list and an odd one from the back, so the order
    // of falling ill differs between games.
    if (parity == 0) {
        for (IllEntry& entry : mIll)
            if (!entry.mIll) {
                chosen = &entry;
                break;
            }
    } else {
        for (size_t i = mIll.size(); i-- > 1;)
            if (!mIll[i].mIll) {
                chosen = &mIll[i];
                break;
            }
    }
    if (!chosen) return;
    // Marked even if the person no longer resolves, so the entry isn't drawn again.
    chosen->mIll = true;
    if (auto* person = Resolve<EPerson>(chosen->mPerson)) person->Contaminate(2);
}

// Timers aren't stopped when their reason is gone; each branch tests on expiry whether its voice
// or step still applies. That is why a hint is silent once the player has done what it asks for.
void EMission02::OnTimer(const char* name, float /*seconds*/) {
    const bool anyEvacuated = mEvacuated[0] || mEvacuated[1] || mEvacuated[2] || mEvacuated[3];
    if (Is(name, "Timer_Hint03")) {
        if (!anyEvacuated) PlayHintVoice(u"HINT_M02_03");
    } else if (Is(name, "Timer_Hint04")) {
        if (!anyEvacuated) PlayHintVoice(u"HINT_M02_04");
    } else if (Is(name, "Timer_Hint09")) {
        if (!mJawsTaken) {
            PlayHintVoice(u"HINT_M02_09");
            // The second reminder is started only from the first, so taking the jaws before the
            // first cancels both.
            missionkit::StartTimer(*this, "Timer_Hint10", mHint10Time);
        }
    } else if (Is(name, "Timer_Hint10")) {
        if (!mJawsTaken) PlayHintVoice(u"HINT_M02_10");
    } else if (Is(name, "Timer_Hint13")) {
        if (!mLadderAt04) PlayHintVoice(u"HINT_M02_13");
    } else if (Is(name, "Timer_Hint14")) {
        if (!mRoofPersonEvacuated) PlayHintVoice(u"HINT_M02_14");
    } else if (Is(name, "Timer_Hint24")) {
        if (!mHealHintDone) {
            PlayHintVoice(u"HINT_M02_24");
            mHealHintDone = true;
        }
    } else if (Is(name, "Timer_CatMeowsTimer")) {
        CatMeows();
    } else if (Is(name, "Timer_PersonBecomeIllTimer")) {
        IllTimerExpired();
    } else if (Is(name, "Timer_MissionFinishedTimer")) {
        mMissionFinished = true;
    } else if (Is(name, "Cutscene_ExplodingHouse_WaitingTimer")) {
        // The bars close to a black screen, behind which the house gives way.
        if (ECutscene* cutscene = GetCutscene()) cutscene->EndLetterbox(0.0f, true, mExplodingBlackTime);
        // Lasts as long as the closing of the bars above, so the house is exchanged only when the
        // screen is black.
        missionkit::StartTimer(*this, "Cutscene_ExplodingHouse_FadeOutBarTimer", mExplodingBlackTime);
    } else if (Is(name, "Cutscene_ExplodingHouse_FadeOutBarTimer")) {
        SwapExplodedHouse();
    } else {
        // The remaining names are built from tables, so they are compared in loops instead of one
        // by one.
        for (int which = 0; which < 2; ++which) {
            if (Is(name, HangingTimer(which, "waiting"))) {
                EndLetterbox(0.0f);
                if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, mStation9TransitionTime);
                // Written after the cutscene is ended; none of the kAfter states is a camera move,
                // so OnCameraPathEnded ignores them.
                mCutsceneState = which == 0 ? kAfterHanging1 : kAfterHanging2;
                if (auto* explosion = Resolve<EGenericObject>(mStation9Explosion[which]))
                    explosion->StopParticleEffect();
            } else if (Is(name, HangingTimer(which, "visible"))) {
                HangingPersonAppears(which);
            } else if (Is(name, HangingTimer(which, "rescue"))) {
                if (!mHangingSaved[which]) PlayHintVoice(u"HINT_M02_21");
            } else if (Is(name, HangingTimer(which, "fall"))) {
                HangingPersonFalls(which);
            }
        }
        for (int i = 0; i < kSparkSources; ++i)
            if (Is(name, kSparkRules[i].timer)) SparksTimerExpired(i);
    }
}

// --- Actions ---------------------------------------------------------------------------------

int EMission02::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    // For the actions handled here Data0 holds the target's id; the result may be null, and the
    // branches allow for that.
    auto* target = Resolve<EGenericObject>(info->Data0.GetInt());
    if (Is(action, "EActionEnterBasket")) {
        auto* person = dynamic_cast<EPerson*>(owner);
        auto* ladder = dynamic_cast<EVehicle*>(target);
        if (person && person->IsFirefighter() && ladder && ladder->GetVehicleType() == 6)
            mLadder = ladder->GetID();
    } else if (Is(action, "EActionEnterHouse")) {
        // 1 is returned only when the rescue has really taken over his orders; an ordinary house
        // gives 0 like all other actions.
        if (RescueThroughWindow(dynamic_cast<EPerson*>(owner), target)) return 1;
    } else if (Is(action, "EActionEvacuate")) {
        int index = 0;
        if (IsEvacuationHouse(target, index) && !mEvacuated[index]) {
            // A vehicle evacuates through its loudspeaker: the people come out at once.
            if (dynamic_cast<EVehicle*>(owner))
                if (auto* point = Resolve<ESpawnPoint>(mEvakSpawn[index])) point->SetActive(true, true);
            // Set when the action starts, so a house that catches fire while it is still going on
            // already counts as evacuated.
            mEvacuated[index] = true;
        }
    }
    return 0;
}

// Mostly notes what the player has achieved, so that the matching hint timers stay silent; it also
// loses the cat and settles who was saved from the windows.
int EMission02::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    auto* target = Resolve<EGenericObject>(info->Data0.GetInt());
    auto* vehicle = dynamic_cast<EVehicle*>(owner);
    auto* person = dynamic_cast<EPerson*>(owner);
    if ((Is(action, "EActionInstall") || Is(action, "EActionInstallAndSaveWithDLK")) && vehicle &&
        vehicle->GetVehicleType() == 6 && target && target->GetID() == mBuilding04) {
        mLadderAt04 = true;
    } else if (Is(action, "EActionGetEquipment") && person && person->IsSquadUnit() &&
               person->mEquipment == 2) {
        mJawsTaken = true;
    } else if (Is(action, "EActionEvacuatePerson") && vehicle && vehicle->GetVehicleType() == 102 && target) {
        // Only persons filed in mRoof count; lifting anyone else leaves the hint standing.
        for (const RoofEntry& entry : mRoof)
            if (entry.mPerson == target->GetID()) mRoofPersonEvacuated = true;
    } else if (Is(action, "EActionUseEquipment") && person && target && target->GetID() == mTree &&
               person->mEquipment == 4 && (target->mObjectFlags & 0x200) && !mCatRescued && !mCatLost) {
        // The tree cut down with the chainsaw takes the cat with it.
        LoseCat();
    } else if (Is(action, "EActionJump") && person && (person->mScriptValueA & 1)) {
        // The bit is set only while the script holds him. A person sent down by the fall timer has
        // 2 here and is passed over, his hold being released already.
        person->mScriptValueA = 2;
        --person->mHoldCounter;
    } else if (Is(action, "EActionJumppadBlowup") && target) {
        // A jump pad used at the hanging person's window counts as his rescue, so the fall timer
        // won't make him jump again.
        for (int i = 0; i < 2; ++i)
            if (target->GetID() == mHangingHouse[i]) mHangingSaved[i] = true;
    }
    return 0;
}

int EMission02::OnActionTag(EGenericObject* owner, const char* tag) {
    auto* person = dynamic_cast<EPerson*>(owner);
    // The rescuer's tag, once he is down with the cat: the cat runs off.
    if (Is(tag, "catRescued")) {
        // A cat that isn't healthy doesn't run off, but the rescue and the achievement below still
        // count.
        if (auto* cat = Resolve<EPerson>(mCat); cat && cat->mLifeState == EPerson::kHealthy) {
            cat->RemoveFlags(0x2000);
            VisVector_cl spot(cat->mPosition.x - 50.0f, cat->mPosition.y, cat->mPosition.z, 1.0f);
            // The cat is moved only when a free place was found; otherwise it runs from where it
            // was set down.
            if (ERouteFinder::Get().FindFreePositionNear(cat, spot, 100.0f, 0)) cat->SetPositionVector(spot);
            // Set before SetFleeing, so the path is there when the flight starts.
            cat->mEscapePathName = BLWString(u"02_escapeway");
            cat->SetFleeing(true, false, false);
        }
        mCatRescued = true;
        missionkit::AwardOnce(kCatAchievement);
    }
    if (Is(tag, "becomeDead") && person && person->mLifeState != EPerson::kDead) {
        // Taken out of the list first, so later fires on the house no longer look for him.
        mRoof.erase(std::remove_if(mRoof.begin(), mRoof.end(),
                                   [&](const RoofEntry& e) { return e.mPerson == person->GetID(); }),
                    mRoof.end());
        person->KillByAttacker(EPerson::kReasonFire, nullptr);
        person->RemoveFlags(0x1000000);
        AddStatistic("Civil deaths", 1);
        AddStatistic("Person deaths", 1);
        // Asks for the owner's removal through the action's result, where LoseCat and OnBurntOut
        // use mLeaving.
        return kActionRemoveOwner;
    }
    if (Is(tag, "evakPerson_becomeInjured") && person && person->IsHealthy()) {
        person->Kill(0, false, -1);
        // Releases the hold that OnPersonSpawned took before sending him running.
        --person->mHoldCounter;
    }
    if (Is(tag, "becomeInjured") && person && person->IsHealthy()) {
        person->Kill(0, false, -1);
        // Voice and music change come with the first roof person hurt; the others collapse without
        // them.
        if (!mBecomeInjuredHint) {
            mBecomeInjuredHint = true;
            PlayHintVoice(u"HINT_M02_15");
            GetMissionScriptDisplay()->SetMusicLevel(0.4f);
        }
    }
    return 1;
}

// --- Evacuations -----------------------------------------------------------------------------

void EMission02::OnPersonSpawned(EPerson* person, const char* pathName) {
    // The position matches the index into mEvakHouse and mEvakSpawn, so the order must stay; the
    // fourth entry is named "evak05_escape".
    static constexpr const char* kEscapes[4] = {"evak01_escape", "evak02_escape", "evak03_escape",
                                                "evak05_escape"};
    int house = 0;
    while (house < 4 && !Is(pathName, kEscapes[house])) ++house;
    if (house == 4 || !person) return;
    // Counted before comparing, so the first person gives 1. The point is closed at exactly the
    // set number; a value of 0 never matches and leaves it open.
    if (++mEvakCount[house] == mCountPeopleInEvakHouse)
        if (auto* point = Resolve<ESpawnPoint>(mEvakSpawn[house])) point->SetActive(false, false);
    if (mEvacuated[house]) {
        // Told in time, they walk away; the script lets go of a person it held.
        person->SetFleeing(true, false, false);
        if (person->mScriptValueA == 1) person->mScriptValueA = 2;
        return;
    }
    // Driven out by the fire, they run clear of the house and collapse there.
    VisVector_cl at, from;
    person->GetPosition(at);
    if (auto* building = Resolve<EGenericObject>(mEvakHouse[house]))
        building->GetPosition(from);
    else
        from = at;
    // Pushes him away from the house by 0.4 of his distance: at x = 1000 with the house at 800,
    // the goal is 1080. Without the house both points are equal and only the random part below
    // moves him.
    VisVector_cl target(at.x + 0.4f * (at.x - from.x), at.y + 0.4f * (at.y - from.y), at.z, 1.0f);
    const float dx = float(50 + os::rand() % 50);
    const bool east = NameIs(person, "evak01_spawn") || NameIs(person, "evak02_spawn");
    // The first two houses send people towards greater x, the others towards smaller, by 50 to 99;
    // y grows for all. The spread keeps them from heading for one spot.
    target.x += east ? dx : -dx;
    target.y += float(50 + os::rand() % 50);
    ERouteFinder::Get().FindFreePositionNear(person, target, 1000.0f, 0x2000);
    person->MoveToPosition(4, target, false);
    // Held until the "evakPerson_becomeInjured" tag, which follows the run, lowers the counter
    // again.
    ++person->mHoldCounter;
    person->PushActionTag(0, "evakPerson_becomeInjured");
}
