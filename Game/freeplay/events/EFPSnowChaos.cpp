/*
 * Stages snow accidents in numbered map areas from hidden templates. Prepare finds the areas
 * first, then sorts the wrecks, attachments, heaps, particles and persons lying in them into one
 * record per area and hides them. Start picks areas that are out of sight and hold nothing of
 * another event, clears them and fills each through PlaceWrecks, PlacePersons and PlaceHeaps,
 * which all work on the area in mCurrentArea. What was placed is recorded apart from the
 * templates, so Update can watch it and Conclude can mark what a failed run leaves behind.
 */
#include "Game/freeplay/events/EFPSnowChaos.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"

#include <cstdlib>

namespace {

// The number follows directly: "AreaSnowChaos3" is area 3.
constexpr char16_t kSnowChaosAreaPrefix[] = u"AreaSnowChaos";
// A record takes at least its number, its virtual object and five counts.
constexpr int kSnowChaosRecordBytes = 7 * 4;

// Null for a negative identifier, without a scene, or when the actor found is of another kind.
EVirtualObject* SnowChaosVirtualObject(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)) : nullptr;
}

// The actor must not be null; it is used without a test.
VisVector_cl SnowChaosPosition(Actor* actor) {
    VisVector_cl position(0, 0, 0, 1);
    return actor->GetPosition(position);
}

// Hiding moves an object out of the way: a hidden one is where it was hidden.
VisVector_cl SnowChaosPlace(const EGenericObject* object) {
    return object->mHidden ? object->mPositionBeforeHide : object->mPosition;
}

// In multiplayer a point near any player's view counts as seen even when it is off this machine's
// screen. Otherwise the point has to project into the main view, borders included. Without a main
// context, or when the projection fails, it counts as unseen.
bool SnowChaosPointSeen(const VisVector_cl& point) {
    if (GameState::IsMultiplayer()) {
        const Game* game = Game::Current();
        if (game && game->IsNearAnyPlayerView(point.x, point.y)) return true;
    }
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    float x = 0.0f, y = 0.0f;
    if (!main || !main->Project2D(point, x, y)) return false;
    return x >= 0.0f && x <= float(main->GetWidth()) && y >= 0.0f && y <= float(main->GetHeight());
}

// Prepare passes true for persons and false for vehicles and objects, so only persons get the
// hidden flag added here on top of being hidden.
void SnowChaosHideTemplate(EGenericObject* object, bool flag) {
    if (flag) object->AddFlags(EGenericObject::kFlagHidden);
    object->Hide();
}

// SnowChaosReadRecord reads the same order back; a list added or moved here must change there too,
// and kSnowChaosRecordBytes with it.
void SnowChaosWriteRecord(EArchive& archive, int32_t number, const EFPSnowChaos::Area& area) {
    archive.Write(number);
    archive.Write(area.mVirtualObjectId);
    fpcommon::WriteIdList(archive, area.mWrecks);
    fpcommon::WriteIdList(archive, area.mAttachments);
    fpcommon::WriteIdList(archive, area.mParticles);
    fpcommon::WriteIdList(archive, area.mPersons);
    fpcommon::WriteIdList(archive, area.mHeaps);
}

// Stops at the first list that cannot be read, leaving the area half filled. The caller has to
// throw it away on false.
bool SnowChaosReadRecord(EArchive& archive, int32_t& number, EFPSnowChaos::Area& area) {
    archive.Read(number);
    archive.Read(area.mVirtualObjectId);
    return !archive.IsDamaged() && fpcommon::ReadIdList(archive, area.mWrecks) &&
           fpcommon::ReadIdList(archive, area.mAttachments) &&
           fpcommon::ReadIdList(archive, area.mParticles) && fpcommon::ReadIdList(archive, area.mPersons) &&
           fpcommon::ReadIdList(archive, area.mHeaps);
}

} // namespace

EFPSnowChaos::EFPSnowChaos() : EFPSnowChaos(u"EFPSnowChaos", u"ID_FREEPLAY_EVENT_SNOWCHAOS") {}

// Lets a derived event share all of the behaviour under its own class name and display text, as
// the multiplayer storm does.
EFPSnowChaos::EFPSnowChaos(const char16_t* className, const char16_t* textId)
    : EFPEvent(BLWString(className)) {
    mDisplayName = textId;
}

bool EFPSnowChaos::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinCountInjured);
    archive.Write(mMaxCountInjured);
    archive.Write(mAreaCount);
    archive.Write(mReserved);
    archive.Write(mNumOfAreas);
    archive.Write(mCurrentArea);
    archive.Write(int32_t(mAreaTemplates.size()));
    for (const auto& [number, area] : mAreaTemplates) SnowChaosWriteRecord(archive, number, area);
    return true;
}

