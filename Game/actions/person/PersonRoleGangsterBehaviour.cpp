// What a gangster does by itself each step: it scans for targets and shoots, guards its
// hostages, throws stones or molotov cocktails, picks fist fights or poses as a civilian
// until found out, and it scares the civilians that come near.

#include "Game/persons/PersonRoleGangster.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/os/random.h"

#include <cmath>
#include <vector>

namespace {

float GangDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Yields 0 when there is no game state, so a cooldown lowered by this value simply stands still.
float GangStepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// The actors the grid lists around the person, copied: the steps query again.
std::vector<Actor*> GangAround(EPerson* p, float margin, uint32_t mask) {
    std::vector<Actor*> found;
    EScene* scene = GetScene();
    if (!scene) return found;
    ESceneGrid& grid = scene->GetGrid();
    // Without a scene or a grid hit the list stays empty, so callers loop over nothing and need no
    // check of their own.
    if (!grid.FindActorsNearActor(p, margin, mask)) return found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (Actor* a = grid.GetResult(i); a && a != p) found.push_back(a);
    return found;
}

// PassesScan accepts a vehicle with one of these codes only if it is the preferred target or its
// kind reports that it is on the ground.
bool GangIsHelicopter(int32_t code) {
    return code == 16 || code == 22 || code == 29 || code == 102 || code == 301;
}

// Only scans A and D use this test, and there the preferred target is exempt. The other scans that
// take vehicles ask IsDrone instead and make no exception.
bool GangIsDroneCode(int32_t code) {
    return code == 303 || code == 411;
}

// The role type has to be checked before the cast, since static_cast does not verify what GetRole
// returns. A null person counts as no hostage.
bool GangIsHostage(EPerson* q) {
    return q && q->GetRoleType() == EPerson::kRoleCivilian &&
           static_cast<PersonRoleCivilian*>(q->GetRole())->GetBehaviour() == PersonRoleCivilian::kHostage;
}

bool GangIsPolice(EPerson* q) {
    return q && q->GetRoleType() == EPerson::kRoleSquad &&
           static_cast<PersonRoleSquad*>(q->GetRole())->mSquadType == 2;
}

const char* GangAnimation(const EPerson* q) {
    return q->mCurrentAnimation ? q->mCurrentAnimation->mName.GetText() : "";
}

// Several things can run as an EActionNOP, so the action name alone does not identify one; the
// text in its parameter tells them apart.
bool GangRunningNop(const EPerson* p, const char* text) {
    EAction* current = p->GetCurrentAction();
    return current && p->IsCurrentAction("EActionNOP") && current->mParameter == text;
}

// A target in reach for the shooting scans: alive, no physics, and (persons) in the same
// open house.
// A hidden person (in a car, off the map) has no place on the router's grid, so no walk
// along a path: he takes up his path again once he shows.
bool GangMayWalkPath(const EPerson* p) {
    return !p->mHidden;
}

// distance is written only once the object has passed the null and physics tests, so a caller must
// initialise it. A distance equal to reach still passes. Anything that is neither a person nor a
// vehicle is refused.
bool GangUsable(EPerson* self, Actor* a, float reach, float& distance) {
    auto* object = a ? a->AsGameObject() : nullptr;
    if (!object || object->mPhysicsActive) return false;
    distance = GangDistance(object->mPosition, self->mPosition);
    if (distance > reach) return false;
    if (EPerson* q = Actor::AsPerson(a)) {
        if (q->mLifeState != EPerson::kHealthy) return false;
        // The comparison also holds when neither is in a house, which is what lets two persons
        // outdoors match. One inside and one outside never do.
        return q->GetContainingHouse() == self->GetContainingHouse();
    }
    if (EVehicle* v = Actor::AsVehicle(a)) {
        // From inside a house no vehicle can be a target, wherever it stands.
        if (self->GetContainingHouse() || v->mWreck || v->mSmoking) return false;
        return true;
    }
    return false;
}

} // namespace

// The value 0x100000 counts as a weapon only under kAttackActionForce. With any other behaviour
// the same equipment reads as unarmed, and the shooting methods then queue an equip action first.
bool PersonRoleGangster::IsArmed() const {
    if (!mPerson) return false;
    const int32_t e = mPerson->mEquipment;
    return e == 64 || e == 128 || (mBehaviour == kAttackActionForce && e == 0x100000);
}

