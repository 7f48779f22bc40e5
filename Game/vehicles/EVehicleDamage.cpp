// A vehicle's damage: health under shots, direct damage and fire; below 11 % the vehicle
// turns defective and smokes; water brings the smoke down; at smoke level 10 it explodes,
// jumps and burns out into a wreck that takes its remaining occupants with it.

#include "Game/vehicles/EVehicle.h"

#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EPartAnimation.h"
#include "Game/objects/infopanel.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/animationcontroller.h"
#include "Game/scene/material.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/world/forcefield.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>
#include <cstdio>

namespace {

// Hits enter through ApplyEffect: direct damage reaches ChangeHealth at once, shots wait in
// mPendingDamage for ApplyPendingDamage, and heat goes to the fire object. ChangeHealth hands a
// badly damaged vehicle to SetDefective, which takes it out of the player's hands, sends its
// occupants out and starts the smoke. From then on mSmokeLevel decides: UpdateSmoke raises it,
// water lowers it, and at 10 Explode is asked for. Explode swaps the model for a wreck, removes
// whoever is still inside and starts the hop that UpdateJump plays out before the fire is lit.
// mWreck marks the end state, and ChangeHealth, Explode and MakeWreck return at once when it is
// set. The historic engine breaks down with a camera move instead of smoke.
constexpr const char* kDefaultWreck = "mod:Models/Objects/Wrecks/wreck01.MODEL";
constexpr uint32_t kFlagWreck = 0x10;
constexpr uint32_t kFlagsDroppedOnDefect = 0xff0000;
// ChangeHealth returns at once for this type code, so neither shots nor direct damage lower its
// health.
constexpr int32_t kFireDrone = 411;
// The type whose attached objects carry hoses; SetDefective and BecomeWreck take those hoses out
// of the scene.
constexpr int32_t kDamageHoseConnectorVehicle = 200;

bool VehicleDamageInGame() {
    return Game::Current() && !EScene::IsEditorRunning();
}

// Without a running game the step is 0, so smoke, countdown and water all stand still instead of
// failing.
float StepTime() {
    Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.0f;
}

float RandomUnit() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

// The active map boundary: the inner polygon, or the outer one while the inner has fewer
// than three points; null when that has no points either (nothing is restricted).
const EPolygon* ActiveBoundary(const EScene* scene) {
    if (!scene) return nullptr;
    const EPolygon* boundary = scene->mMapInnerBoundaries.get();
    if (!boundary || boundary->GetPointCount() < 3) boundary = scene->mMapOuterBoundaries.get();
    return boundary && boundary->GetPointCount() > 0 ? boundary : nullptr;
}

// Everything but heat counts only inside the active boundary.
bool OutsideActiveBoundary(const EScene* scene, const VisVector_cl& at) {
    const EPolygon* boundary = ActiveBoundary(scene);
    // With no usable boundary the whole map counts as inside.
    return boundary && !boundary->ContainsPoint(at.x, at.y);
}

UIMouseCursor* Cursor() {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->GetCursor() : nullptr;
}

// The mission statistics a person lost with a vehicle counts under, by role.
void CountLost(EMission* mission, const EPerson& person, bool dead) {
    if (!mission) return;
    switch (person.GetRoleType()) {
        case EPerson::kRoleSquad: mission->AddStatistic(dead ? "Squad deaths" : "Squad injuries", 1); break;
        case EPerson::kRoleGangster:
            mission->AddStatistic(dead ? "Gangster deaths" : "Gangster injuries", 1);
            break;
        case EPerson::kRoleAnimal:
            mission->AddStatistic(dead ? "Animal deaths" : "Animal injuries", 1);
            // Animals return here, so they never enter the person totals added after the switch.
            return;
        default: mission->AddStatistic(dead ? "Civil deaths" : "Civil injuries", 1); break;
    }
    mission->AddStatistic(dead ? "Person deaths" : "Person injuries", 1);
}

} // namespace

// ---- damage ------------------------------------------------------------------------------

