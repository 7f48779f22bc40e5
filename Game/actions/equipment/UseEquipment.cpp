/*
 * Runs one use of carried equipment as an action: an Init binds the owner to a target or a point,
 * and Update then works until it returns something other than kActionContinue. The first Update
 * checks reach and starts animation, sound and effects through FirstStep, or settles a hose at
 * once in HoseFirstStep. Later ones count time in TimedWork or go on to the laying steps. mKind
 * keeps the equipment found at Init, while Update also asks what the owner holds now; the two
 * differ once laying has emptied the hands. The destructor takes down whatever the action still
 * holds.
 */
#include "Game/actions/equipment/UseEquipment.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/equipment/Doors.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/equipment/Felling.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/screenmask.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <vector>

const char EActionUseEquipment::kClassName[] = "EActionUseEquipment";

namespace {

constexpr const char16_t kUseEquipmentShears[] = u"mod:Audio/FX/equipment/Shears01.wav";
constexpr const char16_t kUseEquipmentSaw[] = u"mod:Audio/FX/equipment/chainsaw01.wav";
constexpr const char16_t kUseEquipmentSawLoop[] = u"mod:Audio/FX/equipment/chainsaw02.wav";
constexpr const char16_t kUseEquipmentAxe[] = u"mod:Audio/FX/equipment/axe01.wav";

// Negative identifiers give null without a search, so -1 works as "none" wherever an identifier is
// stored. Callers look the object up again on each use instead of keeping a pointer, since the
// scene may have removed it in between.
EGenericObject* UseEquipmentFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

void UseEquipmentPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

void UseEquipmentIdle(EGenericObject* owner) {
    if (EPerson* person = Actor::AsPerson(owner)) person->PlayIdleAnimation();
}

EOpenHouse* UseEquipmentAsOpenHouse(EGenericObject* object) {
    return object && object->GetType() == kActorOpenHouse ? static_cast<EOpenHouse*>(object) : nullptr;
}

// Takes the pointer by reference and leaves it null, so a second call does nothing. The manager is
// asked whether it still holds the effect first, because an effect it has already dropped must not
// be destroyed again.
void UseEquipmentDestroyEffect(ParticleEffect*& effect) {
    if (effect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(effect))
        ParticleManager::Instance().DestroyEffect(effect);
    effect = nullptr;
}

ParticleEffect* UseEquipmentMakeEffect(const char* name) {
    return ParticleManager::Exists() ? ParticleManager::Instance().CreateEffect(BLString(name)) : nullptr;
}

// A saved effect: made again under its name and its state read into it; without an
// effect to read into, the state is read past.
bool UseEquipmentReadEffect(EArchive& archive, ParticleEffect*& effect, const char* name) {
    bool present = false;
    // The presence flag is read before the current effect is given up, so a failed read leaves
    // that effect alone. A saved "no effect" is a success and ends with a null pointer.
    if (archive.Read(present) <= 0) return false;
    UseEquipmentDestroyEffect(effect);
    if (!present) return true;
    effect = UseEquipmentMakeEffect(name);
    if (effect) return archive.Read(*effect) > 0;
    std::vector<uint8_t> skipped;
    return archive.Read(skipped) > 0;
}

void UseEquipmentWriteEffect(EArchive& archive, const ParticleEffect* effect) {
    // The state follows only when the flag is true, the same form UseEquipmentReadEffect expects.
    archive.Write(effect != nullptr);
    if (effect) archive.Write(*effect);
}

// The owner's position plus the offset turned by the owner's rotation.
VisVector_cl UseEquipmentAtOwner(const EGenericObject* owner, const VisVector_cl& offset) {
    // With an unrotated owner at (100, 200, 0), the offset (40, 0, 70) gives (140, 200, 70). With
    // a turned owner the offset turns along, so the effect stays in front of the person.
    VisVector_cl at = owner->mRotation * VisVector_cl(offset.x, offset.y, offset.z);
    at += VisVector_cl(owner->mPosition.x, owner->mPosition.y, owner->mPosition.z);
    at.w = 1.0f;
    return at;
}

float UseEquipmentLength(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z).GetLength();
}

} // namespace

