/*
 * Runs a timed spawner. Each update takes the game's step off a timer; when it runs out, the point
 * draws the next interval, picks a prototype by weight, works out a place, tests that place for
 * obstacles and leaves the making of the object to the installed hooks. Links to houses are looked
 * up once and kept as ids. The state is stored in two forms, a versioned map chunk that refers to
 * paths by name and an archive that uses path ids and also keeps running state such as the timer.
 * Both readers turn prototype paths into pointers through FetchPrototype and leave out entries it
 * cannot find.
 */
#include "Game/shapes/spawnpoint.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <cmath>

namespace {

// Actor kinds that block a spawn place without a model to test: game objects (with a
// linked open house) or game objects and open houses.
constexpr uint32_t kBlockersInHouse = 30, kBlockers = 8222;

// Chunks up to version 258 hold narrow strings, which are widened here so that callers deal with
// one string type. When the narrow read fails, name is left as it was.
bool ReadName(BLFile* file, uint32_t version, BLWString& name) {
    if (version > 258) return ReadWStringFromFile(file, name);
    BLString narrow;
    if (!ReadStringFromFile(file, narrow)) return false;
    name = narrow.ToWide();
    return true;
}

// Heading in radians from 0 up to a full turn, ignoring z. atan2 returns negative angles for
// directions with negative y, so (0, -1) gives -1.5708 and becomes 4.7124. A zero vector gives 0.
float HeadingOf(const VisVector_cl& d) {
    float h = std::atan2(d.y, d.x);
    if (h < 0.0f) h += 6.2831855f;
    return h;
}

const char16_t* NameOf(const Actor* a) {
    return a ? a->GetName().GetText() : u"";
}

} // namespace

ESpawnPoint::ESpawnPoint() : Actor(kActorSpawnPoint) {}

ESpawnPoint::~ESpawnPoint() = default;

bool ESpawnPoint::SetActive(bool active, bool restart) {
    // Restart counts only on the change from off to on; a point that is already enabled keeps its
    // running countdown.
    if (active && !mEnabled && restart) mTimer = 0.0f;
    mEnabled = active;
    return mEnabled;
}

void ESpawnPoint::SetPosition(const VisVector_cl& position) {
    mPosition = position;
    PlaceOnFloor(mPosition);
}

void ESpawnPoint::Update() {
    if (!GameState::IsPassive()) TrySpawn();
}

// Weighted draw over the list, which must not be empty; TrySpawn checks that first. The weights
// need not add up to 1. With weights 1 and 3 the sum is 4; a draw of 2.5 exceeds the first weight,
// leaves 1.5, and lands on the second entry.
EPrototype* ESpawnPoint::PickPrototype() const {
    if (mSpawnObjects.size() == 1) return mSpawnObjects[0].first;
    float sum = 0.0f;
    for (const auto& e : mSpawnObjects) sum += e.second;
    float v = float(os::rand()) / 32767.0f * sum;
    // Starting from the last entry keeps the index valid when rounding in the subtractions leaves
    // v slightly above the last weight.
    size_t taken = mSpawnObjects.size() - 1;
    for (size_t i = 0; i < mSpawnObjects.size(); ++i) {
        if (v <= 0.0f || mSpawnObjects[i].second >= v) {
            taken = i;
            break;
        }
        v -= mSpawnObjects[i].second;
    }
    // The same prototype twice in a row gives way to the next entry.
    if (mSpawnObjects[taken].first == mLastSpawned) taken = (taken + 1) % mSpawnObjects.size();
    // The step to the next entry is made without a second draw, so with just two different
    // prototypes successful spawns alternate, whatever their weights.
    return mSpawnObjects[taken].first;
}

