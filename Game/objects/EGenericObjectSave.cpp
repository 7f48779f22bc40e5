// The stored forms of the generic object: the save-game form through an archive, which
// the scene also uses to make the copy a multiplayer server compares against, and the
// map chunk the editor writes. Counts read from either form are checked against what
// is left before anything is sized by them; a form cut short fails the read.

#include "Game/objects/EGenericObject.h"

#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Helpers.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/forcefield.h"
#include "Game/world/lightsource.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The scene is making its multiplayer copy of an object: identifiers stay unresolved
// and nothing outside the object is touched.
bool MakingNetCopy() {
    EScene* scene = GetScene();
    // Without a scene the answer is false, so an object written at such a time takes the full form
    // with its lights, path and running effect.
    return scene && scene->mMakingNetCopy;
}

// A count read from the archive that cannot fit into what is left (each entry at least
// entryBytes) is refused.
bool CountFits(EArchive& archive, uint32_t count, uint32_t entryBytes) {
    // A damaged archive is refused before its count is looked at, since a number read from it says
    // nothing about what follows.
    if (archive.IsDamaged()) return false;
    const int64_t remaining = archive.GetRemainingBytes();
    // The product is taken in 64 bits because a 32-bit count times an entry size can pass 32 bits.
    // With 5000 bytes left, 100 entries of 52 bytes need 5200 and are refused, while 96 need 4992
    // and pass. An entry size of 0 lets every count through, so a caller that passes 0 must limit
    // the count itself.
    return int64_t(count) * entryBytes <= remaining;
}

int FileRemaining(BLFile* file) {
    return file->GetLength() - file->GetPosition();
}

// Unlike the archive counts, those in a map chunk are signed, so a negative one is refused first.
// With 10 bytes left and entries of 4, a count of 2 (8 bytes) passes and 3 (12 bytes) does not. A
// zero count passes even at the end of the file.
bool CountFitsFile(BLFile* file, int32_t count, int entryBytes) {
    return count >= 0 && int64_t(count) * entryBytes <= FileRemaining(file);
}

bool ReadByte(BLFile* file, uint8_t& value) {
    return file->Read(&value, 1) == 1;
}
bool WriteByte(BLFile* file, uint8_t value) {
    return file->Write(&value, 1) == 1;
}
bool ReadFloat(BLFile* file, float& value) {
    return ReadFloatsFromFile(file, &value, 1);
}

// The archive leaves a text as it was for a stored empty one; the object's own empty
// texts must come back empty.
template <class Text>
void ReadText(EArchive& archive, Text& text) {
    text = Text();
    archive.Read(text);
}

// References to other objects are stored as identifiers, with -1 for none. The reading side looks
// the identifier up in the scene again, so a pointer is never stored.
int32_t IdOf(const Actor* actor) {
    return actor ? actor->mID : -1;
}

} // namespace

// ---- engine animation state and child states -----------------------------------------

bool EEntityAnimationState::SerializeTo(EArchive& archive) const {
    // No field carries a tag or a length, so SerializeFrom below must read the same fields in the
    // same order and of the same types. A field added to one of the two has to be added to the
    // other at the same place.
    archive.Write(mAnimationId);
    archive.Write(mVector);
    for (bool flag : mFlags) archive.Write(flag);
    archive.Write(mValue);
    for (bool flag : mFlags2) archive.Write(flag);
    archive.Write(mValue2);
    archive.Write(uint32_t(mRecords.size()));
    for (const Record& r : mRecords) {
        archive.Write(r.mA);
        archive.Write(r.mB);
        archive.Write(r.mC);
        archive.Write(r.mD);
    }
    return true;
}

// The record list is sized only after its count has passed the check: 3 records need 3 * 52 = 156
// bytes still in the archive. When the count is refused, the old records stay, but the fields
// before them have already been overwritten. EGenericObject therefore reads into a local state
// first.
bool EEntityAnimationState::SerializeFrom(EArchive& archive) {
    archive.Read(mAnimationId);
    archive.Read(mVector);
    for (bool& flag : mFlags) archive.Read(flag);
    archive.Read(mValue);
    for (bool& flag : mFlags2) archive.Read(flag);
    archive.Read(mValue2);
    uint32_t count = 0;
    archive.Read(count);
    // Each record takes 13 floats.
    if (!CountFits(archive, count, 52)) return false;
    mRecords.assign(count, Record{});
    for (Record& r : mRecords) {
        archive.Read(r.mA);
        archive.Read(r.mB);
        archive.Read(r.mC);
        archive.Read(r.mD);
    }
    return !archive.IsDamaged();
}

bool EChildState::SerializeTo(EArchive& archive) const {
    archive.Write(mChildId);
    archive.Write(mEnabled);
    archive.Write(mRotation);
    archive.Write(mPosition);
    archive.Write(mValue);
    archive.Write(mFlag);
    archive.Write(mVisible);
    return true;
}

// The result is true even if the archive ran out on the way. The damage shows on the archive
// itself, where the next CountFits or the closing test of EGenericObject::SerializeFrom picks it
// up.
bool EChildState::SerializeFrom(EArchive& archive) {
    archive.Read(mChildId);
    archive.Read(mEnabled);
    archive.Read(mRotation);
    archive.Read(mPosition);
    archive.Read(mValue);
    archive.Read(mFlag);
    archive.Read(mVisible);
    return true;
}

// ---- save-game form --------------------------------------------------------------------

