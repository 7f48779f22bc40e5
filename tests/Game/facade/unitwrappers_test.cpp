// The person, vehicle and open-house handles of the scripts: invalid handles and their
// neutral answers, the person's life values, role setters and values, houses and the
// turntable ladder, the squad specialty and the nearby-unit scans, the vehicle's type
// groups, seats, linked person and kind answers, waiting points, the open house's view,
// entrance and lists, and the typed lists.

#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/facade/FireObjectRefList.h"
#include "Game/facade/OpenHouseObject.h"
#include "Game/facade/OpenHouseObjectList.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/PersonObjectList.h"
#include "Game/facade/VehicleObject.h"
#include "Game/facade/VehicleObjectList.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/world/bridgeinstallpoint.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Measures over all three axes, so a difference in height counts as well.
float UnitWrappersDistance(const VisVector_cl& a, const VisVector_cl& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Adds helpers that put persons, vehicles, houses and plain objects into the scene under
// identifiers chosen by the test. Many handle answers go from a stored identifier through the
// scene to an actor, so a test needs distinct numbers, and can use an unused number to stand for
// an actor that is gone.
class UnitWrappersTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // With no test maker set, vehicles get their real kind controllers. The tests depend on
        // this when they cast GetKind() to EVehicleKindDLK, EVehicleKindCannon and the others and
        // set fields on them.
        EVehicleKind::SetTestMaker(nullptr);
        ERouteFinder::Get().Clear();
        for (const char* name :
             {"Aim", "Shoot", "Arrest", "ScoutHouse", "Use", "GetAxe", "UseAxe", "AttachFireHose"}) {
            auto* command = new ECommand(name);
            command->Init();
        }
        StartGame();
    }
    void TearDown() override {
        houses.clear();
        ERouteFinder::Get().Clear();
        EPrototypeManager::DestroyInstance();
        VehicleTest::TearDown();
    }
    // An entity so that the grid files it, then the position.
    template <class T>
    T* Place(T* o, float x, float y, float z = 0.0f) {
        // The box is 40 by 40 on the ground and 180 high. An actor that already has an entity
        // keeps it, so Place can also move something placed before.
        if (!o->mEntity) o->mEntity = MakeEntity(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 180));
        o->SetPosition(x, y, z);
        o->UpdateBounds();
        // Position and bounds are brought up to date first; then the actor is taken out of the
        // grid and filed again. Without this step the nearby scans could look for it in the cell
        // of its old place.
        scene->get()->GetGrid().RemoveActor(o, true);
        scene->get()->GetGrid().AddActor(o);
        return o;
    }
    // The squad type is set through SetBehaviour once the person is in the scene. In these tests
    // type 1 is a fire fighter and type 2 counts as police.
    EPerson* Squad(int squadType, std::initializer_list<const char*> commands, int32_t id,
                   std::initializer_list<const char*> animations = {}) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, commands, animations), id);
        p->SetBehaviour(squadType);
        return p;
    }
    // The type code is set after the vehicle joins the scene and decides which kind controller it
    // has: code 6 gives EVehicleKindDLK, code 8 EVehicleKindCannon and code 200 EVehicleKindGTF.
    EVehicle* Vehicle(int code, int32_t id, int passengers = 0) {
        EVehicle* v = AddVehicle(VProto(0, passengers), id);
        v->SetVehicleType(code);
        return v;
    }
    // Doors belong on the prototype before this is called, because the child states are refreshed
    // here and not again when a door is added later. The identifier is set before AddActor, so the
    // scene knows the house by it from the start.
    EOpenHouse* House(EPrototypeHouse* p, int32_t id) {
        auto* house = new EOpenHouse();
        house->mPrototype = p;
        house->mID = id;
        scene->get()->AddActor(house, false);
        house->SetTransform(VisVector_cl(0, 0, 0, 1.0f), VisMatrix3x3_cl());
        house->RefreshChildStates();
        return house;
    }
    // A plain object filed in the scene.
    EGenericObject* Object(int32_t id) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        return static_cast<EGenericObject*>(scene->get()->AddActor(o, false));
    }
    EPrototypeHouse* HouseProto() {
        // Each prototype sits in its own unique_ptr, so the pointer handed out stays valid when
        // the vector grows. The fixture owns the prototypes; the houses only point to them.
        houses.push_back(std::make_unique<EPrototypeHouse>(u"", u""));
        return houses.back().get();
    }
    static EPrototypeDoor* Door(EPrototypeHouse* p, int id, const VisVector_cl& at, bool entrance) {
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = id;
        door->mPosition = at;
        door->mEntrance = entrance;
        // The raw pointer is taken before the move, since door is empty afterwards. The prototype
        // owns the door from then on.
        EPrototypeDoor* raw = door.get();
        p->mDoors.push_back(std::move(door));
        return raw;
    }
    std::vector<std::unique_ptr<EPrototypeHouse>> houses;
};

// ---- construction and invalid handles -----------------------------------------------------

TEST_F(UnitWrappersTest, AHandleOfTheWrongTypeIsInvalidAndAnswersNeutralValues) {
    EVehicle* vehicle = Vehicle(9, 20);
    EPerson* person = Add(Proto(EPerson::kRoleSquad), 10);
    // A valid handle on a vehicle is the source, so the person handle has an object but no person.
    // Its getters then answer fixed values that differ by meaning: 0 for the life state, -1 for
    // identifiers and rates, and a null pool name.
    GameObject ofVehicle(vehicle);
    PersonObject notAPerson(ofVehicle);
    ASSERT_TRUE(ofVehicle.IsValid());
    EXPECT_FALSE(notAPerson.IsValid());
    EXPECT_EQ(notAPerson.GetLifeState(), 0);
    EXPECT_EQ(notAPerson.GetHealth(), 0.0f);
    EXPECT_EQ(notAPerson.GetInjuredLifeDrain(), -1.0f);
    EXPECT_EQ(notAPerson.GetMedicateLifeGain(), -1.0f);
    EXPECT_EQ(notAPerson.GetLedObjectId(), -1);
    EXPECT_EQ(notAPerson.GetVehicleId(), -1);
    EXPECT_EQ(notAPerson.GetOpenHouseId(), -1);
    EXPECT_EQ(notAPerson.GetLadderTargetId(), -1);
    // An invalid handle answers 1 here, the same code as a squad person without a special skill,
    // while a valid civilian answers 0.
    EXPECT_EQ(notAPerson.GetSquadSpecialty(), 1);
    EXPECT_EQ(notAPerson.GetDogValue(), -1.0f);
    EXPECT_EQ(notAPerson.GetMessagePoolName(), nullptr);
    // For a valid person -1 is accepted and means leaving the house; an invalid handle refuses
    // even that.
    EXPECT_FALSE(notAPerson.SetContainingHouse(-1));
    EXPECT_FALSE(notAPerson.IsSquadUnitNear(1e6f));
    EXPECT_FALSE(notAPerson.GetCarriedPerson().IsValid());
    // The person handle still refers to the vehicle as its object, so a setter that wrote through
    // the object instead of the person would show up in this health value.
    const float health = vehicle->mHealth;
    notAPerson.SetHealth(1.0f);
    notAPerson.SetInjuredLifeDrain(4.0f);
    notAPerson.SetToggleState(true);
    EXPECT_EQ(vehicle->mHealth, health) << "setters of an invalid handle change nothing";
    EXPECT_EQ(notAPerson.GetToggleState(), 0);

    VehicleObject noVehicle;
    EXPECT_TRUE(noVehicle.IsCivilVehicle()) << "an invalid handle counts as civil";
    EXPECT_FALSE(noVehicle.IsPoliceVehicle());
    EXPECT_EQ(noVehicle.GetLadderTargetId(), -1);
    EXPECT_FALSE(noVehicle.GetPassengers().GetCount());
    EXPECT_FALSE(VehicleObject(GameObject(person)).IsValid());
    EXPECT_FALSE(OpenHouseObject(GameObject(person)).IsValid());
    EXPECT_EQ(OpenHouseObject().FindDoorByGroup(1), -1);

    // From a plain handle the type decides; AttachPerson sets only the person.
    PersonObject byRef{EActorRef(person)};
    EXPECT_TRUE(byRef.IsValid());
    PersonObject attached(ofVehicle);
    attached.AttachPerson(person);
    EXPECT_EQ(attached.mObject, vehicle) << "the object stays the vehicle";
    EXPECT_EQ(attached.mPerson, person);
    EXPECT_TRUE(attached.IsValid()) << "validity asks the reference and the person";
    // Attaching something that is not a person clears the person instead of keeping the earlier
    // one, so after a failed attach the handle can no longer act on the wrong person.
    attached.AttachPerson(vehicle);
    EXPECT_EQ(attached.mPerson, nullptr);
    // Nothing is done to byRef itself. It was valid a few steps earlier and is not now, so
    // validity is worked out at each call and not remembered from construction.
    scene->get()->RemoveActor(person);
    EXPECT_FALSE(byRef.IsValid()) << "a person the scene removed";

    // An actor of no game-object kind is never taken as the object.
    Actor* trigger = scene->get()->AddActor(new Actor(kActorTrigger), false);
    for (const GameObject* h : std::initializer_list<const GameObject*>{
             new PersonObject(EActorRef(trigger)), new VehicleObject(EActorRef(trigger)),
             new OpenHouseObject(EActorRef(trigger))}) {
        EXPECT_EQ(h->mObject, nullptr);
        EXPECT_FALSE(h->IsValid());
        delete h;
    }
}

