// The tutorial on a small scene built here: what the map load prepares, the whole lesson
// sequence driven by hooks and stepped timers against a reviewed log, the repeat hints,
// the command and equipment rules, the per-step lessons and the saved form.

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/mission/missions/ETutorialDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/mission/missionfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using missiontest::MissionTest;

// What the tutorial asks of its own boxes and panels, as text; the blinking button is
// kept apart (it is asked for every step).
class RecordingTutorialDisplay : public ETutorialDisplay {
public:
    // The text id is narrowed so the log holds plain strings. Opening also sets open, and no
    // method here clears it again, so IsMessageWindowAttached answers true from the first message
    // on unless a test resets the field.
    void OpenMessageWindow(const char16_t* textId) override {
        log.push_back(std::string("message ") + BLWString(textId).ToNarrow().GetText());
        open = true;
    }
    bool IsMessageWindowAttached() override { return open; }
    // The answer comes straight from a field that the test sets, which stands for the player's
    // click. It stays true until the test takes it back, so a test that wants one click must clear
    // continued after the step that should see it.
    bool HasPlayerContinued() override { return continued; }
    void ResetMessageWindowFlags() override { log.push_back("message flags reset"); }
    // The position is cut to whole numbers before it is logged, so 12.7 is written as 12. That
    // keeps the log text short and free of float digits.
    void ShowInstruction(const char16_t* textId, float x, float y) override {
        log.push_back(std::string("instruction ") + BLWString(textId).ToNarrow().GetText() + " " +
                      std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void CloseInstruction() override { log.push_back("instruction closed"); }
    void ShowPanel(Panel panel) override { log.push_back("show " + Name(panel)); }
    // The stream prints the seconds in their shortest usual form, 0.5 as "0.5", where
    // std::to_string would give "0.500000". The walk's stored log depends on this format, so
    // changing it changes the expected text.
    void OpenPanelAnimated(Panel panel, float seconds) override {
        std::ostringstream s;
        s << "open " << Name(panel) << " " << seconds;
        log.push_back(s.str());
    }
    void SetPanelButtonVisible(Panel panel, const char* button, bool visible) override {
        log.push_back(std::string(visible ? "show " : "hide ") + Name(panel) + " " + button);
    }
    void RefreshPanel(Panel panel) override { log.push_back("refresh " + Name(panel)); }
    // Answers collapsed at every call, even after ExpandObjectives, since the expansion is only
    // logged and no state is kept for it.
    bool IsObjectivesCollapsed() override { return true; }
    void ExpandObjectives() override { log.push_back("expand objectives"); }
    void ShowCommandBar() override { log.push_back("show command bar"); }
    void BlinkCommandButton(const char* button) override { blinking = button; }
    void SetHeliCameraIconVisible(bool visible) override {
        log.push_back(visible ? "heli camera icon shown" : "heli camera icon hidden");
    }
    void ShowFinishedNotice(const char16_t* textId) override {
        log.push_back(std::string("notice ") + BLWString(textId).ToNarrow().GetText());
    }
    bool WasNoticeConfirmed() override { return confirmed; }
    void HideIngameGui(bool close) override { log.push_back(close ? "hide gui close" : "hide gui"); }
    void StopMusic() override { log.push_back("stop music"); }
    void OpenMainMenu() override { log.push_back("main menu"); }

    // Two panels are matched by value and whatever is left is named "objectives". A further Panel
    // value would also be logged under that name until it gets its own branch.
    static std::string Name(Panel panel) {
        return panel == kNavigator ? "navigator" : panel == kUnitInfoBar ? "unit info bar" : "objectives";
    }

    std::vector<std::string> log;
    std::string blinking;
    bool open = false, continued = false, confirmed = false;
};

// A temporary "base:" device with the mission info folder.
class TutorialBase {
public:
    // The process id keeps parallel test runs apart and the counter keeps several instances within
    // one run apart, so no two of them share a folder.
    TutorialBase() {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4tutbase_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "specs" / "missions");
        // Folder and mounts of an existing "base" device are copied out before RemoveDevice,
        // because the destructor has to rebuild the device from these copies and not from the old
        // pointer.
        if (BLDevice* old = BLFileSystem::FindDevice(u"base")) {
            mHadOld = true;
            mOldFolder = old->GetFolder();
            for (int i = 0; i < old->GetMountCount(); ++i) mOldMounts.push_back(old->GetMount(i));
        }
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((mRoot.string() + "/").c_str()));
        // The folder behind "base:" has just changed, so path lookups remembered from the old one
        // must go. The same call follows each later change to the folder's content.
        os::InvalidatePathCache();
    }
    // Puts the earlier device back with its mounts in their old order, or leaves none if there was
    // none. The folder is deleted after the device has stopped pointing at it, and the error_code
    // form of remove_all reports a failure without throwing out of a destructor.
    ~TutorialBase() {
        BLFileSystem::RemoveDevice(u"base");
        if (mHadOld) {
            BLFileSystem::AddDevice(u"base", mOldFolder);
            for (const BLWString& mount : mOldMounts) BLFileSystem::AddMount(u"base", mount);
        }
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement. The file
    // is therefore complete before the path cache is invalidated. Binary mode keeps the line ends
    // as given.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(mRoot / "specs" / "missions" / name, std::ios::binary) << text;
        os::InvalidatePathCache();
    }

private:
    std::filesystem::path mRoot;
    bool mHadOld = false;
    BLWString mOldFolder;
    std::vector<BLWString> mOldMounts;
};

