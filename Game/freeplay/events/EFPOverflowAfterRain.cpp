/*
 * Floods numbered areas of the map and ends once the people in them are all helped or one has
 * died. Prepare gathers the parts of an area by their names, hides the water and makes the ground
 * passable, keeping the map's terrain for later. Start picks areas that are out of view and
 * unclaimed, then fills, clears and shows them in that order. Update judges by the freeplay's
 * tallies for the event's number, and Conclude hands what was flooded to destruction markers.
 * These steps share the map of areas, which holds identifiers and no pointers, so objects are
 * looked up again at each use.
 */
#include "Game/freeplay/events/EFPOverflowAfterRain.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The terrain a ground has while it is dry; the map's own terrain is put back when the area
// floods.
const char kFloodFreeGround[] = "Freely accessible";
// Both prefixes are in lower case because they are compared with lowered names.
const char kFloodLiquidPrefix[] = "overafterrain_liquid";
const char kFloodDiverPrefix[] = "overafterrain_diver";
// Set on the template persons in Prepare and masked out again when their flags are passed on to a
// copy.
constexpr uint32_t kFloodTemplateFlag = 0x2000;
// Choosing an area also looks at plain objects, while clearing one deals only with vehicles and
// persons.
constexpr uint32_t kFloodOccupantMask = kActorObject | kActorVehicle | kActorPerson;
constexpr uint32_t kFloodMoverMask = kActorVehicle | kActorPerson;

EVirtualObject* FloodGround(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)) : nullptr;
}

// The route finder has to be told of a new terrain, or it would go on planning with the old one. A
// null ground is ignored, so a lookup can be passed in directly.
void FloodSetGround(EVirtualObject* ground, const char* terrain) {
    if (!ground) return;
    ground->SetTerrainType(terrain);
    ERouteFinder::Get().UpdateObjectAreas(ground);
}

// The stem "OverAfterRain_Person" with area 3 and suffix "2" gives "OverAfterRain_Person3_2"; with
// no suffix the underscore is left out too, as in "OverAfterRain_Effect3".
std::string FloodName(const char* stem, int32_t area, const std::string& suffix = std::string()) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", area);
    return std::string(stem) + number + (suffix.empty() ? "" : "_" + suffix);
}

VisVector_cl FloodPosition(Actor* actor) {
    VisVector_cl at(0, 0, 0, 1);
    return actor->GetPosition(at);
}

// The length comes first, then one byte per character with no terminating zero.
void FloodWriteText(EArchive& archive, const BLString& text) {
    archive.Write(int32_t(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) archive.Write(uint8_t(text.GetText()[i]));
}

bool FloodReadText(EArchive& archive, BLString& out) {
    int32_t length = 0;
    archive.Read(length);
    // The length is held against the bytes left before memory is taken, so a damaged length cannot
    // ask for a huge buffer.
    if (archive.IsDamaged() || length < 0 || int64_t(length) > archive.GetRemainingBytes()) return false;
    std::string text(static_cast<size_t>(length), '\0');
    for (char& c : text) {
        uint8_t byte = 0;
        archive.Read(byte);
        c = char(byte);
    }
    // The text is handed over as a C string, so a zero byte within it would end it early.
    out = BLString(text.c_str());
    return !archive.IsDamaged();
}

} // namespace

EFPOverflowAfterRain::EFPOverflowAfterRain() : EFPEvent(BLWString(u"EFPOverflowAfterRain")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_OVERFLOWAFTERRAIN";
}