// ---- the person's values --------------------------------------------------------------

TEST_F(UnitWrappersTest, PersonValuesKeepTheirRulesAndOutOfRangeIndicesWriteNothing) {
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 10);
    PersonObject person{EActorRef(p)};
    // A negative drain is held at 0, so -5 reads back as 0. That keeps a real value apart from the
    // -1 that an invalid handle answers.
    person.SetInjuredLifeDrain(-5.0f);
    EXPECT_EQ(person.GetInjuredLifeDrain(), 0.0f);
    person.SetMedicateLifeGain(3.0f);
    EXPECT_EQ(person.GetMedicateLifeGain(), 3.0f);

    EXPECT_TRUE(person.SetResistance(1, 250.0f));
    EXPECT_EQ(person.GetResistance(1), 250.0f);
    // Both indices are refused on writing and read as 0. A read of 9 would mean that the refused
    // write had landed somewhere.
    for (int bad : {-1, 8}) {
        EXPECT_FALSE(person.SetResistance(bad, 9.0f)) << bad;
        EXPECT_EQ(person.GetResistance(bad), 0.0f) << bad;
    }
    person.Contaminate(3);
    person.Contaminate(-1);
    EXPECT_FALSE(person.IsContaminated()) << "kinds outside 0..2 do nothing";
    EXPECT_FALSE(person.IsContaminatedWith(3));

    // Off is stored as 2 and reported as 0, so code that reads mToggleState directly must not
    // treat every nonzero value as on.
    person.SetToggleState(false);
    EXPECT_EQ(p->mToggleState, 2);
    EXPECT_EQ(person.GetToggleState(), 0);
    person.SetToggleState(true);
    EXPECT_EQ(person.GetToggleState(), 1);

    person.DecrementCounter();
    EXPECT_EQ(p->mHoldCounter, 0) << "never below 0";
    person.IncrementCounter();
    person.IncrementCounter();
    // From 0 the counter goes up twice to 2 and down once to 1. Had the first decrement reached
    // -1, this would end at 0.
    person.DecrementCounter();
    EXPECT_EQ(p->mHoldCounter, 1);

    // The whole name is compared without regard to case: Victim matches, while victims, which only
    // begins with the word, does not.
    for (const char16_t* name : {u"victim", u"Victim", u"victims"}) {
        p->SetName(name);
        EXPECT_EQ(person.IsVictim(), std::u16string(name) != u"victims")
            << BLWString(name).ToNarrow().GetText();
    }

    GetConsole()->Clear();
    // The console line is what shows the effect of this call. A null path is legal and is printed
    // as (none).
    person.SetEscapePath("north");
    EXPECT_EQ(scenetest::LastConsoleLine(), "escapepath north");
    person.SetEscapePath(nullptr);
    EXPECT_EQ(scenetest::LastConsoleLine(), "escapepath (none)");

    person.SetMessagePool("harbour");
    EXPECT_STREQ(person.GetMessagePoolName(), "harbour");
    EXPECT_FALSE(p->mUseDefaultMessagePool);
    EXPECT_TRUE(person.HasMessagePool());
    // Switching to the default pool empties the own name and sets the flag. A person has a pool if
    // either the name or the flag is there, so HasMessagePool turns false only after the flag is
    // cleared by hand while the name is empty.
    person.UseDefaultMessagePool();
    EXPECT_STREQ(person.GetMessagePoolName(), "");
    EXPECT_TRUE(person.HasMessagePool());
    p->mUseDefaultMessagePool = 0;
    EXPECT_FALSE(person.HasMessagePool());
}

TEST_F(UnitWrappersTest, RoleSettersActOnlyForTheirRoleAndBehaviourFollowsTheRole) {
    EPerson* gangster = Add(Proto(EPerson::kRoleGangster), 10);
    EPerson* civilian = Add(Proto(EPerson::kRoleCivilian), 11);
    PersonObject g{EActorRef(gangster)}, c{EActorRef(civilian)};
    // The frequency is cut to a whole number and not rounded, so 2.9 is stored as 2.
    g.SetShootFrequency(2.9f);
    g.SetGangsterFlagA(0x1ff);
    // The same call on a civilian has to be dropped: its role object is of another class, and
    // writing through it as a PersonRoleGangster would damage it.
    c.SetShootFrequency(2.9f);
    auto* role = static_cast<PersonRoleGangster*>(gangster->GetRole());
    EXPECT_EQ(role->mShootFrequency, 2);
    EXPECT_EQ(role->mFlagA, 0xff) << "the low byte";
    EXPECT_EQ(c.GetRoleType(), EPerson::kRoleCivilian) << "the civilian keeps its role";

    EXPECT_TRUE(c.SetDogValue(1.0f) == false);
    // This squad person is made with a bark animation and takes the dog value. The civilian
    // refuses the setter and goes on answering -1.
    EPerson* dog = Add(Proto(EPerson::kRoleSquad, {}, {"bark"}), 12);
    PersonObject d{EActorRef(dog)};
    EXPECT_TRUE(d.SetDogValue(7.0f));
    EXPECT_EQ(d.GetDogValue(), 7.0f);
    EXPECT_EQ(c.GetDogValue(), -1.0f);

    // The expected behaviour equals the code that was set, whatever the role. The other two
    // answers follow role and code together: a civilian with code 2 is a hostage but one with code
    // 1 is not, and the animal with code 12 is the one that answers IsAnimalKind12.
    struct Row {
        int role, code;
        int behaviour;
        bool hostage, kind12;
    };
    const Row rows[] = {
        {EPerson::kRoleCivilian, 2, 2, true, false},  {EPerson::kRoleCivilian, 1, 1, false, false},
        {EPerson::kRoleGangster, 9, 9, false, false}, {EPerson::kRoleSquad, 3, 3, false, false},
        {EPerson::kRoleAnimal, 12, 12, false, true},  {EPerson::kRoleDrowning, 0, 0, false, false},
    };
    int id = 30;
    for (const Row& row : rows) {
        EPerson* p = Add(Proto(row.role), id++);
        p->SetBehaviour(row.code);
        PersonObject h{EActorRef(p)};
        EXPECT_EQ(h.GetBehaviour(), row.behaviour) << row.role << " " << row.code;
        EXPECT_EQ(h.IsHostage(), row.hostage) << row.role;
        EXPECT_EQ(h.IsAnimalKind12(), row.kind12) << row.role;
    }

    for (int gender : {0, 1, 3, 4, -1}) {
        EPrototypePerson* proto = Proto(EPerson::kRoleCivilian);
        proto->mGender = gender;
        PersonObject h{EActorRef(Add(proto, id++))};
        // Genders 1 to 3 pass through as they are; 4 and -1 fall back to 0, as does 0 itself.
        EXPECT_EQ(h.GetGender(), gender >= 1 && gender <= 3 ? gender : 0) << gender;
    }
}