// Fixture that owns the small scene and the settings around it: the tutorial display, the command
// manager and the frame time source. The constructor installs them and then builds the scene; the
// destructor takes them down in an order that keeps objects from outliving what they point at.
class TutorialTest : public MissionTest {
protected:
    // The commands must exist before BuildScene, which assigns them to vehicles and persons by
    // name. A name used there has to be in this list unless the manager already knows it; the
    // FindCommand check avoids making a second command of the same name.
    TutorialTest() {
        SetTutorialDisplay(&tutorial);
        ECommandManager::CreateInstance();
        for (const char* name : {"Extinguish", "GetShears", "Heal", "MoveTo", "EnterCar", "EnterHouse",
                                 "LeadAway", "LightOn", "LightOff", "FlyTo", "FlyToLanding", "EmptyCar"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // The source is a lambda over this fixture, so a test changes the step simply by writing
        // frameTime. Because it captures this, the destructor has to take it out again before the
        // fixture is gone.
        weather::SetFrameTimeSource([this] { return frameTime; });
        BuildScene();
    }
    ~TutorialTest() override {
        // A mission the game has not deleted (QuitToMenu resets the game) is the test's.
        if (mission && GetRunningMission() == mission) {
            // The running pointer is cleared before the delete, so that nothing can reach the
            // mission through GetRunningMission while or after it is destroyed.
            SetRunningMission(nullptr);
            delete mission;
        }
        // The game's reset on the way to the menu empties the scene: only what is left.
        for (int32_t id : houses)
            if (EGenericObject* house = scene->FindObject(id)) house->mFireChildren.clear();
        weather::SetFrameTimeSource(nullptr);
        SetTutorialDisplay(nullptr);
        // The objects let go of their commands before the commands go.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
        // These four switches are globals that outlive the fixture. They are put back on so that a
        // test which ends in the middle of a locked lesson does not hand its locks to the next
        // test.
        CameraScrollEnabled = CameraZoomEnabled = CameraRotateEnabled = EntryKeyEnabled = true;
    }

    // Gives an actor its id and name before it enters the scene, so lookups by either work from
    // the moment it is added. Ids count up from 100 and are not reused within a fixture. Generic
    // objects get a position through Place; for other actors, such as paths and liquids where the
    // cast fails, the bounding box is shrunk to the single point (x, y, 0).
    template <class T>
    T* File(T* actor, const char* name, float x = 0.0f, float y = 0.0f) {
        actor->mID = nextId++;
        actor->SetName(BLWString(name));
        scene->AddActor(actor, false);
        if (auto* object = dynamic_cast<EGenericObject*>(static_cast<Actor*>(actor)))
            Place(object, x, y);
        else
            actor->mBoxMin = actor->mBoxMax = VisVector_cl(x, y, 0, 1);
        return actor;
    }
    // Where an object stands is the centre of its bounds, which its own update refreshes.
    static void Place(EGenericObject* o, float x, float y, float z = 0.0f) {
        o->SetPosition(x, y, z);
        // Tests move objects and call a mission hook straight away, with no object update in
        // between. Without this line the mission could still see the old centre.
        o->mBoundsCentre = o->mPosition;
    }
    EVehicle* Vehicle(const char* name, int32_t type = 1, int seats = 4) {
        auto* v = File(new EVehicle(), name);
        v->SetVehicleType(type);
        v->SetPassengerCapacity(seats, true);
        return v;
    }
    // A person with role flags; commands by name.
    EPerson* Person(const char* name, std::initializer_list<const char*> commands = {}, bool heals = false,
                    bool bears = false) {
        auto* p = File(new EPerson(), name);
        p->mRole = std::make_unique<PersonRoleInfo>(p, 2);
        p->mRole->mCanHeal = heals;
        p->mRole->mIsStretcherBearer = bears;
        for (const char* command : commands) p->AssignCommand(command, true);
        return p;
    }
    // Both directions of the link are set: the person knows its car through mAttachedToId and the
    // car holds it as a passenger. The map load treats attached persons differently from free
    // ones, so leaving out the id would change which persons end up selectable.
    EPerson* Crew(EVehicle* car, const char* name, std::initializer_list<const char*> commands,
                  bool heals = false, bool bears = false) {
        EPerson* p = Person(name, commands, heals, bears);
        p->mAttachedToId = car->GetID();
        EXPECT_TRUE(car->AddPassenger(p));
        return p;
    }
    // Fires are linked both ways, as the house's child and by mParent. Their order in
    // mFireChildren matters, since the mission picks the last suitable child. They skip File and
    // so have no name. The fixture empties the child list again at the end.
    EFireObject* Fire(EGenericObject* house, float fuel, bool burning) {
        auto* fire = new EFireObject();
        fire->mID = nextId++;
        fire->mFuel = fuel;
        fire->mBurning = burning;
        fire->mParent = house;
        scene->AddActor(fire, false);
        house->mFireChildren.push_back(fire);
        return fire;
    }
    // A straight line of 1000 units along x is enough, as the tests report the end of a path
    // through the hook and do not drive along it. The points must be set before Refresh works on
    // them.
    EPath* Path(const char* name, float speed) {
        auto* path = File(new EPath(), name);
        EPolygon points;
        points.AddPoint(0, 0, 0, false);
        points.AddPoint(1000, 0, 0, false);
        path->SetPoints(points);
        path->Refresh(true);
        path->mTravelSpeed = speed;
        return path;
    }

    // Builds one object for each naming rule of the map load, and several near misses. Most start
    // in the opposite state to the one the load should leave them in (hidden, flagged, draining
    // life, holding commands), so that a rule which does nothing shows up as a failed check.
    void BuildScene() {
        fireCar = Vehicle("Fire_Car");
        fireCar->AssignCommand("MoveTo", true);
        fireCar->AssignCommand("LightOn", true);
        ff1 = Crew(fireCar, "FF1", {"Extinguish", "GetShears", "EnterCar", "MoveTo", "EnterHouse"});
        ff2 = Crew(fireCar, "FF2", {"Extinguish", "GetShears", "EnterCar", "MoveTo"});
        fireDepartment = Vehicle("Street_Fire_Department");
        sf1 = Crew(fireDepartment, "SF1", {"Extinguish", "GetShears", "MoveTo"});
        sf2 = Crew(fireDepartment, "SF2", {"Extinguish", "GetShears", "MoveTo"});
        streetHeli = Vehicle("Street_Heli", 2);
        for (const char* command : {"MoveTo", "FlyTo", "FlyToLanding", "EmptyCar"})
            streetHeli->AssignCommand(command, true);
        medic = Crew(streetHeli, "Medic", {"Heal", "MoveTo"}, true);
        bearer = Crew(streetHeli, "Bearer", {"MoveTo"}, false, true);
        streetCar = Vehicle("Street_Car");
        introHeli = Vehicle("Intro_Heli");
        boat = Vehicle("Q5_Large_Boat");
        aircraft = Vehicle("Fire_Plane", 9);
        // Hidden on purpose, because the load is expected to show it.
        aircraft->Hide();
        rescue1b = Vehicle("Heli_Rescue1_b");
        Place(rescue1b, 100, 200, 300);
        sek = Vehicle("Heli_SEK");
        tec1 = Vehicle("Heli_Tec_Rescue1");
        police = Vehicle("Heli_Police");
        policeCar = Vehicle("Police_Car_7");
        // Two men with no commands, there to be counted: the load stores the crew size 2 in
        // mPoliceCarCrew.
        Crew(policeCar, "Cop1", {});
        Crew(policeCar, "Cop2", {});
        notFireCar = Vehicle("Fire_Car_2");
        notFireCar->AssignCommand("MoveTo", true);
        bulldozer = Vehicle("Q4_Bulldozer");
        Path("Q4_Bulldozer_Path1", 7.0f);
        Path("Fire_Car_Path", 9.0f);
        Path("Street_Heli_Path", 11.0f);

        dummy = Person("Street_Dummy");
        dummy->mInjuredLifeDrain = 2.0f;
        shooter = Person("SS1");
        shooterHidden = Person("SS1_Target");
        shooterVisible = Person("SS1_Target_Visible");
        Place(shooterHidden, 40, 50);
        // Has a plain target but no "_Visible" one, so it must not yield a shooter record. SS1
        // above has both and yields the single record.
        lonely = Person("SP1");
        Person("SP1_Target");
        sekPerson = Person("Heli_SEK_Pilot");
        Place(sekPerson, 7, 8, 9);
        rescuePerson = Person("Heli_Rescue1_P");
        walker = Person("Walker", {"LeadAway", "EnterHouse", "MoveTo"});
        walker->AddFlags(0x40);

        burning = File(new EHouse(), "Fire_House_Burning");
        coolable = File(new EHouse(), "Fire_House_Coolable");
        coolable->AddFlags(0x80 | 0x40 | 0x20);
        // Kept as ids and not as pointers, since the whole-tutorial test ends with the scene
        // emptied. The destructor looks each one up and skips those no longer found.
        houses = {burning->GetID(), coolable->GetID()};
        // Neither fire burns at first. The first has no fuel and the second has 1.0, so the lesson
        // that lights the house has one usable child, and the walk checks that it picks ready and
        // leaves spent alone.
        spent = Fire(burning, 0.0f, false);
        ready = Fire(burning, 1.0f, false);
        stone1 = File(new EGenericObject(kActorObject), "Q4_Stone1");
        stone2 = File(new EGenericObject(kActorObject), "Q4_Stone2");
        introDest = File(new EGenericObject(kActorObject), "Intro_Heli_Dest", 500, 600);

        auto* left = File(new EVirtualObject(), "Q4_Stone_Destination1_Left");
        (void)left;
        landingArea = File(new EVirtualObject(), "player_heli_landing");
        EPolygon square;
        for (auto [x, y] :
             {std::pair{4000.0f, 4000.0f}, {6000.0f, 4000.0f}, {6000.0f, 6000.0f}, {4000.0f, 6000.0f}})
            square.AddPoint(x, y, 0, false);
        // The square runs from 4000 to 6000 on both axes, so its centre is (5000, 5000), exactly
        // where the landing marking is placed below. Tests count on both: the area decides whether
        // the command is offered, the marking whether a landing is near enough.
        landingArea->SetPoints(square);
        landing = File(new ELiquid(), "Heli_Landemarkierung", 5000, 5000);
        street = File(new ELiquid(), "Street_Marker", -3000, 0);
        for (ELiquid* liquid : {landing, street}) {
            // Starts visible and at full level, so the hiding and the drop to 0.5 at the map load
            // can both be observed.
            liquid->SetVisible(true);
            liquid->SetFactor(1.0f);
        }
    }

    // Makes the mission the running one before the load hook, as hooks and helpers may ask for it.
    // The raw pointer stays in the fixture, whose destructor deletes it while it is still running;
    // a test that disposes of it earlier must set mission to null.
    EMissionTutorial* Loaded() {
        mission = new EMissionTutorial();
        SetRunningMission(mission);
        mission->OnMapLoaded();
        return mission;
    }
    // Builds the data a mission hook receives: the acting object, the target's id in the first
    // word, -1 when there is no target, and a further value in the third word that most callers
    // leave at 0.
    EActionInfo Info(EGenericObject* owner, Actor* target, int32_t word2 = 0) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target ? target->GetID() : -1);
        info.Data2.SetInt(word2);
        return info;
    }
    bool Selectable(EGenericObject* o) const { return o->mSelectable != 0; }

