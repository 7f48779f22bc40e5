/*
 * Runs helicopters in flight: sway, rotor sound, dust, searchlight, a camera icon, and ropes that
 * carry a stretcher or persons. Orders such as LowerRopeTo just set a target; Update then winds
 * the rope's length toward it, and the rope's ends, ribbon and load are derived from that length
 * and the vehicle's position. Clients do not wind: they receive lengths through ReadNetState and
 * blend them in InterpolateNetState. The rope helicopter adds a second rope, a lift arm and a
 * strap, and its two kinds differ in how the second rope moves and carries persons. Arrival tests
 * use the ends computed by the last rope update.
 */
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/planevolume.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/RopeRibbon.h"
#include "audio/helper.h"
#include "net/mpvehicleevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/os/text.h"
#include "re_dodeziz/enginehelpers.h"
#include "ui/core/UIScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr int kHeliPlainEntity = 2;

HeliCameraIcon gHeliStandInIcon;
// Never null: it starts at the default icon, and Install turns a null argument back into that one.
// HeliCameraIcon::Get can therefore dereference it without a test.
HeliCameraIcon* gHeliIcon = &gHeliStandInIcon;

// Persons are kept by identifier and looked up on each use, so no pointer to one is held between
// updates. A negative identifier or a missing scene gives null without a search.
EPerson* HelicopterFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

bool HelicopterReadVector(EArchive& archive, VisVector_cl& v) {
    if (archive.Read(v) <= 0) return false;
    v.w = 1.0f;
    return true;
}