// Looks the path up in the scene and sets it as an object. The flee request is dropped first, so
// it is gone even when a hidden person or an unknown path name means that no path is set.
void PersonRoleGangster::WalkOn() {
    mFleeRequested = false;
    EPerson* p = mPerson;
    EScene* scene = GetScene();
    if (!GangMayWalkPath(p)) return;
    const BLWString& name = mFleeing ? p->mEscapePathName : p->mStandardPathName;
    Actor* path = scene && !name.IsEmpty() ? scene->FindPathByNameW(name.GetText()) : nullptr;
    // The name may belong to an actor that is no path; the cast then gives null and the present
    // path is left alone.
    if (auto* found = dynamic_cast<EPath*>(path)) p->SetPath(found, true, 0.0f, false);
}

// Unlike WalkOn this leaves mFleeRequested untouched and does nothing while actions are queued, so
// it can be called after every scan that finds no target.
void PersonRoleGangster::FollowOwnPath() {
    EPerson* p = mPerson;
    if (p->HasActions() || !GangMayWalkPath(p)) return;
    const BLWString& name = mFleeing ? p->mEscapePathName : p->mStandardPathName;
    if (!name.IsEmpty()) p->SetPathByNameW(name.GetText(), true, 0.0f);
}

// ---- the step ----------------------------------------------------------------------------

void PersonRoleGangster::Update() {
    EPerson* p = mPerson;
    // A person who is hurt, transported, in a vehicle, blocked or moved by physics skips the whole
    // step. His shoot cooldown does not run down in that time either, because AttackScan is what
    // lowers it.
    if (!p || p->mLifeState != EPerson::kHealthy || p->mTransportVehicleId >= 0 || p->mInVehicle ||
        p->mTimedBlock || p->mPhysicsActive)
        return;
    // Read before the switch and not refreshed. If AttackScan clears a blocked shot and finds no
    // new target, idle is still false, so WalkOn waits for a later step although the action list
    // is empty by then.
    const bool idle = !p->HasActions();
    switch (mBehaviour) {
        case kAttackAll:
        case kAttackActionForce:
        case kAttackSquadSmart:
        case kAttackAllSmart:
        case kAttackAllPersons:
        case kAttackPersonsNoGangster: {
            // Indexed by the behaviour's number, so the letters must move along if the enum is
            // renumbered. The zeros fill the places of behaviours that do not reach this case;
            // PassesScan would refuse every person for such a letter.
            static constexpr char kScans[] = {'A', 'B', 0, 0, 0, 0, 0, 0, 'E', 0, 'D', 'F', 'G'};
            if (!AttackScan(kScans[mBehaviour]) && idle) WalkOn();
            break;
        }
        case kGuardPassage:
            // Scan C does not call FollowOwnPath on failure, so the path is taken up here, and
            // only when idle. It is the standard path even while mFleeing is set.
            if (!AttackScan('C') && idle) {
                mFleeRequested = false;
                if (!p->mStandardPathName.IsEmpty() && GangMayWalkPath(p))
                    p->SetPathByNameW(p->mStandardPathName.GetText(), true, 0.0f);
            }
            break;
        case kGuardHostage:
            if (!GuardHostages() && idle) mFleeRequested = false;
            break;
        case kCivilArmed:
            if (!CivilArmedStep() && idle) mFleeRequested = false;
            break;
        case kCivilUnarmed:
            if (idle)
                TakeFleeRequest();
            else
                FleeIfRequested();
            break;
        case kThrowStones:
        case kThrowMolotov:
            if (!ThrowStep(mBehaviour == kThrowMolotov) && idle) mFleeRequested = false;
            break;
        case kFistfight:
            if (!FistFightStep() && idle) mFleeRequested = false;
            break;
        case kMaxBehaviour: // 14: back to normal
            if (idle && !p->mStandardPathName.IsEmpty() && GangMayWalkPath(p))
                p->SetPathByName(p->mStandardPathName.ToNarrow().GetText(), true, 0.0f);
            p->mFleeStrength = 0.0f;
            mFleeing = false;
            // The second danger record exists only once the list has grown to two entries, hence
            // the size test before it is reset.
            if (p->mDangerRecords.size() >= 2) p->mDangerRecords[1].mStrength = 0.0f;
            break;
        default: break; // 13 "Do Nothing"
    }
    // Comes after the switch so that a path set during this very step is already taken into
    // account.
    if (mFleeing && p->mPath) UseWaitingPoints(5);
    ScareCivilians();
}

