/*
 * Reads and writes conditions in two forms: a versioned map chunk and an unversioned saved-game
 * form. Both readers empty the list first and then pass each record to Add, which picks the group
 * from the record's own group field, so neither form has to be trusted for the grouping. Map
 * records carry their own version next to the chunk's, which lets old records load with defaults
 * for the fields they lack. A single list belongs to the program; its create and destroy functions
 * are handed to the manager registry.
 */
#include "Game/world/conditionlist.h"

#include "Game/common/archive.h"
#include "Game/state/Helpers.h"
#include "Game/state/ManagerRegistry.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

namespace {

// The smallest map record of the oldest version: comparison, subject length, its
// terminator, kind and value.
constexpr int64_t kSmallestMapRecord = 4 + 4 + 1 + 4 + 4;
// The smallest saved record: four integers and two bytes (texts may be empty).
constexpr int64_t kSmallestSavedRecord = 4 * 4 + 2;

bool ReadU8(BLFile* file, uint8_t& value) {
    return file->Read(&value, 1) == 1;
}

bool WriteU8(BLFile* file, uint8_t value) {
    return file->Write(&value, 1) == 1;
}

// Bytes left from the read position to the end; the sizes are widened first so that the
// subtraction is signed.
int64_t Remaining(BLFile* file) {
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

// The count goes first because the reader needs it to know where one group ends and the next
// begins.
bool WriteGroup(EArchive& archive, const std::vector<std::unique_ptr<ECondition>>& group) {
    archive.Write(uint32_t(group.size()));
    for (const auto& condition : group)
        if (!condition->SerializeTo(archive)) return false;
    return true;
}

std::unique_ptr<EConditionList> sList;

} // namespace

// ---- one record ------------------------------------------------------------------------

bool ECondition::ReadMap(BLFile* file) {
    if (!file) return false;
    int32_t version = 0;
    // A later version may hold fields in places unknown here, so reading on would misread
    // everything after it.
    if (!ReadI32FromFile(file, version) || version > kMapVersion) return false;
    if (version >= 258 && !ReadStringFromFile(file, mLabel)) return false;
    if (!ReadI32FromFile(file, mComparison)) return false;
    if (version >= 260) {
        if (!ReadWStringFromFile(file, mSubject)) return false;
    } else {
        // Before version 260 the subject was narrow text; it is widened here, and WriteMap then
        // stores it in the wide form.
        BLString narrow;
        if (!ReadStringFromFile(file, narrow)) return false;
        mSubject = narrow.ToWide();
    }
    if (!ReadI32FromFile(file, mSubjectKind) || !ReadI32FromFile(file, mValue)) return false;
    // A record of version 256 has no group and keeps the default 1, which files it among the
    // conditions that must all hold.
    if (version >= 257 && !ReadI32FromFile(file, mGroup)) return false;
    if (version >= 259 && (!ReadStringFromFile(file, mTag) || !ReadU8(file, mExtra))) return false;
    return true;
}

// Writes the newest layout whatever version the record was read from, in exactly the order ReadMap
// expects. The not-met flag is left out: it goes into saved games only.
bool ECondition::WriteMap(BLFile* file) const {
    return file && WriteI32ToFile(file, kMapVersion) && WriteStringToFile(file, mLabel) &&
           WriteI32ToFile(file, mComparison) && WriteWStringToFile(file, mSubject) &&
           WriteI32ToFile(file, mSubjectKind) && WriteI32ToFile(file, mValue) &&
           WriteI32ToFile(file, mGroup) && WriteStringToFile(file, mTag) && WriteU8(file, mExtra);
}

// No version is written, so this order and that of SerializeFrom must change together.
bool ECondition::SerializeTo(EArchive& archive) const {
    archive.Write(mLabel);
    archive.Write(mComparison);
    archive.Write(mSubject);
    archive.Write(mSubjectKind);
    archive.Write(mValue);
    archive.Write(mGroup);
    archive.Write(mTag);
    archive.Write(static_cast<unsigned char>(mNotMet));
    archive.Write(static_cast<unsigned char>(mExtra));
    return true;
}

bool ECondition::SerializeFrom(EArchive& archive) {
    // Empty texts are stored as length 0, which leaves the target alone: start empty.
    mLabel = BLString();
    mSubject = BLWString();
    mTag = BLString();
    archive.Read(mLabel);
    unsigned char notMet = 0, extra = 0;
    // The comma drops the result of the text reads, so only the integers and bytes decide success;
    // the first of those to fail stops the chain.
    const bool ok = archive.Read(mComparison) && (archive.Read(mSubject), true) &&
                    archive.Read(mSubjectKind) && archive.Read(mValue) && archive.Read(mGroup) &&
                    (archive.Read(mTag), true) && archive.Read(notMet) && archive.Read(extra);
    mNotMet = notMet;
    mExtra = extra;
    return ok;
}

// ---- the list --------------------------------------------------------------------------

void EConditionList::Add(std::unique_ptr<ECondition> condition) {
    // The group is chosen once, here. Changing a record's group field later does not move it until
    // the list is stored and read again.
    if (!condition) return;
    (condition->mGroup != 0 ? mAllGroup : mAnyGroup).push_back(std::move(condition));
}

void EConditionList::Clear() {
    mAllGroup.clear();
    mAnyGroup.clear();
}

bool EConditionList::ReadMap(BLFile* file) {
    SerializeScope scope("Conditions");
    if (!file) return false;
    Clear();
    int32_t version = 0, count = 0;
    if (!ReadI32FromFile(file, version) || version > kMapVersion) return false;
    if (!ReadI32FromFile(file, count)) return false;
    // A count the rest of the file cannot hold is damage, not a reason to allocate.
    if (count < 0 || int64_t(count) * kSmallestMapRecord > Remaining(file)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto condition = std::make_unique<ECondition>();
        // The unfinished record is dropped with its pointer; those already added stay in the list.
        if (!condition->ReadMap(file)) return false;
        Add(std::move(condition));
    }
    return true;
}

bool EConditionList::WriteMap(BLFile* file) const {
    if (!file) return false;
    if (!WriteI32ToFile(file, kMapVersion) ||
        !WriteI32ToFile(file, int32_t(mAnyGroup.size() + mAllGroup.size())))
        return false;
    // Writes the any group first, then the all group. Order within a group survives a round trip,
    // but the interleaving of the two groups in the original map does not.
    for (const auto* group : {&mAnyGroup, &mAllGroup})
        for (const auto& condition : *group)
            if (!condition->WriteMap(file)) return false;
    return true;
}

bool EConditionList::SerializeTo(EArchive& archive) const {
    if (!WriteGroup(archive, mAnyGroup) || !WriteGroup(archive, mAllGroup)) return false;
    archive.Write(static_cast<unsigned char>(mAllMet));
    archive.Write(static_cast<unsigned char>(mAnyMet));
    return true;
}

bool EConditionList::SerializeFrom(EArchive& archive) {
    Clear();
    // Two counted runs follow each other, in the order SerializeTo wrote them.
    for (int group = 0; group < 2; ++group) {
        uint32_t count = 0;
        // Ten records need at least 10 * 18 = 180 bytes. The 64-bit product cannot overflow even
        // for the largest 32-bit count.
        if (!archive.Read(count) || int64_t(count) * kSmallestSavedRecord > archive.GetRemainingBytes())
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            auto condition = std::make_unique<ECondition>();
            if (!condition->SerializeFrom(archive)) return false;
            // Each record goes where its group field puts it, as when read from a map.
            Add(std::move(condition));
        }
    }
    unsigned char allMet = 0, anyMet = 0;
    // The list's own flags take their new values only when both bytes were read.
    if (!archive.Read(allMet) || !archive.Read(anyMet)) return false;
    mAllMet = allMet;
    mAnyMet = anyMet;
    return true;
}

// ---- the program's list ----------------------------------------------------------------

EConditionList* GetConditionList() {
    // Null before the list is created and after it is destroyed.
    return sList.get();
}

void CreateConditionList() {
    // A second call keeps the existing list and its records.
    if (!sList) sList = std::make_unique<EConditionList>();
}

void DestroyConditionList() {
    sList.reset();
}

void InstallConditionList(ManagerRegistry& registry) {
    registry.Install("EConditionList", CreateConditionList, DestroyConditionList);
}
