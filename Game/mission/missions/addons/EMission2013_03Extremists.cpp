// The second phase: the extremists strike from cover and hide again, the police drone
// reveals them, the attack on the civil workers, and the arrests.
#include "Game/actions/EActionTag.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/person/Shoot.h"
#include "Game/actions/units/Scripted.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using missionkit::Resolve;

namespace m1303e {

constexpr uint32_t kHiddenAtLoad = 0x2000;
constexpr uint32_t kMaskPersons = 0x10;
constexpr uint32_t kSightObstacles = 0x201e;

// Null counts as not unhurt, so results of Resolve can be passed in directly. The test relies on
// the order of the life states, not on equality with kHealthy.
bool Unhurt(const EPerson* person) {
    return person && person->mLifeState <= EPerson::kHealthy;
}

// Unlike Unhurt this does not accept null; callers test the person first.
bool Armed(const EPerson* person) {
    return person->mEquipment == EActionShoot::kPistol || person->mEquipment == EActionShoot::kRifle;
}

// The engine flag has the opposite sense, so making an object selectable means removing it.
void SetSelectable(EGenericObject* object, bool selectable) {
    if (selectable)
        object->RemoveFlags(EGenericObject::kFlagNotSelectable);
    else
        object->AddFlags(EGenericObject::kFlagNotSelectable);
}

// The weapon drawn, when the person stands still and is not thrown about.
void EquipWeapon(EPerson* person) {
    if (person->mPhysicsActive || !person->IsIdle()) return;
    PushActionWith<EActionEquipWeapon>(*person, kPushInterrupt, PushPhysics::kRefuse,
                                       [&](EActionEquipWeapon& action) { return action.Init(person, true); });
}

// Does nothing when the person is under physics or not idle, and the caller is not told. A caller
// that has already reset the wait time then loses that shot until the next interval.
void ShootDirectly(EPerson* person, EGenericObject* target) {
    if (person->mPhysicsActive || !person->IsIdle()) return;
    PushActionWith<EActionShoot>(*person, kPushInterrupt, PushPhysics::kRefuse,
                                 [&](EActionShoot& action) { return action.Init(person, target, -1.0f); });
}

float Distance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace m1303e

using namespace m1303e;

// The pointer goes into the mAttackers vector and is good only until a record is added or erased,
// as OnTransportAdded does.
EMission2013_03::AttackerRecord* EMission2013_03::FindAttacker(int32_t personId) {
    for (AttackerRecord& record : mAttackers)
        if (record.mPersonId == personId) return &record;
    return nullptr;
}

void EMission2013_03::BeginSecondPhase() {
    if (mSecondPhase) return;
    // Set at once, so later calls from CheckTechnicianDefusing cannot add the objective or start
    // the timers again.
    mSecondPhase = true;
    PlaySupervisorMessage(u"M03_sw2013_superv_obj02");
    GetObjectives().AddWithCounts(BLString("MX03_OBJECTIVE_02"), 0, 4);
    for (const AttackerRecord& record : mAttackers)
        if (auto* person = Resolve<EPerson>(record.mPersonId)) person->RemoveFlags(kHiddenAtLoad);
    GetTimers().StartTimer(BLString("Hint05SendSEKDrone"));
    GetTimers().StartTimer(BLString("TimeAttackerStartAttack"));
    AddProgress(20);
}

// Advances the attacker's wait time as well as testing it, so it must be called once per step for
// each attacker. The time is not reset here: with an interval of 5, a wait of 4.9 and a step of
// 0.2 give 5.1, and he stays ready on later steps until a caller that strikes sets it to zero.
EPerson* EMission2013_03::IsAttackerReady(size_t index) {
    AttackerRecord& record = mAttackers[index];
    record.mWaitTime += missionkit::StepSeconds();
    if (record.mWaitTime < mAttackInterval) return nullptr;
    auto* person = Resolve<EPerson>(record.mPersonId);
    // Tested after the time is added, so the wait also grows while he is hurt or in a vehicle.
    if (!Unhurt(person) || person->IsSeatedInVehicle() || IsInsideVehicle(person)) return nullptr;
    return person;
}

// Returns the first person in the grid's order who passes all the tests, not the nearest. The
// place is handed in separately because a hidden attacker is judged from where he stood before
// hiding.
EPerson* EMission2013_03::FindLurkTarget(EPerson* attacker, PersonRoleGangster* role,
                                         const VisVector_cl& at) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsInSquare(at.x, at.y, at.z, MetersToUnits(role->mShootRange) * 0.9f, kMaskPersons))
        return nullptr;
    // Copied out: the sight test below may ask the grid again.
    std::vector<Actor*> found;
    for (int i = 0; i < grid.GetResultCount(); ++i) found.push_back(grid.GetResult(i));
    // The grid search is only a coarse first cut, and the exact limit is this distance in three
    // dimensions. For a shoot range of 1000 units the grid is asked with 900 and the reach is 990.
    const float reach = MetersToUnits(role->mShootRange) - 10.0f;
    for (Actor* actor : found) {
        auto* candidate = dynamic_cast<EPerson*>(actor);
        if (!candidate || candidate == attacker) continue;
        if (candidate->mLifeState == EPerson::kDead || candidate->mLifeState > EPerson::kHealthy) continue;
        if (candidate->mPhysicsActive) continue;
        if (Distance3(candidate->mPosition, at) > reach) continue;
        // Both must have the same house id, so nobody is picked across the boundary of a house.
        if (candidate->mContainingHouseId != attacker->mContainingHouseId) continue;
        // Squad members always qualify by role; anyone else only as the target the role already
        // holds.
        if (candidate->GetRoleType() != EPerson::kRoleSquad && candidate->GetID() != role->mTargetId)
            continue;
        // A hit on the line between the two means that the view is blocked, and the search goes on
        // to the next candidate.
        if (ERouteFinder::Get().FindFirstHit(at, candidate->mPosition, 16, 0, kSightObstacles, nullptr,
                                             nullptr, attacker, candidate))
            continue;
        return candidate;
    }
    return nullptr;
}

