// The helicopter controllers: the sway and the rotor sound only in the air, the rope
// lengths during the rope actions (dead band, speeds, the special police helicopter's
// second rope), the arrival heights, the rope targets, the searchlight, the camera icon's
// view test and choice, the crash of a loaded stretcher, and the saved and network forms.

#include "Game/actions/units/EActionFlyTo.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/EActionList.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/planevolume.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/world/lightsource.h"
#include "net/bitstream.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// An action that only carries the name of the one the controller asks about.
class NamedAction : public EAction {
public:
    // Keeps the pointer and not a copy, so the name has to outlive the action. The string literals
    // in the tests do.
    explicit NamedAction(const char* name) : mName(name) {}
    // The same for every name, so a controller can tell these actions apart only by GetName.
    uint8_t GetTypeId() const override { return 0; }
    const char* GetName() const override { return mName; }
    // Never reports an end, so the action does not finish by itself and stays until the list is
    // cleared.
    int32_t Update() override { return kActionContinue; }
    const char* mName;
};

// Runs the real helicopter controllers over a floor at 0. Tests set rope, light or person fields
// directly, call Update or a single method, and compare the result with numbers worked out from
// the starting state.
class HelicopterTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        StartGame();
        game->MakeCurrent();
        // The strap's prototype is looked up by its path.
        EPrototypeManager::DestroyInstance();
        // The old manager is gone by now, and the strap's file has to be on disk before the rescan
        // below, or the lookup by path would find nothing.
        std::filesystem::create_directories(mod.Path("Prototypes/Objects/ObjectChildren"));
        mod.Write("Prototypes/Objects/ObjectChildren/fgr_t_strap01.q4p",
                  "<Prototype Name=\"strap\"></Prototype>");
        GetPrototypeManager()->Rescan();
        // Built in memory and owned by the fixture. The vehicle prototypes of code 102 only borrow
        // it through a plain pointer, so it has to outlive them.
        armProto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"arm"),
                                         BLWString(u"mod:Prototypes/Objects/arm.q4p"), EPrototype::New{});
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        // The observer holds this fixture, so it is removed before anything else is torn down.
        ESoundPlayer::SetRequestObserver(nullptr);
        HeliCameraIcon::Install(nullptr);
        VehicleTest::TearDown();
        EPrototypeManager::DestroyInstance();
        // Released last, after the base class has cleaned up, because the lift arm children point
        // at it.
        armProto.reset();
    }
    // A helicopter of the code at the height (the floor is at 0), with a searchlight.
    EVehicle* Heli(int32_t code, int32_t id = 40, float z = 1000.0f) {
        EPrototypeVehicle* p = VProto(code, 2, 2);
        // Lets SetSpecialLights work in the searchlight tests, where this is the light whose quad
        // moves.
        p->AddLight(nullptr)->mLightType = ELightDefinition::kSpecialLight;
        // Only code 102 carries an arm. Its y offset of 50 comes back in the hanging test as the
        // place of the winch arm beside the helicopter.
        if (code == 102) {
            auto arm = std::make_unique<EPrototypeChild>();
            arm->mName = u"LiftArm";
            arm->mPrototype = armProto.get();
            arm->mPosition = VisVector_cl(0, 50, 20);
            p->mChildren.push_back(std::move(arm));
        }
        EVehicle* heli = AddVehicle(p, id, VisVector_cl(-100, -100, 0), VisVector_cl(100, 100, 100));
        // Gives the helicopter two seats, which the repairer test fills with a person who cannot
        // repair and one who can.
        heli->SetPassengerCapacity(2, true);
        heli->SetPosition(0, 0, z);
        return heli;
    }
    // Without a template argument this asks for any helicopter controller, and it gives nullptr
    // for the drones.
    template <class Kind = EVehicleKindHelicopter>
    static Kind* KindOf(EVehicle* v) {
        return dynamic_cast<Kind*>(v->GetKind());
    }
    // Leaves the named action as the only one on the list, or the list empty when action is
    // nullptr.
    static void Run(EVehicle* v, const char* action) {
        v->ClearActions();
        if (action) v->GetActionList()->Push(kPushAppend, new NamedAction(action));
    }
    // Counts entries equal to the whole string, operation and file together.
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == sound;
        return n;
    }
    EPerson* Person(int32_t id, const VisVector_cl& at) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(at.x, at.y, at.z);
        return p;
    }

    std::vector<std::string> sounds;
    std::unique_ptr<EPrototype> armProto;
};

