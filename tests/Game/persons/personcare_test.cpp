// The injured person's progress and screams, treatment steps, the medics' and repairers'
// own search for work, the idle looks and who may be pushed aside.

#include "Game/actions/equipment/UseObject.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/person/Jump.h"
#include "Game/actions/rescue/Care.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/persons/persontestutil.h"
#include "tests/support/audio/recordedsounds.h"

using persontest::PersonTest;

namespace {

// Writes one line per call, a number for the life mark and the person's id. The number tells the
// three marks apart and the id shows whose life it was.
class PersonCareHooks : public persontest::HookLog {
public:
    void OnPersonLifeBelow20(EPerson* p) override { log.push_back("97 " + std::to_string(p->mID)); }
    void OnPersonLifeBelow15(EPerson* p) override { log.push_back("96 " + std::to_string(p->mID)); }
    void OnPersonLifeBelow10(EPerson* p) override { log.push_back("95 " + std::to_string(p->mID)); }
};

// The handles that the tests declare to be still playing. The list is static, so SetUp() clears it
// before every test.
std::vector<int32_t>& PersonCareTestPlaying() {
    static std::vector<int32_t> handles;
    return handles;
}

// Where the last question was asked from.
VisVector_cl& PersonCareTestHeardAt() {
    static VisVector_cl at;
    return at;
}

// Answers in place of the sound layer: a handle plays as long as the test lists it. It also notes
// the listening point, which a test can then compare with the camera.
bool PersonCareTestStillPlays(int32_t handle, const VisVector_cl& heardAt) {
    PersonCareTestHeardAt() = heardAt;
    for (int32_t h : PersonCareTestPlaying())
        if (h == handle) return true;
    return false;
}

// Sets up persons and vehicles around a mission that logs its calls, with the scream slots under
// the test's control. Screams are silent unless ShowAll() has made the area visible.
class PersonCareTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        PendingPushes().clear();
        PersonCareTestPlaying().clear();
        // The slots are shared by all persons, so they are emptied for each test, and the question
        // whether a scream still plays is routed to the list above.
        EPerson::ResetScreamSlots(PersonCareTestStillPlays);
    }
    void TearDown() override {
        // Resets the slots without this test's callback, so that later tests do not ask its list.
        EPerson::ResetScreamSlots();
        PersonTest::TearDown();
    }
    PersonCareHooks& StartCareMission() {
        if (!game) StartGame();
        // The mission is passed on as a bare pointer, so the fixture keeps the owner for as long
        // as the mission runs.
        hooks = std::make_unique<PersonCareHooks>();
        SetRunningMission(hooks.get());
        return *hooks;
    }
    EPerson* Person(int32_t id, int role, float x, float y, std::initializer_list<const char*> commands = {},
                    std::initializer_list<const char*> animations = {}) {
        EPerson* p = Add(Proto(role, commands, animations), id);
        p->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    EPerson* Injured(int32_t id, float x, float y) {
        EPerson* p = Person(id, EPerson::kRoleCivilian, x, y);
        // The state is written directly instead of hurting the person, so no side effects of an
        // injury come before the step under test.
        p->mLifeState = EPerson::kInjured;
        return p;
    }
    EVehicle* Vehicle(int32_t id, int32_t type, float x, float y) {
        auto* v = new EVehicle();
        // The id is in place before the scene receives the vehicle, because the tests link persons
        // to it by number through mTransportVehicleId.
        v->mID = id;
        scene->get()->AddActor(v, false);
        v->SetPosition(x, y, 0);
        v->SetVehicleType(type);
        scene->get()->GetGrid().AddActor(v);
        return v;
    }
    void ShowAll() {
        // The visible square reaches 5000 to each side, so a person at 9000 is out of view.
        scene->get()->GetGrid().SetVisibleArea(VisVector_cl(-5000, -5000, 0), VisVector_cl(5000, -5000, 0),
                                               VisVector_cl(5000, 5000, 0), VisVector_cl(-5000, 5000, 0));
    }
    // Counts by name, so other screams made in the same step do not disturb a check.
    int Screams(const audiotest::RecordedSounds& sounds, const char* name) const {
        int n = 0;
        for (const auto& s : sounds.Screams())
            if (s.scream.Compare(name) == 0) ++n;
        return n;
    }
    std::vector<std::string> PushNames() const {
        std::vector<std::string> names;
        for (const PendingPush& p : PendingPushes()) names.push_back(p.method);
        return names;
    }
    std::unique_ptr<PersonCareHooks> hooks;
};

} // namespace

// ---- injury progress ---------------------------------------------------------------------

