// The animal role: its kind, the idle time drawn at construction and its stored forms.

#include "Game/persons/PersonRoleAnimal.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonStream.h"
#include "Game/state/Helpers.h"
#include "platform/os/random.h"

using namespace personstream;

PersonRoleAnimal::PersonRoleAnimal(EPerson* person, bool drawIdleTime)
    : PersonRoleInfo(person, EPerson::kRoleAnimal) {
    // Gives 5 to 29, so animals created together do not all call at the same moment.
    if (drawIdleTime) mIdleTime = float(os::rand() % 25 + 5);
}

PersonRoleInfo* PersonRoleAnimal::Clone(EPerson* person) const {
    // The copy skips the draw because its idle time is overwritten below; copying thus uses up no
    // random number. The caller receives a bare pointer to the new role.
    auto* copy = new PersonRoleAnimal(nullptr, false);
    copy->mPerson = person;
    copy->CopyBase(*this);
    copy->mAnimalKind = mAnimalKind;
    copy->mAnimalState = mAnimalState;
    copy->mIdleTime = mIdleTime;
    copy->mAnimalTargetId = mAnimalTargetId;
    copy->mAnimalTarget = mAnimalTarget;
    return copy;
}

bool PersonRoleAnimal::SerializeTo(EArchive& archive) {
    SerializeBaseTo(archive);
    // SerializeFrom reads in this same order, state before kind; a change here must be made there
    // too.
    archive.Write(mAnimalState);
    archive.Write(mAnimalKind);
    archive.Write(mIdleTime);
    archive.Write(mAnimalTargetId);
    archive.Write(mAnimalTarget);
    return true;
}

bool PersonRoleAnimal::SerializeFrom(EArchive& archive) {
    if (!SerializeBaseFrom(archive)) return false;
    archive.Read(mAnimalState);
    archive.Read(mAnimalKind);
    archive.Read(mIdleTime);
    archive.Read(mAnimalTargetId);
    archive.Read(mAnimalTarget);
    return !archive.IsDamaged();
}

bool PersonRoleAnimal::WriteMapChunk(BLFile* file) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleAnimal");
    bool ok = WriteBaseChunk(file);
    // The kind is written even if the base failed, and either failure is reported. State, idle
    // time and target are not part of the map.
    ok = WriteI32(file, mAnimalKind) && ok;
    SerializeScopeEnd("PersonRoleAnimal");
    return ok;
}

bool PersonRoleAnimal::ReadMapChunk(BLFile* file, uint32_t version) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleAnimal");
    // Reading the base can change the fleeing flag before the chunk turns out to be bad, so the
    // old value is put back on failure.
    const bool fleeing = mFleeing;
    int32_t kind = 0;
    const bool ok = ReadBaseChunk(file, version) && ReadI32(file, kind);
    SerializeScopeEnd("PersonRoleAnimal");
    if (!ok) {
        mFleeing = fleeing;
        return false;
    }
    mAnimalKind = kind >= 0 && kind <= kMaxKind ? kind : 0;
    if (IsFlyingAnimal() && mPerson) {
        mPerson->SetPlacementMode(EGenericObject::kPlaceCustom);
        mPerson->mTerrainClass = 8;
        mPerson->mMovementClass = 1;
        // The raised hold counter makes ReactToDanger ignore the bird.
        mPerson->mHoldCounter += 1;
    }
    return true;
}
