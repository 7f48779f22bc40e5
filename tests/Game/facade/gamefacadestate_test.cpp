// The facade's game state, time, objects, groups, counts and named map elements.

#include "../commands/commandtestutil.h"

#include "Game/effects/EFireObject.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/GameObjectList.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/ambientsounds.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/liquid.h"
#include "platform/engine/ventity.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Counts lines and not occurrences, over everything the console still holds. Tests that expect an
// exact number clear the console first. Upper and lower case differ here.
int GameFacadeStateLines(const std::string& text) {
    const std::vector<std::string> lines = ConsoleLines();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The game stands last in the member list, so it is built after the scene and destroyed before it.
// The tests reach it through static functions of Game, hence MakeCurrent in SetUp.
class GameFacadeStateTest : public ::testing::Test {
protected:
    void SetUp() override { game.MakeCurrent(); }
    // Files an actor in the scene and returns it with its own type, so a test can go on setting
    // its members. Identifier and name are set before AddActor, so the scene never holds the actor
    // without them; a null name leaves the actor's name untouched.
    template <class T>
    T* File(T* actor, int32_t id, const char* name = nullptr) {
        actor->mID = id;
        if (name) actor->mName = BLWString(name);
        EXPECT_EQ(scene->AddActor(actor, false), actor);
        return actor;
    }
    // Makes an empty vehicle of the given type with fixed room. The type is set before the vehicle
    // is filed, the two capacities afterwards.
    EVehicle* Vehicle(int32_t id, int code, int seats, int transports) {
        auto* v = new EVehicle();
        v->SetVehicleType(code);
        File(v, id);
        v->SetPassengerCapacity(seats, true);
        v->SetTransportCapacity(transports, true);
        return v;
    }
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
};

// The three predicates do not cover every case: freeplay with mode 3 answers false to all of them.
// Modes 0 and 1 are freeplay, mode 2 is the static campaign, and without the switch it is a
// mission.
TEST_F(GameFacadeStateTest, TheModePredicatesFollowTheFreeplaySwitchAndMode) {
    struct Case {
        bool freeplay;
        int mode;
        bool isFreeplay, isStatic, isMission;
    } cases[] = {
        {false, 0, false, false, true}, {true, 0, true, false, false},  {true, 1, true, false, false},
        {true, 2, false, true, false},  {true, 3, false, false, false},
    };
    for (const Case& c : cases) {
        // The switch is cleared for each row, since a row without freeplay sets nothing and would
        // otherwise keep the state before it.
        game.ClearFreeplayFlag();
        if (c.freeplay) game.SetFreeplay(c.mode, 1);
        EXPECT_EQ(Game::IsFreeplayGame(), c.isFreeplay) << c.mode;
        EXPECT_EQ(Game::IsStaticCampaign(), c.isStatic) << c.mode;
        EXPECT_EQ(Game::IsMissionGame(), c.isMission) << c.mode;
    }
}

// Zero is also what the pending mission reads when nothing was requested, so it cannot serve as a
// mission's index. The flag has to stay false along with it.
TEST_F(GameFacadeStateTest, ACampaignLaunchWithIndexZeroRequestsNothing) {
    Game::LaunchCampaignMission(0, 1);
    EXPECT_EQ(game.GetPendingCampaignMission(), 0);
    EXPECT_FALSE(game.GetPendingCampaignFlag());
    Game::LaunchCampaignMission(7, 1);
    EXPECT_EQ(game.GetPendingCampaignMission(), 7);
    EXPECT_TRUE(game.GetPendingCampaignFlag());
}

TEST_F(GameFacadeStateTest, TheTickIsPrintedAndLoggedOnEveryCall) {
    // The exact count below needs a console without earlier lines.
    GetConsole()->Clear();
    EXPECT_EQ(Game::GetTickLogged(), game.GetTick());
    EXPECT_EQ(Game::GetTickLogged(), game.GetTick());
    EXPECT_EQ(GameFacadeStateLines("Game-Tick: 0"), 2) << "twice in one step, twice printed";
    // The console and the log are checked separately, because the tick must appear in both, once
    // for each call.
    const std::vector<std::string> logged = world.LogLines();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("Game-Tick: 0") != std::string::npos; }),
              2);
    EXPECT_EQ(Game::GetCurrentStepTime(), game.GetStepTime());
    EXPECT_EQ(Game::GetCurrentGameTime(), game.GetGameTime());
}

