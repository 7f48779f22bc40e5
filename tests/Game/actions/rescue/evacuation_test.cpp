// Evacuating a person with the rope rescue helicopter's winch and unloading the
// evacuation transporter: the winch's course and its refusals, the person taken aboard
// (or not), the transporter's pace through its door, the gathering areas by service and
// the saved forms of both actions and of the two controllers.

#include "Game/actions/rescue/Evacuation.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "Game/vehicles/kinds/TransporterLoadingList.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the winch evacuation and the controllers behind it step by step, without a running game
// loop. Helpers build vehicles and persons as points at exact places, so expected heights and
// distances can be worked out by hand. A vehicle's type code decides which controller it gets. An
// action sets the targets and the controller moves the rope towards them, so both have to be
// updated in turn for a run to progress. Sound requests are gathered as text and compared as whole
// strings.
class EvacuationTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // With the test maker cleared, SetVehicleType gives a vehicle its real controller for the
        // type code, which the tests then cast to.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            // An entry is the operation and the file, with " loop" added for a looping sample. A
            // request without a file gets its handle instead, so stopping sample 7 reads
            // "StopSample 7".
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                             (r.loop ? " loop" : "") + (r.file.IsEmpty() ? std::to_string(r.handle) : ""));
        });
    }
    void TearDown() override {
        // The observer captured this fixture, so it is removed before the base takes the scene
        // down.
        ESoundPlayer::SetRequestObserver(nullptr);
        VehicleTest::TearDown();
    }
    // Writes the fields directly and makes the object a point: with radius 0 and the bounds
    // centred on the position, a person placed at x = 31 is exactly 31 away from a vehicle at 0.
    static void Place(EGenericObject* o, float x, float y, float z) {
        o->mPosition = VisVector_cl(x, y, z, 1);
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 0.0f;
    }
    // Without a prototype a fresh one is made. The type is set once the vehicle is in the scene,
    // and this is the step that brings the controller. The caller chooses the id, which must be
    // free in the scene.
    EVehicle* Vehicle(int type, int32_t id, EPrototypeVehicle* prototype = nullptr) {
        EVehicle* v =
            AddVehicle(prototype ? prototype : VProto(0), id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(type);
        Place(v, 0, 0, 0);
        return v;
    }
    // The rope rescue helicopter hovering 600 above the ground with one transport place.
    EVehicle* Helicopter(int32_t id = 5) {
        EVehicle* v = Vehicle(EActionEvacuatePerson::kHelicopterType, id);
        // A single place is enough for one rescue, and a count of 1 afterwards shows that the
        // person took it.
        v->SetTransportCapacity(1, true);
        Place(v, 0, 0, 600);
        return v;
    }
    // Defaults to a healthy civilian at the origin, right below a helicopter made by the helper
    // above. The life state is written last, after the person has been added and placed.
    EPerson* Person(int32_t id, int32_t role = EPerson::kRoleCivilian, int32_t life = EPerson::kHealthy,
                    float x = 0.0f) {
        EPerson* p = Add(Proto(role, {}, {"sitdown", "idle"}), id);
        Place(p, x, 0, 0);
        p->mLifeState = life;
        return p;
    }
    // Runs the helicopter's list and its controller step by step until the list is done.
    int Steps(EVehicle* heli, int limit = 2000) {
        int steps = 0;
        while (heli->mActions->GetFirst() && steps < limit) {
            heli->mActions->Update();
            heli->GetKind()->Update();
            ++steps;
        }
        return steps;
    }
    // Compares whole strings, so the " loop" suffix must be part of the text asked for.
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (const std::string& s : sounds) n += s == text ? 1 : 0;
        return n;
    }

    std::vector<std::string> sounds;
    // Seconds that one update stands for; a count of updates times this gives the simulated time.
    const float step = EAction::GetTickLength();
};

constexpr const char* kWinchPlay = "PlaySample3dLocal mod:Audio/FX/Vehicles/winch01.wav loop";

// Code 102 must pass both the helicopter and the BH cast, since the BH controller is a helicopter
// controller with more to it. Code 24 is the counter-check that an ordinary vehicle gets neither
// of them, nor the transporter's.
TEST_F(EvacuationTest, TheControllersFollowTheirTypeCodes) {
    struct Row {
        int code;
        bool helicopter, bh, transporter;
    } rows[] = {{16, true, false, false}, {22, true, false, false},  {29, true, false, false},
                {102, true, true, false}, {400, false, false, true}, {24, false, false, false}};
    int32_t id = 10;
    for (const Row& row : rows) {
        EVehicle* v = Vehicle(row.code, id++);
        EXPECT_EQ(dynamic_cast<EVehicleKindHelicopter*>(v->GetKind()) != nullptr, row.helicopter) << row.code;
        EXPECT_EQ(dynamic_cast<EVehicleKindBH*>(v->GetKind()) != nullptr, row.bh) << row.code;
        EXPECT_EQ(dynamic_cast<EVehicleKindTransEvac*>(v->GetKind()) != nullptr, row.transporter) << row.code;
        EXPECT_EQ(v->GetKind()->IsHelicopterKind(), row.helicopter) << row.code;
    }
}

// The whole course in one run: orders are locked, the person waits, hangs on the rope, is taken
// aboard, and the orders come back.
TEST_F(EvacuationTest, AHealthyPersonIsWinchedUpAndTakenAboard) {
    EVehicle* heli = Helicopter();
    // Starting as a drowning person makes the change of role to civilian visible at the end.
    EPerson* person = Person(20, EPerson::kRoleDrowning);
    auto* kind = dynamic_cast<EVehicleKindBH*>(heli->GetKind());
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(heli->PushActionEvacuatePerson(kPushAppend, person), nullptr);
    // The first step is done by hand, because the locked orders and the waiting person have to be
    // checked while the evacuation is still under way. The counter below therefore starts at 1.
    heli->mActions->Update();
    heli->GetKind()->Update();
    EXPECT_FALSE(heli->AreCommandsEnabled()) << "no orders while the winch works";
    EXPECT_TRUE(person->IsCurrentAction("EActionWait")) << "the person waits for the rope";
    bool hung = false;
    int steps = 1;
    while (heli->mActions->GetFirst() && steps < 2000) {
        heli->mActions->Update();
        heli->GetKind()->Update();
        // Hanging is a passing state: the value 1 is replaced by 2 once the person is aboard, so
        // it has to be caught during the loop.
        hung = hung || person->mEvacuationState == 1;
        ++steps;
    }
    EXPECT_TRUE(hung);
    EXPECT_EQ(heli->GetTransportCount(), 1);
    EXPECT_EQ(person->mEvacuationState, 2);
    EXPECT_EQ(person->GetRoleType(), EPerson::kRoleCivilian) << "a drowning person arrives as a civilian";
    EXPECT_EQ(person->mSpecialMoveCounter, 0);
    EXPECT_TRUE(heli->AreCommandsEnabled());
    EXPECT_FALSE(kind->mSecondRopeActive) << "the rope is taken in";
    EXPECT_EQ(kind->mFirstHangingId, -1);
    // Door 2 s, rope down from 675 to within 40 of 140 and up again at 200 a second, door 2 s.
    const float seconds = float(steps) * step;
    // The full way is 675 - 140 = 535, but the rope counts as arrived 40 earlier, after 495. The
    // shortest run is thus 2 + 2.475 + 2 = 6.475 s, with the way up left out. The upper bound is 2
    // + 5.35 + 2 = 9.35 s for both full ways, plus one second of slack.
    EXPECT_GT(seconds, 2.0f + 495.0f / 200.0f + 2.0f);
    EXPECT_LT(seconds, 2.0f + 2.0f * 535.0f / 200.0f + 2.0f + 1.0f);
    EXPECT_EQ(Count(kWinchPlay), 2u) << "down, then up with the person";
}

