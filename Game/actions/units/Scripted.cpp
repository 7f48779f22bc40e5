// Evacuation, weapon drawing, scripted rotation, scripted commands, the vehicle check and
// negotiation.

#include "Game/actions/units/Scripted.h"

#include "Game/actions/PushAction.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>
#include <string_view>
#include <vector>

const char EActionEvacuate::kClassName[] = "EActionEvacuate";
const char EActionEquipWeapon::kClassName[] = "EActionEquipWeapon";
const char EActionRotateTarget::kClassName[] = "EActionRotateTarget";
const char EActionExecuteCommand::kClassName[] = "EActionExecuteCommand";
const char EActionExamineVehicle::kClassName[] = "EActionExamineVehicle";
const char EActionNegotiate::kClassName[] = "EActionNegotiate";

namespace {

constexpr float kEvacuateDegToRad = 0.017453292f;

// The first campaign mission takes a plain house as the place to clear, too.
bool EvacuateAcceptsPlainHouse() {
    // Without campaign progress or a current mission the answer is false, so a plain house is then
    // refused by EActionEvacuate::Init.
    ECampaignProgress* progress = GetCampaignProgress();
    const ECampaignMission* mission = progress ? progress->GetCurrentMission() : nullptr;
    return mission && os::CompareNoCase(std::u16string_view(mission->name.View()), u"MISSION02") == 0;
}

// Persons the loudspeaker does not send out: no civilians, the hurt, the led or held, and
// those marked to stay.
bool EvacuateRefuses(const EPerson& p) {
    // A link id refuses from 1 up but a holder id from 0 up, so only a negative mHolderId means
    // that nobody holds the person. Hostages are not covered here; Update passes over them
    // separately.
    return p.GetRoleType() != EPerson::kRoleCivilian || !p.IsHealthy() || p.mLinkedPersonId > 0 ||
           (p.mObjectFlags & (EGenericObject::kFlagEnclosed | EGenericObject::kFlagNotSelectable)) != 0 ||
           p.mHolderId >= 0;
}

} // namespace

// ---- evacuation ----

bool EActionEvacuate::Init(EGenericObject* owner, EGenericObject* house) {
    if (!EAction::Init(owner)) return false;
    // Reset before the checks, so a refused Init leaves no house behind. A null house is accepted
    // and keeps the -1, on which Update finishes at once, without the announcement; the owner has
    // to be a vehicle only when a house is given.
    mHouseId = -1;
    if (!house) return true;
    if (!owner || !(owner->GetType() & kActorVehicle)) return false;
    const bool open = (house->GetType() & kActorOpenHouse) != 0;
    if (!open && !((house->GetType() & kActorHouse) && EvacuateAcceptsPlainHouse())) return false;
    mHouseId = house->mID;
    return true;
}

int32_t EActionEvacuate::Update() {
    if (mHouseId == -1) return kActionFinished;
    // Played before the house is looked up, so the announcement is heard even when the house is
    // gone or its entrance rules the evacuation out.
    if (!GameState::IsMultiplayer())
        ESoundPlayer::PlaySample2d(BLWString(u"lang:Audio/FX/Voices/evacuate.wav"), false);
    EScene* scene = GetScene();
    auto* house = scene ? dynamic_cast<EOpenHouse*>(scene->FindOpenHouse(mHouseId)) : nullptr;
    if (!house) return kActionClearList;
    // A house that is gone clears the list, while an entrance that is not low only ends this
    // action.
    if (!house->IsEntranceLow()) return kActionFinished;
    const VisVector_cl entrance = house->GetEntrancePosition(true);
    const VisVector_cl centre = house->mPosition;
    // Walking out changes the house's list.
    const std::vector<int32_t> inside = house->mOtherPersons;
    for (int32_t id : inside) {
        EPerson* person = Actor::AsPerson(scene->FindObject(id));
        if (!person) continue;
        if (EvacuateRefuses(*person)) {
            ConPrint("Evacuate: Person not civilian");
            continue;
        }
        if (person->IsHostage()) continue;
        // The way out runs from the house centre through the entrance, flattened to the ground
        // plane. It is turned by -90 to 89 whole degrees and followed for 200 to 399 units, so
        // people spread over a half circle in front of the door. For a way out of (1, 0), an angle
        // of 30 degrees and a distance of 300, the target lies about (260, 150) from the entrance.
        VisVector_cl out(entrance.x - centre.x, entrance.y - centre.y, 0.0f);
        out.Normalize();
        const float angle = float(os::rand() % 180 - 90) * kEvacuateDegToRad;
        const float c = std::cos(angle), s = std::sin(angle);
        const VisVector_cl direction(out.x * c - out.y * s, out.x * s + out.y * c, 0.0f);
        const float distance = float(200 + os::rand() % 200);
        VisVector_cl target(entrance.x + direction.x * distance, entrance.y + direction.y * distance, 0.0f,
                            1.0f);
        // Taken at the target itself, since the ground there can be higher or lower than at the
        // entrance.
        target.z = GetGroundHeight(target.x, target.y);
        person->MoveToPosition(kPushInterrupt, target, false);
        // Reached only after a person has been sent out, so a house with nobody to send is not
        // changed. A squad still inside also prevents it.
        if (!house->HasSquadInside()) house->ShowClosed(true);
    }
    return kActionFinished;
}