    RecordingTutorialDisplay tutorial;
    float frameTime = 0.1f;
    int32_t nextId = 100;
    EMissionTutorial* mission = nullptr;
    // These pointers have no initial values; BuildScene, run from the constructor, fills them. The
    // scene holds the objects, so the pointers are good only while the scene keeps them.
    EVehicle *fireCar, *fireDepartment, *streetHeli, *streetCar, *introHeli, *boat, *aircraft, *rescue1b,
        *sek, *tec1, *police, *policeCar, *notFireCar, *bulldozer;
    EPerson *ff1, *ff2, *sf1, *sf2, *medic, *bearer, *dummy, *shooter, *shooterHidden, *shooterVisible,
        *lonely, *sekPerson, *rescuePerson, *walker;
    EHouse *burning, *coolable;
    std::vector<int32_t> houses;
    EFireObject *spent, *ready;
    EGenericObject *stone1, *stone2, *introDest;
    EVirtualObject* landingArea;
    ELiquid *landing, *street;
};

TEST_F(TutorialTest, TheMapLoadPreparesEveryNamedObjectByItsRule) {
    EMissionTutorial& m = *Loaded();
    // Vehicles: none selectable, cannons off except on the large boat, the aircraft shown.
    for (EVehicle* v : {fireCar, streetHeli, streetCar, boat, rescue1b, notFireCar})
        EXPECT_FALSE(Selectable(v));
    EXPECT_TRUE(!aircraft->mHidden);
    EXPECT_FALSE(fireCar->HasCommand("MoveTo"));
    EXPECT_FALSE(fireCar->HasCommand("LightOn"));
    EXPECT_TRUE(notFireCar->HasCommand("MoveTo")) << "exact rule: a longer name is not the fire car";
    EXPECT_FALSE(streetHeli->HasCommand("MoveTo"));
    EXPECT_FALSE(streetHeli->HasCommand("FlyTo"));
    EXPECT_TRUE(streetHeli->HasCommand("FlyToLanding"));
    EXPECT_EQ(m.mNamed[EMissionTutorial::kFireCar], fireCar->GetID());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kFireDepartment], fireDepartment->GetID());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kStreetHeli], streetHeli->GetID());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kStreetCar], streetCar->GetID());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kBulldozer], bulldozer->GetID());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kCrane1], -1) << "missing objects stay at -1";
    // Prefix rule: "Heli_Rescue1_b" is that helicopter, with its position.
    EXPECT_EQ(m.mHelis[EMissionTutorial::kHeliRescue1].mId, rescue1b->GetID());
    EXPECT_FLOAT_EQ(m.mHelis[EMissionTutorial::kHeliRescue1].mPosition.y, 200.0f);
    EXPECT_EQ(m.mHelis[EMissionTutorial::kHeliRescue2].mId, -1);
    // All three were built with 4 seats, a number in none of these rows, so each value must come
    // from the mission: 8, 2 and 6.
    const struct {
        EVehicle* v;
        int heli;
        int seats;
    } capacities[] = {{sek, EMissionTutorial::kHeliSek, 8},
                      {tec1, EMissionTutorial::kHeliTecRescue1, 2},
                      {police, EMissionTutorial::kHeliPolice, 6}};
    for (const auto& c : capacities) {
        EXPECT_EQ(c.v->GetPassengerCapacity(), c.seats) << c.v->GetNarrowName().GetText();
        EXPECT_EQ(m.mHelis[c.heli].mId, c.v->GetID());
    }
    EXPECT_EQ(m.mPoliceCarCrew, 2);
    EXPECT_EQ(m.mNamed[EMissionTutorial::kPoliceCar], policeCar->GetID());

    // Liquids: both markings hidden at half level, and known.
    for (ELiquid* l : {landing, street}) {
        EXPECT_FALSE(l->IsVisible());
        EXPECT_FLOAT_EQ(l->GetFactor(), 0.5f);
    }
    EXPECT_EQ(m.mNamed[EMissionTutorial::kLandingMarker], landing->GetID());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kStreetMarker], street->GetID());

    // Persons: flags, commands, behaviour flags; a free person is unselectable, a crew
    // member (attached to its car) keeps its selection; a medic never starts by itself.
    EXPECT_EQ(walker->mObjectFlags & 0x40, 0u);
    EXPECT_FALSE(walker->HasCommand("LeadAway"));
    EXPECT_FALSE(walker->HasCommand("EnterHouse"));
    EXPECT_TRUE(walker->HasCommand("MoveTo"));
    EXPECT_EQ(walker->mPersonFlags, 1);
    EXPECT_FALSE(Selectable(walker));
    EXPECT_TRUE(Selectable(ff1));
    // A timer this far below zero does not run out in play, which is what keeps the medic from
    // acting on his own. The firefighter further down must not get the same value, so the rule is
    // tied to the healing role and not to crew membership.
    EXPECT_FLOAT_EQ(medic->mIdleTimer, -999999.0f);
    EXPECT_FLOAT_EQ(medic->mHelpTimer, -999999.0f) << "the medic waits for the player's order to treat";
    EXPECT_NE(ff1->mIdleTimer, -999999.0f);
    EXPECT_FLOAT_EQ(dummy->mInjuredLifeDrain, 0.0f);
    EXPECT_EQ(m.mNamed[EMissionTutorial::kDummy], dummy->GetID());
    // Shooters: a record only with both targets.
    ASSERT_EQ(m.mShooters.size(), 1u);
    EXPECT_EQ(m.mShooters[0].mShooter, shooter->GetID());
    EXPECT_EQ(m.mShooters[0].mHiddenTarget, shooterHidden->GetID());
    EXPECT_EQ(m.mShooters[0].mVisibleTarget, shooterVisible->GetID());
    EXPECT_NE(shooterVisible->mObjectFlags & 0x100, 0u);
    EXPECT_EQ(shooterHidden->mPersonFlags, 1);
    // The helicopters' hidden passengers.
    ASSERT_EQ(m.mPassengers[2].size(), 1u);
    EXPECT_EQ(m.mPassengers[2][0].mId, sekPerson->GetID());
    EXPECT_FLOAT_EQ(m.mPassengers[2][0].mPosition.x, 7.0f);
    EXPECT_TRUE(sekPerson->mHidden);
    ASSERT_EQ(m.mPassengers[0].size(), 1u);
    EXPECT_EQ(m.mPassengers[0][0].mId, rescuePerson->GetID());

    // Houses and objects: the three flags gone, the stones on the right stacks.
    EXPECT_EQ(coolable->mObjectFlags & (0x80 | 0x40 | 0x20), 0u);
    EXPECT_EQ(m.mNamed[EMissionTutorial::kBurningHouse], burning->GetID());
    // The digit in the stone's name selects the crane. At the load both stones belong to the
    // right-hand stacks and the left one is empty.
    EXPECT_EQ(m.mCrane1Right, std::vector<int32_t>{stone1->GetID()});
    EXPECT_EQ(m.mCrane2Right, std::vector<int32_t>{stone2->GetID()});
    EXPECT_TRUE(m.mCrane1Left.empty());
    EXPECT_EQ(m.mNamed[EMissionTutorial::kIntroHeliDest], introDest->GetID());
    EXPECT_GE(m.mNamed[EMissionTutorial::kStoneDest1Left], 0);
    EXPECT_EQ(m.mNamed[EMissionTutorial::kStoneDest2Right], -1);
    EXPECT_EQ(m.mDogLastPath, -1) << "no dog on this map";

    EXPECT_TRUE(m.IsInputLocked());
    EXPECT_EQ(display.Count("hide gui close"), 1) << "the letterbox starts: the panels make way";
}

TEST_F(TutorialTest, CrewListsAreTheTutorialsOwnForTwoVehicles) {
    EMissionTutorial& m = *Loaded();
    const struct {
        EVehicle* vehicle;
        const char* crew;
    } cases[] = {{fireCar, "FIREFIGHTERMASK,FIREFIGHTERMASK"},
                 {fireDepartment, "FIREFIGHTER,FIREFIGHTER"},
                 {streetHeli, "DOCTOR,PARAMEDIC"},
                 {notFireCar, "DOCTOR,PARAMEDIC"}};
    // The string goes in filled with the map's crew and is changed in place, so every case starts
    // with a fresh copy. The last two rows show that it is left untouched for a vehicle without a
    // list of its own, including "Fire_Car_2".
    for (const auto& c : cases) {
        BLString crew("DOCTOR,PARAMEDIC");
        m.GetVehicleCrew(c.vehicle, crew);
        EXPECT_STREQ(crew.GetText(), c.crew) << c.vehicle->GetNarrowName().GetText();
    }
}