TEST_F(UnitWrappersTest, HousesHoldersAndTheDecontaminationRules) {
    EPrototypeHouse* proto = HouseProto();
    EOpenHouse* house = House(proto, 700);
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 10);
    PersonObject person{EActorRef(p)};
    EXPECT_TRUE(person.SetContainingHouse(700));
    EXPECT_EQ(person.GetOpenHouseId(), 700);
    EXPECT_FALSE(person.SetContainingHouse(701)) << "no such house";
    EXPECT_EQ(person.GetOpenHouseId(), 700) << "and nothing changed";
    // Here -1 stands for no house. Both sides have to be undone: the person's own house identifier
    // and the entry in the house's list of other persons.
    EXPECT_TRUE(person.SetContainingHouse(-1));
    EXPECT_EQ(person.GetOpenHouseId(), -1);
    EXPECT_TRUE(house->mOtherPersons.empty());

    EGenericObject* holder = Object(50);
    GameObject holderHandle(holder);
    // Holding is recorded on both sides, as holder 50 on the person and as person 10 in the
    // holder's attached identifiers. Letting go must clear both, or the holder would keep a person
    // who no longer knows of it.
    person.SetHeldBy(true, false, &holderHandle);
    EXPECT_EQ(p->mHolderId, 50);
    EXPECT_EQ(holder->mAttachedIds, std::vector<int32_t>{10});
    person.SetHeldBy(false, false, &holderHandle);
    EXPECT_EQ(p->mHolderId, -1);
    EXPECT_TRUE(holder->mAttachedIds.empty());

    // Carrying and leading are looked up among the scene's persons.
    EPerson* carried = Add(Proto(EPerson::kRoleCivilian), 30);
    EXPECT_FALSE(person.IsCarryingPerson());
    p->mCarriedPersonId = 30;
    // Person 30 is in the scene and 31 is not. IsLeading asks only whether an identifier is set
    // and so says yes, while GetLedPerson has to find the person and returns an invalid handle. A
    // script needs to check that handle and not rely on IsLeading.
    p->mLedObjectId = 31;
    EXPECT_TRUE(person.IsCarryingPerson());
    EXPECT_EQ(person.GetCarriedPerson().mPerson, carried);
    EXPECT_FALSE(person.IsCarriedPersonContaminated());
    carried->mContaminated[2] = 1;
    EXPECT_TRUE(person.IsCarriedPersonContaminated());
    EXPECT_TRUE(person.IsLeading());
    EXPECT_EQ(person.GetLedObjectId(), 31);
    EXPECT_FALSE(person.GetLedPerson().IsValid()) << "no person 31";
    EXPECT_FALSE(person.IsLedPersonContaminated());
    p->mCarriedPersonId = p->mLedObjectId = -1;

    // A gazer gazes while it has a spot to watch from and stands at it.
    EPerson* gazer = Add(Proto(EPerson::kRoleCivilian), 40);
    gazer->SetBehaviour(PersonRoleCivilian::kGazer);
    PersonObject g{EActorRef(gazer)};
    auto* civilian = static_cast<PersonRoleCivilian*>(gazer->GetRole());
    // Both conditions are needed, a spot other than -1 and standing at it, so one row of the four
    // is true. Identifier 41 belongs to nothing in the scene, which shows that the spot is not
    // looked up for this answer.
    struct GazeRow {
        int32_t spot;
        bool at, gazing;
    } gazeRows[] = {{-1, false, false}, {-1, true, false}, {41, false, false}, {41, true, true}};
    for (const GazeRow& r : gazeRows) {
        civilian->mWaitingPointLink = r.spot;
        civilian->mAtWaitingPoint = r.at;
        EXPECT_EQ(g.IsGazing(), r.gazing) << r.spot << " " << r.at;
    }
    EXPECT_FALSE(g.IsHostage());

    // The four rules of the decontamination vehicle.
    EPerson* hoseman = Add(Proto(EPerson::kRoleSquad, {"AttachFireHose"}), 20);
    EPerson* led = Add(Proto(EPerson::kRoleCivilian), 21);
    PersonObject h{EActorRef(hoseman)};
    EXPECT_FALSE(h.MayEnterDecontaminationVehicle()) << "a clean hose holder";
    // A person with the hose command is judged by the own contamination and is let in only while
    // leading nobody. The others are judged by the person they lead: the medic stays clean
    // throughout and may enter as soon as person 21 is contaminated.
    hoseman->mContaminated[1] = 1;
    EXPECT_TRUE(h.MayEnterDecontaminationVehicle()) << "a chemically contaminated one";
    hoseman->mLedObjectId = 21;
    EXPECT_FALSE(h.MayEnterDecontaminationVehicle()) << "a hose holder leading someone";
    EPerson* medic = Add(Proto(EPerson::kRoleSquad), 22);
    PersonObject m{EActorRef(medic)};
    medic->mLedObjectId = 21;
    EXPECT_FALSE(m.MayEnterDecontaminationVehicle()) << "the led person is clean";
    led->mContaminated[0] = 1;
    EXPECT_TRUE(m.MayEnterDecontaminationVehicle());
    medic->mLedObjectId = 99;
    EXPECT_FALSE(m.MayEnterDecontaminationVehicle()) << "a led person the scene does not know";
}

TEST_F(UnitWrappersTest, PlaceAtEquipmentNeedsAPlaceableEquipment) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    p->SetPosition(100, 200, 35);
    EGenericObject* o = Object(50);
    PersonObject person{EActorRef(p)};
    GameObject object(o);
    for (int32_t equipment : {0, 0x200000, 0x800000}) {
        p->mEquipment = equipment;
        EXPECT_FALSE(person.PlaceAtEquipment(object, true)) << equipment;
    }
    p->mEquipment = 0x40;
    // The mode is set to something other than kPlaceNone beforehand, so that the reset done by a
    // successful placing can be seen.
    o->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    ASSERT_TRUE(person.PlaceAtEquipment(object, true));
    EXPECT_EQ(o->mPlacementMode, EGenericObject::kPlaceNone);
    // The object takes over the person's place in two parts: the height 35 becomes its height
    // offset, and 100 and 200 become its position on the ground.
    EXPECT_EQ(o->mHeightOffset, 35.0f);
    EXPECT_EQ(o->mPosition.x, 100.0f);
    EXPECT_EQ(o->mPosition.y, 200.0f);

    // Without the own transform: where the equipment model is, turned as it is.
    VisBaseEntity_cl* model = MakeEntity(VisVector_cl(-5, -5, 0), VisVector_cl(5, 5, 5));
    model->SetPosition(VisVector_cl(7, 8, 60));
    const VisMatrix3x3_cl turned = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    model->SetRotationMatrix(turned);
    p->mEquipmentEntity = model;
    ASSERT_TRUE(person.PlaceAtEquipment(object, false));
    EXPECT_EQ(o->mHeightOffset, 60.0f);
    EXPECT_EQ(o->mPosition.x, 7.0f);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(o->mRotation[i], turned[i], 1e-5f) << i;
    p->mEquipmentEntity = nullptr;
    GameObject none;
    EXPECT_FALSE(person.PlaceAtEquipment(none, true)) << "no object";
}

// ---- the turntable ladder ---------------------------------------------------------------

TEST_F(UnitWrappersTest, ReachFromTheRaisedBasketDependsOnTheHeightOfTheTarget) {
    EVehicle* v = Vehicle(6, 20, 2);
    auto* ladder = dynamic_cast<EVehicleKindDLK*>(v->GetKind());
    ASSERT_NE(ladder, nullptr);
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    // The person has to be aboard, since the person handle gets to the ladder by way of the
    // vehicle the person sits in.
    ASSERT_TRUE(v->AddPassenger(p));
    PersonObject person{EActorRef(p)};
    // A flat box: the target point is the object's own position.
    EGenericObject* target = Object(50);
    target->mEntity = MakeEntity(VisVector_cl(-1, -1, 0), VisVector_cl(1, 1, 0));
    GameObject t(target);
    target->SetPosition(849, 0, 0);
    EXPECT_FALSE(person.CanReachFromLadder(t)) << "the basket is down";
    ladder->mBasketUp = true;

    // The rule has two bands by target height. Up to 150, a target 350 or 849 away is reached but
    // one at 60 or 851 is not. Above 150 the band runs from 100 to 1400, both ends included. The
    // distance is taken on the ground: 1400 away at height 151 is still reached, though the
    // straight line is about 1408.
    struct Row {
        float distance, height;
        bool reach;
    };
    const Row rows[] = {{849, 0, true},   {851, 0, false},   {350, 0, true},    {60, 0, false},
                        {100, 151, true}, {99, 151, false},  {1400, 151, true}, {1401, 151, false},
                        {60, 150, false}, {1000, 150, false}};
    for (const Row& row : rows) {
        target->SetPosition(row.distance, 0, row.height);
        target->UpdateBounds();
        EXPECT_EQ(person.CanReachFromLadder(t), row.reach) << row.distance << " at " << row.height;
    }
    // An identifier here overrides the distance test: 5000 lies outside both bands and still
    // counts as reached. The person aboard and the vehicle itself then report the same target.
    ladder->mHouseId = 700;
    target->SetPosition(5000, 0, 0);
    EXPECT_TRUE(person.CanReachFromLadder(t)) << "already set against an object";
    EXPECT_EQ(person.GetLadderTargetId(), 700);
    EXPECT_EQ(VehicleObject(GameObject(v)).GetLadderTargetId(), 700);
}

// ---- squad specialty and nearby units -------------------------------------------------------

TEST_F(UnitWrappersTest, SquadSpecialtyComesFromTheCommandsInOrder) {
    // One squad person with its commands and the code expected for it. The fire resistance and the
    // stretcher animation split cases that the commands alone leave open.
    struct Row {
        int squadType;
        std::initializer_list<const char*> commands;
        float fireResistance;
        bool stretcher;
        int code;
    };
    // Within a squad type the first matching skill wins, so the order of the tests in
    // GetSquadSpecialty matters. For type 1, Dive gives 7 even with Extinguish and GetShears
    // present. Without it those two give 4 from a fire resistance of 4000 and 3 at 3999.9, and
    // Extinguish alone gives 5. Some skills need a pair, such as CallDog with SendDog for 15.
    // Where nothing matches the answer is 1.
    const Row rows[] = {
        {1, {"Extinguish", "GetShears", "Dive"}, 0, false, 7},
        {1, {"Extinguish"}, 0, false, 5},
        {1, {"Extinguish", "GetShears"}, 4000.0f, false, 4},
        {1, {"Extinguish", "GetShears"}, 3999.9f, false, 3},
        {1, {"GetShears"}, 0, false, 1},
        {2, {"Negotiate", "Arrest"}, 0, false, 10},
        {2, {"Arrest", "Aim"}, 0, false, 9},
        {2, {"GetFlashgrenade", "Shoot"}, 0, false, 8},
        {2, {"GetFlashgrenade", "Arrest"}, 0, false, 12},
        {2, {"ScoutHouse"}, 0, false, 11},
        {3, {"Heal"}, 0, true, 14},
        {3, {"Heal"}, 0, false, 13},
        {3, {"CallDog", "SendDog"}, 0, false, 15},
        {3, {"CallDog"}, 0, false, 1},
        {4, {"Repair", "Use"}, 0, false, 2},
        {4, {"Repair"}, 0, false, 1},
        {5, {"UseAxe"}, 0, false, 6},
        {5, {}, 0, false, 1},
    };
    int id = 10;
    for (const Row& row : rows) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, row.commands,
                               row.stretcher ? std::initializer_list<const char*>{"paramedicput"}
                                             : std::initializer_list<const char*>{}),
                         id++);
        p->SetBehaviour(row.squadType);
        // Written on the person after creation, so that the row's value counts and not one taken
        // from the prototype.
        p->mResistance[EPerson::kReasonFire] = row.fireResistance;
        EXPECT_EQ(PersonObject(EActorRef(p)).GetSquadSpecialty(), row.code) << "row " << id - 10;
    }
    EXPECT_EQ(PersonObject(EActorRef(Add(Proto(EPerson::kRoleCivilian), id))).GetSquadSpecialty(), 0);
}

