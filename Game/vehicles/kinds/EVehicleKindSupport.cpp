/*
 * Drives several special vehicles: aircraft that spray and drop water on a target, a command
 * vehicle with a raisable superstructure, a vehicle that cleans its passengers against a clock,
 * and one carrying a light mast. For the aircraft and the cleaning vehicle, Update decides what
 * happens, WriteNetState sends what differs from the values held in the vehicle's network copy,
 * ReadNetState takes them over, and UpdateOnClient just shows the result. Saved state is written
 * and read in one fixed order, and nothing is stored for archives older than
 * kFirstArchiveWithState. Loading expects Init to have run: it overwrites what Init set and
 * restores the light animation on the mast that Init built.
 */
#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/vehicleshare.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>

// ---- fire-fighting aircraft and helicopter ----

namespace {

constexpr char16_t kPlaneSound[] = u"mod:Audio/FX/vehicles/Airplane01.wav";
constexpr char16_t kFireHeliSound[] = u"mod:Audio/FX/vehicles/ThwRotor01.wav";
constexpr char kWaterCloudEffect[] = "watercloud01";
// A saved cloud comes back as the thinner effect of a drop already under way.
constexpr char kLoadedCloudEffect[] = "airextinguish";
constexpr uint32_t kDropTypes = kActorVehicle | kActorPerson | kActorFireObject;
// Taken from the victim's maximum health, not its current health: with a maximum of 200 the drop
// applies 150, however hurt the victim already is.
constexpr float kDropDamageShare = 0.75f;
// Negative heat cools the fire object it is added to.
constexpr float kDropHeat = -1000.0f;
constexpr int kDropScoreCounter = 15;

// What a drop never harms: the aircraft and helicopters themselves and the transporter.
bool SparedByDrop(int code) {
    switch (code) {
        case 9:
        case 16:
        case 22:
        case 102:
        case 203:
        case 301:
        case 400: return true;
        default: return false;
    }
}

// Finds the controller of the vehicle's network copy, which holds the target last sent. Null when
// there is no copy or its controller is of another kind; WriteNetState then compares with a zero
// target.
EVehicleKindLF* AircraftReference(EVehicle* vehicle) {
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<EVehicleKindLF*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

} // namespace

EVehicleKindLF::EVehicleKindLF(EVehicle* vehicle, int32_t code)
    : EVehicleKind(vehicle, code), mEngineSoundFile(kPlaneSound) {}

// The base constructor has already stored the plane's sound. Replacing it here is early enough,
// because the loop is not started before the first Update.
EVehicleKindFireHeli::EVehicleKindFireHeli(EVehicle* vehicle, int32_t code) : EVehicleKindLF(vehicle, code) {
    mEngineSoundFile = BLWString(kFireHeliSound);
}

EVehicleKindLF::~EVehicleKindLF() {
    ReleaseResources();
}

// Can run repeatedly, since each handle is cleared after its release. The effect may already have
// gone from the particle manager, or the manager itself may no longer exist, so both are asked
// before the pointer is used. Clearing mEngineSoundOn matters too: with the flag still set, the
// next Update would start the loop again.
void EVehicleKindLF::ReleaseResources() {
    if (mSprayEffect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mSprayEffect))
        ParticleManager::Instance().DestroyEffect(mSprayEffect);
    mSprayEffect = nullptr;
    mSpraying = false;
    if (mEngineSound) ESoundPlayer::StopSampleLocal(mEngineSound);
    mEngineSound = 0;
    mEngineSoundOn = false;
}

void EVehicleKindLF::OnDestroyed() {
    ReleaseResources();
    mAttachedObjects.clear();
}

// Only arms the engine sound. The loop itself starts in the first Update that finds the vehicle
// not hidden.
bool EVehicleKindLF::Init() {
    mEngineSound = 0;
    mEngineSoundOn = true;
    return true;
}

