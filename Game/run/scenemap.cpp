// The scene's section of a map file and the empty default map. The section holds every
// room's actors, so it stands with the map file, above all of them.
//
// The section is raw little-endian values straight in the file (no archive tags). Items
// that older versions lack take their defaults; every count read is checked against the
// bytes that remain before anything is made for it.

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/actor.h"
#include "Game/scene/loadprogress.h"
#include "Game/scene/mapjoin.h"
#include "Game/scene/polygon.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/sceneterrain.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Stands for an empty floor name on both sides: WriteMap stores it in place of an empty
// mFloorFile, and ReadMap puts it in when the stored name is empty.
constexpr const char* kDefaultFloor = "base:/maps/default/default.eft";
// Used for the ambient gradient of maps before version 304 and the sun gradient of maps before
// 305, whatever name such a map holds.
constexpr const char* kDefaultGradient = "default.tga";

// Bytes left between the read position and the end.
int64_t Remaining(BLFile* file) {
    // Counted in 64 bits, so that the callers can compare it with a product of count and entry
    // size without overflow.
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

// A stored count that the rest of the file can hold at minBytes per entry.
bool CountFits(BLFile* file, int32_t count, int minBytes) {
    // Widening before the multiplication matters: a damaged count of 400,000,000 at 12 bytes is
    // 4.8 billion, which would wrap in 32 bits and could seem to fit. Zero passes. The test is
    // only a lower bound, so every entry still has to check its own reads.
    return count >= 0 && int64_t(count) * minBytes <= Remaining(file);
}

bool WriteU8(BLFile* file, uint8_t value) {
    return file->Write(&value, 1) == 1;
}

bool ReadU8(BLFile* file, uint8_t& value) {
    return file->Read(&value, 1) == 1;
}

// The range is tested before the seek, whose result is not looked at: a negative or overlong count
// from a damaged map must not move the position backwards or past the end.
bool Skip(BLFile* file, int64_t bytes) {
    if (bytes < 0 || bytes > Remaining(file)) return false;
    file->Seek(int(bytes), BLFS_CURRENT);
    return true;
}

// Prototype names of the older program end in ".q3p"; binary mode reads ".q4p" files.
BLWString FixPrototypeName(const BLWString& name) {
    // Only the value 2 of the variable changes a name. Without the variable, or with another
    // value, the stored name is used as it is.
    BLVariable* binary = GetVariableManager()->Find("q4_loadbinary");
    if (binary && binary->GetInt() == 2) return EPrototype::GetBinaryPath(name);
    return name;
}

// The scoring values in map order: 1 to 21, 25, 26, then 22 to 24 (zero-based).
constexpr int kMapScoringOrder[26] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                      13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 21, 22, 23};

} // namespace

// ---- entry and exit points ----

bool EEntryExitPoint::WriteMapChunk(BLFile* file) const {
    SerializeScope scope("EntryExitPoint");
    // Eleven values of four bytes, 44 in all, in the order ReadMapChunk takes them. The version
    // written is the point's own, apart from the scene's, so a new field goes at the end with a
    // higher version and a matching test in the reader.
    return WriteI32ToFile(file, kMapVersion) && WriteI32ToFile(file, mKind) && WriteI32ToFile(file, mKey) &&
           WriteF32ToFile(file, mX) && WriteF32ToFile(file, mY) && WriteF32ToFile(file, mZ) &&
           WriteF32ToFile(file, mDirX) && WriteF32ToFile(file, mDirY) && WriteF32ToFile(file, mDirZ) &&
           WriteF32ToFile(file, mDistance) && WriteI32ToFile(file, mValue);
}

// Reads what WriteMapChunk wrote, in any version up to the present one. The fields go into a copy,
// which replaces the point only after the last read has succeeded.
bool EEntryExitPoint::ReadMapChunk(BLFile* file) {
    SerializeScope scope("EntryExitPoint");
    int32_t version = 0;
    if (!ReadI32FromFile(file, version)) return false;
    // The chunk has no length of its own, so a newer layout could not be stepped over; the caller
    // has to give up the whole map.
    if (version > kMapVersion) {
        ConPrintAndLog("?Invalid entry point version");
        return false;
    }
    // Read whole before anything is taken: a point cut short keeps what it had.
    EEntryExitPoint read = *this;
    // Versions below 256 end after the version number: nothing more is read, the point keeps its
    // fields and the call still succeeds.
    if (version >= 256) {
        if (!ReadI32FromFile(file, read.mKind) || !ReadI32FromFile(file, read.mKey) ||
            !ReadF32FromFile(file, read.mX) || !ReadF32FromFile(file, read.mY) ||
            !ReadF32FromFile(file, read.mZ) || !ReadF32FromFile(file, read.mDirX) ||
            !ReadF32FromFile(file, read.mDirY) || !ReadF32FromFile(file, read.mDirZ))
            return false;
        // A version 256 chunk has no distance, and the point keeps the one it already held.
        if (version >= 257 && !ReadF32FromFile(file, read.mDistance)) return false;
        // Chunks of version 256 and 257 hold no value and get 500; from 258 the next read
        // overwrites it.
        read.mValue = 500;
        if (version >= 258 && !ReadI32FromFile(file, read.mValue)) return false;
    }
    *this = read;
    return true;
}

namespace {

// Null until SetVehicleTypeNamer is called. Draw copes with that by showing the bare number of the
// vehicle type.
EEntryExitPoint::VehicleTypeNamer gVehicleTypeNamer = nullptr;

} // namespace

// The pointer is shared by all points and the last call wins; passing null brings the plain
// numbers back.
void EEntryExitPoint::SetVehicleTypeNamer(VehicleTypeNamer namer) {
    gVehicleTypeNamer = namer;
}

