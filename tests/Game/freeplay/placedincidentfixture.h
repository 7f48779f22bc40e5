#pragma once
// The fixture of the incidents staged from a map's named templates (terror, killer bees,
// jailbreak and plunder, snow chaos): a running freeplay mission with the built event
// classes, and a small scene of named persons, objects with fire children, vehicles,
// areas and paths, each filed in the scene grid when it has a place on the map.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace freeplaytest {

class PlacedIncidentTest : public FreeplayTest {
protected:
    PlacedIncidentTest() {
        RegisterActionClasses();
        fpcommon::RegisterBuiltEventClasses();
        SetRunningMission(&freeplay);
        freeplay.AfterLoad(); // markers are kept from the start on
    }
    ~PlacedIncidentTest() override {
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
    }
    // Only what is still in the scene: an event may have removed some of them.
    void TearDown() override {
        for (auto [id, actor] : gridded)
            if (scene->FindActor(id) == actor) scene->GetGrid().RemoveActor(actor, true);
    }
    static void Place(Actor* actor, float x, float y) {
        if (auto* object = dynamic_cast<EGenericObject*>(actor)) {
            object->mPosition = VisVector_cl(x, y, 0, 1);
            object->mBoundsCentre = object->mPosition;
        }
        actor->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        actor->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
    }
    void File(Actor* actor) {
        scene->GetGrid().AddActor(actor);
        gridded.emplace_back(actor->GetID(), actor);
    }
    void Unfile(Actor* actor) {
        for (size_t i = 0; i < gridded.size(); ++i)
            if (gridded[i].second == actor) {
                scene->GetGrid().RemoveActor(actor, true);
                gridded.erase(gridded.begin() + long(i));
                return;
            }
    }
    // A person of the prototype name and role at (x, y).
    EPerson* Person(const char16_t* name, float x, float y, int role = EPerson::kRoleCivilian,
                    const char16_t* prototype = u"Civil Man 01") {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototype),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        auto* person = new EPerson(proto.get(), false);
        PersonPrototypes().push_back(std::move(proto));
        person->mID = nextId++;
        person->mName = name;
        Place(person, x, y);
        scene->AddActor(person, false);
        File(person);
        return person;
    }
    // A plain object of its own prototype at (x, y) with one fire child per material.
    EGenericObject* Object(const char16_t* name, float x, float y, std::vector<const char*> materials = {},
                           const char16_t* prototype = u"thing") {
        auto proto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(prototype),
                                         BLWString(u"mod:Prototypes/Objects/o.q4p"), EPrototype::New{});
        auto* created = new EObject(proto.get(), false);
        ObjectPrototypes().push_back(std::move(proto));
        created->mID = nextId++;
        auto* o = static_cast<EGenericObject*>(scene->AddActor(created, false));
        o->SetName(BLWString(name));
        Place(o, x, y);
        File(o);
        for (const char* material : materials) {
            if (!scene->FindMaterial(material)) scene->AddMaterial(material);
            auto* fire = new EFireObject();
            fire->mID = nextId++;
            fire->mPosition = o->mPosition;
            fire->mParent = o;
            fire->mBoxMin = o->mBoxMin;
            fire->mBoxMax = o->mBoxMax;
            scene->AddActor(fire, false);
            File(fire);
            fire->SetMaterial(material);
            o->mFireChildren.push_back(fire);
        }
        return o;
    }
    // A vehicle of its own prototype at (x, y); with a linked person of that name.
    EVehicle* Vehicle(const char16_t* name, float x, float y, const char16_t* linked = nullptr) {
        auto proto = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"car"),
                                                         BLWString(u"mod:Prototypes/Vehicles/c.q4p"),
                                                         EPrototype::New{});
        auto* vehicle = new EVehicle(proto.get(), false);
        VehiclePrototypes().push_back(std::move(proto));
        vehicle->mID = nextId++;
        vehicle->mName = name;
        Place(vehicle, x, y);
        scene->AddActor(vehicle, false);
        File(vehicle);
        if (linked) {
            Person(linked, x, y);
            vehicle->mHasEnclosedPerson = true;
            vehicle->AddFlags(EVehicle::kFlagEnclosedPerson);
            vehicle->mEnclosedPersonName = linked;
        }
        return vehicle;
    }
    void Drop(Actor* actor) {
        if (auto* o = dynamic_cast<EGenericObject*>(actor))
            for (EFireObject* fire : o->mFireChildren) Unfile(fire);
        Unfile(actor);
        scene->RemoveActor(actor);
    }
    // A square area of half side half around (x, y).
    EVirtualObject* Area(const char16_t* name, float x, float y, float half = 500.0f) {
        EVirtualObject* area = scene->CreateVirtualObject();
        area->SetName(BLWString(name));
        for (const VisVector_cl& p :
             {VisVector_cl(x - half, y - half, 0), VisVector_cl(x + half, y - half, 0),
              VisVector_cl(x + half, y + half, 0), VisVector_cl(x - half, y + half, 0)})
            area->mPolygon.AddPoint(p, false);
        area->UpdateShape();
        return area;
    }
    // A path from (0, y) to (1000, y) with its lanes built.
    EPath* Path(const char16_t* name, float y) {
        EPath* path = scene->CreatePath();
        path->SetName(name);
        EPolygon points;
        points.AddPoint(0, y, 0, false);
        points.AddPoint(1000, y, 0, false);
        path->SetPoints(points);
        path->Refresh(true);
        return path;
    }
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr, EGenericObject** focus = nullptr) {
        VisVector_cl position(-1, -1, -1, 1);
        EGenericObject* object = nullptr;
        const int result = event.Start(position, object, false);
        if (at) *at = position;
        if (focus) *focus = object;
        return result;
    }
    template <class T>
    int CountObservers() const {
        int n = 0;
        for (const auto& o : freeplay.mObservers)
            if (o && dynamic_cast<const T*>(o.get())) ++n;
        return n;
    }
    template <class T>
    static bool Load(T& event, const std::string& xml) {
        BLXmlDocument document;
        EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml;
        return event.LoadParameters(document.RootElement(), true);
    }
    // The prototypes outlive every scene that uses them.
    static std::vector<std::unique_ptr<EPrototypePerson>>& PersonPrototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    static std::vector<std::unique_ptr<EPrototypeVehicle>>& VehiclePrototypes() {
        static std::vector<std::unique_ptr<EPrototypeVehicle>> prototypes;
        return prototypes;
    }
    static std::vector<std::unique_ptr<EPrototype>>& ObjectPrototypes() {
        static std::vector<std::unique_ptr<EPrototype>> prototypes;
        return prototypes;
    }

    EFreeplay freeplay;
    // Far above the identifiers the scene hands out to what the events create.
    int32_t nextId = 900000;
    std::vector<std::pair<int32_t, Actor*>> gridded;
};

// The base keys every event section carries.
inline const char* const kPlacedIncidentBase =
    R"(<Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/>)";

} // namespace freeplaytest