TEST_F(HelicopterTest, TheCodesGetTheirControllersAndOnlyHelicoptersAreAircraft) {
    struct Row {
        int32_t code;
        // The columns are whether the code is a helicopter, which of the two rope classes it has,
        // and which rope meshes it owns. Code 22 has a first rope but no second, while 16 and 29
        // have neither.
        bool helicopter, bh, sekhc, ropeMesh, secondMesh;
    } rows[] = {{16, true, false, false, false, false},  {22, true, false, false, true, false},
                {29, true, false, false, false, false},  {102, true, true, false, true, true},
                {301, true, false, true, true, true},    {303, false, false, false, false, false},
                {411, false, false, false, false, false}};
    int32_t id = 50;
    for (const Row& row : rows) {
        EVehicle* v = Heli(row.code, id++);
        ASSERT_NE(v->GetKind(), nullptr) << row.code;
        EXPECT_EQ(v->GetKind()->IsAircraft(), row.helicopter) << row.code;
        EXPECT_EQ(KindOf<EVehicleKindBH>(v) != nullptr, row.bh) << row.code;
        EXPECT_EQ(KindOf<EVehicleKindSEKHC>(v) != nullptr, row.sekhc) << row.code;
        auto* heli = KindOf(v);
        // The drones 303 and 411 end here, since they have no rope fields to look at.
        if (!heli) continue;
        EXPECT_EQ(heli->mRopeMesh != nullptr, row.ropeMesh) << row.code;
        // The mesh object exists from the start but is drawn by nobody until the rope is lowered.
        if (heli->mRopeMeshObject) EXPECT_EQ(heli->mRopeMeshObject->GetVisibleBitmask(), 0u) << "hidden";
        if (auto* rope = KindOf<EVehicleKindRopeHelicopter>(v)) {
            EXPECT_EQ(rope->mSecondRopeMesh != nullptr, row.secondMesh);
            EXPECT_FALSE(rope->mSecondRopeActive);
            EXPECT_EQ(rope->mSecondRopeLength, 0.0f);
        }
        EXPECT_FALSE(heli->mRopeActive);
        // -1 stands for nobody on the stretcher.
        EXPECT_EQ(heli->mStretcherPersonId, -1);
    }
    // Codes 22 and 301 take their stretchers from the same rhc family, while 102 has a model of
    // its own.
    EXPECT_STREQ(KindOf(Heli(22, 70))->GetEmptyStretcherModel(),
                 "mod:/Models/Objects/ObjectChildren/rhc_stretcher_empty.MODEL");
    EXPECT_STREQ(KindOf(Heli(102, 71))->GetFullStretcherModel(),
                 "mod:/Models/Objects/ObjectChildren/fgr_t_stretcher02.MODEL");
    EXPECT_STREQ(KindOf(Heli(301, 72))->GetFullStretcherModel(),
                 "mod:/Models/Objects/ObjectChildren/rhc_stretcher_full.MODEL");
}

TEST_F(HelicopterTest, OnTheGroundNothingSwaysNorStartsTheRotorAndInTheAirTheSwayStaysInItsLimits) {
    for (int32_t code : {16, 102}) {
        sounds.clear();
        // At height 0 the helicopter stands on the floor. Ten updates would be plenty for a sway
        // or a rotor sound to show.
        EVehicle* landed = Heli(code, 40 + code, 0.0f);
        auto* kind = KindOf(landed);
        for (int i = 0; i < 10; ++i) kind->Update();
        EXPECT_EQ(kind->mSwayPitch, 0.0f) << code;
        EXPECT_EQ(kind->mSwayRoll, 0.0f) << code;
        EXPECT_TRUE(sounds.empty()) << code;

        EVehicle* flying = Heli(code, 60 + code);
        auto* air = KindOf(flying);
        // Kept for comparison, because the sway may tilt only the drawn entity and must leave the
        // vehicle's own rotation alone.
        const VisMatrix3x3_cl own = flying->mRotation;
        float lowest = 0, highest = 0;
        int reversals = 0;
        float lastStep = air->mSwayPitchStep;
        // At 0.07 a step, 400 updates make 28 degrees of travel: 3 to the first turn and 6 for
        // each sweep after it. That leaves room for more than the three reversals asked for.
        for (int i = 0; i < 400; ++i) {
            air->Update();
            lowest = std::min(lowest, air->mSwayPitch);
            highest = std::max(highest, air->mSwayPitch);
            // The limit of 1.6 may be passed by one step of 0.025 before the roll turns back. The
            // last term allows for rounding.
            EXPECT_LE(std::fabs(air->mSwayRoll), 1.6f + 0.025f + 1e-4f);
            reversals += air->mSwayPitchStep != lastStep;
            lastStep = air->mSwayPitchStep;
        }
        EXPECT_LE(highest, 3.0f + 0.07f + 1e-4f);
        EXPECT_GE(lowest, -3.0f - 0.07f - 1e-4f);
        // Guards against a sway that keeps its limits only because it hardly moves.
        EXPECT_GT(highest, 2.9f);
        EXPECT_GE(reversals, 3);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(flying->mRotation.m[i], own.m[i]) << "only the entity turns";
        // The entity, unlike the vehicle, has to show the tilt.
        EXPECT_NE(flying->mEntity->GetRotationMatrix().m[2], own.m[2]);
        const std::string rotor = code == 102 ? "PlaySample3d mod:Audio/FX/Vehicles/Thwrotor01.wav"
                                              : "PlaySample3d mod:Audio/FX/Vehicles/Rotor01.wav";
        EXPECT_GT(Count(rotor), 0) << code;
        // Dropping 13 characters removes the operation and the space after it and leaves the file
        // name.
        EXPECT_EQ(air->mRotorSoundName, BLString(rotor.substr(13).c_str()));
        EXPECT_TRUE(air->mRotorSoundLoops);
    }
}

// The rope follows its target only during its actions; the stretcher rope of the rescue
// helicopter keeps moving around its target while lifting.
TEST_F(HelicopterTest, TheRopeLengthFollowsItsTargetOnlyDuringTheRopeActions) {
    // The rope runs at 200 units a second, so this is how far one update may move it.
    const float step = 200.0f * EAction::GetTickLength();
    struct Row {
        int32_t code;
        const char* action;
        float gap; // rope bottom above its target
        // Expected growth of the rope, positive when it gets longer. While lowering, a gap of 20
        // is still close enough and 21 is not. While lifting, code 22 moves even at a gap of 10,
        // whereas 102 stays still there.
        float change;
    } rows[] = {
        {22, "EActionLetDownOnRope", 300.0f, step},  {22, "EActionLetDownOnRope", 20.0f, 0.0f},
        {22, "EActionLetDownOnRope", 21.0f, step},   {22, "EActionLiftWithRope", 10.0f, step},
        {22, "EActionLiftWithRope", -300.0f, -step}, {22, nullptr, 300.0f, 0.0f},
        {22, "EActionMove", 300.0f, 0.0f},           {102, "EActionLiftWithRope", 10.0f, 0.0f},
        {102, "EActionLetDownOnRope", 300.0f, step}, {301, "EActionLiftWithRope", -300.0f, -step},
    };
    int32_t id = 100;
    for (const Row& row : rows) {
        EVehicle* v = Heli(row.code, id++);
        auto* kind = KindOf(v);
        kind->mRopeLength = 500.0f;
        // Without an action this update leaves the length at 500 and only places the rope's end,
        // which gives the bottom the gap is measured from.
        kind->SetRopeTarget(0, 0, 0, 1);
        kind->Update();
        const float bottom = kind->mRopeBottom.z;
        // The target lies below the end for a positive gap, so the rope has to lengthen, and above
        // it for a negative one.
        kind->SetRopeTarget(0, 0, bottom - row.gap, 1);
        Run(v, row.action);
        kind->Update();
        EXPECT_NEAR(kind->mRopeLength - 500.0f, row.change, 1e-3f) << row.code << " " << row.gap;
        // A longer rope hangs lower, hence the minus sign.
        EXPECT_NEAR(kind->mRopeBottom.z, bottom - row.change, 1e-3f) << "the end is placed";
    }
}