// The injury does not refuse the evacuation at its start. The winch runs its course down and up,
// and the action ends as finished, unlike the refusals that clear the list.
TEST_F(EvacuationTest, AnInjuredPersonIsNotTakenAndTheRopeComesUpEmpty) {
    EVehicle* heli = Helicopter();
    EPerson* person = Person(20, EPerson::kRoleCivilian, EPerson::kInjured);
    EAction* action = heli->PushActionEvacuatePerson(kPushAppend, person);
    ASSERT_NE(action, nullptr);
    int32_t last = kActionContinue;
    for (int i = 0; i < 2000 && heli->mActions->GetFirst(); ++i) {
        // The action is stepped directly and not through its list, so that its result can be read.
        // The list would use up the result and drop the finished action.
        last = action->Update();
        heli->GetKind()->Update();
        if (last != kActionContinue) break;
    }
    EXPECT_EQ(last, kActionFinished);
    EXPECT_EQ(heli->GetTransportCount(), 0);
    EXPECT_EQ(person->mEvacuationState, 0);
    EXPECT_EQ(Count(kWinchPlay), 2u) << "down and up, empty";
    EXPECT_TRUE(heli->AreCommandsEnabled());
}

// Each row breaks one condition and keeps the others intact. Init accepts all four; the refusal
// comes from the first update, which clears the list and leaves the helicopter open to orders.
TEST_F(EvacuationTest, TheEvacuationIsRefusedAtItsStart) {
    struct Row {
        const char* what;
        int type;
        float x;
        bool carrying, inHouse;
    } rows[] = {
        {"not the rope rescue helicopter", 22, 0.0f, false, false},
        {"more than 30 away", 102, 31.0f, false, false},
        {"a person already aboard", 102, 0.0f, true, false},
        {"a person inside an open house", 102, 0.0f, false, true},
    };
    auto* house = new EOpenHouse();
    // The house needs an id and a place in the scene, because a person refers to the house by id.
    house->mID = 60;
    scene->get()->AddActor(house, false);
    int32_t id = 10;
    for (const Row& row : rows) {
        EVehicle* heli = Vehicle(row.type, id++);
        // Two places, so that in the row with a person aboard one is still free. The refusal then
        // comes from the passenger and not from a full helicopter.
        heli->SetTransportCapacity(2, true);
        Place(heli, 0, 0, 600);
        EPerson* person = Person(id++, EPerson::kRoleCivilian, EPerson::kHealthy, row.x);
        if (row.carrying) heli->AddTransport(Person(id++));
        if (row.inHouse) person->mContainingHouseLink = house->mID;
        EActionEvacuatePerson evacuate;
        ASSERT_TRUE(evacuate.Init(heli, person)) << row.what;
        // In the distance row the person stands at x = 31 with the helicopter above 0, one unit
        // past the limit of 30. Its height of 600 does not count, or the person right below it in
        // the successful run would be too far away as well.
        EXPECT_EQ(evacuate.Update(), kActionClearList) << row.what;
        EXPECT_TRUE(heli->AreCommandsEnabled()) << row.what;
    }
    EActionEvacuatePerson none;
    // A missing person is the one case here that Init itself turns down.
    EXPECT_FALSE(none.Init(Helicopter(90), nullptr));
    EVehicle* heli = Helicopter(91);
    EActionEvacuatePerson gone;
    ASSERT_TRUE(gone.Init(heli, Person(92)));
    // No person has the id 93. The action keeps an id and looks the person up when it updates, so
    // a person who has left the scene is noticed there.
    gone.mPersonId = 93;
    EXPECT_EQ(gone.Update(), kActionClearList) << "the person is not in the scene";
}

TEST_F(EvacuationTest, AnAbortGivesTheHelicopterItsOrdersBackAndSilencesTheWinch) {
    EVehicle* heli = Helicopter();
    EPerson* person = Person(20);
    EActionEvacuatePerson evacuate;
    ASSERT_TRUE(evacuate.Init(heli, person));
    evacuate.Update();
    ASSERT_FALSE(heli->AreCommandsEnabled());
    // A made-up handle stands for a playing winch. The sounds so far are dropped, so that the one
    // stop request counted below can come only from the abort.
    evacuate.mWinchSound = 7;
    sounds.clear();
    evacuate.Abort(true);
    EXPECT_TRUE(heli->AreCommandsEnabled());
    EXPECT_EQ(evacuate.mWinchSound, 0);
    EXPECT_EQ(Count("StopSample 7"), 1u);
}

