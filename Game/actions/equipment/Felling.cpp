/*
 * Two actions that bring down vegetation. EActionTreeChopped runs on the tree: it swaps a low one
 * for a destroyed bush at once, and for a taller one creates a hidden log, uses it to find a free
 * direction, tips the tree over, then shows the log in its place and finally has the tree removed.
 * EActionPlanate runs on a wheel loader and flattens a bush in timed stages. Both refer to the
 * other object by id and look it up again when needed, and both report their stages to the running
 * mission if there is one.
 */
#include "Game/actions/equipment/Felling.h"

#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <vector>

const char EActionTreeChopped::kClassName[] = "EActionTreeChopped";
const char EActionPlanate::kClassName[] = "EActionPlanate";

namespace {

// Read once in Init and copied into mFallTime, so changing it does not affect a tree that is
// already falling.
BLVariable q4_chop_time("q4_chop_time", 3.5f);

constexpr float kFellingDegToRad = 0.017453292f;
constexpr float kFellingRadToDeg = 57.29578f;

EGenericObject* FellingFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

// A plain object of the prototype filed in the scene; null without the prototype.
EObject* FellingMake(const char16_t* path) {
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    EPrototype* prototype = manager && scene ? manager->GetPrototype(BLWString(path)) : nullptr;
    if (!prototype) return nullptr;
    auto* object = new EObject(prototype, false);
    object->mID = -1;
    return static_cast<EObject*>(scene->AddActor(object, false));
}

void FellingDestroyEffect(ParticleEffect*& effect) {
    if (effect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(effect))
        ParticleManager::Instance().DestroyEffect(effect);
    effect = nullptr;
}

VisMatrix3x3_cl FellingTurn(float degrees) {
    VisMatrix3x3_cl m;
    SetRotationMatrixZDeg(m, degrees);
    return m;
}

// A free spot within the radius for the object, tried as the free-position search does.
bool FellingFreeSpot(EGenericObject* object, VisVector_cl& position) {
    // The position is the start of the search as well as its result.
    return ERouteFinder::Get().FindFreePosition(object, position, EActionTreeChopped::kFreeRadius, 0.5f, 0);
}

} // namespace

// ---- EActionTreeChopped ----

EActionTreeChopped::~EActionTreeChopped() {
    FellingDestroyEffect(mDustEffect);
    // Told from the destructor, so the mission hears of the end however the action came to it,
    // including an interrupt halfway through the fall.
    if (EMission* mission = GetRunningMission()) mission->OnTreeChoppedEnded(mOwner);
}

// The heading's vector turned by 90 degrees in the ground plane: (1, 0) gives the axis (0, 1). By
// the right-hand rule, a turn about that axis tips an upright tree towards the heading.
VisVector_cl EActionTreeChopped::FallAxisFor(float headingDegrees) {
    const VisVector_cl v = VectorFromHeading(headingDegrees * kFellingDegToRad);
    return VisVector_cl(-v.y, v.x, v.z, 1.0f);
}

bool EActionTreeChopped::Init(EGenericObject* tree, const VisVector_cl& direction) {
    if (!EAction::Init(tree)) return false;
    // Starts at the tree's own position; ChooseFallDirection may move it if the log fits in no
    // direction.
    mLogPosition = tree->mPosition;
    mFallTime = q4_chop_time.GetFloat();
    mElapsed = 0.0f;
    mDone = false;
    mHeading = HeadingFromVector(direction) * kFellingRadToDeg;
    mFallAxis = FallAxisFor(mHeading);
    // The fall overwrites the owner's rotation, so the original transform is kept here for the
    // OnTreeFelled call.
    mTreeRotation = tree->mRotation;
    mTreePosition = tree->mPosition;
    tree->SetPlacementMode(0);
    tree->SetHeightOffset(tree->mPosition.z);
    mFirstUpdate = true;
    return true;
}

// Returns true when the log is blocked. The test really moves the log there and leaves it, so the
// caller has to set the final transform itself.
bool EActionTreeChopped::TestLogAt(EGenericObject* log, float heading, VisMatrix3x3_cl& rotation) {
    rotation = FellingTurn(heading);
    log->SetTransform(mLogPosition, rotation);
    log->UpdatePlacement();
    return ERouteFinder::Get().HasCollision(log, log->mPosition, rotation, 0, 0.0f);
}

