// The helpers the freeplay events share: parameters given in metres and percent, the map
// file test, the nearest path within reach, object copies and the dead-person watch.

#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Owns the parsed document. Get() returns a pointer into it, so the section must outlive each use
// of that element. The constructor uses EXPECT because ASSERT returns from its function, which a
// constructor does not allow.
class CommonTestSection {
public:
    explicit CommonTestSection(const std::string& xml) {
        EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml;
    }
    const BLXmlElement* Get() const { return document.RootElement(); }

private:
    BLXmlDocument document;
};

// A metre is 50 units, so 12 becomes 600, and a percentage is divided by 100, so 12 becomes 0.12.
// Text that is no number still counts as present and gives 0. With the element or its attribute
// missing, the reader returns false and leaves the member alone.
TEST(FPEventCommonParameters, MetreAndPercentKeysConvertOnlyWhatWasRead) {
    struct Case {
        const char* xml;
        bool present;
        float metres;  // member after the metre read, starting from 2500
        float percent; // member after the percent read, starting from 0.25
    };
    const Case cases[] = {
        {R"(<E><V value="12"/></E>)", true, 600.0f, 0.12f},
        {R"(<E><V value="0.5"/></E>)", true, 25.0f, 0.005f},
        {R"(<E><V value="-3"/></E>)", true, -150.0f, -0.03f},
        {R"(<E><V value="abc"/></E>)", true, 0.0f, 0.0f},
        {R"(<E><W value="12"/></E>)", false, 2500.0f, 0.25f},
        {R"(<E><V/></E>)", false, 2500.0f, 0.25f},
    };
    for (const Case& c : cases) {
        CommonTestSection section(c.xml);
        // The defaults are already in converted form. Had a missing key been converted as well,
        // 2500 would turn into 125000 and 0.25 into 0.0025.
        float metres = 2500.0f;
        float percent = 0.25f;
        EXPECT_EQ(fpcommon::ReadMetreValue(section.Get(), "V", metres), c.present) << c.xml;
        EXPECT_EQ(fpcommon::ReadPercentValue(section.Get(), "V", percent), c.present) << c.xml;
        EXPECT_FLOAT_EQ(metres, c.metres) << c.xml;
        EXPECT_FLOAT_EQ(percent, c.percent) << c.xml;
    }
}

class FPEventCommonTest : public FreeplayTest {
protected:
    FPEventCommonTest() { RegisterActionClasses(); }
    // A civilian in the scene tagged with the event number.
    EPerson* Tagged(int32_t number) {
        // Persons hold a plain pointer to their prototype, so the prototypes are kept until the
        // program ends. Storing unique_ptr matters: when the vector grows the pointers move, but
        // the prototypes stay at their addresses.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        auto* person = new EPerson(proto.get(), false);
        prototypes.push_back(std::move(proto));
        person->mID = nextId++;
        // The first saved integer ties a person to an event by its number. Tests that need
        // somebody without an event pass -1.
        person->mSavedInts[0] = number;
        scene->AddActor(person, false);
        return person;
    }
    // Looks at the first action alone, so it notices a removal pushed to the front, not one
    // waiting behind other actions. An empty list counts as no removal.
    static bool RemovalPushed(EPerson* person) {
        const EAction* first = person->GetActionList()->GetFirst();
        return first && std::string(first->GetName()) == "EActionDeleteOwner";
    }
    // Handed out by the tests themselves so that each object they add has its own id.
    int32_t nextId = 300;
};