TEST_F(HelicopterTest, TheSecondRopeMovesAtItsOwnSpeedsDuringItsActions) {
    const float dt = EAction::GetTickLength();
    struct Row {
        int32_t code;
        const char* action;
        float gap;
        // Code 102 moves its rope at 200 a second both ways and ignores the police action. Code
        // 301 lowers at 600, raises at 1800 and ignores the engineer action. A gap of 20 is within
        // the dead band.
        float change;
    } rows[] = {
        {102, "EActionEvacuatePerson", 300.0f, 200.0f * dt},
        {102, "EActionLetDownEngineer", -300.0f, -200.0f * dt},
        {102, "EActionLetDownPolice", 300.0f, 0.0f},
        {102, "EActionEvacuatePerson", 20.0f, 0.0f},
        {301, "EActionLetDownPolice", 300.0f, 600.0f * dt},
        {301, "EActionLetDownPolice", -300.0f, -1800.0f * dt},
        {301, "EActionLetDownEngineer", 300.0f, 0.0f},
    };
    int32_t id = 100;
    for (const Row& row : rows) {
        EVehicle* v = Heli(row.code, id++);
        auto* kind = KindOf<EVehicleKindRopeHelicopter>(v);
        kind->mSecondRopeLength = 500.0f;
        // Switched on directly, since no call lowers the rope in this test.
        kind->mSecondRopeActive = true;
        kind->Update();
        const float bottom = kind->mSecondRopeBottom.z;
        // Written straight into the field, because LowerSecondRopeTo of code 102 would add 100 to
        // the height and spoil the gap.
        kind->mSecondRopeTarget = VisVector_cl(0, 0, bottom - row.gap, 1);
        Run(v, row.action);
        kind->Update();
        EXPECT_NEAR(kind->mSecondRopeLength - 500.0f, row.change, 1e-3f) << row.code << " " << row.action;
    }
}

TEST_F(HelicopterTest, ArrivalHeightsAndRopeTargets) {
    EVehicle* rescue = Heli(22, 40);
    EVehicle* bhv = Heli(102, 41);
    EVehicle* sekv = Heli(301, 42);
    auto* heli = KindOf(rescue);
    auto* bh = KindOf<EVehicleKindBH>(bhv);
    auto* sek = KindOf<EVehicleKindSEKHC>(sekv);
    struct Row {
        float gap;
        // The first rope and the one of code 102 arrive at less than 40 from the target: 39.9
        // counts, 40 does not. The police rope needs 20 or less, so 20 counts and 20.5 does not.
        bool first, bhSecond, sekSecond;
    } rows[] = {{0.0f, true, true, true},   {20.0f, true, true, true},    {20.5f, true, true, false},
                {39.9f, true, true, false}, {40.0f, false, false, false}, {-40.0f, false, false, false}};
    for (const Row& row : rows) {
        heli->mRopeBottom = VisVector_cl(0, 0, 500 + row.gap, 1);
        heli->mRopeTarget = VisVector_cl(0, 0, 500, 1);
        EXPECT_EQ(heli->IsRopeAtTarget(), row.first) << row.gap;
        for (EVehicleKindRopeHelicopter* k :
             {static_cast<EVehicleKindRopeHelicopter*>(bh), static_cast<EVehicleKindRopeHelicopter*>(sek)}) {
            k->mSecondRopeBottom = VisVector_cl(0, 0, 500 + row.gap, 1);
            k->mSecondRopeTarget = VisVector_cl(0, 0, 500, 1);
            // Any length above 0 will do. A rope that is fully wound in falls under the special
            // case tested further down.
            k->mSecondRopeLength = 100.0f;
        }
        EXPECT_EQ(bh->IsSecondRopeAtTarget(), row.bhSecond) << row.gap;
        EXPECT_EQ(sek->IsSecondRopeAtTarget(), row.sekSecond) << row.gap;
    }
    // Wound in under a target above its hook, the police rope has come as far as it can.
    sek->mSecondRopeLength = 0.0f;
    // The hook is 25 below its target, outside the police rope's limit of 20. With length 0 this
    // still counts as arrived, and with 10 it does not.
    sek->mSecondRopeBottom = VisVector_cl(0, 0, 1075, 1);
    sek->mSecondRopeTarget = VisVector_cl(0, 0, 1100, 1);
    EXPECT_TRUE(sek->IsSecondRopeAtTarget());
    sek->mSecondRopeLength = 10.0f;
    EXPECT_FALSE(sek->IsSecondRopeAtTarget());

    EPerson* p = Person(11, VisVector_cl(5, 5, 0));
    // The given height 3 becomes 103, and the person passed along becomes the first one hanging.
    bh->LowerSecondRopeTo(1, 2, 3, 1, p);
    EXPECT_EQ(bh->mSecondRopeTarget.z, 103.0f) << "BH lifts the point 100";
    EXPECT_EQ(bh->mFirstHangingId, 11);
    sek->LowerSecondRopeTo(1, 2, 3, 1, p);
    EXPECT_EQ(sek->mSecondRopeTarget.z, 3.0f) << "SEKHC keeps it";
    // The same person is given in both places and ends up let go. Below, with nullptr as the
    // second argument, person 11 stays on the rope. Both calls aim 100 above the helicopter's
    // height of 1000.
    sek->RaiseSecondRope(p, p);
    EXPECT_EQ(sek->mFirstHangingId, -1);
    EXPECT_EQ(sek->mSecondRopeTarget.z, 1100.0f);
    bh->RaiseSecondRope(p, nullptr);
    EXPECT_EQ(bh->mSecondRopeTarget.z, 1100.0f);
    EXPECT_EQ(bh->mFirstHangingId, 11);

    heli->RaiseRope();
    EXPECT_EQ(heli->mRopeTarget.z, 1000.0f) << "empty: to the helicopter";
    // A person on the stretcher changes where the raised rope stops: at 900, not at 1000.
    heli->SetStretcherPerson(p);
    heli->RaiseRope();
    EXPECT_EQ(heli->mRopeTarget.z, 900.0f) << "loaded: 100 below it";
    EXPECT_TRUE(heli->HasRopeLoad());
    // This variant aims 30 above the helicopter's 1000 and leaves the rope switched on.
    bh->RaiseRopeAboveVehicle();
    EXPECT_EQ(bh->mRopeTarget.z, 1030.0f);
    EXPECT_TRUE(bh->mRopeActive);

    heli->LowerRopeTo(0, 0, 0, 1);
    ASSERT_NE(heli->mStretcherEntity, nullptr);
    EXPECT_NE(heli->mStretcherEntity->GetVisibleBitmask(), 0u) << "the stretcher shows";
    // Hiding keeps the stretcher entity and the rope mesh and only takes them out of view, so the
    // next lowering can show them again.
    heli->HideRope();
    EXPECT_FALSE(heli->mRopeActive);
    EXPECT_EQ(heli->mStretcherEntity->GetVisibleBitmask(), 0u);
    EXPECT_EQ(heli->mRopeMeshObject->GetVisibleBitmask(), 0u);
    // The plain helicopters have no rope: hiding it only clears the flag.
    auto* plain = KindOf(Heli(16, 43));
    // Code 16 has no rope mesh, so HideRope has to manage without one.
    plain->mRopeActive = true;
    plain->HideRope();
    EXPECT_FALSE(plain->mRopeActive);
}

