/*
 * Keeps a mission's fail conditions and its named flags as plain lists in the order they were
 * added. Names are compared exactly, case included, and each search stops at the first match, so a
 * later entry with the same name is never reached by name.
 */
#include "Game/mission/EMission.h"

namespace {

// A null text matches nothing, not even an entry whose name is empty.
bool SameTextMissionLists(const BLWString& a, const char16_t* b) {
    return b && a.View() == std::u16string_view(b);
}

} // namespace

void EMissionFailList::Add(const char16_t* reasonId, const char16_t* supervisorId, int32_t value) {
    EMissionFailCondition entry;
    entry.mReasonId = BLWString(reasonId ? reasonId : u"");
    entry.mSupervisorId = BLWString(supervisorId ? supervisorId : u"");
    entry.mValue = value;
    push_back(std::move(entry));
}

// A reason that was never added is ignored.
void EMissionFailList::Raise(const char16_t* reasonId) {
    for (EMissionFailCondition& entry : *this)
        if (SameTextMissionLists(entry.mReasonId, reasonId)) {
            entry.mRaised = true;
            return;
        }
}

bool EMissionFailList::IsAnyRaised() const {
    for (const EMissionFailCondition& entry : *this)
        if (entry.mRaised) return true;
    return false;
}

// List order decides, not the order of raising: with A added before B, raising B and then A
// answers A. GetRaisedSupervisorId picks the same entry, so the two answers belong together.
BLWString EMissionFailList::GetRaisedReason() const {
    for (const EMissionFailCondition& entry : *this)
        if (entry.mRaised) return entry.mReasonId;
    return BLWString(u"UNKNOWN");
}

BLWString EMissionFailList::GetRaisedSupervisorId() const {
    for (const EMissionFailCondition& entry : *this)
        if (entry.mRaised) return entry.mSupervisorId;
    return BLWString(u"UNKNOWN");
}

void EMissionFlagList::Add(const char16_t* name, int32_t value) {
    EMissionFlag flag;
    flag.mName = BLWString(name ? name : u"");
    flag.mValue = value;
    push_back(std::move(flag));
}

EMissionFlag* EMissionFlagList::Find(const char16_t* name) {
    for (EMissionFlag& flag : *this)
        if (SameTextMissionLists(flag.mName, name)) return &flag;
    return nullptr;
}

bool EMissionFlagList::IsSet(const char16_t* name) const {
    for (const EMissionFlag& flag : *this)
        if (SameTextMissionLists(flag.mName, name)) return flag.mSet;
    return false;
}

// Only a hint listed as a flag is limited to one playing; an id without a flag plays and answers
// true on every call.
bool EMissionFlagList::GiveHintOnce(const char16_t* hintId) {
    EMissionFlag* flag = Find(hintId);
    if (flag && flag->mSet) return false;
    if (flag) flag->mSet = true;
    PlayHintVoice(hintId);
    return true;
}
