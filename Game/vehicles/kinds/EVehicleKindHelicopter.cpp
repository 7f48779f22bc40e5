#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"

#include "Game/actions/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>

namespace {

EPerson* HelicopterFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

bool HelicopterReadVector(EArchive& archive, VisVector_cl& v) {
    return archive.Read(v) > 0;
}

} // namespace

// ---- EVehicleKindHelicopter --------------------------------------------------------------

bool EVehicleKindHelicopter::Init() {
    mRotorSound = 0;
    mStretcherPersonId = -1;
    mRopeActive = false;
    mRopeLength = 0.0f;
    return true;
}

EGenericObject* EVehicleKindHelicopter::GetStretcherPerson() const {
    return HelicopterFindPerson(mStretcherPersonId);
}

void EVehicleKindHelicopter::SetStretcherPerson(EGenericObject* person) {
    mStretcherPersonId = person ? person->mID : -1;
}

void EVehicleKindHelicopter::PlayRotorSound(const char16_t* file, bool loop) {
    if (mRotorSound > 0) ESoundPlayer::StopSample(mRotorSound);
    const BLWString name(file);
    mRotorSoundName = BLString(file);
    mRotorSoundLoops = loop;
    const VisVector_cl& p = mVehicle->mPosition;
    mRotorSound = ESoundPlayer::PlaySample3d(name, p.x, p.y, p.z, loop);
}

void EVehicleKindHelicopter::StartHeliDust(const VisVector_cl& offset, float) {
    ++mDustRequests;
    mLastDustOffset = offset;
}

void EVehicleKindHelicopter::HideRope() {
    mRopeActive = false;
}

void EVehicleKindHelicopter::LowerStretcherRopeTo(const VisVector_cl& point) {
    if (!mRopeActive) {
        mRopeTop = StretcherRopeTop();
        mRopeBottom = mRopeTop;
        mRopeLength = 0.0f;
    }
    mRopeActive = true;
    mRopeTarget = VisVector_cl(point.x, point.y, point.z, 1.0f);
}

void EVehicleKindHelicopter::RaiseStretcherRope() {
    mRopeActive = true;
    mRopeTarget = StretcherRopeTop();
}

void EVehicleKindHelicopter::PullUpStretcherRope() {
    mRopeActive = true;
    mRopeTarget = mVehicle->mPosition;
    mRopeTarget.z += 30.0f;
}

bool EVehicleKindHelicopter::IsRopeAtTarget() const {
    return std::fabs(mRopeBottom.z - mRopeTarget.z) < kRopeArrivedDistance;
}

void EVehicleKindHelicopter::FollowTarget(float& length, const VisVector_cl& bottom,
                                          const VisVector_cl& target) {
    const float step = kRopeSpeed * EAction::GetTickLength();
    length += bottom.z > target.z ? step : -step;
    if (length < 0.0f) length = 0.0f;
}

bool EVehicleKindHelicopter::IsStretcherRopeWorked() const {
    if (mVehicle->IsCurrentAction("EActionLiftWithRope")) return true;
    return mVehicle->IsCurrentAction("EActionLetDownOnRope") &&
           std::fabs(mRopeBottom.z - mRopeTarget.z) > kRopeStopDistance;
}

VisVector_cl EVehicleKindHelicopter::StretcherRopeTop() const {
    VisVector_cl top = mVehicle->mPosition;
    top.z += kRopeTopHeight;
    return top;
}

bool EVehicleKindHelicopter::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (mRopeActive && IsStretcherRopeWorked()) FollowTarget(mRopeLength, mRopeBottom, mRopeTarget);
    if (mRopeActive) {
        mRopeTop = StretcherRopeTop();
        mRopeBottom = mRopeTop;
        mRopeBottom.z -= mRopeLength;
    }
    return true;
}

void EVehicleKindHelicopter::OnDestroyed() {
    if (!mVehicle) return;
    if (EPerson* person = HelicopterFindPerson(mStretcherPersonId)) {
        mVehicle->RemoveTransport(person);
        VisVector_cl at(mVehicle->mPosition.x, mVehicle->mPosition.y, mVehicle->mHeightOffset, 1.0f);
        VisMatrix3x3_cl rotation = mVehicle->mRotation;
        person->ApplyPlacement(at, rotation);
        person->SetTransform(at, rotation);
        person->KillByAttacker(EPerson::kReasonEnergy, nullptr);
        person->Show();
        mStretcherPersonId = 0;
    }
    mVehicle->SetPlacementMode(5);
    mAttachedObjects.clear();
}

