// The rocket attack on the convoy: the approach flight to the shooter, the convoy driving
// in, the shot along "rocketpath", the slow-motion wheel scene with its timed effects, the
// shooter's escape, the vehicles held back until their phase and the blocked-convoy hint.
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/units/ScriptedEffects.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using missionkit::Resolve;
using missionkit::ResolveAll;

namespace m1303r {

// This flag is taken off together with the call to Show, for the shooter and launcher in the
// approach and for the second scene's objects in BeginConvoyPhase.
constexpr uint32_t kHiddenUntilScene = 0x2000;
constexpr int32_t kGunEquipment = 64;
// The objects the refresh of "teleport_away" collects: persons and vehicles.
constexpr int32_t kPersonsAndVehicles = 24;

// OnRocketTimer spells this name out again in its comparison, so a change here must be made there
// too, or the hint is never given.
const BLString kBlockedHint("Hint10BlockedConvoi");

void SetAreaTerrain(int32_t id, const char* terrain) {
    // The route finder is told after the terrain has changed, so that it works with the new type.
    // An id without an area is passed over.
    if (auto* area = Resolve<EVirtualObject>(id)) {
        area->SetTerrainType(terrain);
        ERouteFinder::Get().UpdateObjectAreas(area);
    }
}

// Each listed actor the scene still has is removed, and the list emptied.
void RemoveListed(std::vector<int32_t>& ids) {
    EScene* scene = GetScene();
    for (int32_t id : ids)
        if (Actor* actor = scene && id >= 0 ? scene->FindActor(id) : nullptr) scene->RemoveActor(actor);
    ids.clear();
}

} // namespace m1303r

void EMission2013_03::PushWait(EGenericObject* object, float seconds) {
    // A null or busy object is left as it is, so callers can pass a lookup result straight in. For
    // a busy object no wait is pushed, and what the caller pushes next is then not held back by
    // one.
    if (!object || !object->IsIdle()) return;
    PushActionOf<EActionWait>(*object, kPushInterrupt, PushPhysics::kRefuse, seconds);
}

EVehicle* EMission2013_03::LeadVehicle() {
    // The first id of the convoy list is the lead. It is looked up anew on each call and gives
    // null once the vehicle has left the scene, so callers test the result.
    if (mConvoyIds.empty()) return nullptr;
    EScene* scene = GetScene();
    return scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(mConvoyIds.front())) : nullptr;
}

// --- The approach ----------------------------------------------------------------------

void EMission2013_03::StartRocketApproach() {
    // The fourth arrest during another cutscene starts nothing, and no later arrest does.
    if (mCutsceneState != kNoCutscene) return;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(false, false);
    mCutsceneState = kRocketFlight;
    const int locations = mCameraPaths[kPathRocket].Play(true);
    EScene* scene = GetScene();
    if (auto* shooter = Resolve<EPerson>(mRocketScene.mShooterId)) {
        shooter->SetRole(EPerson::kRoleGangster, false);
        shooter->SetPath(scene ? dynamic_cast<EPath*>(scene->FindPath(mRocketScene.mShooterPathId)) : nullptr,
                         true, 0.0f, false);
        shooter->Show();
        shooter->RemoveFlags(m1303r::kHiddenUntilScene);
        shooter->PlayAnimation(BLString("rocketlauncher_idle"), true, false, false);
        shooter->PushActionNOP(1);
    }
    if (auto* launcher = Resolve<EGenericObject>(mRocketScene.mLauncherId)) {
        launcher->Show();
        launcher->RemoveFlags(m1303r::kHiddenUntilScene);
        launcher->PlayAnimation(BLString("idle"), true, false, false);
        launcher->PushActionNOP(1);
    }
    ClearWheelArea();
    // A map without the flight's course would never end it: the convoy comes at once.
    if (locations == 0) ShowConvoy();
}