// Hostages are left out, and so is everyone while the gangster poses as a civilian. The range is
// held in units of 50: a value of 10 reaches 500.
void PersonRoleGangster::ScareCivilians() {
    EPerson* p = mPerson;
    if (!mScaresCivilians || mBehaviour == kCivilArmed || mBehaviour == kCivilUnarmed ||
        mCivilsFleeRange <= 0.0f)
        return;
    const float range = mCivilsFleeRange * 50.0f;
    for (Actor* a : GangAround(p, range, kActorPerson)) {
        EPerson* q = Actor::AsPerson(a);
        if (!q || q->GetRoleType() != EPerson::kRoleCivilian || GangIsHostage(q)) continue;
        const float d = GangDistance(q->mPosition, p->mPosition);
        if (d > range) continue;
        // The strength is the distance as a percentage of the range, so it grows with distance:
        // with a range of 500, a civilian at 125 gets 25 and one at the edge gets 100. The early
        // return on a range of zero or less also keeps this division valid.
        q->ReactToDanger(11, d * 100.0f / range, p);
    }
}

// ---- attack scans ------------------------------------------------------------------------

bool PersonRoleGangster::BusyForScan(char scan) {
    EPerson* p = mPerson;
    if (p->IsCurrentAction("EActionSwitchAnim") || p->IsCurrentAction("EActionEquipWeapon") ||
        GangRunningNop(p, "fistfight"))
        return true;
    // For an attack scan a running shot blocks only until the cooldown is used up, after which a
    // target may be picked again. GuardHostages (H) never lowers the cooldown, so there the shot
    // blocks for as long as it runs.
    if (p->IsCurrentAction("EActionShoot") && (mShootCooldown > 0.0f || scan == 'H')) return true;
    if ((scan == 'A' || scan == 'B' || scan == 'C' || scan == 'H') && p->mTimedBlock) return true;
    if (scan == 'B' && (p->IsCurrentAction("EActionTurnTo") || p->IsCurrentAction("EActionThrowMolotov")))
        return true;
    return false;
}

// Decides whether the scan accepts the actor and sets the value FindScanTarget ranks by. That is
// the real distance, or 0 for most preferred targets so that they beat everything nearer. The
// reach is 10 short of the full range: a shoot range of 10 gives 490.
bool PersonRoleGangster::PassesScan(char scan, Actor* a, float& distance) {
    EPerson* self = mPerson;
    if (!GangUsable(self, a, mShootRange * 50.0f - 10.0f, distance)) return false;
    auto* object = a->AsGameObject();
    // A negative mTargetId means that no target is preferred; without the first test an actor with
    // a negative id could match it.
    const bool preferred = mTargetId >= 0 && a->mID == mTargetId;
    if (EPerson* q = Actor::AsPerson(a)) {
        const int32_t role = q->GetRoleType();
        switch (scan) {
            case 'A':
                // Scan A asks only for sight. It needs neither CanAttack nor a clear line of fire,
                // unlike the scans below.
                if (!preferred && role != EPerson::kRoleSquad && role != EPerson::kRoleCivilian) return false;
                if (!CanSee(object)) return false;
                break;
            case 'B':
            case 'C':
            case 'E':
                if (!preferred && role != EPerson::kRoleSquad) return false;
                if (!CanSee(object) || !CanAttack(object)) return false;
                // TraceShot has to return the target itself; any other object, or none, means that
                // the shot would not arrive.
                if (scan == 'E' && TraceShot(self, object) != object) return false;
                break;
            case 'D':
                // Under scan D a person is a target only if he is the preferred one, so without an
                // mTargetId this scan can pick vehicles only.
                if (!preferred || !CanSee(object) || !CanAttack(object) || TraceShot(self, object) != object)
                    return false;
                break;
            case 'F':
                // With an mTargetId set, scan F takes that person and nobody else. Without one it
                // takes any role but animals, other gangsters included.
                if (role == EPerson::kRoleAnimal || (mTargetId >= 0 && !preferred)) return false;
                if (!CanSee(object) || !CanAttack(object) || TraceShot(self, object) != object) return false;
                break;
            case 'G': {
                // This comes before any look at preferred, so under scan G even a gangster named
                // by mTargetId is refused. The running mission can veto further persons.
                if (role == EPerson::kRoleGangster) return false;
                if (EMission* mission = GetRunningMission(); mission && !mission->MayRoleTarget(q))
                    return false;
                Actor* hit = nullptr;
                // Scan G does not use CanSee; it tests the straight line between the two bounds
                // centres instead and refuses on any hit. The two persons themselves are passed
                // along with the query.
                if (ERouteFinder::Get().FindFirstHit(self->mBoundsCentre, q->mBoundsCentre, 0, 0, 0xFFFFFFFFu,
                                                     &hit, nullptr, self, q))
                    return false;
                if (!CanAttack(object) || TraceShot(self, object) != object) return false;
                break;
            }
            default: return false;
        }
        if (preferred) distance = 0.0f;
        return true;
    }
    EVehicle* v = Actor::AsVehicle(a);
    if (!v || scan == 'F' || scan == 'G') return false;
    const int32_t code = v->GetVehicleType();
    if (GangIsHelicopter(code) && !preferred && !(v->GetKind() && v->GetKind()->IsOnGround())) return false;
    if (scan == 'A' || scan == 'D') {
        if (GangIsDroneCode(code) && !preferred) return false;
    } else {
        // No exception for the preferred target here: scans B, C and E refuse a civil vehicle or
        // drone even if mTargetId names it.
        if (v->IsCivilVehicle() || v->IsDrone()) return false;
        // Scan B leaves vehicles nearer than 250 alone, while persons at that distance remain
        // targets.
        if (scan == 'B' && distance < 250.0f) return false;
    }
    if (!CanSee(object)) return false;
    if ((scan == 'D' || scan == 'E') && TraceShot(self, object) != object) return false;
    // Under B and C a preferred vehicle keeps its real distance and competes with the others,
    // although a preferred person gets 0 under the same scans.
    if (preferred && scan != 'B' && scan != 'C') distance = 0.0f;
    return true;
}