// Height is dropped, so the target lies on the plane z = 0, and a new target permits one more
// drop. The point (0, 0) cannot be a target, because an all-zero target means none.
void EVehicleKindLF::SetTarget(const VisVector_cl& point) {
    mTarget = VisVector_cl(point.x, point.y, 0.0f, 1.0f);
    mDropped = false;
    OnTargetSet();
}

// The aircraft's own height does not count. From (400, 500, 2000) to the target (100, 100, 0) the
// differences are 300 and 400, giving 500. The spray and drop distances are therefore measured
// along the ground.
float EVehicleKindLF::TargetDistance() const {
    if (!mVehicle) return 0.0f;
    const float dx = mVehicle->mPosition.x - mTarget.x;
    const float dy = mVehicle->mPosition.y - mTarget.y;
    return std::sqrt(dx * dx + dy * dy + mTarget.z * mTarget.z);
}

void EVehicleKindLF::SetSpraying(bool on) {
    // UpdateSpray may ask again at any step; without this test a repeated "on" would restart the
    // cloud.
    if (on == mSpraying) return;
    mSpraying = on;
    ParticleManager& particles = ParticleManager::Instance();
    if (on) {
        // An earlier cloud was stopped but its pointer kept. If the manager still holds it, it
        // goes now, before the pointer is overwritten and the effect can no longer be reached from
        // here.
        if (mSprayEffect && particles.HoldsEffect(mSprayEffect)) particles.DestroyEffect(mSprayEffect);
        mSprayEffect = particles.CreateEffect(BLString(kWaterCloudEffect));
        if (mSprayEffect && mVehicle) {
            mSprayEffect->SetOrientation(mVehicle->mRotation);
            mSprayEffect->SetPosition(mVehicle->mPosition);
        }
    } else if (mSprayEffect && particles.HoldsEffect(mSprayEffect)) {
        mSprayEffect->Stop();
    }
}

// Shared by Update and UpdateOnClient: a client works out the spraying from the target and the
// vehicle's position, so the spray state itself is not sent.
void EVehicleKindLF::UpdateSpray() {
    if (!mVehicle) return;
    const VisVector_cl& at = mVehicle->mPosition;
    if (mSpraying && mSprayEffect && ParticleManager::Instance().HoldsEffect(mSprayEffect))
        mSprayEffect->SetPosition(at);
    if (mEngineSound)
        if (AHelper* audio = AHelper::GetInstance())
            audio->SetSamplePosition(mEngineSound, at.x, at.y, at.z, false);
    // Without a target the spray state stays as it is; the cloud and the sound have already been
    // moved to the vehicle.
    if (mTarget.x == 0.0f && mTarget.y == 0.0f && mTarget.z == 0.0f) return;
    const float distance = TargetDistance();
    // Both comparisons are strict, so at exactly kSprayDistance the current state is kept.
    if (!mSpraying && distance < kSprayDistance)
        SetSpraying(true);
    else if (mSpraying && distance > kSprayDistance)
        SetSpraying(false);
}

bool EVehicleKindLF::Update() {
    if (!mVehicle || mVehicle->mHidden) return true;
    // A handle of 0 means no loop is running. If starting one yields 0, the next step tries again.
    if (mEngineSound == 0 && mEngineSoundOn) {
        const VisVector_cl& at = mVehicle->mPosition;
        mEngineSound = ESoundPlayer::PlaySample3dLocal(mEngineSoundFile, at.x, at.y, at.z, true);
    }
    UpdateSpray();
    // A zero target is no target: nothing to drop on.
    const bool hasTarget = mTarget.x != 0.0f || mTarget.y != 0.0f || mTarget.z != 0.0f;
    // mDropped limits this to one drop per target, although the aircraft stays within the distance
    // for several steps.
    if (!mDropped && hasTarget && TargetDistance() < kDropDistance) Drop();
    return true;
}

bool EVehicleKindLF::UpdateOnClient() {
    if (mVehicle && !mVehicle->mHidden) UpdateSpray();
    return true;
}

