// The statistics pass over a scene built in code, the counter names the predicates read
// (the underscore and the blank forms are different counters) and the predicates without
// a running mission.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GameStatisticsTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        SetRunningMission(&StartMission());
    }
    EGenericObject* Object(int32_t id, uint32_t flags) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        o->mObjectFlags = flags;
        scene->get()->AddActor(o, false);
        return o;
    }
    void AddFire(EGenericObject* o, bool burning) {
        auto* fire = new EFireObject();
        fire->mID = nextFireId++;
        fire->mBurning = burning;
        fire->mParent = o;
        scene->get()->AddActor(fire, false);
        o->mFireChildren.push_back(fire);
    }
    int Stat(const char* name) { return mission->GetStatistic(name); }
    int32_t nextFireId = 900;
};

TEST_F(GameStatisticsTest, ThePassCountsEachCategoryOfTheScene) {
    // Objects: coolable (flag 0x80, fire points, not burning), burning, burnt, cutable,
    // marked hidden, a free hydrant.
    EGenericObject* coolable = Object(1, 0x80);
    AddFire(coolable, false);
    EGenericObject* burning = Object(2, 0x200);
    AddFire(burning, true);
    EGenericObject* burnt = Object(3, 0x80 | 0x4);
    AddFire(burnt, false);
    burnt->mBurnState = EGenericObject::kBurnFull;
    Object(4, 0x200);
    EGenericObject* hidden = Object(5, 0x2000 | 0x4 | 0x80);
    AddFire(hidden, false);
    Object(6, 0)->mIsHydrant = true;
    // Persons: two civilians, one injured; a drowning one; a wounded squad member.
    Add(Proto(EPerson::kRoleCivilian), 10);
    Add(Proto(EPerson::kRoleCivilian), 11)->mLifeState = EPerson::kInjured;
    // (A drowning person counts as injured when its role hurts it; this one is unhurt.)
    Add(Proto(EPerson::kRoleDrowning), 12)->mLifeState = EPerson::kHealthy;
    EPerson* squad = Add(Proto(EPerson::kRoleSquad), 13);
    squad->mHealth = squad->mMaxHealth - 1.0f;
    // Askable: a witness who answers, and one who would but is hidden.
    EPerson* witness = Add(Proto(EPerson::kRoleCivilian), 14);
    witness->mHasMessages = 1;
    EPerson* away = Add(Proto(EPerson::kRoleCivilian), 15);
    away->mHasMessages = 1;
    away->mHidden = true;
    // Area lights, one of them hidden.
    Object(7, 0)->mIsAreaLight = true;
    EGenericObject* dark = Object(8, 0);
    dark->mIsAreaLight = true;
    dark->mHidden = true;
    // Vehicles: a damaged squad car is repairable, a wreck-near one is not.
    EVehicle* car = AddVehicle(VProto(0), 20);
    car->SetVehicleType(4);
    car->mHealth = 0.5f * car->mMaxHealth;
    EVehicle* almostWreck = AddVehicle(VProto(0), 21);
    almostWreck->SetVehicleType(4);
    almostWreck->mHealth = 0.1f * almostWreck->mMaxHealth;

    game->UpdateStatistics();
    struct Row {
        const char* name;
        int value;
    } rows[] = {
        {"Coolable_Objects", 1},
        {"Extinguishable Objects", 1},
        {"Cutable_Objects", 1},
        {"Free hose connections", 1},
        {"Persons", 6},
        {"Askable Persons", 1},
        {"AreaLights", 1},
        {"Injured Persons", 1},
        {"Injured Persons NotInCar", 1},
        {"Drowning", 1},
        {"Wounded Squads", 1},
        {"Repairable cars", 1},
        {"Usable Objects", 2},
        {"Usable nb Objects", 0},
        {"Cutable Objects", 2},
        {"Cutable nb Objects", 2},
        {"Hidden Objects", 1},
        {"Hidden nb Objects", 0},
        // Stored as 1 whatever the objects are.
        {"Coolable Objects", 1},
        {"Coolable nb Objects", 1},
    };
    for (const Row& r : rows) EXPECT_EQ(Stat(r.name), r.value) << r.name;

    EXPECT_TRUE(Game::HasCoolableObjects());
    EXPECT_TRUE(Game::HasExtinguishableObjects());
    EXPECT_TRUE(Game::HasUninjuredPersons());
    EXPECT_TRUE(Game::HasAskablePersons());
    EXPECT_TRUE(Game::HasObjectsWithFlag(128));
    // 3 is no flag of the table: false without reading a counter.
    mission->SetStatistic("Usable Objects", 5);
    EXPECT_FALSE(Game::HasObjectsWithFlag(3));
}

