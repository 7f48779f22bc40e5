/*
 * Follows one person per observer through three incidents: a jump into the water, lying down on a
 * track and a jump out of a window. Path ends and the start or finish of actions come in through
 * the On... methods, which stage the act or set flags and countdowns. Update works those off and
 * returns 1 once there is nothing left to watch. The person is held by id and looked up again in
 * each call, so a failed lookup has to be handled everywhere. Chances and waiting times come from
 * the matching event, with fixed values when it is not found.
 */
#include "Game/freeplay/observers/EFPSuicideObservers.h"

#include "Game/freeplay/events/EFPSuicideEvents.h"
#include "Game/freeplay/observers/FPObserverCommon.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <cstring>

namespace {

bool SuicideIs(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

// Only the beginning of the name counts, so several paths can serve one incident: "drowning" and
// "drowning_2" both match the prefix "drowning".
bool SuicidePathIs(EPath* path, const char* prefix) {
    return path && path->GetName().StartsWith(BLWString(prefix).GetText());
}

EPerson* SuicidePerson(const EFPObserver& observer) {
    return fpobservers::FindPersonById(observer.GetWatchedId());
}

// An arrest attempt makes the person violent three times in ten.
void SuicideResistArrest(EPerson* person) {
    if (person && fpobservers::DrawChance() < 0.3f) fpobservers::MakeGangster(person, 7);
}

// Data0 holds the id of the action's target. A missing info gives -1, the value that also stands
// for no house in this code.
int32_t SuicideTargetOf(const EActionInfo* info) {
    return info ? info->Data0.GetInt() : -1;
}

// Copes with a missing scene, the id -1 and an object of another type, so the destructor of the
// window observer can call it without checks of its own.
EOpenHouse* SuicideHouse(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? dynamic_cast<EOpenHouse*>(scene->FindObject(id)) : nullptr;
}

} // namespace

// --- Into the water ----------------------------------------------------------------------

EFPObserverSuicideDrowning::EFPObserverSuicideDrowning(int32_t personId) : EFPObserver(1, personId) {}

// The base part comes first. The values carry no tags, so SerializeFrom has to read them in
// exactly this order.
bool EFPObserverSuicideDrowning::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    return true;
}

// The value goes into a local and reaches the member only after the damage check, so a broken
// archive leaves mFinished as it was.
bool EFPObserverSuicideDrowning::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    archive.Read(finished);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    return true;
}

// OnPathEnd sets mFinished, so the update after the jump ends the watch without looking at the
// person again.
int EFPObserverSuicideDrowning::Update() {
    if (mFinished) return 1;
    EPerson* person = SuicidePerson(*this);
    if (!fpobservers::IsFreePerson(person)) return 1;
    // Walking a path needs no action; a person with neither has stopped for good.
    if (!person->HasActions() && !person->mPath) return 1;
    return 0;
}

int EFPObserverSuicideDrowning::OnPathEnd(EPath* path, EGenericObject* object) {
    if (!SuicidePathIs(path, "drowning")) return 0;
    auto* person = dynamic_cast<EPerson*>(object);
    const int count = path->mPoints.GetPointCount();
    // The jump follows the direction of the last path segment, which takes two points.
    if (count < 2) {
        ConPrintAndLog("?Freeplay: Drowning path has got only one node!");
    } else if (person) {
        // GetPointAt counts from 1 here, so the last point has the index count and not count - 1.
        const VisVector_cl last = path->GetPointAt(count);
        const VisVector_cl previous = path->GetPointAt(count - 1);
        // A last segment of (300, 400, 0) has the length 500 and becomes (0.6, 0.8, 0), so the
        // jump aims 120 and 160 units ahead and 600 down. If both points coincide, the direction
        // stays zero: nothing is divided by zero and the jump goes straight down.
        VisVector_cl d(last.x - previous.x, last.y - previous.y, last.z - previous.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f) d = VisVector_cl(d.x / length, d.y / length, d.z / length);
        const VisVector_cl& p = person->mPosition;
        // A locked person gets no jump, but the incident is still announced below.
        if (!person->IsLocked())
            person->PushActionJump(kPushInterrupt, p.x + 200.0f * d.x, p.y + 200.0f * d.y,
                                   p.z + 200.0f * d.z - 600.0f);
        fpobservers::Announce(fpobservers::FindEventOfClass(u"EFPEventSuicideDrowning"), person->mPosition,
                              person);
    }
    // Set for any path with the right name, even one with a single node, so that the next Update
    // returns 1.
    mFinished = true;
    return 3;
}

// --- Onto the track -------------------------------------------------------------------------

EFPObserverSuicideTrack::EFPObserverSuicideTrack(int32_t personId) : EFPObserver(15, personId) {}

bool EFPObserverSuicideTrack::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mGiveUpCountdown);
    return true;
}

// A countdown that was running when saved simply goes on after loading, since Update needs nothing
// but its value.
bool EFPObserverSuicideTrack::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    float countdown = 0.0f;
    archive.Read(finished);
    archive.Read(countdown);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mGiveUpCountdown = countdown;
    return true;
}

