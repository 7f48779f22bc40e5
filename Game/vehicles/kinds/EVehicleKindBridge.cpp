#include "Game/vehicles/kinds/EVehicleKindBridge.h"

#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleLoadMotion.h"
#include "Game/vehicles/kinds/RopeRibbon.h"
#include "Game/world/bridgeinstallpoint.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"
#include "platform/os/random.h"
#include "platform/os/text.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kDegrees = 57.29578f;
// Position (3 floats), texture coordinates (2 floats), colour (4 bytes).

EObject* BridgeMakePart(EVehicle* truck, EPrototypeChild& child) {
    if (!child.ResolvePrototype() || !child.mPrototype) return nullptr;
    auto* part = new EObject(child.mPrototype, false);
    part->mID = -1;
    part->mInSceneGrid = false;
    part->OnAddedToScene();
    if (part->mEntity) {
        part->mEntity->SetUserData(truck);
        part->mEntity->SetUserType(truck->mType);
    }
    return part;
}

void BridgeDeletePart(EVehicleKind& kind, EObject*& part) {
    if (!part) return;
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(part, false);
    auto& list = kind.mAttachedObjects;
    list.erase(std::remove(list.begin(), list.end(), part), list.end());
    delete part;
    part = nullptr;
}

float BridgeHorizontalDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

VisMatrix3x3_cl BridgeRotationZ(float degrees) {
    VisMatrix3x3_cl r;
    SetRotationMatrixZDeg(r, degrees);
    return r;
}

void BridgeSwitchChild(EGenericObject& object, const char* name, bool on) {
    if (!object.mPrototype) return;
    for (const auto& child : object.mPrototype->mChildren) {
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), name) != 0) continue;
        auto it = object.mChildModels.find(child->mId);
        if (it != object.mChildModels.end()) it->second.SetVisible(on);
    }
}

} // namespace

EVehicleKindBLF::~EVehicleKindBLF() {
    ReleaseResources();
    ReleaseRope();
    if (mRopeTechnique) mRopeTechnique->Release();
    mRopeTechnique = nullptr;
    // A pontoon that went free belongs to the scene; one still on the truck is ours.
    if (mPontoon &&
        std::find(mAttachedObjects.begin(), mAttachedObjects.end(), mPontoon) != mAttachedObjects.end())
        BridgeDeletePart(*this, mPontoon);
}

void EVehicleKindBLF::CreateRope() {
    ropeRibbon::Create(mRopeMesh, mRopeObject, mRopeTechnique);
}

void EVehicleKindBLF::ReleaseRope() {
    ropeRibbon::Release(mRopeMesh, mRopeObject);
}

void EVehicleKindBLF::SetRopeVisible(bool visible) {
    mRopeVisible = visible;
    if (!mRopeObject) return;
    mRopeObject->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
    mRopeObject->SetOrder(8, -1998);
}

void EVehicleKindBLF::DrawRope() {
    if (!mRopeVisible || !mRopeMesh) return;
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    const VisVector_cl eye = camera ? camera->GetPosition() : VisVector_cl(0, 0, 0, 1);
    ropeRibbon::Write(mRopeMesh, mRopeTop, mRopeBottom, kRopeHalfWidth, mRopeLength, eye);
}