// The stored form grew between archive versions 273 and 274, so the same bytes are read once cut
// to the shorter length and once in full.
TEST_F(EvacuationTest, TheEvacuationSavedFormFollowsTheArchiveVersion) {
    EVehicle* heli = Helicopter();
    EPerson* person = Person(20);
    EActionEvacuatePerson evacuate;
    ASSERT_TRUE(evacuate.Init(heli, person));
    evacuate.mState = EActionEvacuatePerson::kRopeUp;
    evacuate.mTimer = 1.25f;
    evacuate.mWinchSound = 9;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(evacuate.SerializeTo(out)); });
    // The last 24 bytes fall into 12 bytes, a reserved value of -1 at offset 12, and 8 bytes that
    // version 273 does without and version 274 reads. The older form therefore ends at base + 16.
    const size_t base = bytes.size() - 24u;
    int32_t reserved = 0;
    std::memcpy(&reserved, &bytes[base + 12], 4);
    EXPECT_EQ(reserved, -1);
    struct Row {
        int version;
        size_t length;
        bool winch;
    } rows[] = {{273, base + 16, false}, {274, bytes.size(), true}};
    for (const Row& row : rows) {
        sounds.clear();
        // For version 273 the extra 8 bytes are really taken away, so a reader that still asked
        // for them would run out of data and fail.
        const std::vector<uint8_t> stored(bytes.begin(), bytes.begin() + long(row.length));
        EActionEvacuatePerson loaded;
        ASSERT_TRUE(worldtest::ReadStored(stored, [&](EArchive& in) {
            in.SetVersion(row.version);
            return loaded.SerializeFrom(in);
        })) << row.version;
        EXPECT_EQ(loaded.mPersonId, person->mID);
        EXPECT_EQ(loaded.mState, EActionEvacuatePerson::kRopeUp);
        EXPECT_FLOAT_EQ(loaded.mTimer, 1.25f);
        // The loaded action was never given an owner through Init, so this pointer must have been
        // found again from the stored data.
        EXPECT_EQ(loaded.mOwner, heli);
        // A winch that was running when saved is started again on loading, but only where the
        // version stores it.
        EXPECT_EQ(Count(kWinchPlay), row.winch ? 1u : 0u) << row.version;
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionEvacuatePerson reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) {
            // Version 300 is set because the shorter length would be a complete form for version
            // 273, and the cut at that point must fail here.
            in.SetVersion(300);
            return reader.SerializeFrom(in);
        })) << cut;
    }
}

// Checks the rope controller's arithmetic alone, with lengths and ends set by hand. The helicopter
// hovers at 600 throughout.
TEST_F(EvacuationTest, TheWinchRopeFollowsItsTargetOnlyWhileARopeActionRuns) {
    EVehicle* heli = Helicopter();
    auto* kind = dynamic_cast<EVehicleKindBH*>(heli->GetKind());
    ASSERT_NE(kind, nullptr);
    // The target height is 40 + 100 = 140. The call sets the target and nothing moves yet, since
    // the rope changes its length in Update.
    kind->LowerSecondRopeTo(0, 0, 40, 1, nullptr);
    EXPECT_FLOAT_EQ(kind->mSecondRopeTarget.z, 140.0f) << "100 above the given point";
    kind->Update();
    EXPECT_FLOAT_EQ(kind->mSecondRopeLength, 0.0f) << "no rope action runs";
    // 600 + 35 + 40 = 675 is the upper end of the rope; with a length of 0 the lower end is there
    // too.
    EXPECT_FLOAT_EQ(kind->mSecondRopeBottom.z, 675.0f) << "hook 35 and 40 above the helicopter";
    EPerson* person = Person(20);
    // Pushing the evacuation is enough to let the rope run: the list itself is not updated, so the
    // target set above stays in force.
    ASSERT_NE(heli->PushActionEvacuatePerson(kPushAppend, person), nullptr);
    kind->Update();
    // One update lets out 200 units a second times the length of a tick.
    EXPECT_NEAR(kind->mSecondRopeLength, 200.0f * step, 1e-4f);
    EXPECT_FALSE(kind->IsSecondRopeAtTarget());
    // A length of 520 puts the end at 675 - 520 = 155, which is 15 above the target and inside the
    // stopping distance of 20. Two updates let the end settle before the length is compared.
    kind->mSecondRopeLength = 520.0f;
    kind->Update();
    kind->Update();
    const float held = kind->mSecondRopeLength;
    kind->Update();
    EXPECT_FLOAT_EQ(kind->mSecondRopeLength, held) << "within 20 of the target it stops";
    EXPECT_TRUE(kind->IsSecondRopeAtTarget());
    // Exactly 40 away does not count as arrived.
    kind->mSecondRopeBottom.z = kind->mSecondRopeTarget.z + 40.0f;
    // The end is set to 140 + 40 = 180. The comparison is strict, so only a distance below 40
    // counts as arrived.
    EXPECT_FALSE(kind->IsSecondRopeAtTarget());
    kind->RaiseSecondRope(person, nullptr);
    // Hauling in aims at 600 + 100 = 700, which is 25 above the hook at 675.
    EXPECT_FLOAT_EQ(kind->mSecondRopeTarget.z, 700.0f);
    EXPECT_EQ(kind->GetHangingPerson(0), person);
    kind->Update();
    // The person is moved by the controller's update along with the rope, 115 below its end, so
    // both heights are read after the same update.
    EXPECT_FLOAT_EQ(person->mPosition.z, kind->mSecondRopeBottom.z - 115.0f)
        << "the person hangs below the end";
    kind->HideSecondRope();
    EXPECT_FALSE(kind->mSecondRopeActive);
}

// Stores a controller with differing values in its fields, so that two swapped ones would show
// after loading.
TEST_F(EvacuationTest, TheHelicopterSavedFormsRoundTripAndRefuseShorterOnes) {
    EVehicle* heli = Helicopter();
    auto* kind = dynamic_cast<EVehicleKindBH*>(heli->GetKind());
    EPerson* person = Person(20);
    kind->mStretcherPersonId = 33;
    kind->mRopeLength = 120.0f;
    kind->mRopeActive = true;
    kind->mRopeTarget = VisVector_cl(1, 2, 3);
    // Sets two stored things at once: the target at 6 + 100 = 106 and the person as the first one
    // hanging.
    kind->LowerSecondRopeTo(4, 5, 6, 1, person);
    kind->mSecondRopeLength = 80.0f;
    kind->mLiftArmOffset = VisVector_cl(7, 8, 9);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(kind->SerializeTo(out)); });
    // The new controller is built on the same helicopter with the same code; its state comes from
    // the bytes alone.
    EVehicleKindBH loaded(heli, 102);
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mStretcherPersonId, 33);
    EXPECT_TRUE(loaded.HasRopeLoad());
    EXPECT_FLOAT_EQ(loaded.mRopeLength, 120.0f);
    EXPECT_TRUE(loaded.mRopeActive);
    EXPECT_FLOAT_EQ(loaded.mRopeTarget.z, 3.0f);
    EXPECT_TRUE(loaded.mSecondRopeActive);
    EXPECT_FLOAT_EQ(loaded.mSecondRopeTarget.z, 106.0f);
    EXPECT_FLOAT_EQ(loaded.mSecondRopeLength, 80.0f);
    EXPECT_EQ(loaded.mFirstHangingId, person->mID);
    EXPECT_FLOAT_EQ(loaded.mLiftArmOffset.y, 8.0f);
    // The id 77 belongs to nobody. Hanging persons are stored by id, and OnLoaded drops an id that
    // the scene cannot resolve while it keeps the known one.
    loaded.mSecondHangingId = 77;
    loaded.OnLoaded();
    EXPECT_EQ(loaded.mFirstHangingId, person->mID);
    EXPECT_EQ(loaded.mSecondHangingId, -1) << "a person the scene does not know hangs no more";
    // Tries every shorter length, from no bytes at all to one byte short, with a fresh reader each
    // time.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EVehicleKindBH reader(heli, 102);
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
    }
    EVehicleKindHelicopter plain(heli, 22);
    const std::vector<uint8_t> plainBytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(plain.SerializeTo(out)); });
    // The sum is 107 bytes. Spelling out the parts pins the size of the plain helicopter's form,
    // so an added or dropped field breaks this line.
    EXPECT_EQ(plainBytes.size(), 4u + 1u + 4u + 4u + 1u + 16u + 12u + 4u + 48u + 1u + 12u);
}

