// The vehicle's chunk in a map file: health, wreck and lights, its two paths, the
// controller's part, the enclosed person, and the start-point and mission settings.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EPartAnimation.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/mapjoin.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>

namespace {

// Stores and restores a vehicle in three binary forms: a map chunk, a full archive and a sync
// record holding the values that changed. None of them names its fields, so the order of the calls
// is the format, and a writer and its reader must be changed together. Version numbers decide
// which later fields are present, and the readers fill the others with defaults. The controller in
// mKind handles its own part in the middle of each form, so the type has to be set before that
// part is read. The sync record compares the vehicle with mNetCopy, which holds the values last
// sent.
constexpr uint32_t kVehicleChunkVersion = 272;

bool WriteU8(BLFile* file, bool value) {
    // The byte is written as exactly 0 or 1, so the file does not depend on how a bool is stored
    // in memory.
    const uint8_t b = value ? 1 : 0;
    return file->Write(&b, 1) == 1;
}

bool ReadU8(BLFile* file, bool& value) {
    uint8_t b = 0;
    // On a failed read the value stays as the caller set it; otherwise any byte but 0 counts as
    // true.
    if (file->Read(&b, 1) != 1) return false;
    value = b != 0;
    return true;
}

// A wide text, or before version 263 a narrow one that is widened.
bool ReadName(BLFile* file, uint32_t version, BLWString& out) {
    // The text goes through a local in the narrow case, so a failed read leaves the target as it
    // was.
    if (version >= 263) return ReadWStringFromFile(file, out);
    BLString narrow;
    if (!ReadStringFromFile(file, narrow)) return false;
    out = narrow.ToWide();
    return true;
}

} // namespace

bool EVehicle::WriteMapChunk(BLFile* file) {
    if (!EGenericObject::WriteMapChunk(file)) return false;
    // The chain stops at the first failed write. ReadMapChunk takes the fields in this same order,
    // and a new field belongs at the end under a higher version.
    bool ok = file->WriteU32(kVehicleChunkVersion) && WriteF32ToFile(file, mHealth) &&
              WriteF32ToFile(file, mMaxHealth) && WriteU8(file, mWreck) && WriteU8(file, mLightsOff) &&
              WriteWStringToFile(file, mStandardPath) && WriteWStringToFile(file, mEscapePath);
    // The controller's part; no kind writes anything here, and its result is not used.
    if (ok && mKind) mKind->WriteMapChunk(file);
    return ok && WriteWStringToFile(file, mEnclosedPersonName) && WriteF32ToFile(file, mShotResistance) &&
           WriteF32ToFile(file, mSmokeLevelDuration) && WriteI32ToFile(file, mStartEntryPointId) &&
           WriteF32ToFile(file, mArrivalDelay) && WriteF32ToFile(file, mReturnDelay) &&
           WriteU8(file, mWaitForMission) && WriteU8(file, mTransportWreck);
}