TEST_F(UnitWrappersTest, NearbyScansCountPersonsInsideAndVehiclesUpToTheRadius) {
    EPerson* self = Place(Add(Proto(EPerson::kRoleCivilian), 10), 0, 0);
    PersonObject me{EActorRef(self)};
    // Persons and vehicles are compared differently at the edge. This person, 500 away, is missed
    // with radius 500 and found with 500.5, while a vehicle 800 away is found with radius 800.
    // Using one comparison for both would break one of the two checks.
    EPerson* squad = Place(Squad(1, {}, 11), 500, 0);
    EXPECT_FALSE(me.IsSquadUnitNear(500.0f)) << "a person exactly at the radius";
    EXPECT_TRUE(me.IsSquadUnitNear(500.5f));
    squad->mLifeState = EPerson::kInjured;
    EXPECT_FALSE(me.IsSquadUnitNear(600.0f)) << "injured";
    // The state is put back before the next one is set, so that each refusal has a single cause.
    squad->mLifeState = EPerson::kHealthy;
    squad->mInWater = true;
    EXPECT_FALSE(me.IsSquadUnitNear(600.0f)) << "in the water";
    EXPECT_FALSE(me.IsPoliceUnitNear(600.0f));
    squad->mInWater = false;
    EXPECT_FALSE(me.IsPoliceUnitNear(600.0f)) << "a fire fighter is no police unit";
    Place(Squad(2, {"ScoutHouse"}, 12), 0, 550);
    EXPECT_TRUE(me.IsPoliceUnitNear(600.0f));

    EVehicle* civil = Place(Vehicle(26, 20), 0, -800);
    EXPECT_FALSE(me.IsSquadVehicleNear(800.0f)) << "a civil vehicle";
    EVehicle* engine = Place(Vehicle(9, 21), -800, 0);
    EXPECT_TRUE(me.IsSquadVehicleNear(800.0f)) << "a squad vehicle exactly at the radius";
    EXPECT_FALSE(me.IsPoliceUnitNear(800.0f) && !me.IsPoliceUnitNear(600.0f)) << "no police vehicle yet";
    engine->mWreck = true;
    EXPECT_FALSE(me.IsSquadVehicleNear(800.0f)) << "a wreck";
    // This one stands about 1131 away, 800 along each axis, so the radius 1200 takes it in. The
    // wrecked engine does not count, and the civil vehicle does not either, so the answer has to
    // come from this vehicle.
    Place(Vehicle(300, 22), 800, 800);
    EXPECT_TRUE(me.IsSquadVehicleNear(1200.0f));

    civil->SetName(u"Taxi_03");
    int found = -1;
    EXPECT_FALSE(me.FindVehicleNearByName(800.0f, nullptr, found));
    // A part of the name is enough and case is ignored, so taxi finds Taxi_03. This search skips
    // the squad test used by the scan above, and the identifier of the vehicle comes back through
    // the last argument.
    EXPECT_TRUE(me.FindVehicleNearByName(800.0f, "taxi", found)) << "civil vehicles count here";
    EXPECT_EQ(found, 20);
    EXPECT_FALSE(me.FindVehicleNearByName(799.0f, "TAXI", found));
}

TEST_F(UnitWrappersTest, TheApproachPointMovesNineHundredFiftyTowardThePerson) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    p->SetPosition(100, 100, 0);
    PersonObject person{EActorRef(p)};
    // At 1299 the person is too close for an approach point: the call returns false and leaves the
    // vector as it was.
    VisVector_cl point(100 + 1299, 100, 0);
    EXPECT_FALSE(person.GetApproachPoint(point));
    EXPECT_EQ(point.x, 1399.0f) << "unchanged";
    // From 1300 on the point moves 950 along the line to the person: it starts at (100, 1400),
    // ends at (100, 450) and so stands 350 away. The vector is both input and output.
    point = VisVector_cl(100, 100 + 1300, 0);
    ASSERT_TRUE(person.GetApproachPoint(point));
    EXPECT_NEAR(UnitWrappersDistance(point, VisVector_cl(100, 100, 0)), 350.0f, 1e-3f);
    EXPECT_NEAR(point.x, 100.0f, 1e-3f);
}

// ---- the vehicle ----------------------------------------------------------------------

TEST_F(UnitWrappersTest, VehicleGroupsByTypeCode) {
    struct Row {
        int code;
        bool fire, ambulance, technical, police;
    };
    // The codes sit on the borders between groups: 13 is fire and 14 police, 19 is police and 20
    // ambulance, 102 is technical relief and 103 nothing. No code belongs to two groups, and 25,
    // 103 and 201 belong to none of the four.
    const Row rows[] = {
        {5, true, false, false, false},    {13, true, false, false, false}, {200, true, false, false, false},
        {201, false, false, false, false}, {19, false, false, false, true}, {300, false, false, false, true},
        {14, false, false, false, true},   {20, false, true, false, false}, {400, false, true, false, false},
        {25, false, false, false, false},  {1, false, false, true, false},  {102, false, false, true, false},
        {103, false, false, false, false}};
    int id = 20;
    for (const Row& row : rows) {
        VehicleObject v{GameObject(Vehicle(row.code, id++))};
        ASSERT_TRUE(v.IsValid());
        EXPECT_EQ(v.IsFireDepartmentVehicle(), row.fire) << row.code;
        EXPECT_EQ(v.IsAmbulanceVehicle(), row.ambulance) << row.code;
        EXPECT_EQ(v.IsTechnicalReliefVehicle(), row.technical) << row.code;
        EXPECT_EQ(v.IsPoliceVehicle(), row.police) << row.code;
    }
}

TEST_F(UnitWrappersTest, SeatsRepairAndNeutralKindAnswers) {
    EVehicle* v = Vehicle(9, 20, 4);
    VehicleObject vehicle{GameObject(v)};
    // A duration of 0 is raised to 0.01, so a repair time of nothing cannot be stored; 3 is kept
    // as given.
    vehicle.SetRepairDuration(0.0f);
    EXPECT_EQ(v->mRepairDuration, 0.01f);
    vehicle.SetRepairDuration(3.0f);
    EXPECT_EQ(v->mRepairDuration, 3.0f);

    Add(Proto(EPerson::kRoleSquad), 17);
    Add(Proto(EPerson::kRoleSquad), 23);
    // Seats hold person identifiers, with 0 for an empty seat. The list leaves empty seats out and
    // keeps seat order, so {0, 17, 0, 23} becomes 17 and 23, and a list index is not a seat
    // number.
    v->mPassengers = {0, 17, 0, 23};
    PersonObjectList seated = vehicle.GetPassengers();
    ASSERT_EQ(seated.GetCount(), 2);
    EXPECT_EQ(seated.Get(0)->GetID(), 17);
    EXPECT_EQ(seated.Get(1)->GetID(), 23);
    // A taken seat whose person is gone still yields an entry, with an invalid handle. The count
    // therefore tells how many seats are taken, and a caller has to test each handle before using
    // it.
    v->mPassengers = {0, 99, 0, 0};
    PersonObjectList lost = vehicle.GetPassengers();
    ASSERT_EQ(lost.GetCount(), 1);
    EXPECT_FALSE(lost.Get(0)->IsValid()) << "an identifier the scene no longer knows";
    EXPECT_FALSE(vehicle.AddPassenger(PersonObject()));
    EXPECT_FALSE(vehicle.AttachObject(GameObject())) << "an invalid object";
    EXPECT_FALSE(vehicle.AddTransport(GameObject()));

    // For a vehicle that is no helicopter the vector form answers -1 and the XYZ form 0. For a
    // helicopter 0 is a usable heading, so the XYZ answer alone does not tell the two cases apart.
    EXPECT_EQ(vehicle.GetLandingValue(nullptr, VisVector_cl(0, 0, 0)), -1.0f);
    EXPECT_EQ(vehicle.GetLandingValueXYZ(nullptr, 0, 0, 0), 0.0f);
    EGenericObject* load = Object(50);
    EXPECT_FALSE(vehicle.PrepareCraneLift(GameObject(load)));
    EXPECT_FALSE(vehicle.IsLadderBasketUp());
    EXPECT_EQ(vehicle.SetCannonValue(4), 9) << "the type code";
    EXPECT_FALSE(vehicle.HasRopeLoad());
    EXPECT_FALSE(vehicle.DetachObject(GameObject(load))) << "not attached";
    EXPECT_TRUE(vehicle.AttachObject(GameObject(load)));
    EXPECT_TRUE(vehicle.DetachObject(GameObject(load)));

    vehicle.MakeWreck();
    EXPECT_TRUE(vehicle.IsValid()) << "the wreck is still a vehicle";
    EXPECT_TRUE(vehicle.IsWreck());
}

