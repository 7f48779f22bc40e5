/*
 * Runs four helicopter rope sequences, each a state machine in which an Update call adds the tick
 * to mTimer, handles the current mStep and moves on once a door, rope or animation is done. The
 * sequences share the helpers below, which seat a person in the open door, hang him on the winch
 * rope and play the winch loop. Persons are kept by identifier and looked up again in each Update,
 * so no pointer has to survive between calls or a saved game. The helicopter's commands are off
 * while it works and come back with the last step. Step numbers are written to saved games, so
 * renumbering them changes what an old save means.
 */
#include "Game/actions/rescue/Ropes.h"

#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"

#include <cmath>

const char EActionLetDownOnRope::kClassName[] = "EActionLetDownOnRope";
const char EActionLiftWithRope::kClassName[] = "EActionLiftWithRope";
const char EActionLetDownEngineer::kClassName[] = "EActionLetDownEngineer";
const char EActionLetDownPolice::kClassName[] = "EActionLetDownPolice";

namespace {

constexpr const char16_t kWinchSound[] = u"mod:Audio/FX/Vehicles/winch01.wav";
// Values of GetVehicleType. Codes 22 and 102 may let down on the rope, only 102 lifts a victim or
// lets the engineer down, and only 301 runs the police sequence.
constexpr int32_t kRescueHeliCode = 22;
constexpr int32_t kRopeHeliCode = 102;
constexpr int32_t kPoliceHeliCode = 301;
// Opening and closing use this same door number, so the door that was opened is the one that
// closes.
constexpr int32_t kRopeDoor = 3;
constexpr uint32_t kFlagOnRope = 0x1000000;

// Accepts null, so the result of WinchArm can be passed on unchecked.
void RopePlay(EGenericObject* object, const char* name) {
    if (object) object->PlayAnimation(BLString(name), true, false, false);
}

// Null counts as finished; a helicopter without a winch arm therefore does not hold up a step that
// waits for the arm.
bool RopeStill(EGenericObject* object) {
    return !object || object->IsAnimationFinished();
}

// Without a scene the point's own height is returned, which leaves the height unchanged.
float RopeFloorUnder(const VisVector_cl& point) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetFloorHeight(point) : point.z;
}

// Takes the person out of his seat or transport place and sits him in the open door.
void SeatInDoor(EVehicle& helicopter, EPerson& person, const char* animation, float turn) {
    // A false result means the person had no seat, so he is taken from the transport places. The
    // engineer and the police come from the seats, the person of EActionLetDownOnRope from a
    // transport place.
    if (!helicopter.RemovePassenger(&person)) helicopter.RemoveTransport(&person);
    // Marks the special move that the sequences finish with EndSpecialMove once the person is
    // down.
    ++person.mSpecialMoveCounter;
    person.SetPlacementMode(0);
    person.SetHeightOffset(0.0f);
    const VisMatrix3x3_cl& r = helicopter.GetRotation();
    // The offset is in the helicopter's own axes and is turned with it. An unturned helicopter at
    // (100, 200, 300) seats the person at (110, 245, 300).
    const VisVector_cl at = helicopter.GetLogicalPosition() + r * VisVector_cl(10, 45, 0);
    // The turn is applied within the helicopter's frame, so the person faces the same way out of
    // the door whatever the heading: 90 for the engineer and the transported person, 270 for the
    // police.
    person.SetTransformAndPlace(at, r * VisMath_cl::EulerToMatrix(turn, 0.0f, 0.0f));
    RopePlay(&person, animation);
    // Skips to the last tenth of the animation, so one of length 2.0 starts at 1.8 and RopeStill
    // is soon true. This has to follow RopePlay, because the length asked for is that of the
    // current animation.
    person.SetAnimationTime(0.9f * person.GetAnimationLength(), false);
}

// Hangs the person on the winch rope and sends it down to 40 above the floor.
int32_t HangOnWinch(EVehicle& helicopter, EVehicleKindHelicopter& kind, EPerson& person) {
    RopePlay(&person, "engineer_roping");
    const VisMatrix3x3_cl& r = helicopter.GetRotation();
    // The rope's point in the helicopter's axes. The person hangs at a further (-15, -10, 0) from
    // it, which makes (-25, 70, 35) from the helicopter in all.
    const VisVector_cl rope = helicopter.GetLogicalPosition() + r * VisVector_cl(-10, 80, 35);
    person.SetTransform(rope + r * VisVector_cl(-15, -10, 0), r);
    // The caller owns the returned sound and must stop its previous one first, or that loop's id
    // is lost when the new one is stored.
    const int32_t sound = rescue::StartWinch(helicopter);
    // The rope keeps its x and y and only goes down: over a floor at 120 it stops at 160. The
    // caller then waits for IsSecondRopeAtTarget.
    kind.LowerSecondRopeTo(rope.x, rope.y, RopeFloorUnder(rope) + 40.0f, 1.0f, &person);
    return sound;
}