void EVehicle::ApplyEffect(int kind, float amount, Actor* source) {
    EScene* scene = GetScene();
    // Kinds 3, 7 and 8 work beyond the boundary too; any other kind is dropped there before the
    // mission hears of it.
    if (kind != 3 && kind != 7 && kind != 8 && OutsideActiveBoundary(scene, mPosition)) return;

    // A fire's heat comes from a fire object, which is an actor but no game object: it is
    // no attacker.
    auto* attacker = source && source->GetType() != 0 ? dynamic_cast<EGenericObject*>(source) : nullptr;
    // The mission is told before armour and type are looked at, so it also hears of hits that do
    // no damage.
    if (EMission* mission = GetRunningMission()) mission->OnVehicleHit(this, attacker, kind);

    if (amount < 0.0f && IsBurning()) mBarCountdown = 10;

    switch (kind) {
        case 1:
            // Direct damage skips the shot resistance and passes a helicopter by while it is in
            // the air. Cause 1 is what lets ChangeHealth watch over the historic engine.
            if (!IsHelicopter() || IsOnGround()) ChangeHealth(amount, 1);
            break;
        case 2:
        case 10:
            if (kind == 10) mRemoveAfterExplosion = true;
            // The resistance is taken off each shot, not off the sum. With a resistance of 30, a
            // shot of 50 adds 20, while two shots of 25 add nothing. The sum is applied in one go
            // by ApplyPendingDamage.
            if (amount - mShotResistance > 0.0f) mPendingDamage += amount - mShotResistance;
            break;
        case 3:
        case 7:
            if (mFireObject) mFireObject->AddHeat(amount, StepTime(), nullptr);
            break;
        case 4: {
            // SetPath below clears mPath, so a second hit on a car already halted ends here and
            // doesn't queue the path twice.
            if (!IsCivilVehicle() || !mPath) break;
            // The halted car waits, then takes up its path where it left it.
            EPath* path = mPath;
            const BLString name = path->GetNarrowName();
            if (!IsCurrentAction("EActionWait")) PushActionWait(kPushInterrupt, 5.0f);
            // Name, speed and direction have to be read before SetPath, which drops the path and
            // hands in a speed of 0.
            PushActionUsePath(kPushAppend, name.GetText(), mPathSpeed, mPathForward);
            mNodTime = 3.0f;
            SetPath(nullptr, true, 0.0f, false);
            break;
        }
        default: break;
    }
}

// Positive amounts damage; negative ones are water and act on the smoke, never on the health. For
// water the size of the amount doesn't matter, only its sign: the step time and GetFireSteps set
// how much the level falls. Zero does nothing.
void EVehicle::ChangeHealth(float amount, int cause) {
    if (mWreck || GetVehicleType() == kFireDrone) return;
    if (amount <= 0.0f) {
        if (!mSmoking || amount >= 0.0f) return;
        // Water on the smoke: the step's own growth and a sixth more are taken away.
        const float dt = StepTime();
        const float steps = float(GetFireSteps());
        mSmokeLevel -= dt * steps / mSmokeLevelDuration + dt * steps * 0.166f;
        if (mSmokeLevel < 0.0f) {
            // The smoke is out: the vehicle is no longer defective, but its health stays at 0
            // until UpdateRepair raises it.
            if (EMission* mission = GetRunningMission()) mission->MayBeDestroyed(this);
            mDefective = false;
            StopSmoke();
            mHealth = 0.0f;
        }
        return;
    }
    // Once it smokes, further damage changes nothing; only the smoke level counts from here.
    if (mSmoking || mIgnoreDamage) return;
    mHealth -= amount;
    // With a maximum of 1000 the vehicle turns defective below 110. SetDefective then sets the
    // health to 0, so the remaining tenth is never seen.
    if (mHealth < 0.11f * mMaxHealth) SetDefective(true);
    mHealth = std::max(mHealth, 0.0f);
    if (EMission* mission = GetRunningMission()) mission->OnVehicleDamaged(this);
    if (IsHistoricTLF()) {
        // Damage of any other cause restarts the watch, so the delay has to be filled by cause 1
        // alone.
        if (cause == 1)
            WatchEndangered(amount);
        else
            mEndangeredStart = 0.0f;
    }
}

// Runs once per update and puts all shots since the last one through ChangeHealth as a single
// amount with cause 0.
void EVehicle::ApplyPendingDamage() {
    if (mPendingDamage <= 0.0f) return;
    ChangeHealth(mPendingDamage, 0);
    mPendingDamage = 0.0f;
    // The vehicle survived, so a later explosion from another cause must not delete its wreck.
    if (mHealth > 0.0f) mRemoveAfterExplosion = false;
}

