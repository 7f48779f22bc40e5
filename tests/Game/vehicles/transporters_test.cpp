// The carried-vehicle glide, the boat and wheel-loader transporters (their set-up, the
// winch cycles both ways, unloading a vehicle from the catalogue and its failures, the
// aborts, the landing-stage search, the network state and the saved forms) and the motor
// boat's wake and the wheel loader's helpers.

#include "Game/common/Rotation.h"
#include "Game/common/memoryarchive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleLoadMotion.h"
#include "net/game/mpeffectevents.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/transportertestutil.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vehicletest;
using namespace transportertest;

namespace {

// Looks through every console slot and skips the empty ones. A line matches whole or without its
// first character, so "xTFMB: ..." also matches "TFMB: ..." when the console puts one character in
// front. The empty check must come before substr(1), which throws on an empty string.
bool TransporterConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Stands in for the running mission and writes down the id of each reported vehicle in order, with
// -1 for a null one. Comparing the whole vector therefore checks both which vehicle was reported
// and how often.
class UnloadMission : public EMission {
public:
    void OnRopeVehicle(EVehicle* v) override { unloaded.push_back(v ? v->mID : -1); }
    void OnVehicleUnloaded(EVehicle* v) override { setDown.push_back(v ? v->mID : -1); }
    // Filled already inside StartWinch, when an unloading begins, and so before setDown gets its
    // entry for the same vehicle.
    std::vector<int32_t> unloaded;
    // The vehicles reported as set down, once each cycle has ended.
    std::vector<int32_t> setDown;
};

// Gives each test a running game with a fake router, a recording mission, a sound log and a unit
// catalogue of one boat and one wheel loader. The mission and the sound observer are registered
// globally but live in the fixture, so TearDown has to unregister them.
class TransporterTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // Without a test maker a vehicle gets the kind that belongs to its type code; the
        // dynamic_casts to the real transporter kinds in the tests below depend on this.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        SetRunningMission(&mission);
        // Each request is logged as the operation, a space and the file, for example "PlaySample3d
        // mod:Audio/FX/Vehicles/winch01.wav"; Count compares against exactly this form. The lambda
        // holds this, so it must be gone before the fixture dies.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        GetConsole()->Clear();
        RegisterVehicle(EVehicleKindTFMB::kModelPrototype, 0);
        RegisterVehicle(EVehicleKindTRL::kModelPrototype, 0);
        // The codes 12 and 100 are the vehicle types the unloading tests expect of the boat and
        // the loader that come out of the catalogue.
        RegisterVehicle(u"mod:Prototypes/Vehicles/Fire Department/fmb.q4p", 12);
        RegisterVehicle(u"mod:Prototypes/Vehicles/TEC/rl.q4p", 100);
        // The boat goes in first: the refusal test renames it through mVehicles.front(). The last
        // value, 90, is the one from which an unloaded boat gets its speed of 10.
        boatEntry = AddUnit("FMB", u"mod:Prototypes/Vehicles/Fire Department/fmb.q4p", 4, 2, 90);
        AddUnit("RL", u"mod:Prototypes/Vehicles/TEC/rl.q4p", 1, 0, 45);
    }
    // The observer and the running mission point into this fixture, so both are cleared before its
    // members are destroyed. The catalogue outlives a test as well; entries left in it would put
    // an older unit at the front for the next one.
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        SetRunningMission(nullptr);
        router.reset();
        GetUnitCatalogue()->mVehicles.clear();
        VehicleTest::TearDown();
        EPrototypeManager::DestroyInstance();
    }
    // A transporter of the code whose child 0 has the name.
    EVehicle* Transporter(int code, const char* childName, int32_t id = 50) {
        // The children must be on the prototype before the vehicle is made, because the kind
        // decides during its set-up, from the name of child 0, whether it starts loaded.
        EPrototypeVehicle* p = VProto(code);
        AddTransporterChildren(p, childName);
        return AddVehicle(p, id);
    }
    // Returns null when the vehicle's kind is no loading transporter; the codes 13 and 101 used in
    // these tests both give one.
    static EVehicleKindLoadingTransporter* KindOf(EVehicle* v) {
        return dynamic_cast<EVehicleKindLoadingTransporter*>(v->GetKind());
    }
    // Adds the stage to the scene and fills it in afterwards, so Rebuild has to come last to work
    // from the final centre, direction and radius. The one radius serves for both the stage and
    // its catchment. The scene holds the actor; a test that wants it gone removes it there.
    EWaitingPoint* Stage(int kind, const VisVector_cl& at, float radius, const VisVector_cl& direction,
                         bool enabled = true) {
        auto* stage = static_cast<EWaitingPoint*>(scene->get()->AddActor(new EWaitingPoint(), false));
        stage->mKind = kind;
        stage->mCenter = at;
        stage->mDirection = direction;
        stage->mRadius = radius;
        stage->mCatchmentRadius = radius;
        stage->mEnabled = enabled;
        stage->Rebuild();
        return stage;
    }
    // Steps the controller until it is idle; the states it passed, one per step.
    static std::vector<int32_t> RunCycle(EVehicleKindLoadingTransporter& kind, int limit = 2000) {
        std::vector<int32_t> states;
        for (int i = 0; i < limit && kind.mState != 0; ++i) {
            states.push_back(kind.mState);
            kind.Update();
        }
        return states;
    }
    // Folds only neighbouring repeats, so a state entered a second time stays visible: 3, 3, 4, 3
    // becomes 3, 4, 3.
    static std::vector<int32_t> Distinct(const std::vector<int32_t>& states) {
        std::vector<int32_t> out;
        for (int32_t s : states)
            if (out.empty() || out.back() != s) out.push_back(s);
        return out;
    }
    // An archive that takes what a mode-0 question writes (nothing).
    EArchive& Mode0Sink() {
        // Each call replaces the archive of the call before, so the returned reference holds only
        // until the next call.
        sink = std::make_unique<EMemoryArchive>();
        return *sink;
    }
    std::unique_ptr<EMemoryArchive> sink;
    int Count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

    // Tests set its freePosition to decide whether a spot counts as free, and read freeTries for
    // the arguments of each attempt.
    std::unique_ptr<actiontest::FakeRouter> router;
    UnloadMission mission;
    std::vector<std::string> sounds;
    EVehicleUnitEntry* boatEntry = nullptr;
};