// Only the EVehicleKindBH kind has an arm; other helicopters give null, which RopePlay and
// RopeStill accept.
EGenericObject* WinchArm(EVehicleKindHelicopter& kind) {
    auto* bh = dynamic_cast<EVehicleKindBH*>(&kind);
    return bh ? bh->GetWinchArm() : nullptr;
}

// Null both for no vehicle and for a vehicle whose kind is not a helicopter.
EVehicleKindHelicopter* RopeHelicopter(EVehicle* vehicle) {
    return vehicle ? dynamic_cast<EVehicleKindHelicopter*>(vehicle->GetKind()) : nullptr;
}

} // namespace

namespace rescue {

// Takes the helicopter's position at the moment of the call. The sound loops, so the returned id
// has to be kept until it is stopped.
int32_t StartWinch(const EGenericObject& helicopter) {
    const VisVector_cl& p = helicopter.GetLogicalPosition();
    return ESoundPlayer::PlaySample3dLocal(BLWString(kWinchSound), p.x, p.y, p.z, true);
}

// Setting the id to 0 makes a second call do nothing, so steps and destructor may both call it.
void StopWinch(int32_t& sound) {
    if (sound) ESoundPlayer::StopSample(sound);
    sound = 0;
}

} // namespace rescue

// ---- letting down ----

EActionLetDownOnRope::~EActionLetDownOnRope() {
    // Abort and the early exits of Update leave the loop running, so it is ended here however the
    // action finishes.
    rescue::StopWinch(mWinchSound);
}

// Assumes the stretcher path at first; step 1 of Update decides which path is taken.
bool EActionLetDownOnRope::Init(EGenericObject* owner, float x, float y, float z) {
    if (!EAction::Init(owner)) return false;
    mDropPoint = VisVector_cl(x, y, z, 1.0f);
    mStep = 1;
    mTimer = 0.0f;
    mStretcher = true;
    mPersonId = -1;
    return true;
}

void EActionLetDownOnRope::Abort(bool /*interrupted*/) {
    // At step 1 the commands have not been taken away yet, and at step 0 End has already given
    // them back, so only the steps in between need this.
    if (mStep > 1 && mOwner) mOwner->SetCommandsEnabled(true);
}

// Step 0 marks the sequence as over, so a later Abort leaves the helicopter's commands alone.
int32_t EActionLetDownOnRope::End(EVehicle& helicopter) {
    helicopter.SetCommandsEnabled(true);
    mStep = 0;
    return kActionFinished;
}