EActionInfo& EActionEvacuate::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouseId);
    return info;
}

bool EActionEvacuate::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    return true;
}

bool EActionEvacuate::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mHouseId) > 0;
}

// ---- drawing and holstering the pistol ----

bool EActionEquipWeapon::Init(EGenericObject* owner, bool draw) {
    if (!EAction::Init(owner)) return false;
    mDraw = draw;
    return true;
}

int32_t EActionEquipWeapon::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    // An owner that is not a person finishes without any change. For a person the whole action
    // takes a single step.
    if (!person) return kActionFinished;
    if (mDraw)
        person->SetEquipment(kPistol);
    else
        person->RemoveEquipment();
    person->PlayIdleAnimation();
    return kActionFinished;
}

EActionInfo& EActionEquipWeapon::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mDraw ? 1 : 0);
    return info;
}

bool EActionEquipWeapon::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDraw);
    return true;
}

bool EActionEquipWeapon::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mDraw) > 0;
}

// ---- scripted rotation ----

bool EActionRotateTarget::Init(EGenericObject* owner, EGenericObject* target, float a, float b, float c,
                               float duration) {
    // Written as !(duration > 0) so that a NaN is refused along with zero and negative times;
    // Update divides by this duration.
    if (!EAction::Init(owner) || !target || !(duration > 0.0f)) return false;
    mTargetId = target->mID;
    mTotalTime = mRemainingTime = duration;
    mA = a;
    mB = b;
    mC = c;
    return true;
}

// Spreads the turn over the duration, giving each tick the share step / mTotalTime. With a
// duration of 1.0 and ticks of 0.4 the steps are 0.4, 0.4 and a shortened 0.2, so the shares add
// up to 1 however the ticks fall.
int32_t EActionRotateTarget::Update() {
    if (mRemainingTime <= 0.0f) return kActionFinished;
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    if (!target) return kActionClearList;
    float step = GetTickLength();
    if (step > mRemainingTime) {
        step = mRemainingTime;
        // A value below zero marks the last share as given; the target is still turned in this
        // step, and the next Update finishes.
        mRemainingTime = -0.1f;
    } else {
        mRemainingTime -= step;
    }
    // Init refuses a total of zero, but a loaded value has not been through that check, hence the
    // fallback to a full share.
    const float f = mTotalTime > 0.0f ? step / mTotalTime : 1.0f;
    // The angles go in as mB, mA, mC, not in the order Init takes them. The partial turn is
    // multiplied from the left, so it acts about the world axes after the rotation the target
    // already has. A single angle of 90 in the example above is applied as 36, 36 and 18; with
    // several angles at once the result also depends on the number of ticks, because turns about
    // different axes do not commute.
    target->SetRotation(VisMath_cl::EulerToMatrix(mB * f, mA * f, mC * f) * target->GetRotation());
    return kActionContinue;
}

EActionInfo& EActionRotateTarget::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    return info;
}

bool EActionRotateTarget::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mTotalTime);
    archive.Write(mRemainingTime);
    archive.Write(mA);
    archive.Write(mB);
    archive.Write(mC);
    return true;
}

bool EActionRotateTarget::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 && archive.Read(mTotalTime) > 0 &&
           archive.Read(mRemainingTime) > 0 && archive.Read(mA) > 0 && archive.Read(mB) > 0 &&
           archive.Read(mC) > 0;
}

