/*
 * Winches one person into a helicopter, and empties a transporter's hold, each as a state machine
 * that Update moves on. Both keep mState and mTimer: a step that starts a timed wait resets the
 * timer, and a later Update compares it with a constant. The person and the transporter's door
 * object are held as ids and looked up when needed, so each step copes with their absence. The
 * evacuation blocks the helicopter's commands after its opening checks, and either its last step
 * or Abort gives them back. The unloading refreshes its gathering areas and exit rotation before
 * each step, because the placing methods read them.
 */
#include "Game/actions/rescue/Evacuation.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "platform/os/text.h"

const char EActionEvacuatePerson::kClassName[] = "EActionEvacuatePerson";
const char EActionUnloadTransEvac::kClassName[] = "EActionUnloadTransEvac";

namespace {

// The winch arm's animation is over (an arm that is not there has nothing to play).
bool EvacuationArmDone(EVehicleKindBH& kind) {
    EGenericObject* arm = kind.GetWinchArm();
    return !arm || arm->IsAnimationFinished();
}

void EvacuationPlayOnArm(EVehicleKindBH& kind, const char* name) {
    if (EGenericObject* arm = kind.GetWinchArm()) arm->PlayAnimation(BLString(name), false, false, false);
}

// Compares without regard to case, as animation names may be written either way.
bool EvacuationIsCurrent(EPerson* object, const char* name) {
    return os::stricmp(object->mAnimationName.GetText(), name) == 0;
}

} // namespace

// ---- EActionEvacuatePerson ------------------------------------------------------------------

bool EActionEvacuatePerson::Init(EGenericObject* owner, EGenericObject* person) {
    if (!EAction::Init(owner) || !person) return false;
    mPersonId = person->mID;
    mState = kStart;
    mTimer = 0.0f;
    return true;
}

// Overwrites the handle without stopping an earlier sound, so StopWinch must come first when one
// is running. The steps keep to this: start on lowering, stop at the bottom, start on raising,
// stop at the top.
void EActionEvacuatePerson::RestartWinch() {
    if (!mOwner) return;
    const VisVector_cl& p = mOwner->mPosition;
    mWinchSound = ESoundPlayer::PlaySample3dLocal(BLWString(kWinchSound), p.x, p.y, p.z, true);
}

void EActionEvacuatePerson::StopWinch() {
    ESoundPlayer::StopSample(mWinchSound);
    // Zero means no sound is running; Abort relies on it.
    mWinchSound = 0;
}

