// The tutorial's scenery on a small scene built here: the cranes' stacks and directions,
// the dog's paths, the shooters' pauses and shots, the passenger helicopters' boarding and
// the shuttles' crews, each driven by the hooks the running game calls.

#include "Game/actions/EActionWait.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "tests/Game/mission/missionfixture.h"

#include <string>
#include <vector>

namespace {

using missiontest::MissionTest;

// "Name" per action, "Name 2.5" for a wait.
std::vector<std::string> SceneryActions(const EGenericObject* object) {
    // The queue is flattened to strings in list order, so a test can compare a whole plan with one
    // vector. An object whose action list is null gives an empty vector, the same result as an
    // empty list.
    std::vector<std::string> out;
    const EActionList* list = object->GetActionList();
    for (auto* node = list ? list->GetHead() : nullptr; node; node = node->next) {
        std::string entry = node->value->GetName();
        // The duration is printed with one decimal, so a pause of 8 seconds reads "EActionWait
        // 8.0". Expected strings have to carry that decimal or the comparison fails.
        if (auto* wait = dynamic_cast<const EActionWait*>(node->value)) {
            char seconds[16];
            std::snprintf(seconds, sizeof seconds, " %.1f", wait->mDuration);
            entry += seconds;
        }
        // A non-empty parameter goes last, which is how a tag action reads "EActionTag sendDog".
        if (!node->value->mParameter.IsEmpty()) entry += std::string(" ") + node->value->mParameter.GetText();
        out.push_back(entry);
    }
    return out;
}

// Compares whole entries and ignores their place in the queue. A wait must therefore be asked for
// with its seconds, as in "EActionWait 10.0"; the bare action name would not match.
bool SceneryHas(const EGenericObject* object, const std::string& entry) {
    for (const std::string& e : SceneryActions(object))
        if (e == entry) return true;
    return false;
}

// Fixture that fills the scene with named actors, loads the mission over them and then calls its
// hooks by hand. The tests read the queued actions instead of letting them play out, so whatever
// an action would have done, such as moving a passenger, has to be set up by the test itself.
class TutorialSceneryTest : public MissionTest {
protected:
    TutorialSceneryTest() { ECommandManager::CreateInstance(); }
    ~TutorialSceneryTest() override {
        // The mission is deleted here while it is still the running one, and the running pointer
        // is cleared first so that it does not point at a freed object. The command manager goes
        // after the mission, the reverse of the order in which they were made.
        if (mission && GetRunningMission() == mission) {
            SetRunningMission(nullptr);
            delete mission;
        }
        ECommandManager::DestroyInstance();
        // Switched back on at the end of each test, so that input disabled by a mission does not
        // carry over into the next one.
        CameraScrollEnabled = CameraZoomEnabled = CameraRotateEnabled = EntryKeyEnabled = true;
    }
    template <class T>
    T* File(T* actor, const char* name, float x = 0.0f, float y = 0.0f) {
        // The id and name are set before the actor joins the scene. Ids count up from 100, so no
        // two actors filed by one test share one.
        actor->mID = nextId++;
        actor->SetName(BLWString(name));
        scene->AddActor(actor, false);
        // T may or may not be a generic object, so the choice is made at run time through the
        // Actor base. Generic objects get a position with a matching bounds centre; other actors
        // get a box shrunk to the single point (x, y, 0).
        if (auto* object = dynamic_cast<EGenericObject*>(static_cast<Actor*>(actor))) {
            object->SetPosition(x, y, 0);
            object->mBoundsCentre = object->mPosition;
        } else {
            actor->mBoxMin = actor->mBoxMax = VisVector_cl(x, y, 0, 1);
        }
        return actor;
    }
    EVehicle* Vehicle(const char* name, int32_t type = 2, int seats = 4) {
        auto* v = File(new EVehicle(), name);
        v->SetVehicleType(type);
        v->SetPassengerCapacity(seats, true);
        return v;
    }
    EPerson* Person(const char* name, float x = 0.0f, float y = 0.0f) {
        auto* p = File(new EPerson(), name, x, y);
        p->mRole = std::make_unique<PersonRoleInfo>(p, 2);
        return p;
    }
    // Links both sides: the person stores the car's id and the car takes the person as a
    // passenger. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    EPerson* Crew(EVehicle* car, const char* name) {
        EPerson* p = Person(name);
        p->mAttachedToId = car->GetID();
        EXPECT_TRUE(car->AddPassenger(p));
        return p;
    }
    // A straight path of two points, 1000 units along x, refreshed after its points are set.
    EPath* Path(const char* name) {
        auto* path = File(new EPath(), name);
        EPolygon points;
        points.AddPoint(0, 0, 0, false);
        points.AddPoint(1000, 0, 0, false);
        path->SetPoints(points);
        path->Refresh(true);
        path->mTravelSpeed = 5.0f;
        return path;
    }
    // Call this once the scene is filled, since the mission gathers its actors during OnMapLoaded:
    // the stone lists and the police crew count are already set when it returns. An actor filed
    // later is missing from those lists, which the rescue test uses for its stranger. The
    // fixture's destructor deletes the mission.
    EMissionTutorial& Loaded() {
        mission = new EMissionTutorial();
        SetRunningMission(mission);
        mission->OnMapLoaded();
        return *mission;
    }
    // Builds the record the action hooks receive: the acting object as owner and the target's id
    // in Data0, or -1 when there is no target.
    EActionInfo Info(EGenericObject* owner, Actor* target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target ? target->GetID() : -1);
        return info;
    }
    // Stands in for the actions having run, so the next check sees just what the following hook
    // queued.
    void Clear(std::initializer_list<EGenericObject*> objects) {
        for (EGenericObject* o : objects) o->GetActionList()->Clear();
    }

    int32_t nextId = 100;
    EMissionTutorial* mission = nullptr;
};