TEST_F(TutorialTest, ParametersComeFromTheMissionInfoFileElseTheDefaultsStay) {
    {
        TutorialBase base;
        EMissionTutorial& m = *Loaded();
        EXPECT_FLOAT_EQ(m.mMoveCameraXYTime, 20.0f) << "no file: defaults";
        EXPECT_FLOAT_EQ(m.mShooterIntervalFactor, 1.1f);
        EXPECT_FLOAT_EQ(m.mIntroCameraSpeed, 500.0f) << "10 m";
        EXPECT_FLOAT_EQ(m.mAccidentTransition[2], 5.0f);
        // The first mission is taken out and deleted while its base folder still exists, and the
        // pointer is cleared so that neither Loaded nor the destructor meets it again. The second
        // part then loads a new mission over the same scene.
        SetRunningMission(nullptr);
        delete mission;
        mission = nullptr;
    }
    TutorialBase base;
    base.Write("tutorial.xml", R"(<?xml version="1.0"?>
<MissionInfo>
  <ObjectiveMoveCameraXYTime value="3"/>
  <Shooter_MinShootInterval value="2.5"/>
  <Shooter_ShootIntervalMultiplicationFactor value="1.5"/>
  <FinalCutsceneTime value="9"/>
  <Cutscene_Intro_CameraSpeed value="2"/>
  <Cutscene_AccidentTrainingAreaPart3_CameraTransitionTime value="6.5"/>
</MissionInfo>
)");
    EMissionTutorial& m = *Loaded();
    EXPECT_FLOAT_EQ(m.mMoveCameraXYTime, 3.0f);
    EXPECT_FLOAT_EQ(m.mShooterMinInterval, 2.5f);
    EXPECT_FLOAT_EQ(m.mShooterIntervalFactor, 1.5f);
    EXPECT_FLOAT_EQ(m.mFinalCutsceneTime, 9.0f);
    // The file gives metres and the mission keeps world units at 50 to the metre, so 2 becomes
    // 100, just as the default of 10 m reads 500.
    EXPECT_FLOAT_EQ(m.mIntroCameraSpeed, 100.0f);
    EXPECT_FLOAT_EQ(m.mAccidentTransition[2], 6.5f);
    // Keys the file lacks keep their defaults.
    EXPECT_FLOAT_EQ(m.mRotateCameraTime, 7.0f);
    EXPECT_FLOAT_EQ(m.mCoolableHouseCoolingTime, 10.0f);
    EXPECT_FLOAT_EQ(m.mFireTransition[0], 5.0f);
}

// --- The whole tutorial -----------------------------------------------------------------------

float gWalkNow = 0.0f;
// Returns whatever gWalkNow holds, so application time stands still between steps and moves just
// when Advance writes it. That makes the log the same on every run.
float WalkClock() {
    return gWalkNow;
}

// Drives the tutorial and writes down, after every event, what changed: supervisor
// messages and hints, objectives, timers started, the camera stage, the tutorial's boxes.
class Walk {
public:
    Walk(TutorialTest* test, EMissionTutorial* m, RecordingTutorialDisplay* display)
        : mTest(test), mMission(m), mDisplay(display) {}

    // The cutscene's frame step runs after every event and step, as the game's frame does.
    void Event(const std::string& name) {
        mLog.push_back("== " + name);
        // An event costs no time and does not step the mission. A test that needs the mission to
        // notice a change, such as a moved camera, therefore calls Update itself before it reports
        // the event.
        mMission->GetCutscene()->Update();
        Collect("");
    }
    // Steps the mission for the seconds, collecting after every step.
    void Advance(float seconds) {
        mLog.push_back("== " + Seconds(seconds) + " s");
        // Twenty steps to the second, rounded to the nearest whole step: 26 s gives 520. Without
        // the added half, a product just under a whole number would lose a step.
        const int steps = int(seconds * 20.0f + 0.5f);
        for (int i = 0; i < steps; ++i) {
            mClock += 0.05f;
            // The clock is moved before the two updates, so the mission and the cutscene see the
            // same time in a step. The base of 1000 keeps the application time well away from
            // zero, while the log prefixes show mClock counting from 0.
            gWalkNow = 1000.0f + mClock;
            mMission->Update();
            mMission->GetCutscene()->Update();
            Collect("  " + Seconds(mClock) + ": ");
        }
    }
    // Compares the current state with what was last seen and logs the differences. The groups come
    // in a fixed order: supervisor queue, objectives, timers, camera stage, display, end. Lines of
    // one call are thus sorted by group and do not tell which change came first within the step.
    void Collect(const std::string& prefix) {
        for (const SupervisorMessage& message : Supervisor::GetQueue()) {
            const std::string name = message.mName.ToNarrow().GetText();
            if (message.mKind == 0)
                Add(prefix, name.empty() ? "voice " + std::string(message.mVoiceFile.ToNarrow().GetText())
                                         : "hint " + name);
            else
                Add(prefix, "video " + name);
        }
        // The queue is emptied once written down, so a message is logged once. It also means the
        // supervisor is idle again at the next step, which matters to the repeat hints, since they
        // hold back while it has something to say.
        Supervisor::Clear();
        // The map sorts objectives by name, so the order of their lines does not depend on the
        // order in the mission's list.
        std::map<std::string, bool> now;
        auto& objectives = mMission->GetObjectives().GetObjectives();
        for (auto* n = objectives.First(); n; n = objectives.Next(n))
            now[n->value->mName.GetText()] = n->value->mDone;
        for (const auto& [name, done] : now) {
            auto was = mObjectives.find(name);
            if (was == mObjectives.end())
                Add(prefix, "objective " + name + (done ? " added done" : " added"));
            else if (was->second != done)
                Add(prefix, "objective " + name + (done ? " done" : " not done"));
        }
        for (const auto& [name, done] : mObjectives)
            if (!now.count(name)) Add(prefix, "objective " + name + " removed");
        mObjectives = now;
        // A timer is written down when it is made, when its period changes and when a
        // repeating one stops.
        const EMissionTimers::TimerMap& timers = mMission->GetTimers().GetActiveTimers();
        for (auto* n = timers.First(); n; n = timers.Next(n)) {
            EMissionTimer* timer = n->value.get();
            std::ostringstream s;
            s << "timer " << timer->mName.GetText() << " " << timer->mDuration;
            if (timer->mMode == 0) s << " repeating" << (timer->mRunning ? "" : " stopped");
            // Looking up a timer not seen before creates an empty text, which differs from any
            // real description, so a new timer is logged by the same comparison as a changed one.
            if (mTimers[timer] != s.str()) Add(prefix, s.str());
            mTimers[timer] = s.str();
        }
        if (mMission->mCameraStage != mStage) {
            mStage = mMission->mCameraStage;
            Add(prefix, "camera stage " + std::to_string(mStage));
        }
        for (const std::string& line : mDisplay->log) Add(prefix, line);
        // Cleared after copying, so the display log holds just what came in since the last
        // Collect. The end of the whole-tutorial test relies on this when it reads the first lines
        // of the log.
        mDisplay->log.clear();
        if (mMission->mFinished && !mFinished) {
            mFinished = true;
            Add(prefix, "finished");
        }
    }
    void Add(const std::string& prefix, const std::string& line) { mLog.push_back(prefix + line); }
    static std::string Seconds(float s) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", s);
        return text;
    }
    std::string Text() const {
        std::string all;
        for (const std::string& line : mLog) all += line + "\n";
        return all;
    }

    TutorialTest* mTest;
    EMissionTutorial* mMission;
    RecordingTutorialDisplay* mDisplay;
    std::vector<std::string> mLog;
    std::map<std::string, bool> mObjectives;
    std::map<const EMissionTimer*, std::string> mTimers;
    int mStage = 0;
    bool mFinished = false;
    float mClock = 0.0f;
};

