/*
 * Keeps a mission's named object groups: looks them up or appends them, files map objects into
 * them by name, and saves and loads the list. Groups live by value in one vector, so appending can
 * move them all. Member identifiers pass through the running mission's own list format when there
 * is one, and the local fallback matches it.
 */
#include "Game/mission/missions/common/EMissionObjectGroupList.h"

#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"

#include <string>

namespace {

// The running mission's identifier-list writer and reader (count, then each), or the
// same form when no mission runs.
void WriteIdsObjectGroups(EArchive& archive, const std::vector<int32_t>& ids) {
    if (EMission* mission = GetRunningMission()) {
        mission->WriteIntList(archive, ids);
        return;
    }
    archive.Write(int32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

bool ReadIdsObjectGroups(EArchive& archive, std::vector<int32_t>& ids) {
    if (EMission* mission = GetRunningMission()) return mission->ReadIntList(archive, ids);
    ids.clear();
    int32_t count = 0;
    archive.Read(count);
    // Dividing the bytes left avoids the overflow that multiplying the count could bring; with 10
    // bytes left, 2 identifiers pass and 3 are refused.
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 4) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        archive.Read(id);
        if (archive.IsDamaged()) return false;
        ids.push_back(id);
    }
    return true;
}

} // namespace

EMissionObjectGroup& EMissionObjectGroupList::FindOrAdd(const char* name) {
    // A null name stands for the empty one. The copy also lets the caller pass text that belongs
    // to a group in this list.
    const std::string wanted = name ? name : "";
    for (EMissionObjectGroup& group : mGroups)
        if (wanted == group.mName.GetText()) return group;
    EMissionObjectGroup group;
    group.mName = BLString(wanted.c_str());
    mGroups.push_back(std::move(group));
    return mGroups.back();
}

void EMissionObjectGroupList::AssignObject(EMissionObjectGroup& group, EGenericObject* object, float delay) {
    // The delay counts only when no object is given; with an object it is ignored, whatever its
    // value.
    if (!object) {
        if (delay > 0.0f) group.mDelay = delay;
        return;
    }
    const std::string name = object->GetNarrowName().GetText();
    const std::string base = group.mName.GetText();
    if (name == base + "_start") {
        group.mStartId = object->GetID();
    } else if (name == base + "_receiver") {
        group.mReceiverId = object->GetID();
    } else if (name == base) {
        // Members pile up without a check for duplicates, whereas a second start or receiver
        // object replaces the first one's identifier.
        group.mMemberIds.push_back(object->GetID());
        object->Hide();
        object->StopParticleEffect();
    }
}

bool EMissionObjectGroupList::SerializeTo(EArchive& archive) {
    archive.Write(int32_t(mGroups.size()));
    for (const EMissionObjectGroup& group : mGroups) {
        archive.WriteString(group.mName);
        archive.WriteInt(group.mStartId);
        archive.WriteInt(group.mReceiverId);
        WriteIdsObjectGroups(archive, group.mMemberIds);
        archive.WriteFloat(group.mDelay);
        archive.WriteBool(group.mEnabled);
    }
    return true;
}

bool EMissionObjectGroupList::SerializeFrom(EArchive& archive) {
    int32_t count = 0;
    archive.Read(count);
    // A group takes at least 21 bytes: a count beyond that is refused before the list
    // grows.
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 21) return false;
    // The 21 is 4 each for name, start, receiver, member count and delay, plus 1 for the flag, so
    // 100 bytes left allow 4 groups. A failure further down leaves the groups read so far in the
    // list.
    mGroups.resize(size_t(count));
    for (EMissionObjectGroup& group : mGroups) {
        archive.ReadString(group.mName);
        archive.ReadInt(group.mStartId);
        archive.ReadInt(group.mReceiverId);
        if (archive.IsDamaged() || !ReadIdsObjectGroups(archive, group.mMemberIds)) return false;
        archive.ReadFloat(group.mDelay);
        archive.ReadBool(group.mEnabled);
        if (archive.IsDamaged()) return false;
    }
    return true;
}