// Runs for the plain helicopter and for the one with the second rope, as both can carry a person
// on the stretcher.
TEST_F(EvacuationTest, TheStretcherPersonFallsWithAHelicopterThatIsDestroyed) {
    for (int code : {22, 102}) {
        // The id follows from the code, 32 and 112, and the patients get 322 and 402, so the two
        // rounds share one scene without a clash.
        EVehicle* heli = Vehicle(code, 10 + code);
        heli->SetTransportCapacity(1, true);
        Place(heli, 40, 50, 600);
        heli->mHeightOffset = 30.0f;
        auto* kind = dynamic_cast<EVehicleKindHelicopter*>(heli->GetKind());
        EPerson* patient = Person(300 + code, EPerson::kRoleCivilian, EPerson::kInjured);
        // The patient is both a transported person and the one on the stretcher. The destruction
        // has to undo both: the transport count and the rope load are checked separately.
        heli->AddTransport(patient);
        kind->SetStretcherPerson(patient);
        ASSERT_TRUE(kind->HasRopeLoad());
        // Called through the helicopter base for both codes; the BH controller also has to let go
        // of its hanging person, which the last line of the loop checks.
        kind->RaiseSecondRope(patient, nullptr);
        kind->OnDestroyed();
        EXPECT_FLOAT_EQ(patient->mLife, EPerson::kDeadLife) << code;
        EXPECT_EQ(heli->GetTransportCount(), 0) << code;
        EXPECT_FALSE(patient->mHidden) << code;
        // The patient ends up at the helicopter's own x of 40 and visible again, not at the place
        // where he was made.
        EXPECT_FLOAT_EQ(patient->mPosition.x, 40.0f) << code;
        EXPECT_FALSE(kind->HasRopeLoad()) << code;
        EXPECT_EQ(heli->mPlacementMode, 5) << code;
        if (auto* bh = dynamic_cast<EVehicleKindBH*>(kind)) EXPECT_EQ(bh->GetHangingPerson(0), nullptr);
    }
}

// ---- the evacuation transporter ---------------------------------------------------------------

class TransEvacTest : public EvacuationTest {
protected:
    // The transporter with a "dummydoor" child; or without one.
    EVehicle* Transporter(bool door = true) {
        EPrototypeVehicle* p = VProto(0);
        // The controller finds the door through a child prototype named "dummydoor". The child is
        // added before the vehicle is made from the prototype, so the controller can already see
        // it.
        if (door) {
            EPrototypeChild* child = p->AddChild(doorPrototype.get());
            child->mName = u"dummydoor";
        }
        // The id is fixed at 5, so a scene can hold one transporter from this helper; tests that
        // need more call Vehicle with other ids.
        EVehicle* v = Vehicle(EVehicleKindTransEvac::kTypeCode, 5, p);
        return v;
    }
    // Null for a vehicle of another kind, so the cast also checks the type code.
    EVehicleKindTransEvac* Hold(EVehicle* v) { return dynamic_cast<EVehicleKindTransEvac*>(v->GetKind()); }
    EVehicle* Cargo(int type, int32_t id) { return Vehicle(type, id); }
    // Gives the person a squad role object first and then its squad type, on which the choice of
    // gathering area depends.
    EPerson* Crew(int32_t id, int32_t squadType) {
        EPerson* p = Person(id, EPerson::kRoleSquad);
        p->SetRole(EPerson::kRoleSquad, false);
        if (auto* squad = dynamic_cast<PersonRoleSquad*>(p->GetRole())) squad->mSquadType = squadType;
        return p;
    }
    // The box has no extent: minimum and maximum are the same point. A unit sent to the area must
    // stand exactly at x, which lets the tests compare positions directly.
    void Area(const char16_t* name, float x) {
        EVirtualObject* area = scene->get()->CreateVirtualObject();
        area->SetName(BLWString(name));
        area->mBoxMin = VisVector_cl(x, 0, 0);
        area->mBoxMax = VisVector_cl(x, 0, 0);
    }
    // Counts objects in the scene made from the door prototype and does not look at their hidden
    // flag. A door that was merely hidden still counts; one that was removed does not.
    size_t DoorObjects() const {
        size_t n = 0;
        for (auto* node = scene->get()->mGameObjects.First(); node;
             node = scene->get()->mGameObjects.Next(node)) {
            auto* o = dynamic_cast<EGenericObject*>(node->GetValue());
            n += o && o->mPrototype == doorPrototype.get() ? 1 : 0;
        }
        return n;
    }

    // As a member it outlives TearDown, so the objects made from it can be cleared away before it
    // goes.
    std::unique_ptr<EPrototype> doorPrototype = objecttest::ObjectTest::MakePrototype();
    actiontest::FakeRouter router;
};

