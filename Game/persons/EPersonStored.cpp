// The person's chunk in a map file: life, injuries, contamination and resistances, the
// two path names, the role with its own chunk, messages, counters and the open house it
// stands in. Every older layout from 256 on is read.

#include "Game/effects/EBloodSpot.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/prototypetypes.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/persons/PersonStream.h"
#include "Game/scene/scene.h"
#include "app/Game.h"
#include "app/Helpers.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"

#include <memory>

using namespace personstream;

namespace {

constexpr uint32_t kPersonChunkVersion = 269;
// Object flag of gangsters.
constexpr uint32_t kFlagGangster = 0x100;

int64_t Remaining(BLFile* file) {
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

bool Skip(BLFile* file, int64_t bytes) {
    if (bytes < 0 || bytes > Remaining(file)) return false;
    file->Seek(int(bytes), BLFS_CURRENT);
    return true;
}

bool ReadU8(BLFile* file, uint8_t& value) {
    return file->Read(&value, 1) == 1;
}

// A wide text, or a narrow one before the version that widened it.
bool ReadName(BLFile* file, bool wide, BLWString& out) {
    if (wide) return ReadWStringFromFile(file, out);
    BLString narrow;
    if (!ReadStringFromFile(file, narrow)) return false;
    out = narrow.ToWide();
    return true;
}

// A list of (index, value) entries whose count the rest of the file can hold.
bool ReadCount(BLFile* file, int entryBytes, int32_t& count) {
    return ReadI32(file, count) && count >= 0 && int64_t(count) * entryBytes <= Remaining(file);
}

} // namespace

bool EPerson::WriteMapChunk(BLFile* file) {
    if (!EGenericObject::WriteMapChunk(file)) return false;
    bool ok = file->WriteU32(kPersonChunkVersion) && WriteI32(file, mEquipment) &&
              WriteI32(file, mLifeState) && WriteF32(file, mHealth) && WriteF32(file, mLife) &&
              WriteI32(file, mInjuryReason) && WriteI32(file, kContaminationKinds);
    for (int32_t i = 0; i < kContaminationKinds; ++i)
        ok = ok && WriteI32(file, i) && WriteByte(file, mContaminated[i] != 0);
    ok = ok && WriteI32(file, kResistanceCount);
    for (int32_t i = 0; i < kResistanceCount; ++i)
        ok = ok && WriteI32(file, i) && WriteF32(file, mResistance[i]);
    ok = ok && WriteF32(file, mInjuredLifeDrain) && WriteF32(file, mContaminationLifeDrain) &&
         WriteF32(file, mMedicateLifeGain) && WriteByte(file, mBleeding != 0) &&
         WriteWStringToFile(file, mStandardPathName) && WriteWStringToFile(file, mEscapePathName) &&
         file->WriteU32(PersonRoleInfo::kRoleVersion) && WriteI32(file, GetRoleType());
    if (!ok || (mRole && !mRole->WriteMapChunk(file))) return false;
    return WriteByte(file, mUseDefaultMessagePool != 0) && WriteStringToFile(file, mCustomMessagePool) &&
           WriteI32(file, mSpareCounter) && WriteI32(file, mHoldCounter) && WriteByte(file, mNoReact != 0) &&
           WriteI32(file, mContainingHouseId);
}

bool EPerson::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Person");
    if (!EGenericObject::ReadMapChunk(file)) return false;
    mCanDive = HasCommand("Dive");
    auto damaged = [&]() {
        ConPrintAndLog("?Person chunk damaged in '%S'", file->GetName().GetText());
        return false;
    };
    uint32_t version = 0;
    if (!file->ReadU32(version)) return damaged();
    if (version > kPersonChunkVersion) {
        ConPrintAndLog("?Invalid person version.");
        return false;
    }
    int32_t equipment = 0;
    if (version < 257) {
        BLString dropped;
        if (!ReadStringFromFile(file, dropped)) return damaged();
    }
    if (version >= 260 && !ReadI32(file, equipment)) return damaged();

    if (version == 258) {
        // The older layout: its role block is passed over and the role kept.
        uint8_t contaminated[3] = {}, dropped[3] = {};
        int32_t roleType = 0;
        bool ok = ReadI32(file, mLifeState) && ReadF32(file, mHealth) && ReadF32(file, mLife) &&
                  ReadI32(file, mInjuryReason) && file->Read(contaminated, 3) == 3 &&
                  file->Read(dropped, 3) == 3 && ReadFloatsFromFile(file, mResistance, kResistanceCount) &&
                  ReadF32(file, mInjuredLifeDrain) && ReadF32(file, mContaminationLifeDrain) &&
                  ReadF32(file, mMedicateLifeGain) && ReadU8(file, mBleeding) &&
                  ReadName(file, false, mStandardPathName) && ReadName(file, false, mEscapePathName) &&
                  ReadI32(file, roleType);
        if (!ok) return damaged();
        for (int i = 0; i < 3; ++i) mContaminated[i] = contaminated[i];
        const int block = roleType == kRoleCivilian || roleType == kRoleSquad ? 16 : roleType == 3 ? 40 : 12;
        if (!Skip(file, block)) return damaged();
    }