void EVehicle::SetDefective(bool on) {
    // The test is against mSmoking, not mDefective. The historic engine gets no smoke below, so a
    // later hit passes this line again, and that is how the mHistoricLost branch at the end is
    // reached.
    if (on == mSmoking) return;
    mDefective = on;
    if (!on) {
        StopSmoke();
        return;
    }
    if (!IsHistoricTLF()) StartSmoke();
    EScene* scene = GetScene();
    if (GetVehicleType() == kDamageHoseConnectorVehicle && scene && mKind)
        for (EGenericObject* connector : mKind->mAttachedObjects)
            if (connector && connector->mHoseConnected >= 1 && connector->mHose)
                scene->RemoveHose(connector->mHose->GetID());
    Game* game = Game::Current();
    // Must come before the commands are switched off below: mCommandsEnabled is what keeps the
    // same loss from being counted again.
    if (game && Game::IsServerSide() && mCommandsEnabled && !IsCivilVehicle())
        game->AddPlayerCounter(mOwnerPlayer, 18);

    SetCommandsEnabled(false);
    RemoveAllCommands();
    ClearActions();
    RemoveFlags(kFlagsDroppedOnDefect);
    mHealth = 0.0f;
    if (mPath) SetPath(nullptr, true, 0.0f, false);

    // Getting out is decided on the server side; a client doesn't push these actions itself.
    if (!Game::IsClient() && scene) {
        for (std::vector<int32_t>* list : {&mPassengers, &mTransports}) {
            // Pushes may change the lists: work from a copy of the identifiers.
            const std::vector<int32_t> ids = *list;
            for (int32_t id : ids) {
                auto* person = id != 0 ? AsPerson(scene->FindPerson(id)) : nullptr;
                // Persons moved by physics or busy with an action that can't be interrupted stay
                // inside. If the vehicle explodes, CountOccupantsLost finds them still in the
                // lists.
                if (!person || person->mPhysicsActive) continue;
                EActionList* actions = person->GetActionList();
                if (actions && !actions->IsEmpty() && !actions->GetFirst()->mInterruptible) continue;
                person->PushActionLeaveCar(kPushInterrupt, this, -1, -1);
            }
        }
    }
    SetAllLightsOff();

    if (IsHistoricTLF()) {
        if (!mHistoricBreakdown) {
            StartHistoricBreakdown();
            if (mKind) mKind->Disable();
        } else if (mHistoricLost) {
            // The engine is finally lost: the cursor that StartHistoricBreakdown locked and hid is
            // given back to the player.
            RemoveAllCommands();
            ClearActions();
            if (UIMouseCursor* cursor = Cursor()) {
                cursor->Show();
                cursor->UnlockPosition();
            }
        }
    }
}

// ---- smoke ---------------------------------------------------------------------------------

VisVector_cl EVehicle::SmokePosition() const {
    // The point lies ahead of the centre along the vehicle's own x axis, at the height of the
    // box's top. A box 500 long puts it 200 units forward. The height is set from mPosition
    // afterwards, so a tilt of the vehicle doesn't shift it.
    const VisBoundingBox_cl box = LocalBox();
    const float length = box.m_vMax.x - box.m_vMin.x;
    VisVector_cl at = mPosition + mRotation.GetColumn(0) * (0.4f * length);
    at.z = mPosition.z + box.m_vMax.z;
    return at;
}

void EVehicle::StartSmoke() {
    if (mSmoking) return;
    BLString name;
    // A name from the mission wins; otherwise a vehicle whose smoke level rises quickly gets the
    // first effect and a slow one the second.
    if (EMission* mission = GetRunningMission()) name = mission->GetWreckEffectName(this);
    if (name.IsEmpty()) name = mSmokeLevelDuration <= 1.7f ? "carburns01" : "SmokeAccidentCar";
    mSmokeEffectName = name;
    mSmokeLayerRates.clear();
    // The layers' own birth rates are kept, since UpdateSmokeEffect overwrites them and must scale
    // from the original values each time.
    mSmokeEffect = ParticleManager::Instance().CreateEffect(name);
    if (mSmokeEffect) {
        for (int i = 0; i < mSmokeEffect->GetLayerCount(); ++i)
            if (ParticleLayer* layer = mSmokeEffect->GetLayer(i))
                mSmokeLayerRates.push_back(layer->GetSettings().mBirthRate);
        mSmokeEffect->SetPosition(SmokePosition());
        mSmokeEffect->SetOrientation(mRotation);
    }
    mSmokeLevel = 0.0f;
    mHealth = 0.0f;
    // Set even when no effect could be created: the level must climb towards the explosion with or
    // without visible smoke.
    mSmoking = true;
    mDarken = 1.0f;
    RefreshShaderEffects();
}

