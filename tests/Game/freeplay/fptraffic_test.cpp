// The traffic incidents: accident sets staged from hidden map objects and their variants,
// the observers of junctions, sunken cars and fallen trees, the failed lights and railway
// crossings, the train and the damaged installations.

#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPTrafficFailures.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/freeplay/observers/EFPObserverTrain.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// The owners every square query around a candidate meets.
class TrafficObstacles : public ERouteFinder::ObstacleQueries {
public:
    // The route finder holds one query object through a plain pointer, so the destructor has to
    // set it back to null. Otherwise a route query made after the test would call into a destroyed
    // object.
    TrafficObstacles() { ERouteFinder::Get().SetObstacleQueries(this); }
    ~TrafficObstacles() override { ERouteFinder::Get().SetObstacleQueries(nullptr); }
    // Line queries meet nothing at all, so a candidate can be turned down here by the square query
    // or the collision query, but not by a hit along a line.
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    // The reply is the same list for any square asked: a test decides through owners who is near,
    // not through the positions of the actors. The corners are kept so that a test can check
    // afterwards how large the square was.
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max, std::vector<Actor*>& out) override {
        squares.push_back({min, max});
        out = owners;
    }
    std::vector<Actor*> owners;
    std::vector<std::pair<VisVector_cl, VisVector_cl>> squares;
};

// The std::string is built while the temporary returned by ToNarrow still exists. Handing out
// GetText itself would leave the caller with a pointer into a destroyed temporary.
std::string TrafficNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Shared ground for the incident tests: a scene with a known camera, a route finder whose answers
// the tests choose, four terrain kinds and short helpers that place actors. Nothing moves by
// itself. A test calls Prepare, Start, Update or an observer's handler directly and looks at the
// state after each call.
class TrafficTest : public FreeplayTest {
public:
protected:
    // The action and event classes are registered before any test body runs, since the tests
    // create moves by action and events by table row. The members are already built at this point,
    // so the collision callback below may capture this and read shapes later.
    TrafficTest() {
        RegisterActionClasses();
        fpcommon::RegisterBuiltEventClasses();
        // The camera looks along +x from the origin: everything at negative x is off screen.
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(1000, 1000);
        main->SetFOV(90, 90);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        // Position and rotation are ignored: a box in shapes collides with any actor that asks,
        // wherever both of them stand, except with its own owner. One call of Collide is therefore
        // enough to block a spot, and clearing shapes frees it again.
        router.collisions = [this](Actor* object, const VisVector_cl&, const VisMatrix3x3_cl&,
                                   ECollisionSet& out) {
            for (auto& shape : shapes)
                if (shape->GetOwner() != object) out.insert(shape.get());
        };
        // The ground kinds the incidents switch areas to.
        const char* terrains = R"(<terrains>
  <terrain name="Freely accessible"><car value="1"/></terrain>
  <terrain name="Diver"><car value="0"/></terrain>
  <terrain name="Barricade"><car value="0"/></terrain>
  <terrain name="Road"><car value="1"/></terrain>
</terrains>)";
        // The file is written as UTF-16 little endian with its byte order mark: each ASCII
        // character is followed by a zero byte, so "Ro" becomes 52 00 6F 00. This works for plain
        // ASCII text only. The zero is pushed as a single character because appending it as a C
        // string would add nothing.
        std::string utf16 = "\xFF\xFE";
        for (const char* c = terrains; *c; ++c) {
            utf16.push_back(*c);
            utf16.push_back('\0');
        }
        // The file must be on disk before Load reads it. Without these kinds the tests that
        // compare an area's terrain name with "Diver", "Barricade" or "Road" would have no such
        // kind to find.
        WriteModFile("Specs/terrain.xml", utf16);
        GetTerrainTypes()->Load();
    }
    // The terrain table is reached through a global function and outlives the fixture, so it is
    // emptied here to keep these four kinds out of the tests that follow.
    ~TrafficTest() override { GetTerrainTypes()->Clear(); }
    // The collision queries meet a box owned by owner.
    void Collide(Actor* owner) {
        // Size and place of the box carry no meaning, as the collision callback never looks at
        // them. What counts is the owner, whose class and flags decide whether the spot is
        // blocked.
        VisMatrix3x3_cl identity;
        identity.SetIdentity();
        shapes.push_back(std::make_unique<ECollisionBox>(VisVector_cl(50, 50, 50), VisVector_cl(0, 0, 0),
                                                         identity, VisVector_cl(0, 0, 0), identity, owner,
                                                         true));
    }
    // By default the car stands at x = -5000, behind the camera and so off screen. A car with a
    // person gets a second actor named after it, "ccar1" giving "ccar1_driver", and the two are
    // tied from both sides: the person holds the car's id, the car holds the flag, the bool and
    // the person's name. All four belong together; a test that needs an empty car passes false.
    EVehicle* Car(const char16_t* name, float x = -5000.0f, bool withPerson = true) {
        auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(false), false));
        car->mName = name;
        car->mPosition = VisVector_cl(x, 100, 0, 1);
        if (withPerson) {
            EPerson* driver = Person((std::u16string(name) + u"_driver").c_str(), x);
            driver->mTransportVehicleId = car->GetID();
            car->AddFlags(EVehicle::kFlagEnclosedPerson);
            car->mHasEnclosedPerson = true;
            car->mEnclosedPersonName = driver->GetName();
        }
        return car;
    }
    EPerson* Person(const char16_t* name, float x = -5000.0f) {
        auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(false), false));
        person->mName = name;
        person->mPosition = VisVector_cl(x, 100, 0, 1);
        return person;
    }
    EObject* Object(const char16_t* name, float x = -5000.0f) {
        auto* object = static_cast<EObject*>(scene->AddActor(new EObject(false), false));
        object->mName = name;
        object->mPosition = VisVector_cl(x, 100, 0, 1);
        return object;
    }
    // The area has no polygon yet. That is enough for tests that look at its terrain kind; one
    // that asks who stands inside must add points and call UpdateShape.
    EVirtualObject* Area(const char16_t* name) {
        EVirtualObject* area = scene->CreateVirtualObject();
        area->mName = name;
        return area;
    }
    template <class T>
    static void Open(T& event) {
        // The allowed area is made far larger than any position used in these tests, so a refusal
        // by Start comes from the candidate itself and not from the area's border.
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // An actor of that name is in the scene.
    bool Has(const char16_t* name) {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
            if (n->GetValue()->GetName() == name) return true;
        return false;
    }
    Actor* Named(const char16_t* name) {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
            if (n->GetValue()->GetName() == name) return n->GetValue();
        return nullptr;
    }
    // Position and focus are variables because Start takes them as in and out arguments; their
    // results are dropped. The return value is what the tests read: 0 when the event found nothing
    // to use, 2 when it started.
    int Start(EFPEvent& event) {
        VisVector_cl at(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        return event.Start(at, focus, false);
    }
    // Two objects are compared through their saved bytes, which covers the fields the class writes
    // without naming them one by one. A field that is not written goes unnoticed by this
    // comparison.
    static std::vector<uint8_t> Bytes(ESerializable& s) {
        return SaveWith([&](EArchive& a) { return s.SerializeTo(a); });
    }

    actiontest::FakeRouter router;
    TrafficObstacles obstacles;
    // Each box points to its owner without owning it, so the list has to be cleared when the
    // actors of one case are removed and another case begins.
    std::vector<std::unique_ptr<ECollisionBox>> shapes;
};

// --- Car accidents --------------------------------------------------------------------------

TEST_F(TrafficTest, AMapWithoutAccidentCarsNeverStartsAnAccident) {
    // Constructing the EFreeplay makes it the running mission, which is how events and observers
    // reach it without being handed a pointer. It has to exist before they are used, and it ends
    // with the test body.
    EFreeplay freeplay;
    // Neither actor makes a set: "parkedcar" lacks the prefix, and "ccard1" is the name of a
    // further part, not of the car an accident is built around. With no candidate from Prepare,
    // Start must return 0 and leave the event idle.
    Car(u"parkedcar");
    Object(u"ccard1");
    EFPEventCarAccident event;
    Open(event);
    event.Prepare();
    EXPECT_TRUE(event.GetFreeVehicles().empty());
    EXPECT_EQ(Start(event), 0);
    EXPECT_FALSE(event.IsRunning());
}

TEST_F(TrafficTest, PreparationTakesAwayTheOtherGameKindsSets) {
    struct Case {
        int mode;
        bool multiplayer;
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        // The loop asks for the first actor again on each pass, because RemoveActor takes the
        // current node out of the list and stepping on from it would use a node that is gone.
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.First())
            scene->RemoveActor(n->GetValue());
        EFreeplay freeplay;
        freeplay.mMode = c.mode;
        // The mixed case of "CCar1" is deliberate: the name has to be recognised as a candidate
        // just like "ccar1".
        EVehicle* plain = Car(u"CCar1");
        EVehicle* prefixed = Car(u"mp_ccar1");
        EPerson* prefixedPerson = Person(u"mp_ccard1");
        Area(u"mp_ccar_diver1");
        Area(u"ccar_diver1");
        EFPEventCarAccident event;
        event.Prepare();
        ASSERT_EQ(event.GetFreeVehicles().size(), 1u) << c.mode;
        if (!c.multiplayer) {
            // Outside multiplayer the actors with the mp_ prefix are removed from the scene
            // altogether, persons and diving areas included. The plain car stays but is hidden,
            // since it serves as the source from which a copy is made later.
            EXPECT_EQ(event.GetFreeVehicles()[0], plain->GetID());
            EXPECT_FALSE(Has(u"mp_ccar1"));
            EXPECT_FALSE(Has(u"mp_ccard1"));
            EXPECT_FALSE(Has(u"mp_ccar_diver1"));
            EXPECT_TRUE(Has(u"ccar_diver1"));
            EXPECT_TRUE(plain->mHidden);
        } else {
            // In multiplayer the roles are not a mirror image: the plain car is no candidate, yet
            // it remains in the scene and is hidden. Code that looks for it by name will still
            // find it.
            EXPECT_EQ(event.GetFreeVehicles()[0], prefixed->GetID());
            EXPECT_TRUE(Has(u"CCar1")) << "only hidden in a multiplayer game";
            EXPECT_TRUE(plain->mHidden);
            EXPECT_TRUE(prefixedPerson->mHidden);
            EXPECT_NE(prefixedPerson->mObjectFlags & EGenericObject::kFlagHidden, 0u);
        }
    }
}