bool EVehicleKindBLF::Init() {
    CreateRope();
    SetRopeVisible(false);
    EVehicle* truck = mVehicle;
    if (truck && truck->mPrototype) {
        for (const auto& child : truck->mPrototype->mChildren) {
            if (!child) continue;
            const BLString narrow = child->mName.ToNarrow();
            const char* name = narrow.GetText();
            EObject** slot = nullptr;
            VisVector_cl* offset = nullptr;
            VisMatrix3x3_cl* rotation = nullptr;
            if (os::stricmp(name, "boat") == 0)
                slot = &mPontoon, offset = &mPontoonOffset, rotation = &mPontoonRotation;
            else if (os::stricmp(name, "support1") == 0)
                slot = &mSupport1, offset = &mSupport1Offset, rotation = &mSupport1Rotation;
            else if (os::stricmp(name, "support2") == 0)
                slot = &mSupport2, offset = &mSupport2Offset, rotation = &mSupport2Rotation;
            if (!slot || *slot) continue;
            EObject* part = BridgeMakePart(truck, *child);
            if (!part) continue;
            if (slot == &mPontoon) part->SetPlacementMode(EGenericObject::kPlaceNone);
            *slot = part;
            *offset = VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
            *rotation = child->mRotation;
            mAttachedObjects.push_back(part);
        }
    }
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    mBridgeProto = manager ? manager->GetPrototype(BLWString(kBridgePrototype)) : nullptr;
    return mPontoon && mBridgeProto;
}

void EVehicleKindBLF::ReleaseResources() {
    if (mSplash && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mSplash))
        ParticleManager::Instance().DestroyEffect(mSplash);
    mSplash = nullptr;
    BridgeDeletePart(*this, mSupport1);
    BridgeDeletePart(*this, mSupport2);
    if (mMotorSound > 0) ESoundPlayer::StopSample(mMotorSound);
    mMotorSound = 0;
    mRopeOn = false;
    mWinchRunning = false;
    SetRopeVisible(false);
    ReleaseRope();
}

void EVehicleKindBLF::OnDestroyed() {
    if (mPontoon) mPontoon->Hide();
    ReleaseResources();
    mAttachedObjects.clear();
}

void EVehicleKindBLF::PlaySupportAnimation(bool out) {
    mArmsOut = out;
    for (EObject* support : {mSupport1, mSupport2})
        if (support) support->PlayAnimation(BLString(out ? "out" : "in"), false, true, false);
}

void EVehicleKindBLF::SetRopeLength(float length) {
    if (!(length > 0.0f)) {
        SetRopeVisible(false);
        mRopeOn = false;
        mWinchRunning = false;
        return;
    }
    mRopeTarget = length;
    mRopeOn = true;
    mWinchRunning = true;
}

void EVehicleKindBLF::SetMoveCommandsEnabled(bool on) {
    if (!mVehicle) return;
    mVehicle->SetCommandEnabled("GoHome", on);
    if (mVehicle->HasCommand("GoHomeButton")) mVehicle->SetCommandEnabled("GoHomeButton", on);
    mVehicle->SetCommandEnabled("MoveTo", on);
    mVehicle->SetCommandEnabled("Install", on);
}

void EVehicleKindBLF::PlaceOnTruck(EObject* part, const VisVector_cl& offset,
                                   const VisMatrix3x3_cl& rotation) {
    if (!part || !mVehicle) return;
    VisVector_cl at = mVehicle->GetLogicalPosition() + mVehicle->mRotation * offset;
    at.w = 1.0f;
    part->SetTransform(at, mVehicle->mRotation * rotation);
}

float EVehicleKindBLF::PontoonLength() const {
    if (!mPontoon) return 0.0f;
    const float length = mPontoon->mBoxMax.x - mPontoon->mBoxMin.x;
    return length > 0.0f ? length : 2.0f * mPontoon->GetRadius();
}

VisVector_cl& EVehicleKindBLF::GetHookTip(VisVector_cl& out) const {
    out = mVehicle ? mVehicle->GetLogicalPosition() : VisVector_cl(0, 0, 0, 1);
    out.w = 1.0f;
    const VisBaseEntity_cl* entity = mVehicle ? mVehicle->mEntity : nullptr;
    const VisModel_cl* model = entity ? entity->GetMesh() : nullptr;
    const VisSkeleton_cl* skeleton = model ? model->GetSkeleton() : nullptr;
    const int bone = skeleton ? skeleton->GetBoneIndexByName("bone05") : -1;
    VisVector_cl at;
    VisQuaternion_cl turn;
    if (bone < 0 || !entity->GetBoneCurrentWorldSpaceTransformation(bone, at, turn)) return out;
    out = at + turn.ToMatrix() * VisVector_cl(110, 0, 0);
    out.w = 1.0f;
    return out;
}