TEST_F(FPEventCommonTest, TheMapFileIsComparedByItsLastComponentWithoutCase) {
    struct Case {
        const char16_t* map;
        const char16_t* wanted;
        bool same;
    };
    // Both kinds of slash end a folder name. What remains is compared as a whole: an extra letter
    // in front or a missing one at the end makes it another file, and an empty name matches none.
    const Case cases[] = {
        {u"2013_fp.q4m", u"2013_fp.q4m", true},      {u"2013_FP.Q4M", u"2013_fp.q4m", true},
        {u"maps/2014_fp.q4m", u"2014_fp.q4m", true}, {u"maps\\2014_Fp.q4m", u"2014_fp.q4m", true},
        {u"2013_fp.q4m", u"2014_fp.q4m", false},     {u"x2013_fp.q4m", u"2013_fp.q4m", false},
        {u"2013_fp.q4", u"2013_fp.q4m", false},      {u"", u"2013_fp.q4m", false},
    };
    for (const Case& c : cases) {
        game->SetMapName(c.map);
        EXPECT_EQ(game->GetMapFileName(), std::u16string(c.map));
        EXPECT_EQ(fpcommon::IsMapFile(c.wanted), c.same);
    }
    EXPECT_FALSE(fpcommon::IsMapFile(nullptr));
}