bool EVehicleKindHelicopter::SerializeTo(EArchive& archive) {
    archive.Write(mRotorSoundName);
    archive.Write(mRotorSoundLoops);
    // No rotor sound plays yet: the handle is stored as over.
    archive.Write(int32_t(0));
    archive.Write(mStretcherPersonId);
    archive.Write(false); // no dust effect
    archive.Write(mSwayPitch);
    archive.Write(mSwayPitchStep);
    archive.Write(mSwayRoll);
    archive.Write(mSwayRollStep);
    archive.Write(mSearchlightAim);
    archive.Write(mRopeLength);
    archive.Write(mRopeTop);
    archive.Write(mRopeBottom);
    archive.Write(mRopeSide);
    archive.Write(mRopeView);
    archive.Write(mRopeActive);
    archive.Write(mRopeTarget);
    return true;
}

bool EVehicleKindHelicopter::SerializeFrom(EArchive& archive) {
    bool dust = false;
    if (!EAction::ReadText(archive, mRotorSoundName) || archive.Read(mRotorSoundLoops) <= 0 ||
        archive.Read(mRotorSound) <= 0 || archive.Read(mStretcherPersonId) <= 0 || archive.Read(dust) <= 0)
        return false;
    // A dust effect's state cannot be restored without the effect: such a form is refused.
    if (dust) return false;
    mRotorSound = 0;
    return archive.Read(mSwayPitch) > 0 && archive.Read(mSwayPitchStep) > 0 && archive.Read(mSwayRoll) > 0 &&
           archive.Read(mSwayRollStep) > 0 && HelicopterReadVector(archive, mSearchlightAim) &&
           archive.Read(mRopeLength) > 0 && HelicopterReadVector(archive, mRopeTop) &&
           HelicopterReadVector(archive, mRopeBottom) && HelicopterReadVector(archive, mRopeSide) &&
           HelicopterReadVector(archive, mRopeView) && archive.Read(mRopeActive) > 0 &&
           HelicopterReadVector(archive, mRopeTarget);
}

// ---- EVehicleKindBH ------------------------------------------------------------------------

bool EVehicleKindBH::Init() {
    EVehicleKindHelicopter::Init();
    mSecondRopeActive = false;
    mSecondRopeLength = 0.0f;
    return true;
}

EPerson* EVehicleKindBH::GetHangingPerson(int index) const {
    return HelicopterFindPerson(index == 0 ? mFirstHangingId : index == 1 ? mSecondHangingId : -1);
}

VisVector_cl EVehicleKindBH::GetPersonRopeAttachment() const {
    return mVehicle->mRotation * mSecondHookOffset;
}

void EVehicleKindBH::OnDestroyed() {
    EVehicleKindHelicopter::OnDestroyed();
    ClearHangingPersons();
}

void EVehicleKindBH::LowerPersonRopeTo(float x, float y, float z, float w, EPerson* person) {
    mSecondRopeActive = true;
    mSecondRopeTarget = VisVector_cl(x, y, z + 100.0f, w);
    mFirstHangingId = person ? person->mID : -1;
    PlaceRopes();
}

void EVehicleKindBH::RaisePersonRope(EPerson* person, EPerson* second) {
    mSecondRopeActive = true;
    mSecondRopeTarget = mVehicle->mPosition;
    mSecondRopeTarget.z += 100.0f;
    mFirstHangingId = person ? person->mID : -1;
    mSecondHangingId = second ? second->mID : -1;
    PlaceRopes();
}

bool EVehicleKindBH::IsPersonRopeAtTarget() const {
    return std::fabs(mSecondRopeBottom.z - mSecondRopeTarget.z) < kRopeArrivedDistance;
}

void EVehicleKindBH::StopPersonRope() {
    mSecondRopeActive = false;
}

