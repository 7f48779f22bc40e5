// The base role: construction with the ability flags, its stored forms, the network
// state of the fleeing flag, the speed rule and the shared role queries.

#include "Game/persons/PersonRoleInfo.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonStream.h"
#include "Game/state/Helpers.h"
#include "re_dodeziz/console/console.h"

using namespace personstream;

PersonRoleInfo::PersonRoleInfo(EPerson* person, int32_t type) : mType(type), mPerson(person) {
    // Without a person the ability flags keep their defaults; the gangster's Clone relies on this
    // and fills them through CopyBase.
    if (!person) return;
    // Taken once: the per-step code reads plain bytes. A role made before the person's
    // commands were assigned keeps its command flags false.
    mCanBark = person->HasAnimation("bark");
    mIsStretcherBearer = person->HasAnimation("paramedicput");
    // Needs the stretcher flag from the line above: a person with both the "Heal" command and the
    // "paramedicput" animation does not count as a healer.
    mCanHeal = person->HasCommand("Heal") && !mIsStretcherBearer;
    mCanAimedShot = person->HasCommand("AimedShot");
    mCanDive = person->HasCommand("Dive");
    mCanCallDog = person->HasCommand("CallDog");
    mCanNegotiate = person->HasCommand("Negotiate");
    mCanGetFlashgrenade = person->HasCommand("GetFlashgrenade");
}

PersonRoleInfo* PersonRoleInfo::Clone(EPerson* person) const {
    auto* copy = new PersonRoleInfo(person, mType);
    copy->CopyBase(*this);
    return copy;
}

// Leaves mPerson out, so the copy stays with the person it was made for. The abilities are those
// of the source role, even where the new person's commands differ. A new base field has to be
// added here, or clones lose it.
void PersonRoleInfo::CopyBase(const PersonRoleInfo& other) {
    mType = other.mType;
    mFleeing = other.mFleeing;
    mWaitingPointId = other.mWaitingPointId;
    mReturnPosition = other.mReturnPosition;
    mCanBark = other.mCanBark;
    mCanHeal = other.mCanHeal;
    mCanAimedShot = other.mCanAimedShot;
    mCanGetFlashgrenade = other.mCanGetFlashgrenade;
    mIsStretcherBearer = other.mIsStretcherBearer;
    mCanDive = other.mCanDive;
    mCanCallDog = other.mCanCallDog;
    mCanNegotiate = other.mCanNegotiate;
}

bool PersonRoleInfo::IsZombie() const {
    // The type test is what makes the cast valid, so kRoleCivilian must be given only to
    // PersonRoleCivilian objects.
    return mType == EPerson::kRoleCivilian &&
           static_cast<const PersonRoleCivilian*>(this)->GetBehaviour() == PersonRoleCivilian::kZombie;
}

bool PersonRoleInfo::IsSkating() const {
    // Asks for the behaviour state, not the code: a civilian with the code kIceSkater and state 0
    // is an ice skater but is not skating.
    return mType == EPerson::kRoleCivilian && static_cast<const PersonRoleCivilian*>(this)->IsOnIce();
}

bool PersonRoleInfo::IsIceSkater() const {
    return mType == EPerson::kRoleCivilian &&
           static_cast<const PersonRoleCivilian*>(this)->GetBehaviour() == PersonRoleCivilian::kIceSkater;
}

// ---- saved forms ------------------------------------------------------------------

bool PersonRoleInfo::SerializeBaseTo(EArchive& archive) {
    // Derived roles write this part before their own values, and SerializeBaseFrom reads it in the
    // same order.
    archive.Write(mFleeing);
    archive.Write(mWaitingPointId);
    archive.Write(mReturnPosition);
    return true;
}

bool PersonRoleInfo::SerializeBaseFrom(EArchive& archive) {
    archive.Read(mFleeing);
    archive.Read(mWaitingPointId);
    archive.Read(mReturnPosition);
    // False makes the derived roles stop before reading their own values. The three members above
    // may have changed by then.
    return !archive.IsDamaged();
}