bool EFPOverflowAfterRain::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mAreaCount);
    archive.Write(mCurrentArea);
    archive.Write(mVariant);
    archive.Write(mNumberOfFloodedAreas);
    archive.Write(int32_t(mFloodAreas.size()));
    // The least sizes tested in SerializeFrom follow from this layout. An area has six 4-byte
    // values (number, liquid, ground, text length, waiting point, spot count), which makes 24; a
    // spot has seven and a text length, which makes 32. A new field changes these sums.
    for (const auto& [number, area] : mFloodAreas) {
        archive.Write(number);
        archive.Write(area.liquid);
        archive.Write(area.area);
        FloodWriteText(archive, area.terrain);
        archive.Write(area.waitingPoint);
        archive.Write(int32_t(area.spots.size()));
        for (const DiverSpot& spot : area.spots) {
            archive.Write(spot.carTemplate);
            archive.Write(spot.carCopy);
            archive.Write(spot.landingStage);
            archive.Write(spot.number);
            archive.Write(spot.personTemplate);
            archive.Write(spot.personCopy);
            archive.Write(spot.diverArea);
            FloodWriteText(archive, spot.diverTerrain);
        }
    }
    return true;
}

bool EFPOverflowAfterRain::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // The four values are in the order they were written: area count, current area, variant,
    // number of areas to flood.
    int32_t head[4] = {};
    for (int32_t& v : head) archive.Read(v);
    int32_t count = 0;
    archive.Read(count);
    // An area takes at least 24 bytes.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 24 > archive.GetRemainingBytes()) return false;
    // The areas are built up aside and moved into place at the end, so a record that breaks off
    // halfway leaves the event's own fields untouched.
    std::map<int32_t, FloodArea> areas;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0, spots = 0;
        FloodArea area;
        archive.Read(number);
        archive.Read(area.liquid);
        archive.Read(area.area);
        if (archive.IsDamaged() || !FloodReadText(archive, area.terrain)) return false;
        archive.Read(area.waitingPoint);
        archive.Read(spots);
        // A spot takes at least 32 bytes.
        if (archive.IsDamaged() || spots < 0 || int64_t(spots) * 32 > archive.GetRemainingBytes())
            return false;
        area.spots.resize(static_cast<size_t>(spots));
        for (DiverSpot& spot : area.spots) {
            archive.Read(spot.carTemplate);
            archive.Read(spot.carCopy);
            archive.Read(spot.landingStage);
            archive.Read(spot.number);
            archive.Read(spot.personTemplate);
            archive.Read(spot.personCopy);
            archive.Read(spot.diverArea);
            if (archive.IsDamaged() || !FloodReadText(archive, spot.diverTerrain)) return false;
        }
        // If a number occurs twice, the later area replaces the earlier.
        areas[number] = std::move(area);
    }
    mAreaCount = head[0];
    mCurrentArea = head[1];
    mVariant = head[2];
    mNumberOfFloodedAreas = head[3];
    mFloodAreas = std::move(areas);
    return true;
}