// Steps 2 to 5 lower the stretcher rope, set its person down and raise it again. Steps 6 to 11
// open the door, let one person down on the winch rope and close up. Step 1 chooses between the
// two, and the conditions before the switch are tested again on every call, not only at the start.
int32_t EActionLetDownOnRope::Update() {
    mTimer += GetTickLength();
    EVehicle* helicopter = mOwner ? Actor::AsVehicle(mOwner) : nullptr;
    if (!helicopter) return kActionClearList;
    const VisVector_cl& at = helicopter->GetLogicalPosition();
    const float dx = at.x - mDropPoint.x, dy = at.y - mDropPoint.y;
    // Compares squares, so the limit is 100 in the ground plane and height does not count. Offsets
    // of 60 and 80 give exactly 10000 and go on; 60 and 81 give 10161 and end the action.
    if (dx * dx + dy * dy > 10000.0f) return kActionClearList;
    const int32_t code = helicopter->GetVehicleType();
    EVehicleKindHelicopter* kind = RopeHelicopter(helicopter);
    if ((code != kRescueHeliCode && code != kRopeHeliCode) || !kind) return kActionClearList;
    EScene* scene = GetScene();
    if (!scene) return kActionClearList;
    switch (mStep) {
        case 1:
            // Code 22 takes the stretcher path without asking for a load. Code 102 takes it only
            // with a rope load and otherwise goes on to the person path.
            if (code == kRescueHeliCode || kind->HasRopeLoad()) {
                kind->LowerRopeTo(mDropPoint.x, mDropPoint.y, mDropPoint.z, 1.0f);
                helicopter->SetCommandsEnabled(false);
                mTimer = 0.0f;
                rescue::StopWinch(mWinchSound);
                mWinchSound = rescue::StartWinch(*helicopter);
                mStep = 2;
                return kActionContinue;
            }
            // The person path takes the one person aboard down on the winch rope.
            if (helicopter->GetTransportCount() != 1) return kActionClearList;
            mStretcher = false;
            // Jumps over the stretcher steps. The commands are still on here and are switched off
            // in step 6.
            mStep = 6;
            return kActionContinue;
        case 2:
            if (kind->IsRopeAtTarget()) {
                rescue::StopWinch(mWinchSound);
                mStep = 3;
            }
            return kActionContinue;
        case 3: {
            EPerson* load = Actor::AsPerson(scene->FindPerson(kind->mStretcherPersonId));
            if (!load) return kActionClearList;
            // The person leaves the transport place and is shown again before he is placed, since
            // a lifted victim was hidden when he was hung on the rope.
            helicopter->RemoveTransport(load);
            load->Show();
            load->SetHeightOffset(0.0f);
            load->SetPlacementMode(6);
            VisVector_cl point = mDropPoint;
            VisMatrix3x3_cl rotation = helicopter->GetRotation();
            load->ApplyPlacement(point, rotation);
            load->SetRotation(helicopter->GetRotation());
            // Starts at the drop point and may move point to a free spot nearby; the person is
            // then put at whatever point holds.
            ERouteFinder::Get().FindFreePosition(load, point, 100.0f, 0.5f);
            load->SetPositionVector(point);
            // The link is cleared before the rope goes up, so the person set down no longer counts
            // as the stretcher's load.
            kind->SetStretcherPerson(nullptr);
            kind->RaiseRope();
            mWinchSound = rescue::StartWinch(*helicopter);
            mStep = 4;
            return kActionContinue;
        }
        case 4:
            if (kind->IsRopeAtTarget()) {
                rescue::StopWinch(mWinchSound);
                mStep = 5;
            }
            return kActionContinue;
        case 5: kind->HideRope(); return End(*helicopter);
        case 6:
            helicopter->PlayAnimOpenDoor(kRopeDoor, kDoorTime, nullptr);
            // The timer restarts with the door, so step 7 measures the door's opening alone.
            mTimer = 0.0f;
            mStep = 7;
            helicopter->SetCommandsEnabled(false);
            return kActionContinue;
        case 7: {
            // The door time must be exceeded, not just reached. With ticks of 0.5 the calls at 0.5
            // to 2.0 wait and the one at 2.5 goes on.
            if (mTimer <= kDoorTime) return kActionContinue;
            // An identifier of 0 stands for an empty place, and the sequence stays in this step
            // until someone is there.
            const int32_t first = helicopter->mTransports.empty() ? 0 : helicopter->mTransports[0];
            if (first == 0) return kActionContinue;
            EPerson* person = Actor::AsPerson(scene->FindPerson(first));
            // Nobody to let down: the helicopter takes orders again.
            if (!person) return End(*helicopter);
            // SeatInDoor takes the person off the transport list, so the later steps can find him
            // only by this identifier.
            mPersonId = person->mID;
            SeatInDoor(*helicopter, *person, "sitdown", 90.0f);
            RopePlay(WinchArm(*kind), "out");
            mStep = 8;
            return kActionContinue;
        }
        case 8: {
            EPerson* person = Actor::AsPerson(scene->FindPerson(mPersonId));
            // Both the sitting person and the arm must have finished moving before he is hung on
            // the rope. If he no longer exists, nothing is waited for and the sequence goes on to
            // raise the rope and close the door.
            if (person && (!RopeStill(person) || !RopeStill(WinchArm(*kind)))) return kActionContinue;
            if (person) {
                rescue::StopWinch(mWinchSound);
                mWinchSound = HangOnWinch(*helicopter, *kind, *person);
            }
            mStep = 9;
            return kActionContinue;
        }
        case 9: {
            EPerson* person = Actor::AsPerson(scene->FindPerson(mPersonId));
            // A person who is gone, or 250 or more away, is not set down; the rope simply goes up.
            // Otherwise the step waits until the rope has arrived.
            if (person && helicopter->GetDistanceTo(person) < 250.0f) {
                if (!kind->IsSecondRopeAtTarget()) return kActionContinue;
                rescue::StopWinch(mWinchSound);
                person->PlayIdleAnimation();
                person->SetPlacementMode(6);
                person->EndSpecialMove();
                const VisVector_cl p = person->GetLogicalPosition();
                // The rope stops 40 above the floor, so the remaining height is closed here by
                // keeping x and y and taking the floor's height.
                person->SetPosition(p.x, p.y, RopeFloorUnder(p));
                person->RemoveFlags(kFlagOnRope);
                // The mission hears of it only when the person already stands on the floor without
                // the rope flag.
                if (EMission* mission = GetRunningMission()) mission->OnPersonLetDownByRope(person);
                helicopter->RemoveTransport(person);
            }
            kind->RaiseSecondRope(nullptr, nullptr);
            mStep = 10;
            return kActionContinue;
        }
        case 10:
            // The arm goes in and the door closes at the same time; step 11 waits only for the
            // door.
            if (kind->IsSecondRopeAtTarget()) {
                kind->HideSecondRope();
                RopePlay(WinchArm(*kind), "in");
                helicopter->PlayAnimCloseDoor(kRopeDoor, kDoorTime, nullptr);
                mTimer = 0.0f;
                rescue::StopWinch(mWinchSound);
                mStep = 11;
            }
            return kActionContinue;
        case 11: return mTimer > kDoorTime ? End(*helicopter) : kActionContinue;
        default: return kActionContinue;
    }
}

