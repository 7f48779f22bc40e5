// The vehicle object: construction, type codes and their controllers, seats and
// transport places, occupants leaving with the vehicle, the update and the own fire
// object.

#include "Game/effects/EFireObject.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Player.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <map>
#include <string>
#include <vector>

using vehicletest::CountingKind;
using vehicletest::VehicleTest;

namespace {

// A mission that records the loading hook with the places taken when it ran.
class TransportLog : public persontest::HookLog {
public:
    // The count is read inside the hook, so each entry tells whether the object already held a
    // place at that moment. "taken 0" for the first object loaded means the hook ran before the
    // object was stored.
    void OnTransportAdded(EVehicle* vehicle, EGenericObject* object) override {
        log.push_back("117 " + std::to_string(object->mID) + " taken " +
                      std::to_string(vehicle->GetTransportCount()));
    }
};

} // namespace

TEST_F(VehicleTest, AVehicleFromAPrototypeStartsWithItsDefaults) {
    EPrototypeVehicle* p = VProto(6, 3, 2);
    p->mSmokeLevelDuration = 2.5f;
    p->mShotResistance = 40.0f;
    // The living count is global to the class, so the test compares it with its value before the
    // vehicle was made and does not expect a fixed number.
    const int32_t living = EVehicle::GetLivingCount();
    EVehicle* v = MakeVehicle(p);
    EXPECT_EQ(EVehicle::GetLivingCount(), living + 1);
    EXPECT_EQ(v->GetType(), uint32_t(kActorVehicle));
    EXPECT_EQ(v->mHealth, 5000.0f);
    EXPECT_EQ(v->mMaxHealth, 5000.0f);
    EXPECT_FALSE(v->AreLightsOff()) << "a squad code switches the lights back on";
    EXPECT_EQ(v->mSmokeLevelDuration, 2.5f);
    EXPECT_EQ(v->mShotResistance, 40.0f);
    EXPECT_EQ(v->mMaxSteerAngle, 45.0f);
    EXPECT_EQ(v->mEndangeredDelay, 2.0f);
    EXPECT_EQ(v->mVoiceNumber, -1) << "numbers are handed out only in a game, to squad units";
    EXPECT_EQ(v->mSirenSound, -1);
    EXPECT_EQ(v->mTrainSound, -1);
    // Each seat and transport place has one slot from the start, and 0 marks a free one. VProto(6,
    // 3, 2) therefore gives three zeros here and two in the transports.
    EXPECT_EQ(v->mPassengers, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(v->mTransports, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(v->mSpeed, 15.0f) << "no game runs";
    EXPECT_TRUE(v->mMayUseWaitingPoints);
    EXPECT_EQ(v->GetVehicleType(), 6);
    EXPECT_TRUE(v->mCommandsEnabled);
    EXPECT_TRUE(v->AreBlueLightsOn());
    // Clearing the list destroys the vehicle, so v must not be used after this line; only the
    // count is looked at.
    vehicles.clear();
    EXPECT_EQ(EVehicle::GetLivingCount(), living);
}

// A vehicle that goes takes the entities of its doors, wheels and superstructure with it:
// left in the engine they would still be traced and name the freed vehicle.
TEST_F(VehicleTest, AVehicleThatGoesTakesItsPartsEntitiesWithIt) {
    // The vehicle is made with new and not through MakeVehicle, because the test has to delete it
    // itself at a chosen moment.
    auto* v = new EVehicle(VProto(6), false);
    std::vector<VisBaseEntity_cl*> parts;
    // The three maps are separate members. One entity goes into each, so a destructor that skipped
    // a map would leave exactly that map's entity alive.
    for (std::map<int32_t, EChildState>* states :
         {&v->mDoorStates, &v->mWheelStates, &v->mSuperstructureStates}) {
        VisBaseEntity_cl* e = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
        ASSERT_NE(e, nullptr);
        e->SetUserData(v);
        e->SetUserType(v->mType);
        (*states)[1].mEntity = e;
        parts.push_back(e);
    }
    // From here on the pointers in parts refer to removed entities. They are only handed to the
    // engine's alive check and are not read through.
    delete v;
    for (VisBaseEntity_cl* e : parts) EXPECT_FALSE(Vision::Game.IsEntityAlive(e));
}

TEST_F(VehicleTest, ThePlainAndCivilCodesKeepTheirCommandsAndLightsOff) {
    for (int code : {0, 25, 26, 27, 28, 29}) {
        EVehicle* v = MakeVehicle(VProto(code));
        EXPECT_FALSE(v->mCommandsEnabled) << code;
        EXPECT_TRUE(v->IsCivilVehicle()) << code;
        EXPECT_EQ(v->mVoiceNumber, -1) << code;
        // Code 29 is the exception in this list: it is civil and has no commands like the others,
        // but it starts with its lights and blue lights on. That is why both light checks derive
        // the expected value from the code.
        EXPECT_EQ(v->AreLightsOff(), code != 29) << code;
        EXPECT_EQ(v->AreBlueLightsOn(), code == 29) << code;
    }
}

TEST_F(VehicleTest, InAGameTheSpeedComesFromTheCatalogueForSquadCodes) {
    StartGame();
    // No unit names the prototype: the catalogue answers 15, divided by 9.
    EXPECT_NEAR(MakeVehicle(VProto(6))->mSpeed, 15.0f / 9.0f, 1e-5f);
    // Code 0 does not take the catalogue's speed, so it keeps the plain 15 even while a game runs,
    // where code 6 ends at about 1.67.
    EXPECT_EQ(MakeVehicle(VProto(0))->mSpeed, 15.0f);
}

TEST_F(VehicleTest, TheFactoryVehicleHasThePlainController) {
    // The factory gets no prototype, only an actor type and an identifier. The vehicle therefore
    // has type 0 and no seats, yet it must still own a controller, because other code asks
    // GetKind() for one. The unique_ptr owns it, since it is not in the fixture's list.
    std::unique_ptr<Actor> made(scene->get()->CreateActorOfType(kActorVehicle, 12, false));
    EVehicle* v = Actor::AsVehicle(made.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetVehicleType(), 0);
    ASSERT_NE(v->GetKind(), nullptr);
    EXPECT_EQ(v->mSpeed, 15.0f);
    EXPECT_TRUE(v->mPassengers.empty());
}

// ---- type codes ------------------------------------------------------------------------

TEST_F(VehicleTest, SettingThePresentCodeChangesNothing) {
    EVehicle* v = MakeVehicle(VProto(6));
    // All three switches are moved away from what code 6 sets up. If setting the same code again
    // ran the setup, they would jump back and the checks below would fail.
    v->SetBlueLights(false);
    v->SetLightsOff(true);
    v->SetCommandsEnabled(false);
    EVehicleKind* kind = v->GetKind();
    v->SetVehicleType(6);
    EXPECT_FALSE(v->AreBlueLightsOn());
    EXPECT_TRUE(v->AreLightsOff());
    EXPECT_FALSE(v->mCommandsEnabled);
    EXPECT_EQ(v->GetKind(), kind);
}

TEST_F(VehicleTest, ACodeWithoutAClassKeepsTheControllerUnderTheNewCode) {
    EVehicle* v = MakeVehicle(VProto(25));
    auto* taxi = dynamic_cast<CountingKind*>(v->GetKind());
    ASSERT_NE(taxi, nullptr);
    EXPECT_FALSE(v->mCommandsEnabled);
    EXPECT_FALSE(v->AreBlueLightsOn());
    v->SetVehicleType(3);
    // The same pointer proves that the controller was neither replaced nor rebuilt. The switches
    // still follow the new code: from 25 to 3 the commands, the blue lights and the lights all
    // come on. The code and the controller's class can thus disagree after a change.
    EXPECT_EQ(v->GetKind(), taxi);
    EXPECT_EQ(v->GetVehicleType(), 3);
    EXPECT_TRUE(v->mCommandsEnabled);
    EXPECT_TRUE(v->AreBlueLightsOn());
    EXPECT_FALSE(v->AreLightsOff());
    // An unknown code is kept as well, without a message.
    v->SetVehicleType(4711);
    EXPECT_EQ(v->GetKind(), taxi);
    EXPECT_EQ(v->GetVehicleType(), 4711);
}

TEST_F(VehicleTest, FireFightingAircraftAimAtTheGroundUnderTheirTarget) {
    // The helicopter drops straight down: its reach shrinks to the place it hovers at.
    for (auto [code, radius] : {std::pair{9, 750.0f}, {203, 0.0f}}) {
        EVehicle* v = MakeVehicle(VProto(code));
        auto* aircraft = dynamic_cast<EVehicleKindLF*>(v->GetKind());
        ASSERT_NE(aircraft, nullptr) << code;
        EXPECT_EQ(aircraft->GetDropRadius(), 750.0f) << code;
        // The height of 650 is given on purpose: only x and y of the target are kept, and z comes
        // back as 0.
        aircraft->SetTarget(VisVector_cl(3000, -4000, 650));
        EXPECT_EQ(aircraft->GetTarget().x, 3000.0f);
        EXPECT_EQ(aircraft->GetTarget().y, -4000.0f);
        EXPECT_EQ(aircraft->GetTarget().z, 0.0f);
        EXPECT_FALSE(aircraft->HasDropped());
        // Before a target was set both codes answered 750. Code 9 keeps that value, while 203
        // drops to 0 once it has a target, so the radius must be asked for after SetTarget.
        EXPECT_EQ(aircraft->GetDropRadius(), radius) << code;
        EXPECT_FALSE(aircraft->IsHelicopterKind()) << "no rotor, rope or dust of the rescue helicopters";
    }
}

TEST_F(VehicleTest, TheControllerInitRunsInAGameAndDuringLoadingButNotInTheEditorOrForCopies) {
    // Each row gives the state of the game and what switching to code 900 does in it. The number
    // of controller inits and the change of the switches are separate results: without a game the
    // switches change but no init runs, and while a save loads it is the other way round.
    struct Case {
        const char* name;
        bool game, editor, loading, copying;
        int inits;
        bool commandsChange;
    } cases[] = {
        {"no game", false, false, false, false, 0, true},
        {"game", true, false, false, false, 1, true},
        {"editor", true, true, false, false, 0, true},
        {"save loading", true, false, true, false, 1, false},
        {"network copy", true, false, true, true, 0, false},
    };
    for (const Case& c : cases) {
        if (c.game) StartGame();
        EScene::SetEditorRunning(c.editor);
        EVehicle* v = MakeVehicle(VProto(6));
        const int32_t number = v->mVoiceNumber;
        // Commands and blue lights are switched off first, so finding them on afterwards can only
        // be the work of the type change.
        v->SetCommandsEnabled(false);
        v->SetBlueLights(false);
        // The loading flag is raised while a save game is read and while a copy is made;
        // the copy flag only for the copy.
        scene->get()->mMakingNetCopy = c.loading;
        scene->get()->mMakingNetCopyFx = c.copying;
        v->SetVehicleType(900);
        // Both flags are lowered before the first assertion, because an assertion that ends the
        // test early would otherwise leave the scene in its loading state.
        scene->get()->mMakingNetCopyFx = scene->get()->mMakingNetCopy = false;
        auto* kind = dynamic_cast<CountingKind*>(v->GetKind());
        ASSERT_NE(kind, nullptr) << c.name;
        EXPECT_EQ(kind->inits, c.inits) << c.name;
        EXPECT_EQ(v->mCommandsEnabled, c.commandsChange) << c.name;
        EXPECT_EQ(v->AreBlueLightsOn(), c.commandsChange) << c.name;
        // The vehicle is not marked as a squad unit, so no row may hand out a number, not even
        // those in which the type setup runs in full.
        EXPECT_EQ(v->mVoiceNumber, number) << c.name;
        EScene::SetEditorRunning(false);
        // The game is ended after each row. Without this the next row would inherit it, and a row
        // without a game could only stand first.
        game.reset();
    }
}

TEST_F(VehicleTest, ASquadVehicleWithoutANumberGetsTheNextOne) {
    StartGame();
    EVehicle* a = MakeVehicle(VProto(0));
    EXPECT_EQ(a->mVoiceNumber, -1);
    // Setting the mark alone gives no number. The number is handed out by the type change that
    // follows, so the mark has to be set before SetVehicleType.
    a->mIsSquadUnit = true;
    a->SetVehicleType(6);
    EVehicle* b = MakeVehicle(VProto(24));
    EXPECT_EQ(a->mVoiceNumber, 1);
    EXPECT_EQ(b->mVoiceNumber, -1) << "not marked as a squad unit";
    b->mIsSquadUnit = true;
    b->SetVehicleType(20);
    // Vehicle a still holds 1, so b gets 2. Its earlier code 24 took no number, because b was not
    // marked at that time.
    EXPECT_EQ(b->mVoiceNumber, 2);
    b->SetVehicleType(21);
    EXPECT_EQ(b->mVoiceNumber, 2) << "a numbered vehicle keeps its number";
    // The badge comes with the number.
    ASSERT_NE(b->GetNumberMask(0), nullptr);
    // Slot 1 has no mask even on a numbered vehicle, while slots 0 and 2 have one. A null mask in
    // a single slot therefore does not prove that the number is missing.
    EXPECT_EQ(b->GetNumberMask(1), nullptr);
    EXPECT_NE(b->GetNumberMask(2), nullptr);
}

TEST_F(VehicleTest, AWreckGivesItsNumberBackForTheNextSquadVehicle) {
    StartGame();
    EVehicle* a = AddVehicle(VProto(0), 7);
    a->mIsSquadUnit = true;
    a->SetVehicleType(6);
    EVehicle* b = AddVehicle(VProto(0), 8);
    b->mIsSquadUnit = true;
    b->SetVehicleType(6);
    ASSERT_EQ(a->mVoiceNumber, 1);
    ASSERT_EQ(b->mVoiceNumber, 2);
    // Becoming a wreck takes the number from the vehicle, clears its four masks and puts the
    // number into the scene's free list. Only a's 1 may appear there, since b is intact and still
    // holds 2.
    a->MakeWreck();
    EXPECT_EQ(a->mVoiceNumber, -1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->GetNumberMask(i), nullptr) << i;
    EXPECT_EQ(scene->get()->mFreeVehicleNumbers[0], (std::vector<int32_t>{1})) << "back with the scene";
}

TEST_F(VehicleTest, TheGroundTestAllowsFifteenUnitsBelowTheBox) {
    // The box bottom at -35 and floors that the ground's metre conversion keeps exact.
    EVehicle* v = AddVehicle(VProto(16), 50, VisVector_cl(-200, -100, -35), VisVector_cl(200, 100, 150));
    // The limit is the box bottom less the tolerance: -35 - 15 = -50. A floor at exactly -50 still
    // counts as ground, one at -50.01 does not, and a floor at 0, above the bottom, counts too.
    for (auto [floor, expected] : {std::pair{-50.0f, true}, {-50.01f, false}, {0.0f, true}}) {
        objecttest::SetFlat(floor);
        // The grid keeps heights it has worked out. They are invalidated after each new floor,
        // because the test would otherwise be answered with the floor of the previous round.
        scene->get()->GetGrid().InvalidateHeights(0, 0, 0, 1000);
        EXPECT_EQ(v->GetKind()->IsOnGround(), expected) << floor;
    }
}

TEST_F(VehicleTest, TheBaseControllerReleasesOnAClientExplosionAndOwnsNoAttachedObject) {
    EVehicle* v = MakeVehicle(VProto(900));
    auto* kind = static_cast<CountingKind*>(v->GetKind());
    EGenericObject* part = MakeObject();
    kind->mAttachedObjects.push_back(part);
    kind->OnDestroyedOnClient();
    EXPECT_EQ(kind->releases, 1);
    EXPECT_TRUE(kind->mAttachedObjects.empty());
    // The release emptied the list, so the part is attached again. The controller is then
    // destroyed with an entry still in its list, which is the case where a wrong owner would
    // delete the part.
    kind->mAttachedObjects.push_back(part);
    vehicles.clear(); // the controller goes with the vehicle; the part stays the test's
    EXPECT_EQ(part->GetType(), uint32_t(kActorObject));
}

// ---- seats and places --------------------------------------------------------------------

TEST_F(VehicleTest, CapacityChangesKeepTheIdentifiersThatFitUnlessCleared) {
    EVehicle* v = MakeVehicle(VProto(6, 3));
    // The 0 in the middle is a free seat between two taken ones. It shows that shrinking cuts by
    // position and does not close gaps: with two seats left, 7 and the gap stay and 9 is lost.
    v->mPassengers = {7, 0, 9};
    v->SetPassengerCapacity(2, false);
    EXPECT_EQ(v->mPassengers, (std::vector<int32_t>{7, 0}));
    EXPECT_EQ(v->GetPassengerCapacity(), 2);
    v->SetPassengerCapacity(4, false);
    EXPECT_EQ(v->mPassengers, (std::vector<int32_t>{7, 0, 0, 0}));
    // With the clear flag even identifiers that would fit are dropped: 7 sat in the first seat and
    // is gone as well.
    v->SetPassengerCapacity(2, true);
    EXPECT_EQ(v->mPassengers, (std::vector<int32_t>{0, 0}));
    v->SetTransportCapacity(-3, false);
    EXPECT_EQ(v->GetTransportCapacity(), 0);
    EXPECT_TRUE(v->mTransports.empty());
    // A damaged count from a unit or prototype file stays within bounds.
    v->SetPassengerCapacity(0x7fffffff, false);
    EXPECT_EQ(v->GetPassengerCapacity(), EVehicle::kMaxPlaces);
    EXPECT_EQ(v->mPassengers.size(), size_t(EVehicle::kMaxPlaces));
    // The same bound has to hold on the way through the constructor, which takes its counts from
    // the prototype and not from a direct call.
    EXPECT_EQ(MakeVehicle(VProto(6, 1 << 30, 1 << 30))->GetTransportCapacity(), EVehicle::kMaxPlaces);
}

TEST_F(VehicleTest, SeatedPersonsAreHiddenAndLinkedUntilTheyLeave) {
    EVehicle* v = AddVehicle(VProto(6, 2), 10);
    EPerson* a = Add(Proto(EPerson::kRoleSquad), 20);
    EPerson* b = Add(Proto(EPerson::kRoleSquad), 21);
    EPerson* c = Add(Proto(EPerson::kRoleSquad), 22);
    EXPECT_TRUE(v->AddPassenger(a));
    EXPECT_TRUE(v->AddPassenger(b));
    EXPECT_FALSE(v->AddPassenger(c)) << "both seats are taken";
    EXPECT_FALSE(v->AddPassenger(nullptr));
    EXPECT_TRUE(a->mHidden);
    EXPECT_EQ(a->mTransportVehicleId, 10);
    EXPECT_EQ(v->GetPassengerSeat(b), 1);
    EXPECT_EQ(v->GetFreePassengerCount(), 0);
    EXPECT_TRUE(v->RemovePassenger(a));
    EXPECT_FALSE(a->mHidden);
    // A person without a vehicle has -1 here, whereas a free seat in the vehicle is marked by 0.
    // The two markers must not be mixed up.
    EXPECT_EQ(a->mTransportVehicleId, -1);
    EXPECT_FALSE(v->RemovePassenger(a)) << "no longer seated";
    EXPECT_FALSE(v->RemovePassenger(c));
    EXPECT_EQ(v->GetPassengerSeat(nullptr), -1);
    EXPECT_TRUE(v->AddPassenger(c));
    // The newcomer takes the lowest free seat. Person 20 left seat 0, so 22 goes there and 21
    // stays in seat 1; seats do not move up when somebody leaves, and a seat number stays valid
    // while its person sits.
    EXPECT_EQ(v->mPassengers, (std::vector<int32_t>{22, 21}));
    EXPECT_TRUE(v->RemovePassenger(b));
    EXPECT_TRUE(v->RemovePassenger(c));
    EXPECT_EQ(v->GetFreePassengerCount(), v->GetPassengerCapacity());

    EVehicle* none = AddVehicle(VProto(6, 0), 11);
    // This person was taken out of the first vehicle above, so the refusal can only come from the
    // second vehicle having no places.
    EXPECT_FALSE(none->AddPassenger(c));
    EXPECT_FALSE(none->AddTransport(c));
}

TEST_F(VehicleTest, TheMissionHearsOfATransportedPersonBeforeItIsStored) {
    StartGame();
    auto log = std::make_unique<TransportLog>();
    EVehicle* v = AddVehicle(VProto(24, 0, 1), 10);
    EPerson* patient = Add(Proto(EPerson::kRoleCivilian), 20);
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 21);
    EXPECT_TRUE(v->AddTransport(patient));
    EXPECT_FALSE(v->AddTransport(other));
    // There is a single entry although two persons were offered. The hook does not run for the one
    // refused for lack of a place, and "taken 0" shows that it ran before the first one was
    // stored.
    EXPECT_EQ(log->log, (std::vector<std::string>{"117 20 taken 0"}));
    EXPECT_TRUE(patient->mHidden);
    EXPECT_TRUE(v->RemoveTransport(patient));
    EXPECT_FALSE(v->RemoveTransport(patient));
    EXPECT_FALSE(patient->mHidden);
}

TEST_F(VehicleTest, HealersAndRescueDogsAreFoundAmongTheOccupants) {
    EVehicle* v = AddVehicle(VProto(24, 1, 1), 10);
    EXPECT_FALSE(v->HasHealerPassenger());
    EXPECT_FALSE(v->HasRescueDogTransport());
    EPerson* civilian = Add(Proto(EPerson::kRoleCivilian, {"Heal"}), 20);
    v->AddPassenger(civilian);
    EXPECT_FALSE(v->HasHealerPassenger()) << "only the squad heals";
    v->RemovePassenger(civilian);
    v->AddPassenger(Add(Proto(EPerson::kRoleSquad, {"Heal"}), 21));
    EXPECT_TRUE(v->HasHealerPassenger());
    EPrototypePerson* dogPrototype = Proto(EPerson::kRoleSquad);
    EPerson* dog = Add(dogPrototype, 22);
    // Entering the scene reads the (empty) model's animations; the bark comes after.
    auto bark = std::make_unique<EAnimationInfo>();
    bark->mName = "bark";
    dogPrototype->mAnimations[BLString("bark")] = std::move(bark);
    ASSERT_TRUE(dog->HasAnimation("bark"));
    v->AddTransport(dog);
    // The dog has the same squad role as other persons, and the "bark" animation is what sets it
    // apart here. It also travels in a transport place, not in a seat.
    EXPECT_TRUE(v->HasRescueDogTransport());
}

TEST_F(VehicleTest, TheEnclosedPersonIsFoundByNameOnlyWhileTheFlagIsSet) {
    EVehicle* v = AddVehicle(VProto(0), 10);
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 20);
    p->SetName(u"Trapped");
    // The spelling differs from the person's name in its first letter, so the search must ignore
    // case.
    v->mEnclosedPersonName = u"trapped";
    EXPECT_EQ(v->GetEnclosedPerson(), nullptr) << "flag clear";
    v->AddFlags(EVehicle::kFlagEnclosedPerson);
    EXPECT_EQ(v->GetEnclosedPerson(), p);
    v->mEnclosedPersonName = u"Nobody";
    EXPECT_EQ(v->GetEnclosedPerson(), nullptr);
    v->mEnclosedPersonName = BLWString();
    EXPECT_EQ(v->GetEnclosedPerson(), nullptr);
    EXPECT_FALSE(v->HasEnclosedPerson());
}

