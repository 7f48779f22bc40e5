// The vehicle object: construction, the type code and its controller, seats and
// transport places, the per-step update and the object operations that are not about
// its parts.

#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/vehicleshare.h"

#include "Game/effects/EFireObject.h"
#include "Game/effects/EWaterJet.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EPartAnimation.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/animationcontroller.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/world/screenmask.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <string>

namespace {

int32_t gLivingVehicles = 0;

bool VehicleObjectInGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

// The scene's loading flag: raised while it reads a save game and while it copies an
// actor for the network. What the vehicle had comes with what is read.
bool SceneLoading() {
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopy;
}

// Raised only while the scene copies an actor for the network.
bool SceneCopying() {
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopyFx;
}

void RegisterProfilingElement(const char* name) {
    int id = 1;
    while (VisProfiling_cl::GetElement(id)) ++id;
    VisProfiling_cl::AddElement(id, name, 1, nullptr);
}

bool IsAmbulanceCode(int32_t code) {
    return code == 20 || code == 22 || code == 24 || code == 102;
}

// The statistic a dying patient counts under by its role; null for other roles.
const char* DeathStatistic(int32_t role) {
    switch (role) {
        case EPerson::kRoleCivilian:
        case EPerson::kRoleDrowning: return "Civil deaths";
        case EPerson::kRoleSquad: return "Squad deaths";
        case EPerson::kRoleGangster: return "Gangster deaths";
        case EPerson::kRoleAnimal: return "Animal deaths";
        default: return nullptr;
    }
}

void Resize(std::vector<int32_t>& ids, int32_t& capacity, int32_t count, bool clear) {
    // Counts come from prototype and unit files: a damaged one must not ask for gigabytes.
    const int32_t n = std::clamp(count, 0, EVehicle::kMaxPlaces);
    std::vector<int32_t> next(size_t(n), 0);
    if (!clear)
        for (size_t i = 0; i < next.size() && i < ids.size(); ++i) next[i] = ids[i];
    ids.swap(next);
    capacity = n;
}

int32_t CountTaken(const std::vector<int32_t>& ids) {
    int32_t n = 0;
    for (int32_t id : ids) n += id != 0 ? 1 : 0;
    return n;
}

} // namespace

// ---- construction ---------------------------------------------------------------------

EVehicle::EVehicle(EPrototype* prototype, bool flag) : EGenericObject(kActorVehicle, prototype, flag) {
    SetDefaults();
    InitVehicle();
}

EVehicle::EVehicle(bool flag) : EGenericObject(kActorVehicle, flag) {
    SetDefaults();
    InitVehicle();
}

void EVehicle::SetDefaults() {
    ++gLivingVehicles;
    mLightsOff = true;
    mMayUseWaitingPoints = true;
    mEventId = -1;
    mTransportWreck = false;
    ApplyCatalogueSpeed();
}

EVehicle::~EVehicle() {
    mKind.reset();
    // A network copy shares the identifiers of the real vehicle: its occupants are not its own.
    if (!mConstructFlag && !mIsNetCopy) {
        if (EScene* scene = GetScene()) {
            // The fire object is the scene's: looked up again, since a scene being
            // emptied may have deleted it already.
            Actor* fire = mFireObjectId >= 0 ? scene->FindActor(mFireObjectId) : nullptr;
            if (fire && fire == mFireObject) scene->RemoveActor(fire);
            if (HasEnclosedPerson())
                if (EPerson* person = GetEnclosedPerson()) scene->RemoveActor(person);
            for (std::vector<int32_t>* list : {&mPassengers, &mTransports})
                for (int32_t& id : *list) {
                    if (id == 0) continue;
                    Actor* person = scene->FindPerson(id);
                    id = 0;
                    if (person) scene->RemoveActor(person);
                }
        }
        mEnclosedPersonName = BLWString();
        mObjectFlags &= ~kFlagEnclosedPerson;
    }
    mFireObject = nullptr;
    mDoorAnimations.clear();
    mDoorControllers.clear();
    mOpenSequences.clear();
    mCloseSequences.clear();
    mClosedSequences.clear();
    // The doors', wheels' and superstructure's entities are the vehicle's own: left in the
    // engine they would still be traced and name this vehicle after it is gone.
    for (std::map<int32_t, EChildState>* states : {&mDoorStates, &mWheelStates, &mSuperstructureStates})
        for (auto& [id, state] : *states)
            if (state.mEntity && Vision::Game.IsEntityAlive(state.mEntity)) {
                state.mEntity->SetUserData(nullptr);
                Vision::Game.RemoveEntity(state.mEntity);
                state.mEntity = nullptr;
            }
    mDoorStates.clear();
    mWheelStates.clear();
    mSuperstructureStates.clear();
    mWheelClasses.clear();
    mWagons.clear();
    --gLivingVehicles;
}