void EMission2013_03::ClearWheelArea() {
    auto* away = Resolve<EVirtualObject>(mTeleportAwayId);
    auto* to = Resolve<EVirtualObject>(mTeleportToId);
    EScene* scene = GetScene();
    if (away && to && scene) {
        // The refresh must come before mInside is copied, or the move would work on an outdated
        // list of those standing in the area.
        away->Refresh(m1303r::kPersonsAndVehicles);
        VisVector_cl centre;
        to->mPolygon.GetCenter(centre);
        auto* shooter = Resolve<EGenericObject>(mRocketScene.mShooterId);
        // A copy: a removal may touch the area's list.
        const std::vector<Actor*> inside = away->mInside;
        missionkit::MoveSquadAway(inside, centre, shooter, false);
    }
    // The terrain changes do not depend on the areas above being found. Free areas are set first,
    // so an id in both lists ends as a barricade.
    for (int32_t id : mFreeAccessIds) m1303r::SetAreaTerrain(id, "Freely accessible");
    for (int32_t id : mBarricadeIds) m1303r::SetAreaTerrain(id, "Barricade");
}

void EMission2013_03::ShowConvoy() {
    if (mConvoyShown) return;
    mConvoyShown = true;
    EScene* scene = GetScene();
    for (int32_t id : mConvoyIds) {
        auto* vehicle = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(id)) : nullptr;
        // Past this line the scene is known to exist, since the vehicle was found through it; the
        // path lookup below relies on that.
        if (!vehicle) continue;
        vehicle->Show();
        // The convoy drives in along the paths that carry its vehicles' names.
        if (!vehicle->mPath)
            if (auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA(vehicle->GetNarrowName().GetText())))
                vehicle->SetPath(path, true, 0.0f, false);
    }
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
}

void EMission2013_03::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!triggerName) return;
    const BLString trigger(triggerName);
    if (trigger.Compare("startcutscene") == 0) {
        EVehicle* lead = LeadVehicle();
        // Other vehicles, and the rest of the convoy, drive through this trigger without effect.
        // Once the convoy phase has begun the lead no longer sets off the shot either.
        if (!mConvoyPhase && lead && object == lead) StartRocketShot();
    } else if (trigger.Compare("escape") == 0) {
        if (!mHint15Given) Hint(mHint15Given, u"M03_sw2013_hint15");
    }
}

// --- The shot --------------------------------------------------------------------------

void EMission2013_03::StartRocketShot() {
    EMissionTimers& timers = GetTimers();
    // The running timer marks a shot under way, so a second trigger does not queue another one.
    // When it expires, OnRocketTimer starts the wheel scene.
    if (timers.IsRunning(BLString("camerawait"))) return;
    timers.StartTimer(BLString("camerawait"));
    const RocketSceneObjects& r = mRocketScene;
    auto* shooter = Resolve<EPerson>(r.mShooterId);
    if (shooter) {
        // The pushes follow the course of the scene: wait, shot, then the tag
        // "startwheelanimation", which is meant to come up when the shot is over. The launcher
        // gets the same idle time further down, to stay in step with the shooter.
        PushWait(shooter, mShooterIdleTime);
        EShootRocketParameters shot;
        shot.mTrailEffects = r.mTrailIds;
        shot.mLaunchEffects = r.mSecondTrailIds;
        shot.mRocket = r.mRocketId;
        EVehicle* lead = LeadVehicle();
        shot.mTarget = lead ? lead->GetID() : -1;
        shot.mLauncher = r.mLauncherId;
        shot.mImpactEffects = r.mTargetExplosionIds;
        shot.mPath = r.mRocketPathId;
        shooter->PushActionShootRocket(0, mShooterAimTime, shot);
        shooter->PushActionTag(0, "startwheelanimation");
        shooter->PushActionNOP(0);
    }
    PushWait(Resolve<EGenericObject>(r.mLauncherId), mShooterIdleTime);
    if (shooter) {
        shooter->SetRole(EPerson::kRoleGangster, false);
        shooter->SetBehaviour(1);
    }
    // The odd spelling is a key: OnRocketTimer compares with exactly this text before it switches
    // the shooter to the aiming animation.
    timers.StartTimer(BLString("RocketShooterIdleCutsineTimer"));
}