// ---- the glide ----

class LoadMotionTest : public TransporterTest {
protected:
    // With placement off the vehicle keeps the height it is given instead of one from the ground.
    // Each object has the id 80, so a test that needs several removes one before it makes the
    // next.
    EVehicle* Object(const VisVector_cl& at, float speed) {
        EVehicle* v = AddVehicle(VProto(0), 80);
        v->SetPlacementMode(EGenericObject::kPlaceNone);
        v->SetPositionVector(at);
        v->SetSpeed(speed);
        return v;
    }
    // Counts the calls of Step including the one that returns false: an immediate end gives 1, and
    // six steps that go on followed by one that ends give 7. The limit stops a glide that would
    // never end.
    static int Steps(EVehicleLoadMotion& motion, EGenericObject& object, int limit = 10000) {
        int steps = 1;
        while (motion.Step(object) && steps < limit) ++steps;
        return steps;
    }
};

TEST_F(LoadMotionTest, ATargetWithinAThousandthEndsAtOnceWithoutMoving) {
    EVehicle* v = Object(VisVector_cl(10, 20, 30), 4.0f);
    EVehicleLoadMotion motion;
    // The target is 0.0005 away, half the threshold. The end speed 9 differs from the vehicle's 4,
    // so a speed written by mistake would show.
    motion.Start(VisVector_cl(10.0005f, 20, 30), VisMatrix3x3_cl(), 9.0f, 0.0f);
    EXPECT_FALSE(motion.Step(*v));
    EXPECT_FLOAT_EQ(v->GetLogicalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(v->GetSpeed(), 4.0f) << "no end speed for a move that never ran";
}

TEST_F(LoadMotionTest, ADurationEndsTheMoveOnTimeWhateverTheDistanceAndWithoutOneItEndsPastTheDistance) {
    const float tick = EAction::GetTickLength();
    struct Case {
        const char* what;
        float distance, speed, duration;
        // At a tick of 1/20 a second is 20 steps, and with the ending call 21, for 10000 units as
        // well as for 5. By distance the vehicle stands at 2, 4, 6, 8, 10 and 12: at 10 it is not
        // yet past the distance, so only the seventh call ends the move.
        int steps;
    } cases[] = {
        // 1 s: the step that reaches the time goes on, the next one ends.
        {"timed, far", 10000.0f, 2.0f, 1.0f, int(std::lround(1.0f / tick)) + 1},
        {"timed, near", 5.0f, 2.0f, 1.0f, int(std::lround(1.0f / tick)) + 1},
        // 2 units per step over 10: gone past it after the sixth step, ended by the seventh.
        {"by distance", 10.0f, 2.0f, 0.0f, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVehicle* v = Object(VisVector_cl(0, 0, 0), c.speed);
        EVehicleLoadMotion motion;
        // Start and end speed are the same here, so each step is equally long and the expected
        // counts can be worked out by hand.
        motion.Start(VisVector_cl(c.distance, 0, 0), VisMatrix3x3_cl(), c.speed, c.duration);
        EXPECT_EQ(Steps(motion, *v), c.steps);
        EXPECT_FLOAT_EQ(v->GetSpeed(), c.speed);
        // The next case makes its object with the same id, so this one has to leave the scene
        // first.
        scene->get()->RemoveActor(v);
    }
}

TEST_F(LoadMotionTest, SpeedBlendsFromStartToEndAndTheRotationTurnsBySlerpWithTheHeightOffsetFollowing) {
    EVehicle* v = Object(VisVector_cl(0, 0, 0), 0.0f);
    // Looking from the origin along +y is a quarter turn away from the unrotated vehicle, whose
    // forward axis is +x.
    const VisMatrix3x3_cl quarter = VisMath_cl::LookAt(VisVector_cl(0, 0, 0), VisVector_cl(0, 1, 0));
    EVehicleLoadMotion motion;
    // One second at a tick of 1/20: after 10 steps half the way through time.
    motion.Start(VisVector_cl(0, 0, 1000), quarter, 10.0f, 1.0f);
    const float tick = EAction::GetTickLength();
    // At a tick of 1/20 this is 10 steps, which puts the tenth at half of the one-second duration.
    const int half = int(std::lround(0.5f / tick));
    float lastZ = 0.0f, lastStep = 0.0f;
    for (int i = 0; i < half; ++i) {
        ASSERT_TRUE(motion.Step(*v));
        const float z = v->GetLogicalPosition().z;
        // After the loop this holds the length of the tenth step alone. Speed is in units per
        // step, so 0 + (10 - 0) * 0.5 gives a step of 5.
        lastStep = z - lastZ;
        lastZ = z;
    }
    EXPECT_NEAR(lastStep, 5.0f, 0.01f) << "half way through time: half the way from 0 to 10";
    EXPECT_NEAR(v->mHeightOffset, lastZ, 0.001f) << "placement 0 carries the height";
    // Column 0 of the rotation is the forward axis; its angle on the ground plane should be 45
    // degrees, half of the 90 the glide turns in all.
    const VisVector_cl forward = v->GetRotation().GetColumn(0);
    EXPECT_NEAR(std::atan2(forward.y, forward.x), 3.14159265f / 4.0f, 0.01f) << "half of the quarter turn";
}

TEST_F(LoadMotionTest, TheSavedFormRoundTripsAndRefusesValuesThatAreNoNumber) {
    EVehicleLoadMotion motion;
    // Each number is different from its neighbours, so two fields read in the wrong order would
    // not pass unnoticed. Both rotations are unit quaternions, since 0.36 + 0.64 = 1.
    motion.mStartPosition = VisVector_cl(1, 2, 3, 1);
    motion.mStartRotation = VisQuaternion_cl(0, 0, 0.6f, 0.8f);
    motion.mTargetPosition = VisVector_cl(4, 5, 6, 1);
    motion.mTargetRotation = VisQuaternion_cl(0.6f, 0, 0, 0.8f);
    motion.mStartSpeed = 7.0f;
    motion.mEndSpeed = 8.0f;
    motion.mDistance = 9.0f;
    motion.mDirection = VisVector_cl(0, 1, 0, 1);
    motion.mPending = true;
    motion.mDuration = 10.0f;
    motion.mElapsed = 11.0f;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(motion.SerializeTo(out)); });
    // The floats are start position 3, start rotation 4, target position 3, target rotation 4, the
    // two speeds and the distance 3, direction 3: 20 times 4 is 80. One byte for the pending mark
    // and 8 for duration and elapsed time make 89. The fourth component of the vectors is not
    // stored.
    EXPECT_EQ(bytes.size(), size_t(3 + 4 + 3 + 4 + 3 + 3) * 4 + 1 + 8);
    EVehicleLoadMotion read;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return read.SerializeFrom(in); }));
    EXPECT_FLOAT_EQ(read.mStartPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(read.mStartRotation.z, 0.6f);
    EXPECT_FLOAT_EQ(read.mTargetPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(read.mTargetRotation.x, 0.6f);
    EXPECT_FLOAT_EQ(read.mStartSpeed, 7.0f);
    EXPECT_FLOAT_EQ(read.mEndSpeed, 8.0f);
    EXPECT_FLOAT_EQ(read.mDistance, 9.0f);
    EXPECT_FLOAT_EQ(read.mDirection.y, 1.0f);
    EXPECT_TRUE(read.mPending);
    EXPECT_FLOAT_EQ(read.mDuration, 10.0f);
    EXPECT_FLOAT_EQ(read.mElapsed, 11.0f);

    // The writer takes the value without complaint; the check lies in the reader, so the form has
    // to be written first and then refused on reading.
    motion.mDuration = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8_t> bad =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(motion.SerializeTo(out)); });
    EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return read.SerializeFrom(in); }));
    // Three bytes short, the archive ends in the middle of a value, and the read must report that
    // instead of accepting a partial form.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return read.SerializeFrom(in); }));
}