void EVehicle::StopSmoke() {
    // Callers needn't check first. BecomeWreck stops the smoke during Explode, and the second call
    // in UpdateSmoke then ends here.
    if (!mSmoking) return;
    // The manager may be gone already while the game shuts down, and Instance must not be asked
    // for then.
    if (mSmokeEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mSmokeEffect);
    mSmokeEffect = nullptr;
    mSmokeLevel = 0.0f;
    mSmoking = false;
    // Put out, repaired or blown up: nothing is left to count down.
    mExplosionCountdown = -1.0f;
    RefreshShaderEffects();
}

// Moves the smoke along with the vehicle and thickens it with the level: a layer with a rate of 40
// emits 20 at level 5 and nothing at level 0.
void EVehicle::UpdateSmokeEffect() {
    if (!mSmokeEffect) return;
    mSmokeEffect->SetPosition(SmokePosition());
    mSmokeEffect->SetOrientation(mRotation);
    const int count = std::min(mSmokeEffect->GetLayerCount(), int(mSmokeLayerRates.size()));
    for (int i = 0; i < count; ++i)
        if (ParticleLayer* layer = mSmokeEffect->GetLayer(i))
            layer->SetBirthRate(mSmokeLayerRates[size_t(i)] * mSmokeLevel * 0.1f);
}

void EVehicle::UpdateSmoke() {
    if (!mSmoking) return;
    // The level gains 1 in mSmokeLevelDuration seconds. With a duration of 1.7 an untouched
    // vehicle goes from 0 to 10 in 17 seconds.
    mSmokeLevel += StepTime() / mSmokeLevelDuration;
    // A sabotaged vehicle blows up when its countdown runs out, however little it smokes.
    if (mExplosionCountdown > 0.0f) {
        // Only a positive countdown runs; the -1 set by StopSmoke means none. Once it has passed 0
        // this block is skipped, and the level it raised to 10 carries the explosion.
        mExplosionCountdown -= StepTime();
        if (mExplosionCountdown <= 0.0f) mSmokeLevel = std::max(mSmokeLevel, 10.0f);
    }
    if (s_debug.GetBool()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", double(mSmokeLevel));
        Vision::Game.DrawMessage3D(text, mPosition + VisVector_cl(0, 0, 150));
    }
    if (mSmokeLevel < 10.0f) {
        UpdateSmokeEffect();
        return;
    }
    if (!Explode()) {
        // Refused: asked again next step, the level held at its top.
        mSmokeLevel = 10.0f;
        return;
    }
    mHealth = 0.0f;
    StopSmoke();
    SetCommandsEnabled(false);
    if (!mRemoveAfterExplosion) return;
    mRemoveAfterExplosion = false;
    EActionList* actions = GetActionList();
    // An uninterruptible action keeps the wreck in place; otherwise it waits 1.5 seconds and then
    // deletes itself.
    if (actions && !actions->IsEmpty() && !actions->GetFirst()->mInterruptible) return;
    PushActionWait(kPushInterrupt, 1.5f);
    PushActionDeleteOwner(kPushAppend);
}

// ---- repair --------------------------------------------------------------------------------

void EVehicle::UpdateRepair() {
    if (!mRepairing) return;
    // Added per step, whatever the step's length. With a maximum of 1000 and a start at 0, the
    // 41st step reaches 102.5, passes the tenth and takes the darkening away. The test on mDarken
    // keeps the shaders from being refreshed again on every later step.
    mHealth += 2.5f;
    if (mHealth > 0.1f * mMaxHealth && mDarken != 0.0f) {
        mDarken = 0.0f;
        RefreshShaderEffects();
    }
}

// ---- explosion and wrecks ------------------------------------------------------------------