// Guards values from the network. A NaN or an infinity taken into a position would spread through
// every later calculation that uses it.
bool HelicopterFinite(const VisVector_cl& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool HelicopterFinite(const VisMatrix3x3_cl& m) {
    for (float f : m.m)
        if (!std::isfinite(f)) return false;
    return true;
}

// "device:path" with a device name of at least two letters (a drive letter is none).
bool HeliIsDeviceName(const char* name) {
    if (!name) return false;
    int letters = 0;
    // The cast to unsigned char is needed because std::isalpha is undefined for negative values,
    // which a plain char can hold.
    for (; name[letters] && name[letters] != ':'; ++letters)
        if (!std::isalpha(static_cast<unsigned char>(name[letters]))) return false;
    // "mod:Audio" has three letters before the colon and passes. "C:/x" has one and fails, and
    // "mod:" fails because nothing follows the colon.
    return letters >= 2 && name[letters] == ':' && name[letters + 1] != 0;
}

// Either end of a rope moves on the z axis only.
float HeliHeightGap(const VisVector_cl& a, const VisVector_cl& b) {
    return std::fabs(a.z - b.z);
}

VisVector_cl HeliLowered(VisVector_cl v, float by) {
    v.z -= by;
    return v;
}

VisVector_cl HeliCameraPosition() {
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    return camera ? camera->GetPosition() : VisVector_cl(0, 0, 0, 1);
}

float HeliHorizontalDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// ---- camera icon stand-in ----------------------------------------------------------------

HeliCameraIcon& HeliCameraIcon::Get() {
    return *gHeliIcon;
}

// The icon is not owned here and is not deleted on replacement, so whoever installs one must keep
// it alive until another, or null, is installed.
void HeliCameraIcon::Install(HeliCameraIcon* icon) {
    gHeliIcon = icon ? icon : &gHeliStandInIcon;
}

// ---- EVehicleKindHelicopter: parts ----------------------------------------------------------

EVehicleKindHelicopter::~EVehicleKindHelicopter() {
    // The call names its class because virtual dispatch no longer reaches a derived class from
    // here; the rope helicopter has already released its own parts in its own destructor. The rope
    // technique goes last, after the mesh that was created with it.
    EVehicleKindHelicopter::ReleaseResources();
    if (mRotorSound > 0) ESoundPlayer::StopSample(mRotorSound);
    mRotorSound = 0;
    if (mRopeTechnique) mRopeTechnique->Release();
    mRopeTechnique = nullptr;
}

const char* EVehicleKindHelicopter::GetEmptyStretcherModel() const {
    return "mod:/Models/Objects/ObjectChildren/rhc_stretcher_empty.MODEL";
}

const char* EVehicleKindHelicopter::GetFullStretcherModel() const {
    return "mod:/Models/Objects/ObjectChildren/rhc_stretcher_full.MODEL";
}

// Both pointers are passed by reference so that the same helper serves the first and the second
// rope. The technique is shared between them, which is why ReleaseRopeMesh leaves it alone and the
// destructor releases it.
void EVehicleKindHelicopter::CreateRopeMesh(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object) {
    ropeRibbon::Create(mesh, object, mRopeTechnique);
}

void EVehicleKindHelicopter::ReleaseRopeMesh(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object) {
    ropeRibbon::Release(mesh, object);
}

// Any earlier stretcher is removed first, so callers may use this to swap models. The new entity
// stands at the origin until a rope update places it.
void EVehicleKindHelicopter::CreateStretcher(const char* model) {
    RemoveStretcher();
    mStretcherEntity = CreateEngineEntity(kHeliPlainEntity, VisVector_cl(0, 0, 0), model, nullptr);
}

void EVehicleKindHelicopter::RemoveStretcher() {
    // The engine may have removed the entity already, in which case the pointer is merely
    // forgotten. The user data is cleared before removal so that nothing is reached through the
    // dying entity.
    if (mStretcherEntity && Vision::Game.IsEntityAlive(mStretcherEntity)) {
        mStretcherEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(mStretcherEntity);
    }
    mStretcherEntity = nullptr;
}

void EVehicleKindHelicopter::UpdateStretcherModel() {
    // Swapping the model makes a new entity, which would lose the old one's visibility. It is
    // therefore read beforehand and put back afterwards, so a stowed stretcher does not appear
    // when a person is set.
    const bool visible = mStretcherEntity && mStretcherEntity->GetVisibleBitmask() != 0;
    CreateStretcher(mStretcherPersonId == -1 ? GetEmptyStretcherModel() : GetFullStretcherModel());
    if (mStretcherEntity) mStretcherEntity->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

void EVehicleKindHelicopter::SetRopeVisible(bool visible) {
    if (mRopeMeshObject) mRopeMeshObject->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

void EVehicleKindHelicopter::DestroyDust() {
    // The manager is asked whether it still holds the effect, since it may have dropped it on its
    // own; destroying it then would use a dead pointer. The member is cleared in either case.
    if (mDustEffect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mDustEffect))
        ParticleManager::Instance().DestroyEffect(mDustEffect);
    mDustEffect = nullptr;
}

// Runs from OnDestroyed and again from the destructor. DestroyDust and RemoveStretcher null their
// pointers, so the second pass finds them empty.
void EVehicleKindHelicopter::ReleaseResources() {
    if (mRotorSound > 0 && IsRotorSoundPlaying()) ESoundPlayer::StopSampleLocal(mRotorSound);
    DestroyDust();
    RemoveStretcher();
    ReleaseRopeMesh(mRopeMesh, mRopeMeshObject);
}

// Forgets the rotor handle without stopping its sound, so this belongs at the start of a
// helicopter's life; both Init methods call it first.
void EVehicleKindHelicopter::ResetFlightState() {
    DestroyDust();
    mRotorSound = 0;
    mStretcherPersonId = -1;
}

bool EVehicleKindHelicopter::Init() {
    ResetFlightState();
    // Of the kinds that use this Init, the rescue helicopter alone gets a rope and stretcher, and
    // not on a network copy. Both start hidden: LowerRopeTo shows the stretcher and UpdateRope the
    // ribbon.
    if (mTypeCode == kRescueHelicopter && mVehicle && !mVehicle->mIsNetCopy) {
        CreateRopeMesh(mRopeMesh, mRopeMeshObject);
        SetRopeVisible(false);
        CreateStretcher(GetEmptyStretcherModel());
        if (mStretcherEntity) mStretcherEntity->SetVisibleBitmask(0);
    } else {
        ReleaseRopeMesh(mRopeMesh, mRopeMeshObject);
        RemoveStretcher();
    }
    mRopeActive = false;
    mRopeLength = 0.0f;
    return true;
}

// ---- the stretcher rope ------------------------------------------------------------------

EGenericObject* EVehicleKindHelicopter::GetStretcherPerson() const {
    return HelicopterFindPerson(mStretcherPersonId);
}

void EVehicleKindHelicopter::SetStretcherPerson(EGenericObject* person) {
    mStretcherPersonId = person ? person->mID : -1;
    UpdateStretcherModel();
}

void EVehicleKindHelicopter::HideRope() {
    if (mStretcherEntity) mStretcherEntity->SetVisibleBitmask(0);
    if (mRopeMeshObject) SetRopeVisible(false);
    mRopeActive = false;
}

// Compares heights only, using the rope end from the last update. An order given since then is
// measured against the new target but still with the old end.
bool EVehicleKindHelicopter::IsRopeAtTarget() const {
    return HeliHeightGap(mRopeBottom, mRopeTarget) < kRopeArrivedDistance;
}

void EVehicleKindHelicopter::LowerRopeTo(float x, float y, float z, float w) {
    mRopeActive = true;
    mRopeTarget = VisVector_cl(x, y, z, w);
    if (mStretcherEntity) mStretcherEntity->SetVisibleBitmask(0xFFFFFFFFu);
}

// Changes the target but not the stretcher's visibility, unlike LowerRopeTo, so a hidden stretcher
// stays hidden.
void EVehicleKindHelicopter::SetRopeTarget(float x, float y, float z, float w) {
    mRopeActive = true;
    mRopeTarget = VisVector_cl(x, y, z, w);
}

void EVehicleKindHelicopter::RaiseRope() {
    mRopeActive = true;
    mRopeTarget = mVehicle->mPosition;
    // A loaded stretcher stops 100 lower than an empty one. For a helicopter at height 1000 the
    // target is 900 with a person and 1000 without.
    if (mStretcherPersonId != -1) mRopeTarget.z -= 100.0f;
}

// Takes the full height even with a person on the stretcher. The target is a copy of the position
// at this moment, so it does not follow a helicopter that moves on.
void EVehicleKindHelicopter::SetRopeTargetToVehicle() {
    mRopeActive = true;
    mRopeTarget = mVehicle->mPosition;
}

void EVehicleKindHelicopter::RaiseRopeAboveVehicle() {
    mRopeActive = true;
    mRopeTarget = mVehicle->mPosition;
    mRopeTarget.z += 30.0f;
}

void EVehicleKindHelicopter::FollowTarget(float& length, const VisVector_cl& bottom,
                                          const VisVector_cl& target, float down, float up) {
    const float dt = EAction::GetTickLength();
    // The end is compared with the target by height alone: above it the rope pays out, at or below
    // it the rope winds in. With a down speed of 100 and a tick of 0.05 the length grows by 5. The
    // step is not cut short at the target, so a rope can pass it by up to one step; callers that
    // want it to rest there stop within kRopeStopDistance.
    length += bottom.z > target.z ? down * dt : -up * dt;
    // A negative length would put the rope's end above its top, so winding in ends at 0.
    if (length < 0.0f) length = 0.0f;
}

bool EVehicleKindHelicopter::IsStretcherRopeWorked() const {
    // Lifting winds for as long as the action runs, while letting down also stops near the target.
    // Under any other action the rope keeps its length.
    if (mVehicle->IsCurrentAction("EActionLiftWithRope")) return true;
    return mVehicle->IsCurrentAction("EActionLetDownOnRope") &&
           HeliHeightGap(mRopeBottom, mRopeTarget) > kRopeStopDistance;
}

void EVehicleKindHelicopter::WriteRibbon(VisMeshBuffer_cl* mesh, const VisVector_cl& top,
                                         const VisVector_cl& bottom, float halfWidth, float length,
                                         VisVector_cl* side, VisVector_cl* view) {
    ropeRibbon::Write(mesh, top, bottom, halfWidth, length, HeliCameraPosition(), side, view);
}

void EVehicleKindHelicopter::UpdateRope() {
    mRopeTop = mVehicle->mPosition;
    mRopeTop.z += kRopeTopHeight;
    // The end follows from the top and the length: a top at 1000 and a length of 300 put it at
    // 700, with the stretcher kStretcherDepth below. FollowTarget reads this end on the next
    // update, so it must be refreshed even while the length stands still.
    mRopeBottom = HeliLowered(mRopeTop, mRopeLength);
    WriteRibbon(mRopeMesh, mRopeTop, mRopeBottom, kRopeHalfWidth, mRopeLength, &mRopeSide, &mRopeView);
    SetRopeVisible(true);
    if (mStretcherEntity) mStretcherEntity->SetPosition(HeliLowered(mRopeBottom, kStretcherDepth));
}

void EVehicleKindHelicopter::UpdateStretcherRotation() {
    // Takes the vehicle's own rotation and not the swaying one, so the stretcher hangs steady
    // while the body rocks.
    if (mRopeActive && mStretcherEntity) mStretcherEntity->SetRotationMatrix(mVehicle->mRotation);
}

bool EVehicleKindHelicopter::CanPlaceStretcherPersonAt(EGenericObject* ground,
                                                       const VisVector_cl& position) const {
    return CanPlacePersonAt(GetStretcherPerson(), ground, position);
}

bool EVehicleKindHelicopter::CanPlacePersonAt(EGenericObject* person, EGenericObject* ground,
                                              const VisVector_cl& position) {
    if (!person) return false;
    ERouteFinder& router = ERouteFinder::Get();
    // With a ground object given, the terrain's speed factor is not asked. Written as a negated
    // "greater than", the test also refuses a NaN factor.
    if (!ground && !(router.GetClassSpeedFactor(kPersonClass, position) > 0.0f)) return false;
    // A person without shapes in the route finder has nothing to collide with, so the place is
    // accepted at once.
    if (router.GetObjectShapeCount(person) == 0) return true;
    VisVector_cl at = position;
    if (EScene* scene = GetScene()) {
        VisVector_cl probe = position;
        // The floor is looked up from 150 above the point, and the collision test then uses the
        // floor's height in place of the given z. Without a scene the given height stays.
        probe.z += 150.0f;
        at.z = scene->GetGrid().GetFloorHeight(probe);
    }
    return !router.HasCollisionForClass(person, at, person->mRotation, 0, 0.0f, kPersonClass);
}

// ---- flight effects ------------------------------------------------------------------------

bool EVehicleKindHelicopter::IsRotorSoundPlaying() const {
    AHelper* audio = AHelper::GetInstance();
    return mRotorSound > 0 && audio && audio->IsSamplePlaying(mRotorSound);
}

void EVehicleKindHelicopter::PlayRotorSound(const char16_t* file, bool loop) {
    if (!mVehicle) return;
    // mRotorSoundLoops still describes the old sound here, and it tells whether that sound was
    // attached. The sound is detached before it is stopped, so the vehicle does not keep a handle
    // to a stopped sample.
    if (IsRotorSoundPlaying()) {
        if (mRotorSoundLoops) mVehicle->DetachSound(mRotorSound);
        ESoundPlayer::StopSample(mRotorSound);
    }
    const VisVector_cl& p = mVehicle->mPosition;
    mRotorSound = ESoundPlayer::PlaySample3d(BLWString(file), p.x, p.y, p.z, loop);
    if (AHelper* audio = AHelper::GetInstance(); audio && mRotorSound > 0)
        audio->SetSampleVolumeFactor(mRotorSound, kRotorVolume);
    // Name and loop flag are kept because SerializeTo stores them and SerializeFrom restarts the
    // rotor from them. A handle of 0 or less means nothing started; the sound is then not
    // attached.
    mRotorSoundName = BLString(file);
    mRotorSoundLoops = loop;
    if (loop && mRotorSound > 0) mVehicle->AttachSound(mRotorSound);
}

// Called on each update, so it also starts the rotor again after the sample has ended or a start
// has failed. A muted game starts nothing, and landing does not stop a sound that is already
// running.
void EVehicleKindHelicopter::UpdateRotorSound() {
    if (IsOnGround() || IsRotorSoundPlaying()) return;
    const AHelper* audio = AHelper::GetInstance();
    if (audio && audio->IsMuted()) return;
    const BLWString file(mTypeCode == kRopeRescueHelicopter ? kRopeRotorSound : kRotorSound);
    PlayRotorSound(file.GetText(), true);
}

void EVehicleKindHelicopter::StartHeliDust(const VisVector_cl& offset, float) {
    ++mDustRequests;
    mLastDustOffset = offset;
    if (!mVehicle) return;
    GameState* game = GameState::Current();
    // The event is queued before the local effect is tried, so clients are told even when this
    // machine has no particle manager. It carries just the vehicle's identifier, not the offset.
    if (game && game->IsHosting()) game->QueueEventToClients(new MPStartHeliDustEffectEvent(mVehicle->mID));
    DestroyDust();
    if (!ParticleManager::Exists()) return;
    mDustEffect = ParticleManager::Instance().CreateEffect(BLString(kDustEffect));
    // The place is set once, at the start. UpdateDust removes a finished effect but never moves
    // it, so the dust stays where it was raised.
    if (mDustEffect)
        mDustEffect->SetPosition(mVehicle->mPosition + VisVector_cl(offset.x, offset.y, offset.z, 0));
}

void EVehicleKindHelicopter::UpdateDust() {
    if (mDustEffect && mDustEffect->IsFinished()) DestroyDust();
}

void EVehicleKindHelicopter::Sway() {
    // Pitch and roll each walk back and forth between two limits. With a limit of 0.5 and a step
    // of 0.03, 0.48 goes to 0.51, the step turns to -0.03, and the next call is back at 0.48.
    // Different steps for the two keep the motion from repeating quickly.
    mSwayPitch += mSwayPitchStep;
    if (mSwayPitch > kPitchLimit || mSwayPitch < -kPitchLimit) mSwayPitchStep = -mSwayPitchStep;
    mSwayRoll += mSwayRollStep;
    if (mSwayRoll > kRollLimit || mSwayRoll < -kRollLimit) mSwayRollStep = -mSwayRollStep;
    // The sway is laid over the vehicle's rotation and given to the entity alone.
    // mVehicle->mRotation stays untouched, so the sway does not add up from one update to the
    // next.
    mSwayRotation = VisMath_cl::EulerToMatrix(0.0f, mSwayPitch, mSwayRoll) * mVehicle->mRotation;
    if (mVehicle->mEntity) mVehicle->mEntity->SetRotationMatrix(mSwayRotation);
}

// ---- searchlight ------------------------------------------------------------------------

EGenericObject* EVehicleKindHelicopter::GetFollowedObject() const {
    // The following flight names its object in the first word of its record.
    EAction* follow = mVehicle->IsCurrentAction("EActionHeliFollow") ? mVehicle->GetCurrentAction() : nullptr;
    EScene* scene = GetScene();
    if (!follow || !scene) return nullptr;
    EActionInfo info;
    const int32_t id = follow->GetInfo(info).Data0.GetInt();
    // The identifier may belong to any actor, so the cast gives null for one that is not an
    // object, and the light then points ahead.
    return id >= 0 ? dynamic_cast<EGenericObject*>(scene->FindActor(id)) : nullptr;
}

void EVehicleKindHelicopter::MoveSearchlightAim() {
    const VisVector_cl to = mSearchlightTarget - mSearchlightAim;
    const float gap = VisVector_cl(to.x, to.y, to.z, 0).GetLength();
    // The aim moves by at most kLightStep per call, so the light glides to a new target. With a
    // step of 10 and a gap of 40 it goes a quarter of the way; within one step it lands on the
    // target without overshooting. The division cannot meet a zero gap here.
    if (gap > kLightStep) {
        mSearchlightAim = mSearchlightAim + VisVector_cl(to.x, to.y, to.z, 0) * (kLightStep / gap);
    } else {
        mSearchlightAim = mSearchlightTarget;
    }
    mSearchlightAim.w = 1.0f;
    const VisVector_cl& at = mVehicle->mPosition;
    EScene* scene = GetScene();
    const float floor = scene ? scene->GetGrid().GetFloorHeight(mSearchlightAim) : 0.0f;
    // x holds the horizontal distance and z the floor's height relative to the helicopter, raised
    // by 100. A floor at 0 below a helicopter at 1000 gives z -900.
    mSearchlightDirection =
        VisVector_cl(HeliHorizontalDistance(at, mSearchlightAim), 0.0f, floor - at.z + 100.0f, 1.0f);
    // The spot lies the horizontal distance away toward the aim itself, not along the
    // world's x axis: the light turns with whatever it follows.
    mVehicle->SetSpecialLightAim(
        VisVector_cl(mSearchlightAim.x - at.x, mSearchlightAim.y - at.y, mSearchlightDirection.z, 1.0f));
}

void EVehicleKindHelicopter::UpdateSearchlight() {
    // While the lights are off, aim and target stay with the helicopter, so after switching on the
    // beam starts from there and not from an old spot.
    if (!mVehicle->AreSpecialLightsOn()) {
        mSearchlightAim = mSearchlightTarget = mVehicle->mPosition;
        return;
    }
    const VisVector_cl& at = mVehicle->mPosition;
    const VisVector_cl forward = mVehicle->mRotation * VisVector_cl(1, 0, 0, 0);
    bool found = false;
    if (EGenericObject* followed = GetFollowedObject()) {
        const VisVector_cl& p = followed->mPosition;
        const float distance = HeliHorizontalDistance(at, p);
        // An object exactly below has no direction to compare with the heading, so a distance of 0
        // falls through to the spot ahead.
        if (distance < kFollowLightRange && distance > 0.0f) {
            const float heading = std::atan2(forward.y, forward.x);
            // The difference of two headings can leave the range of -180 to 180, so it is wrapped.
            // An object at 170 degrees and a heading of -170 give 340, which becomes -20: the
            // object is just 20 degrees off.
            float angle = (std::atan2(p.y - at.y, p.x - at.x) - heading) * 57.29578f;
            while (angle > 180.0f) angle -= 360.0f;
            while (angle < -180.0f) angle += 360.0f;
            if (std::fabs(angle) < kFollowLightAngle) {
                mSearchlightTarget = p;
                found = true;
            }
        }
    }
    if (!found) mSearchlightTarget = at + forward * kLightAhead;
    mSearchlightTarget.w = 1.0f;
    MoveSearchlightAim();
}

void EVehicleKindHelicopter::ResetSearchlight() {
    // The client's counterpart of UpdateSearchlight. It chooses no target of its own but moves the
    // aim toward the one ReadNetState last received.
    if (mVehicle->AreSpecialLightsOn()) {
        MoveSearchlightAim();
        return;
    }
    mSearchlightAim = mSearchlightTarget = mVehicle->mPosition;
}

// ---- camera icon ---------------------------------------------------------------------------

bool EVehicleKindHelicopter::IsJustAboveView(EVehicle* helicopter, const EPlaneVolume& view,
                                             const VisVector_cl& camera) {
    if (!helicopter || !helicopter->IsHelicopter()) return false;
    EVehicleKind* kind = helicopter->GetKind();
    if (!kind || kind->IsOnGround()) return false;
    const VisVector_cl& p = helicopter->mPosition;
    if (HeliHorizontalDistance(p, camera) > kIconColumn) return false;
    // Two boxes, both 2 wide, tell whether the helicopter is out of the picture at the top. One
    // reaches kIconColumn further down and must touch the view; the other encloses just the
    // helicopter's position and must not.
    const VisBoundingBox_cl column(VisVector_cl(p.x - 1, p.y - 1, p.z - 1 - kIconColumn),
                                   VisVector_cl(p.x + 1, p.y + 1, p.z + 1));
    const VisBoundingBox_cl itself(VisVector_cl(p.x - 1, p.y - 1, p.z - 1),
                                   VisVector_cl(p.x + 1, p.y + 1, p.z + 1));
    return view.OverlapsBox(column) && !view.OverlapsBox(itself);
}

int32_t EVehicleKindHelicopter::FindCameraIconHelicopter(EScene& scene, const EPlaneVolume& view,
                                                         const VisVector_cl& camera) {
    int32_t found = -1;
    for (auto* n = scene.mVehicles.First(); n; n = scene.mVehicles.Next(n)) {
        EVehicle* vehicle = Actor::AsVehicle(n->GetValue());
        if (!vehicle || !IsJustAboveView(vehicle, view, camera)) continue;
        const VisVector_cl d = vehicle->mPosition - camera;
        // A later match replaces an earlier one, so the result is the last fitting helicopter in
        // the scene's list and not the nearest.
        if (VisVector_cl(d.x, d.y, d.z, 0).GetLength() < kIconRange) found = vehicle->mID;
    }
    return found;
}

void EVehicleKindHelicopter::UpdateCameraIcon() {
    HeliCameraIcon& icon = HeliCameraIcon::Get();
    // Taken before the icon changes, so it holds whether the icon was attached when this update
    // began.
    mIconShown = icon.IsAttached();
    EScene* scene = GetScene();
    EMission* mission = GameState::GetMission();
    // During a cutscene or a camera move the icon is just hidden. Its helicopter identifier stays,
    // and a later update shows it again if one still qualifies.
    if ((mission && mission->mCutsceneRunning) || (scene && scene->IsCameraMoveRunning())) {
        if (icon.IsAttached() && icon.IsVisible()) icon.Hide();
        return;
    }
    Game* game = Game::Current();
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    if (!scene || !game || !camera) return;
    const VisVector_cl eye = camera->GetPosition();
    const int32_t id = FindCameraIconHelicopter(*scene, Game::UpdateViewVolume(), eye);
    if (id < 0) {
        if (icon.IsAttached() && icon.IsVisible()) icon.Hide();
        icon.SetHelicopterId(-1);
        return;
    }
    // The updating helicopter's place on the screen: camera space x ahead, y to the left.
    const VisVector_cl rel = mVehicle->mPosition - eye;
    const VisMatrix3x3_cl& r = camera->GetRotationMatrix();
    // Each sum runs down one column of the camera's matrix, which turns the world offset into
    // camera space by the transposed rotation.
    const float x = r.m[0] * rel.x + r.m[3] * rel.y + r.m[6] * rel.z;
    const float y = r.m[1] * rel.x + r.m[4] * rel.y + r.m[7] * rel.z;
    float fovX = 90.0f, fovY = 0.0f;
    if (VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
        context->GetFinalFOV(fovX, fovY);
    const float halfTan = std::tan(fovX * 0.5f / 57.29578f);
    // Across the view (y / x) / halfTan runs from 1 at the left edge to -1 at the right. With a 90
    // degree view halfTan is 1, so y / x = 0.5 gives 0.25: 480 on a screen 1920 wide, less half
    // the icon. An x near 0 or a vanishing angle would divide by zero, so the icon then keeps its
    // last place.
    if (std::fabs(x) > 1e-3f && halfTan > 1e-6f)
        icon.SetLeft((0.5f - (y / x) / halfTan * 0.5f) * ui::GetScreenWidth() - kIconHalfWidth);
    if (icon.IsAttached()) {
        if (!icon.IsVisible()) icon.Show();
    } else {
        icon.Open();
    }
    icon.SetHelicopterId(id);
}

// ---- update --------------------------------------------------------------------------------

bool EVehicleKindHelicopter::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    // On the ground the body neither sways nor moves its light. Sound, dust, rope and icon are
    // looked after either way.
    if (!IsOnGround()) {
        Sway();
        UpdateSearchlight();
    }
    UpdateRotorSound();
    UpdateDust();
    // The length must change before UpdateRope, which derives the new end from it. The end
    // compared here is still that of the previous update.
    if (mRopeActive && IsStretcherRopeWorked()) FollowTarget(mRopeLength, mRopeBottom, mRopeTarget);
    if (mRopeActive) {
        UpdateRope();
        UpdateStretcherRotation();
    }
    UpdateCameraIcon();
    return true;
}

// The rope's length is not wound here: it arrives through ReadNetState, and this merely redraws
// the rope at the current length. The light follows the received target.
bool EVehicleKindHelicopter::UpdateOnClient() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (!IsOnGround()) {
        Sway();
        ResetSearchlight();
    }
    UpdateDust();
    if (mRopeActive) {
        UpdateRope();
        UpdateStretcherRotation();
    }
    UpdateCameraIcon();
    return true;
}

void EVehicleKindHelicopter::DropStretcherPerson() {
    // The person is found by identifier; if that fails, the helicopter's transport list and the
    // member stay as they are.
    EPerson* person = HelicopterFindPerson(mStretcherPersonId);
    if (!person) return;
    // Taken off the transport list before being placed in the world. The person does not survive
    // the helicopter's destruction, but is shown again at the spot below it.
    mVehicle->RemoveTransport(person);
    VisVector_cl at(mVehicle->mPosition.x, mVehicle->mPosition.y, mVehicle->mHeightOffset, 1.0f);
    VisMatrix3x3_cl rotation = mVehicle->mRotation;
    person->ApplyPlacement(at, rotation);
    person->SetTransform(at, rotation);
    person->KillByAttacker(EPerson::kReasonEnergy, nullptr);
    person->Show();
    person->mTransportVehicleId = -1;
    mStretcherPersonId = 0;
}

void EVehicleKindHelicopter::OnDestroyed() {
    if (!mVehicle) return;
    // The person is put down first, while the helicopter still lists its transports.
    // ReleaseResources is virtual, so for a rope helicopter this also removes the second rope, the
    // lift arm and the strap.
    DropStretcherPerson();
    mVehicle->SetPlacementMode(5);
    ReleaseResources();
    mAttachedObjects.clear();
}

// ---- saved form ----------------------------------------------------------------------------

bool EVehicleKindHelicopter::SerializeTo(EArchive& archive) {
    // SerializeFrom reads the same fields in the same order, so both must change together. The
    // searchlight's target is not stored, because UpdateSearchlight picks a new one on each update
    // in the air.
    archive.Write(mRotorSoundName);
    archive.Write(mRotorSoundLoops);
    // A running rotor is stored as 1, not as its handle: the handle is this run's own, and
    // a game read back would restart the rotor under another one and save other bytes.
    archive.Write(IsRotorSoundPlaying() ? int32_t(1) : int32_t(0));
    archive.Write(mStretcherPersonId);
    // The flag tells the reader whether an effect's state follows. Without it the reader could not
    // know where the sway values begin.
    archive.Write(mDustEffect != nullptr);
    if (mDustEffect) archive.Write(*mDustEffect);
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
    int32_t handle = 0;
    bool dust = false;
    if (!EAction::ReadText(archive, mRotorSoundName) || archive.Read(mRotorSoundLoops) <= 0 ||
        archive.Read(handle) <= 0 || archive.Read(mStretcherPersonId) <= 0 || archive.Read(dust) <= 0)
        return false;
    const bool copying = mVehicle && mVehicle->mIsNetCopy;
    // Cleared before the restart, so PlayRotorSound does not take an old handle for a running
    // sound. The number read from the archive says only whether to play and is not used as a
    // handle.
    mRotorSound = 0;
    // Only a name on one of the file devices ("mod:", "base:") plays: a saved game names
    // no other file to open.
    if (handle > 0 && !copying && HeliIsDeviceName(mRotorSoundName.GetText())) {
        const BLWString file(mRotorSoundName.GetText());
        PlayRotorSound(file.GetText(), mRotorSoundLoops);
    }
    DestroyDust();
    if (dust) {
        if (ParticleManager::Exists())
            mDustEffect = ParticleManager::Instance().CreateEffect(BLString(kDustEffect));
        if (mDustEffect) {
            if (archive.Read(*mDustEffect) <= 0) return false;
        } else {
            // Without the effect its state is passed over.
            ParticleEffect scratch;
            if (archive.Read(scratch) <= 0) return false;
        }
    }
    // The chain stops at the first read that fails. Values are read straight into the members, so
    // those before the failure keep what was read.
    const bool ok = archive.Read(mSwayPitch) > 0 && archive.Read(mSwayPitchStep) > 0 &&
                    archive.Read(mSwayRoll) > 0 && archive.Read(mSwayRollStep) > 0 &&
                    HelicopterReadVector(archive, mSearchlightAim) && archive.Read(mRopeLength) > 0 &&
                    HelicopterReadVector(archive, mRopeTop) && HelicopterReadVector(archive, mRopeBottom) &&
                    HelicopterReadVector(archive, mRopeSide) && HelicopterReadVector(archive, mRopeView) &&
                    archive.Read(mRopeActive) > 0 && HelicopterReadVector(archive, mRopeTarget);
    if (!ok) return false;
    // With both lengths equal InterpolateNetState has nothing to do, so a loaded rope stays still
    // until a new length arrives.
    mReceivedRopeLength = mRopeLength;
    // Runs after the person's identifier has been read, since that decides between the empty and
    // the full model.
    if (mRopeActive && !copying && (mRopeMesh || mTypeCode == kRescueHelicopter)) UpdateStretcherModel();
    return true;
}

// ---- network state -------------------------------------------------------------------------

EVehicleKindHelicopter* EVehicleKindHelicopter::NetReference() const {
    // Null without a copy or when the copy's kind is not a helicopter. WriteNetState then compares
    // against defaults: no active rope, length 0, no person and a light target at the origin.
    if (!mVehicle || !mVehicle->mNetCopy || mVehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<EVehicleKindHelicopter*>(static_cast<EVehicle*>(mVehicle->mNetCopy)->GetKind());
}

// Mode 0 writes nothing and returns how pressing an update is; the other modes write four marks,
// each followed by its value if it changed. With 60 as the last length sent, 120 gives 2, 63 gives
// 1 and 60.5 gives 0.
int EVehicleKindHelicopter::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindHelicopter* ref = NetReference();
    const bool refActive = ref ? ref->mRopeActive : false;
    const float refLength = ref ? ref->mRopeLength : 0.0f;
    const int32_t refPerson = ref ? ref->mStretcherPersonId : -1;
    const VisVector_cl refTarget = ref ? ref->mSearchlightTarget : VisVector_cl(0, 0, 0, 1);
    const bool lights = mVehicle && mVehicle->AreSpecialLightsOn();
    const bool activeChanged = mRopeActive != refActive;
    const float lengthGap = std::fabs(mRopeLength - refLength);
    const bool personChanged = mStretcherPersonId != refPerson;
    const VisVector_cl d = mSearchlightTarget - refTarget;
    // With the lights off the target counts as unchanged, so its movement causes no traffic.
    const float targetGap = lights ? VisVector_cl(d.x, d.y, d.z, 0).GetLength() : 0.0f;
    if (mode == 0) {
        if (activeChanged || personChanged || lengthGap > 50.0f || targetGap > 100.0f) return 2;
        return lengthGap > 1.0f || targetGap > 1.0f ? 1 : 0;
    }
    bool any = false;
    // The mark is written even when it is false, because ReadNetState expects all four in this
    // order.
    auto flag = [&](bool changed) {
        archive.Write(changed);
        any = any || changed;
        return changed;
    };
    if (flag(activeChanged)) {
        archive.Write(mRopeActive);
        if (ref) ref->mRopeActive = mRopeActive;
    }
    if (flag(lengthGap > 1.0f)) {
        archive.Write(mRopeLength);
        // The reference changes only when a value is really sent. Steps below the threshold
        // therefore add up against the last sent length until they pass it, and slow winding is
        // not lost.
        if (ref) ref->mRopeLength = mRopeLength;
    }
    if (flag(personChanged)) {
        archive.Write(mStretcherPersonId);
        if (ref) ref->mStretcherPersonId = mStretcherPersonId;
    }
    if (flag(targetGap > 1.0f)) {
        archive.Write(mSearchlightTarget);
        if (ref) ref->mSearchlightTarget = mSearchlightTarget;
    }
    if (any && mVehicle) {
        mVehicle->mNetWaitCount = 0;
        CountObjectUpdate(true);
    }
    return any ? 1 : 0;
}

void EVehicleKindHelicopter::ReadNetState(EArchive& archive) {
    auto changed = [&] { return ReadChangedMark(archive); };
    if (changed()) {
        bool active = false;
        if (archive.Read(active) > 0 && active != mRopeActive) {
            // HideRope also hides the stretcher and the ribbon, which a client's updates would no
            // longer touch once the rope is inactive.
            if (!active) HideRope();
            mRopeActive = active;
        }
    }
    if (changed()) {
        float length = 0.0f;
        if (archive.Read(length) > 0 && std::isfinite(length)) {
            // The shown length is set to the previous goal and the new one becomes the goal, so
            // the client runs one message behind. After 100 and then 140 the rope is drawn moving
            // from 100 to 140.
            mRopeLength = mReceivedRopeLength;
            mReceivedRopeLength = length;
        }
    }
    if (changed()) {
        int32_t id = -1;
        if (archive.Read(id) > 0) {
            // A person this side does not know counts as none, so the empty model is shown.
            mStretcherPersonId = HelicopterFindPerson(id) ? id : -1;
            UpdateStretcherModel();
        }
    }
    if (changed()) {
        VisVector_cl target;
        // The value is read even if it is then refused, which keeps the archive in step. A target
        // that is not finite leaves the old one standing.
        if (archive.Read(target) > 0 && HelicopterFinite(target))
            mSearchlightTarget = VisVector_cl(target.x, target.y, target.z, 1);
    }
}

void EVehicleKindHelicopter::InterpolateNetState() {
    if (mRopeLength == mReceivedRopeLength) return;
    if (Game* game = Game::Current()) mRopeLength = game->InterpolateTick(mRopeLength, mReceivedRopeLength);
}

// ---- landing ------------------------------------------------------------------------------

namespace {

// The class factor at the position: the ground object's own, else the areas'.
float HeliGroundFactor(EGenericObject* ground, int32_t terrainClass, const VisVector_cl& position) {
    return ground ? ground->GetTerrainValue(terrainClass)
                  : ERouteFinder::Get().GetClassSpeedFactor(terrainClass, position);
}

} // namespace

// Tries four headings, 45 degrees apart, and returns the first without a collision; the remaining
// directions are these turned by 180. Since 0 is a valid heading, failure is -1 and callers must
// test for a negative value. Ground with a landing factor of 0 or less is refused before any
// collision test.
float EVehicleKindHelicopter::FindLandingHeading(EGenericObject* ground, const VisVector_cl& position) const {
    EVehicle* heli = GetVehicle();
    if (!heli || !(HeliGroundFactor(ground, kLandingClass, position) > 0.0f)) return -1.0f;
    for (float heading : {0.0f, 45.0f, 90.0f, 135.0f})
        if (!ERouteFinder::Get().HasCollisionForClass(
                heli, position, VisMath_cl::EulerToMatrix(heading, 0.0f, 0.0f), 0, 8.0f, kLandingClass))
            return heading;
    return -1.0f;
}

// ---- EVehicleKindRopeHelicopter -------------------------------------------------------------

EVehicleKindRopeHelicopter::~EVehicleKindRopeHelicopter() {
    // Releases this class's parts while its members still exist. The base destructor then runs the
    // base version alone.
    EVehicleKindRopeHelicopter::ReleaseResources();
}

EGenericObject* EVehicleKindRopeHelicopter::GetWinchArm() const {
    return mLiftArm;
}

EGenericObject* EVehicleKindRopeHelicopter::GetStrap() const {
    return mStrap;
}

EPerson* EVehicleKindRopeHelicopter::GetHangingPerson(int index) const {
    // Index 0 is the first person and 1 the second; any other index becomes -1 and so gives null.
    return HelicopterFindPerson(index == 0 ? mFirstHangingId : index == 1 ? mSecondHangingId : -1);
}

VisVector_cl EVehicleKindRopeHelicopter::GetPersonRopeAttachment() const {
    // Turned with the vehicle but not moved to it, so this is an offset from its position. HookTop
    // gives the corresponding world point.
    return mVehicle->mRotation * GetSecondHookOffset();
}

VisVector_cl EVehicleKindRopeHelicopter::HookTop(const VisVector_cl& hook) const {
    // The hook turns with the helicopter, while the top height is added along the world's z axis
    // after the rotation. The w of 1 is put back at the end, so the result is a point again.
    VisVector_cl top = mVehicle->mPosition + mVehicle->mRotation * VisVector_cl(hook.x, hook.y, hook.z, 0);
    top.z += kRopeTopHeight;
    top.w = 1.0f;
    return top;
}

// The parts are created with new and owned by this kind. The grid and the attached list must let
// go of a part before it is deleted, or they would keep a dangling pointer; the reference lets the
// caller's member become null.
void EVehicleKindRopeHelicopter::DeletePart(EObject*& part) {
    if (!part) return;
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(part, false);
    mAttachedObjects.erase(std::remove(mAttachedObjects.begin(), mAttachedObjects.end(), part),
                           mAttachedObjects.end());
    delete part;
    part = nullptr;
}

// The helicopter's own sound, dust and stretcher go as well: a wreck keeps no rotor running.
void EVehicleKindRopeHelicopter::ReleaseResources() {
    ReleaseRopeMesh(mSecondRopeMesh, mSecondRopeMeshObject);
    DeletePart(mLiftArm);
    DeletePart(mStrap);
    EVehicleKindHelicopter::ReleaseResources();
}

namespace {

// A part riding with the vehicle: linked back to it, never picked, traced by its boxes.
EObject* RopeHeliMakePart(EVehicle* vehicle, EPrototype* prototype) {
    if (!prototype) return nullptr;
    auto* part = new EObject(prototype, false);
    // Identifier and grid flag are set before OnAddedToScene runs. The part is not handed to the
    // scene here: the caller owns it and ends it through DeletePart.
    part->mID = -1;
    part->mInSceneGrid = false;
    part->mPosition = vehicle->mPosition;
    part->OnAddedToScene();
    if (part->mEntity) {
        part->mEntity->SetUserData(vehicle);
        part->mEntity->SetUserType(vehicle->mType);
        part->mEntity->SetTraceAccuracy(2);
    }
    return part;
}

} // namespace

void EVehicleKindRopeHelicopter::CreateLiftArmAndStrap() {
    // Old parts go first, so a repeated call does not leave a second arm or strap behind. A
    // network copy ends up with neither.
    DeletePart(mLiftArm);
    DeletePart(mStrap);
    if (!mVehicle || mVehicle->mIsNetCopy) return;
    if (mVehicle->mPrototype)
        for (const auto& child : mVehicle->mPrototype->mChildren) {
            if (!child || os::stricmp(child->mName.ToNarrow().GetText(), "liftarm") != 0) continue;
            if (!child->ResolvePrototype()) continue;
            EObject* arm = RopeHeliMakePart(mVehicle, child->mPrototype);
            if (!arm) continue;
            // If several children bear this name, the last one that resolves wins and the arm made
            // before it is deleted.
            DeletePart(mLiftArm);
            mLiftArm = arm;
            mAttachedObjects.push_back(arm);
            // A saved game's own offset and rotation are read after this.
            mLiftArmOffset = VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
            mLiftArmRotation = child->mRotation;
        }
    EPrototypeManager* prototypes = GetPrototypeManager();
    if (EObject* strap = RopeHeliMakePart(
            mVehicle, prototypes ? prototypes->GetPrototype(BLWString(kStrapPrototype)) : nullptr)) {
        strap->SetPlacementMode(0);
        // The strap starts hidden and is meant to be seen only with the second rope;
        // HideSecondRope hides it again.
        strap->AddFlags(kHiddenFlag);
        mStrap = strap;
        mAttachedObjects.push_back(strap);
    }
}

bool EVehicleKindRopeHelicopter::Init() {
    ResetFlightState();
    // Both ropes and the stretcher are made whatever the type code, unlike in the base class,
    // where that decides.
    if (mVehicle && !mVehicle->mIsNetCopy) {
        CreateRopeMesh(mRopeMesh, mRopeMeshObject);
        CreateRopeMesh(mSecondRopeMesh, mSecondRopeMeshObject);
        CreateStretcher(GetEmptyStretcherModel());
        if (mStretcherEntity) mStretcherEntity->SetVisibleBitmask(0);
    }
    mRopeActive = false;
    mRopeLength = 0.0f;
    mSecondRopeActive = false;
    mSecondRopeLength = 0.0f;
    CreateLiftArmAndStrap();
    return true;
}

void EVehicleKindRopeHelicopter::HideSecondRope() {
    if (mSecondRopeMeshObject) mSecondRopeMeshObject->SetVisibleBitmask(0);
    if (mStrap) mStrap->AddFlags(kHiddenFlag);
    mSecondRopeActive = false;
}

void EVehicleKindRopeHelicopter::PlaceLiftArm() {
    if (!mLiftArm) return;
    // Uses the vehicle's level rotation and not the swaying one. The rotations combine, so the arm
    // keeps its own angle relative to the vehicle.
    mLiftArm->SetTransform(mVehicle->mPosition + mVehicle->mRotation * mLiftArmOffset,
                           mVehicle->mRotation * mLiftArmRotation);
}

// Unlike the base class, lifting also stops once the end is near its target, so the rope rests
// there while the action still runs.
bool EVehicleKindRopeHelicopter::IsStretcherRopeWorked() const {
    return (mVehicle->IsCurrentAction("EActionLiftWithRope") ||
            mVehicle->IsCurrentAction("EActionLetDownOnRope")) &&
           HeliHeightGap(mRopeBottom, mRopeTarget) > kRopeStopDistance;
}

bool EVehicleKindRopeHelicopter::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (!IsOnGround()) Sway();
    UpdateRotorSound();
    if (IsRotorSoundPlaying())
        if (AHelper* audio = AHelper::GetInstance())
            audio->SetSamplePosition(mRotorSound, mVehicle->mPosition.x, mVehicle->mPosition.y,
                                     mVehicle->mPosition.z, false);
    UpdateDust();
    PlaceLiftArm();
    // Both lengths are wound before UpdateRopes derives the ends from them. The second rope has
    // its own speeds and, besides a fitting action, must still be further than the stop distance
    // from its target.
    if (mRopeActive && IsStretcherRopeWorked()) FollowTarget(mRopeLength, mRopeBottom, mRopeTarget);
    if (mSecondRopeActive && IsSecondRopeWorked() &&
        HeliHeightGap(mSecondRopeBottom, mSecondRopeTarget) > kRopeStopDistance)
        FollowTarget(mSecondRopeLength, mSecondRopeBottom, mSecondRopeTarget, SecondRopeDownSpeed(),
                     SecondRopeUpSpeed());
    UpdateStretcherRotation();
    if (mRopeActive || mSecondRopeActive) UpdateRopes();
    UpdateCameraIcon();
    return true;
}