bool EVehicle::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Vehicle");
    if (!EGenericObject::ReadMapChunk(file)) return false;
    // May be null, for which the uses below test; the vehicle then keeps its present values where
    // the chunk has none.
    EPrototypeVehicle* p = VehiclePrototype();
    // What older chunks do not carry comes from the prototype.
    if (p) {
        mShotResistance = p->mShotResistance;
        mSmokeLevelDuration = p->mSmokeLevelDuration;
    }
    uint32_t version = 0;
    // A cut chunk keeps what was read before; only the generic part can fail the read.
    bool ok = file->ReadU32(version);
    // Version 256 has a text here that is no longer used. It is read all the same, to bring the
    // file to the next field.
    if (ok && version == 256) {
        BLString dropped;
        ok = ReadStringFromFile(file, dropped);
    }
    // Chunks before 258 carry no health, wreck, lights or paths. A chunk of version 259 gives
    // health, maximum and wreck, then a number that is dropped, then the lights and two narrow
    // texts.
    if (ok && version >= 258) {
        bool lightsOff = false;
        int32_t reserved = 0;
        ok = ReadF32FromFile(file, mHealth) && ReadF32FromFile(file, mMaxHealth) && ReadU8(file, mWreck);
        if (ok && version >= 258 && version <= 260) ok = ReadI32FromFile(file, reserved);
        ok = ok && ReadU8(file, lightsOff);
        if (ok) {
            // Starts from lights on, so a stored "off" differs from the member and SetLightsOff
            // really switches the lamps.
            mLightsOff = false;
            SetLightsOff(lightsOff);
        }
        ok = ok && ReadName(file, version, mStandardPath) && ReadName(file, version, mEscapePath);
    }
    // The controller comes from the prototype's type code, not from the map.
    if (p) SetVehicleType(p->mTaskType);
    // Needs the controller that SetVehicleType has just chosen, because that controller knows what
    // its part looks like.
    if (ok && mKind) ok = mKind->ReadMapChunk(file);
    // Each version adds to the one before it. A chunk of version 262 gives the person's name and
    // the shot resistance, while the smoke duration keeps the prototype's value set above.
    if (ok && version >= 260) ok = ReadName(file, version, mEnclosedPersonName);
    if (ok && version >= 262) ok = ReadF32FromFile(file, mShotResistance);
    if (ok && version >= 264) ok = ReadF32FromFile(file, mSmokeLevelDuration);
    if (ok && version >= 265)
        ok = ReadI32FromFile(file, mStartEntryPointId) && ReadF32FromFile(file, mArrivalDelay) &&
             ReadF32FromFile(file, mReturnDelay) && ReadU8(file, mWaitForMission);
    if (ok && version >= 272) ok = ReadU8(file, mTransportWreck);
    (void)ok;

    // An empty name means nobody is enclosed, so the flag must not stay set from the generic part.
    if (mEnclosedPersonName.IsEmpty()) RemoveFlags(kFlagEnclosedPerson);
    LoadModel(nullptr);
    // Besides the generic part, a failure to join the scene also fails the read.
    if (!JoinSceneFromMap(*this, "Vehicle")) return false;
    EScene* scene = GetScene();
    GameState* game = GameState::Current();
    if (game && mFireObject && p && !p->mMaterial.IsEmpty()) mFireObject->SetMaterial(p->mMaterial.GetText());
    // A wreck from the map gets its dirt on the ground, wider than the vehicle itself: a radius of
    // 200 gives 280. The scene's list takes ownership of the spot.
    if (mWreck && mPrototype && mPrototype->mDirtSpot && scene) {
        auto spot = std::make_unique<EDirtSpot>();
        spot->Init(this, mPosition, mRadius * 1.4f, 180.0f);
        scene->mDirtspots.push_back(std::move(spot));
    }

    // Capacities: the unit catalogue's entry for the mission, else the prototype's.
    const EVehicleUnitEntry* entry = nullptr;
    if (game && GameState::GetMission() && p)
        if (EVehicleUnit* unit = GetUnitCatalogue()->FindVehicleByPrototype(p->GetFilePath()))
            entry = unit->GetMissionEntry(game->GetMissionIndex(), game->IsFreeplay());
    if (entry) {
        // A catalogue entry replaces the capacities outright, whereas the prototype's numbers
        // below fill in only where the capacity is still 0.
        SetPassengerCapacity(entry->mSpace, false);
        SetTransportCapacity(entry->mLoadSpace, false);
    } else if (p) {
        if (mPassengerCapacity == 0) SetPassengerCapacity(p->mNumPassengers, false);
        if (mTransportCapacity == 0) SetTransportCapacity(p->mNumTransports, false);
    }
    RefreshShaderEffects();
    return true;
}

// ---- save-game form ------------------------------------------------------------------------