void EFPOverflowAfterRain::Prepare() {
    EFPEvent::Prepare();
    // The areas are the map's: a second preparation must not add its spots to those of an
    // earlier one.
    mFloodAreas.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    // An incomplete diver spot sets this, which ends the search through the liquids as well as the
    // one through the spots.
    bool stopped = false;
    for (auto* n = scene->mLiquids.First(); n && !stopped; n = scene->mLiquids.Next(n)) {
        Actor* liquid = n->GetValue();
        if (!liquid) continue;
        const std::string lower = fpnamed::LowerName(liquid->GetName());
        if (lower.compare(0, sizeof kFloodLiquidPrefix - 1, kFloodLiquidPrefix) != 0) continue;
        // "overafterrain_liquid3" gives 3; a name with no digits after the prefix gives 0.
        const int32_t number = std::atoi(lower.c_str() + sizeof kFloodLiquidPrefix - 1);
        // The access creates the entry at once, so it has to be erased again if the ground turns
        // out to be missing.
        FloodArea& area = mFloodAreas[number];
        area.liquid = liquid->GetID();
        liquid->Hide();
        auto* effect = dynamic_cast<EWaitingPoint*>(
            scene->FindWaitingPointByName(FloodName("OverAfterRain_Effect", number).c_str()));
        // The effect is optional: -1 records that there is none, and Start and Conclude test for
        // it.
        area.waitingPoint = effect ? effect->GetID() : -1;
        if (effect) effect->SetEnabled(false);
        auto* ground = dynamic_cast<EVirtualObject*>(
            scene->FindVirtualObjectByName(FloodName("OverAfterRain_VirtualObj", number).c_str()));
        if (!ground) {
            // An area without its ground cannot flood: it stays out with the rest.
            mFloodAreas.erase(number);
            // Leaves the loop over the liquids, so those further down the list are not examined;
            // the areas gathered before stay usable.
            break;
        }
        area.area = ground->GetID();
        // The terrain must be read before the next line overwrites it, as it is what ClearArea
        // puts back.
        area.terrain = ground->GetTerrainType();
        FloodSetGround(ground, kFloodFreeGround);

        // The spot names of this area: prefix, the number exactly, one separator that is no
        // digit (so that area 1 does not take the spots of areas 10 to 19), the suffix.
        const std::string stem = kFloodDiverPrefix + std::to_string(number);
        for (auto* v = scene->mVirtualObjects.First(); v; v = scene->mVirtualObjects.Next(v)) {
            auto* diver = dynamic_cast<EVirtualObject*>(v->GetValue());
            if (!diver) continue;
            const std::string name = fpnamed::LowerName(diver->GetName());
            if (name.size() < stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 ||
                std::isdigit(static_cast<unsigned char>(name[stem.size()])))
                continue;
            // The suffix as the map writes it.
            const std::string suffix = diver->GetName().ToNarrow().GetText() + stem.size() + 1;
            // The suffix links the parts of a spot: the diver ground "OverAfterRain_Diver1_2" has
            // the suffix "2" and belongs to the person "OverAfterRain_Person1_2" and the wreck
            // "OverAfterRain_CarWreck1_2".
            DiverSpot spot;
            spot.number = std::atoi(suffix.c_str());
            spot.diverArea = diver->GetID();
            spot.diverTerrain = diver->GetTerrainType();
            FloodSetGround(diver, kFloodFreeGround);
            auto* person = Actor::AsPerson(
                scene->FindPersonByName(FloodName("OverAfterRain_Person", number, suffix).c_str()));
            auto* car = Actor::AsVehicle(
                scene->FindVehicleByName(FloodName("OverAfterRain_CarWreck", number, suffix).c_str()));
            Actor* stageActor =
                scene->FindPlainObjectByName(FloodName("OverAfterRain_LandingStage", number, suffix).c_str());
            EGenericObject* stage = stageActor ? stageActor->AsGameObject() : nullptr;
            // The person on the map is only a pattern for the copies made at each start, so it is
            // hidden and flagged.
            if (person) {
                person->Hide();
                person->AddFlags(kFloodTemplateFlag);
            }
            if (car) car->Hide();
            if (stage) stage->StopParticleEffect();
            // A spot needs all three parts. If one is missing, the spots found before it remain
            // with their area, which is still counted.
            if (!person || !car || !stage) {
                stopped = true;
                break;
            }
            spot.personTemplate = person->GetID();
            spot.carTemplate = car->GetID();
            spot.landingStage = stage->GetID();
            area.spots.push_back(spot);
        }
    }
    mAreaCount = int32_t(mFloodAreas.size());
    // This pass runs after the search, when the grounds have their dry terrain, and sets the
    // persons standing on them onto their own positions again.
    for (auto& [number, area] : mFloodAreas) {
        EVirtualObject* ground = FloodGround(area.area);
        if (!ground || !ground->Refresh(kActorPerson)) continue;
        // A copy is walked, since placing a person may change the list of who is inside.
        const std::vector<Actor*> inside = ground->mInside;
        for (Actor* actor : inside)
            if (EPerson* person = Actor::AsPerson(actor)) person->SetPositionVector(person->mPosition);
    }
}

float EFPOverflowAfterRain::GetFrequency() {
    return fpcommon::GetWeatherGatedFrequency(GetClassName(), mAverageFrequency);
}