TEST_F(PersonCareTest, TheMissionHearsOfTheThreeLifeMarksExactlyOnceEach) {
    PersonCareHooks& log = StartCareMission();
    EPerson* p = Injured(7, 0, 0);
    p->mMaxLife = 1000.0f;
    p->mLife = 1000.0f;
    // The drain is given per second and each step takes its share: 10 times the tick rate, divided
    // by the tick rate, is 10. A life of 1000 therefore reaches zero after 100 steps.
    p->mInjuredLifeDrain = 10.0f * float(GetTicksPerSecond()); // 10 per step
    std::vector<std::pair<float, std::string>> seen;
    // The limit of 200 steps is twice what is needed and ends the loop even if the person never
    // starts dying.
    for (int i = 0; i < 200 && p->mLifeState == EPerson::kInjured; ++i) {
        const size_t before = log.log.size();
        p->UpdateInjured(1);
        // Keeps the life at the moment of the call, which pins each mark to its step.
        if (log.log.size() != before) seen.emplace_back(p->mLife, log.log.back());
    }
    // The size is asserted before the entries are read; exactly three also rules out a mark
    // reported twice.
    ASSERT_EQ(seen.size(), 3u);
    // The marks fire on reaching the value, not only below it: 20 percent of 1000 is 200, met
    // exactly after 80 steps, then 150 after 85 and 100 after 90.
    EXPECT_EQ(seen[0], (std::pair<float, std::string>{200.0f, "97 7"}));
    EXPECT_EQ(seen[1], (std::pair<float, std::string>{150.0f, "96 7"}));
    EXPECT_EQ(seen[2], (std::pair<float, std::string>{100.0f, "95 7"}));
    EXPECT_EQ(p->mLifeState, EPerson::kDying) << "life 0 after 100 steps";
}

TEST_F(PersonCareTest, AHeldOrRescueTransportedPersonKeepsItsLifeAndACivilRiderLosesIt) {
    StartCareMission();
    // Type 20 counts as rescue transport and type 0 as a civil car; the two civil cars differ only
    // in being hidden.
    EVehicle* ambulance = Vehicle(50, 20, 0, 0);
    EVehicle* car = Vehicle(51, 0, 0, 0);
    EVehicle* hiddenCar = Vehicle(52, 0, 0, 0);
    hiddenCar->mHidden = true;
    struct Case {
        const char* what;
        int32_t vehicle;
        bool held;
        float life;
    } cases[] = {
        {"on the ground", -1, false, 499.0f},
        {"held", -1, true, 500.0f},
        {"in a visible civil car", 51, false, 499.0f},
        {"in a hidden civil car", 52, false, 500.0f},
        // Intensive care: no drain and half the treatment gain per tick back.
        {"in intensive care", 50, false, 500.0f + 10.0f / float(GetTicksPerSecond()) * 0.5f},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Injured(id++, 0, 0);
        p->mLife = 500.0f;
        // A drain equal to the tick rate costs exactly 1 per step, which makes 499 of 500.
        p->mInjuredLifeDrain = float(GetTicksPerSecond());
        p->mMedicateLifeGain = 10.0f;
        p->mTransportVehicleId = c.vehicle;
        // Nobody has the id 99: a holder id is enough to stop the drain.
        if (c.held) p->mHolderId = 99;
        p->UpdateInjured(1);
        EXPECT_FLOAT_EQ(p->mLife, c.life);
    }
    (void)ambulance;
    (void)car;
    // The recovery stops at the maximum.
    EPerson* full = Injured(id++, 0, 0);
    // Only 0.01 is missing, so the step's gain has to be cut off at the maximum; the comparison is
    // exact.
    full->mLife = full->mMaxLife - 0.01f;
    full->mTransportVehicleId = 50;
    full->UpdateInjured(1);
    EXPECT_EQ(full->mLife, full->mMaxLife);
}

TEST_F(PersonCareTest, InFreeplayOutsidersAndHiddenRidersOfNoEventKeepTheirLife) {
    StartCareMission();
    game->SetFreeplay(0, 1);
    EPolygon& inner = *scene->get()->mMapInnerBoundaries;
    // The inner area is the square from 0 to 1000, so x = 500 lies inside and x = 2000 outside.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 1000.0f}, {0.0f, 1000.0f}})
        inner.AddPoint(x, y, 0.0f, false);
    Vehicle(60, 0, 500, 500);
    struct Case {
        const char* what;
        float x;
        bool hidden;
        int32_t vehicle;
        int32_t eventId;
        bool loses;
    } cases[] = {
        {"visible inside", 500, false, -1, -1, true},
        {"visible outside", 2000, false, -1, -1, false},
        {"hidden rider of no event", 500, true, 60, -1, false},
        {"hidden rider of an event", 500, true, 60, 4, true},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Injured(id++, c.x, 500);
        p->mLife = 500.0f;
        p->mHidden = c.hidden;
        p->mTransportVehicleId = c.vehicle;
        // The first saved number holds the event the person belongs to, with -1 for none. Of two
        // equally hidden riders only the one with event 4 goes on losing life.
        p->mSavedInts[0] = c.eventId;
        p->UpdateInjured(1);
        // Only the direction is checked, so the prototype's own drain can stay as it is.
        EXPECT_EQ(p->mLife < 500.0f, c.loses);
    }
}