namespace {

// A count that cannot fit into what is left (each entry at least entryBytes) is refused.
bool CountFits(EArchive& archive, uint32_t count, uint32_t entryBytes) {
    // Tested first because a count from a damaged archive means nothing.
    if (archive.IsDamaged()) return false;
    // The product is formed in 64 bits: 268435456 entries of 16 bytes would wrap to 0 in 32 bits
    // and pass. Checking before the allocation keeps a false count from asking for a huge list.
    return int64_t(count) * int64_t(entryBytes) <= int64_t(archive.GetRemainingBytes());
}

void WriteStates(EArchive& archive, const std::map<int32_t, EChildState>& states) {
    // The count comes first, then key and state for each part, in the rising key order of the map.
    archive.Write(uint32_t(states.size()));
    for (const auto& [id, state] : states) {
        archive.Write(id);
        state.SerializeTo(archive);
    }
}

bool ReadStates(EArchive& archive, std::map<int32_t, EChildState>& states, bool replace) {
    // Entries are added to the map or overwritten, and none are removed; SerializeFrom clears the
    // states beforehand unless it fills a net copy. Without replace the entries are read and
    // dropped, which just moves the archive on.
    uint32_t count = 0;
    archive.Read(count);
    // Key, id, enabled, rotation, position, value and two flags: 63 bytes untagged.
    if (!CountFits(archive, count, 63)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        archive.Read(id);
        EChildState state;
        // A fresh state starts visible before the archive's values are laid over it.
        state.mVisible = true;
        if (!state.SerializeFrom(archive) || archive.IsDamaged()) return false;
        if (replace) states[id] = state;
    }
    return true;
}

void WriteIds(EArchive& archive, const std::vector<int32_t>& ids) {
    archive.Write(int32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

bool ReadIds(EArchive& archive, std::vector<int32_t>& ids) {
    int32_t count = 0;
    archive.Read(count);
    // The test for a negative count must come before the cast, which would turn -1 into
    // 4294967295. A refused count leaves the list untouched.
    if (count < 0 || count > EVehicle::kMaxPlaces || !CountFits(archive, uint32_t(count), 4)) return false;
    ids.assign(size_t(count), 0);
    for (int32_t& id : ids) archive.Read(id);
    // Damage found here comes after the list was resized, so the caller must treat the ids as
    // lost.
    return !archive.IsDamaged();
}

// An effect written as a presence flag and, when present, its state.
void WriteEffect(EArchive& archive, const ParticleEffect* effect) {
    archive.Write(effect != nullptr);
    if (effect) archive.Write(*effect);
}

// Reads a saved effect back into a new effect of that name; an unknown name or a copy
// that may not make effects leaves none (the state is read past all the same).
bool ReadEffect(EArchive& archive, const BLString& name, ParticleEffect*& effect) {
    bool present = false;
    archive.Read(present);
    if (archive.IsDamaged()) return false;
    // No saved effect is a success too, and an effect that already exists is kept.
    if (!present) return true;
    ParticleEffect* made = name.IsEmpty() ? nullptr : ParticleManager::Instance().CreateEffect(name);
    if (made) {
        archive.Read(*made);
        // The old effect goes only after the new one has its state, and the pointer is never left
        // on a destroyed effect.
        if (effect && effect != made) ParticleManager::Instance().DestroyEffect(effect);
        effect = made;
    } else {
        std::vector<uint8_t> skipped;
        // An effect's state can be read as a plain list of bytes, which passes over it without
        // knowing what is inside. Leaving it unread would shift the fields that follow.
        archive.Read(skipped);
    }
    return !archive.IsDamaged();
}

} // namespace

bool EVehicle::SerializeTo(EArchive& archive) {
    // From here on the order is the one SerializeFrom reads. The parts come before the door
    // animations, which are tied to their doors on reading, and the type code comes before the
    // controller.
    if (!EGenericObject::SerializeTo(archive)) return false;
    WriteStates(archive, mDoorStates);
    WriteStates(archive, mWheelStates);
    WriteStates(archive, mSuperstructureStates);
    WriteIds(archive, mPassengers);
    archive.Write(mPassengerCapacity);
    WriteIds(archive, mTransports);
    archive.Write(mTransportCapacity);
    // The fire is saved by its id, with -1 for none, and is looked up again in the scene on
    // reading.
    archive.Write(mFireObject ? mFireObject->mID : int32_t(-1));
    archive.Write(mHealth);
    archive.Write(mMaxHealth);
    archive.Write(mWreck);
    archive.Write(uint32_t(mDoorAnimations.size()));
    for (const auto& [id, animation] : mDoorAnimations) {
        archive.Write(id);
        // A missing animation is written as an empty one, so the number of entries still matches
        // the count above.
        EPartAnimation empty;
        if (!(animation ? animation.get() : &empty)->SerializeTo(archive)) return false;
    }
    archive.Write(mNodding);
    archive.Write(mNodTime);
    // Holds a place in the format; SerializeFrom reads the number and drops it.
    archive.Write(int32_t(0));
    archive.Write(GetVehicleType());
    if (mKind && !mKind->SerializeTo(archive)) return false;
    archive.Write(mLightsOff);
    archive.Write(mStandardPath);
    archive.Write(mEscapePath);
    archive.Write(mDefective);
    archive.Write(mSmoking);
    archive.Write(mJumpBaseZ);
    archive.Write(mJumpTime);
    archive.Write(mJumping);
    archive.Write(mEnclosedPersonName);
    archive.Write(mSirenSound);
    archive.Write(mSirenTime);
    archive.Write(mWheelSpinPositive);
    archive.Write(mWheelSpinNegative);
    archive.Write(mSmokeEffectName);
    archive.Write(mExplosionEffectName);
    WriteEffect(archive, mSmokeEffect);
    WriteEffect(archive, mExplosionEffect);
    archive.Write(mPendingDamage);
    archive.Write(mRepairing);
    archive.Write(mShotResistance);
    archive.Write(mRemoveAfterExplosion);
    archive.Write(mBrakeLightTime);
    archive.Write(mHazardLights);
    archive.Write(mSmokeLevel);
    archive.Write(mSmokeLevelDuration);
    archive.Write(int32_t(mSmokeLayerRates.size()));
    for (float rate : mSmokeLayerRates) archive.Write(rate);
    archive.Write(mOutOfService);
    archive.Write(int32_t(mWagons.size()));
    for (const auto& [id, offset] : mWagons) {
        archive.Write(id);
        archive.Write(offset);
    }
    archive.Write(mTrainSound);
    archive.Write(mSirenFile);
    archive.Write(mEventId);
    archive.Write(mVoiceNumber);
    archive.Write(mStartEntryPointId);
    archive.Write(mHomePosition);
    archive.Write(mHomeRotation);
    archive.Write(mArrivalDelay);
    archive.Write(mReturnDelay);
    archive.Write(mWaitForMission);
    archive.Write(mTransportWreck);
    // The archive's own version decides, not the newest one, so an archive of an older form gets
    // just the fields its reader expects.
    if (archive.GetVersion() >= kIncidentMarksVersion) {
        archive.Write(mIgnoreDamage);
        archive.Write(mExplosionCountdown);
    }
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Write(mRepairDuration);
        archive.Write(mSoundFlag);
    }
    return true;
}

bool EVehicle::SerializeFrom(EArchive& archive) {
    if (!EGenericObject::SerializeFrom(archive)) return false;
    // Logs the part that failed and gives false, so the returns below stay short. Values read up
    // to that point remain in the vehicle.
    auto failed = [](const char* what) {
        ConPrintAndLog("?EVehicle::SerializeFrom failed (%s)", what);
        return false;
    };
    // Only the network copy itself leaves its links unresolved and the world untouched: the
    // scene raises its copying flag while it reads a save game as well, whose vehicles
    // take their fire, wreck, parts and number back.
    const bool cloning = mIsNetCopy;
    EScene* scene = GetScene();
    // ReadStates does not remove entries, so parts that the save lacks would otherwise survive the
    // load.
    if (!cloning) ClearPartStates();
    if (!ReadStates(archive, mDoorStates, true) || !ReadStates(archive, mWheelStates, true) ||
        !ReadStates(archive, mSuperstructureStates, true))
        return failed("part states");
    if (!ReadIds(archive, mPassengers)) return failed("seats");
    archive.Read(mPassengerCapacity);
    if (!ReadIds(archive, mTransports)) return failed("places");
    archive.Read(mTransportCapacity);
    // The capacity is the length of the list read.
    mPassengerCapacity = int32_t(mPassengers.size());
    mTransportCapacity = int32_t(mTransports.size());

    int32_t fireId = -1;
    archive.Read(fireId);
    // A net copy in multiplayer leaves its fire link alone. The id has been read before this test,
    // so the archive is in step either way.
    if (scene && (!cloning || !GameState::IsMultiplayer())) {
        EFireObject* saved =
            fireId >= 0 ? dynamic_cast<EFireObject*>(scene->FindFireObject(fireId)) : nullptr;
        if (!cloning) {
            // The vehicle's present fire is taken out of the scene unless it is the saved one;
            // otherwise it would stay there with no vehicle pointing to it.
            if (mFireObject && mFireObject != saved) scene->RemoveActor(mFireObject);
            mFireObject = saved;
            mFireObjectId = saved ? saved->mID : -1;
            if (saved) {
                // The link runs both ways, so the fire has to be pointed back at this vehicle.
                saved->mParent = this;
                saved->mLinkedUnit = this;
            }
        } else {
            // The copy takes pointer and id alone; changing the fire's parent here would take it
            // away from the real vehicle.
            mFireObject = saved;
            mFireObjectId = fireId;
        }
    }
    archive.Read(mHealth);
    archive.Read(mMaxHealth);
    archive.Read(mWreck);

    uint32_t count = 0;
    archive.Read(count);
    // Key and three floats and the state at least.
    if (!CountFits(archive, count, 20)) return failed("door animations");
    mDoorAnimations.clear();
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        archive.Read(id);
        auto animation = std::make_unique<EPartAnimation>();
        // Ties the animation to its door before its state is read. The pointer into mDoorStates
        // holds as long as that entry is in the map, since a std::map does not move its entries
        // when others are added.
        auto state = mDoorStates.find(id);
        if (state != mDoorStates.end()) {
            animation->mOwner = this;
            animation->mChild = &state->second;
            animation->mEntity = state->second.mEntity;
        }
        if (!animation->SerializeFrom(archive) || archive.IsDamaged()) return failed("door animation");
        mDoorAnimations[id] = std::move(animation);
    }
    archive.Read(mNodding);
    archive.Read(mNodTime);
    int32_t reserved = 0;
    archive.Read(reserved);
    int32_t code = 0;
    archive.Read(code);
    // Checked here because the code chooses the controller, and a wrong one would read the rest in
    // the wrong form.
    if (archive.IsDamaged()) return failed("type code");
    SetVehicleType(code);
    if (mKind && !mKind->SerializeFrom(archive)) return failed("controller");
    // This type uses a different model while its controller holds attached objects, which is known
    // only after the controller has been read.
    if (code == 4 && mKind && !mKind->mAttachedObjects.empty()) ChangeModel("mod:/Models/Vehicles/TEC/asf2");