// Without the environment variable the path is relative, so the test has to be started from the
// folder that holds tests/data.
std::string GoldenPath() {
    const char* data = std::getenv("Q4_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/tutorial/walk.log";
}

TEST_F(TutorialTest, TheWholeTutorialFollowsItsScriptToTheMenu) {
    EMissionTutorial& m = *Loaded();
    ESceneCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(0, 0, 2000);
    camera->SetOrientation(270, 45, 0);
    // The application clock (the cutscene's bars run on it) goes with the mission's steps.
    gWalkNow = 1000.0f;
    Game::SetTimeSource(WalkClock);
    // A guard object and not a plain call at the end, because a failed ASSERT returns from the
    // test early and would otherwise leave the walk's clock in place for later tests.
    struct ClockBack {
        ~ClockBack() { Game::SetTimeSource(nullptr); }
    } clockBack;
    Walk walk(this, &m, &tutorial);
    walk.Event("map loaded");
    m.Update();
    walk.Event("first step");
    EXPECT_EQ(m.mCameraStage, 1);
    // No camera flies here; the test reports the end of each flight itself. Every stage therefore
    // stays open until this hook is called, and the number of calls must match the number of moves
    // in the stage.
    m.OnCameraPathEnded();
    walk.Event("intro flight ended");
    walk.Advance(26.0f);
    EXPECT_TRUE(tutorial.open);
    tutorial.continued = true;
    m.Update();
    walk.Event("player continued");
    // The click lasts for one step and is withdrawn, so that a later message box would not count
    // as confirmed too.
    tutorial.continued = false;
    walk.Advance(7.0f);
    walk.Advance(2.0f);
    walk.Advance(20.0f);
    camera->SetPosition(50, 0, 2000);
    m.Update();
    walk.Event("camera moved 50 in x");
    walk.Advance(7.0f);
    EXPECT_EQ(m.mCameraStage, 2);
    m.OnCameraPathEnded();
    walk.Event("return move ended");
    camera->SetOrientation(290, 45, 0);
    m.Update();
    walk.Event("camera turned by 20");
    walk.Advance(7.0f);
    camera->SetPosition(50, 0, 2300);
    m.Update();
    walk.Event("camera raised by 300");
    walk.Advance(10.0f);
    EXPECT_EQ(m.mCameraStage, 3);
    m.OnCameraPathEnded();
    walk.Event("fire move 1 ended");
    m.OnCameraPathEnded();
    walk.Event("fire move 2 ended");
    m.OnCameraPathEnded();
    walk.Event("fire move 3 ended");
    walk.Advance(8.0f);

    EPath* firePath = dynamic_cast<EPath*>(scene->FindPathByNameA("Fire_Car_Path"));
    ASSERT_NE(firePath, nullptr);
    EXPECT_EQ(fireCar->mPath, firePath);
    m.OnPathEndReached(firePath, fireCar);
    walk.Event("fire car at the end of its path");
    EXPECT_TRUE(Selectable(fireCar));
    m.OnSelect(fireCar);
    walk.Event("fire car selected");
    m.OnSelect(fireCar);
    walk.Event("fire car selected again");
    // Plays the leave action as the mission sees it: start hook, the person out of the car, finish
    // hook. The finish hook comes after RemovePassenger so that it finds the car's real passenger
    // list, which is empty after the second man.
    for (EPerson* crew : {ff1, ff2}) {
        EActionInfo info = Info(crew, fireCar);
        m.OnActionStart("EActionLeaveCar", &info);
        fireCar->RemovePassenger(crew);
        m.OnActionFinished("EActionLeaveCar", &info);
    }
    walk.Event("fire car crew out");
    EXPECT_FLOAT_EQ(ff1->mResistance[EPerson::kReasonFire], 999999.0f);
    EXPECT_FALSE(ff2->HasCommand("EnterCar"));
    EXPECT_FALSE(Selectable(fireCar));
    walk.Advance(1.0f);
    EXPECT_TRUE(ready->IsBurning()) << "the last fire child with fuel";
    EXPECT_FALSE(spent->IsBurning());
    EXPECT_NE(burning->mObjectFlags & 0x80, 0u);
    EXPECT_TRUE(Selectable(ff1));
    // The lesson works with one firefighter at a time. The second one becomes selectable further
    // down, once extinguishing has run for a few seconds.
    EXPECT_FALSE(Selectable(ff2));
    m.OnSelect(ff1);
    walk.Event("first firefighter selected");
    m.Update();
    EXPECT_EQ(tutorial.blinking, "GetFirehose");
    // The equipment is set before the finish hook, because the action data names the person and
    // the car but not what was taken; the mission has to find it on the person.
    ff1->mEquipment = 256;
    {
        EActionInfo info = Info(ff1, fireCar);
        m.OnActionFinished("EActionGetEquipment", &info);
    }
    walk.Event("first hose taken");
    {
        EActionInfo info = Info(ff1, burning);
        m.OnActionStart("EActionExtinguish", &info);
    }
    walk.Event("extinguishing started");
    walk.Advance(5.0f);
    EXPECT_TRUE(Selectable(ff2));
    ff2->mEquipment = 256;
    {
        EActionInfo info = Info(ff2, fireCar);
        m.OnActionFinished("EActionGetEquipment", &info);
    }
    walk.Event("second hose taken");
    EXPECT_NE(coolable->mObjectFlags & 0x80, 0u);
    {
        EActionInfo info = Info(ff2, coolable);
        m.OnActionStart("EActionCool", &info);
    }
    walk.Event("cooling started");
    // Ten seconds is the default cooling time. The house carries flag 0x80 while its lesson runs
    // and must have lost it at the end of this stretch.
    walk.Advance(10.0f);
    EXPECT_EQ(coolable->mObjectFlags & 0x80, 0u);
    walk.Advance(5.0f);
    EXPECT_EQ(m.mCameraStage, 6);
    for (int i = 1; i <= 3; ++i) {
        m.OnCameraPathEnded();
        walk.Event("accident move " + std::to_string(i) + " ended");
    }
    EXPECT_EQ(m.mFireDepartmentCrew, (std::vector<int32_t>{sf1->GetID(), sf2->GetID()}));
    {
        EActionInfo info = Info(streetHeli, nullptr);
        m.OnActionFinished("EActionFlyTo", &info);
    }
    walk.Event("street helicopter arrived");
    m.OnSelect(streetHeli);
    walk.Event("street helicopter selected");
    m.OnDeselect(streetHeli);
    walk.Event("street helicopter deselected");
    m.OnSelect(streetHeli);
    walk.Event("street helicopter selected again");
    // Both landings lie inside the landing area, so it is the distance to the marking at (5000,
    // 5000) that decides. Offsets of 400 and 100 give a distance of 412, too far; the second try
    // with 200 and 100 gives 224 and is accepted, which swaps FlyToLanding for EmptyCar.
    Place(streetHeli, 5400, 4900);
    {
        EActionInfo info = Info(streetHeli, nullptr);
        m.OnActionFinished("EActionFlyTo", &info);
    }
    walk.Event("street helicopter landed 412 away");
    Place(streetHeli, 5200, 4900);
    {
        EActionInfo info = Info(streetHeli, nullptr);
        m.OnActionFinished("EActionFlyTo", &info);
    }
    walk.Event("street helicopter landed 224 away");
    EXPECT_TRUE(streetHeli->HasCommand("EmptyCar"));
    EXPECT_FALSE(streetHeli->HasCommand("FlyToLanding"));
    for (EPerson* crew : {medic, bearer}) {
        EActionInfo info = Info(crew, streetHeli);
        m.OnActionStart("EActionLeaveCar", &info);
        streetHeli->RemovePassenger(crew);
        m.OnActionFinished("EActionLeaveCar", &info);
    }
    walk.Event("helicopter crew out");
    m.Update();
    EXPECT_EQ(tutorial.blinking, "GetShears");
    sf1->mEquipment = 2;
    {
        EActionInfo info = Info(sf1, fireDepartment);
        m.OnActionFinished("EActionGetEquipment", &info);
    }
    walk.Event("shears taken");
    {
        EActionInfo info = Info(sf1, streetCar, 2);
        m.OnActionFinished("EActionUseEquipment", &info);
    }
    walk.Event("car cut open");
    EXPECT_FLOAT_EQ(dummy->mLife, 600.0f);
    EXPECT_TRUE(Selectable(sf2));
    EXPECT_FALSE(Selectable(sf1));
    m.OnSelect(sf2);
    walk.Event("street firefighter selected");
    {
        EActionInfo info = Info(sf2, dummy);
        m.OnActionFinished("EActionLiftPerson", &info);
    }
    walk.Event("injured person lifted out");
    EXPECT_TRUE(sf2->HasCommand("MoveTo"));
    // The street marking stands at (-3000, 0). Offsets of 300 and 250 make 390, which is too far,
    // while 100 and 100 make 141 and finish the step. The bearer of the load is moved, as the
    // dummy itself stays where it was built.
    Place(sf2, -3300, 250);
    {
        EActionInfo info = Info(sf2, dummy);
        m.OnActionFinished("EActionUnloadPerson", &info);
    }
    walk.Event("injured person laid down 390 away");
    Place(sf2, -3100, 100);
    {
        EActionInfo info = Info(sf2, dummy);
        m.OnActionFinished("EActionUnloadPerson", &info);
    }
    walk.Event("injured person laid down 141 away");
    m.OnSelect(medic);
    walk.Event("medic selected");
    {
        EActionInfo info = Info(medic, dummy);
        m.OnActionStart("EActionTreatPerson", &info);
    }
    walk.Event("treatment started");
    m.OnPersonTreated(dummy);
    walk.Event("injured person treated");
    m.OnSelect(bearer);
    walk.Event("bearer selected");
    {
        EActionInfo info = Info(bearer, dummy);
        m.OnActionFinished("EActionLiftPerson", &info);
    }
    walk.Event("patient on the stretcher");
    // The link to the patient is set before the start hook, which is expected to hide the dummy
    // and release the link. The patient thus disappears as the bearer starts to board, not when he
    // has finished.
    bearer->mCarriedPersonId = dummy->GetID();
    {
        EActionInfo info = Info(bearer, streetHeli);
        m.OnActionStart("EActionEnterCar", &info);
    }
    walk.Event("bearer enters the helicopter");
    EXPECT_TRUE(dummy->mHidden);
    EXPECT_EQ(bearer->mCarriedPersonId, -1);
    {
        EActionInfo info = Info(bearer, streetHeli);
        m.OnActionFinished("EActionEnterCar", &info);
    }
    walk.Event("bearer in the helicopter");
    walk.Advance(8.0f);
    walk.Advance(15.0f);
    walk.Advance(5.0f);
    // The result stays at 1 while the closing notice waits for the player. Asking a second time
    // and logging it afterwards shows in the stored log whether the repeated question set off the
    // ending twice.
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_EQ(m.CheckResult(), 1);
    walk.Event("result asked twice");

    const std::string golden = GoldenPath();
    // With the variable set, the file is written first and then compared with the same text, so
    // such a run renews the expected log and cannot fail on its content. Read the new log through
    // before keeping it.
    if (std::getenv("Q4_WRITE_GOLDEN")) std::ofstream(golden) << walk.Text();
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(walk.Text(), expected.str());

    tutorial.confirmed = true;
    // This call deletes the mission, so m is a dangling reference from here on and the remaining
    // checks look at the display and the running pointer alone. For the same reason the fixture's
    // pointer is cleared at the end, or its destructor could take it for a live mission.
    EXPECT_EQ(m.CheckResult(), 0) << "the mission is gone once the game is reset";
    ASSERT_GE(tutorial.log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(tutorial.log.begin(), tutorial.log.begin() + 3),
              (std::vector<std::string>{"stop music", "hide gui", "stop music"}));
    EXPECT_EQ(std::count(tutorial.log.begin(), tutorial.log.end(), "show objectives btnOpen"), 1)
        << "the deleted tutorial gives the panels their buttons back";
    EXPECT_EQ(tutorial.log.back(), "main menu") << "the player is left in the main menu";
    EXPECT_EQ(GetRunningMission(), nullptr);
    mission = nullptr;
}

// --- Repeat hints -----------------------------------------------------------------------------

TEST_F(TutorialTest, ARepeatHintWaitsTwentyOneSecondsAndPausesOnceItsObjectiveIsDone) {
    EMissionTutorial& m = *Loaded();
    // The state is set by hand to the point just after the intro, so the timer hook can start the
    // move lesson without playing the whole opening.
    m.mCameraStage = 0;
    m.mIntroStarted = true;
    m.OnTimer("Timer_O02", 20.0f); // the move lesson: objective 02, hint 04 and its timer
    Supervisor::Clear();
    EMissionTimer* timer = m.GetTimers().Find(BLString("Timer_RepeatHint04"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->mMode, 0);
    EXPECT_FLOAT_EQ(timer->mDuration, 1.0f);
    // Counts the hint and empties the queue in one go. The emptying matters as much as the count:
    // a message left in the queue makes the supervisor busy and would suppress the next hint.
    auto hints = [] {
        int count = 0;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            count += message.mName == BLWString(u"SUPERV_TUTORIAL_04") ? 1 : 0;
        Supervisor::Clear();
        return count;
    };
    // Each step is 50 ms, so 20 steps make the first period of 1 s and 420 steps make a full one
    // of 21 s.
    auto steps = [&](int n) {
        int heard = 0;
        for (int i = 0; i < n; ++i) {
            m.GetTimers().Update(&m, 50);
            heard += hints();
        }
        return heard;
    };
    EXPECT_EQ(steps(20), 0) << "the first expiry only lengthens the period";
    EXPECT_FLOAT_EQ(timer->mDuration, 21.0f);
    EXPECT_EQ(steps(420), 1);
    EXPECT_EQ(steps(420), 1);
    // A busy supervisor: the expiry passes without a hint and without a pause.
    Supervisor::QueueMessage(u"SOMETHING_ELSE");
    // The timers are stepped directly here and not through the helper, which would clear the queue
    // after the first step and end the busy state this part needs.
    for (int i = 0; i < 420; ++i) m.GetTimers().Update(&m, 50);
    EXPECT_TRUE(timer->mRunning);
    EXPECT_FLOAT_EQ(timer->mDuration, 21.0f);
    Supervisor::Clear();
    m.GetObjectives().SetDone(BLString("TUT_OBJECTIVE_02"), true);
    Supervisor::Clear();
    EXPECT_EQ(steps(420), 0);
    EXPECT_FALSE(timer->mRunning);
    // Fifty seconds is more than two periods, so a timer that was still running would have been
    // heard.
    EXPECT_EQ(steps(1000), 0);
}

TEST_F(TutorialTest, TheHoseRepeatHintStopsOnceExtinguishingHasStarted) {
    EMissionTutorial& m = *Loaded();
    m.GetObjectives().Add(BLString("TUT_OBJECTIVE_09"));
    m.mExtinguishStarted = true;
    m.GetTimers().AddTimer(BLString("Timer_RepeatHint13"), 0, 21.0f);
    m.GetTimers().StartTimer(BLString("Timer_RepeatHint13"));
    // The hook is called directly, without waiting 21 s. Objective 09 is present and not done, so
    // it is the started extinguishing alone that keeps the hint back and stops the timer.
    m.OnTimer("Timer_RepeatHint13", 21.0f);
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    EXPECT_FALSE(m.GetTimers().IsRunning(BLString("Timer_RepeatHint13")));
}

// --- Rules ------------------------------------------------------------------------------------

TEST_F(TutorialTest, CommandRulesFollowTheLesson) {
    EMissionTutorial& m = *Loaded();
    ESceneCamera* camera = scene->GetCamera();
    // With no distance, no height and a level view, the point looked at is the camera's own
    // position. The view columns of the table can then be read as ground coordinates.
    camera->mDistance = 0.0f;
    camera->SetOrientation(0, 0, 0);
    // The two units differ in being selectable, and the table relies on it: the firefighter may
    // not extinguish the coolable house, while the unselectable walker may.
    ff1->mSelectable = 1;
    walker->mSelectable = 0;
    const struct {
        const char* command;
        EGenericObject* unit;
        EGenericObject* target;
        float viewX, viewY;
        bool allowed;
    } cases[] = {
        {"Cool", ff1, coolable, 0, 0, true},
        {"Cool", ff1, burning, 0, 0, false},
        {"Extinguish", ff1, burning, 0, 0, true},
        {"Extinguish", ff1, coolable, 0, 0, false},
        {"Extinguish", walker, coolable, 0, 0, true},
        {"FlyToLanding", streetHeli, nullptr, 5000, 5000, true},
        {"FlyToLanding", streetHeli, nullptr, 100, 100, false},
        {"FlyToLanding", introHeli, nullptr, 5000, 5000, false},
        {"Lift", ff1, dummy, 0, 0, false},
        {"Lift", medic, dummy, 0, 0, true},
        {"MoveTo", ff1, nullptr, 0, 0, true},
    };
    for (const auto& c : cases) {
        camera->SetPosition(c.viewX, c.viewY, 0);
        EXPECT_EQ(m.MayUnitRunCommand(c.command, c.unit, c.target), c.allowed)
            << c.command << " by " << c.unit->GetNarrowName().GetText();
    }
    ff1->mEquipment = 0x200000;
    EXPECT_TRUE(m.MayUnitRunCommand("Lift", ff1, dummy));
    // These changes stay in force, so they come after the table. Once the burning house task has
    // started, extinguishing is refused even in the two pairings that were allowed above.
    m.mBurningHouseTaskStarted = true;
    EXPECT_FALSE(m.MayUnitRunCommand("Extinguish", ff1, burning));
    EXPECT_FALSE(m.MayUnitRunCommand("Extinguish", walker, coolable));
    scene->RemoveActor(landingArea);
    camera->SetPosition(100, 100, 0);
    EXPECT_TRUE(m.MayUnitRunCommand("FlyToLanding", streetHeli, nullptr)) << "no landing area: anywhere";
}

// A player orders the landing with the landing area in the middle of his screen, seen from
// high above and at a slant: the ground point under the view counts, not the point the
// camera's distance ahead of it (in the air, short of the area from high up).
TEST_F(TutorialTest, TheLandingIsOfferedWhereTheViewMeetsTheGround) {
    EMissionTutorial& m = *Loaded();
    ESceneCamera* camera = scene->GetCamera();
    camera->mDistance = 2500.0f;
    // The area spans 4000..6000 on the ground (z 0); the camera looks east, 45 degrees down,
    // so its line of sight meets the ground as far east of it as it stands high.
    const struct {
        const char* what;
        float x, height, pitch;
        bool allowed;
    } cases[] = {
        {"high up, the area in the middle of the screen", 1000, 4000, 45, true},
        {"high up, the area behind the point ahead", 4000, 4000, 45, false},
        {"low, the area in the middle of the screen", 4500, 500, 45, true},
        {"looking level: the point ahead", 1000, 4000, 0, false},
        {"looking level: the point ahead in the area", 2500, 4000, 0, true},
    };
    // The ground point is x plus height at 45 degrees. Row one gives 1000 + 4000 = 5000, inside;
    // row two gives 8000, outside, although the point 2500 ahead is at x 5768 and would pass. Row
    // three gives 5000, where the point ahead, at 6268, would fail. A level view has no ground
    // point, so 1000 + 2500 = 3500 is outside and 2500 + 2500 = 5000 inside.
    for (const auto& c : cases) {
        camera->SetPosition(c.x, 5000, c.height);
        camera->SetOrientation(0, c.pitch, 0);
        EXPECT_EQ(m.MayUnitRunCommand("FlyToLanding", streetHeli, nullptr), c.allowed) << c.what;
    }
}

TEST_F(TutorialTest, EquipmentRulesFollowTheLesson) {
    EMissionTutorial& m = *Loaded();
    const struct {
        const char* command;
        bool hose, shears;
        bool allowed;
    } cases[] = {
        {"GetFirehose", false, false, false},   {"GetFirehose", true, false, true},
        {"GetShears", false, false, false},     {"GetShears", false, true, true},
        {"GetExtinguisher", true, true, false}, {"GetJumppad", true, true, false},
        {"GetChainsaw", true, true, false},     {"GetGloves", true, true, false},
        {"GetAxe", false, false, true},
    };
    // Hose and shears each follow their own flag. The next four are refused even with both flags
    // set, and the axe passes with neither, so commands the lesson does not name stay free. The
    // rules bind persons alone: a vehicle passes every row, and no unit at all is refused.
    for (const auto& c : cases) {
        m.mFirehoseAllowed = c.hose;
        m.mShearsAllowed = c.shears;
        EXPECT_EQ(m.MayTakeEquipment(c.command, ff1), c.allowed) << c.command;
        EXPECT_TRUE(m.MayTakeEquipment(c.command, fireCar)) << "not a person: " << c.command;
        EXPECT_FALSE(m.MayTakeEquipment(c.command, nullptr));
    }
}

// --- Per step ---------------------------------------------------------------------------------

TEST_F(TutorialTest, CameraLessonsEndOnlyBeyondTenUnits) {
    ESceneCamera* camera = scene->GetCamera();
    const struct {
        const char* lesson;
        VisVector_cl position, angles;
        bool done;
    } cases[] = {
        {"move", VisVector_cl(10, 10, 0), VisVector_cl(270, 45, 0), false},
        {"move", VisVector_cl(0, -10.5f, 0), VisVector_cl(270, 45, 0), true},
        {"rotate", VisVector_cl(0, 0, 0), VisVector_cl(277, 52, 0), false},
        {"rotate", VisVector_cl(0, 0, 0), VisVector_cl(278, 52, 0), true},
        {"zoom", VisVector_cl(50, 50, 10), VisVector_cl(270, 45, 0), false},
        {"zoom", VisVector_cl(0, 0, -11), VisVector_cl(270, 45, 0), true},
    };
    // Each case pairs a change just inside the limit with one beyond it. Moving counts per axis,
    // as (10, 10) is 14.1 long and still not enough. Turning counts the two angles together: 7 and
    // 7 make 9.90, 8 and 7 make 10.63. Zooming looks at height alone, so 50 sideways does not
    // help.
    for (const auto& c : cases) {
        EMissionTutorial m;
        // Both intro flags are set so that Update goes past the opening and reaches the camera
        // watch. The mission is a local one, fresh for each case, so a finished objective cannot
        // carry over.
        m.mIntroStarted = m.mIntroHintShown = true;
        camera->SetPosition(0, 0, 0);
        camera->SetOrientation(270, 45, 0);
        const std::string lesson = c.lesson;
        const char* objective = lesson == "move"     ? "TUT_OBJECTIVE_02"
                                : lesson == "rotate" ? "TUT_OBJECTIVE_03"
                                                     : "TUT_OBJECTIVE_04";
        m.GetObjectives().Add(BLString(objective));
        m.mCameraRefAngles = VisVector_cl(270, 45, 0);
        (lesson == "move"     ? m.mWatchCameraMove
         : lesson == "rotate" ? m.mWatchCameraRotate
                              : m.mWatchCameraZoom) = true;
        camera->SetPosition(c.position);
        camera->SetOrientation(c.angles);
        m.Update();
        EXPECT_EQ(m.GetObjectives().IsDone(BLString(objective)), c.done) << lesson << " " << c.position.x;
    }
}

TEST_F(TutorialTest, TheZoomLessonTurnsTheHeadingBackToTheWest) {
    ESceneCamera* camera = scene->GetCamera();
    EMissionTutorial m;
    m.mIntroStarted = m.mIntroHintShown = true;
    m.mWatchCameraZoom = true;
    m.GetObjectives().Add(BLString("TUT_OBJECTIVE_04"));
    camera->SetPosition(0, 0, 1000);
    m.mCameraRefPos = VisVector_cl(0, 0, 1000);
    auto heading = [&] {
        VisVector_cl angles;
        camera->GetOrientation(angles);
        return angles.x;
    };
    const struct {
        float from, after;
    } cases[] = {
        {300.0f, 297.0f}, // 2 x 30 / 20
        {271.0f, 270.5f}, // at least 10 / 20, but not past 270
        {30.0f, 18.0f},   // counts as 390: 12 back, and back below 360
        {260.0f, 261.0f},
    };
    // One Update turns the heading by a twentieth of twice its distance from 270. The last row
    // shows the other direction: 260 is 10 short, so it gains 1. The camera has to swing around
    // the point it looks at, hence the target is read before and after.
    for (const auto& c : cases) {
        camera->SetOrientation(c.from, 45, 0);
        VisVector_cl before;
        camera->GetTargetPoint(before);
        m.Update();
        EXPECT_NEAR(heading(), c.after, 0.01f) << "from " << c.from;
        VisVector_cl after;
        camera->GetTargetPoint(after);
        EXPECT_NEAR(after.x, before.x, 0.5f) << "the camera keeps looking at the same point";
        EXPECT_NEAR(after.y, before.y, 0.5f);
    }
    // Turning around a fixed point shifts the camera sideways but leaves its height at 1000, so
    // the automatic turn must not pass for the player's zoom.
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("TUT_OBJECTIVE_04")));
}

