/*
 * Carries out and serializes multiplayer events for messages, particles, vehicle animations and
 * weather. Write and Read must handle the same fields in the same order, since the fields carry no
 * names of their own. Execute then looks up its target by identifier and does nothing when the
 * target is absent or of the wrong kind. Numbers that arrive as floats are checked for being
 * finite in Execute, before they reach the game. The transporters' cycles enter through an event
 * sink that is installed during static initialization and queues events only on a host.
 */
#include "net/game/mpeffectevents.h"

#include "Game/common/Rotation.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/world/weatherstatemachine.h"
#include "net/game/mpwirenumbers.h"
#include "net/mpeffectevents.h"
#include "net/mpmissionevents.h"
#include "net/mpvehicleevents.h"
#include "re_dodeziz/stringtable.h"

#include <limits>

using mpwire::Finite;

namespace {

// Vehicle type codes whose special animations travel.
constexpr int32_t kTurntableLadder = 6;
constexpr int32_t kLightMast = 7;
constexpr int32_t kBoatTransporter = 13;
constexpr int32_t kGetawayCar = 28;
constexpr int32_t kLoaderTransporter = 101;

EGenericObject* FindObject(int32_t id) {
    EScene* scene = GetScene();
    return scene ? scene->FindObject(id) : nullptr;
}

EVehicle* FindVehicle(int32_t id) {
    EScene* scene = GetScene();
    // The cast also gives null when the scene's result is not an EVehicle, so callers need a
    // single null test.
    return scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(id)) : nullptr;
}

// The controller of the vehicle when its type code is the one asked for, else null.
EVehicleKind* KindOf(int32_t vehicleId, int32_t typeCode) {
    EVehicle* vehicle = FindVehicle(vehicleId);
    // The type code is compared before the controller is handed out, so an event with the
    // identifier of another sort of vehicle has no effect. The controller itself may be null too,
    // which is why callers test the result.
    return vehicle && vehicle->GetVehicleType() == typeCode ? vehicle->GetKind() : nullptr;
}

void WriteName(EMemoryArchive& archive, const BLString& name) {
    ESerialStringTable::Get()->WriteStringObject(archive, name);
}

void ReadName(EMemoryArchive& archive, BLString& name) {
    // A result of 0 counts as a failed read. The Read methods here return true even then, so the
    // damage mark on the archive is what tells the reader that the event is bad.
    if (ESerialStringTable::Get()->ReadStringObject(archive, name) == 0) archive.MarkDamaged();
}

// The transporters' cycles go to the clients as these events (37-44).
void QueueTransporterEvent(int32_t type, int32_t transporter, int32_t other) {
    GameState* game = GameState::Current();
    // Only the host sends these. On a client, the same transporter code reaches this sink and
    // stops here, so a cycle started by an event is not sent on again.
    if (!game || !game->IsHosting()) return;
    MPEvent* event = nullptr;
    // Start events carry both vehicles; abort events need only the transporter and leave the other
    // identifier out. A type not listed returns before anything is queued.
    switch (type) {
        case MPStartTFMBUploadEvent::kType: event = new MPStartTFMBUploadEvent(transporter, other); break;
        case MPStartTFMBUnloadEvent::kType: event = new MPStartTFMBUnloadEvent(transporter, other); break;
        case MPStartTRLUploadEvent::kType: event = new MPStartTRLUploadEvent(transporter, other); break;
        case MPStartTRLUnloadEvent::kType: event = new MPStartTRLUnloadEvent(transporter, other); break;
        case MPAbortTFMBUploadEvent::kType: event = new MPAbortTFMBUploadEvent(transporter); break;
        case MPAbortTFMBUnloadEvent::kType: event = new MPAbortTFMBUnloadEvent(transporter); break;
        case MPAbortTRLUploadEvent::kType: event = new MPAbortTRLUploadEvent(transporter); break;
        case MPAbortTRLUnloadEvent::kType: event = new MPAbortTRLUnloadEvent(transporter); break;
        default: return;
    }
    // The event is allocated here and passed on as a raw pointer; this function does not delete
    // it.
    game->QueueEventToClients(event);
}