TEST_F(FPEventCommonTest, TheNearestPathByPrefixMustLieWithinReach) {
    // Builds a straight path along x from 0 to 1000 at the given y. Seen from x = 500, its
    // distance is simply the difference in y, which makes the reaches below easy to follow.
    auto make = [&](const char16_t* name, float y) {
        EPath* path = scene->CreatePath();
        path->SetName(name);
        path->mPoints.AddPoint(VisVector_cl(0, y, 0), false);
        path->mPoints.AddPoint(VisVector_cl(1000, y, 0), false);
        return path;
    };
    EPath* near = make(u"escapepath_2", 300);
    EPath* far = make(u"EscapePath_1", 2000);
    // Much closer than the others to a point at y = 0, so it would win if the prefix were not
    // respected.
    make(u"other", 10);
    struct Case {
        const char* prefix;
        float x, y;
        float reach;
        EPath* expected;
    };
    // From y = 0 the paths lie 300 and 2000 away, so a reach of 300 just includes the first and
    // 299 gives nothing. From y = 2100 the second is 100 away and the first 1800, so the second is
    // taken.
    const Case cases[] = {
        {"escapepath", 500, 0, 300.0f, near},    // exactly at the reach
        {"escapepath", 500, 0, 299.0f, nullptr}, // the nearest is too far: no fall-back
        {"ESCAPEPATH_1", 500, 0, 5000.0f, far},  {"escapepath", 500, 2100, 150.0f, far},
        {"nothing", 0, 0, 1e9f, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fpcommon::FindNearestPathWithin(c.prefix, VisVector_cl(c.x, c.y, 0), c.reach), c.expected)
            << c.prefix << " " << c.reach;
}

// Walks through the life of mDeathCountdown: -1 while nobody is dead, 270 once a body is found,
// then 0, where the event fails as soon as a body is neither held, hidden nor otherwise on its
// way.
TEST_F(FPEventCommonTest, ADeadPersonAmongSeveralArmsTheCountdownAndFailsOnceABodyLiesFree) {
    EFreeplay freeplay;
    EFPEventStroke event;
    const int32_t number = event.SetRunning();
    ASSERT_GE(number, 0);
    EPerson* alive = Tagged(number);
    EPerson* dead = Tagged(number);
    EPerson* other = Tagged(number + 1); // another event's body never counts
    other->mLifeState = EPerson::kDead;

    EXPECT_FALSE(fpcommon::WatchDeadPersons(event));
    EXPECT_FLOAT_EQ(event.mDeathCountdown, -1.0f) << "nobody of the event is dead";

    dead->mLifeState = EPerson::kDead;
    EXPECT_FALSE(fpcommon::WatchDeadPersons(event));
    EXPECT_FLOAT_EQ(event.mDeathCountdown, 270.0f);
    // Set by hand to a value between start and end. It is still 12 afterwards, so the watch
    // neither starts the countdown over nor lowers it itself.
    event.mDeathCountdown = 12.0f;
    EXPECT_FALSE(fpcommon::WatchDeadPersons(event));
    EXPECT_FLOAT_EQ(event.mDeathCountdown, 12.0f) << "an armed countdown is not re-armed";

    // At 0 a body that is on its way keeps the event running.
    event.mDeathCountdown = 0.0f;
    // Each entry switches one obstacle on and off again. They are tried singly, so each must be
    // enough by itself to keep the event running at 0.
    struct Hold {
        const char* what;
        void (*set)(EPerson&, bool);
    };
    const Hold holds[] = {
        {"in a vehicle", [](EPerson& p, bool on) { p.mInVehicle = on ? 1 : 0; }},
        {"held", [](EPerson& p, bool on) { p.mHolderId = on ? 9 : -1; }},
        {"hidden", [](EPerson& p, bool on) { p.mHidden = on; }},
        {"under treatment", [](EPerson& p, bool on) { p.mBeingTreated = on ? 1 : 0; }},
        {"locked", [](EPerson& p, bool on) { p.SetLocked(on); }},
    };
    for (const Hold& h : holds) {
        h.set(*dead, true);
        EXPECT_FALSE(fpcommon::WatchDeadPersons(event)) << h.what;
        EXPECT_TRUE(event.IsRunning()) << h.what;
        h.set(*dead, false);
    }
    // All obstacles are gone, so this call finishes the event as a failure and returns true. The
    // body is sent away, while the living person of the same event and the dead one of another
    // stay.
    EXPECT_TRUE(fpcommon::WatchDeadPersons(event));
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_TRUE(RemovalPushed(dead));
    EXPECT_FALSE(RemovalPushed(alive));
    EXPECT_FALSE(RemovalPushed(other));
}

TEST_F(FPEventCommonTest, TheCountdownIsSwitchedOffWhenTheDeadAreGone) {
    EFreeplay freeplay;
    EFPEventStroke event;
    const int32_t number = event.SetRunning();
    EPerson* dead = Tagged(number);
    dead->mLifeState = EPerson::kDead;
    EXPECT_FALSE(fpcommon::WatchDeadPersons(event));
    EXPECT_FLOAT_EQ(event.mDeathCountdown, 270.0f);
    // With the body out of the scene there is nothing left to count for, so the countdown must
    // return to -1. Otherwise it could run out and fail an event whose dead have been taken care
    // of.
    scene->RemoveActor(dead);
    EXPECT_FALSE(fpcommon::WatchDeadPersons(event));
    EXPECT_FLOAT_EQ(event.mDeathCountdown, -1.0f);
    EXPECT_TRUE(event.IsRunning());
    // An event that does not run is left alone.
    event.Finish(true, false);
    // The false here means that nothing was done, the same answer as for a running event that goes
    // on. A caller can read true as "finished just now".
    EXPECT_FALSE(fpcommon::WatchDeadPersons(event));
}

TEST_F(FPEventCommonTest, AHiddenVehiclesCopyIsShownAndCarriesAStruckCopyOfItsPerson) {
    struct Case {
        float maxHealth;
        float expectedHealth;
        float drain;
        float expectedDrain;
    };
    // Health has a floor of 0.01: 0 and 0.005 are both raised to it, 800 is kept. The person's
    // life drain has a floor of 0, so -2 becomes 0 and 3 stays.
    const Case cases[] = {
        {0.0f, 0.01f, 3.0f, 3.0f}, {800.0f, 800.0f, -2.0f, 0.0f}, {0.005f, 0.01f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        auto* car = new EVehicle(false);
        car->mID = nextId++;
        // The place in the table gives the digits 1 to 3, so the names differ from case to case.
        // This matters because the car finds its person by name.
        const std::u16string n = std::u16string(1, char16_t(u'1' + (&c - cases)));
        car->mName = BLWString((u"ccar" + n).c_str());
        car->mMaxHealth = c.maxHealth;
        car->mPosition = VisVector_cl(120, 340, 5, 1);
        scene->AddActor(car, false);
        // Flag 0x40 is an extra mark that must reach the copy, while the hidden flag must not. The
        // copy also gains flag 1, which the car does not get here.
        car->SetFlags(0x40 | EGenericObject::kFlagHidden);
        car->Hide();
        EPerson* driver = Tagged(-1);
        driver->mName = BLWString((u"ccarp" + n).c_str());
        driver->mLife = 640.0f;
        driver->mInjuredLifeDrain = c.drain;
        // As the map leaves him: riding in the car, parked off the map with it.
        driver->mTransportVehicleId = car->mID;
        driver->mPosition = VisVector_cl(150, 360, 5, 1);
        driver->Hide();
        // The car refers to its person by name and the person to the car by id. Both links are
        // set, as the copy has to rebuild them between the two new objects.
        car->mHasEnclosedPerson = true;
        car->mEnclosedPersonName = driver->GetName();

        // The copy comes back as a general object. The cast gives null if it is not a vehicle, and
        // the ASSERT then stops the test before the pointer is used.
        auto* copy = dynamic_cast<EVehicle*>(fpcommon::CreateObjectCopy(car));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), BLWString((u"_ccar" + n + u"accident").c_str()));
        EXPECT_FALSE(copy->mHidden);
        EXPECT_TRUE(car->mHidden) << "the source is hidden again";
        EXPECT_FLOAT_EQ(copy->mMaxHealth, c.expectedHealth);
        // The place is the one the car had before it was hidden, not where hiding put it.
        EXPECT_FLOAT_EQ(copy->mPosition.x, 120.0f);
        EXPECT_FLOAT_EQ(copy->mPosition.y, 340.0f);
        EXPECT_EQ(copy->mObjectFlags & EGenericObject::kFlagHidden, 0u);
        EXPECT_NE(copy->mObjectFlags & 0x40u, 0u);
        EXPECT_NE(copy->mObjectFlags & 1u, 0u) << "a vehicle with its person copied gets flag 1";
        EPerson* person = copy->GetEnclosedPerson();
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->GetName(), BLWString((u"_ccarp" + n + u"enclosedperson").c_str()));
        EXPECT_TRUE(person->mHidden);
        EXPECT_GE(person->mLifeState, 1) << "struck down";
        EXPECT_EQ(person->mSavedInts[0], -1) << "no event tag";
        EXPECT_FLOAT_EQ(person->mInjuredLifeDrain, c.expectedDrain);
        // The id must be the copy's own. Taken over unchanged from the driver, it would still lead
        // to the source car.
        EXPECT_EQ(person->mTransportVehicleId, copy->mID) << "he rides in the copy";
        EXPECT_EQ(person->mHolderId, -1) << "nobody holds him: once freed he can be treated";
        EXPECT_FLOAT_EQ(person->mPositionBeforeHide.x, 150.0f) << "shown, he comes back where he sat";
        EXPECT_FLOAT_EQ(person->mPositionBeforeHide.y, 360.0f);
        EXPECT_EQ(driver->mLifeState, 0) << "the source person stays as it was";
    }
}