// Fills the hold to its limits of 8 vehicles and 12 persons, then checks the refusals and the
// reuse of a place that became free.
TEST_F(TransEvacTest, TheHoldTakesEightVehiclesAndTwelvePersons) {
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetDoorPrototype(), doorPrototype.get());
    EXPECT_FALSE(hold->HasEvacuees());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(hold->AddVehicle(Cargo(24, 100 + i))) << i;
    EVehicle* ninth = Cargo(24, 108);
    EXPECT_FALSE(hold->AddVehicle(ninth)) << "a ninth vehicle is refused";
    // A refused vehicle stays as it was; one that was accepted is hidden.
    EXPECT_FALSE(ninth->mHidden);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(hold->AddEvacuee(Person(200 + i))) << i;
    // AddPerson counts against the same twelve places that AddEvacuee has just filled.
    EXPECT_FALSE(hold->AddPerson(Person(212))) << "a thirteenth person is refused";
    EXPECT_FALSE(hold->AddVehicle(nullptr));
    EXPECT_TRUE(hold->HasEvacuees());
    EXPECT_EQ(hold->GetVehicleCount(), 8);
    EXPECT_EQ(hold->GetPersonCount(), 12);
    EXPECT_TRUE(hold->GetVehicle(0)->mHidden);
    // An index just past the last place, like a negative one, gives null.
    EXPECT_EQ(hold->GetVehicle(8), nullptr);
    EXPECT_EQ(hold->GetPerson(12), nullptr);
    EXPECT_EQ(hold->GetVehicle(-1), nullptr);
    EXPECT_FALSE(hold->RemoveVehicle(ninth)) << "not in the hold";
    EXPECT_EQ(hold->GetVehicleCount(), 8);
    EXPECT_TRUE(hold->RemoveVehicle(hold->GetVehicle(3)));
    // Removing leaves a gap and does not move the others up. The next vehicle to be added fills
    // the gap, so a place number stays valid for the units that remain.
    EXPECT_EQ(hold->GetVehicle(3), nullptr);
    EXPECT_TRUE(hold->AddVehicle(ninth));
    EXPECT_EQ(hold->GetVehicle(3), ninth) << "the first free place";
}

TEST_F(TransEvacTest, TheHoldSavedFormRoundTripsAndRefusesShorterOnes) {
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    EVehicle* car = Cargo(24, 100);
    EPerson* medic = Person(200);
    hold->AddVehicle(car);
    hold->AddPerson(Person(201));
    hold->AddPerson(medic);
    // Person 201 took place 0 and leaves it empty, while the medic stays in place 1. The saved
    // form must keep the gap, as the check for null at place 0 shows after loading.
    hold->RemovePerson(Actor::AsPerson(scene->get()->FindPerson(201)));
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(hold->SerializeTo(out)); });
    // Eight vehicle places and twelve person places at 4 bytes each make 80, so empty places are
    // stored as well.
    ASSERT_EQ(bytes.size(), 80u);
    EVehicleKindTransEvac loaded(t, 400);
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    // Reading brings back ids. OnLoaded turns them into the vehicles and persons of the scene, so
    // it must come before the units are asked for.
    loaded.OnLoaded();
    EXPECT_EQ(loaded.GetVehicle(0), car);
    EXPECT_EQ(loaded.GetPerson(0), nullptr);
    EXPECT_EQ(loaded.GetPerson(1), medic);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EVehicleKindTransEvac reader(t, 400);
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
        // A failed read must leave the hold empty, even if the cut comes after several complete
        // ids.
        EXPECT_EQ(reader.GetVehicleCount(), 0) << "nothing half read";
    }
    std::vector<uint8_t> unknown = bytes;
    // The first byte is the low one of the first vehicle's id, so 100 becomes 99, an id that
    // nobody in the scene has.
    unknown[0] = 99; // a vehicle the scene does not know
    EVehicleKindTransEvac reader(t, 400);
    ASSERT_TRUE(worldtest::ReadStored(unknown, [&](EArchive& in) { return reader.SerializeFrom(in); }));
    reader.OnLoaded();
    EXPECT_EQ(reader.mVehicleIds[0], -1);
}

// Follows a complete unloading and notes the time of each change. Vehicles leave before persons,
// one at a time.
TEST_F(TransEvacTest, TwoVehiclesAndAPersonLeaveThroughTheDoorAtTheirPace) {
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    EVehicle* first = Cargo(8, 100);
    EVehicle* second = Cargo(24, 101);
    EPerson* medic = Crew(200, 3);
    hold->AddVehicle(first);
    hold->AddVehicle(second);
    hold->AddPerson(medic);
    Area(u"area_vehicle_tec", 3000.0f);
    EActionUnloadTransEvac unload;
    ASSERT_TRUE(unload.Init(t));
    // Seconds at which each change is first seen.
    float doorPlaced = -1, firstOut = -1, secondOut = -1, personOut = -1, closing = -1, end = -1;
    for (int i = 0; i < 2000; ++i) {
        const float now = float(i) * step;
        const int32_t result = unload.Update();
        // A time of -1 means not seen yet, so each variable is set once, at the first update that
        // shows its change. A change that never comes leaves -1 and fails the checks below.
        if (doorPlaced < 0 && DoorObjects() == 1) doorPlaced = now;
        if (firstOut < 0 && !first->mHidden) firstOut = now;
        if (secondOut < 0 && !second->mHidden) secondOut = now;
        if (personOut < 0 && !medic->mHidden) personOut = now;
        if (closing < 0 && unload.mState == EActionUnloadTransEvac::kDoorClosing) closing = now;
        if (result != kActionContinue) {
            EXPECT_EQ(result, kActionFinished);
            end = now;
            break;
        }
    }
    // Taken together the times are: door and first vehicle at 2.5 s, second vehicle at 4.5, person
    // at 6.5, closing at 10.5 and the end at 12.3. Three ticks of tolerance allow for steps that
    // begin one update later than the timer ran out.
    EXPECT_NEAR(doorPlaced, 2.5f, 3 * step);
    EXPECT_NEAR(firstOut, 2.5f, 3 * step) << "the first vehicle follows the door at once";
    EXPECT_NEAR(secondOut - firstOut, 2.0f, 3 * step);
    EXPECT_NEAR(personOut - secondOut, 2.0f, 3 * step);
    EXPECT_NEAR(closing - personOut, 4.0f, 3 * step);
    EXPECT_NEAR(end - closing, 1.8f, 3 * step);
    EXPECT_EQ(hold->GetVehicleCount() + hold->GetPersonCount(), 0);
    EXPECT_EQ(DoorObjects(), 1u) << "hidden, not removed";
}

// With six units aboard, one of them a helicopter, the first update places units straight away,
// while the door is still about to open.
TEST_F(TransEvacTest, AHelicopterAboardEmptiesTheHoldAtOnce) {
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    hold->AddVehicle(Cargo(24, 100));
    hold->AddVehicle(Cargo(102, 101));
    for (int i = 0; i < 4; ++i) hold->AddPerson(Person(200 + i));
    EActionUnloadTransEvac unload;
    ASSERT_TRUE(unload.Init(t));
    EXPECT_EQ(unload.Update(), kActionContinue);
    EXPECT_EQ(hold->GetVehicleCount(), 0) << "the helicopter keeps the loop going";
    // There are 2 vehicles and 4 persons. After both vehicles are out 4 items remain, which is
    // more than 3, so one person follows; at 3 it stops and the rest wait for the door.
    EXPECT_EQ(hold->GetPersonCount(), 3) << "persons out while more than 3 items remain";
    EXPECT_EQ(unload.mState, EActionUnloadTransEvac::kDoorOpening);
}