void EVehicleKindBLF::LaunchBoat() {
    if (!mInstallPoint) return;
    ReleasePontoon(0);
    mLoadState = kBoatFalling;
}

void EVehicleKindBLF::ReleasePontoon(int32_t /*unused*/) {
    if (!mInstallPoint || !mPontoon) return;
    const EOrientedBox& box = mInstallPoint->GetBox();
    const VisVector_cl& p = box.GetCenter();
    const VisMatrix3x3_cl& r = box.GetOrientation();
    const VisVector_cl y = r * VisVector_cl(0, 1, 0);
    const float l = PontoonLength();
    // It falls from where it hangs: filing it in the scene must not drop it anywhere.
    const VisVector_cl hanging = mPontoon->GetLogicalPosition();
    if (EScene* scene = GetScene()) scene->AddActor(mPontoon, false);
    mPontoon->SetPlacementMode(EGenericObject::kPlaceNone);
    mPontoon->SetHeightOffset(hanging.z);
    mPontoon->SetPositionVector(hanging);
    mFallTime = 0.0f;
    mFallHeight = hanging.z;
    mPontoon->Show();
    mSplashPos = p - r * VisVector_cl(157, 0, 0);
    mSplashPos.z = p.z - box.GetExtents().z + 0.5f * mInstallPoint->GetBridgeHeight();
    mSplashPos.w = 1.0f;
    if (mPontoon->mEntity) {
        mPontoon->mEntity->SetUserData(mPontoon);
        mPontoon->mEntity->SetUserType(mPontoon->mType);
    }
    mAttachedObjects.erase(std::remove(mAttachedObjects.begin(), mAttachedObjects.end(), mPontoon),
                           mAttachedObjects.end());
    auto point = [](const VisVector_cl& v) { return VisVector_cl(v.x, v.y, v.z, 1.0f); };
    mDriveTarget = point(mSplashPos + y * (0.7f * l));
    mTurnTarget = point(mSplashPos + y * (1.2f * l));
    mPickupPoint = point(mPontoon->GetLogicalPosition() + y * (0.5f * l + 50.0f));
    mTowTarget = point(mSplashPos - y * 200.0f);
    mFinalRotation = BridgeRotationZ(-90.0f) * r;
    mPontoon->UpdatePlacement();
}

void EVehicleKindBLF::CreateBridge() {
    if (!mInstallPoint || !mBridgeProto || !mVehicle) return;
    EScene* scene = GetScene();
    auto* bridge =
        scene ? dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(mBridgeProto, -1)) : nullptr;
    if (!bridge) return;
    mBridge = bridge;
    bridge->SetPlacementMode(EGenericObject::kPlaceNone);
    bridge->SetRotation(mVehicle->mRotation);
}

void EVehicleKindBLF::CreateSegment() {
    if (!mInstallPoint) return;
    CreateBridge();
    mSegmentExists = true;
}

void EVehicleKindBLF::DropBridge() {
    if (!mInstallPoint || !mBridge) return;
    mFallTime = 0.0f;
    mFallHeight = mBridge->GetLogicalPosition().z;
    mLoadState = kSegmentLetGo;
}

void EVehicleKindBLF::PlaceSegment() {
    if (!mInstallPoint || !mSegmentExists) return;
    mSegmentExists = false;
    mSegmentOnHook = false;
    if (mBridge)
        DropBridge();
    else
        mLoadState = kSegmentLetGo;
}