// Installed with the events themselves: the program that has them sends the cycles.
const bool kTransporterEventsInstalled =
    (EVehicleKindLoadingTransporter::SetEventSink(&QueueTransporterEvent), true);

} // namespace

// --- 15 ---

void MPGameMessageEvent::Execute() {
    GameState* game = GameState::Current();
    if (!game) return;
    // -1 addresses everyone, and any other number must be the local player's index. The default of
    // -2 therefore matches neither -1 nor a valid index.
    if (mPlayer != -1 && mPlayer != game->GetLocalPlayerIndex()) return;
    const BLWString text = GetStringTable()->Lookup(mTextId.GetText());
    // The text is looked up here by its identifier, so each machine shows it from its own string
    // table. Colour bytes are scaled to 0 to 1, so 51 becomes 0.2; the alpha is not used.
    GetGameDisplay()->ShowTickerMessage(std::u16string(text.View()), mColour.r / 255.0f, mColour.g / 255.0f,
                                        mColour.b / 255.0f);
}

bool MPGameMessageEvent::Write(EMemoryArchive& archive) {
    // The player travels as a single byte, which is enough for -1 and small indices.
    archive.Write(char(mPlayer));
    archive.Write(mColour);
    WriteName(archive, mTextId);
    return true;
}

bool MPGameMessageEvent::Read(EMemoryArchive& archive) {
    char player = char(mPlayer);
    archive.Read(player);
    // The cast through int8_t brings -1 back where char is unsigned: the byte 255 would otherwise
    // stay 255 and match no player.
    mPlayer = int8_t(player);
    archive.Read(mColour);
    ReadName(archive, mTextId);
    return true;
}

// --- 21 ---

void MPPlaySupervisorVideo::Execute() {
    Supervisor::PlayMessage(BLWString(mVideo.GetText()), BLWString(mVoice.GetText()));
}

bool MPPlaySupervisorVideo::Write(EMemoryArchive& archive) {
    // Both fields are names of the same form, so swapping them on one side would still read
    // without an error and play the wrong pair.
    WriteName(archive, mVideo);
    WriteName(archive, mVoice);
    return true;
}

bool MPPlaySupervisorVideo::Read(EMemoryArchive& archive) {
    ReadName(archive, mVideo);
    ReadName(archive, mVoice);
    return true;
}

// --- 23 ---

void MPStartCamShakeEvent::Execute() {
    // A duration or strength that is NaN or infinite is dropped here, since it could leave the
    // camera shaking without end or at no usable position.
    if (!GameState::Current() || !Finite(mDuration) || !Finite(mStrength)) return;
    EMission* mission = GameState::GetMission();
    ECutscene* cutscene = mission ? mission->GetCutscene() : nullptr;
    if (cutscene) cutscene->StartCameraShake(mDuration, mStrength, true);
}

bool MPStartCamShakeEvent::Write(EMemoryArchive& archive) {
    archive.Write(mDuration);
    archive.Write(mStrength);
    return true;
}

bool MPStartCamShakeEvent::Read(EMemoryArchive& archive) {
    archive.Read(mDuration);
    archive.Read(mStrength);
    return true;
}

// --- events of one identifier ---

bool MPObjectIdEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    return true;
}

bool MPObjectIdEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    return true;
}

void MPStartParticleEffectEvent::Execute() {
    if (EGenericObject* object = FindObject(mID)) object->StartParticleEffect(false);
}

void MPStopParticleEffectEvent::Execute() {
    if (EGenericObject* object = FindObject(mID)) object->StopParticleEffect();
}

void MPPauseParticleEffectEvent::Execute() {
    // Pausing stops only the emission, unlike the stop event above, which stops the effect itself;
    // the resume event is its counterpart.
    if (EGenericObject* object = FindObject(mID)) object->StopParticleEmission();
}

void MPResumeParticleEffectEvent::Execute() {
    if (EGenericObject* object = FindObject(mID)) object->ResumeParticleEmission();
}