int32_t EVehicle::GetLivingCount() {
    return gLivingVehicles;
}

EPrototypeVehicle* EVehicle::VehiclePrototype() const {
    // A plain prototype may carry the vehicle class code; only the typed one has the keys.
    return mPrototype && mPrototype->GetClassCode() == EPrototype::kVehicle
               ? dynamic_cast<EPrototypeVehicle*>(mPrototype)
               : nullptr;
}

void EVehicle::ApplyCatalogueSpeed() {
    EPrototypeVehicle* p = VehiclePrototype();
    if (GameState::Current() && p && p->mTaskType != 0)
        mSpeed = GetUnitCatalogue()->GetVehicleSpeed(p->GetFilePath()) / 9.0f;
    else
        mSpeed = 15.0f;
}

void EVehicle::InitVehicle() {
    EPrototypeVehicle* p = VehiclePrototype();
    if (p) {
        // Counts set before (by a stored form) stay.
        if (mPassengerCapacity == 0) mPassengerCapacity = p->mNumPassengers;
        if (mTransportCapacity == 0) mTransportCapacity = p->mNumTransports;
        mShotResistance = p->mShotResistance;
        mSmokeLevelDuration = p->mSmokeLevelDuration;
    }
    SetPassengerCapacity(mPassengerCapacity, true);
    SetTransportCapacity(mTransportCapacity, true);
    mLightsOff = true;
    mKind.reset(new EVehicleKind(this, 0));
    if (p) SetVehicleType(p->mTaskType);
    SetCommandsEnabled(!IsCivilVehicle());
    mHomePosition = mPosition;
    mHomeRotation = mRotation;
}

// ---- type and controller -------------------------------------------------------------------

int32_t EVehicle::GetVehicleType() const {
    return mKind ? mKind->GetTypeCode() : -1;
}

bool EVehicle::IsCivilVehicle() const {
    return mKind && IsCivilCode(mKind->GetTypeCode());
}

bool EVehicle::IsOcclusionTestable() {
    return !IsCivilVehicle() && !mWreck && mIsSquadUnit && mHealth > 0.1f * mMaxHealth;
}

bool EVehicle::IsHelicopter() const {
    const int32_t t = GetVehicleType();
    return t == 16 || t == 22 || t == 29 || t == 102 || t == 203 || t == 301;
}

bool EVehicle::IsDrone() const {
    const int32_t t = GetVehicleType();
    return t == 303 || t == 411;
}

bool EVehicle::CarriesItsBoat() const {
    const auto* transporter = dynamic_cast<const EVehicleKindTFMB*>(mKind.get());
    return transporter && transporter->IsLoaded();
}

bool EVehicle::IsFreeBridgeLayer() const {
    const auto* layer = dynamic_cast<const EVehicleKindBLF*>(mKind.get());
    return layer && !layer->mInstallPoint && !layer->mBridgeInstalled;
}