void EVehicle::LoadWreckModel() {
    // The file stays empty when the prototype names no wreck or the wreck's prototype isn't found;
    // the default model is then used directly.
    BLWString file;
    if (EPrototypeVehicle* p = VehiclePrototype(); p && !p->mWreck.IsEmpty())
        if (EPrototypeManager* manager = EPrototypeManager::GetInstance())
            if (EPrototype* wreck = manager->GetPrototype(p->mWreck)) file = wreck->mModelName;
    auto make = [this](const BLString& name) {
        VisBaseEntity_cl* entity = CreateEngineEntity(0, mPosition, name.GetText(), nullptr);
        if (entity && (!entity->GetMesh() || entity->GetMesh()->GetNumOfVertices() == 0) &&
            name.Compare(kDefaultWreck) != 0) {
            // The wreck prototype's model cannot be shown: the plain wreck stands in.
            Vision::Game.RemoveEntity(entity);
            entity = nullptr;
        }
        return entity;
    };
    mAnimController.Reset();
    if (mEntity) {
        Vision::Game.RemoveEntity(mEntity);
        mEntity = nullptr;
    }
    VisBaseEntity_cl* entity = file.IsEmpty() ? nullptr : make(file.ToNarrow());
    if (!entity) entity = make(BLString(kDefaultWreck));
    mEntity = entity;
    // Without any model the vehicle is still a wreck; UpdateJump therefore tests mEntity before it
    // moves anything.
    if (!mEntity) return;
    if (q4_novistest.GetBool()) mEntity->SetExcludeFromVisTest(true);
    InitPhysXEntity(mEntity);
    mEntity->SetPosition(VisVector_cl(mPosition.x, mPosition.y, mPosition.z));
    mEntity->SetRotationMatrix(mRotation);
    // The new entity has to name its vehicle again, as the link went away with the old one.
    mEntity->SetUserData(this);
    mEntity->SetUserType(mType);
    mEntity->SetVisibleBitmask(1);
    mEntity->SetTraceAccuracy(7);
}

// Doors and wheels belong to the old model and would stay standing around the wreck. Their
// entities are removed from the engine before the maps are cleared, since the maps hold the
// pointers needed for it.
void EVehicle::FreeWreckParts() {
    DestroyChildModels();
    mDoorAnimations.clear();
    mDoorControllers.clear();
    mOpenSequences.clear();
    mCloseSequences.clear();
    mClosedSequences.clear();
    for (auto* states : {&mDoorStates, &mWheelStates}) {
        for (auto& [id, state] : *states)
            if (state.mEntity) Vision::Game.RemoveEntity(state.mEntity);
        states->clear();
    }
    mWheelClasses.clear();
    // In the editor the superstructure is held in these states; in the game it consists of the
    // objects attached to mKind.
    if (EScene::IsEditorRunning()) {
        for (auto& [id, state] : mSuperstructureStates)
            if (state.mEntity) Vision::Game.RemoveEntity(state.mEntity);
        mSuperstructureStates.clear();
    }
}

void EVehicle::LeaveScorchMark() {
    EScene* scene = GetScene();
    // Only prototypes that ask for a dirt spot leave one. It grows with the vehicle: a radius of
    // 200 gives a mark of 280. The scene owns it afterwards.
    if (!scene || !mPrototype || !mPrototype->mDirtSpot) return;
    auto spot = std::make_unique<EDirtSpot>();
    spot->Init(this, mPosition, mRadius * 1.4f, 180.0f);
    scene->mDirtspots.push_back(std::move(spot));
}

