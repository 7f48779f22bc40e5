// The person's chunk in a map file: life, injuries, contamination and resistances, the
// two path names, the role with its own chunk, messages, counters and the open house it
// stands in. Every older layout from 256 on is read. Also the person's part of a save
// game (no class version of its own: the archive's version gates it).

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/persons/PersonStream.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/mapjoin.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/world/screenmask.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/path.h"

#include <cmath>
#include <memory>

using namespace personstream;

namespace {

// Stores a person in two separate forms: a chunk with its own version for maps, and a plain run of
// archive values for save games. Neither carries field names, so a reader has to take the values
// in the very order the writer put them. The map reader picks its fields by chunk version, then
// joins the scene and builds what hangs on the values. The save reader looks stored ids up in the
// scene and resets what an older archive lacks. A reader that fails returns false and leaves the
// person partly filled.
constexpr uint32_t kPersonChunkVersion = 269;

// Both numbers are widened before the subtraction, so the size checks in Skip and ReadCount work
// in 64 bits.
int64_t Remaining(BLFile* file) {
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

// Tests the distance before seeking, so a damaged size cannot carry the position past the end. A
// skip that lands exactly on the end is allowed.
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
    // Both ways end in a wide text, so callers need not care which version they read.
    if (wide) return ReadWStringFromFile(file, out);
    BLString narrow;
    if (!ReadStringFromFile(file, narrow)) return false;
    out = narrow.ToWide();
    return true;
}

// A list of (index, value) entries whose count the rest of the file can hold.
bool ReadCount(BLFile* file, int entryBytes, int32_t& count) {
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass. With 5 bytes an
    // entry and 23 bytes left, a count of 4 (20 bytes) passes and 5 (25 bytes) is refused.
    return ReadI32(file, count) && count >= 0 && int64_t(count) * entryBytes <= Remaining(file);
}

} // namespace

// Writes the newest layout, with the version straight after the base class's part. A change of
// fields or order needs a higher version number and a matching branch in ReadMapChunk, or existing
// maps would be read out of step. The ok chain makes no further write once one has failed.
bool EPerson::WriteMapChunk(BLFile* file) {
    if (!EGenericObject::WriteMapChunk(file)) return false;
    bool ok = file->WriteU32(kPersonChunkVersion) && WriteI32(file, mEquipment) &&
              WriteI32(file, mLifeState) && WriteF32(file, mHealth) && WriteF32(file, mLife) &&
              WriteI32(file, mInjuryReason) && WriteI32(file, kContaminationKinds);
    // Every entry carries its index, which lets the reader drop a kind it does not know. An entry
    // is four bytes of index and one of value, the 5 that the reader reckons with.
    for (int32_t i = 0; i < kContaminationKinds; ++i)
        ok = ok && WriteI32(file, i) && WriteByte(file, mContaminated[i] != 0);
    ok = ok && WriteI32(file, kResistanceCount);
    for (int32_t i = 0; i < kResistanceCount; ++i)
        ok = ok && WriteI32(file, i) && WriteF32(file, mResistance[i]);
    ok = ok && WriteF32(file, mInjuredLifeDrain) && WriteF32(file, mContaminationLifeDrain) &&
         WriteF32(file, mMedicateLifeGain) && WriteByte(file, mBleeding != 0) &&
         WriteWStringToFile(file, mStandardPathName) && WriteWStringToFile(file, mEscapePathName) &&
         file->WriteU32(PersonRoleInfo::kRoleVersion) && WriteI32(file, GetRoleType());
    // The role's version and type are already out at this point, because the reader has to create
    // the role from its type before that role can read its own chunk. Without a role no chunk
    // follows the type.
    if (!ok || (mRole && !mRole->WriteMapChunk(file))) return false;
    return WriteByte(file, mUseDefaultMessagePool != 0) && WriteStringToFile(file, mCustomMessagePool) &&
           WriteI32(file, mSpareCounter) && WriteI32(file, mHoldCounter) && WriteByte(file, mNoReact != 0) &&
           WriteI32(file, mContainingHouseId);
}