// The order of the writes is the saved form, and SerializeFrom has to read the same fields in the
// same order. The step and the timer let a loaded action carry on in the middle of a wait.
bool EActionLetDownOnRope::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mStep);
    archive.Write(mTimer);
    archive.Write(mDropPoint.x);
    archive.Write(mDropPoint.y);
    archive.Write(mDropPoint.z);
    archive.Write(mWinchSound);
    archive.Write(mStretcher);
    archive.Write(mPersonId);
    return true;
}

bool EActionLetDownOnRope::SerializeFrom(EArchive& archive) {
    // The saved sound is taken over only once the whole form is read.
    int32_t sound = 0;
    // A read result of 0 or less is a failure, and the chain stops at the first one. The sound
    // goes into a local variable so that a failed load leaves no foreign id for the destructor to
    // stop.
    if (!EAction::SerializeFrom(archive) || archive.Read(mStep) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(mDropPoint.x) <= 0 || archive.Read(mDropPoint.y) <= 0 ||
        archive.Read(mDropPoint.z) <= 0 || archive.Read(sound) <= 0 || archive.Read(mStretcher) <= 0 ||
        archive.Read(mPersonId) <= 0)
        return false;
    // Not part of the saved form; set to the same value as in Init.
    mDropPoint.w = 1.0f;
    // A step the sequence does not have would keep the helicopter without orders.
    if (mStep < 0 || mStep > 11) return false;
    // The saved number only tells that the winch was running; it is replaced by the id of the loop
    // started here.
    mWinchSound = sound;
    // The saving game's sound is gone: the winch starts again here.
    if (mWinchSound && mOwner) mWinchSound = rescue::StartWinch(*mOwner);
    return true;
}

// ---- lifting ----

EActionLiftWithRope::~EActionLiftWithRope() {
    rescue::StopWinch(mWinchSound);
}

bool EActionLiftWithRope::Init(EGenericObject* owner, EGenericObject* victim) {
    // The victim is tested first, so a null one is refused before the base class is set up.
    if (!victim || !EAction::Init(owner)) return false;
    mVictimId = victim->mID;
    mStep = 1;
    mTimer = 0.0f;
    mHousePermission = 0;
    return true;
}

void EActionLiftWithRope::Abort(bool /*interrupted*/) {
    // Step 1 has not yet switched the commands off, and step 0 follows step 18, which has switched
    // them on.
    if (mStep > 1 && mOwner) mOwner->SetCommandsEnabled(true);
}