EActionUseEquipment::EActionUseEquipment() = default;

EActionUseEquipment::~EActionUseEquipment() {
    UseEquipmentDestroyEffect(mSplinterEffect);
    UseEquipmentDestroyEffect(mSawEffect);
    // Objects still named here belong to a laying that did not finish. LayingSteps sets both
    // identifiers to -1 when it completes, and that is what keeps a finished roadblock or tape in
    // the scene.
    if (EScene* scene = GetScene())
        for (int32_t id : {mRollOutObjectId, mPlacedObjectId})
            if (EGenericObject* object = UseEquipmentFind(id)) scene->DeleteActor(object);
    mRollOutObjectId = mPlacedObjectId = -1;
    StopSound();
    // Uses mKind, not the equipment held now, so a claim made at Init is given back even if the
    // owner has since put the hose away.
    if (mKind == equipment::kHose) ReleaseReservations();
}

bool EActionUseEquipment::InitOnObject(EGenericObject* owner, EGenericObject* target, int32_t door,
                                       float duration) {
    if (!EAction::Init(owner) || !target) return false;
    mDuration = duration;
    mElapsed = 0.0f;
    mSwingPending = true;
    mTarget = target->mID;
    mDoor = door;
    mFreedPerson = 0;
    // Fixed here for the whole action. Later code compares it with what the owner currently
    // carries.
    mKind = uint32_t(rescue::EquipmentOf(owner));
    mRollOutObjectId = mPlacedObjectId = -1;
    mPlacingState = 0;
    if (mKind == equipment::kJumppad) {
        // A jump pad use can't be interrupted from the start. It is refused unless the target is
        // an open house whose pad state is still kJumppadNone.
        mInterruptible = false;
        const EOpenHouse* house = UseEquipmentAsOpenHouse(target);
        if (!house || house->mJumppadState != EOpenHouse::kJumppadNone) return false;
    }
    // The claim is made at Init, before the first Update, so that others looking for a free point
    // pass this one over in the meantime.
    if (mKind == equipment::kHose) ReserveConnectionPoint(owner, target);
    return true;
}

bool EActionUseEquipment::InitAtPoint(EGenericObject* owner, const VisVector_cl& point, float duration) {
    if (!EAction::Init(owner)) return false;
    mDuration = duration;
    mElapsed = 0.0f;
    mTarget = -1;
    mDoor = 0;
    mFreedPerson = 0;
    mSwingPending = true;
    mKind = uint32_t(rescue::EquipmentOf(owner));
    mRollOutObjectId = mPlacedObjectId = -1;
    mPlacingState = 0;
    mTargetPoint = point;
    // Lets Update go on without a target: mTarget is -1 here, and Update would otherwise finish at
    // once.
    mAtPoint = true;
    if (mKind == equipment::kJumppad) {
        mInterruptible = false;
        return false;
    }
    return true;
}

void EActionUseEquipment::StopSound() {
    // Zero means no sample is playing. Clearing the id afterwards makes repeated calls harmless,
    // which matters because both the work steps and the destructor call this.
    if (mSound != 0) ESoundPlayer::StopSample(mSound);
    mSound = 0;
}