TEST_F(TrafficTest, TheSetsOtherPartsJoinTheAccidentOfTheirSuffixOnly) {
    EFreeplay freeplay;
    // The number set here becomes the event's sequence number and is written into mSavedInts[0] of
    // the persons it brings into play. The value 12 cannot be confused with a default, so the
    // checks below show that the tag really comes from this event.
    freeplay.mNextEventNumber = 12;
    EVehicle* car = Car(u"ccar1");
    EVehicle* second = Car(u"CCARD1");
    EPerson* bystander = Person(u"ccars1");
    // The suffix is compared as a whole. Here it is "1_box", which begins with the car's "1" but
    // is not equal to it, so this object must not join the set of "ccar1".
    EObject* debris = Object(u"ccard1_box");
    Object(u"ccard2");
    EPerson* hidden = Person(u"ccarp1");
    EFPEventCarAccident event;
    Open(event);
    event.Prepare();
    ASSERT_EQ(event.GetFreeVehicles().size(), 1u) << "ccard and ccars are never accident cars";
    EXPECT_TRUE(second->mHidden);
    EXPECT_TRUE(bystander->mHidden);
    EXPECT_TRUE(hidden->mHidden);

    // A fixed seed gives the same draws on each run. Start draws for the choice of the car and for
    // the chance of a defect, so without it a result could differ from run to run.
    os::srand(3);
    ASSERT_EQ(Start(event), 2);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), 12);
    EXPECT_EQ(event.mSourceVehicleId, car->GetID());
    // The chosen source leaves the free list as long as the event runs, so the same set cannot be
    // staged twice at once. It is put back when the event ends, whether that was a success or a
    // failure.
    EXPECT_TRUE(event.GetFreeVehicles().empty());
    // The event works on a copy and leaves the source hidden. Copies are named by an underscore,
    // the source's name and an ending for their kind: "_ccar1accident" for a vehicle,
    // "_ccars1copy" for a person, and "debris" as the ending for an object.
    auto* copy = Actor::AsVehicle(scene->FindVehicle(event.mAccidentVehicleId));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TrafficNarrow(copy->GetName()), "_ccar1accident");
    EXPECT_TRUE(copy->mAccident) << "the accident's own car";
    EXPECT_FALSE(car->mAccident) << "the hidden source stays as it was";
    EPerson* victim = copy->GetEnclosedPerson();
    ASSERT_NE(victim, nullptr);
    // The comparison accepts the injured state and the states ranked above it, so the test does
    // not depend on how badly the victim was hurt.
    EXPECT_GE(victim->mLifeState, EPerson::kInjured);
    EXPECT_EQ(victim->mSavedInts[0], 12);
    ASSERT_TRUE(Has(u"_CCARD1accident"));
    EXPECT_FALSE(Actor::AsVehicle(Named(u"_CCARD1accident"))->mAccident) << "a further car of the set";
    auto* personCopy = Actor::AsPerson(Named(u"_ccars1copy"));
    ASSERT_NE(personCopy, nullptr);
    EXPECT_EQ(personCopy->mSavedInts[0], 12);
    EXPECT_FALSE(Has(u"_ccard1_boxdebris")) << "another suffix";
    EXPECT_FALSE(Has(u"_ccard2debris"));
    EXPECT_FALSE(Has(u"_ccarp1copy")) << "ccarp objects stay hidden";
    EXPECT_TRUE(hidden->mHidden);
    EXPECT_EQ(freeplay.GetMarkerCount(), 0) << "markers wait until they are enabled";
    (void)debris;
}

TEST_F(TrafficTest, TheSetsCopiesLeaveTheirMarkersAndDrawTheDefectChance) {
    EFreeplay freeplay;
    // The flag has to be set before Start, because the copies leave their markers while the set is
    // being staged. With the flag off the same start leaves none.
    freeplay.mMarkersEnabled = true;
    Car(u"ccar7");
    Car(u"ccard7");
    Object(u"ccars7");
    EFPEventCarAccident event;
    Open(event);
    event.Prepare();
    // srand(1): the first draw (41) goes to the pick, the second (18467 % 100 = 67) is not
    // below 25.
    os::srand(1);
    // The result depends on the number and order of the draws. A further draw placed before the
    // defect test would hand it another value and could turn mDefective around without any change
    // in the chance itself.
    ASSERT_EQ(Start(event), 2);
    // There are two markers for three copies: the accident's own car gets none at the start. Its
    // marker appears only if the event fails and the wreck is left behind.
    ASSERT_EQ(freeplay.GetMarkerCount(), 2);
    EXPECT_EQ(freeplay.mMarkers[0]->GetTypeId(), 3) << "a wreck marker for the second car";
    EXPECT_EQ(freeplay.mMarkers[1]->GetTypeId(), 2) << "debris is deleted";
    auto* second = Actor::AsVehicle(Named(u"_ccard7accident"));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->mDefective);
}

TEST_F(TrafficTest, ACarWithNobodyInsideIsUsedAfterTheMessage) {
    EFreeplay freeplay;
    Car(u"ccar3", -5000.0f, false);
    EFPEventCarAccident event;
    Open(event);
    event.Prepare();
    // An empty car stays a candidate and Start goes through with it, so code that handles the copy
    // must be ready for a car without an enclosed person.
    EXPECT_EQ(event.GetFreeVehicles().size(), 1u);
    EXPECT_EQ(Start(event), 2);
}

TEST_F(TrafficTest, ACandidateNearSomebodyOnScreenOrOnABlockedSpotIsNotChosen) {
    struct Case {
        const char* what;
        float x;
        int blocker; // 0 none, 1 a person in the square, 2 a vehicle colliding, 3 a locked object,
                     // 4 an object with flag 0x800, 5 a plain object, 6 a unit on the pose
        int expected;
    };
    const Case cases[] = {
        {"free", -5000, 0, 2},
        {"on screen", 1000, 0, 0},
        {"somebody near", -5000, 1, 0},
        {"a car on the spot", -5000, 2, 0},
        {"a locked object", -5000, 3, 0},
        {"a blocking flag", -5000, 4, 0},
        {"a plain object", -5000, 5, 2},
        {"a unit on the pose", -5000, 6, 0},
    };
    // Each round builds its own scene. The old actors go first, then the boxes and the owners
    // list, since both hold plain pointers to those actors and would otherwise report objects that
    // no longer exist.
    for (const Case& c : cases) {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.First())
            scene->RemoveActor(n->GetValue());
        shapes.clear();
        obstacles.owners.clear();
        EFreeplay freeplay;
        EVehicle* car = Car(u"ccar1", c.x);
        EFPEventCarAccident event;
        Open(event);
        event.Prepare();
        // Walker and post stand at the car's place in each case, but they count only when they are
        // put into owners or given a box. The "free" case therefore has the same actors as the
        // blocked ones and differs in the answers alone.
        EPerson* walker = Person(u"walker");
        EObject* object = Object(u"post");
        // Cases 3 to 5 use the same object in three states: locked, with flag 0x800, and plain.
        // Only the plain one lets the car be chosen, which shows that an object on the spot is no
        // obstacle by itself while a vehicle is.
        switch (c.blocker) {
            case 1: obstacles.owners = {walker}; break;
            case 2: Collide(Car(u"other", -5000.0f, false)); break;
            case 3:
                object->mLocked = 1;
                Collide(object);
                break;
            case 4:
                object->AddFlags(0x800);
                Collide(object);
                break;
            case 5: Collide(object); break;
            default: break;
        }
        // Enabled commands make the walker a unit. This case has to get past the first check and
        // fail at the second, so the callback counts: the first query for the car reports nobody,
        // the later ones report the walker's box. Queries for other actors return before the
        // counter so that they cannot shift it. The lambda is mutable because it changes its own
        // copy of calls.
        if (c.blocker == 6) {
            walker->mCommandsEnabled = true;
            Collide(walker);
            // The spot test sees nobody; the pose test then meets the unit.
            router.collisions = [this, car, calls = 0](Actor* o, const VisVector_cl&, const VisMatrix3x3_cl&,
                                                       ECollisionSet& out) mutable {
                if (o != car) return;
                if (++calls >= 2)
                    for (auto& s : shapes) out.insert(s.get());
            };
        }
        // Position, blocker and result belong together: a car at x = 1000 stands before the camera
        // and is refused although nothing else is in its way, while x = -5000 is refused only if a
        // blocker is there.
        EXPECT_EQ(Start(event), c.expected) << c.what;
        // A refusal is not final. The candidate stays in the free list and can be chosen by a
        // later Start once the spot is clear; only a chosen car leaves the list.
        EXPECT_EQ(event.GetFreeVehicles().size(), c.expected ? 0u : 1u) << c.what << ": stays free";
        EXPECT_TRUE(car->mHidden) << c.what;
        // The counting callback holds a pointer to this round's car, which the next round removes.
        // The usual callback is put back at the end of each round, even where it was never
        // replaced.
        router.collisions = [this](Actor* o, const VisVector_cl&, const VisMatrix3x3_cl&,
                                   ECollisionSet& out) {
            for (auto& shape : shapes)
                if (shape->GetOwner() != o) out.insert(shape.get());
        };
    }
    // The square is SafetyRadius around the car.
    const bool asked =
        std::any_of(obstacles.squares.begin(), obstacles.squares.end(), [](const auto& square) {
            // The car stands at (-5000, 100) and the default radius is 600, so the corners are
            // -5000 - 600 = -5600 and 100 - 600 = -500 on one side, -4400 and 700 on the other.
            // The floats are compared exactly, which is fine for whole numbers of this size. The
            // squares of all cases are in the list, so one match is enough.
            return square.first.x == -5600.0f && square.first.y == -500.0f && square.second.x == -4400.0f &&
                   square.second.y == 700.0f;
        });
    EXPECT_TRUE(asked);
}

TEST_F(TrafficTest, TheSafetyRadiusIsReadInMetres) {
    EFPEventCarAccident event;
    BLXmlDocument doc;
    const std::string xml =
        R"(<EFPEventCarAccident><Enabled value="1"/><SafetyRadius value="10"/><LifeDrain value="3.5"/></EFPEventCarAccident>)";
    ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
    // The value in the file is multiplied by 50 on reading: 10 metres become 500 units. LifeDrain
    // is taken as it stands.
    event.LoadParameters(doc.RootElement(), true);
    EXPECT_FLOAT_EQ(event.mSafetyRadius, 500.0f);
    EXPECT_FLOAT_EQ(event.mLifeDrain, 3.5f);
    EFPEventCarAccident defaults;
    BLXmlDocument empty;
    const std::string none = "<EFPEventCarAccident/>";
    ASSERT_TRUE(empty.Parse(none.data(), none.size()));
    defaults.LoadParameters(empty.RootElement(), true);
    // A missing element must leave the member alone. If the factor were applied to the default as
    // well, 600 units would turn into 30000.
    EXPECT_FLOAT_EQ(defaults.mSafetyRadius, 600.0f) << "the default is in units already";
}