// Draws the point as a marker: four stacked rings, an arrow along its direction and a label. A
// point whose mKind is 0 is an entry and green, any other is an exit and red; selecting it makes
// the colour lighter and fully opaque.
void EEntryExitPoint::Draw(bool selected) const {
    const bool exit = mKind != 0;
    const VColorRef colour = exit ? (selected ? VColorRef(255, 128, 128, 255) : VColorRef(255, 64, 64, 128))
                                  : (selected ? VColorRef(128, 255, 128, 255) : VColorRef(64, 255, 64, 128));
    const VisVector_cl at(mX, mY, mZ), d(mDirX, mDirY, mDirZ);
    constexpr int kSegments = 16;
    constexpr float kRing = 150.0f;
    // The rings stand 0, 100, 200 and 300 units above the point, 16 lines each and so 64 lines for
    // one marker.
    for (int level = 0; level < 4; ++level) {
        const float z = mZ + 100.0f * float(level);
        for (int i = 0; i < kSegments; ++i) {
            // Each line runs from its own angle to that of the next index. For i = 15 the end is
            // 16/16 of a full turn, which closes the ring at its start.
            const float a0 = 6.2831855f * float(i) / kSegments, a1 = 6.2831855f * float(i + 1) / kSegments;
            Vision::Game.DrawSingleLine(VisVector_cl(mX + kRing * std::cos(a0), mY + kRing * std::sin(a0), z),
                                        VisVector_cl(mX + kRing * std::cos(a1), mY + kRing * std::sin(a1), z),
                                        colour, 1.0f);
        }
    }
    // The arrow of an entry reaches as far as its mDistance, so the stored length can be seen; an
    // exit has a fixed 140. Both start 140 units behind the point.
    const float ahead = exit ? 140.0f : mDistance;
    const VisVector_cl end = at + d * ahead;
    Vision::Game.DrawSingleLine(at - d * 140.0f, end, colour, 2.0f);
    VisVector_cl side;
    // The middle argument receives the result: a level vector square to the direction, which
    // spreads the two strokes of the arrow head. For a direction straight up or down it is zero,
    // and the strokes fall onto the shaft.
    CrossProduct(d, side, VisVector_cl(0, 0, 1));
    Vision::Game.DrawSingleLine(end, end - d * 20.0f + side * 20.0f, colour, 2.0f);
    Vision::Game.DrawSingleLine(end, end - d * 20.0f - side * 20.0f, colour, 2.0f);
    BLString label;
    // mValue is shown for land points only, as a vehicle type; for the keys 1 and 2 it does not
    // appear.
    if (mKey == 1) {
        label = "Sea";
    } else if (mKey == 2) {
        label = "Air";
    } else {
        // The namer may be absent or may return null for a type it does not know; the number is
        // shown in both cases.
        const char* name = gVehicleTypeNamer ? gVehicleTypeNamer(mValue) : nullptr;
        if (name)
            label.Format("Land, %s", name);
        else
            label.Format("Land, %d", mValue);
    }
    // Placed 160 units to the side, just outside the ring's radius of 150.
    Vision::Game.DrawMessage3D(label.GetText(), VisVector_cl(mX, mY - 160.0f, mZ), 1, colour);
}

// ---- the prototype list ----

std::vector<BLWString> EScene::CollectPrototypeNames() const {
    // Names come in the order in which their prototypes are first met in mGameObjects, each
    // followed by what CollectDependencies adds. Only the prototypes are checked for repeats here,
    // not the names, and ReadMap loads through a set of its own.
    std::vector<BLWString> names;
    std::set<const EPrototype*> seen;
    std::vector<Actor*> actors;
    // The pointers are copied into an array because the look-ahead below needs to reach an actor
    // by its index, which stepping through the map's nodes does not allow.
    actors.reserve(size_t(mGameObjects.GetCount()));
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n)) actors.push_back(n->GetValue());
    // Ten thousand objects lie far apart in memory, and each is asked first what it is and
    // then for its prototype, two places in it: both are asked for ahead, the second once
    // the first is there.
    constexpr size_t kAhead = 8;
    // The loop asks for the actor eight places ahead, so the first eight would never be asked for
    // without this. The smaller of the two sizes keeps a short list within its end.
    for (size_t i = 0; i < std::min(actors.size(), kAhead); ++i) __builtin_prefetch(actors[i]);
    // Objects of one kind mostly follow each other: the one just seen needs no look-up.
    const EPrototype* last = nullptr;
    for (size_t i = 0; i < actors.size(); ++i) {
        // At i = 0 this asks for actor 8, while actor 4, asked for earlier, is now read to find
        // the place of its prototype pointer. Asking the far actor itself would wait for memory
        // and lose the gain. These are hints only and do not change the result.
        if (i + kAhead < actors.size()) __builtin_prefetch(actors[i + kAhead]);
        if (i + kAhead / 2 < actors.size())
            if (const EGenericObject* next = actors[i + kAhead / 2]->AsGameObject())
                __builtin_prefetch(&next->mPrototype);
        EGenericObject* object = actors[i]->AsGameObject();
        const EPrototype* prototype = object ? object->mPrototype : nullptr;
        // Actors that are no game objects and objects without a prototype add nothing to the list.
        if (!prototype || prototype == last) continue;
        last = prototype;
        // The set decides, and `last` only saves look-ups: for prototypes A, A, B, A the second is
        // dropped by `last` and the fourth by the set.
        if (!seen.insert(prototype).second) continue;
        names.push_back(prototype->GetFilePath());
        prototype->CollectDependencies(names);
    }
    return names;
}

// ---- writing ----

namespace {

// An int32 count, then each actor's chunk in identifier order.
bool WriteActorList(BLFile* file, const EScene::ActorMap& map) {
    // Gathered before anything is written, since the count comes first in the file and has to
    // leave out the actors made for the game. ReadActorList reads exactly that many chunks, so
    // map.GetCount() would not do here.
    std::vector<Actor*> actors;
    // What another actor made for itself in a game, its maker makes again when it is read.
    for (auto* n = map.First(); n; n = map.Next(n))
        if (!n->GetValue()->mMadeForGame) actors.push_back(n->GetValue());
    if (!WriteI32ToFile(file, int32_t(actors.size()))) return false;
    for (Actor* actor : actors)
        if (!actor->WriteMapChunk(file)) return false;
    return true;
}

// A list inside a block that starts with its own byte count (a game skips it whole).
bool WriteSizedActorList(BLFile* file, const EScene::ActorMap& map) {
    // The size is known only after the list is written, so a zero holds its place and is
    // overwritten afterwards. The file must therefore allow seeking back.
    const int start = file->GetPosition();
    if (!WriteI32ToFile(file, 0) || !WriteActorList(file, map)) return false;
    const int end = file->GetPosition();
    file->Seek(start, BLFS_BEGIN);
    // The four bytes of the size itself are not counted: a block from 1000 to 1104 stores 100,
    // which is what ReadSizedList skips once it has read the size. An empty list stores 4, for its
    // own count.
    const bool ok = WriteI32ToFile(file, end - start - 4);
    // Back to the end even if the size could not be written; otherwise the next write would land
    // on top of the list.
    file->Seek(end, BLFS_BEGIN);
    return ok;
}

// The cast is unchecked, so only actors from mFireObjects may be passed in.
bool IsFireObjectWithParent(Actor* actor) {
    auto* fire = static_cast<EFireObject*>(actor);
    return fire->mParent != nullptr;
}

} // namespace