bool EVehicle::IsOnGround() const {
    EScene* scene = GetScene();
    const float floor = scene ? scene->GetGrid().GetFloorHeight(mPosition) : GetGroundHeight(mPosition);
    return floor >= mBoxMin.z - 15.0f;
}

void EVehicle::SetVehicleType(int32_t code) {
    if (mKind && mKind->GetTypeCode() == code) return;
    const bool loading = SceneLoading();
    if (!loading) {
        if (code == 0 || (code >= 25 && code <= 28)) {
            SetBlueLights(false);
        } else {
            SetBlueLights(true);
            SetLightsOff(false);
        }
    }
    if (EVehicleKind* kind = EVehicleKind::Create(this, code)) {
        mKind.reset(kind);
        // A vehicle read from a save game gets its controller's parts too (a cannon, a
        // mast); a network copy only keeps values to compare with.
        if (VehicleObjectInGame() && !mIsNetCopy && !SceneCopying()) mKind->Init();
    } else if (mKind) {
        mKind->SetTypeCode(code);
    } else {
        mKind.reset(new EVehicleKind(this, code));
    }
    if (loading) return;
    if (IsCivilCode(code)) {
        SetCommandsEnabled(false);
        return;
    }
    SetCommandsEnabled(true);
    if (mVoiceNumber < 0 && !mIsNetCopy && !SceneCopying()) TakeVoiceNumber();
}

// ---- seats and places ----------------------------------------------------------------------

void EVehicle::SetPassengerCapacity(int32_t count, bool clear) {
    Resize(mPassengers, mPassengerCapacity, count, clear);
}

void EVehicle::SetTransportCapacity(int32_t count, bool clear) {
    Resize(mTransports, mTransportCapacity, count, clear);
}

int32_t EVehicle::GetPassengerCount() const {
    return CountTaken(mPassengers);
}

int32_t EVehicle::GetTransportCount() const {
    return CountTaken(mTransports);
}

int32_t EVehicle::GetPassengerSeat(const EGenericObject* person) const {
    if (!person) return -1;
    for (size_t i = 0; i < mPassengers.size(); ++i)
        if (mPassengers[i] == person->mID) return int32_t(i);
    return -1;
}

bool EVehicle::AddPassenger(EGenericObject* person) {
    if (!person) return false;
    for (int32_t& seat : mPassengers) {
        if (seat != 0) continue;
        seat = person->mID;
        person->Hide();
        if (EPerson* p = AsPerson(person)) p->mTransportVehicleId = mID;
        return true;
    }
    return false;
}

bool EVehicle::RemovePassenger(EGenericObject* person) {
    const int32_t seat = GetPassengerSeat(person);
    if (seat < 0) return false;
    mPassengers[size_t(seat)] = 0;
    person->Show();
    if (EPerson* p = AsPerson(person)) p->mTransportVehicleId = -1;
    return true;
}

bool EVehicle::AddTransport(EGenericObject* person) {
    if (!person) return false;
    for (int32_t& place : mTransports) {
        if (place != 0) continue;
        if (EMission* mission = GetRunningMission()) mission->OnTransportAdded(this, person);
        place = person->mID;
        person->Hide();
        if (EPerson* p = AsPerson(person)) p->mTransportVehicleId = mID;
        return true;
    }
    return false;
}

bool EVehicle::RemoveTransport(EGenericObject* person) {
    if (!person) return false;
    for (int32_t& place : mTransports) {
        if (place != person->mID) continue;
        place = 0;
        person->Show();
        if (EPerson* p = AsPerson(person)) p->mTransportVehicleId = -1;
        return true;
    }
    return false;
}

bool EVehicle::HasHealerPassenger() const {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (int32_t id : mPassengers) {
        auto* person = id != 0 ? AsPerson(scene->FindPerson(id)) : nullptr;
        if (person && person->GetRoleType() == EPerson::kRoleSquad && person->CanHeal()) return true;
    }
    return false;
}