// Lowers the stretcher rope beside the opening door, hangs the victim on it, raises it and stores
// him in the transport place, then takes the arm in and closes the door. Victim and helicopter
// kind are looked up on every call, so losing either one ends the action at any step.
int32_t EActionLiftWithRope::Update() {
    mTimer += GetTickLength();
    EVehicle* helicopter = mOwner ? Actor::AsVehicle(mOwner) : nullptr;
    EScene* scene = GetScene();
    if (!helicopter || !scene) return kActionClearList;
    EPerson* victim = Actor::AsPerson(scene->FindPerson(mVictimId));
    // A victim inside a house may be lifted only with the permission that GetInfo hands out for
    // writing. The test runs on every call, so the permission must hold for as long as he counts
    // as inside.
    if (victim && victim->mContainingHouseId >= 0 && !mHousePermission) return kActionClearList;
    auto* kind = helicopter->GetVehicleType() == kRopeHeliCode
                     ? dynamic_cast<EVehicleKindBH*>(helicopter->GetKind())
                     : nullptr;
    if (!kind || !victim) return kActionClearList;
    EGenericObject* arm = kind->GetWinchArm();
    switch (mStep) {
        case 1:
            // The reach is measured only before the start, and a distance of exactly 30 still
            // passes. Later steps do not ask for it again.
            if (helicopter->GetDistanceTo(victim) > kReach) return kActionClearList;
            helicopter->PlayAnimOpenDoor(kRopeDoor, kDoorTime, nullptr);
            mTimer = 0.0f;
            mStep = 2;
            rescue::StopWinch(mWinchSound);
            mWinchSound = rescue::StartWinch(*helicopter);
            {
                const VisVector_cl at = victim->GetLogicalPosition();
                // The rope aims at the victim's position of this moment; it does not follow him if
                // he moves.
                kind->LowerRopeTo(at.x, at.y, at.z, 1.0f);
            }
            helicopter->SetCommandsEnabled(false);
            return kActionContinue;
        case 2:
            // The rope is already on its way down during this wait, so the sequence takes only as
            // long as the slower of the two.
            if (mTimer > kDoorTime) {
                RopePlay(arm, "out");
                mStep = 3;
            }
            return kActionContinue;
        case 3:
            if (RopeStill(arm)) mStep = 4;
            return kActionContinue;
        case 4:
            if (kind->IsRopeAtTarget() && kind->IsSecondRopeAtTarget()) {
                kind->ClearHangingPersons();
                rescue::StopWinch(mWinchSound);
                mStep = 5;
            }
            return kActionContinue;
        case 5: mStep = 6; return kActionContinue;
        // Both ways lead to step 10. With mHolderId at -1 the sequence passes through steps 7, 8
        // and 9 first, which costs three more updates.
        case 6: mStep = victim->mHolderId == -1 ? 7 : 10; return kActionContinue;
        case 7:
        case 8:
        // These steps do nothing but move on. They keep their numbers because the step is saved
        // and checked against the range 0 to 18.
        case 9: ++mStep; return kActionContinue;
        case 10:
            // The role is changed before he is hung on the rope, so a drowning victim arrives
            // aboard as a civilian.
            if (victim->GetRoleType() == EPerson::kRoleDrowning)
                victim->SetRole(EPerson::kRoleCivilian, false);
            kind->SetStretcherPerson(victim);
            victim->SetPlacementMode(6);
            victim->Hide();
            victim->PlayInjuredAnimation();
            // The victim refers to the helicopter from here on, although he enters its transport
            // place only in step 14, when the ropes are up.
            victim->mTransportVehicleId = helicopter->mID;
            kind->RaiseRopeAboveVehicle();
            rescue::StopWinch(mWinchSound);
            mWinchSound = rescue::StartWinch(*helicopter);
            mStep = 11;
            return kActionContinue;
        case 11:
        case 12: ++mStep; return kActionContinue;
        case 13:
            kind->RaiseSecondRope(nullptr, nullptr);
            rescue::StopWinch(mWinchSound);
            mWinchSound = rescue::StartWinch(*helicopter);
            mStep = 14;
            return kActionContinue;
        // The victim is moved from the rope into the transport place before the rope is hidden, so
        // he is already stored when it disappears.
        case 14:
            if (kind->IsRopeAtTarget() && kind->IsSecondRopeAtTarget()) {
                helicopter->AddTransport(victim);
                kind->ClearHangingPersons();
                kind->HideSecondRope();
                RopePlay(arm, "in");
                kind->HideRope();
                rescue::StopWinch(mWinchSound);
                mStep = 15;
            }
            return kActionContinue;
        case 15:
            // Here the door waits until the arm is in, unlike in EActionLetDownOnRope, where both
            // move together.
            if (RopeStill(arm)) mStep = 16;
            return kActionContinue;
        case 16:
            helicopter->PlayAnimCloseDoor(kRopeDoor, kDoorTime, nullptr);
            mTimer = 0.0f;
            mStep = 17;
            return kActionContinue;
        case 17:
            if (mTimer > kDoorTime) mStep = 18;
            return kActionContinue;
        case 18:
            helicopter->SetCommandsEnabled(true);
            // Makes a later Abort leave the commands alone.
            mStep = 0;
            return kActionFinished;
        default: return kActionContinue;
    }
}

EActionInfo& EActionLiftWithRope::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVictimId);
    // Hands out the address of the member itself, so a value written through it is what the next
    // Update tests. The pointer is good only while this action exists.
    info.Data1.SetPointer(&mHousePermission);
    return info;
}

bool EActionLiftWithRope::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVictimId);
    archive.Write(mStep);
    archive.Write(mTimer);
    archive.Write(mHousePermission);
    // Holds a fixed place in the saved form between the house permission and the sound; loading
    // reads it into a local variable and drops it.
    archive.Write(int32_t(-1));
    archive.Write(mWinchSound);
    archive.Write(mReservedValue);
    return true;
}