bool EVehicleKindBLF::Update() {
    EVehicle* truck = mVehicle;
    if (!truck) return true;
    if (truck->mWreck) {
        Bob();
        return true;
    }
    const float tick = VehicleStepLength();
    if (mRopeOn) {
        const float step = kWinchSpeed * tick;
        const float difference = mRopeTarget - mRopeLength;
        if (difference > kWinchTolerance)
            mRopeLength += std::min(step, difference);
        else if (difference < -kWinchTolerance)
            mRopeLength -= std::min(step, -difference);
        SetRopeVisible(true);
    }
    PlaceOnTruck(mSupport1, mSupport1Offset, mSupport1Rotation);
    PlaceOnTruck(mSupport2, mSupport2Offset, mSupport2Rotation);
    GetHookTip(mRopeTop);
    mRopeBottom = VisVector_cl(mRopeTop.x, mRopeTop.y, mRopeTop.z - mRopeLength, 1.0f);
    DrawRope();
    if (mSegmentOnHook && mBridge) {
        const VisVector_cl at(mRopeBottom.x, mRopeBottom.y, mRopeBottom.z - 75.0f, 1.0f);
        mBridge->SetHeightOffset(at.z);
        mBridge->SetPositionVector(at);
    }
    if (mLoadState == 0) {
        if (mPontoon) PlaceOnTruck(mPontoon, mPontoonOffset, mPontoonRotation);
    } else {
        RunPhase();
    }
    Bob();
    return true;
}

bool EVehicleKindBLF::UpdateOnClient() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (mRopeOn) SetRopeVisible(true);
    GetHookTip(mRopeTop);
    mRopeBottom = VisVector_cl(mRopeTop.x, mRopeTop.y, mRopeTop.z - mRopeLength, 1.0f);
    DrawRope();
    if (mLoadState == 0 && mPontoon) PlaceOnTruck(mPontoon, mPontoonOffset, mPontoonRotation);
    PlaceOnTruck(mSupport1, mSupport1Offset, mSupport1Rotation);
    PlaceOnTruck(mSupport2, mSupport2Offset, mSupport2Rotation);
    return true;
}

bool EVehicleKindBLF::Fall(EGenericObject& object, float floor) {
    mFallTime += VehicleStepLength();
    float height = mFallHeight - mFallTime * mFallTime * kFallFactor;
    const bool down = height <= floor;
    if (down) height = floor;
    VisVector_cl at = object.GetLogicalPosition();
    at.z = height;
    object.SetHeightOffset(height);
    object.SetPositionVector(at);
    if (down) mFallTime = 0.0f;
    return down;
}

void EVehicleKindBLF::Splash(EGenericObject& at) {
    if (ParticleManager::Exists()) {
        if (mSplash && ParticleManager::Instance().HoldsEffect(mSplash))
            ParticleManager::Instance().DestroyEffect(mSplash);
        mSplash = ParticleManager::Instance().CreateEffect(BLString("watersplash02"));
        if (mSplash) {
            mSplash->SetPosition(at.GetLogicalPosition());
            mSplash->Start();
        }
    }
    ESoundPlayer::PlaySample3dAt(BLWString(kSplashSound), mSplashPos);
    mMotorSound = ESoundPlayer::PlaySample3dAndReplace(BLWString(kMotorStart), BLWString(kMotorLoop),
                                                       mSplashPos.x, mSplashPos.y, mSplashPos.z);
}

bool EVehicleKindBLF::DriveTo(const VisVector_cl& target) {
    const VisVector_cl& at = mPontoon->GetLogicalPosition();
    const float distance = BridgeHorizontalDistance(at, target);
    if (distance <= kReach) return true;
    const float step = std::min(distance, kDriveSpeed * VehicleStepLength());
    VisVector_cl next(at.x + (target.x - at.x) / distance * step, at.y + (target.y - at.y) / distance * step,
                      at.z, 1.0f);
    mPontoon->SetPositionVector(next);
    return BridgeHorizontalDistance(next, target) <= kReach;
}