bool EVehicle::HasRescueDogTransport() const {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (int32_t id : mTransports) {
        auto* person = id != 0 ? AsPerson(scene->FindPerson(id)) : nullptr;
        if (person && person->GetRoleType() == EPerson::kRoleSquad && person->HasAnimation("bark"))
            return true;
    }
    return false;
}

EPerson* EVehicle::GetEnclosedPerson() const {
    EScene* scene = GetScene();
    if (!scene || !HasEnclosedPerson()) return nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = AsPerson(n->value);
        if (person && person->GetName().Compare(mEnclosedPersonName.GetText()) == 0) return person;
    }
    return nullptr;
}

void EVehicle::RemoveOccupants(std::vector<int32_t>& ids, bool transported) {
    EScene* scene = GetScene();
    if (!scene) return;
    EMission* mission = GetRunningMission();
    GameState* game = GameState::Current();
    const int32_t code = GetVehicleType();
    for (int32_t& id : ids) {
        if (id == 0 || (transported && id < 0)) continue;
        auto* person = AsPerson(scene->FindPerson(id));
        if (!person) {
            id = 0;
            continue;
        }
        if (transported) {
            const bool hurt = person->mLifeState > EPerson::kHealthy;
            bool dying = false;
            if (game && mission && hurt && person->mLife > 0.0f && IsAmbulanceCode(code) &&
                person->mLife < 0.75f * person->mMaxLife) {
                dying = true;
                if (const char* name = DeathStatistic(person->GetRoleType())) mission->AddStatistic(name, 1);
            }
            if (game && GameState::IsServerSide() && code != 28) {
                const bool gangster = person->GetRoleType() == EPerson::kRoleGangster;
                int counter = -1;
                if (dying || person->mLifeState == EPerson::kDead)
                    counter = gangster ? 7 : 3;
                else if (hurt)
                    counter = gangster ? 6 : 2;
                else if (gangster)
                    counter = 6;
                if (counter >= 0) game->AddPlayerCounter(mOwnerPlayer, counter);
            }
        }
        person->RemoveAttachedObjects();
        id = 0;
        scene->RemoveActor(person);
    }
}

void EVehicle::RemoveAttachedObjects() {
    RemoveOccupants(mPassengers, false);
    RemoveOccupants(mTransports, true);
    EGenericObject::RemoveAttachedObjects();
}

// ---- scene entry, update -------------------------------------------------------------------

void EVehicle::OnAddedToScene() {
    EGenericObject::OnAddedToScene();
    EScene* scene = GetScene();
    if (!scene || !VehicleObjectInGame() || SceneLoading() || SceneCopying() || mConstructFlag) return;
    if (GameState::IsClient()) {
        // The host's fire of the vehicle comes to a client as an actor of its own; the
        // client still counts the identifier the host gave it, or the fire points of the
        // objects both sides make next (a town's, as it loads) are numbered apart.
        scene->TakeAutomaticId(true);
        return;
    }
    mFireObject = scene->CreateFireObject(true);
    mFireObjectId = mFireObject ? mFireObject->mID : -1;
    if (!mFireObject) return;
    // The vehicle carries its own fire and receives the heat it gets.
    mFireObject->mParent = this;
    mFireObject->mLinkedUnit = this;
    EPrototypeVehicle* p = VehiclePrototype();
    mFireObject->SetMaterial(p && !p->mMaterial.IsEmpty() ? p->mMaterial.GetText() : "Standard");
    mFireObject->SetTransform(mPosition, mRotation);
    mFireObject->SetInnerRadius(0.0f);
}

void EVehicle::FitFireObject() {
    // The inner radius stays 0 from the scene entry until the vehicle's size is known.
    if (!mFireObject || mConstructFlag || mFireObject->mInnerRadius != 0.0f) return;
    // Of no size yet and shrunk to nothing already: filing the fire object in the grid
    // again at every step would change nothing.
    if (mRadius <= 0.0f && mFireObject->mOuterRadius == 0.0f) return;
    mFireObject->SetOuterRadius(mRadius * 3.2f);
    mFireObject->SetInnerRadius(mRadius * 0.9f);
}