void EMission2013_03::OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& /*pointA*/,
                                      const VisVector_cl& /*pointB*/, float /*force*/) {
    // The contact matters during the wheel flight alone, and the engine may name the pair in
    // either order, so both are tried. The explosion effects appear when rocket and lead vehicle
    // meet; a rocket id below 0 is ruled out first.
    if (mCutsceneState != kWheelFlight || !a || !b) return;
    EVehicle* lead = LeadVehicle();
    const int32_t rocket = mRocketScene.mRocketId;
    if (!lead || rocket < 0) return;
    const bool hit = (a->GetID() == rocket && b == lead) || (b->GetID() == rocket && a == lead);
    if (!hit) return;
    for (EGenericObject* object : ResolveAll<EGenericObject>(mRocketScene.mTargetExplosionIds))
        object->Show();
}

int EMission2013_03::OnPathEndReached(EPath* /*path*/, EGenericObject* object) {
    if (!object) return 0;
    auto* person = dynamic_cast<EPerson*>(object);
    if (person && person->GetRoleType() == EPerson::kRoleGangster)
        if (AttackerRecord* record = FindAttacker(person->GetID())) record->mAtPathEnd = true;
    const int32_t id = object->GetID();
    // The path is not looked at: the shooter reaching the end of whichever path he follows raises
    // reason 10 in CheckResult.
    if (id == mRocketScene.mShooterId) mShooterEscaped = true;
    if (id == mRocketScene.mRocketId && mRocketScene.mRocketId >= 0) {
        // The rocket that flew past the convoy completes the shot all the same.
        auto* shooter = Resolve<EGenericObject>(mRocketScene.mShooterId);
        EActionList* list = shooter ? shooter->GetActionList() : nullptr;
        // The shot is an action in the shooter's own list, not the rocket's, so it is searched for
        // there and told to finish. Without a shooter or a list the loop does not run.
        for (auto* n = list ? list->GetHead() : nullptr; n; n = n->next)
            if (auto* shot = dynamic_cast<EActionShootRocket*>(n->value)) {
                shot->mFinishNow = true;
                break;
            }
    }
    return 0;
}

// --- The wheel scene -------------------------------------------------------------------

void EMission2013_03::PlayWheelAction() {
    EScene* scene = GetScene();
    RocketSceneObjects& r = mRocketScene;
    if (scene) scene->ShowObjectsById(r.mWheelBeforeIds, false, false);
    for (EGenericObject* wheel : ResolveAll<EGenericObject>(r.mWheelActionIds)) {
        // Each wheel part stands still in "none" for the delay and then switches to "action". The
        // house below does the same with a delay of its own, so the two can move at different
        // moments.
        wheel->Show();
        wheel->PlayAnimation(BLString("none"), true, false, false);
        PushWait(wheel, mWheelAnimationDelay);
        wheel->PushActionSwitchAnim(0, "action");
    }
    if (auto* house = Resolve<EGenericObject>(r.mHouseActionId)) {
        house->PlayAnimation(BLString("none"), true, false, false);
        PushWait(house, mHouseAnimationDelay);
        house->PushActionSwitchAnim(0, "action");
    }
    // The lead is hidden, not removed, and the objects of mCarActionIds are shown in its place.
    // BeginConvoyPhase later swaps those for the ones of mCarAfterIds.
    if (EVehicle* lead = LeadVehicle()) lead->Hide();
    for (EGenericObject* car : ResolveAll<EGenericObject>(r.mCarActionIds)) {
        car->Show();
        car->ResumeAnimations();
    }
    if (scene) scene->ShowObjectsById(r.mDebrisIds, true, false);
    for (EPerson* person : ResolveAll<EPerson>(mSceneOneIds)) person->Hide();
    for (EGenericObject* vehicle : ResolveAll<EGenericObject>(mConvoyIds)) vehicle->SetPhysicsDriven(true);
    for (EGenericObject* tree : ResolveAll<EGenericObject>(r.mTreeBeforeIds)) tree->Hide();
    for (EGenericObject* tree : ResolveAll<EGenericObject>(r.mTreeActionIds)) tree->Show();
    if (scene) scene->ShowObjectsById(r.mFleeingWorkerIds, true, false);
    EMissionTimers& timers = GetTimers();
    // Builds "action01" to "action07". The last digit chooses the group of effects in
    // OnRocketTimer, so names and groups must keep the same order.
    for (int i = 1; i <= 7; ++i) timers.StartTimer(BLString(("action0" + std::to_string(i)).c_str()));
    // Two of these timers carry the path of a sound file as their name. It is compared as plain
    // text in OnRocketTimer, which then plays the sample.
    for (const char* timer :
         {"startfire", "CamShakeStartTime", "action_worker", "mod:Audio/FX/destruction/explosion05.wav",
          "mod:Audio/FX/destruction/traincrash02.wav"})
        timers.StartTimer(BLString(timer));
    GetMissionScriptDisplay()->PlaySample2d(u"mod:Audio/FX/destruction/explosion03.wav");
}