TEST_F(VehicleTest, ADyingPatientLeavingInAnAmbulanceCountsOneDeath) {
    // The first two rows stand on both sides of the limit: at 0.74 of the full life the patient
    // counts as a death, at exactly 0.75 not. Codes 24 and 20 count such a patient; code 6 does
    // not, even at 0.5.
    struct Case {
        int code;
        float lifeFraction;
        int deaths;
    } cases[] = {{24, 0.74f, 1}, {24, 0.75f, 0}, {20, 0.5f, 1}, {6, 0.5f, 0}};
    int32_t id = 100;
    for (const Case& c : cases) {
        persontest::HookLog& mission = StartMission();
        EVehicle* v = AddVehicle(VProto(c.code, 1, 1), id++);
        EPerson* patient = Add(Proto(EPerson::kRoleCivilian), id++);
        EPerson* driver = Add(Proto(EPerson::kRoleSquad), id++);
        patient->mLifeState = EPerson::kInjured;
        patient->mLife = c.lifeFraction * patient->mMaxLife;
        v->AddTransport(patient);
        v->AddPassenger(driver);
        // The identifiers are noted beforehand, because the next call removes both persons from
        // the scene and their pointers may not be read afterwards.
        const int32_t patientId = patient->mID, driverId = driver->mID;
        v->RemoveAttachedObjects();
        EXPECT_EQ(mission.GetStatistic("Civil deaths"), c.deaths) << c.code << " " << c.lifeFraction;
        EXPECT_EQ(scene->get()->FindPerson(patientId), nullptr);
        EXPECT_EQ(scene->get()->FindPerson(driverId), nullptr);
        EXPECT_EQ(v->GetTransportCount() + v->GetPassengerCount(), 0);
    }
}