bool EGenericObject::SerializeTo(EArchive& archive) {
    // The base class part comes first, then the fields in a fixed order without tags.
    // SerializeFrom mirrors this order line by line, so a field moved, added or dropped here
    // shifts everything after it for the reader. A new field needs a version test on both sides,
    // as the selectable flag and the anchor have, if older saves are to stay readable.
    if (!Actor::SerializeTo(archive)) return false;
    // The network form differs in three places: the lights give only their count, the running
    // particle effect is left out, and the path is written as -1. The reader makes the same
    // choices from mIsNetCopy, so the two must agree for a given object.
    const bool netCopy = MakingNetCopy();
    archive.Write(mBoundsCentre.x);
    archive.Write(mBoundsCentre.y);
    archive.Write(mBoundsCentre.z);
    archive.Write(mBoundingRadius);
    archive.Write(mRadius);
    archive.Write(mPosition);
    archive.Write(mHeightOffset);
    archive.Write(mRotation);
    archive.Write(mAttachedToId);
    archive.Write(mPlacementMode);
    archive.Write(mCurrentSpeed);
    // Both sides lvalues: the path is written where it is, not copied for the write.
    static const BLWString kNoPrototype;
    archive.Write(mPrototype ? mPrototype->GetFilePath() : kNoPrototype);
    archive.Write(mMissingPrototype);
    archive.Write(mStoredPosition);
    archive.Write(mStoredRotation);
    archive.Write(mPhysicsHeightAccum);
    // The mask goes out as a signed number and is cast back on reading, which keeps the bits:
    // 0xFFFFFFFF travels as -1 and comes back as 0xFFFFFFFF. The object flags further down travel
    // the same way.
    archive.Write(int32_t(mSelectionMask));
    archive.Write(mManualRotation);
    archive.Write(mKinematic);
    archive.Write(mNetFindingPath);
    archive.Write(mNetMoving);
    archive.Write(mIsSquadUnit);
    archive.Write(mCommandsEnabled);
    if (archive.GetVersion() >= kSelectableSaveVersion) archive.Write(mSelectable);
    if (archive.GetVersion() >= kAnchorSaveVersion) archive.Write(mAnchorPosition);
    archive.Write(mHoseConnected);
    archive.Write(mInWater);
    archive.Write(mCanDive);
    archive.Write(mPositionBeforeHide);
    archive.Write(mHose ? mHose->mID : int32_t(-1));
    archive.Write(mInSceneGrid);
    archive.Write(mChildrenReady);
    archive.Write(mPhysicsActive);
    archive.Write(mPhysicsSettled);
    archive.Write(mPhysicsStatic);
    archive.Write(mContactReporting);
    archive.Write(mTouched);
    archive.Write(mPhysicsFrozenAtStart);
    // The flag goes ahead of the block, so the reader learns from the archive whether an animation
    // state follows and need not have an entity yet to decide it.
    const bool animationState = mEntity && !IsParticlePrototype();
    archive.Write(animationState);
    if (animationState && !mEntityAnimationState.SerializeTo(archive)) return false;
    // The form has no mark for an absent action list, so an object without one cannot be written
    // and the save fails here.
    if (!mActions || !mActions->SerializeTo(archive)) return false;

    archive.Write(uint32_t(mCommands.size()));
    for (const auto& [key, entries] : mCommands) {
        // Within a group the number of entries comes before the key. An entry whose command is
        // null is still written, with an empty name, so the number of entries matches the count.
        archive.Write(uint32_t(entries.size()));
        archive.Write(key);
        for (const CommandEntry& entry : entries) {
            static const BLString kNoCommand;
            archive.Write(entry.mCommand ? entry.mCommand->GetName() : kNoCommand);
            archive.Write(entry.mEnabled);
        }
    }
    archive.Write(mHolderId);
    archive.Write(uint32_t(mAttachedIds.size()));
    for (int32_t id : mAttachedIds) archive.Write(id);
    archive.Write(uint32_t(mFireChildren.size()));
    // Each slot takes two identifiers, and an empty slot writes -1 twice. This keeps the
    // positions: the reader sizes its list to the same count and fills it by index.
    for (const EFireObject* fire : mFireChildren) {
        archive.Write(IdOf(fire));
        archive.Write(fire ? fire->mFireChildId : int32_t(-1));
    }
    archive.Write(uint32_t(mChildModels.size()));
    for (const auto& [key, state] : mChildModels) {
        archive.Write(key);
        state.SerializeTo(archive);
    }
    // The count is written for the network copy too, though no light follows it there. The copy
    // then has as many slots as its original, all of them empty.
    archive.Write(uint32_t(mLights.size()));
    if (!netCopy)
        for (const ELightSource* light : mLights)
            if (!light || !light->SerializeTo(archive)) return false;
    archive.Write(mSavedText1);
    archive.Write(mSavedText2);
    archive.Write(mTransformDirty);
    archive.Write(mPendingAnimation);
    archive.Write(mHitByEffect != 0);
    archive.Write(int32_t(mObjectFlags));
    archive.Write(int32_t(mEmitterLayers.size()));
    for (const auto& layer : mEmitterLayers)
        for (float f : layer) archive.Write(f);
    // The reader takes this name into mPendingAnimation, over the pending name written above, so
    // after loading the animation that was current is the pending one, or "none" if there was
    // none.
    archive.Write(mCurrentAnimation ? mCurrentAnimation->mName.GetText() : "none");
    archive.Write(mSwayFlag);
    archive.Write(mSmoothing.mActive);
    // The stored position and rotation go out a second time here, and the reader takes them twice
    // as well. Dropping either pair on one side alone would put all later fields out of step.
    archive.Write(mStoredPosition);
    archive.Write(mStoredRotation);
    archive.Write(mSmoothing.mProgress);
    archive.Write(mSmoothing.mLength);
    archive.Write(mSmoothing.mDirection);
    archive.Write(mSmoothing.mStartRotation);
    archive.Write(mSmoothing.mTargetRotation);
    archive.Write(mSmoothing.mStartPosition);
    archive.Write(mLastMarkPosition);
    // The burn state has to stand before the particle effect: the reader picks and loads the model
    // from it, and only then has the entity that decides whether an effect is read.
    archive.Write(mBurnState);
    archive.Write(mSavedInts[0]);
    archive.Write(mTerrainClass);
    // No flag announces this block. Both sides decide from their entity, the prototype kind and
    // the network form, which is why an entity without a running effect still writes an empty one.
    if (mEntity && IsParticlePrototype() && !netCopy) {
        // The emitter's running effect; an entity without one writes an empty effect.
        if (ParticleEffect* running = Emitter_cl::GetEffectOf(mEntity)) {
            archive.Write(*running);
        } else {
            archive.Write(ParticleEffect());
        }
    }
    archive.Write(mContainingHouseId);
    {
        EScene* scene = GetScene();
        // Identifiers of objects that are gone from the scene are left out, and the count must be
        // of those that remain, so they are gathered first. With 12, 15 and 19 contained and 15
        // gone, the archive gets 2, 12, 19. Without a scene it gets 0.
        std::vector<int32_t> existing;
        for (int32_t id : mContainedIds)
            if (scene && scene->FindObject(id)) existing.push_back(id);
        archive.Write(uint32_t(existing.size()));
        for (int32_t id : existing) archive.Write(id);
    }
    archive.Write(uint32_t(mLightStates.size()));
    for (const auto& [id, on] : mLightStates) {
        archive.Write(id);
        archive.Write(on != 0);
    }
    archive.Write(mLastDarkenFuel);
    archive.Write(mCarriedPersonId);
    archive.Write(mTrailingObjectId);
    archive.Write(mLedObjectId);
    // The node index follows only a path that is written. A lone -1 tells the reader that the next
    // field is already mPathForward.
    if (mPath && !netCopy) {
        archive.Write(IdOf(mPath));
        archive.Write(mPathNodeToRestore);
    } else {
        archive.Write(int32_t(-1));
    }
    archive.Write(mPathForward);
    archive.Write(mPathSpeed);
    archive.Write(mPathSpeedStep);
    archive.Write(mPathSpeedTarget);
    archive.Write(mPhysicsDriven);
    archive.Write(mDeferredAnimation);
    archive.Write(uint32_t(mForceFields.size()));
    for (const EForceField* field : mForceFields) archive.Write(IdOf(field));
    archive.Write(mSteerAngle);
    archive.Write(mSavedBools[0]);
    archive.Write(mTrafficState);
    archive.Write(mTrafficBlinkOn);
    archive.Write(mTrafficTimer);
    archive.Write(mTrafficGroup);
    archive.Write(mTrafficIndex);
    archive.Write(mTrafficDuration);
    archive.Write(mTrafficStopArea);
    archive.Write(mOcclusionCounter);
    archive.Write(mLastHiddenPosition);
    archive.Write(mTrailingOffset);
    archive.Write(mTrailingRotation);
    archive.Write(mSavedBools[1]);
    archive.Write(IdOf(mBridgeInstallPoint));
    archive.Write(mSavedInts[1]);
    archive.Write(mSavedFarVector);
    archive.Write(mSavedBytes[0] != 0);
    archive.Write(IdOf(mWaitingPoint));
    archive.Write(mFireSignal);
    archive.Write(mInRouteFinder);
    archive.Write(mRouteFinderSphere);
    // The mission mark travels as a flag: readers ask only whether it is set.
    archive.Write(mMissionFlag != 0);
    archive.Write(mSpeed);
    archive.Write(mSavedFloat);
    archive.Write(mHasEnclosedPerson);
    archive.Write(mEnclosedPersonName);
    archive.Write(mWaitForAnimation);
    archive.Write(mContaminating);
    archive.Write(mContaminationRadius);
    archive.Write(mContaminationKind);
    archive.Write(mObserverType);
    archive.Write(mOwnerPlayer);
    archive.Write(mIsJumpPad);
    archive.Write(mIsRoadBlock);
    archive.Write(mIsHydrant);
    archive.Write(mIsAreaLight);
    archive.Write(mMouseOverHighlight);
    archive.Write(mTutorialHighlight);
    // An object that has no router path writes a fresh one in its place, so the reader can read
    // one without asking.
    if (mRouterPath)
        mRouterPath->SerializeTo(archive);
    else
        ERouterPath().SerializeTo(archive);
    archive.Write(mLocalPathDistance);
    archive.Write(mNetPathDistance);
    archive.Write(mRouteSentDistance);
    archive.Write(mHasLights);
    archive.Write(mHasSecondPerson);
    archive.Write(mSecondPersonName);
    archive.Write(mMayUseWaitingPoints);
    archive.Write(mIsBarrierTape);
    archive.Write(mInvisible);
    archive.Write(mFireLevel);
    archive.Write(mBarMaximum);
    archive.Write(mBarCountdown);
    archive.Write(uint32_t(mPickDisabledCommands.size()));
    for (const BLString& name : mPickDisabledCommands) archive.Write(name.GetText());
    return true;
}