VisVector_cl EActionUseEquipment::OffsetTo(EGenericObject* target) const {
    VisVector_cl nearest;
    float distance = 0.0f;
    // The preferred result runs from the nearest point of the target's shapes to the owner, so a
    // large object is measured from its edge and not from its centre.
    if (ERouteFinder::Get().GetShapeDistance(target, mOwner->mPosition, &nearest, &distance)) {
        VisVector_cl offset = mOwner->mPosition - nearest;
        offset.w = 0.0f;
        return offset;
    }
    // An object the route finder does not know: the 2-D distance between the two.
    VisVector_cl offset = mOwner->mPosition - target->mPosition;
    offset.z = 0.0f;
    offset.w = 0.0f;
    const float length = offset.GetLength();
    // Keeps the direction between the two positions but takes the length from GetDistanceTo. With
    // positions 300 apart and a distance of 80, the offset is scaled by 80/300 and ends up 80
    // long. A negative distance counts as 0, and two equal positions skip the division.
    if (length > 0.0f) offset *= std::max(0.0f, mOwner->GetDistanceTo(target)) / length;
    return offset;
}

// Decides by the equipment held now, not by mKind. kActionContinue starts the work;
// kActionFinished ends this action alone, while kActionClearList asks for the owner's list to be
// cleared.
int32_t EActionUseEquipment::FirstStep(EGenericObject* target, uint32_t presentKind) {
    switch (presentKind) {
        case equipment::kExtinguisher:
        case equipment::kFlashGrenade: return kActionContinue;
        case equipment::kShears: {
            if (!target || mOwner->GetDistanceTo(target) > kReach) return kActionClearList;
            EVehicle* vehicle = Actor::AsVehicle(target);
            if (!vehicle) {
                UseEquipmentPlay(mOwner, "usescissors");
                return kActionContinue;
            }
            // There is nothing to cut for in a smoking vehicle or one without an enclosed person,
            // so the use ends before any animation, sound or score.
            if (vehicle->mSmoking || !vehicle->HasEnclosedPerson()) return kActionFinished;
            UseEquipmentPlay(mOwner, "usescissors");
            // Once the cut has begun it can't be interrupted. JawsCheck can still end it early
            // when the person is gone or the owner is out of reach.
            mInterruptible = false;
            for (auto& child : vehicle->mChildModels) vehicle->PlayChildAnimation(child.second, "slice");
            mSound = rescue::PlayLoopAt(vehicle, kUseEquipmentShears);
            rescue::CountScore(mOwner, ECS_SHEARS);
            return kActionContinue;
        }
        case equipment::kChainsaw: {
            if (!target) return kActionClearList;
            if (UseEquipmentLength(OffsetTo(target)) > kReach) return kActionFinished;
            UseEquipmentPlay(mOwner, "usesaw");
            rescue::CountScore(mOwner, ECS_CHAINSAW);
            // Made only once per action and kept in the member, so the destructor can take it down
            // when the sawing ends.
            if (!mSawEffect) {
                mSawEffect = UseEquipmentMakeEffect("sawssplints01");
                if (mSawEffect) {
                    mSawEffect->SetPosition(UseEquipmentAtOwner(mOwner, VisVector_cl(40, 0, 70)));
                    BroadcastParticleEffect(mSawEffect);
                }
            }
            const VisVector_cl& at = target->mPosition;
            mSound = ESoundPlayer::PlaySample3dAndReplace(BLWString(kUseEquipmentSaw),
                                                          BLWString(kUseEquipmentSawLoop), at.x, at.y, at.z);
            return kActionContinue;
        }
        case equipment::kAxe: {
            if (!target) return kActionClearList;
            EOpenHouse* house = UseEquipmentAsOpenHouse(target);
            VisVector_cl offset;
            if (house) {
                // A door number the house does not have falls back to 0, which stands for the
                // entrance door here and again in SplinterDoor.
                if (mDoor != 0 && !house->HasDoor(mDoor)) mDoor = 0;
                VisVector_cl door;
                house->GetChildPosition(door, mDoor != 0 ? mDoor : house->GetEntranceDoorId());
                offset = mOwner->mPosition - door;
                // Reach to a door is measured flat. An owner 90 away across the ground and 60
                // lower is about 108 away in space, yet passes the limit of 100 because only the
                // 90 counts.
                offset.z = 0.0f;
            } else {
                // A burning target that is not a house is not chopped; the test comes before the
                // reach check and clears the list.
                if (target->mBurning) return kActionClearList;
                offset = OffsetTo(target);
            }
            if (UseEquipmentLength(offset) > kReach) return kActionFinished;
            if (house) {
                UseEquipmentPlay(mOwner, "useaxedoor");
                rescue::CountScore(mOwner, ECS_AXE);
            } else {
                UseEquipmentPlay(mOwner, "useaxe");
            }
            return kActionContinue;
        }
        case equipment::kRoadblock: PlaceRoadblock(); return kActionContinue;
        case equipment::kBarrierTape: PlaceBarrierTape(); return kActionContinue;
        case equipment::kJumppad: {
            EOpenHouse* house = UseEquipmentAsOpenHouse(target);
            // The placement is tried out before the animation starts, so a pad that would not fit
            // is never taken out of the owner's hands.
            if (!house || !TestJumppadPlacement(house)) return kActionClearList;
            UseEquipmentPlay(mOwner, "putobj03");
            return kActionContinue;
        }
        default:
            // Every other kind: the idle animation and the timed wait.
            UseEquipmentIdle(mOwner);
            return kActionContinue;
    }
}