void MPAbortTFMBUploadEvent::Execute() {
    // Upload aborts end a loading and unload aborts an unloading; the type code decides which sort
    // of transporter may react.
    if (EVehicleKind* kind = KindOf(mID, kBoatTransporter)) kind->AbortLoading();
}

void MPAbortTFMBUnloadEvent::Execute() {
    if (EVehicleKind* kind = KindOf(mID, kBoatTransporter)) kind->AbortUnloading();
}

void MPAbortTRLUploadEvent::Execute() {
    if (EVehicleKind* kind = KindOf(mID, kLoaderTransporter)) kind->AbortLoading();
}

void MPAbortTRLUnloadEvent::Execute() {
    if (EVehicleKind* kind = KindOf(mID, kLoaderTransporter)) kind->AbortUnloading();
}

bool MPStartHeliDustEffectEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    return true;
}

bool MPStartHeliDustEffectEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    return true;
}

void MPStartHeliDustEffectEvent::Execute() {
    EVehicle* vehicle = FindVehicle(mID);
    EVehicleKind* kind = vehicle ? vehicle->GetKind() : nullptr;
    // Asks the controller whether it is a helicopter instead of comparing one type code, so more
    // than one vehicle type can qualify.
    if (kind && kind->IsHelicopterKind()) kind->StartDustEffect();
}

void MPAddRifleToGetawayCarEvent::Execute() {
    if (EVehicleKind* kind = KindOf(mID, kGetawayCar)) kind->AddRifle();
}

// --- 36 ---

void MPPlayDLKBasketAnimEvent::Execute() {
    if (EVehicleKind* kind = KindOf(mVehicleId, kTurntableLadder)) kind->PlayBasketAnimation(mAnimation);
}

bool MPPlayDLKBasketAnimEvent::Write(EMemoryArchive& archive) {
    archive.Write(mVehicleId);
    WriteName(archive, mAnimation);
    return true;
}

bool MPPlayDLKBasketAnimEvent::Read(EMemoryArchive& archive) {
    archive.Read(mVehicleId);
    ReadName(archive, mAnimation);
    return true;
}

// --- 37, 38, 41, 42 ---

void MPTransferEvent::Execute() {
    // One body serves four events, and the type gives both the transporter and the direction. Type
    // 38 makes boat true and load false, so a boat transporter starts to unload; type 41 makes
    // boat false and load true, so a loader transporter starts to load.
    const int type = GetType();
    const bool boat = type == MPStartTFMBUploadEvent::kType || type == MPStartTFMBUnloadEvent::kType;
    EVehicleKind* kind = KindOf(mTransporterId, boat ? kBoatTransporter : kLoaderTransporter);
    EVehicle* other = FindVehicle(mOtherId);
    // Both vehicles must exist on this machine, since the transfer cannot start with only one of
    // them.
    if (!kind || !other) return;
    const bool load = type == MPStartTFMBUploadEvent::kType || type == MPStartTRLUploadEvent::kType;
    kind->StartTransfer(load, other);
}

bool MPTransferEvent::Write(EMemoryArchive& archive) {
    archive.Write(mTransporterId);
    archive.Write(mOtherId);
    return true;
}

bool MPTransferEvent::Read(EMemoryArchive& archive) {
    archive.Read(mTransporterId);
    archive.Read(mOtherId);
    return true;
}

// --- 45 ---

void MPChangeModelAsfEvent::Execute() {
    EVehicle* vehicle = FindVehicle(mVehicleId);
    if (!vehicle || !vehicle->mPrototype) return;
    // The name comes from the prototype and not from the model now shown, so running the event
    // twice gives the same model instead of changing an already changed name.
    const BLWString& model = vehicle->mPrototype->mModelName;
    // Six characters are cut from the end, so a name of six or fewer would leave nothing in front.
    if (model.GetLength() <= 6) return;
    vehicle->ChangeModelWide(LoadedModelName(model, mLoaded).GetText());
}

bool MPChangeModelAsfEvent::Write(EMemoryArchive& archive) {
    archive.Write(mVehicleId);
    archive.Write(mLoaded);
    return true;
}

bool MPChangeModelAsfEvent::Read(EMemoryArchive& archive) {
    archive.Read(mVehicleId);
    archive.Read(mLoaded);
    return true;
}

