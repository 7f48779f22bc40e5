// The turntable ladder's basket cannon (declared with the other extinguishing actions in
// Extinguish.h).

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/ParticleEffect.h"
#include "Game/effects/ParticleManager.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include <cmath>

namespace {

constexpr uint32_t kCannonSearchTypes = kActorObject | kActorHouse | kActorVehicle | kActorOpenHouse;
constexpr const char16_t kCannonSound[] = u"mod:Audio/FX/vehicles/extinguish01.wav";

float CannonDistance3D(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A fire the outside mode works on: not of the interior, on no object inside an open house.
bool CannonOutsideFire(EFireObject* fire) {
    if (fire->mInHouse) return false;
    return !fire->mParent || !fire->mParent->FindContainingOpenHouse();
}

} // namespace

// Sound and water jet end here, not in Abort, which only resets the ladder's cannon.
EActionCannonExtinguish::~EActionCannonExtinguish() {
    DestroyWaterJetEffect();
    rescue::StopLoop(mSample);
}

void EActionCannonExtinguish::DestroyWaterJetEffect() {
    if (mWaterJetEffect && ParticleManager::Exists())
        ParticleManager::Instance().DestroyEffect(mWaterJetEffect);
    mWaterJetEffect = nullptr;
}

// The fire is held both as a pointer and as an id. The id is looked up and the result compared
// with the pointer, so a fire that has gone is dropped without being touched. Has to run before
// the pointer is used in a tick or for saving.
void EActionCannonExtinguish::CheckCurrentFire() {
    if (mCurrentFire && rescue::FindFire(mCurrentFireId) != mCurrentFire) mCurrentFire = nullptr;
    if (!mCurrentFire) mCurrentFireId = -1;
}

bool EActionCannonExtinguish::Init(EGenericObject* owner, EGenericObject* target, float power,
                                   bool keepTarget) {
    if (!EAction::Init(owner) || !target) return false;
    mTargetId = target->mID;
    mKeepTarget = keepTarget;
    // A cannon told to keep its target works ten times as strongly: a power of 5 becomes 50.
    mPower = keepTarget ? power * 10.0f : power;
    EMission* mission = GetRunningMission();
    mRange = mission ? mission->GetCoolingRange() : 1250.0f;
    if (rescue::FindObject(mTargetId) == target) {
        EVehicleKindDLK* ladder = rescue::LadderOf(owner);
        if (!owner || !ladder) return false;
        // A ladder tied to no house fights outside fires; otherwise the interior ones. The choice
        // is made once here and steers both the pick of fires and the kind of effect in Update.
        mOutside = ladder->mHouseId == -1;
    }
    return true;
}

// Clears the target id first, so every way out without a match leaves -1, which Update takes as
// the end of the work.
void EActionCannonExtinguish::FindNewTarget() {
    mTargetId = -1;
    EScene* scene = GetScene();
    EVehicleKindDLK* ladder = rescue::LadderOf(mOwner);
    if (!scene || !mOwner) return;
    // Distances are measured from the basket where there is one, as it can be far from the
    // vehicle.
    const VisVector_cl centre = ladder && ladder->mBasket ? ladder->mBasket->mPosition : mOwner->mPosition;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsInSquare(centre.x, centre.y, centre.z, kSearchHalfSide, kCannonSearchTypes)) return;
    // The query covers a square, but this start value cuts it to a sphere: an object in a corner,
    // up to 1.41 times the half side away, is not taken.
    float best = kSearchHalfSide;
    // The grid's result list is reused by the approach-position queries: copy it first.
    std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    for (Actor* actor : found) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        if (!object || object == mOwner || !object->IsAnyFireChildBurning()) continue;
        VisVector_cl approach;
        const bool building = object->mType == kActorHouse || object->mType == kActorOpenHouse;
        if (building)
            object->GetApproachPosition(approach, ladder ? ladder->mHouseRequester : nullptr, 26, nullptr);
        else
            object->GetApproachPosition(approach, nullptr, 8, nullptr);
        // The nearest distance allowed depends on height. An approach point 200 above the
        // vehicle's height offset may be as close as just over 100; one only 50 above it must be
        // more than 350 away.
        const float minimum = approach.z - mOwner->mHeightOffset > 150.0f ? 100.0f : 350.0f;
        const float d = CannonDistance3D(centre, approach);
        if (d < best && d > minimum) {
            mTargetId = object->mID;
            best = d;
        }
    }
}