bool EVehicleKindBLF::TurnToward(const VisVector_cl& direction, bool negativeX, float tolerance, float step) {
    VisVector_cl axis = mPontoon->GetRotation().GetColumn(0);
    if (negativeX) axis = -axis;
    const float have = std::atan2(axis.y, axis.x) * kDegrees;
    const float want = std::atan2(direction.y, direction.x) * kDegrees;
    float off = want - have;
    while (off > 180.0f) off -= 360.0f;
    while (off < -180.0f) off += 360.0f;
    if (std::fabs(off) <= tolerance) return true;
    const float turn = off > 0.0f ? std::min(step, off) : std::max(-step, off);
    mPontoon->SetRotation(BridgeRotationZ(turn) * mPontoon->GetRotation());
    return false;
}

void EVehicleKindBLF::TowSegment() {
    if (!mBridge || !mPontoon) return;
    VisVector_cl at = mPontoon->GetLogicalPosition() + mPontoon->GetRotation() * mBridgeOffset;
    at.w = 1.0f;
    mBridge->SetTransform(at, BridgeRotationZ(-90.0f) * mPontoon->GetRotation());
}

void EVehicleKindBLF::ComputeApproach() {
    if (!mInstallPoint) return;
    const VisVector_cl y = mInstallPoint->GetBox().GetOrientation() * VisVector_cl(0, 1, 0);
    mBridgeTarget = mTowTarget - y * 200.0f;
    mBridgeTarget.w = 1.0f;
}

void EVehicleKindBLF::RunPhase() {
    if (!mPontoon) {
        // Without a boat nothing floats: every phase that would move it is over at once.
        if (mLoadState != kBoatOnHook && mLoadState != kLoadAtRest) mLoadState = kLoadAtRest;
        return;
    }
    const VisVector_cl& at = mPontoon->GetLogicalPosition();
    switch (mLoadState) {
        case 1: {
            const VisVector_cl hang(mRopeBottom.x, mRopeBottom.y, mRopeBottom.z - 60.0f, 1.0f);
            mPontoon->SetHeightOffset(hang.z);
            mPontoon->SetTransform(hang, mPontoon->GetRotation());
            return;
        }
        case 2:
            if (!Fall(*mPontoon, mSplashPos.z)) return;
            Splash(*mPontoon);
            BridgeSwitchChild(*mPontoon, "wave", true);
            mLoadState = kLoadAtRest;
            return;
        case 4:
            TurnToward(mDriveTarget - at, true, 0.5f, 0.4f);
            if (DriveTo(mDriveTarget)) mLoadState = 5;
            return;
        case 5: {
            const bool onCourse = TurnToward(mTurnTarget - at, true, 2.4f, 2.3f);
            if (DriveTo(mTurnTarget) && onCourse) {
                mPontoon->SetRotation(mFinalRotation);
                mLoadState = kLoadAtRest;
            }
            return;
        }
        case 6:
            if (!mBridge) {
                mLoadState = kLoadAtRest;
                return;
            }
            if (!Fall(*mBridge, mSplashPos.z + 5.0f)) return;
            Splash(*mBridge);
            mLoadState = kLoadAtRest;
            return;
        case 7:
            if (!DriveTo(mPickupPoint)) return;
            ESoundPlayer::PlaySample3dAt(BLWString(kBridgeSound), mPickupPoint);
            if (mBridge) {
                const VisVector_cl d = mBridge->GetLogicalPosition() - at;
                mBridgeOffset = mPontoon->GetRotation().GetTransposed() * d;
                mBridgeOffset.w = 1.0f;
            }
            mLoadState = kLoadAtRest;
            return;
        case 8: {
            if (!mBridge) {
                mLoadState = kLoadAtRest;
                return;
            }
            TurnToward(mTowTarget - mBridge->GetLogicalPosition(), false, 1.1f, 0.6f);
            const bool arrived =
                BridgeHorizontalDistance(mBridge->GetLogicalPosition(), mTowTarget) <= kReach;
            if (!arrived) {
                const VisVector_cl d = mTowTarget - mBridge->GetLogicalPosition();
                DriveTo(at + d);
            }
            TowSegment();
            if (arrived) {
                ComputeApproach();
                mLoadState = 9;
            }
            return;
        }
        case 9: {
            if (!mBridge || !mInstallPoint) {
                mLoadState = kLoadAtRest;
                return;
            }
            const VisVector_cl y = mInstallPoint->GetBox().GetOrientation() * VisVector_cl(0, 1, 0);
            const VisVector_cl aim = mTowTarget + y * (0.4f * mBridgeOffset.GetLength());
            const VisVector_cl look(mTowTarget.x, mTowTarget.y, at.z);
            mPontoon->SetRotation(VisMath_cl::LookAt(at, look));
            const bool arrived = DriveTo(aim);
            TowSegment();
            if (arrived) {
                ComputeApproach();
                mLoadState = 10;
            }
            return;
        }
        case 10: {
            if (!mBridge || !mInstallPoint) {
                mLoadState = kLoadAtRest;
                return;
            }
            TurnToward(mBridgeTarget - mTowTarget, false, 0.5f, 0.4f);
            const VisVector_cl d = mBridgeTarget - mBridge->GetLogicalPosition();
            if (BridgeHorizontalDistance(mBridge->GetLogicalPosition(), mBridgeTarget) > kReach) {
                DriveTo(at + d);
                TowSegment();
                return;
            }
            ESoundPlayer::PlaySample3dAt(BLWString(kBridgeSound), mBridgeTarget);
            if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(mBridge, false);
            const VisMatrix3x3_cl& r = mInstallPoint->GetBox().GetOrientation();
            mBridge->SetTransform(mBridgeTarget, r);
            const float length = mBridge->mBoxMax.x - mBridge->mBoxMin.x;
            mTowTarget = mTowTarget - r * VisVector_cl(length - 12.0f, 0, 0);
            mTowTarget.w = 1.0f;
            mBridge = nullptr;
            mLoadState = kLoadAtRest;
            return;
        }
        case 11: {
            VisVector_cl away = mBridgeTarget + mFinalRotation * VisVector_cl(-250, 100, 0);
            away.w = 1.0f;
            mPontoon->SetRotation(
                VisMath_cl::LookAt(at, VisVector_cl(mBridgeTarget.x, mBridgeTarget.y, at.z)));
            if (!DriveTo(away)) return;
            if (mMotorSound > 0) ESoundPlayer::StopSample(mMotorSound);
            mMotorSound = 0;
            mLoadState = kLoadAtRest;
            return;
        }
        default: return;
    }
}