// Reads what SerializeTo wrote, in the same order, and rebuilds the object on the way: the model
// once the burn state is known, physics and the grid entry after the traffic fields, the shadow
// and hidden state near the end. These steps sit between the reads because they use fields read
// before them, and the particle effect in turn needs the model. The network copy takes the values
// but skips the rebuilding steps.
bool EGenericObject::SerializeFrom(EArchive& archive) {
    const bool damagedBefore = archive.IsDamaged();
    if (!Actor::SerializeFrom(archive)) return false;
    // Logs the part that failed and gives false, so callers can return its result directly.
    // Nothing is rolled back: fields read up to that point keep their new values.
    auto failed = [&](const char* what) {
        ConPrintAndLog("?EGenericObject::SerializeFrom failed (%s)", what);
        return false;
    };
    // Only the network copy itself reads the short form its original wrote: the scene
    // raises its copying flag while it reads a save game as well, whose objects were
    // written whole.
    const bool netCopy = mIsNetCopy;
    EScene* scene = GetScene();
    archive.Read(mBoundsCentre.x);
    archive.Read(mBoundsCentre.y);
    archive.Read(mBoundsCentre.z);
    archive.Read(mBoundingRadius);
    archive.Read(mRadius);
    // The model made again below measures the bounds afresh; the sphere saved is the one
    // the object had (one hidden since keeps an older one than its model gives).
    const VisVector_cl savedCentre = mBoundsCentre;
    const float savedRadius = mBoundingRadius, savedRadius2D = mRadius;
    archive.Read(mPosition);
    archive.Read(mHeightOffset);
    archive.Read(mRotation);
    archive.Read(mAttachedToId);
    archive.Read(mPlacementMode);
    archive.Read(mCurrentSpeed);
    BLWString prototypePath;
    archive.Read(prototypePath);
    {
        EPrototypeManager* manager = EPrototypeManager::GetInstance();
        // An empty path means the object had no prototype when saved. No dummy is looked for here,
        // unlike in ReadMapChunk; an object that was given a dummy there has the dummy's path in
        // its save, and the path it wanted in mMissingPrototype.
        mPrototype = (manager && !prototypePath.IsEmpty()) ? manager->GetPrototype(prototypePath) : nullptr;
    }
    ReadText(archive, mMissingPrototype);
    archive.Read(mStoredPosition);
    archive.Read(mStoredRotation);
    archive.Read(mPhysicsHeightAccum);
    int32_t selection = int32_t(mSelectionMask);
    archive.Read(selection);
    mSelectionMask = uint32_t(selection);
    archive.Read(mManualRotation);
    archive.Read(mKinematic);
    archive.Read(mNetFindingPath);
    archive.Read(mNetMoving);
    archive.Read(mIsSquadUnit);
    archive.Read(mCommandsEnabled);
    if (archive.GetVersion() >= kSelectableSaveVersion) archive.Read(mSelectable);
    // Older saves keep no anchor: the object marks no place.
    mAnchorPosition = VisVector_cl(0, 0, 0, 1);
    if (archive.GetVersion() >= kAnchorSaveVersion) archive.Read(mAnchorPosition);
    archive.Read(mHoseConnected);
    archive.Read(mInWater);
    archive.Read(mCanDive);
    archive.Read(mPositionBeforeHide);
    int32_t hoseId = -1;
    archive.Read(hoseId);
    // Hoses are read before the objects' forms.
    mHose = nullptr;
    if (EScene* scene = GetScene(); scene && hoseId >= 0) mHose = scene->FindHose(hoseId);
    archive.Read(mInSceneGrid);
    archive.Read(mChildrenReady);
    archive.Read(mPhysicsActive);
    archive.Read(mPhysicsSettled);
    archive.Read(mPhysicsStatic);
    archive.Read(mContactReporting);
    archive.Read(mTouched);
    archive.Read(mPhysicsFrozenAtStart);
    bool animationState = false;
    archive.Read(animationState);
    // The state is read into a local and put in place only after the model and physics have been
    // set up again. The block is consumed whenever the flag says it is there, even if this object
    // ends up without an entity, so the reads after it stay in step.
    EEntityAnimationState readState;
    if (animationState && !readState.SerializeFrom(archive)) return failed("animation state");
    // The form holds an action list for each object, so one is made here if the object has none to
    // read into.
    if (!mActions) mActions = std::make_unique<EActionList>();
    if (!mActions->SerializeFrom(archive)) return failed("actions");

    // Commands by group.
    mCommands.clear();
    mCommandsChanged = true;
    uint32_t groups = 0;
    archive.Read(groups);
    // A group takes at least 8 bytes, its entry count and its key. An entry takes at least 5, the
    // shortest name form and the enabled flag. Both counts are checked separately, since a group
    // count that fits says nothing about the entries within a group.
    if (!CountFits(archive, groups, 8)) return failed("command groups");
    ECommandManager* commands = ECommandManager::GetInstance();
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t n = 0;
        int32_t key = 0;
        archive.Read(n);
        archive.Read(key);
        if (!CountFits(archive, n, 5)) return failed("commands");
        std::vector<CommandEntry> entries;
        for (uint32_t i = 0; i < n; ++i) {
            BLString name;
            bool enabled = false;
            archive.Read(name);
            archive.Read(enabled);
            // The entry is kept even when no command manager exists to look the name up; its
            // command is then null, and a later save writes an empty name for it.
            entries.push_back(
                CommandEntry{commands ? commands->FindCommand(name.GetText()) : nullptr, enabled});
        }
        mCommands.emplace(key, std::move(entries)); // a key present already is skipped
    }
    archive.Read(mHolderId);
    uint32_t count = 0;
    archive.Read(count);
    if (!CountFits(archive, count, 4)) return failed("attached objects");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = -1;
        archive.Read(id);
        mAttachedIds.push_back(id);
    }
    // Fire children.
    archive.Read(count);
    if (!CountFits(archive, count, 8)) return failed("fire children");
    // The slots start out null and are filled by index, so a fire that the scene does not know
    // leaves a gap and the others keep their places.
    mFireChildren.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = -1, fireChildId = -1;
        archive.Read(id);
        archive.Read(fireChildId);
        // Both identifiers have been read by now. Leaving the loop body any earlier would make the
        // next pass take this fire's child identifier for a fire identifier.
        if (netCopy || !scene) continue;
        auto* fire = dynamic_cast<EFireObject*>(scene->FindFireObject(id));
        if (!fire) continue;
        fire->mFireChildId = fireChildId;
        // The fire reports its burning to this object again, as it did before the save.
        fire->mParent = this;
        mFireChildren[i] = fire;
    }
    // Child states.
    archive.Read(count);
    if (!CountFits(archive, count, 62)) return failed("child states");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        archive.Read(key);
        EChildState state;
        // Set before the read, so visible is the value the state holds unless the archive gives
        // another.
        state.mVisible = true;
        if (!state.SerializeFrom(archive)) return failed("child state");
        mChildModels.emplace(key, state);
    }
    // Lights: each made for this object reads its own form; the net copy keeps empty slots.
    archive.Read(count);
    // For the network copy no light data follows the count, so the entry size is 0 and the check
    // cannot limit it. The cap of 4096 below does that instead: a count of 3 gives three empty
    // slots, a count of 5000000 gives 4096.
    if (!CountFits(archive, count, netCopy ? 0 : 2)) return failed("lights");
    // The object owns its lights, so the old ones are deleted before the list is overwritten with
    // null slots.
    for (ELightSource*& light : mLights) delete light;
    mLights.assign(netCopy ? std::min<uint32_t>(count, 4096) : count, nullptr);
    if (!netCopy)
        for (ELightSource*& light : mLights) {
            // The light goes into its slot before it is read. If the read fails, the list still
            // holds it, and the lights that were not reached are null.
            light = new ELightSource(this);
            if (!light->SerializeFrom(archive)) return failed("lights");
        }
    ReadText(archive, mSavedText1);
    ReadText(archive, mSavedText2);
    archive.Read(mTransformDirty);
    ReadText(archive, mPendingAnimation);
    bool hit = mHitByEffect != 0;
    archive.Read(hit);
    mHitByEffect = hit ? 1 : 0;
    int32_t flags = int32_t(mObjectFlags);
    archive.Read(flags);
    mObjectFlags = uint32_t(flags);
    int32_t layers = 0;
    archive.Read(layers);
    // The layer count is signed in the form. A negative one must be refused before the cast, as -1
    // would turn into 4294967295. Each layer takes 20 bytes, five floats of 4.
    if (layers < 0 || !CountFits(archive, uint32_t(layers), 20)) return failed("emitter layers");
    mEmitterLayers.assign(size_t(layers), {});
    for (auto& layer : mEmitterLayers)
        for (float& f : layer) archive.Read(f);
    // This is the second text read into the same member: the name of the animation that was
    // current replaces the pending one read earlier. The network copy looks up its current
    // animation by this name further down.
    ReadText(archive, mPendingAnimation);
    archive.Read(mSwayFlag);
    archive.Read(mSmoothing.mActive);
    archive.Read(mStoredPosition);
    archive.Read(mStoredRotation);
    archive.Read(mSmoothing.mProgress);
    archive.Read(mSmoothing.mLength);
    archive.Read(mSmoothing.mDirection);
    archive.Read(mSmoothing.mStartRotation);
    archive.Read(mSmoothing.mTargetRotation);
    archive.Read(mSmoothing.mStartPosition);
    archive.Read(mLastMarkPosition);
    archive.Read(mBurnState);
    archive.Read(mSavedInts[0]);
    // Step (a): the model of the burn state.
    if (!netCopy) {
        // Burn state 2 takes the half-burned model and 4 the fully burned one, each only if the
        // prototype names it. Any other state, an empty name or a missing prototype falls through
        // to LoadModel(nullptr). So state 2 with no half-burned name loads the same way as state
        // 0.
        if (mPrototype && mBurnState == 2 && !mPrototype->mHalfBurnedModelName.IsEmpty())
            LoadModelWide(mPrototype->mHalfBurnedModelName.GetText());
        else if (mPrototype && mBurnState == 4 && !mPrototype->mFullBurnedModelName.IsEmpty())
            LoadModelWide(mPrototype->mFullBurnedModelName.GetText());
        else
            LoadModel(nullptr);
        mBoundsCentre = savedCentre;
        mBoundingRadius = savedRadius;
        mRadius = savedRadius2D;
    } else {
        // The network copy gets no model. It only finds the animation entry in its prototype, so
        // that its current animation can be told by name like that of the original.
        mCurrentAnimation = mPrototype ? mPrototype->FindAnimation(mPendingAnimation.GetText()) : nullptr;
    }
    archive.Read(mTerrainClass);
    if (mEntity && IsParticlePrototype() && !netCopy) {
        // If the entity has no running effect to read into, the stored one goes into a scratch
        // effect and is dropped. It must be consumed either way, because the containing house
        // comes right after it.
        ParticleEffect scratch;
        ParticleEffect* running = Emitter_cl::GetEffectOf(mEntity);
        archive.Read(running ? *running : scratch);
    }
    archive.Read(mContainingHouseId);
    archive.Read(count);
    if (!CountFits(archive, count, 4)) return failed("contained objects");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = -1;
        archive.Read(id);
        // An identifier already in the list is not added again, so an object contained in this one
        // is listed once even if it was entered before the read or appears twice in the archive.
        if (std::find(mContainedIds.begin(), mContainedIds.end(), id) == mContainedIds.end())
            mContainedIds.push_back(id);
    }
    mLightStates.clear();
    archive.Read(count);
    if (!CountFits(archive, count, 5)) return failed("light states");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        bool on = false;
        archive.Read(id);
        archive.Read(on);
        mLightStates.emplace(id, on ? 1 : 0);
    }
    archive.Read(mLastDarkenFuel);
    archive.Read(mCarriedPersonId);
    archive.Read(mTrailingObjectId);
    archive.Read(mLedObjectId);
    int32_t pathId = -1;
    archive.Read(pathId);
    mPath = nullptr;
    mPathNode = nullptr;
    // The node is read whenever a path identifier was stored, even if no path is looked up. The
    // node pointer itself stays null here; only the index is kept, in mPathNodeToRestore.
    if (pathId != -1) {
        int32_t node = -1;
        archive.Read(node);
        if (!netCopy && scene) {
            mPath = dynamic_cast<EPath*>(scene->FindPath(pathId));
            mPathNodeToRestore = node;
        }
    }
    archive.Read(mPathForward);
    archive.Read(mPathSpeed);
    archive.Read(mPathSpeedStep);
    archive.Read(mPathSpeedTarget);
    archive.Read(mPhysicsDriven);
    ReadText(archive, mDeferredAnimation);
    archive.Read(count);
    if (!CountFits(archive, count, 4)) return failed("force fields");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = -1;
        archive.Read(id);
        // A field that is not found is left out of the list, where a missing fire child keeps an
        // empty slot.
        if (netCopy || !scene) continue;
        if (auto* field = dynamic_cast<EForceField*>(scene->FindForceField(id)))
            mForceFields.push_back(field);
    }
    archive.Read(mSteerAngle);
    archive.Read(mSavedBools[0]);
    archive.Read(mTrafficState);
    archive.Read(mTrafficBlinkOn);
    archive.Read(mTrafficTimer);
    archive.Read(mTrafficGroup);
    archive.Read(mTrafficIndex);
    archive.Read(mTrafficDuration);
    int32_t stopArea = -1;
    archive.Read(stopArea);
    // The stop area is kept only if the scene has a virtual object with that identifier; otherwise
    // it falls back to -1, which stands for none. The network copy has -1 here whatever was
    // stored.
    mTrafficStopArea =
        (stopArea != -1 && !netCopy && scene && scene->FindVirtualObject(stopArea)) ? stopArea : -1;
    archive.Read(mOcclusionCounter);
    archive.Read(mLastHiddenPosition);
    // Steps (b) to (d): out of the scene grid while physics and animation are set again.
    const bool grid = !netCopy && scene && PrototypeInGrid() && !IsParticlePrototype() && mType != 0x8000;
    if (grid) scene->GetGrid().RemoveActor(this, true);
    if (mPhysicsActive && !netCopy) {
        // The flag as read only says that physics was on when the object was saved. It is lowered
        // first, so that EnablePhysics starts from an object whose physics is off.
        mPhysicsActive = false;
        EnablePhysics();
    }
    if (animationState && mEntity && !IsParticlePrototype()) mEntityAnimationState = readState;
    if (grid) scene->GetGrid().AddActor(this);
    archive.Read(mTrailingOffset);
    archive.Read(mTrailingRotation);
    archive.Read(mSavedBools[1]);
    int32_t id = -1;
    archive.Read(id);
    mBridgeInstallPoint = (id != -1 && !netCopy && scene)
                              ? dynamic_cast<EBridgeInstallPoint*>(scene->FindBridgeInstallPoint(id))
                              : nullptr;
    archive.Read(mSavedInts[1]);
    archive.Read(mSavedFarVector);
    bool byte = false;
    archive.Read(byte);
    mSavedBytes[0] = byte ? 1 : 0;
    // The variable still holds the bridge point's identifier. Resetting it keeps that number from
    // being looked up as a waiting point should the read leave it unchanged.
    id = -1;
    archive.Read(id);
    mWaitingPoint =
        (id != -1 && !netCopy && scene) ? dynamic_cast<EWaitingPoint*>(scene->FindWaitingPoint(id)) : nullptr;
    archive.Read(mFireSignal);
    archive.Read(mInRouteFinder);
    archive.Read(mRouteFinderSphere);
    bool missionMarked = false;
    archive.Read(missionMarked);
    mMissionFlag = missionMarked ? 1 : 0;
    archive.Read(mSpeed);
    archive.Read(mSavedFloat);
    archive.Read(mHasEnclosedPerson);
    ReadText(archive, mEnclosedPersonName);
    archive.Read(mWaitForAnimation);
    archive.Read(mContaminating);
    archive.Read(mContaminationRadius);
    archive.Read(mContaminationKind);
    archive.Read(mObserverType);
    archive.Read(mOwnerPlayer);
    archive.Read(mIsJumpPad);
    archive.Read(mIsRoadBlock);
    archive.Read(mIsHydrant);
    archive.Read(mIsAreaLight);
    archive.Read(mMouseOverHighlight);
    archive.Read(mTutorialHighlight);
    if (!mRouterPath) mRouterPath = std::make_unique<ERouterPath>();
    if (!mRouterPath->SerializeFrom(archive)) return failed("router path");
    archive.Read(mLocalPathDistance);
    archive.Read(mNetPathDistance);
    archive.Read(mRouteSentDistance);
    archive.Read(mHasLights);
    archive.Read(mHasSecondPerson);
    ReadText(archive, mSecondPersonName);
    archive.Read(byte);
    mMayUseWaitingPoints = byte;
    archive.Read(mIsBarrierTape);
    // Steps (f) and (e): the fake shadow is placed again; then the flags and the hidden
    // state take effect.
    if (!netCopy) {
        PlaceFakeShadow(true);
        // The flags were read straight into the member, so no handler has seen them change. The
        // two calls hand OnFlagsChanged a pair of values that differ only in the hidden bit, once
        // in each order.
        if (mObjectFlags & kFlagHidden) {
            OnFlagsChanged(mObjectFlags & ~kFlagHidden, mObjectFlags);
            OnFlagsChanged(mObjectFlags, mObjectFlags & ~kFlagHidden);
        }
        if (mHidden) Vanish();
    }
    archive.Read(mInvisible);
    if (!netCopy && mInvisible) MakeInvisible();
    archive.Read(mFireLevel);
    archive.Read(mBarMaximum);
    archive.Read(mBarCountdown);
    mPickDisabledCommands.clear();
    archive.Read(count);
    if (!CountFits(archive, count, 4)) return failed("pick-disabled commands");
    for (uint32_t i = 0; i < count; ++i) {
        BLString name;
        archive.Read(name);
        mPickDisabledCommands.push_back(name);
    }
    // Most single reads above are not checked one by one; this test catches an archive that ran
    // out in any of them. Damage that was there before this object began is not reported here.
    if (!damagedBefore && archive.IsDamaged()) return failed("cut short");
    return true;
}