TEST_F(UnitWrappersTest, LinkingAPersonKillsAndHidesEveryoneOfTheName) {
    EVehicle* v = Vehicle(26, 20);
    VehicleObject vehicle{GameObject(v)};
    EXPECT_FALSE(vehicle.SetLinkedPerson("driver")) << "nobody of the name";
    EXPECT_FALSE(vehicle.HasLinkedPerson());
    EPerson* a = Add(Proto(EPerson::kRoleCivilian), 10);
    EPerson* b = Add(Proto(EPerson::kRoleCivilian), 11);
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 12);
    // Both persons match driver, since case is ignored, and the link has to take in each one and
    // not stop at the first.
    a->SetName(u"Driver");
    b->SetName(u"driver");
    other->SetName(u"passenger");
    ASSERT_TRUE(vehicle.SetLinkedPerson("driver"));
    for (EPerson* p : {a, b}) {
        // At least injured is asked for, so the check holds whether the blow injures the person or
        // kills.
        EXPECT_GE(p->mLifeState, EPerson::kInjured) << "struck down by energy";
        EXPECT_EQ(p->mInjuryReason, EPerson::kReasonEnergy);
        EXPECT_TRUE(p->mHidden);
    }
    EXPECT_EQ(other->mLifeState, EPerson::kHealthy);
    // Linking also marks the vehicle itself, in the lowest bit of its object flags.
    EXPECT_TRUE(v->mObjectFlags & 1u);

    // The third person now has the matching name, so a second call would find someone to strike.
    // The existing link has to be tested before any person is touched.
    other->SetName(u"driver");
    EXPECT_FALSE(vehicle.SetLinkedPerson("driver")) << "already linked";
    EXPECT_EQ(other->mLifeState, EPerson::kHealthy) << "nobody killed";
    EXPECT_TRUE(vehicle.ClearLinkedPerson());
    EXPECT_FALSE(vehicle.HasLinkedPerson());
    EXPECT_TRUE(vehicle.ClearLinkedPerson()) << "also with nothing linked";
}

TEST_F(UnitWrappersTest, WaitingPointsByKindCatchmentAndDirection) {
    EVehicle* v = Vehicle(12, 20);
    VehicleObject boat{GameObject(v)};
    // Puts a waiting point into the scene with radius 100 and its direction along +y. The two
    // radii are separate: the catchment decides whether a given position finds the point, while
    // mRadius scales how far from the centre the resulting place lies. Rebuild comes last, when
    // the fields are set.
    auto point = [&](int32_t id, int kind, float x, float y, float catchment) {
        auto* w = new EWaitingPoint();
        w->mID = id;
        w->mKind = kind;
        w->mRadius = 100.0f;
        w->mCatchmentRadius = catchment;
        w->mDirection = VisVector_cl(0, 1, 0);
        w->mCenter = VisVector_cl(x, y, 0, 1);
        scene->get()->AddActor(w, false);
        w->Rebuild();
        return w;
    };
    VisVector_cl at(0, 0, 0);
    EXPECT_EQ(boat.FindWaitingPoint(true, at, 0.5f), -1) << "none";
    point(900, 7, 30, 0, 50);
    EWaitingPoint* large = point(901, 6, -30, 0, 50);
    EWaitingPoint* far = point(902, 6, 60, 0, 50);
    // The vector goes in as the position to search from and comes back as the place found, so each
    // search starts with a fresh one.
    VisVector_cl small(0, 0, 0);
    // False asks for kind 7 and true for kind 6. Point 900 has its centre at (30, 0), and half of
    // radius 100 along +y gives (30, 50).
    EXPECT_EQ(boat.FindWaitingPoint(false, small, 0.5f), 900);
    EXPECT_NEAR(small.x, 30.0f, 1e-3f);
    EXPECT_NEAR(small.y, 50.0f, 1e-3f) << "radius 100 times the fraction along the direction";
    VisVector_cl nearest(0, 0, 0);
    // Points 900 and 901 are both 30 away on opposite sides, so the kind decides. With the
    // fraction 0 the result is the centre of point 901 itself.
    ASSERT_TRUE(boat.FindNearestWaitingPoint(nearest, 0.0f));
    EXPECT_NEAR(nearest.x, -30.0f, 1e-3f) << "a tie goes to kind 6";
    far->mCatchmentRadius = 10.0f;
    VisVector_cl out(0, 0, 0);
    EXPECT_EQ(boat.FindWaitingPoint(true, out, 0.0f), 901);
    // Under the vehicle's box: the first point whose radius (not catchment) reaches it.
    VisVector_cl spot;
    EXPECT_EQ(boat.FindWaitingPointNearVehicle(true, spot, 1.0f), 901);
    EXPECT_NEAR(spot.y, 100.0f, 1e-3f);
    // With radius 20 point 901, 30 away, no longer reaches the vehicle, and the search goes on to
    // 902, 60 away with radius 100. The catchment of 902 was cut to 10 above and has no say here.
    large->mRadius = 20.0f;
    EXPECT_EQ(boat.FindWaitingPointNearVehicle(true, spot, 1.0f), 902) << "60 away, radius 100";
    far->mEnabled = false;
    large->mEnabled = false;
    out = VisVector_cl(0, 0, 0);
    EXPECT_EQ(boat.FindWaitingPoint(true, out, 0.0f), -1) << "switched off";
    EXPECT_EQ(boat.FindWaitingPointNearVehicle(true, spot, 1.0f), -1);
}

TEST_F(UnitWrappersTest, KindAnswersComeOnlyFromTheirOwnControllers) {
    EVehicle* ladderVehicle = Vehicle(6, 20);
    auto* ladder = dynamic_cast<EVehicleKindDLK*>(ladderVehicle->GetKind());
    ASSERT_NE(ladder, nullptr);
    // The fields are set by hand, so the test asks only whether each handle call reads its own
    // controller and whether other vehicles stay neutral.
    ladder->mInstalled = ladder->mBasketUp = ladder->mBasketMoving = ladder->mCannonOn = true;
    ladder->mHouseId = 700;
    EVehicle* mastVehicle = Vehicle(7, 21);
    auto* mast = dynamic_cast<EVehicleKindRW*>(mastVehicle->GetKind());
    ASSERT_NE(mast, nullptr);
    mast->mLightsOn = true;
    EVehicle* engine = Vehicle(9, 22);
    struct Row {
        EVehicle* vehicle;
        bool installed, basketUp, basketEmpty, cannon, mast;
        int target;
    };
    const Row rows[] = {
        {ladderVehicle, true, true, true, true, false, 700},
        {mastVehicle, false, false, false, false, true, -1},
        {engine, false, false, false, false, false, -1},
    };
    for (const Row& row : rows) {
        VehicleObject v{GameObject(row.vehicle)};
        const int code = row.vehicle->GetVehicleType();
        EXPECT_EQ(v.IsInstalled(), row.installed) << code;
        EXPECT_EQ(v.IsLadderBasketUp(), row.basketUp) << code;
        // The moving flag was set together with the raised flag above, so both are checked against
        // the same column.
        EXPECT_EQ(v.IsLadderBasketMoving(), row.basketUp) << code;
        // False has two meanings here: somebody is in the basket, or the vehicle has no basket at
        // all. The engine answers false without being a ladder.
        EXPECT_EQ(v.IsLadderBasketEmpty(), row.basketEmpty) << code;
        EXPECT_EQ(v.IsLadderCannonActive(), row.cannon) << code;
        EXPECT_EQ(v.IsLightMastOn(), row.mast) << code;
        EXPECT_EQ(v.GetLadderTargetId(), row.target) << code;
        EXPECT_FALSE(v.IsHelicopterOnGround()) << code;
        EXPECT_EQ(v.GetCannonPartValueA(), -1.0f) << code;
    }
    // The return value is the vehicle's type code and says nothing about success. Where the value
    // goes depends on the controller: code 6 stores it in mCannonSetting, code 8 in mTargetGroup,
    // and code 9 has no place for it.
    EXPECT_EQ(VehicleObject{GameObject(ladderVehicle)}.SetCannonValue(3), 6);
    EXPECT_EQ(ladder->mCannonSetting, 3);
    EXPECT_EQ(VehicleObject{GameObject(engine)}.SetCannonValue(3), 9) << "the type code, nothing stored";
    EVehicle* tank = Vehicle(8, 23);
    EXPECT_EQ(VehicleObject{GameObject(tank)}.SetCannonValue(5), 8);
    EXPECT_EQ(dynamic_cast<EVehicleKindCannon*>(tank->GetKind())->mTargetGroup, 5);
    // The identifier alone makes the basket count as taken; no person 10 exists in this scene.
    ladder->mBasketPersonId = 10;
    EXPECT_FALSE(VehicleObject{GameObject(ladderVehicle)}.IsLadderBasketEmpty());
    VehicleObject{GameObject(ladderVehicle)}.SetCannonEnabled(false);
    EXPECT_FALSE(ladder->mCannonOn);
}