TEST_F(TutorialSceneryTest, ACraneWithOneStoneTurnsAfterEveryMoveAndTagsItsNextOne) {
    EVehicle* crane1 = Vehicle("Q4_Crane1", 1);
    EVehicle* crane2 = Vehicle("Q4_Crane2", 1);
    auto* stone1 = File(new EGenericObject(kActorObject), "Q4_Stone1", 100, 0);
    File(new EGenericObject(kActorObject), "Q4_Stone2", 200, 0);
    File(new EVirtualObject(), "Q4_Stone_Destination1_Left", 500, 500);
    File(new EVirtualObject(), "Q4_Stone_Destination1_Right", -500, 500);
    EMissionTutorial& m = Loaded();
    // The first stone alone starts in crane 1's right stack; the second one belongs to crane 2, as
    // the end of the test shows.
    ASSERT_EQ(m.mCrane1Right, std::vector<int32_t>{stone1->GetID()});

    m.RunCrane(1);
    EXPECT_EQ(SceneryActions(crane1),
              (std::vector<std::string>{"EActionLiftWithCrane", "EActionWait 1.0", "EActionDropWithCrane",
                                        "EActionWait 1.0", "EActionTag takeNextStone"}));
    EXPECT_TRUE(m.mCrane1Right.empty());
    EXPECT_EQ(m.mCrane1Left, std::vector<int32_t>{stone1->GetID()});
    EXPECT_FALSE(m.mCrane1Forward) << "its stack ran empty: it carries the stone back";
    // The tag brings the next move, back to the right stack, and turns again.
    Clear({crane1});
    EXPECT_EQ(m.OnActionTag(crane1, "takeNextStone"), 1);
    EXPECT_EQ(m.mCrane1Right, std::vector<int32_t>{stone1->GetID()});
    EXPECT_TRUE(m.mCrane1Left.empty());
    EXPECT_TRUE(m.mCrane1Forward);
    // Again five actions: lift, wait, drop, wait and the tag that asks for the next stone.
    EXPECT_EQ(SceneryActions(crane1).size(), 5u);

    // Crane 2 has no destinations on this map: its loop does not start, its stone stays.
    m.RunCrane(2);
    EXPECT_TRUE(SceneryActions(crane2).empty());
    EXPECT_EQ(m.mCrane2Right.size(), 1u);
    EXPECT_TRUE(m.mCrane2Forward);
}

