#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include "Game/objects/EObject.h"
#include "Game/objects/prototype.h"
#include "Game/objects/prototypechild.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "net/game/mpeffectevents.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <algorithm>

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

EVehicleKindDekon::~EVehicleKindDekon() {
    if (mSound) ESoundPlayer::StopSample(mSound);
}

bool EVehicleKindDekon::SerializeTo(EArchive& archive) {
    archive.Write(mElapsed);
    archive.Write(mDecontaminating);
    archive.Write(mSound);
    return true;
}

bool EVehicleKindDekon::SerializeFrom(EArchive& archive) {
    if (archive.Read(mElapsed) <= 0 || archive.Read(mDecontaminating) <= 0 || archive.Read(mSound) <= 0)
        return false;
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
    if (mSound == 0) {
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
    // Once the time is up the vehicle lets its passengers out where it stands.
    if (mElapsed > kDuration && !mVehicle->IsMoving()) {
        ReleasePersons();
        mDecontaminating = false;
        if (mSound) ESoundPlayer::StopSample(mSound);
        mSound = 0;
        mVehicle->SetCommandsEnabled(true);
    }
    return true;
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
