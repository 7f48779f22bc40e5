/*
 * Starts fires at objects that Prepare collected from the scene by identifier. Start resolves
 * those identifiers again, drops objects that are gone, burning or outside the event area, and
 * lets a picker settle on one. The sequence number is taken before any fire is lit, because the
 * fires are tagged with it on the way. From then on Update hands the event to the shared fire
 * watch. The forest fire adds a second step that spreads the flames to neighbours of listed
 * materials, using material pointers that are looked up again after loading.
 */
#include "Game/freeplay/events/EFPFireObjectEvents.h"

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/mission/EAchievements.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>

namespace {

const char16_t kFireObjectBombSampleA[] = u"mod:Audio/FX/destruction/explosion03.wav";
const char16_t kFireObjectBombSampleB[] = u"mod:Audio/FX/destruction/explosion04.wav";
const char* const kFireObjectForestMaterials[] = {"treeLarge", "treeSmall", "forest", "forest2"};

EGenericObject* FireObjectEventsFind(int32_t id) {
    EScene* scene = GetScene();
    return scene ? scene->FindObject(id) : nullptr;
}

int32_t FireObjectEventsScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// Start calls this ahead of SetRunning, since relighting copies the event's number into the fires;
// without it they would be tagged with -1. A number already held is kept.
void FireObjectEventsTakeNumber(EFPEvent& event) {
    if (event.mSequenceNumber != -1) return;
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) event.mSequenceNumber = freeplay->TakeEventNumber();
}

// A count then the identifiers; the reader refuses a count beyond what remains.
bool FireObjectEventsReadIds(EArchive& archive, std::vector<int32_t>& out) {
    // Reads into a local list, so a refused count leaves the caller's list as it was.
    std::vector<int32_t> ids;
    if (!fpcommon::ReadIdList(archive, ids)) return false;
    out = std::move(ids);
    return true;
}

} // namespace

namespace fpcommon {

// Null answers false, which lets Start pass in the result of a failed lookup directly.
bool IsIntactFireSource(const EGenericObject* object) {
    return object && !object->mBurning && object->mBurnState != EGenericObject::kBurnFull;
}

void RelightFireObject(EFPEvent& event, EFireObject* fire) {
    if (!fire) return;
    if (EScene* scene = GetScene()) {
        ESceneGrid& grid = scene->GetGrid();
        if (grid.FindActorsNearActor(fire, fire->GetRadius(), kActorFireObject)) {
            // The results live in the grid object, so the fire objects among them are copied out
            // before any is changed.
            std::vector<EFireObject*> near;
            for (int i = 0; i < grid.GetResultCount(); ++i)
                if (auto* other = dynamic_cast<EFireObject*>(grid.GetResult(i))) near.push_back(other);
            // Only negative heat is raised: -0.4 becomes 0, while 0.3 stays as it is.
            for (EFireObject* other : near)
                if (other->mHeat < 0.0f) other->mHeat = 0.0f;
        }
    }
    // Everything an earlier fire left behind is cleared before Ignite, so an object that has
    // already exploded or used up its fuel starts like a fresh one. Ignite comes after the reset
    // because the lines above would otherwise wipe the burning state again.
    fire->StopSmallFireEffects();
    fire->StopLargeFireEffects();
    fire->mHeat = 0.0f;
    fire->mPendingHeat = 0.0f;
    fire->mBurning = false;
    fire->mExploded = false;
    fire->mEffectsDone = false;
    fire->mFuel = 1.0f;
    fire->Activate();
    fire->Ignite();
    fire->mIncidentTag = event.GetSequenceNumber();
    // The fire has just changed its tag, so a tally counted earlier no longer matches.
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
}

} // namespace fpcommon

// --- Bomb explosion -----------------------------------------------------------------------

EFPBombExplosion::EFPBombExplosion() : EFPEvent(BLWString(u"EFPBombExplosion")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_BOMB_EXPLOSION";
}

bool EFPBombExplosion::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    fpcommon::WriteIdList(archive, mExplosionObjects);
    archive.Write(mMapType);
    return true;
}

bool EFPBombExplosion::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Both values go into locals and are stored after the damage check, so a form cut short leaves
    // the object list and the map type alone. The base fields have been read by then.
    std::vector<int32_t> ids;
    if (!FireObjectEventsReadIds(archive, ids)) return false;
    int32_t mapType = mMapType;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mExplosionObjects = std::move(ids);
    mMapType = mapType;
    return true;
}