TEST_F(TutorialSceneryTest, TheDogNeverTakesTheSamePathTwiceAndItsLeaderSendsItOn) {
    EPerson* leader = Person("Q4_Rescue_Dog_Leader", 300, 300);
    EPerson* dog = Person("Q4_Rescue_Dog");
    auto* dig = File(new EGenericObject(kActorObject), "Q4_DogDig_Effect", -50, -50);
    std::vector<EPath*> paths;
    for (int i = 1; i <= 5; ++i) paths.push_back(Path(("Q4_Rescue_Dog_Path" + std::to_string(i)).c_str()));
    EPath* other = Path("Q4_Other_Path");
    EMissionTutorial& m = Loaded();
    // A fixed seed makes the sequence of chosen paths repeatable, so the count per path below
    // cannot vary from run to run.
    os::srand(7);
    int last = m.mDogLastPath;
    std::vector<int> seen(5, 0);
    for (int round = 0; round < 40; ++round) {
        Clear({dog});
        // The index is zero-based while the names run from 1 to 5. Before the first search it may
        // be negative, and the first path is then used as the one just finished.
        m.OnPathEndReached(paths[size_t(last < 0 ? 0 : last)], dog);
        ASSERT_NE(m.mDogLastPath, last) << round;
        ASSERT_GE(m.mDogLastPath, 0);
        ASSERT_LT(m.mDogLastPath, 5);
        last = m.mDogLastPath;
        ++seen[size_t(last)];
    }
    for (int count : seen) EXPECT_GT(count, 0) << "every path is taken now and then";
    const std::vector<std::string> actions = SceneryActions(dog);
    // Three entries are needed so that the first, second and last checks look at different
    // actions.
    ASSERT_GE(actions.size(), 3u);
    EXPECT_EQ(actions.front(), "EActionWait 8.0");
    EXPECT_EQ(actions[1], "EActionTag endDogDig");
    EXPECT_EQ(actions.back(), "EActionTag sendDog");
    // The effect was filed at (-50, -50) and the dog stands at the origin, so equal coordinates
    // show that the effect was moved.
    EXPECT_EQ(dig->mPosition.x, dog->mPosition.x) << "the dig effect stands at the dog";
    EXPECT_EQ(dig->mPosition.y, dog->mPosition.y);

    // Another path's end is no search.
    Clear({dog});
    const int before = m.mDogLastPath;
    m.OnPathEndReached(other, dog);
    EXPECT_EQ(m.mDogLastPath, before);
    EXPECT_TRUE(SceneryActions(dog).empty());

    m.OnActionTag(dog, "sendDog");
    EXPECT_EQ(SceneryActions(leader), (std::vector<std::string>{"EActionWait 2.0", "EActionSwitchAnim",
                                                                "EActionWait 2.0", "EActionSwitchAnim"}));
    EXPECT_EQ(SceneryActions(dog), std::vector<std::string>{"EActionWait 3.0"});
}