TEST_F(GameFacadeStateTest, OrdersPendingTrackedStatisticAndLocalFlag) {
    EXPECT_FALSE(Game::AreOrdersPending());
    // The question follows the game's wish for a target, which is switched on and off directly
    // here.
    game.SetTargetWanted(true);
    EXPECT_TRUE(Game::AreOrdersPending());
    game.SetTargetWanted(false);

    EXPECT_STREQ(Game::GetTrackedStatistic(), "Injured Persons");
    Game::SetTrackedStatistic("Drowning");
    Game::SetTrackedStatistic(nullptr);
    EXPECT_STREQ(Game::GetTrackedStatistic(), "Drowning") << "null is ignored";
    // The tracked statistic belongs to the game's state, so a reset has to replace "Drowning" by
    // the default text.
    game.Reset(false);
    EXPECT_STREQ(Game::GetTrackedStatistic(), "Injured Persons") << "a reset game starts over";

    Game::SetLocalGameFlag(false);
    EXPECT_FALSE(game.IsLocalGame());
    Game::SetLocalGameFlag(true);
    EXPECT_TRUE(game.IsLocalGame());
}

TEST_F(GameFacadeStateTest, TheTimeOfDayIsTheScenes) {
    Game::SetTimeOfDay(17, 45, 9);
    // The starting values are no valid time, so an output that is never written would be noticed.
    int h = -1, m = -1, s = -1;
    Game::GetTimeOfDay(h, m, s);
    EXPECT_EQ(h, 17);
    EXPECT_EQ(m, 45);
    EXPECT_EQ(s, 9);
}

// One person prototype serves all three functions, so the object's type can only come from the
// function called.
TEST_F(GameFacadeStateTest, ObjectsAreMadeOfTheFunctionsClassWhateverThePrototypeIs) {
    EPrototypeManager* prototypes = GetPrototypeManager();
    ASSERT_NE(prototypes->CreatePrototype(1, u"FacadeCrew", u"mod:Prototypes/Persons/FacadeCrew/medic.q4p"),
              nullptr);
    // The count is kept to show that a missing prototype leaves no half-made object behind in the
    // scene.
    const int before = scene->mGameObjects.GetCount();
    GameObject none = Game::CreateObject("mod:Prototypes/Objects/nothing_here.q4p", "x");
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(scene->mGameObjects.GetCount(), before) << "nothing added without a prototype";

    // The person and vehicle come as their handles, valid for their kind.
    struct Case {
        // The rows need one common signature. CreatePerson and CreateVehicle return handles of
        // their own kind, so they are wrapped in lambdas that check that handle before it becomes
        // a plain GameObject.
        GameObject (*create)(const char*, const char*);
        uint32_t type;
    } cases[] = {{&Game::CreateObject, kActorObject},
                 {[](const char* p, const char* n) -> GameObject {
                      PersonObject person = Game::CreatePerson(p, n);
                      EXPECT_TRUE(person.IsValid());
                      return person;
                  },
                  kActorPerson},
                 {[](const char* p, const char* n) -> GameObject {
                      VehicleObject vehicle = Game::CreateVehicle(p, n);
                      EXPECT_TRUE(vehicle.IsValid());
                      return vehicle;
                  },
                  kActorVehicle}};
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        GameObject made = c.create("mod:Prototypes/Persons/FacadeCrew/medic.q4p", "Made");
        ASSERT_TRUE(made.IsValid());
        EXPECT_EQ(made.GetObject()->GetType(), c.type);
        EXPECT_EQ(Narrow(made.GetObject()->GetName()), "Made");
        // The object must be found under its new identifier, which proves that it was filed in the
        // scene and not just created.
        EXPECT_EQ(scene->FindObject(made.GetID()), made.GetObject());
        ids.push_back(made.GetID());
    }
    EXPECT_TRUE(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]) << "each takes a new identifier";

    // The same handle is used for both removals on purpose: at the second one its object is
    // already gone.
    GameObject last(scene->FindObject(ids[2]));
    Game::RemoveObject(&last);
    EXPECT_EQ(scene->FindObject(ids[2]), nullptr);
    Game::RemoveObject(&last); // an invalid handle does nothing
    Game::RemoveObject(nullptr);
}