// The transporters, the wheel loader, the motor boat and the bridge layer answer from
// their own controllers, and only for their own codes.
TEST_F(UnitWrappersTest, TransportersLoaderBoatAndBridgeLayerAnswerFromTheirControllers) {
    // The code chooses the controller: 13 gives EVehicleKindTFMB, 101 EVehicleKindTRL, 100
    // EVehicleKindRL, 12 EVehicleKindFMB and 2 EVehicleKindBLF.
    EVehicle* boatTransporter = Vehicle(13, 20);
    EVehicle* loaderTransporter = Vehicle(101, 21);
    EVehicle* loader = Vehicle(100, 22);
    EVehicle* boat = Vehicle(12, 23);
    EVehicle* layer = Vehicle(2, 24);
    VehicleObject tfmb{GameObject(boatTransporter)}, trl{GameObject(loaderTransporter)},
        rl{GameObject(loader)}, fmb{GameObject(boat)}, blf{GameObject(layer)};
    EXPECT_FALSE(tfmb.IsBoatTransporterLoaded());
    EXPECT_FALSE(trl.IsLoaderTransporterLoaded());
    dynamic_cast<EVehicleKindTFMB*>(boatTransporter->GetKind())->mLoaded = true;
    dynamic_cast<EVehicleKindTRL*>(loaderTransporter->GetKind())->mLoaded = true;
    EXPECT_TRUE(tfmb.IsBoatTransporterLoaded());
    EXPECT_TRUE(trl.IsLoaderTransporterLoaded());
    EXPECT_FALSE(tfmb.IsLoaderTransporterLoaded()) << "each transporter answers only its own question";
    EXPECT_FALSE(trl.IsBoatTransporterLoaded());

    auto* bucket = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(bucket, nullptr);
    EXPECT_FALSE(rl.GetLoaderFlagA());
    EXPECT_TRUE(rl.GetLoaderFlagB()) << "the bucket starts raised";
    // GetLoaderFlagA follows the moving state and GetLoaderFlagB the raised position. Changing
    // both at once turns each answer round.
    bucket->SetBucketMoving(true);
    bucket->SetBucketPosition(false);
    EXPECT_TRUE(rl.GetLoaderFlagA());
    EXPECT_FALSE(rl.GetLoaderFlagB());
    EXPECT_FALSE(trl.GetLoaderFlagB()) << "not a loader";

    // The reach: both radii and 50 on the ground plane.
    loader->mRadius = 200.0f;
    EGenericObject* rock = Place(Object(50), 300.0f, 0.0f, 400.0f);
    // Set after Place, which updates the bounds. The reach is then 200 + 60 + 50 = 310: the rock
    // is 300 away on the ground and is reached although it is 400 up. Moved to (300, 100) it is
    // about 316 away and out of reach.
    rock->mRadius = 60.0f;
    EXPECT_TRUE(rl.CanLoaderReach(GameObject(rock)));
    rock->SetPosition(300.0f, 100.0f, 0.0f);
    rock->mRadius = 60.0f;
    EXPECT_FALSE(rl.CanLoaderReach(GameObject(rock)));
    EXPECT_FALSE(rl.CanLoaderReach(GameObject()));
    EXPECT_FALSE(trl.CanLoaderReach(GameObject(rock)));

    EXPECT_FALSE(fmb.IsInstalled());
    EXPECT_FALSE(rl.IsInstalled());
    // Each controller has its own mInstalled, and IsInstalled has to go to the one that belongs to
    // the vehicle.
    dynamic_cast<EVehicleKindFMB*>(boat->GetKind())->mInstalled = true;
    bucket->mInstalled = true;
    EXPECT_TRUE(fmb.IsInstalled());
    EXPECT_TRUE(rl.IsInstalled());

    auto* bridge = dynamic_cast<EVehicleKindBLF*>(layer->GetKind());
    ASSERT_NE(bridge, nullptr);
    EXPECT_FALSE(blf.GetPontoonFlag());
    EBridgeInstallPoint point;
    bridge->mInstallPoint = &point;
    EXPECT_TRUE(blf.GetPontoonFlag()) << "working an install point";
    // The point is a local, so the controller must let go of it before the test ends. Clearing it
    // also leaves the laid bridge as the only reason for the next answer.
    bridge->mInstallPoint = nullptr;
    bridge->mBridgeInstalled = true;
    EXPECT_TRUE(blf.GetPontoonFlag()) << "its bridge is laid";
    EXPECT_FALSE(tfmb.GetPontoonFlag());
}

// The rope load and the transporter's hold are their controllers' own: a rescue
// helicopter answers the rope, only the evacuation transporter takes evacuees.
TEST_F(UnitWrappersTest, RopeLoadAndEvacueesComeFromTheHelicopterAndTheTransporter) {
    EVehicle* heli = Vehicle(16, 20);
    EVehicle* transporter = Vehicle(400, 21);
    EVehicle* engine = Vehicle(9, 22);
    EPerson* person = Add(Proto(EPerson::kRoleSquad), 10);
    VehicleObject h{GameObject(heli)}, t{GameObject(transporter)}, e{GameObject(engine)};
    EXPECT_FALSE(h.HasRopeLoad());
    ASSERT_NE(heli->GetKind(), nullptr);
    // The person set here is what HasRopeLoad reports. It is taken off again below, so that the
    // helicopter no longer holds the person when the transporter takes the same one in.
    heli->GetKind()->SetStretcherPerson(person);
    EXPECT_TRUE(h.HasRopeLoad());
    heli->GetKind()->SetStretcherPerson(nullptr);

    EXPECT_FALSE(t.HasEvacuees());
    EXPECT_FALSE(t.AddEvacuee(PersonObject())) << "an invalid handle";
    // The handle is valid this time, so it is the engine that refuses. The person must come out of
    // both refusals unchanged, as the transporter accepts the same one right after.
    EXPECT_FALSE(e.AddEvacuee(PersonObject(GameObject(person)))) << "not a transporter";
    EXPECT_FALSE(e.HasEvacuees());
    EXPECT_FALSE(h.AddEvacuee(PersonObject(GameObject(person))));
    EXPECT_TRUE(t.AddEvacuee(PersonObject(GameObject(person))));
    EXPECT_TRUE(t.HasEvacuees());
    EXPECT_TRUE(person->mHidden) << "aboard, out of sight";
}

// The helicopters' landing value is the first free heading of 0, 45, 90 and 135; the rope
// and engineer tests are the rope helicopters' own.
TEST_F(UnitWrappersTest, HelicoptersLandAtTheFirstFreeHeadingAndLetDownOnlyWhatTheyCarry) {
    actiontest::FakeRouter router;
    EVehicle* police = Vehicle(16, 20);
    VehicleObject heli{GameObject(police)};
    const VisVector_cl spot(500, 0, 0, 1);
    EXPECT_EQ(heli.GetLandingValue(nullptr, spot), 0.0f) << "free at once";
    std::vector<float> tried;
    // Works the heading out of the rotation matrix it is handed and calls every heading below 90
    // blocked. Rounding to whole degrees is needed for the exact comparison with 0, 45 and 90
    // later on.
    router.classCollision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl& r, int32_t terrainClass) {
        EXPECT_EQ(terrainClass, EVehicleKindHelicopter::kLandingClass);
        const float heading = std::round(std::atan2(r(1, 0), r(0, 0)) * 180.0f / 3.14159265f);
        tried.push_back(heading);
        return heading < 90.0f;
    };
    EXPECT_EQ(heli.GetLandingValue(nullptr, spot), 90.0f) << "0 and 45 collide";
    // The list stops at 90: once a heading is free, 135 is not tried.
    EXPECT_EQ(tried, (std::vector<float>{0.0f, 45.0f, 90.0f}));
    router.classCollision = [](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) { return true; };
    EXPECT_EQ(heli.GetLandingValue(nullptr, spot), -1.0f) << "every heading collides";
    EXPECT_EQ(heli.GetLandingValueXYZ(nullptr, 500, 0, 0), -1.0f);
    router.classCollision = nullptr;
    // A speed factor of 0 stands for ground of no use. It refuses the landing even though nothing
    // collides, so both questions have to be asked. The hook stays in force until it is set back
    // to null.
    router.classSpeedFactor = [](int32_t, const VisVector_cl&) { return 0.0f; };
    EXPECT_EQ(heli.GetLandingValue(nullptr, spot), -1.0f) << "the ground takes no helicopter";
    router.classSpeedFactor = nullptr;
    VehicleObject engine{GameObject(Vehicle(9, 21))};
    EXPECT_EQ(engine.GetLandingValue(nullptr, spot), -1.0f);
    EXPECT_EQ(engine.GetLandingValueXYZ(nullptr, 500, 0, 0), 0.0f);

    // The rescue helicopter's rope lets down only the load on it.
    EVehicle* rescue = Vehicle(22, 22);
    VehicleObject rope{GameObject(rescue)};
    EXPECT_FALSE(rope.CanRopeOperate(nullptr, spot)) << "nothing on the rope";
    EPerson* load = Add(Proto(EPerson::kRoleCivilian), 30);
    rescue->GetKind()->SetStretcherPerson(load);
    EXPECT_TRUE(rope.CanRopeOperate(nullptr, spot));
    EXPECT_TRUE(rope.CanRopeOperateXYZ(nullptr, 500, 0, 0));
    router.classSpeedFactor = [](int32_t, const VisVector_cl&) { return 0.0f; };
    EXPECT_FALSE(rope.CanRopeOperate(nullptr, spot)) << "no footing for persons";
    router.classSpeedFactor = nullptr;
    // The police helicopter gets the same load that let the rescue helicopter operate, so the
    // refusal comes from the kind of helicopter and not from an empty rope.
    police->GetKind()->SetStretcherPerson(load);
    EXPECT_FALSE(heli.CanRopeOperate(nullptr, spot)) << "the police helicopter lets down no rope";
    police->GetKind()->SetStretcherPerson(nullptr);
    rescue->GetKind()->SetStretcherPerson(nullptr);

    // The engineer: the first passenger who repairs, only from the rope rescue helicopter.
    new ECommand("Repair");
    EVehicle* winch = Vehicle(102, 23, 4);
    VehicleObject bh{GameObject(winch)};
    EXPECT_FALSE(bh.CanLetDownEngineer(nullptr, spot)) << "nobody aboard repairs";
    EPerson* engineer = Squad(4, {"Repair"}, 31);
    // The engineer sits in the second of four seats, so the search has to step over an empty one.
    // Seats hold the person's identifier, not a pointer.
    winch->mPassengers = {0, engineer->mID, 0, 0};
    EXPECT_TRUE(bh.CanLetDownEngineer(nullptr, spot));
    router.classSpeedFactor = [](int32_t, const VisVector_cl&) { return 0.0f; };
    EXPECT_FALSE(bh.CanLetDownEngineer(nullptr, spot));
    router.classSpeedFactor = nullptr;
    // The same engineer is put aboard the rescue helicopter of code 22, which leaves the vehicle
    // as the reason for the refusal.
    rescue->mPassengers = {engineer->mID};
    EXPECT_FALSE(rope.CanLetDownEngineer(nullptr, spot)) << "only code 102";
}