TEST_F(TutorialSceneryTest, ShootersPauseByTheirPlaceShootOnlyAtTargetsAndNoShotHarms) {
    EPerson* shooters[3];
    EPerson *visible[3], *hidden[3];
    for (int i = 0; i < 3; ++i) {
        const std::string name = "SS" + std::to_string(i + 1);
        shooters[i] = Person(name.c_str());
        hidden[i] = Person((name + "_Target").c_str(), 40.0f * float(i), 50);
        visible[i] = Person((name + "_Target_Visible").c_str());
    }
    EMissionTutorial& m = Loaded();
    ASSERT_EQ(m.mShooters.size(), 3u);
    // The pointer in visible[1] dangles from here on and must not be used again in this test.
    scene->RemoveActor(visible[1]); // deletes it
    m.StepShooters();
    EXPECT_EQ(SceneryActions(shooters[0]), (std::vector<std::string>{"EActionWait 8.0", "EActionShoot"}));
    EXPECT_TRUE(SceneryActions(shooters[1]).empty()) << "its visible target is gone";
    // The third shooter waits 10.2 seconds against 8.0 for the first, so the pause depends on the
    // place in the list.
    EXPECT_EQ(SceneryActions(shooters[2]), (std::vector<std::string>{"EActionWait 10.2", "EActionShoot"}));
    // A busy shooter gets nothing more.
    m.StepShooters();
    EXPECT_EQ(SceneryActions(shooters[0]).size(), 2u);

    // Different fields are lowered on the two persons, health on the visible target and life on
    // the hidden one, to check that a shot refills each to its maximum.
    visible[0]->mHealth = 10.0f;
    hidden[0]->mLife = 20.0f;
    EXPECT_FALSE(m.OnShot(shooters[0], visible[0], nullptr));
    EXPECT_EQ(visible[0]->mHealth, visible[0]->mMaxHealth);
    EXPECT_EQ(hidden[0]->mLife, hidden[0]->mMaxLife);
    EXPECT_EQ(SceneryActions(visible[0]),
              (std::vector<std::string>{"EActionSwitchAnim", "EActionWait 2.0", "EActionSwitchAnim"}));
    EXPECT_EQ(SceneryActions(hidden[0]), std::vector<std::string>{"EActionWait 3.0"});
    // Shooter and target are swapped here. The result is false for a real shooter's shot too, so
    // the empty queue of the hidden target is what tells the two cases apart.
    EXPECT_FALSE(m.OnShot(visible[2], shooters[0], nullptr)) << "no shooter's shot: nothing to mend";
    EXPECT_TRUE(SceneryActions(hidden[2]).empty());
}

TEST_F(TutorialSceneryTest, RescuePassengersBoardByStandingInAndTheLastOneSendsTheFlight) {
    EVehicle* heli = Vehicle("Heli_Rescue1");
    heli->SetPosition(1000, 0, 0);
    File(new EGenericObject(kActorObject), "Heli_Rescue1_Dest", 3000, 3000);
    EPerson* a = Person("Heli_Rescue1_A", 10, 20);
    EPerson* b = Person("Heli_Rescue1_B", 30, 40);
    EMissionTutorial& m = Loaded();
    m.RunRescueHeli(EMissionTutorial::kHeliRescue1);
    EXPECT_TRUE(m.mShuttle[EMissionTutorial::kHeliRescue1]);
    for (EPerson* p : {a, b}) {
        const std::vector<std::string> actions = SceneryActions(p);
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions.front(), "EActionWait 1.0");
        EXPECT_TRUE(SceneryHas(p, "EActionEnterCar"));
    }
    // Each boarding is skipped: the passenger stands where it stood at the load.
    a->SetPosition(900, 900, 0);
    EActionInfo info = Info(a, heli);
    // A result of 1 means the hook has dealt with the action itself; the stranger below gets 0 and
    // boards normally.
    EXPECT_EQ(m.OnActionStart("EActionEnterCar", &info), 1);
    EXPECT_EQ(a->mPosition.x, 10.0f);
    // One of two passengers is counted, so the flight is not queued yet. The second brings the
    // count to two, which queues it and resets the counter to 0.
    EXPECT_EQ(m.mBoarding[0], 1);
    EXPECT_FALSE(SceneryHas(heli, "EActionFlyTo"));
    info = Info(b, heli);
    EXPECT_EQ(m.OnActionStart("EActionEnterCar", &info), 1);
    EXPECT_EQ(m.mBoarding[0], 0) << "all aboard: the counter starts again";
    EXPECT_TRUE(SceneryHas(heli, "EActionFlyTo"));
    // A person of no list boards as usual.
    EPerson* stranger = Person("Walker");
    info = Info(stranger, heli);
    EXPECT_EQ(m.OnActionStart("EActionEnterCar", &info), 0);

    // At the destination: it waits and flies home; at home the boarding starts again.
    Clear({heli, a, b});
    info = Info(heli, nullptr);
    m.OnActionFinished("EActionFlyTo", &info);
    EXPECT_FALSE(m.mShuttle[EMissionTutorial::kHeliRescue1]);
    EXPECT_EQ(SceneryActions(heli), (std::vector<std::string>{"EActionWait 11.0", "EActionFlyTo"}));
    // The same hook serves both landings and tells them apart by the shuttle flag: true before the
    // flight out, false after it, true again once home.
    m.OnActionFinished("EActionFlyTo", &info);
    EXPECT_TRUE(m.mShuttle[EMissionTutorial::kHeliRescue1]);
    EXPECT_TRUE(SceneryHas(a, "EActionEnterCar"));
}