TEST_F(HelicopterTest, HangingPersonsRideBelowTheSecondRopesEnd) {
    EVehicle* bhv = Heli(102, 41);
    EVehicle* sekv = Heli(301, 42);
    auto* bh = KindOf<EVehicleKindBH>(bhv);
    auto* sek = KindOf<EVehicleKindSEKHC>(sekv);
    EPerson* a = Person(11, VisVector_cl(7, 8, 0));
    EPerson* b = Person(12, VisVector_cl(9, 9, 0));
    bh->LowerSecondRopeTo(0, 0, 0, 1, a);
    // The length is set by hand, so a single update puts the rope's end and the person in place
    // without any rope action.
    bh->mSecondRopeLength = 300.0f;
    bh->Update();
    EXPECT_NEAR(a->mPosition.z, bh->mSecondRopeBottom.z - 115.0f, 1e-3f);
    EXPECT_EQ(a->mPosition.x, 7.0f) << "x and y kept";
    ASSERT_NE(bh->GetWinchArm(), nullptr);
    // Moving the helicopter and updating again shows that the arm is placed anew: at x 100 with
    // the helicopter and at y 50 from its child offset.
    bhv->SetPosition(100, 0, 1000);
    bh->Update();
    EXPECT_NEAR(bh->GetWinchArm()->mPosition.y, 50.0f, 1e-3f) << "the arm rides on the helicopter";
    EXPECT_NEAR(bh->GetWinchArm()->mPosition.x, 100.0f, 1e-3f);
    ASSERT_NE(bh->GetStrap(), nullptr);
    EXPECT_EQ(bh->GetStrap()->mObjectFlags & 0x2000u, 0u) << "the strap shows with the rope out";
    bh->HideSecondRope();
    // The strap's flag is read after another update. Bit 0x2000 is clear while the strap shows and
    // set once the rope is hidden.
    bh->Update();
    EXPECT_NE(bh->GetStrap()->mObjectFlags & 0x2000u, 0u);

    sek->LowerSecondRopeTo(0, 0, 0, 1, b);
    for (float length : {0.0f, 300.0f, 1200.0f}) {
        sek->mSecondRopeLength = length;
        sek->Update();
        // The swing fades as the rope gets longer. At length 0 the sine is 0, at 300 it is sin(3)
        // * 70, about 9.9, and at 1200 the second factor would be -20 and is held at 0.
        const float swing = std::sin(length * 0.01f) * std::max(0.0f, 100.0f - length * 0.1f);
        EXPECT_NEAR(sek->mSecondRopeBottom.y, sekv->mPosition.y + 20.0f + swing, 1e-2f) << length;
        // On this rope the person swings along in y, whereas on code 102 the person keeps x and y.
        EXPECT_NEAR(b->mPosition.y, sek->mSecondRopeBottom.y, 1e-2f) << length;
        // The person hangs 40 below the end here, against 115 on code 102.
        EXPECT_NEAR(b->mPosition.z, sek->mSecondRopeBottom.z - 40.0f, 1e-3f) << length;
    }
}

