/*
 * Runs the defenders one step at a time and decides what a shot at or by the tower gunman does.
 * The update methods look around each defender with Near, filter what they find and push actions;
 * the outcome comes back later through the hit callbacks and action tags. A gunman thus shows
 * himself and shoots, and his hit queues the tag that hides him again. Gunmen and guards who are
 * no longer healthy are dropped from the mission's lists, and the scan stops there for that step.
 * The guards' alert and transfer share one list, whose posts the transfer rewrites. The person the
 * drone has found is neither hidden again nor made to attack from hiding.
 */
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/person/Shoot.h"
#include "Game/actions/person/StateChanges.h"
#include "Game/actions/units/Scripted.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/os/random.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m12d {

// These bits go unchanged to the scene grid's query, so they must match the grid's own; Near also
// uses them to choose the scene lists.
constexpr uint32_t kMaskVehicles = 0x08;
constexpr uint32_t kMaskPersons = 0x10;

// Null counts as not healthy. The guards' second loop relies on this, as it passes on the result
// of Resolve without a check of its own.
bool Healthy(const EPerson* person) {
    return person && person->mLifeState == EPerson::kHealthy;
}

// 301 is the header's kSpecialHelicopterType. The drone, 303, is not in the list, so the on-ground
// test never applies to it; callers that must leave it alone pass kDroneType among the skipped
// types.
bool IsHelicopter(int32_t type) {
    return type == 29 || type == 16 || type == 22 || type == 102 || type == 301;
}

// A unit vehicle that can be attacked: working, not a wreck, not civil, not of the types
// skipped, and a helicopter only on the ground (unless it is the named exception).
bool AttackableVehicle(EVehicle* v, std::initializer_list<int32_t> skipped, bool airborneAllowed) {
    if (!v || v->mDefective || v->mWreck || v->IsCivilVehicle()) return false;
    const int32_t type = v->GetVehicleType();
    for (int32_t s : skipped)
        if (type == s) return false;
    // A helicopter whose kind is missing counts as airborne and is refused, unless the caller
    // allows airborne ones.
    if (IsHelicopter(type) && !airborneAllowed && !(v->GetKind() && v->GetKind()->IsOnGround())) return false;
    return true;
}

// Height counts here, unlike in AtPlace: a person on a floor above is farther away than the flat
// map shows.
float Distance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A walk ends near its point, seldom on it (the route finder's free spot, the floor's
// height): one within this reach of his post or home stands there. Tested exactly, a guard
// back from a chase would be sent again every step and a sent one never arrive.
constexpr float kAtPlaceReach = 25.0f;

// Height is ignored and the limit is included: 15 units off in x and 20 in y give exactly 25,
// which still counts as there.
bool AtPlace(const VisVector_cl& at, const VisVector_cl& place) {
    return std::hypot(at.x - place.x, at.y - place.y) <= kAtPlaceReach;
}

// The grid's answer copied out: the hooks of what is then done may query the grid again.
// The square is taken around a point, not the actor's box: a hidden gunman's box is not
// where he hides.
std::vector<Actor*> Near(const VisVector_cl& at, Actor* centre, float radius, uint32_t mask) {
    std::vector<Actor*> found;
    EScene* scene = GetScene();
    if (!scene) return found;
    // A wide square visits more cells of the grid than there are persons and vehicles to
    // test (the dogs' 10000 covers most maps): the scene's own lists answer the same then.
    const float side = 2.0f * radius / ESceneGrid::kCellSize + 1.0f;
    // Compares the cells to visit with the entries to test. If the square came to 21 cells a side,
    // that would be 441 visits, so with 60 persons and vehicles in the scene the lists are walked
    // instead. Only lists named in the mask are counted.
    const float listed = float((mask & kMaskPersons ? scene->mPersons.GetCount() : 0) +
                               (mask & kMaskVehicles ? scene->mVehicles.GetCount() : 0));
    if (side * side > listed) {
        for (auto [kind, list] :
             {std::pair{kMaskPersons, &scene->mPersons}, {kMaskVehicles, &scene->mVehicles}}) {
            if (!(mask & kind)) continue;
            for (auto* n = list->First(); n; n = list->Next(n)) {
                Actor* a = n->value;
                if (!a || a == centre) continue;
                VisVector_cl p;
                a->GetPosition(p);
                // The same square as the grid's, not a circle: an actor in a corner can be up to
                // about 1.41 times the radius away. Callers that need a true range must test the
                // distance themselves.
                if (std::fabs(p.x - at.x) <= radius && std::fabs(p.y - at.y) <= radius) found.push_back(a);
            }
        }
        return found;
    }
    if (!scene->GetGrid().FindActorsInSquare(at.x, at.y, at.z, radius, mask)) return found;
    ESceneGrid& grid = scene->GetGrid();
    // The results live in the grid until its next query, so they are copied before anything else
    // runs.
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (Actor* a = grid.GetResult(i); a && a != centre) found.push_back(a);
    return found;
}

// No action that keeps the person busy as the guards' steps count it.
bool Idle(const EGenericObject* person, std::initializer_list<const char*> actions) {
    for (const char* name : actions)
        if (person->HasAction(name)) return false;
    return true;
}

} // namespace m12d