// A vehicle has one fire object of its own, so the choice among fire children and the range test
// in Update are not used for it.
int32_t EActionCannonExtinguish::ExtinguishVehicle() {
    EVehicle* vehicle = Actor::AsVehicle(rescue::FindObject(mTargetId));
    if (!vehicle) return kActionClearList;
    if (vehicle->mWreck) return FinishOrGiveUp();
    EVehicleKindDLK* ladder = rescue::LadderOf(mOwner);
    if (mCurrentFire) {
        if (ladder) ladder->mCannonTarget = mCurrentFire;
        // Negative heat cools; the tick length goes along with it.
        mCurrentFire->AddHeat(-mPower, GetTickLength(), nullptr);
    } else if (vehicle->mFireObject) {
        mCurrentFire = vehicle->mFireObject;
        mCurrentFireId = mCurrentFire->mID;
        mCurrentFire->AddHeat(-mPower, GetTickLength(), nullptr);
    }
    mHasWorked = true;
    // Lets go of the fire but keeps the action running; the next Update decides whether another
    // target is needed.
    if (!vehicle->IsBurning()) {
        mCurrentFire = nullptr;
        mCurrentFireId = -1;
    }
    return kActionContinue;
}

int32_t EActionCannonExtinguish::Update() {
    EVehicleKindDLK* ladder = rescue::LadderOf(mOwner);
    // Runs once per action. The flag is saved, so a loaded action skips this block and
    // SerializeFrom starts the sound itself.
    if (!mWorkStarted) {
        if (rescue::FindObject(mTargetId)) {
            if (!mOwner || !ladder) return kActionFinished;
            if (ladder->mNozzle) {
                ladder->mCannonOn = true;
                rescue::StopLoop(mSample);
                mSample = rescue::PlayLoopAt(ladder->mNozzle, kCannonSound);
            }
        }
        mWorkStarted = true;
        mFirstStepValue = 0.0f;
    }
    CheckCurrentFire();

    EGenericObject* target = rescue::FindObject(mTargetId);
    if (!target) return kActionClearList;
    // With mKeepTarget the cannon stays on a target that no longer burns; otherwise the nearest
    // burning one takes its place.
    if (!target->IsAnyFireChildBurning() && !mKeepTarget) {
        FindNewTarget();
        target = rescue::FindObject(mTargetId);
        if (!target) return kActionFinished;
        // The old fire belonged to the previous target and must not be carried over to the new
        // one.
        mCurrentFire = nullptr;
        mCurrentFireId = -1;
    }
    if (Actor::AsVehicle(target)) return ExtinguishVehicle();

    // A fire that still burns is kept, so the cannon does not swing between fires as distances
    // change.
    if (!rescue::Burns(mCurrentFire)) {
        if (target->mFireChildren.empty()) return kActionClearList;
        EFireObject* burning = nullptr;
        EFireObject* cold = nullptr;
        float burningDistance = 0.0f, coldDistance = 0.0f;
        const VisVector_cl from = mOwner ? mOwner->mPosition : VisVector_cl(0, 0, 0);
        for (EFireObject* fire : target->mFireChildren) {
            if (!fire || (mOutside ? !CannonOutsideFire(fire) : !fire->mInHouse)) continue;
            VisVector_cl centre;
            const float d = CannonDistance3D(from, fire->GetPosition(centre));
            if (rescue::Burns(fire)) {
                if (!burning || d < burningDistance) {
                    burning = fire;
                    burningDistance = d;
                }
            } else if (!cold || d < coldDistance) {
                cold = fire;
                coldDistance = d;
            }
        }
        // A burning fire in range comes before any cold one. With a range of 1250, burning at 900
        // wins over cold at 300, but burning at 1400 leaves the cold one to be cooled.
        if (burning && burningDistance < mRange)
            mCurrentFire = burning;
        else if (cold && coldDistance < mRange)
            mCurrentFire = cold;
        else
            mCurrentFire = nullptr;
        mCurrentFireId = mCurrentFire ? mCurrentFire->mID : -1;
        if (!mCurrentFire) {
            DestroyWaterJetEffect();
            return FinishOrGiveUp();
        }
    }

    if (!mOwner) return FinishOrGiveUp();
    if (ladder) ladder->mCannonTarget = mCurrentFire;
    // The effect goes to the target as a whole; mCurrentFire only gives the ladder its aim.
    target->ApplyEffect(mOutside ? 7 : 8, -mPower, nullptr);
    if (EOpenHouse* house = Actor::AsOpenHouse(target)) {
        house->KeepOpen();
        house->RefreshOpenState();
    }
    mHasWorked = true;
    // A cold fire is let go after each tick, so the next one chooses afresh and turns to any fire
    // that has started to burn in range.
    if (!rescue::Burns(mCurrentFire)) {
        mCurrentFire = nullptr;
        mCurrentFireId = -1;
    }
    return kActionContinue;
}

