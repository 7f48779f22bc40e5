#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include "Game/objects/EObject.h"
#include "Game/objects/prototype.h"
#include "Game/objects/prototypechild.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "audio/helper.h"
#include "net/game/mpeffectevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>

void EVehicleKindLF::SetTarget(const VisVector_cl& point) {
    mTarget = VisVector_cl(point.x, point.y, 0.0f, 1.0f);
    mDropped = false;
    OnTargetSet();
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
    archive.Write(mSound);
    return true;
}

bool EVehicleKindDekon::SerializeFrom(EArchive& archive) {
    // Older games kept nothing of the vehicle's cleaning.
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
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

void EVehicleKindDekon::StartDecontamination() {
    mElapsed = 0.0f;
    mDecontaminating = true;
    if (!mVehicle) return;
    mVehicle->SetCommandsEnabled(false);
    const AHelper* audio = AHelper::GetInstance();
    if (mSound == 0 && !(audio && audio->IsMuted())) {
        const VisVector_cl& at = mVehicle->mPosition;
        mSound = ESoundPlayer::PlaySample3d(BLWString(kDekonSound), at.x, at.y, at.z, true);
    }
}

bool EVehicleKindDekon::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    if (!mDecontaminating) {
        if (mVehicle->GetTransportCount() > 0) ReleasePersons();
        return true;
    }
    GameState* game = GameState::Current();
    mElapsed += game ? game->GetStepTime() : 0.0f;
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
    at.z += 0.6f * (mVehicle->mBoxMax.z - mVehicle->mBoxMin.z);
    float x = 0.0f, y = 0.0f;
    if (!Vision::Game.Project2D(at, x, y)) {
        HideProgress();
        return;
    }
    x *= UIManager::GetScreenScaleX();
    y *= UIManager::GetScreenScaleY();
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
    const bool elapsedChanged = std::fabs(mElapsed - (ref ? ref->mElapsed : 0.0f)) > 0.5f;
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
        EPerson* person = id ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        if (!person || person->HasAction("EActionLeaveCar")) continue;
        for (int kind = 0; kind < 3; ++kind) person->Decontaminate(kind);
        person->PushActionLeaveCar(0, mVehicle, -1, -1);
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
    mLightsOn = false;
    // A second Init makes the mast again instead of leaving the first one behind.
    ReleaseResources();
    if (!mVehicle->mPrototype) return true;
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), "spotlight") != 0) continue;
        if (!child->ResolvePrototype() || !child->mPrototype) continue;
        auto* mast = new EObject(child->mPrototype, false);
        mast->mID = -1;
        mast->mInSceneGrid = false;
        mMountOffset = VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
        mMountRotation = child->mRotation;
        mast->mPosition = mVehicle->mPosition + mVehicle->mRotation * mMountOffset;
        mast->mPosition.w = 1.0f;
        mast->OnAddedToScene();
        if (mast->mEntity) {
            mast->mEntity->SetUserData(mVehicle);
            mast->mEntity->SetUserType(mVehicle->mType);
        }
        mast->SetRotation(mVehicle->mRotation * mMountRotation);
        mAttachedObjects.push_back(mast);
        mMast = mast;
        break;
    }
    return true;
}

bool EVehicleKindRW::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    if (!mMast || !mVehicle) return true;
    VisVector_cl at = mVehicle->mRotation * VisVector_cl(mMountOffset.x, mMountOffset.y, mMountOffset.z);
    at += VisVector_cl(mVehicle->mPosition.x, mVehicle->mPosition.y, mVehicle->mPosition.z);
    at.w = 1.0f;
    mMast->SetTransform(at, mVehicle->mRotation * mMountRotation);
    return true;
}

void EVehicleKindRW::OnDestroyed() {
    ReleaseResources();
    mAttachedObjects.clear();
}

void EVehicleKindRW::ReleaseResources() {
    // The controller deletes the mast it made (filed among its parts); one handed to it
    // belongs to the scene.
    auto made = std::find(mAttachedObjects.begin(), mAttachedObjects.end(), mMast);
    if (mMast && made != mAttachedObjects.end()) {
        mAttachedObjects.erase(made);
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(mMast, false);
        delete mMast;
    }
    mMast = nullptr;
}

void EVehicleKindRW::PlayMastAnimation(int mode) {
    if (!mMast) return;
    GameState* game = GameState::Current();
    if (game && game->IsHosting() && mVehicle)
        game->QueueEventToClients(new MPPlayRwLightAnimationEvent(mVehicle->mID, uint8_t(mode)));
    mMast->PlayAnimation(BLString(mode == 0 ? "Light_on" : "Light_off"), false, false, false);
}

void EVehicleKindRW::SetLightsOn(bool on) {
    if (mMast && mVehicle) {
        mVehicle->SetSpecialLights(on);
        mMast->SetSpecialLights(on);
    }
    mLightsOn = on;
}