// Since turn grows before each side is tried, the offsets run 0, -10, +20, -30, +40 and so on. For
// a cut heading of 90 that means 90, 80, 110, 60, 130. The result goes into mFallAxis, replacing
// the one Init derived from the cut alone.
void EActionTreeChopped::ChooseFallDirection(EGenericObject* log) {
    // Turns alternately to either side of the cut, 10 degrees further after each
    // blocked try; the first free one is taken.
    float turn = 0.0f;
    float chosen = mHeading;
    VisMatrix3x3_cl rotation;
    for (;;) {
        if (!TestLogAt(log, mHeading + turn, rotation)) {
            chosen = mHeading + turn;
            break;
        }
        turn += 10.0f;
        if (!TestLogAt(log, mHeading - turn, rotation)) {
            chosen = mHeading - turn;
            break;
        }
        turn += 10.0f;
        // Past the limit no direction is free. The log's position is then moved to a free spot, if
        // one is found, and the tree falls along the original cut.
        if (turn > kMaxTurn) {
            FellingFreeSpot(log, mLogPosition);
            chosen = mHeading;
            break;
        }
    }
    // Needed after the fallback, where mLogPosition may have changed since the last test.
    log->SetTransform(mLogPosition, rotation);
    log->UpdatePlacement();
    // Stays out of sight until the tree has come down and Update shows it.
    log->Hide();
    mFallAxis = FallAxisFor(chosen);
}

int32_t EActionTreeChopped::Update() {
    if (!mOwner) return kActionFinished;
    // Anything lower than kBushHeight does not fall: it is hidden, a destroyed bush is put at its
    // position and the owner is removed. This is decided on the first update only, so a falling
    // tree is not measured again.
    if (mFirstUpdate && mOwner->GetBoundsHeight() < kBushHeight) {
        mFirstUpdate = false;
        mOwner->Hide();
        EObject* bush = FellingMake(u"mod:Prototypes/Objects/Bushes/destroyedbush.q4p");
        if (!bush) return kActionRemoveOwner;
        bush->mTerrainClass = 10;
        bush->SetPlacementMode(0);
        bush->SetPositionVector(mLogPosition);
        bush->SetHeightOffset(mLogPosition.z);
        bush->RemoveFlags(0x200);
        return kActionRemoveOwner;
    }
    mFirstUpdate = false;
    // Nothing has been added to the elapsed time yet, so this block prepares the fall once.
    // Without the log prototype the tree still falls, along the axis from Init, and leaves no
    // trunk.
    if (mElapsed == 0.0f) {
        EObject* log = FellingMake(u"mod:Prototypes/Objects/Trees/log01.q4p");
        if (log) {
            log->SetPlacementMode(2);
            log->SetHeightOffset(0.0f);
            log->mTerrainClass = 10;
            log->RemoveFlags(0x200);
            mLogId = log->mID;
        }
        mOwner->RemoveFlags(0x200);
        if (log) {
            // The log is tested at the tree's own position, so the tree is hidden for the tests
            // and shown again afterwards.
            mOwner->Hide();
            ChooseFallDirection(log);
            mOwner->Show();
        }
        const VisVector_cl& at = mOwner->mPosition;
        const char16_t* sound =
            os::rand() >= 32384 ? u"mod:Audio/FX/misc/treefall02.wav" : u"mod:Audio/FX/misc/treefall01.wav";
        ESoundPlayer::PlaySample3d(BLWString(sound), at.x, at.y, at.z, false);
    }
    mElapsed += GetTickLength();
    if (mElapsed < mFallTime) {
        const float t = mFallTime > 0.0f ? mElapsed / mFallTime : 1.0f;
        // The fourth power makes the tree start slowly and crash down at the end: at half the time
        // it leans 0.0625 * 90 = 5.6 degrees, at nine tenths already 59.
        const float angle = t * t * t * t * 3.14159265f * 0.5f;
        // Sets the whole rotation from axis and angle each time instead of adding to the last one,
        // so no error builds up over the updates.
        mOwner->SetRotation(MatrixFromAxisAngle(mFallAxis, angle));
        return kActionContinue;
    }
    if (!mDustEffect && ParticleManager::Exists()) {
        mDustEffect = ParticleManager::Instance().CreateEffect(BLString("lumberdust01"));
        if (mDustEffect) {
            mDustEffect->SetPosition(mOwner->mPosition);
            // Undoes FallAxisFor to get the fall heading back: the axis (0, 1) gives 0 degrees,
            // and (-1, 0) gives 90.
            const float h = std::atan2(-mFallAxis.x, mFallAxis.y) * 180.0f / 3.14159265f;
            mDustEffect->SetEulerAngles(VisVector_cl(h, 0, 0));
            BroadcastParticleEffect(mDustEffect);
        }
    }
    // Runs once, on the first update after the fall. Later updates skip it and only wait out the
    // linger time.
    if (!mDone) {
        EMission* mission = GetRunningMission();
        // Called before the tree is hidden, with the position and rotation it had while standing.
        if (mission) mission->OnTreeFelled(mOwner, mTreePosition, mTreeRotation);
        mOwner->Hide();
        EGenericObject* log = FellingFind(mLogId);
        if (log) {
            log->Show();
            // The spot was tested when the fall began, and something may have moved onto it since,
            // so it is tested again now that the log appears.
            if (ERouteFinder::Get().HasCollision(log, log->mPosition, log->mRotation, 0, 0.0f)) {
                VisVector_cl spot = log->mPosition;
                if (FellingFreeSpot(log, spot)) {
                    log->SetPositionVector(spot);
                    log->UpdatePlacement();
                } else {
                    GetScene()->DeleteActor(log);
                    log = nullptr;
                    // Keeps the saved id from naming a deleted object; FellingFind returns null
                    // for negative ids.
                    mLogId = -1;
                }
            }
        }
        if (log && mission) mission->OnTreeTrunkPlaced(log);
        mDone = true;
    }
    // Counted from the end of the fall, not from its start. The tree stays hidden during this time
    // and is removed with the action's last result.
    return mElapsed - mFallTime > kLingerTime ? kActionRemoveOwner : kActionContinue;
}