void EVehicleKindLF::Drop() {
    // Set before anything can return early, so a drop without a scene also counts as done and is
    // not tried again at each step.
    mDropped = true;
    EScene* scene = GetScene();
    if (!scene || !mVehicle) return;
    ESceneGrid& grid = scene->GetGrid();
    // The square is centred on the aircraft's position at this moment, whereas the mission is told
    // the target point below.
    grid.FindActorsInSquare(mVehicle->mPosition.x, mVehicle->mPosition.y, 0.0f, mDropRadius, kDropTypes);
    // Damage may start explosions that search the grid again: work on a copy.
    std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    GameState* game = GameState::Current();
    const bool scoring = game && GameState::IsMultiplayer() && game->IsServer();
    for (Actor* actor : found) {
        if (!actor || actor == mVehicle) continue;
        if (EVehicle* vehicle = Actor::AsVehicle(actor)) {
            if (!SparedByDrop(vehicle->GetVehicleType()))
                vehicle->ChangeHealth(kDropDamageShare * vehicle->mMaxHealth, 0);
        } else if (EPerson* person = Actor::AsPerson(actor)) {
            person->Injure(0, kDropDamageShare * person->mMaxHealth, -1, true);
        } else if (auto* fire = dynamic_cast<EFireObject*>(actor)) {
            // Read before the cooling, which may put the fire out. The score then counts fires
            // that were burning when the water came, and an object that was already out earns
            // nothing.
            const bool burning = fire->IsBurning();
            fire->AddHeat(kDropHeat, 1.0f, nullptr);
            if (burning && scoring)
                game->GetPlayer(mVehicle->mOwnerPlayer).AddCounter(kDropScoreCounter, game->GetScoreTable());
        }
    }
    if (EMission* mission = GetRunningMission()) mission->OnWaterDrop(mTarget, mDropRadius);
}

bool EVehicleKindLF::SerializeTo(EArchive& archive) {
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    archive.Write(mSpraying);
    // This flag tells the reader whether an effect's state follows. An effect the manager has
    // given up is written as absent instead of being read through a stale pointer.
    const bool hasEffect =
        mSprayEffect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mSprayEffect);
    archive.Write(hasEffect);
    if (hasEffect) archive.Write(*mSprayEffect);
    archive.Write(mDropRadius);
    archive.Write(mTarget.x);
    archive.Write(mTarget.y);
    archive.Write(mTarget.z);
    archive.Write(mDropped);
    archive.Write(mEngineSoundOn);
    // A running loop is stored as 1, not as its handle: the handle is this run's own.
    archive.Write(mEngineSound != 0 ? int32_t(1) : int32_t(0));
    return true;
}

bool EVehicleKindLF::SerializeFrom(EArchive& archive) {
    // Older games kept nothing of the flight.
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    bool spraying = false, hasEffect = false;
    archive.Read(spraying);
    archive.Read(hasEffect);
    if (archive.IsDamaged()) return false;
    if (hasEffect) {
        // A network copy only keeps values to compare with: it shows no cloud of its own.
        const bool copy = mVehicle && mVehicle->mIsNetCopy;
        ParticleEffect* made =
            copy ? nullptr : ParticleManager::Instance().CreateEffect(BLString(kLoadedCloudEffect));
        if (made) {
            archive.Read(*made);
            if (mSprayEffect && ParticleManager::Instance().HoldsEffect(mSprayEffect))
                ParticleManager::Instance().DestroyEffect(mSprayEffect);
            mSprayEffect = made;
        } else {
            // With no effect to load into, the stored state is read as a block of bytes and thrown
            // away. Without this the radius and everything after it would be read from the wrong
            // place.
            std::vector<uint8_t> skipped;
            archive.Read(skipped);
        }
    }
    // These values go into locals and reach the fields after the check below, so a damaged archive
    // or an unusable number leaves the fields unchanged. NaN needs the isfinite test, because the
    // comparison with 0 is false for it.
    float radius = 0.0f;
    VisVector_cl target(0, 0, 0, 1);
    bool dropped = false, soundOn = false;
    int32_t sound = 0;
    archive.Read(radius);
    archive.Read(target.x);
    archive.Read(target.y);
    archive.Read(target.z);
    archive.Read(dropped);
    archive.Read(soundOn);
    // Not used afterwards, but it must be read to keep the archive in step with SerializeTo.
    archive.Read(sound);
    if (archive.IsDamaged() || !std::isfinite(radius) || radius < 0.0f || !std::isfinite(target.x) ||
        !std::isfinite(target.y) || !std::isfinite(target.z))
        return false;
    mSpraying = spraying;
    mDropRadius = radius;
    mTarget = target;
    mDropped = dropped;
    mEngineSoundOn = soundOn;
    // No loop of this run yet: the update starts one while the engine is on.
    (void)sound;
    mEngineSound = 0;
    // A loaded aircraft flies on its course: the player cannot pick it.
    if (mVehicle) mVehicle->AddFlags(EGenericObject::kFlagNotSelectable);
    return true;
}