bool EMission2013_03::OnRocketTimer(const BLString& timer) {
    const auto is = [&](const char* other) { return timer.Compare(other) == 0; };
    RocketSceneObjects& r = mRocketScene;
    EScene* scene = GetScene();
    if (is("RocketShooterIdleCutsineTimer")) {
        if (auto* shooter = Resolve<EGenericObject>(r.mShooterId))
            shooter->PushActionSwitchAnim(1, "rocketlauncher_aming", true);
    } else if (is("camerawait")) {
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(false, false);
        // From here on OnObjectContact reacts to the rocket. The speed is set before the buttons
        // are updated, so that they can show the slow motion.
        mCutsceneState = kWheelFlight;
        SetGameSpeed(mWheelSlowMotionSpeed);
        GetMissionScriptDisplay()->UpdateSpeedButtons();
        // A map without the wheel's course would hold the scene for ever: it closes after
        // its wait instead.
        if (mCameraPaths[kPathWheel].Play(false) == 0) GetTimers().StartTimer(BLString("camerawaitafter"));
    } else if (is("action01")) {
        missionkit::ShowEffectObjects(r.mEffectIds[0], true);
        if (!r.mCarActionIds.empty())
            if (Actor* car = scene ? scene->FindActor(r.mCarActionIds.front()) : nullptr)
                scene->DeleteActor(car);
    } else if (timer.GetLength() == 8 && std::strncmp(timer.GetText(), "action0", 7) == 0 &&
               timer.GetText()[7] >= '2' && timer.GetText()[7] <= '7') {
        // The digit becomes an index by subtracting '1': "action04" shows mEffectIds[3]. The tests
        // on length and digit keep the index between 1 and 6; "action01" has its own branch
        // because it also deletes the first car.
        missionkit::ShowEffectObjects(r.mEffectIds[timer.GetText()[7] - '1'], true);
    } else if (is("action_worker")) {
        for (EPerson* worker : ResolveAll<EPerson>(r.mFleeingWorkerIds)) worker->SetFleeing(true, true, true);
    } else if (is("mod:Audio/FX/destruction/explosion05.wav")) {
        GetMissionScriptDisplay()->PlaySample2d(u"mod:Audio/FX/destruction/explosion05.wav");
        GetMissionScriptDisplay()->PlaySample2d(u"mod:Audio/FX/destruction/bigwheel_crash.wav");
    } else if (is("mod:Audio/FX/destruction/traincrash02.wav")) {
        GetMissionScriptDisplay()->PlaySample2d(u"mod:Audio/FX/destruction/traincrash02.wav");
    } else if (is("CamShakeStartTime")) {
        if (ECutscene* cutscene = GetCutscene())
            cutscene->StartCameraShake(mShakeDuration, mShakePower, false);
    } else if (is("startfire")) {
        for (EGenericObject* object : ResolveAll<EGenericObject>(mSceneTwoFireIds))
            missionkit::IgniteAll(object);
        missionkit::IgniteAll(Resolve<EGenericObject>(r.mHouseActionId));
    } else if (is("camerawaitafter")) {
        // The scene closes in two steps: this timer ends the letterbox with a black screen and
        // starts "blackbars", and that one calls EndSceneTwo.
        if (ECutscene* cutscene = GetCutscene()) cutscene->EndLetterbox(0.0f, true, mBlackScreenTime);
        GetTimers().StartTimer(BLString("blackbars"));
    } else if (is("blackbars")) {
        EndSceneTwo();
    } else if (is("RocketShooterIdleTime")) {
        // EndSceneTwo starts this timer, so the shooter receives his gun and the hint is given
        // after the scene, not during it.
        if (auto* shooter = Resolve<EPerson>(r.mShooterId)) shooter->SetEquipment(m1303r::kGunEquipment);
        Hint(mHint14Given, u"M03_sw2013_hint14");
    } else if (is("Hint10BlockedConvoi")) {
        if (!mConvoyPhase) Hint(mHint10Given, u"M03_sw2013_hint10");
    } else {
        // False tells the caller that the timer belongs to none of the rocket scenes.
        return false;
    }
    return true;
}