bool EActionLiftWithRope::SerializeFrom(EArchive& archive) {
    // The saved sound is taken over only once the whole form is read.
    int32_t sound = 0;
    int32_t reservedPerson = -1;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVictimId) <= 0 || archive.Read(mStep) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(mHousePermission) <= 0 ||
        archive.Read(reservedPerson) <= 0 || archive.Read(sound) <= 0)
        return false;
    // An archive of version 273 ends before this field, and the value keeps its default of 0; from
    // 274 on it must be readable. Being last, it leaves the older layout in front of it unchanged.
    if (archive.GetVersion() >= kReservedValueVersion && archive.Read(mReservedValue) <= 0) return false;
    // A step the sequence does not have would keep the helicopter without orders.
    if (mStep < 0 || mStep > 18) return false;
    mWinchSound = sound;
    if (mWinchSound && mOwner) mWinchSound = rescue::StartWinch(*mOwner);
    return true;
}

// ---- the engineer ----

EActionLetDownEngineer::~EActionLetDownEngineer() {
    rescue::StopWinch(mWinchSound);
}

// Takes no person: the engineer is looked for in step 2, after the door has opened, and
// mEngineerId stays -1 until then.
bool EActionLetDownEngineer::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mStep = 1;
    mTimer = 0.0f;
    return true;
}

// Opens the door, picks the engineer from the seats, lets him down on the winch rope, frees him
// and then brings in rope, arm and door one after another. From step 3 on the engineer may be
// null; the steps then skip what concerns him and still close the helicopter up.
int32_t EActionLetDownEngineer::Update() {
    mTimer += GetTickLength();
    EVehicle* helicopter = mOwner ? Actor::AsVehicle(mOwner) : nullptr;
    auto* kind = helicopter && helicopter->GetVehicleType() == kRopeHeliCode
                     ? dynamic_cast<EVehicleKindBH*>(helicopter->GetKind())
                     : nullptr;
    EScene* scene = GetScene();
    if (!kind || !scene) return kActionClearList;
    EPerson* engineer = mEngineerId >= 0 ? Actor::AsPerson(scene->FindPerson(mEngineerId)) : nullptr;
    EGenericObject* arm = kind->GetWinchArm();
    switch (mStep) {
        case 1:
            helicopter->PlayAnimOpenDoor(kRopeDoor, kDoorTime, nullptr);
            mTimer = 0.0f;
            helicopter->SetCommandsEnabled(false);
            mStep = 2;
            return kActionContinue;
        case 2: {
            if (mTimer <= kDoorTime) return kActionContinue;
            EPerson* found = nullptr;
            // Takes the first passenger in seat order who has the command; empty seats hold 0 and
            // are passed over.
            for (int32_t id : helicopter->mPassengers) {
                EPerson* p = id != 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
                if (p && p->HasCommand("Repair")) {
                    found = p;
                    break;
                }
            }
            // Without an engineer aboard the helicopter waits here.
            if (!found) return kActionContinue;
            // Kept because SeatInDoor removes him from the seats, where a later search would not
            // find him.
            mEngineerId = found->mID;
            SeatInDoor(*helicopter, *found, "sitdown", 90.0f);
            // He takes no orders while on the rope; step 5 gives his commands back.
            found->SetCommandsEnabled(false);
            RopePlay(arm, "out");
            mStep = 3;
            return kActionContinue;
        }
        case 3:
            // Waits for both the engineer and the arm, as the rope is to start from the arm's
            // outer position.
            if (engineer && (!RopeStill(engineer) || !RopeStill(arm))) return kActionContinue;
            if (engineer) {
                rescue::StopWinch(mWinchSound);
                mWinchSound = HangOnWinch(*helicopter, *kind, *engineer);
            }
            mStep = 4;
            return kActionContinue;
        case 4:
            if (kind->IsSecondRopeAtTarget()) {
                if (engineer) engineer->PlayIdleAnimation();
                rescue::StopWinch(mWinchSound);
                mStep = 5;
            }
            return kActionContinue;
        case 5:
            // The engineer is released from the rope and from any parent object before the rope is
            // raised, so that it goes up without him.
            kind->ClearHangingPersons();
            if (engineer) {
                engineer->SetParentObject(nullptr);
                engineer->SetPlacementMode(6);
                engineer->SetCommandsEnabled(true);
                engineer->EndSpecialMove();
                engineer->SetHeightOffset(0.0f);
            }
            // The winch starts again with the rope on its way up; step 4 had stopped it when the
            // rope arrived below.
            kind->RaiseSecondRope(nullptr, nullptr);
            mWinchSound = rescue::StartWinch(*helicopter);
            mStep = 6;
            return kActionContinue;
        case 6:
            if (kind->IsSecondRopeAtTarget()) {
                kind->HideSecondRope();
                RopePlay(arm, "in");
                rescue::StopWinch(mWinchSound);
                mStep = 7;
            }
            return kActionContinue;
        case 7:
            if (RopeStill(arm)) mStep = 8;
            return kActionContinue;
        case 8:
            helicopter->PlayAnimCloseDoor(kRopeDoor, kDoorTime, nullptr);
            mTimer = 0.0f;
            mStep = 9;
            return kActionContinue;
        case 9:
            if (mTimer > kDoorTime) mStep = 10;
            return kActionContinue;
        case 10: helicopter->SetCommandsEnabled(true); return kActionFinished;
        default: return kActionContinue;
    }
}