TEST_F(TransEvacTest, AnAmbulancePlacedAtOnceGoesToTheAmbulanceArea) {
    // The same type code 24 has two answers, depending on the state that asks: the ambulance area
    // when placed at once, the technical area when driving out through the door.
    EXPECT_EQ(EActionUnloadTransEvac::VehicleArea(24, EActionUnloadTransEvac::kPlaceAtOnce),
              EActionUnloadTransEvac::kAreaVehicleAmb);
    EXPECT_EQ(EActionUnloadTransEvac::VehicleArea(24, EActionUnloadTransEvac::kVehiclesOut),
              EActionUnloadTransEvac::kAreaVehicleTec);
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    EVehicle* ambulance = Cargo(24, 100);
    EVehicle* police = Cargo(14, 101);
    hold->AddVehicle(ambulance);
    hold->AddVehicle(police);
    // Three persons bring the load to 5 items, over the limit of 3, so placing at once begins.
    // When the two vehicles are out exactly 3 are left, and nobody else is taken.
    for (int i = 0; i < 3; ++i) hold->AddPerson(Person(200 + i));
    Area(u"AREA_VEHICLE_AMB", 1000.0f);
    Area(u"area_vehicle_pol", 2000.0f);
    EActionUnloadTransEvac unload;
    ASSERT_TRUE(unload.Init(t));
    unload.Update();
    EXPECT_FALSE(ambulance->mHidden);
    EXPECT_FLOAT_EQ(ambulance->mPosition.x, 1000.0f) << "the area's name is found regardless of case";
    EXPECT_FLOAT_EQ(police->mPosition.x, 2000.0f);
    EXPECT_EQ(hold->GetPersonCount(), 3);
}

TEST_F(TransEvacTest, AnAreaByServiceForEveryKindOfUnit) {
    struct Row {
        int type;
        int area;
    } vehicles[] = {
        {1, EActionUnloadTransEvac::kAreaVehicleTec},   {102, EActionUnloadTransEvac::kAreaVehicleTec},
        {5, EActionUnloadTransEvac::kAreaVehicleFir},   {30, EActionUnloadTransEvac::kAreaVehicleFir},
        {203, EActionUnloadTransEvac::kAreaVehicleFir}, {18, EActionUnloadTransEvac::kAreaVehiclePol},
        {300, EActionUnloadTransEvac::kAreaVehiclePol}, {19, EActionUnloadTransEvac::kNoArea},
        {400, EActionUnloadTransEvac::kNoArea}};
    // All rows ask for the placing-at-once state. Types 19 and 400 stand for vehicles without an
    // area of their own, which is answered with kNoArea.
    for (const Row& row : vehicles)
        EXPECT_EQ(EActionUnloadTransEvac::VehicleArea(row.type, EActionUnloadTransEvac::kPlaceAtOnce),
                  row.area)
            << row.type;
    // The same row type is used again, its first number now being a squad type. Types 1 and 5
    // share the fire brigade's area.
    Row persons[] = {{1, EActionUnloadTransEvac::kAreaPersonFir},
                     {5, EActionUnloadTransEvac::kAreaPersonFir},
                     {2, EActionUnloadTransEvac::kAreaPersonPol},
                     {3, EActionUnloadTransEvac::kAreaPersonAmb},
                     {4, EActionUnloadTransEvac::kAreaPersonTec}};
    int32_t id = 200;
    for (const Row& row : persons)
        EXPECT_EQ(EActionUnloadTransEvac::PersonArea(Crew(id++, row.type)), row.area);
    // A person without a squad role has no service, so there is no area to choose.
    EXPECT_EQ(EActionUnloadTransEvac::PersonArea(Person(id++)), EActionUnloadTransEvac::kNoArea)
        << "a civilian";
}

// Without the child there is no prototype to make a door from. The unloading must still finish and
// let the medic out, with no door object ever noted.
TEST_F(TransEvacTest, WithoutADoorChildTheDoorStepsAreSkipped) {
    EVehicle* t = Transporter(false);
    EVehicleKindTransEvac* hold = Hold(t);
    EPerson* medic = Crew(200, 3);
    hold->AddPerson(medic);
    EActionUnloadTransEvac unload;
    ASSERT_TRUE(unload.Init(t));
    int32_t result = kActionContinue;
    for (int i = 0; i < 2000 && result == kActionContinue; ++i) result = unload.Update();
    EXPECT_EQ(result, kActionFinished);
    EXPECT_FALSE(medic->mHidden);
    EXPECT_EQ(unload.mDoorObjectId, -1);
    EXPECT_EQ(DoorObjects(), 0u);
}

TEST_F(TransEvacTest, TheUnloadingRefusesOtherOwnersAndItsAbortTakesTheDoorAway) {
    EActionUnloadTransEvac onPerson;
    // Two levels of refusal: an owner that is no vehicle fails in Init, while a vehicle of the
    // wrong type is found out in the first update.
    EXPECT_FALSE(onPerson.Init(Person(300)));
    EVehicle* ambulance = Cargo(24, 301);
    EActionUnloadTransEvac onAmbulance;
    ASSERT_TRUE(onAmbulance.Init(ambulance));
    EXPECT_EQ(onAmbulance.Update(), kActionClearList) << "only the transporter unloads";
    EVehicle* t = Transporter();
    Hold(t)->AddVehicle(Cargo(8, 100));
    EActionUnloadTransEvac unload;
    ASSERT_TRUE(unload.Init(t));
    // The states are compared by order. Running up to kVehiclesOut is the way to a door that has
    // been placed; the bound of 2000 keeps a stuck state from hanging the test.
    for (int i = 0; i < 2000 && unload.mState < EActionUnloadTransEvac::kVehiclesOut; ++i) unload.Update();
    ASSERT_EQ(DoorObjects(), 1u);
    unload.Abort(true);
    // An abort removes the door object from the scene, whereas an unloading that runs to its end
    // leaves it there hidden.
    EXPECT_EQ(DoorObjects(), 0u);
    EXPECT_EQ(unload.mDoorObjectId, -1);
}