// ---- set-up ----

TEST_F(TransporterTest, ATransporterWhoseFirstChildNamesItsLoadStartsLoadedWithTheCarriedModel) {
    // The second row writes the child in small letters and still starts loaded, so the case of the
    // name does not matter here. The last row, session type 6, shows that being loaded and having
    // a model are separate: the client knows of the load but makes no vehicle for it.
    struct Case {
        const char* what;
        int code;
        const char* child;
        int sessionType;
        bool loaded, model;
    } cases[] = {
        {"boat transporter", 13, "FMB", 0, true, true},
        {"loader transporter", 101, "rl", 0, true, true},
        {"another first child", 13, "RL", 0, false, false},
        {"a client makes no model", 13, "FMB", 6, true, false},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before the transporter is made, because the kind decides during its set-up
        // whether to create the model.
        game->SetSessionType(c.sessionType);
        EVehicle* t = Transporter(c.code, c.child, id);
        // The transporters of earlier rows stay in the scene, so each needs an id of its own.
        id += 10;
        EVehicleKindLoadingTransporter* kind = KindOf(t);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->IsLoaded(), c.loaded);
        EXPECT_EQ(kind->GetCarried() != nullptr, c.model);
        EXPECT_EQ(kind->mState, 0);
        if (c.model) {
            EVehicle* model = kind->GetCarried();
            EXPECT_GE(kind->mCarriedId, 0);
            EXPECT_EQ(scene->get()->FindVehicle(kind->mCarriedId), model) << "a scene actor";
            EXPECT_FALSE(model->AreCommandsEnabled());
            EXPECT_TRUE(model->mObjectFlags & EGenericObject::kFlagNotSelectable) << "not pickable";
            // The model must hang on the transporter exactly once and be its only attached object.
            EXPECT_EQ(kind->mAttachedObjects, std::vector<EGenericObject*>{model});
            EXPECT_FLOAT_EQ(kind->mWinchPos2.x, -300.0f) << "the second winch point from child 2";
        } else {
            EXPECT_EQ(kind->mCarriedId, -1);
        }
    }
    game->SetSessionType(0);
}

TEST_F(TransporterTest, UnderTheConstructFlagTheModelStaysOutsideTheScene) {
    EPrototypeVehicle* p = VProto(101);
    AddTransporterChildren(p, "RL");
    // The vehicle lives on the stack and is never added to the scene, so nothing but its kind can
    // take care of the carried model.
    EVehicle t(p, true);
    auto* kind = dynamic_cast<EVehicleKindTRL*>(t.GetKind());
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->GetCarried(), nullptr);
    // The value -2 marks a model that exists but has no place in the scene, as against -1 for no
    // model at all and an id from 0 up for a scene actor.
    EXPECT_EQ(kind->mCarriedId, -2);
    EXPECT_EQ(scene->get()->FindVehicle(kind->GetCarried()->mID), nullptr);
    kind->OnDestroyed(); // deletes the model itself (the sanitizer sees a leak otherwise)
    EXPECT_EQ(kind->GetCarried(), nullptr);
}

// ---- unloading ----