void EVehicleKindBLF::Bob() {
    if (!mPontoon || mPontoon->mHidden || mLoadState == 0) return;
    const float step = kBobRate * VehicleStepLength();
    for (auto [angle, target] : {std::pair{&mRoll, &mRollTarget}, std::pair{&mPitch, &mPitchTarget}}) {
        if (std::fabs(*angle - *target) <= kBobSettle) {
            *target = (float(os::rand()) / 32767.0f - 0.5f) * 2.0f * kBobLimit;
        } else {
            const float off = *target - *angle;
            *angle += off > 0.0f ? std::min(step, off) : std::max(-step, off);
        }
    }
    const VisMatrix3x3_cl sway = VisMath_cl::EulerToMatrix(0.0f, mRoll, mPitch);
    if (mPontoon->mEntity) mPontoon->mEntity->SetRotationMatrix(sway * mPontoon->GetRotation());
    if (mBridge && mBridge->mEntity) mBridge->mEntity->SetRotationMatrix(sway * mBridge->GetRotation());
    if (mMotorSound > 0) {
        const VisVector_cl& p = mPontoon->GetLogicalPosition();
        if (AHelper* helper = AHelper::GetInstance())
            helper->SetSamplePosition(mMotorSound, p.x, p.y, p.z, false);
    }
}