// The suffix depends on the type: "copy" for a person, "debris" for a plain object, each after a
// leading underscore. A person's copy is struck down only if the source was already hurt, as the
// walker and the stander show.
TEST_F(FPEventCommonTest, PersonsAndPlainObjectsAreCopiedUnderTheirOwnSuffixAndHousesNotAtAll) {
    EPerson* lying = Tagged(-1);
    lying->mName = u"Walker";
    lying->mLifeState = 1;
    lying->mInjuredLifeDrain = 4.0f;
    EPerson* standing = Tagged(-1);
    standing->mName = u"Stander";
    auto* crate = new EObject(false);
    crate->mID = nextId++;
    crate->mName = u"crate";
    scene->AddActor(crate, false);

    auto* lyingCopy = dynamic_cast<EPerson*>(fpcommon::CreateObjectCopy(lying));
    ASSERT_NE(lyingCopy, nullptr);
    EXPECT_EQ(lyingCopy->GetName(), BLWString(u"_Walkercopy"));
    EXPECT_GE(lyingCopy->mLifeState, 1);
    EXPECT_FLOAT_EQ(lyingCopy->mInjuredLifeDrain, 4.0f);
    auto* standingCopy = dynamic_cast<EPerson*>(fpcommon::CreateObjectCopy(standing));
    ASSERT_NE(standingCopy, nullptr);
    EXPECT_EQ(standingCopy->mLifeState, 0) << "an unhurt person's copy is not struck";
    EGenericObject* debris = fpcommon::CreateObjectCopy(crate);
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->GetName(), BLWString(u"_cratedebris"));
    EXPECT_EQ(debris->GetType(), kActorObject);

    EXPECT_EQ(fpcommon::CreateObjectCopy(nullptr), nullptr);
    auto* house = new EHouse();
    house->mID = nextId++;
    house->mName = u"house";
    scene->AddActor(house, false);
    house->Hide();
    // Counts the actors in all four maps, so a house copy that was made and left in the scene
    // would show up even though the call returned null.
    auto actors = [&] {
        int count = 0;
        for (EScene::ActorMap* map : {&scene->mObjects, &scene->mPersons, &scene->mVehicles, &scene->mHouses})
            for (auto* n = map->First(); n; n = map->Next(n)) ++count;
        return count;
    };
    const int before = actors();
    EXPECT_EQ(fpcommon::CreateObjectCopy(house), nullptr);
    // A hidden vehicle is shown for a moment while it is copied; a house must be turned away
    // without ending up visible.
    EXPECT_TRUE(house->mHidden) << "a house is left as it was";
    EXPECT_EQ(actors(), before);
}