void EActionCannonExtinguish::Abort(bool /*interrupted*/) {
    if (EVehicleKindDLK* ladder = rescue::LadderOf(mOwner)) {
        ladder->mCannonTarget = nullptr;
        ladder->mCannonOn = false;
    }
}

EActionInfo& EActionCannonExtinguish::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    info.Data1.SetFloat(mPower);
    info.Data2.SetFloat(mRange);
    return info;
}

bool EActionCannonExtinguish::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // Drops a fire that has gone, as its id is read through the pointer below.
    CheckCurrentFire();
    archive.Write(mTargetId);
    archive.Write(mHasWorked);
    archive.Write(mPower);
    archive.Write(mWorkStarted);
    archive.Write(mFirstStepValue);
    archive.Write(int32_t(mCurrentFire ? mCurrentFire->mID : -1));
    archive.Write(mOutside);
    archive.Write(mKeepTarget);
    archive.Write(mSample);
    // The flag tells the reader whether an effect follows; the range comes after the effect, so
    // its place in the stream depends on it.
    archive.Write(mWaterJetEffect != nullptr);
    if (mWaterJetEffect) archive.Write(*mWaterJetEffect);
    archive.Write(mRange);
    return true;
}

// The saved sound id is read only to keep the place in the stream, since a new loop replaces it at
// the end.
bool EActionCannonExtinguish::SerializeFrom(EArchive& archive) {
    int32_t fireId = -1;
    bool effectPresent = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mTargetId) <= 0 || archive.Read(mHasWorked) <= 0 ||
        archive.Read(mPower) <= 0 || archive.Read(mWorkStarted) <= 0 || archive.Read(mFirstStepValue) <= 0 ||
        archive.Read(fireId) <= 0 || archive.Read(mOutside) <= 0 || archive.Read(mKeepTarget) <= 0 ||
        archive.Read(mSample) <= 0 || archive.Read(effectPresent) <= 0)
        return false;
    // A fire that cannot be found gives null and -1, and the next Update chooses another.
    mCurrentFire = rescue::FindFire(fireId);
    mCurrentFireId = mCurrentFire ? fireId : -1;
    // Removes an effect this action may already hold before its pointer is overwritten.
    DestroyWaterJetEffect();
    if (effectPresent) {
        // Without particles the state cannot be read past: the action is lost, not guessed.
        if (!ParticleManager::Exists()) return false;
        mWaterJetEffect = ParticleManager::Instance().CreateEffect(BLString("waterjet"));
        if (!mWaterJetEffect || archive.Read(*mWaterJetEffect) <= 0) return false;
    }
    if (archive.Read(mRange) <= 0) return false;
    // The cannon's sound always plays again, under a new id.
    mSample = rescue::PlayLoopAt(mOwner, kCannonSound);
    return true;
}

EAction* EGenericObject::PushActionCannonExtinguish(int32_t mode, EGenericObject* target, float value,
                                                    bool flag) {
    return PushActionOf<EActionCannonExtinguish>(*this, mode, PushPhysics::kRefuse, target, value, flag);
}