TEST_F(TrafficTest, ASunkenCarTurnsItsDivingAreaUntilACraneLiftsIt) {
    EFreeplay freeplay;
    // A car that every placement finds in water.
    struct WetCar : EVehicle {
        WetCar() : EVehicle(false) {}
        // The argument is ignored on purpose. The test scene has no water, so a placement that
        // works out "dry" would otherwise clear the flag again before the event looks at it.
        void SetInWater(bool) override { mInWater = true; }
    };
    auto* car = static_cast<EVehicle*>(scene->AddActor(new WetCar(), false));
    car->mName = u"ccar5";
    car->mPosition = VisVector_cl(-5000, 100, 0, 1);
    // The flag is set before Prepare, so the car already counts as sunken when the set is
    // collected.
    car->SetInWater(true);
    EObject* bubbles = Object(u"ccar_particle5");
    auto proto = std::make_unique<EPrototypePerson>(
        BLWString(u""), BLWString(u"Bubbles"), BLWString(u"mod:Prototypes/bubbles.q4p"), EPrototype::New{});
    proto->mIsParticle = true;
    // The object keeps a plain pointer to a prototype that this test body owns. The link is cut
    // again at the end of the test.
    bubbles->mPrototype = proto.get();
    EVirtualObject* diving = Area(u"ccar_diver5");
    EFPEventCarAccident event;
    Open(event);
    event.Prepare();
    // Prepare opens the diving area to normal traffic; only a started accident with a sunken car
    // turns it into "Diver", whose car value is 0 in the terrain file. Seeing both states shows
    // that the change belongs to Start.
    EXPECT_EQ(diving->mTerrainType.GetName(), BLString("Freely accessible"));
    ASSERT_EQ(Start(event), 2);
    EXPECT_EQ(diving->mTerrainType.GetName(), BLString("Diver"));
    ASSERT_TRUE(freeplay.HasObserver(40));
    auto* observer = static_cast<EFPObserverCarAccident*>(freeplay.GetObserver(0));
    // The observer's mCarId holds the id of the particle object, not that of a vehicle, and
    // mRoadBlockId holds the diving area's id. The distance test below is measured from that
    // particle object.
    EXPECT_EQ(observer->mCarId, bubbles->GetID());
    EXPECT_EQ(observer->mRoadBlockId, diving->GetID());

    // A lift far away, or by a crane of another type, changes nothing.
    EVehicle* crane = Car(u"crane", -5000.0f, false);
    EObject* load = Object(u"load", -5000.0f);
    EActionInfo info;
    info.Owner = crane;
    // The finished action names the crane as Owner and the lifted object's id in Data0. The load
    // here is neither the car nor the bubbles, so what relates it to the accident is its distance.
    info.Data0.SetInt(load->GetID());
    load->mPosition = VisVector_cl(bubbles->mPosition.x + 200.0f, bubbles->mPosition.y, 0, 1);
    observer->OnActionFinished("EActionLiftWithCrane", &info);
    EXPECT_FALSE(observer->mFinished) << "exactly 200 units is too far";
    // The distance is now 0, so the first condition holds and the crane's type alone decides. This
    // car has no prototype and therefore not the type that is asked for.
    load->mPosition = bubbles->mPosition;
    observer->OnActionFinished("EActionLiftWithCrane", &info);
    EXPECT_FALSE(observer->mFinished) << "the crane's vehicle type is not 1";
    // proto is destroyed when this body ends, while the object lives on in the scene until the
    // fixture is torn down. Clearing the pointer keeps that teardown from reading a destroyed
    // prototype.
    bubbles->mPrototype = nullptr;
}

TEST_F(TrafficTest, TheNoWaterVariantLeavesWetSetsToTheOthers) {
    EFreeplay freeplay;
    EVehicle* wet = Car(u"ccar1");
    // The flag is set by hand on an ordinary car. Prepare has to read it while it collects the
    // sets, which is why the variant ends up with an empty free list and Start returns 0.
    wet->mInWater = true;
    EFPCarAccidentNoWater dry;
    Open(dry);
    dry.Prepare();
    EXPECT_TRUE(dry.GetFreeVehicles().empty());
    EXPECT_EQ(dry.mVariant, 1);
    EXPECT_EQ(Start(dry), 0);
    EXPECT_TRUE(wet->mHidden) << "shown for the test and hidden again";
    EFPEventMassCarambolage mass;
    Open(mass);
    mass.Prepare();
    // The same car that the dry variant passed over is a candidate here. Each event keeps its own
    // free list, and being refused by one leaves no trace that stops another.
    EXPECT_EQ(mass.GetFreeVehicles().size(), 1u);
    EXPECT_EQ(mass.mVariant, 0);
    EXPECT_EQ(TrafficNarrow(mass.GetDisplayName()), "ID_FREEPLAY_EVENT_MASS_CARAMBOLAGE");
    EXPECT_EQ(TrafficNarrow(dry.GetDisplayName()), "ID_FREEPLAY_EVENT_CAR_ACCIDENT_NO_WATER");
    freeplay.mParameters.mScores[1] = 0;
    // Each score gets a different value, i + 100, so a lookup that takes the row of another event
    // returns another number. With equal scores the two comparisons below could not tell the
    // classes apart.
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i) freeplay.mParameters.mScores[i] = i + 100;
    EXPECT_EQ(mass.GetScore(), freeplay.GetEventScore(BLWString(u"EFPEventMassCarambolage")));
    EXPECT_NE(mass.GetScore(), freeplay.GetEventScore(BLWString(u"EFPEventCarAccident")));
}

TEST_F(TrafficTest, AnAccidentEndsOnceTheWreckIsGoneAndNobodyIsHurtAndItsSetServesAgain) {
    EFreeplay freeplay;
    // The guided start has two effects to follow: the supervisor's message is held back while it
    // lasts, and the end of the event clears the flag. The message itself is kept in the event and
    // is returned again afterwards.
    freeplay.mGuidedStart = true;
    EVehicle* car = Car(u"ccar1");
    EFPEventCarAccident event;
    Open(event);
    event.mSupervisorStart = u"ID_SUPERV_X";
    event.Prepare();
    EXPECT_TRUE(event.GetSupervisorStart().IsEmpty()) << "a guided start keeps the message back";
    ASSERT_EQ(Start(event), 2);
    auto* copy = Actor::AsVehicle(scene->FindVehicle(event.mAccidentVehicleId));
    ASSERT_NE(copy, nullptr);
    EPerson* hurt = Person(u"hurt");
    hurt->mLifeState = EPerson::kInjured;
    // The sequence number in mSavedInts[0] is what ties a person to the event. This person was
    // never part of the set, yet the tag alone is enough to keep the event running while he is
    // injured.
    hurt->mSavedInts[0] = event.GetSequenceNumber();
    // The id is noted now because the person is looked up again by id when he is removed later.
    const int32_t hurtId = hurt->GetID();
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "the wreck is still there";
    scene->RemoveActor(copy);
    if (EPerson* victim = Actor::AsPerson(scene->FindPerson(event.mAccidentVehicleId)))
        scene->RemoveActor(victim);
    // The victim is an actor of his own and does not disappear with the wreck. He carries the
    // event's tag as well, so he has to go before the single remaining person can be tested. The
    // loop breaks right after the removal, since the node it stands on is no longer valid.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (n->GetValue()->GetName() == u"_ccar1_driverenclosedperson") {
            scene->RemoveActor(n->GetValue());
            break;
        }
    // Both conditions are checked separately: first the wreck was there, now it is gone but
    // somebody is hurt. Only when neither holds does Update finish the event as a success.
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "a tagged person is still hurt";
    scene->RemoveActor(scene->FindPerson(hurtId));
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    // Both ids return to -1, the value for no vehicle, and the source is free again. A second
    // Start can then stage the same set, since the source itself was never altered.
    EXPECT_EQ(event.mAccidentVehicleId, -1);
    EXPECT_EQ(event.mSourceVehicleId, -1);
    ASSERT_EQ(event.GetFreeVehicles().size(), 1u);
    EXPECT_EQ(event.GetFreeVehicles()[0], car->GetID());
    EXPECT_FALSE(freeplay.mGuidedStart);
    EXPECT_EQ(TrafficNarrow(event.GetSupervisorStart()), "ID_SUPERV_X");
}

TEST_F(TrafficTest, ADeadVictimFailsTheAccidentAfterTheCountdownAndLeavesTheWreckMarked) {
    EFreeplay freeplay;
    freeplay.mMarkersEnabled = true;
    Car(u"ccar1");
    EFPEventCarAccident event;
    Open(event);
    event.Prepare();
    ASSERT_EQ(Start(event), 2);
    auto* copy = Actor::AsVehicle(scene->FindVehicle(event.mAccidentVehicleId));
    ASSERT_NE(copy, nullptr);
    copy->GetEnclosedPerson()->mLifeState = EPerson::kDead;
    event.Update();
    // The death does not end the event at once. The first Update that sees it sets the countdown
    // to nine tenths of the cleanup's shortest wait, so the failure is settled before the earliest
    // cleanup is due.
    EXPECT_FLOAT_EQ(event.mDeathCountdown, 0.9f * freeplay.mCleanup.mWaitMin);
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    // Setting the countdown to zero spares the test the waiting time; the next Update then takes
    // the path of a countdown that has run out.
    event.mDeathCountdown = 0.0f;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    // The copy's own marker and the one for the carrier of the tagged victim (the copy).
    ASSERT_EQ(freeplay.GetMarkerCount(), 1);
    EXPECT_EQ(freeplay.mMarkers[0]->GetTypeId(), 3);
    // A failed accident gives its source back just like a solved one, so a lost victim does not
    // use up the set.
    EXPECT_EQ(event.GetFreeVehicles().size(), 1u);
}