EActionInfo& EActionTreeChopped::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mFallTime);
    info.Data1.SetFloat(mElapsed);
    return info;
}

bool EActionTreeChopped::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mLogPosition);
    archive.Write(mFallAxis);
    archive.Write(mTreeRotation);
    archive.Write(mTreePosition);
    archive.Write(mFallTime);
    archive.Write(mElapsed);
    archive.Write(mDone);
    archive.Write(mHeading);
    archive.Write(mLogId);
    archive.Write(mDustEffect != nullptr);
    if (mDustEffect) archive.Write(*mDustEffect);
    archive.Write(mFirstUpdate);
    return true;
}

bool EActionTreeChopped::SerializeFrom(EArchive& archive) {
    bool present = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mLogPosition) <= 0 || archive.Read(mFallAxis) <= 0 ||
        archive.Read(mTreeRotation) <= 0 || archive.Read(mTreePosition) <= 0 ||
        archive.Read(mFallTime) <= 0 || archive.Read(mElapsed) <= 0 || archive.Read(mDone) <= 0 ||
        archive.Read(mHeading) <= 0 || archive.Read(mLogId) <= 0 || archive.Read(present) <= 0)
        return false;
    // Positions and axis carry a w of 1 whatever the archive delivered for it.
    mLogPosition.w = mFallAxis.w = mTreePosition.w = 1.0f;
    FellingDestroyEffect(mDustEffect);
    if (present) {
        if (ParticleManager::Exists())
            mDustEffect = ParticleManager::Instance().CreateEffect(BLString("lumberdust01"));
        std::vector<uint8_t> skipped;
        // The effect state has to be read even when no effect could be created, because
        // mFirstUpdate follows it in the archive.
        if (mDustEffect ? archive.Read(*mDustEffect) <= 0 : archive.Read(skipped) <= 0) return false;
    }
    return archive.Read(mFirstUpdate) > 0;
}

// ---- EActionPlanate ----