using namespace m12d;

// The pointer leads into the vector, so it must not be kept across a removal or an insertion.
EMission12::HiddenShooter* EMission12::FindShooter(int32_t personId) {
    for (HiddenShooter& record : mHiddenShooters)
        if (record.mPersonId == personId) return &record;
    return nullptr;
}

void EMission12::RemoveShooter(int32_t personId) {
    mHiddenShooters.erase(std::remove_if(mHiddenShooters.begin(), mHiddenShooters.end(),
                                         [&](const HiddenShooter& r) { return r.mPersonId == personId; }),
                          mHiddenShooters.end());
}

// --- Hidden gunmen -----------------------------------------------------------------------------

void EMission12::UpdateHiddenShooters() {
    const float step = missionkit::StepSeconds();
    for (size_t i = 0; i < mHiddenShooters.size(); ++i) {
        HiddenShooter& record = mHiddenShooters[i];
        record.mTimer += step;
        // The timer is set back only when an attack begins. A gunman who finds no target therefore
        // looks again on every step once the interval has passed.
        if (record.mTimer < mHiddenShooterInterval) continue;
        auto* person = Resolve<EPerson>(record.mPersonId);
        if (!person) continue;
        if (!Healthy(person)) {
            // Erasing shifts the later records down and ends the use of the reference, so the pass
            // stops; the other gunmen carry on at the next step.
            mHiddenShooters.erase(mHiddenShooters.begin() + std::ptrdiff_t(i));
            return;
        }
        auto* role = dynamic_cast<PersonRoleGangster*>(person->GetRole());
        // A gunman still in the open is left alone, so a new attack has to wait until the hide tag
        // has run.
        if (!person->mHidden || person->GetID() == mDroneFoundPersonId || person->IsSeatedInVehicle() ||
            !role)
            continue;
        role->mSpread = 0.00001f;
        // He is shown for the look around and hidden again before he acts: the look is
        // taken from where he stands hidden, so that the show and hide of a look without a
        // target (the common case, every step) leave nothing to do.
        const VisVector_cl where = person->mHidden ? person->mPositionBeforeHide : person->mPosition;
        const auto distance = [&](Actor* other) {
            VisVector_cl at;
            other->GetPosition(at);
            return std::hypot(at.x - where.x, at.y - where.y) - person->GetRadius() - other->GetRadius();
        };
        // Near gives a square of 0.9 times the range, whose corners lie beyond it. With a range of
        // 2000 units the square reaches 1800 along each axis but about 2545 at a corner; this
        // reach of 1990, measured between the actors' edges, cuts the corners off.
        const float reach = MetersToUnits(role->mShootRange) - 10.0f;
        const EOpenHouse* ownHouse = person->GetContainingHouse();
        EGenericObject* best = nullptr;
        float bestValue = 1e30f;
        for (Actor* actor :
             Near(where, person, MetersToUnits(role->mShootRange) * 0.9f, kMaskPersons | kMaskVehicles)) {
            const bool current = actor->GetID() == role->mTargetId;
            float value = 0.0f;
            if (auto* p = dynamic_cast<EPerson*>(actor)) {
                // Both must be in the same house, or both outside, where the two pointers are null
                // and equal. Only squad members are chosen anew, but the present target stays
                // valid whatever his role.
                if (!Healthy(p) || p->IsLocked() || distance(p) > reach ||
                    p->GetContainingHouse() != ownHouse ||
                    (p->GetRoleType() != EPerson::kRoleSquad && !current))
                    continue;
                // Zero makes the present target win over a newcomer at any positive distance, so
                // the gunman doesn't switch between persons.
                value = current ? 0.0f : distance(p);
            } else if (auto* v = dynamic_cast<EVehicle*>(actor)) {
                const float d = distance(v);
                // A gunman inside a house never picks a vehicle, and one nearer than 250 units is
                // passed over. A helicopter that has taken off is kept only if it already was the
                // target.
                if (ownHouse || !AttackableVehicle(v, {kDroneType}, current) || d < 250.0f || d > reach)
                    continue;
                value = d;
            } else {
                continue;
            }
            if (value < bestValue) {
                bestValue = value;
                best = dynamic_cast<EGenericObject*>(actor);
            }
        }
        if (!best) {
            person->SetTargetObject(nullptr);
            continue;
        }
        if (!Healthy(person)) continue;
        record.mTimer = 0.0f;
        person->Show();
        // With a pistol or rifle in hand he shoots at once. Otherwise the weapon is drawn first
        // and the shot queued behind it, and the cooldown is 4 instead of 3.
        if (person->mEquipment == int32_t(equipment::kPistol) ||
            person->mEquipment == int32_t(equipment::kRifle)) {
            PushActionWith<EActionShoot>(*person, 4, PushPhysics::kAllow,
                                         [&](EActionShoot& a) { return a.Init(person, best, -1.0f); });
            role->mShootCooldown = 3.0f;
        } else {
            PushActionWith<EActionEquipWeapon>(*person, 4, PushPhysics::kAllow,
                                               [&](EActionEquipWeapon& a) { return a.Init(person, true); });
            person->PushActionShoot(0, best);
            role->mShootCooldown = 4.0f;
        }
        person->PushActionWait(0, 2.0f);
        person->PlayIdleAnimation();
        person->SetPath(nullptr, true, 0.0f, false);
        person->SetTargetObject(best);
    }
}