// ---- map chunk ---------------------------------------------------------------------------

bool EGenericObject::WriteMapChunk(BLFile* file) {
    // Writes the layout of the current chunk version only; the older layouts exist just on the
    // reading side. A change to the fields or their order here therefore needs a higher
    // kObjectChunkVersion and a matching version test in ReadMapChunk.
    if (!file || !Actor::WriteMapChunk(file)) return false;
    bool ok = file->WriteU32(kObjectChunkVersion);
    // In each of these lines the write stands to the left of "&& ok", so it is carried out even
    // after an earlier one failed. Turned round, the first failure would skip all later writes.
    // The result is true only if every write succeeded.
    ok = WriteI32ToFile(file, mPrototype ? mPrototype->GetClassCode() : 0) && ok;
    ok = WriteWStringToFile(file, mPrototype ? mPrototype->GetName() : BLWString()) && ok;
    ok = WriteWStringToFile(file, mPrototype ? mPrototype->GetFilePath() : BLWString()) && ok;
    ok = WriteI32ToFile(file, mTerrainClass) && ok;
    ok = WriteVectorToFile(file, mPosition) && ok;
    ok = WriteMatrixToFile(file, mRotation) && ok;
    ok = WriteI32ToFile(file, mPlacementMode) && ok;
    ok = WriteFloatsToFile(file, &mHeightOffset, 1) && ok;
    // The count stands before the identifiers, so the enabled children are counted in a pass of
    // their own. With child 1 enabled, 4 disabled and 9 enabled, the file gets 2, 1, 9. Disabled
    // children leave no trace in the chunk.
    int32_t enabled = 0;
    for (const auto& [key, state] : mChildModels)
        if (state.mEnabled) ++enabled;
    ok = WriteI32ToFile(file, enabled) && ok;
    for (const auto& [key, state] : mChildModels)
        if (state.mEnabled) ok = WriteI32ToFile(file, state.mChildId) && ok;
    // ReadMapChunk reads a number at this place and ignores it, so the zero has to stay to keep
    // the layout.
    ok = WriteI32ToFile(file, 0) && ok;
    ok = WriteStringToFile(file, BLString(mCurrentAnimation ? mCurrentAnimation->mName.GetText() : "none")) &&
         ok;
    // The groups are flattened into one list: two groups of 3 and 2 commands give a count of 5 and
    // five names. Neither the group key nor the enabled flag is stored; the reader hands each name
    // to AssignCommand, with true as its second argument.
    int32_t commands = 0;
    for (const auto& [key, entries] : mCommands) commands += int32_t(entries.size());
    ok = WriteI32ToFile(file, commands) && ok;
    for (const auto& [key, entries] : mCommands)
        for (const CommandEntry& entry : entries)
            ok = WriteStringToFile(file, entry.mCommand ? entry.mCommand->GetName() : BLString()) && ok;
    ok = WriteI32ToFile(file, mContainingHouseId) && ok;
    {
        EScene* scene = GetScene();
        std::vector<int32_t> existing;
        for (int32_t id : mContainedIds)
            if (scene && scene->FindObject(id)) existing.push_back(id);
        ok = WriteI32ToFile(file, int32_t(existing.size())) && ok;
        for (int32_t id : existing) ok = WriteI32ToFile(file, id) && ok;
    }
    ok = WriteI32ToFile(file, mBurnState) && ok;
    // Only lights that are switched off are listed. The reader rebuilds the lights first and then
    // sets the listed ones to 0, so a light missing from the list keeps the state it has after the
    // rebuild.
    int32_t off = 0;
    for (const auto& [id, on] : mLightStates)
        if (!on) ++off;
    ok = WriteI32ToFile(file, off) && ok;
    for (const auto& [id, on] : mLightStates)
        if (!on) ok = WriteI32ToFile(file, id) && ok;
    ok = WriteByte(file, mPhysicsActive) && ok;
    ok = file->WriteU32(mObjectFlags) && ok;
    ok = WriteI32ToFile(file, mHolderId) && ok;
    ok = WriteByte(file, mPhysicsFrozenAtStart) && ok;
    ok = WriteStringToFile(file, mShaderEffect) && ok;
    // The fire-child states come from the fire children when there are any: an active
    // one that does not burn is the default and gets no entry. Without fire children
    // (they are made with the model) the states as read are kept.
    if (!mFireChildren.empty()) {
        mFireChildStates.clear();
        // An inactive fire is stored as 0 with its burning flag, an active burning one as 1 and 1.
        // Writing the chunk thus changes the object: the states read from an earlier chunk are
        // replaced by those of the present fire children.
        for (const EFireObject* fire : mFireChildren)
            if (fire && (!fire->mActive || fire->mBurning))
                mFireChildStates.emplace(fire->mFireChildId,
                                         std::pair<uint8_t, uint8_t>(fire->mActive, fire->mBurning));
    }
    ok = WriteI32ToFile(file, int32_t(mFireChildStates.size())) && ok;
    for (const auto& [id, state] : mFireChildStates) {
        ok = WriteI32ToFile(file, id) && ok;
        ok = WriteByte(file, state.first) && ok;
        ok = WriteByte(file, state.second) && ok;
    }
    ok = WriteByte(file, mSavedBytes[0]) && ok;
    ok = WriteByte(file, mHasEnclosedPerson) && ok;
    ok = WriteWStringToFile(file, mEnclosedPersonName) && ok;
    ok = WriteByte(file, mHasSecondPerson) && ok;
    ok = WriteWStringToFile(file, mSecondPersonName) && ok;
    ok = WriteByte(file, mMayUseWaitingPoints) && ok;
    return ok;
}

