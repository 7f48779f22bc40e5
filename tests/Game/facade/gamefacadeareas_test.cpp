// The facade's tests of what stands in triggers and virtual objects, by name.

#include "tests/Game/shapes/markertestutil.h"

#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include <gtest/gtest.h>

namespace {

using namespace markertest;

// Areas are squares of 1000 units from x0, with y from 0 to 1000, and actors stand around y 500.
// An actor at x 500 is therefore inside an area at 0 and well outside one at 5000.
class GameFacadeAreasTest : public ::testing::Test {
protected:
    // The queries are static functions of Game, so the fixture's game has to be the current one
    // before a test asks anything.
    void SetUp() override { game.MakeCurrent(); }
    // The name and all four corners are set before UpdateShape, so the shape is worked out from
    // the complete square.
    ETrigger* Trigger(const char* name, float x0) {
        auto* trigger = static_cast<ETrigger*>(Scene().AddActor(new ETrigger(), false));
        trigger->mName = BLWString(name);
        for (const VisVector_cl& p : {VisVector_cl(x0, 0, 0), VisVector_cl(x0 + 1000, 0, 0),
                                      VisVector_cl(x0 + 1000, 1000, 0), VisVector_cl(x0, 1000, 0)})
            trigger->mPolygon.AddPoint(p, false);
        trigger->UpdateShape();
        return trigger;
    }
    // Same square as for a trigger, but the corners are gathered in a local polygon and handed
    // over in one go with SetPoints.
    EVirtualObject* Area(const char* name, float x0) {
        auto* area = static_cast<EVirtualObject*>(Scene().AddActor(new EVirtualObject(), false));
        area->mName = BLWString(name);
        EPolygon square;
        for (const VisVector_cl& p : {VisVector_cl(x0, 0, 0), VisVector_cl(x0 + 1000, 0, 0),
                                      VisVector_cl(x0 + 1000, 1000, 0), VisVector_cl(x0, 1000, 0)})
            square.AddPoint(p, false);
        area->SetPoints(square);
        area->UpdateShape();
        return area;
    }
    // Gives the actor a box 40 units wide around x, so 500 covers 480 to 520. The box is set
    // before the grid receives the actor, which is thus entered at its final place.
    template <class T>
    T* At(T* object, float x) {
        Scene().AddActor(object, false);
        PlaceInBox(*object, VisVector_cl(x - 20, 480, 10), VisVector_cl(x + 20, 520, 100));
        Scene().GetGrid().AddActor(object);
        return object;
    }
    EPerson* Person(int role, float x) {
        auto* p = new EPerson();
        At(p, x);
        p->SetRole(role, false);
        return p;
    }
    EVehicle* Vehicle(int code, float x) {
        auto* v = new EVehicle();
        v->SetVehicleType(code);
        return At(v, x);
    }
    EScene& Scene() { return *markers.scene; }
    // Declared before the game, so the scene is built first and destroyed after it.
    MarkerScene markers;
    Game game;
};

TEST_F(GameFacadeAreasTest, TriggersTellSquadsFromCiviliansByWhatStandsInThem) {
    Trigger("Yard", 0);
    Trigger("Square", 5000);
    EXPECT_TRUE(Game::IsPointInTrigger("yard", VisVector_cl(500, 500, 0)));
    EXPECT_FALSE(Game::IsPointInTrigger("yard", VisVector_cl(5500, 500, 0)));
    EXPECT_TRUE(Game::IsPointInTrigger("SQUARE", VisVector_cl(5500, 500, 0)));
    // The point lies inside Yard, so the false answer comes from the unknown name alone.
    EXPECT_FALSE(Game::IsPointInTrigger("nowhere", VisVector_cl(500, 500, 0)));

    EPerson* squad = Person(EPerson::kRoleSquad, 500);
    // Stops here if the role did not take, since the answers below would then say nothing about
    // squads.
    ASSERT_EQ(squad->GetRoleType(), EPerson::kRoleSquad);
    EXPECT_TRUE(Game::IsSquadInTrigger("Yard", kActorPerson));
    EXPECT_FALSE(Game::IsSquadInTrigger("Yard", kActorVehicle)) << "only the kinds of the mask";
    // The person stays where it is; just the flag takes it out of the count. It remains hidden for
    // the rest of the test.
    squad->mObjectFlags |= EGenericObject::kFlagHidden;
    EXPECT_FALSE(Game::IsSquadInTrigger("Yard", kActorPerson)) << "marked hidden";
    EXPECT_FALSE(Game::IsCivilianInTrigger("Yard", kActorPerson, false));

    EPerson* civilian = Person(EPerson::kRoleCivilian, 5500);
    ASSERT_EQ(civilian->GetRoleType(), EPerson::kRoleCivilian);
    // The last argument narrows the question to injured civilians. The same person fails it while
    // healthy and passes once mLifeState is kInjured, without being moved.
    EXPECT_TRUE(Game::IsCivilianInTrigger("Square", kActorPerson, false));
    EXPECT_FALSE(Game::IsCivilianInTrigger("Square", kActorPerson, true)) << "not injured";
    civilian->mLifeState = EPerson::kInjured;
    EXPECT_TRUE(Game::IsCivilianInTrigger("Square", kActorPerson, true));
    EXPECT_FALSE(Game::IsSquadInTrigger("Square", kActorPerson));

    // The civilian person is still in Square, so the vehicle mask is what makes the civilian
    // answer false here.
    Vehicle(5, 5600); // a squad vehicle without transport places
    EXPECT_TRUE(Game::IsSquadInTrigger("Square", kActorVehicle));
    EXPECT_FALSE(Game::IsCivilianInTrigger("Square", kActorVehicle, false));
    // Both vehicles now stand in Square. One match is enough, so the squad vehicle does not hide
    // the traffic.
    Vehicle(0, 5700); // traffic
    EXPECT_TRUE(Game::IsCivilianInTrigger("Square", kActorVehicle, false));
}

TEST_F(GameFacadeAreasTest, VirtualObjectsNeedANameAndRefreshThemselves) {
    Area("Lot", 0);
    EXPECT_FALSE(Game::IsSquadInVirtualObject(nullptr));
    EXPECT_FALSE(Game::IsSquadInVirtualObject(""));
    // The area exists but is empty, which gives the same false as a missing name.
    EXPECT_FALSE(Game::IsSquadInVirtualObject("Lot"));
    // The vehicle arrives after the area was built and nothing updates the area by hand, so the
    // query itself has to look again at what stands inside.
    Vehicle(5, 500);
    EXPECT_TRUE(Game::IsSquadInVirtualObject("lot"));
    EXPECT_FALSE(Game::IsCivilianInVirtualObject("lot"));
    // An intact vehicle stands in the area, and standing there is not enough to count as burning.
    EXPECT_FALSE(Game::IsBurningInVirtualObject("lot"));
    Vehicle(0, 600);
    EXPECT_TRUE(Game::IsCivilianInVirtualObject("Lot"));
    EXPECT_FALSE(Game::IsSquadInVirtualObject("Elsewhere"));
}

// The third effect value of a virtual object is its dust: the point test and the scene-wide
// test look for it, a plain area counts for neither.
TEST_F(GameFacadeAreasTest, TheThirdEffectIsTheVirtualObjectsDust) {
    EVirtualObject* plain = Area("Plain", 0);
    EXPECT_FALSE(Game::HasThirdEffectVirtualObject());
    EXPECT_FALSE(Game::IsInActiveVirtualObject(VisVector_cl(500, 500, 0)));
    // Covers x 2000 to 3000, clear of Plain, so the points at 2500 and 500 each lie in exactly one
    // area.
    EVirtualObject* dusty = Area("Dusty", 2000);
    // Set after UpdateShape, and both queries see it without another update.
    dusty->mDustEffects = true;
    EXPECT_TRUE(Game::HasThirdEffectVirtualObject());
    EXPECT_TRUE(Game::IsInActiveVirtualObject(VisVector_cl(2500, 500, 0)));
    EXPECT_FALSE(Game::IsInActiveVirtualObject(VisVector_cl(500, 500, 0)));
    plain->mSnowEffects = true;
    EXPECT_FALSE(Game::IsInActiveVirtualObject(VisVector_cl(500, 500, 0))) << "snow is the second";
}

} // namespace
