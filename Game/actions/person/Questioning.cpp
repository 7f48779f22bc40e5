// Scouting, sending people away, questioning and waving for help.

#include "Game/actions/person/Questioning.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "platform/engine/ventity.h"

#include <vector>

// Runs four timed actions of a person, each advanced by repeated Update calls until one returns a
// finished or clear-list result. The push methods at the end create an action and set it up
// through Init, which refuses unsuitable owners or targets. Progress is kept in the members
// between updates, and other objects are mostly held as ids and looked up afresh, so they may
// vanish meanwhile. The serialize pairs save and restore that progress in the same order, and
// GetInfo exposes one value of it.
const char EActionScout::kClassName[] = "EActionScout";
const char EActionSendPeople::kClassName[] = "EActionSendPeople";
const char EActionAskPerson::kClassName[] = "EActionAskPerson";
const char EActionWaveHelp::kClassName[] = "EActionWaveHelp";

namespace {

constexpr const char kMineScanEffect[] = "minescan";
constexpr int32_t kScoutEquipment = 0x20000;
constexpr int32_t kMegaphone = 0x4000;
// Tested in every update of a house scan, not just at its start.
constexpr float kScoutReach = 750.0f;
constexpr float kAskReach = 50.0f;

// Whether the person may be turned: not thrown about by physics, and free or busy with
// something it may break off.
bool QuestionMayTurn(EPerson* p) {
    if (p->mPhysicsActive) return false;
    EActionList* list = p->GetActionList();
    // Only the first action counts, as it is the one running. A missing or empty list means that
    // the person is free.
    return !list || list->IsEmpty() || !list->GetFirst() || list->GetFirst()->mInterruptible;
}

void QuestionPlay(EGenericObject* o, const char* name) {
    o->PlayAnimation(BLString(name), true, false, false);
}

// Negative ids stand for no object, so -1 can be passed in and gives null without a search.
EGenericObject* QuestionObjectById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

// Gives null for a negative id, a missing scene and anything that is not an open house, so callers
// need one test for all of these.
EOpenHouse* ScoutHouse(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EOpenHouse*>(scene->FindOpenHouse(id)) : nullptr;
}

// A new object of the prototype file in the scene; null when it cannot be made.
EGenericObject* AddEquipmentObject(const char16_t* file) {
    EScene* scene = GetScene();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype = manager ? manager->GetPrototype(BLWString(file)) : nullptr;
    return scene && prototype ? dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1))
                              : nullptr;
}

} // namespace

// ---- scouting ----

EActionScout::~EActionScout() {
    // The laptop is removed here as well, since Abort leaves it standing. However the action ends,
    // its laptop goes with it.
    if (mEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mEffect);
    DeleteLaptop();
}

// Sets up the mine scan, marked by kMineScan in place of a house id. Without a particle manager
// the effect stays null and the scan goes through its steps without it.
bool EActionScout::Init(EGenericObject* owner) {
    if (!EAction::Init(owner) || !owner || owner->GetType() != kActorPerson) return false;
    mTarget = kMineScan;
    if (!mEffect && ParticleManager::Exists())
        mEffect = ParticleManager::Instance().CreateEffect(BLString(kMineScanEffect));
    // Idle until the scan starts it.
    if (mEffect) mEffect->SetFinished();
    return true;
}

// Sets up the scan of a house. Whether the object really is an open house shows in the first
// Update, which clears the list if it is not. No particle effect is made for this kind.
bool EActionScout::Init(EGenericObject* owner, EGenericObject* house) {
    if (!EAction::Init(owner) || !house || !owner || owner->GetType() != kActorPerson) return false;
    mTarget = house->mID;
    return true;
}

EGenericObject* EActionScout::Laptop() const {
    return QuestionObjectById(mLaptop);
}

void EActionScout::DeleteLaptop() {
    if (EGenericObject* laptop = Laptop())
        if (EScene* scene = GetScene()) scene->DeleteActor(laptop);
    // Reset even if the object was already gone, so a second call finds nothing to delete.
    mLaptop = -1;
}

void EActionScout::Abort(bool) {
    EPerson* scout = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    // Switches off the view into the house that state 4 turned on. The last argument depends on
    // whether squad members are still inside.
    if (EOpenHouse* house = mTarget != kMineScan ? ScoutHouse(mTarget) : nullptr)
        house->SetScanView(false, false, !house->HasSquadInside());
    if (!scout) return;
    // State 1 took the equipment away in exchange for the laptop, so an interrupted scout gets it
    // back here.
    scout->SetEquipment(kScoutEquipment);
    rescue::RefreshInfoBar(scout);
    if (mState != 0 && mState != 6) scout->PlayAnimation(BLString("scout_standup"), true, false, true);
}