// Reads the base part, then the version, then the fields which that version held; a field missing
// from an older chunk keeps the value it had. Work that needs the scene or the finished values
// waits for the completion part at the end.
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
    // A chunk newer than this code may hold fields it cannot place, so it is refused rather than
    // read in part.
    if (version > kPersonChunkVersion) {
        ConPrintAndLog("?Invalid person version.");
        return false;
    }
    // Kept aside until the person has joined the scene, where SetEquipment takes it. Chunks before
    // 260 store none and leave it 0.
    int32_t equipment = 0;
    // The text has no use any more but must still be read, or everything after it would be out of
    // step.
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
        // This layout stores the contamination values in order and without indexes. The second
        // group of three bytes is read just to get past it.
        for (int i = 0; i < 3; ++i) mContaminated[i] = contaminated[i];
        // The block does not state its length, so the role type has to give it: 16 bytes for a
        // civilian or squad role, 40 for type 3 and 12 for the rest.
        const int block = roleType == kRoleCivilian || roleType == kRoleSquad ? 16 : roleType == 3 ? 40 : 12;
        if (!Skip(file, block)) return damaged();
    }

    LoadModel(nullptr);

    if (version >= 259) {
        if (!ReadI32(file, mLifeState) || !ReadF32(file, mHealth) || !ReadF32(file, mLife) ||
            !ReadI32(file, mInjuryReason))
            return damaged();
        int32_t count = 0;
        // Five bytes an entry: a 32-bit index and one byte of value.
        if (!ReadCount(file, 5, count)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = 0;
            uint8_t value = 0;
            if (!ReadI32(file, index) || !ReadU8(file, value)) return damaged();
            // An index outside the array is passed over without an error. The entry has been read
            // by then, so the next one still starts in the right place.
            if (index >= 0 && index < kContaminationKinds) mContaminated[index] = value;
        }
        // Older chunks repeat the list once.
        if (version < 268 && !Skip(file, int64_t(count) * 5)) return damaged();
        // The count is used again here for the resistances, at eight bytes an entry. The repeated
        // contamination list has to be skipped before this, since its length comes from the old
        // count.
        if (!ReadCount(file, 8, count)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = 0;
            float value = 0.0f;
            if (!ReadI32(file, index) || !ReadF32(file, value)) return damaged();
            if (index >= 0 && index < kResistanceCount) mResistance[index] = value;
        }
        // Stays 0 for chunks before 263, which store no role version, and goes to the role's
        // reader as it is.
        uint32_t roleVersion = 0;
        int32_t roleType = 0;
        if (!ReadF32(file, mInjuredLifeDrain) || !ReadF32(file, mContaminationLifeDrain) ||
            !ReadF32(file, mMedicateLifeGain) || !ReadU8(file, mBleeding) ||
            !ReadName(file, version >= 266, mStandardPathName) ||
            !ReadName(file, version >= 266, mEscapePathName) ||
            (version >= 263 && !file->ReadU32(roleVersion)) || !ReadI32(file, roleType))
            return damaged();
        // The role has to exist before its chunk can be read. The save-game reader passes false as
        // the second argument, this one true.
        SetRole(roleType, true);
        if (mRole) {
            // The role reads from the same file position, so it must stop exactly at the end of
            // its part: the next fields follow without a marker.
            bool roleRead = false;
            // Animal chunks from before the role version held only the fleeing flag.
            if (mRole->GetType() == kRoleAnimal && version < 263) {
                roleRead = ReadByte(file, mRole->mFleeing);
            } else {
                roleRead = mRole->ReadMapChunk(file, roleVersion);
            }
            if (!roleRead) return false;
        }
        // From here the layout grew at its end: the message pool with 261, then the counters with
        // 264 and 265, the no-react flag with 267 and the house with 269. A chunk of version 264
        // therefore ends after the spare counter.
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
    if (!JoinSceneFromMap(*this, "Person")) return false;
    // What the person held before is let go and the value cleared first, so that SetEquipment
    // starts from nothing and takes the value read from the chunk.
    ReleaseEquipmentEntity();
    mEquipment = 0;
    SetEquipment(equipment);
    const auto* prototype = dynamic_cast<const EPrototypePerson*>(mPrototype);
    // A prototype that is missing or is not a person's gives the fixed text instead of a gender.
    mVoiceName = prototype ? GetGenderName(prototype->mGender) : "noGender";
    // The spot needs a visible, bleeding person who is at least injured, with a reason between
    // fire and energy. Both tests compare enum values by size, so reordering those enums would
    // change who gets one.
    if (mBleeding && !(mObjectFlags & kFlagHidden) && mLifeState >= kInjured &&
        mInjuryReason >= kReasonFire && mInjuryReason <= kReasonEnergy && scene) {
        // The spot is set up before it is handed over, because the scene owns it after the move
        // and the local pointer is empty.
        auto spot = std::make_unique<EBloodSpot>();
        spot->Init(this, mPosition, 32.0f, 60.0f, EScene::IsEditorRunning());
        scene->AddBloodspot(std::move(spot));
    }
    if (GameState::Current() && !EScene::IsEditorRunning() && mFireObject) {
        // The resistance read gives way to the fire material's, as for a new person.
        const auto* person = dynamic_cast<const EPrototypePerson*>(mPrototype);
        mFireObject->SetMaterial(person && !person->mMaterial.IsEmpty() ? person->mMaterial.GetText()
                                                                        : "Standard");
        // Without a material the fire resistance from the chunk stays.
        if (EMaterial* material = mFireObject->GetMaterial())
            mResistance[kReasonFire] = material->mHeatResistance;
    }
    for (int32_t kind = 0; kind < kContaminationKinds; ++kind)
        if (mContaminated[kind]) Contaminate(kind);
    // The flag follows the role however it stood before: set for a gangster, taken away from
    // everyone else.
    if (GetRoleType() == kRoleGangster)
        AddFlags(kFlagGangster);
    else
        RemoveFlags(kFlagGangster);
    // The level comes from the campaign and not from the chunk. A prototype that belongs to no
    // personnel unit gets 0; outside a game the level is left alone.
    if (GameState::Current() && mPrototype) {
        mUpgradeLevel = 0;
        if (EPersonnelUnit* unit = GetUnitCatalogue()->FindPersonnelByPrototype(mPrototype->GetFilePath()))
            mUpgradeLevel = GetCampaignProgress()->GetUnitUpgradeLevel(unit->mId);
    }
    // Set once every step that can fail is behind, so a chunk that broke off does not count as
    // loaded.
    mMapLoaded = 1;
    if (!IsHealthy()) SetLyingTraceBox(false);
    return true;
}