// Runs after the first step and on every tick before the time is up, so that the cut stops as soon
// as its reason is gone. It does nothing for other equipment or for a target that is no vehicle.
int32_t EActionUseEquipment::JawsCheck(EGenericObject* target) {
    if (mKind != equipment::kShears) return kActionContinue;
    EVehicle* vehicle = Actor::AsVehicle(target);
    if (!vehicle) return kActionContinue;
    if (!vehicle->HasEnclosedPerson() || mOwner->GetDistanceTo(vehicle) > kReach) {
        UseEquipmentIdle(mOwner);
        return kActionClearList;
    }
    return kActionContinue;
}

void EActionUseEquipment::UpdateProgress(EGenericObject* target) {
    // The masks are made on first need, which also covers a loaded game, where they start out
    // null.
    if (!mProgressFill) mProgressFill = std::make_unique<EScreenMask>(0);
    if (!mProgressFrame) mProgressFrame = std::make_unique<EScreenMask>(1);
    float x = 0.0f, y = 0.0f;
    // Without a view (a game run without its window) nothing projects.
    const VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    if (!target || !view || !view->GetCamera() || !view->Project2D(target->mPosition, x, y)) {
        mProgressFill->Hide();
        mProgressFrame->Hide();
        return;
    }
    // The filled share is held at 1, and a duration of 0 or less counts as full instead of
    // dividing by it. After 2 of 5 seconds p is 0.4 and the fill is 16 of 40 pixels wide, from x -
    // 20 to x - 4. The frame reaches one pixel further on each side.
    const float p = mDuration > 0.0f ? std::min(mElapsed / mDuration, 1.0f) : 1.0f;
    mProgressFrame->SetRect(x - 21.0f, y - 5.0f, x + 21.0f, y + 5.0f, 130, 130, 235, 255);
    mProgressFill->SetRect(x - 20.0f, y - 4.0f, x - 20.0f + kBarWidth * p, y + 4.0f, 0, 0, 220, 255);
    mProgressFrame->Show();
    mProgressFill->Show();
}