// Whatever takes the accident's car away (a crane's lift, a tow truck, a wheel loader, a
// pull) frees its trapped victim beside it, where a paramedic can reach and treat him; one
// lying in view is left where he lies.
TEST_F(TrafficTest, AVictimFreedFromTheAccidentsCarIsLetOutBesideIt) {
    using Hook = void (EMission::*)(EPerson*);
    // All four hooks are called through member pointers on the same EFreeplay, so each way of
    // taking the car is held to the same checks. A further way to free a victim needs only another
    // row here.
    const std::pair<const char*, Hook> hooks[] = {{"crane", &EMission::OnEnclosedPersonFreed},
                                                  {"tow truck", &EMission::OnEnclosedPersonPickedUp},
                                                  {"wheel loader", &EMission::OnEnclosedPersonLoaded},
                                                  {"pull", &EMission::OnEnclosedPersonPulled}};
    for (const auto& [what, hook] : hooks) {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.First())
            scene->RemoveActor(n->GetValue());
        EFreeplay freeplay;
        ASSERT_EQ(GetRunningMission(), &freeplay);
        EVehicle* car = Car(u"ccar1", -5000.0f);
        // The map hides the trapped driver in his car, parked off the map.
        Actor::AsPerson(Named(u"ccar1_driver"))->Hide();
        EFPEventCarAccident event;
        Open(event);
        event.Prepare();
        ASSERT_EQ(Start(event), 2) << what;
        auto* copy = Actor::AsVehicle(scene->FindVehicle(event.mAccidentVehicleId));
        ASSERT_NE(copy, nullptr);
        EPerson* victim = copy->GetEnclosedPerson();
        ASSERT_NE(victim, nullptr);
        ASSERT_TRUE(victim->mHidden) << "trapped inside";
        (freeplay.*hook)(victim);
        EXPECT_FALSE(victim->mHidden) << what;
        // The distance is measured from mPositionBeforeHide, because hiding moves an actor off the
        // map and the source car is hidden. Its present position would give a meaningless
        // distance.
        const float dx = victim->mPosition.x - car->mPositionBeforeHide.x;
        const float dy = victim->mPosition.y - car->mPositionBeforeHide.y;
        EXPECT_LT(std::sqrt(dx * dx + dy * dy), 600.0f) << what << ": beside the car, not off the map";
        // Both links must be cut. If either id stayed behind, the person would be visible beside
        // the car while still counting as carried by something.
        EXPECT_EQ(victim->mTransportVehicleId, -1) << what;
        EXPECT_EQ(victim->mHolderId, -1) << what;
        EXPECT_GE(victim->mLifeState, EPerson::kInjured);

        // A person lying in view under a load stays where he lies.
        EPerson* lying = Person(u"under_the_tree", 300.0f);
        (freeplay.*hook)(lying);
        EXPECT_FLOAT_EQ(lying->mPosition.x, 300.0f) << what;
    }
}

TEST_F(TrafficTest, TheAccidentsSavedFormRoundTripsAndOldFormsKeepTheRest) {
    EFPEventCarAccident event;
    // Each value differs from what a new event holds (-1, 0 and 600 among them), so a field that
    // is skipped on loading shows up in the comparison of the bytes.
    event.mAccidentVehicleId = 41;
    event.mVariant = 1;
    event.mSourceVehicleId = 40;
    event.mSafetyRadius = 750.0f;
    event.mLifeDrain = 4.5f;
    const std::vector<uint8_t> bytes = Bytes(event);
    EFPEventCarAccident copy;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return copy.SerializeFrom(a); }));
    EXPECT_EQ(Bytes(copy), bytes);
    EXPECT_EQ(copy.mSourceVehicleId, 40);

    // Before version 276 only the car and the variant flag were written.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 12);
    EFPEventCarAccident older;
    // The value 123 is neither the default nor the saved 750. Finding it unchanged proves that
    // loading an old form leaves the newer fields alone and does not reset them.
    older.mSafetyRadius = 123.0f;
    ASSERT_TRUE(MissionTest::Load(
        old, [&](EArchive& a) { return older.SerializeFrom(a); }, 275));
    EXPECT_EQ(older.mAccidentVehicleId, 41);
    EXPECT_FLOAT_EQ(older.mSafetyRadius, 123.0f);

    // Cut short: false, and nothing changes.
    EFPEventCarAccident cut;
    // The cut falls into the last field, while the accident car's id at the front is still
    // complete. That id must stay -1 all the same: the loader has to read everything first and
    // assign only when all of it was there.
    std::vector<uint8_t> shortened(bytes.begin(), bytes.end() - 3);
    EXPECT_FALSE(LoadWith(shortened, [&](EArchive& a) { return cut.SerializeFrom(a); }));
    EXPECT_EQ(cut.mAccidentVehicleId, -1);
    EXPECT_FLOAT_EQ(cut.mSafetyRadius, 600.0f);
}

TEST_F(TrafficTest, TheAccidentClassesReplaceTheirStubs) {
    for (const char16_t* name :
         {u"EFPEventCarAccident", u"EFPCarAccidentNoWater", u"EFPEventMassCarambolage"}) {
        // The classes are looked up by row name, as the game does it, and not built directly. All
        // three share the base that the cast asks for, so the class name is checked as well to
        // make sure that a row does not create one of its siblings.
        std::unique_ptr<EFPEvent> event(fpevents::Create(fpevents::FindRow(name)));
        ASSERT_TRUE(event);
        EXPECT_NE(dynamic_cast<EFPEventCarAccident*>(event.get()), nullptr) << TrafficNarrow(BLWString(name));
        EXPECT_EQ(event->GetClassName(), BLWString(name));
    }
}

// --- Traffic lights and the junction observers ---------------------------------------------