// ---- save-game part ------------------------------------------------------------------------

namespace {

// A count that cannot fit into what is left (each entry at least entryBytes) is refused.
bool CountFits(EArchive& archive, int32_t count, int64_t entryBytes) {
    // The damage check comes first, as a count out of a damaged archive means nothing.
    if (archive.IsDamaged() || count < 0) return false;
    return int64_t(count) * entryBytes <= int64_t(archive.GetRemainingBytes());
}

// Puts the four values out in the order ReadDanger takes them; the two must change together.
bool WriteDanger(EArchive& archive, const DangerRecord& record) {
    archive.Write(record.mStrength);
    archive.Write(record.mDirection);
    archive.Write(record.mKind);
    archive.Write(record.mSourceId);
    return true;
}

// Looks for damage again after the last value, so a record cut off in the middle is not taken for
// a whole one.
bool ReadDanger(EArchive& archive, DangerRecord& record) {
    if (archive.IsDamaged()) return false;
    archive.Read(record.mStrength);
    archive.Read(record.mDirection);
    archive.Read(record.mKind);
    archive.Read(record.mSourceId);
    return !archive.IsDamaged();
}

// Tells SerializeFrom that a prototype is the loaded variant already, which keeps it from adding
// the ending a second time.
bool EndsWithInjured(const BLWString& name) {
    // Compare ignores case; a shorter name is its own right end and cannot match.
    return name.Right(7).Compare(u"injured") == 0;
}

// Archive texts of length 0 leave their target as it was: read into a cleared one.
template <class Text>
void ReadText(EArchive& archive, Text& text) {
    text = Text();
    archive.Read(text);
}

} // namespace