    bool lightsOff = false;
    archive.Read(lightsOff);
    // Emptied first, so that no earlier text can remain if the read brings nothing.
    mStandardPath = BLWString();
    mEscapePath = BLWString();
    archive.Read(mStandardPath);
    archive.Read(mEscapePath);
    archive.Read(mDefective);
    archive.Read(mSmoking);
    archive.Read(mJumpBaseZ);
    archive.Read(mJumpTime);
    archive.Read(mJumping);
    mEnclosedPersonName = BLWString();
    archive.Read(mEnclosedPersonName);
    archive.Read(mSirenSound);
    archive.Read(mSirenTime);
    archive.Read(mWheelSpinPositive);
    archive.Read(mWheelSpinNegative);
    mSmokeEffectName = BLString();
    mExplosionEffectName = BLString();
    archive.Read(mSmokeEffectName);
    archive.Read(mExplosionEffectName);
    if (archive.IsDamaged()) return failed("effect names");
    // Set to the opposite so that SetLightsOff does not return early and switches the lamps in
    // both cases.
    mLightsOff = !lightsOff;
    SetLightsOff(lightsOff);
    // A wreck has no separate doors and wheels, so their models and states go again after being
    // read. They had to be read nonetheless, to reach the fields behind them. A net copy keeps its
    // values without touching models.
    if (mWreck && !cloning) {
        LoadWreckModel();
        mBurnState = kBurnFull;
        DestroyChildModels();
        mDoorStates.clear();
        mWheelStates.clear();
    }
    // Both effects are made by name, so the names above must be read first.
    if (!ReadEffect(archive, mSmokeEffectName, mSmokeEffect)) return failed("smoke effect");
    if (!ReadEffect(archive, mExplosionEffectName, mExplosionEffect)) return failed("explosion effect");
    archive.Read(mPendingDamage);
    archive.Read(mRepairing);
    archive.Read(mShotResistance);
    archive.Read(mRemoveAfterExplosion);
    archive.Read(mBrakeLightTime);
    archive.Read(mHazardLights);
    archive.Read(mSmokeLevel);
    archive.Read(mSmokeLevelDuration);
    int32_t rates = 0;
    archive.Read(rates);
    // Four bytes for each float; the negative test again comes before the cast.
    if (rates < 0 || !CountFits(archive, uint32_t(rates), 4)) return failed("smoke layers");
    mSmokeLayerRates.assign(size_t(rates), 0.0f);
    for (float& rate : mSmokeLayerRates) archive.Read(rate);
    archive.Read(mOutOfService);
    int32_t wagons = 0;
    archive.Read(wagons);
    // An entry takes 16 bytes: four for the id and twelve for the three floats of the offset.
    if (wagons < 0 || !CountFits(archive, uint32_t(wagons), 16)) return failed("wagons");
    mWagons.assign(size_t(wagons), {-1, VisVector_cl(0, 0, 0)});
    for (auto& [id, offset] : mWagons) {
        archive.Read(id);
        archive.Read(offset);
    }
    // Read into a local, since a saved handle means nothing to this side's sound player; it only
    // tells whether the train had a sound.
    int32_t trainSound = -1;
    archive.Read(trainSound);
    mSirenFile = BLWString();
    // Older saves have no siren file. The empty text makes PlaySiren fall back on the siren of the
    // type code.
    if (archive.GetVersion() >= 279) archive.Read(mSirenFile);
    archive.Read(mEventId);
    // Kept apart from mVoiceNumber: SetVoiceNumber compares with the member and would build no
    // badge if the new number were already there.
    int32_t voice = -1;
    archive.Read(voice);
    archive.Read(mStartEntryPointId);
    archive.Read(mHomePosition);
    archive.Read(mHomeRotation);
    archive.Read(mArrivalDelay);
    archive.Read(mReturnDelay);
    archive.Read(mWaitForMission);
    archive.Read(mTransportWreck);
    // Defaults come before the version test, so an older save does not leave values from the
    // vehicle's earlier state.
    mIgnoreDamage = false;
    mExplosionCountdown = -1.0f;
    if (archive.GetVersion() >= kIncidentMarksVersion) {
        archive.Read(mIgnoreDamage);
        archive.Read(mExplosionCountdown);
    }
    // Older saves keep no script settings: a repair of the usual length, sound on.
    mRepairDuration = 1.0f;
    mSoundFlag = 1;
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Read(mRepairDuration);
        archive.Read(mSoundFlag);
        // The repair progress divides by it.
        if (!std::isfinite(mRepairDuration) || mRepairDuration < 0.01f) return failed("repair duration");
    }
    // One check covers the reads since the last one, as damage to the archive stays marked.
    // Nothing after this line reads from it.
    if (archive.IsDamaged()) return failed("vehicle values");

    if (!cloning) {
        // The part states are now complete, including the removal for a wreck, so the parts can be
        // brought into line with them before the doors.
        RefreshChildStates();
        RestoreSequenceDoors();
    }
    mTrainSound = -1;
    if (trainSound != -1) {
        // The train's sound is this side's own: it starts again from the beginning.
        mTrainSound = ESoundPlayer::PlaySample3dLocal(BLString("mod:Audio/FX/Vehicles/Train06.wav").ToWide(),
                                                      mPosition.x, mPosition.y, mPosition.z, false);
        AttachSound(mTrainSound);
    }
    if (!cloning) {
        SetVoiceNumber(voice);
        mStartEntryPoint =
            scene && mStartEntryPointId >= 0 ? scene->FindStartEntryPoint(mStartEntryPointId) : nullptr;
    } else {
        // The copy stores the bare number, without badge masks and without a look into the scene
        // for its start point.
        mVoiceNumber = voice;
    }
    return true;
}