TEST_F(GameFacadeStateTest, GroupsZeroToFiveOnly) {
    auto* o = File(new EGenericObject(kActorObject), 10);
    GameObject handle(o);
    // These are the numbers just outside the range on either side; 5, tested below, is the last
    // one allowed. Adding to such a group has no effect, and removing from it answers false.
    for (int group : {-1, 6}) {
        Game::AddToGroup(&handle, group);
        EXPECT_FALSE(Game::IsInGroup(&handle, group));
        EXPECT_FALSE(Game::RemoveFromGroup(&handle, group)) << group;
    }
    Game::AddToGroup(&handle, 5);
    EXPECT_TRUE(Game::IsInGroup(&handle, 5));
    // True means that the object was taken out of the group; the check after it shows that it is
    // no longer in.
    EXPECT_TRUE(Game::RemoveFromGroup(&handle, 5));
    EXPECT_FALSE(Game::IsInGroup(&handle, 5));
    GameObject invalid;
    EXPECT_FALSE(Game::RemoveFromGroup(&invalid, 0));
}

// The flags make a = 0x24 and b = 0x20. The mask 0x4 meets a alone, while 0x24 meets both, b
// through the bit 0x20 only. The person filed beside them adds to neither count.
TEST_F(GameFacadeStateTest, CountsByKindAndByFlags) {
    auto* a = File(new EGenericObject(kActorObject), 10);
    auto* b = File(new EGenericObject(kActorObject), 11);
    File(new EPerson(), 12);
    a->mObjectFlags = 0x4 | 0x20;
    b->mObjectFlags = 0x20;
    EXPECT_EQ(Game::CountObjectsWithFlags(0x4), 1);
    EXPECT_EQ(Game::CountObjectsWithFlags(0x24), 2) << "any shared bit counts";
    EXPECT_EQ(Game::CountObjectsWithFlags(0x100), 0);

    // Compared with the scene's own list, so the test does not depend on how many objects the
    // scene holds besides a and b.
    EXPECT_EQ(Game::CountActorsOfKind(kActorObject), scene->mObjects.GetCount());
    EXPECT_EQ(Game::CountActorsOfKind(kActorPerson), 1);
    // A kind is one value and not a mask: object and person joined by "or" give 0, although each
    // alone has actors. Kinds such as decals, zero and an unknown bit give 0 as well.
    for (uint32_t none : {uint32_t(kActorUnknown), uint32_t(kActorDecal), uint32_t(kActorStartEntryPoint),
                          uint32_t(kActorObject | kActorPerson), 0u, 0x400000u})
        EXPECT_EQ(Game::CountActorsOfKind(none), 0) << none;
}

// With the flag the injured persons 30 and 31 count, which makes 2; without it the dead person 32
// is added, which makes 3. Person 33 is left out because of the vehicle he is in, person 34
// because he is healthy.
TEST_F(GameFacadeStateTest, PersonsToRescueAreThoseNotYetInARescueVehicle) {
    EVehicle* ambulance = Vehicle(20, 3, 2, 2);
    // The two vehicles have the same room and differ in their type, so the type decides whether a
    // person inside still counts.
    EVehicle* bus = Vehicle(21, 102, 2, 2);
    auto person = [&](int32_t id, int lifeState, EVehicle* in) {
        auto* p = File(new EPerson(), id);
        p->mLifeState = lifeState;
        // Being inside is expressed by the vehicle's identifier alone; nobody really boards in
        // this test.
        if (in) p->mTransportVehicleId = in->mID;
        return p;
    };
    person(30, EPerson::kInjured, nullptr);   // in the open: counts
    person(31, EPerson::kInjured, bus);       // type 102: counts
    person(32, EPerson::kDead, nullptr);      // dead: only without the flag
    person(33, EPerson::kInjured, ambulance); // served
    person(34, EPerson::kHealthy, nullptr);
    EXPECT_EQ(Game::CountPersonsToRescue(true), 2);
    EXPECT_EQ(Game::CountPersonsToRescue(false), 3);
}