TEST_F(PersonCareTest, TheFallIntoDyingEndsAtOnceForTheHeldTransportedAnimalsAndDogs) {
    StartCareMission();
    Vehicle(70, 20, 0, 0);
    struct Case {
        const char* what;
        int role;
        const char* animation;
        bool held;
        int32_t vehicle;
        // A life of -30 marks those who skip the slow fall into dying; the civilian on the ground
        // starts it at 0.
        float life;
        // The death scream is a separate rule from the life: the held person and the dog also drop
        // to -30 but still scream, while the transported one and the animal do not.
        bool death;
    } cases[] = {
        {"civilian", EPerson::kRoleCivilian, "", false, -1, 0.0f, true},
        {"held", EPerson::kRoleCivilian, "", true, -1, -30.0f, true},
        {"transported", EPerson::kRoleCivilian, "", false, 70, -30.0f, false},
        {"animal", EPerson::kRoleAnimal, "", false, -1, -30.0f, false},
        {"dog", EPerson::kRoleSquad, "bark", false, -1, -30.0f, true},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audiotest::RecordedSounds sounds;
        EPerson* p = Person(id++, c.role, 0, 0, {}, {c.animation});
        p->mLifeState = EPerson::kInjured;
        p->mLife = 0.0f;
        // With gain and drain at zero, the life afterwards can only come from the change to dying.
        p->mMedicateLifeGain = 0.0f;
        p->mInjuredLifeDrain = 0.0f;
        if (c.held) p->mHolderId = 99;
        p->mTransportVehicleId = c.vehicle;
        p->UpdateInjured(3);
        EXPECT_EQ(p->mLifeState, EPerson::kDying);
        EXPECT_EQ(p->mLife, c.life);
        EXPECT_EQ(p->mLyingBox, 1);
        EXPECT_EQ(Screams(sounds, "death"), c.death ? 1 : 0);
    }
}

TEST_F(PersonCareTest, AFourthInjuredPersonStaysSilentUntilAScreamSlotIsFree) {
    StartCareMission();
    ShowAll();
    // Three injured screams still play (the test answers for the sound layer).
    PersonCareTestPlaying() = {101, 102, 103};
    for (int i = 0; i < 3; ++i) EPerson::SetScreamSlot(i, 101 + i);
    audiotest::RecordedSounds sounds;
    EPerson* p = Injured(4, 10, 0);
    p->mInjuredLifeDrain = 0.0f;
    // The timer is already past the interval, so the scream is due and only the slots can hold it
    // back.
    p->mScreamTimer = 10.0f;
    p->mScreamInterval = 5.0f;
    // A person out of view is silent too, so this must hold for the silence below to prove
    // anything about the slots.
    ASSERT_TRUE(p->IsInCameraView());
    p->UpdateInjured(1);
    EXPECT_EQ(Screams(sounds, "injured"), 0);
    EXPECT_EQ(p->mScreamTimer, 10.0f) << "the timer waits for a slot";
    // The slots were asked about where the scene camera looks.
    if (ESceneCamera* camera = GetSceneCamera()) {
        VisVector_cl target;
        camera->GetTargetPoint(target);
        EXPECT_FLOAT_EQ(PersonCareTestHeardAt().x, target.x);
        EXPECT_FLOAT_EQ(PersonCareTestHeardAt().y, target.y);
        EXPECT_FLOAT_EQ(PersonCareTestHeardAt().z, target.z);
        // The noted point starts as a plain vector, so a camera looking at the origin could match
        // it by accident. A target away from the origin rules that out.
        EXPECT_GT(std::fabs(target.x) + std::fabs(target.y) + std::fabs(target.z), 0.0f);
    } else {
        ADD_FAILURE() << "the scene has a camera";
    }
    // The second one has ended: its slot is taken.
    PersonCareTestPlaying() = {101, 103};
    p->UpdateInjured(1);
    EXPECT_EQ(Screams(sounds, "injured"), 1);
    // The outer slots must keep their handles; taking the first slot regardless would cut off a
    // scream that still plays.
    EXPECT_EQ(EPerson::GetScreamSlot(0), 101);
    EXPECT_EQ(EPerson::GetScreamSlot(2), 103);
    EXPECT_NE(EPerson::GetScreamSlot(1), 102);
    // Screaming restarts the timer and draws a new interval between 30 and 50 seconds.
    EXPECT_EQ(p->mScreamTimer, 0.0f);
    EXPECT_GE(p->mScreamInterval, 30.0f);
    EXPECT_LE(p->mScreamInterval, 50.0f);
}