TEST_F(VehicleTest, OccupantsLeavingWithTheVehicleRaiseTheOwnersScoreCounterOnTheServer) {
    // No counter has the index -1, so a row with None expects every difference in the loops below
    // to be 0.
    enum { None = -1 };
    struct Case {
        int session, code, role, lifeState;
        float lifeFraction;
        int counter;
    } cases[] = {
        // Dying in an ambulance (below 0.75 of the life) or dead: 3, gangsters 7.
        {3, 24, EPerson::kRoleCivilian, EPerson::kInjured, 0.5f, 3},
        {3, 24, EPerson::kRoleGangster, EPerson::kInjured, 0.5f, 7},
        {3, 6, EPerson::kRoleCivilian, EPerson::kDead, 0.0f, 3},
        {3, 6, EPerson::kRoleGangster, EPerson::kDead, 0.0f, 7},
        // Otherwise hurt: 2, gangsters 6; another type never counts a dying person.
        {3, 24, EPerson::kRoleCivilian, EPerson::kInjured, 0.9f, 2},
        {3, 6, EPerson::kRoleCivilian, EPerson::kInjured, 0.5f, 2},
        {3, 24, EPerson::kRoleGangster, EPerson::kDying, 0.9f, 6},
        // Unhurt: gangsters 6, anyone else nothing.
        {3, 6, EPerson::kRoleGangster, EPerson::kHealthy, 1.0f, 6},
        {3, 6, EPerson::kRoleCivilian, EPerson::kHealthy, 1.0f, None},
        // Type 28 never counts, nor does a side that is not the server.
        {3, 28, EPerson::kRoleGangster, EPerson::kDead, 0.0f, None},
        {6, 24, EPerson::kRoleCivilian, EPerson::kInjured, 0.5f, None},
        {0, 24, EPerson::kRoleCivilian, EPerson::kInjured, 0.5f, None},
    };
    const IndividualScoreTable table;
    int32_t id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.session << " code " << c.code << " role " << c.role
                                        << " state " << c.lifeState << " life " << c.lifeFraction);
        StartMission();
        game->SetSessionType(c.session);
        game->SetScoreTable(&table);
        EVehicle* v = AddVehicle(VProto(c.code, 1, 1), id++);
        // Player 2 is neither the first nor the last of the four, so a point given to a default
        // player would show up as a wrong difference.
        v->mOwnerPlayer = 2;
        EPerson* occupant = Add(Proto(c.role), id++);
        occupant->mLifeState = c.lifeState;
        occupant->mLife = c.lifeFraction * occupant->mMaxLife;
        v->AddTransport(occupant);
        // A seated person never counts.
        EPerson* driver = Add(Proto(EPerson::kRoleGangster), id++);
        v->AddPassenger(driver);
        // Every counter of every player is compared before and after. In the first row only
        // counter 3 of player 2 may rise, by exactly 1; a second counter raised by mistake or a
        // double count fails too.
        int32_t before[4][ECS_COUNT];
        for (int player = 0; player < 4; ++player)
            for (int counter = 0; counter < ECS_COUNT; ++counter)
                before[player][counter] = game->GetPlayer(player).GetCounter(counter);
        v->RemoveAttachedObjects();
        for (int player = 0; player < 4; ++player)
            for (int counter = 0; counter < ECS_COUNT; ++counter)
                EXPECT_EQ(game->GetPlayer(player).GetCounter(counter) - before[player][counter],
                          player == 2 && counter == c.counter ? 1 : 0)
                    << "player " << player << " counter " << counter;
        // The table is a local of this test, while the game is a member of the fixture and
        // outlives it. The pointer is taken back so that the game does not keep one to a destroyed
        // table.
        game->SetScoreTable(nullptr);
    }
}