// Writes the whole section at the present version, in the one order ReadMap expects. The fields
// carry no tags, so an item added, dropped or moved here needs the same change there, with a new
// version number. It returns false at the first failure and leaves what was already written in the
// file.
bool EScene::WriteMap(BLFile* file) {
    if (!file) return false;
    // The stored area labels are those of the map as it is written.
    mGrid->BuildAreas();
    SerializeScope scope("Scene");
    // The version comes first because every later decision of the reader rests on it. The height
    // field's side is written twice, as width and as height, and ReadMap refuses a map where
    // either differs.
    bool ok = WriteI32ToFile(file, kMapVersion) && WriteBoolToFile(file, mMapMark) &&
              WriteI32ToFile(file, mNextActorID) && WriteI32ToFile(file, kHeightFieldSize) &&
              WriteI32ToFile(file, kHeightFieldSize);
    if (!ok) return false;
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(kHeightBytes));
        for (int i = 0; i < kHeightFieldSize * kHeightFieldSize; ++i) {
            // Low byte first, whatever the machine's own order: the height 0x1234 becomes 0x34,
            // 0x12.
            bytes[size_t(i) * 2] = uint8_t(mHeights[i]);
            bytes[size_t(i) * 2 + 1] = uint8_t(mHeights[i] >> 8);
        }
        if (file->Write(bytes.data(), kHeightBytes) != kHeightBytes) return false;
    }
    // An empty name reads as the default floor: written so, a map reads back to the bytes
    // it was saved as, however it was started.
    ok = WriteStringToFile(file, mFloorFile.IsEmpty() ? BLString(kDefaultFloor) : mFloorFile) &&
         WriteF32ToFile(file, mTerrainSpecularExponent) && WriteF32ToFile(file, mTerrainSpecularMultiplier) &&
         WriteF32ToFile(file, mBrightness) && WriteF32ToFile(file, mContrast) &&
         WriteF32ToFile(file, mSaturation) && WriteBoolToFile(file, mBloomActive) &&
         WriteF32ToFile(file, mGlowBias) && WriteF32ToFile(file, mGlowExponent) &&
         WriteF32ToFile(file, mGlowScale) && WriteF32ToFile(file, mGlowBlurOffset) &&
         WriteF32ToFile(file, mSunIntensity) && mMapOuterBoundaries->WriteToFile(file) &&
         mMapInnerBoundaries->WriteToFile(file);
    if (!ok) return false;

    // Game objects, those of one prototype after each other, behind the prototype list.
    // The groups follow each prototype's first object in identifier order (not where the
    // prototypes lie in memory), so that the same scene always gives the same bytes.
    std::map<const EPrototype*, size_t> groupOf;
    // groupOf only finds a prototype's place and groups keeps the order. Objects with prototypes
    // A, B, A are written as A, A, B. Walking groupOf instead would order them by address and
    // change the bytes from run to run.
    std::vector<std::vector<Actor*>> groups;
    int32_t objectCount = 0;
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        // Unchecked cast: mGameObjects must hold nothing but EGenericObjects. Those without a
        // prototype share one group under the null key, so they are still written and counted.
        auto* object = static_cast<EGenericObject*>(actor);
        auto [it, added] = groupOf.emplace(object->mPrototype, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(actor);
        ++objectCount;
    }
    // The count of the objects stands before the prototype names, although the objects themselves
    // follow the names.
    if (!WriteI32ToFile(file, objectCount)) return false;
    const std::vector<BLWString> names = CollectPrototypeNames();
    if (!WriteI32ToFile(file, int32_t(names.size()))) return false;
    for (const BLWString& name : names)
        if (!WriteWStringToFile(file, name)) return false;
    // The type precedes each chunk, because the reader must know which class to create before it
    // can hand the chunk over. The other lists hold one kind each and need no type.
    for (const std::vector<Actor*>& actors : groups)
        for (Actor* actor : actors)
            if (!file->WriteU32(actor->GetType()) || !actor->WriteMapChunk(file)) return false;

    // Fire objects that belong to an object or person are made again by their owner.
    std::vector<Actor*> fires;
    // Not done by WriteActorList, because the test differs: here having a parent decides, not
    // mMadeForGame. The count and chunks written below have the same form, so ReadActorList can
    // read them.
    for (auto* n = mFireObjects.First(); n; n = mFireObjects.Next(n))
        if (!IsFireObjectWithParent(n->GetValue())) fires.push_back(n->GetValue());

    // The lists follow each other in a fixed order that ReadMap repeats, each behind its own
    // count, so an empty list still takes four bytes.
    ok = WriteActorList(file, mLiquids) && WriteActorList(file, mVirtualObjects) &&
         WriteActorList(file, mPaths) && WriteI32ToFile(file, int32_t(fires.size()));
    if (!ok) return false;
    for (Actor* fire : fires)
        if (!fire->WriteMapChunk(file)) return false;
    ok = WriteActorList(file, mForceFields) && WriteActorList(file, mForceVolumes) &&
         WriteActorList(file, mTriggers) && WriteActorList(file, mStreets) &&
         WriteActorList(file, mSpawnPoints) && WriteI32ToFile(file, mTimeOfDay.mHours) &&
         WriteI32ToFile(file, mTimeOfDay.mMinutes) && WriteI32ToFile(file, mTimeOfDay.mSeconds) &&
         WriteI32ToFile(file, int32_t(mEntryExitPoints.size()));
    if (!ok) return false;
    for (const EEntryExitPoint& point : mEntryExitPoints)
        if (!point.WriteMapChunk(file)) return false;

    // Weather.
    ok = WriteF32ToFile(file, mRain->GetIntensity()) && WriteF32ToFile(file, mHail->GetIntensity()) &&
         WriteBoolToFile(file, mFog->IsEnabled()) && WriteF32ToFile(file, mFog->GetStart()) &&
         WriteF32ToFile(file, mFog->GetDepth()) && WriteF32ToFile(file, mStorm->GetIntensity()) &&
         WriteF32ToFile(file, mStorm->GetSecondLayerSpeed()) && WriteF32ToFile(file, mSnow->GetIntensity()) &&
         WriteF32ToFile(file, mWind->GetStrength()) && WriteF32ToFile(file, mWind->GetDirection()) &&
         WriteU8(file, mFog->GetColorComponent(0)) && WriteU8(file, mFog->GetColorComponent(1)) &&
         WriteU8(file, mFog->GetColorComponent(2));
    // The detail polygons, like the decals further down, carry a byte size, so that a running game
    // can pass over them without making an actor.
    ok = ok && WriteStringToFile(file, mAmbientGradient) && WriteStringToFile(file, mSunGradient) &&
         WriteSizedActorList(file, mDetailPolygons) && WriteActorList(file, mWaitingPoints) &&
         WriteActorList(file, mAmbientPolygons) && WriteVectorToFile(file, mCameraStartPos) &&
         WriteVectorToFile(file, mCameraStartRot);
    if (!ok) return false;

    if (!WriteI32ToFile(file, int32_t(mCameraLocations.GetCount()))) return false;
    for (auto* n = mCameraLocations.First(); n; n = mCameraLocations.Next(n)) {
        const ECameraMove* move = n->GetValue();
        if (!WriteStringToFile(file, n->GetKey()) || !WriteVectorToFile(file, move->mPosition) ||
            !WriteVectorToFile(file, move->mRotation))
            return false;
    }
    if (!WriteI32ToFile(file, int32_t(mMessagePools.GetCount()))) return false;
    // Each pool is its name, the number of its messages and then the messages; the reader checks
    // that second count by itself.
    for (auto* n = mMessagePools.First(); n; n = mMessagePools.Next(n)) {
        const EMessagePool* pool = n->GetValue();
        if (!WriteStringToFile(file, pool->mName) || !WriteI32ToFile(file, int32_t(pool->mMessages.size())))
            return false;
        for (const BLWString& text : pool->mMessages)
            if (!WriteWStringToFile(file, text)) return false;
    }
    ok = WriteStringToFile(file, mMapName) && WriteActorList(file, mBridgeInstallPoints) &&
         WriteActorList(file, mStoppingPoints) && WriteF32ToFile(file, mMapBase[0]) &&
         WriteF32ToFile(file, mMapBase[1]) && WriteF32ToFile(file, mMapTarget[0]) &&
         WriteF32ToFile(file, mMapTarget[1]) && WriteI32ToFile(file, 3);
    // The 3 written just before is the number of these lists and has to agree with the size of
    // mMapWaypoints. Only x and y are stored; the reader sets z to 0.
    for (const std::vector<VisVector_cl>& points : mMapWaypoints) {
        ok = ok && WriteI32ToFile(file, int32_t(points.size()));
        for (const VisVector_cl& p : points)
            ok = ok && WriteF32ToFile(file, p.x) && WriteF32ToFile(file, p.y);
    }
    ok = ok && WriteStringToFile(file, mMapTargetName) && WriteSizedActorList(file, mDecals);
    // The file's 22nd and 23rd values go to the slots 24 and 25, and the slots 21 to 23 come last.
    // This keeps the first 23 values where maps before version 308, which end there, have them.
    for (int index : kMapScoringOrder) ok = ok && WriteI32ToFile(file, mScoring[index]);
    // The zero byte here and the five zero integers after it make 1 + 5 * 4 = 21 bytes, the
    // stretch that ReadMap skips from version 287 on. A change of either side alone would shift
    // everything behind it.
    ok = ok && WriteF32ToFile(file, mFlash->GetFrequency()) && WriteU8(file, 0);
    for (int i = 0; i < 5; ++i) ok = ok && WriteI32ToFile(file, 0);
    // The grid and the route finder write their own parts between the scene's fields, so their
    // place in this chain is part of the format.
    ok = ok && mGrid->WriteMapChunk(file) && GetRouter().WriteTestCases(file) &&
         WriteVectorToFile(file, mCurrentDirection) && WriteF32ToFile(file, mCurrentMinFactor) &&
         WriteF32ToFile(file, mCurrentMaxFactor) && WriteVectorToFile(file, mVoiceGridOrigin) &&
         WriteF32ToFile(file, mVoiceCellSize) && WriteI32ToFile(file, mVoiceGridWidth) &&
         WriteI32ToFile(file, mVoiceGridHeight) && WriteI32ToFile(file, int32_t(mVoiceLocations.GetCount()));
    if (!ok) return false;
    for (auto* n = mVoiceLocations.First(); n; n = mVoiceLocations.Next(n)) {
        const EVoiceLocation* location = n->GetValue();
        if (!WriteStringToFile(file, location->mName) || !WriteVectorToFile(file, location->mPosition) ||
            !WriteI32ToFile(file, location->mIndex))
            return false;
    }
    return WriteActorList(file, mStartEntryPoints);
}