bool EFPOverflowAfterRain::IsAreaVisible(int32_t virtualObjectId) {
    EVirtualObject* ground = FloodGround(virtualObjectId);
    // Only the centre of the ground is tested, not its whole extent. A ground that cannot be found
    // counts as not visible.
    return ground && fpnamed::IsPointInWidenedView(FloodPosition(ground));
}

// Makes a new person for each spot from its template. With a sunk car the person is dead and
// enclosed in a copy of the wreck; without one the person is drowning and in plain sight.
bool EFPOverflowAfterRain::FillSpots(FloodArea& area) {
    EScene* scene = GetScene();
    const int32_t number = GetSequenceNumber();
    for (size_t i = 0; i < area.spots.size(); ++i) {
        DiverSpot& spot = area.spots[i];
        EPerson* pattern = Actor::AsPerson(scene->FindPerson(spot.personTemplate));
        if (!pattern || !pattern->mPrototype) return false;
        auto* person = new EPerson(pattern->mPrototype, false);
        person->Show();
        person = Actor::AsPerson(scene->AddActor(person, true));
        if (!person) return false;
        // The new person stems from the prototype alone, so place and name have to be taken from
        // the template separately.
        person->SetPositionVector(fpcommon::GetTemplatePosition(pattern));
        // The template "OverAfterRain_Person1_2" gives "OverAfterRain_Person1_2copy". The added
        // word keeps the two apart, which matters because the car below refers to its person by
        // name.
        person->SetName(pattern->GetName() + BLWString(u"copy"));
        person->Hide();
        // The tallies in Update go by this number, so a person without it would not count for the
        // event.
        person->mSavedInts[0] = number;
        spot.personCopy = person->GetID();
        if (!HasSunkCar(i)) {
            person->SetRole(EPerson::kRoleDrowning, false);
            // The template's flags are taken over without the template mark: 0x2005 would become
            // 0x0005.
            person->SetFlags(pattern->mObjectFlags & ~kFloodTemplateFlag);
            person->Show();
            continue;
        }
        EGenericObject* wreck = scene->FindObject(spot.carTemplate);
        auto* car = wreck ? Actor::AsVehicle(fpcommon::CreateObjectCopy(wreck)) : nullptr;
        if (!car) return false;
        person->Kill(EPerson::kReasonUnknown, false, number);
        // The flag says that somebody is inside and the name says who, so the two are set
        // together.
        car->AddFlags(EVehicle::kFlagEnclosedPerson);
        car->mEnclosedPersonName = person->GetName();
        // The wreck stays hidden until ShowSpots, which runs after the water has appeared.
        car->Hide();
        spot.carCopy = car->GetID();
    }
    return true;
}

// Gives the ground its flooded terrain and deals with whoever is caught on it: persons start
// drowning, civil vehicles are deleted and other vehicles are moved away.
void EFPOverflowAfterRain::ClearArea(FloodArea& area) {
    EScene* scene = GetScene();
    EVirtualObject* ground = FloodGround(area.area);
    if (!ground) return;
    FloodSetGround(ground, area.terrain.GetText());
    if (!ground->Refresh(kFloodMoverMask)) return;
    // Deleting changes what the area lists: work on a copy of the identifiers.
    std::vector<int32_t> inside;
    for (Actor* actor : ground->mInside)
        if (actor) inside.push_back(actor->GetID());
    const float radius = ground->GetRadius();
    for (int32_t id : inside) {
        EGenericObject* object = scene->FindObject(id);
        if (EPerson* person = Actor::AsPerson(object)) {
            // Passers-by caught by the flood get the number too, so the event cannot succeed while
            // they are still hurt.
            person->mSavedInts[0] = GetSequenceNumber();
            person->SetRole(EPerson::kRoleDrowning, false);
            person->SetPositionVector(person->mPosition);
        } else if (EVehicle* vehicle = Actor::AsVehicle(object)) {
            if (vehicle->IsCivilVehicle()) {
                scene->DeleteActor(vehicle);
                continue;
            }
            // The old orders are dropped before the move, as they were given for the place the
            // vehicle is leaving.
            vehicle->ClearActions();
            // The search widens until a place is found: a radius of 1000 gives 400, 800, 1400 and
            // 2000. With a radius of 500 the last try is 1000, less than the one before. If none
            // succeeds, the vehicle stays where it is.
            for (float step : {400.0f, 800.0f, 1400.0f, 2.0f * radius}) {
                // The search may alter the point, so each try begins at the vehicle's own place
                // again.
                VisVector_cl at = vehicle->mPosition;
                if (!ERouteFinder::Get().FindFreePosition(vehicle, at, step, 50.0f)) continue;
                vehicle->SetTransformAndPlace(at, vehicle->mRotation);
                break;
            }
        }
    }
}