// The source is the one who fired, and only a recorded gunman reacts. Clearing his actions drops
// whatever is left of the attack; then one second passes before the tag reaches OnActionTag. The
// tag's text must be the same in both places.
void EMission12::HideAgainAfterHit(EGenericObject* source) {
    if (!source || !FindShooter(source->GetID())) return;
    source->ClearActions();
    source->PushActionWait(4, 1.0f);
    source->PushActionTag(0, "WWbecomeHidden");
}

// Who or what was struck doesn't matter: a hit on a person, a vehicle or an object sends the
// gunman back into hiding alike.
void EMission12::OnPersonHit(EPerson* /*person*/, EGenericObject* source, int /*kind*/) {
    HideAgainAfterHit(source);
}

void EMission12::OnVehicleHit(EVehicle* /*vehicle*/, EGenericObject* source, int /*kind*/) {
    HideAgainAfterHit(source);
}

void EMission12::OnObjectHit(EGenericObject* /*object*/, EGenericObject* source, int /*kind*/) {
    HideAgainAfterHit(source);
}

int EMission12::OnActionTag(EGenericObject* owner, const char* tag) {
    auto* person = dynamic_cast<EPerson*>(owner);
    if (!person || !tag) return 1;
    const std::string text = tag;
    if (text == "WWbecomeHidden") {
        // The state is tested when the tag runs, not when it was queued: in the meantime he may
        // have been stunned, injured, seated in a vehicle or found by the drone, and then he stays
        // visible.
        if (!person->HasAction("EActionSetStunned") && Healthy(person) && !person->IsSeatedInVehicle() &&
            person->GetID() != mDroneFoundPersonId)
            person->Hide();
    } else if (text == "switchAnim") {
        person->PlayAnimation(BLString("curse"), true, false, false);
    } else if (text == "becomeBehaviourAttackSquad") {
        person->SetBehaviour(1);
    }
    return 1;
}

// --- The drone ---------------------------------------------------------------------------------