TEST_F(TutorialTest, TheBurningHouseIsDampedWhileAFireChildBurnsThenTheDampingEnds) {
    EMissionTutorial& m = *Loaded();
    m.mIntroStarted = m.mIntroHintShown = true;
    EFireObject* second = Fire(burning, 1.0f, true);
    // Two children now burn with fuel. The new one was added last, so it should take the whole
    // cooling of this step, and ready, ahead of it in the list, none.
    ready->mBurning = true;
    m.mBurningHouseDamping = true;
    m.Update();
    EXPECT_FLOAT_EQ(second->mPendingHeat, -100.0f) << "the last burning child with fuel";
    EXPECT_FLOAT_EQ(ready->mPendingHeat, 0.0f);
    EXPECT_TRUE(m.mBurningHouseDamping);
    ready->mBurning = second->mBurning = false;
    m.Update();
    EXPECT_FALSE(m.mBurningHouseDamping);
}

TEST_F(TutorialTest, TheMarkingPulsesBetweenItsBoundsWithTheFrameTime) {
    EMissionTutorial& m = *Loaded();
    m.mIntroStarted = m.mIntroHintShown = true;
    m.mLandingMarkerBlinking = true;
    frameTime = 0.5f; // 0.15 per step
    std::vector<float> levels;
    for (int i = 0; i < 6; ++i) {
        m.Update();
        levels.push_back(landing->GetFactor());
    }
    EXPECT_TRUE(landing->IsVisible());
    // The level starts at 0.5 from the map load and moves 0.15 a step. It is held at the upper
    // bound, where 0.95 becomes 0.9, then turns and is held at the lower one, where 0.45 becomes
    // 0.5.
    const std::vector<float> expected = {0.65f, 0.8f, 0.9f, 0.75f, 0.6f, 0.5f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(levels[i], expected[i], 1e-4f) << i;
    EXPECT_FALSE(street->IsVisible()) << "the street marking waits its turn";
}

// --- Saved form -------------------------------------------------------------------------------

TEST_F(TutorialTest, TheSavedFormRoundTripsEveryGroupAndRefusesBadLists) {
    // Fills at least one member of every saved group with a value unlike its default, and unlike
    // its neighbours where several share a type, so that a field left out or swapped is noticed. A
    // new saved field should be set here and checked below.
    EMissionTutorial a;
    a.mFinished = a.mMedicChosen = a.mDummyOnStretcher = a.mSpareFlag = a.mShearsAllowed = true;
    a.mShuttle[4] = true;
    a.mCrane2Forward = false;
    a.mMoveCameraXYTime = 1.5f;
    a.mFinalCutsceneTime = 2.5f;
    a.mCameraStage = 7;
    a.mIntroCameraSpeed = 33.0f;
    a.mAccidentTransition[1] = 4.25f;
    a.mDogLastPath = 3;
    a.mCameraRefPos = VisVector_cl(1, 2, 3);
    a.mCameraRefAngles = VisVector_cl(4, 5, 6);
    a.mCameraStartPos = VisVector_cl(7, 8, 9);
    a.mPoliceCarCrew = 5;
    a.mBoarding[3] = 6;
    a.mNamed[EMissionTutorial::kHeliPoliceDest] = 77;
    a.mNamed[EMissionTutorial::kDogLeader] = 11;
    a.mHelis[5].mId = 42;
    a.mHelis[5].mPosition = VisVector_cl(10, 11, 12);
    a.mCrane1Left = {1};
    a.mCrane2Right = {2, 3};
    a.mStreetHeliCrew = {4};
    a.mUnusedList = {5, 6, 7};
    // In memory the record reads shooter, visible, hidden: 8, 9, 10. The file order differs, which
    // is why the three ids must not be equal.
    a.mShooters = {{8, 9, 10}};
    a.mPassengers[1] = {{12, VisVector_cl(13, 14, 15)}};
    a.mBurningHouseDamping = true;
    const std::vector<uint8_t> bytes = Save(a);

    EMissionTutorial b;
    ASSERT_TRUE(Load(b, bytes));
    EXPECT_TRUE(b.mFinished && b.mMedicChosen && b.mDummyOnStretcher && b.mSpareFlag && b.mShearsAllowed);
    EXPECT_FALSE(b.mFirehoseAllowed || b.mDummyInHeli || b.mStreetFirefighterChosen);
    EXPECT_TRUE(b.mShuttle[4]);
    EXPECT_FALSE(b.mShuttle[3]);
    EXPECT_FALSE(b.mCrane2Forward);
    EXPECT_TRUE(b.mCrane1Forward);
    EXPECT_FLOAT_EQ(b.mMoveCameraXYTime, 1.5f);
    EXPECT_FLOAT_EQ(b.mFinalCutsceneTime, 2.5f);
    EXPECT_EQ(b.mCameraStage, 7);
    EXPECT_FLOAT_EQ(b.mIntroCameraSpeed, 33.0f);
    EXPECT_FLOAT_EQ(b.mAccidentTransition[1], 4.25f);
    EXPECT_EQ(b.mDogLastPath, 3);
    EXPECT_FLOAT_EQ(b.mCameraRefPos.y, 2.0f);
    EXPECT_FLOAT_EQ(b.mCameraRefAngles.z, 6.0f);
    EXPECT_FLOAT_EQ(b.mCameraStartPos.x, 7.0f);
    EXPECT_EQ(b.mPoliceCarCrew, 5);
    EXPECT_EQ(b.mBoarding[3], 6);
    EXPECT_EQ(b.mNamed[EMissionTutorial::kHeliPoliceDest], 77);
    EXPECT_EQ(b.mNamed[EMissionTutorial::kDogLeader], 11);
    EXPECT_EQ(b.mNamed[EMissionTutorial::kFireCar], -1);
    EXPECT_EQ(b.mHelis[5].mId, 42);
    EXPECT_FLOAT_EQ(b.mHelis[5].mPosition.z, 12.0f);
    EXPECT_EQ(b.mCrane1Left, std::vector<int32_t>{1});
    EXPECT_EQ(b.mCrane2Right, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(b.mStreetHeliCrew, std::vector<int32_t>{4});
    EXPECT_EQ(b.mUnusedList, (std::vector<int32_t>{5, 6, 7}));
    ASSERT_EQ(b.mShooters.size(), 1u);
    EXPECT_EQ(b.mShooters[0].mShooter, 8);
    EXPECT_EQ(b.mShooters[0].mVisibleTarget, 9);
    EXPECT_EQ(b.mShooters[0].mHiddenTarget, 10);
    ASSERT_EQ(b.mPassengers[1].size(), 1u);
    EXPECT_FLOAT_EQ(b.mPassengers[1][0].mPosition.y, 14.0f);
    EXPECT_FALSE(b.mBurningHouseDamping) << "the damping is not saved";
    EXPECT_TRUE(b.IsInputLocked());
    // Saving the loaded mission must give the same bytes. This also covers fields without a check
    // of their own, as one that is read wrongly would be written back differently.
    EXPECT_EQ(Save(b), bytes);

    // The shooters' record order on file: shooter, hidden, visible.
    const std::vector<uint8_t> tail(bytes.end() - 44, bytes.end());
    EXPECT_EQ(tail[4], 8);
    EXPECT_EQ(tail[8], 10);
    EXPECT_EQ(tail[12], 9);

    // Truncated anywhere: false. A list count beyond the rest: false before reading it.
    for (size_t cut : {size_t(1), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        EMissionTutorial c;
        EXPECT_FALSE(Load(c, std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut)))) << cut;
    }
    std::vector<uint8_t> huge = bytes;
    const size_t shooterCount = bytes.size() - 44;
    ASSERT_EQ(huge[shooterCount], 1);
    // Sets the highest byte of the count, turning 1 into 0x40000001, over a billion records. The
    // load has to compare that with the bytes left before it reserves or reads anything.
    huge[shooterCount + 3] = 0x40;
    EMissionTutorial d;
    EXPECT_FALSE(Load(d, huge));
}

TEST_F(TutorialTest, AfterALoadTheMessageBoxFlagsAreNew) {
    EMissionTutorial m;
    m.AfterLoad();
    EXPECT_EQ(tutorial.log, std::vector<std::string>{"message flags reset"});
}

TEST_F(TutorialTest, TheMissionFactoryMakesTheTutorialForItsIndex) {
    // These missions are made by the game and do not go through Loaded, so the fixture's pointer
    // stays null and its destructor leaves them alone. That is why the last one is taken out and
    // deleted by hand at the end.
    ASSERT_TRUE(game->LoadMission(20));
    EXPECT_NE(dynamic_cast<EMissionTutorial*>(GetRunningMission()), nullptr);
    ASSERT_TRUE(game->LoadMission(3));
    EXPECT_EQ(dynamic_cast<EMissionTutorial*>(GetRunningMission()), nullptr);
    ASSERT_NE(GetRunningMission(), nullptr);
    EXPECT_EQ(GetRunningMission()->GetMissionIndex(), 3);
    EMission* left = GetRunningMission();
    SetRunningMission(nullptr);
    delete left;
}

} // namespace
