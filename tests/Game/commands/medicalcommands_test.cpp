// The medical orders: who may be treated, which vehicle takes a carried or led person
// and with which approach, the classification hint, and the pushes of each step.

#include "commandtestutil.h"

#include "Game/actions/pendingpush.h"
#include "Game/commands/ECommandMedical.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/EVehicle.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Checks the heal, put-in-car and unload-person orders against a small scene built by hand. The
// fixture makes its own game and display current, its helpers add persons and vehicles to the
// scene, and the tests then write the public fields that the orders read. CheckTarget comes before
// Execute and before GetApproachKind, since the command keeps the approach found by its last
// check. Results are read from the unit's action list, from flags on the patient and from the
// ticker texts collected by the display; no test here advances a queued action.
class MedicalCommandsDisplay : public EGameDisplay {
public:
    // Keeps the text and drops the three numbers, so a test can count the messages and compare
    // their keys.
    void ShowTickerMessage(const std::u16string& text, float, float, float) override {
        ticker.push_back(text);
    }
    std::vector<std::u16string> ticker;
};

class MedicalCommandsTest : public ::testing::Test {
protected:
    // PendingPushes is one list shared by the tests, so it is emptied here; otherwise a push left
    // by an earlier test would still be in it.
    void SetUp() override {
        game.MakeCurrent();
        SetGameDisplay(&display);
        PendingPushes().clear();
    }
    // The display is a member of the fixture. The global pointer has to be taken back before the
    // member is destroyed, or it would dangle.
    void TearDown() override { SetGameDisplay(nullptr); }
    // AddActor must return the very object passed in, because the tests go on writing through this
    // pointer. The fixture never deletes the person itself.
    EPerson* Person(int32_t id, float x, int role = EPerson::kRoleCivilian) {
        auto* p = new EPerson();
        p->mID = id;
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->SetRole(role, false);
        Place(p, x);
        return p;
    }
    EVehicle* Vehicle(int32_t id, int type, int capacity, float x) {
        auto* v = new EVehicle();
        v->mID = id;
        EXPECT_EQ(scene->AddActor(v, false), v);
        v->SetVehicleType(type);
        // Written after SetVehicleType, so the number given by the test stands even if choosing a
        // type sets a capacity too.
        v->mTransportCapacity = capacity;
        Place(v, x);
        return v;
    }
    // Gives the object a box of 20 units a side around x. The first two radii fit that box: 17.3
    // is about the root of 300, half its space diagonal, and 14.1 about the root of 200, half the
    // diagonal of its ground square.
    static void Place(EGenericObject* o, float x) {
        o->SetPosition(x, 0, 0);
        o->ResetBoundingBox();
        o->ExtendBoundingBox(VisVector_cl(x - 10, -10, -10), VisVector_cl(x + 10, 10, 10));
        o->SetBoundingSphere(VisVector_cl(x, 0, 0), 17.3f, 14.1f, 20.0f);
    }
    // Health and life are separate values: an injured person here has no health but 500 life left.
    // The cases with dead persons call this first and then overwrite only the life state.
    static void Injure(EPerson* p) {
        p->mLifeState = EPerson::kInjured;
        p->mHealth = 0.0f;
        p->mLife = 500.0f;
    }
    bool Pending(const char* method) {
        for (const PendingPush& p : PendingPushes())
            if (p.method == method) return true;
        return false;
    }
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
    MedicalCommandsDisplay display;
};

TEST_F(MedicalCommandsTest, SettingsOfTheThreeCommands) {
    ECommandHeal heal;
    EXPECT_EQ(heal.GetName(), BLString("Heal"));
    EXPECT_EQ(heal.mTargetTypes, 16);
    EXPECT_EQ(heal.mTargetFlags, 0x20000000);
    EXPECT_EQ(heal.mMarkerSymbol, 24);
    EXPECT_EQ(heal.mPriority, 300);
    ECommandPutInCar put;
    EXPECT_EQ(put.mTargetTypes, 8);
    EXPECT_EQ(put.mTargetFlags, 2048);
    EXPECT_EQ(put.mMarkerSymbol, 42);
    EXPECT_EQ(Narrow(put.mIconName), "putintocar");
    ECommandUnloadPerson unload;
    // The flag is the top bit, so stored in an int it is negative. The cast makes both sides of
    // the comparison the same signed value.
    EXPECT_EQ(unload.mTargetFlags, int(0x80000000u));
    EXPECT_EQ(unload.mPriority, 500);
    EXPECT_FALSE(unload.mShowMarkers);
}