bool EVehicleKindBH::IsStretcherRopeWorked() const {
    return (mVehicle->IsCurrentAction("EActionLiftWithRope") ||
            mVehicle->IsCurrentAction("EActionLetDownOnRope")) &&
           std::fabs(mRopeBottom.z - mRopeTarget.z) > kRopeStopDistance;
}

VisVector_cl EVehicleKindBH::StretcherRopeTop() const {
    VisVector_cl top = mVehicle->mPosition + mVehicle->mRotation * mFirstHookOffset;
    top.z += kRopeTopHeight;
    return top;
}

bool EVehicleKindBH::IsWinchRopeWorked() const {
    const bool working = mVehicle->IsCurrentAction("EActionLiftWithRope") ||
                         mVehicle->IsCurrentAction("EActionEvacuatePerson") ||
                         mVehicle->IsCurrentAction("EActionLetDownOnRope") ||
                         mVehicle->IsCurrentAction("EActionLetDownEngineer");
    return working && std::fabs(mSecondRopeBottom.z - mSecondRopeTarget.z) > kRopeStopDistance;
}

void EVehicleKindBH::PlaceRopes() {
    if (mRopeActive) {
        mRopeTop = StretcherRopeTop();
        mRopeBottom = mRopeTop;
        mRopeBottom.z -= mRopeLength;
    }
    if (!mSecondRopeActive) return;
    mSecondRopeTop = mVehicle->mPosition + GetPersonRopeAttachment();
    mSecondRopeTop.z += kRopeTopHeight;
    mSecondRopeBottom = mSecondRopeTop;
    mSecondRopeBottom.z -= mSecondRopeLength;
    // The hanging persons keep their x, y and rotation and ride with the rope's end.
    for (int i = 0; i < 2; ++i) {
        EPerson* person = GetHangingPerson(i);
        if (!person) continue;
        VisVector_cl at = person->mPosition;
        at.z = mSecondRopeBottom.z - kHangingDepth;
        person->SetTransform(at, person->mRotation);
    }
}

bool EVehicleKindBH::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (mLiftArm)
        mLiftArm->SetTransform(mVehicle->mPosition + mVehicle->mRotation * mLiftArmOffset,
                               mVehicle->mRotation * mLiftArmRotation);
    if (mRopeActive && IsStretcherRopeWorked()) FollowTarget(mRopeLength, mRopeBottom, mRopeTarget);
    if (mSecondRopeActive && IsWinchRopeWorked())
        FollowTarget(mSecondRopeLength, mSecondRopeBottom, mSecondRopeTarget);
    PlaceRopes();
    return true;
}

bool EVehicleKindBH::SerializeTo(EArchive& archive) {
    if (!EVehicleKindHelicopter::SerializeTo(archive)) return false;
    archive.Write(mSecondRopeActive);
    archive.Write(mSecondRopeLength);
    archive.Write(mSecondRopeTop);
    archive.Write(mSecondRopeBottom);
    archive.Write(mSecondRopeTarget);
    archive.Write(mFirstHangingId);
    archive.Write(mSecondHangingId);
    archive.Write(mLiftArmOffset);
    archive.Write(mLiftArmRotation);
    return true;
}

bool EVehicleKindBH::SerializeFrom(EArchive& archive) {
    return EVehicleKindHelicopter::SerializeFrom(archive) && archive.Read(mSecondRopeActive) > 0 &&
           archive.Read(mSecondRopeLength) > 0 && HelicopterReadVector(archive, mSecondRopeTop) &&
           HelicopterReadVector(archive, mSecondRopeBottom) &&
           HelicopterReadVector(archive, mSecondRopeTarget) && archive.Read(mFirstHangingId) > 0 &&
           archive.Read(mSecondHangingId) > 0 && HelicopterReadVector(archive, mLiftArmOffset) &&
           archive.Read(mLiftArmRotation) > 0;
}

void EVehicleKindBH::OnLoaded() {
    if (!HelicopterFindPerson(mFirstHangingId)) mFirstHangingId = -1;
    if (!HelicopterFindPerson(mSecondHangingId)) mSecondHangingId = -1;
}

// ---- EVehicleKindSEKHC -------------------------------------------------------------------