int32_t EActionEvacuatePerson::Update() {
    EScene* scene = GetScene();
    // Looked up anew on each Update. A person who has left the scene gives null, and the steps
    // then carry on with an empty rope.
    EPerson* person = scene ? Actor::AsPerson(scene->FindPerson(mPersonId)) : nullptr;
    mTimer += GetTickLength();
    EVehicle* helicopter = Actor::AsVehicle(mOwner);
    if (!helicopter || helicopter->GetVehicleType() != kHelicopterType) return kActionClearList;
    auto* kind = dynamic_cast<EVehicleKindBH*>(helicopter->GetKind());
    if (!kind) return kActionClearList;
    switch (mState) {
        case kStart: return Start(helicopter, person);
        case kDoorOpening:
            // Start sets the timer to 0, and each Update adds its tick before this test: with
            // ticks of 0.5 the door counts as open on the fourth Update after Start.
            if (mTimer >= kDoorTime) {
                EvacuationPlayOnArm(*kind, "out");
                mState = kArmOut;
            }
            return kActionContinue;
        case kArmOut:
            if (EvacuationArmDone(*kind)) {
                VisVector_cl target = helicopter->mPosition + kind->GetPersonRopeAttachment();
                // The rope hangs below its attachment point but ends 40 above the person's own
                // height: for a person at z 300 it goes down to 340. With nobody there the
                // helicopter's height is used.
                target.z = (person ? person->mPosition.z : helicopter->mPosition.z) + 40.0f;
                RestartWinch();
                kind->LowerSecondRopeTo(target.x, target.y, target.z, target.w, nullptr);
                mState = kRopeDown;
            }
            return kActionContinue;
        case kRopeDown:
            if (!kind->IsSecondRopeAtTarget()) return kActionContinue;
            // Stopped before the branch, since both ways out start a new winch sound for the way
            // up.
            StopWinch();
            // Start looked at the person before door, arm and rope moved. In that time they may
            // have been hurt, seated in a vehicle or removed, so this is tested again.
            if (!person || person->mLifeState >= EPerson::kInjured || person->IsSeatedInVehicle()) {
                // Nobody to take: the rope comes up empty.
                kind->RaiseSecondRope(nullptr, nullptr);
                RestartWinch();
                mState = kRopeUp;
            } else {
                HookOn(helicopter, *kind, person);
            }
            return kActionContinue;
        case kHookOn:
            // Waits for the rest of the animation HookOn began. If something else replaced it, or
            // the person is gone, the rope goes up at once instead of waiting for an end that
            // would not come.
            if (!person || person->IsAnimationFinished() || !EvacuationIsCurrent(person, "sitdown")) {
                kind->RaiseSecondRope(person, nullptr);
                RestartWinch();
                mState = kRopeUp;
            }
            return kActionContinue;
        case kRopeUp:
            // Arrival is noted here and acted on in the next state, so the rope must be at its
            // target on two Updates before the person is taken off.
            if (kind->IsSecondRopeAtTarget()) mState = kRopeArriving;
            return kActionContinue;
        case kRopeArriving:
            if (!kind->IsSecondRopeAtTarget()) return kActionContinue;
            StopWinch();
            // The person comes off the rope before TakeAboard makes the helicopter their parent.
            kind->ClearHangingPersons();
            // Health is tested once more, because the person may have been hurt while hanging;
            // then the rope and arm are put away without taking them aboard.
            if (person && person->IsHealthy() && !person->IsSeatedInVehicle()) TakeAboard(helicopter, person);
            kind->HideSecondRope();
            EvacuationPlayOnArm(*kind, "in");
            mState = kArmIn;
            return kActionContinue;
        case kArmIn:
            if (EvacuationArmDone(*kind)) mState = kCloseDoor;
            return kActionContinue;
        case kCloseDoor:
            helicopter->PlayAnimCloseDoor(3, kDoorTime, nullptr);
            mTimer = 0.0f;
            mState = kDoorClosing;
            return kActionContinue;
        case kDoorClosing:
            // The test is strict here, unlike the one for opening: with ticks of 0.5 closing takes
            // five Updates, not four.
            if (mTimer > kDoorTime) mState = kFinish;
            return kActionContinue;
        case kFinish:
            helicopter->SetCommandsEnabled(true);
            // kDone is 0 and so below kStart, which means a later Abort leaves the helicopter's
            // commands as they are.
            mState = kDone;
            return kActionFinished;
        default: return kActionContinue;
    }
}

// Makes its checks before changing anything: a person in a house, one more than 30 away, a full
// helicopter or one already carrying somebody clears the list. The state is then still kStart, so
// Abort does not touch the commands either.
int32_t EActionEvacuatePerson::Start(EVehicle* helicopter, EPerson* person) {
    if (!person || person->GetContainingHouse() || helicopter->GetDistanceTo(person) > kMaxDistance ||
        helicopter->GetFreeTransportCount() < 1 || helicopter->GetTransportCount() > 0)
        return kActionClearList;
    helicopter->PlayAnimOpenDoor(3, kDoorTime, nullptr);
    mTimer = 0.0f;
    mState = kDoorOpening;
    // From here on the commands are blocked; kFinish or Abort must enable them again.
    helicopter->SetCommandsEnabled(false);
    // The person waits under the helicopter for the rope.
    person->PushActionWait(kPushInterrupt, kPersonWait);
    return kActionContinue;
}

void EActionEvacuatePerson::HookOn(EVehicle* helicopter, EVehicleKindBH& kind, EPerson* person) {
    // Counts a special move for the time on the rope; TakeAboard calls EndSpecialMove for it.
    ++person->mSpecialMoveCounter;
    person->mEvacuationState = 1;
    person->SetPlacementMode(0);
    const VisVector_cl at = helicopter->mPosition + kind.GetPersonRopeAttachment();
    person->SetTransformAndPlace(at, helicopter->mRotation * VisMath_cl::EulerToMatrix(270.0f, 0.0f, 0.0f));
    person->PlayAnimation(BLString("sitdown"), false, false, false);
    // Skips to the last tenth, so the person looks seated almost at once: of a 2 second animation
    // 0.2 seconds remain. It must follow PlayAnimation, since it moves the time within the current
    // animation.
    person->SetAnimationTime(0.9f * person->GetAnimationLength(), false);
    mState = kHookOn;
}