bool PersonRoleInfo::SerializeTo(EArchive& archive) {
    return SerializeBaseTo(archive);
}

bool PersonRoleInfo::SerializeFrom(EArchive& archive) {
    return SerializeBaseFrom(archive);
}

bool PersonRoleInfo::WriteBaseChunk(BLFile* file) {
    SerializeScopeBegin("PersonRoleInfo");
    const bool ok = WriteByte(file, mFleeing);
    SerializeScopeEnd("PersonRoleInfo");
    return ok;
}

bool PersonRoleInfo::ReadBaseChunk(BLFile* file, uint32_t version) {
    // Version 258 is the last one accepted. A newer one is refused before anything is read, so the
    // flag stays as it was.
    if (version >= 259) {
        ConPrintAndLog("?Invalid person RoleInfo version.");
        return false;
    }
    SerializeScopeBegin("PersonRoleInfo");
    bool fleeing = false;
    const bool ok = ReadByte(file, fleeing);
    SerializeScopeEnd("PersonRoleInfo");
    // Stored only after a good read. Derived roles still keep the old flag themselves, because
    // their own values can fail after this point.
    if (ok) mFleeing = fleeing;
    return ok;
}

bool PersonRoleInfo::WriteMapChunk(BLFile* file) {
    return file && WriteBaseChunk(file);
}

bool PersonRoleInfo::ReadMapChunk(BLFile* file, uint32_t version) {
    return file && ReadBaseChunk(file, version);
}

// ---- behaviour, speed and network state ---------------------------------------------

void PersonRoleInfo::Update() {
    UseWaitingPoints(0);
}

// The factors multiply. A person with speed 8 who is not running has 4, with equipment 2 it has 3,
// and with the "Dive" command 1.425. That last factor follows the ability flag alone, in water or
// out of it.
float PersonRoleInfo::GetSpeed() {
    if (!mPerson) return 0.0f;
    float speed = mPerson->mSpeed;
    if (!mPerson->ShouldRun()) speed *= 0.5f;
    if (mPerson->mEquipment == 2 || mPerson->mEquipment == 4) speed *= 0.75f;
    if (mCanDive) speed *= 0.475f;
    if (mType == EPerson::kRoleDrowning && !mPerson->mInWater) speed *= 0.25f;
    if (mPerson->mTrailingObjectId != -1) speed *= 0.5f;
    return speed;
}

namespace {

// Gives null when the person, its net copy or the copy's role is missing; WriteNetState takes that
// as a change to send.
PersonRoleInfo* CopyRoleOf(EPerson* person) {
    EPerson* copy = person ? Actor::AsPerson(person->mNetCopy) : nullptr;
    return copy ? copy->GetRole() : nullptr;
}

} // namespace

// Mode 0 only asks: it returns 2 when there is something to send and writes nothing. Any other
// mode writes the changed mark, then the flag if it changed, and returns 1 when the flag was sent,
// else 0.
int PersonRoleInfo::WriteNetState(EArchive& archive, int mode) {
    PersonRoleInfo* sent = CopyRoleOf(mPerson);
    const bool changed = !sent || sent->mFleeing != mFleeing;
    if (mode == 0) return changed ? 2 : 0;
    archive.Write(changed);
    if (!changed) return 0;
    archive.Write(mFleeing);
    // The copy remembers what was sent, so the next call reports no change until the flag flips
    // again. Without a copy the flag is sent on each call.
    if (sent) sent->mFleeing = mFleeing;
    if (mPerson) mPerson->mNetWaitCount = 0;
    return 1;
}

void PersonRoleInfo::ReadNetState(EArchive& archive) {
    bool changed = false;
    // The mark is read first, as WriteNetState always writes it; when it is false no flag follows
    // and mFleeing keeps its value.
    archive.Read(changed);
    if (changed) archive.Read(mFleeing);
}