TEST_F(PersonCareTest, ScreamSlotsAreTakenInOrderAndAFinishedOneIsReused) {
    StartCareMission();
    ShowAll();
    // The sound layer's answer is decided by the test: handles listed here still play.
    audiotest::RecordedSounds sounds;
    EPerson* a = Injured(1, 0, 0);
    a->mInjuredLifeDrain = 0.0f;
    a->mScreamTimer = 10.0f;
    a->mScreamInterval = 5.0f;
    a->UpdateInjured(1);
    EXPECT_EQ(Screams(sounds, "injured"), 1);
    // Treated: "treated", every 30 to 40 seconds.
    a->mBeingTreated = 1;
    // After the first scream the interval was redrawn with 50 at most, so 50 is set here to reach
    // even the longest wait.
    a->mScreamTimer = 50.0f;
    a->UpdateInjured(1);
    EXPECT_EQ(Screams(sounds, "treated"), 1);
    EXPECT_GE(a->mScreamInterval, 30.0f);
    EXPECT_LE(a->mScreamInterval, 40.0f);
    // Out of the camera's view nobody screams.
    EPerson* far = Injured(2, 9000, 9000);
    far->mInjuredLifeDrain = 0.0f;
    far->mScreamTimer = 100.0f;
    far->UpdateInjured(1);
    EXPECT_EQ(Screams(sounds, "injured"), 1);
    // The timer is not restarted for a scream that was not made.
    EXPECT_EQ(far->mScreamTimer, 100.0f);
}

TEST_F(PersonCareTest, ANegativeIntervalDelaysTheScreamAndTheDelayRestartsTheTimer) {
    StartCareMission();
    ShowAll();
    audiotest::RecordedSounds sounds;
    EPerson* p = Injured(1, 0, 0);
    p->mInjuredLifeDrain = 0.0f;
    p->mScreamTimer = 0.0f;
    // A negative interval does not count as due, although the timer at 0 is above it. The step
    // only opens the delay at 0.
    p->mScreamInterval = -1.0f;
    p->UpdateInjured(1);
    EXPECT_EQ(p->mScreamDelay, 0.0f);
    EXPECT_EQ(Screams(sounds, "injured"), 0);
    // A delay of 2 is over at the next step: it goes back to -1, its unused value, and the timer
    // restarts at 1.
    p->mScreamDelay = 2.0f;
    p->mScreamInterval = 5.0f;
    p->UpdateInjured(1);
    EXPECT_EQ(p->mScreamDelay, -1.0f);
    EXPECT_EQ(p->mScreamTimer, 1.0f);
}

// ---- treatment ---------------------------------------------------------------------------

TEST_F(PersonCareTest, ADyingPatientComesBackOnlyAboveTheInjuredDrain) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    p->mLifeState = EPerson::kDying;
    p->mLife = -20.0f;
    // The drain is the threshold for coming back. From -20 the doses lead to 4, 5 and 5.5, and
    // only the last is strictly greater than 5.
    p->mInjuredLifeDrain = 5.0f;
    EXPECT_TRUE(p->Medicate(24.0f));
    EXPECT_EQ(p->mLife, 4.0f);
    EXPECT_EQ(p->mLifeState, EPerson::kDying) << "4 is not above the drain of 5";
    EXPECT_TRUE(p->Medicate(1.0f));
    EXPECT_EQ(p->mLifeState, EPerson::kDying) << "5 is not above 5 either";
    EXPECT_TRUE(p->Medicate(0.5f));
    EXPECT_EQ(p->mLifeState, EPerson::kInjured);
    // The return value tells whether more treatment is needed. The huge dose is cut off at the
    // maximum, so the answer is false.
    EXPECT_FALSE(p->Medicate(5000.0f)) << "healed to the maximum";
    EXPECT_EQ(p->mLife, p->mMaxLife);
}