// ---- reading ----

namespace {

// Reads an int32 count and that many chunks of the kind, each added to the scene.
bool ReadActorList(EScene& scene, BLFile* file, uint32_t type) {
    // Each entry is taken to need at least 12 bytes, which stops a damaged count before any actor
    // is made.
    int32_t count = 0;
    if (!ReadI32FromFile(file, count) || !CountFits(file, count, 12)) {
        ConPrintAndLog("?Map damaged: bad count of %s entries", EScene::GetActorTypeName(type));
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Created outside the scene and added only after its chunk has been read whole. Until then
        // this function owns the actor and deletes it on failure; the entries added before it stay
        // in the scene.
        Actor* actor = scene.CreateActorOfType(type, -1, false);
        if (!actor) {
            ConPrintAndLog("!No class for map entries of type %u (%s)", type, EScene::GetActorTypeName(type));
            return false;
        }
        if (!actor->ReadMapChunk(file)) {
            delete actor;
            return false;
        }
        scene.AddActor(actor, false);
    }
    return true;
}

// A list that a game does not keep: read and dropped.
bool ReadAndDropList(EScene& scene, BLFile* file, uint32_t type) {
    // The chunks hold no length, so the only way past such a list is to read every entry. Each
    // actor is deleted at the end of its turn and never added to the scene.
    int32_t count = 0;
    if (!ReadI32FromFile(file, count) || !CountFits(file, count, 12)) return false;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Actor> actor(scene.CreateActorOfType(type, -1, false));
        if (!actor) {
            ConPrintAndLog("!No class for map entries of type %u (%s)", type, EScene::GetActorTypeName(type));
            return false;
        }
        if (!actor->ReadMapChunk(file)) return false;
    }
    return true;
}

// The detail polygons and decals: from version 294 a block that starts with its byte
// count, which a game skips whole.
bool ReadSizedList(EScene& scene, BLFile* file, uint32_t type, int32_t version) {
    // A current game state counts as being in a game; without one the entries are kept, as the
    // editor needs them.
    const bool inGame = GameState::Current() != nullptr;
    if (version >= 294) {
        // A game seeks past the block and makes nothing. Otherwise the size is only checked
        // against the rest of the file, and the list behind it is read by its own count.
        int32_t size = 0;
        if (!ReadI32FromFile(file, size)) return false;
        if (inGame) return Skip(file, size);
        if (size < 0 || size > Remaining(file)) return false;
    }
    // A game gets here only with maps before version 294, which have no size to skip by.
    return inGame ? ReadAndDropList(scene, file, type) : ReadActorList(scene, file, type);
}

bool ReadVector3(BLFile* file, VisVector_cl& v) {
    return ReadVectorFromFile(file, v);
}

} // namespace