// Besides answering, this adjusts its arguments. For a prototype with a persistent entity it sets
// position.z to the floor plus half the model's height and, given a next point, turns heading
// towards it. TrySpawn passes both changed values on to the maker.
bool ESpawnPoint::IsBlocked(EPrototype* prototype, VisVector_cl& position, float& heading, int terrainClass,
                            const VisVector_cl* nextPoint) {
    EScene* scene = GetScene();
    if (!scene) return false;
    const GameState* game = GameState::Current();
    const bool freeplay = game && game->IsFreeplay();
    if (VisBaseEntity_cl* entity = prototype->GetPersistentEntity()) {
        if (nextPoint) heading = HeadingOf(*nextPoint - position);
        const VisBoundingBox_cl box = entity->GetTraceBoundingBox();
        const VisVector_cl size = box.m_vMax - box.m_vMin;
        // Only the sides get 10 units of clearance; the height stays exact because it also sets
        // the centre above the floor. A model 40 by 100 and 30 high gives halves of 30, 60 and 15,
        // and on a floor at height 5 its centre lies at 20.
        const VisVector_cl half(size.x * 0.5f + 10.0f, size.y * 0.5f + 10.0f, size.z * 0.5f);
        // The floor is looked up from a point raised above the spawn place: by 10000 for a person
        // whose point is linked to a house in freeplay, by 100 otherwise.
        const float raise = freeplay && mSpawnType == kPerson && mLinkedHouseId != 0 ? 10000.0f : 100.0f;
        const VisVector_cl raised(position.x, position.y, position.z + raise);
        position.z = scene->GetGrid().GetFloorHeight(raised) + half.z;
        const VisMatrix3x3_cl rotation = VisMath_cl::RadEulerToMatrix(heading, 0.0f, 0.0f);
        return GetRouter().TestBox(half, position, rotation, terrainClass, 0);
    }
    // Without an entity there is no box to test, so an actor of a blocking kind in a small square
    // around the place counts as blocked. Position and heading stay unchanged in this case.
    return scene->GetGrid().FindFirstActorInSquare(position.x, position.y, position.z, 32.0f,
                                                   mLinkedHouseId != 0 ? kBlockersInHouse : kBlockers);
}

// The one shared set of hooks, built at the first call, so it can be filled in at any point of the
// start-up. Its members begin as null and callers must test each one before use.
SpawnHooks& GetSpawnHooks() {
    static SpawnHooks hooks;
    return hooks;
}

// One tick of the countdown and, when it is due, one attempt. Update keeps passive games out, but
// a direct call does not make that check. An attempt can end at many steps; only one that makes an
// object reaches the last line and changes mLastSpawned.
void ESpawnPoint::TrySpawn() {
    if (!mEnabled || mSpawnObjects.empty()) return;
    GameState* game = GameState::Current();
    EScene* scene = GetScene();
    if (!game || !scene) return;
    mTimer -= game->GetStepTime();
    // The new interval is added to the timer, not assigned, so time overrun by this step comes off
    // the next wait. For a rand() from 0 to 32767 the factor runs from 1 to about -1: interval 10
    // with variation 5 gives waits between 15 and about 5.
    if (mTimer > 0.0f) return;
    // The next interval is drawn at once, so every early exit below waits a full one.
    mTimer += mInterval + (1.0f - float(os::rand()) / 16383.0f) * mIntervalVariation;
    // Has to come before the house ids are used, here and in IsBlocked. After the first call it
    // returns at once.
    ResolveBuildingLinks();
    const SpawnHooks& hooks = GetSpawnHooks();
    const bool freeplay = game->IsFreeplay();
    if (freeplay && hooks.spawnLimited && hooks.spawnLimited(mSpawnType)) return;
    EPrototype* prototype = PickPrototype();
    if (!prototype) return;

    VisVector_cl position = mPosition;
    VisVector_cl next;
    bool hasNext = false;
    if (mTargetPath) {
        EPolygon& lane = mTargetPath->GetNodeSetForDirection(true);
        EPolygonPoint* nearest = lane.FindNearestPointExcept(mPosition, nullptr);
        if (!nearest) {
            ConPrintAndLog("?SpawnPoint \"%S\": Assigned path \"%S\" has no nodes.", NameOf(this),
                           NameOf(mTargetPath));
            return;
        }
        // On the path, the object starts at the nearest node and faces the one after it; at the
        // last node there is none, so no direction is set. Off the path, it starts at the point
        // itself and faces the nearest node. A path with a single node gives no direction in
        // either case.
        if (mSpawnOnPath) {
            position = nearest->GetPosition();
            for (auto* n = lane.mPointList.GetHead(); n; n = n->next)
                if (n->value == nearest && n->next) {
                    next = n->next->value->GetPosition();
                    hasNext = mTargetPath->GetNodeSet().GetPointCount() > 1;
                }
        } else {
            next = nearest->GetPosition();
            hasNext = mTargetPath->GetNodeSet().GetPointCount() > 1;
        }
    }
    Actor* house = mLinkedHouseId != 0 ? scene->FindOpenHouse(mLinkedHouseId) : nullptr;
    Actor* watched = mFireCheckHouseId != 0 ? scene->FindActor(mFireCheckHouseId) : nullptr;
    // A house that cannot be found counts as not burning, so an id whose actor is gone does not
    // hold spawns back.
    if ((house && house->mBurning) || (watched && watched->mBurning)) return;

    // Starts as the prototype's class and may be replaced by the hook; the obstacle test and the
    // maker both get the result, so they work with the same class.
    int terrainClass = prototype->mTerrainClass;
    const bool classGiven = hooks.spawnValue && hooks.spawnValue(*this, prototype, terrainClass);
    float heading = 0.0f;
    // IsBlocked is also what sets the heading and the height. On a path that ignores collisions it
    // is skipped, and the maker gets heading 0 and the height of the point or node as it stands.
    if (!mTargetPath || mTargetPath->mCollisionMode != EPath::kCollisionIgnore) {
        if (IsBlocked(prototype, position, heading, terrainClass, hasNext ? &next : nullptr)) {
            if (freeplay && hooks.spawnBlocked) hooks.spawnBlocked();
            if (mTargetPath)
                ConPrintAndLog("?SpawnPoint \"%S\": Assigned path \"%S\" is blocked.", NameOf(this),
                               NameOf(mTargetPath));
            else
                ConPrintAndLog("?SpawnPoint \"%S\" is blocked.", NameOf(this));
            return;
        }
    }

    // When the maker is absent or makes nothing, mLastSpawned keeps its value, so a failed attempt
    // does not count for the rule against repeats.
    if (!hooks.spawn ||
        !hooks.spawn(*this, prototype, position, heading, house != nullptr, classGiven, terrainClass))
        return;
    mLastSpawned = prototype;
}

