// The gangster role: defaults, behaviour with its escape icon, and its stored forms.

#include "Game/persons/PersonRoleGangster.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonStream.h"
#include "Game/state/Helpers.h"

using namespace personstream;

// With the default reaction range of 20 the flee range becomes 1.5 * 20 = 30. SetBehaviour also
// shows the escape icon when there is a person.
PersonRoleGangster::PersonRoleGangster(EPerson* person) : PersonRoleInfo(person, EPerson::kRoleGangster) {
    mCivilsFleeRange = 1.5f * mReactionRange;
    SetBehaviour(kAttackActionForce);
}

PersonRoleInfo* PersonRoleGangster::Clone(EPerson* person) const {
    // Built without a person, so the constructor neither asks for abilities nor touches the icon.
    // The person is set afterwards and CopyBase brings the ability flags.
    auto* copy = new PersonRoleGangster(nullptr);
    copy->mPerson = person;
    copy->CopyBase(*this);
    copy->mFleeRequested = mFleeRequested;
    copy->mMissionNotified = mMissionNotified;
    copy->mAttacksNegotiators = mAttacksNegotiators;
    copy->mShootCooldown = mShootCooldown;
    copy->mReactionRange = mReactionRange;
    copy->mShootRange = mShootRange;
    copy->mSpread = mSpread;
    copy->mShootPower = mShootPower;
    copy->mShootFrequency = mShootFrequency;
    copy->mSightAngle = mSightAngle;
    copy->mThrowRange = mThrowRange;
    copy->mCivilsFleeRange = mCivilsFleeRange;
    copy->mScaresCivilians = mScaresCivilians;
    copy->mTargetId = mTargetId;
    // Assigned directly rather than through SetBehaviour, so cloning leaves the new person's
    // escape icon as it is.
    copy->mBehaviour = mBehaviour;
    copy->mParamA = mParamA;
    copy->mFlagA = mFlagA;
    copy->mFlagB = mFlagB;
    return copy;
}

// Without a person only the code is stored. Codes 4 and 5 hide the icon; any other code shows it.
void PersonRoleGangster::SetBehaviour(int32_t code) {
    mBehaviour = code;
    if (mPerson) mPerson->ShowEscapeIcon(code != kCivilArmed && code != kCivilUnarmed);
}

// SerializeFrom reads these values in exactly this order; a value added or moved here has to be
// added or moved there too.
bool PersonRoleGangster::SerializeTo(EArchive& archive) {
    SerializeBaseTo(archive);
    archive.Write(mReactionRange);
    archive.Write(mShootRange);
    archive.Write(mSpread);
    archive.Write(mShootPower);
    archive.Write(mShootFrequency);
    archive.Write(mSightAngle);
    archive.Write(mBehaviour);
    archive.Write(mFleeRequested);
    archive.Write(mMissionNotified);
    archive.Write(mThrowRange);
    archive.Write(mShootCooldown);
    archive.Write(mAttacksNegotiators);
    archive.Write(mCivilsFleeRange);
    archive.Write(mTargetId);
    archive.Write(mScaresCivilians);
    // The same version test guards the reads. If the two differed, whatever follows in the archive
    // would be read from the wrong place.
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Write(mParamA);
        archive.Write(mFlagA);
        archive.Write(mFlagB);
    }
    return true;
}

bool PersonRoleGangster::SerializeFrom(EArchive& archive) {
    if (!SerializeBaseFrom(archive)) return false;
    // Held in a local so that SetBehaviour, and with it the icon, runs only after the archive
    // proved undamaged. The other values go straight into the members, so a false result can leave
    // some of them changed.
    int32_t behaviour = mBehaviour;
    archive.Read(mReactionRange);
    archive.Read(mShootRange);
    archive.Read(mSpread);
    archive.Read(mShootPower);
    archive.Read(mShootFrequency);
    archive.Read(mSightAngle);
    archive.Read(behaviour);
    archive.Read(mFleeRequested);
    archive.Read(mMissionNotified);
    archive.Read(mThrowRange);
    archive.Read(mShootCooldown);
    archive.Read(mAttacksNegotiators);
    archive.Read(mCivilsFleeRange);
    archive.Read(mTargetId);
    archive.Read(mScaresCivilians);
    // An archive older than kKeptValuesVersion lacks these three, so they are reset here instead
    // of keeping what the role held before.
    mParamA = 0.0f;
    mFlagA = mFlagB = 0;
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Read(mParamA);
        archive.Read(mFlagA);
        archive.Read(mFlagB);
    }
    if (archive.IsDamaged()) return false;
    SetBehaviour(behaviour);
    return true;
}

// The map form holds the fleeing flag and these eight values; target, cooldown and requests are
// left to the saved game. Each write is tried even after a failure, and one failure makes the
// result false.
bool PersonRoleGangster::WriteMapChunk(BLFile* file) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleGangster");
    bool ok = WriteBaseChunk(file);
    ok = WriteF32(file, mReactionRange) && ok;
    ok = WriteF32(file, mShootRange) && ok;
    ok = WriteF32(file, mSpread) && ok;
    ok = WriteF32(file, mShootPower) && ok;
    ok = WriteI32(file, mShootFrequency) && ok;
    ok = WriteF32(file, mSightAngle) && ok;
    ok = WriteI32(file, mBehaviour) && ok;
    ok = WriteF32(file, mCivilsFleeRange) && ok;
    SerializeScopeEnd("PersonRoleGangster");
    return ok;
}

bool PersonRoleGangster::ReadMapChunk(BLFile* file, uint32_t version) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleGangster");
    const bool fleeing = mFleeing;
    // Everything is read into locals and stored only when the whole chunk was read. The flee range
    // starts from the present value because older chunks do not hold it.
    float reaction = 0, shoot = 0, spread = 0, power = 0, sight = 0, flee = mCivilsFleeRange;
    int32_t frequency = 0, behaviour = 0;
    bool ok = ReadBaseChunk(file, version) && ReadF32(file, reaction) && ReadF32(file, shoot) &&
              ReadF32(file, spread) && ReadF32(file, power) && ReadI32(file, frequency) &&
              ReadF32(file, sight) && ReadI32(file, behaviour);
    // Version 256 keeps the present flee range, 30 on a new role, whatever reaction range was
    // read. Versions 257 and 258 read it, and 259 upward was already refused by ReadBaseChunk.
    if (ok && version >= 257) ok = ReadF32(file, flee);
    SerializeScopeEnd("PersonRoleGangster");
    if (!ok) {
        // The base part may have been read and stored before a later value failed, so its flag is
        // put back by hand.
        mFleeing = fleeing;
        return false;
    }
    mReactionRange = reaction;
    mShootRange = shoot;
    mSpread = spread;
    mShootPower = power;
    mShootFrequency = frequency;
    mSightAngle = sight;
    // Stored as it is: the escape icon follows when the behaviour is set in play.
    mBehaviour = behaviour;
    mCivilsFleeRange = flee;
    return true;
}