int EFPObserverSuicideTrack::Update() {
    EPerson* person = SuicidePerson(*this);
    // This also catches a person who was not found: the return in the next line keeps the code
    // below from using a null pointer.
    if (!fpobservers::IsFreePerson(person)) mFinished = true;
    if (mFinished) return 1;
    // Zero means that no change of mind is pending. OnActionFinished sets the countdown to 1, and
    // the inner branch runs once, in the call that takes it to zero or below.
    if (mGiveUpCountdown > 0.0f) {
        mGiveUpCountdown -= EAction::GetTickLength();
        if (mGiveUpCountdown <= 0.0f) {
            // He changed his mind: up from the track and away along it.
            person->SetRole(EPerson::kRoleCivilian, false);
            // Takes back the 1 that OnPathEnd set when he lay down.
            person->mPersonFlags = 0;
            fpobservers::FleeAlongNearestPath(person, "path_suicide_track");
            mFinished = true;
        }
    }
    return 0;
}

// Once the observer is finished nobody is laid down or announced any more, but a matching path
// still gets the answer 3.
int EFPObserverSuicideTrack::OnPathEnd(EPath* path, EGenericObject* object) {
    if (!SuicidePathIs(path, "path_suicide_track")) return 0;
    auto* person = dynamic_cast<EPerson*>(object);
    if (path->mPoints.GetPointCount() < 2) {
        ConPrintAndLog("?Freeplay: Track path has got only one node!");
    } else if (person && !mFinished) {
        person->PlayAnimation(BLString("layingwounded03"), true, true, false);
        person->mPersonFlags = 1;
        fpobservers::MakeGangster(person, 5);
        fpobservers::Announce(fpobservers::FindEventOfClass(u"EFPEventSuicideTrack"), person->mPosition,
                              person);
    }
    return 3;
}

int EFPObserverSuicideTrack::OnActionStarting(const char* action, EActionInfo* info) {
    EPerson* person = SuicidePerson(*this);
    if (!person || SuicideTargetOf(info) != GetWatchedId()) return 0;
    if (SuicideIs(action, "EActionArrest")) {
        SuicideResistArrest(person);
    } else if (SuicideIs(action, "EActionNegotiate") && info->Owner && !person->IsLocked()) {
        // He turns to the negotiator, who is the owner of the action. If the talk fails,
        // OnActionFinished clears his actions and lays him down again.
        person->PushActionTurnToObject(kPushInterrupt, info->Owner, 0.5f);
    }
    return 0;
}

int EFPObserverSuicideTrack::OnActionFinished(const char* action, EActionInfo* info) {
    if (!SuicideIs(action, "EActionNegotiate") || SuicideTargetOf(info) != GetWatchedId()) return 0;
    EPerson* person = SuicidePerson(*this);
    if (!person) return 0;
    auto* event = dynamic_cast<EFPEventSuicideTrack*>(fpobservers::FindEventOfClass(u"EFPEventSuicideTrack"));
    const float chance = event ? event->mChanceChangeMind : 25.0f;
    // Success only arms the countdown; getting up and fleeing is left to Update. On failure the
    // pose has to be started anew, because ClearActions comes first.
    if (fpobservers::ChanceSucceeds(chance)) {
        mGiveUpCountdown = 1.0f;
    } else {
        person->ClearActions();
        person->PlayAnimation(BLString("layingwounded03"), true, true, false);
    }
    return 0;
}

// --- Out of the window ----------------------------------------------------------------------

EFPObserverSuicideWindow::EFPObserverSuicideWindow() : EFPObserver(16, -1) {}

// Needs the person to be in his house already: otherwise no door is opened, mDoorHouseId stays -1
// and the destructor has nothing to close.
EFPObserverSuicideWindow::EFPObserverSuicideWindow(int32_t personId) : EFPObserver(16, personId) {
    auto* event =
        dynamic_cast<EFPEventSuicideWindow*>(fpobservers::FindEventOfClass(u"EFPEventSuicideWindow"));
    mJumpCountdown = event ? event->mWaitingTime : 120.0f;
    EPerson* person = SuicidePerson(*this);
    if (EOpenHouse* house = person ? person->GetContainingHouse() : nullptr) {
        house->OpenDoor(house->GetEntranceDoorId());
        mDoorHouseId = house->GetID();
    }
}

// Goes by the stored id and not by the person's house, because he may have left the house by now,
// for instance by jumping.
EFPObserverSuicideWindow::~EFPObserverSuicideWindow() {
    if (EOpenHouse* house = SuicideHouse(mDoorHouseId)) house->CloseDoor(house->GetEntranceDoorId());
}

bool EFPObserverSuicideWindow::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mJumpCountdown);
    return true;
}

// The person must be in the scene before this runs, since the door's house is taken from him. If
// he is no longer in a house, the id becomes -1 and no door is closed later.
bool EFPObserverSuicideWindow::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    float countdown = 0.0f;
    archive.Read(finished);
    archive.Read(countdown);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mJumpCountdown = countdown;
    EPerson* person = SuicidePerson(*this);
    EOpenHouse* house = person ? person->GetContainingHouse() : nullptr;
    mDoorHouseId = house ? house->GetID() : -1;
    return true;
}