void EActionEvacuatePerson::TakeAboard(EVehicle* helicopter, EPerson* person) {
    helicopter->AddTransport(person);
    person->SetParentObject(helicopter);
    person->PlayIdleAnimation();
    person->EndSpecialMove();
    person->SetPlacementMode(6);
    person->PlayIdleAnimation();
    person->mEvacuationState = 2;
    // A drowning person turns into a civilian once aboard; other roles are kept.
    if (person->GetRoleType() == EPerson::kRoleDrowning) person->SetRole(EPerson::kRoleCivilian, false);
}

void EActionEvacuatePerson::Abort(bool interrupted) {
    EAction::Abort(interrupted);
    // Before Start has succeeded the commands were not blocked by this action, so they are left
    // alone.
    if (mState > kStart && mOwner) mOwner->SetCommandsEnabled(true);
    // An interrupted evacuation leaves no winch running on.
    if (mWinchSound != 0) StopWinch();
}

EActionInfo& EActionEvacuatePerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mPersonId);
    return info;
}

bool EActionEvacuatePerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPersonId);
    archive.Write(mState);
    archive.Write(mTimer);
    // Two fixed values keep the layout. SerializeFrom reads both into a variable it does not use,
    // the second from kVersionWinchSound on.
    archive.Write(int32_t(-1));
    archive.Write(int32_t(0));
    archive.Write(mWinchSound);
    return true;
}

bool EActionEvacuatePerson::SerializeFrom(EArchive& archive) {
    // The state goes into a local first, so a value outside the enum does not reach mState.
    int32_t reserved = 0, state = kStart;
    if (!EAction::SerializeFrom(archive) || archive.Read(mPersonId) <= 0 || archive.Read(state) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(reserved) <= 0)
        return false;
    // A step no winch has would hold the helicopter over the person for ever.
    if (state < kDone || state > kFinish) return false;
    mState = state;
    mWinchSound = 0;
    // Older archives end after the first fixed value. Reading on would take bytes that belong to
    // whatever follows.
    if (archive.GetVersion() < kVersionWinchSound) return true;
    int32_t sound = 0;
    if (archive.Read(reserved) <= 0 || archive.Read(sound) <= 0) return false;
    // The stored handle belongs to the session that wrote it: the winch starts anew.
    if (sound != 0 && mOwner) RestartWinch();
    return true;
}

EAction* EGenericObject::PushActionEvacuatePerson(int32_t mode, EGenericObject* person) {
    return PushActionOf<EActionEvacuatePerson>(*this, mode, PushPhysics::kRefuse, person);
}

// ---- EActionUnloadTransEvac -----------------------------------------------------------------

EActionUnloadTransEvac::EActionUnloadTransEvac() {
    // The order must match the Area enum, because the index of a name is the area it stands for in
    // mAreas and mAreaFound.
    static const char16_t* const kNames[kAreaCount] = {
        u"area_vehicle_amb", u"area_vehicle_pol", u"area_vehicle_tec", u"area_vehicle_fir",
        u"area_person_amb",  u"area_person_pol",  u"area_person_tec",  u"area_person_fir",
    };
    for (int i = 0; i < kAreaCount; ++i) {
        mAreaNames[i] = BLWString(kNames[i]);
        mAreas[i] = VisVector_cl(0, 0, 0, 1);
    }
}

bool EActionUnloadTransEvac::Init(EGenericObject* owner) {
    return EAction::Init(owner) && Actor::AsVehicle(owner);
}

// The state matters for types 20 to 24 alone: type 21 goes to kAreaVehicleAmb when placed at once,
// to kAreaVehicleTec when it drives out, and to no area in other states. Callers must expect
// kNoArea, which is -1 and no valid index.
int EActionUnloadTransEvac::VehicleArea(int32_t type, int32_t state) {
    if ((type >= 1 && type <= 4) || (type >= 100 && type <= 102)) return kAreaVehicleTec;
    if ((type >= 5 && type <= 13) || type == 30 || (type >= 200 && type <= 203)) return kAreaVehicleFir;
    if ((type >= 14 && type <= 18) || type == 300) return kAreaVehiclePol;
    if (type >= 20 && type <= 24) {
        if (state == kPlaceAtOnce) return kAreaVehicleAmb;
        if (state == kVehiclesOut) return kAreaVehicleTec;
    }
    return kNoArea;
}