TEST(FPTraffic, TheGroupCodeRunsFromTheNinthCharacterToAnUnderscoreWithinThree) {
    // "traffic_" has eight characters, so the code starts at index 8. In "traffic_12_1_5" the
    // underscore is the third character from there and the code is "12"; in "traffic_123_1" it is
    // the fourth and the result is empty. A code thus has one or two characters, and a name
    // without a closing underscore, like "traffic_7", has none.
    struct Case {
        const char16_t* name;
        const char16_t* code;
    };
    const Case cases[] = {
        {u"traffic_1_2_10", u"1"}, {u"Traffic_12_1_5", u"12"}, {u"traffic_123_1", u""},
        {u"traffic_1234_1", u""},  {u"traffic_", u""},         {u"traffic_7", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fptraffic::GroupCode(BLWString(c.name)), std::u16string(c.code))
            << TrafficNarrow(BLWString(c.name));
}

class FPTrafficLightTest : public TrafficTest {
public:
    // The group number is a field of its own and is not filled in by giving the object a name, so
    // a test must keep both in step: a light "traffic_4_..." goes with group 4. At x = 300 the
    // light stands in front of the camera.
    EObject* Light(const char16_t* name, int32_t group) {
        EObject* light = Object(name, 300.0f);
        light->mTrafficGroup = group;
        return light;
    }
    // The trigger has a name but no polygon. Matching it to a light needs the name only; the
    // collision test adds the points itself.
    ETrigger* Trigger(const char16_t* name) {
        ETrigger* trigger = scene->CreateTrigger();
        trigger->SetName(BLWString(name));
        return trigger;
    }
};

TEST_F(FPTrafficLightTest, ALightWithoutAnIntactTriggerIsNeverBroken) {
    EFreeplay freeplay;
    EFPEventTrafficLightFailure event;
    Open(event);
    EXPECT_EQ(Start(event), 0) << "no lights";
    Light(u"traffic_4_1_10", 4);
    EXPECT_EQ(Start(event), 0) << "no trigger of the light's code";
    ETrigger* trigger = Trigger(u"TRAFFIC4");
    // mReserved is the mark of a failure in progress at this junction. With its only trigger
    // marked, the light is no candidate and no observer is created.
    trigger->mReserved = true;
    EXPECT_EQ(Start(event), 0) << "the trigger carries the failure mark";
    EXPECT_FALSE(freeplay.HasObserver(3));
    EXPECT_FALSE(event.IsRunning());
}

TEST_F(FPTrafficLightTest, ABrokenLightMarksItsTriggerAndControllerAndIsRepairedInTenSeconds) {
    EFreeplay freeplay;
    freeplay.RegisterEvents();
    // The event is the one that the running game owns, not a local object. The observer is not
    // handed the event, and its repair has to end this one for the checks at the end to hold.
    auto* event = static_cast<EFPEventTrafficLightFailure*>(
        freeplay.GetEventMember(EFPEventSlot::EFPEventTrafficLightFailure));
    ASSERT_NE(dynamic_cast<EFPEventTrafficLightFailure*>(event), nullptr);
    Open(*event);
    event->mDisableTriggerAfterExplodeTime = 7.0f;
    EObject* light = Light(u"traffic_4_1_10", 4);
    EObject* other = Light(u"traffic_4_2_10", 4);
    ETrigger* trigger = Trigger(u"traffic4");
    // The controller is found by the group code after the underscore, with upper and lower case
    // treated alike. Flag 4 is set on "TrafficObj_4" for the length of the failure and must not
    // appear on the object with code 5.
    EObject* controller = Object(u"TrafficObj_4");
    EObject* stranger = Object(u"trafficobj_5");
    VisVector_cl at(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    ASSERT_EQ(event->Start(at, focus, false), 2);
    EXPECT_TRUE(event->IsRunning());
    EXPECT_TRUE(trigger->mReserved);
    EXPECT_NE(controller->mObjectFlags & 4u, 0u);
    EXPECT_EQ(stranger->mObjectFlags & 4u, 0u);
    ASSERT_TRUE(freeplay.HasObserver(3));
    auto* observer = static_cast<EFPObserverTrafficLight*>(freeplay.GetObserver(0));
    // The time set on the event is handed to the observer as its crash countdown, which limits how
    // long cars run into each other at the junction.
    EXPECT_FLOAT_EQ(observer->mCrashCountdown, 7.0f);
    EXPECT_EQ(observer->mTriggerId, trigger->GetID());
    EXPECT_EQ(observer->mNumber, -1);
    EXPECT_EQ(Start(*event), 0) << "the light's trigger is marked now";

    // Using the controller or a light of the group takes 10 s; others keep their time.
    for (auto [object, expected] :
         {std::pair{(EGenericObject*)controller, 10.0f}, std::pair{(EGenericObject*)other, 10.0f},
          std::pair{(EGenericObject*)stranger, 3.0f}}) {
        // Data2 points to the duration of the action that is about to start, and the observer
        // changes it in place. An object that is not its concern must leave the 3 seconds as they
        // are. The casts in the list give all pairs one type, which the braced list needs.
        float duration = 3.0f;
        EActionInfo info;
        info.Data0.SetInt(object->GetID());
        info.Data2.SetPointer(&duration);
        observer->OnActionStarting("EActionUse", &info);
        EXPECT_FLOAT_EQ(duration, expected) << TrafficNarrow(object->GetName());
    }
    observer->OnObjectUsed(nullptr, stranger);
    EXPECT_FALSE(observer->mFinished);
    // Using the controller does the whole repair in one call: the trigger is switched off, flag 4
    // is cleared and the event ends as a success. Update then returns 1, which tells the owner
    // that the observer is done; 0 would keep it.
    observer->OnObjectUsed(nullptr, controller);
    EXPECT_TRUE(observer->mFinished);
    EXPECT_FALSE(trigger->mActive);
    EXPECT_EQ(controller->mObjectFlags & 4u, 0u);
    EXPECT_FALSE(event->IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_EQ(observer->Update(), 1);
    (void)light;
}

TEST_F(FPTrafficLightTest, TheFirstCarIntoACarExplodesAndTheJunctionCalmsDownAfterTheCountdown) {
    EFreeplay freeplay;
    ETrigger* trigger = Trigger(u"traffic3");
    for (const VisVector_cl& p : {VisVector_cl(0, 0, 0), VisVector_cl(1000, 0, 0),
                                  VisVector_cl(1000, 1000, 0), VisVector_cl(0, 1000, 0)})
        trigger->mPolygon.AddPoint(p, false);
    // UpdateShape has to follow the last point, since the trigger's test for what is inside works
    // on the shape made from the polygon, here a square from 0 to 1000.
    trigger->UpdateShape();
    // A car counts in the junction only if it is found there and is under way. The lambda
    // therefore sets its position and bounds, enters it into the grid, and gives it a move action.
    // The bounds come before the grid entry so that the car is filed where it stands.
    auto moving = [&](const char16_t* name, float x) {
        EVehicle* car = Car(name, x, false);
        car->mPosition = VisVector_cl(x, 500, 0, 1);
        car->ResetBoundingBox();
        car->ExtendBoundingBox(VisVector_cl(x - 100, 400, 0), VisVector_cl(x + 100, 600, 150));
        car->SetBoundingSphere(VisVector_cl(x, 500, 75), 150, 140, 150);
        scene->GetGrid().AddActor(car);
        car->PushActionMoveToCoords(0, x + 300, 500, 0);
        return car;
    };
    EVehicle* first = moving(u"first", 300);
    ASSERT_TRUE(first->HasActions());
    EVehicle* parked = Car(u"parked", 2000, false);
    // The box makes any collision query by another actor meet the parked car, whatever the
    // distance. That is how the first car runs into something on the next Update although the two
    // stand 1700 units apart.
    Collide(parked);
    EObject* light = Light(u"traffic_3_1_10", 3);
    // This observer is local and unknown to the game, so its time passes only through the Update
    // calls made here. It is given event number 5 and a countdown of 2 seconds.
    EFPObserverTrafficLight observer(light, trigger, 5, 2.0f);
    // The mover's place decides, not that of the car it meets. Swapping the two arguments turns
    // the answer from 1 to 0, because the parked car at x = 2000 lies outside the square.
    EXPECT_EQ(observer.OnMoveCollision(first, parked, 0), 1) << "inside the junction nobody gives way";
    EXPECT_EQ(observer.OnMoveCollision(parked, first, 0), 0) << "the parked car stands outside";
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(observer.mCrashed);
    EXPECT_EQ(first->mSavedInts[0], 5) << "the car that ran into another is the event's";
    for (int i = 0; i < 41; ++i) observer.Update(); // 2 s at 20 steps, and the rounding
    EXPECT_LE(observer.mCrashCountdown, 0.0f);
    // The second car arrives when the countdown is over. It collides like the first one, but it is
    // not tagged and the collision handler answers 0, so cars give way to each other again.
    EVehicle* second = moving(u"second", 700);
    observer.Update();
    EXPECT_EQ(second->mSavedInts[0], -1) << "the countdown has run out";
    EXPECT_EQ(observer.OnMoveCollision(second, parked, 0), 0);
}

TEST_F(FPTrafficLightTest, AJunctionObserverEndsWhenItsLightTriggerOrEventIsGone) {
    EFreeplay freeplay;
    freeplay.RegisterEvents();
    EObject* light = Light(u"traffic_2_1_10", 2);
    ETrigger* trigger = Trigger(u"traffic2");
    // Light and trigger are kept as ids and looked up again on each Update, so the observer
    // notices when one of them has left the scene and does not touch a deleted object.
    EFPObserverTrafficLight lightObserver(light, trigger, 3, 5.0f);
    EXPECT_EQ(lightObserver.Update(), 0);
    // Both observers get the same light and trigger. The one for the black-out also asks whether
    // its event is running, and as none was started it finishes on the first Update.
    EFPObserverBlackout blackout(light, trigger, 3);
    EXPECT_EQ(blackout.Update(), 1) << "the black-out event does not run";
    EXPECT_TRUE(blackout.mFinished);
    // A crashed junction stops causing crashes once the countdown ran out.
    lightObserver.mCrashed = true;
    lightObserver.mCrashCountdown = 0.0f;
    EXPECT_EQ(lightObserver.OnMoveCollision(Car(u"mover", 0, false), Car(u"hit", 0, false), 0), 0);
    scene->RemoveActor(trigger);
    EXPECT_EQ(lightObserver.Update(), 1);
}

TEST_F(FPTrafficLightTest, ATrappedCarMayNotBeExtinguishedUntilTheTreeIsLifted) {
    EFreeplay freeplay;
    EVehicle* car = Car(u"trapped", 0, false);
    EObject* tree = Object(u"tree");
    EFPObserverTumbledTree observer(car, tree);
    // The ban covers one command on one target: other commands on the car and the same command on
    // the tree are allowed. It ends with the lift, as the same question asked afterwards shows.
    EXPECT_FALSE(observer.MayRunCommand("Extinguish", nullptr, car));
    EXPECT_TRUE(observer.MayRunCommand("Extinguish", nullptr, tree));
    EXPECT_TRUE(observer.MayRunCommand("Cut", nullptr, car));
    EXPECT_EQ(observer.Update(), 0);
    EActionInfo info;
    // Data0 names the lifted object. Lifting the car is not what frees it, so the first call with
    // the car's id must change nothing and only the tree's id counts.
    info.Data0.SetInt(car->GetID());
    observer.OnActionFinished("EActionLiftWithCrane", &info);
    EXPECT_FALSE(observer.mLifted) << "another object was lifted";
    info.Data0.SetInt(tree->GetID());
    observer.OnActionFinished("EActionLiftWithCrane", &info);
    EXPECT_TRUE(observer.mLifted);
    EXPECT_TRUE(observer.mFreed);
    // The car gets flags 2048, 128 and 16 together when it is freed. The two ways out, by a lift
    // and by the tree disappearing, have to leave the same three set, or the car would stay partly
    // locked.
    EXPECT_EQ(car->mObjectFlags & (2048u | 128u | 16u), 2048u | 128u | 16u);
    EXPECT_TRUE(observer.MayRunCommand("Extinguish", nullptr, car));
    EXPECT_EQ(observer.Update(), 1);

    // A tree that vanishes without a lift gives the car its flags back too.
    EVehicle* other = Car(u"other", 0, false);
    EObject* second = Object(u"second");
    EFPObserverTumbledTree gone(other, second);
    scene->RemoveActor(second);
    EXPECT_EQ(gone.Update(), 1);
    EXPECT_EQ(other->mObjectFlags & (2048u | 128u | 16u), 2048u | 128u | 16u);
}

TEST_F(FPTrafficLightTest, TheObserversSavedFormsRoundTripAndRefuseCutForms) {
    // The observers are built without objects and their ids are set by hand. Saving must not need
    // the objects, since the form holds ids and not pointers.
    EFPObserverTrafficLight light(nullptr, nullptr, 9, 2.5f);
    light.mTriggerId = 12;
    light.mCrashed = true;
    EFPObserverBlackout blackout(nullptr, nullptr, 4);
    blackout.mTriggerId = 13;
    EFPObserverCarAccident accident(5, 6, 7);
    accident.mFinished = true;
    EFPObserverTumbledTree tree(nullptr, nullptr);
    tree.mVehicleId = 8;
    tree.mLifted = true;
    // Creating an observer by its type id needs the classes to be registered first. Loading a
    // saved game depends on the same step.
    fpobservers::RegisterTrafficObservers();
    for (EFPObserver* observer : std::initializer_list<EFPObserver*>{&light, &blackout, &accident, &tree}) {
        const std::vector<uint8_t> bytes = Bytes(*observer);
        std::unique_ptr<EFPObserver> copy(fpobservers::Create(observer->GetTypeId()));
        ASSERT_NE(copy, nullptr) << observer->GetTypeId();
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return copy->SerializeFrom(a); }));
        EXPECT_EQ(Bytes(*copy), bytes) << observer->GetTypeId();
        std::unique_ptr<EFPObserver> cut(fpobservers::Create(observer->GetTypeId()));
        // The state of a new observer is taken before the attempt, so that it can be compared with
        // the state after a load that broke off at the last byte.
        const std::vector<uint8_t> before = Bytes(*cut);
        std::vector<uint8_t> shortened(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(LoadWith(shortened, [&](EArchive& a) { return cut->SerializeFrom(a); }));
        std::vector<uint8_t> after = Bytes(*cut);
        // The base's fields are read first; the class's own stay as they were.
        EXPECT_EQ(std::vector<uint8_t>(after.begin() + 8, after.end()),
                  std::vector<uint8_t>(before.begin() + 8, before.end()))
            << observer->GetTypeId();
    }
}

TEST_F(FPTrafficLightTest, WithoutARailwayTheCrossingFailureNeverStarts) {
    EFreeplay freeplay;
    EFPEventRailwayCrossingFailure event;
    // The scene holds no train, hence no crossing that could fail. Start must return 0 and must
    // not leave the event marked as running.
    EXPECT_EQ(Start(event), 0);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(TrafficNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_DEFECTIVERAILWAYGATE");
}

// --- The railway ----------------------------------------------------------------------------

class FPTrainTest : public TrafficTest {
public:
    // A railway "x" with one crossing (slot 0) and the elements of other railways.
    EFPObserverTrain* Railway(int cars) {
        // The cars differ only in upper and lower case, and the first one created becomes the
        // lead. In the gates' names the letter is the side, the digit the slot and the rest the
        // railway: "railgate_b0x" is side b of slot 0 on railway x. All parts must exist before
        // the observer is built, because its constructor collects them.
        lead = Car(u"trainx", -5000.0f, false);
        for (int i = 0; i < cars; ++i) Car(u"TRAINX", -5000.0f, false);
        gateA = Object(u"railgate_a0x");
        gateB = Object(u"railgate_b0x");
        lightA = Object(u"railgatelight_a0x");
        lightB = Object(u"railgatelight_b0x");
        Object(u"railgate_a1y"); // another railway's gate
        trigger = scene->CreateTrigger();
        trigger->SetName(BLWString(u"railtrigger_0x"));
        ETrigger* outside = scene->CreateTrigger();
        outside->SetName(BLWString(u"railtrigger_12x"));
        outside->mActive = true;
        farTrigger = outside;
        area = Area(u"railgatearea_a0x");
        train = std::make_unique<EFPObserverTrain>(lead, BLWString(u"X"), 25.0f);
        return train.get();
    }
    // The scene owns these actors; the pointers are kept only for the checks. The observer belongs
    // to the fixture, and as a member of the derived class it is destroyed before the base lets go
    // of the scene.
    EVehicle* lead = nullptr;
    EObject *gateA = nullptr, *gateB = nullptr, *lightA = nullptr, *lightB = nullptr;
    ETrigger* trigger = nullptr;
    ETrigger* farTrigger = nullptr;
    EVirtualObject* area = nullptr;
    std::unique_ptr<EFPObserverTrain> train;
};

TEST_F(FPTrainTest, TheRailwayTakesTenCarsAndOnlyItsOwnCrossingElements) {
    EFreeplay freeplay;
    // One lead and twelve more make thirteen cars, of which the first ten are taken, with the lead
    // in place 0. The suffix is given as "X" and stored as "x", so names can be compared without
    // regard to case.
    EFPObserverTrain* t = Railway(12);
    EXPECT_EQ(TrafficNarrow(t->mSuffix), "x");
    EXPECT_EQ(t->mCarCount, 10) << "cars beyond the tenth stay where they are";
    EXPECT_EQ(t->mCars[0], lead->GetID());
    EXPECT_EQ(t->mCrossingCount, 1);
    const EFPObserverTrain::Crossing& c = t->mCrossings[0];
    EXPECT_TRUE(c.IsComplete());
    EXPECT_EQ(c.mGate[0], gateA->GetID());
    EXPECT_EQ(c.mGate[1], gateB->GetID());
    EXPECT_EQ(t->GetLightA(0), lightA);
    // In the arrays of a crossing, index 0 is side a and index 1 is side b.
    EXPECT_EQ(t->GetLightB(0), lightB);
    EXPECT_EQ(c.mTrigger[0], trigger->GetID());
    EXPECT_EQ(c.mTrigger[1], 0) << "an index outside 0-9 is ignored";
    EXPECT_TRUE(farTrigger->mActive);
    // The crossing's own trigger is switched off at construction, while the one with number 12
    // keeps the state it was given. The contrast shows that a trigger that is passed over is not
    // touched either.
    EXPECT_FALSE(trigger->mActive) << "the crossing's trigger waits for the train";
    EXPECT_EQ(c.mArea[0], area->GetID());
    EXPECT_EQ(t->mCrossings[1].mGate[0], 0) << "another railway's gate";
    EXPECT_EQ(t->GetTypeId(), 4);
}

TEST_F(FPTrainTest, AnEmptySuffixReadsTheSlotUpToTheFirstLetter) {
    EFreeplay freeplay;
    EVehicle* single = Car(u"train", -5000.0f, false);
    // With no suffix to compare, the number ends at the first letter: "railgate_a3west" and
    // "railgate_b3" both give slot 3 and together make one complete crossing.
    Object(u"railgate_a3west");
    Object(u"railgate_b3");
    EFPObserverTrain t(single, BLWString(u""), 25.0f);
    EXPECT_TRUE(t.mCrossings[3].IsComplete());
    EXPECT_EQ(t.mCrossingCount, 1);
}

TEST_F(FPTrainTest, ABrokenCrossingShowsYellowAndIsRepairedAtEitherGateInTenSeconds) {
    EFreeplay freeplay;
    freeplay.RegisterEvents();
    EFPEvent* failure = freeplay.GetEventMember(EFPEventSlot::EFPEventRailwayCrossingFailure);
    ASSERT_NE(failure, nullptr);
    EFPObserverTrain* t = Railway(1);
    // While the crossings are closing a failure would cut into the run of a train, so the call
    // returns null and marks nothing. The same call succeeds as soon as the flag is off.
    t->mClosing = true;
    EXPECT_EQ(t->BreakRandomCrossing(), nullptr) << "not while the crossings close";
    EXPECT_FALSE(t->IsLightAFailed(0));
    t->mClosing = false;
    EXPECT_EQ(t->BreakRandomCrossing(), gateA);
    EXPECT_TRUE(t->IsLightAFailed(0));
    EXPECT_TRUE(t->IsLightBFailed(0));
    EXPECT_NE(gateA->mObjectFlags & 4u, 0u);
    EXPECT_NE(gateB->mObjectFlags & 4u, 0u);
    // The crossing was broken by calling the observer directly, so the event knows nothing of it.
    // It is set running by hand to give the repair something to finish.
    failure->SetRunning();

    float duration = 3.0f;
    EActionInfo info;
    // Gate A was returned as the failure's place, but the repair is done at gate B. Either gate
    // must take the longer time and mend both sides at once.
    info.Data0.SetInt(gateB->GetID());
    info.Data2.SetPointer(&duration);
    t->OnActionStarting("EActionUse", &info);
    EXPECT_FLOAT_EQ(duration, 10.0f);
    t->OnObjectUsed(nullptr, gateB);
    EXPECT_FALSE(t->IsLightAFailed(0));
    EXPECT_FALSE(t->IsLightBFailed(0));
    EXPECT_EQ(gateA->mObjectFlags & 4u, 0u);
    EXPECT_FALSE(failure->IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

TEST_F(FPTrainTest, TheTrainWaitsOneCycleAndWrecksWhatItRunsInto) {
    EFreeplay freeplay;
    EFPObserverTrain* t = Railway(1);
    EPath* track = scene->CreatePath();
    // The track is found by its name, which is the same as that of the lead car. Its points run
    // along the x axis in the direction of travel.
    track->SetName(BLWString(u"trainx"));
    EPolygon points;
    points.AddPoint(-6000, 0, 0, false);
    points.AddPoint(6000, 0, 0, false);
    track->SetPoints(points);
    EXPECT_EQ(t->mTickCounter, 0);
    // 25 seconds times 20 steps make 500 ticks, and after exactly that many the train still waits.
    // The start comes with the tick after, so a comparison that is off by one fails here.
    for (int i = 0; i < 500; ++i) t->Update();
    EXPECT_FALSE(t->mRunning) << "25 s at 20 steps are 500 ticks";
    t->Update();
    EXPECT_TRUE(t->mRunning);
    EXPECT_EQ(lead->mPath, track);
    EXPECT_TRUE(lead->mPathForward) << "the train runs its track forwards";
    EXPECT_TRUE(t->mClosing);
    EXPECT_TRUE(trigger->mActive);

    EVehicle* car = Car(u"car", 0, false);
    // The answer 1 means that the lead does not stop for what it meets. A person in its way is
    // injured in the same call and loses life at the rate of 5, while the same collision caused by
    // another vehicle is left alone.
    EXPECT_EQ(t->OnMoveCollision(lead, car, 0), 1);
    EPerson* walker = Person(u"walker", 0);
    EXPECT_EQ(t->OnMoveCollision(lead, walker, 0), 1);
    EXPECT_GE(walker->mLifeState, EPerson::kInjured);
    EXPECT_FLOAT_EQ(walker->mInjuredLifeDrain, 5.0f);
    EXPECT_EQ(t->OnMoveCollision(car, walker, 0), 0) << "only the lead car";
}

// The lead pulls every other car of its railway as a wagon from its first run on, coupled
// once however many runs follow.
TEST_F(FPTrainTest, TheLeadCarPullsTheOtherCarsAsItsWagons) {
    EFreeplay freeplay;
    EFPObserverTrain* t = Railway(3);
    EXPECT_EQ(lead->GetWagonCount(), 0) << "none before the first run";
    // The 501 updates are the 500 ticks of the wait and the one that starts the run. The cars are
    // coupled at that moment and not when the observer is built, which is why the count was still
    // 0 above.
    for (int i = 0; i < 501; ++i) t->Update();
    ASSERT_TRUE(t->mRunning);
    EXPECT_EQ(lead->GetWagonCount(), 3);
    for (int i = 1; i < t->mCarCount; ++i) {
        // The loop begins at 1 because place 0 holds the lead itself, which must not become its
        // own wagon. Coupling sets the parent but has to leave each car where it stood.
        EGenericObject* car = scene->FindObject(t->mCars[i]);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->GetParentObject(), lead) << "car " << i;
        EXPECT_EQ(car->mPosition.x, t->mCarStart[i].x) << "car " << i << " stands at its start";
    }
    // The next run after the wait couples nothing again.
    lead->ClearActions();
    t->mRunning = false;
    t->mWaitStart = t->mTickCounter;
    for (int i = 0; i < 501; ++i) t->Update();
    EXPECT_TRUE(t->mRunning);
    EXPECT_EQ(lead->GetWagonCount(), 3) << "after the second run's start";
}

TEST_F(FPTrainTest, AFreeSideClosesEveryTenTicksAnOccupiedOneWaitsAndTheRunsEndOpensThem) {
    EFreeplay freeplay;
    EFPObserverTrain* t = Railway(1);
    for (const VisVector_cl& p :
         {VisVector_cl(0, 0, 0), VisVector_cl(400, 0, 0), VisVector_cl(400, 400, 0), VisVector_cl(0, 400, 0)})
        area->mPolygon.AddPoint(p, false);
    // The area becomes usable with UpdateShape. It is a square from 0 to 400, with the waiting car
    // placed in its middle so that there is no doubt that it stands inside.
    area->UpdateShape();
    EVehicle* waiting = Car(u"waiting", 200, false);
    waiting->mPosition = VisVector_cl(200, 200, 0, 1);
    waiting->ResetBoundingBox();
    waiting->ExtendBoundingBox(VisVector_cl(150, 150, 0), VisVector_cl(250, 250, 150));
    waiting->SetBoundingSphere(VisVector_cl(200, 200, 75), 100, 80, 150);
    // The car is looked for through the grid, so it needs bounds and a grid entry; being in the
    // scene is not enough.
    scene->GetGrid().AddActor(waiting);
    // The cycle of 25 seconds is 500 ticks. With the counter at 600 the wait is over, so a single
    // Update starts the run.
    t->mTickCounter = 600; // long past the cycle
    t->Update();
    ASSERT_TRUE(t->mClosing);
    // A side is tried once in ten ticks, so ten updates contain one attempt. It fails here because
    // of the car, and the next ten show that the attempt is repeated.
    for (int i = 0; i < 10; ++i) t->Update();
    EXPECT_FALSE(t->mCrossings[0].mClosed[0]) << "a car stands under the gate";
    // The car leaves the grid while it still exists and is deleted afterwards. In the other order
    // the grid call would be given a deleted actor.
    scene->GetGrid().RemoveActor(waiting, true);
    scene->RemoveActor(waiting);
    for (int i = 0; i < 10; ++i) t->Update();
    EXPECT_TRUE(t->mCrossings[0].mClosed[0]);
    // Closing works through the ground: "Barricade" has car value 0, so cars find no way across.
    // The end of the run sets "Road" with value 1 and opens the crossing again.
    EXPECT_EQ(area->mTerrainType.GetName(), BLString("Barricade"));
    EXPECT_FALSE(t->mCrossings[0].mClosed[1]) << "side b has no area to close";

    // The lead car's last move ends the run: the crossing opens and the wait begins.
    EActionInfo info;
    info.Owner = lead;
    // Without a path the lead has nothing left to follow, so the move reported here counts as the
    // last one of the run.
    lead->mPath = nullptr;
    t->OnActionFinished("EActionMove", &info);
    EXPECT_FALSE(t->mRunning);
    EXPECT_FALSE(t->mClosing);
    EXPECT_FALSE(t->mCrossings[0].mClosed[0]);
    EXPECT_EQ(area->mTerrainType.GetName(), BLString("Road"));
    // The wait is counted from the tick on which the run ended, not from its start, so a long
    // track does not shorten the pause between two trains.
    EXPECT_EQ(t->mWaitStart, t->mTickCounter);
}

TEST_F(FPTrainTest, AtThePathsEndTheTrainRunsOn5000UnitsAndAOneNodePathStopsIt) {
    EFreeplay freeplay;
    EFPObserverTrain* t = Railway(0);
    EPath* track = scene->CreatePath();
    EPolygon points;
    points.AddPoint(0, 0, 0, false);
    points.AddPoint(1000, 0, 0, false);
    track->SetPoints(points);
    // The last two points give the direction in which the lead drives on beyond its track. The
    // observer orders that move itself and answers 3; for any other object it answers 0 and does
    // nothing.
    EXPECT_EQ(t->OnPathEnd(track, lead), 3);
    ASSERT_TRUE(lead->HasActions());
    EXPECT_STREQ(lead->GetActionList()->GetFirst()->GetName(), "EActionMove");
    EXPECT_EQ(t->OnPathEnd(track, gateA), 0) << "only the lead car";
    EPath* stub = scene->CreatePath();
    EPolygon one;
    one.AddPoint(0, 0, 0, false);
    stub->SetPoints(one);
    // The move from the first part must be cleared, or the check below would find it and could not
    // tell whether the short path had added one.
    lead->ClearActions();
    // One point gives no direction, so no move can be ordered and the lead is left without an
    // action. The return value is the same as before; the difference shows only in the action
    // list.
    EXPECT_EQ(t->OnPathEnd(stub, lead), 3);
    EXPECT_FALSE(lead->HasActions());
}

TEST_F(FPTrainTest, TheRailwaysSavedFormRoundTripsAndRefusesABadCarCount) {
    EFreeplay freeplay;
    EFPObserverTrain* t = Railway(2);
    t->mCrossings[0].mClosed[0] = true;
    t->mTickCounter = 77;
    // A direction no other field holds, so that one read into the wrong member shows.
    t->mTrackDirection = VisVector_cl(0.6f, -0.8f, 0.25f);
    const std::vector<uint8_t> bytes = Bytes(*t);
    fpobservers::RegisterTrainObserver();
    // The type id 4 is what the observer reports as its own, and it is what chooses the class on
    // loading. The comparison of the bytes then covers the whole form, and the single checks name
    // the field if one goes wrong.
    std::unique_ptr<EFPObserver> copy(fpobservers::Create(4));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return copy->SerializeFrom(a); }));
    EXPECT_EQ(Bytes(*copy), bytes);
    auto* loaded = static_cast<EFPObserverTrain*>(copy.get());
    EXPECT_TRUE(loaded->mCrossings[0].mClosed[0]);
    EXPECT_EQ(loaded->mTickCounter, 77);
    EXPECT_FLOAT_EQ(loaded->mTrackDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(loaded->mTrackDirection.y, -0.8f);
    EXPECT_FLOAT_EQ(loaded->mTrackDirection.z, 0.25f);

    EFPObserverTrain fresh;
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return fresh.SerializeFrom(a); }));
    // The count comes before the missing byte and could have been read, yet it stays 0: a load
    // that fails must not leave half a railway behind.
    EXPECT_EQ(fresh.mCarCount, 0);
}