void EMission2013_03::EndSceneTwo() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    // With the state cleared, CheckResult may report a failure that waited for the scene, and
    // MayShowObject may release the vehicles of the second phase.
    mCutsceneState = kNoCutscene;
    EScene* scene = GetScene();
    if (scene && scene->FindCameraLocation("start2")) scene->JumpToCameraLocation("start2");
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
    EObjectiveList& objectives = GetObjectives();
    // Added before BeginConvoyPhase sets mConvoyPhase, because from then on UpdateInjuredObjective
    // no longer adds the entry and leaves early if it finds none.
    objectives.AddWithCounts(BLString("MX03_OBJECTIVE_03"), 0, GetStatistic("Injured Persons"));
    objectives.Add(BLString("MX03_OBJECTIVE_06"));
    auto* shooter = Resolve<EGenericObject>(mRocketScene.mShooterId);
    PushWait(shooter, mShooterIdleHintTime);
    GetTimers().StartTimer(BLString("RocketShooterIdleTime"));
    // The shooter is moved to the start of the escape path only if both exist. The path is found
    // by this exact spelling.
    if (auto* escape = scene ? dynamic_cast<EPath*>(scene->FindPathByNameA("teroroist_escapepath")) : nullptr;
        escape && shooter)
        shooter->SetPositionVector(escape->GetStartPoint());
    AddProgress(20);
    BeginConvoyPhase();
}

void EMission2013_03::BeginConvoyPhase() {
    if (mConvoyPhase) return;
    mConvoyPhase = true;
    // This releases the vehicles of mW3VehicleIds in MayShowObject. The three timers started next
    // are answered by OnConvoyHintTimer.
    mReleaseW3 = true;
    EMissionTimers& timers = GetTimers();
    for (const char* timer : {"Hint11UseCrane", "Hint12HealWithDoc", "Hint16StartExtinguish"})
        timers.StartTimer(BLString(timer));
    m1303r::SetAreaTerrain(mTeleportAwayId, "Freely accessible");
    for (int32_t id : mSceneTwoIds) {
        auto* object = Resolve<EGenericObject>(id);
        if (!object) continue;
        object->Show();
        object->RemoveFlags(m1303r::kHiddenUntilScene);
        // The life loss held back until now begins when the person appears. Each takes the rate
        // stored under his id: 0.5 stays 0.5, and a negative rate becomes 0.
        if (auto* person = dynamic_cast<EPerson*>(object))
            for (const auto& [personId, rate] : mSuspendedLifeLoss)
                if (personId == id) person->mInjuredLifeDrain = rate < 0.0f ? 0.0f : rate;
    }
    RocketSceneObjects& r = mRocketScene;
    for (EGenericObject* wheel : ResolveAll<EGenericObject>(r.mWheelAfterIds)) wheel->Show();
    EScene* scene = GetScene();
    for (EGenericObject* car : ResolveAll<EGenericObject>(r.mCarActionIds))
        if (scene) scene->RemoveActor(car);
    for (EGenericObject* car : ResolveAll<EGenericObject>(r.mCarAfterIds)) car->Show();
    for (EPerson* worker : ResolveAll<EPerson>(mCivilWorkerIds))
        if (!worker->mHidden && worker->mLifeState <= EPerson::kHealthy &&
            missionkit::NameIs(worker, "gazer"))
            worker->SetBehaviour(1);
    // Removal comes last, after the objects of the next phase have been shown. RemoveListed also
    // empties each list, so later passes do not meet ids of actors that are gone.
    m1303r::RemoveListed(mSceneOneIds);
    m1303r::RemoveListed(r.mWheelBeforeIds);
    m1303r::RemoveListed(r.mWheelActionIds);
    m1303r::RemoveListed(r.mTrailIds);
    for (std::vector<int32_t>& effects : r.mEffectIds) m1303r::RemoveListed(effects);
}