// Sorts squad members by the first value of their role, where 1 and 5 share an area. Others, and a
// squad member without a role object, get kNoArea.
int EActionUnloadTransEvac::PersonArea(const EPerson* person) {
    if (!person || person->GetRoleType() != EPerson::kRoleSquad || !person->GetRole()) return kNoArea;
    switch (person->GetRole()->GetFirstValue()) {
        case 1:
        case 5: return kAreaPersonFir;
        case 2: return kAreaPersonPol;
        case 3: return kAreaPersonAmb;
        case 4: return kAreaPersonTec;
        default: return kNoArea;
    }
}

// Fills mAreas by name, ignoring case. If several objects share a name, the last one in the list
// wins. A name not on the map leaves mAreaFound false, which callers test before using the
// position. None of this is saved; the first Update after loading fills it again.
void EActionUnloadTransEvac::FindAreas() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        Actor* area = n->GetValue();
        if (!area) continue;
        const char* name = area->GetNarrowName().GetText();
        for (int i = 0; i < kAreaCount; ++i)
            if (os::stricmp(name, mAreaNames[i].ToNarrow().GetText()) == 0) {
                area->GetPosition(mAreas[i]);
                mAreaFound[i] = true;
            }
    }
}

namespace {

// Raised 150 and put where the object's own placement puts it, turned to the rotation.
void UnloadTransEvacRaiseAndPlace(EGenericObject* object, VisVector_cl& position, VisMatrix3x3_cl& rotation) {
    // Position and rotation are references, so callers go on with the values left here.
    position.z += 150.0f;
    object->ApplyPlacement(position, rotation);
}

} // namespace

// Empties the hold until at most three items and no helicopters remain. The first occupied place
// goes first, and persons follow once the vehicles are out. With four vehicles, the helicopter in
// the last place, and two persons, three vehicles leave and make the count 3; the helicopter still
// forces a fourth round, and the two persons stay for the door.
void EActionUnloadTransEvac::PlaceAtOnce(EVehicle* /*owner*/, EVehicleKindTransEvac& hold) {
    int helicopters = 0;
    for (int i = 0; i < EVehicleKindTransEvac::kVehiclePlaces; ++i)
        if (EVehicle* v = hold.GetVehicle(i); v && v->IsHelicopter()) ++helicopters;
    VisVector_cl previous(0, 0, 0, 1);
    while (hold.GetVehicleCount() + hold.GetPersonCount() > kAnimatedItems || helicopters > 0) {
        EVehicle* vehicle = nullptr;
        for (int i = 0; i < EVehicleKindTransEvac::kVehiclePlaces && !vehicle; ++i)
            vehicle = hold.GetVehicle(i);
        if (vehicle) {
            vehicle->Show();
            VisMatrix3x3_cl rotation = mUnloadRotation;
            const int area = VehicleArea(vehicle->GetVehicleType(), kPlaceAtOnce);
            VisVector_cl position = area != kNoArea && mAreaFound[area] ? mAreas[area] : previous;
            // Remembers the target before the search shifts it. An item without an area of its own
            // is then placed around the one used before it.
            previous = position;
            UnloadTransEvacRaiseAndPlace(vehicle, position, rotation);
            ERouteFinder::Get().FindFreePosition(vehicle, position, 450.0f, 50.0f, 0x4000);
            // The search may have moved the vehicle to other ground, so it is raised and placed
            // again at the new spot.
            UnloadTransEvacRaiseAndPlace(vehicle, position, rotation);
            vehicle->SetTransform(position, rotation);
            if (vehicle->IsHelicopter()) --helicopters;
            // Frees the place. Without this the loop would find the same vehicle again and not
            // end.
            hold.RemoveVehicle(vehicle);
            continue;
        }
        EPerson* person = nullptr;
        for (int i = 0; i < EVehicleKindTransEvac::kPersonPlaces && !person; ++i) person = hold.GetPerson(i);
        // Ends the loop if the counts still ask for more but no place holds anything.
        if (!person) break;
        person->Show();
        VisMatrix3x3_cl rotation = mUnloadRotation;
        const int area = PersonArea(person);
        VisVector_cl position = area != kNoArea && mAreaFound[area] ? mAreas[area] : previous;
        previous = position;
        ERouteFinder::Get().FindFreePosition(person, position, 250.0f, 50.0f, 0);
        UnloadTransEvacRaiseAndPlace(person, position, rotation);
        person->SetTransform(position, rotation);
        // Whatever the person leads, such as a dog, must be made visible along with them.
        if (EGenericObject* led = GetScene() ? GetScene()->FindObject(person->mLedObjectId) : nullptr)
            led->Show();
        hold.RemovePerson(person);
    }
}