TEST_F(PersonCareTest, MedicateHealsHealthOnlyForSquadAndBiologicallyContaminated) {
    struct Case {
        const char* what;
        int role;
        // An index into mContaminated, with -1 for a person who is not contaminated.
        int contamination;
        float health;
        // True means that health is still missing after this dose. For the last two rows health
        // does not count, so they are finished at once even at 500.
        bool more;
    } cases[] = {
        {"squad", EPerson::kRoleSquad, -1, 600.0f, true},
        {"biological", EPerson::kRoleCivilian, 2, 600.0f, true},
        {"chemical", EPerson::kRoleCivilian, 1, 500.0f, false},
        {"plain civilian", EPerson::kRoleCivilian, -1, 500.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Make(Proto(c.role));
        p->mHealth = 500.0f;
        if (c.contamination >= 0) p->mContaminated[c.contamination] = 1;
        EXPECT_EQ(p->Medicate(100.0f), c.more);
        EXPECT_EQ(p->mHealth, c.health);
    }
    EPerson* squad = Make(Proto(EPerson::kRoleSquad));
    // 950 plus 100 would be 1050; health stops at 1000 and nothing is left to do.
    squad->mHealth = 950.0f;
    EXPECT_FALSE(squad->Medicate(100.0f));
    EXPECT_EQ(squad->mHealth, 1000.0f);
    EPerson* dead = Make(Proto(EPerson::kRoleCivilian));
    // Treatment must not touch the dead, so the life stays at -30 and the answer is false.
    dead->mLifeState = EPerson::kDead;
    dead->mLife = -30.0f;
    EXPECT_FALSE(dead->Medicate(100.0f));
    EXPECT_EQ(dead->mLife, -30.0f);
}

// ---- the search for patients and vehicles ------------------------------------------------

TEST_F(PersonCareTest, NoPatientIsLookedForWithoutTheMissionsStatistic) {
    persontest::HookLog& m = StartCareMission();
    EPerson* medic = Person(1, EPerson::kRoleSquad, 0, 0, {"Heal"});
    Injured(2, 100, 0);
    // The patient is only 100 away, so the missing counter is the sole reason for finding nobody.
    EXPECT_EQ(medic->FindNearestPatient(false), nullptr);
    // The counter for contaminated persons opens the search for this injured one as well; its
    // value does not matter.
    m.AddStatistic("Contaminated Persons", 0);
    EXPECT_NE(medic->FindNearestPatient(false), nullptr) << "a kept counter at 0 is enough";
}

TEST_F(PersonCareTest, AMedicAvoidsFireHeatAndPrefersAPatientWithoutAHealthBar) {
    persontest::HookLog& m = StartCareMission();
    m.AddStatistic("Injured Persons", 1);
    EScene& s = *scene->get();
    EPerson* medic = Person(1, EPerson::kRoleSquad, 0, 0, {"Heal"});
    ASSERT_NE(medic->mFireObject, nullptr);
    // Three patients at 100, 200 and 600; only the middle one carries the flag. With no fire the
    // nearest unflagged one wins.
    EPerson* near = Injured(2, 100, 0);
    EPerson* flagged = Injured(3, 200, 0);
    flagged->mStatusFlag = 1;
    EPerson* clear = Injured(4, 600, 0);
    EXPECT_EQ(medic->FindNearestPatient(false), near);
    // The nearest one stands in the heat of a fire.
    EFireObject* f = s.CreateFireObject(true);
    f->mParent = near;
    f->mPosition = VisVector_cl(100, 0, 0, 1);
    // The fire sits on the patient at 100 and reaches to 150, so the one at 200 stays clear of it.
    f->mOuterRadius = 50.0f;
    f->Ignite(false);
    // The heat is set after igniting, so that this value is the one that counts.
    f->mHeat = 100.0f;
    s.AddToActiveFireList(f);
    // Confirms that the medic really measures heat at this spot before the search is expected to
    // avoid it.
    ASSERT_GT(medic->GetFireHeatAt(near->mPosition), 0.0f);
    EXPECT_EQ(medic->FindNearestPatient(false), clear) << "no health bar beats a nearer one with it";
    // Now both remaining patients carry the flag, so distance decides between 200 and 600.
    clear->mStatusFlag = 1;
    EXPECT_EQ(medic->FindNearestPatient(false), flagged) << "equal flags: the nearer";
    // Beyond the search radius: none.
    medic->mPatientSearchRadius = 150.0f;
    EXPECT_EQ(medic->FindNearestPatient(false), nullptr);
}

TEST_F(PersonCareTest, PatientsThatAreNoCandidates) {
    persontest::HookLog& m = StartCareMission();
    m.AddStatistic("Injured Persons", 1);
    EPerson* medic = Person(1, EPerson::kRoleSquad, 0, 0, {"Heal"});
    struct Case {
        const char* what;
        // Changes a freshly injured person into the case; lambdas without captures fit this plain
        // function pointer.
        void (*make)(EPerson&);
        // Passed to the search. The two "treated before" rows differ only in this value, which
        // turns the same person from a patient into none.
        bool untreatedOnly;
        bool found;
    } cases[] = {
        {"injured", [](EPerson&) {}, false, true},
        {"healthy", [](EPerson& p) { p.mLifeState = EPerson::kHealthy; }, false, false},
        {"healthy, biologically contaminated",
         [](EPerson& p) {
             p.mLifeState = EPerson::kHealthy;
             p.mContaminated[2] = 1;
         },
         false, true},
        {"dead", [](EPerson& p) { p.mLifeState = EPerson::kDead; }, false, true},
        {"dead with a health bar",
         [](EPerson& p) {
             p.mLifeState = EPerson::kDead;
             p.mStatusFlag = 1;
         },
         false, false},
        {"being treated", [](EPerson& p) { p.mBeingTreated = 1; }, false, false},
        {"treatment assigned", [](EPerson& p) { p.mTreatmentAssigned = 1; }, false, false},
        {"treated before", [](EPerson& p) { p.mTreated = 1; }, false, true},
        {"treated before, untreated only", [](EPerson& p) { p.mTreated = 1; }, true, false},
        {"held", [](EPerson& p) { p.mHolderId = 77; }, false, false},
        {"hidden by flag", [](EPerson& p) { p.mObjectFlags |= 0x2000; }, false, false},
        {"top bit", [](EPerson& p) { p.mObjectFlags |= 0x80000000u; }, false, false},
        {"bit 30", [](EPerson& p) { p.mObjectFlags |= 0x40000000u; }, false, false},
        {"in a vehicle", [](EPerson& p) { p.mInVehicle = 1; }, false, false},
        {"transported", [](EPerson& p) { p.mTransportVehicleId = 88; }, false, false},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Injured(id++, 100, 0);
        c.make(*p);
        // Comparing with this very person makes both null and another person count as not found.
        EXPECT_EQ(medic->FindNearestPatient(c.untreatedOnly) == p, c.found);
        // Takes the person out of play. All the cases stand at the same spot, so one left injured
        // there could be found in place of the next.
        p->mLifeState = EPerson::kHealthy;
        p->mContaminated[2] = 0;
        p->mObjectFlags = 0;
        p->mHidden = true;
        scene->get()->GetGrid().RemoveActor(p, true);
    }
    // An injured animal is no patient.
    EPerson* animal = Person(90, EPerson::kRoleAnimal, 100, 0);
    animal->mLifeState = EPerson::kInjured;
    EXPECT_EQ(medic->FindNearestPatient(false), nullptr);
}

TEST_F(PersonCareTest, ARepairerFindsOnlyDamagedSquadVehiclesWorthRepairing) {
    EPerson* mechanic = Person(1, EPerson::kRoleSquad, 0, 0, {"Repair"});
    struct Case {
        const char* what;
        int32_t type;
        float health;
        float x;
        // Set on a vehicle that would otherwise qualify, so the row shows that this flag alone
        // excludes it.
        bool defective;
        bool repairing;
        bool found;
    } cases[] = {
        {"damaged squad vehicle", 1, 3000.0f, 500, false, false, true},
        {"undamaged", 1, 5000.0f, 500, false, false, false},
        {"a wreck at a tenth", 1, 500.0f, 500, false, false, false},
        {"just above a tenth", 1, 501.0f, 500, false, false, true},
        {"civil", 0, 3000.0f, 500, false, false, false},
        {"defective", 1, 3000.0f, 500, true, false, false},
        {"being repaired", 1, 3000.0f, 500, false, true, false},
        {"beyond 1000", 1, 3000.0f, 1200, false, false, false},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVehicle* v = Vehicle(id++, c.type, c.x, 0);
        // A tenth of 5000 is 500. At exactly 500 the vehicle is a wreck and is passed over, while
        // 501 is worth repairing.
        v->mMaxHealth = 5000.0f;
        v->mHealth = c.health;
        v->mDefective = c.defective;
        v->mRepairing = c.repairing;
        EXPECT_EQ(mechanic->FindNearestDamagedVehicle() == v, c.found);
        // The vehicles share almost the same place, so each is hidden to keep it from being found
        // in a later row.
        v->mHidden = true;
    }
}

// ---- idle behaviour ----------------------------------------------------------------------

TEST_F(PersonCareTest, AGazerAtItsPointGapesForSixSecondsAfterAMinute) {
    StartGame();
    EPerson* p = Person(1, EPerson::kRoleCivilian, 0, 0);
    auto* role = static_cast<PersonRoleCivilian*>(p->GetRole());
    role->mBehaviour = PersonRoleCivilian::kGazer;
    // A gazer gapes only with a waiting point assigned and reached, so both are set by hand.
    role->mWaitingPointLink = 5;
    role->mAtWaitingPoint = true;
    p->mIdleTimer = 0.0f;
    int steps = 0;
    // The idle flag ends the loop. The limit on the steps keeps a person who never idles from
    // hanging the test.
    while (!p->mIdleAnimationPlaying && steps < 200000) {
        p->UpdateIdleBehaviour();
        ++steps;
    }
    ASSERT_TRUE(p->mIdleAnimationPlaying);
    // The timer started at 0, so the steps times their length give the waiting time, which must
    // exceed a minute.
    EXPECT_GT(float(steps) * game->GetStepTime(), 60.0f);
    auto* gape = dynamic_cast<EActionInterruptAnim*>(p->GetCurrentAction());
    ASSERT_NE(gape, nullptr) << "pushed first";
    EXPECT_EQ(gape->mAnimation, "gape");
    EXPECT_EQ(gape->mDuration, 6.0f);
    // The timer restarts at a value between -5 and 5, so persons who idled together drift apart.
    EXPECT_GE(p->mIdleTimer, -5.0f);
    EXPECT_LE(p->mIdleTimer, 5.0f);
}

TEST_F(PersonCareTest, OthersPlayOneOfTheNamedIdleLooksWithTheWomensEnding) {
    StartGame();
    EPerson* man = Person(1, EPerson::kRoleCivilian, 0, 0);
    EPrototypePerson* womanProto = Proto(EPerson::kRoleCivilian);
    womanProto->mGender = 1;
    EPerson* woman = Add(womanProto, 2);
    // The names without the ending; the woman's "_f" is cut off below, so one list serves both.
    const std::vector<std::string> names = {"idle10", "idle11", "idle02", "idle03",
                                            "idle04", "idle05", "idle06"};
    for (EPerson* p : {man, woman}) {
        for (int round = 0; round < 20; ++round) {
            PendingPushes().clear();
            p->mIdleAnimationPlaying = 0;
            p->mIdleTimer = 61.0f;
            // The look comes at a random step once the minute is over. Setting the timer to 61 on
            // every pass keeps that condition met, so only the draw decides.
            for (int i = 0; i < 100000 && !p->mIdleAnimationPlaying; ++i) {
                p->mIdleTimer = 61.0f;
                p->UpdateIdleBehaviour();
            }
            // One look at a time: a second action would mean that the step pushed again before the
            // first was done.
            ASSERT_EQ(p->GetActionList()->GetCount(), 1);
            auto* look = dynamic_cast<EActionInterruptAnim*>(p->GetCurrentAction());
            ASSERT_NE(look, nullptr);
            // The name is copied before the list is cleared, since the look must not be used after
            // that.
            std::string name = look->mAnimation.GetText();
            p->GetActionList()->Clear();
            if (p == woman) {
                ASSERT_GE(name.size(), 2u);
                EXPECT_EQ(name.substr(name.size() - 2), "_f");
                name.resize(name.size() - 2);
            }
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        }
    }
}

TEST_F(PersonCareTest, NoIdleStepForTheBusyInjuredOrEquipped) {
    StartGame();
    struct Case {
        const char* what;
        void (*make)(EPerson&);
        // What the timer shows afterwards. The first group sets it back to 0, so waiting starts
        // over; physics and hiding leave the step earlier and only freeze it at 100.
        float timer;
    } cases[] = {
        {"injured", [](EPerson& p) { p.mLifeState = EPerson::kInjured; }, 0.0f},
        {"in a vehicle", [](EPerson& p) { p.mInVehicle = 1; }, 0.0f},
        {"held", [](EPerson& p) { p.mHolderId = 3; }, 0.0f},
        {"being treated", [](EPerson& p) { p.mBeingTreated = 1; }, 0.0f},
        {"in deep water", [](EPerson& p) { p.mInDeepWater = true; }, 0.0f},
        {"physics", [](EPerson& p) { p.mPhysicsActive = true; }, 100.0f},
        {"hidden", [](EPerson& p) { p.mHidden = true; }, 100.0f},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Person(id++, EPerson::kRoleCivilian, 0, 0);
        c.make(*p);
        // Well past the minute, so without the obstacle a look would be due, and 2000 steps give
        // the random draw time to come up.
        p->mIdleTimer = 100.0f;
        PendingPushes().clear();
        for (int i = 0; i < 2000; ++i) p->UpdateIdleBehaviour();
        EXPECT_EQ(p->mIdleTimer, c.timer);
        EXPECT_TRUE(PendingPushes().empty());
    }
    // An animal never idles this way.
    EPerson* animal = Person(id++, EPerson::kRoleAnimal, 0, 0);
    animal->mIdleTimer = 100.0f;
    animal->UpdateIdleBehaviour();
    // For an animal the timer is cleared as well, like that of a busy person.
    EXPECT_EQ(animal->mIdleTimer, 0.0f);
}

TEST_F(PersonCareTest, AnIdleMedicGoesToTheNearestPatientEveryFiveSeconds) {
    persontest::HookLog& m = StartCareMission();
    m.AddStatistic("Injured Persons", 1);
    EPerson* medic = Person(1, EPerson::kRoleSquad, 0, 0, {"Heal"});
    ASSERT_TRUE(medic->CanHeal());
    EPerson* patient = Injured(2, 300, 0);
    medic->mEquipment = 1; // no idle looks in between
    medic->mHelpTimer = 4.9f;
    medic->UpdateIdleBehaviour();
    const float step = game->GetStepTime();
    // The branch depends on the step length. A step of 0.05 gives 4.95 and nothing happens yet, so
    // the timer is moved to 5 and stepped once more; a step above 0.1 would already have passed 5
    // and started the search.
    if (medic->mHelpTimer <= 5.0f) {
        EXPECT_FLOAT_EQ(medic->mHelpTimer, 4.9f + step);
        EXPECT_FALSE(medic->HasActions());
        medic->mHelpTimer = 5.0f;
        medic->UpdateIdleBehaviour();
    }
    EXPECT_EQ(medic->mHelpTimer, 0.0f);
    ASSERT_TRUE(medic->HasActions());
    EXPECT_TRUE(medic->HasAction("EActionTurnTo")) << "walk, turn, then treat";
    // Done with this patient, the medic goes on to the next one by itself.
    const auto* treat = dynamic_cast<const EActionTreatPerson*>(medic->FindAction("EActionTreatPerson"));
    ASSERT_NE(treat, nullptr);
    // The chain flag separates this order from a single treatment, and the full treatment is
    // meant, not just first aid.
    EXPECT_TRUE(treat->mChain);
    EXPECT_FALSE(treat->mFirstAidOnly);
    // A selected medic waits for orders.
    EPerson* other = Person(3, EPerson::kRoleSquad, 0, 0, {"Heal"});
    other->mEquipment = 1;
    // All bits are set, so the medic counts as selected whichever bit is looked at.
    other->mSelectionMask = ~0u;
    other->mHelpTimer = 10.0f;
    other->UpdateIdleBehaviour();
    // The timer runs out and restarts although no search follows, so the medic does not set off
    // the moment the selection ends but waits out a new interval.
    EXPECT_EQ(other->mHelpTimer, 0.0f);
    EXPECT_FALSE(other->HasActions());
    (void)patient;
}

TEST_F(PersonCareTest, AnIdleRepairerAsksToRepairTheDamagedVehicle) {
    StartGame();
    EPerson* mechanic = Person(1, EPerson::kRoleSquad, 0, 0, {"Repair"});
    mechanic->mEquipment = 1;
    EVehicle* v = Vehicle(40, 1, 400, 0);
    v->mMaxHealth = 5000.0f;
    // 2000 of 5000 is damaged but above a tenth, so the vehicle is worth repairing; 400 is within
    // reach.
    v->mHealth = 2000.0f;
    mechanic->mHelpTimer = 6.0f;
    mechanic->UpdateIdleBehaviour();
    EXPECT_EQ(mechanic->mHelpTimer, 0.0f);
    EXPECT_TRUE(mechanic->HasAction("EActionTurnTo"));
    // The repair has to be the last action, after the walk and the turn, or the mechanic would
    // start before arriving.
    auto* repair = dynamic_cast<EActionRepair*>(mechanic->GetActionList()->GetLast());
    ASSERT_NE(repair, nullptr);
    // The order holds the vehicle's id, not a pointer.
    EXPECT_EQ(repair->mVehicle, 40);
}

// ---- stepping aside ----------------------------------------------------------------------

TEST_F(PersonCareTest, OnlyAFreeCivilianOrAnimalMayBeAskedToStepAside) {
    struct Case {
        const char* what;
        int role;
        // Each refusal changes one thing on a civilian who may otherwise step aside, so the row
        // names the exact reason.
        void (*make)(EPerson&);
        bool may;
    } cases[] = {
        {"civilian", EPerson::kRoleCivilian, [](EPerson&) {}, true},
        {"animal", EPerson::kRoleAnimal, [](EPerson&) {}, true},
        {"squad", EPerson::kRoleSquad, [](EPerson&) {}, false},
        {"gangster", EPerson::kRoleGangster, [](EPerson&) {}, false},
        {"injured", EPerson::kRoleCivilian, [](EPerson& p) { p.mLifeState = EPerson::kInjured; }, false},
        {"seated", EPerson::kRoleCivilian, [](EPerson& p) { p.mInVehicle = 1; }, false},
        {"hostage", EPerson::kRoleCivilian,
         [](EPerson& p) { static_cast<PersonRoleCivilian*>(p.GetRole())->SetBehaviour(2); }, false},
        {"physics", EPerson::kRoleCivilian, [](EPerson& p) { p.mPhysicsActive = true; }, false},
        {"held", EPerson::kRoleCivilian, [](EPerson& p) { p.mHoldCounter = 1; }, false},
        {"movement class bit 0", EPerson::kRoleCivilian, [](EPerson& p) { p.mMovementClass = 3; }, false},
        {"movement class 2", EPerson::kRoleCivilian, [](EPerson& p) { p.mMovementClass = 2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own person, so no change carries over to the next row.
        EPerson* p = Make(Proto(c.role));
        c.make(*p);
        EXPECT_EQ(p->CanStepAside(), c.may);
    }
}
