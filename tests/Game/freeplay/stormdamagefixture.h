/*
 * Builds on the weather fixture: the constructor sets up a 1000 x 1000 view, writes and loads a
 * small terrain table and draws the map boundary, all before a test body runs. Tests then place
 * things through the makers, which take ids from the base fixture's counter, and check the outcome
 * with the ground, observer and log helpers. CaptureLog has to run before the code whose lines
 * LogText should find. BlockPosesWith hands the router a callback that reads this fixture's list
 * of boxes, so both live as members side by side.
 */
#pragma once
// The storm-damage, flood and winter incidents' fixture: the weather fixture with a camera
// that looks along +x from the origin (everything at negative x is off the screen), the two
// ground kinds the incidents switch between, and makers of named objects, persons,
// vehicles, areas and triggers in the scene and its grid.

#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/log.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/weatherfixture.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace stormtest {

class StormDamageTest : public weathertest::WeatherEventTest {
protected:
    StormDamageTest()
        : particle(0, BLWString(u""), BLWString(u"sparks"), BLWString(u"mod:Prototypes/Objects/s.q4p"),
                   EPrototype::New{}) {
        particle.mIsParticle = true;
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(1000, 1000);
        // With 90 degrees both ways, half of it on each side of +x, a point is in view while |y|
        // and |z| stay below x: (100, 50, 0) is on the screen, (100, 150, 0) is beside it.
        main->SetFOV(90, 90);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        const char* terrains = R"(<terrains>
  <terrain name="Freely accessible"><car value="1"/></terrain>
  <terrain name="Water"><car value="0"/></terrain>
</terrains>)";
        // The table is written as UTF-16 little endian: the byte order mark, then each character
        // followed by a zero byte, so 'W' becomes 57 00. This widening holds for plain ASCII text
        // only.
        std::string utf16 = "\xFF\xFE";
        for (const char* c = terrains; *c; ++c) {
            utf16.push_back(*c);
            utf16.push_back('\0');
        }
        WriteModFile("Specs/terrain.xml", utf16);
        GetTerrainTypes()->Load();
        // The map's boundary: the incidents' area reaches to 49,000 units each way.
        for (auto [x, y] : {std::pair{-50000.0f, -50000.0f}, std::pair{50000.0f, -50000.0f},
                            std::pair{50000.0f, 50000.0f}, std::pair{-50000.0f, 50000.0f}})
            scene->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
        // The corners go in first and the bounds are brought up to date once, when the polygon is
        // complete.
        scene->mMapOuterBoundaries->UpdateBounds();
    }
    // Runs before the base destructor, so the observers go while the mission and the weather
    // machine still exist. The terrain table and the log setting are global and would otherwise
    // carry over into the next test.
    ~StormDamageTest() override {
        freeplay.mObservers.clear();
        GetTerrainTypes()->Clear();
        fs_logfile.SetString("");
    }

    // Fills in the pointer AddActor returns, not the one it was given. Unlike Object() it makes no
    // grid call and adds nothing to the gridded list.
    EGenericObject* Named(const char16_t* name, float x, float y) {
        auto* created = new EObject();
        created->mID = nextId++;
        auto* o = static_cast<EGenericObject*>(scene->AddActor(created, false));
        o->SetName(BLWString(name));
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        o->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        return o;
    }
    EPerson* NamedPerson(const char16_t* name, float x, float y) {
        EPerson* person = Person(x, y);
        person->SetName(BLWString(name));
        person->mBoxMin = VisVector_cl(x - 5.0f, y - 5.0f, 0, 1);
        person->mBoxMax = VisVector_cl(x + 5.0f, y + 5.0f, 100, 1);
        return person;
    }
    // Car() sets type 0 first, so the requested type has to be set after it; the box is 40 units
    // square and 100 high.
    EVehicle* NamedCar(const char16_t* name, float x, float y, int type = 0) {
        EVehicle* car = Car(x, y, name);
        car->SetVehicleType(type);
        car->mBoxMin = VisVector_cl(x - 20.0f, y - 20.0f, 0, 1);
        car->mBoxMax = VisVector_cl(x + 20.0f, y + 20.0f, 100, 1);
        return car;
    }
    // A square area of side 2 x half around (x, y).
    EVirtualObject* Area(const char16_t* name, float x, float y, float half = 200.0f,
                         const char* terrain = "Water") {
        // Area(name, 1000, 0) covers x 800 to 1200 and y -200 to 200. The shape is updated only
        // after the fourth corner; the default terrain is one of the two names the constructor's
        // table holds.
        EVirtualObject* area = scene->CreateVirtualObject();
        area->SetName(BLWString(name));
        for (const VisVector_cl& p :
             {VisVector_cl(x - half, y - half, 0), VisVector_cl(x + half, y - half, 0),
              VisVector_cl(x + half, y + half, 0), VisVector_cl(x - half, y + half, 0)})
            area->mPolygon.AddPoint(p, false);
        area->UpdateShape();
        area->SetTerrainType(terrain);
        return area;
    }
    static std::string Ground(const EVirtualObject* area) { return area->GetTerrainType().GetText(); }
    int CountObservers(int32_t type) const {
        int count = 0;
        // Empty entries are skipped; the condition adds 1 for a match and 0 otherwise.
        for (const auto& o : freeplay.mObservers) count += o && o->GetTypeId() == type;
        return count;
    }
    // Lines the log receives while it is captured.
    void CaptureLog() {
        logPath = logDir.File("q4.log");
        fs_logfile.SetString(logPath.c_str());
        GetLog()->Reset();
    }
    std::string LogText() const {
        // Reads the whole file anew at each call; a file that cannot be opened gives an empty
        // text.
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The pose test of anything placed meets a unit whose commands are on.
    void BlockPosesWith(EGenericObject* unit) {
        unit->mCommandsEnabled = true;
        VisMatrix3x3_cl identity;
        identity.SetIdentity();
        shapes.push_back(std::make_unique<ECollisionBox>(VisVector_cl(50, 50, 50), VisVector_cl(0, 0, 0),
                                                         identity, VisVector_cl(0, 0, 0), identity, unit,
                                                         true));
        // The position is not looked at, so a pose anywhere meets the boxes, except those the
        // tested object itself owns. The set receives bare pointers into the list, which keeps
        // ownership. A second call adds a box, and the callback then reports both.
        router.collisions = [this](Actor* object, const VisVector_cl&, const VisMatrix3x3_cl&,
                                   ECollisionSet& out) {
            for (auto& shape : shapes)
                if (shape->GetOwner() != object) out.insert(shape.get());
        };
    }

    actiontest::FakeRouter router;
    std::vector<std::unique_ptr<ECollisionBox>> shapes;
    EPrototype particle;
    scenetest::TempDir logDir;
    std::string logPath;
};

} // namespace stormtest