bool EFPSnowChaos::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t minimum = 0, maximum = 0, areas = 0, reserved = 0, wanted = 0, current = -1, count = 0;
    archive.Read(minimum);
    archive.Read(maximum);
    archive.Read(areas);
    archive.Read(reserved);
    archive.Read(wanted);
    archive.Read(current);
    archive.Read(count);
    // The count is checked against the bytes left before anything is built from it: at 28 bytes a
    // record, 10 records need at least 280. The product is taken in 64 bits so that a huge count
    // cannot wrap round and pass.
    if (archive.IsDamaged() || count < 0 ||
        int64_t(count) * kSnowChaosRecordBytes > archive.GetRemainingBytes())
        return false;
    std::map<int32_t, Area> templates;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        Area area;
        if (!SnowChaosReadRecord(archive, number, area)) return false;
        // If a number occurs twice, the later record replaces the earlier one.
        templates[number] = std::move(area);
    }
    // The event's own fields change only from here on, once every record has been read.
    mMinCountInjured = minimum;
    mMaxCountInjured = maximum;
    mAreaCount = areas;
    mReserved = reserved;
    mNumOfAreas = wanted;
    mCurrentArea = current;
    mAreaTemplates = std::move(templates);
    // Placed objects are not part of the saved form, so what is noted here belongs to a run before
    // loading and is dropped.
    mPlacedObjects.clear();
    mAreasInUse.clear();
    return true;
}

// The areas have to be collected before anything else, because FindArea tests each wreck, object
// and person against them.
void EFPSnowChaos::Prepare() {
    EFPEvent::Prepare();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mVirtualObjects) {
        Actor* area = node.GetValue();
        if (!area || !area->GetName().StartsWith(kSnowChaosAreaPrefix)) continue;
        // The number is the decimal text after the prefix; a text without digits is 0.
        const BLString rest(area->GetNarrowName().GetText() + (sizeof(kSnowChaosAreaPrefix) / 2 - 1));
        // The prefix has 13 characters, so "AreaSnowChaos12" leaves "12" and gives area 12. The
        // entry is created when the number is new; a second area with the same number takes over
        // the entry's virtual object.
        mAreaTemplates[std::atoi(rest.GetText())].mVirtualObjectId = area->GetID();
    }
    // Areas sharing a number count once. Start uses this figure when all areas are wanted.
    mAreaCount = int32_t(mAreaTemplates.size());
    for (auto& node : scene->mVehicles) {
        EVehicle* vehicle = Actor::AsVehicle(node.GetValue());
        if (!vehicle || !(vehicle->GetName() == u"WreckSC")) continue;
        const int32_t number = FindArea(vehicle);
        // A wreck outside every area is no template: it is neither listed nor hidden and stays on
        // the map as it is.
        if (number < 0) continue;
        mAreaTemplates[number].mWrecks.push_back(vehicle->GetID());
        SnowChaosHideTemplate(vehicle, false);
        // The person inside the wreck is hidden along with it, but is not listed as a template; it
        // comes back through the wreck's copy.
        if (EPerson* linked = vehicle->GetEnclosedPerson()) SnowChaosHideTemplate(linked, true);
    }
    for (auto& node : scene->mActors) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (!object || object->GetType() != kActorObject) continue;
        // Points at the record's list that fits the object's name, so the code below is the same
        // for all three kinds. It stays null for other objects, which are skipped.
        std::vector<int32_t> Area::*list = nullptr;
        if (object->GetName() == u"WreckSCAtt")
            list = &Area::mAttachments;
        else if (object->GetName() == u"HeapSC")
            list = &Area::mHeaps;
        else if (object->GetName() == u"ParticleSC" && object->IsParticlePrototype())
            list = &Area::mParticles;
        if (!list) continue;
        const int32_t number = FindArea(object);
        if (number < 0) continue;
        (mAreaTemplates[number].*list).push_back(object->GetID());
        // The effect is stopped as well as the object hidden.
        if (list == &Area::mParticles) object->StopParticleEffect();
        SnowChaosHideTemplate(object, false);
    }
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || !(person->GetName() == u"PersonSC")) continue;
        const int32_t number = FindArea(person);
        if (number < 0) continue;
        mAreaTemplates[number].mPersons.push_back(person->GetID());
        SnowChaosHideTemplate(person, true);
    }
}