void EFPOverflowAfterRain::ShowSpots(FloodArea& area) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (size_t i = 0; i < area.spots.size(); ++i) {
        DiverSpot& spot = area.spots[i];
        if (!HasSunkCar(i)) {
            if (EGenericObject* person = scene->FindObject(spot.personCopy)) person->Show();
            continue;
        }
        // The person stays hidden inside the sunk car.
        if (EGenericObject* car = scene->FindObject(spot.carCopy)) car->Show();
        // The ground for the diver gets its map terrain back only now, and only where a car has
        // sunk.
        if (EVirtualObject* diver = FloodGround(spot.diverArea)) {
            diver->Show();
            FloodSetGround(diver, spot.diverTerrain.GetText());
        }
        if (EGenericObject* stage = scene->FindObject(spot.landingStage)) stage->StartParticleEffect(true);
        // Each sunk car gets an observer of its own, tied to its landing stage and diver ground.
        if (freeplay)
            freeplay->AddObserver(
                new EFPObserverCarAccident(GetSequenceNumber(), spot.landingStage, spot.diverArea));
    }
}

int EFPOverflowAfterRain::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // The number is needed before anything else, as FillSpots and ClearArea write it onto people.
    fpnamed::TakeNumber(*this);
    EScene* scene = GetScene();
    if (!scene) return 0;
    std::vector<int32_t> candidates;
    for (auto& [number, area] : mFloodAreas) {
        EVirtualObject* ground = FloodGround(area.area);
        // An area in view is passed over, so the player does not see the water appear from
        // nowhere.
        if (!ground || IsAreaVisible(area.area)) continue;
        ground->Refresh(kFloodOccupantMask);
        bool claimed = false;
        for (Actor* actor : ground->mInside) {
            EGenericObject* object = actor ? actor->AsGameObject() : nullptr;
            // A number other than -1 marks a person or vehicle as belonging to an event. Plain
            // objects inside do not block the area.
            if (object && (Actor::AsPerson(object) || Actor::AsVehicle(object)) &&
                object->mSavedInts[0] != -1)
                claimed = true;
        }
        if (!claimed) candidates.push_back(number);
    }
    // Minus one asks for all areas. With four prepared and one of them in view there are three
    // candidates for four wanted, so the start is refused instead of flooding fewer.
    const int32_t wanted = mNumberOfFloodedAreas == -1 ? mAreaCount : mNumberOfFloodedAreas;
    if (wanted <= 0 || int32_t(candidates.size()) < wanted) return 0;
    // The candidates come from an ordered map, so the areas with the lowest numbers are flooded
    // first; there is no random choice here.
    for (int32_t i = 0; i < wanted; ++i) {
        FloodArea& area = mFloodAreas[candidates[size_t(i)]];
        // With several areas this ends up naming the last one flooded, and the position reported
        // is that area's water.
        mCurrentArea = candidates[size_t(i)];
        // Gives 0, 1 or 2, drawn anew for each area before its spots are filled.
        mVariant = os::rand() % 3;
        if (!FillSpots(area)) return 0;
        ClearArea(area);
        Actor* liquid = scene->FindLiquid(area.liquid);
        if (!liquid) return 0;
        liquid->Show();
        position = FloodPosition(liquid);
        if (area.waitingPoint >= 0) {
            auto* effect = dynamic_cast<EWaitingPoint*>(scene->FindWaitingPoint(area.waitingPoint));
            if (!effect) return 0;
            effect->SetEnabled(true);
        }
        ShowSpots(area);
    }
    // Set only after the last area has been flooded, so Update does not judge a half-made flood.
    SetRunning();
    return 2;
}