// Every field of the railway, the track direction among them, reads back into itself, and
// a car or crossing count outside the railway's room is refused.
TEST_F(FPTrainTest, TheRailwaysSavedFormKeepsEachFieldAndRefusesCountsBeyondItsRoom) {
    using Train = EFPObserverTrain;
    // The form compares fields as text, so a vector is turned into one. Six decimals are enough to
    // tell the values used here apart.
    const auto vector = [](const VisVector_cl& v) {
        return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
    };
    roundtrip::Form<Train> form;
    // Each entry names one field so that a failure says which one was lost or mixed up. Fields
    // that are not plain members bring their own way to set and to read them. The counts get the
    // fixed values 7 and 3 because the loader refuses numbers outside the railway's room, and a
    // freely chosen one might be among those.
    form.Field("finished", &Train::mFinished)
        .Field(
            "suffix", [](Train& t) { t.mSuffix = u"Q"; },
            [](const Train& t) { return std::string(t.mSuffix.ToNarrow().GetText()); })
        .Field("cycle", &Train::mTrainCycle)
        .Field("running", &Train::mRunning)
        .Field("ticks", &Train::mTickCounter)
        .Field("wait start", &Train::mWaitStart)
        .Field("cars", &Train::mCarCount, 7)
        .Field("crossings", &Train::mCrossingCount, 3)
        .Field(
            "track direction", [](Train& t) { t.mTrackDirection = VisVector_cl(0.6f, -0.8f, 0.25f); },
            [vector](const Train& t) { return vector(t.mTrackDirection); })
        .Field("closing", &Train::mClosing);
    // All places are filled, not just as many as the count says, so a loader that stopped at the
    // car count would be noticed.
    for (int i = 0; i < Train::kMaxCars; ++i)
        form.Field<int32_t>("car " + std::to_string(i), [i](Train& t) -> int32_t& { return t.mCars[i]; });
    for (int i = 0; i < Train::kSlots; ++i) {
        const std::string slot = "slot " + std::to_string(i) + " ";
        // The start differs in each slot and on each axis: slot 2 gets (2.25, -2.5, 6). The added
        // fractions keep slot 0 from being all zero, which would look like a field that was never
        // read.
        form.Field(
            slot + "car start",
            [i](Train& t) {
                t.mCarStart[i] = VisVector_cl(float(i) + 0.25f, -float(i) - 0.5f, 3.0f * float(i));
            },
            [i, vector](const Train& t) { return vector(t.mCarStart[i]); });
        for (int side = 0; side < 2; ++side) {
            // The label names slot, side and part, for example "slot 3 b gate". Both sides are
            // listed in full, so a swap of a and b is seen as well.
            const std::string at = slot + (side ? "b " : "a ");
            form.Field<int32_t>(at + "light",
                                [i, side](Train& t) -> int32_t& { return t.mCrossings[i].mLight[side]; })
                .Field<int32_t>(at + "gate",
                                [i, side](Train& t) -> int32_t& { return t.mCrossings[i].mGate[side]; })
                .Field<int32_t>(at + "trigger",
                                [i, side](Train& t) -> int32_t& { return t.mCrossings[i].mTrigger[side]; })
                .Field<int32_t>(at + "area",
                                [i, side](Train& t) -> int32_t& { return t.mCrossings[i].mArea[side]; })
                .Field<bool>(at + "closed",
                             [i, side](Train& t) -> bool& { return t.mCrossings[i].mClosed[side]; })
                .Field<bool>(at + "failed",
                             [i, side](Train& t) -> bool& { return t.mCrossings[i].mFailed[side]; });
        }
    }
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    // The refused values lie directly beside the allowed range, -1 and one more than the room.
    // These counts later serve as limits for loops over fixed arrays, so a wrong one must not get
    // through the load.
    form.ExpectRefused("a car count below 0", [](Train& t) { t.mCarCount = -1; });
    form.ExpectRefused("more cars than a train takes", [](Train& t) { t.mCarCount = Train::kMaxCars + 1; });
    form.ExpectRefused("a crossing count below 0", [](Train& t) { t.mCrossingCount = -1; });
    form.ExpectRefused("more crossings than there are slots",
                       [](Train& t) { t.mCrossingCount = Train::kSlots + 1; });
}