bool EVehicle::Update() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterProfilingElement("Vehicle update");
    }
    if (EGenericObject::Update()) return true;
    UpdateTrain();
    FitFireObject();
    UpdateSmoke();
    UpdateBrakeLights();
    UpdateHazardLights();
    if (mWreck) return false;
    UpdateRepair();
    if (!mHidden && mKind) mKind->Update();
    ApplyPendingDamage();
    UpdateSirenSound();
    if (IsHistoricTLF() && mHistoricLost && !mAnimController.IsPlaying())
        if (EMission* mission = GetRunningMission()) mission->OnVehicleWrecked(this);
    return false;
}

bool EVehicle::UpdateOnClient() {
    if (EGenericObject::UpdateOnClient()) return true;
    UpdateTrain();
    // The host's step counts the bar down in the fire evaluation of every object; a client
    // evaluates no fire, so the vehicle counts its own bar once a step here.
    if (mBarCountdown > 0) --mBarCountdown;
    UpdateSmoke();
    if (mWreck) return false;
    if (!mHidden && mKind) mKind->UpdateOnClient();
    UpdateSirenSound();
    return false;
}

void EVehicle::OnSaveGameLoaded() {
    if (mKind) mKind->OnLoaded();
}

void EVehicle::InterpolateNetState() {
    EGenericObject::InterpolateNetState();
    if (mKind) mKind->InterpolateNetState();
}

// ---- visibility ----------------------------------------------------------------------------

void EVehicle::SetPartsVisible(bool visible) {
    auto apply = [visible](std::map<int32_t, EChildState>& states) {
        for (auto& [id, state] : states)
            if (state.mEntity) {
                state.mEntity->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
                state.mEntity->SetTraceAccuracy(visible ? 7 : 0);
            }
    };
    apply(mDoorStates);
    apply(mWheelStates);
    if (EScene::IsEditorRunning()) {
        apply(mSuperstructureStates);
    } else if (mKind) {
        for (EGenericObject* object : mKind->mAttachedObjects)
            if (object && object->mEntity) {
                object->mEntity->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
                object->mEntity->SetTraceAccuracy(visible ? 7 : 0);
            }
    }
}

void EVehicle::Hide() {
    if (mHidden) return;
    EGenericObject::Hide();
    SetPartsVisible(false);
}

void EVehicle::Show() {
    if (!mHidden) return;
    EGenericObject::Show();
    SetPartsVisible(true);
}

// A vehicle read from a save already says it is hidden, so the hide that stops at that
// flag would leave it in the world: the vanish takes it out whatever the flag says.
void EVehicle::Vanish() {
    EGenericObject::Vanish();
    SetPartsVisible(false);
}

// ---- physics, fire, lights -----------------------------------------------------------------

void EVehicle::UpdateFromPhysics() {
    if (!mPhysicsActive) return;
    EGenericObject::UpdateFromPhysics();
    if (mPhysicsSettled) DisablePhysics();
}

void EVehicle::EnablePhysics() {
    if (GameState::IsMultiplayer() && q4_mp_nophysics.GetBool()) return;
    EGenericObject::EnablePhysics();
}

VisBoundingBox_cl EVehicle::LocalBox() const {
    if (mEntity) {
        const VisBoundingBox_cl box = mEntity->GetLocalBoundingBox();
        if (box.IsValid()) return box;
    }
    const VisVector_cl at(mPosition.x, mPosition.y, mPosition.z);
    return VisBoundingBox_cl(mBoxMin - at, mBoxMax - at);
}

bool EVehicle::IsAnyFireChildBurning() {
    return mDefective || EGenericObject::IsAnyFireChildBurning();
}

float EVehicle::GetMaxFireLevel() {
    if (!mFireObject || !mFireObject->IsBurning() || mMaxHealth <= 0.0f) return 0.0f;
    return 1.0f - mHealth / mMaxHealth;
}