// Reads any chunk version up to the current one. Each block is tied to the versions that contain
// it, and the blocks stand in the order of the file, not of their version numbers. Some steps
// between the reads depend on that order: the prototype must be known before the children and
// commands, and the lights are rebuilt before their stored switches are applied.
bool EGenericObject::ReadMapChunk(BLFile* file) {
    if (!file) return false;
    SerializeScope scope("GenericObject");
    auto damaged = [&]() {
        ConPrintAndLog("?Object chunk damaged in '%S'", file->GetName().GetText());
        return false;
    };
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version)) return damaged();
    // A later version may hold fields unknown here, and without lengths in the chunk they could
    // not be skipped, so the read stops before taking any of them.
    if (version > kObjectChunkVersion) {
        ConPrintAndLog("?Invalid object version");
        return false;
    }
    // Narrow texts before version 280, wide ones after.
    auto readText = [&](BLWString& out) {
        if (version >= 280) return ReadWStringFromFile(file, out);
        BLString narrow;
        if (!ReadStringFromFile(file, narrow)) return false;
        out = narrow.ToWide();
        return true;
    };
    if (version >= 258) {
        int32_t classCode = 0;
        BLWString name, path;
        if (!ReadI32FromFile(file, classCode) || !readText(name) || !readText(path)) return damaged();
        // Prototypes of the older program ended in ".q3p".
        const int dot = path.ReverseFind(u'.');
        // The length test demands exactly three characters after the last dot, which also keeps
        // the three indexes inside the text. For "x.Q3P" the dot is at 1 and the length is 5 = 1 +
        // 4, so Left(2) gives "x." and the result is "x.q4p". The comparison covers both cases of
        // the letters.
        if (dot >= 0 && path.GetLength() == dot + 4 && (path[dot + 1] == u'q' || path[dot + 1] == u'Q') &&
            path[dot + 2] == u'3' && (path[dot + 3] == u'p' || path[dot + 3] == u'P')) {
            path = path.Left(dot + 1);
            path += u"q4p";
        }
        EPrototypeManager* manager = EPrototypeManager::GetInstance();
        EPrototype* prototype = manager ? manager->GetPrototype(path) : nullptr;
        if (!prototype) {
            const char* category = "Objects";
            const char* suffix = "";
            switch (classCode) {
                case 1: category = "Persons"; break;
                case 2: category = "Houses"; break;
                case 3: category = "Vehicles"; break;
                case 5:
                    category = "OpenHouses";
                    suffix = "_floor";
                    break;
                default: break;
            }
            BLString dummy;
            dummy.Format("mod:Prototypes/%s/Dummy/missing%s.q4p", category, suffix);
            prototype = manager ? manager->GetPrototype(dummy.ToWide()) : nullptr;
            if (!prototype) {
                ConPrintAndLog("Couldn't load dummy prototype mod:Prototypes/%s/Dummy/missing%s.q4p. Missing "
                               "directories?",
                               category, suffix);
                return false;
            }
            // The object goes on with the dummy but remembers the path it wanted, with the ending
            // already changed to the newer one. If the dummy cannot be loaded either, the whole
            // read fails.
            mMissingPrototype = path;
        }
        mPrototype = prototype;
        mInSceneGrid = prototype->mCollision;
        UpdateKindFlags();
    }
    if (version >= 266 && !ReadI32FromFile(file, mTerrainClass)) return damaged();
    VisVector_cl position(0, 0, 0, 1);
    if (!ReadVectorFromFile(file, position)) return damaged();
    // A coordinate that is infinite or not a number does not fail the read. The object is moved to
    // (0, 0, 800) instead, and a running editor selects it so that it can be found.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        ConPrintAndLog("Object with illegal position found! ID: %d", mID);
        position = VisVector_cl(0, 0, 800, 1);
        if (EScene::IsEditorRunning())
            if (EScene* scene = GetScene()) scene->Select(this, true);
    }
    // The fourth component is set to 1 whatever the file held, as for a point.
    mPosition = VisVector_cl(position.x, position.y, position.z, 1);
    if (version >= 262) {
        if (!ReadMatrixFromFile(file, mRotation)) return damaged();
    } else {
        // Before version 262 the rotation was stored as a vector of Euler angles, which is turned
        // into the matrix used since.
        VisVector_cl euler(0, 0, 0);
        if (!ReadVectorFromFile(file, euler)) return damaged();
        mRotation = VisMath_cl::EulerToMatrix(euler);
    }
    if (!ReadI32FromFile(file, mPlacementMode)) return damaged();
    if (version >= 257 && !ReadFloat(file, mHeightOffset)) return damaged();
    mTransformDirty = true;
    mFireChildStates.clear();

    if (version >= 259) {
        int32_t count = 0;
        if (!ReadI32FromFile(file, count) || !CountFitsFile(file, count, 4)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t childId = -1;
            if (!ReadI32FromFile(file, childId)) return damaged();
            // The identifier has been read already, so skipping it costs no alignment. Children
            // the prototype no longer has are dropped, and one whose state exists already is left
            // as it is.
            bool known = false;
            if (mPrototype)
                for (const auto& child : mPrototype->mChildren)
                    if (child && child->mId == childId) known = true;
            if (!known || mChildModels.count(childId)) continue;
            EChildState state;
            state.mChildId = childId;
            state.mEnabled = true;
            state.mFlag = false;
            state.mVisible = true;
            mChildModels.emplace(childId, state);
        }
        int32_t ignored = 0;
        if (!ReadI32FromFile(file, ignored)) return damaged();
        // The stored children must be in the map before the refresh. The ready flag is lowered
        // while it runs and raised only when it is done.
        mChildrenReady = false;
        RefreshChildStates();
        mChildrenReady = true;
    }
    if (version >= 260) {
        if (!ReadStringFromFile(file, mPendingAnimation)) return damaged();
    } else {
        mPendingAnimation = "none";
    }
    if (version >= 261) {
        int32_t count = 0;
        if (!ReadI32FromFile(file, count) || !CountFitsFile(file, count, 5)) return damaged();
        // A differing number of commands is only logged. The names in the file decide what the
        // object gets, so a map keeps its own commands when the prototype has changed.
        if (!mPrototype || size_t(count) != mPrototype->mCommands.size())
            ConPrintAndLog("assert(numCommands == GetPrototype()->GetCommands().GetSize())");
        for (int32_t i = 0; i < count; ++i) {
            BLString name;
            if (!ReadStringFromFile(file, name)) return damaged();
            AssignCommand(name.GetText(), true);
        }
    }
    SerializeScopeBegin("RebuildLights");
    RebuildLights();
    SerializeScopeEnd("RebuildLights");
    // These versions list the lights that are on, so all are switched off first and the listed
    // ones turned on. From 265 the list holds those that are off. With lights 1, 2 and 3 and only
    // 2 off, the older list is 1, 3 and the newer one is 2. The version ranges do not overlap, so
    // at most one of the two lists is read.
    if (version >= 262 && version <= 264) {
        for (auto& [id, on] : mLightStates) on = 0;
        int32_t count = 0;
        if (!ReadI32FromFile(file, count) || !CountFitsFile(file, count, 4)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            if (!ReadI32FromFile(file, id)) return damaged();
            mLightStates[id] = 1;
        }
    }
    if (version >= 263) {
        int32_t count = 0;
        if (!ReadI32FromFile(file, mContainingHouseId) || !ReadI32FromFile(file, count) ||
            !CountFitsFile(file, count, 4))
            return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            if (!ReadI32FromFile(file, id)) return damaged();
            if (std::find(mContainedIds.begin(), mContainedIds.end(), id) == mContainedIds.end())
                mContainedIds.push_back(id);
        }
    }
    if (version >= 264 && !ReadI32FromFile(file, mBurnState)) return damaged();
    if (version >= 265) {
        int32_t count = 0;
        if (!ReadI32FromFile(file, count) || !CountFitsFile(file, count, 4)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            if (!ReadI32FromFile(file, id)) return damaged();
            mLightStates[id] = 0;
        }
    }
    if (version >= 267) {
        uint8_t active = 0;
        if (!ReadByte(file, active)) return damaged();
        mPhysicsActive = active != 0;
        // In the editor, an object with active physics but no placement mode is given the physics
        // placement.
        if (EScene::IsEditorRunning() && mPhysicsActive && mPlacementMode == kPlaceNone)
            mPlacementMode = kPlacePhysics;
    }
    // Bytes that some versions stored and later ones gave up are read into this variable and
    // dropped, so that the fields after them are found at the right place.
    uint8_t retired = 0;
    if (version >= 268 && version <= 276 && !ReadByte(file, retired)) return damaged();
    if (version >= 269) {
        if (!file->ReadU32(mObjectFlags)) return damaged();
        // Versions 269 and 270 have the flag word in the file, but its value is not used. It is
        // still read, to move past it.
        if (version <= 270) mObjectFlags = 0;
    }
    PlaceFakeShadow(false);
    if (version >= 270 && version <= 275 && (!ReadByte(file, retired) || !ReadByte(file, retired)))
        return damaged();
    if (version >= 272 && !ReadI32FromFile(file, mHolderId)) return damaged();
    if (version >= 273) {
        uint8_t frozen = 0;
        if (!ReadByte(file, frozen)) return damaged();
        mPhysicsFrozenAtStart = frozen != 0;
    }
    // This field came late, with version 283, but stands here in the file, right after the frozen
    // flag, as WriteMapChunk puts it.
    if (version >= 283 && !ReadStringFromFile(file, mShaderEffect)) return damaged();
    if (version == 274) {
        int32_t count = 0;
        if (!ReadI32FromFile(file, count) || !CountFitsFile(file, count, 4)) return damaged();
        // Version 274 alone has this list, which is passed over unread: a count of 3 skips 12
        // bytes. The product cannot overflow, as the check above has limited it to what is left of
        // the file.
        if (file->Seek(count * 4, BLFS_CURRENT) < 0) return damaged();
    }
    if (version >= 277) {
        int32_t count = 0;
        // An entry takes 6 bytes: an identifier of 4 and two switches of 1 each.
        if (!ReadI32FromFile(file, count) || !CountFitsFile(file, count, 6)) return damaged();
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            uint8_t active = 0, burning = 0;
            if (!ReadI32FromFile(file, id) || !ReadByte(file, active) || !ReadByte(file, burning))
                return damaged();
            mFireChildStates.emplace(id, std::pair<uint8_t, uint8_t>(active, burning));
        }
    }
    if (version >= 278 && !ReadByte(file, mSavedBytes[0])) return damaged();
    if (version >= 279) {
        uint8_t has = 0;
        if (!ReadByte(file, has) || !readText(mEnclosedPersonName)) return damaged();
        mHasEnclosedPerson = has != 0;
    }
    if (version >= 281) {
        uint8_t has = 0;
        // This name first appeared in version 281, after texts had become wide at 280, so it needs
        // no choice between the two forms.
        if (!ReadByte(file, has) || !ReadWStringFromFile(file, mSecondPersonName)) return damaged();
        mHasSecondPerson = has != 0;
    }
    // The fire children take the stored switches.
    for (EFireObject* fire : mFireChildren) {
        if (!fire) continue;
        auto it = mFireChildStates.find(fire->mFireChildId);
        // A fire without an entry keeps the state it was made with, in keeping with the writer,
        // which leaves out active fires that do not burn. An entry of 1 and 1 sets the fire
        // burning; one of 0 and 1 only makes it inactive, because burning is started for active
        // fires alone.
        if (it == mFireChildStates.end()) continue;
        fire->mActive = it->second.first != 0;
        if (it->second.first && it->second.second) fire->SetBurning(true);
    }
    if (version >= 282) {
        uint8_t uses = 0;
        if (!ReadByte(file, uses)) return damaged();
        mMayUseWaitingPoints = uses != 0;
    }
    return true;
}