namespace {

// Goes by the type code of the vehicle's kind, so an object that is no vehicle, or a vehicle
// without a kind, is refused.
bool FellingIsWheelLoader(EGenericObject* object) {
    EVehicle* vehicle = Actor::AsVehicle(object);
    const EVehicleKind* kind = vehicle ? vehicle->GetKind() : nullptr;
    return kind && kind->GetTypeCode() == EActionPlanate::kWheelLoaderCode;
}

} // namespace

// Refused for a null bush or an owner that is no wheel loader.
bool EActionPlanate::Init(EGenericObject* owner, EGenericObject* bush) {
    if (!EAction::Init(owner) || !bush || !FellingIsWheelLoader(owner)) return false;
    mInterruptible = false;
    mFirstUpdate = true;
    mTargetId = bush->mID;
    return true;
}

// The stages follow mTimer: below 0 the animation has yet to start, past 1 second the dust rises,
// past 2 the bush is flattened. The bush is looked up on every call, and if it has gone the whole
// action list is cleared.
int32_t EActionPlanate::Update() {
    EGenericObject* bush = FellingFind(mTargetId);
    if (!bush || !mOwner) return kActionClearList;
    if (mFirstUpdate) {
        mFirstUpdate = false;
        // The distance is checked only here, on the first update, which does nothing else.
        return mOwner->GetDistanceTo(bush) > kMaxDistance ? kActionClearList : kActionContinue;
    }
    if (!FellingIsWheelLoader(mOwner)) return kActionContinue;
    if (mTimer < 0.0f) {
        mOwner->PlayAnimation(BLString("none"), true, false, false);
        mOwner->PlayAnimation(BLString("bulldoze"), true, false, false);
        mTimer = 0.0f;
        const VisVector_cl& at = mOwner->mPosition;
        ESoundPlayer::PlaySample3d(BLWString(u"mod:/Audio/FX/Vehicles/caterpillar02.wav"), at.x, at.y, at.z,
                                   false);
        return kActionContinue;
    }
    mTimer += GetTickLength();
    EMission* mission = GetRunningMission();
    // The state moves on inside, so dust and mission call happen once even though the timer stays
    // above 1.
    if (mTimer > 1.0f && mState == kBefore) {
        // The blade throws up earth where the bush stands.
        if (auto* loader = Actor::AsVehicle(mOwner))
            if (auto* kind = dynamic_cast<EVehicleKindRL*>(loader->GetKind()))
                if (ParticleEffect* dust = kind->StartDust(bush->mPosition + VisVector_cl(0, 0, 20.0f)))
                    BroadcastParticleEffect(dust);
        mState = kDusting;
        if (mission) mission->OnBushBulldozing(bush, mOwner);
        return kActionContinue;
    }
    if (mTimer <= 2.0f) return kActionContinue;
    bush->RemoveFlags(8);
    // The mission can refuse by returning false; the action then ends with the bush's model, grid
    // entry and route finder entry untouched.
    if (mission && !mission->OnBushBulldozed(bush, mOwner)) return kActionFinished;
    Game::SkipFiresOfObject(bush);
    bush->ChangeModel("mod:Models/Objects/Bushes/destroyedbush.MODEL");
    bush->mTerrainClass = 10;
    // The flattened bush remains as an object with a new model. Dropping its physics actors, its
    // grid entry and its route finder entry is what stops it from being an obstacle.
    bush->ReleasePhysicsActors();
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(bush, true);
    ERouteFinder::Get().RemoveObject(bush);
    return kActionFinished;
}

EActionInfo& EActionPlanate::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    info.Data1.SetInt(mState);
    return info;
}

bool EActionPlanate::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mFirstUpdate);
    return true;
}

bool EActionPlanate::SerializeFrom(EArchive& archive) {
    // Reads in the order SerializeTo writes and stops at the first failure, leaving the later
    // fields as they were.
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 && archive.Read(mState) > 0 &&
           archive.Read(mTimer) > 0 && archive.Read(mFirstUpdate) > 0;
}

EAction* EGenericObject::PushActionPlanate(int32_t mode, EGenericObject* bush) {
    return PushActionOf<EActionPlanate>(*this, mode, PushPhysics::kRefuse, bush);
}