void ESpawnPoint::ResolveBuildingLinks() {
    if (mLinksResolved) return;
    // Set before the checks below, so a call outside freeplay or without a scene also uses up the
    // lookup. ReadMapChunk clears the flag again.
    mLinksResolved = true;
    const GameState* game = GameState::Current();
    EScene* scene = GetScene();
    if (!game || !game->IsFreeplay() || !scene) return;
    TraceHitRecord hit;
    // The ray runs straight down from 5000 above the point to 200 below it, so a building standing
    // over the point lies in its way.
    const VisVector_cl from(mPosition.x, mPosition.y, mPosition.z + 5000.0f);
    const VisVector_cl to(mPosition.x, mPosition.y, mPosition.z - 200.0f);
    if (TraceRay(from, to, TRACE_ENGINE, hit)) {
        // An open house that is hit becomes the link itself; another object leads to the open
        // house that contains it, if there is one. Whatever the ray hits, the search ends in this
        // block, so the name test below is reached only when the ray meets nothing.
        EGameObjectBase* object =
            hit.object ? AsGameObjectBase(scene->FindObjectByEntity(hit.object)) : nullptr;
        if (!object) return;
        if (Actor::AsOpenHouse(object))
            mLinkedHouseId = object->GetID();
        else if (object->mContainingHouseId > 0 && scene->FindOpenHouse(object->mContainingHouseId))
            mLinkedHouseId = object->mContainingHouseId;
        return;
    }
    if (!GetNarrowName().StartsWith("firecheck")) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsInSquare(mPosition.x, mPosition.y, mPosition.z, 200.0f,
                                 kActorHouse | kActorOpenHouse))
        return;
    const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    // The distance test narrows the square's results to actors closer than 200. If several pass,
    // the last one in result order is kept, which need not be the nearest.
    for (Actor* a : found)
        if (a && a->GetDistanceToPoint(mPosition) < 200.0f) mFireCheckHouseId = a->GetID();
}

// ---- stored forms ----

EPrototype* ESpawnPoint::FetchPrototype(const BLWString& path) {
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    EPrototype* prototype = manager ? manager->GetPrototype(path) : nullptr;
    if (!prototype) {
        ConPrintAndLog("!Prototype \"%S\" used at spawnpoint \"%S\" not defined.", path.GetText(),
                       NameOf(this));
        return nullptr;
    }
    // Done together with the fetch, so the model is asked for before IsBlocked first needs the
    // prototype's entity for its size.
    prototype->CreatePersistentModel();
    return prototype;
}