// Runs the strikes from cover: a ready attacker with a target in view shows himself and shoots,
// and one with neither target nor actions hides again. Since the wait is reset only on a strike,
// an attacker without a target looks again on each following step.
void EMission2013_03::UpdateLurkingAttackers() {
    for (size_t i = 0; i < mAttackers.size(); ++i) {
        EPerson* person = IsAttackerReady(i);
        if (!person) continue;
        auto* role = dynamic_cast<PersonRoleGangster*>(person->GetRole());
        if (!role) continue;
        role->mSpread = 0.00001f;
        // A hidden person's place is the one he was hidden at.
        const VisVector_cl at = person->mHidden ? person->mPositionBeforeHide : person->mPosition;
        EPerson* target = FindLurkTarget(person, role, at);
        if (target) {
            // One busy with something else is left to it. The wait time is still untouched at this
            // point, so he is tried again on the next step.
            if (person->HasActions() && !person->HasAction("EActionNOP")) continue;
            mAttackers[i].mWaitTime = 0.0f;
            // Shown before the shot is pushed, because he may still be hidden from the last time.
            person->Show();
            if (Armed(person)) {
                ShootDirectly(person, target);
                role->mShootCooldown = 3.0f;
            } else {
                // An unarmed attacker draws first and then shoots, and his cooldown is 4 instead
                // of 3.
                EquipWeapon(person);
                person->PushActionShoot(0, target);
                role->mShootCooldown = 4.0f;
            }
            person->PlayIdleAnimation();
            person->SetPath(nullptr, true, 0.0f, false);
            person->SetTargetObject(target);
        } else if (!person->HasActions()) {
            person->SetTargetObject(nullptr);
            // The person revealed by OnGangsterFound is exempt, so he stays visible and selectable
            // until OnFightEnded or the next reveal.
            if (person->GetID() != mRevealedPersonId) {
                person->Hide();
                SetSelectable(person, false);
            }
        }
    }
}