// The order of these calls is the format, and SerializeFrom repeats it line by line. Equipment and
// the save value stand ahead of the base class's part. A new value belongs at the end behind a
// check of the archive's version, like the three groups there, so that existing saves stay
// readable.
bool EPerson::SerializeTo(EArchive& archive) {
    archive.Write(mEquipment);
    archive.Write(mSaveValue);
    if (!EGenericObject::SerializeTo(archive)) return false;
    archive.Write(mLifeState);
    archive.Write(mHealth);
    archive.Write(mMaxHealth);
    archive.Write(mLife);
    archive.Write(mMaxLife);
    archive.Write(mInjuryReason);
    // Goes out as a bool and not as the byte itself, which is the type readFlag takes back.
    for (uint8_t c : mContaminated) archive.Write(c != 0);
    for (float r : mResistance) archive.Write(r);
    archive.Write(mInjuredLifeDrain);
    archive.Write(mContaminationLifeDrain);
    archive.Write(mMedicateLifeGain);
    archive.Write(mBleeding != 0);
    archive.Write(GetRoleType());
    if (mRole && !mRole->SerializeTo(archive)) return false;
    // The fire object in hand gives the id. Without one the remembered id is written, which a
    // multiplayer copy keeps even when its scene has no such object.
    archive.Write(mFireObject ? mFireObject->mID : mFireObjectId);
    archive.Write(mStandardPathName);
    archive.Write(mEscapePathName);
    archive.Write(mInVehicle != 0);
    archive.Write(mBeingTreated != 0);
    archive.Write(mScreamTimer);
    archive.Write(mScreamInterval);
    archive.Write(mTransportVehicleId);
    archive.Write(mContainingHouseLink);
    archive.Write(mRagdollBloodSpotDone != 0);
    archive.Write(mTargetObjectId);
    archive.Write(mVoiceName);
    archive.Write(mFleeDirection);
    archive.Write(mFleeStrength);
    // The count goes ahead of the records so that the reader can hold it against the bytes left
    // before it reserves memory.
    archive.Write(int32_t(mDangerRecords.size()));
    for (const DangerRecord& record : mDangerRecords)
        if (!WriteDanger(archive, record)) return false;
    archive.Write(mMovementClass);
    archive.Write(mDangerReactionState);
    archive.Write(mUseDefaultMessagePool != 0);
    archive.Write(mCustomMessagePool);
    archive.Write(mFoundByDog != 0);
    archive.Write(mWaitForHitAnimation != 0);
    archive.Write(mTwoHandedModelName);
    archive.Write(mTimedBlock != 0);
    archive.Write(mTimedBlockEnd);
    archive.Write(mStatusFlag != 0);
    archive.Write(mTakerId);
    archive.Write(mIdleTimer);
    archive.Write(mIsRescueDog != 0);
    archive.Write(mIdleAnimationPlaying != 0);
    archive.Write(mTreatmentAssigned != 0);
    archive.Write(mTreated != 0);
    archive.Write(mHelpTimer);
    archive.Write(mDangerHealthThreshold);
    archive.Write(mUpgradeLevel);
    archive.Write(mSavedInts[0]);
    archive.Write(mHoldPose != 0);
    archive.Write(mSpareCounter);
    archive.Write(mHoldCounter);
    archive.Write(mNoReact != 0);
    archive.Write(mHideEscapeIcon != 0);
    archive.Write(mHasMessages != 0);
    archive.Write(mFollowTargetId);
    // Just the presence of the icon is kept; the reader hands it to ShowThirdIcon.
    archive.Write(mThirdIcon != nullptr);
    // A running incident finds its persons again by these after a load.
    if (archive.GetVersion() >= kIncidentMarksVersion) {
        // This group and the next two depend on the version of the archive itself, so writer and
        // reader come to the same choice for the same archive.
        archive.Write(mEventEngaged);
        archive.Write(mInformationState);
        archive.Write(mPersonFlags);
        archive.Write(mDogFlag != 0);
        archive.Write(mTreatmentTime);
        archive.Write(mCulprit != 0);
    }
    // A move, a script or a drawn pistol in progress goes on after a load.
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Write(mJumpCounter);
        archive.Write(mSpecialMoveCounter);
        archive.Write(mEvacuationState);
        archive.Write(mEquipmentBeforeWeapon);
        archive.Write(mScriptValueA);
        archive.Write(mToggleState);
        archive.Write(mPhase);
        archive.Write(mReferenceId);
        archive.Write(mSpeedFactor);
        archive.Write(mScriptValueB);
        archive.Write(mFreeplayMarker);
    }
    // The hits an incident has not counted yet are still there to count after a load.
    if (archive.GetVersion() >= kInjuryRecordsVersion) {
        archive.Write(int32_t(mInjuries.size()));
        for (const EInjuryRecord& injury : mInjuries) {
            archive.Write(injury.strength);
            archive.Write(injury.direction);
            archive.Write(injury.kind);
            archive.Write(injury.cause);
        }
    }
    return true;
}