// ---- a named command ----

bool EActionExecuteCommand::Init(EGenericObject* owner, const BLString& command, Actor* target, int32_t value,
                                 bool checkTarget) {
    if (!EAction::Init(owner)) return false;
    mCommand = command;
    mTarget = target;
    mValue = value;
    mCheckTarget = checkTarget;
    // Selects the target form in Update, also when the action was set up for a point before.
    mAtPoint = false;
    return true;
}

bool EActionExecuteCommand::InitAtPoint(EGenericObject* owner, const BLString& command,
                                        const VisVector_cl& point) {
    // The target, value and check flag are left as they were; Update does not look at them while
    // mAtPoint is set.
    if (!EAction::Init(owner)) return false;
    mCommand = command;
    mPoint = point;
    mAtPoint = true;
    return true;
}

int32_t EActionExecuteCommand::Update() {
    ECommandManager* manager = ECommandManager::GetInstance();
    // The name is resolved when the action runs, not when it is pushed, so an unknown command
    // shows up only here and then clears the list.
    ECommand* command = manager ? manager->FindCommand(mCommand.GetText()) : nullptr;
    if (!command) {
        ConPrint("?Unknown command '%s'", mCommand.GetText());
        return kActionClearList;
    }
    // The point form skips CheckTarget, whatever mCheckTarget says.
    if (mAtPoint) {
        command->ExecuteAtPoint(mOwner, mPoint);
        return kActionFinished;
    }
    // Checked now and not in Init, because the target's state may have changed while the action
    // waited in the list. With the flag off the command is executed unchecked.
    if (mCheckTarget && !command->CheckTarget(mOwner, mTarget, mValue)) return kActionClearList;
    command->Execute(mOwner, mTarget, mValue);
    return kActionFinished;
}

EActionInfo& EActionExecuteCommand::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mCheckTarget ? 1 : 0);
    info.Data1.SetInt(mValue);
    info.Data2.SetInt(mTarget ? mTarget->mID : -1);
    return info;
}

// Both forms write all fields, the unused ones too, so the layout does not depend on mAtPoint and
// SerializeFrom can read it in one fixed order.
bool EActionExecuteCommand::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mCommand);
    archive.Write(mCheckTarget);
    archive.Write(mValue);
    archive.Write(int32_t(mTarget ? mTarget->mID : -1));
    archive.Write(mPoint);
    archive.Write(mAtPoint);
    return true;
}

bool EActionExecuteCommand::SerializeFrom(EArchive& archive) {
    int32_t target = -1;
    if (!EAction::SerializeFrom(archive) || !ReadText(archive, mCommand) || archive.Read(mCheckTarget) <= 0 ||
        archive.Read(mValue) <= 0 || archive.Read(target) <= 0 || archive.Read(mPoint) <= 0 ||
        archive.Read(mAtPoint) <= 0)
        return false;
    EScene* scene = GetScene();
    // The target was saved as an id, with -1 for none, so the actors must be in the scene before
    // this runs. A negative id or a missing scene gives a null target, and loading still succeeds.
    mTarget = scene && target >= 0 ? scene->FindActor(target) : nullptr;
    return true;
}

// ---- the vehicle check ----

bool EActionExamineVehicle::Init(EGenericObject* owner, EGenericObject* vehicle) {
    if (!EAction::Init(owner) || !vehicle) return false;
    mVehicleId = vehicle->mID;
    return true;
}

// Changes nothing on the vehicle or the owner; it works as a gate for what follows in the list. It
// finishes when the vehicle exists, is no wreck and lies within kReach, and otherwise clears the
// list. A distance of exactly kReach still passes.
int32_t EActionExamineVehicle::Update() {
    EScene* scene = GetScene();
    EVehicle* vehicle = scene ? Actor::AsVehicle(scene->FindVehicle(mVehicleId)) : nullptr;
    if (!vehicle || vehicle->mWreck || !mOwner || mOwner->GetDistanceTo(vehicle) > kReach)
        return kActionClearList;
    return kActionFinished;
}

EActionInfo& EActionExamineVehicle::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    return info;
}

bool EActionExamineVehicle::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    return true;
}

bool EActionExamineVehicle::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mVehicleId) > 0;
}