bool EVehicleKindRopeHelicopter::UpdateOnClient() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (!IsOnGround()) Sway();
    UpdateRotorSound();
    UpdateDust();
    PlaceLiftArm();
    UpdateStretcherRotation();
    if (mRopeActive || mSecondRopeActive) UpdateRopes();
    UpdateCameraIcon();
    return true;
}

void EVehicleKindRopeHelicopter::OnDestroyed() {
    // The base call reaches this class's ReleaseResources by virtual dispatch, so ropes and parts
    // are gone before the hanging persons are cleared.
    EVehicleKindHelicopter::OnDestroyed();
    ClearHangingPersons();
}

bool EVehicleKindRopeHelicopter::CanLetDownRepairerAt(EGenericObject* ground,
                                                      const VisVector_cl& position) const {
    EVehicle* heli = GetVehicle();
    EScene* scene = GetScene();
    if (!heli || !scene) return false;
    EPerson* repairer = nullptr;
    // The first passenger with the command is the one measured below. Without such a passenger the
    // answer is false wherever the point lies.
    for (int32_t id : heli->mPassengers) {
        EPerson* p = id > 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        if (p && p->HasCommand("Repair")) {
            repairer = p;
            break;
        }
    }
    if (!repairer || !(HeliGroundFactor(ground, kPersonClass, position) > 0.0f)) return false;
    // The box stands on the point with room around the person. A radius of 30 and a height of 180
    // give a side of 75, halves of 37.5 and 90, and a centre 90 above the ground. TestBox reports
    // a hit, so the result is negated.
    const float side = repairer->GetRadius() + 45.0f;
    const float height = repairer->mBoxMax.z - repairer->mBoxMin.z;
    const VisVector_cl half(side * 0.5f, side * 0.5f, height * 0.5f, 0.0f);
    const VisVector_cl centre(position.x, position.y, position.z + height * 0.5f, 1.0f);
    return !ERouteFinder::Get().TestBox(half, centre, repairer->mRotation, kPersonClass, 0);
}