// ---- sync record ----------------------------------------------------------------------------

namespace {

// The sync record's values as last sent: kept in the net copy, or defaults without one.
struct NetShadow {
    bool wreck = false;
    int32_t passengerCapacity = 0;
    std::vector<int32_t> passengers;
    int32_t transportCapacity = 0;
    std::vector<int32_t> transports;
    // With no net copy a field is compared with these values: a vehicle at 5000 health then sends
    // no health at all. Changing a default therefore changes what the first record contains.
    float health = 5000.0f, maxHealth = 5000.0f, smokeLevel = 0.0f;
    bool smoking = false, lightsOff = true, outOfService = false, nodding = false;
    int32_t sirenSound = -1;
    BLWString enclosed;
    std::vector<std::pair<int32_t, VisVector_cl>> wagons;
    int32_t fireId = -1;
    int32_t voiceNumber = -1;

    void From(const EVehicle& v) {
        wreck = v.mWreck;
        passengerCapacity = v.mPassengerCapacity;
        passengers = v.mPassengers;
        transportCapacity = v.mTransportCapacity;
        transports = v.mTransports;
        health = v.mHealth, maxHealth = v.mMaxHealth, smokeLevel = v.mSmokeLevel;
        smoking = v.mSmoking, lightsOff = v.mLightsOff, outOfService = v.mOutOfService, nodding = v.mNodding;
        sirenSound = v.mSirenSound;
        enclosed = v.mEnclosedPersonName;
        wagons = v.mWagons;
        // Taken from the stored id, not from the fire itself, because the copy may have no
        // resolved pointer.
        fireId = v.mFireObjectId;
        voiceNumber = v.mVoiceNumber;
    }
    void To(EVehicle& v) const {
        // Writes the members directly. The setters would switch lamps and build badge masks for a
        // copy that serves just as a record.
        v.mWreck = wreck;
        v.mPassengerCapacity = passengerCapacity;
        v.mPassengers = passengers;
        v.mTransportCapacity = transportCapacity;
        v.mTransports = transports;
        v.mHealth = health, v.mMaxHealth = maxHealth, v.mSmokeLevel = smokeLevel;
        v.mSmoking = smoking, v.mLightsOff = lightsOff, v.mOutOfService = outOfService, v.mNodding = nodding;
        v.mSirenSound = sirenSound;
        v.mEnclosedPersonName = enclosed;
        v.mWagons = wagons;
        v.mFireObjectId = fireId;
        v.mVoiceNumber = voiceNumber;
    }
};

} // namespace

