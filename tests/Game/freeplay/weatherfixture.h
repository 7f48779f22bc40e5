/*
 * Makes its own freeplay the running mission and creates the weather machine before each test, and
 * undoes both afterwards. The makers number objects from one shared counter and give them to the
 * scene; what also enters the scene grid is noted in a list. TearDown and Drop rely on that list
 * to take objects out of the grid before they leave the scene, so code that adds to the grid must
 * add to the list too. Event tests open the area, start the event and look at its result and
 * position.
 */
#pragma once
// The weather and ground incidents' fixture: the freeplay fixture with a running freeplay
// mission, a weather machine whose states the test names, and makers of objects with fire
// objects, persons and civil vehicles in the scene and its grid.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/weatherstatemachine.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace weathertest {

class WeatherEventTest : public freeplaytest::FreeplayTest {
protected:
    WeatherEventTest() {
        SetRunningMission(&freeplay);
        freeplay.mMarkersEnabled = true;
        EWeatherStateMachine::Create();
    }
    // Undoes the constructor in reverse order. The freeplay member is still alive here, so the
    // running mission pointer is cleared before its target goes.
    ~WeatherEventTest() override {
        EWeatherStateMachine::Destroy();
        SetRunningMission(nullptr);
    }
    // gtest calls this before the fixture's destructor, while the scene is still whole.
    void TearDown() override {
        // The grid keeps no owner: take the objects out before the scene deletes them.
        for (Actor* a : gridded) scene->GetGrid().RemoveActor(a, true);
    }

    // States of these names (in order), the current one the first.
    static void SetWeatherStates(const std::vector<std::string>& names) {
        // At least one name is needed, since front() of an empty list is undefined. {"Sun",
        // "Rain"} gives a climate with initial "Sun" and two weather elements.
        std::string xml = "<climate initial=\"" + names.front() + "\">";
        for (const std::string& name : names) xml += "<weather name=\"" + name + "\"/>";
        xml += "</climate>";
        BLXmlDocument document;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(document.Parse(xml.data(), xml.size()));
        EWeatherStateMachine* weather = EWeatherStateMachine::Get();
        weather->LoadParameters(document.RootElement());
        ASSERT_EQ(weather->GetStates().GetCount(), int(names.size()));
        weather->SetState(weather->GetStates().GetState(0), 0.0f);
    }

    // With the defaults the first object gets id 100 and its fire 101. Pass 0 fires for an object
    // that has none.
    EGenericObject* Object(float x, float y, int fires = 1, uint32_t kind = kActorObject) {
        auto* o = new EGenericObject(kind);
        o->mID = nextId++;
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoundsCentre = o->mPosition;
        o->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        o->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->AddActor(o, false);
        scene->GetGrid().AddActor(o);
        gridded.push_back(o);
        // Object and fire are linked both ways, by parent and by child list. The fires join the
        // scene but not the grid; GridFire does that for a single one.
        for (int i = 0; i < fires; ++i) {
            auto* fire = new EFireObject();
            fire->mID = nextId++;
            fire->mPosition = o->mPosition;
            fire->mParent = o;
            scene->AddActor(fire, false);
            o->mFireChildren.push_back(fire);
        }
        return o;
    }
    EPerson* Person(float x, float y, int role = EPerson::kRoleCivilian, bool grid = false) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        // The person is built on a bare prototype pointer, so the prototype is then moved to the
        // static list. Moving the unique_ptr leaves the prototype at its address.
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        person->mName = u"Unnamed";
        person->mPosition = VisVector_cl(x, y, 0, 1);
        person->mBoundsCentre = person->mPosition;
        scene->AddActor(person, false);
        // Without the grid no box is set here; a caller who needs one sets it afterwards.
        if (grid) {
            person->mBoxMin = VisVector_cl(x - 5.0f, y - 5.0f, 0, 1);
            person->mBoxMax = VisVector_cl(x + 5.0f, y + 5.0f, 100, 1);
            scene->GetGrid().AddActor(person);
            gridded.push_back(person);
        }
        return person;
    }
    EVehicle* Car(float x, float y, const char16_t* name = u"car") {
        auto* made = new EVehicle(false);
        made->mID = nextId++;
        auto* car = static_cast<EVehicle*>(scene->AddActor(made, false));
        car->SetVehicleType(0);
        car->mName = name;
        car->mPosition = VisVector_cl(x, y, 0, 1);
        return car;
    }
    // Safe for objects that never joined the grid: the search decides whether there is anything to
    // take out. Entries left in the list would make TearDown pass pointers to removed objects to
    // the grid.
    void Drop(EGenericObject* o) {
        Actor* a = o;
        if (std::find(gridded.begin(), gridded.end(), a) != gridded.end()) {
            scene->GetGrid().RemoveActor(a, true);
            gridded.erase(std::remove(gridded.begin(), gridded.end(), a), gridded.end());
        }
        // Its fire points leave the scene (and the grid) with it.
        for (EFireObject* fire : o->mFireChildren)
            gridded.erase(std::remove(gridded.begin(), gridded.end(), static_cast<Actor*>(fire)),
                          gridded.end());
        // Comes last, because the loop above still reads the object's fire list.
        scene->RemoveActor(o);
    }
    // The fire object joins the grid with a small box of its own.
    void GridFire(EFireObject* fire) {
        fire->mBoxMin = VisVector_cl(fire->mPosition.x - 20.0f, fire->mPosition.y - 20.0f, 0, 1);
        fire->mBoxMax = VisVector_cl(fire->mPosition.x + 20.0f, fire->mPosition.y + 20.0f, 100, 1);
        scene->GetGrid().AddActor(fire);
        gridded.push_back(fire);
    }
    // Reaches 100,000 units each way from the origin, so that the area does not limit where a test
    // may place things.
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // The event works on a local position that starts at the origin; it is handed out whatever the
    // result, and the focus object is dropped.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr, bool overLimit = false) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        const int result = event.Start(position, focus, overLimit);
        if (at) *at = position;
        return result;
    }
    // Lives until the program ends and grows by one entry with each Person(), so prototypes
    // outlast the persons built on them.
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    EFreeplay freeplay;
    int32_t nextId = 100;
    // Holds no ownership, only what must leave the grid.
    std::vector<Actor*> gridded;
};

// A parsed parameter section kept alive for the test.
class WeatherSection {
public:
    explicit WeatherSection(const std::string& xml) {
        // EXPECT rather than ASSERT, because a constructor cannot hold gtest's fatal assertions.
        // The text is printed when it does not parse.
        EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml;
    }
    // Points into the document, so it is good only while this section lives.
    const BLXmlElement* Get() const { return document.RootElement(); }

private:
    BLXmlDocument document;
};

// Three sibling elements without a root: a test has to wrap them in an element of its own before
// parsing.
inline const char* const kWeatherTestBase =
    R"(<Enabled value="1"/><AverageFrequency value="4"/><Worth value="5"/>)";

} // namespace weathertest