EPerson* EMission2013_03::FindNearestCivilWorker(EPerson* attacker, PersonRoleGangster* role) {
    EPerson* nearest = nullptr;
    float best = 1e30f;
    for (int32_t id : mCivilWorkerIds) {
        auto* worker = Resolve<EPerson>(id);
        if (!Unhurt(worker) || worker->mPhysicsActive) continue;
        // The worker already targeted counts as distance 0, so he is kept as long as he is fit to
        // be chosen. With him 80 units away and another at 10, the comparison is 0 against 10 and
        // the target does not change.
        const float distance = id == role->mTargetId ? 0.0f : attacker->GetDistanceTo(worker);
        if (distance < best) {
            best = distance;
            nearest = worker;
        }
    }
    return nearest;
}

// Drives the open attack on the civil workers. Attackers still walking are skipped before
// IsAttackerReady is called, so their wait time starts to grow only at the end of the path.
void EMission2013_03::UpdateAttack() {
    for (size_t i = 0; i < mAttackers.size(); ++i) {
        // One without a path of his own stands where his walk would end.
        if (!mAttackers[i].mAtPathEnd && mAttackers[i].mPathId >= 0) continue;
        EPerson* person = IsAttackerReady(i);
        if (!person) continue;
        auto* role = dynamic_cast<PersonRoleGangster*>(person->GetRole());
        if (!role || person->HasActions()) continue;
        EPerson* target = FindNearestCivilWorker(person, role);
        if (!target) {
            // The wait time is not reset here, so the search is repeated on the next step.
            person->SetTargetObject(nullptr);
            continue;
        }
        mAttackers[i].mWaitTime = 0.0f;
        if (Armed(person)) {
            // An armed attacker closes in before shooting, while an unarmed one draws and shoots
            // from where he stands.
            person->MoveToObject(kPushInterrupt, target, 24, 0.0f, 50.0f, 200.0f);
            person->PushActionShoot(0, target);
            role->mShootCooldown = 3.0f;
        } else {
            EquipWeapon(person);
            person->PushActionShoot(0, target);
            role->mShootCooldown = 4.0f;
        }
        person->PushActionWait(0, 2.0f);
        person->PlayIdleAnimation();
        person->SetPath(nullptr, true, 0.0f, false);
        person->SetTargetObject(target);
    }
}

// Brings one person into the open with his weapon drawn, when he is idle, and sends him along the
// path in his record. Null, injured, held or vehicle-borne persons are refused, so callers may
// pass on unchecked results. A person without a record keeps the path he has.
void EMission2013_03::ActivateAttacker(EPerson* person) {
    if (!person || person->mLifeState >= EPerson::kInjured || IsInsideVehicle(person) ||
        person->mHolderId >= 0)
        return;
    person->Show();
    person->RemoveFlags(kHiddenAtLoad);
    SetSelectable(person, false);
    if (const AttackerRecord* record = FindAttacker(person->GetID())) {
        EScene* scene = GetScene();
        // The cast of a null result stays null, so an unknown path id leaves him without a path.
        auto* path = scene ? dynamic_cast<EPath*>(scene->FindPath(record->mPathId)) : nullptr;
        person->SetPath(path, true, 0.0f, false);
    }
    EquipWeapon(person);
    person->SetBehaviour(12);
}

// With a person, only that one is activated and mAttackStarted stays false, so the general attack
// can still follow. With null, all remaining attackers are activated, and later calls return at
// once.
void EMission2013_03::StartAttack(EPerson* person) {
    if (mAttackStarted) return;
    if (person) {
        ActivateAttacker(person);
        return;
    }
    // Looked up first: activating one must not change whom the others are.
    std::vector<int32_t> ids;
    for (const AttackerRecord& record : mAttackers) ids.push_back(record.mPersonId);
    for (int32_t id : ids) ActivateAttacker(Resolve<EPerson>(id));
    mAttackStarted = true;
    PlayHintVoice(u"M03_sw2013_hint07");
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    AddProgress(20);
}

// Silences the attack music when no attacker is left who is unhurt, unheld and outside a vehicle;
// an empty list counts as that too. In the convoy phase the level is left alone.
void EMission2013_03::CheckAttackMusic() {
    if (mConvoyPhase) return;
    for (const AttackerRecord& record : mAttackers) {
        auto* person = Resolve<EPerson>(record.mPersonId);
        if (person && !IsInsideVehicle(person) && Unhurt(person) && person->mHolderId < 0 &&
            !person->IsSeatedInVehicle())
            return;
    }
    GetMissionScriptDisplay()->SetMusicLevel(0.0f);
}