TEST_F(HelicopterTest, TheSearchlightFollowsItsTargetInStepsOf75) {
    EVehicle* v = Heli(16);
    auto* kind = KindOf(v);
    kind->mSearchlightAim = VisVector_cl(0, 0, 0, 1);
    kind->mSearchlightTarget = VisVector_cl(400, 0, 0, 1);
    int steps = 0;
    // The cap of 20 ends the loop if the aim never lands exactly on its target.
    while (kind->mSearchlightAim.x != 400.0f && steps < 20) {
        kind->MoveSearchlightAim();
        ++steps;
        // Five full steps reach 375. The sixth covers only the remaining 25, so the aim stops on
        // 400 and does not run past it.
        if (kind->mSearchlightAim.x != 400.0f) EXPECT_NEAR(kind->mSearchlightAim.x, 75.0f * steps, 1e-3f);
    }
    EXPECT_EQ(steps, 6);
    EXPECT_NEAR(kind->GetSearchlightDirection().x, 400.0f, 1e-3f);
    // The direction runs from the helicopter at 1000 to a point 100 above the aim's height of 0,
    // which gives -900.
    EXPECT_NEAR(kind->GetSearchlightDirection().z, 0.0f - 1000.0f + 100.0f, 1e-3f);

    // Lights off: aim and target sit on the helicopter.
    kind->Update();
    EXPECT_EQ(kind->mSearchlightTarget.x, v->mPosition.x);
    EXPECT_EQ(kind->mSearchlightAim.z, v->mPosition.z);

    v->SetSpecialLights(true);
    ASSERT_TRUE(v->AreSpecialLightsOn());
    struct Row {
        float x, y;
        // Seen from the spot 500 ahead, offsets of 100/0 and 200/200 are followed, 100/300 and
        // 260/0 are not. The diagonal one is about 283 away and still accepted, so a plain circle
        // around the spot would not give these results.
        bool followed;
    } rows[] = {{600, 0, true}, {700, 200, true}, {600, 300, false}, {760, 0, false}};
    int32_t id = 20;
    for (const Row& row : rows) {
        EGenericObject* car = AddVehicle(VProto(0), id++);
        car->SetPosition(row.x, row.y, 0);
        // Drops the follow action of the previous row, so that the controller looks at the new
        // car.
        v->ClearActions();
        auto* follow = new EActionHeliFollow();
        follow->mFollowedId = car->mID;
        v->GetActionList()->Push(kPushAppend, follow);
        kind->Update();
        if (row.followed) {
            EXPECT_EQ(kind->mSearchlightTarget.x, row.x) << row.y;
            EXPECT_EQ(kind->mSearchlightTarget.y, row.y) << row.y;
        } else {
            // A target out of reach sends the light back to its resting spot, 500 straight ahead.
            EXPECT_NEAR(kind->mSearchlightTarget.x, 500.0f, 1e-3f) << "ahead: " << row.x << " " << row.y;
            EXPECT_NEAR(kind->mSearchlightTarget.y, 0.0f, 1e-3f);
        }
    }
}

TEST_F(HelicopterTest, TheSearchlightsSpotTurnsWithTheHelicoptersHeading) {
    // The spot ends 500 ahead whichever way the helicopter faces, at the floor's height
    // plus 100 (the floor is at 0, the helicopter at 1000).
    for (float yaw : {0.0f, 90.0f, 225.0f, -60.0f}) {
        // Adding 360 keeps the id positive for the yaw of -60, which becomes 340, and gives every
        // heading an id of its own.
        EVehicle* v = Heli(16, 40 + int32_t(yaw + 360.0f));
        auto* kind = KindOf(v);
        v->SetRotation(VisMath_cl::EulerToMatrix(yaw, 0.0f, 0.0f));
        kind->Update(); // dark: the aim rests on the helicopter
        v->SetSpecialLights(true);
        // The roof beacon comes first and keeps its quad where it is.
        ASSERT_EQ(v->mLights.size(), 2u);
        ELightSource* beacon = v->mLights[0];
        ELightSource* light = v->mLights[1];
        ASSERT_EQ(light->GetLightType(), ELightDefinition::kSpecialLight);
        // The helicopter's own x axis points forward, so turning it by the rotation gives the
        // heading in the scene.
        const VisVector_cl forward = v->mRotation * VisVector_cl(1, 0, 0, 0);
        kind->Update();
        // One step of 75 toward the target 500 ahead.
        EXPECT_NEAR(light->mQuadOffset.x, forward.x * 75.0f, 1e-2f) << yaw;
        EXPECT_NEAR(light->mQuadOffset.y, forward.y * 75.0f, 1e-2f) << yaw;
        // 500 / 75 needs seven steps and one is done. The spare updates also show that the spot
        // stays put once it has arrived.
        for (int i = 0; i < 10; ++i) kind->Update();
        EXPECT_NEAR(light->mQuadOffset.x, forward.x * 500.0f, 1e-2f) << yaw;
        EXPECT_NEAR(light->mQuadOffset.y, forward.y * 500.0f, 1e-2f) << yaw;
        // The floor's height plus 100, seen from the helicopter at 1000.
        EXPECT_NEAR(light->mQuadOffset.z, -900.0f, 1e-3f) << yaw;
        EXPECT_EQ(beacon->mQuadOffset.x, 0.0f);
        EXPECT_EQ(beacon->mQuadOffset.z, 0.0f);
    }
}