TEST_F(MedicalCommandsTest, HealAcceptsTheInjuredAndHurtSquadButNotHealthyCivilians) {
    ECommandHeal heal;
    EPerson* medic = Person(1, 0, EPerson::kRoleSquad);
    struct Case {
        const char* what;
        int role;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // work only on the patient handed to them.
        void (*prepare)(EPerson*);
        bool accepted;
    } cases[] = {
        {"injured civilian", EPerson::kRoleCivilian, [](EPerson* p) { Injure(p); }, true},
        {"healthy civilian below max health", EPerson::kRoleCivilian, [](EPerson* p) { p->mHealth = 500; },
         false},
        {"healthy squad below max health", EPerson::kRoleSquad, [](EPerson* p) { p->mHealth = 500; }, true},
        {"healthy squad at max health", EPerson::kRoleSquad, [](EPerson*) {}, false},
        {"biologically contaminated civilian", EPerson::kRoleCivilian,
         [](EPerson* p) { p->mContaminated[2] = 1; }, true},
        {"injured in a vehicle", EPerson::kRoleCivilian,
         [](EPerson* p) {
             Injure(p);
             p->mInVehicle = 1;
         },
         false},
        {"injured and held", EPerson::kRoleCivilian,
         [](EPerson* p) {
             Injure(p);
             p->mHolderId = 99;
         },
         false},
        {"injured animal", EPerson::kRoleAnimal, [](EPerson* p) { Injure(p); }, false},
        // A patient another medic is treating: the pointer offers the next order (carrying).
        {"injured and under treatment", EPerson::kRoleCivilian,
         [](EPerson* p) {
             Injure(p);
             p->mBeingTreated = 1;
         },
         false},
        {"dead, under care and treated", EPerson::kRoleCivilian,
         [](EPerson* p) {
             Injure(p);
             p->mLifeState = EPerson::kDead;
             // This flag is the only difference from the next case. With it the dead, treated
             // patient is refused, without it accepted.
             p->mStatusFlag = 1;
             p->mTreated = 1;
         },
         false},
        {"dead and treated, not under care", EPerson::kRoleCivilian,
         [](EPerson* p) {
             Injure(p);
             p->mLifeState = EPerson::kDead;
             p->mTreated = 1;
         },
         true},
    };
    int id = 10;
    for (const Case& c : cases) {
        // Each case gets a new patient with its own id, so no field written by one case reaches
        // the next.
        EPerson* patient = Person(id++, 100, c.role);
        c.prepare(patient);
        EXPECT_EQ(heal.CheckTarget(medic, patient, 0), c.accepted) << c.what;
    }
    EXPECT_FALSE(heal.CheckTarget(medic, medic, 0)) << "not oneself";
    EXPECT_FALSE(heal.CheckTarget(medic, nullptr, 0));
}

TEST_F(MedicalCommandsTest, HealQueuesTheTurnAndTheTreatment) {
    ECommandHeal heal;
    EPerson* medic = Person(1, 0, EPerson::kRoleSquad);
    EPerson* patient = Person(2, 100);
    Injure(patient);
    ASSERT_TRUE(heal.CheckTarget(medic, patient, 0));
    heal.Execute(medic, patient, 0);
    EXPECT_NE(medic->FindAction("EActionTurnTo"), nullptr);
    EXPECT_NE(medic->FindAction("EActionTreatPerson"), nullptr);
    // The patient is marked as soon as the order is given, before the queued treatment has run at
    // all.
    EXPECT_EQ(patient->mTreatmentAssigned, 1);
}

TEST_F(MedicalCommandsTest, PutInCarCasesAndApproachKinds) {
    ECommandPutInCar put;
    EPerson* medic = Person(1, 0, EPerson::kRoleSquad);
    EPerson* patient = Person(2, 0);
    Injure(patient);
    EVehicle* ambulance = Vehicle(50, 20, 1, 300);
    // Four places are free here and in the engine below, so both are refused for their type and
    // not for lack of room.
    EVehicle* civil = Vehicle(51, 0, 4, 300);
    EVehicle* full = Vehicle(52, 20, 0, 300);
    EVehicle* engine = Vehicle(53, 1, 4, 300);
    EXPECT_FALSE(put.IsAvailableFor(medic)) << "carries and leads nobody";
    EXPECT_FALSE(put.CheckTarget(medic, ambulance, 0));
    // The id alone makes the medic a carrier; no carry action has to run first.
    medic->mCarriedPersonId = patient->mID;
    EXPECT_TRUE(put.IsAvailableFor(medic));
    EXPECT_TRUE(put.CheckTarget(medic, ambulance, 0));
    // Reads the kind chosen by the check just above. Another CheckTarget on the same command may
    // replace it.
    EXPECT_EQ(put.GetApproachKind(), 4);
    EVehicle* rtw = Vehicle(54, 24, 1, 300);
    EXPECT_TRUE(put.CheckTarget(medic, rtw, 0)) << "the ambulance takes a carried patient too";
    EXPECT_EQ(put.GetApproachKind(), 4);
    EXPECT_FALSE(put.CheckTarget(medic, civil, 0)) << "no special kind";
    EXPECT_FALSE(put.CheckTarget(medic, full, 0)) << "no free place";
    EXPECT_FALSE(put.CheckTarget(medic, engine, 0)) << "no case for a fire engine";
    ambulance->mWreck = true;
    EXPECT_FALSE(put.CheckTarget(medic, ambulance, 0)) << "a wreck";
    // The wreck flag is taken back so that the contamination set next is the only reason left for
    // the refusal.
    ambulance->mWreck = false;
    medic->mContaminated[0] = 1;
    EXPECT_FALSE(put.CheckTarget(medic, ambulance, 0)) << "a contaminated unit";
}

