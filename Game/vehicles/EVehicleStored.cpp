// The vehicle's chunk in a map file: health, wreck and lights, its two paths, the
// controller's part, the enclosed person, and the start-point and mission settings.

#include "Game/effects/EDirtSpot.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "app/Game.h"
#include "app/Helpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

namespace {

constexpr uint32_t kVehicleChunkVersion = 272;

bool WriteU8(BLFile* file, bool value) {
    const uint8_t b = value ? 1 : 0;
    return file->Write(&b, 1) == 1;
}

bool ReadU8(BLFile* file, bool& value) {
    uint8_t b = 0;
    if (file->Read(&b, 1) != 1) return false;
    value = b != 0;
    return true;
}

// A wide text, or before version 263 a narrow one that is widened.
bool ReadName(BLFile* file, uint32_t version, BLWString& out) {
    if (version >= 263) return ReadWStringFromFile(file, out);
    BLString narrow;
    if (!ReadStringFromFile(file, narrow)) return false;
    out = narrow.ToWide();
    return true;
}

} // namespace

bool EVehicle::WriteMapChunk(BLFile* file) {
    if (!EGenericObject::WriteMapChunk(file)) return false;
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
    EPrototypeVehicle* p = VehiclePrototype();
    // What older chunks do not carry comes from the prototype.
    if (p) {
        mShotResistance = p->mShotResistance;
        mSmokeLevelDuration = p->mSmokeLevelDuration;
    }
    uint32_t version = 0;
    // A cut chunk keeps what was read before; only the generic part can fail the read.
    bool ok = file->ReadU32(version);
    if (ok && version == 256) {
        BLString dropped;
        ok = ReadStringFromFile(file, dropped);
    }
    if (ok && version >= 258) {
        bool lightsOff = false;
        int32_t reserved = 0;
        ok = ReadF32FromFile(file, mHealth) && ReadF32FromFile(file, mMaxHealth) && ReadU8(file, mWreck);
        if (ok && version >= 258 && version <= 260) ok = ReadI32FromFile(file, reserved);
        ok = ok && ReadU8(file, lightsOff);
        if (ok) {
            mLightsOff = false;
            SetLightsOff(lightsOff);
        }
        ok = ok && ReadName(file, version, mStandardPath) && ReadName(file, version, mEscapePath);
    }
    // The controller comes from the prototype's type code, not from the map.
    if (p) SetVehicleType(p->mTaskType);
    if (ok && mKind) ok = mKind->ReadMapChunk(file);
    if (ok && version >= 260) ok = ReadName(file, version, mEnclosedPersonName);
    if (ok && version >= 262) ok = ReadF32FromFile(file, mShotResistance);
    if (ok && version >= 264) ok = ReadF32FromFile(file, mSmokeLevelDuration);
    if (ok && version >= 265)
        ok = ReadI32FromFile(file, mStartEntryPointId) && ReadF32FromFile(file, mArrivalDelay) &&
             ReadF32FromFile(file, mReturnDelay) && ReadU8(file, mWaitForMission);
    if (ok && version >= 272) ok = ReadU8(file, mTransportWreck);
    (void)ok;

    if (mEnclosedPersonName.IsEmpty()) RemoveFlags(kFlagEnclosedPerson);
    LoadModel(nullptr);
    EScene* scene = GetScene();
    if (scene) scene->AddActor(this, false);
    Game* game = Game::Current();
    if (game && mFireObject && p && !p->mMaterial.IsEmpty()) mFireObject->SetMaterial(p->mMaterial.GetText());
    if (mWreck && mPrototype && mPrototype->mDirtSpot && scene)
        scene->mDirtspots.push_back(std::make_unique<EDirtSpot>(this, mPosition, mRadius * 1.4f, 180.0f,
                                                                mPrototype->mDirtSpotTexture));

    // Capacities: the unit catalogue's entry for the mission, else the prototype's.
    const EVehicleUnitEntry* entry = nullptr;
    if (game && Game::GetMission() && p)
        if (EVehicleUnit* unit = GetUnitCatalogue()->FindVehicleByPrototype(p->GetFilePath()))
            entry = unit->GetMissionEntry(game->GetMissionIndex(), game->IsFreeplay());
    if (entry) {
        SetPassengerCapacity(entry->mSpace, false);
        SetTransportCapacity(entry->mLoadSpace, false);
    } else if (p) {
        if (mPassengerCapacity == 0) SetPassengerCapacity(p->mNumPassengers, false);
        if (mTransportCapacity == 0) SetTransportCapacity(p->mNumTransports, false);
    }
    RefreshShaderEffects();
    return true;
}