int EVehicleKindLF::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindLF* ref = AircraftReference(mVehicle);
    const VisVector_cl seen = ref ? ref->mTarget : VisVector_cl(0, 0, 0, 1);
    const float dx = mTarget.x - seen.x, dy = mTarget.y - seen.y, dz = mTarget.z - seen.z;
    // Shifts of up to 0.1 are not worth sending: a target moved from (100, 100) to (100.05, 100)
    // counts as unchanged.
    const bool changed = std::sqrt(dx * dx + dy * dy + dz * dz) > 0.1f;
    // Mode 0 only asks whether there is something to send (2) or not (0). It writes nothing and
    // leaves the reference alone.
    if (mode == 0) return changed ? 2 : 0;
    archive.Write(changed);
    CountObjectUpdate(changed);
    if (changed) {
        archive.Write(mTarget.x);
        archive.Write(mTarget.y);
        archive.Write(mTarget.z);
        // The reference takes the value just written, so the next comparison is against what was
        // last sent.
        if (ref) ref->mTarget = mTarget;
        if (mVehicle) mVehicle->mNetWaitCount = 0;
    }
    return changed ? 2 : 0;
}

// Mirrors WriteNetState: a flag, then the target if the flag is set. A damaged archive leaves the
// old target. mDropped is not touched, as UpdateOnClient never drops.
void EVehicleKindLF::ReadNetState(EArchive& archive) {
    bool changed = false;
    archive.Read(changed);
    if (!changed || archive.IsDamaged()) return;
    VisVector_cl target(0, 0, 0, 1);
    archive.Read(target.x);
    archive.Read(target.y);
    archive.Read(target.z);
    if (!archive.IsDamaged()) mTarget = target;
}

// ---- command vehicles ----

const char* EVehicleKindLFKF::NextAnimation(const BLString& current, bool finished, bool mayMove) {
    // The sequence runs one way: "up" leads to "idle" once finished, "idle" to "down" once the
    // vehicle may move. Null means keep the current animation, which is also the answer for "down"
    // and any other name.
    if (current.Compare("up") == 0) return finished ? "idle" : nullptr;
    if (current.Compare("idle") == 0) return mayMove ? "down" : nullptr;
    return nullptr;
}

bool EVehicleKindLFKF::Update() {
    if (!mVehicle || mVehicle->mWreck || !mVehicle->mCurrentAnimation) return true;
    const BLString& name = mVehicle->mCurrentAnimation->mName;
    // Serves twice: it selects which condition is worth asking for, and it is the loop argument
    // below. From "up" the only successor is "idle", which loops; from "idle" it is "down", which
    // does not.
    const bool up = name.Compare("up") == 0;
    const char* next = NextAnimation(name, up && mVehicle->IsAnimationFinished(),
                                     !up && mVehicle->IsCommandEnabled("MoveTo"));
    // The superstructure idles in a loop; raising and lowering play once.
    if (next) mVehicle->PlayAnimation(BLString(next), up, false, false);
    return true;
}