TEST_F(TransporterTest, UnloadingAtALandingStagePutsACatalogueBoatOnTheWater) {
    EVehicle* t = Transporter(13, "FMB");
    // A player other than the default, so that the check on the boat shows the owner being handed
    // on from the transporter.
    t->mOwnerPlayer = 3;
    auto* kind = dynamic_cast<EVehicleKindTFMB*>(t->GetKind());
    ASSERT_NE(kind, nullptr);
    // The stage points along -x; the transporter faces +x, against it.
    EWaitingPoint* stage =
        Stage(EWaitingPoint::kLargeLandingStage, VisVector_cl(-100, 0, 0, 1), 400.0f, VisVector_cl(-1, 0, 0));
    ASSERT_TRUE(kind->CanUnload());
    // The health is set on the carried model, not on the transporter; the boat made from the
    // catalogue has to take it over, or a damaged boat would come out repaired.
    kind->GetCarried()->mHealth = 1234.0f;
    // False asks for unloading, and null in place of a vehicle makes the controller create one
    // from the catalogue. The stage's id tells it where the boat goes.
    ASSERT_TRUE(kind->StartWinch(false, nullptr, stage->mID));
    EXPECT_EQ(kind->mState, 3);
    EXPECT_FALSE(t->AreCommandsEnabled());
    // The controller keeps the new vehicle by its id, so tests look it up in the scene and do not
    // get a pointer from the winch.
    EVehicle* boat = Actor::AsVehicle(scene->get()->FindVehicle(kind->mUnloadId));
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(mission.unloaded, std::vector<int32_t>{boat->mID});
    EXPECT_EQ(boat->GetVehicleType(), 12);
    EXPECT_EQ(boat->mOwnerPlayer, 3);
    EXPECT_FLOAT_EQ(boat->mSpeed, 10.0f) << "a ninth of the entry's 90";
    EXPECT_FLOAT_EQ(boat->mHealth, 1234.0f) << "the model's health";
    // The real boat is in the scene from the start but stays hidden while the model glides down;
    // otherwise two boats would be seen.
    EXPECT_TRUE(boat->mObjectFlags & EGenericObject::kFlagHidden);
    // The boat goes 0.7 of the radius from the stage's centre along the stage's direction: -100 -
    // 0.7 * 400 = -380.
    EXPECT_NEAR(boat->GetLogicalPosition().x, -100.0f - 0.7f * 400.0f, 0.01f);

    const std::vector<int32_t> states = RunCycle(*kind);
    // Unloading begins in state 3 and runs through 4 to 7 before it is idle again. Loading shares
    // the states from 4 on but begins differently.
    EXPECT_EQ(Distinct(states), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(std::count(states.begin(), states.end(), 3), 5) << "held until five ticks have passed";
    EXPECT_FALSE(kind->IsLoaded());
    EXPECT_FALSE(boat->mObjectFlags & EGenericObject::kFlagHidden) << "the boat shows";
    EXPECT_FALSE(boat->mObjectFlags & EGenericObject::kFlagNotSelectable);
    EXPECT_TRUE(boat->AreCommandsEnabled());
    // The model is only hidden and GetCarried still returns it, so a later loading can show the
    // same one again.
    EXPECT_TRUE(kind->GetCarried()->mHidden) << "the model goes";
    EXPECT_TRUE(t->AreCommandsEnabled());
    // The boat was put 280 from the stage's centre, well inside its radius of 400.
    EXPECT_TRUE(kind->CanLoad(boat)) << "the boat lies in the stage: it can come back";
}

TEST_F(TransporterTest, UnloadingIsRefusedForAWrongHeadingAnUnknownUnitOrNoFreeSpot) {
    // Each row spoils one condition of the successful unloading above and leaves the other two as
    // they were: the stage's direction, the catalogue unit or the free spot.
    struct Case {
        const char* what;
        VisVector_cl direction;
        const char* child;
        bool freeSpot;
        const char* text;
    } cases[] = {
        {"facing along the stage", VisVector_cl(1, 0, 0), "FMB", true, nullptr},
        {"no such unit", VisVector_cl(-1, 0, 0), "fmb", true, nullptr},
        {"no free spot", VisVector_cl(-1, 0, 0), "FMB", false, "TFMB: No free position for boat found"},
    };
    int32_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetConsole()->Clear();
        // The fake router answers for the whole search, so with false every attempt to place the
        // boat fails.
        router->freePosition = [&](Actor*, VisVector_cl&) { return c.freeSpot; };
        EVehicle* t = Transporter(13, c.child, id);
        id += 10;
        auto* kind = dynamic_cast<EVehicleKindTFMB*>(t->GetKind());
        ASSERT_NE(kind, nullptr);
        // The boat is the first catalogue entry. Under another name it can no longer be found for
        // the child "fmb", while the transporter itself has already started loaded. The name is
        // put back at the end of the case, because the next one needs it.
        if (std::string(c.child) == "fmb") GetUnitCatalogue()->mVehicles.front()->mId = BLWString("other");
        EWaitingPoint* stage =
            Stage(EWaitingPoint::kLargeLandingStage, VisVector_cl(-100, 0, 0, 1), 400.0f, c.direction);
        // A waiting order gives the action list something to lose; without it the check for an
        // empty list would prove nothing.
        t->PushActionWait(kPushAppend, 100.0f);
        // Taken after the transporter and its model exist, so that any difference comes from
        // StartWinch alone.
        const int vehicles = scene->get()->mVehicles.GetCount();
        EXPECT_FALSE(kind->StartWinch(false, nullptr, stage->mID));
        EXPECT_EQ(kind->mState, 0);
        EXPECT_TRUE(kind->IsLoaded());
        EXPECT_TRUE(t->GetActionList()->IsEmpty()) << "the transporter's orders go";
        if (c.text) EXPECT_TRUE(TransporterConsoleHas(c.text));
        // The search for a spot needs the boat itself, so by then it has been created and reported
        // to the mission. The refusal cannot undo that and gives the boat an action that deletes
        // it. The other two refusals come before any vehicle is made, which leaves the count
        // unchanged.
        if (!c.freeSpot) {
            ASSERT_EQ(scene->get()->mVehicles.GetCount(), vehicles + 1);
            EXPECT_TRUE(mission.unloaded.size() > 0);
            EVehicle* boat = Actor::AsVehicle(scene->get()->FindVehicle(mission.unloaded.back()));
            ASSERT_NE(boat, nullptr);
            EXPECT_TRUE(boat->IsCurrentAction("EActionDeleteOwner"));
        } else {
            EXPECT_EQ(scene->get()->mVehicles.GetCount(), vehicles);
        }
        if (std::string(c.child) == "fmb") {
            EXPECT_TRUE(TransporterConsoleHas("TFMB: Cannot unload boat, wrong ID: fmb"));
            GetUnitCatalogue()->mVehicles.front()->mId = BLWString("FMB");
        }
    }
}