void EVehicleKindSEKHC::LowerRopeTo(float x, float y, float z, EPerson* person) {
    if (!mRopeActive) {
        mRopeTop = StretcherRopeTop();
        mRopeBottom = mRopeTop;
        mRopeLength = 0.0f;
    }
    mRopeActive = true;
    mRopeTarget = VisVector_cl(x, y, z, 1.0f);
    mRopePersonId = person ? person->mID : -1;
}

void EVehicleKindSEKHC::RaiseRope() {
    mRopeActive = true;
    mRopeTarget = StretcherRopeTop();
    mRopePersonId = -1;
}

bool EVehicleKindSEKHC::IsRopeAtTarget() const {
    return std::fabs(mRopeBottom.z - mRopeTarget.z) <= kRopeStopDistance;
}

bool EVehicleKindSEKHC::IsStretcherRopeWorked() const {
    return mVehicle->IsCurrentAction("EActionLetDownPolice") &&
           std::fabs(mRopeBottom.z - mRopeTarget.z) > kRopeStopDistance;
}

bool EVehicleKindSEKHC::Update() {
    EVehicleKindHelicopter::Update();
    if (!mRopeActive) return true;
    if (EPerson* person = HelicopterFindPerson(mRopePersonId)) {
        VisVector_cl at = person->mPosition;
        at.z = mRopeBottom.z;
        person->SetTransform(at, person->mRotation);
    }
    return true;
}

// ---- landing and letting down ----

namespace {

// The class factor at the position: the ground object's own, else the areas'.
float HeliGroundFactor(EGenericObject* ground, int32_t terrainClass, const VisVector_cl& position) {
    return ground ? ground->GetTerrainValue(terrainClass)
                  : ERouteFinder::Get().GetClassSpeedFactor(terrainClass, position);
}

VisMatrix3x3_cl HeliTurnZ(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0.0f, 0.0f);
}

} // namespace

float EVehicleKindHelicopter::FindLandingHeading(EGenericObject* ground, const VisVector_cl& position) const {
    EVehicle* heli = GetVehicle();
    if (!heli || !(HeliGroundFactor(ground, kLandingClass, position) > 0.0f)) return -1.0f;
    for (float heading : {0.0f, 45.0f, 90.0f, 135.0f})
        if (!ERouteFinder::Get().HasCollisionForClass(heli, position, HeliTurnZ(heading), 0, 8.0f,
                                                      kLandingClass))
            return heading;
    return -1.0f;
}

bool EVehicleKindHelicopter::CanLetDownAt(EGenericObject* ground, EGenericObject* load,
                                          const VisVector_cl& position) const {
    if (!load) return false;
    if (!ground && !(ERouteFinder::Get().GetClassSpeedFactor(kPersonClass, position) > 0.0f)) return false;
    ERouteFinder& router = ERouteFinder::Get();
    if (router.GetObjectShapeCount(load) == 0) return true;
    VisVector_cl at = position;
    if (EScene* scene = GetScene()) {
        VisVector_cl probe = position;
        probe.z += 150.0f;
        at.z = scene->GetGrid().GetFloorHeight(probe);
    }
    return !router.HasCollisionForClass(load, at, load->mRotation, 0, 0.0f, kPersonClass);
}

bool EVehicleKindBH::CanLetDownEngineerAt(EGenericObject* ground, const VisVector_cl& position) const {
    EVehicle* heli = GetVehicle();
    EScene* scene = GetScene();
    if (!heli || !scene) return false;
    EPerson* engineer = nullptr;
    for (int32_t id : heli->mPassengers) {
        EPerson* p = id > 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        if (p && p->HasCommand("Repair")) {
            engineer = p;
            break;
        }
    }
    if (!engineer || !(HeliGroundFactor(ground, kPersonClass, position) > 0.0f)) return false;
    const float side = engineer->GetRadius() + 45.0f;
    const float height = engineer->mBoxMax.z - engineer->mBoxMin.z;
    const VisVector_cl half(side * 0.5f, side * 0.5f, height * 0.5f, 0.0f);
    const VisVector_cl centre(position.x, position.y, position.z + height * 0.5f, 1.0f);
    return !ERouteFinder::Get().TestBox(half, centre, engineer->mRotation, kPersonClass, 0);
}