// --- Damaged installations, meteors and the helicopter crash ------------------------------

class FPInstallationTest : public TrafficTest {
public:
    // The commands that tell units from passers-by.
    FPInstallationTest() {
        // The manager has to exist before the commands are set up. Tests below assign "Use" and
        // "Repair" by name, and these two are what the observers look at to spare a unit.
        ECommandManager::CreateInstance();
        for (const char* name : {"Use", "Repair"}) (new ECommand(name))->Init();
    }
    ~FPInstallationTest() override { ECommandManager::DestroyInstance(); }
    // A person the grid finds at (x, 100).
    EPerson* Passer(float x) {
        // A life of 1000 makes the loss easy to read, since half of it is 500. The grid entry is
        // needed because the observers search their surroundings through the grid and would not
        // find a person who is only in the scene.
        EPerson* person = Person(u"passer", x);
        person->mMaxLife = 1000.0f;
        person->mLife = 1000.0f;
        scene->GetGrid().AddActor(person);
        return person;
    }
    // No action is really started: the handler is called with a duration of 3 seconds and may
    // change it. A result of 3 therefore means that the observer took no interest in the target.
    static float UseTime(EFPObserver& observer, EGenericObject* target) {
        float duration = 3.0f;
        EActionInfo info;
        info.Data0.SetInt(target->GetID());
        info.Data2.SetPointer(&duration);
        observer.OnActionStarting("EActionUse", &info);
        return duration;
    }
};

TEST_F(FPInstallationTest, EachRepairTakesItsOwnTimeAndOnlyOnItsObject) {
    EFreeplay freeplay;
    EObject* hydrant = Object(u"hydrant", 0);
    EObject* source = Object(u"source", 0);
    EObject* box = Object(u"box", 0);
    EObject* other = Object(u"other", 0);
    // The observers are built directly, without their events. What the events would have done to
    // the objects, such as the fault flags, has to be set by hand before a repair is tested.
    EFPObserverHydrant water(hydrant);
    EFPObserverElectricShock shock(source, 200.0f, 3);
    EFPObserverPowerLine line(nullptr, nullptr, box, nullptr, 3, 200.0f);
    EXPECT_FLOAT_EQ(UseTime(water, hydrant), 10.0f);
    EXPECT_FLOAT_EQ(UseTime(shock, source), 4.0f);
    EXPECT_FLOAT_EQ(UseTime(line, box), 10.0f);
    for (EFPObserver* o : std::initializer_list<EFPObserver*>{&water, &shock, &line})
        EXPECT_FLOAT_EQ(UseTime(*o, other), 3.0f) << o->GetTypeId();

    // The hydrant is put out of service by hand. Use of another object must not mend it; use of
    // the hydrant sets the property again and lets the observer finish.
    hydrant->mIsHydrant = false;
    water.OnObjectUsed(nullptr, other);
    EXPECT_EQ(water.Update(), 0);
    water.OnObjectUsed(nullptr, hydrant);
    EXPECT_TRUE(hydrant->mIsHydrant);
    EXPECT_EQ(water.Update(), 1);
    source->AddFlags(4);
    shock.OnObjectUsed(nullptr, source);
    EXPECT_EQ(source->mObjectFlags & 4u, 0u);
    EXPECT_EQ(shock.Update(), 1);
}