// --- Held-back vehicles and the blocked convoy ------------------------------------------

bool EMission2013_03::MayShowObject(int32_t objectId) {
    // An object in neither list may be shown at once. A listed one is refused while held; the
    // first request after its release pushes its arrival delay, strikes it from the list and
    // refuses once more, and the request after that finds it in no list and returns true.
    for (auto [list, released] : {std::pair{&mW2VehicleIds, mSecondPhase && mCutsceneState == kNoCutscene},
                                  std::pair{&mW3VehicleIds, mReleaseW3}}) {
        auto held = std::find(list->begin(), list->end(), objectId);
        if (held == list->end()) continue;
        if (!released) return false;
        // Its own arrival delay runs first; the next ask lets it come.
        EScene* scene = GetScene();
        if (auto* vehicle = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(objectId)) : nullptr)
            vehicle->PushActionWait(0, vehicle->mArrivalDelay);
        // Erasing makes the iterator invalid, so the function returns right away. A vehicle that
        // cannot be found is struck off as well.
        list->erase(held);
        return false;
    }
    return true;
}

int EMission2013_03::OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int /*value*/) {
    const auto indexOf = [&](EGenericObject* object) {
        if (!object) return -1;
        auto at = std::find(mConvoyIds.begin(), mConvoyIds.end(), object->GetID());
        return at == mConvoyIds.end() ? -1 : int(at - mConvoyIds.begin());
    };
    const int a = indexOf(mover), b = indexOf(hit);
    const bool aConvoy = a >= 0, bConvoy = b >= 0;
    EMissionTimers& timers = GetTimers();
    const auto restartHint = [&] {
        timers.PauseTimer(m1303r::kBlockedHint);
        timers.StartTimer(m1303r::kBlockedHint);
    };
    if (mBlockedConvoyIndex == -1) {
        // Two convoy vehicles touching, or two strangers, do not count as a blockade, so a hint
        // still waiting is dropped.
        if (aConvoy == bConvoy) {
            if (timers.IsRunning(m1303r::kBlockedHint)) timers.RemoveTimer(m1303r::kBlockedHint);
        } else {
            // The stranger has index -1, so the larger value is the convoy vehicle: 2 and -1 give
            // 2.
            const int index = std::max(a, b);
            if (index == 0) {
                // For the lead a running timer is left alone; otherwise repeated contacts would
                // keep pushing the hint back.
                if (!timers.IsRunning(m1303r::kBlockedHint)) restartHint();
            } else {
                mBlockedConvoyIndex = index;
                restartHint();
                // The vehicles listed before the blocked one become driven by physics: with index
                // 2 these are 0 and 1.
                for (int i = 0; i < index; ++i)
                    if (auto* vehicle = Resolve<EGenericObject>(mConvoyIds[size_t(i)]))
                        vehicle->SetPhysicsDriven(true);
            }
        }
    } else if (aConvoy && bConvoy) {
        const int blocked = mBlockedConvoyIndex;
        // The blockade ends when the blocked vehicle touches the one listed just before it, as 2
        // and 1 do; that neighbour then leaves physics control. The index is at least 1 here, so
        // blocked - 1 is a valid place in the list.
        if ((a == blocked && b == blocked - 1) || (b == blocked && a == blocked - 1)) {
            if (auto* vehicle = Resolve<EGenericObject>(mConvoyIds[size_t(blocked - 1)]))
                vehicle->SetPhysicsDriven(false);
            mBlockedConvoyIndex = -1;
        }
    }
    return 0;
}