// Replaces the scene with the map's section, taking the fields in WriteMap's order. Each version
// test marks when an item entered the format; for an older map its default is used and no byte is
// read, as a read too many or too few would put all that follows out of step. On failure it
// returns false and keeps what was read so far.
bool EScene::ReadMap(BLFile* file) {
    if (!file) return false;
    // Stays set for the whole read, so every way out has to clear it: the failures through `fail`,
    // the success at the end.
    mReadingMap = true;
    SerializeScope scope("Scene");
    ELoadProgress progress;
    bool routerLoading = false;
    // Takes routerLoading by reference, so it sees the value at the moment of the failure:
    // FinishMapLoad is called only while a BeginMapLoad is still open.
    auto fail = [this, &routerLoading]() {
        // What was read stays: its held-back street builds are done.
        if (routerLoading) GetRouter().FinishMapLoad();
        mReadingMap = false;
        return false;
    };
    // The old scene is gone before the version is even looked at, so a map refused for its version
    // does not bring the previous one back.
    Clear();
    MarkCameraChanged();
    // Streets read one by one are built once at the end.
    GetRouter().BeginMapLoad();
    routerLoading = true;

    int32_t version = 0;
    if (!ReadI32FromFile(file, version) || version > kMapVersion) {
        ConPrintAndLog("?Invalid scene version");
        return fail();
    }
    EPrototypeManager* prototypes = GetPrototypeManager();
    // Maps before 290 do not store the wide name list that tells which prototypes are still
    // needed, so they are unloaded up front. From 290 on this waits until the names are known.
    if (version < 290 && GameState::Current() && prototypes) prototypes->UnloadUnkeptPrototypes();
    if (version >= 292) {
        if (!ReadBoolFromFile(file, mMapMark)) return fail();
    }
    int32_t width = 0, height = 0;
    if (!ReadI32FromFile(file, mNextActorID) || !ReadI32FromFile(file, width) ||
        !ReadI32FromFile(file, height) || width != kHeightFieldSize || height != kHeightFieldSize) {
        ConPrintAndLog("?Invalid map size");
        return fail();
    }
    // Kept aside because actors made during the read move the counter on; the stored value is put
    // back at the end.
    const int32_t storedNextId = mNextActorID;
    mHeightFieldWidth = mHeightFieldHeight = kHeightFieldSize;
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(kHeightBytes));
        if (file->Read(bytes.data(), kHeightBytes) != kHeightBytes) {
            ConPrintAndLog("?Error reading terrain data");
            return fail();
        }
        // Joins the two bytes again, the low one first: 0x34 and 0x12 give 0x1234.
        for (int i = 0; i < kHeightFieldSize * kHeightFieldSize; ++i)
            mHeights[i] = uint16_t(bytes[size_t(i) * 2] | (bytes[size_t(i) * 2 + 1] << 8));
    }
    progress.Report(0.05f);

    BLString floor;
    if (!ReadStringFromFile(file, floor)) return fail();
    if (floor.IsEmpty()) floor = kDefaultFloor;
    // The defaults are set before the version test, here and for the groups below, so that an
    // older map does not keep the values of the map shown before it.
    mTerrainSpecularExponent = 0.0f;
    mTerrainSpecularMultiplier = 0.1f;
    if (version >= 295) {
        if (!ReadF32FromFile(file, mTerrainSpecularExponent) ||
            !ReadF32FromFile(file, mTerrainSpecularMultiplier))
            return fail();
        // There may be a scene without a terrain, here and where the floor is loaded; the values
        // are kept all the same.
        if (mTerrain) mTerrain->UpdateMaterials();
    }
    mBrightness = 0.0f;
    mContrast = 1.4f;
    mSaturation = 0.8f;
    if (version >= 296 && (!ReadF32FromFile(file, mBrightness) || !ReadF32FromFile(file, mContrast) ||
                           !ReadF32FromFile(file, mSaturation)))
        return fail();
    mBloomActive = false;
    mGlowBias = 0.05f;
    mGlowExponent = 1.5f;
    mGlowScale = 0.333f;
    mGlowBlurOffset = 0.0f;
    mSunIntensity = 1.0f;
    if (version >= 297 && (!ReadBoolFromFile(file, mBloomActive) || !ReadF32FromFile(file, mGlowBias) ||
                           !ReadF32FromFile(file, mGlowExponent) || !ReadF32FromFile(file, mGlowScale) ||
                           !ReadF32FromFile(file, mGlowBlurOffset) || !ReadF32FromFile(file, mSunIntensity)))
        return fail();
    ApplyRenderSettings();
    mFloorFile = floor;
    if (mTerrain) mTerrain->LoadFloor(mFloorFile);

    if (version >= 263 && !mMapOuterBoundaries->ReadFromFile(file)) return fail();
    if (version >= 285 && !mMapInnerBoundaries->ReadFromFile(file)) return fail();
    // The terrain and then the grid take the new heights before any object is read, so the
    // placement further down finds the ground of this map.
    ApplyHeightsToTerrain();
    mGrid->RecomputeHeights();
    progress.Report(0.1f);

    // The prototypes, each loaded once before any object asks for it.
    int32_t objectCount = 0;
    // The 16 bytes are the four of the type and the 12 that ReadActorList also asks for a chunk.
    if (!ReadI32FromFile(file, objectCount) || !CountFits(file, objectCount, 16)) {
        ConPrintAndLog("?Map damaged: bad object count");
        return fail();
    }
    if (version >= 279) {
        int32_t nameCount = 0;
        if (!ReadI32FromFile(file, nameCount) || !CountFits(file, nameCount, version >= 290 ? 6 : 5)) {
            ConPrintAndLog("?Map damaged: bad prototype count");
            return fail();
        }
        std::vector<BLWString> names;
        // Runs to nameCount and not to names.size(), because the dependencies appended below make
        // the list longer than the number of names stored in the file.
        for (int32_t i = 0; i < nameCount; ++i) {
            BLWString name;
            if (version >= 290) {
                if (!ReadWStringFromFile(file, name)) return fail();
            } else {
                BLString narrow;
                if (!ReadStringFromFile(file, narrow)) return fail();
                name = narrow.ToWide();
            }
            name = FixPrototypeName(name);
            names.push_back(name);
            progress.ReportStep(i + 1, nameCount, 0.1f, 0.2f);
            // From 290 on every named prototype is loaded at once to learn its dependencies, which
            // must be in the list before the unused ones are unloaded.
            if (version >= 290 && prototypes)
                if (EPrototype* prototype = prototypes->GetPrototype(name))
                    prototype->CollectDependencies(names);
        }
        // Has to come after the loop: with an incomplete list, prototypes that this map needs
        // would be unloaded and then loaded again.
        if (version >= 290 && GameState::Current() && prototypes) prototypes->UnloadUnusedPrototypes(names);
        // Compares without regard to case, so a name that differs only in that, or that came in
        // again as a dependency, is asked for once.
        std::set<BLWString, EPrototypeManager::NoCase> loaded;
        for (size_t n = 0; n < names.size(); ++n) {
            if (prototypes && loaded.insert(names[n]).second) prototypes->GetPrototype(names[n]);
            progress.ReportStep(int(n + 1), int(names.size()), 0.2f, 0.4f);
        }
    }
    // The units the start read without their models get them now, while the loading page
    // shows, not when the first of them is ordered.
    if (prototypes) prototypes->CreateDeferredModels();

    for (int32_t i = 0; i < objectCount; ++i) {
        uint32_t type = 0;
        if (!file->ReadU32(type)) return fail();
        // Maps before 264 store the type as a bit number, later ones as the bit itself: a stored 3
        // becomes 1 << 3 = 8. The remainder keeps a damaged number within the 32 bits a shift
        // allows.
        if (version < 264) type = 1u << (type % 32);
        // Only the five kinds that stand in mGameObjects are let through. Another type would
        // create an actor that the code below cannot treat as an object.
        if (type != kActorObject && type != kActorHouse && type != kActorVehicle && type != kActorPerson &&
            type != kActorOpenHouse) {
            ConPrintAndLog("!No class for map objects of type %u (%s)", type, GetActorTypeName(type));
            return fail();
        }
        // No AddActor follows, unlike in ReadActorList: the object joins the scene while its chunk
        // is read, and the walks over mVehicles and mGameObjects below expect it there.
        Actor* object = CreateActorOfType(type, -1, false);
        if (!object) return fail();
        if (!object->ReadMapChunk(file)) {
            // A chunk that failed has not joined the scene.
            delete object;
            return fail();
        }
        progress.ReportStep(i + 1, objectCount, 0.4f, 0.85f);
    }

    // In a game the persons trapped in vehicles are bound to them.
    if (GameState::Current()) {
        // Collected first, so that the work on each vehicle does not run in the middle of a walk
        // over the map. It comes after all objects, since a vehicle may stand in the file before
        // its person.
        std::vector<EVehicle*> vehicles;
        for (auto* n = mVehicles.First(); n; n = mVehicles.Next(n))
            if (auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue())) vehicles.push_back(vehicle);
        for (EVehicle* vehicle : vehicles) {
            // Both the name and the flag are needed; a vehicle with only one of them is left
            // alone.
            if (vehicle->mEnclosedPersonName.IsEmpty() ||
                !(vehicle->mObjectFlags & EVehicle::kFlagEnclosedPerson))
                continue;
            if (EPerson* person = vehicle->GetEnclosedPerson()) {
                // The person remembers the vehicle by identifier, not by pointer, and is hidden
                // while inside.
                person->mTransportVehicleId = vehicle->mID;
                person->Hide();
            } else {
                ConPrintAndLog("!Enclosed Person missing: %S", vehicle->mEnclosedPersonName.GetText());
                // Name and flag are taken away together, so that the vehicle no longer counts as
                // holding somebody who does not exist.
                vehicle->mEnclosedPersonName = BLWString();
                vehicle->RemoveFlags(EVehicle::kFlagEnclosedPerson);
            }
        }
        // The squad's vehicles and persons a map places are the player's units, as
        // ordered ones are: selectable, and each vehicle painted with its number (in
        // identifier order). A save game keeps its own marks; the editor marks nothing.
        if (!IsEditorRunning()) {
            std::vector<EGenericObject*> units;
            for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n))
                if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
                    object && object->IsSquadUnit())
                    units.push_back(object);
            for (EGenericObject* unit : units) {
                unit->mIsSquadUnit = true;
                // A number below zero means that none has been given; a vehicle that already has
                // one keeps it.
                if (EVehicle* vehicle = Actor::AsVehicle(unit); vehicle && vehicle->mVoiceNumber < 0)
                    AssignVehicleNumber(vehicle);
            }
        }
    }

    if (!ReadActorList(*this, file, kActorLiquid)) return fail();
    if (version >= 257 && !ReadActorList(*this, file, kActorVirtualObject)) return fail();

    // The stored transforms first, then the placement that may look at the neighbours.
    std::vector<EGenericObject*> objects;
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue())) objects.push_back(object);
    for (EGenericObject* object : objects) {
        // Copies are handed over, so that SetTransform does not work from the very fields it is
        // about to set.
        const VisVector_cl position = object->mPosition;
        const VisMatrix3x3_cl rotation = object->mRotation;
        object->SetTransform(position, rotation);
    }
    // A second loop, so that every object has its transform before the first one is placed. The
    // route finder gets each object after its placement, not before.
    for (EGenericObject* object : objects) {
        object->UpdatePlacement();
        GetRouter().AddObject(object);
    }

    if (version >= 258 && !ReadActorList(*this, file, kActorPath)) return fail();
    if (version >= 259 &&
        (!ReadActorList(*this, file, kActorFireObject) || !ReadActorList(*this, file, kActorForceField) ||
         !ReadActorList(*this, file, kActorForceVolume)))
        return fail();
    if (version >= 260 && !ReadActorList(*this, file, kActorTrigger)) return fail();
    if (version >= 262 &&
        (!ReadActorList(*this, file, kActorStreet) || !ReadActorList(*this, file, kActorSpawnPoint)))
        return fail();

    // Reset first, so that maps before 261 start at the default time and not at that of the
    // previous map.
    mTimeOfDay = ETimeOfDay();
    if (version >= 261 &&
        (!ReadI32FromFile(file, mTimeOfDay.mHours) || !ReadI32FromFile(file, mTimeOfDay.mMinutes) ||
         !ReadI32FromFile(file, mTimeOfDay.mSeconds)))
        return fail();
    mTimeFraction = 0.0f;

    if (version >= 265) {
        int32_t count = 0;
        // The shortest point, version 256, has nine values of four bytes: version, kind, key,
        // three of position and three of direction, which makes 36.
        if (!ReadI32FromFile(file, count) || !CountFits(file, count, 36)) return fail();
        for (int32_t i = 0; i < count; ++i) {
            EEntryExitPoint point;
            if (!point.ReadMapChunk(file)) return fail();
            mEntryExitPoints.push_back(point);
        }
    }

    if (version >= 266) {
        // These stand in for what the map's version does not store: no hail before 309 and a
        // second storm layer speed of 2 before 307.
        float rain = 0, hail = 0, storm = 0, stormSpeed = 2.0f, snow = 0;
        if (!ReadF32FromFile(file, rain)) return fail();
        if (version >= 309 && !ReadF32FromFile(file, hail)) return fail();
        mRain->SetIntensity(rain);
        mHail->SetIntensity(hail);
        // From 307 the fog is a switch, a start and a depth; before that it is a single density,
        // which takes the same place in the file.
        if (version >= 307) {
            bool enabled = false;
            float start = 0, depth = 0;
            if (!ReadBoolFromFile(file, enabled) || !ReadF32FromFile(file, start) ||
                !ReadF32FromFile(file, depth))
                return fail();
            mFog->SetEnabled(enabled);
            mFog->SetStart(start);
            mFog->SetDepth(depth);
        } else {
            float density = 0;
            if (!ReadF32FromFile(file, density)) return fail();
            mFog->SetDensity(density);
        }
        if (!ReadF32FromFile(file, storm)) return fail();
        mStorm->SetIntensity(storm);
        // Maps before 283 have one more byte here that is not used, and it must be passed over to
        // reach the next value.
        if (version < 283 && !Skip(file, 1)) return fail();
        if (version >= 307 && !ReadF32FromFile(file, stormSpeed)) return fail();
        mStorm->SetSecondLayerSpeed(stormSpeed);
        if (!ReadF32FromFile(file, snow)) return fail();
        mSnow->SetIntensity(snow);
        if (version >= 269) {
            float strength = 0;
            if (!ReadF32FromFile(file, strength)) return fail();
            mWind->SetStrength(strength);
        }
        if (version >= 306) {
            float direction = 0;
            if (!ReadF32FromFile(file, direction)) return fail();
            mWind->SetDirection(direction);
        }
        if (version >= 270) {
            for (int c = 0; c < 3; ++c) {
                uint8_t value = 0;
                if (!ReadU8(file, value)) return fail();
                mFog->SetColorComponent(c, value);
            }
        }
    } else {
        // Maps before 266 have no weather at all. Rain, hail, snow, fog and storm are turned off,
        // while the wind and the fog's colour are not touched here.
        mRain->SetIntensity(0);
        mHail->SetIntensity(0);
        mSnow->SetIntensity(0);
        mFog->SetEnabled(false);
        mStorm->SetIntensity(0);
    }

    BLString gradient(kDefaultGradient);
    // The name is read from 267 on even though it is used only from 304: its bytes have to be
    // passed either way.
    if (version >= 267 && !ReadStringFromFile(file, gradient)) return fail();
    // Older maps name a gradient of the older program.
    SetAmbientGradient(version >= 304 ? gradient.GetText() : kDefaultGradient);
    gradient = kDefaultGradient;
    if (version >= 305 && !ReadStringFromFile(file, gradient)) return fail();
    SetSunGradient(gradient.GetText());

    if (version >= 268) {
        if (!ReadSizedList(*this, file, kActorDetailPolygon, version)) return fail();
    }
    if (version >= 271 && !ReadActorList(*this, file, kActorWaitingPoint)) return fail();
    if (version >= 272) {
        if (!ReadActorList(*this, file, kActorAmbientPolygon)) return fail();
        // Only after all ambient polygons are in, as it works from the whole set; a map without
        // them just has its bits in the grid cleared.
        RebuildAmbientSounds();
    } else {
        mGrid->ClearAmbientBits();
    }

    mCameraStartPos = VisVector_cl(0, 0, 1800, 1);
    mCameraStartRot = VisVector_cl(90, 50, 0, 1);
    if (version >= 273 && (!ReadVector3(file, mCameraStartPos) || !ReadVector3(file, mCameraStartRot)))
        return fail();
    if (version >= 274) {
        int32_t count = 0;
        // At least 29 bytes for each location: 5 for the shortest name, as with the prototypes,
        // and 12 for each of the two vectors.
        if (!ReadI32FromFile(file, count) || !CountFits(file, count, 29)) return fail();
        for (int32_t i = 0; i < count; ++i) {
            BLString name;
            VisVector_cl position(0, 0, 0, 1), rotation(0, 0, 0, 1);
            if (!ReadStringFromFile(file, name) || !ReadVector3(file, position) ||
                !ReadVector3(file, rotation))
                return fail();
            AddCameraLocation(name.GetText(), position, rotation);
        }
    }
    if (version >= 275) {
        int32_t count = 0;
        if (!ReadI32FromFile(file, count) || !CountFits(file, count, 9)) return fail();
        for (int32_t i = 0; i < count; ++i) {
            BLString name;
            int32_t texts = 0;
            if (!ReadStringFromFile(file, name) || !ReadI32FromFile(file, texts) ||
                !CountFits(file, texts, 6))
                return fail();
            std::vector<BLWString> messages;
            for (int32_t t = 0; t < texts; ++t) {
                BLWString text;
                if (!ReadWStringFromFile(file, text)) return fail();
                messages.push_back(text);
            }
            // The first pool of a name stays and a later one is dropped. The test comes after the
            // messages have been read, so that the next pool starts at the right place.
            if (FindMessagePool(name.GetText())) continue;
            if (EMessagePool* pool = AddMessagePool(name.GetText())) {
                pool->mMessages = std::move(messages);
                if (GetEditorHooks().messagePoolRead) GetEditorHooks().messagePoolRead(pool);
            }
        }
    }
    mMapName = "Default";
    if (version >= 276 && !ReadStringFromFile(file, mMapName)) return fail();
    // The name stored after the pools is also the pool that persons using the default
    // pool answer from.
    mDefaultMessagePool = mMapName;

    if (version >= 277 && !ReadActorList(*this, file, kActorBridgeInstallPoint)) return fail();
    if (version >= 278 && !ReadActorList(*this, file, kActorStoppingPoint)) return fail();
    for (std::vector<VisVector_cl>& points : mMapWaypoints) points.clear();
    BLVariable* baseX = GetVariableManager()->Find("q4_defaultbasepos_x");
    BLVariable* baseY = GetVariableManager()->Find("q4_defaultbasepos_y");
    mMapBase[0] = mMapBase[1] = 0.0f;
    mMapTarget[0] = mMapTarget[1] = 0.0f;
    if (version >= 280) {
        int32_t lists = 0;
        if (!ReadF32FromFile(file, mMapBase[0]) || !ReadF32FromFile(file, mMapBase[1]) ||
            !ReadF32FromFile(file, mMapTarget[0]) || !ReadF32FromFile(file, mMapTarget[1]) ||
            !ReadI32FromFile(file, lists) || !CountFits(file, lists, 4))
            return fail();
        // The number of lists comes from the file. Those beyond the third are still read, to keep
        // the position, but their points are dropped.
        for (int32_t l = 0; l < lists; ++l) {
            int32_t count = 0;
            if (!ReadI32FromFile(file, count) || !CountFits(file, count, 8)) return fail();
            for (int32_t i = 0; i < count; ++i) {
                float x = 0, y = 0;
                if (!ReadF32FromFile(file, x) || !ReadF32FromFile(file, y)) return fail();
                if (l < 3) mMapWaypoints[l].emplace_back(x, y, 0.0f, 1.0f);
            }
        }
    }
    // A base of exactly 0, 0 counts as not set, whether the map is older than 280 or stores zeros.
    // It then comes from the two variables, or is 219, 70 if they do not exist.
    if (mMapBase[0] == 0.0f && mMapBase[1] == 0.0f) {
        mMapBase[0] = baseX ? baseX->GetFloat() : 219.0f;
        mMapBase[1] = baseY ? baseY->GetFloat() : 70.0f;
    }
    mMapTargetName = "";
    if (version >= 281 && !ReadStringFromFile(file, mMapTargetName)) return fail();
    if (version >= 286 && !ReadSizedList(*this, file, kActorDecal, version)) return fail();

    for (int32_t& value : mScoring) value = 0;
    if (version >= 282) {
        // For a map of version 300 only 23 values are read: the last two go to the slots 24 and
        // 25, and the slots 21 to 23 keep the zero set above.
        for (int i = 0; i < (version >= 308 ? 26 : 23); ++i)
            if (!ReadI32FromFile(file, mScoring[kMapScoringOrder[i]])) return fail();
    }
    float lightning = 0.0f;
    if (version >= 283 && !ReadF32FromFile(file, lightning)) return fail();
    mFlash->SetFrequency(lightning);
    // Passes over the one byte and five integers that WriteMap fills with zeros.
    if (version >= 287 && !Skip(file, 21)) return fail();
    if (version >= 284 && !mGrid->ReadMapChunk(file)) return fail();
    // The nodes the map's water covers: what stands there is in the water, a boat may be
    // sent there.
    mGrid->MarkWaterFlags();
    progress.Report(0.95f);

    // Waits for the time of day read above, from which the sun's place follows.
    UpdateSunFromTime();
    WriteCameraPose(mCameraStartPos, mCameraStartRot);
    MarkCameraChanged();

    // Every obstacle is in: the route finder's pass over them, then, in a game, the
    // merging of neighbouring boxes.
    routerLoading = false;
    GetRouter().FinishMapLoad();
    if (GameState::Current()) {
        // Only in a game: the editor keeps every box separate. It needs the finished pass above,
        // so the order of the two calls matters.
        GetRouter().OptimizeBoxes();
        MergeDecalBounds();
    }
    if (version >= 288 && !GetRouter().ReadTestCases(file)) return fail();
    // Maps before 289 get a current along x with both factors at 1.
    mCurrentDirection = VisVector_cl(1, 0, 0, 1);
    mCurrentMinFactor = mCurrentMaxFactor = 1.0f;
    if (version >= 289 &&
        (!ReadVector3(file, mCurrentDirection) || !ReadF32FromFile(file, mCurrentMinFactor) ||
         !ReadF32FromFile(file, mCurrentMaxFactor)))
        return fail();
    mVoiceGridOrigin = VisVector_cl(0, 0, 0, 1);
    mVoiceCellSize = 1200.0f;
    mVoiceGridWidth = mVoiceGridHeight = 26;
    if (version >= 291) {
        int32_t count = 0;
        // The 21 bytes are 5 for the shortest name, 12 for the position and 4 for the index.
        if (!ReadVector3(file, mVoiceGridOrigin) || !ReadF32FromFile(file, mVoiceCellSize) ||
            !ReadI32FromFile(file, mVoiceGridWidth) || !ReadI32FromFile(file, mVoiceGridHeight) ||
            !ReadI32FromFile(file, count) || !CountFits(file, count, 21))
            return fail();
        for (int32_t i = 0; i < count; ++i) {
            BLString name;
            VisVector_cl position(0, 0, 0, 1);
            int32_t index = 0;
            if (!ReadStringFromFile(file, name) || !ReadVector3(file, position) ||
                !ReadI32FromFile(file, index))
                return fail();
            AddVoiceLocation(name.GetText(), position, index);
        }
    }
    // Built for every version, after the locations and the grid's origin, cell size and dimensions
    // are final; an older map gets the default 26 by 26 grid without locations.
    BuildVoiceGrid();
    if (version >= 293 && !ReadActorList(*this, file, kActorStartEntryPoint)) return fail();
    // Persons find the open houses they stand in once every house is there.
    std::vector<EPerson*> persons;
    // Collected before the loop for the same reason as the vehicles: resolving a house should not
    // run during a walk over mPersons.
    for (auto* n = mPersons.First(); n; n = mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->GetValue())) persons.push_back(person);
    for (EPerson* person : persons) {
        person->ResolveContainingHouse();
        person->RefreshMessagePoolFlag();
    }
    // Traffic lights find their groups and stop areas by name once everything is read.
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue())) object->SetupTrafficLight();
    // The objects' fire places are made anew on every read and took identifiers on the way;
    // the counter goes back to the map's own, so that a map saved after a load is the map
    // that was loaded. Identifiers are still unique: a new one skips those taken.
    mNextActorID = storedNextId;
    progress.Finish();
    // Cleared last, so that all the resolving above still counts as part of the read.
    mReadingMap = false;
    return true;
}