bool EVehicleKindBLF::SerializeTo(EArchive& archive) {
    const bool onTruck = mPontoon && std::find(mAttachedObjects.begin(), mAttachedObjects.end(), mPontoon) !=
                                         mAttachedObjects.end();
    archive.Write(int32_t(!mPontoon ? -1 : onTruck ? -2 : mPontoon->mID));
    archive.Write(int32_t(mBridge ? mBridge->mID : -1));
    archive.Write(mSplashPos);
    archive.Write(mFinalRotation);
    archive.Write(mBridgeProto ? mBridgeProto->GetFilePath() : BLWString());
    archive.Write(mRoll);
    archive.Write(mPitch);
    archive.Write(mRollTarget);
    archive.Write(mPitchTarget);
    archive.Write(mReservedFlag);
    archive.Write(mSplash != nullptr);
    if (mSplash) archive.Write(*mSplash);
    archive.Write(int32_t(mInstallPoint ? mInstallPoint->mID : -1));
    for (const VisVector_cl* v :
         {&mDriveTarget, &mTurnTarget, &mPickupPoint, &mBridgeOffset, &mTowTarget, &mBridgeTarget})
        archive.Write(*v);
    archive.Write(mLoadState);
    // A running loop is stored as 1, not as its handle: the handle is this run's own.
    archive.Write(mMotorSound > 0 ? int32_t(1) : int32_t(0));
    archive.Write(mRopeOn);
    archive.Write(mRopeLength);
    archive.Write(mRopeTop);
    archive.Write(mRopeBottom);
    archive.Write(mRopeTarget);
    archive.Write(mSegmentOnHook);
    archive.Write(mVehicle ? mVehicle->GetAnimationTime() : 0.0f);
    archive.Write(mFallTime);
    archive.Write(mFallHeight);
    return true;
}

bool EVehicleKindBLF::SerializeFrom(EArchive& archive) {
    int32_t pontoonId = -1, bridgeId = -1, pointId = -1;
    BLWString path;
    if (archive.Read(pontoonId) <= 0 || archive.Read(bridgeId) <= 0 || archive.Read(mSplashPos) <= 0 ||
        archive.Read(mFinalRotation) <= 0)
        return false;
    // A truck without a bridge prototype stored an empty path, which reads as no bytes.
    archive.Read(path);
    if (archive.IsDamaged() || archive.Read(mRoll) <= 0 || archive.Read(mPitch) <= 0 ||
        archive.Read(mRollTarget) <= 0 || archive.Read(mPitchTarget) <= 0 || archive.Read(mReservedFlag) <= 0)
        return false;
    bool splash = false;
    if (archive.Read(splash) <= 0) return false;
    if (splash) {
        if (!mSplash && ParticleManager::Exists())
            mSplash = ParticleManager::Instance().CreateEffect(BLString("watersplash02"));
        ParticleEffect skipped;
        if (archive.Read(mSplash ? *mSplash : skipped) <= 0) return false;
    } else if (mSplash) {
        if (ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mSplash))
            ParticleManager::Instance().DestroyEffect(mSplash);
        mSplash = nullptr;
    }
    if (archive.Read(pointId) <= 0) return false;
    for (VisVector_cl* v :
         {&mDriveTarget, &mTurnTarget, &mPickupPoint, &mBridgeOffset, &mTowTarget, &mBridgeTarget})
        if (archive.Read(*v) <= 0) return false;
    int32_t state = 0;
    float animation = 0.0f;
    if (archive.Read(state) <= 0 || archive.Read(mMotorSound) <= 0 || archive.Read(mRopeOn) <= 0 ||
        archive.Read(mRopeLength) <= 0 || archive.Read(mRopeTop) <= 0 || archive.Read(mRopeBottom) <= 0 ||
        archive.Read(mRopeTarget) <= 0 || archive.Read(mSegmentOnHook) <= 0 || archive.Read(animation) <= 0 ||
        archive.Read(mFallTime) <= 0 || archive.Read(mFallHeight) <= 0)
        return false;
    // A phase outside the table or lengths that are no number would leave the truck stuck.
    if (state < 0 || state > kFoldEnds) return false;
    for (float v : {mRopeLength, mRopeTarget, mFallTime, mFallHeight, animation, mRoll, mPitch})
        if (!std::isfinite(v)) return false;
    mLoadState = state;
    mWinchRunning = mRopeOn;
    EScene* scene = GetScene();
    if (pontoonId == -1) {
        if (mPontoon) {
            const bool onTruck = std::find(mAttachedObjects.begin(), mAttachedObjects.end(), mPontoon) !=
                                 mAttachedObjects.end();
            if (onTruck)
                BridgeDeletePart(*this, mPontoon);
            else if (scene)
                scene->RemoveActor(mPontoon);
            mPontoon = nullptr;
        }
    } else if (pontoonId >= 0) {
        // The pontoon went free before the save: the scene's object of that id. An unknown
        // one leaves the truck without a boat rather than with a stale one.
        if (mPontoon) BridgeDeletePart(*this, mPontoon);
        mPontoon = scene ? dynamic_cast<EObject*>(scene->FindObject(pontoonId)) : nullptr;
    }
    mBridge = scene && bridgeId >= 0 ? scene->FindObject(bridgeId) : nullptr;
    Actor* point = scene && pointId >= 0 ? scene->FindActor(pointId) : nullptr;
    mInstallPoint = point && (point->GetType() & kActorBridgeInstallPoint)
                        ? static_cast<EBridgeInstallPoint*>(point)
                        : nullptr;
    // The prototype comes through the registry by its path only.
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    if (!path.IsEmpty() && manager) mBridgeProto = manager->GetPrototype(path);
    // A copy for the network has no loop of its own: what it read is only a mark.
    if (mMotorSound > 0 && !(scene && scene->mMakingNetCopy))
        mMotorSound = ESoundPlayer::PlaySample3dAndReplace(BLWString(kMotorStart), BLWString(kMotorLoop),
                                                           mSplashPos.x, mSplashPos.y, mSplashPos.z);
    else
        mMotorSound = 0;
    if (mVehicle) mVehicle->SetAnimationTime(animation, true);
    return true;
}