void EMission12::OnGangsterFound(EPerson* person) {
    if (!person) return;
    // One person is remembered at a time; a later find replaces him, and the earlier one may hide
    // and attack again.
    mDroneFoundPersonId = person->GetID();
    if (!mHint08Given) Hint(mHint08Given, u"HINT_M12_08");
}

void EMission12::OnFightEnded() {
    // From here on the person found is treated like the other gunmen again.
    mDroneFoundPersonId = -1;
    if (!mHint19Given) Hint(mHint19Given, u"HINT_M12_19");
}

// --- Guards ------------------------------------------------------------------------------------

void EMission12::UpdateGuardsAlert() {
    // The best distance runs on through all guards, so the result is one target for the whole
    // group: the one nearest to some guard, not to each.
    float best = 100000.0f;
    EPerson* nearestPerson = nullptr;
    EVehicle* nearestVehicle = nullptr;
    for (size_t i = 0; i < mGuards.size(); ++i) {
        auto* guard = Resolve<EPerson>(mGuards[i].mPersonId);
        if (!guard) continue;
        if (!Healthy(guard)) {
            mGuards.erase(mGuards.begin() + std::ptrdiff_t(i));
            return;
        }
        if (guard->IsSeatedInVehicle()) continue;
        for (Actor* actor :
             Near(guard->mPosition, guard, mGuardReactionRange, kMaskPersons | kMaskVehicles)) {
            if (auto* p = dynamic_cast<EPerson*>(actor)) {
                const float d = Distance3(guard->mPosition, p->mPosition);
                if (Healthy(p) && !p->IsLocked() && p->GetRoleType() == EPerson::kRoleSquad &&
                    p->GetContainingHouse() == guard->GetContainingHouse() && d < best) {
                    nearestPerson = p;
                    best = d;
                }
            } else if (auto* v = dynamic_cast<EVehicle*>(actor)) {
                const float d = Distance3(guard->mPosition, v->mPosition);
                if (AttackableVehicle(v, {kDroneType, kPoliceReserveType}, false) && d < best) {
                    nearestVehicle = v;
                    best = d;
                }
            }
        }
    }
    // A person once picked is preferred, even if a vehicle found after him was nearer.
    EGenericObject* target = nearestPerson ? static_cast<EGenericObject*>(nearestPerson) : nearestVehicle;
    for (const Guard& record : mGuards) {
        auto* guard = Resolve<EPerson>(record.mPersonId);
        // A walking guard counts as idle here, so he is sent anew on later steps and follows a
        // moving target. While his route is being searched he is left alone, or the search would
        // start over each time.
        if (!Healthy(guard) || guard->IsSeatedInVehicle() ||
            !Idle(guard, {"EActionShoot", "EActionFindPath", "EActionWait"}))
            continue;
        if (target) {
            // A guard who already has a target of his own isn't called away from it.
            if (guard->mTargetObjectId >= 0) continue;
            // A copy, so that the search for a free spot can shift it without touching the
            // target's own position.
            VisVector_cl spot = target->mPosition;
            ERouteFinder::Get().FindFreePosition(guard, spot, 1000.0f, 1.0f, 0x2000);
            guard->SetPath(nullptr, true, 0.0f, false);
            guard->MoveToPosition(4, spot, false);
        } else if (!guard->mPath && !guard->mEscapePathName.IsEmpty()) {
            // Without a target, a guard who has a named escape path and is on no path is put on
            // that path.
            guard->SetPathByName(guard->mEscapePathName.ToNarrow().GetText(), true, 0.0f);
        } else if (guard->mEscapePathName.IsEmpty() && !AtPlace(guard->mPosition, record.mPost)) {
            // A guard without a named path goes back to his post, unless he is already within
            // reach of it.
            VisVector_cl spot = record.mPost;
            ERouteFinder::Get().FindFreePosition(guard, spot, 1000.0f, 1.0f, 0x2000);
            guard->MoveToPosition(4, spot, false);
        }
    }
}