TEST_F(HelicopterTest, TheCameraIconTakesTheLastHelicopterJustAboveTheView) {
    // The view: everything below z 500 (one plane facing up).
    EPlaneVolume::Plane plane;
    plane.mNormal = VisVector_cl(0, 0, 1, 0);
    // With the normal facing up, a point counts as inside the view while its height is below 500.
    plane.mDist = 500.0f;
    const EPlaneVolume view(&plane, 1);
    const VisVector_cl camera(0, 0, 400, 1);
    struct Row {
        int32_t code;
        VisVector_cl at;
        // With the camera at height 400, the helicopter 2900 to the side is about 2961 away and
        // accepted. The ones at 3100 to the side and at height 3600 are about 3158 and 3200 away
        // and refused. At height 450 it is inside the view and needs no icon, and 303 is a drone.
        bool above;
    } rows[] = {{16, VisVector_cl(100, 0, 1000), true},   {22, VisVector_cl(0, 2900, 1000), true},
                {29, VisVector_cl(0, 3100, 1000), false}, {16, VisVector_cl(0, 0, 450), false},
                {16, VisVector_cl(0, 0, 3600), false},    {303, VisVector_cl(0, 0, 1000), false}};
    int32_t id = 30;
    int32_t expected = -1;
    // With no helicopter in the scene the choice is -1.
    EXPECT_EQ(EVehicleKindHelicopter::FindCameraIconHelicopter(*scene->get(), view, camera), -1);
    for (const Row& row : rows) {
        EVehicle* v = Heli(row.code, id++, row.at.z);
        // Heli places it over the origin, so the sideways part of the row is applied here.
        v->SetPosition(row.at.x, row.at.y, row.at.z);
        EXPECT_EQ(EVehicleKindHelicopter::IsJustAboveView(v, view, camera), row.above) << id;
        if (row.above) expected = v->mID;
    }
    EXPECT_EQ(EVehicleKindHelicopter::FindCameraIconHelicopter(*scene->get(), view, camera), expected);
    // Id 31 is the second row. It replaces 30, which also qualifies, and the refused ones added
    // later do not displace it.
    EXPECT_EQ(expected, 31);
}

TEST_F(HelicopterTest, TheLandingHeadingIsTheFirstFreeOfFourAndTheRepairerNeedsHisCommand) {
    actiontest::FakeRouter router;
    std::set<int> blocked;
    float factor = 1.0f;
    // The fake reports a collision for the headings listed in blocked. The yaw is rounded because
    // the way through a matrix does not give back exact whole degrees.
    router.classCollision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl& r, int32_t) {
        return blocked.count(int(std::lround(VisMath_cl::MatrixToEuler(r).x))) > 0;
    };
    // Stands for how well the ground can be crossed, 1 for normal ground and 0 for ground that
    // cannot be used.
    router.classSpeedFactor = [&](int32_t, const VisVector_cl&) { return factor; };
    auto* kind = KindOf(Heli(16));
    struct Row {
        std::set<int> blocked;
        // The headings are tried as 0, 45, 90 and 135, and the first free one wins. With all four
        // blocked the result is -1. The last row has no collision at all and still gives -1,
        // because of the ground.
        float factor, heading;
    } rows[] = {{{}, 1.0f, 0.0f},
                {{0, 45}, 1.0f, 90.0f},
                {{0, 45, 90}, 1.0f, 135.0f},
                {{0, 45, 90, 135}, 1.0f, -1.0f},
                {{}, 0.0f, -1.0f}};
    for (const Row& row : rows) {
        // The hooks hold these variables by reference, so the assignments change what the fake
        // answers.
        blocked = row.blocked;
        factor = row.factor;
        EXPECT_EQ(kind->FindLandingHeading(nullptr, VisVector_cl(0, 0, 0, 1)), row.heading)
            << row.blocked.size();
    }
    // The last row left the factor at 0, which would refuse the repairer for the wrong reason.
    factor = 1.0f;
    EVehicle* v = Heli(102, 41);
    auto* bh = KindOf<EVehicleKindRopeHelicopter>(v);
    EPerson* plain = Add(Proto(EPerson::kRoleSquad), 11);
    ASSERT_TRUE(v->AddPassenger(plain));
    EXPECT_FALSE(bh->CanLetDownRepairerAt(nullptr, VisVector_cl(0, 0, 0, 1))) << "nobody who repairs";
    // The first person stays aboard, so the answer can only turn because of the Repair command
    // this one has.
    EPerson* engineer = Add(Proto(EPerson::kRoleSquad, {"Repair"}), 12);
    ASSERT_TRUE(v->AddPassenger(engineer));
    EXPECT_TRUE(bh->CanLetDownRepairerAt(nullptr, VisVector_cl(0, 0, 0, 1)));
    factor = 0.0f;
    EXPECT_FALSE(bh->CanLetDownRepairerAt(nullptr, VisVector_cl(0, 0, 0, 1))) << "ground without persons";
}

TEST_F(HelicopterTest, ACrashKillsTheStretcherPersonAndLetsGoOfTheHangingOnes) {
    for (int32_t code : {22, 102}) {
        EVehicle* v = Heli(code, 40 + code);
        v->mHeightOffset = 60.0f;
        auto* kind = KindOf(v);
        EPerson* p = Person(code, VisVector_cl(0, 0, 1000));
        // The person is both a transport of the vehicle and on its stretcher. The crash has to
        // undo both.
        v->AddTransport(p);
        kind->SetStretcherPerson(p);
        if (auto* bh = KindOf<EVehicleKindBH>(v))
            bh->RaiseSecondRope(Person(300, VisVector_cl(0, 0, 0)), nullptr);
        // The helicopter moves after loading while the person stays at the origin, so x 300 and y
        // 400 show that the crash sets the person down where the helicopter is.
        v->SetPosition(300, 400, 1000);
        kind->OnDestroyed();
        EXPECT_EQ(v->GetTransportCount(), 0) << code;
        EXPECT_EQ(p->mPosition.x, 300.0f);
        EXPECT_EQ(p->mPosition.y, 400.0f);
        EXPECT_FALSE(p->mHidden);
        EXPECT_GE(p->mLifeState, 1) << "killed";
        // After a crash the field holds 0, not the -1 of a new controller.
        EXPECT_EQ(kind->mStretcherPersonId, 0);
        EXPECT_EQ(v->GetPlacementMode(), 5);
        EXPECT_EQ(kind->mStretcherEntity, nullptr);
        EXPECT_TRUE(kind->mAttachedObjects.empty());
        if (auto* bh = KindOf<EVehicleKindBH>(v)) EXPECT_EQ(bh->mFirstHangingId, -1);
    }
}