// ---- scene entry and update ---------------------------------------------------------------

TEST_F(VehicleTest, AVehicleEnteringAGameGetsItsOwnFireObject) {
    StartGame();
    EPrototypeVehicle* p = VProto(6);
    p->mMaterial = "Metal";
    EVehicle* v = AddVehicle(p, 10);
    ASSERT_NE(v->mFireObject, nullptr);
    EXPECT_EQ(v->mFireObject->mParent, v);
    EXPECT_EQ(v->mFireObject->mLinkedUnit, v);
    EXPECT_EQ(scene->get()->FindActor(v->mFireObjectId), v->mFireObject);
    EXPECT_EQ(v->mFireObject->mMaterialName, "Metal");
    EXPECT_EQ(v->mFireObject->mInnerRadius, 0.0f);
    // With a radius of 0 the two products below would be 0 as well and the inner one would match
    // its starting value, so the factors would prove nothing.
    ASSERT_GT(v->mRadius, 0.0f);
    v->Update();
    EXPECT_NEAR(v->mFireObject->mOuterRadius, 3.2f * v->mRadius, 1e-3f);
    EXPECT_NEAR(v->mFireObject->mInnerRadius, 0.9f * v->mRadius, 1e-3f);
    // The identifier is kept because removing the vehicle takes the fire object along, and neither
    // pointer may be read after that.
    const int32_t fireId = v->mFireObjectId;
    scene->get()->RemoveActor(v);
    EXPECT_EQ(scene->get()->FindActor(fireId), nullptr) << "the fire object leaves with the vehicle";

    EVehicle* standard = AddVehicle(VProto(6), 11);
    ASSERT_NE(standard->mFireObject, nullptr);
    EXPECT_EQ(standard->mFireObject->mMaterialName, "Standard");
}