bool EActionLetDownEngineer::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mStep);
    archive.Write(mTimer);
    archive.Write(mEngineerId);
    archive.Write(mWinchSound);
    return true;
}

bool EActionLetDownEngineer::SerializeFrom(EArchive& archive) {
    // The saved sound is taken over only once the whole form is read.
    int32_t sound = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mStep) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(mEngineerId) <= 0 || archive.Read(sound) <= 0)
        return false;
    // A step the sequence does not have would keep the helicopter without orders.
    if (mStep < 1 || mStep > 10) return false;
    // Steps run from 1 to 10 in this action and never take the value 0, so a saved 0 has been
    // refused by now.
    mWinchSound = sound;
    if (mWinchSound && mOwner) mWinchSound = rescue::StartWinch(*mOwner);
    return true;
}

// ---- the police ----

EActionLetDownPolice::~EActionLetDownPolice() {
    if (mWinchSound) ESoundPlayer::StopSampleLocal(mWinchSound);
}

bool EActionLetDownPolice::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    // In this action 0 is the first working step, not the mark of a finished sequence.
    mStep = 0;
    mTimer = 0.0f;
    mWinchSound = 0;
    return true;
}

// Step 0 opens the door, then steps 1 to 3 repeat for each passenger: seat and lower him, raise
// the rope, place him on the ground. When no one is left, steps 4 and 5 close the door and give
// the commands back.
int32_t EActionLetDownPolice::Update() {
    mTimer += GetTickLength();
    EVehicle* helicopter = mOwner ? Actor::AsVehicle(mOwner) : nullptr;
    auto* kind = helicopter && helicopter->GetVehicleType() == kPoliceHeliCode
                     ? dynamic_cast<EVehicleKindSEKHC*>(helicopter->GetKind())
                     : nullptr;
    EScene* scene = GetScene();
    if (!kind || !scene) return kActionClearList;
    // Gives the first passenger still seated, or null. Because SeatInDoor empties the seat,
    // repeated calls work through the list: with seats 0, 12 and 15 it gives 12, then 15, then
    // null.
    auto seated = [&]() {
        for (int32_t id : helicopter->mPassengers)
            if (id != 0 && scene->FindPerson(id)) return Actor::AsPerson(scene->FindPerson(id));
        return static_cast<EPerson*>(nullptr);
    };
    EPerson* person = mPersonId >= 0 ? Actor::AsPerson(scene->FindPerson(mPersonId)) : nullptr;
    switch (mStep) {
        case 0:
            helicopter->PlayAnimOpenDoor(kRopeDoor, kDoorTime, nullptr);
            mTimer = 0.0f;
            helicopter->SetCommandsEnabled(false);
            mStep = 1;
            return kActionContinue;
        case 1: {
            // The timer is not reset between passengers, so this wait counts only for the first
            // one.
            if (mTimer <= kDoorTime) return kActionContinue;
            // One loop lasts for the whole sequence; without the test each passenger would start
            // another and the earlier id would be lost.
            if (!mWinchSound) mWinchSound = rescue::StartWinch(*helicopter);
            // An empty helicopter waits here.
            EPerson* next = seated();
            if (!next) return kActionContinue;
            mPersonId = next->mID;
            SeatInDoor(*helicopter, *next, "roping", 270.0f);
            next->SetCommandsEnabled(false);
            // Measured from the seated person in his own axes, so it must follow SeatInDoor, which
            // sets his position and rotation.
            const VisVector_cl rope =
                next->GetLogicalPosition() + next->GetRotation() * VisVector_cl(-20, -20, 0);
            kind->LowerSecondRopeTo(rope.x, rope.y, RopeFloorUnder(rope) + 40.0f, 1.0f, next);
            mStep = 2;
            return kActionContinue;
        }
        case 2:
            if (kind->IsSecondRopeAtTarget()) {
                if (person) person->PlayIdleAnimation();
                // The rope goes up at once, and step 3 waits for it before the person is placed,
                // so the next one always finds the rope up.
                kind->RaiseSecondRope(nullptr, nullptr);
                mStep = 3;
            }
            return kActionContinue;
        case 3: {
            if (!kind->IsSecondRopeAtTarget()) return kActionContinue;
            // The person just let down has already left the seats, so this asks only about those
            // still aboard.
            const bool more = seated() != nullptr;
            if (person && !person->HasActions()) {
                person->SetParentObject(nullptr);
                person->SetPlacementMode(6);
                ERouteFinder& router = ERouteFinder::Get();
                VisVector_cl spot = person->GetLogicalPosition();
                // Looks for a free place in widening steps and stops at the first success. Each
                // try begins again at the person's own position, because the search may change the
                // vector it is given. If all three fail, spot stays where he is.
                for (float step : {50.0f, 200.0f, 500.0f}) {
                    VisVector_cl tried = person->GetLogicalPosition();
                    if (router.FindFreePosition(person, tried, step, 2.0f)) {
                        spot = tried;
                        break;
                    }
                }
                person->SetPositionVector(spot);
                // Room for the next one down.
                if (more)
                    person->MoveToPosition(kPushInterrupt, spot - VisVector_cl(kStepAside, 0, 0), false);
                // His commands were switched off in step 1 and come back only with a life state
                // below 1.
                if (person->mLifeState < 1) person->SetCommandsEnabled(true);
                person->EndSpecialMove();
                person->SetHeightOffset(0.0f);
                kind->RaiseSecondRope(nullptr, nullptr);
            }
            // Goes back for the next passenger with the door still open and the winch still
            // sounding.
            if (more) {
                mStep = 1;
                return kActionContinue;
            }
            helicopter->PlayAnimCloseDoor(kRopeDoor, kDoorTime, nullptr);
            mTimer = 0.0f;
            if (mWinchSound) ESoundPlayer::StopSampleLocal(mWinchSound);
            mWinchSound = 0;
            mStep = 4;
            return kActionContinue;
        }
        case 4:
            if (mTimer > kDoorTime) mStep = 5;
            return kActionContinue;
        case 5:
            // The rope is hidden only here, after the last passenger, and stays in use between
            // descents.
            kind->HideSecondRope();
            helicopter->SetCommandsEnabled(true);
            return kActionFinished;
        default: return kActionContinue;
    }
}

