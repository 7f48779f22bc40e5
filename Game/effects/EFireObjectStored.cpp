// The stored forms of a fire object: the map chunk (the placed set-up, versions 256 to
// 260) and the save-game form (the whole running state with the effects' own states).

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/state/Helpers.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <cstdint>

namespace {

bool MakingNetCopy() {
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopy;
}

// Signed 64-bit, so that it compares directly with the count products below without wrapping.
int64_t FileRemaining(BLFile* file) {
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

// A negative value keeps its bit pattern: -1 is stored as 4294967295 and ReadI32 turns it back
// into -1.
bool WriteI32(BLFile* file, int32_t v) {
    return file->WriteU32(uint32_t(v));
}

bool ReadI32(BLFile* file, int32_t& v) {
    uint32_t u = 0;
    if (!file->ReadU32(u)) return false;
    v = int32_t(u);
    return true;
}

// The smallest stored point: a count of 0 bytes, the terminator, six floats.
constexpr int kMinChunkPoint = 4 + 1 + 24;
// Name length, offset, angles and the effect byte.
constexpr int kMinSavedPoint = 4 + 12 + 12 + 1;

// One sink for all fires, null until it is set; ReadMapChunk tells it about placed fires.
EFireObject::EditorListSink gFireEditorList = nullptr;

} // namespace

void EFireObject::SetEditorListSink(EditorListSink sink) {
    gFireEditorList = sink;
}

// ---- map chunk ---------------------------------------------------------------------------

bool EFireObject::WriteMapChunk(BLFile* file) {
    if (!file || !Actor::WriteMapChunk(file)) return false;
    SerializeScopeBegin("FireObject");
    // Each write stands before "&& ok", so it runs even after an earlier one failed. The scope is
    // always closed and the failure is still returned.
    bool ok = WriteI32(file, kMapChunkVersion);
    ok = WriteVectorToFile(file, mPosition) && ok;
    const float radii[2] = {mInnerRadius, mOuterRadius};
    ok = WriteFloatsToFile(file, radii, 2) && ok;
    // A name is stored only if it led to a material; otherwise the chunk gets an empty one.
    ok = WriteStringToFile(file, mMaterial ? mMaterialName : BLString()) && ok;
    ok = WriteFloatsToFile(file, &mSootShown, 1) && ok;
    for (const auto& list : mPoints) {
        ok = WriteI32(file, int32_t(list.size())) && ok;
        for (const FireEffectPoint* point : list) {
            ok = WriteStringToFile(file, point->mEffectName) && ok;
            ok = WriteVectorToFile(file, point->mOffset) && ok;
            ok = WriteVectorToFile(file, point->mAngles) && ok;
        }
    }
    SerializeScopeEnd("FireObject");
    return ok;
}

// The fire's own part is read into locals first and taken over only when all of it was readable. A
// broken chunk thus leaves radii, material and points as they were, though the actor's part has
// been read by then.
bool EFireObject::ReadMapChunk(BLFile* file) {
    if (!file || !Actor::ReadMapChunk(file)) return false;
    SerializeScopeBegin("FireObject");
    // Closes the scope on each way out, the early returns included.
    struct ScopeEnd {
        ~ScopeEnd() { SerializeScopeEnd("FireObject"); }
    } scopeEnd;
    int32_t version = 0;
    if (!ReadI32(file, version)) return false;
    if (version >= 261) {
        ConPrintAndLog("Invalid fire-object version");
        return false;
    }
    VisVector_cl position(0, 0, 0);
    float radii[2] = {0, 0};
    BLString material;
    if (!ReadVectorFromFile(file, position) || !ReadFloatsFromFile(file, radii, 2) ||
        !ReadStringFromFile(file, material))
        return false;
    float soot = 0.0f;
    // Version 257 added the soot; older chunks start with none.
    if (version >= 257 && !ReadFloatsFromFile(file, &soot, 1)) return false;
    struct Single {
        BLString name;
        VisVector_cl position{0, 0, 0}, angles{0, 0, 0};
    };
    Single singles[2];
    // Versions 258 and 259 hold one effect for each list. In 259 the two angles come after both
    // name and position pairs, not beside them, hence the second loop.
    if (version == 258 || version == 259) {
        for (Single& s : singles)
            if (!ReadStringFromFile(file, s.name) || !ReadVectorFromFile(file, s.position)) return false;
        if (version == 259)
            for (Single& s : singles)
                if (!ReadVectorFromFile(file, s.angles)) return false;
    }
    std::vector<Single> lists[2];
    if (version >= 260) {
        for (auto& list : lists) {
            int32_t count = 0;
            // Checked before the list is sized, so a damaged count cannot ask for a huge
            // allocation. A point takes at least 29 bytes, so a count of 1000 needs 29000 bytes
            // still to come. The product is formed in 64 bits so that it cannot overflow.
            if (!ReadI32(file, count) || count < 0 || int64_t(count) * kMinChunkPoint > FileRemaining(file))
                return false;
            list.resize(size_t(count));
            for (Single& s : list)
                if (!ReadStringFromFile(file, s.name) || !ReadVectorFromFile(file, s.position) ||
                    !ReadVectorFromFile(file, s.angles))
                    return false;
        }
    }

    // Everything read: take it over.
    for (int l = 0; l < 2; ++l) {
        // The effects go first, because they are reached through the points deleted next.
        DestroyEffects(FireList(l));
        for (FireEffectPoint* point : mPoints[l]) delete point;
        mPoints[l].clear();
    }
    mPosition = VisVector_cl(position.x, position.y, position.z, 1.0f);
    mInnerRadius = radii[0];
    mOuterRadius = radii[1];
    ApplyMaterialName(material.GetText());
    // Shown and target are set as a pair. SetSmut would then see no difference and do nothing,
    // which is why the mesh is built directly below.
    mSootShown = mSootTarget = soot;
    if (soot > 0.0f && mSootGrid) BuildSmutMesh();
    for (int l = 0; l < 2; ++l) {
        // An empty name means the list had no effect in these versions, so no point is added.
        if ((version == 258 || version == 259) && !singles[l].name.IsEmpty())
            AddPoint(FireList(l), singles[l].name.GetText(), singles[l].position, singles[l].angles);
        for (const Single& s : lists[l]) AddPoint(FireList(l), s.name.GetText(), s.position, s.angles);
    }
    UpdateBounds();
    UpdateCircle();
    // The same rule as for undo: fires that belong to an object or a unit are not listed.
    if (gFireEditorList && EScene::IsEditorRunning() && !mParent && !mLinkedUnit) gFireEditorList(this);
    return true;
}

// ---- save-game form ----------------------------------------------------------------------

bool EFireObject::SerializeTo(EArchive& archive) {
    // The order and width of these writes are the format; SerializeFrom has to follow them
    // exactly. Flags are stored as one byte each.
    if (!Actor::SerializeTo(archive)) return false;
    const bool netCopy = MakingNetCopy();
    archive.Write(mPosition);
    archive.Write(mRotation);
    archive.Write(mInnerRadius);
    archive.Write(mOuterRadius);
    archive.Write(mMaterialName);
    archive.Write(uint8_t(mCircleShown));
    archive.Write(uint8_t(mCircleWanted));
    archive.Write(mHeat);
    archive.Write(mPendingHeat);
    archive.Write(mFuel);
    archive.Write(uint8_t(mBurning));
    archive.Write(mSootShown);
    archive.Write(mSootTarget);
    archive.Write(mSootPosition);
    archive.Write(mSootRotation);
    archive.Write(uint8_t(mInHouse));
    archive.Write(uint8_t(mExploded));
    for (int l = 0; l < 2; ++l) {
        archive.Write(mListState[l]);
        archive.Write(int32_t(mPoints[l].size()));
        for (const FireEffectPoint* point : mPoints[l]) {
            archive.Write(point->mEffectName);
            archive.Write(point->mOffset);
            archive.Write(point->mAngles);
            // The byte tells whether the point had an effect, even in a network copy, where the
            // effect's own state is left out. The copy reads the byte and skips the state.
            archive.Write(uint8_t(point->mEffect ? 1 : 0));
            if (point->mEffect && !netCopy) archive.Write(*point->mEffect);
        }
    }
    archive.Write(mFireChildId);
    archive.Write(mSootTexture);
    archive.Write(uint8_t(mActive));
    archive.Write(uint8_t(mUnlink));
    archive.Write(uint8_t(mEffectsDone));
    archive.Write(mIncidentTag);
    if (!netCopy) archive.Write(uint8_t(mInActiveFireList));
    // Single writes are not checked; a failure at any point shows here.
    return !archive.IsDamaged();
}

bool EFireObject::SerializeFrom(EArchive& archive) {
    // Only the network copy itself leaves out what its original wrote without: the scene
    // raises its copying flag while it reads a save game as well.
    const bool netCopy = mIsNetCopy;
    // The grid is left while the old position still stands, before the reads below replace it.
    if (!netCopy) LeaveGrid();
    if (!Actor::SerializeFrom(archive)) return false;
    // Reads a stored byte into a bool. The current value is the starting point, and a byte other
    // than 0 counts as true.
    auto flag = [&archive](bool& out) {
        uint8_t b = out ? 1 : 0;
        archive.Read(b);
        out = b != 0;
    };
    archive.Read(mPosition);
    mPosition.w = 1.0f;
    archive.Read(mRotation);
    archive.Read(mInnerRadius);
    archive.Read(mOuterRadius);
    // Read into a local, because the name has to pass through ApplyMaterialName to reach its
    // material.
    BLString material;
    archive.Read(material);
    flag(mCircleShown);
    flag(mCircleWanted);
    archive.Read(mHeat);
    archive.Read(mPendingHeat);
    archive.Read(mFuel);
    flag(mBurning);
    archive.Read(mSootShown);
    archive.Read(mSootTarget);
    archive.Read(mSootPosition);
    archive.Read(mSootRotation);
    flag(mInHouse);
    flag(mExploded);
    ApplyMaterialName(material.GetText());
    for (int l = 0; l < 2; ++l) {
        DestroyEffects(FireList(l));
        for (FireEffectPoint* point : mPoints[l]) delete point;
        mPoints[l].clear();
        int32_t state = kStopped, count = 0;
        archive.Read(state);
        archive.Read(count);
        // The smallest saved point is 4 + 12 + 12 + 1 = 29 bytes, so a count the rest of the
        // archive cannot hold ends the read before any point is made. The list is already empty by
        // then.
        if (archive.IsDamaged() || count < 0 || int64_t(count) * kMinSavedPoint > archive.GetRemainingBytes())
            return false;
        for (int32_t i = 0; i < count && !archive.IsDamaged(); ++i) {
            auto* point = new FireEffectPoint();
            // Put into the list before its fields are read, so that the fire owns the point even
            // if the read ends early.
            mPoints[l].push_back(point);
            archive.Read(point->mEffectName);
            archive.Read(point->mOffset);
            archive.Read(point->mAngles);
            uint8_t hasEffect = 0;
            archive.Read(hasEffect);
            // Other values mean the reading is out of step with the data, and going on would
            // misread what follows.
            if (hasEffect > 1) return false;
            if (hasEffect != 1 || netCopy) continue;
            point->mEffect = ParticleManager::Instance().CreateEffect(point->mEffectName);
            if (point->mEffect) {
                archive.Read(*point->mEffect);
                // An effect that was running out when saved is stopped again once its state is
                // back.
                if (state == kStopping) point->mEffect->Stop();
            } else {
                // The effect could not be created, but its state is still in the archive. A
                // throwaway effect reads past it, so that the next point starts at the right
                // place.
                ParticleEffect scratch;
                archive.Read(scratch);
            }
        }
        // A state outside the known range counts as stopped.
        mListState[l] = (state >= kStopped && state <= kRunning) ? state : kStopped;
    }
    archive.Read(mFireChildId);
    BLString texture;
    archive.Read(texture);
    if (!texture.IsEmpty()) mSootTexture = texture;
    // The texture is loaded only for a fire that has a patch and is not a network copy.
    if (!netCopy && mSootGrid) SetSmutTexture(mSootTexture.GetText());
    flag(mActive);
    flag(mUnlink);
    flag(mEffectsDone);
    archive.Read(mIncidentTag);
    if (!netCopy) {
        bool listed = false;
        flag(listed);
        // Entered through EnterUpdateList, since setting the flag alone would not put the fire
        // into the list.
        if (listed) EnterUpdateList();
    }
    if (archive.IsDamaged()) return false;
    if (!netCopy) {
        // The saved shown soot stays; only a target that moved visibly away shows.
        SetSmut(mSootTarget);
        // If the saved target lies within 0.02 of the shown soot, say 0.51 and 0.50, SetSmut
        // returns early and builds nothing, so the patch is made here.
        if (mSootGrid && !mSootMeshObject && mSootShown > 0.0f) BuildSmutMesh();
        if (mActive) UpdateBounds();
    }
    return true;
}