TEST_F(VehicleTest, NoFireObjectOutsideAGameOnClientsWhileLoadingOrForMarkedCopies) {
    EXPECT_EQ(AddVehicle(VProto(6), 10)->mFireObject, nullptr) << "no game";
    StartGame();
    EScene::SetEditorRunning(true);
    EXPECT_EQ(AddVehicle(VProto(6), 11)->mFireObject, nullptr) << "editor";
    EScene::SetEditorRunning(false);
    game->SetSessionType(6);
    EXPECT_EQ(AddVehicle(VProto(6), 12)->mFireObject, nullptr) << "client";
    game->SetSessionType(0);
    // Each earlier condition has been undone by now, so a game runs, the editor is off and the
    // session is 0. Only the loading flag can keep the fire object away here.
    scene->get()->mMakingNetCopy = true;
    EXPECT_EQ(AddVehicle(VProto(6), 13)->mFireObject, nullptr) << "loading";
    scene->get()->mMakingNetCopy = false;
    // The second constructor argument is the marker. With all other conditions back to normal,
    // this flag alone must prevent the fire object.
    auto* marked = new EVehicle(VProto(6), true);
    marked->mID = 14;
    scene->get()->AddActor(marked, false);
    EXPECT_EQ(marked->mFireObject, nullptr) << "marker flag";
}