void EFPBombExplosion::Prepare() {
    EFPEvent::Prepare();
    mExplosionObjects.clear();
    // Without a scene or without the material the list stays empty, and Start then answers 0.
    EScene* scene = GetScene();
    if (!scene) return;
    EMaterial* material = scene->FindMaterial("bombexplosion");
    if (!material) return;
    for (auto& node : scene->mObjects) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        // Exactly one fire object is required: an object with two is skipped even if both have the
        // right material.
        if (!object || object->GetType() != kActorObject || object->mFireChildren.size() != 1) continue;
        const EFireObject* fire = object->mFireChildren.front();
        if (!fire || fire->GetMaterial() != material) continue;
        mExplosionObjects.push_back(object->GetID());
        // The list may also hold objects of other prototypes; those keep their model visible.
        if (object->mPrototype && object->mPrototype->GetName() == u"BOMBEXPLOSION") object->HideModel();
    }
}

// Picks an intact explosion object, chooses the texts, relights its fires and plays one of two
// samples at its position. Nothing is changed before an object has been found, so a start that
// answers 0 leaves the texts and the number alone.
int EFPBombExplosion::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mExplosionObjects) {
        EGenericObject* object = FireObjectEventsFind(id);
        if (!fpcommon::IsIntactFireSource(object) || !IsPositionUsable(object->mPosition, false)) continue;
        // Each accepted offer replaces the earlier choice, so one pass is enough and no candidate
        // list is kept.
        if (picker.Offer()) chosen = object;
    }
    if (!chosen) return 0;
    // Map type 2 has a fixed text pair. Any other type tosses a coin: a random 7 gives the bomb
    // texts, an 8 the sewerage texts.
    if (mMapType == 2) {
        mDisplayName = u"ID_FREEPLAY_EVENT_BOMB_EXPLOSION_MAP_DRILL";
        mSupervisorStart = u"ID_SUPERV_EVENT_106";
    } else if (os::rand() % 2 == 1) {
        mDisplayName = u"ID_FREEPLAY_EVENT_BOMB_EXPLOSION";
        mSupervisorStart = u"ID_SUPERV_EVENT41";
    } else {
        mDisplayName = u"ID_FREEPLAY_EVENT_SEWERAGE_EXPLOSION";
        mSupervisorStart = u"ID_SUPERV_EVENT42";
    }
    FireObjectEventsTakeNumber(*this);
    // Works on a copy, so the loop stays valid even if relighting alters the object's own list.
    const std::vector<EFireObject*> fires = chosen->mFireChildren;
    for (EFireObject* fire : fires) fpcommon::RelightFireObject(*this, fire);
    position = chosen->mPosition;
    // A random 16383 gives just under 0.5 and the first sample, 16384 just over 0.5 and the
    // second.
    const bool first = float(os::rand()) / 32767.0f < 0.5f;
    ESoundPlayer::PlaySample3d(BLWString(first ? kFireObjectBombSampleA : kFireObjectBombSampleB), position.x,
                               position.y, position.z, false);
    SetRunning();
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->mLoseGrace = 2.0f;
    return 2;
}

bool EFPBombExplosion::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mMapType = 1;
    // A missing key keeps the value already there but still makes the answer false.
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    return base && mapType;
}

int32_t EFPBombExplosion::GetScore() {
    return FireObjectEventsScore(*this);
}

void EFPBombExplosion::Update() {
    fpcommon::WatchFires(*this);
}

// --- Forest fire --------------------------------------------------------------------------

EFPForestFire::EFPForestFire() : EFPEvent(BLWString(u"EFPForestFire")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_FORESTFIRE";
}

bool EFPForestFire::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mBurnRange);
    fpcommon::WriteIdList(archive, mStartPoints);
    return true;
}

bool EFPForestFire::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Cleared before reading, so a damaged form leaves no starting points and Start answers 0
    // until Prepare fills them again.
    mStartPoints.clear();
    float range = mBurnRange;
    archive.Read(range);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> ids;
    if (!FireObjectEventsReadIds(archive, ids)) return false;
    mBurnRange = range;
    mStartPoints = std::move(ids);
    // Material pointers are not part of the saved form and must be found again in the current
    // scene.
    RebuildMaterials();
    return true;
}