// The lowest ranking value wins and a tie keeps the actor listed first. A squad member at 200
// loses to a preferred person at 400, since the latter ranks as 0. Returns null when nothing
// passes.
EGenericObject* PersonRoleGangster::FindScanTarget(char scan) {
    const uint32_t mask = (scan == 'F' || scan == 'G') ? kActorPerson : (kActorPerson | kActorVehicle);
    EGenericObject* best = nullptr;
    float bestDistance = 1e30f;
    for (Actor* a : GangAround(mPerson, mShootRange * 50.0f, mask)) {
        float d = 0.0f;
        if (!PassesScan(scan, a, d) || d >= bestDistance) continue;
        best = a->AsGameObject();
        bestDistance = d;
    }
    return best;
}

// An unarmed gangster has to draw before he can fire, so the equip action goes in ahead of the
// shot and the cooldown is 4 instead of 3. With a step time of 0.5, a cooldown of 3 keeps
// BusyForScan blocking for five scans and lets the sixth through.
void PersonRoleGangster::ShootAt(EGenericObject* target) {
    EPerson* p = mPerson;
    if (IsArmed()) {
        p->PushActionShoot(4, target);
        mShootCooldown = 3.0f;
    } else {
        p->PushActionEquipWeapon(4, true);
        p->PushActionShoot(0, target);
        mShootCooldown = 4.0f;
    }
    p->PushActionWait(0, 2.0f);
}