// Empties both lists and the enclosed person's place, and removes these persons from the scene.
// With hooks set the mission is told of each loss; without them only the statistics change.
void EVehicle::CountOccupantsLost(bool hooks) {
    EScene* scene = GetScene();
    if (!scene) return;
    EMission* mission = GetRunningMission();
    Game* game = Game::Current();
    bool sendHome = false;
    auto lose = [&](EPerson* person) {
        // A healthy person counts as injured and as dead, one already injured only as dead, and
        // one already dead not at all.
        if (person->mLifeState == EPerson::kHealthy) {
            if (hooks && mission) mission->OnPersonInjured(person);
            CountLost(mission, *person, false);
            // The last gangster burnt in a civil car ends the chase.
            if (hooks && mission && game && !Game::IsMultiplayer() && !game->IsFreeplay() &&
                IsCivilVehicle() && person->GetRoleType() == EPerson::kRoleGangster &&
                mission->GetStatistic("Gangsters NotInCar") <= 1)
                sendHome = true;
        }
        if (person->mLifeState != EPerson::kDead) {
            if (hooks && mission) mission->OnPersonDied(person);
            CountLost(mission, *person, true);
        }
    };
    for (std::vector<int32_t>* list : {&mTransports, &mPassengers})
        for (int32_t& id : *list) {
            if (id == 0) continue;
            auto* person = AsPerson(scene->FindPerson(id));
            // The place is cleared before the person is removed, so the list never names an actor
            // that is gone.
            id = 0;
            if (!person) continue;
            lose(person);
            person->RemoveAttachedObjects();
            scene->RemoveActor(person);
        }
    if (HasEnclosedPerson())
        if (EPerson* person = GetEnclosedPerson()) {
            lose(person);
            scene->RemoveActor(person);
        }
    mEnclosedPersonName = BLWString();
    RemoveFlags(kFlagEnclosedPerson);
    // Held back until this vehicle's lists are empty, so that it no longer counts as loaded
    // itself.
    if (sendHome && mission) mission->SendLoadedVehiclesHome(1);
}

void EVehicle::BecomeWreck(bool client) {
    // Set first, so that anything called from here on that leads back to Explode or ChangeHealth
    // on this vehicle returns at once.
    mWreck = true;
    DestroyLights();
    EScene* scene = GetScene();
    if (!client && GetVehicleType() == kDamageHoseConnectorVehicle && scene && mKind)
        for (EGenericObject* connector : mKind->mAttachedObjects)
            if (connector && connector->mHose) scene->RemoveHose(connector->mHose->GetID());
    mHealth = 0.0f;
    StopSmoke();
    if (mKind) {
        if (client)
            mKind->OnDestroyedOnClient();
        else
            mKind->OnDestroyed();
    }
}

// Returns false only when refused, because the vehicle is a wreck already or the mission forbids
// it; UpdateSmoke then holds the level and asks again.
bool EVehicle::Explode() {
    EMission* mission = GetRunningMission();
    if (mWreck || (mission && !mission->MayExplode(this))) return false;
    Game* game = Game::Current();
    if (Game::IsClient()) return ExplodeOnClient();
    if (game && game->IsHosting()) game->QueueEventToClients(new MPExplodeVehicleEvent(mID));

    if (mission) mission->OnVehicleWrecked(this);
    GiveBackVoiceNumber();
    if (game) game->DeselectObject(this);
    DeselectAll();
    ClearInfoPanelFor(this);

    // Asked while the vehicle still has its old model; the camera shake at the end depends on it.
    const bool inView = IsInCameraView();
    BecomeWreck(false);

    mExplosionEffectName = mPrototype ? mPrototype->GetExplosionEffectName().ToNarrow() : BLString();
    if (mExplosionEffectName.IsEmpty()) mExplosionEffectName = "explosioncar01";
    mExplosionEffect = ParticleManager::Instance().CreateEffect(mExplosionEffectName);
    if (mExplosionEffect) {
        mExplosionEffect->SetPosition(
            VisVector_cl(mPosition.x, mPosition.y, mPosition.z + LocalBox().m_vMax.z));
        mExplosionEffect->SetOrientation(mRotation);
    }

    // From here LocalBox measures the wreck. The effect above was placed by the old model's
    // height, while the blast below starts from the wreck's underside.
    LoadWreckModel();
    AddFlags(kFlagWreck);
    // Burn state first, refresh second: the refresh is what brings the new state to the wreck's
    // look.
    mBurnState = kBurnFull;
    RefreshShaderEffects();
    FreeWreckParts();

    CountOccupantsLost(true);

    SetCommandsEnabled(false);
    ClearActions();
    SetPath(nullptr, true, 0.0f, false);
    SetMoving(false);
    mKinematic = false;

    LeaveScorchMark();
    if (VehicleDamageInGame() && mMayUseWaitingPoints) GetOrCreateWaitingPoint();

    // The height UpdateJump adds its hop to and sets the model back on when it lands.
    mJumpBaseZ = mPosition.z;
    mJumpTime = 0.0f;
    mJumping = true;
    mDefective = false;
    SetTransformAndPlace(mPosition, mRotation);

    // The blast: the fire material's push, once, on the vehicles and persons around.
    EForceField blast;
    blast.mPosition = VisVector_cl(mPosition.x, mPosition.y, mPosition.z + LocalBox().m_vMin.z);
    const EMaterial* material = mFireObject ? mFireObject->GetMaterial() : nullptr;
    // Without a fire object or material, force and radius are 0 and the blast pushes nobody.
    blast.mForce = material ? material->mForce : 0.0f;
    blast.mRadius = material ? material->mForceRadius : 0.0f;
    blast.mForceFactor = 1.0f;
    blast.mForceType = 2;
    blast.mDuration = 1;
    blast.mType = 1;
    ApplyForceField(&blast);

    char sound[64];
    std::snprintf(sound, sizeof sound, "mod:Audio/FX/destruction/explosion0%i.wav",
                  1 + int(RandomUnit() * 3.0f));
    ESoundPlayer::PlaySample3dAt(BLString(sound).ToWide(), mPosition);

    if (inView && mission)
        if (ECutscene* cutscene = mission->GetCutscene()) {
            const float duration = 1.0f + RandomUnit();
            // Shakes for 1 to 2 seconds with a strength between 20 and 40; a random value of 0.75
            // gives 35.
            const float strength = 30.0f + 10.0f * (2.0f * RandomUnit() - 1.0f);
            cutscene->StartCameraShake(duration, strength, false);
        }

    if (EScene* scene = GetScene(); scene && mAttachedToId > 0)
        if (EGenericObject* parent = scene->FindObject(mAttachedToId)) parent->Explode();
    return true;
}