TEST_F(TransporterTest, TheLoaderTransporterPutsItsLoaderBehindAndWaitsForItsDoor) {
    EVehicle* t = Transporter(101, "RL");
    auto* kind = dynamic_cast<EVehicleKindTRL*>(t->GetKind());
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(kind->CanUnload()) << "no landing stage needed";
    // The -1 stands for no landing stage, which the wheel loader's transporter does without.
    ASSERT_TRUE(kind->StartWinch(false, nullptr, -1));
    EVehicle* loader = Actor::AsVehicle(scene->get()->FindVehicle(kind->mUnloadId));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetVehicleType(), 100);
    // The transporter stands at the origin facing +x, so behind it is negative x. The distance is
    // the sum of both radii, at which their circles just touch.
    EXPECT_NEAR(loader->GetLogicalPosition().x, -(t->GetRadius() + kind->GetCarried()->GetRadius()), 0.01f)
        << "behind the transporter";
    EXPECT_EQ(mission.unloaded, std::vector<int32_t>{loader->mID});
    EXPECT_TRUE(mission.setDown.empty()) << "still on its way down";
    const std::vector<int32_t> states = RunCycle(*kind);
    EXPECT_EQ(Distinct(states), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    // One step in state 3, where the boat's transporter stays for five.
    EXPECT_EQ(std::count(states.begin(), states.end(), 3), 1) << "no hold";
    EXPECT_FALSE(kind->IsLoaded());
    EXPECT_TRUE(loader->AreCommandsEnabled());
    EXPECT_EQ(mission.setDown, std::vector<int32_t>{loader->mID}) << "reported once, when it stands";
}

TEST_F(TransporterTest, UnloadingAVehicleThatWasDeletedMeanwhileEndsUnloadedWithCommands) {
    EVehicle* t = Transporter(101, "RL");
    auto* kind = KindOf(t);
    EVehicle* other = AddVehicle(VProto(100), 90);
    other->SetPositionVector(VisVector_cl(-600, 0, 0));
    // A vehicle handed in is used as it is, so none is made from the catalogue; it is hidden for
    // the descent like a new one.
    ASSERT_TRUE(kind->StartWinch(false, other, -1));
    EXPECT_TRUE(other->mObjectFlags & EGenericObject::kFlagHidden);
    // One step first, so that the vehicle disappears in the middle of a running cycle and not
    // before it.
    kind->Update();
    // The controller finds its vehicle by id. Once the lookup fails it must still finish the
    // cycle, give the commands back and hide the model, but report nothing as set down.
    scene->get()->RemoveActor(other);
    RunCycle(*kind);
    EXPECT_EQ(kind->mState, 0);
    EXPECT_FALSE(kind->IsLoaded());
    EXPECT_TRUE(kind->GetCarried()->mHidden);
    EXPECT_TRUE(t->AreCommandsEnabled());
    EXPECT_TRUE(mission.setDown.empty()) << "nothing was set down";
}

// ---- loading ----

TEST_F(TransporterTest, LoadingRunsTheWinchUpWithItsSoundsAndTakesTheVehicleOnBoard) {
    struct Case {
        const char* what;
        int code;
        const char* child;
        int waitSteps; // steps in state 1
    } cases[] = {
        {"boat", 13, "FMB", 1},
        {"wheel loader", 101, "RL", 20},
    };
    int32_t id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sounds.clear();
        EVehicle* t = Transporter(c.code, c.child, id);
        // The vehicle must be of the type that belongs to the transporter: 12 for the boat, 100
        // for the wheel loader.
        EVehicle* other = AddVehicle(VProto(c.code == 13 ? 12 : 100), id + 1);
        id += 10;
        other->SetPositionVector(VisVector_cl(-500, 0, 0));
        // A value the model would not have by itself, so that finding it there afterwards proves
        // it was taken from the loaded vehicle.
        other->mHealth = 777.0f;
        auto* kind = KindOf(t);
        // Put it down first: a fresh transporter carries its load.
        kind->mLoaded = false;
        // The mark and the model's visibility go together: this is the condition in which a
        // finished unloading leaves the transporter.
        kind->GetCarried()->Hide();
        ASSERT_TRUE(kind->StartWinch(true, other, -1));
        EXPECT_EQ(kind->mState, 2);
        EXPECT_EQ(kind->mLoadId, other->mID);
        // Set as soon as the winch starts, so the vehicle cannot be picked while it is being taken
        // on board.
        EXPECT_TRUE(other->mObjectFlags & EGenericObject::kFlagNotSelectable);
        EXPECT_FALSE(kind->StartWinch(false, nullptr, -1)) << "nothing on board to unload";
        const std::vector<int32_t> states = RunCycle(*kind);
        // Loading begins with 2, goes back to 1 to wait, and then joins the states 4 to 7 that
        // unloading uses too. The numbers are therefore not in running order.
        EXPECT_EQ(Distinct(states), (std::vector<int32_t>{2, 1, 4, 5, 6, 7}));
        // The boat waits a single step, checked exactly. The wheel loader waits a second, 20 steps
        // at a tick of 1/20, with one step of leeway because the time is compared as a float.
        const int waited = int(std::count(states.begin(), states.end(), 1));
        if (c.code == 13)
            EXPECT_EQ(waited, c.waitSteps);
        else
            EXPECT_NEAR(waited, std::lround(1.0f / EAction::GetTickLength()), 1) << "a second";
        EXPECT_TRUE(kind->IsLoaded());
        // The loaded vehicle is not deleted but stays as a hidden object, while the model takes
        // its place on the transporter.
        EXPECT_TRUE(other->mHidden) << "the real vehicle is hidden";
        EXPECT_FALSE(kind->GetCarried()->mHidden);
        EXPECT_FLOAT_EQ(kind->GetCarried()->mHealth, 777.0f);
        // The winch is heard twice in one loading. The log is cleared for each case, so the sounds
        // of the boat do not count for the loader.
        EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/Vehicles/winch01.wav"), 2)
            << ::testing::PrintToString(sounds);
        EXPECT_TRUE(t->AreCommandsEnabled());
        EXPECT_NEAR(kind->GetCarried()->GetLogicalPosition().z, 100.0f, 0.01f) << "on the carried place";
    }
}

TEST_F(TransporterTest, LoadingAVehicleThatIsGoneLeavesTheTransporterEmptyAndUsable) {
    EVehicle* t = Transporter(101, "RL");
    auto* kind = KindOf(t);
    kind->mLoaded = false;
    EVehicle* other = AddVehicle(VProto(100), 60);
    ASSERT_TRUE(kind->StartWinch(true, other, -1));
    // Removed before the first Update, so no step of the cycle ever finds the vehicle. The
    // transporter must not end up marked as loaded with something it never received.
    scene->get()->RemoveActor(other);
    RunCycle(*kind);
    EXPECT_FALSE(kind->IsLoaded());
    EXPECT_TRUE(t->AreCommandsEnabled());
}