void EActionUnloadTransEvac::PlaceDoor(EVehicle* owner, EVehicleKindTransEvac& hold) {
    EScene* scene = GetScene();
    EPrototype* prototype = hold.GetDoorPrototype();
    // Without a "dummydoor" child there is no door object to place.
    if (!scene || !prototype) return;
    auto* door = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1));
    if (!door) return;
    // Stored before the placing, so the door can be found and removed even if the transporter has
    // no child models and the method returns early.
    mDoorObjectId = door->mID;
    door->SetPlacementMode(0);
    if (owner->mChildModels.empty()) return;
    const EChildState& child = owner->mChildModels.begin()->second;
    // The child's position is in the transporter's frame: it is turned by the owner's rotation
    // first and then moved to the owner's position. The first child model is the one used.
    const VisVector_cl at = owner->mPosition + owner->mRotation * child.mPosition;
    door->SetTransform(at, owner->mRotation * child.mRotation);
    door->SetHeightOffset(at.z);
}

// Gives null when no door was placed or the object has since left the scene.
EGenericObject* EActionUnloadTransEvac::Door() const {
    EScene* scene = GetScene();
    return scene && mDoorObjectId >= 0 ? scene->FindObject(mDoorObjectId) : nullptr;
}

void EActionUnloadTransEvac::VehicleOut(EVehicle* owner, EVehicleKindTransEvac& hold) {
    EVehicle* vehicle = nullptr;
    for (int i = 0; i < EVehicleKindTransEvac::kVehiclePlaces && !vehicle; ++i) vehicle = hold.GetVehicle(i);
    if (!vehicle) return;
    vehicle->Show();
    VisVector_cl position;
    owner->GetApproachPosition(position, vehicle, 5, nullptr);
    // Moves the start out by the vehicle's own radius, so larger ones begin farther away: a radius
    // of 200 adds 200 units along this axis.
    position = position + mUnloadRotation.GetColumn(0) * vehicle->mRadius;
    VisMatrix3x3_cl rotation = mUnloadRotation;
    UnloadTransEvacRaiseAndPlace(vehicle, position, rotation);
    ERouteFinder::Get().FindFreePosition(vehicle, position, 150.0f, 0.5f, 0);
    UnloadTransEvacRaiseAndPlace(vehicle, position, rotation);
    vehicle->SetTransform(position, rotation);
    const int area = VehicleArea(vehicle->GetVehicleType(), kVehiclesOut);
    // Without a known area the vehicle is sent to the spot where it was just put, so it stays by
    // the transporter.
    vehicle->MoveToPosition(kPushInterrupt, area != kNoArea && mAreaFound[area] ? mAreas[area] : position,
                            false);
    // Done last: it frees the place, so the next call takes the next vehicle and the count that
    // Update tests goes down.
    hold.RemoveVehicle(vehicle);
}

// Works like VehicleOut, but without the step outwards by radius, and with a single raise after
// the search.
void EActionUnloadTransEvac::PersonOut(EVehicle* owner, EVehicleKindTransEvac& hold) {
    EPerson* person = nullptr;
    for (int i = 0; i < EVehicleKindTransEvac::kPersonPlaces && !person; ++i) person = hold.GetPerson(i);
    if (!person) return;
    person->Show();
    VisVector_cl position;
    owner->GetApproachPosition(position, person, 5, nullptr);
    VisMatrix3x3_cl rotation = mUnloadRotation;
    ERouteFinder::Get().FindFreePosition(person, position, 150.0f, 0.5f, 0);
    UnloadTransEvacRaiseAndPlace(person, position, rotation);
    person->SetTransform(position, rotation);
    const int area = PersonArea(person);
    person->MoveToPosition(kPushInterrupt, area != kNoArea && mAreaFound[area] ? mAreas[area] : position,
                           false);
    if (EGenericObject* led = GetScene() ? GetScene()->FindObject(person->mLedObjectId) : nullptr)
        led->Show();
    hold.RemovePerson(person);
}