// ---- decontamination ----

namespace {

constexpr char16_t kDekonSound[] = u"mod:Audio/FX/Vehicles/decontaminate.wav";
constexpr int kDekonScoreCounter = 14;

} // namespace

EVehicleKindDekon::EVehicleKindDekon(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}

EVehicleKindDekon::~EVehicleKindDekon() {
    if (mSound) ESoundPlayer::StopSample(mSound);
}

bool EVehicleKindDekon::SerializeTo(EArchive& archive) {
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    archive.Write(mElapsed);
    archive.Write(mDecontaminating);
    // A running loop is stored as 1, not as its handle: the handle is this run's own.
    archive.Write(mSound != 0 ? int32_t(1) : int32_t(0));
    return true;
}

bool EVehicleKindDekon::SerializeFrom(EArchive& archive) {
    // Older games kept nothing of the vehicle's cleaning.
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    // The order must match SerializeTo. The sound value read is just a yes or no at this point;
    // for a vehicle that is no network copy it is replaced below by the handle of a newly started
    // loop.
    if (archive.Read(mElapsed) <= 0 || archive.Read(mDecontaminating) <= 0 || archive.Read(mSound) <= 0)
        return false;
    // A network copy only keeps the state to compare with: no loop of its own, and the
    // handle it read is the vehicle's, which it must not stop when it goes.
    if (mVehicle && mVehicle->mIsNetCopy) mSound = 0;
    if (mSound != 0 && mVehicle) {
        const VisVector_cl& at = mVehicle->mPosition;
        mSound = ESoundPlayer::PlaySample3d(BLWString(kDekonSound), at.x, at.y, at.z, true);
    }
    return true;
}

// Starts the clock from zero and takes away the vehicle's commands until Update ends the cleaning.
// Calling it during a cleaning restarts the time but keeps the running loop.
void EVehicleKindDekon::StartDecontamination() {
    mElapsed = 0.0f;
    mDecontaminating = true;
    if (!mVehicle) return;
    mVehicle->SetCommandsEnabled(false);
    const AHelper* audio = AHelper::GetInstance();
    // A second loop would overwrite the handle of the first, which could then no longer be
    // stopped. With the sound muted at the start, mSound stays 0 and the cleaning runs silently.
    if (mSound == 0 && !(audio && audio->IsMuted())) {
        const VisVector_cl& at = mVehicle->mPosition;
        mSound = ESoundPlayer::PlaySample3d(BLWString(kDekonSound), at.x, at.y, at.z, true);
    }
}

bool EVehicleKindDekon::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    // Outside a cleaning, anyone still aboard is let out. This repeats at each step until the
    // places are empty; ReleasePersons passes over those already leaving.
    if (!mDecontaminating) {
        if (mVehicle->GetTransportCount() > 0) ReleasePersons();
        return true;
    }
    GameState* game = GameState::Current();
    // Without a game state the clock stands still.
    mElapsed += game ? game->GetStepTime() : 0.0f;
    // The cleaning ends when the time has passed and the vehicle stands; either condition alone is
    // not enough.
    if (mElapsed <= kDuration || mVehicle->IsMoving()) {
        // Past the time a vehicle still driving waits without a bar until it stands.
        if (mElapsed <= kDuration)
            ShowProgress();
        else
            HideProgress();
        return true;
    }
    // The time is up: the vehicle lets its passengers out where it stands.
    ReleasePersons();
    mProgressFrame.reset();
    mProgressFill.reset();
    mDecontaminating = false;
    if (mSound) ESoundPlayer::StopSample(mSound);
    mSound = 0;
    mVehicle->SetCommandsEnabled(true);
    return true;
}

// A client does not advance mElapsed itself. The value comes from ReadNetState, so the bar moves
// on in the steps the host sends.
bool EVehicleKindDekon::UpdateOnClient() {
    if (mDecontaminating && mElapsed <= kDuration)
        ShowProgress();
    else
        HideProgress();
    return true;
}