// Takes back what SerializeTo wrote. Damage is tested at the end of a group of values and not
// after each read, so the text in the message names the group and not the exact field. Ids of
// other objects are looked up in the scene, which therefore has to hold those objects already.
bool EPerson::SerializeFrom(EArchive& archive) {
    auto failed = [](const char* what) {
        ConPrintAndLog("?EPerson::SerializeFrom failed (%s)", what);
        return false;
    };
    // Waits in a local until the role and the prototype are settled, since SetEquipment runs after
    // both. The member is cleared in the meantime.
    int32_t equipment = 0;
    archive.Read(equipment);
    mEquipment = 0;
    archive.Read(mSaveValue);
    if (!EGenericObject::SerializeFrom(archive)) return false;
    // The scene raises its copying flag while it reads a save game too; only the
    // multiplayer copy itself leaves the links alone.
    const bool copy = mIsNetCopy;
    EScene* scene = GetScene();

    auto readFlag = [&](uint8_t& field) {
        // The field's present state is the starting value, so a read that delivers nothing leaves
        // it set or unset as before. The result is stored as 0 or 1.
        bool value = field != 0;
        archive.Read(value);
        field = value ? 1 : 0;
    };
    archive.Read(mLifeState);
    archive.Read(mHealth);
    archive.Read(mMaxHealth);
    archive.Read(mLife);
    archive.Read(mMaxLife);
    archive.Read(mInjuryReason);
    for (uint8_t& c : mContaminated) readFlag(c);
    for (float& r : mResistance) archive.Read(r);
    archive.Read(mInjuredLifeDrain);
    archive.Read(mContaminationLifeDrain);
    archive.Read(mMedicateLifeGain);
    readFlag(mBleeding);
    int32_t roleType = kRoleNone;
    archive.Read(roleType);
    // Tested before the role type is used, so that no role is made from a damaged value.
    if (archive.IsDamaged()) return failed("life values");
    SetRole(roleType, false);
    if (mRole && !mRole->SerializeFrom(archive)) return failed("role");
    if (archive.IsDamaged()) return failed("role");

    // A stretcher team carrying someone takes the loaded variant of its prototype.
    if (mPrototype && HasAnimation("paramedicput") && mCarriedPersonId != -1) {
        // The ending goes between name and extension: units/medic.q4p becomes
        // units/medicinjured.q4p. A name that has the ending is left alone, or saving and loading
        // again would lengthen it each time.
        const BLPath path(mPrototype->GetFilePath());
        if (!EndsWithInjured(path.GetName())) {
            BLWString loaded;
            loaded.Format(u"%s%s%sinjured.q4p", path.GetDevice().GetText(), path.GetFolder().GetText(),
                          path.GetName().GetText());
            ChangePrototype(loaded.GetText());
        }
    }

    int32_t fireId = -1;
    archive.Read(fireId);
    if (copy) {
        // A copy looks the object up but removes nothing from the scene and sets no links on it.
        mFireObject = scene && !GameState::IsMatch() && fireId >= 0
                          ? dynamic_cast<EFireObject*>(scene->FindFireObject(fireId))
                          : nullptr;
        // The identifier stays for the sync record's comparison.
        mFireObjectId = fireId;
    } else if (scene) {
        EFireObject* saved =
            fireId >= 0 ? dynamic_cast<EFireObject*>(scene->FindFireObject(fireId)) : nullptr;
        // A fire object the person had before the load is taken out of the scene if the save names
        // another one or none. This has to happen before the pointer is replaced.
        if (mFireObject && mFireObject != saved) scene->RemoveActor(mFireObject);
        mFireObject = saved;
        mFireObjectId = saved ? saved->mID : -1;
        if (saved) {
            // The saved id gives just the way from person to fire, so the way back is set here.
            saved->mParent = this;
            saved->mLinkedUnit = this;
        }
    }

    ReadText(archive, mStandardPathName);
    ReadText(archive, mEscapePathName);
    readFlag(mInVehicle);
    readFlag(mBeingTreated);
    archive.Read(mScreamTimer);
    archive.Read(mScreamInterval);
    int32_t vehicleId = -1, houseId = -1;
    archive.Read(vehicleId);
    archive.Read(houseId);
    // An id whose vehicle or house is not in the scene becomes -1, as does any id when there is no
    // scene.
    mTransportVehicleId = vehicleId >= 0 && scene && scene->FindVehicle(vehicleId) ? vehicleId : -1;
    mContainingHouseLink = houseId >= 0 && scene && scene->FindOpenHouse(houseId) ? houseId : -1;
    readFlag(mRagdollBloodSpotDone);
    archive.Read(mTargetObjectId);
    ReadText(archive, mVoiceName);
    archive.Read(mFleeDirection);
    archive.Read(mFleeStrength);

    int32_t count = 0;
    archive.Read(count);
    // Strength, direction, kind and source: 24 bytes each at least.
    if (!CountFits(archive, count, 24)) return failed("danger records");
    // Cleared so that loading over a person with records does not add to them. Memory is reserved
    // after the count has passed its check, which keeps a damaged count from asking for a huge
    // block.
    mDangerRecords.clear();
    mDangerRecords.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        DangerRecord record;
        if (!ReadDanger(archive, record)) return failed("danger record");
        mDangerRecords.push_back(record);
    }
    archive.Read(mMovementClass);
    archive.Read(mDangerReactionState);
    readFlag(mUseDefaultMessagePool);
    ReadText(archive, mCustomMessagePool);
    readFlag(mFoundByDog);
    readFlag(mWaitForHitAnimation);
    if (archive.IsDamaged()) return failed("reaction values");

    ReleaseEquipmentEntity();
    mEquipment = 0;
    SetEquipment(equipment);
    // An empty text means that no model was named, and SetTwoHandedObject is not called then.
    BLWString twoHanded;
    archive.Read(twoHanded);
    if (!twoHanded.IsEmpty()) SetTwoHandedObject(twoHanded.GetText());

    readFlag(mTimedBlock);
    archive.Read(mTimedBlockEnd);
    readFlag(mStatusFlag);
    archive.Read(mTakerId);
    archive.Read(mIdleTimer);
    readFlag(mIsRescueDog);
    readFlag(mIdleAnimationPlaying);
    readFlag(mTreatmentAssigned);
    readFlag(mTreated);
    archive.Read(mHelpTimer);
    archive.Read(mDangerHealthThreshold);
    archive.Read(mUpgradeLevel);
    archive.Read(mSavedInts[0]);
    readFlag(mHoldPose);
    if (archive.IsDamaged()) return failed("state values");

    // The flags came in as bare values; each kind that is set also goes through Contaminate, after
    // the equipment is in place.
    for (int32_t kind = 0; kind < kContaminationKinds; ++kind)
        if (mContaminated[kind]) Contaminate(kind);
    if (mLifeState != kHealthy && !copy) SetLyingTraceBox(false);

    archive.Read(mSpareCounter);
    archive.Read(mHoldCounter);
    readFlag(mNoReact);
    readFlag(mHideEscapeIcon);
    readFlag(mHasMessages);
    archive.Read(mFollowTargetId);
    // The flag alone does not take away an icon that exists already, so it is dropped here.
    if (mHideEscapeIcon) mEscapeIcon.reset();
    bool thirdIcon = false;
    archive.Read(thirdIcon);
    if (archive.IsDamaged()) return failed("counters");
    ShowThirdIcon(thirdIcon);
    // Older saves carry no marks: the person is taken as no incident's.
    mEventEngaged = mInformationState = mPersonFlags = 0;
    mDogFlag = mCulprit = 0;
    mTreatmentTime = 0.0f;
    if (archive.GetVersion() >= kIncidentMarksVersion) {
        archive.Read(mEventEngaged);
        archive.Read(mInformationState);
        archive.Read(mPersonFlags);
        readFlag(mDogFlag);
        // The check below asks for a finite number as well, because NaN compares false with
        // everything and would slip past a plain test for less than 0.
        archive.Read(mTreatmentTime);
        readFlag(mCulprit);
        if (archive.IsDamaged()) return failed("incident marks");
        // A treatment counts it down to 0: anything else is no time left to treat.
        if (!std::isfinite(mTreatmentTime) || mTreatmentTime < 0.0f) return failed("treatment time");
    }
    // Older saves hold none of these: nothing moves, holds or is kept for the person.
    mJumpCounter = mSpecialMoveCounter = mEvacuationState = mEquipmentBeforeWeapon = 0;
    mScriptValueA = mToggleState = mPhase = mScriptValueB = 0;
    // The resting values are not all 0: -1 stands for no reference and a speed factor of 1 leaves
    // a speed unchanged. They are set for newer archives too, whose reads then replace them.
    mReferenceId = -1;
    mSpeedFactor = 1.0f;
    mFreeplayMarker = 0;
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Read(mJumpCounter);
        archive.Read(mSpecialMoveCounter);
        archive.Read(mEvacuationState);
        archive.Read(mEquipmentBeforeWeapon);
        archive.Read(mScriptValueA);
        archive.Read(mToggleState);
        archive.Read(mPhase);
        archive.Read(mReferenceId);
        archive.Read(mSpeedFactor);
        archive.Read(mScriptValueB);
        archive.Read(mFreeplayMarker);
        if (archive.IsDamaged()) return failed("kept values");
        // The counters are never below 0: a move ending after the load lowers them again.
        if (mJumpCounter < 0 || mSpecialMoveCounter < 0) return failed("move counters");
    }
    // Older saves keep no hits: the list starts empty, as after its next emptying.
    mInjuries.clear();
    if (archive.GetVersion() >= kInjuryRecordsVersion) {
        int32_t injuries = 0;
        archive.Read(injuries);
        // Strength, direction, kind and cause: 24 bytes each at least.
        if (!CountFits(archive, injuries, 24)) return failed("injury records");
        // Reserved after the count check, as with the danger records.
        mInjuries.reserve(size_t(injuries));
        for (int32_t i = 0; i < injuries; ++i) {
            EInjuryRecord injury;
            archive.Read(injury.strength);
            archive.Read(injury.direction);
            archive.Read(injury.kind);
            archive.Read(injury.cause);
            // Tested within the loop, so a record that broke off is not added and a damaged
            // archive ends the loop at once.
            if (archive.IsDamaged()) return failed("injury record");
            mInjuries.push_back(injury);
        }
    }
    return true;
}