void EMission12::UpdateGuardsTransfer() {
    if (mGuardTransferCountdown <= 0.0f) {
        // The list must not be empty when this is called with the countdown run out, as the pick
        // is taken modulo its size.
        const size_t pick = size_t(os::rand()) % mGuards.size();
        Guard& record = mGuards[pick];
        auto* guard = Resolve<EPerson>(record.mPersonId);
        // The countdown isn't set back on this way out, so the next call picks again at once
        // instead of after a full interval.
        if (!guard || guard->IsSeatedInVehicle()) return;
        if (!Healthy(guard)) {
            mGuards.erase(mGuards.begin() + std::ptrdiff_t(pick));
            return;
        }
        EScene* scene = GetScene();
        if (Actor* destination = scene ? scene->FindVirtualObjectByName("WVDestination") : nullptr) {
            // With the name left in place, UpdateGuardsAlert would put him back on his old path as
            // soon as he had none.
            guard->mStandardPathName = BLWString();
            guard->mEscapePathName = BLWString();
            guard->SetPath(nullptr, true, 0.0f, false);
            record.mSent = true;
            VisVector_cl spot;
            destination->GetPosition(spot);
            // Scatters the guards so they don't all head for one point: a remainder of 0 gives
            // -250 in x, 499 gives +249. In y the shift runs from -349 to +350.
            spot.x += float((os::rand() % 500) - 250);
            spot.y -= float((os::rand() % 700) - 350);
            Game::PutOnFloor(spot);
            ERouteFinder::Get().FindFreePosition(guard, spot, 200.0f, 1.0f, 0x2000);
            guard->MoveToPosition(4, spot, false);
            // Stored after the search, so the arrival test below measures against the spot he was
            // really sent to and not the raw random point.
            record.mPost = spot;
        }
        // Also set when the destination wasn't found; the next try then waits a full interval.
        mGuardTransferCountdown = mGuardTransferInterval;
    }
    for (size_t i = 0; i < mGuards.size(); ++i) {
        const Guard& record = mGuards[i];
        if (!record.mSent) continue;
        auto* guard = Resolve<EPerson>(record.mPersonId);
        // Unlike in the alert, a walking guard counts as busy, so his walk isn't restarted. He is
        // tested for arrival only once he has stopped, and sent on if he stopped short.
        if (!guard || !Idle(guard, {"EActionShoot", "EActionFindPath", "EActionWait", "EActionMove"}) ||
            guard->IsSeatedInVehicle() || !Healthy(guard))
            continue;
        if (!AtPlace(guard->mPosition, record.mPost)) {
            guard->MoveToPosition(4, record.mPost, false);
        } else {
            // Once arrived he leaves the list, and neither guard method moves him any more. The
            // loop must end here because the record is gone and the later ones have moved up.
            mGuards.erase(mGuards.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    mGuardTransferCountdown -= missionkit::StepSeconds();
}

// --- Dogs --------------------------------------------------------------------------------------

void EMission12::UpdateDogs() {
    const float step = missionkit::StepSeconds();
    // Muted sound silences the animals: the dogs bark only while it is on.
    const bool silent = PersonRoleAnimal::AreSoundsSuppressed();
    for (size_t index = 0; index < mDogs.size(); ++index) {
        const GuardDog record = mDogs[index];
        auto* dog = Resolve<EPerson>(record.mPersonId);
        // A dog with actions finishes them first, so a chase and its bite run to the end before a
        // new target is chosen.
        if (!dog || dog->HasActions() || !Healthy(dog)) continue;
        // The dogs share this countdown and each idle, healthy one takes a step off it: with three
        // of them a value of 15 lasts about 5 seconds. The dog whose turn brings it below zero
        // barks.
        mBarkCountdown -= step;
        if (mBarkCountdown < 0.0f && !silent) {
            GetMissionScriptDisplay()->PlaySample3d(os::rand() % 2 == 0 ? u"mod:Audio/FX/Animals/dog01.WAV"
                                                                        : u"mod:Audio/FX/Animals/dog02.WAV",
                                                    dog->mPosition);
            mBarkCountdown = float((os::rand() % 25) + 15);
        }
        if (dog->IsWaiting()) continue;
        EPerson* nearest = nullptr;
        EPerson* second = nullptr;
        float nearestDistance = 10000.0f;
        std::vector<std::pair<EPerson*, float>> candidates;
        for (Actor* actor : Near(dog->mPosition, dog, 10000.0f, kMaskPersons)) {
            auto* p = dynamic_cast<EPerson*>(actor);
            if (!p || p->GetRoleType() != EPerson::kRoleSquad || !Healthy(p) || p->IsLocked() || p->mHidden ||
                p->IsSeatedInVehicle() || p->GetContainingHouse() || p->CanBark())
                continue;
            // A person standing where the route finder gives class 13 no speed is no target; if no
            // one else is left, the dog goes home.
            if (ERouteFinder::Get().GetClassSpeedFactor(13, p->mPosition) == 0.0f) continue;
            const float d = Distance3(dog->mPosition, p->mPosition);
            candidates.emplace_back(p, d);
            if (d <= nearestDistance) {
                nearestDistance = d;
                nearest = p;
            }
        }
        float secondDistance = 10000.0f;
        // Needs a pass of its own, since the nearest distance is final only after the first one. A
        // person at exactly the nearest distance isn't taken as second.
        for (const auto& [p, d] : candidates)
            if (d > nearestDistance && d <= secondDistance) {
                secondDistance = d;
                second = p;
            }
        if (!nearest) {
            if (!AtPlace(dog->mPosition, record.mHome)) {
                dog->PlayAnimation(BLString("walk"), true, false, false);
                dog->SetFleeing(false, false, false);
                dog->MoveToPosition(4, record.mHome, false);
            }
            continue;
        }
        // Spreads the pack: with persons at 300, 500 and 900 units, the first two dogs in the list
        // go for the one at 300 and the others for the one at 500. With a single person in reach
        // they all go for him.
        EPerson* target = index >= 2 && second ? second : nearest;
        dog->SetPath(nullptr, true, 0.0f, false);
        if (dog->GetDistanceTo(target) > 10.0f) {
            dog->PlayAnimation(BLString("run"), true, false, false);
            dog->SetFleeing(true, false, false);
            // Staggers the start by place in the list: the first dog leaves at once, the fourth
            // after half a second.
            dog->PushActionWait(4, float(index) / 6.0f);
            dog->MoveToObject(0, target, 0, 0.0f, 50.0f, 200.0f);
        }
        // Queued behind the wait and the run, or started directly when the dog is already within
        // 10 units.
        dog->PushActionWolfAttack(0, target, true, false, mHurtFactorDog);
        if (os::rand() % 6 == 1 && !silent)
            GetMissionScriptDisplay()->PlaySample3d(u"mod:Audio/FX/Animals/dog01.wav", dog->mPosition);
    }
}

// --- The tower gunman --------------------------------------------------------------------------

bool EMission12::MayShootPerson(EPerson* person, EPerson* shooter) {
    // True lets the shot take its ordinary effect; false means that what happens has been settled
    // here.
    if (!person) return true;
    if (NameIs(person, "pOnTower")) {
        if (EOpenHouse* house = GangsterHouse()) {
            person->SetBehaviour(13);
            // The steps run in this order: he turns to the house, falls, and is dead only at the
            // end. Without the house none of them is pushed, and the shot still has no ordinary
            // effect.
            PushActionWith<EActionTurnTo>(*person, 4, PushPhysics::kAllow, [&](EActionTurnTo& a) {
                return a.InitToObject(person, house, 0.0f);
            });
            person->PushActionSwitchAnim(0, "fall", true);
            person->PushActionSetPlacement(0, 6);
            person->PushActionEnablePhysXActor(0);
            person->PushActionBecomeDead(0, 2);
        }
        return false;
    }
    if (!shooter || !NameIs(shooter, "pOnTower")) return true;
    if (!mGenerator2Off) {
        // A protected person (a script's hold on him) takes the ordinary hit.
        if (person->mHoldCounter > 0) return true;
        // While generator 2 runs, the tower gunman's shot injures through an action of its own,
        // and the first such hit plays the hint.
        PushActionWith<EActionBecomeInjured>(*person, 4, PushPhysics::kAllow, [&](EActionBecomeInjured& a) {
            return a.Init(person, 2, 0.5f);
        });
        if (!mHint13Given) Hint(mHint13Given, u"HINT_M12_13");
        return false;
    }
    // With generator 2 off the injury is applied directly and no hint is given.
    person->Injure(2, 50.0f, -1, false);
    return false;
}