// The client's share is what can be seen: wreck model, effect, hop, shake and scorch mark.
// Occupants, statistics and the blast are left to the host.
bool EVehicle::ExplodeOnClient() {
    if (mWreck) return false;
    const bool inView = IsInCameraView();
    BecomeWreck(true);
    mExplosionEffectName = mPrototype ? mPrototype->GetExplosionEffectName().ToNarrow() : BLString();
    if (mExplosionEffectName.IsEmpty()) mExplosionEffectName = "explosioncar01";
    if (!mExplosionEffect) mExplosionEffect = ParticleManager::Instance().CreateEffect(mExplosionEffectName);
    if (mExplosionEffect) {
        mExplosionEffect->SetPosition(
            VisVector_cl(mPosition.x, mPosition.y, mPosition.z + LocalBox().m_vMax.z));
        mExplosionEffect->SetOrientation(mRotation);
    }
    LoadWreckModel();
    mBurnState = kBurnFull;
    RefreshShaderEffects();
    FreeWreckParts();
    SetCommandsEnabled(false);
    SetMoving(false);
    mKinematic = false;
    mJumpBaseZ = mPosition.z;
    mJumpTime = 0.0f;
    mJumping = true;
    mDefective = false;
    SetTransformAndPlace(mPosition, mRotation);
    if (inView)
        if (EMission* mission = GetRunningMission())
            if (ECutscene* cutscene = mission->GetCutscene()) {
                const float duration = 1.0f + RandomUnit();
                const float strength = 30.0f + 10.0f * (2.0f * RandomUnit() - 1.0f);
                cutscene->StartCameraShake(duration, strength, false);
            }
    LeaveScorchMark();
    return true;
}

// Makes a wreck without an explosion: no effect, blast, sound or hop. The mission hears of the
// vehicle's loss, but not of each occupant's.
void EVehicle::MakeWreck() {
    if (mWreck) return;
    EMission* mission = GetRunningMission();
    if (mission) mission->OnVehicleWrecked(this);
    GiveBackVoiceNumber();
    if (Game* game = Game::Current()) game->DeselectObject(this);
    DeselectAll();
    ClearInfoPanelFor(this);
    BecomeWreck(false);
    LoadWreckModel();
    AddFlags(kFlagWreck);
    mBurnState = kBurnFull;
    RefreshShaderEffects();
    FreeWreckParts();
    CountOccupantsLost(false);
    SetCommandsEnabled(false);
    ClearActions();
    SetMoving(false);
    mKinematic = false;
    SetPath(nullptr, true, 0.0f, false);
    SetTransformAndPlace(mPosition, mRotation);
}

void EVehicle::SetWreckInEditor(bool on) {
    mWreck = on;
    if (on) LeaveScorchMark();
}