// Returns true while busy or when a shot has been queued, and false when there is nothing to shoot
// at, which lets Update send the person on his way.
bool PersonRoleGangster::AttackScan(char scan) {
    EPerson* p = mPerson;
    // Lowered before the busy test, or it would never run down during a shot. It may go below
    // zero, which does no harm as ShootAt sets it anew.
    mShootCooldown -= GangStepTime();
    if (BusyForScan(scan)) return true;
    EScene* scene = GetScene();
    if (scan == 'D' || scan == 'E' || scan == 'F' || scan == 'G') {
        if (p->IsCurrentAction("EActionShoot") && mShootCooldown <= 0.0f && scene) {
            auto* target = p->mTargetObjectId >= 0
                               ? dynamic_cast<EGenericObject*>(scene->FindObject(p->mTargetObjectId))
                               : nullptr;
            // For scans D to G something may have moved into the line of fire since the shot was
            // queued. The shot is then dropped, and the search below can choose another target in
            // the same call.
            if (target && TraceShot(p, target) != target) {
                p->ClearActions();
                mShootCooldown = 0.0f;
            }
        }
    }
    // Only scan B deals with a led hostage; for the other letters this stays null and the
    // animation steps below are skipped.
    EPerson* hostage =
        scan == 'B' ? Actor::AsPerson(scene ? scene->FindObject(p->mLedObjectId) : nullptr) : nullptr;
    EGenericObject* target = FindScanTarget(scan);
    if (!target) {
        p->SetTargetObject(nullptr);
        // Only a kneeling hostage is told to get up; one that is still on the way down is left as
        // he is.
        if (hostage && BLString(GangAnimation(hostage)) == "hostage_kneel")
            hostage->PlayAnimation(BLString("hostage_up"), false, true, false);
        // The guard of a passage is sent back to his path by Update, and only when he was idle.
        if (scan != 'C') FollowOwnPath();
        return false;
    }
    if (hostage) {
        const BLString playing(GangAnimation(hostage));
        // Each scan that finds a target moves the hostage one stage on: from any other pose to
        // hostage_down, from there to hostage_kneel, and then null, so that he stays kneeling and
        // the animation is not restarted.
        const char* next = playing == "hostage_down"    ? "hostage_kneel"
                           : playing != "hostage_kneel" ? "hostage_down"
                                                        : nullptr;
        if (next) hostage->PlayAnimation(BLString(next), false, true, false);
    }
    ShootAt(target);
    // B and C keep their path while shooting. The other scans give it up, and FollowOwnPath or
    // WalkOn must set it again once no target is left.
    if (scan != 'B' && scan != 'C') {
        p->PlayIdleAnimation();
        p->SetPath(nullptr, true, 0.0f, false);
    }
    p->SetTargetObject(target);
    return true;
}

// ---- hostages ----------------------------------------------------------------------------

bool PersonRoleGangster::GuardHostages() {
    EPerson* p = mPerson;
    if (BusyForScan('H')) return true;
    const float reach = mShootRange * 50.0f - 10.0f;
    std::vector<EPerson*> hostages;
    EPerson* police = nullptr;
    float policeDistance = 1e30f;
    for (Actor* a : GangAround(p, mShootRange * 50.0f, kActorPerson)) {
        float d = 0.0f;
        if (!GangUsable(p, a, reach, d)) continue;
        EPerson* q = Actor::AsPerson(a);
        if (!q) continue;
        // Sorted out before the preferred test, so a hostage is never taken for the opponent, even
        // if mTargetId names him.
        if (GangIsHostage(q)) {
            hostages.push_back(q);
            continue;
        }
        const bool preferred = mTargetId >= 0 && q->mID == mTargetId;
        if (!preferred && !GangIsPolice(q)) continue;
        if (!CanAttack(q) || !CanSee(q)) continue;
        // A preferred person ranks as 0, which also makes him count as being right beside the
        // gangster in the range tests below.
        if (preferred) d = 0.0f;
        if (d >= policeDistance) continue;
        police = q;
        policeDistance = d;
    }
    p->SetTargetObject(nullptr);
    if (!hostages.empty()) {
        if (!police) return false;
        if (mReactionRange * 50.0f > policeDistance && policeDistance > mShootRange * 50.0f)
            return NotifyMissionOnce();
        if (policeDistance < mShootRange * 50.0f) {
            ShootHostageNear(hostages);
            return true;
        }
        return false;
    }
    if (!police) {
        p->Flee();
        return true;
    }
    if (!IsArmed()) {
        // Only the weapon is drawn in this step. BusyForScan holds further steps back while that
        // action runs, and the shot follows when the gangster is found armed.
        p->PushActionEquipWeapon(4, true);
    } else {
        p->PushActionShoot(4, police);
        p->PushActionWait(0, 2.0f);
        p->SetTargetObject(police);
    }
    return true;
}