TEST_F(HelicopterTest, TheSavedFormsKeepEveryFieldAndRefuseAShortenedOne) {
    // Code 22 covers the form with one rope, 102 and 301 the longer one with the second rope.
    for (int32_t code : {22, 102, 301}) {
        EVehicle* v = Heli(code, 40 + code);
        auto* kind = KindOf(v);
        kind->mStretcherPersonId = 7;
        kind->mSwayPitch = 1.5f;
        kind->mSwayPitchStep = -0.07f;
        kind->mSwayRoll = -0.5f;
        kind->mSwayRollStep = -0.025f;
        // The coordinates count up through all the vectors, so two fields exchanged in the saved
        // form would show up as wrong numbers.
        kind->mSearchlightAim = VisVector_cl(1, 2, 3, 1);
        kind->mRopeLength = 123.0f;
        kind->mRopeTop = VisVector_cl(4, 5, 6, 1);
        kind->mRopeBottom = VisVector_cl(7, 8, 9, 1);
        kind->mRopeSide = VisVector_cl(10, 11, 12, 1);
        kind->mRopeView = VisVector_cl(13, 14, 15, 1);
        kind->mRopeActive = true;
        kind->mRopeTarget = VisVector_cl(16, 17, 18, 1);
        kind->mRotorSoundName = "mod:Audio/FX/Vehicles/Rotor01.wav";
        kind->mRotorSoundLoops = true;
        auto* rope = KindOf<EVehicleKindRopeHelicopter>(v);
        if (rope) {
            rope->mSecondRopeActive = true;
            rope->mSecondRopeLength = 222.0f;
            rope->mSecondRopeTop = VisVector_cl(19, 20, 21, 1);
            rope->mSecondRopeBottom = VisVector_cl(22, 23, 24, 1);
            rope->mSecondRopeTarget = VisVector_cl(25, 26, 27, 1);
            // No persons with these ids exist in the scene. The plain load keeps the numbers
            // anyway, and only OnLoaded checks them.
            rope->mFirstHangingId = 8;
            rope->mSecondHangingId = 9;
            rope->mLiftArmOffset = VisVector_cl(28, 29, 30, 1);
            rope->mLiftArmRotation = VisMath_cl::EulerToMatrix(30.0f, 0.0f, 0.0f);
        }
        EMemoryArchive out;
        ASSERT_TRUE(kind->SerializeTo(out));
        EVehicle* other = Heli(code, 50 + code);
        auto* copy = KindOf(other);
        {
            EMemoryArchive in(*out.GetStream());
            ASSERT_TRUE(copy->SerializeFrom(in)) << code;
        }
        EXPECT_EQ(copy->mStretcherPersonId, 7);
        EXPECT_EQ(copy->mSwayPitch, 1.5f);
        EXPECT_EQ(copy->mSwayPitchStep, -0.07f);
        EXPECT_EQ(copy->mSwayRoll, -0.5f);
        EXPECT_EQ(copy->mSwayRollStep, -0.025f);
        EXPECT_EQ(copy->mSearchlightAim.z, 3.0f);
        EXPECT_EQ(copy->mRopeLength, 123.0f);
        EXPECT_EQ(copy->mRopeTop.x, 4.0f);
        EXPECT_EQ(copy->mRopeBottom.y, 8.0f);
        EXPECT_EQ(copy->mRopeSide.z, 12.0f);
        EXPECT_EQ(copy->mRopeView.x, 13.0f);
        EXPECT_TRUE(copy->mRopeActive);
        EXPECT_EQ(copy->mRopeTarget.z, 18.0f);
        EXPECT_EQ(copy->mRotorSoundName, BLString("mod:Audio/FX/Vehicles/Rotor01.wav"));
        EXPECT_TRUE(copy->mRotorSoundLoops);
        EXPECT_EQ(copy->mRotorSound, 0) << "the sound had ended: not started again";
        if (auto* r = KindOf<EVehicleKindRopeHelicopter>(other)) {
            EXPECT_TRUE(r->mSecondRopeActive);
            EXPECT_EQ(r->mSecondRopeLength, 222.0f);
            EXPECT_EQ(r->mSecondRopeTop.x, 19.0f);
            EXPECT_EQ(r->mSecondRopeBottom.y, 23.0f);
            EXPECT_EQ(r->mSecondRopeTarget.z, 27.0f);
            EXPECT_EQ(r->mFirstHangingId, 8);
            EXPECT_EQ(r->mSecondHangingId, 9);
            EXPECT_EQ(r->mLiftArmOffset.y, 29.0f);
            for (int i = 0; i < 9; ++i) EXPECT_EQ(r->mLiftArmRotation.m[i], rope->mLiftArmRotation.m[i]);
            // Called after the comparisons, because it looks the persons up and replaces the ids
            // it cannot find.
            r->OnLoaded();
            EXPECT_EQ(r->mFirstHangingId, -1) << "unknown persons are let go";
        }
        // Every shortened form is refused.
        std::vector<uint8_t> bytes(out.GetStream()->GetByteCount());
        out.GetStream()->CopyBytes(bytes.data());
        // The cuts run from a single byte to all but the last one, so a reader that checks only
        // its first fields would be caught.
        for (size_t cut : {size_t(1), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
            EMemoryArchive shortened;
            shortened.GetStream()->WriteBytes(bytes.data(), uint32_t(cut));
            EMemoryArchive in(*shortened.GetStream());
            EXPECT_FALSE(copy->SerializeFrom(in)) << code << " cut at " << cut;
        }
    }
}

// A saved rotor sound that still played starts again, but only from a file device.
TEST_F(HelicopterTest, ASavedRotorSoundRestartsOnlyFromAFileDevice) {
    struct Row {
        // A handle of 0 means the sound had ended when the game was saved. Among those with a
        // handle, only the name on the mod: device starts a sound; a drive letter does not count
        // as a device.
        const char* name;
        int32_t handle;
        bool plays;
    } rows[] = {{"mod:Audio/FX/Vehicles/Rotor01.wav", 5, true},
                {"mod:Audio/FX/Vehicles/Rotor01.wav", 0, false},
                {"/etc/passwd", 5, false},
                {"C:/rotor.wav", 5, false},
                {"", 5, false}};
    int32_t id = 60;
    for (const Row& row : rows) {
        // The record is written by hand in the order the reader expects. A value left out or of
        // another type would shift everything after it.
        EMemoryArchive out;
        out.Write(BLString(row.name));
        out.Write(true);
        out.Write(row.handle);
        out.Write(int32_t(-1));
        out.Write(false);
        // Pitch, its step, roll and its step.
        for (float f : {0.0f, 0.07f, 0.0f, 0.025f}) out.Write(f);
        out.Write(VisVector_cl(0, 0, 0, 1));
        out.Write(0.0f);
        for (int i = 0; i < 4; ++i) out.Write(VisVector_cl(0, 0, 0, 1));
        out.Write(false);
        out.Write(VisVector_cl(0, 0, 0, 1));
        auto* kind = KindOf(Heli(16, id++));
        // Cleared after the helicopter was made, so that only requests made by the load are
        // counted.
        sounds.clear();
        EMemoryArchive in(*out.GetStream());
        // A name that is not played does not make the record invalid. The rest of it still loads.
        ASSERT_TRUE(kind->SerializeFrom(in)) << row.name;
        EXPECT_EQ(!sounds.empty(), row.plays) << row.name << " " << row.handle;
    }
}

TEST_F(HelicopterTest, TheNetworkFormSendsChangesByUrgencyAndTheReaderTakesThemOver) {
    EVehicle* host = Heli(102, 40);
    auto* kind = KindOf<EVehicleKindBH>(host);
    // Asks only for the urgency by passing 0, so it can be repeated after each change without
    // sending anything.
    auto check = [&] {
        EMemoryArchive probe;
        return kind->WriteNetState(probe, 0);
    };
    EXPECT_EQ(check(), 0);
    // Nothing has been sent yet, so the lengths are compared with the starting 0: 30 is a small
    // change, 60 a large one, and 0.5 none.
    kind->mRopeLength = 30.0f;
    EXPECT_EQ(check(), 1) << "a small change of length";
    kind->mRopeLength = 60.0f;
    EXPECT_EQ(check(), 2) << "above 50";
    kind->mRopeLength = 0.5f;
    EXPECT_EQ(check(), 0) << "within 1";
    kind->mSearchlightTarget = VisVector_cl(500, 0, 0, 1);
    EXPECT_EQ(check(), 0) << "the searchlight only with the lights on";
    host->SetSpecialLights(true);
    EXPECT_EQ(check(), 2);
    // The lights go off again so that the 2 expected next comes from the second rope alone.
    host->SetSpecialLights(false);
    kind->mSecondRopeActive = true;
    EXPECT_EQ(check(), 2);

    EPerson* hanging = Person(11, VisVector_cl(1, 2, 3));
    kind->mFirstHangingId = 11;
    kind->mRopeLength = 80.0f;
    kind->mStretcherPersonId = 11;
    EMemoryArchive net;
    EXPECT_EQ(kind->WriteNetState(net, 1), 1);
    EVehicle* client = Heli(102, 41);
    auto* mirror = KindOf<EVehicleKindBH>(client);
    // Host and client share one scene here, so the person is moved away after writing. Only the
    // received place can bring x back to 1.
    hanging->SetPosition(50, 50, 50);
    {
        EMemoryArchive in(*net.GetStream());
        mirror->ReadNetState(in);
    }
    EXPECT_TRUE(mirror->mSecondRopeActive);
    EXPECT_EQ(mirror->mStretcherPersonId, 11);
    EXPECT_EQ(mirror->mFirstHangingId, 11);
    EXPECT_EQ(hanging->mPosition.x, 1.0f) << "placed where the host had it";
    EXPECT_EQ(mirror->mReceivedRopeLength, 80.0f);
    EXPECT_EQ(mirror->mRopeLength, 0.0f) << "the displayed length moves there over the frames";
    mirror->InterpolateNetState();
    EXPECT_GT(mirror->mRopeLength, 0.0f);
    // The approach is gradual. A thousand further calls are ample to close in on 80, and the check
    // also shows that it settles there.
    for (int i = 0; i < 1000; ++i) mirror->InterpolateNetState();
    EXPECT_NEAR(mirror->mRopeLength, 80.0f, 0.01f);

    // An unknown person and a place that is no number: none, and nobody moved.
    EMemoryArchive bad;
    // Each field begins with a flag: false leaves it as it is, true is followed by its value.
    bad.Write(false); // rope active
    bad.Write(false); // length
    bad.Write(true);
    // Nobody in the scene has id 99, so the stretcher person goes from 11 to -1 and does not keep
    // the unknown id.
    bad.Write(int32_t(99)); // stretcher person
    bad.Write(false);       // searchlight
    bad.Write(false);       // second rope active
    bad.Write(false);       // second length
    bad.Write(false);       // second hanging person
    bad.Write(true);
    bad.Write(int32_t(11));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One coordinate that is not a number is enough to refuse the whole place. The id before it is
    // still taken over.
    bad.Write(VisVector_cl(nan, 0, 0, 1));
    bad.Write(VisMatrix3x3_cl());
    EMemoryArchive in(*bad.GetStream());
    mirror->ReadNetState(in);
    EXPECT_EQ(mirror->mStretcherPersonId, -1);
    EXPECT_EQ(mirror->mFirstHangingId, 11);
    EXPECT_EQ(hanging->mPosition.x, 1.0f) << "never placed at a place that is no number";
}

} // namespace