// Writes the current version with wide names, in the order ReadMapChunk expects; a change to
// either must be made in both, with a new version number. The timer, the last prototype and the
// house links are not part of this form.
bool ESpawnPoint::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    const float timing[2] = {mInterval, mIntervalVariation};
    if (!file->WriteU32(uint32_t(mSpawnType)) || !WriteFloatsToFile(file, timing, 2) ||
        !WriteBoolToFile(file, mEnabled) || !WriteBoolToFile(file, mSpawnOnPath))
        return false;
    // A path that is not set is written as an empty name, which the reader takes as no path.
    if (!WriteWStringToFile(file, mTargetPath ? mTargetPath->GetName() : BLWString()) ||
        !WriteWStringToFile(file, mEscapePath ? mEscapePath->GetName() : BLWString()))
        return false;
    const float place[4] = {mPosition.x, mPosition.y, mPosition.z, mRadius};
    if (!WriteFloatsToFile(file, place, 4) || !file->WriteU32(uint32_t(mSpawnObjects.size()))) return false;
    // Each entry must hold a prototype that is not null. Both readers see to that by adding only
    // those FetchPrototype returned.
    for (const auto& e : mSpawnObjects)
        if (!WriteWStringToFile(file, e.first->GetFilePath()) || !WriteFloatsToFile(file, &e.second, 1))
            return false;
    return WriteFloatsToFile(file, &mInitialSpeed, 1) && file->WriteU32(uint32_t(mCivilianBehaviour));
}

bool ESpawnPoint::ReadSpawnObjects(BLFile* file, uint32_t version) {
    uint32_t count = 0;
    if (!file->ReadU32(count)) return false;
    // Each entry holds at least a length, a terminator and the probability.
    const int64_t least = version > 258 ? 10 : 9;
    // Refuses an impossible count before the old list is cleared: 1000 entries need at least 10000
    // bytes at version 259, so 500 remaining bytes fail. The product is taken in 64 bits, where
    // the largest 32-bit count cannot overflow.
    if (int64_t(count) * least > int64_t(file->GetLength() - file->GetPosition())) return false;
    mSpawnObjects.clear();
    for (uint32_t i = 0; i < count; ++i) {
        BLWString path;
        float probability = 0.0f;
        if (!ReadName(file, version, path) || !ReadFloatsFromFile(file, &probability, 1)) return false;
        // A missing prototype drops only its own entry, since its bytes have already been read.
        // The draw then works on the remaining weights: 1, 2 and 1 without the middle entry sum to
        // 2.
        if (EPrototype* prototype = FetchPrototype(path)) mSpawnObjects.emplace_back(prototype, probability);
    }
    return true;
}

bool ESpawnPoint::ReadMapChunk(BLFile* file) {
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0, type = 0;
    float timing[2];
    bool enabled = true, onPath = true;
    BLWString target, escape;
    float place[4];
    // These values go into locals first, so a failure up to this point leaves the point's own
    // fields as they were.
    if (!file->ReadU32(version) || !file->ReadU32(type) || !ReadFloatsFromFile(file, timing, 2) ||
        !ReadBoolFromFile(file, enabled) || !ReadBoolFromFile(file, onPath) ||
        !ReadName(file, version, target) || !ReadName(file, version, escape) ||
        !ReadFloatsFromFile(file, place, 4))
        return false;
    mSpawnType = int32_t(type);
    mInterval = timing[0];
    mIntervalVariation = timing[1];
    mEnabled = enabled;
    mSpawnOnPath = onPath;
    mPosition.Set(place[0], place[1], place[2]);
    mRadius = place[3];
    EScene* scene = GetScene();
    // The path is looked up by name right away, so it must already be in the scene when this chunk
    // is read.
    mTargetPath = scene && !target.IsEmpty() ? static_cast<EPath*>(scene->FindPathByName(target)) : nullptr;
    if (!target.IsEmpty() && !mTargetPath)
        ConPrintAndLog("!Illegal path \"%S\" defined for Spawnpoint \"%S\".", target.GetText(), NameOf(this));
    mEscapePath = scene && !escape.IsEmpty() ? static_cast<EPath*>(scene->FindPathByName(escape)) : nullptr;
    if (!ReadSpawnObjects(file, version)) return false;
    // Defaults for chunks that end early: version 256 stops after the entries and gets both, 257
    // brings its own speed, and from 258 on both are read.
    mInitialSpeed = 5.0f;
    mCivilianBehaviour = 0;
    if (version >= 257 && !ReadFloatsFromFile(file, &mInitialSpeed, 1)) return false;
    uint32_t behaviour = 0;
    if (version >= 258) {
        if (!file->ReadU32(behaviour)) return false;
        mCivilianBehaviour = int32_t(behaviour);
    }
    // Makes the next due attempt look up the houses again, now from the position just read.
    mLinksResolved = false;
    if (mSpawnType == kVehicle && mTargetPath) mTargetPath->mPreferred = true;
    return true;
}