// Takes the first hostage in list order that is still usable, not the nearest, and shoots at one
// per call. An unarmed gangster only draws his weapon and leaves the shooting to a later step.
void PersonRoleGangster::ShootHostageNear(const std::vector<EPerson*>& hostages) {
    EPerson* p = mPerson;
    if (!IsArmed()) {
        p->PushActionEquipWeapon(4, true);
        return;
    }
    const float reach = mShootRange * 50.0f - 10.0f;
    for (EPerson* q : hostages) {
        if (q->mLifeState != EPerson::kHealthy || q->mPhysicsActive) continue;
        if (GangDistance(q->mPosition, p->mPosition) > reach) continue;
        p->PushActionShoot(0, q);
        p->PushActionWait(0, 2.0f);
        p->SetTargetObject(q);
        return;
    }
    p->SetTargetObject(nullptr);
}

// Queues a shot and a wait for every usable hostage in one go, so the target object ends up as the
// last one handled. The range argument does not limit the search, which depends on mShootRange; it
// is passed on with each shot.
void PersonRoleGangster::ExecuteHostages(float range) {
    EPerson* p = mPerson;
    if (!p) return;
    if (!IsArmed() && !p->mPhysicsActive) p->PushActionEquipWeapon(4, true);
    const float reach = mShootRange * 50.0f - 10.0f;
    bool any = false;
    for (Actor* a : GangAround(p, mShootRange * 50.0f, kActorPerson)) {
        float d = 0.0f;
        EPerson* q = Actor::AsPerson(a);
        if (!GangIsHostage(q) || !GangUsable(p, a, reach, d)) continue;
        p->PushActionShootWithPower(0, q, range);
        p->PushActionWait(0, 2.0f);
        p->SetTargetObject(q);
        any = true;
    }
    if (!any) p->SetTargetObject(nullptr);
}

// ---- civilian poses, fights and throws -----------------------------------------------------

bool PersonRoleGangster::CivilArmedStep() {
    EPerson* p = mPerson;
    if (p->IsCurrentAction("EActionEquipWeapon") || p->IsCurrentAction("EActionShoot") ||
        p->IsCurrentAction("EActionNOP"))
        return true;
    if (mFleeRequested) p->Flee();
    return false;
}

bool PersonRoleGangster::FistFightStep() {
    EPerson* p = mPerson;
    if (p->mDangerReactionState != 0) return true;
    // Any of these means that an approach or a fight is already under way; without the test each
    // step would queue another one on top.
    for (const char* busy : {"EActionSwitchAnim", "EActionTurnTo", "EActionDrop", "EActionMove",
                             "EActionFightPerson", "EActionFindPath"})
        if (p->IsCurrentAction(busy)) return true;
    if (p->mTimedBlock || GangRunningNop(p, "fistfight")) return true;
    float reach = 750.0f;
    // A role range of -1 means that the mission sets none, and 750 stays in force. A mission range
    // of 300 narrows the search to 300.
    if (EMission* mission = GetRunningMission(); mission && mission->GetRoleRange() != -1.0f)
        reach = mission->GetRoleRange();
    EPerson* target = nullptr;
    float best = 750.0f; // a target must be nearer than this whatever the mission's reach
    for (Actor* a : GangAround(p, reach, kActorPerson)) {
        EPerson* q = Actor::AsPerson(a);
        if (!q || q->mLifeState != EPerson::kHealthy || q->mPhysicsActive || q->mInDeepWater) continue;
        const bool preferred = mTargetId >= 0 && q->mID == mTargetId;
        if (!preferred && q->GetRoleType() != EPerson::kRoleSquad) continue;
        float d = GangDistance(q->mPosition, p->mPosition);
        if (d > reach || !CanSee(q)) continue;
        // Set only after the reach test, so preference decides between candidates but does not
        // extend how far he looks.
        if (preferred) d = 0.0f;
        if (d >= best) continue;
        target = q;
        best = d;
    }
    p->SetTargetObject(target);
    if (!target) return false;
    // The blow needs contact: beyond 50 he first walks towards the target, and a later step, once
    // the move has ended, starts the fight.
    if (GangDistance(target->mPosition, p->mPosition) > 50.0f)
        p->MoveToObject(4, target, 36, 0.0f, 50.0f, 200.0f);
    else
        p->PushActionFightPerson(4, target, true);
    return true;
}