bool EVehicleKindRopeHelicopter::SerializeTo(EArchive& archive) {
    if (!EVehicleKindHelicopter::SerializeTo(archive)) return false;
    // The base part comes first, as in SerializeFrom. The second ribbon's side and view vectors
    // are not stored, because UpdateRopes does not ask for them.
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

bool EVehicleKindRopeHelicopter::SerializeFrom(EArchive& archive) {
    const bool ok = EVehicleKindHelicopter::SerializeFrom(archive) && archive.Read(mSecondRopeActive) > 0 &&
                    archive.Read(mSecondRopeLength) > 0 && HelicopterReadVector(archive, mSecondRopeTop) &&
                    HelicopterReadVector(archive, mSecondRopeBottom) &&
                    HelicopterReadVector(archive, mSecondRopeTarget) && archive.Read(mFirstHangingId) > 0 &&
                    archive.Read(mSecondHangingId) > 0 && HelicopterReadVector(archive, mLiftArmOffset) &&
                    archive.Read(mLiftArmRotation) > 0;
    if (ok) mReceivedSecondRopeLength = mSecondRopeLength;
    return ok;
}

// Identifiers can be checked only once the persons exist, so this cannot happen in SerializeFrom.
// One that finds nobody becomes -1.
void EVehicleKindRopeHelicopter::OnLoaded() {
    if (!HelicopterFindPerson(mFirstHangingId)) mFirstHangingId = -1;
    if (!HelicopterFindPerson(mSecondHangingId)) mSecondHangingId = -1;
}

int EVehicleKindRopeHelicopter::WriteNetState(EArchive& archive, int mode) {
    // The base writes its four marks first, or none in mode 0. Its answer is combined with this
    // class's, so the more pressing of the two counts.
    const int first = EVehicleKindHelicopter::WriteNetState(archive, mode);
    auto* ref = dynamic_cast<EVehicleKindRopeHelicopter*>(NetReference());
    const bool refActive = ref ? ref->mSecondRopeActive : false;
    const float refLength = ref ? ref->mSecondRopeLength : 0.0f;
    const int32_t refFirst = ref ? ref->mFirstHangingId : -1;
    const int32_t refSecond = ref ? ref->mSecondHangingId : -1;
    const bool activeChanged = mSecondRopeActive != refActive;
    const float lengthGap = std::fabs(mSecondRopeLength - refLength);
    const bool secondChanged = mSecondHangingId != refSecond;
    const bool firstChanged = mFirstHangingId != refFirst;
    if (mode == 0) {
        if (activeChanged || firstChanged || secondChanged || lengthGap > 50.0f) return 2;
        return std::max(first, lengthGap > 1.0f ? 1 : 0);
    }
    bool any = false;
    auto flag = [&](bool changed) {
        archive.Write(changed);
        any = any || changed;
        return changed;
    };
    if (flag(activeChanged)) {
        archive.Write(mSecondRopeActive);
        if (ref) ref->mSecondRopeActive = mSecondRopeActive;
    }
    if (flag(lengthGap > 1.0f)) {
        archive.Write(mSecondRopeLength);
        if (ref) ref->mSecondRopeLength = mSecondRopeLength;
    }
    // A person goes out as identifier, position and rotation, but one who cannot be found goes as
    // a bare -1. The second person is written before the first, and ReadNetState must keep that
    // order.
    auto person = [&](bool changed, int32_t id, int32_t* refId) {
        if (!flag(changed)) return;
        EPerson* p = HelicopterFindPerson(id);
        if (!p) {
            archive.Write(int32_t(-1));
        } else {
            archive.Write(id);
            archive.Write(p->mPosition);
            archive.Write(p->mRotation);
        }
        if (ref) *refId = p ? id : -1;
    };
    person(secondChanged, mSecondHangingId, ref ? &ref->mSecondHangingId : nullptr);
    person(firstChanged, mFirstHangingId, ref ? &ref->mFirstHangingId : nullptr);
    if (any && mVehicle) {
        mVehicle->mNetWaitCount = 0;
        CountObjectUpdate(true);
    }
    return std::max(first, any ? 1 : 0);
}

void EVehicleKindRopeHelicopter::ReadHangingPerson(EArchive& archive, int32_t& id) {
    int32_t received = -1;
    if (archive.Read(received) <= 0) return;
    // Nothing follows a negative identifier. Reading on for a transform would swallow the next
    // mark.
    if (received < 0) {
        id = -1;
        return;
    }
    VisVector_cl at;
    VisMatrix3x3_cl rotation;
    // Position and rotation are read even when the person turns out to be unknown here, which
    // keeps the archive in step.
    if (archive.Read(at) <= 0 || archive.Read(rotation) <= 0) return;
    EPerson* person = HelicopterFindPerson(received);
    id = person ? received : -1;
    // A transform that is not finite is dropped, but the person still counts as hanging.
    if (person && HelicopterFinite(at) && HelicopterFinite(rotation))
        person->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), rotation);
}