// The dead are counted among the injured and on their own: the first mission fails on
// one, the harbour's count of those still to be cared for leaves them out.
TEST_F(GameStatisticsTest, TheDeadAreCountedAmongTheInjuredAndByThemselves) {
    Add(Proto(EPerson::kRoleCivilian), 10)->mLifeState = EPerson::kInjured;
    Add(Proto(EPerson::kRoleCivilian), 11)->mLifeState = EPerson::kDead;
    EPerson* away = Add(Proto(EPerson::kRoleCivilian), 12);
    away->mLifeState = EPerson::kDead;
    away->mHidden = true; // carried off: no longer counted
    game->UpdateStatistics();
    EXPECT_EQ(Stat("Injured Persons"), 2);
    EXPECT_EQ(Stat("Dead Persons"), 1);
}

// The population the free play's spawn points are held to: the civilians in view (not the
// squad, the gangsters or those hidden away) and the civil vehicles on a path (not one
// parked, a squad vehicle, a hidden or a broken-down one).
TEST_F(GameStatisticsTest, ThePopulationCountsTheCiviliansAboutAndTheCivilTrafficOnItsPaths) {
    Add(Proto(EPerson::kRoleCivilian), 10);
    Add(Proto(EPerson::kRoleCivilian), 11)->mLifeState = EPerson::kInjured;
    Add(Proto(EPerson::kRoleCivilian), 12)->mHidden = true;
    Add(Proto(EPerson::kRoleCivilian), 13)->mObjectFlags |= 0x2000;
    Add(Proto(EPerson::kRoleSquad), 14);
    Add(Proto(EPerson::kRoleGangster), 15);
    EPath* street = scene->get()->CreatePath();
    EVehicle* driving = AddVehicle(VProto(0), 20);
    ASSERT_TRUE(driving->IsCivilVehicle());
    driving->mPath = street;
    AddVehicle(VProto(0), 21); // parked
    EVehicle* squad = AddVehicle(VProto(0), 22);
    squad->SetVehicleType(4);
    squad->mPath = street;
    EVehicle* hidden = AddVehicle(VProto(0), 23);
    hidden->mPath = street;
    hidden->mHidden = true;
    EVehicle* broken = AddVehicle(VProto(0), 24);
    broken->mPath = street;
    broken->mDefective = true;
    game->UpdateStatistics();
    EXPECT_EQ(Stat("Civils"), 2);
    EXPECT_EQ(Stat("Vehicles should move"), 1);
}