bool EActionLetDownPolice::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mStep);
    archive.Write(mTimer);
    archive.Write(mPersonId);
    archive.Write(mWinchSound);
    return true;
}

bool EActionLetDownPolice::SerializeFrom(EArchive& archive) {
    // The saved sound is taken over only once the whole form is read.
    int32_t sound = 0;
    // The fields follow the order of SerializeTo, and the first failing read ends the load.
    if (!EAction::SerializeFrom(archive) || archive.Read(mStep) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(mPersonId) <= 0 || archive.Read(sound) <= 0)
        return false;
    // A step the sequence does not have would keep the helicopter without orders.
    if (mStep < 0 || mStep > 5) return false;
    mWinchSound = sound;
    if (mWinchSound && mOwner) mWinchSound = rescue::StartWinch(*mOwner);
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionLetDownEngineer(int32_t mode) {
    // This object becomes the owner. Its type is not tested here; if it is not a vehicle of code
    // 102, the first Update ends with kActionClearList.
    return PushActionWith<EActionLetDownEngineer>(*this, mode, PushPhysics::kRefuse,
                                                  [&](EActionLetDownEngineer& a) { return a.Init(this); });
}

EAction* EGenericObject::PushActionLetDownPolice(int32_t mode) {
    return PushActionWith<EActionLetDownPolice>(*this, mode, PushPhysics::kRefuse,
                                                [&](EActionLetDownPolice& a) { return a.Init(this); });
}

EAction* EGenericObject::PushActionLetDownOnRope(int32_t mode, float x, float y, float z) {
    return PushActionOf<EActionLetDownOnRope>(*this, mode, PushPhysics::kRefuse, x, y, z);
}

// The victim goes to Init, which refuses null and keeps only his identifier.
EAction* EGenericObject::PushActionLiftWithRope(int32_t mode, EGenericObject* victim) {
    return PushActionOf<EActionLiftWithRope>(*this, mode, PushPhysics::kRefuse, victim);
}