TEST_F(TransEvacTest, TheUnloadingSavedFormRoundTripsAndRefusesShorterOnes) {
    EVehicle* t = Transporter();
    Hold(t)->AddVehicle(Cargo(8, 100));
    EActionUnloadTransEvac unload;
    ASSERT_TRUE(unload.Init(t));
    // Saves in the middle of the work, when a door object exists, so that its id is a real one and
    // worth storing.
    for (int i = 0; i < 2000 && unload.mState < EActionUnloadTransEvac::kVehiclesOut; ++i) unload.Update();
    ASSERT_GE(unload.mDoorObjectId, 0);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(unload.SerializeTo(out)); });
    EActionUnloadTransEvac loaded;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mState, unload.mState);
    EXPECT_FLOAT_EQ(loaded.mTimer, unload.mTimer);
    EXPECT_EQ(loaded.mDoorObjectId, unload.mDoorObjectId);
    EXPECT_EQ(loaded.mOwner, t);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionUnloadTransEvac reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
    }
    std::vector<uint8_t> badState = bytes;
    // The state is the first of the last three 4-byte values, so its low byte lies 12 from the
    // end. The states run from 0 to 5, and 6 must make the whole read fail.
    badState[bytes.size() - 12] = 6;
    EActionUnloadTransEvac reader;
    EXPECT_FALSE(worldtest::ReadStored(badState, [&](EArchive& in) { return reader.SerializeFrom(in); }))
        << "no state past 5";
}

// The interface's choice as the transporter sees it.
class ChosenUnits : public ETransporterLoadingList {
public:
    // The counts are fields of their own and not taken from the lists, so a test can announce more
    // units than there are records.
    int GetVehicleCount() const override { return vehicleCount; }
    int GetPersonCount() const override { return personCount; }
    const EVehicleUnitEntry* GetVehicleRecord(int i) const override {
        // An index past the records gives null, and the person variant gives an empty string, so a
        // reader that trusts the count alone meets these answers.
        return i >= 0 && i < int(vehicles.size()) ? &vehicles[size_t(i)] : nullptr;
    }
    BLWString GetPersonUnit(int i) const override {
        return i >= 0 && i < int(persons.size()) ? persons[size_t(i)] : BLWString();
    }
    void RefreshLoadingList() override { ++refreshed; }
    std::vector<EVehicleUnitEntry> vehicles;
    std::vector<BLWString> persons;
    int vehicleCount = 0, personCount = 0, refreshed = 0;
};

class TransEvacLoadTest : public TransEvacTest {
protected:
    void SetUp() override {
        TransEvacTest::SetUp();
        static int run = 0;
        // The letter changes from test to test, because the prototype manager is shared by them
        // all: the paths of one test must not meet those of another. After 26 tests the letters
        // begin again.
        prefix = u"mod:Prototypes/LoadTest" + std::u16string(1, char16_t(u'a' + run++ % 26)) + u"/";
        // The list is registered for the whole program and points into this fixture, so TearDown
        // takes it out first.
        SetTransporterLoadingList(&chosen);
    }
    void TearDown() override {
        SetTransporterLoadingList(nullptr);
        GetUnitCatalogue()->mPersonnel.clear();
        // The made units go before their prototypes.
        scene->get()->Clear();
        // Only prototypes made here are removed; one that already existed is not in the list.
        for (EPrototype* p : made) GetPrototypeManager()->RemovePrototype(p, false);
        TransEvacTest::TearDown();
    }
    BLWString Path(const char16_t* name) const { return BLWString((prefix + name + u".q4p").c_str()); }
    void Made(EPrototype* p) {
        // A failed assertion leaves just this helper, not its caller, which is why the code after
        // a call still checks the pointer itself.
        ASSERT_NE(p, nullptr);
        made.push_back(p);
    }
    // A vehicle record of a prototype of the type code.
    EVehicleUnitEntry VehicleRecord(const char16_t* name, int32_t type, int32_t speed) {
        auto* p = dynamic_cast<EPrototypeVehicle*>(
            GetPrototypeManager()->CreatePrototype(3, BLWString(prefix.c_str()), Path(name)));
        Made(p);
        if (p) p->mTaskType = type;
        // The record's space becomes the passenger capacity and its load space the transport
        // capacity; the speed is divided by 9 on loading, so 90 arrives as 10.
        EVehicleUnitEntry entry;
        entry.mPrototype = Path(name);
        entry.mSpace = 3;
        entry.mLoadSpace = 1;
        entry.mSpeed = speed;
        return entry;
    }
    // A personnel unit of that identifier whose person has the commands.
    void PersonnelUnit(const char16_t* id, std::initializer_list<const char*> commands,
                       const char16_t* path) {
        // An existing prototype of that path is used again, so two units may share one. In that
        // case it is not noted for removal a second time.
        auto* p = dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(BLWString(path)));
        if (!p) {
            p = dynamic_cast<EPrototypePerson*>(
                GetPrototypeManager()->CreatePrototype(1, BLWString(u"Crew"), BLWString(path)));
            Made(p);
        }
        ASSERT_NE(p, nullptr);
        p->mRole = EPerson::kRoleSquad;
        for (const char* c : commands) p->mCommands.emplace_back(c);
        auto unit = std::make_unique<EPersonnelUnit>();
        unit->mId = BLWString(id);
        auto entry = std::make_unique<EPersonnelUnitEntry>();
        entry->mLevels[0].mPrototype = BLWString(path);
        // This is a plain pointer to an entry that mEntries owns. It is taken before the move, and
        // stays valid because moving the owner does not move the entry.
        unit->mCampaignEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        GetUnitCatalogue()->mPersonnel.push_back(std::move(unit));
    }

    std::u16string prefix;
    ChosenUnits chosen;
    std::vector<EPrototype*> made;
};