// Leaves an empty scene with a fresh identifier counter, the default time and normal speed. In the
// editor the hook, if one is installed, then loads the default map over it, which is why the call
// stands last.
void EScene::LoadDefaultMap() {
    Clear();
    mNextActorID = 0;
    mTimeOfDay = ETimeOfDay();
    mTimeFraction = 0.0f;
    UpdateSunFromTime();
    mTimeSpeed = 1;
    // The editor starts from its modification's default map (an empty scene without one).
    if (IsEditorRunning() && GetEditorHooks().loadMap) GetEditorHooks().loadMap(BLWString(kDefaultMapPath));
}

// Puts an actor read from a map into the scene under its own identifier. False means only that
// another actor holds that identifier; the actor then stays outside and still belongs to the
// caller. Without a scene there is nothing to join, and that counts as success.
bool JoinSceneFromMap(Actor& actor, const char* kind) {
    EScene* scene = GetScene();
    if (!scene) return true;
    // An identifier of -1 means that none has been given yet, so there is nobody to look for and
    // the actor is added.
    Actor* holder = actor.mID == -1 ? nullptr : scene->FindActor(actor.mID);
    if (holder && holder != &actor) {
        ConPrintAndLog("?%s %d is already in the scene", kind, actor.mID);
        return false;
    }
    // If the holder is the actor itself, it has already joined; adding it again is avoided and the
    // call succeeds.
    if (!holder) scene->AddActor(&actor, false);
    return true;
}