// Names the map does not define are skipped, so the list may be shorter than the name table or
// empty. With an empty list the fire stays at the starting point.
void EFPForestFire::RebuildMaterials() {
    mMaterials.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (const char* name : kFireObjectForestMaterials)
        if (EMaterial* material = scene->FindMaterial(name)) mMaterials.push_back(material);
}

void EFPForestFire::Prepare() {
    EFPEvent::Prepare();
    mStartPoints.clear();
    if (EScene* scene = GetScene()) {
        for (auto& node : scene->mObjects) {
            auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
            // Goes by the object's own name, not by its prototype or material.
            if (object && object->GetType() == kActorObject && object->GetName() == u"FORESTFIRE")
                mStartPoints.push_back(object->GetID());
        }
    }
    RebuildMaterials();
}

// Relights the chosen starting point in full, then ignites matching fire objects in the square
// around it. The position is set in between because the square is centred on it.
int EFPForestFire::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mStartPoints.empty()) return 0;
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mStartPoints) {
        EGenericObject* object = FireObjectEventsFind(id);
        if (!fpcommon::IsIntactFireSource(object) || !IsPositionUsable(object->mPosition, false)) continue;
        if (picker.Offer()) chosen = object;
    }
    if (!chosen) return 0;
    FireObjectEventsTakeNumber(*this);
    const std::vector<EFireObject*> own = chosen->mFireChildren;
    for (EFireObject* fire : own) fpcommon::RelightFireObject(*this, fire);
    position = chosen->mPosition;

    // Collected first and lit afterwards, so igniting cannot disturb the walk through the grid's
    // results.
    std::vector<EGenericObject*> around;
    if (EScene* scene = GetScene()) {
        ESceneGrid& grid = scene->GetGrid();
        if (grid.FindActorsInSquare(position.x, position.y, position.z, mBurnRange, kActorObject))
            for (int i = 0; i < grid.GetResultCount(); ++i)
                if (auto* object = dynamic_cast<EGenericObject*>(grid.GetResult(i))) around.push_back(object);
    }
    // With a range of 10 and a starting point at x 100, an object at x 110 still counts and one at
    // 111 does not. The starting point itself is left out because its fires are already lit.
    for (EGenericObject* object : around) {
        // The grid answers by whole cells: the square itself decides.
        if (object == chosen || std::fabs(object->mPosition.x - position.x) > mBurnRange ||
            std::fabs(object->mPosition.y - position.y) > mBurnRange)
            continue;
        for (EFireObject* fire : object->mFireChildren) {
            if (!fire ||
                std::find(mMaterials.begin(), mMaterials.end(), fire->GetMaterial()) == mMaterials.end())
                continue;
            // Neighbours are ignited as they are: unlike the starting point, their heat, fuel and
            // effects are not reset here.
            fire->Activate();
            fire->Ignite();
            fire->mIncidentTag = GetSequenceNumber();
        }
    }
    // Needed even after RelightFireObject has marked the tally, because the neighbours were tagged
    // since.
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
    SetRunning();
    if (mMapType == 2 && fpcommon::IsMapFile(u"2014_fp.q4m"))
        if (EAchievements* table = GetAchievements()) table->mRunFlag = true;
    return 2;
}

bool EFPForestFire::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mBurnRange = 10.0f;
        mMapType = 1;
    }
    const bool range = ReadFloatValue(element, "BurnRange", mBurnRange);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // The texts change only when this call has read the key; a section without it, or with a type
    // other than 1 and 2, keeps the current ones.
    if (mapType && mMapType == 1) {
        mDisplayName = u"ID_FREEPLAY_EVENT_FORESTFIRE";
        mSupervisorStart = u"ID_SUPERV_EVENT44";
    } else if (mapType && mMapType == 2) {
        mDisplayName = u"ID_FREEPLAY_EVENT_FORESTFIRE_MAP_OBSERVATORIUM";
        mSupervisorStart = u"ID_SUPERV_EVENT_118";
    }
    return base && range && mapType;
}

int32_t EFPForestFire::GetScore() {
    return FireObjectEventsScore(*this);
}

void EFPForestFire::Update() {
    fpcommon::WatchFires(*this);
}

namespace fpcommon {

// Create looks at the factory slot at the moment it is called, so this has to run before the event
// list is made; rows created earlier without a factory are stubs.
void RegisterFireObjectEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPBombExplosion"), &fpevents::MakeEvent<EFPBombExplosion>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPForestFire"), &fpevents::MakeEvent<EFPForestFire>);
}

} // namespace fpcommon