// ---- negotiation ----

bool EActionNegotiate::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target) return false;
    mTargetId = target->mID;
    // The real talk time is set on the first step of Update, where the kind of target is known.
    mTalkTimer = 0.0f;
    return true;
}

int32_t EActionNegotiate::Update() {
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    if (!target) return kActionClearList;
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    // The owner's kind and the reach are tested only here, so a target that moves away later does
    // not break off the talk. A target that disappears does, since it is looked up on every step.
    if (mFirstStep) {
        if (!person) return kActionClearList;
        const bool house = (target->GetType() & kActorOpenHouse) != 0;
        if (person->GetDistanceTo(target) > (house ? kHouseReach : kPersonReach)) return kActionClearList;
        mFirstStep = false;
        // Any target that is not a person gets the megaphone and the longer talk, while the longer
        // reach above is for open houses only.
        if (Actor::AsPerson(target)) {
            person->RemoveEquipment();
            person->PlayAnimation(BLString("talkto"), true, false, false);
            mTalkTimer = 3.0f;
        } else {
            person->SetEquipment(kMegaphone);
            person->PlayAnimation(BLString("talkmegaphone"), true, false, false);
            mTalkTimer = 5.0f;
        }
    }
    // The first step counts as well: with ticks of 0.1 a talk of 3.0 ends on the 30th Update, the
    // first one included.
    mTalkTimer -= GetTickLength();
    // The sum of float steps lands a hair off the whole talk time.
    if (mTalkTimer > 1e-4f) return kActionContinue;
    if (person) person->PlayIdleAnimation();
    return kActionFinished;
}

void EActionNegotiate::Abort(bool) {
    // Ends the talk animation as a finished talk does. The equipment chosen at the start is not
    // touched in either case.
    if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) person->PlayIdleAnimation();
}

EActionInfo& EActionNegotiate::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    return info;
}

bool EActionNegotiate::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mFirstStep);
    archive.Write(mTalkTimer);
    return true;
}

// With mFirstStep and the timer restored, a talk saved halfway goes on for its remaining time
// without a new reach test or a restart of the animation.
bool EActionNegotiate::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 && archive.Read(mFirstStep) > 0 &&
           archive.Read(mTalkTimer) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionEvacuate(int32_t mode, EGenericObject* house) {
    return PushActionOf<EActionEvacuate>(*this, mode, PushPhysics::kRefuse, house);
}

EAction* EGenericObject::PushActionEquipWeapon(int32_t mode, bool draw) {
    return PushActionOf<EActionEquipWeapon>(*this, mode, PushPhysics::kRefuse, draw);
}

EAction* EGenericObject::PushActionRotateTarget(int32_t mode, EGenericObject* target, float a, float b,
                                                float c, float duration) {
    return PushActionOf<EActionRotateTarget>(*this, mode, PushPhysics::kRefuse, target, a, b, c, duration);
}

EAction* EGenericObject::PushActionExecuteCommand(int32_t mode, const char* command, EGenericObject* target,
                                                  int32_t value, bool check) {
    return PushActionWith<EActionExecuteCommand>(
        *this, mode, PushPhysics::kRefuse, [&](EActionExecuteCommand& a) {
            // A null command name is replaced before the BLString is built. The name is not
            // checked here, so a push with an unknown one can succeed and fail later in Update.
            return a.Init(this, BLString(command ? command : ""), target, value, check);
        });
}

EAction* EGenericObject::PushActionExecuteCommandAtPoint(int32_t mode, const char* command,
                                                         VisVector_cl point) {
    return PushActionWith<EActionExecuteCommand>(
        *this, mode, PushPhysics::kRefuse, [&](EActionExecuteCommand& a) {
            // The callback picks InitAtPoint, so the point form shares its action class and saved
            // form with the target form above.
            return a.InitAtPoint(this, BLString(command ? command : ""), point);
        });
}

EAction* EGenericObject::PushActionExamineVehicle(int32_t mode, EGenericObject* vehicle) {
    return PushActionOf<EActionExamineVehicle>(*this, mode, PushPhysics::kRefuse, vehicle);
}

EAction* EGenericObject::PushActionNegotiate(int32_t mode, EGenericObject* target) {
    return PushActionOf<EActionNegotiate>(*this, mode, PushPhysics::kRefuse, target);
}