// --- 47, 48, 98, 99 ---

void MPPlayAnimDoorEvent::Execute() {
    EVehicle* vehicle = FindVehicle(mVehicleId);
    if (!vehicle || !Finite(mSpeed)) return;
    // A negative identifier means that no object is given. An identifier that is not found also
    // gives null, and the door still moves.
    EGenericObject* near = mNearId >= 0 ? FindObject(mNearId) : nullptr;
    // The base class serves both directions; a type other than the opening one closes the door.
    if (GetType() == MPPlayAnimOpenDoorEvent::kType)
        vehicle->PlayAnimOpenDoor(mActionType, mSpeed, near);
    else
        vehicle->PlayAnimCloseDoor(mActionType, mSpeed, near);
}

bool MPPlayAnimDoorEvent::Write(EMemoryArchive& archive) {
    archive.Write(mVehicleId);
    archive.Write(mActionType);
    archive.Write(mSpeed);
    archive.Write(mNearId);
    return true;
}

bool MPPlayAnimDoorEvent::Read(EMemoryArchive& archive) {
    archive.Read(mVehicleId);
    archive.Read(mActionType);
    archive.Read(mSpeed);
    archive.Read(mNearId);
    return true;
}

void MPPlayAnimDoorByNameEvent::Execute() {
    EVehicle* vehicle = FindVehicle(mVehicleId);
    if (!vehicle || !Finite(mSpeed)) return;
    EGenericObject* near = mNearId >= 0 ? FindObject(mNearId) : nullptr;
    if (GetType() == MPPlayAnimOpenDoorByNameEvent::kType)
        vehicle->PlayAnimOpenDoorByName(mName, mSpeed, near);
    else
        vehicle->PlayAnimCloseDoorByName(mName, mSpeed, near);
}

bool MPPlayAnimDoorByNameEvent::Write(EMemoryArchive& archive) {
    archive.Write(mVehicleId);
    // The name goes straight into the archive here, not through WriteName, and Read matches that.
    // Changing one side alone would shift the fields behind it.
    archive.Write(mName);
    archive.Write(mSpeed);
    archive.Write(mNearId);
    return true;
}

bool MPPlayAnimDoorByNameEvent::Read(EMemoryArchive& archive) {
    archive.Read(mVehicleId);
    archive.Read(mName);
    archive.Read(mSpeed);
    archive.Read(mNearId);
    return true;
}

// --- 50 ---

// The client plays what the host played, with the same mode, and sets its lights to
// "mode is 0" (up and on).
void MPPlayRwLightAnimationEvent::Execute() {
    EVehicleKind* kind = KindOf(mVehicleId, kLightMast);
    if (!kind) return;
    kind->SetLightAnimation(mMode);
    kind->SetLightState(mMode == 0);
}

bool MPPlayRwLightAnimationEvent::Write(EMemoryArchive& archive) {
    archive.Write(mVehicleId);
    archive.Write(mMode);
    return true;
}

bool MPPlayRwLightAnimationEvent::Read(EMemoryArchive& archive) {
    archive.Read(mVehicleId);
    archive.Read(mMode);
    return true;
}

// --- 77 ---

void MPChangeWeatherEvent::Execute() {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    // The direction comes from the archive, so it is tested before the weather takes it over.
    if (!weather || !Finite(mDirection)) return;
    weather->SetStateByName(mState.GetText(), mDirection);
}

bool MPChangeWeatherEvent::Write(EMemoryArchive& archive) {
    ESerialStringTable::Get()->WriteWideStringObject(archive, mState);
    archive.Write(mDirection);
    return true;
}

bool MPChangeWeatherEvent::Read(EMemoryArchive& archive) {
    // The state is a wide string and needs the table's wide read, paired with the wide write
    // above. A failed read marks the archive, and the direction is read all the same.
    if (ESerialStringTable::Get()->ReadWideStringObject(archive, mState) == 0) archive.MarkDamaged();
    archive.Read(mDirection);
    return true;
}

// --- 78 ---