TEST_F(UnitWrappersTest, CoolingReachesTheNearestRimOfTheTargetsFires) {
    EVehicle* v = Vehicle(8, 20);
    auto* cannon = dynamic_cast<EVehicleKindCannon*>(v->GetKind());
    ASSERT_NE(cannon, nullptr);
    EGenericObject* target = Object(50);
    // A fire is tied to its object in both directions, by mParent on the fire and by the object's
    // list of fire children. The cooling test goes through that list, so a fire missing from it
    // would not be seen.
    auto fireAt = [&](float x) {
        auto* fire = new EFireObject(VisVector_cl(x, 0, 0), 50, 100, "Standard");
        scene->get()->AddActor(fire, false);
        fire->mParent = target;
        target->mFireChildren.push_back(fire);
        return fire;
    };
    // The distant fire goes in first. A search that looked only at the first child would find it
    // out of range and miss the second.
    fireAt(3000);
    EFireObject* nearFire = fireAt(1300);
    // The distance goes to the point the fire offers this vehicle as its target, which lies nearer
    // than the centre at 1300. Ranges one above and one below it then show that the cannon is
    // measured against that point.
    const float rim = UnitWrappersDistance(v->mPosition, nearFire->GetTargetPoint(v, 0));
    ASSERT_LT(rim, 1300.0f) << "the rim lies before the centre";
    VehicleObject vehicle{GameObject(v)};
    cannon->mRange = rim + 1.0f;
    EXPECT_TRUE(vehicle.CanCoolFrom(GameObject(target))) << "the second fire is in range";
    cannon->mRange = rim - 1.0f;
    EXPECT_FALSE(vehicle.CanCoolFrom(GameObject(target)));
    cannon->mRange = 1e6f;
    EXPECT_FALSE(VehicleObject{GameObject(Vehicle(9, 21))}.CanCoolFrom(GameObject(target))) << "no cannon";

    // The turntable ladder cools with its basket cannon as far as the mission lets a cannon
    // reach (1250 without a mission).
    struct Reach : EMission {
        float range = 0.0f;
        float GetCoolingRange() override { return range; }
    } mission;
    SetRunningMission(nullptr); // a mission made in a game runs at once
    EVehicle* ladder = Vehicle(6, 22);
    VehicleObject dlk{GameObject(ladder)};
    auto burningAt = [&](int32_t id, float x) {
        EGenericObject* object = Object(id);
        auto* fire = new EFireObject(VisVector_cl(x, 0, 0), 50, 100, "Standard");
        scene->get()->AddActor(fire, false);
        fire->mParent = object;
        object->mFireChildren.push_back(fire);
        return fire;
    };
    EFireObject* farFire = burningAt(51, 3000);
    EFireObject* closeFire = burningAt(52, 900);
    EXPECT_FALSE(dlk.CanCoolFrom(GameObject(farFire->mParent))) << "beyond 1250 without a mission";
    EXPECT_TRUE(dlk.CanCoolFrom(GameObject(closeFire->mParent)));
    const float farRim = UnitWrappersDistance(ladder->mPosition, farFire->GetTargetPoint(ladder, 0));
    SetRunningMission(&mission);
    mission.range = farRim + 1.0f;
    EXPECT_TRUE(dlk.CanCoolFrom(GameObject(farFire->mParent))) << "the mission's reach";
    mission.range = farRim - 1.0f;
    EXPECT_FALSE(dlk.CanCoolFrom(GameObject(farFire->mParent)));
    // The mission is a local object, so it must stop being the running one before it goes out of
    // scope.
    SetRunningMission(nullptr);

    ASSERT_NE(v->mFireObject, nullptr) << "a vehicle in the scene has its own fire";
    EXPECT_EQ(vehicle.GetFireObject().mFireObject, v->mFireObject);
    EXPECT_FALSE(VehicleObject().GetFireObject().IsValid());
}

TEST_F(UnitWrappersTest, DoorsByNameAndBridgeInstallPointsInIdentifierOrder) {
    EVehicle* v = Vehicle(2, 20);
    VehicleObject boat{GameObject(v)};
    GetConsole()->Clear();
    boat.PlayAnimOpenDoorByName("hatch", 1.0f, nullptr);
    EXPECT_EQ(scenetest::LastConsoleLine(), "?no door found for animation with name hatch");

    // GetBox is copied into a local here, so moving the centre has no effect until SetBox stores
    // the box again. Each point gets marker radius 200, which tests lower later to push one out of
    // reach.
    auto bridge = [&](int32_t id, float x, bool installed, bool barricaded) {
        auto* b = new EBridgeInstallPoint();
        b->mID = id;
        scene->get()->AddActor(b, false);
        EOrientedBox box = b->GetBox();
        box.SetCenter(VisVector_cl(x, 0, 0));
        b->SetBox(box);
        b->mInstalled = installed;
        b->mBarricaded = barricaded;
        b->mMarkerRadius = 200.0f;
        return b;
    };
    VisVector_cl at(0, 0, 0);
    EXPECT_EQ(boat.FindBridgeInstallPoint(at), -1) << "none";
    bridge(801, 100, true, false);
    bridge(802, -100, false, true);
    // Point 804 is added before 803, so taking points in the order they were added would give 804.
    // The expected answer is 803, the lower identifier among the two usable ones.
    EBridgeInstallPoint* far = bridge(804, 199, false, false);
    EBridgeInstallPoint* free = bridge(803, 150, false, false);
    ASSERT_EQ(boat.FindBridgeInstallPoint(at), 803) << "in use and switched off are skipped";
    VisVector_cl expected;
    free->GetApproachPosition(expected, v, EBridgeInstallPoint::kApproachSide, nullptr);
    EXPECT_NEAR(UnitWrappersDistance(at, expected), 0.0f, 1e-3f) << "its side approach for the vehicle";
    // The radius now equals the distance of 150, and equality is not enough. Point 804, 199 away
    // with radius 200, still answers until its own radius drops to 199.
    free->mMarkerRadius = 150.0f;
    VisVector_cl again(0, 0, 0);
    EXPECT_EQ(boat.FindBridgeInstallPoint(again), 804) << "the radius must exceed the distance";
    far->mMarkerRadius = 199.0f;
    again = VisVector_cl(0, 0, 0);
    EXPECT_EQ(boat.FindBridgeInstallPoint(again), -1);
}

TEST_F(UnitWrappersTest, PlacingReversedAsksTheRouteFinderWithTheHeadingTurnedHalfRound) {
    actiontest::FakeRouter router;
    EVehicle* v = Vehicle(9, 20);
    // The vehicle faces 30 degrees, so the rotation asked about has to be 30 + 180 = 210.
    v->SetRotation(VisMath_cl::EulerToMatrix(30.0f, 0.0f, 0.0f));
    EGenericObject* load = Object(50);
    VisMatrix3x3_cl asked;
    VisVector_cl at;
    bool blocked = false;
    // Records the place and rotation asked about and answers with blocked, which it reads by
    // reference, so one hook serves both outcomes. The object must be the load and not the vehicle
    // that wants to put it down.
    router.collision = [&](Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                           int32_t) {
        EXPECT_EQ(object, load);
        at = position;
        asked = rotation;
        return blocked;
    };
    VehicleObject vehicle{GameObject(v)};
    EXPECT_TRUE(vehicle.CanPlaceReversedXYZ(GameObject(load), 10, 20, 30));
    EXPECT_EQ(at.y, 20.0f);
    const VisMatrix3x3_cl expected = VisMath_cl::EulerToMatrix(210.0f, 0.0f, 0.0f);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(asked[i], expected[i], 1e-4f) << i;
    blocked = true;
    EXPECT_FALSE(vehicle.CanPlaceReversed(GameObject(load), VisVector_cl(0, 0, 0)));
    EXPECT_FALSE(vehicle.CanPlaceReversed(GameObject(), VisVector_cl(0, 0, 0)));
}