void EVehicleKindRopeHelicopter::ReadNetState(EArchive& archive) {
    EVehicleKindHelicopter::ReadNetState(archive);
    auto changed = [&] { return ReadChangedMark(archive); };
    if (changed()) {
        bool active = false;
        if (archive.Read(active) > 0 && active != mSecondRopeActive) {
            if (!active) HideSecondRope();
            mSecondRopeActive = active;
        }
    }
    if (changed()) {
        float length = 0.0f;
        if (archive.Read(length) > 0 && std::isfinite(length)) {
            // Works like the first rope's length: the shown value jumps to the earlier goal and is
            // then blended toward the new one.
            mSecondRopeLength = mReceivedSecondRopeLength;
            mReceivedSecondRopeLength = length;
        }
    }
    if (changed()) ReadHangingPerson(archive, mSecondHangingId);
    if (changed()) ReadHangingPerson(archive, mFirstHangingId);
}

void EVehicleKindRopeHelicopter::InterpolateNetState() {
    EVehicleKindHelicopter::InterpolateNetState();
    if (mSecondRopeLength == mReceivedSecondRopeLength) return;
    if (Game* game = Game::Current())
        mSecondRopeLength = game->InterpolateTick(mSecondRopeLength, mReceivedSecondRopeLength);
}