void EVehicle::RefreshLights(bool force) {
    EGenericObject::RefreshLights(force);
    if (mKind)
        for (EGenericObject* object : mKind->mAttachedObjects)
            if (object) object->RefreshLights(force);
}

void EVehicle::AdvanceWaterJets() {
    // The jets of the water cannons run their shader's time on.
    auto* cannon = dynamic_cast<EVehicleKindCannon*>(mKind.get());
    if (!cannon) return;
    const int32_t code = GetVehicleType();
    if (code == 6 || code == 8 || code == 10 || code == 11 || code == 30)
        if (EWaterJet* jet = cannon->GetWaterJet()) jet->AdvanceTime();
}

void EVehicle::SetCannonEnabled(bool on) {
    const int32_t code = GetVehicleType();
    if (code == 6) {
        if (auto* ladder = dynamic_cast<EVehicleKindDLK*>(mKind.get())) ladder->mCannonOn = on;
    } else if (EVehicleKindCannon::IsCannonCode(code)) {
        if (auto* cannon = dynamic_cast<EVehicleKindCannon*>(mKind.get())) cannon->SetAutoFire(on);
    }
}

float EVehicle::GetSpeed() {
    float speed = mKind ? mKind->GetSpeed() : mSpeed;
    const int32_t code = GetVehicleType();
    if (code == 10 || code == 12) {
        EScene* scene = GetScene();
        VisVector_cl heading = mRotation.GetColumn(0);
        if (mReversing) heading = heading * -1.0f;
        if (scene) speed *= scene->GetStreamFactor(heading);
    }
    return speed;
}

// ---- paths and prototype ---------------------------------------------------------------------

// The direction passes through as it came: a vehicle sent forwards drives towards the
// path's last node, as every other object does.
void EVehicle::SetPathByNameW(const char16_t* name, bool forward, float speed) {
    EScene* scene = GetScene();
    SetPath(scene && name ? dynamic_cast<EPath*>(scene->FindPathByNameW(name)) : nullptr, forward, speed,
            false);
}

void EVehicle::SetPathByName(const char* name, bool forward, float speed) {
    EScene* scene = GetScene();
    SetPath(scene && name ? dynamic_cast<EPath*>(scene->FindPathByNameA(name)) : nullptr, forward, speed,
            false);
}

void EVehicle::SetPath(EPath* path, bool forward, float speed, bool clear) {
    if (mWreck && path) return;
    EGenericObject::SetPath(path, forward, speed, clear);
    if (path) SetLightsOff(false);
}

void EVehicle::ChangePrototype(const char16_t* path) {
    EGenericObject::ChangePrototype(path);
    mDoorAnimations.clear();
    if (EPrototypeVehicle* p = VehiclePrototype()) SetVehicleType(p->mTaskType);
    if (!IsCivilVehicle()) SetCommandsEnabled(true);
    ApplyCatalogueSpeed();
}

bool EVehicle::IsQueuedOnPath(const EPath* path) const {
    // Cars (0) and taxis (25) queue; the other kinds pass.
    const int code = GetVehicleType();
    return mPath == path && !mKinematic && mPhysicsSettled && !AreLightsOff() && (code == 0 || code == 25);
}

// The scene's typed view of an actor of this kind, beside the class it names.
EVehicle* Actor::AsVehicle(Actor* actor) {
    return actor && actor->mType == kActorVehicle ? static_cast<EVehicle*>(actor) : nullptr;
}

EVehicleShareHooks& GetVehicleShareHooks() {
    static EVehicleShareHooks hooks;
    return hooks;
}

BLWString LoadedModelName(const BLWString& model, bool loaded) {
    const int length = model.GetLength();
    if (length <= 6) return model;
    std::u16string name(model.View().substr(0, size_t(length - 6)));
    if (loaded) name += u'2';
    return BLWString(std::u16string_view(name));
}