TEST_F(VehicleTest, TheControllerUpdatesOnlyWhileTheVehicleIsShownAndNoWreck) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(900), 10);
    auto* kind = static_cast<CountingKind*>(v->GetKind());
    EXPECT_FALSE(v->Update());
    EXPECT_EQ(kind->updates, 1);
    v->Hide();
    v->Update();
    EXPECT_EQ(kind->updates, 1);
    v->Show();
    // The flag is set directly, without MakeWreck, so that nothing else about the vehicle changes
    // and it can be lowered again for the client update.
    v->mWreck = true;
    EXPECT_FALSE(v->Update());
    EXPECT_EQ(kind->updates, 1);
    v->mWreck = false;
    EXPECT_FALSE(v->UpdateOnClient());
    EXPECT_EQ(kind->clientUpdates, 1);
    EXPECT_NE(VisProfiling_cl::GetReportText().find("Vehicle update"), std::string::npos);
}

namespace {

// A physics entity whose bodies are there and sleep or wake as the test says.
class RestingPhysXEntity : public SwPhysXEntity {
public:
    VIS_DECLARE_TYPE(RestingPhysXEntity)
    bool Build(const EPhysicsObjectDesc&, bool, bool active, bool, const VisVector_cl&,
               const VisMatrix3x3_cl&) override {
        actors = true;
        enabled = active;
        return true;
    }
    void ReleaseActors() override { actors = false; }
    bool HasActors() const override { return actors; }
    bool EnablePhysics() override {
        // Like DisablePhysics, this returns whether the state changed: false without bodies or
        // when the simulation is already on.
        if (!actors || enabled) return false;
        enabled = true;
        return true;
    }
    bool DisablePhysics() override {
        const bool was = enabled;
        enabled = false;
        return was;
    }
    bool IsPhysicsEnabled() const override { return enabled; }
    bool IsAsleep() const override { return asleep; }
    // The bodies exist from the start because the fixture creates the entity without calling
    // Build. With actors false, EnablePhysics would refuse and no vehicle could be simulated.
    bool actors = true, enabled = false, asleep = false;
};
VIS_IMPLEMENT_CREATABLE(RestingPhysXEntity, SwPhysXEntity, &Vision::GetEngineModule(), nullptr);

} // namespace

class VehiclePhysicsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The type manager lives longer than one test, while SetUp runs before each of them. The
        // type is registered only if it is not known yet; PhysicsVehicle needs it, as it creates
        // the entity by class name.
        if (!Vision::GetTypeManager().FindType("RestingPhysXEntity"))
            Vision::GetTypeManager().RegisterType(&RestingPhysXEntity::classRestingPhysXEntity);
        StartGame();
    }
    void TearDown() override {
        // The variable is global and would forbid physics in later tests if it stayed set.
        q4_mp_nophysics.SetBool(false);
        VehicleTest::TearDown();
    }
    // A vehicle in the scene whose entity is a resting physics entity.
    EVehicle* PhysicsVehicle(int32_t id) {
        auto* v = new EVehicle(VProto(6), false);
        v->mID = id;
        v->mPosition = VisVector_cl(0, 0, 0, 1);
        v->mEntity = Vision::Game.CreateEntity("RestingPhysXEntity", VisVector_cl(0, 0, 0));
        v->mEntity->SetUserData(v);
        v->mPhysicsStatic = false;
        return static_cast<EVehicle*>(scene->get()->AddActor(v, false));
    }
    // The cast is unchecked and holds only for vehicles from PhysicsVehicle, whose entity is of
    // this type.
    static RestingPhysXEntity* Physics(EVehicle* v) { return static_cast<RestingPhysXEntity*>(v->mEntity); }
};

TEST_F(VehiclePhysicsTest, MultiplayerGamesMayForbidSwitchingPhysicsOn) {
    // The variable counts only in multiplayer: session 0 simulates although it is forbidden,
    // sessions 3 and 6 obey it, and 3 and 11 simulate when it is not set.
    struct Case {
        int session;
        bool forbidden, simulated;
    } cases[] = {{0, true, true}, {3, false, true}, {3, true, false}, {6, true, false}, {11, false, true}};
    int32_t id = 10;
    for (const Case& c : cases) {
        game->SetSessionType(c.session);
        q4_mp_nophysics.SetBool(c.forbidden);
        EVehicle* v = PhysicsVehicle(id++);
        v->EnablePhysics();
        EXPECT_EQ(v->mPhysicsActive, c.simulated) << c.session << " " << c.forbidden;
        EXPECT_EQ(Physics(v)->enabled, c.simulated) << c.session << " " << c.forbidden;
    }
}

TEST_F(VehiclePhysicsTest, PhysicsEndsOnceTheVehicleComesToRest) {
    EVehicle* v = PhysicsVehicle(10);
    RestingPhysXEntity* physics = Physics(v);
    v->EnablePhysics();
    ASSERT_TRUE(v->mPhysicsActive);
    // Thrown: the bodies are awake and drive the vehicle.
    v->UpdateFromPhysics();
    // The qualified call goes straight to the base class and past any override, so the entity is
    // moved without the vehicle being told. UpdateFromPhysics has to notice the new position.
    physics->BaseGameEntity_cl::SetPosition(VisVector_cl(30, 40, 0));
    v->UpdateFromPhysics();
    EXPECT_FLOAT_EQ(v->mPosition.x, 30.0f);
    EXPECT_TRUE(v->mPhysicsActive);
    EXPECT_TRUE(physics->enabled);
    // At rest: the last pose is taken and the simulation switched off.
    physics->BaseGameEntity_cl::SetPosition(VisVector_cl(35, 40, 0));
    // The last move and the falling asleep are seen in the same update. If the simulation were
    // switched off before the pose was read, the vehicle would stay at 30 and not reach 35.
    physics->asleep = true;
    v->UpdateFromPhysics();
    EXPECT_FLOAT_EQ(v->mPosition.x, 35.0f);
    EXPECT_FALSE(v->mPhysicsActive);
    EXPECT_FALSE(physics->enabled);
    // Without physics the entity no longer moves the vehicle.
    physics->BaseGameEntity_cl::SetPosition(VisVector_cl(90, 40, 0));
    // The bodies are awake again, so only the ended simulation can explain why the vehicle stays
    // at 35.
    physics->asleep = false;
    v->UpdateFromPhysics();
    EXPECT_FLOAT_EQ(v->mPosition.x, 35.0f);
    EXPECT_FALSE(v->mPhysicsActive);
}