bool EFPOverflowAfterRain::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The default of one area is set before the element is read, so a count given there replaces
    // it.
    if (reset) mNumberOfFloodedAreas = 1;
    const bool count = ReadIntValue(element, "NumberOfFloodedAreas", mNumberOfFloodedAreas);
    return base && count;
}

int32_t EFPOverflowAfterRain::GetScore() {
    return fpnamed::ClassScore(*this);
}

void EFPOverflowAfterRain::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Deaths are looked at first, so a dead person means failure even when nobody is left hurt.
    if (freeplay->CountDeadPersons(number) > 0) {
        Conclude(false);
        return;
    }
    if (freeplay->CountHurtPersons(number) == 0) Conclude(true);
}

void EFPOverflowAfterRain::Conclude(bool success) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (scene) {
        // The areas this run flooded are those whose water shows.
        for (auto& [number, area] : mFloodAreas) {
            Actor* liquid = scene->FindLiquid(area.liquid);
            if (!liquid || liquid->mHidden) continue;
            // Keeps the current area in step with the one being wound up.
            mCurrentArea = number;
            // Water, ground and effect are handed to the marker together, with null for an area
            // that has no effect. The ground's terrain is not changed here.
            if (freeplay)
                freeplay->AddDestructionMarker(new EFPDestructionMarkerLiquidArea(
                    liquid, scene->FindVirtualObject(area.area),
                    area.waitingPoint >= 0 ? scene->FindWaitingPoint(area.waitingPoint) : nullptr, true));
            for (DiverSpot& spot : area.spots) {
                // Only a spot that had a sunk car has a wreck to remove, particles to stop and a
                // diver ground to make passable again.
                if (spot.carCopy >= 0) {
                    if (EVehicle* car = Actor::AsVehicle(scene->FindObject(spot.carCopy)))
                        if (freeplay)
                            freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(car, false));
                    if (EGenericObject* stage = scene->FindObject(spot.landingStage))
                        stage->StopParticleEffect();
                    FloodSetGround(FloodGround(spot.diverArea), kFloodFreeGround);
                    spot.carCopy = -1;
                }
                if (spot.personCopy >= 0) {
                    if (EPerson* person = Actor::AsPerson(scene->FindObject(spot.personCopy)))
                        if (freeplay)
                            freeplay->AddDestructionMarker(new EFPDestructionMarkerKilledPerson(person));
                    // The identifier is forgotten even when the person is already gone, so the
                    // next run does not find an old copy.
                    spot.personCopy = -1;
                }
            }
        }
    }
    // The event finishes even without a scene; only the tidying above depends on one.
    Finish(success, true);
}

void EFPOverflowAfterRain::CollectActors(std::vector<int32_t>& ids) const {
    if (!IsRunning()) return;
    const auto found = mFloodAreas.find(mCurrentArea);
    if (found == mFloodAreas.end()) return;
    for (const DiverSpot& spot : found->second.spots) {
        // The limit of ten applies to the whole list, including what the caller had already put
        // in. Only the current area's persons are offered.
        if (ids.size() >= 10) return;
        if (spot.personCopy >= 0) ids.push_back(spot.personCopy);
    }
}

namespace fpcommon {

void RegisterOverflowAfterRain() {
    // The row is found by the same name the constructor passes to EFPEvent.
    fpevents::SetFactory(fpevents::FindRow(u"EFPOverflowAfterRain"),
                         &fpevents::MakeEvent<EFPOverflowAfterRain>);
}

} // namespace fpcommon