// ---- aborts ----

TEST_F(TransporterTest, AnAbortEndsTheCycleWithTheModelBackAndTheDoorClosedAndIdleItSendsNothing) {
    // In this session type events for the clients are queued, which the counts below rely on; it
    // is set back to 0 at the end.
    game->SetSessionType(3);
    EVehicle* t = Transporter(101, "RL");
    auto* kind = dynamic_cast<EVehicleKindTRL*>(t->GetKind());
    const size_t queued = game->GetClientQueue().size();
    kind->AbortUnload();
    kind->AbortUpload(nullptr);
    EXPECT_EQ(game->GetClientQueue().size(), queued) << "idle: nothing to abort";

    ASSERT_TRUE(kind->StartWinch(false, nullptr, -1));
    // State 3 takes one step for this transporter, so after three the cycle is in state 4, well
    // under way.
    for (int i = 0; i < 3; ++i) kind->Update();
    ASSERT_EQ(kind->mState, 4);
    const size_t before = game->GetClientQueue().size();
    kind->AbortUnload();
    // The abort goes out once (the doors send their own events).
    int aborts = 0;
    // Looks only at what was queued since the abort and counts by type, as the doors add events of
    // their own; the difference in size alone would be too large.
    for (size_t i = before; i < game->GetClientQueue().size(); ++i)
        aborts += game->GetClientQueue()[i]->GetType() == MPAbortTRLUnloadEvent::kType;
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(kind->mState, 0);
    // An aborted unloading has to leave the load on board, with the model moved back to where it
    // was carried.
    EXPECT_TRUE(kind->IsLoaded());
    EXPECT_TRUE(t->AreCommandsEnabled());
    EXPECT_NEAR(kind->GetCarried()->GetLogicalPosition().x, 0.0f, 0.01f) << "back on the carried place";
    // Sets the last state by hand. An abort there must leave it alone, since by then only the end
    // of the cycle remains.
    kind->mState = 7;
    kind->AbortUnload();
    EXPECT_EQ(kind->mState, 7) << "the last state finishes by itself";
    game->SetSessionType(0);
}

// ---- landing stages ----

TEST_F(TransporterTest, LandingStagesCountWhenEnabledOfTheRightTypeAndReachingTheVehicle) {
    // The stage's centre is 100 away and its radius is 150, so it reaches the vehicle. In the row
    // with height 180 the ground distance is still 100, but the real one is about 206, the root of
    // 100² + 180², which is too far.
    struct Case {
        const char* what;
        int kind;
        bool enabled;
        VisVector_cl at;
        bool transporter, boat;
        bool atStage; // the info bar's test, which asks no enabled mark
    } cases[] = {
        {"large, reaching", EWaitingPoint::kLargeLandingStage, true, VisVector_cl(100, 0, 0, 1), true, true,
         true},
        {"small: the boat's only", EWaitingPoint::kSmallLandingStage, true, VisVector_cl(100, 0, 0, 1), false,
         true, true},
        {"disabled", EWaitingPoint::kLargeLandingStage, false, VisVector_cl(100, 0, 0, 1), false, false,
         true},
        {"reaching only on the ground plane", EWaitingPoint::kLargeLandingStage, true,
         VisVector_cl(100, 0, 180, 1), false, false, false},
        {"another type", EWaitingPoint::kCivilWait, true, VisVector_cl(100, 0, 0, 1), false, false, false},
    };
    EVehicle* t = Transporter(13, "FMB");
    EVehicle* boat = AddVehicle(VProto(12), 70);
    auto* kind = dynamic_cast<EVehicleKindTFMB*>(t->GetKind());
    auto* boatKind = dynamic_cast<EVehicleKindFMB*>(boat->GetKind());
    ASSERT_NE(boatKind, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EWaitingPoint* stage = Stage(c.kind, c.at, 150.0f, VisVector_cl(-1, 0, 0), c.enabled);
        EXPECT_EQ(kind->FindLandingStage() == stage, c.transporter);
        EXPECT_EQ(boatKind->FindLandingStage() == stage, c.boat);
        EXPECT_EQ(boatKind->IsAtLandingStage() == stage, c.atStage);
        // Only one stage may be in the scene at a time, or a search could find the one left from
        // an earlier row.
        scene->get()->RemoveActor(stage);
    }
}

// ---- network and saves ----

TEST_F(TransporterTest, TheNetworkStateAnnouncesTheCarriedModelOnce) {
    EVehicle* t = Transporter(13, "FMB");
    auto* kind = KindOf(t);
    // Mode 0 only asks whether there is something to send: 2 means yes, 0 means no. Asking changes
    // nothing, so the answer stays 2 until a call with mode 1 has written the state.
    EXPECT_EQ(kind->WriteNetState(Mode0Sink(), 0), 2);
    EXPECT_EQ(kind->WriteNetState(Mode0Sink(), 0), 2) << "until sent";
    const std::vector<uint8_t> first =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_EQ(kind->WriteNetState(out, 1), 1); });
    // One byte is always written, and the four bytes of the model's id follow only the first time.
    // That makes 5 bytes now and 1 byte on every later call.
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(kind->GetCarried()->GetParentObject(), t);
    EXPECT_EQ(kind->WriteNetState(Mode0Sink(), 0), 0);
    const std::vector<uint8_t> again =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_EQ(kind->WriteNetState(out, 1), 0); });
    EXPECT_EQ(again.size(), 1u);

    // A client's copy reads the model's identifier and attaches it.
    EVehicle* copy = Transporter(13, "XYZ", 60);
    auto* copyKind = KindOf(copy);
    ASSERT_TRUE(worldtest::ReadStored(first, [&](EArchive& in) {
        copyKind->ReadNetState(in);
        return true;
    }));
    EXPECT_EQ(copyKind->GetCarried(), kind->GetCarried());
    EXPECT_EQ(copyKind->mCarriedId, kind->mCarriedId);
    copyKind->mCarried = nullptr; // the model is the first transporter's
    copyKind->mAttachedObjects.clear();
}