int EVehicle::WriteNetState(EArchive& archive, int mode) {
    const int generic = EGenericObject::WriteNetState(archive, mode);
    // The cast is allowed by the type test; a copy of another type counts as none.
    auto* copy = mNetCopy && mNetCopy->mType == kActorVehicle ? static_cast<EVehicle*>(mNetCopy) : nullptr;
    const int32_t fireId = mFireObject ? mFireObject->mID : -1;

    // Mode 0 compares without writing fields of its own and returns how pressing the update is: 2
    // for a clear change, 1 for a small one, otherwise the generic result.
    if (mode == 0) {
        if (!copy) return generic;
        const EVehicle& last = *copy;
        if (mWreck != last.mWreck || mPassengerCapacity != last.mPassengerCapacity ||
            mPassengers != last.mPassengers || mTransportCapacity != last.mTransportCapacity ||
            mTransports != last.mTransports || std::fabs(mHealth - last.mHealth) > 50.0f ||
            mMaxHealth != last.mMaxHealth || mSmoking != last.mSmoking || mLightsOff != last.mLightsOff ||
            mOutOfService != last.mOutOfService || mNodding != last.mNodding ||
            mEnclosedPersonName.Compare(last.mEnclosedPersonName.GetText()) != 0 ||
            mWagons.size() != last.mWagons.size() || fireId != last.mFireObjectId ||
            mVoiceNumber != last.mVoiceNumber)
            return 2;
        int result = generic;
        if (mKind) result = std::max(result, mKind->WriteNetState(archive, 0));
        // Small changes land here. With 5000 last sent, a health of 4980 gives at least 1, while
        // 4940 differs by more than 50 and has already returned 2.
        if (mHealth != last.mHealth || std::fabs(mSmokeLevel - last.mSmokeLevel) > 0.5f ||
            mSirenSound != last.mSirenSound)
            result = std::max(result, 1);
        return result;
    }

    NetShadow last;
    if (copy) last.From(*copy);
    bool any = false;
    auto flag = [&](bool changed) {
        // The flag is written for unchanged fields too, since ReadNetState expects one at each
        // place.
        archive.Write(changed);
        any = any || changed;
        return changed;
    };
    // The assignment inside the call sends the value and notes it in the shadow at once, so the
    // two cannot differ. The lines below follow the same pattern.
    if (flag(mWreck != last.wreck)) archive.Write(last.wreck = mWreck);
    // The controller writes between the wreck and the seats, and ReadNetState calls it at the same
    // point. A controller present on one side alone would put the record out of step.
    const int kindResult = mKind ? mKind->WriteNetState(archive, mode) : 0;
    if (flag(mPassengerCapacity != last.passengerCapacity))
        archive.Write(last.passengerCapacity = mPassengerCapacity);
    if (flag(mPassengers != last.passengers)) WriteIds(archive, last.passengers = mPassengers);
    if (flag(mTransportCapacity != last.transportCapacity))
        archive.Write(last.transportCapacity = mTransportCapacity);
    if (flag(mTransports != last.transports)) WriteIds(archive, last.transports = mTransports);
    if (flag(mHealth != last.health)) archive.Write(last.health = mHealth);
    if (flag(mMaxHealth != last.maxHealth)) archive.Write(last.maxHealth = mMaxHealth);
    // The shadow moves only when a value is sent, so slow changes add up: after 3.0 was sent, 3.3
    // is held back and 3.6 goes out.
    if (flag(std::fabs(mSmokeLevel - last.smokeLevel) > 0.5f)) archive.Write(last.smokeLevel = mSmokeLevel);
    if (flag(mSmoking != last.smoking)) archive.Write(last.smoking = mSmoking);
    if (flag(mLightsOff != last.lightsOff)) archive.Write(last.lightsOff = mLightsOff);
    if (flag(mOutOfService != last.outOfService)) archive.Write(last.outOfService = mOutOfService);
    if (flag(mNodding != last.nodding)) archive.Write(last.nodding = mNodding);
    if (flag(mSirenSound != last.sirenSound)) archive.Write(last.sirenSound = mSirenSound);
    if (flag(mEnclosedPersonName.Compare(last.enclosed.GetText()) != 0))
        archive.Write(last.enclosed = mEnclosedPersonName);
    if (flag(mWagons.size() != last.wagons.size())) {
        // The list is sent whole when the number of wagons differs, and replaces the receiver's
        // list.
        last.wagons = mWagons;
        archive.Write(int32_t(mWagons.size()));
        for (const auto& [id, offset] : mWagons) {
            archive.Write(id);
            archive.Write(offset);
        }
    }
    if (flag(fireId != last.fireId)) archive.Write(last.fireId = fireId);
    if (flag(mVoiceNumber != last.voiceNumber)) archive.Write(last.voiceNumber = mVoiceNumber);
    // Done after the last field, so the next record compares with what this one has sent.
    if (copy) last.To(*copy);
    if (any) mNetWaitCount = 0;
    return std::max(any ? 1 : generic, kindResult);
}