bool ESpawnPoint::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    archive.Write(mSpawnType);
    archive.Write(mInterval);
    archive.Write(mIntervalVariation);
    archive.Write(mTimer);
    archive.Write(mEnabled);
    archive.Write(mSpawnOnPath);
    // Paths are stored by id here, with -1 for none, not by name as in the map chunk.
    archive.Write(mTargetPath ? mTargetPath->GetID() : int32_t(-1));
    archive.Write(mEscapePath ? mEscapePath->GetID() : int32_t(-1));
    archive.Write(mPosition);
    archive.Write(mRadius);
    archive.Write(int32_t(mSpawnObjects.size()));
    // The last prototype is stored as its index in the list written here, because a pointer means
    // nothing in another session; an empty list gives -1. If the prototype is listed twice, the
    // later index is written, which leads back to the same prototype.
    int32_t last = mSpawnObjects.empty() ? -1 : 0;
    for (size_t i = 0; i < mSpawnObjects.size(); ++i) {
        archive.Write(mSpawnObjects[i].first->GetFilePath());
        archive.Write(mSpawnObjects[i].second);
        if (mSpawnObjects[i].first == mLastSpawned) last = int32_t(i);
    }
    archive.Write(last);
    archive.Write(mInitialSpeed);
    archive.Write(mCivilianBehaviour);
    archive.Write(mLinkedHouseId);
    archive.Write(mFireCheckHouseId);
    archive.Write(mLinksResolved);
    return true;
}

bool ESpawnPoint::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    int32_t target = -1, escape = -1, count = 0;
    // The reads follow the order of SerializeTo and stop at the first failure. Most go straight
    // into the members, so after a false return the point may be partly overwritten.
    bool ok = archive.Read(mSpawnType) > 0 && archive.Read(mInterval) > 0 &&
              archive.Read(mIntervalVariation) > 0 && archive.Read(mTimer) > 0 &&
              archive.Read(mEnabled) > 0 && archive.Read(mSpawnOnPath) > 0 && archive.Read(target) > 0 &&
              archive.Read(escape) > 0 && archive.Read(mPosition) > 0 && archive.Read(mRadius) > 0 &&
              archive.Read(count) > 0 && count >= 0;
    EScene* scene = GetScene();
    if (ok) {
        mTargetPath = scene ? static_cast<EPath*>(scene->FindPath(target)) : nullptr;
        if (!mTargetPath)
            ConPrintAndLog("!Illegal path id \"%d\" defined for Spawnpoint \"%S\".", target, NameOf(this));
        mEscapePath = scene ? static_cast<EPath*>(scene->FindPath(escape)) : nullptr;
    }
    // Entries arrive one by one, so a damaged count cannot make the list larger than the data.
    std::vector<EPrototype*> read;
    mSpawnObjects.clear();
    for (int32_t i = 0; ok && i < count; ++i) {
        BLWString path;
        float probability = 0.0f;
        ok = archive.Read(path) > 0 && archive.Read(probability) > 0;
        if (!ok) break;
        EPrototype* prototype = FetchPrototype(path);
        // Missing prototypes are kept here as null so that the stored index still fits. With A, B
        // and C stored, last at 2 and B missing, the spawn list holds only A and C, but read[2] is
        // still C.
        read.push_back(prototype);
        if (prototype) mSpawnObjects.emplace_back(prototype, probability);
    }
    int32_t last = -1;
    ok = ok && archive.Read(last) > 0 && archive.Read(mInitialSpeed) > 0 &&
         archive.Read(mCivilianBehaviour) > 0 && archive.Read(mLinkedHouseId) > 0 &&
         archive.Read(mFireCheckHouseId) > 0 && archive.Read(mLinksResolved) > 0;
    if (!ok) {
        ConPrintAndLog("?SpawnPoint::SerializeFrom failed");
        return false;
    }
    // An index outside the stored list, such as -1, means no last prototype; so does one whose
    // prototype was not found.
    mLastSpawned = last >= 0 && last < int32_t(read.size()) ? read[size_t(last)] : nullptr;
    return true;
}