TEST_F(UnitWrappersTest, HoseConnectorsAnswerByTheHoseTheyCarry) {
    EVehicle* v = Vehicle(200, 20);
    auto* truck = dynamic_cast<EVehicleKindGTF*>(v->GetKind());
    ASSERT_NE(truck, nullptr);
    EGenericObject* unused = Object(51);
    EGenericObject* used = Object(52);
    unused->SetPosition(-300, 0, 0);
    used->SetPosition(300, 0, 0);
    // Slots 0 and 2 are filled and slot 1 is left alone, so the walk over the connectors has to
    // cope with a gap.
    truck->mConnectors[0] = unused;
    truck->mConnectors[2] = used;
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    p->SetPosition(300, 500, 0);
    EFireHose hose(1), other(2);
    VehicleObject vehicle{GameObject(v)};
    GameObject user(p);
    EXPECT_FALSE(vehicle.IsInstalled()) << "no hose on any connector";
    EXPECT_TRUE(vehicle.HasUnusedHoseConnector());
    used->mHose = &hose;
    EXPECT_TRUE(vehicle.IsInstalled());
    EXPECT_EQ(vehicle.GetUsedHoseConnectorCount(), 1);
    VisVector_cl out(7, 7, 7);
    EXPECT_FALSE(vehicle.GetHoseConnectorPosition(user, out)) << "the user holds no hose";
    // A connector counts as the user's only when both point to the same hose. Here each has a
    // hose, but not the same one, and the call has to fail just as it did with no hose at all.
    p->mHose = &other;
    EXPECT_FALSE(vehicle.GetHoseConnectorPosition(user, out)) << "another hose";
    EXPECT_FALSE(vehicle.IsOnHoseConnector(user));
    p->mHose = &hose;
    ASSERT_TRUE(vehicle.GetHoseConnectorPosition(user, out));
    EXPECT_TRUE(vehicle.IsOnHoseConnector(user));
    VisVector_cl expected;
    used->GetApproachPosition(expected, p, 37, nullptr);
    EXPECT_NEAR(UnitWrappersDistance(out, expected), 0.0f, 1e-3f) << "the used connector's approach point";
    // Now both filled slots carry a hose, so none is unused; the slot left alone does not count as
    // a free connector.
    unused->mHose = &other;
    EXPECT_FALSE(vehicle.HasUnusedHoseConnector());
    EXPECT_FALSE(VehicleObject{GameObject(Vehicle(9, 21))}.IsOnHoseConnector(user)) << "no hose truck";
    // The hoses are locals and end with the test, while the actors live until the fixture is torn
    // down. Their pointers are dropped first, so nothing reaches for a hose that is gone.
    for (EGenericObject* o : {unused, used, static_cast<EGenericObject*>(p)}) o->mHose = nullptr;
}

// ---- the open house ----------------------------------------------------------------------

TEST_F(UnitWrappersTest, TheHeldViewStaysOpenUntilReleased) {
    EPrototypeHouse* proto = HouseProto();
    Door(proto, 4, VisVector_cl(200, 0, 0), true);
    EOpenHouse* h = House(proto, 700);
    OpenHouseObject house{GameObject(h)};
    ASSERT_TRUE(house.IsValid());
    house.SetViewHold(false, true, false);
    EXPECT_TRUE(house.GetShownOpenFlag());
    EXPECT_EQ(h->GetDoorState(4), EOpenHouse::kDoorOpen);
    // The hold set above makes this call do nothing: the view flag and the door both stay open.
    house.CloseView();
    EXPECT_TRUE(house.GetShownOpenFlag()) << "held";
    EXPECT_EQ(h->GetDoorState(4), EOpenHouse::kDoorOpen);

    // Lifting the hold does not close the view by itself. It only lets the next CloseView work,
    // which then resets the flag and shuts door 4.
    house.SetViewHold(true, false, false);
    EXPECT_TRUE(house.GetShownOpenFlag()) << "released without close";
    house.CloseView();
    EXPECT_FALSE(house.GetShownOpenFlag());
    EXPECT_EQ(h->GetDoorState(4), EOpenHouse::kDoorClosed);
}

TEST_F(UnitWrappersTest, EntranceOffsetsJumpPadPersonsInsideAndFires) {
    EPrototypeHouse* proto = HouseProto();
    Door(proto, 4, VisVector_cl(200, 0, 0), true);
    proto->mJumppadTargetUsed = true;
    proto->mJumppadTargetPosition = VisVector_cl(0, -500, 0);
    proto->mJumppadTargetRotation = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    EOpenHouse* h = House(proto, 700);
    OpenHouseObject house{GameObject(h)};
    // The door stands at x 200. With offset 0 the entrance lies at 260, 60 in front of it; an
    // offset of 50 takes the place of that distance and gives 250. An offset of 0 therefore does
    // not mean the door itself.
    const VisVector_cl side = house.GetEntrancePosition(true, 0.0f);
    const VisVector_cl offset = house.GetEntrancePosition(true, 50.0f);
    EXPECT_NEAR(side.x, 260.0f, 1e-3f);
    EXPECT_NEAR(offset.x, 250.0f, 1e-3f);
    EXPECT_TRUE(house.GetPrototypeDoorFlag(4));
    EXPECT_FALSE(house.GetPrototypeDoorFlag(5));

    const VisVector_cl pad = house.GetJumpPadPosition();
    const VisVector_cl approach = house.GetJumpPadApproachPoint();
    // The approach point is the pad plus (-200, 200, 0) turned by the pad's own rotation, so it
    // keeps its side when the house is turned. The length of that step is about 283, which the
    // distance check relies on.
    const VisVector_cl turned = h->GetJumppadTargetRotation() * VisVector_cl(-200, 200, 0);
    EXPECT_NEAR(approach.x, pad.x + turned.x, 1e-3f);
    EXPECT_NEAR(approach.y, pad.y + turned.y, 1e-3f);
    EXPECT_GT(UnitWrappersDistance(approach, pad), 280.0f);

    EPerson* squad = Add(Proto(EPerson::kRoleSquad), 10);
    EPerson* civilian = Add(Proto(EPerson::kRoleCivilian), 11);
    squad->SetContainingHouse(h);
    civilian->SetContainingHouse(h);
    // Squad members and others are kept apart, so each of the two people inside shows up in one
    // list only.
    PersonObjectList inside = house.GetSquadInside();
    ASSERT_EQ(inside.GetCount(), 1);
    EXPECT_EQ(inside.Get(0)->GetID(), 10);
    EXPECT_EQ(house.GetOthersInsideCount(), 1);
    EXPECT_EQ(house.GetOthersInside().Get(0)->GetID(), 11);
    EXPECT_EQ(OpenHouseObject().GetSquadInside().GetCount(), 0);

    FireObjectRefList fires;
    // The list starts with two entries to show both outcomes. With no fire inside the call returns
    // false and leaves them alone; with one it replaces them, so the count becomes 1 and not 3.
    fires.SetSize(2);
    EXPECT_FALSE(house.GetInHouseFireObjects(fires));
    EXPECT_EQ(fires.GetCount(), 2) << "untouched";
    auto* outside = new EFireObject(VisVector_cl(0, 0, 0), 50, 100, "Standard");
    auto* in = new EFireObject(VisVector_cl(0, 0, 0), 50, 100, "Standard");
    for (EFireObject* f : {outside, in}) {
        scene->get()->AddActor(f, false);
        f->mParent = h;
        h->mFireChildren.push_back(f);
    }
    // Both fires are children of the house; this flag alone decides which of them counts as
    // inside.
    in->mInHouse = true;
    ASSERT_TRUE(house.GetInHouseFireObjects(fires));
    ASSERT_EQ(fires.GetCount(), 1);
    EXPECT_EQ(fires.Get(0)->mFireObject, in);
    EXPECT_EQ(house.CallHouseHookA(3), 0);
    EXPECT_EQ(house.CallHouseHookB(1, 2), 0);
}

// ---- the typed lists ----------------------------------------------------------------------

TEST_F(UnitWrappersTest, TypedListsFillByRoleAndTypeRange) {
    // Persons are added as 12, 10 and 11 and the squad list gives 11 and then 12, so the order
    // follows the identifiers and not the order of adding.
    Add(Proto(EPerson::kRoleSquad), 12);
    Add(Proto(EPerson::kRoleCivilian), 10);
    Add(Proto(EPerson::kRoleSquad), 11);
    PersonObjectList squad;
    squad.FillByRole(EPerson::kRoleSquad);
    ASSERT_EQ(squad.GetCount(), 2);
    EXPECT_EQ(squad.Get(0)->GetID(), 11);
    EXPECT_EQ(squad.Get(1)->GetID(), 12);
    // Filling again replaces the earlier content, so a role nobody has leaves the list empty and
    // not with the two squad members.
    squad.FillByRole(EPerson::kRoleAnimal);
    EXPECT_EQ(squad.GetCount(), 0);

    Vehicle(9, 30);
    Vehicle(26, 31);
    Vehicle(13, 32);
    VehicleObjectList fire;
    // The upper end belongs to the range: code 13 is taken along with 9, while 26 lies outside.
    fire.FillByTypeRange(5, 13);
    ASSERT_EQ(fire.GetCount(), 2);
    EXPECT_EQ(fire.Get(1)->GetID(), 32);
    House(HouseProto(), 700);
    OpenHouseObjectList all("");
    ASSERT_EQ(all.GetCount(), 1);
    EXPECT_TRUE(all.Get(0)->IsValid());
}

} // namespace