TEST_F(MedicalCommandsTest, AnOfficerLeadsHisPrisonerIntoThePoliceTransporters) {
    ECommandPutInCar put;
    EPerson* officer = Person(1, 0, EPerson::kRoleSquad);
    EPerson* prisoner = Person(2, 0, EPerson::kRoleGangster);
    // A led person is linked through this field and a carried one through mCarriedPersonId; the
    // order serves both.
    officer->mLedObjectId = prisoner->mID;
    const struct {
        int type, places;
        bool police, accepted;
        int approach;
    } cases[] = {
        {300, 6, true, true, 5},   // the prisoner transport
        {17, 1, true, true, 5},    // the patrol car
        {14, 2, true, true, 4},    // the team van
        {15, 2, true, true, 4},    // the crew van
        {300, 0, true, false, 0},  // its hold full
        {24, 1, true, false, 0},   // an ambulance takes no prisoner
        {300, 6, false, false, 0}, // a leader who is no officer
    };
    int32_t id = 60;
    for (const auto& c : cases) {
        // Written for each row, because the officer is reused and the last row needs the flag off:
        // the same type 300 with 6 places is then refused.
        officer->mRole->mCanGetFlashgrenade = c.police; // a police officer's kind
        EVehicle* vehicle = Vehicle(id++, c.type, c.places, 300);
        EXPECT_EQ(put.CheckTarget(officer, vehicle, 0), c.accepted) << c.type << " with " << c.places;
        // Refused rows carry 0 only as a filler, so the approach is compared for accepted rows
        // alone.
        if (c.accepted) EXPECT_EQ(put.GetApproachKind(), c.approach) << c.type;
    }
}

TEST_F(MedicalCommandsTest, PutInCarOfAnUnclassifiedPatientShowsTheHintAndPushesNothing) {
    ECommandPutInCar put;
    EPerson* medic = Person(1, 0, EPerson::kRoleSquad);
    EPerson* patient = Person(2, 0);
    Injure(patient);
    EVehicle* ambulance = Vehicle(50, 20, 1, 300);
    medic->mCarriedPersonId = patient->mID;
    // The check accepts a patient who has not been classified. The hint comes only from Execute,
    // which is why the order can be given and still queue nothing.
    ASSERT_TRUE(put.CheckTarget(medic, ambulance, 0));
    put.Execute(medic, ambulance, 0);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(display.ticker.size(), 1u);
    EXPECT_EQ(display.ticker[0], u"ALLM_CLASSIFY_FIRST");
    EXPECT_FALSE(medic->HasActions());

    patient->mStatusFlag = 1; // first aid given: under care
    put.Execute(medic, ambulance, 0);
    // Still the one message from the first try, so the second Execute added no hint.
    EXPECT_EQ(display.ticker.size(), 1u);
    EXPECT_NE(medic->FindAction("EActionTurnTo"), nullptr);
    EXPECT_NE(medic->FindAction("EActionPutInCar"), nullptr);
}

TEST_F(MedicalCommandsTest, UnloadPersonOnlyWhileCarrying) {
    ECommandUnloadPerson unload;
    EPerson* medic = Person(1, 0, EPerson::kRoleSquad);
    EPerson* patient = Person(2, 0);
    EPerson* other = Person(3, 0);
    Injure(patient);
    EXPECT_FALSE(unload.CheckGroupVisibility(medic));
    EXPECT_FALSE(unload.CheckTarget(medic, medic, 0));
    medic->mCarriedPersonId = patient->mID;
    EXPECT_TRUE(unload.CheckGroupVisibility(medic));
    EXPECT_TRUE(unload.CheckTarget(medic, medic, 0));
    // The medic is still carrying here, so the refusal comes from the target alone.
    EXPECT_FALSE(unload.CheckTarget(medic, other, 0)) << "an order on oneself only";
    // The carried person removed in between: nothing to set down.
    medic->mCarriedPersonId = 77;
    // No actor has the id 77. The order looks the person up and does not rely on the field merely
    // being set.
    EXPECT_FALSE(unload.CheckTarget(medic, medic, 0));
}

} // namespace