// Looked up afresh on each call, so the answer turns to -1 as soon as he has left the house.
int32_t EFPObserverSuicideWindow::GetStandingHouseId() const {
    EPerson* person = SuicidePerson(*this);
    EOpenHouse* house = person ? person->GetContainingHouse() : nullptr;
    return house ? house->GetID() : -1;
}

int EFPObserverSuicideWindow::Update() {
    EPerson* person = SuicidePerson(*this);
    if (!person || person->mInVehicle || person->mHolderId != -1 || person->mLifeState != EPerson::kHealthy ||
        person->mHidden)
        return 1;
    if (mFinished) {
        person->mSaveValue = 0;
        return 1;
    }
    if (mJumpCountdown > 0.0f) {
        mJumpCountdown -= EAction::GetTickLength();
        // Tested only in the update in which the countdown runs out. Pending actions at that
        // moment, such as the wait after a successful talk, keep him from jumping.
        if (mJumpCountdown <= 0.0f && !person->HasActions() && !person->mInVehicle &&
            person->GetContainingHouse()) {
            // Column 0 of the rotation is the facing direction. Facing (0, 1, 0) at (100, 100,
            // 500), he is put at (100, 250, 500), 150 units out in front of the window.
            const VisVector_cl facing = person->mRotation.GetColumn(0);
            const VisVector_cl to(person->mPosition.x + 150.0f * facing.x,
                                  person->mPosition.y + 150.0f * facing.y,
                                  person->mPosition.z + 150.0f * facing.z);
            // He is released from the house and moved out before physics takes over, so the fall
            // starts outside at the new position.
            person->SetContainingHouse(nullptr);
            person->SetPosition(to.x, to.y, to.z);
            person->EnablePhysics();
            person->KillByAttacker(EPerson::kReasonUnknown, nullptr);
            mFinished = true;
        }
    }
    return 0;
}

int EFPObserverSuicideWindow::OnActionStarting(const char* action, EActionInfo* info) {
    if (SuicideIs(action, "EActionArrest") && SuicideTargetOf(info) == GetWatchedId())
        SuicideResistArrest(SuicidePerson(*this));
    return 0;
}

int EFPObserverSuicideWindow::OnActionFinished(const char* action, EActionInfo* info) {
    EPerson* person = SuicidePerson(*this);
    if (!person || !info) return 0;
    const bool standing = !person->mInVehicle && person->mLifeState == EPerson::kHealthy;
    const int32_t target = SuicideTargetOf(info);
    const int32_t house = GetStandingHouseId();
    // Negotiators address the house and not the person. Without the test for -1, an action without
    // a target would match a person who stands in no house.
    if (SuicideIs(action, "EActionNegotiate") && house != -1 && target == house) {
        auto* event =
            dynamic_cast<EFPEventSuicideWindow*>(fpobservers::FindEventOfClass(u"EFPEventSuicideWindow"));
        const float chance = event ? event->mChanceChangeMind : 25.0f;
        if (!fpobservers::ChanceSucceeds(chance)) {
            // A failed talk still buys time: with 40 left and an increase of 300, he waits another
            // 340.
            mJumpCountdown += event ? event->mWaitingTimeIncrease : 300.0f;
        } else if (standing) {
            // He goes back inside and is gone after a while.
            person->PlayAnimation(BLString("idle"), true, true, false);
            person->PushActionWait(kPushInterrupt, 10.0f);
            // Appended so that it runs behind the wait; an interrupting push would put the
            // deletion first.
            person->PushActionDeleteOwner(kPushAppend);
        }
    } else if ((SuicideIs(action, "EActionLeaveHouseByJumppad") || SuicideIs(action, "EActionJump")) &&
               info->Owner == person) {
        if (standing) fpobservers::MakeGangster(person, 5);
    } else if (SuicideIs(action, "EActionUseEquipment") && info->Data2.GetInt() == 8) {
        // A jump pad lies below: he no longer jumps by himself.
        mJumpCountdown = 0.0f;
    } else if (SuicideIs(action, "EActionUnlinkPerson") && target == GetWatchedId()) {
        // Being unlinked makes him violent only when he is out of the house; while he still stands
        // in it, nothing changes.
        if (standing && !person->GetContainingHouse()) fpobservers::MakeGangster(person, 5);
    }
    return 0;
}

namespace fpobservers {

// The numbers must equal those the constructors hand to EFPObserver (1, 15 and 16), or the factory
// would build an observer of the wrong type.
void RegisterSuicideObservers() {
    SetFactory(1, &fpobservers::MakeObserver<EFPObserverSuicideDrowning>);
    SetFactory(15, &fpobservers::MakeObserver<EFPObserverSuicideTrack>);
    SetFactory(16, &fpobservers::MakeObserver<EFPObserverSuicideWindow>);
}

} // namespace fpobservers