TEST_F(TutorialSceneryTest, ThePoliceShuttleFliesOnceTheWholeCrewIsAboardAndLandsItInTheCar) {
    EVehicle* heli = Vehicle("Heli_Police", 2, 6);
    File(new EGenericObject(kActorObject), "Heli_Police_Dest", 3000, 3000);
    EVehicle* car = Vehicle("Police_Car", 1);
    EPerson* cop1 = Crew(car, "Cop1");
    EPerson* cop2 = Crew(car, "Cop2");
    EPath* in = Path("Police_Path_In");
    Path("Polcie_Path_Out");
    EMissionTutorial& m = Loaded();
    // The crew is counted at load, so both cops have to be seated in the car before Loaded is
    // called.
    ASSERT_EQ(m.mPoliceCarCrew, 2);
    m.OnPathEndReached(in, car);
    for (EPerson* p : {cop1, cop2}) {
        ASSERT_FALSE(SceneryActions(p).empty());
        EXPECT_EQ(SceneryActions(p).front(), "EActionLeaveCar");
        EXPECT_TRUE(SceneryHas(p, "EActionEnterCar"));
    }
    EXPECT_TRUE(SceneryHas(car, "EActionWait 10.0"));

    EActionInfo info = Info(cop1, heli);
    m.OnActionFinished("EActionEnterCar", &info);
    EXPECT_FALSE(SceneryHas(heli, "EActionFlyTo"));
    // The queued leave and enter actions do not run here, so the test moves the cops by hand. They
    // leave the car first, then take seats in the helicopter, before the second boarding is
    // reported.
    car->RemovePassenger(cop1);
    car->RemovePassenger(cop2);
    ASSERT_TRUE(heli->AddPassenger(cop1));
    ASSERT_TRUE(heli->AddPassenger(cop2));
    info = Info(cop2, heli);
    m.OnActionFinished("EActionEnterCar", &info);
    EXPECT_TRUE(SceneryHas(heli, "EActionFlyTo"));
    EXPECT_EQ(m.mBoarding[2], 0);

    // At the destination the crew moves into the car; the flight home follows.
    Clear({heli});
    info = Info(heli, nullptr);
    m.OnActionFinished("EActionFlyTo", &info);
    // Landing empties the helicopter and seats both cops in the car, without any action of theirs
    // being run.
    EXPECT_EQ(heli->GetPassengerCount(), 0);
    EXPECT_EQ(car->GetPassengerCount(), 2);
    // The flag runs the other way round from the rescue flights: here it is true at the
    // destination and false at home.
    EXPECT_TRUE(m.mShuttle[EMissionTutorial::kHeliPolice]);
    EXPECT_EQ(SceneryActions(heli), (std::vector<std::string>{"EActionWait 11.0", "EActionFlyTo"}));
    m.OnActionFinished("EActionFlyTo", &info);
    EXPECT_FALSE(m.mShuttle[EMissionTutorial::kHeliPolice]) << "home: the car drives in again";
}

} // namespace