// --- Hooks -----------------------------------------------------------------------------

int EMission2013_03::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || !info) return 0;
    if (std::strcmp(action, "EActionSetStunned") == 0) {
        auto* person = dynamic_cast<EPerson*>(info->Owner);
        if (person && !mAttackStarted && FindAttacker(person->GetID())) {
            // Hiding is not done here but asked for through a tag, which OnActionTag receives and
            // checks against the state at that moment. This push allows physics, unlike the weapon
            // pushes above.
            PushActionWith<EActionTag>(*person, kPushInterrupt, PushPhysics::kAllow,
                                       [&](EActionTag& tag) { return tag.Init(person, "becomeHidden"); });
        }
    } else if (std::strcmp(action, "EActionUnlinkPerson") == 0) {
        ActivateAttacker(Resolve<EPerson>(info->Data0.GetInt()));
    }
    return 0;
}

int EMission2013_03::OnActionTag(EGenericObject* owner, const char* tag) {
    if (tag && std::strcmp(tag, "startwheelanimation") == 0) {
        PlayWheelAction();
        return 1;
    }
    auto* person = dynamic_cast<EPerson*>(owner);
    if (!person || !tag || std::strcmp(tag, "becomeHidden") != 0) return 1;
    // The tag may arrive while he is stunned again or shooting, and he must not vanish in the
    // middle of either.
    if (person->HasAction("EActionSetStunned") || person->HasAction("EActionShoot")) return 1;
    if (Unhurt(person) && !person->IsSeatedInVehicle() && !IsInsideVehicle(person) && !mAttackStarted &&
        person->GetID() != mRevealedPersonId)
        person->Hide();
    return 1;
}

void EMission2013_03::OnGangsterFound(EPerson* person) {
    // Finding the same person again changes nothing, so the hint is not repeated. Finding another
    // one moves the exemption from hiding to him, as there is a single revealed id.
    if (!person || person->GetID() == mRevealedPersonId) return;
    mRevealedPersonId = person->GetID();
    PlayHintVoice(u"M03_sw2013_hint06");
    mDroneRevealed = true;
    SetSelectable(person, true);
}

void EMission2013_03::OnFightEnded() {
    // With no id to exempt him, the next update of the lurking attackers may hide the person
    // again.
    mRevealedPersonId = -1;
}

bool EMission2013_03::MayRoleTarget(EPerson* person) {
    if (!person) return false;
    const int32_t role = person->GetRoleType();
    if (role == EPerson::kRoleSquad) return true;
    // Ordinary civilians are refused; of that role only the civil workers may be targeted.
    return role == EPerson::kRoleCivilian && IsCivilWorker(person);
}

void EMission2013_03::OnTransportAdded(EVehicle* /*vehicle*/, EGenericObject* object) {
    if (!object) return;
    CheckAttackMusic();
    const int32_t id = object->GetID();
    if (FindAttacker(id)) {
        if (auto* person = dynamic_cast<EPerson*>(object)) person->SetBehaviour(1);
        // Erased before StartAttack below copies the ids, so an arrested attacker is not activated
        // again. It also keeps the count right: a second call for the same person finds no record.
        mAttackers.erase(std::remove_if(mAttackers.begin(), mAttackers.end(),
                                        [&](const AttackerRecord& r) { return r.mPersonId == id; }),
                         mAttackers.end());
        ++mObjective02Count;
        if (mObjective02Count >= mAttackersToStop && !mAttackStarted) StartAttack(nullptr);
        // More than 3 means the fourth arrest, which matches the count of 4 given to the objective
        // in BeginSecondPhase.
        if (mObjective02Count > 3 && !mConvoyShown) StartRocketApproach();
        return;
    }
    // Reached only by those who have no attacker record, since that branch returns above.
    if (id == mRocketScene.mShooterId) {
        mShooterArrested = true;
        GetObjectives().SetDone(BLString("MX03_OBJECTIVE_06"), true);
    }
}