TEST_F(TransporterTest, TheSavedFormsRoundTripTheBoatTransporterWithItsLandingStage) {
    struct Case {
        int code;
        const char* child;
        // The four bytes of the landing stage's id, which only the boat's transporter stores. They
        // are taken off before the two sizes are compared.
        size_t extra;
    } cases[] = {{13, "FMB", 4}, {101, "RL", 0}};
    std::vector<size_t> sizes;
    int32_t id = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EVehicle* t = Transporter(c.code, c.child, id);
        id += 10;
        auto* kind = KindOf(t);
        kind->mLoaded = false;
        kind->mLoadId = 11;
        kind->mUnloadId = 12;
        kind->mState = 5;
        kind->mTime = 1.5f;
        kind->mLandingStageId = 14;
        kind->mMotion.mEndSpeed = 6.0f;
        const int32_t carried = kind->mCarriedId;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(kind->SerializeTo(out)); });
        sizes.push_back(bytes.size() - c.extra);
        // Made with a first child that is no load, so that the carried id and the loaded mark can
        // come only from the archive.
        EVehicle* back = Transporter(c.code, "none", id);
        id += 10;
        auto* read = KindOf(back);
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return read->SerializeFrom(in); }));
        EXPECT_FALSE(read->mLoaded);
        EXPECT_EQ(read->mLoadId, 11);
        EXPECT_EQ(read->mUnloadId, 12);
        EXPECT_EQ(read->mCarriedId, carried);
        EXPECT_EQ(read->mState, 5);
        EXPECT_FLOAT_EQ(read->mTime, 1.5f);
        // The loader's form has no landing stage, so the field keeps the -1 it started with,
        // although 14 was set on the saved side.
        EXPECT_EQ(read->mLandingStageId, c.code == 13 ? 14 : -1);
        EXPECT_FLOAT_EQ(read->mMotion.mEndSpeed, 6.0f);
        // After the load the model is found again and shown during the cycle.
        read->OnLoaded();
        EXPECT_EQ(read->GetCarried(), kind->GetCarried());
        // Both transporters now point at the same model. The second lets go of it here, so that
        // only the first treats it as its own.
        read->mCarried = nullptr;
        read->mAttachedObjects.clear();

        // The cycle knows the states 0 to 7. The writer stores 9 unchecked, and the reader has to
        // refuse it.
        kind->mState = 9;
        const std::vector<uint8_t> bad =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(kind->SerializeTo(out)); });
        EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return read->SerializeFrom(in); }));
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 10);
        EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return read->SerializeFrom(in); }));
    }
    EXPECT_EQ(sizes[0], sizes[1]) << "the same form but for the landing stage";
}

// Every field of the boat transporter's form, its glide's among them, reads back into
// itself, the last state of the cycle included; a state outside the cycle and each value
// the reader wants a number are refused. (The animation time needs a model with an
// animation, which this vehicle has not.)
TEST_F(TransporterTest, TheBoatTransportersSavedFormKeepsEachFieldAndRefusesWhatWouldStickTheWinch) {
    using Kind = EVehicleKindLoadingTransporter;
    int32_t id = 400;
    // The form asks for a fresh kind whenever it needs one, and each is a new transporter with its
    // own id. The kind belongs to its vehicle, so the shared pointer gets a deleter that does
    // nothing; an ordinary one would delete it twice.
    roundtrip::Form<Kind> form([&] {
        Kind* kind = KindOf(Transporter(13, "none", id));
        id += 10;
        return std::shared_ptr<Kind>(kind, [](Kind*) {});
    });
    // Makes a pair of functions for one vector of the glide: one sets it, the other turns it into
    // text for comparing. The fourth component is left out because the form does not store it.
    const auto vector = [](VisVector_cl EVehicleLoadMotion::*member, const VisVector_cl& value) {
        return std::make_pair(
            std::function<void(Kind&)>([member, value](Kind& k) { k.mMotion.*member = value; }),
            std::function<std::string(const Kind&)>([member](const Kind& k) {
                const VisVector_cl& v = k.mMotion.*member;
                return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
            }));
    };
    // The same for a rotation, but with all four components, as each of them is stored.
    const auto quaternion = [](VisQuaternion_cl EVehicleLoadMotion::*member, const VisQuaternion_cl& value) {
        return std::make_pair(
            std::function<void(Kind&)>([member, value](Kind& k) { k.mMotion.*member = value; }),
            std::function<std::string(const Kind&)>([member](const Kind& k) {
                const VisQuaternion_cl& q = k.mMotion.*member;
                return std::to_string(q.x) + " " + std::to_string(q.y) + " " + std::to_string(q.z) + " " +
                       std::to_string(q.w);
            }));
    };
    // The glide's fields lie one level down in mMotion, where a plain member pointer of the kind
    // cannot reach, so this wraps them in a function that returns a reference.
    const auto motion = [](float EVehicleLoadMotion::*member) {
        return std::function<float&(Kind&)>([member](Kind& k) -> float& { return k.mMotion.*member; });
    };
    // The state gets the value 7 explicitly, since the reader accepts only 0 to 7; it is also the
    // highest one allowed.
    form.Field("loaded", &Kind::mLoaded)
        .Field("load", &Kind::mLoadId)
        .Field("unload", &Kind::mUnloadId)
        .Field("carried", &Kind::mCarriedId)
        .Field("state", &Kind::mState, int32_t(7))
        .Field("time", &Kind::mTime)
        .Field("landing stage", &Kind::mLandingStageId)
        .Field<float>("start speed", motion(&EVehicleLoadMotion::mStartSpeed))
        .Field<float>("end speed", motion(&EVehicleLoadMotion::mEndSpeed))
        .Field<float>("distance", motion(&EVehicleLoadMotion::mDistance))
        .Field<float>("duration", motion(&EVehicleLoadMotion::mDuration))
        .Field<float>("elapsed", motion(&EVehicleLoadMotion::mElapsed))
        .Field<bool>("pending",
                     std::function<bool&(Kind&)>([](Kind& k) -> bool& { return k.mMotion.mPending; }));
    // The numbers have short decimal forms, so the six places of to_string lose nothing. The
    // direction and both rotations have length 1, as 0.36 + 0.64 = 1.
    for (const auto& [name, field] :
         {std::make_pair("start position",
                         vector(&EVehicleLoadMotion::mStartPosition, {1.25f, -2.5f, 3.75f, 1})),
          std::make_pair("target position",
                         vector(&EVehicleLoadMotion::mTargetPosition, {4.25f, 5.5f, -6.75f, 1})),
          std::make_pair("direction", vector(&EVehicleLoadMotion::mDirection, {0.6f, -0.8f, 0.0f, 1})),
          std::make_pair("start rotation",
                         quaternion(&EVehicleLoadMotion::mStartRotation, {0, 0, 0.6f, 0.8f})),
          std::make_pair("target rotation",
                         quaternion(&EVehicleLoadMotion::mTargetRotation, {0.8f, 0, 0, 0.6f}))})
        form.Field(name, field.first, field.second);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Together with the next line this tests the values just outside both ends of the range 0 to
    // 7.
    form.ExpectRefused("a state before the cycle", [](Kind& k) { k.mState = -1; });
    form.ExpectRefused("a state past the cycle", [](Kind& k) { k.mState = 8; });
    form.ExpectRefused("a time that is no number", [](Kind& k) { k.mTime = kNaN; });
    struct Spoilt {
        const char* what;
        std::function<void(EVehicleLoadMotion&)> spoil;
    } cases[] = {
        {"start speed", [](EVehicleLoadMotion& m) { m.mStartSpeed = kNaN; }},
        {"end speed", [](EVehicleLoadMotion& m) { m.mEndSpeed = kNaN; }},
        {"distance", [](EVehicleLoadMotion& m) { m.mDistance = kNaN; }},
        {"duration", [](EVehicleLoadMotion& m) { m.mDuration = kNaN; }},
        {"elapsed", [](EVehicleLoadMotion& m) { m.mElapsed = kNaN; }},
        {"target x", [](EVehicleLoadMotion& m) { m.mTargetPosition.x = kNaN; }},
        {"target y", [](EVehicleLoadMotion& m) { m.mTargetPosition.y = kNaN; }},
        {"target z", [](EVehicleLoadMotion& m) { m.mTargetPosition.z = kNaN; }},
        {"direction x", [](EVehicleLoadMotion& m) { m.mDirection.x = kNaN; }},
        {"direction y", [](EVehicleLoadMotion& m) { m.mDirection.y = kNaN; }},
        {"direction z", [](EVehicleLoadMotion& m) { m.mDirection.z = kNaN; }},
    };
    // One field is spoilt at a time, so a missing check shows up under its own name. The label is
    // a temporary string that lives until ExpectRefused returns, which is long enough for its
    // c_str().
    for (const Spoilt& c : cases)
        form.ExpectRefused((std::string("a glide's ") + c.what + " that is no number").c_str(),
                           [&c](Kind& k) { c.spoil(k.mMotion); });
}