int32_t EActionScout::Update() {
    EPerson* scout = Actor::AsPerson(mOwner);
    if (!scout) return kActionFinished;
    EOpenHouse* house = nullptr;
    if (mTarget != kMineScan) {
        house = ScoutHouse(mTarget);
        // A house that has gone, or one more than 750 away, ends the scan and drops the actions
        // queued behind it too.
        if (!house || mOwner->GetDistanceTo(house) > kScoutReach) return kActionClearList;
    }
    mElapsed += GetTickLength();
    // States run in order: 0 sits down, 1 sets up the laptop, 2 pauses, 3 starts work, 4 starts
    // the scan. A house scan then stays in 5, while a mine scan goes to 6 and finishes.
    switch (mState) {
        case 0:
            QuestionPlay(scout, "scout_sitdown");
            mSound = 0;
            mState = 1;
            break;
        case 1: {
            if (!scout->IsAnimationFinished()) break;
            // Removes any earlier laptop before its id is overwritten, as it could not be found
            // again afterwards.
            DeleteLaptop();
            scout->RemoveEquipment();
            if (EGenericObject* laptop =
                    AddEquipmentObject(u"mod:Prototypes/Objects/Equipment/scoutlaptop01.q4p")) {
                mLaptop = laptop->mID;
                laptop->AddFlags(0x80000000u);
                // The laptop takes the scout's rotation and stands 5 along the scout's own z axis,
                // so it sits just above the position the scout has.
                laptop->SetTransform(scout->GetLogicalPosition() +
                                         scout->GetRotation() * VisVector_cl(0, 0, 5),
                                     scout->GetRotation());
                QuestionPlay(laptop, "open");
            }
            // The clock restarts when the laptop is set down, and both later waits count from this
            // moment.
            mElapsed = 0.0f;
            mState = 2;
            break;
        }
        case 2:
            if (mElapsed > 1.5f) mState = 3;
            break;
        case 3: {
            // Without its laptop (removed by someone else) the scan goes on without waiting.
            EGenericObject* laptop = Laptop();
            if (laptop && !laptop->IsAnimationFinished()) break;
            QuestionPlay(scout, "scout_work");
            // Plays once per action. The sound is not saved, so mSound is 0 after loading and a
            // scan restored before this point still plays it.
            if (mSound == 0) {
                const VisVector_cl& at = scout->GetLogicalPosition();
                mSound = ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/misc/scoutlaptop.wav"), at.x,
                                                    at.y, at.z, false);
            }
            mState = 4;
            break;
        }
        case 4:
            // Measured from the laptop's placement, not from the start of work. If the lid was
            // open after 2 seconds, the scout works for another 1.5 before the scan begins.
            if (mElapsed <= 3.5f) break;
            if (house) {
                house->SetScanView(true, false, true);
                mState = 5;
            } else {
                if (mEffect) {
                    const VisVector_cl& at = scout->GetLogicalPosition();
                    mEffect->SetPosition(VisVector_cl(at.x, at.y, at.z));
                    mEffect->Start();
                }
                mState = 6;
            }
            break;
        // A house scan has no end of its own. It lasts until the distance test above fails or the
        // action is aborted.
        case 5: break;
        case 6:
            // Waits for the effect to run out; with no effect at all the scout stands up at once.
            if (mEffect && !mEffect->IsFinished()) break;
            QuestionPlay(scout, "scout_standup");
            scout->SetEquipment(kScoutEquipment);
            DeleteLaptop();
            return kActionFinished;
        default: break;
    }
    return kActionContinue;
}

EActionInfo& EActionScout::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTarget);
    return info;
}

bool EActionScout::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTarget);
    archive.Write(mState);
    archive.Write(mLaptop);
    archive.Write(mElapsed);
    // The flag tells the reader whether effect data follows, as a house scan has none.
    archive.Write(mEffect != nullptr);
    if (mEffect) archive.Write(*mEffect);
    return true;
}

bool EActionScout::SerializeFrom(EArchive& archive) {
    bool effect = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mTarget) <= 0 || archive.Read(mState) <= 0 ||
        archive.Read(mLaptop) <= 0 || archive.Read(mElapsed) <= 0 || archive.Read(effect) <= 0)
        return false;
    // A running sound cannot be restored from the archive, so the action starts without one.
    mSound = 0;
    if (mEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mEffect);
    mEffect = nullptr;
    if (!effect) return true;
    if (ParticleManager::Exists())
        mEffect = ParticleManager::Instance().CreateEffect(BLString(kMineScanEffect));
    // The archive holds effect data that must be read into something. Without an effect it would
    // remain in the stream and spoil what follows, so loading fails.
    if (!mEffect) return false;
    return archive.Read(*mEffect) > 0;
}