// Loads a mixed choice by an explicit call and follows it from the records to the units in the
// hold, then to the action that will let them out.
TEST_F(TransEvacLoadTest, TheChosenUnitsComeAboardHiddenAndTheUnloadingStarts) {
    persontest::HookLog& hooks = StartMission();
    SetRunningMission(&hooks);
    chosen.vehicles = {VehicleRecord(u"ambulance", 24, 90), VehicleRecord(u"engine", 8, 45)};
    chosen.vehicleCount = 2;
    const BLWString medicPath = Path(u"medic"), handlerPath = Path(u"handler");
    PersonnelUnit(u"Medic", {"Heal", "Extinguish"}, medicPath.GetText());
    PersonnelUnit(u"DogHandler", {"SendDog", "Repair"}, handlerPath.GetText());
    const BLWString dogPath(u"mod:Prototypes/Persons/Ambulance/rescuedog.q4p");
    // The dog's prototype has a fixed path outside the test's own prefix, so it may exist already.
    // It is made, and later removed, only if it does not.
    if (!GetPrototypeManager()->GetPrototype(dogPath))
        Made(GetPrototypeManager()->CreatePrototype(1, BLWString(u"Ambulance"), dogPath));
    // "medic" is written differently from the unit's "Medic" to show that case does not matter.
    // "Stranger" matches no unit and must leave neither a person nor a gap.
    chosen.persons = {BLWString(u"medic"), BLWString(u"Stranger"), BLWString(u"DogHandler")};
    chosen.personCount = 3;

    // A transporter loads by itself when it is made while a list is registered. Without this line
    // the units would come aboard twice.
    SetTransporterLoadingList(nullptr); // loaded below, not by its making
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    ASSERT_NE(hold, nullptr);
    hold->LoadUnits(chosen);

    ASSERT_EQ(hold->GetVehicleCount(), 2);
    const float speeds[] = {10.0f, 5.0f};
    for (int i = 0; i < 2; ++i) {
        EVehicle* v = hold->GetVehicle(i);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->mHidden);
        EXPECT_TRUE(v->mIsSquadUnit) << "the player's to command once out";
        EXPECT_EQ(v->GetPassengerCapacity(), 3);
        EXPECT_EQ(v->GetTransportCapacity(), 1);
        EXPECT_FLOAT_EQ(v->mSpeed, speeds[i]) << "the record's speed / 9";
    }
    EXPECT_EQ(hold->GetVehicle(0)->mPrototype->GetFilePath(), Path(u"ambulance"));
    ASSERT_EQ(hold->GetPersonCount(), 2) << "the unknown unit is left out";
    bool warned = false;
    BLString** lines = GetConsole()->GetLines();
    // The console keeps a fixed number of lines and some may be null, so each is checked before it
    // is compared.
    for (int i = 0; i < BLConsole::kLines; ++i)
        warned = warned || (lines[i] && std::string(lines[i]->GetText()) ==
                                            "?Unknown Prototype Stranger, using Upgradelevel 0");
    EXPECT_TRUE(warned);
    EPerson* medic = hold->GetPerson(0);
    EPerson* handler = hold->GetPerson(1);
    ASSERT_TRUE(medic && handler);
    EXPECT_TRUE(medic->mHidden);
    EXPECT_EQ(medic->mEquipment, 0x400) << "healing comes before fire fighting";
    EXPECT_EQ(handler->mEquipment, 0x2000);
    // The dog is reached through the handler's lead and takes no place of its own: the hold counts
    // 2 persons, not 3.
    EPerson* dog = dynamic_cast<EPerson*>(scene->get()->FindActor(handler->mLedObjectId));
    ASSERT_NE(dog, nullptr) << "the handler leads his dog";
    EXPECT_TRUE(dog->mHidden);
    EXPECT_EQ(dog->mPrototype->GetFilePath(), dogPath);

    ASSERT_NE(t->mActions->GetFirst(), nullptr);
    // Loading itself pushed the unloading action, so nobody has to give the order.
    EXPECT_NE(dynamic_cast<EActionUnloadTransEvac*>(t->mActions->GetFirst()), nullptr);
    EXPECT_TRUE(t->mObjectFlags & EGenericObject::kFlagNotSelectable)
        << "the transporter can no longer be picked";
    EXPECT_EQ(hold->mTurbineSound, 0) << "the turbine is heard again";
    // The hooks belong to this test, so the mission pointer is taken back before it ends.
    SetRunningMission(nullptr);
}

TEST_F(TransEvacLoadTest, CountsBeyondTheHoldOrTheRecordsBringNoMore) {
    // Nine records and a count of 2^31 - 1: eight places, and no record read past the list.
    for (int i = 0; i < 9; ++i)
        chosen.vehicles.push_back(
            VehicleRecord((u"car" + std::u16string(1, char16_t(u'0' + i))).c_str(), 24, 90));
    // The count goes far beyond the nine records, so the loop has to stop at the eighth place.
    chosen.vehicleCount = 2147483647;
    PersonnelUnit(u"Medic", {"Heal"}, Path(u"medic").GetText());
    chosen.persons.assign(13, BLWString(u"Medic"));
    // Thirteen are asked for and there is room for twelve.
    chosen.personCount = 13;
    SetTransporterLoadingList(nullptr);
    EVehicle* t = Transporter();
    EVehicleKindTransEvac* hold = Hold(t);
    hold->LoadUnits(chosen);
    EXPECT_EQ(hold->GetVehicleCount(), 8);
    EXPECT_EQ(hold->GetPersonCount(), 12);
    int unplaced = 0;
    // Looks through all persons of the scene for a medic who is not hidden. The thirteenth must
    // either not be made or be taken away again.
    for (auto* node = scene->get()->mPersons.First(); node; node = scene->get()->mPersons.Next(node))
        unplaced += static_cast<EPerson*>(node->value)->mPrototype->GetFilePath() == Path(u"medic") &&
                            !static_cast<EPerson*>(node->value)->mHidden
                        ? 1
                        : 0;
    EXPECT_EQ(unplaced, 0) << "nobody left standing beside a full hold";
}

TEST_F(TransEvacLoadTest, ATransporterMadeInTheGameTakesTheListAboardButNotOneReadFromASave) {
    chosen.vehicles = {VehicleRecord(u"ambulance", 24, 90)};
    chosen.vehicleCount = 1;
    // The list is registered here, so making the transporter is enough to load it; the list is
    // refreshed once along the way.
    EXPECT_EQ(Hold(Transporter())->GetVehicleCount(), 1);
    EXPECT_EQ(chosen.refreshed, 1);

    // The flag marks objects as being read from a map or save. Their hold comes from the stored
    // data, so the choice must be neither loaded nor refreshed.
    scene->get()->mReadingMap = true;
    EXPECT_EQ(Hold(Vehicle(EVehicleKindTransEvac::kTypeCode, 6))->GetVehicleCount(), 0);
    scene->get()->mReadingMap = false;
    EXPECT_EQ(chosen.refreshed, 1);

    // With nothing chosen the list is still refreshed, but no unloading is pushed onto the empty
    // transporter.
    chosen.vehicleCount = 0;
    EVehicle* empty = Vehicle(EVehicleKindTransEvac::kTypeCode, 7);
    EXPECT_EQ(Hold(empty)->GetVehicleCount(), 0);
    EXPECT_EQ(empty->mActions->GetFirst(), nullptr) << "nothing to unload";
    EXPECT_EQ(chosen.refreshed, 2);

    SetTransporterLoadingList(nullptr);
    // The count goes back to 1, so the empty hold can only be due to the list having been
    // unregistered.
    chosen.vehicleCount = 1;
    EXPECT_EQ(Hold(Vehicle(EVehicleKindTransEvac::kTypeCode, 8))->GetVehicleCount(), 0) << "no interface";
}

} // namespace
