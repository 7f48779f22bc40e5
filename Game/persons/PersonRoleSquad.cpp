// The squad role: defaults, copies that share nothing owned, and its stored forms.

#include "Game/persons/PersonRoleSquad.h"

#include "Game/effects/EWaterJet.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonStream.h"
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"

using namespace personstream;

PersonRoleSquad::PersonRoleSquad(EPerson* person, int32_t squadType)
    : PersonRoleInfo(person, EPerson::kRoleSquad), mSquadType(squadType) {}

// The role owns the jet and both instruments, so they go with it. An instrument loses its user
// data before Remove, so it no longer carries that link while the engine takes it away.
PersonRoleSquad::~PersonRoleSquad() {
    delete mWaterJet;
    if (mRightHandEntity) {
        mRightHandEntity->SetUserData(nullptr);
        mRightHandEntity->Remove();
    }
    if (mLeftHandEntity) {
        mLeftHandEntity->SetUserData(nullptr);
        mLeftHandEntity->Remove();
    }
    // The particle manager can be gone before the last role is, so its existence is tested before
    // Instance is used.
    if (mExtinguishEffect && ParticleManager::Exists())
        ParticleManager::Instance().DestroyEffect(mExtinguishEffect);
}

// The running switches are copied while the jet, effect and instrument pointers stay null in the
// copy. A set switch therefore does not prove that its object exists; test the pointer as well.
PersonRoleInfo* PersonRoleSquad::Clone(EPerson* person) const {
    auto* copy = new PersonRoleSquad(person, mSquadType);
    copy->CopyBase(*this);
    copy->mDogState = mDogState;
    copy->mSendPending = mSendPending;
    copy->mDogTargetId = mDogTargetId;
    copy->mBarkTimer = mBarkTimer;
    copy->mSendRotation = mSendRotation;
    copy->mBarkSample = mBarkSample;
    copy->mSearchSample = mSearchSample;
    copy->mAutoExtinguish = mAutoExtinguish;
    copy->mWaterJetActive = mWaterJetActive;
    copy->mWaterJetTarget = mWaterJetTarget;
    copy->mWaterJetTargetId = mWaterJetTargetId;
    copy->mExtinguishEffectActive = mExtinguishEffectActive;
    copy->mWaterJetTimer = mWaterJetTimer;
    copy->mHandEntitiesActive = mHandEntitiesActive;
    copy->mHandSample = mHandSample;
    copy->mDogRange = mDogRange;
    copy->mHoseFlag = mHoseFlag;
    copy->mDogValue = mDogValue;
    // The jet, the effect, the marker and the instruments stay with the original.
    return copy;
}

// The order and the types of these writes are the save format and must match SerializeFrom step by
// step. The two sample values mSearchSample and mHandSample are not stored.
bool PersonRoleSquad::SerializeTo(EArchive& archive) {
    SerializeBaseTo(archive);
    archive.Write(mSquadType);
    archive.Write(mDogState);
    archive.Write(mSendPending);
    archive.Write(mDogTargetId);
    archive.Write(mBarkTimer);
    archive.Write(mSendRotation);
    archive.Write(mBarkSample);
    archive.Write(mAutoExtinguish);
    archive.Write(mWaterJetTarget);
    archive.Write(mWaterJetTimer);
    archive.Write(mWaterJetTargetId);
    archive.Write(mWaterJetActive);
    archive.Write(mExtinguishEffectActive);
    archive.Write(mHandEntitiesActive);
    archive.Write(mDogRange);
    // Writer and reader test the same version: an archive of version 296 ends with mDogRange, one
    // of 297 carries two more values.
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Write(mHoseFlag);
        archive.Write(mDogValue);
    }
    return true;
}

bool PersonRoleSquad::SerializeFrom(EArchive& archive) {
    if (!SerializeBaseFrom(archive)) return false;
    archive.Read(mSquadType);
    archive.Read(mDogState);
    archive.Read(mSendPending);
    archive.Read(mDogTargetId);
    archive.Read(mBarkTimer);
    archive.Read(mSendRotation);
    archive.Read(mBarkSample);
    archive.Read(mAutoExtinguish);
    archive.Read(mWaterJetTarget);
    archive.Read(mWaterJetTimer);
    archive.Read(mWaterJetTargetId);
    archive.Read(mWaterJetActive);
    archive.Read(mExtinguishEffectActive);
    archive.Read(mHandEntitiesActive);
    archive.Read(mDogRange);
    // Reset first, so that an older save leaves false and 0 here even if the role held other
    // values before.
    mHoseFlag = false;
    mDogValue = 0.0f;
    if (archive.GetVersion() >= kKeptValuesVersion) {
        archive.Read(mHoseFlag);
        archive.Read(mDogValue);
    }
    // One test covers all the reads above. It stands before the restart of jet, spray and
    // instruments, so a damaged save starts nothing, though the fields have already been
    // overwritten by then.
    if (archive.IsDamaged()) return false;
    // What was running when the game was saved comes back: the jet (shown from the next
    // update), the spray and the instruments.
    if (mWaterJetActive && mPerson && !mWaterJet) mWaterJet = new EWaterJet(mPerson);
    if (mExtinguishEffectActive) StartExtinguishEffect();
    if (mHandEntitiesActive) StartDefibrillator();
    return true;
}

bool PersonRoleSquad::WriteMapChunk(BLFile* file) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleSquad");
    bool ok = WriteBaseChunk(file);
    // The write stands left of the && so that it runs even after the base part failed; ok still
    // stays false in that case.
    ok = WriteI32(file, mSquadType) && ok;
    SerializeScopeEnd("PersonRoleSquad");
    return ok;
}

bool PersonRoleSquad::ReadMapChunk(BLFile* file, uint32_t version) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleSquad");
    // ReadBaseChunk may already have changed mFleeing when a later read fails, so the old value is
    // kept to be put back. The squad type is read into a local for the same reason.
    const bool fleeing = mFleeing;
    int32_t squadType = 0;
    const bool ok = ReadBaseChunk(file, version) && ReadI32(file, squadType);
    SerializeScopeEnd("PersonRoleSquad");
    if (!ok) {
        mFleeing = fleeing;
        return false;
    }
    mSquadType = squadType;
    return true;
}

// ---- the historic fire fighter's marker ----

void PersonRoleSquad::ShowHistoricMarker(float left, float top, float right, float bottom) {
    if (!mPerson || !mPerson->IsHistoricFirefighter()) return;
    if (!mHistoricMarker) mHistoricMarker = std::make_unique<EGreenArrowMarker>();
    mHistoricMarker->Update(mPerson, left, top, right, bottom);
}

void PersonRoleSquad::HideHistoricMarker() {
    // Without a marker there is nothing to hide, so none is made here. Hiding keeps the marker
    // object and passes it a rectangle of -1 on every side.
    if (!mPerson || !mPerson->IsHistoricFirefighter() || !mHistoricMarker) return;
    mHistoricMarker->Update(mPerson, -1.0f, -1.0f, -1.0f, -1.0f);
}