// ---- EVehicleKindBH ------------------------------------------------------------------------

const char* EVehicleKindBH::GetEmptyStretcherModel() const {
    return "mod:/Models/Objects/ObjectChildren/fgr_t_stretcher01.MODEL";
}

const char* EVehicleKindBH::GetFullStretcherModel() const {
    return "mod:/Models/Objects/ObjectChildren/fgr_t_stretcher02.MODEL";
}

void EVehicleKindBH::LowerSecondRopeTo(float x, float y, float z, float w, EPerson* person) {
    mSecondRopeActive = true;
    // The rope's end is to stop 100 above the given point: for ground at 50 the target is 150.
    // Only the first hanging person is set; the second stays as it was.
    mSecondRopeTarget = VisVector_cl(x, y, z + 100.0f, w);
    mFirstHangingId = person ? person->mID : -1;
}

void EVehicleKindBH::RaiseSecondRope(EPerson* first, EPerson* second) {
    mSecondRopeActive = true;
    mSecondRopeTarget = mVehicle->mPosition;
    // The target lies 100 above the helicopter, and both persons are replaced, so a null argument
    // clears that place.
    mSecondRopeTarget.z += 100.0f;
    mFirstHangingId = first ? first->mID : -1;
    mSecondHangingId = second ? second->mID : -1;
}