// Works for hidden objects too, since the place tested is the one they had before hiding. Height
// plays no part.
int32_t EFPSnowChaos::FindArea(const EGenericObject* object) {
    if (!object) return -1;
    const VisVector_cl at = SnowChaosPlace(object);
    // The map runs by rising number, so an object where areas 2 and 5 overlap belongs to area 2.
    for (const auto& [number, area] : mAreaTemplates) {
        EVirtualObject* shape = SnowChaosVirtualObject(area.mVirtualObjectId);
        if (!shape) return -1;
        if (shape->mPolygon.ContainsPoint(at.x, at.y)) return number;
    }
    return -1;
}

// Tests four points around the centre, 40 units beyond the radius on each axis, so the area is
// taken as seen a little before it comes into view. With centre (500, 300) and radius 60 the
// points are (400, 300), (600, 300), (500, 400) and (500, 200). An area that cannot be found
// counts as unseen.
bool EFPSnowChaos::IsAreaVisible(int32_t virtualObjectId) {
    EVirtualObject* area = SnowChaosVirtualObject(virtualObjectId);
    if (!area) return false;
    const VisVector_cl at = SnowChaosPosition(area);
    const float d = area->GetRadius() + 40.0f;
    const VisVector_cl points[] = {VisVector_cl(at.x - d, at.y, at.z), VisVector_cl(at.x + d, at.y, at.z),
                                   VisVector_cl(at.x, at.y + d, at.z), VisVector_cl(at.x, at.y - d, at.z)};
    for (const VisVector_cl& point : points)
        if (SnowChaosPointSeen(point)) return true;
    return false;
}

// The average frequency goes through the weather gate under the class name, so the two events of
// this class can be gated separately.
float EFPSnowChaos::GetFrequency() {
    return fpcommon::GetWeatherGatedFrequency(GetClassName(), mAverageFrequency);
}

bool EFPSnowChaos::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The defaults are set before the element is read, so that its values win over them.
    if (reset) {
        mMinCountInjured = 2;
        mMaxCountInjured = 2;
        mHealthInjured = 100;
        mPercentageCarBurn = 30;
        mNumOfAreas = 1;
    }
    const bool minimum = ReadIntValue(element, "MinCountInjured", mMinCountInjured);
    const bool maximum = ReadIntValue(element, "MaxCountInjured", mMaxCountInjured);
    const bool health = ReadIntValue(element, "HealthInjured", mHealthInjured);
    const bool burn = ReadIntValue(element, "PercentageCarBurn", mPercentageCarBurn);
    const bool areas = ReadIntValue(element, "NumOfAreas", mNumOfAreas);
    return base && minimum && maximum && health && burn && areas;
}

int32_t EFPSnowChaos::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

int EFPSnowChaos::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return 0;
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    std::vector<int32_t> candidates;
    // An area is a candidate when it is out of sight, so that nobody sees things appear, and when
    // it holds no person or vehicle of an event.
    for (const auto& [number, area] : mAreaTemplates) {
        if (IsAreaVisible(area.mVirtualObjectId)) continue;
        bool occupied = false;
        if (EVirtualObject* shape = SnowChaosVirtualObject(area.mVirtualObjectId);
            shape && shape->Refresh(kActorObject | kActorVehicle | kActorPerson))
            for (Actor* actor : shape->mInside) {
                auto* object = dynamic_cast<EGenericObject*>(actor);
                const uint32_t type = actor->GetType();
                // Only tagged persons and vehicles occupy an area. Untagged ones do not keep it
                // from being chosen and are removed further down.
                if (object && (type == kActorPerson || type == kActorVehicle) && object->mSavedInts[0] != -1)
                    occupied = true;
            }
        if (!occupied) candidates.push_back(number);
    }
    // -1 stands for all areas and is replaced by their number: with four areas it becomes 4, and
    // the event starts only when all four are candidates.
    if (mNumOfAreas == -1) mNumOfAreas = mAreaCount;
    // No area wanted fills nothing: the event has nothing to watch.
    if (mNumOfAreas <= 0 || int32_t(candidates.size()) < mNumOfAreas) return 0;
    // Areas are taken in the order of their numbers, not drawn: two wanted from the candidates 1,
    // 3 and 4 gives 1 and 3.
    for (int32_t i = 0; i < mNumOfAreas; ++i) {
        mCurrentArea = candidates[size_t(i)];
        EVirtualObject* shape = SnowChaosVirtualObject(mAreaTemplates[mCurrentArea].mVirtualObjectId);
        if (!shape) return 0;
        if (shape->Refresh(kActorVehicle | kActorPerson)) {
            // A copy of the list is walked, since removing actors may change the area's own list
            // on the way.
            const std::vector<Actor*> inside = shape->mInside;
            for (Actor* actor : inside) scene->RemoveActor(actor);
        }
        // The record starts empty, because the three placing methods only append to it and would
        // otherwise add to that of an earlier run.
        mPlacedObjects[mCurrentArea] = Area();
        mPlacedObjects[mCurrentArea].mVirtualObjectId = shape->GetID();
        PlaceWrecks();
        if (!PlacePersons() || !PlaceHeaps()) return 0;
        mAreasInUse.push_back(mCurrentArea);
    }
    // With several areas filled, the event's position is that of the last one.
    if (EVirtualObject* current = SnowChaosVirtualObject(mAreaTemplates[mCurrentArea].mVirtualObjectId))
        position = SnowChaosPosition(current);
    SetRunning();
    return 2;
}