// Moves only the engine entity, never mPosition, so for the game the wreck stays where it is
// during the hop.
void EVehicle::UpdateJump(float frameTime) {
    if (!VehicleDamageInGame()) return;
    if (mPhysicsActive) {
        // A wreck thrown about by physics keeps its fire on top.
        if (mExplosionEffect && mEntity) {
            const VisVector_cl at = mEntity->GetPosition();
            mExplosionEffect->SetPosition(VisVector_cl(at.x, at.y, at.z + LocalBox().m_vMax.z));
        }
        return;
    }
    if (!mJumping) return;
    mJumpTime += frameTime * GetGameSpeed();
    const float t = mJumpTime;
    // A throw upwards in metres, 128 units to each. It peaks after about 0.27 seconds at 0.34 m,
    // some 44 units, and falls below 0 after about 0.53 seconds, which ends the hop.
    const float h = 2.6f * t - 4.905f * t * t;
    if (h >= 0.0f) {
        if (mEntity) {
            VisVector_cl at = mEntity->GetPosition();
            at.z = mJumpBaseZ + 128.0f * h;
            mEntity->SetPosition(at);
        }
        return;
    }
    if (mEntity) {
        VisVector_cl at = mEntity->GetPosition();
        at.z = mJumpBaseZ;
        mEntity->SetPosition(at);
    }
    mJumping = false;
    if (!Game::IsClient() && mFireObject) {
        // The fire is cut loose from the vehicle that carried it before it is lit, now that the
        // wreck has come to rest.
        mFireObject->mParent = nullptr;
        mFireObject->Ignite();
    }
}

// ---- the historic engine -------------------------------------------------------------------

namespace {
// The game time the endangered hint last played, shared by all vehicles; -1 never.
float gLastEndangeredHint = -1.0f;
} // namespace

bool EVehicle::IsEndangeredDelayOver() const {
    Game* game = Game::Current();
    return game && game->GetGameTime() > mEndangeredStart + mEndangeredDelay;
}

// A start of 0 means no watch is running. The first hit starts it, and only a later hit can end
// it. With a delay of 5 and a first hit at 100, one at 103 does nothing and one at 106 sends the
// engine to its destination. A vehicle that has moved isn't watched.
void EVehicle::WatchEndangered(float amount) {
    Game* game = Game::Current();
    if (!game || mHasMoved || !mPhysicsSettled || amount <= 0.0f || mWreck) {
        mEndangeredStart = 0.0f;
        return;
    }
    if (mEndangeredStart == 0.0f) {
        mEndangeredStart = game->GetGameTime();
        return;
    }
    if (!IsEndangeredDelayOver()) return;
    MoveToPosition(kPushInterrupt, GetDestination(), false);
    mEndangeredStart = 0.0f;
    PlayEndangeredHint();
}

void EVehicle::PlayEndangeredHint() {
    Game* game = Game::Current();
    const float now = game ? game->GetGameTime() : 0.0f;
    // Several vehicles endangered in the same step share one hint.
    if (now == gLastEndangeredHint) return;
    gLastEndangeredHint = now;
    PlayHintVoice(u"ID_HISTORIC_VEHICLE_ENDANGERED_01");
}

void EVehicle::StartHistoricBreakdown() {
    EMission* mission = GetRunningMission();
    // Without a mission the breakdown isn't marked as started, so the next hit tries again.
    if (!mission) return;
    mHistoricBreakdown = true;
    if (UIMouseCursor* cursor = Cursor()) {
        cursor->LockPosition();
        cursor->Hide();
    }
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneCamera* camera = GetSceneCamera();
    if (!camera) return;
    // The camera swings over to the engine unless it looks at it already; near the map's
    // edge it looks down at its steepest so that it stays over the map.
    VisVector_cl angles, position, rotation;
    camera->GetOrientation(angles);
    if (const EPolygon* boundary = ActiveBoundary(scene);
        boundary && boundary->GetDistance(mPosition, true, nullptr) < 500.0f)
        angles.y = camera->mMaxPitch;
    ComputeCameraLookAt(mPosition, angles, position, rotation, 2000.0f, true);
    // A shift of 50 units or less isn't worth a move; the camera stays as it is.
    if ((position - camera->GetPosition()).GetLength() <= 50.0f) return;
    // Moves still queued would run before this one and delay the view of the engine.
    scene->ClearCameraMoves();
    scene->AddCameraMove(position, rotation, 1.0f, false, false);
}