void EVehicleKindDekon::ShowProgress() {
    if (!mProgressFrame) mProgressFrame = std::make_unique<EScreenMask>(0);
    if (!mProgressFill) mProgressFill = std::make_unique<EScreenMask>(1);
    VisVector_cl at = mVehicle->mPosition;
    // Lifts the bar above the vehicle's position by 0.6 of its box height: a box 200 high puts it
    // 120 up.
    at.z += 0.6f * (mVehicle->mBoxMax.z - mVehicle->mBoxMin.z);
    float x = 0.0f, y = 0.0f;
    // A point that cannot be projected has no place on the screen, so a bar shown earlier is
    // hidden instead of staying at its old place.
    if (!Vision::Game.Project2D(at, x, y)) {
        HideProgress();
        return;
    }
    x *= UIManager::GetScreenScaleX();
    y *= UIManager::GetScreenScaleY();
    // Limited to 1 so that the fill cannot grow out of its frame. The full fill is 40 wide inside
    // a frame of 42, leaving a border of 1 on each side; at half the duration it is 20 wide.
    const float share = std::min(1.0f, mElapsed / kDuration);
    mProgressFrame->SetRect(x - 21.0f, y - 5.0f, x + 21.0f, y + 5.0f, 130, 130, 235, 255);
    mProgressFill->SetRect(x - 20.0f, y - 4.0f, x - 20.0f + 40.0f * share, y + 4.0f, 0, 0, 220, 255);
    mProgressFrame->Show();
    mProgressFill->Show();
}

void EVehicleKindDekon::HideProgress() {
    if (mProgressFrame) mProgressFrame->Hide();
    if (mProgressFill) mProgressFill->Hide();
}

namespace {

EVehicleKindDekon* DekonReference(EVehicle* vehicle) {
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<EVehicleKindDekon*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

} // namespace

int EVehicleKindDekon::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindDekon* ref = DekonReference(mVehicle);
    const bool activeChanged = mDecontaminating != (ref ? ref->mDecontaminating : false);
    // The clock changes at every step, so it is sent only after drifting more than 0.5 from the
    // value last sent: after 3.0 the next one goes out above 3.5. Without a reference the
    // comparison is with 0.
    const bool elapsedChanged = std::fabs(mElapsed - (ref ? ref->mElapsed : 0.0f)) > 0.5f;
    // The switch of state ranks above the clock: 2 if the cleaning began or ended, 1 if just the
    // time moved on, 0 if neither. The final return gives the same answer, because both flags were
    // worked out before the reference was updated.
    if (mode == 0) return activeChanged ? 2 : elapsedChanged ? 1 : 0;
    archive.Write(activeChanged);
    CountObjectUpdate(activeChanged);
    if (activeChanged) {
        archive.Write(mDecontaminating);
        if (ref) ref->mDecontaminating = mDecontaminating;
        mVehicle->mNetWaitCount = 0;
    }
    archive.Write(elapsedChanged);
    CountObjectUpdate(elapsedChanged);
    if (elapsedChanged) {
        archive.Write(mElapsed);
        if (ref) ref->mElapsed = mElapsed;
        mVehicle->mNetWaitCount = 0;
    }
    return activeChanged ? 2 : elapsedChanged ? 1 : 0;
}

void EVehicleKindDekon::ReadNetState(EArchive& archive) {
    bool changed = false;
    archive.Read(changed);
    if (changed && !archive.IsDamaged()) {
        bool active = false;
        archive.Read(active);
        if (!archive.IsDamaged()) {
            mDecontaminating = active;
            // The client's orders follow the host's: none while the cleaning runs.
            if (mVehicle) mVehicle->SetCommandsEnabled(!active);
        }
    }
    // Cleared so that a failed read cannot leave the first flag's value standing as the answer for
    // the second.
    changed = false;
    archive.Read(changed);
    if (changed && !archive.IsDamaged()) {
        float elapsed = 0.0f;
        archive.Read(elapsed);
        if (!archive.IsDamaged()) mElapsed = elapsed;
    }
}