bool EVehicleKindBH::IsSecondRopeAtTarget() const {
    return HeliHeightGap(mSecondRopeBottom, mSecondRopeTarget) < kRopeArrivedDistance;
}

bool EVehicleKindBH::IsSecondRopeWorked() const {
    return mVehicle->IsCurrentAction("EActionLiftWithRope") ||
           mVehicle->IsCurrentAction("EActionEvacuatePerson") ||
           mVehicle->IsCurrentAction("EActionLetDownOnRope") ||
           mVehicle->IsCurrentAction("EActionLetDownEngineer");
}

void EVehicleKindBH::UpdateRopes() {
    // Rope ends are worked out first, because the strap, the stretcher and the persons below are
    // placed from them.
    if (mRopeActive) {
        mRopeTop = HookTop(GetFirstHookOffset());
        mRopeBottom = HeliLowered(mRopeTop, mRopeLength);
        WriteRibbon(mRopeMesh, mRopeTop, mRopeBottom, RibbonHalfWidth(), mRopeLength, &mRopeSide, &mRopeView);
        SetRopeVisible(true);
    }
    if (mSecondRopeActive) {
        mSecondRopeTop = HookTop(GetSecondHookOffset());
        mSecondRopeBottom = HeliLowered(mSecondRopeTop, mSecondRopeLength);
        WriteRibbon(mSecondRopeMesh, mSecondRopeTop, mSecondRopeBottom, RibbonHalfWidth(), mSecondRopeLength,
                    nullptr, nullptr);
        if (mSecondRopeMeshObject) mSecondRopeMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
    }
    if (mStrap) {
        if (mSecondRopeActive) {
            mStrap->RemoveFlags(kHiddenFlag);
            // The strap sits at the rope's end, turned like the vehicle.
            mStrap->SetTransform(mSecondRopeBottom, mVehicle->mRotation);
            mStrap->SetHeightOffset(mSecondRopeBottom.z);
        } else {
            mStrap->AddFlags(kHiddenFlag);
        }
    }
    if (mRopeActive && mStretcherEntity)
        mStretcherEntity->SetPosition(HeliLowered(mRopeBottom, kStretcherDepth));
    // The hanging persons keep their x, y and rotation and ride with the rope's end.
    for (int i = 0; i < 2; ++i) {
        EPerson* person = GetHangingPerson(i);
        if (!person) continue;
        VisVector_cl at = person->mPosition;
        at.z = mSecondRopeBottom.z - kHangingDepth;
        person->SetTransform(at, person->mRotation);
    }
}