// The vehicle has type 5, 2 seats and 1 transport place. Asking for exactly that succeeds, while 3
// seats or 2 transport places fail. One fitting code in the list is enough, and a list without 5
// fails even when no room is asked for.
TEST_F(GameFacadeStateTest, AFreeVehicleIsShownWorkingOfTheCodeAndHasTheRoom) {
    EVehicle* v = Vehicle(20, 5, 2, 1);
    struct Case {
        std::initializer_list<int> codes;
        int seats, transports;
        bool found;
    } cases[] = {
        {{5}, 2, 1, true},  {{1, 2, 5}, 0, 0, true}, {{4}, 0, 0, false},
        {{5}, 3, 0, false}, {{5}, 0, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Game::HasFreeVehicle(c.codes, c.seats, c.transports), c.found);
    // The same vehicle is found as a squad vehicle unless it is a civil one, so the expected value
    // is taken from the vehicle itself.
    EXPECT_EQ(Game::HasFreeSquadVehicle({5}, 0, 0), !v->IsCivilVehicle());
    // From here on one reason at a time makes the vehicle unusable. The one before is taken back
    // first, so each false has a single cause.
    v->mObjectFlags |= EGenericObject::kFlagHidden;
    EXPECT_FALSE(Game::HasFreeVehicle({5}, 0, 0)) << "marked hidden";
    v->mObjectFlags = 0;
    v->mDefective = true;
    EXPECT_FALSE(Game::HasFreeVehicle({5}, 0, 0)) << "defective";
    v->mDefective = false;
    // Hiding the actor is a different state from the flag used above, which was cleared; each has
    // to exclude the vehicle on its own.
    v->Hide();
    EXPECT_FALSE(Game::HasFreeVehicle({5}, 0, 0)) << "hidden";
}

// Names are compared without regard to case, and a call reaches each element of that name: "gate"
// switches off both "Gate" and "GATE". The result tells whether anything was found, so an unknown
// name answers false.
TEST_F(GameFacadeStateTest, NamedTriggersWaitingPointsAndLiquids) {
    auto* t1 = File(new ETrigger(), 40, "Gate");
    auto* t2 = File(new ETrigger(), 41, "GATE");
    File(new ETrigger(), 42, "Other");
    EXPECT_TRUE(Game::DisableTrigger("gate"));
    EXPECT_FALSE(t1->mActive);
    EXPECT_FALSE(t2->mActive);
    EXPECT_TRUE(Game::EnableTrigger("Gate"));
    EXPECT_TRUE(t1->mActive && t2->mActive);
    EXPECT_FALSE(Game::EnableTrigger("nobody"));
    EXPECT_FALSE(Game::EnableTrigger(nullptr));

    auto* stage = File(new EWaitingPoint(), 50, "Pier");
    // The kind decides which question the stage answers: true asks for a large landing stage,
    // false for one for motor boats.
    stage->mKind = EWaitingPoint::kLargeLandingStage;
    GetConsole()->Clear();
    EXPECT_TRUE(Game::HasLandingStage(true));
    EXPECT_FALSE(Game::HasLandingStage(false)) << "no motor-boat stage";
    EXPECT_TRUE(Game::DeactivateWaitingPoint("pier"));
    // The message repeats the name as the caller wrote it, "pier", and not the stored "Pier". The
    // search for it is case-sensitive.
    EXPECT_EQ(GameFacadeStateLines("WaitingPoint pier deactivated"), 1);
    EXPECT_FALSE(Game::HasLandingStage(true)) << "a switched-off stage does not count";
    EXPECT_TRUE(Game::ActivateWaitingPoint("Pier"));
    // The line about the switching off does not match this text, so it need not be cleared away
    // first.
    EXPECT_EQ(GameFacadeStateLines("WaitingPoint Pier activated"), 1);
    EXPECT_FALSE(Game::ActivateWaitingPoint("Nowhere"));

    auto* lake = File(new ELiquid(), 60, "Lake");
    EXPECT_TRUE(Game::HideLiquid("LAKE"));
    EXPECT_FALSE(lake->IsVisible());
    EXPECT_TRUE(Game::ShowLiquid("lake"));
    EXPECT_TRUE(lake->IsVisible());
    EXPECT_FALSE(Game::HideLiquid("Sea"));
}

TEST_F(GameFacadeStateTest, AllFiresGoOutAndEffectsStartWhereTheyAreAsked) {
    auto* house = File(new EGenericObject(kActorObject), 70);
    std::vector<EFireObject*> fires;
    for (int i = 0; i < 3; ++i) {
        auto* fire = new EFireObject();
        fire->mBurning = true;
        // Parent and children are linked by hand in both directions, here and in the list below.
        // Three fires share the parent, so putting out one must not make the call miss the next.
        fire->mParent = house;
        File(fire, 80 + i);
        house->mFireChildren.push_back(fire);
        fires.push_back(fire);
    }
    Game::ExtinguishAllFires();
    for (EFireObject* fire : fires) EXPECT_FALSE(fire->IsBurning()) << fire->mID;

    // The particle manager is shared by the whole process. It is thrown away first so that the
    // count starts at zero, and again at the end so that the effect does not reach later tests.
    ParticleManager::DestroyInstance();
    Game::StartEffect(nullptr, VisVector_cl(0, 0, 0));
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 0);
    Game::StartEffect("smoke_small", VisVector_cl(5, 6, 7));
    ASSERT_EQ(ParticleManager::Instance().GetEffectCount(), 1);
    ParticleManager::DestroyInstance();
}