void EVehicle::ReadNetState(EArchive& archive) {
    EGenericObject::ReadNetState(archive);
    auto changed = [&] {
        // Takes one flag from the archive per call, so the calls below must keep the order of
        // WriteNetState. A damaged archive counts as unchanged, which leaves the remaining values
        // alone.
        bool set = false;
        archive.Read(set);
        return set && !archive.IsDamaged();
    };
    if (changed()) {
        bool wreck = false;
        archive.Read(wreck);
        // Works in one direction: a vehicle becomes a wreck here, but a false value does not turn
        // a wreck back.
        if (wreck && !mWreck) MakeWreck();
    }
    if (mKind) mKind->ReadNetState(archive);
    if (changed()) {
        int32_t capacity = 0;
        archive.Read(capacity);
        if (!archive.IsDamaged()) SetPassengerCapacity(capacity, false);
    }
    // The length of the list sets the capacity, so it has the last word over the capacity read
    // just before. A refused list leaves both as they were.
    if (changed() && ReadIds(archive, mPassengers)) mPassengerCapacity = int32_t(mPassengers.size());
    if (changed()) {
        int32_t capacity = 0;
        archive.Read(capacity);
        if (!archive.IsDamaged()) SetTransportCapacity(capacity, false);
    }
    if (changed() && ReadIds(archive, mTransports)) mTransportCapacity = int32_t(mTransports.size());
    if (changed()) archive.Read(mHealth);
    if (changed()) archive.Read(mMaxHealth);
    if (changed()) archive.Read(mSmokeLevel);
    if (changed()) {
        bool smoking = false;
        archive.Read(smoking);
        // Applied through the setter, as with the lights below, so that what hangs on the state
        // follows and not just the member.
        if (!archive.IsDamaged()) SetDefective(smoking);
    }
    if (changed()) {
        bool off = false;
        archive.Read(off);
        if (!archive.IsDamaged()) SetLightsOff(off);
    }
    if (changed()) archive.Read(mOutOfService);
    if (changed()) {
        bool nodding = false;
        archive.Read(nodding);
        if (nodding)
            StartNod();
        else
            EndNod();
    }
    if (changed()) archive.Read(mSirenSound);
    if (changed()) {
        BLWString name;
        archive.Read(name);
        mEnclosedPersonName = name;
    }
    if (changed()) {
        int32_t count = 0;
        archive.Read(count);
        // A peer's count is bounded by what it sent.
        if (count >= 0 && CountFits(archive, uint32_t(count), 16)) {
            // Filled with id -1 first, so an entry that cannot be read does not name a real wagon.
            mWagons.assign(size_t(count), {-1, VisVector_cl(0, 0, 0)});
            for (auto& [id, offset] : mWagons) {
                archive.Read(id);
                archive.Read(offset);
            }
        }
    }
    if (changed()) {
        int32_t id = -1;
        archive.Read(id);
        EScene* scene = GetScene();
        // The id is kept even when the scene has no such fire, in which case the pointer becomes
        // null.
        mFireObjectId = id;
        mFireObject = scene && id >= 0 ? dynamic_cast<EFireObject*>(scene->FindFireObject(id)) : nullptr;
    }
    if (changed()) {
        int32_t number = -1;
        archive.Read(number);
        // The setter builds the badge here, unlike the plain store for a net copy in
        // SerializeFrom.
        if (!archive.IsDamaged()) SetVoiceNumber(number);
    }
}