TEST_F(FPInstallationTest, AShockedPasserByKeepsHalfItsLifeAndTheSparksComeBackOnTime) {
    EFreeplay freeplay;
    EObject* source = Object(u"source", 0);
    scene->GetGrid().AddActor(source);
    os::srand(5);
    EFPObserverElectricShock shock(source, 300.0f, 8);
    EXPECT_GE(shock.mSparkTimer, 10.0f);
    EXPECT_LE(shock.mSparkTimer, 15.0f);
    EPerson* near = Passer(100.0f);
    EPerson* far = Passer(2000.0f);
    EPerson* unit = Passer(50.0f);
    // This person is closer to the source than the one who is hurt. Having the "Use" command is
    // what keeps him from being shocked.
    unit->AssignCommand("Use", true);
    ASSERT_TRUE(unit->HasCommand("Use"));
    EXPECT_EQ(shock.Update(), 0);
    EXPECT_EQ(unit->mLifeState, EPerson::kHealthy) << "a unit that may use the source walks past";
    EXPECT_GE(near->mLifeState, EPerson::kInjured);
    // The shock takes half of the life, 1000 to 500, and does not kill. The person also gets the
    // observer's number 8, which ties him to the event.
    EXPECT_FLOAT_EQ(near->mLife, 500.0f);
    EXPECT_EQ(near->mSavedInts[0], 8);
    EXPECT_EQ(far->mLifeState, EPerson::kHealthy);
    // With 0.01 seconds left, one step of a twentieth of a second is enough to run the timer out.
    // The new time is drawn from a shorter range, 4 to 6.5 seconds, than the first one of 10 to
    // 15.
    shock.mSparkTimer = 0.01f;
    shock.Update();
    EXPECT_GE(shock.mSparkTimer, 4.0f);
    EXPECT_LE(shock.mSparkTimer, 6.5f);
}

// A loaded observer knows no event number: it takes the one of its source's running event,
// and the persons it shocks are that event's.
TEST_F(FPInstallationTest, AfterALoadTheShockedPersonsStillBelongToTheEvent) {
    EFreeplay freeplay;
    EObject* source = Object(u"source", 0);
    EObject* otherBox = Object(u"otherbox", 5000);
    scene->GetGrid().AddActor(source);
    // Two events of the same kind are running, and the one for the other box comes first in the
    // list. An observer that took the first running event and did not compare the box would tag
    // the person with the wrong number.
    for (EObject* box : {otherBox, source}) {
        auto event = std::make_unique<EFPElectricShock>();
        event->mBoxId = box->GetID();
        event->SetRunning();
        freeplay.mEvents.push_back(std::move(event));
    }
    const int32_t number = freeplay.mEvents[1]->GetSequenceNumber();
    ASSERT_NE(number, freeplay.mEvents[0]->GetSequenceNumber());
    EFPObserverElectricShock written(source, 300.0f, number);
    // The observer starts empty and gets its data from the saved form alone, as after loading a
    // game. The number is missing until an Update looks it up through the source's id.
    EFPObserverElectricShock shock;
    ASSERT_TRUE(LoadWith(Bytes(written), [&](EArchive& a) { return shock.SerializeFrom(a); }));
    EXPECT_EQ(shock.mNumber, -1) << "the saved form holds none";
    EPerson* near = Passer(100.0f);
    EXPECT_EQ(shock.Update(), 0);
    EXPECT_GE(near->mLifeState, EPerson::kInjured);
    EXPECT_EQ(near->mSavedInts[0], number);
}

TEST_F(FPInstallationTest, ThePowerLineHurtsAtMostOnceASecondAndSparesRepairers) {
    EFreeplay freeplay;
    EObject* cable = Object(u"cable", 0);
    EObject* broken = Object(u"broken", 0);
    EObject* intact = Object(u"intact", 0);
    // The line exists in two versions of which one is shown at a time. Hiding the intact one puts
    // the scene in the state after the damage, and the repair swaps the two and hides the cable.
    intact->Hide();
    EObject* box = Object(u"box", 0);
    EFPObserverPowerLine line(intact, broken, box, cable, 4, 300.0f);
    EPerson* passer = Passer(100.0f);
    EPerson* repairer = Passer(120.0f);
    repairer->AssignCommand("Repair", true);
    ASSERT_TRUE(repairer->CanRepair());
    // At 20 steps a second, 19 updates are 0.95 seconds and nobody is hurt yet. The twentieth
    // completes the second, checks the surroundings and sets the timer back to 0, so the next
    // check is a full second away.
    for (int i = 0; i < 19; ++i) line.Update();
    EXPECT_EQ(passer->mLifeState, EPerson::kHealthy) << "before the first second is up";
    line.Update();
    EXPECT_GE(passer->mLifeState, EPerson::kInjured);
    EXPECT_EQ(repairer->mLifeState, EPerson::kHealthy);
    EXPECT_FLOAT_EQ(line.mCheckTimer, 0.0f);
    box->AddFlags(4);
    line.OnObjectUsed(nullptr, box);
    EXPECT_TRUE(broken->mHidden);
    EXPECT_FALSE(intact->mHidden);
    EXPECT_TRUE(cable->mHidden);
    EXPECT_EQ(box->mObjectFlags & 4u, 0u);
    EXPECT_EQ(line.Update(), 1);
}

TEST_F(FPInstallationTest, OnlyACraneOfTypeOneTakesTheMeteorOffTheCar) {
    EFreeplay freeplay;
    EVehicle* car = Car(u"hit", 0, false);
    car->AddFlags(0x80000000u);
    EObject* meteor = Object(u"meteor", 0);
    EFPObserverMeteorShower observer(meteor, car);
    // The cranes stay in the scene after this body has ended and still refer to their prototypes.
    // Being static, the list outlives them.
    static std::vector<std::unique_ptr<EPrototypeVehicle>> prototypes;
    // The wrong type comes first: once the observer has finished it stays so, and a crane of type
    // 2 tried afterwards would prove nothing. The type is set on the prototype before the vehicle
    // is built from it.
    for (int32_t code : {2, 1}) {
        prototypes.push_back(std::make_unique<EPrototypeVehicle>(
            BLWString(u""), BLWString(u"crane"), BLWString(u"mod:Prototypes/Vehicles/crane.q4p"),
            EPrototype::New{}));
        prototypes.back()->mTaskType = code;
        auto* crane =
            static_cast<EVehicle*>(scene->AddActor(new EVehicle(prototypes.back().get(), false), false));
        ASSERT_EQ(crane->GetVehicleType(), code);
        EActionInfo info;
        info.Owner = crane;
        info.Data0.SetInt(meteor->GetID());
        observer.OnActionFinished("EActionLiftWithCrane", &info);
        EXPECT_EQ(observer.mFinished, code == 1) << code;
    }
    // The lift clears the top flag, which the test set beforehand, and gives the car 2048 and 128.
    // The meteor itself gets flag 16.
    EXPECT_EQ(car->mObjectFlags & 0x80000000u, 0u);
    EXPECT_EQ(car->mObjectFlags & (2048u | 128u), 2048u | 128u);
    EXPECT_NE(meteor->mObjectFlags & 16u, 0u);
    EXPECT_EQ(observer.Update(), 1);
}

TEST_F(FPInstallationTest, AHelicopterFallsWithin35MetresAndOneRemovedEarlyDoesNoDamage) {
    EFreeplay freeplay;
    EObject* point = Object(u"crashpoint", 0);
    // With 50 units to the metre, 35 metres are 1750 units. The helicopter starts at 1800, just
    // outside, and is then set to 1700, just inside; point and helicopter share the same y, so x
    // alone is the distance.
    EVehicle* heli = Car(u"heli", 1800.0f, false);
    EPerson* bystander = Passer(100.0f);
    EFPObserverChopperCrash crash(point, {nullptr, nullptr, nullptr}, heli, 20.0f, 6);
    EXPECT_EQ(crash.Update(), 0);
    EXPECT_EQ(crash.mPhase, 0) << "1800 units away";
    heli->mPosition.x = 1700.0f;
    crash.Update();
    EXPECT_EQ(crash.mPhase, 1);
    EXPECT_TRUE(crash.mCrashStarted);
    // The fall has begun but the damage has not been done yet. When the helicopter disappears at
    // this point the observer just finishes, and the person near the crash point stays healthy.
    scene->RemoveActor(heli);
    EXPECT_EQ(crash.Update(), 1);
    EXPECT_EQ(bystander->mLifeState, EPerson::kHealthy);
}

TEST_F(FPInstallationTest, TheInstallationObserversSavedFormsRoundTrip) {
    EFreeplay freeplay;
    EObject* source = Object(u"source", 0);
    EFPObserverHydrant water(source);
    water.mFinished = true;
    EFPObserverElectricShock shock(source, 250.0f, 2);
    EFPObserverPowerLine line(nullptr, nullptr, source, nullptr, 9, 120.0f);
    line.mCheckTimer = 0.5f;
    // Several of the objects are passed as null, here and for the line and the crash. Such an
    // observer must still save and load, with the empty places coming back as they were.
    EFPObserverMeteorShower meteor(source, nullptr);
    EFPObserverChopperCrash crash(source, {source, nullptr, nullptr}, nullptr, 15.0f, 4);
    // Phase 2 is the highest that a load accepts, so the round trip also covers the upper end of
    // the range.
    crash.mPhase = 2;
    fpobservers::RegisterInstallationObservers();
    for (EFPObserver* observer :
         std::initializer_list<EFPObserver*>{&water, &shock, &line, &meteor, &crash}) {
        const std::vector<uint8_t> bytes = Bytes(*observer);
        std::unique_ptr<EFPObserver> copy(fpobservers::Create(observer->GetTypeId()));
        ASSERT_NE(copy, nullptr) << observer->GetTypeId();
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return copy->SerializeFrom(a); }))
            << observer->GetTypeId();
        EXPECT_EQ(Bytes(*copy), bytes) << observer->GetTypeId();
        std::unique_ptr<EFPObserver> cut(fpobservers::Create(observer->GetTypeId()));
        std::vector<uint8_t> shortened(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(LoadWith(shortened, [&](EArchive& a) { return cut->SerializeFrom(a); }))
            << observer->GetTypeId();
    }
    // A phase outside 0-2 is refused.
    crash.mPhase = 7;
    const std::vector<uint8_t> bad = Bytes(crash);
    EFPObserverChopperCrash fresh;
    EXPECT_FALSE(LoadWith(bad, [&](EArchive& a) { return fresh.SerializeFrom(a); }));
    EXPECT_EQ(fresh.mPhase, 0);
}

} // namespace