TEST_F(VehicleTest, AWreckOnlyAcceptsClearingItsPathAndAPathSwitchesTheLightsOn) {
    EVehicle* v = MakeVehicle(VProto(0));
    EPath path; // a road of two points, so that it has both lanes
    path.mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path.mPoints.AddPoint(VisVector_cl(1000, 0, 0), false);
    path.Refresh(true);
    EXPECT_TRUE(v->AreLightsOff());
    v->SetPath(&path, true, 5.0f, false);
    EXPECT_EQ(v->mPath, &path);
    EXPECT_FALSE(v->AreLightsOff());
    // The vehicle becomes a wreck while it still has a path, so the null path has something to
    // clear. The same road that was accepted before is then refused.
    v->mWreck = true;
    v->SetPath(nullptr, true, 5.0f, true);
    EXPECT_EQ(v->mPath, nullptr);
    v->SetPath(&path, true, 5.0f, false);
    EXPECT_EQ(v->mPath, nullptr);
}

TEST_F(VehicleTest, AChangedPrototypeRetypesTheVehicleAndItsSpeed) {
    StartGame();
    EVehicle* v = MakeVehicle(VProto(0));
    EXPECT_EQ(v->mSpeed, 15.0f);
    EXPECT_FALSE(v->mCommandsEnabled);
    // The prototype is put in by hand and both calls pass the same path, so the different results
    // come from the type codes alone: 0 to 20 brings commands and the catalogue speed, 20 to 26
    // takes the commands away again.
    v->mPrototype = VProto(20);
    v->ChangePrototype(u"mod:Prototypes/Vehicles/car.q4p");
    EXPECT_EQ(v->GetVehicleType(), 20);
    EXPECT_TRUE(v->mCommandsEnabled);
    EXPECT_NEAR(v->mSpeed, 15.0f / 9.0f, 1e-5f);
    v->mPrototype = VProto(26);
    v->ChangePrototype(u"mod:Prototypes/Vehicles/car.q4p");
    EXPECT_FALSE(v->mCommandsEnabled) << "a civil code never gets its commands";
}

TEST_F(VehicleTest, ADeletedVehicleTakesItsOccupantsAlongButACopyLeavesThem) {
    EPerson* seated = Add(Proto(EPerson::kRoleSquad), 20);
    EPerson* carried = Add(Proto(EPerson::kRoleCivilian), 21);
    std::unique_ptr<Actor> copy(scene->get()->CreateActorOfType(kActorVehicle, 10, true));
    auto* copied = Actor::AsVehicle(copy.get());
    ASSERT_NE(copied, nullptr);
    copied->SetPassengerCapacity(1, true);
    // The identifier is written straight into the seat. AddPassenger would hide the person and
    // link it to the copy, and it is needed untouched for the second half of the test.
    copied->mPassengers[0] = seated->mID;
    copy.reset();
    EXPECT_EQ(scene->get()->FindPerson(20), seated);

    EVehicle* v = MakeVehicle(VProto(24, 1, 1));
    v->AddPassenger(seated);
    v->AddTransport(carried);
    // The persons go with the vehicle, so seated and carried dangle after this line and the checks
    // look them up by identifier.
    vehicles.clear();
    EXPECT_EQ(scene->get()->FindPerson(20), nullptr);
    EXPECT_EQ(scene->get()->FindPerson(21), nullptr);
}

TEST_F(VehicleTest, BoatsGoFasterWithTheMapsCurrentAndSlowerAgainstIt) {
    EScene& s = *scene->get();
    // The current flows along +y. A boat heading the same way gets the maximum factor 1.5, one
    // heading against it the minimum 0.5, and one at a right angle stays at 1. Code 9 heads along
    // the current too, but keeps its speed because it is no boat.
    s.mCurrentDirection = VisVector_cl(0, 1, 0, 1);
    s.mCurrentMaxFactor = 1.5f;
    s.mCurrentMinFactor = 0.5f;
    struct Case {
        int code;
        VisMatrix3x3_cl heading;
        float factor;
    } cases[] = {
        {10, VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1), 1.5f}, // heading +y, along the current
        {12, VisMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1), 0.5f}, // heading -y, against it
        {12, VisMatrix3x3_cl(), 1.0f},                           // across it
        {9, VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1), 1.0f},  // no boat
    };
    for (const Case& c : cases) {
        EVehicle* v = MakeVehicle(VProto(c.code));
        v->SetRotation(c.heading);
        // The speed without current is taken from the vehicle's own controller, or from the
        // vehicle if it has none. The test thus checks only the factor and does not depend on how
        // fast each type is.
        const float plain = v->GetKind() ? v->GetKind()->GetSpeed() : v->mSpeed;
        EXPECT_NEAR(v->GetSpeed(), plain * c.factor, 1e-4f) << c.code;
    }
}