TEST_F(FPEventCommonTest, AnObjectIsVisibleWithinTheScreenWidenedByAFifth) {
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(main, nullptr);
    // The main render context is shared, so its size is remembered here and put back at the end.
    int width = 0, height = 0;
    main->GetSize(width, height);
    main->SetSize(1000, 1000);
    main->SetFOV(90, 90);
    main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    EObject object(false);
    // With 90 degrees on a 1000 wide screen, a point 1000 ahead and s aside lands at 500 + s / 2.
    // A fifth more on each side ends at 1200, which is s = 1400: 1390 lands at 1195 and counts,
    // 1500 lands at 1250 and does not. A point behind the camera never counts, even straight on
    // the axis.
    struct Case {
        float x, y, z;
        bool visible;
    };
    // 1000 ahead, the screen's edge lies 1000 aside; the widened edge 1400 aside.
    const Case cases[] = {
        {1000, 0, 0, true},      {1000, 500, 0, true},  {1000, -1300, 0, true},  {1000, 1390, 0, true},
        {1000, -1500, 0, false}, {1000, 0, 1390, true}, {1000, 0, -1500, false}, {-1000, 0, 0, false},
    };
    for (const Case& c : cases) {
        object.mPosition = VisVector_cl(c.x, c.y, c.z, 1);
        EXPECT_EQ(EFreeplay::IsObjectVisible(&object), c.visible) << c.x << " " << c.y << " " << c.z;
    }
    EXPECT_FALSE(EFreeplay::IsObjectVisible(nullptr));
    // A hidden object is parked far off: it counts where it was hidden, whichever way that
    // answers.
    object.mHidden = true;
    for (const Case& c : {Case{1000, 0, 0, true}, Case{-1000, 0, 0, false}}) {
        object.mPositionBeforeHide = VisVector_cl(c.x, c.y, c.z, 1);
        // The current position is put on the opposite side of the camera from the remembered one.
        // Reading the wrong one of the two would turn both answers round.
        object.mPosition = VisVector_cl(-c.x, 0, 0, 1);
        EXPECT_EQ(EFreeplay::IsObjectVisible(&object), c.visible) << "hidden at " << c.x;
    }
    object.mHidden = false;
    main->SetSize(width, height);
}

} // namespace