// ---- boat and wheel loader ----

TEST_F(TransporterTest, TheBoatsWakeRunsWhileItMovesAndStopsWhileItStands) {
    EVehicle* boat = AddVehicle(VProto(12), 70);
    auto* kind = dynamic_cast<EVehicleKindFMB*>(boat->GetKind());
    ASSERT_NE(kind, nullptr);
    // Update tells whether there is a wake to look after, and with an empty list there is none.
    EXPECT_FALSE(kind->Update()) << "no wake";
    // The effect lives on the test's stack and the kind only holds a pointer to it, so OnDestroyed
    // has to empty the list before the test ends.
    ParticleEffect wake;
    wake.Stop();
    kind->mWakeEffects.push_back(&wake);
    boat->SetSpeed(20.0f);
    EXPECT_TRUE(kind->Update());
    EXPECT_FALSE(wake.IsStopped());
    boat->SetSpeed(0.0f);
    EXPECT_TRUE(kind->Update());
    EXPECT_TRUE(wake.IsStopped());
    // A defective boat gets no wake even at speed 20: the effect is stopped and Update returns
    // false, while a boat that merely stands still returns true.
    boat->mDefective = true;
    boat->SetSpeed(20.0f);
    EXPECT_FALSE(kind->Update());
    EXPECT_TRUE(wake.IsStopped());
    kind->OnDestroyed();
    EXPECT_TRUE(kind->mWakeEffects.empty());
}

TEST_F(TransporterTest, TheWheelLoaderDropsInFrontAndTriesTwiceTheRadiusOnce) {
    EVehicle* loader = AddVehicle(VProto(100), 70);
    auto* kind = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->GetBucketPosition());
    EXPECT_FALSE(kind->IsBucketMoving());
    EVehicle* object = AddVehicle(VProto(0), 71);
    // Both radii and a gap of 50, so that the dropped object does not touch the loader.
    const float reach = object->GetRadius() + loader->GetRadius() + 50.0f;
    int calls = 0;
    // Refuses the first attempt and accepts the second, which makes the search use its wider try.
    // Both attempts must ask about the same point in front of the loader.
    router->freePosition = [&](Actor*, VisVector_cl& p) {
        ++calls;
        EXPECT_NEAR(p.x, reach, 0.01f) << "ahead of the loader";
        return calls == 2;
    };
    VisVector_cl at(0, 0, 0);
    EXPECT_TRUE(kind->FindDropPosition(*object, at));
    ASSERT_EQ(router->freeTries.size(), 2u);
    EXPECT_FLOAT_EQ(router->freeTries[0][0], 8.0f);
    // The second value of an attempt is the search radius; it doubles once, and there is no third
    // attempt.
    EXPECT_FLOAT_EQ(router->freeTries[1][1], 2.0f * router->freeTries[0][1]);
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    EXPECT_FALSE(kind->FindDropPosition(*object, at));
}

TEST_F(TransporterTest, AWreckedWheelLoaderTakesThePersonsInItsBucketWithIt) {
    EVehicle* loader = AddVehicle(VProto(100), 70);
    loader->SetTransportCapacity(2, true);
    EPerson* person = Add(Proto(EPerson::kRoleCivilian), 71);
    ASSERT_TRUE(loader->AddTransport(person));
    // Called directly on the kind, so what is checked is its own clean-up and not the removal of
    // the vehicle from the scene.
    loader->GetKind()->OnDestroyed();
    EXPECT_EQ(loader->GetTransportCount(), 0);
    // The person is gone from the scene too; emptying the bucket alone would have left a person
    // standing beside the wreck.
    EXPECT_EQ(scene->get()->FindObject(71), nullptr);
}

} // namespace