// Needs mCurrentArea set and its entry in mPlacedObjects. A template that is missing or not hidden
// is passed over without failing the start, unlike in PlacePersons and PlaceHeaps.
void EFPSnowChaos::PlaceWrecks() {
    EScene* scene = GetScene();
    if (!scene) return;
    const Area& area = mAreaTemplates[mCurrentArea];
    Area& placed = mPlacedObjects[mCurrentArea];
    for (int32_t id : area.mWrecks) {
        auto* wreck = dynamic_cast<EGenericObject*>(scene->FindVehicle(id));
        if (!wreck || !wreck->mHidden) continue;
        EGenericObject* copy = fpcommon::CreateObjectCopy(wreck);
        if (!copy) continue;
        // The tag marks the copy as this event's: Update waits until no vehicle carries it, and
        // Start treats an area holding it as occupied.
        copy->mSavedInts[0] = mSequenceNumber;
        if (EPerson* linked = copy->GetEnclosedPerson()) linked->mSavedInts[0] = mSequenceNumber;
        // The draw runs from 0 to 99 and passes up to and including the percentage: 30 lets 0 to
        // 30 through, 31 draws in 100. A value of -1 lets none through, 99 lets all through.
        if (os::rand() % 100 < mPercentageCarBurn + 1)
            if (EVehicle* vehicle = Actor::AsVehicle(copy)) vehicle->SetDefective(true);
        copy->Show();
        placed.mWrecks.push_back(copy->GetID());
    }
    // The attachments are the templates themselves; they stay shown.
    for (int32_t id : area.mAttachments)
        if (EGenericObject* attachment = scene->FindObject(id)) attachment->Show();
}

bool EFPSnowChaos::PlacePersons() {
    EScene* scene = GetScene();
    if (!scene) return false;
    int32_t count = mMinCountInjured;
    // The maximum itself is not drawn: 2 and 5 give 2, 3 or 4. Equal or crossed bounds give the
    // minimum and skip the remainder, which could otherwise divide by zero.
    if (mMaxCountInjured > mMinCountInjured) count += os::rand() % (mMaxCountInjured - mMinCountInjured);
    if (count <= 0) return false;
    const Area& area = mAreaTemplates[mCurrentArea];
    Area& placed = mPlacedObjects[mCurrentArea];
    // A template is not used up by being copied, so a single "PersonSC" in the area can supply all
    // the injured. Without a hidden template the placing fails, and Start with it.
    for (int32_t i = 0; i < count; ++i) {
        EPerson* chosen = nullptr;
        fpcommon::CandidatePicker picker;
        for (int32_t id : area.mPersons)
            if (EPerson* person = Actor::AsPerson(scene->FindPerson(id));
                person && person->mHidden && picker.Offer())
                chosen = person;
        if (!chosen) return false;
        EGenericObject* copy = fpcommon::CreateObjectCopy(chosen);
        if (!copy) return false;
        copy->Show();
        copy->mSavedInts[0] = mSequenceNumber;
        // The cast relies on the copy of a person being a person itself. The copy's life is
        // replaced by HealthInjured, whatever the template had.
        static_cast<EPerson*>(copy)->mLife = float(mHealthInjured);
        placed.mPersons.push_back(copy->GetID());
    }
    return true;
}