void EVehicleKindDekon::ReleasePersons() {
    EScene* scene = GetScene();
    if (!scene || !mVehicle) return;
    // A copy: each leave changes the places.
    const std::vector<int32_t> places = mVehicle->mTransports;
    GameState* game = GameState::Current();
    for (int32_t id : places) {
        // An identifier of 0 marks an empty place.
        EPerson* person = id ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        // Update may call this again while a person is still climbing out; without the test that
        // person would be cleaned, scored and told to leave a second time.
        if (!person || person->HasAction("EActionLeaveCar")) continue;
        for (int kind = 0; kind < 3; ++kind) person->Decontaminate(kind);
        const bool freeplay = game && game->IsFreeplay();
        // A free play bystander goes back to its own loop as it steps out.
        if (freeplay && person->mLifeState == EPerson::kHealthy && !person->mAnimationName.IsEmpty())
            person->PlayAnimation(BLString(person->mAnimationName), true, false, false);
        person->PushActionLeaveCar(kPushInterrupt, mVehicle, -1, -1);
        // Cleaned, the person no longer belongs to the free play's current incident.
        if (freeplay)
            if (EMission* mission = GameState::GetMission();
                mission && person->mSavedInts[0] == mission->GetCurrentAnimalEventId())
                person->mSavedInts[0] = -1;
        // A multiplayer server scores each person cleaned for the vehicle's player.
        if (game && GameState::IsMultiplayer() && game->IsServer())
            game->GetPlayer(mVehicle->mOwnerPlayer).AddCounter(kDekonScoreCounter, game->GetScoreTable());
    }
}

// ---- light mast ----

EVehicleKindRW::~EVehicleKindRW() {
    ReleaseResources();
}

bool EVehicleKindRW::Init() {
    if (!mVehicle || mVehicle->mWreck) return true;
    // Loading comes later and sets the saved state again.
    mLightsOn = false;
    // A second Init makes the mast again instead of leaving the first one behind.
    ReleaseResources();
    if (!mVehicle->mPrototype) return true;
    // The first child named "spotlight", in any case of letters, whose prototype can be resolved
    // becomes the mast. Further ones are ignored, and without one mMast stays null, which the
    // other methods allow for.
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), "spotlight") != 0) continue;
        if (!child->ResolvePrototype() || !child->mPrototype) continue;
        auto* mast = new EObject(child->mPrototype, false);
        // The mast is a part of the vehicle, not a scene object of its own: it gets no identifier
        // and is kept out of the scene grid.
        mast->mID = -1;
        mast->mInSceneGrid = false;
        mMountOffset = VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
        mMountRotation = child->mRotation;
        // The offset is given in the vehicle's frame and must be turned before it is added. With
        // an unturned vehicle at (100, 200, 0) and an offset of (10, 0, 50) the mast stands at
        // (110, 200, 50).
        mast->mPosition = mVehicle->mPosition + mVehicle->mRotation * mMountOffset;
        mast->mPosition.w = 1.0f;
        mast->OnAddedToScene();
        if (mast->mEntity) {
            // Whoever reads the owner from the mast's entity finds the vehicle, so the mast counts
            // as part of it.
            mast->mEntity->SetUserData(mVehicle);
            mast->mEntity->SetUserType(mVehicle->mType);
        }
        mast->SetRotation(mVehicle->mRotation * mMountRotation);
        // Being in this list is also the mark of ownership: ReleaseResources deletes the mast only
        // if it finds it here.
        mAttachedObjects.push_back(mast);
        mMast = mast;
        break;
    }
    return true;
}

