/*
 * Steers the mission's wolves and the dogs they threaten. ArmPathWolf makes a record without a
 * wolf when a civilian enters a trigger, OnPersonSpawned gives it the wolf, OnPathEndReached sets
 * that wolf on the civilian, and OnPersonDied puts an empty record in its place for the next one.
 * UpdatePackWolves and UpdatePathWolves give idle wolves their next order: people first, then
 * dogs, then vehicles, then home or path. OnSafeArea marks wolves as retreating, which both
 * updates respect for a while. PairDogs keeps the pairs from which CallDogBack finds a dog's
 * leader.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "audio/helper.h"
#include "platform/os/random.h"

#include <string>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m04w {

constexpr uint32_t kPersonMask = 16u;
constexpr uint32_t kVehicleMask = 8u;
// The behaviour of animals that are no prey (kept out of the hunt like other wolves).
constexpr int32_t kAnimalBehaviourSpared = 10;
constexpr int32_t kOtherWolfBehaviour = 15;

bool Muted04() {
    AHelper* helper = AHelper::GetInstance();
    // Without a helper the sound counts as not muted.
    return helper && helper->IsMuted();
}

bool MayInterrupt04(EGenericObject* object) {
    EAction* current = object->GetCurrentAction();
    // An object with no current action is free to take an order.
    return !current || current->mInterruptible;
}

bool SameName04(const BLWString& a, const BLWString& b) {
    return a.Compare(b.GetText()) == 0;
}

// "WP1".."WP5" (and "TW", "WS" alike): the number 1-5, else 0.
int PointNumber04(const char* name, const char* prefix) {
    if (!name) return 0;
    // The whole name has to match: with the prefix WP, WP3 gives 3, while WP10 and WP3a give 0.
    for (int i = 1; i <= EMission04::kWolfPoints; ++i)
        if (BLString(name).Compare((std::string(prefix) + std::to_string(i)).c_str()) == 0) return i;
    return 0;
}

VisVector_cl PositionOf04(EGenericObject* object) {
    VisVector_cl p;
    object->GetPosition(p);
    return p;
}

} // namespace m04w

using namespace m04w;

// Decides whether a wolf may hunt this person. Null is allowed and gives false, so the searches
// can pass on the result of a failed cast.
bool EMission04::IsTarget(EPerson* person) const {
    if (!person || person->mLifeState != EPerson::kHealthy || person->mPhysicsActive || person->mHidden)
        return false;
    if (person->mInVehicle || person->mTransportVehicleId >= 0 || person->GetContainingHouse()) return false;
    // A squad role's first value is its squad type, not a behaviour.
    const int32_t behaviour = person->GetRole() && person->GetRoleType() != EPerson::kRoleSquad
                                  ? person->GetRole()->GetFirstValue()
                                  : -1;
    if (person->IsAnimal() && behaviour == kAnimalBehaviourSpared) return false;
    if (behaviour == kWolfBehaviour || behaviour == kOtherWolfBehaviour) return false;
    // A speed factor of 0 means that wolves cannot move on the ground where the person stands, so
    // such prey is left alone.
    if (ERouteFinder::Get().GetClassSpeedFactor(kWolfUnitClass, PositionOf04(person)) == 0.0f) return false;
    return (person->mObjectFlags & kFlagNeverTarget) == 0;
}

void EMission04::MaybeGrowl(EPerson* wolf) {
    // About one call in six growls, and none while the sound is muted.
    if (rand() % 6 == 1 && !Muted04())
        GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/Animals/wolf01.wav", PositionOf04(wolf));
}

void EMission04::Attack(EPerson* wolf, EPerson* target, float hurtFactor) {
    // The wolf is taken off its path first. The run then interrupts what it was doing and the
    // attack is appended, so that it follows the run.
    wolf->SetPath(nullptr, true, 0.0f, false);
    wolf->PlayAnimation(BLString("run"), true, false, false);
    wolf->MoveToObject(kPushInterrupt, target, 0, 0.0f, 50.0f, 200.0f);
    wolf->PushActionWolfAttack(kPushAppend, target, false, false, hurtFactor);
}

bool EMission04::HowlAtVehicles(EPerson* wolf) {
    EScene* scene = GetScene();
    if (!scene) return false;
    ESceneGrid& grid = scene->GetGrid();
    bool found = false;
    if (grid.FindActorsNearActor(wolf, mBarkOnVehicleRadius, kVehicleMask))
        for (int r = 0; r < grid.GetResultCount(); ++r) {
            auto* vehicle = dynamic_cast<EVehicle*>(grid.GetResult(r));
            if (!vehicle) continue;
            // Set before the terrain test, so a vehicle the wolf cannot get to still counts as
            // found. The updates then neither send the wolf home nor put it back on its path.
            found = true;
            if (ERouteFinder::Get().GetClassSpeedFactor(kWolfUnitClass, PositionOf04(vehicle)) == 0.0f)
                continue;
            wolf->SetPath(nullptr, true, 0.0f, false);
            // If the wolf cannot be interrupted, only the turn is dropped; the howl and the wait
            // still queue behind its present action.
            if (!wolf->mPhysicsActive && MayInterrupt04(wolf))
                wolf->PushActionTurnToObject(kPushInterrupt, vehicle, 0.0f);
            wolf->PushActionSwitchAnim(kPushAppend, "howl");
            wolf->PushActionWait(kPushAppend, 2.0f);
            MaybeGrowl(wolf);
        }
    return found;
}

bool EMission04::Howl(EPerson* wolf, float& timer) {
    // The timer is shared by a whole kind of wolves, and each one that gets here takes a step off
    // it: with four idle pack wolves it runs down four times as fast as with one.
    timer -= missionkit::StepSeconds();
    // The timer keeps falling while the sound is muted, so a howl that came due meanwhile follows
    // at the first call after the sound returns.
    if (timer >= 0.0f || Muted04()) return false;
    GetMissionScriptDisplay()->PlaySample3d(rand() % 2 == 0 ? u"mod:Audio/FX/Animals/wolf04.WAV"
                                                            : u"mod:Audio/FX/Animals/wolf05.WAV",
                                            PositionOf04(wolf));
    // The remainder is 0 to 24, so the next howl is due after 15 to 39 seconds.
    timer = float(rand() % 25 + 15);
    return true;
}

void EMission04::CallDogBack(EPerson* dog, bool lastPair, bool sendToVehicle) {
    const DogPair* pair = nullptr;
    for (const DogPair& p : mDogPairs)
        if (p.mDog == dog->GetID()) {
            // With lastPair set the search goes on and a later pair of the same dog replaces this
            // one; otherwise the first pair counts.
            pair = &p;
            if (!lastPair) break;
        }
    // A dog without a pair (or whose leader has gone) is attacked without a call.
    EPerson* leader = pair ? Resolve<EPerson>(pair->mLeader) : nullptr;
    if (!leader) return;
    const bool inVehicle = leader->mInVehicle || leader->mTransportVehicleId >= 0;
    // A leader has to be healthy, visible and free to act. One inside a vehicle calls only when
    // sendToVehicle is set.
    if (leader->mLifeState == EPerson::kHealthy && !leader->mHidden && (sendToVehicle || !inVehicle) &&
        !leader->mPhysicsActive && MayInterrupt04(leader)) {
        leader->PushActionCallDog(kPushInterrupt, dog);
    } else if (sendToVehicle && (leader->mLifeState != EPerson::kHealthy || leader->mHidden) && inVehicle) {
        // The leader is hurt or hidden but being carried, so the dog is sent to the vehicle's
        // position instead of being called.
        if (auto* vehicle = Resolve<EVehicle>(leader->mTransportVehicleId))
            dog->MoveToPosition(kPushInterrupt, PositionOf04(vehicle), false);
    }
}

namespace {

// A wolf that drew back waits three seconds before it goes on; true while it waits.
template <class Wolf>
bool StillRetreating04(Wolf& wolf, float step) {
    // A template because pack and path records are separate types that share these two fields.
    // With steps of 0.5 seconds five calls return true; the sixth reaches 3.0, clears the flag and
    // lets the wolf act in that same step.
    if (!wolf.mRetreating) return false;
    wolf.mRetreatTime += step;
    if (wolf.mRetreatTime < 3.0f) return true;
    wolf.mRetreating = false;
    return false;
}

} // namespace

void EMission04::UpdatePackWolves() {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    const float step = missionkit::StepSeconds();
    for (size_t i = 0; i < mPackWolves.size(); ++i) {
        auto* wolf = Resolve<EPerson>(mPackWolves[i].mWolf);
        // A record whose wolf does not resolve is passed over and stays in the list.
        if (!wolf) continue;
        if (StillRetreating04(mPackWolves[i], step)) continue;
        // A wolf busy with one of these keeps its order. Without the test each step would
        // interrupt the attack or the way home that an earlier step had started.
        if (wolf->HasAction("EActionWolfAttack") || wolf->HasAction("EActionFindPath") ||
            wolf->HasAction("EActionWait") || wolf->HasAction("EActionSwitchAnim") ||
            wolf->mLifeState >= EPerson::kInjured)
            continue;
        // Called before the waiting test, so waiting wolves also run down the howl timer.
        Howl(wolf, mPackHowl);
        if (wolf->IsWaiting()) continue;
        EPerson *civilian = nullptr, *squad = nullptr, *dog = nullptr;
        // Distances are not compared: for each kind, a later result replaces an earlier one.
        if (grid.FindActorsNearActor(wolf, mAttackRadiusWolf, kPersonMask))
            for (int r = 0; r < grid.GetResultCount(); ++r) {
                auto* person = dynamic_cast<EPerson*>(grid.GetResult(r));
                if (person == wolf || !IsTarget(person)) continue;
                // Tested before the roles, so that a dog is never taken for squad or civilian
                // prey.
                if (person->CanBark())
                    dog = person;
                else if (person->GetRoleType() == EPerson::kRoleCivilian)
                    civilian = person;
                else if (person->GetRoleType() == EPerson::kRoleSquad)
                    squad = person;
            }
        // A civilian is preferred to a squad member, and a dog is attacked only when neither is
        // near.
        if (EPerson* prey = civilian ? civilian : squad) {
            // The whole pack (this wolf's name) comes when idle.
            const BLWString pack = mPackWolves[i].mName;
            for (const PackWolf& other : mPackWolves) {
                if (!SameName04(other.mName, pack)) continue;
                auto* member = Resolve<EPerson>(other.mWolf);
                // The wolf that found the prey is part of this loop and gets its order here, under
                // the same idle test as the others.
                if (!member || member->HasActions()) continue;
                Attack(member, prey, mHurtFactorWolf);
                MaybeGrowl(member);
            }
            continue;
        }
        if (dog) {
            // The leader's call goes out before the attack. For pack wolves the dog's first pair
            // counts, and a leader in a vehicle may call as well.
            CallDogBack(dog, false, true);
            Attack(wolf, dog, mHurtFactorWolf);
            wolf->PushActionWait(kPushAppend, 1.0f);
            MaybeGrowl(wolf);
            continue;
        }
        const bool vehicleFound = HowlAtVehicles(wolf);
        const VisVector_cl here = PositionOf04(wolf);
        const VisVector_cl& home = mPackWolves[i].mHome;
        // Only a wolf with no vehicle near goes home. Once its position equals home exactly, no
        // more orders are given.
        if (!vehicleFound && (here.x != home.x || here.y != home.y || here.z != home.z) &&
            !wolf->HasAction("EActionFindPath"))
            wolf->MoveToPosition(kPushInterrupt, home, false);
    }
}

void EMission04::UpdatePathWolves() {
    // Works like the pack update with three differences: each wolf attacks alone, a switched
    // animation does not count as busy, and a wolf without prey returns to its path instead of a
    // home.
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    const float step = missionkit::StepSeconds();
    for (size_t i = 0; i < mPathWolves.size(); ++i) {
        auto* wolf = Resolve<EPerson>(mPathWolves[i].mWolf);
        if (!wolf) continue;
        if (StillRetreating04(mPathWolves[i], step)) continue;
        if (wolf->HasAction("EActionWolfAttack") || wolf->HasAction("EActionFindPath") ||
            wolf->HasAction("EActionWait") || wolf->mLifeState >= EPerson::kInjured)
            continue;
        Howl(wolf, mPathHowl);
        if (wolf->IsWaiting()) continue;
        EPerson *civilian = nullptr, *squad = nullptr, *dog = nullptr;
        if (grid.FindActorsNearActor(wolf, mAttackRadiusWolf, kPersonMask))
            for (int r = 0; r < grid.GetResultCount(); ++r) {
                auto* person = dynamic_cast<EPerson*>(grid.GetResult(r));
                if (person == wolf || !IsTarget(person)) continue;
                if (person->CanBark())
                    dog = person;
                else if (person->GetRoleType() == EPerson::kRoleCivilian)
                    civilian = person;
                else if (person->GetRoleType() == EPerson::kRoleSquad)
                    squad = person;
            }
        if (EPerson* prey = civilian ? civilian : squad) {
            Attack(wolf, prey, mHurtFactorWolf);
            MaybeGrowl(wolf);
            continue;
        }
        if (dog) {
            // Unlike in the pack update, the dog's last pair counts, and a leader inside a vehicle
            // does not call.
            CallDogBack(dog, true, false);
            Attack(wolf, dog, mHurtFactorWolf);
            wolf->PushActionWait(kPushAppend, 1.0f);
            MaybeGrowl(wolf);
            continue;
        }
        const bool vehicleNear = HowlAtVehicles(wolf);
        // The path is looked up by the wolf's own name, so the two names must agree. A wolf that
        // still has a path node keeps its path.
        if (!vehicleNear && !wolf->mPathNode) {
            wolf->SetPathByName(wolf->GetNarrowName().GetText(), true, 0.0f);
            wolf->PlayAnimation(BLString("walk"), true, false, false);
        }
    }
}

// --- The safe area and the path wolves' triggers ---------------------------------------

void EMission04::OnSafeArea(EGenericObject* object) {
    // The object is known only by its id; a person or dog that matches no record passes both loops
    // without effect.
    const int32_t id = object->GetID();
    auto retreat = [&](EPerson* wolf, const VisVector_cl& to, bool& retreating, float& time) {
        // If the wolf cannot be interrupted the pause is dropped, and the way back queues behind
        // its present action.
        if (MayInterrupt04(wolf)) wolf->PushActionWait(kPushInterrupt, 1.0f);
        wolf->MoveToPosition(kPushAppend, to, false);
        // Flag and time together start the three seconds that StillRetreating04 counts.
        retreating = true;
        time = 0.0f;
    };
    for (size_t i = 0; i < mPackWolves.size(); ++i) {
        if (mPackWolves[i].mWolf != id) continue;
        const BLWString pack = mPackWolves[i].mName;
        for (PackWolf& member : mPackWolves) {
            // One wolf in the safe area turns its whole pack round. Members already retreating are
            // skipped, or their three seconds would start afresh.
            if (!SameName04(member.mName, pack) || member.mRetreating) continue;
            if (auto* wolf = Resolve<EPerson>(member.mWolf))
                retreat(wolf, member.mHome, member.mRetreating, member.mRetreatTime);
        }
    }
    for (PathWolf& record : mPathWolves) {
        if (record.mWolf != id || record.mRetreating) continue;
        auto* wolf = Resolve<EPerson>(record.mWolf);
        if (!wolf) continue;
        // A wolf that never reached its path's end goes back to where it was sent from.
        VisVector_cl to = record.mPosition;
        if (to.x == 0.0f && to.y == 0.0f && to.z == 0.0f)
            if (auto* point = Resolve<ESpawnPoint>(record.mSpawnPoint)) to = point->mPosition;
        retreat(wolf, to, record.mRetreating, record.mRetreatTime);
    }
}

void EMission04::ArmPathWolf(int point, EGenericObject* object) {
    auto* person = dynamic_cast<EPerson*>(object);
    // The point must lie between 1 and kWolfPoints, as it indexes the arrays less one. Anyone but
    // a healthy civilian leaves the trigger unused, so it can still go off later.
    if (!person || mTriggerUsed[point - 1] || person->GetRoleType() != EPerson::kRoleCivilian ||
        person->mLifeState != EPerson::kHealthy)
        return;
    // A trigger arms its point once; further wolves there come from the record that OnPersonDied
    // adds.
    mTriggerUsed[point - 1] = true;
    if (auto* spawn = Resolve<ESpawnPoint>(mSpawnPoints[point - 1])) spawn->SetActive(true, true);
    PathWolf record;
    // The wolf id keeps its default for now. OnPersonSpawned finds the record by this spawn point
    // and a negative wolf id.
    record.mSpawnPoint = mSpawnPoints[point - 1];
    record.mTriggerPerson = person->GetID();
    mPathWolves.push_back(record);
}

void EMission04::OnPersonSpawned(EPerson* person, const char* pathName) {
    // The path name gives the point: WP3 is point 3, whose spawn point is at index 2. Other paths
    // give 0 and are ignored.
    const int point = PointNumber04(pathName, "WP");
    if (!person || point == 0) return;
    if (person->IsAnimal() && !person->CanBark()) {
        const int32_t spawn = mSpawnPoints[point - 1];
        for (PathWolf& record : mPathWolves) {
            // Only a record of this spawn point that still lacks a wolf may take the new animal.
            if (record.mSpawnPoint != spawn || record.mWolf >= 0) continue;
            record.mWolf = person->GetID();
            person->SetBehaviour(kWolfBehaviour);
            person->RemoveFlags(kFlagLocked | kFlagNoCommands | kFlagNoSelection);
            person->AddFlags(kFlagShootable);
            person->PlayAnimation(BLString("run"), true, false, false);
            // The wolf has arrived, so the point is switched off until OnPersonDied activates it
            // again.
            if (auto* sp = Resolve<ESpawnPoint>(spawn)) sp->SetActive(false, false);
        }
    }
    if (!mFirstWolfShown) StartWolfCutscene(point);
}

void EMission04::StartWolfCutscene(int point) {
    // Set at once, so that later arrivals do not start the scene again.
    mFirstWolfShown = true;
    missionkit::BeginCutscene(*this, true, false, false);
    // Point 3 gives cutscene03; the fixed 0 suits points of one digit.
    const std::string camera = "cutscene0" + std::to_string(point);
    missionkit::MoveCameraTo(camera.c_str(), mTransitionTime);
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    // OnCameraPathEnded looks for this state when the flight is over and then starts the waiting
    // time.
    mCutsceneState = kWolfMove;
}

int EMission04::OnPathEndReached(EPath* path, EGenericObject* object) {
    if (!path || !object || PointNumber04(path->GetNarrowName().GetText(), "WP") == 0) return 0;
    auto* wolf = dynamic_cast<EPerson*>(object);
    if (!wolf) return 0;
    for (PathWolf& record : mPathWolves) {
        if (record.mWolf != wolf->GetID()) continue;
        // Kept even if the civilian has gone, because OnSafeArea sends the wolf back to this spot.
        record.mPosition = PositionOf04(wolf);
        auto* prey = Resolve<EPerson>(record.mTriggerPerson);
        if (!prey) continue;
        // The civilian who set off the trigger is taken off the path before the wolf goes for
        // them.
        prey->SetPath(nullptr, true, 0.0f, false);
        if (!wolf->mPhysicsActive && MayInterrupt04(wolf))
            wolf->PushActionFindPathToObject(kPushInterrupt, prey, 36, 0.0f, 50.0f, 200.0f);
        // This attack uses its own hurt factor of 0.25, not mHurtFactorWolf. It is appended, so it
        // follows the search for a way to the prey.
        wolf->PushActionWolfAttack(kPushAppend, prey, false, false, 0.25f);
        wolf->PushActionWait(kPushAppend, 1.0f);
        break;
    }
    return 0;
}

void EMission04::OnPersonDied(EPerson* person) {
    // Dogs are animals too, so the bark test is needed to leave only the others.
    if (!person || !person->IsAnimal() || person->CanBark()) return;
    const int32_t id = person->GetID();
    auto disappear = [&] {
        if (MayInterrupt04(person)) person->PushActionDisappear(kPushInterrupt, mDisappearTime, 0.0f, true);
    };
    for (size_t i = 0; i < mPathWolves.size(); ++i) {
        if (mPathWolves[i].mWolf != id) continue;
        // Copied before the erase, since the record that holds it is about to go.
        const int32_t spawn = mPathWolves[i].mSpawnPoint;
        // Active again, so that the point can send another wolf.
        if (auto* sp = Resolve<ESpawnPoint>(spawn)) sp->SetActive(true, false);
        disappear();
        mPathWolves.erase(mPathWolves.begin() + std::ptrdiff_t(i));
        // An empty record for the same point, without which OnPersonSpawned would find no place
        // for the next wolf.
        PathWolf next;
        next.mSpawnPoint = spawn;
        mPathWolves.push_back(next);
        break;
    }
    for (size_t i = 0; i < mPackWolves.size(); ++i) {
        if (mPackWolves[i].mWolf != id) continue;
        disappear();
        // Pack wolves get no replacement, so the pack shrinks by one. The loop must end here, as
        // the erase has moved the later records.
        mPackWolves.erase(mPackWolves.begin() + std::ptrdiff_t(i));
        break;
    }
}

void EMission04::PairDogs(const char* action, EPerson* owner, int32_t target) {
    if (!owner || !owner->CanCallDog()) return;
    const BLString name(action);
    if (name.Compare("EActionLeaveCar") == 0) {
        // A leader who already has a pair keeps it when leaving a car; only linking can change the
        // dog.
        for (const DogPair& p : mDogPairs)
            if (p.mLeader == owner->GetID()) return;
        // A leader leaving a vehicle that carries nothing brings no dog.
        auto* vehicle = Resolve<EVehicle>(target);
        if (!vehicle || vehicle->GetTransportCount() < 1) return;
        int32_t dog = -1;
        // The first id above 0 is taken and the rest ignored: from -1, 0, 57, 60 the dog becomes
        // 57.
        for (int32_t id : vehicle->mTransports)
            if (id > 0) {
                dog = id;
                break;
            }
        if (dog < 0) return;
        mDogPairs.push_back({dog, owner->GetID()});
    } else if (name.Compare("EActionLinkPerson") == 0) {
        if (!Resolve<EPerson>(target)) return;
        // Linking changes an existing pair but never makes one. Linking the dog already paired
        // leaves everything as it was.
        for (DogPair& p : mDogPairs)
            if (p.mLeader == owner->GetID() && p.mDog != target) {
                p.mDog = target;
                break;
            }
    }
}