// ---- EVehicleKindSEKHC -------------------------------------------------------------------

void EVehicleKindSEKHC::LowerSecondRopeTo(float x, float y, float z, float w, EPerson* person) {
    mSecondRopeActive = true;
    // The given height is used as it is, without the 100 that EVehicleKindBH adds.
    mSecondRopeTarget = VisVector_cl(x, y, z, w);
    mFirstHangingId = person ? person->mID : -1;
}

void EVehicleKindSEKHC::RaiseSecondRope(EPerson*, EPerson*) {
    mSecondRopeActive = true;
    mSecondRopeTarget = mVehicle->mPosition;
    mSecondRopeTarget.z += 100.0f;
    // The rope comes up without a rider: both arguments are ignored and the first place is
    // cleared.
    mFirstHangingId = -1;
}

bool EVehicleKindSEKHC::IsSecondRopeAtTarget() const {
    // This is the distance at which Update stops winding, so a rope that has come to rest near its
    // target counts as arrived.
    if (HeliHeightGap(mSecondRopeBottom, mSecondRopeTarget) <= kRopeStopDistance) return true;
    // Raised to 100 above the helicopter, the end stops at its hook 75 above it: wound in
    // completely it has come as far as it can (else the officers' let-down never ends).
    return mSecondRopeLength <= 0.0f && mSecondRopeTarget.z >= mSecondRopeBottom.z;
}

bool EVehicleKindSEKHC::IsSecondRopeWorked() const {
    return mVehicle->IsCurrentAction("EActionLiftWithRope") ||
           mVehicle->IsCurrentAction("EActionEvacuatePerson") ||
           mVehicle->IsCurrentAction("EActionLetDownPolice");
}

void EVehicleKindSEKHC::UpdateRopes() {
    if (mRopeActive) {
        // The stretcher rope is worked out independently of the second one, so it is drawn even
        // when the method returns early below.
        mRopeTop = HookTop(GetFirstHookOffset());
        mRopeBottom = HeliLowered(mRopeTop, mRopeLength);
        WriteRibbon(mRopeMesh, mRopeTop, mRopeBottom, RibbonHalfWidth(), mRopeLength, &mRopeSide, &mRopeView);
        SetRopeVisible(true);
    }
    if (!mSecondRopeActive) return;
    mSecondRopeTop = HookTop(GetSecondHookOffset());
    mSecondRopeBottom = HeliLowered(mSecondRopeTop, mSecondRopeLength);
    EPerson* person = GetHangingPerson(0);
    if (person) {
        // The officer swings less the further the rope is out, and not at all past 1000.
        const float l = mSecondRopeLength;
        // A length of 157 gives a sine near 1 times 84.3, so a swing of about 84 to the side; at
        // 1000 the factor reaches 0. The swing is turned with the vehicle and applied before the
        // ribbon is written, so rope and officer move together.
        const VisVector_cl swing =
            mVehicle->mRotation *
            VisVector_cl(0.0f, std::sin(l * 0.01f) * std::max(0.0f, 100.0f - l * 0.1f), 0.0f, 0.0f);
        mSecondRopeBottom.x += swing.x;
        mSecondRopeBottom.y += swing.y;
        VisVector_cl at = person->mPosition;
        at.x = mSecondRopeBottom.x;
        at.y = mSecondRopeBottom.y;
        person->SetTransform(at, person->mRotation);
    }
    WriteRibbon(mSecondRopeMesh, mSecondRopeTop, mSecondRopeBottom, RibbonHalfWidth(), mSecondRopeLength,
                nullptr, nullptr);
    if (mSecondRopeMeshObject) mSecondRopeMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
    if (person) {
        VisVector_cl at = person->mPosition;
        // The height is set separately from x and y, and the officer hangs kRidingDepth below the
        // rope's end.
        at.z = mSecondRopeBottom.z - kRidingDepth;
        person->SetTransform(at, person->mRotation);
    }
}