// All four combinations are tried, and the point is free in just one, when it is neither installed
// nor barricaded. Without a point the answer is false.
TEST_F(GameFacadeStateTest, BridgeInstallPointsAreFreeUntilBarricadedOrInstalled) {
    EXPECT_FALSE(Game::HasFreeBridgeInstallPoint());
    auto* point = File(new EBridgeInstallPoint(), 90);
    struct Case {
        bool installed, barricaded, free;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        point->mInstalled = c.installed;
        point->mBarricaded = c.barricaded;
        EXPECT_EQ(Game::HasFreeBridgeInstallPoint(), c.free) << c.installed << c.barricaded;
    }
}

TEST_F(GameFacadeStateTest, GroundQueriesAreTheGridsAndFreeSpotsNeedAValidObject) {
    EXPECT_EQ(Game::GetSurfaceHeight(100, 200), scene->GetGrid().GetSurfaceHeight(100, 200));
    // The floor is searched from a given height; the facade takes no height and has to agree with
    // a search starting at 32000.
    EXPECT_EQ(Game::GetFloorHeight(100, 200), scene->GetGrid().GetFloorHeight(VisVector_cl(100, 200, 32000)));
    // The position is passed by reference and would receive the free spot, so a refused call must
    // leave it alone.
    VisVector_cl at(10, 20, 30);
    GameObject invalid;
    EXPECT_FALSE(Game::FindFreePosition(nullptr, at, 100));
    EXPECT_FALSE(Game::FindFreePosition(&invalid, at, 100));
    EXPECT_FALSE(Game::FindFreePositionNear(&invalid, at, 100, true));
    EXPECT_EQ(at.x, 10.0f) << "the position stays as it was";
    // A house without an entrance door counts as low: no turntable ladder is wanted.
    File(new EOpenHouse(), 91);
    EXPECT_FALSE(Game::HasUnservedHighHouse());
}

TEST_F(GameFacadeStateTest, AmbientLevelsByTheirNameOrTheirPolygonsName) {
    EAmbientSounds* sounds = scene->GetAmbientSounds();
    ASSERT_NE(sounds, nullptr);
    // The volume is read by index below, so the list has to start empty: "rain" becomes 0 and
    // "birds" 1.
    sounds->Clear();
    sounds->AddSound(u"rain"); // no sample: registered and silent
    sounds->AddSound(u"birds");
    Game::SetAmbientSoundLevel("RAIN", 0.25f);
    EXPECT_EQ(sounds->GetVolumeFactor(0), 0.25f);
    // The other sound keeps its full level, which shows that the name picked out one entry.
    EXPECT_EQ(sounds->GetVolumeFactor(1), 1.0f);
    auto* park = File(new EAmbientPolygon(), 95, "Park");
    park->mSoundName = u"birds";
    // The polygon is found by its own name, "Park", and the level goes to the sound it names,
    // "birds", at index 1.
    Game::SetAmbientPolygonLevel("park", 0.5f);
    EXPECT_EQ(sounds->GetVolumeFactor(1), 0.5f);
    // Had this call reached the sound, the factor would now be 0 and not the 0.5 set before.
    Game::SetAmbientPolygonLevel("nowhere", 0.0f); // nothing
    EXPECT_EQ(sounds->GetVolumeFactor(1), 0.5f);
    Game::RemoveAmbientPolygon("PARK");
    EXPECT_EQ(scene->mAmbientPolygons.GetCount(), 0);
}