// The target must be a vehicle, which TimedWork has checked before calling: the last two lines use
// it without a test. They run even when no person was found, so the vehicle stops counting as
// occupied either way.
void EActionUseEquipment::FreeLinkedPerson(EGenericObject* target) {
    EVehicle* vehicle = Actor::AsVehicle(target);
    EPerson* person = vehicle ? vehicle->GetEnclosedPerson() : nullptr;
    if (person) {
        mFreedPerson = person->mID;
        person->Show();
        VisVector_cl spot;
        vehicle->GetApproachPosition(spot, mOwner, 3, nullptr);
        // The point is raised by 10 before the floor is looked up beneath it, and the result then
        // replaces the raised height.
        spot.z += 10.0f;
        if (EScene* scene = GetScene()) spot.z = scene->GetGrid().GetFloorHeight(spot);
        spot.w = 1.0f;
        bool found = false;
        // Widens the search from 100 to 500 in steps of 50, nine tries at most, each starting from
        // the same approach point. If all fail, the person is put on the approach point itself.
        for (float radius = 100.0f; radius <= 500.0f && !found; radius += 50.0f) {
            VisVector_cl tried = spot;
            if (ERouteFinder::Get().FindFreePosition(person, tried, radius, 0.5f, 0)) {
                spot = tried;
                found = true;
            }
        }
        if (!found) ConPrint("?No free position found to place enclosed person");
        // The link to the vehicle is cut before the person is placed in the world.
        person->mTransportVehicleId = -1;
        person->SetPositionVector(spot);
        // The blood spot is made after the placing because it takes the person's new position.
        if (person->mBleeding) {
            if (EScene* scene = GetScene()) {
                auto blood = std::make_unique<EBloodSpot>();
                blood->Init(person, person->mPosition, 32.0f, 60.0f, false);
                scene->AddBloodspot(std::move(blood));
            }
        }
    }
    vehicle->mEnclosedPersonName = BLWString();
    vehicle->RemoveFlags(EVehicle::kFlagEnclosedPerson);
}

int32_t EActionUseEquipment::Fell(EGenericObject* target) {
    VisVector_cl direction = target->mPosition - mOwner->mPosition;
    direction.w = 0.0f;
    // A target at the owner's own position leaves a zero direction, which can't be normalized.
    if (direction.GetLength() > 0.0f) direction.Normalize();
    EActionList* list = target->GetActionList();
    // A target already under physics, or busy with an action that can't be interrupted, is left as
    // it is. The use still counts as finished, so the owner is not held up.
    if (target->mPhysicsActive || (!list->IsEmpty() && !list->GetFirst()->mInterruptible)) {
        StopSound();
        return kActionFinished;
    }
    PushActionWith<EActionTreeChopped>(*target, kPushInterrupt, PushPhysics::kAllow,
                                       [&](EActionTreeChopped& a) { return a.Init(target, direction); });
    StopSound();
    return kActionFinished;
}

int32_t EActionUseEquipment::SplinterDoor(EGenericObject* target) {
    // The cast relies on the caller: TimedWork passes only a target it has already recognised as
    // an open house.
    auto* house = static_cast<EOpenHouse*>(target);
    const int32_t door = mDoor != 0 ? mDoor : house->GetEntranceDoorId();
    EActionList* list = house->GetActionList();
    if (!list->IsEmpty() && !list->GetFirst()->mInterruptible) {
        StopSound();
        return kActionFinished;
    }
    PushActionWith<EActionDoorSplinter>(*house, kPushInterrupt, PushPhysics::kAllow,
                                        [&](EActionDoorSplinter& a) { return a.Init(house, door); });
    StopSound();
    return kActionFinished;
}