// The hurt nobody can reach yet: trapped by an object or a car, or buried out of sight
// until a dog finds them; each once, whatever holds him. The healthy, animals, those
// already in a vehicle and the hurt in plain sight are not blocked.
TEST_F(GameStatisticsTest, InjuredPersonsBlockedAreTheTrappedAndTheBuriedHurt) {
    struct Case {
        const char16_t* name;
        int role;
        int lifeState;
        bool buried;      // object flag 0x2000
        bool underObject; // an object keeps him trapped
        bool inCar;       // a car keeps him trapped
        bool riding;      // carried in a vehicle
        bool blocked;
    };
    const Case cases[] = {
        {u"underRubble", EPerson::kRoleCivilian, EPerson::kInjured, false, true, false, false, true},
        {u"inWreck", EPerson::kRoleCivilian, EPerson::kInjured, false, false, true, false, true},
        {u"buried", EPerson::kRoleCivilian, EPerson::kInjured, true, false, false, false, true},
        {u"buriedUnder", EPerson::kRoleCivilian, EPerson::kDead, true, true, false, false, true},
        {u"healthyUnder", EPerson::kRoleCivilian, EPerson::kHealthy, true, true, false, false, false},
        {u"buriedAnimal", EPerson::kRoleAnimal, EPerson::kInjured, true, false, false, false, false},
        {u"buriedRiding", EPerson::kRoleCivilian, EPerson::kInjured, true, false, false, true, false},
        {u"inSight", EPerson::kRoleCivilian, EPerson::kInjured, false, false, false, false, false},
    };
    EVehicle* ambulance = AddVehicle(VProto(24), 500);
    int32_t id = 10, expected = 0;
    std::vector<EGenericObject*> holders;
    for (const Case& c : cases) {
        EPerson* p = Add(Proto(c.role), id);
        p->SetName(BLWString(c.name));
        p->mLifeState = c.lifeState;
        if (c.buried) p->AddFlags(0x2000);
        if (c.riding) p->mTransportVehicleId = ambulance->mID;
        if (c.underObject) {
            EGenericObject* rubble = Object(100 + id, 0x800);
            rubble->mEnclosedPersonName = BLWString(c.name);
            rubble->mHasEnclosedPerson = true;
            holders.push_back(rubble);
        }
        if (c.inCar) {
            EVehicle* wreck = AddVehicle(VProto(0), 200 + id);
            wreck->mEnclosedPersonName = BLWString(c.name);
            wreck->AddFlags(EVehicle::kFlagEnclosedPerson);
            holders.push_back(wreck);
        }
        if (c.blocked) ++expected;
        ++id;
    }
    game->UpdateStatistics();
    EXPECT_EQ(Stat("Injured Persons Blocked"), expected);

    // Freed from what held them and found by the dog, nobody is blocked any more.
    for (EGenericObject* holder : holders) {
        holder->mHasEnclosedPerson = false;
        holder->RemoveFlags(EVehicle::kFlagEnclosedPerson);
    }
    for (auto* n = scene->get()->mPersons.First(); n; n = scene->get()->mPersons.Next(n))
        static_cast<EPerson*>(n->value)->RemoveFlags(0x2000);
    game->UpdateStatistics();
    EXPECT_EQ(Stat("Injured Persons Blocked"), 0);
}

TEST_F(GameStatisticsTest, PredicatesReadTheirExactCounterNames) {
    mission->SetStatistic("Coolable Objects", 3);
    EXPECT_FALSE(Game::HasCoolableObjects());
    mission->SetStatistic("Coolable_Objects", 1);
    EXPECT_TRUE(Game::HasCoolableObjects());
    mission->SetStatistic("Persons", 2);
    mission->SetStatistic("Injured Persons", 2);
    EXPECT_FALSE(Game::HasUninjuredPersons());
    EXPECT_TRUE(Game::HasInjuredPersons());
}

TEST_F(GameStatisticsTest, WithoutAMissionEveryPredicateIsFalse) {
    mission->SetStatistic("Injured Persons", 2);
    SetRunningMission(nullptr);
    EXPECT_FALSE(Game::HasInjuredPersons());
    EXPECT_FALSE(Game::HasObjectsWithFlag(128));
    game->UpdateStatistics(); // nothing to store into, no crash
}

TEST_F(GameStatisticsTest, TransportersCountOnlyEmptyAndLaddersOnlyWhenNotAtWork) {
    // Each row: a vehicle of the type in the state; the counter it may add to.
    int32_t id = 30;
    auto vehicle = [&](int type) { return AddVehicle(VProto(type), id++); };
    vehicle(13);
    static_cast<EVehicleKindTFMB*>(vehicle(13)->GetKind())->mLoaded = true;
    vehicle(101);
    static_cast<EVehicleKindTRL*>(vehicle(101)->GetKind())->mLoaded = true;
    vehicle(6); // folded
    auto* installed = static_cast<EVehicleKindDLK*>(vehicle(6)->GetKind());
    installed->mInstalled = true; // set up, basket still down: free
    auto* working = static_cast<EVehicleKindDLK*>(vehicle(6)->GetKind());
    working->mInstalled = working->mBasketUp = true;

    game->UpdateStatistics();
    EXPECT_EQ(Stat("Free TFMB"), 1);
    EXPECT_EQ(Stat("Empty FGRR_TRL"), 1);
    EXPECT_EQ(Stat("Free DLKs"), 2);
}

} // namespace