int32_t EActionUnloadTransEvac::Update() {
    EVehicle* owner = Actor::AsVehicle(mOwner);
    if (!owner || owner->GetVehicleType() != EVehicleKindTransEvac::kTypeCode) return kActionClearList;
    auto* hold = dynamic_cast<EVehicleKindTransEvac*>(owner->GetKind());
    if (!hold) return kActionClearList;
    FindAreas();
    // Derived from the owner on each Update rather than saved, so it follows a transporter that
    // has been turned and is there again after loading.
    mUnloadRotation = owner->mRotation * VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f);
    switch (mState) {
        case kPlaceAtOnce:
            PlaceAtOnce(owner, *hold);
            owner->PlayAnimOpenDoor(3, kOpenTime, nullptr);
            mState = kDoorOpening;
            break;
        case kDoorOpening:
            if (mTimer > kOpenTime) {
                mState = kVehiclesOut;
                // Starting at the full pace lets the first vehicle out on the next Update instead
                // of after another two seconds.
                mTimer = kItemPace;
                PlaceDoor(owner, *hold);
            }
            break;
        case kVehiclesOut:
            // The timer is set to 0 after each item and gains the tick at the end of the same
            // Update. With ticks of 0.5 the next item leaves on the fourth Update after.
            if (mTimer < kItemPace) break;
            // Tested after the pace, so the last vehicle gets its two seconds before the persons
            // begin.
            if (hold->GetVehicleCount() == 0) {
                mTimer = kItemPace;
                mState = kPersonsOut;
                break;
            }
            VehicleOut(owner, *hold);
            mTimer = 0.0f;
            break;
        case kPersonsOut:
            if (mTimer < kItemPace) break;
            if (hold->GetPersonCount() == 0) {
                mState = kCloseDoor;
                // The wait starts over here: the last person has had two seconds already, and the
                // door closes more than two seconds after this.
                mTimer = 0.0f;
                break;
            }
            PersonOut(owner, *hold);
            mTimer = 0.0f;
            break;
        case kCloseDoor:
            if (mTimer > kItemPace) {
                // The door object is hidden but its id is kept, so Abort can still take it out of
                // the scene.
                if (EGenericObject* door = Door()) door->Hide();
                owner->PlayAnimCloseDoor(3, kCloseTime, nullptr);
                mTimer = 0.0f;
                mState = kDoorClosing;
            }
            break;
        case kDoorClosing:
            if (mTimer > kCloseTime) return kActionFinished;
            break;
        default: break;
    }
    // Added after the switch, so a step that sets the timer to 0 already has this tick counted
    // when the next Update begins.
    mTimer += GetTickLength();
    return kActionContinue;
}

void EActionUnloadTransEvac::Abort(bool interrupted) {
    EAction::Abort(interrupted);
    EScene* scene = GetScene();
    if (EGenericObject* door = Door(); door && scene) scene->RemoveActor(door);
    // Forgetting the id makes a second Abort find no door.
    mDoorObjectId = -1;
}

bool EActionUnloadTransEvac::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    archive.Write(mTimer);
    // The id is written only while its object exists; otherwise -1, so a load does not look for a
    // door that was gone.
    archive.Write(Door() ? mDoorObjectId : int32_t(-1));
    return true;
}

bool EActionUnloadTransEvac::SerializeFrom(EArchive& archive) {
    int32_t state = 0;
    int32_t door = -1;
    if (!EAction::SerializeFrom(archive) || archive.Read(state) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(door) <= 0)
        return false;
    // A state outside the enum would match no case in Update and keep the transporter busy for
    // ever, so the load fails instead.
    if (state < kPlaceAtOnce || state > kDoorClosing) return false;
    mState = state;
    // Looked up when needed: the door may be read after the transporter.
    mDoorObjectId = door < 0 ? -1 : door;
    return true;
}

EAction* EGenericObject::PushActionUnloadTransEvac(int32_t mode) {
    return PushActionOf<EActionUnloadTransEvac>(*this, mode, PushPhysics::kRefuse);
}