// Builds each heap anew from the template's prototype and carries its placement over by hand. A
// template that is missing or not hidden makes the whole placing fail; an area without heaps
// succeeds.
bool EFPSnowChaos::PlaceHeaps() {
    EScene* scene = GetScene();
    if (!scene) return false;
    const Area& area = mAreaTemplates[mCurrentArea];
    Area& placed = mPlacedObjects[mCurrentArea];
    for (int32_t id : area.mHeaps) {
        EGenericObject* heap = scene->FindObject(id);
        if (!heap || !heap->mHidden) return false;
        auto* copy =
            dynamic_cast<EGenericObject*>(scene->AddActor(new EObject(heap->mPrototype, false), false));
        if (!copy) return false;
        // The name becomes "HeapSCcopy", which Prepare's exact comparison with "HeapSC" does not
        // take for a template.
        copy->SetName(heap->GetName() + BLWString(u"copy"));
        copy->Show();
        copy->SetPlacementMode(heap->GetPlacementMode());
        // The place before hiding is used, because the template's present position is where hiding
        // moved it.
        copy->SetPositionVector(heap->mPositionBeforeHide);
        copy->SetHeightOffset(heap->mHeightOffset);
        copy->SetRotation(heap->GetRotation());
        copy->mPositionBeforeHide = heap->mPositionBeforeHide;
        // All flags of the template carry over but the hidden one, so the copy stays visible.
        copy->SetFlags(heap->mObjectFlags & ~uint32_t(EGenericObject::kFlagHidden));
        placed.mHeaps.push_back(copy->GetID());
    }
    // Added after the loop, so that the observer receives the complete list of placed heaps,
    // together with the area's particle templates.
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverSnowChaos(placed.mHeaps, area.mParticles));
    return true;
}

// A heap counts as cleared once the scene no longer finds its identifier. A single one left in any
// filled area gives false; with no heaps placed, or without a scene, the answer is true.
bool EFPSnowChaos::AreHeapsCleared() {
    EScene* scene = GetScene();
    if (!scene) return true;
    for (const auto& [number, area] : mPlacedObjects)
        for (int32_t id : area.mHeaps)
            if (scene->FindObject(id)) return false;
    return true;
}

void EFPSnowChaos::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    const int32_t number = GetSequenceNumber();
    // Asked first, so a death fails the event no matter what else is still open.
    if (freeplay->CountDeadPersons(number) > 0) {
        Conclude(false);
        return;
    }
    if (freeplay->CountHurtPersons(number) > 0 || freeplay->CountBurningVehicles(number) > 0 ||
        freeplay->CountDamagedVehicles(number) > 0 || freeplay->GetBurningFireCount(number) > 0 ||
        !AreHeapsCleared())
        return;
    // Repairing or extinguishing the wrecks is not enough: as long as any vehicle in the scene
    // carries the event's number, it goes on.
    for (auto& node : scene->mVehicles)
        if (auto* vehicle = dynamic_cast<EGenericObject*>(node.GetValue());
            vehicle && vehicle->mSavedInts[0] == number)
            return;
    Conclude(true);
}

void EFPSnowChaos::Conclude(bool success) {
    Finish(success, true);
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // Only a failed run leaves markers: one for each wreck still in the scene and one for each
    // placed person who is dead. Survivors and wrecks already gone get none.
    if (!success && scene && freeplay)
        for (const auto& [number, area] : mPlacedObjects) {
            for (int32_t id : area.mWrecks)
                if (EVehicle* wreck = Actor::AsVehicle(scene->FindVehicle(id)))
                    freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(wreck, false));
            for (int32_t id : area.mPersons)
                if (EPerson* person = Actor::AsPerson(scene->FindPerson(id));
                    person && person->mLifeState == EPerson::kDead)
                    freeplay->AddDestructionMarker(new EFPDestructionMarkerKilledPerson(person));
        }
    // What this run placed is no longer the event's: the next run watches its own.
    mPlacedObjects.clear();
    mCurrentArea = -1;
}

// Adds at most the first ten placed persons of each area: of twelve in one area two are left out,
// and two areas can give up to twenty. Wrecks and heaps are not reported.
void EFPSnowChaos::CollectActors(std::vector<int32_t>& ids) const {
    for (const auto& [number, area] : mPlacedObjects)
        for (size_t i = 0; i < area.mPersons.size() && i < 10; ++i) ids.push_back(area.mPersons[i]);
}

// --- The multiplayer snow storm ---------------------------------------------------------------

EFPSnowStormMP::EFPSnowStormMP() : EFPSnowChaos(u"EFPSnowStormMP", u"ID_MP_EVENT_SNOWSTORM") {}

bool EFPSnowStormMP::LoadParameters(const BLXmlElement* element, bool reset) {
    return EFPSnowChaos::LoadParameters(element, reset);
}

int32_t EFPSnowStormMP::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

namespace fpcommon {

// The names looked up are the ones the two constructors pass on, so a renamed class has to change
// in both places and in the event table.
void RegisterSnowChaosEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPSnowChaos"), &fpevents::MakeEvent<EFPSnowChaos>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSnowStormMP"), &fpevents::MakeEvent<EFPSnowStormMP>);
}

} // namespace fpcommon