// ---- sending people away ----

bool EActionSendPeople::Init(EGenericObject* owner, float radius, const VisVector_cl& point) {
    if (!EAction::Init(owner) || !owner || owner->GetType() != kActorPerson) return false;
    // Only the coordinates are taken over; w is set to 1 to make it a point, whatever the caller
    // passed.
    mTarget = VisVector_cl(point.x, point.y, point.z, 1.0f);
    mRadius = radius;
    mElapsed = 0.0f;
    return true;
}

void EActionSendPeople::Abort(bool) {
    if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) person->PlayIdleAnimation();
}

int32_t EActionSendPeople::Update() {
    // An elapsed time of 0 marks the first update, which does all the work. Later ones merely let
    // the gesture run until 2 seconds have passed.
    if (mElapsed != 0.0f) {
        mElapsed += GetTickLength();
        return mElapsed >= 2.0f ? kActionFinished : kActionContinue;
    }
    QuestionPlay(mOwner, "stopperson");
    EScene* scene = GetScene();
    if (!scene) return kActionFinished;
    ESceneGrid& grid = scene->GetGrid();
    // With nobody in the radius the action ends here, without placing a flag.
    if (!grid.FindActorsNearActor(mOwner, mRadius, kActorPerson) || grid.GetResultCount() == 0)
        return kActionFinished;
    // A copy: the moves below plan routes, which may query the grid again.
    const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    // The visible model's direction is preferred; the logical rotation serves a person without an
    // entity.
    VisVector_cl facing = mOwner->mEntity ? mOwner->mEntity->GetRotationMatrix().GetColumn(0)
                                          : mOwner->GetRotation().GetColumn(0);
    // Height is removed from both vectors so that slopes and stairs do not change the angle.
    facing.z = 0.0f;
    const VisVector_cl own = mOwner->GetLogicalPosition();
    for (Actor* actor : found) {
        EPerson* person = Actor::AsPerson(actor);
        if (!person || person == mOwner || person->GetRoleType() != EPerson::kRoleCivilian) continue;
        // People who cannot walk off by themselves, such as the injured, seated, held or hidden,
        // are left alone.
        if (!person->IsHealthy() || person->IsSeatedInVehicle() || person->mHolderId != -1 || person->mHidden)
            continue;
        VisVector_cl toOwner = own - person->GetLogicalPosition();
        toOwner.z = 0.0f;
        // Only those standing within 80 degrees of where the owner looks.
        if (VisMath_cl::AngleBetweenVectors(facing, toOwner) <= 100.0f) continue;
        person->MoveToPosition(kPushInterrupt, mTarget, false);
    }
    // The flag marks the goal and removes itself after 5 seconds through its own actions, so it
    // outlasts this action. It is placed even if everyone found was passed over.
    if (EGenericObject* flag = AddEquipmentObject(u"mod:Prototypes/Objects/Equipment/starterflag.q4p")) {
        flag->SetPositionVector(mTarget);
        flag->SetHeightOffset(mTarget.z);
        flag->PushActionWait(kPushInterrupt, 5.0f);
        flag->PushActionDeleteOwner(kPushAppend);
    }
    // Makes the time differ from 0, so the next update takes the waiting branch instead of sending
    // everyone again.
    mElapsed = GetTickLength();
    return kActionContinue;
}

EActionInfo& EActionSendPeople::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mRadius);
    return info;
}

bool EActionSendPeople::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTarget);
    archive.Write(mRadius);
    archive.Write(mElapsed);
    return true;
}

bool EActionSendPeople::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mTarget) <= 0 || archive.Read(mRadius) <= 0 ||
        archive.Read(mElapsed) <= 0)
        return false;
    // Gives the loaded target the same w that Init sets.
    mTarget.w = 1.0f;
    return true;
}

// ---- questioning ----

bool EActionAskPerson::Init(EGenericObject* owner, EGenericObject* person) {
    // Asking oneself would make the asker turn to and wait for itself.
    if (!EAction::Init(owner) || !person || person == owner) return false;
    // The id is kept instead of a pointer, so a person deleted during the talk just ends the
    // action.
    mPerson = person->mID;
    mCounter = 0;
    return true;
}