int32_t EActionUseEquipment::TimedWork(EGenericObject* target) {
    const bool axe = mKind == equipment::kAxe;
    EOpenHouse* house = UseEquipmentAsOpenHouse(target);
    // The axe alternates two animations. When the first has ended, the hit follows with sound,
    // splinters and the second animation; when that one has ended, the first plays again.
    // mSwingPending tells which comes next and starts true because FirstStep has already played
    // the first.
    if (axe && target && mOwner->IsAnimationFinished()) {
        if (mSwingPending) {
            const VisVector_cl& at = target->mPosition;
            mSound = ESoundPlayer::PlaySample3d(BLWString(kUseEquipmentAxe), at.x, at.y, at.z, false);
            if (!mSplinterEffect) {
                mSplinterEffect = UseEquipmentMakeEffect("bulletimpact02");
                if (mSplinterEffect) {
                    const VisVector_cl offset = house ? VisVector_cl(60, 0, 90) : VisVector_cl(40, 0, 70);
                    mSplinterEffect->SetPosition(UseEquipmentAtOwner(mOwner, offset));
                    mSplinterEffect->SetOrientation(mOwner->mRotation);
                }
            } else {
                // Later hits replay the one effect, which keeps the place and orientation given at
                // the first hit.
                mSplinterEffect->Restart();
            }
            BroadcastParticleEffect(mSplinterEffect);
            UseEquipmentPlay(mOwner, house ? "useaxedoor2" : "useaxe2");
            mSwingPending = false;
        } else {
            UseEquipmentPlay(mOwner, house ? "useaxedoor" : "useaxe");
            mSwingPending = true;
        }
    }
    mElapsed += GetTickLength();
    if (axe) UpdateProgress(target);
    // The time is counted for all equipment that gets here. With a duration of 0 the work
    // completes on the first call.
    if (mElapsed < mDuration) return JawsCheck(target);

    UseEquipmentIdle(mOwner);
    switch (mKind) {
        case equipment::kShears:
            if (!Actor::AsVehicle(target)) return kActionClearList;
            // JawsCheck is not run on the closing tick, so the vehicle and its person are tested
            // once more here.
            if (Actor::AsVehicle(target)->HasEnclosedPerson()) FreeLinkedPerson(target);
            StopSound();
            return kActionFinished;
        case equipment::kChainsaw:
            if (target && (target->mObjectFlags & 0x200)) return Fell(target);
            StopSound();
            return kActionFinished;
        case equipment::kAxe:
            // Flag 0x200 is tested before the house, so a target with that flag is felled even
            // with the axe. A target that is neither flagged nor a house simply ends the work.
            if (target && (target->mObjectFlags & 0x200)) return Fell(target);
            if (house) return SplinterDoor(house);
            StopSound();
            return kActionFinished;
        default:
            UseEquipmentIdle(mOwner);
            StopSound();
            return kActionFinished;
    }
}

int32_t EActionUseEquipment::Update() {
    if (!mOwner) return kActionFinished;
    EGenericObject* target = UseEquipmentFind(mTarget);
    if (!target && !mAtPoint) {
        UseEquipmentIdle(mOwner);
        return kActionFinished;
    }
    const uint32_t present = uint32_t(rescue::EquipmentOf(mOwner));
    if (mFirstUpdate) {
        mFirstUpdate = false;
        // The hose's branches decide at once.
        if (present == equipment::kHose) return HoseFirstStep(target);
        const int32_t result = FirstStep(target, present);
        if (result != kActionContinue) return result;
        return JawsCheck(target);
    }
    // Laying takes the equipment from the owner halfway, so the held kind alone can't route the
    // later ticks; the placed object then shows that laying is still going on. The roadblock must
    // be tested first, since the next test takes any other placed object for a tape.
    const bool placed = UseEquipmentFind(mPlacedObjectId) != nullptr;
    if (present == equipment::kJumppad && mOwner->IsAnimationFinished()) return LayJumppad(target);
    if (present == equipment::kRoadblock || (placed && mKind == equipment::kRoadblock))
        return LayingSteps(false);
    if (present == equipment::kBarrierTape || placed) return LayingSteps(true);
    return TimedWork(target);
}

EActionInfo& EActionUseEquipment::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTarget);
    info.Data1.SetInt(mDoor);
    info.Data2.SetUInt(mKind);
    info.Data3.SetInt(mFreedPerson);
    return info;
}

// The order here must match SerializeFrom line by line, because the values carry no names in the
// archive.
bool EActionUseEquipment::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDuration);
    archive.Write(mElapsed);
    archive.Write(mFirstUpdate);
    archive.Write(mTarget);
    archive.Write(mDoor);
    archive.Write(mFreedPerson);
    // An object the scene has removed meanwhile is saved as -1, so loading doesn't look for an
    // identifier that may since belong to nothing.
    archive.Write(UseEquipmentFind(mRollOutObjectId) ? mRollOutObjectId : int32_t(-1));
    archive.Write(UseEquipmentFind(mPlacedObjectId) ? mPlacedObjectId : int32_t(-1));
    archive.Write(mSound);
    UseEquipmentWriteEffect(archive, mSplinterEffect);
    UseEquipmentWriteEffect(archive, mSawEffect);
    archive.Write(mSwingPending);
    archive.Write(mKind);
    archive.Write(mPlacingState);
    archive.Write(mTargetPoint);
    archive.Write(mAtPoint);
    return true;
}