// The day-time factor is the scene's clock rate; without a scene 0 and nothing to set.
TEST_F(GameFacadeStateTest, TheDayTimeFactorIsTheScenesClockRate) {
    EXPECT_EQ(Game::GetDayTimeFactor(), 1);
    Game::SetDayTimeFactor(20);
    EXPECT_EQ(scene->GetTimeSpeed(), 20);
    EXPECT_EQ(Game::GetDayTimeFactor(), 20);
    Game::SetTimeOfDay(10, 0, 0);
    // Three seconds at rate 20 are 60 seconds on the clock, so 10:00:00 becomes 10:01:00. The
    // comparison adds up minutes and seconds, so the minute that was carried over counts.
    scene->AdvanceTimeOfDay(3.0f);
    int h = 0, m = 0, sec = 0;
    Game::GetTimeOfDay(h, m, sec);
    EXPECT_EQ(m * 60 + sec, 60) << "three seconds at twenty";
}

// The selection in its order; the stretcher test looks at the owner's selection for an
// attached stretcher bearer; the 3-D text goes to the engine's message queue.
TEST_F(GameFacadeStateTest, SelectionStretcherBearersAndTextsAtObjects) {
    auto person = [&](int32_t id, int owner, bool bearer, int32_t attachedTo) {
        auto* p = File(new EPerson(), id);
        p->SetRole(EPerson::kRoleSquad, false);
        // The role has to be set before this line, which writes into the role's data.
        p->GetRole()->mIsStretcherBearer = bearer;
        p->mAttachedToId = attachedTo;
        p->SetOwnerPlayer(owner);
        p->mIsSquadUnit = true;
        return p;
    };
    // The four persons cover the combinations: a bearer who is not attached, an attached person
    // who is no bearer, one who is both, and one who is neither. The first two belong to player 0,
    // the others to player 1.
    EPerson* loose = person(11, 0, true, 0);
    EPerson* plain = person(12, 0, false, 30);
    EPerson* attached = person(13, 1, true, 30);
    EPerson* other = person(14, 1, false, 0);
    EXPECT_EQ(Game::GetSelectedObjects().GetCount(), 0);
    // The person with the higher identifier is selected first, so the list below can match neither
    // the order of identifiers nor that of creation.
    scene->SelectForPlayer(0, plain, false);
    scene->SelectForPlayer(0, loose, false);
    GameObjectList selected = Game::GetSelectedObjects();
    ASSERT_EQ(selected.GetCount(), 2);
    EXPECT_EQ(selected.Get(0)->GetObject(), plain) << "in the order of selection";
    EXPECT_EQ(selected.Get(1)->GetObject(), loose);

    // The handle just tells whose selection is searched. "theirs" wraps a person who is neither
    // bearer nor attached, and still gives true once player 1 selects the attached bearer.
    GameObject mine{EActorRef(plain)}, theirs{EActorRef(other)};
    // Player 0 has an attached person and a bearer selected, but they are two persons; both
    // conditions must hold for the same one.
    EXPECT_FALSE(Game::HasAttachedStretcherBearerSelected(&mine)) << "a bearer but not attached";
    EXPECT_FALSE(Game::HasAttachedStretcherBearerSelected(&theirs)) << "player 1 selects nothing";
    scene->SelectForPlayer(1, attached, false);
    EXPECT_TRUE(Game::HasAttachedStretcherBearerSelected(&theirs));
    EXPECT_FALSE(Game::HasAttachedStretcherBearerSelected(&mine));
    EXPECT_FALSE(Game::HasAttachedStretcherBearerSelected(nullptr));

    // The engine's queue is shared, so texts from earlier tests would spoil the count of one.
    Vision::Game.ClearDebugQueue();
    attached->SetPosition(100, 200, 5);
    GameObject shown{EActorRef(attached)};
    Game::ShowTextAtObject(&shown, "here");
    Game::ShowTextAtObject(&shown, nullptr);
    Game::ShowTextAtObject(nullptr, "nowhere");
    const auto& texts = Vision::Game.GetQueuedTexts();
    // Three calls leave one entry: the one without a text and the one without an object add
    // nothing.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "here");
    EXPECT_EQ(texts[0].mode, 1);
    // The text stands at the object's own x and y, set above; its height is not compared.
    EXPECT_FLOAT_EQ(texts[0].pos.x, 100.0f);
    EXPECT_FLOAT_EQ(texts[0].pos.y, 200.0f);
    Vision::Game.ClearDebugQueue();
}

} // namespace