// Needs a mast; both callers check for it. The vehicle's rotation is applied on the left of the
// mount's own, so the mast keeps its angle relative to the body.
void EVehicleKindRW::PlaceMast(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    VisVector_cl at = rotation * VisVector_cl(mMountOffset.x, mMountOffset.y, mMountOffset.z);
    at += VisVector_cl(position.x, position.y, position.z);
    at.w = 1.0f;
    mMast->SetTransform(at, rotation * mMountRotation);
}

bool EVehicleKindRW::Update() {
    if (!mMast || !mVehicle || mVehicle->mWreck) return true;
    // While the body nods after a stop the mast nods with it.
    const VisMatrix3x3_cl rotation = mVehicle->mNodding && mVehicle->mEntity
                                         ? mVehicle->mEntity->GetRotationMatrix()
                                         : mVehicle->mRotation;
    PlaceMast(mVehicle->mPosition, rotation);
    return true;
}

// Follows the drawn entity instead of the vehicle's own position and rotation, and falls back to
// those when there is no entity.
bool EVehicleKindRW::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    if (!mMast || !mVehicle || mVehicle->mWreck) return true;
    if (mVehicle->mEntity)
        PlaceMast(mVehicle->mEntity->GetPosition(), mVehicle->mEntity->GetRotationMatrix());
    else
        PlaceMast(mVehicle->mPosition, mVehicle->mRotation);
    return true;
}

bool EVehicleKindRW::SerializeTo(EArchive& archive) {
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    archive.Write(mLightsOn);
    archive.Write(mMast ? mMast->GetAnimationTime() : 0.0f);
    return true;
}

bool EVehicleKindRW::SerializeFrom(EArchive& archive) {
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    bool on = false;
    float time = 0.0f;
    archive.Read(on);
    archive.Read(time);
    if (archive.IsDamaged() || !std::isfinite(time)) return false;
    mLightsOn = on;
    // Without a mast just the flag is restored. With one, the lights and the animation are brought
    // back to match it.
    if (mMast && mVehicle) {
        mVehicle->SetSpecialLights(on);
        mMast->SetSpecialLights(on);
        if (on) {
            mMast->PlayAnimation(BLString("Light_on"), false, false, false);
            // Must come after PlayAnimation, since the time applies to the animation chosen there.
            // A negative saved time becomes 0.
            mMast->SetAnimationTime(std::max(0.0f, time), true);
        }
    }
    return true;
}

void EVehicleKindRW::OnDestroyed() {
    // Has to come before the list is cleared: with an empty list the mast would look like one
    // handed over by the scene and would not be deleted.
    ReleaseResources();
    mAttachedObjects.clear();
}

void EVehicleKindRW::ReleaseResources() {
    // The controller deletes the mast it made (filed among its parts); one handed to it
    // belongs to the scene.
    auto made = std::find(mAttachedObjects.begin(), mAttachedObjects.end(), mMast);
    if (mMast && made != mAttachedObjects.end()) {
        mAttachedObjects.erase(made);
        // The grid must let go of the mast before it is deleted, or it could keep a pointer to
        // freed memory.
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(mMast, false);
        delete mMast;
    }
    mMast = nullptr;
}

// Mode 0 plays "Light_on", any other value "Light_off". A hosting game first passes the mode on
// through the share hook, if one is installed. The lamps and mLightsOn are not changed here; that
// is the work of SetLights.
void EVehicleKindRW::PlayLightAnimation(int mode) {
    if (!mMast) return;
    GameState* game = GameState::Current();
    if (game && game->IsHosting() && mVehicle && GetVehicleShareHooks().mastLightAnimation)
        GetVehicleShareHooks().mastLightAnimation(*game, mVehicle->mID, uint8_t(mode));
    mMast->PlayAnimation(BLString(mode == 0 ? "Light_on" : "Light_off"), false, false, false);
}

void EVehicleKindRW::SetLights(bool on) {
    if (mMast && mVehicle) {
        mVehicle->SetSpecialLights(on);
        mMast->SetSpecialLights(on);
    }
    // Recorded even without a mast, since this flag is what SerializeTo stores.
    mLightsOn = on;
}
