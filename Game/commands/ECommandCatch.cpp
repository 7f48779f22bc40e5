/*
 * Lets an officer with the megaphone start and end the gathering of followers, and lets a person
 * in the ladder's basket stop using its cannon. All three orders are given on the unit itself.
 * Catching has no state of its own here: it shows in the officer's "CatchPerson" command being
 * disabled, which is what makes the release available, and the group is whoever has the officer as
 * follow target. The release gives the commands back, collects the group and then frees its
 * members one by one.
 */
#include "Game/commands/ECommandCatch.h"

#include "Game/commands/ECommandGetKit.h"
#include "Game/effects/EFireHose.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/string.h"

#include <vector>

namespace {

constexpr int32_t kCatchMegaphone = 0x4000;

EPerson* CatchPersonOf(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

// Carries, leads and drags nothing, and no hose.
bool CatchFree(const EPerson& p) {
    // For the three ids -1 means nothing; a hose object counts only when its own id is not zero.
    return p.mCarriedPersonId == -1 && p.mLedObjectId == -1 && p.mTrailingObjectId == -1 &&
           !(p.mHose && p.mHose->GetID() != 0);
}

// Null means that the unit may not catch at present, so this one helper serves as the test for
// both officer orders.
EPerson* CatchOfficer(GameObject& unit) {
    EPerson* p = CatchPersonOf(unit);
    return p && CatchFree(*p) && p->mEquipment == kCatchMegaphone ? p : nullptr;
}

bool CatchOnSelf(GameObject& unit, EActorRef& target) {
    return unit.IsValid() && target.IsValid() && target.GetID() == unit.GetID();
}

// Walking and waiting are what following consists of; anything else a member was
// ordered to do is left alone.
bool CatchOnlyFollows(const EAction* action) {
    // A member without a current action has nothing to stop.
    if (!action) return false;
    const BLString name(action->GetName());
    return name.Compare("EActionFindPath") == 0 || name.Compare("EActionMove") == 0 ||
           name.Compare("EActionWait") == 0;
}

} // namespace

// Goes from the person to the vehicle that carries him and asks that vehicle's kind. A negative
// vehicle id means he is in none, and each failed step answers false.
bool CommandUsesLadderCannon(const EGenericObject* object) {
    const EPerson* person = Actor::AsPerson(const_cast<EGenericObject*>(object));
    EScene* scene = GetScene();
    if (!person || !scene || person->mTransportVehicleId < 0) return false;
    EVehicle* ladder = Actor::AsVehicle(scene->FindActor(person->mTransportVehicleId));
    if (!ladder || ladder->GetVehicleType() != 6) return false;
    auto* kind = dynamic_cast<EVehicleKindDLK*>(ladder->GetKind());
    return kind && kind->mCannonOn;
}

// ---- "CatchPerson" ----

ECommandCatchPerson::ECommandCatchPerson() : ECommand("CatchPerson") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mMarkerSymbol = 45;
    mPriority = 700;
    SetCursor(u"sendpeople");
}

bool ECommandCatchPerson::IsAvailable(GameObject& unit) {
    return CatchOfficer(unit) != nullptr;
}

// The officer himself is the target; no person to be caught is chosen at this point.
bool ECommandCatchPerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* officer = CatchOfficer(unit);
    return CatchOnSelf(unit, target) && officer && CommandPersonNotRiding(*officer);
}

void ECommandCatchPerson::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* self = unit.GetObject();
    if (!self) return;
    // The restriction holds even when the tag cannot be pushed: "UncatchPerson" is the
    // way back either way.
    self->DisableCommandsExcept("PutInCar", "UncatchPerson", "MoveTo");
    // A busy officer gets the restricted commands but no tag, and his running action goes on.
    if (!self->IsIdle()) return;
    self->PushActionTag(kPushInterrupt, "magneto");
}

// ---- "UncatchPerson" ----

ECommandUncatchPerson::ECommandUncatchPerson() : ECommand("UncatchPerson") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mPriority = 700;
    SetCursor(u"releasearrested");
}

bool ECommandUncatchPerson::IsAvailable(GameObject& unit) {
    // A disabled "CatchPerson" is the sign that catching is on. Without this check the release
    // would be offered to every free officer with a megaphone.
    return unit.IsValid() && !unit.IsCommandEnabled("CatchPerson") && CatchOfficer(unit) != nullptr;
}

bool ECommandUncatchPerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    if (!CatchOnSelf(unit, target) || !IsAvailable(unit)) return false;
    EPerson* officer = CatchPersonOf(unit);
    return officer && CommandPersonNotRiding(*officer);
}

void ECommandUncatchPerson::OnExecute(GameObject& unit, EActorRef&, int) {
    EGenericObject* self = unit.GetObject();
    EScene* scene = GetScene();
    if (!self || !scene) return;
    self->CancelPickCommands(true);
    // The group is found by this id, which each member stores as its follow target.
    const int32_t officer = self->mID;
    // The members first, then their release: clearing a member's actions may end others.
    std::vector<int32_t> members;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* p = Actor::AsPerson(n->GetValue());
        if (p && p->GetFollowTarget() == officer) members.push_back(p->mID);
    }
    for (int32_t id : members) {
        // Ids are kept instead of pointers and looked up again here, so a member that is gone by
        // now is simply skipped.
        EPerson* p = Actor::AsPerson(scene->FindPerson(id));
        if (!p) continue;
        p->SetFollowTarget(-1);
        // The follow target is cleared first for everybody, but the actions only for those who
        // walk or wait: a member already entering a car, for example, still finishes that.
        if (CatchOnlyFollows(p->GetCurrentAction())) p->ClearActions();
    }
}

// ---- "StopUseCannon" ----

ECommandStopUseCannon::ECommandStopUseCannon() : ECommand("StopUseCannon") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int32_t(0x80000000u);
    mShowMarkers = false;
}

bool ECommandStopUseCannon::IsAvailable(GameObject& unit) {
    return CommandUsesLadderCannon(unit.GetObject());
}

bool ECommandStopUseCannon::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    return CatchOnSelf(unit, target) && CatchPersonOf(unit) && CommandUsesLadderCannon(unit.GetObject());
}

// Pushed as an interrupt, so that it does not queue up behind the running action.
void ECommandStopUseCannon::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* self = unit.GetObject()) self->PushActionStopUseCannon(kPushInterrupt);
}