// The client's special state takes the host's numbers; its sound names stay its own.
void MPEnableSpecialWeatherEvent::Execute() {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (!weather || !mValues.IsFinite()) return;
    EWeatherValues* special = weather->PrepareSpecialState();
    if (!special) return;
    // These are copies and not references, because the assignment below overwrites the whole
    // state, sound names included.
    const BLWString sound = special->sound;
    const BLWString sound2 = special->sound2;
    *special = mValues;
    special->color.a = 255;
    special->sound = sound;
    special->sound2 = sound2;
    // Entered last, so that the special state begins with the host's numbers, full alpha and its
    // own sounds already in place.
    weather->EnterSpecialState();
}

bool MPEnableSpecialWeatherEvent::Write(EMemoryArchive& archive) {
    return mValues.SerializeTo(archive);
}

bool MPEnableSpecialWeatherEvent::Read(EMemoryArchive& archive) {
    if (!mValues.SerializeFrom(archive)) archive.MarkDamaged();
    return true;
}

// --- 79 ---

void MPRunParticleEffectEvent::Execute() {
    const VisVector_cl position(mPosition[0], mPosition[1], mPosition[2]);
    VisMatrix3x3_cl rotation;
    for (int i = 0; i < 9; ++i) rotation.m[i] = mRotation[i];
    // Position and rotation are both checked before an effect is looked up or created, so a bad
    // event changes nothing.
    if (!Finite(position) || !ParticleManager::Exists()) return;
    for (float f : mRotation)
        if (!Finite(f)) return;
    ParticleManager& manager = ParticleManager::Instance();
    // A positive identifier that is already known moves and restarts that effect instead of adding
    // a second one. With 0 or less there is no lookup, so each such event creates a new effect.
    ParticleEffect* effect = mID > 0 ? manager.FindEffectById(mID) : nullptr;
    if (effect) {
        effect->SetPosition(position);
        effect->SetOrientation(rotation);
        effect->Restart();
        return;
    }
    effect = manager.CreateEffect(mEffectName);
    if (!effect) return;
    // The identifier is stored so that a later run event or a remove event finds this effect
    // again.
    if (mID > 0) effect->SetId(mID);
    effect->SetPosition(position);
    effect->SetOrientation(rotation);
}

// The orientation travels as a quaternion.
bool MPRunParticleEffectEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    WriteName(archive, mEffectName);
    archive.Write(VisVector_cl(mPosition[0], mPosition[1], mPosition[2]));
    VisMatrix3x3_cl rotation;
    for (int i = 0; i < 9; ++i) rotation.m[i] = mRotation[i];
    // Four numbers go out in place of the matrix's nine; Read turns them back into a matrix.
    archive.Write(QuaternionFromMatrix(rotation));
    return true;
}

bool MPRunParticleEffectEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    ReadName(archive, mEffectName);
    VisVector_cl position;
    archive.Read(position);
    mPosition[0] = position.x, mPosition[1] = position.y, mPosition[2] = position.z;
    VisQuaternion_cl orientation;
    archive.Read(orientation);
    // A quaternion that is no rotation gives a rotation that is not finite; the run step
    // refuses it.
    if (!mpwire::IsRotation(orientation)) orientation.x = std::numeric_limits<float>::quiet_NaN();
    // A NaN set above spreads into the matrix here, and the loop over mRotation in Execute then
    // stops the event. The archive is not marked as damaged for it.
    const VisMatrix3x3_cl rotation = QuaternionToMatrix(orientation);
    for (int i = 0; i < 9; ++i) mRotation[i] = rotation.m[i];
    return true;
}

// --- 80 ---

void MPRemoveParticleEffectEvent::Execute() {
    // Only positive identifiers are given to effects by the run event, so 0 or less names none. An
    // effect that is already gone is simply not found.
    if (!ParticleManager::Exists() || mID <= 0) return;
    ParticleManager& manager = ParticleManager::Instance();
    if (ParticleEffect* effect = manager.FindEffectById(mID)) manager.DestroyEffect(effect);
}

bool MPRemoveParticleEffectEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    return true;
}

bool MPRemoveParticleEffectEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    return true;
}