int32_t EActionAskPerson::Update() {
    EScene* scene = GetScene();
    EPerson* person = scene ? Actor::AsPerson(scene->FindPerson(mPerson)) : nullptr;
    if (!person) return kActionFinished;
    if (mFirst) {
        // Checked once, at the start. A person who walks off later does not break off the
        // questioning.
        if (!person->IsAskable() || mOwner->GetDistanceTo(person) > kAskReach) return kActionFinished;
        // Gangsters give no answer text and are not made to wait; their role decides how to react,
        // and the action ends at once.
        if (person->GetRoleType() == EPerson::kRoleGangster) {
            if (PersonRoleInfo* role = person->GetRole()) role->OnTalkedTo(mOwner);
            return kActionFinished;
        }
        // The turn interrupts and the wait is appended, so the person faces the asker first and
        // then stands for 5 seconds. Someone who may not be turned only gets the wait, behind what
        // is already queued.
        if (QuestionMayTurn(person)) person->PushActionTurnToObject(kPushInterrupt, mOwner, 0.0f);
        person->PushActionWait(kPushAppend, 5.0f);
        const BLWString& answer = person->GetRandomAnswerText();
        // An empty answer shows no message, but the gesture still plays.
        if (!answer.IsEmpty()) rescue::ShowMessageTo(mOwner, answer.ToNarrow().GetText(), 1.0f, 1.0f, 1.0f);
        EPerson* asker = Actor::AsPerson(mOwner);
        if (asker && asker->mEquipment == kMegaphone) asker->RemoveEquipment();
        QuestionPlay(mOwner, "talkto");
        mCounter = 1;
        mFirst = false;
        return kActionContinue;
    }
    // The counter limits the wait in case the animation never reports its end. It starts at 1, so
    // updates 2 to 50 can continue and the 51st finishes.
    if (!mOwner->IsAnimationFinished() && mCounter < 50) {
        ++mCounter;
        return kActionContinue;
    }
    if (EPerson* asker = Actor::AsPerson(mOwner)) asker->PlayIdleAnimation();
    return kActionFinished;
}

EActionInfo& EActionAskPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mPerson);
    return info;
}

bool EActionAskPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPerson);
    archive.Write(mFirst);
    archive.Write(mCounter);
    return true;
}

bool EActionAskPerson::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mPerson) > 0 && archive.Read(mFirst) > 0 &&
           archive.Read(mCounter) > 0;
}

// ---- waving for help ----

bool EActionWaveHelp::Init(EGenericObject* owner, float seconds) {
    if (!EAction::Init(owner)) return false;
    // Holds the remaining time, which Update counts down; GetInfo and the archive therefore see
    // what is left, not the full length.
    mDuration = seconds;
    mStart = true;
    return true;
}

int32_t EActionWaveHelp::Update() {
    EPerson* person = Actor::AsPerson(mOwner);
    // The first update starts the animation and then goes on to count its own tick as well.
    if (mStart) {
        mStart = false;
        if (!person) return kActionFinished;
        QuestionPlay(person, "wavehelp");
    }
    mDuration -= GetTickLength();
    // Time left of exactly 0 still continues, so the action ends with the first tick that takes it
    // below 0. A negative duration ends in the first update.
    if (mDuration >= 0.0f) return kActionContinue;
    if (person) person->PlayIdleAnimation();
    return kActionFinished;
}

EActionInfo& EActionWaveHelp::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mDuration);
    return info;
}

bool EActionWaveHelp::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDuration);
    archive.Write(mStart);
    return true;
}

bool EActionWaveHelp::SerializeFrom(EArchive& archive) {
    // Reading stops at the first failure because of the short circuit, and the order matches
    // SerializeTo.
    return EAction::SerializeFrom(archive) && archive.Read(mDuration) > 0 && archive.Read(mStart) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionScout(int32_t mode) {
    // The lambda picks the Init without a house, which makes this a mine scan.
    // PushActionScoutObject uses the same class with the other one.
    return PushActionWith<EActionScout>(*this, mode, PushPhysics::kRefuse,
                                        [&](EActionScout& a) { return a.Init(this); });
}

EAction* EGenericObject::PushActionScoutObject(int32_t mode, EGenericObject* house) {
    return PushActionWith<EActionScout>(*this, mode, PushPhysics::kRefuse,
                                        [&](EActionScout& a) { return a.Init(this, house); });
}

EAction* EGenericObject::PushActionSendPeople(int32_t mode, float radius, VisVector_cl point) {
    // The radius and point are captured by reference, so Init has to run before this call returns.
    return PushActionWith<EActionSendPeople>(
        *this, mode, PushPhysics::kRefuse, [&](EActionSendPeople& a) { return a.Init(this, radius, point); });
}

EAction* EGenericObject::PushActionAskPerson(int32_t mode, EGenericObject* person) {
    return PushActionOf<EActionAskPerson>(*this, mode, PushPhysics::kRefuse, person);
}

EAction* EGenericObject::PushActionWaveHelp(int32_t mode, float seconds) {
    return PushActionOf<EActionWaveHelp>(*this, mode, PushPhysics::kRefuse, seconds);
}