// Unlike the attack scans this does not choose one target. It queues a turn, a throw and a wait
// for each object that qualifies, until the preferred one has been handled. Molotov cocktails go
// at vehicles only, stones at persons too.
bool PersonRoleGangster::ThrowStep(bool molotov) {
    EPerson* p = mPerson;
    if (p->mDangerReactionState != 0) return true;
    // The wait queued after each throw is part of this list, so it is what spaces the rounds
    // apart.
    for (const char* busy : {"EActionSwitchAnim", molotov ? "EActionThrowMolotov" : "EActionThrowStone",
                             "EActionTurnTo", "EActionDrop", "EActionWait"})
        if (p->IsCurrentAction(busy)) return true;
    if (GangRunningNop(p, "fistfight")) return true;
    bool treated = false;
    for (Actor* a : GangAround(p, 750.0f, molotov ? kActorVehicle : (kActorPerson | kActorVehicle))) {
        auto* object = a->AsGameObject();
        if (!object || GangDistance(object->mPosition, p->mPosition) > 750.0f || !CanSee(object)) continue;
        const bool preferred = mTargetId >= 0 && a->mID == mTargetId;
        EPerson* q = Actor::AsPerson(a);
        EVehicle* v = Actor::AsVehicle(a);
        if (q) {
            if (molotov || q->mLifeState != EPerson::kHealthy || q->mPhysicsActive) continue;
            if (!preferred && q->GetRoleType() != EPerson::kRoleSquad) continue;
        } else if (v) {
            // A civil vehicle is spared unless it is the preferred target; wrecks and drones are
            // skipped even then.
            if (v->mWreck || v->IsDrone() || (v->IsCivilVehicle() && !preferred)) continue;
        } else {
            continue;
        }
        p->PushActionTurnToObject(4, object, 0.0f);
        const VisVector_cl& at = object->mPosition;
        if (molotov)
            p->PushActionThrowMolotov(0, at, 4000.0f);
        else
            p->PushActionThrowStone(0, at.x, at.y, at.z, mThrowRange);
        // The remainder adds 0 to 3, so waits range from 4 to 7 and gangsters do not throw in step
        // with each other.
        p->PushActionWait(0, float(4 + os::rand() % 4));
        p->SetTargetObject(object);
        // The effect of a stone is applied now, as the throw is queued, and not when the stone
        // lands. For a molotov cocktail nothing is applied to the vehicle here.
        if (q) q->Injure(0, 10.0f, -1, true);
        if (v && !molotov) v->ChangeHealth(50.0f, 0);
        treated = true;
        if (preferred) break;
    }
    if (!treated) p->SetTargetObject(nullptr);
    return treated;
}

// ---- being talked to and shot at ---------------------------------------------------------

bool PersonRoleGangster::OnTalkedTo(EGenericObject* speaker) {
    EPerson* p = mPerson;
    if (p && mBehaviour == kCivilArmed && speaker) {
        if (IsArmed() && !p->mPhysicsActive) {
            p->PushActionShoot(4, speaker);
        } else {
            if (!p->mPhysicsActive) p->PushActionEquipWeapon(4, true);
            p->PushActionShoot(0, speaker);
        }
        p->PushActionWait(0, 2.0f);
    }
    mFleeRequested = true;
    return true;
}

bool PersonRoleGangster::OnShotAt(EGenericObject* shooter) {
    EPerson* p = mPerson;
    EPerson* from = Actor::AsPerson(shooter);
    // Shots from anyone but a squad member are ignored altogether: they set no flee request
    // either.
    if (!p || !from || from->GetRoleType() != EPerson::kRoleSquad) return true;
    // A pending flee request counts as unable to answer, so a burst of shots queues one reply
    // instead of one per bullet. Later shots at most make him turn to a shooter he cannot see.
    const bool cannotAnswer = mBehaviour != kCivilArmed || mFleeRequested ||
                              p->mLifeState != EPerson::kHealthy || p->mTransportVehicleId >= 0 ||
                              p->mInVehicle || p->mTimedBlock || p->mPhysicsActive;
    if (cannotAnswer) {
        if (!CanSee(shooter) && !p->mPhysicsActive) p->PushActionTurnToObject(4, shooter, 1.0f);
    } else if (IsArmed()) {
        p->PushActionShoot(4, shooter);
        p->PushActionWait(0, 2.0f);
    } else {
        p->PushActionEquipWeapon(4, true);
        p->PushActionShoot(0, shooter);
        p->PushActionWait(0, 2.0f);
    }
    // Has to follow the test above; set any earlier, it would make even the first shot go
    // unanswered.
    mFleeRequested = true;
    return true;
}