bool EActionUseEquipment::SerializeFrom(EArchive& archive) {
    int32_t rollOut = -1, placed = -1;
    // The chain reads from left to right and stops at the first failure, so the order of the
    // operands is the order of the saved form.
    if (!EAction::SerializeFrom(archive) || archive.Read(mDuration) <= 0 || archive.Read(mElapsed) <= 0 ||
        archive.Read(mFirstUpdate) <= 0 || archive.Read(mTarget) <= 0 || archive.Read(mDoor) <= 0 ||
        archive.Read(mFreedPerson) <= 0 || archive.Read(rollOut) <= 0 || archive.Read(placed) <= 0 ||
        archive.Read(mSound) <= 0 || !UseEquipmentReadEffect(archive, mSplinterEffect, "axsplints01") ||
        !UseEquipmentReadEffect(archive, mSawEffect, "sawssplints01") || archive.Read(mSwingPending) <= 0 ||
        archive.Read(mKind) <= 0 || archive.Read(mPlacingState) <= 0 || archive.Read(mTargetPoint) <= 0 ||
        archive.Read(mAtPoint) <= 0)
        return false;
    mTargetPoint.w = 1.0f;
    // The laid objects are taken over only if the scene already holds them at this point;
    // otherwise the identifier becomes -1 and LayingSteps finishes the action.
    mRollOutObjectId = UseEquipmentFind(rollOut) ? rollOut : -1;
    mPlacedObjectId = UseEquipmentFind(placed) ? placed : -1;
    EGenericObject* target = UseEquipmentFind(mTarget);
    if (mSound != 0) {
        // The old sample id means nothing in this run: the work sound starts again.
        mSound = 0;
        if (target && mOwner) {
            const VisVector_cl& at = target->mPosition;
            // Chosen by the equipment held now. Any kind but these three, or a missing target,
            // leaves mSound at 0 and the work goes on silently.
            switch (uint32_t(rescue::EquipmentOf(mOwner))) {
                case equipment::kShears:
                    mSound =
                        ESoundPlayer::PlaySample3d(BLWString(kUseEquipmentShears), at.x, at.y, at.z, false);
                    break;
                case equipment::kChainsaw:
                    mSound = ESoundPlayer::PlaySample3dAndReplace(
                        BLWString(kUseEquipmentSaw), BLWString(kUseEquipmentSawLoop), at.x, at.y, at.z);
                    break;
                case equipment::kAxe:
                    mSound = ESoundPlayer::PlaySample3d(BLWString(kUseEquipmentAxe), at.x, at.y, at.z, false);
                    break;
                default: break;
            }
        }
    }
    return true;
}

EAction* EGenericObject::PushActionUseEquipmentOnObject(int32_t mode, EGenericObject* target, int32_t door,
                                                        float duration) {
    // A person under physics is refused here, unlike the actions this one pushes on trees and
    // doors, which allow it.
    return PushActionWith<EActionUseEquipment>(
        *this, mode, PushPhysics::kRefuse,
        [&](EActionUseEquipment& a) { return a.InitOnObject(this, target, door, duration); });
}

EAction* EGenericObject::PushActionUseEquipmentAtPoint(int32_t mode, VisVector_cl point, float duration) {
    return PushActionWith<EActionUseEquipment>(
        *this, mode, PushPhysics::kRefuse,
        [&](EActionUseEquipment& a) { return a.InitAtPoint(this, point, duration); });
}