int EVehicleKindBLF::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindBLF* copy = nullptr;
    if (mVehicle && mVehicle->mNetCopy && mVehicle->mNetCopy->mType == kActorVehicle)
        copy = dynamic_cast<EVehicleKindBLF*>(static_cast<EVehicle*>(mVehicle->mNetCopy)->GetKind());
    const bool copyOn = copy ? copy->mRopeOn : false;
    const float copyLength = copy ? copy->mRopeLength : 0.0f;
    const bool flagChanged = mRopeOn != copyOn;
    const float difference = std::fabs(mRopeLength - copyLength);
    if (mode == 0) {
        if (flagChanged) return 2;
        if (difference > 1.0f) return difference > 50.0f ? 2 : 1;
        return 0;
    }
    int result = 0;
    archive.Write(flagChanged);
    CountObjectUpdate(flagChanged);
    if (flagChanged) {
        archive.Write(mRopeOn);
        if (copy) copy->mRopeOn = mRopeOn;
        if (mVehicle) mVehicle->mNetWaitCount = 0;
        result = 1;
    }
    const bool lengthChanged = difference > 1.0f;
    archive.Write(lengthChanged);
    CountObjectUpdate(lengthChanged);
    if (lengthChanged) {
        archive.Write(mRopeLength);
        if (copy) copy->mRopeLength = mRopeLength;
        if (mVehicle) mVehicle->mNetWaitCount = 0;
        result = 1;
    }
    return result;
}

void EVehicleKindBLF::ReadNetState(EArchive& archive) {
    bool changed = false;
    if (archive.Read(changed) <= 0) return;
    if (changed && archive.Read(mRopeOn) <= 0) return;
    if (archive.Read(changed) <= 0 || !changed) return;
    float length = 0.0f;
    if (archive.Read(length) > 0 && std::isfinite(length)) mRopeLength = length;
}