    LoadModel(nullptr);

    if (version >= 259) {
        if (!ReadI32(file, mLifeState) || !ReadF32(file, mHealth) || !ReadF32(file, mLife) ||
            !ReadI32(file, mInjuryReason))
            return damaged();
        int32_t count = 0;
        if (!ReadCount(file, 5, count)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = 0;
            uint8_t value = 0;
            if (!ReadI32(file, index) || !ReadU8(file, value)) return damaged();
            if (index >= 0 && index < kContaminationKinds) mContaminated[index] = value;
        }
        // Older chunks repeat the list once.
        if (version < 268 && !Skip(file, int64_t(count) * 5)) return damaged();
        if (!ReadCount(file, 8, count)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = 0;
            float value = 0.0f;
            if (!ReadI32(file, index) || !ReadF32(file, value)) return damaged();
            if (index >= 0 && index < kResistanceCount) mResistance[index] = value;
        }
        uint32_t roleVersion = 0;
        int32_t roleType = 0;
        if (!ReadF32(file, mInjuredLifeDrain) || !ReadF32(file, mContaminationLifeDrain) ||
            !ReadF32(file, mMedicateLifeGain) || !ReadU8(file, mBleeding) ||
            !ReadName(file, version >= 266, mStandardPathName) ||
            !ReadName(file, version >= 266, mEscapePathName) ||
            (version >= 263 && !file->ReadU32(roleVersion)) || !ReadI32(file, roleType))
            return damaged();
        SetRole(roleType, true);
        if (mRole) {
            bool roleRead = false;
            if (mRole->GetType() == kRoleAnimal && version < 262) {
                roleRead = ReadByte(file, mRole->mFleeing);
            } else {
                roleRead = mRole->ReadMapChunk(file, roleVersion);
            }
            if (!roleRead) return false;
        }
        if (version >= 261 &&
            (!ReadU8(file, mUseDefaultMessagePool) || !ReadStringFromFile(file, mCustomMessagePool)))
            return damaged();
        if (version >= 264 && !ReadI32(file, mSpareCounter)) return damaged();
        if (version >= 265 && !ReadI32(file, mHoldCounter)) return damaged();
        if (version >= 267 && !ReadU8(file, mNoReact)) return damaged();
    }
    if (version >= 269 && !ReadI32(file, mContainingHouseLink)) return damaged();

    // Completion.
    if (auto* animal = dynamic_cast<PersonRoleAnimal*>(mRole.get()); animal && animal->IsFlyingAnimal())
        ++mHoldCounter;
    EScene* scene = GetScene();
    if (scene) scene->AddActor(this, false);
    if (mEquipmentEntity) {
        mEquipmentEntity->Remove();
        mEquipmentEntity = nullptr;
    }
    mEquipment = 0;
    SetEquipment(equipment);
    const auto* prototype = dynamic_cast<const EPrototypePerson*>(mPrototype);
    mVoiceName = prototype ? GetGenderName(prototype->mGender) : "noGender";
    if (mBleeding && !(mObjectFlags & kFlagHidden) && mLifeState >= kInjured &&
        mInjuryReason >= kReasonFire && mInjuryReason <= kReasonEnergy && scene) {
        auto spot = std::make_unique<EBloodSpot>();
        spot->Init(this, mPosition, 32.0f, 60.0f, EScene::IsEditorRunning());
        scene->AddBloodspot(std::move(spot));
    }
    for (int32_t kind = 0; kind < kContaminationKinds; ++kind)
        if (mContaminated[kind]) Contaminate(kind);
    if (GetRoleType() == kRoleGangster)
        AddFlags(kFlagGangster);
    else
        RemoveFlags(kFlagGangster);
    if (Game::Current() && mPrototype) {
        mUpgradeLevel = 0;
        if (EPersonnelUnit* unit = GetUnitCatalogue()->FindPersonnelByPrototype(mPrototype->GetFilePath()))
            mUpgradeLevel = GetCampaignProgress()->GetUnitUpgradeLevel(unit->mId);
    }
    mMapLoaded = 1;
    if (!IsHealthy()) SetLyingTraceBox(false);
    return true;
}
