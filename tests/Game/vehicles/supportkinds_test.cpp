// The support vehicles' controllers: the fire plane's and helicopter's flight with cloud,
// engine sound and single drop, their stored and network forms; the command vehicles'
// superstructure; the hose connector truck's connectors; the light mast's stored form; the
// evacuation transporter's turbine and its loss.

#include "Game/common/memoryarchive.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/kinds/EVehicleKindGTF.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "Game/vehicles/kinds/TransporterLoadingList.h"
#include "net/bitstream.h"
#include "platform/os/random.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/support/consolemark.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records what the vehicles report to the running mission, so that a test can check reports by
// count and by text. SupportKindsTest installs it as the running mission for the length of each
// test.
class DropMission : public EMission {
public:
    // Counts the arrival and still passes it to EMission, so the base mission's handling of a
    // vehicle runs too. The person's counterpart below only counts and leaves the base out.
    void OnVehicleArrived(EVehicle* vehicle) override {
        ++arrivedVehicles;
        EMission::OnVehicleArrived(vehicle);
    }
    void OnPersonArrived(EPerson*) override { ++arrivedPersons; }
    int arrivedVehicles = 0, arrivedPersons = 0;
    // Keeps each drop as one line of text, with x, y and radius cut to whole numbers by int(). A
    // drop at (1000, 0) with radius 750 becomes "1000 0 750"; the height is not recorded, so a
    // test cannot learn it from here.
    void OnWaterDrop(const VisVector_cl& point, float radius) override {
        drops.push_back(std::to_string(int(point.x)) + " " + std::to_string(int(point.y)) + " " +
                        std::to_string(int(radius)));
    }
    std::vector<std::string> drops;
};

// Joins a scene, a recording mission and a recorder of sound requests. The helpers file actors in
// the scene grid with radius 0, so each stands at a single point and the distances in the tests
// are plain differences of coordinates. Tests usually drive a controller by hand: place the
// vehicle, call Update, then read its state.
class SupportKindsTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // Cleared before the first Craft call, because KindOf casts to the game's own controller
        // classes and the tests need those.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        partProto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"part"),
                                         BLWString(u"mod:Prototypes/Objects/part.q4p"), EPrototype::New{});
        // Each request becomes "operation file", with " loop" added for a looped one; Count
        // compares whole lines, so the suffix matters. The observer captures this fixture and must
        // be removed before the fixture dies.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                             (r.loop ? " loop" : ""));
        });
        SetRunningMission(&mission);
    }
    // The mission pointer and the sound observer both lead into this fixture, so they are cleared
    // first, before the base tears down the rest. The part prototype goes last, because the
    // children made by Craft hold a bare pointer to it.
    void TearDown() override {
        SetRunningMission(nullptr);
        ESoundPlayer::SetRequestObserver(nullptr);
        VehicleTest::TearDown();
        ParticleManager::DestroyInstance();
        partProto.reset();
    }
    // A vehicle of the code at (x, y) filed in the grid, its prototype with part children of
    // the names at (10·n, 0, 100) for the n-th.
    EVehicle* Craft(int code, int32_t id, float x, float y = 0.0f,
                    std::initializer_list<const char16_t*> children = {}) {
        EPrototypeVehicle* p = VProto(code);
        // Counts children from 1, so the first sits at x = 10 and the fourth at x = 40. The tests
        // rely on this: the third connector of a truck at 3000 is expected at 3030.
        float n = 1.0f;
        for (const char16_t* name : children) {
            auto child = std::make_unique<EPrototypeChild>();
            child->mName = name;
            child->mPrototype = partProto.get();
            child->mPosition = VisVector_cl(10.0f * n, 0, 100.0f);
            p->mChildren.push_back(std::move(child));
            n += 1.0f;
        }
        EVehicle* v = AddVehicle(p, id);
        v->SetVehicleType(code);
        v->SetPosition(x, y, 0.0f);
        // Centre and radius are set before the vehicle enters the grid, since the grid files it by
        // where it is at that moment. A test that moves the vehicle later changes its position
        // only through SetPosition.
        v->mBoundsCentre = v->mPosition;
        v->mRadius = 0.0f;
        scene->get()->GetGrid().AddActor(v);
        return v;
    }
    EPerson* Walker(float x, int32_t id) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(x, 0.0f, 0.0f);
        p->mBoundsCentre = p->mPosition;
        p->mRadius = 0.0f;
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    // Puts a fire at (x, 0, 0) into both the scene and the grid. The burning flag is set directly,
    // so a cold fire can be placed beside a burning one to see whether a drop tells them apart.
    EFireObject* Fire(float x, int32_t id, bool burning) {
        auto* fire = new EFireObject();
        fire->mID = id;
        fire->mPosition = VisVector_cl(x, 0, 0, 1.0f);
        fire->mBurning = burning;
        scene->get()->AddActor(fire, false);
        scene->get()->GetGrid().AddActor(fire);
        return fire;
    }
    // Gives null when the vehicle has no controller or one of another class, so a wrong code shows
    // up in the ASSERT_NE that follows in many tests. Asking for a base class works too: the code
    // 203 helicopter is also reached as EVehicleKindLF.
    template <class K>
    static K* KindOf(EVehicle* v) {
        return dynamic_cast<K*>(v->GetKind());
    }
    // Counts exact matches only. A looped request is not counted under the line without " loop",
    // which is how the turbine test proves that its sound is not looped.
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == line ? 1 : 0;
        return n;
    }

    // Shared by the children Craft makes, which keep only the bare pointer; it must therefore
    // outlive the vehicles.
    std::unique_ptr<EPrototype> partProto;
    std::vector<std::string> sounds;
    DropMission mission;
};

// The plane's flight state with its protected fields open to the table (their member
// pointers are the plane's own).
struct OpenPlane : EVehicleKindLF {
    using EVehicleKindLF::mDropped;
    using EVehicleKindLF::mDropRadius;
    using EVehicleKindLF::mEngineSoundOn;
    using EVehicleKindLF::mSpraying;
    using EVehicleKindLF::mTarget;
};

// Every field of the plane's flight reads back into itself; a drop radius below 0 or no
// number, and a target with a coordinate that is no number, are refused. (The engine's loop
// starts anew under a handle of its own, and the cloud is an effect of the manager.)
TEST_F(SupportKindsTest, ThePlanesSavedFormKeepsEachFieldAndRefusesARadiusOrTargetThatIsNoPlace) {
    using LF = EVehicleKindLF;
    // The using-declarations in OpenPlane make the names reachable, but the pointer still has the
    // type of a member of EVehicleKindLF. It can therefore be applied to a real plane without a
    // cast.
    constexpr float LF::*radius = &OpenPlane::mDropRadius;
    constexpr VisVector_cl LF::*target = &OpenPlane::mTarget;
    int32_t id = 400;
    // Each call makes a fresh plane under the next identifier, from 400 on, so no two forms share
    // a vehicle. The deleter does nothing because the controller belongs to its vehicle, and
    // deleting it here would free it twice.
    roundtrip::Form<LF> form([&] {
        LF* kind = KindOf<LF>(Craft(9, id++, -1500.0f));
        return std::shared_ptr<LF>(kind, [](LF*) {});
    });
    form.Field("spraying", &OpenPlane::mSpraying)
        .Field("dropped", &OpenPlane::mDropped)
        .Field("engine on", &OpenPlane::mEngineSoundOn)
        .Field("drop radius", radius, 0.0f)
        .Field(
            "target", [](LF& k) { k.*target = VisVector_cl(1.25f, -2.5f, 3.75f, 1.0f); },
            [](const LF& k) {
                // The three values are written out in text with six decimals, and 1.25, -2.5 and
                // 3.75 are exact in binary, so the comparison has no rounding to allow for. The
                // fourth component is left out.
                const VisVector_cl& v = k.*target;
                return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
            });
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The negative radius and the NaN are separate cases because every ordered comparison with NaN
    // is false: a bare test for "below 0" would let it through. The target's coordinates are
    // spoilt one at a time for the same reason, so that a check of x alone cannot pass for all
    // three.
    form.ExpectRefused("a radius below 0", [](LF& k) { k.*radius = -0.5f; });
    form.ExpectRefused("a radius that is no number", [](LF& k) { k.*radius = kNaN; });
    form.ExpectRefused("a target x that is no number", [](LF& k) { (k.*target).x = kNaN; });
    form.ExpectRefused("a target y that is no number", [](LF& k) { (k.*target).y = kNaN; });
    form.ExpectRefused("a target z that is no number", [](LF& k) { (k.*target).z = kNaN; });
}

// Flies one plane over its target and checks both thresholds on the way in and on the way out. The
// steps depend on their order, since the dropped state is carried from each Update to the next.
TEST_F(SupportKindsTest, ThePlaneShowsItsCloudFrom1000DropsOnceBelow200AndLetsTheCloudGoBeyond1000) {
    EVehicle* plane = Craft(9, 70, -1500.0f);
    auto* lf = KindOf<EVehicleKindLF>(plane);
    ASSERT_NE(lf, nullptr);
    lf->Init();
    lf->SetTarget(VisVector_cl(1000, 0, 300)); // a point high up still counts on the ground
    // The target's height of 300 is laid to 0 as it is set. Distance is measured flat as well: at
    // an offset of 999 and a height of 800 the straight line to the target is about 1280, yet the
    // cloud is expected.
    EXPECT_FLOAT_EQ(lf->GetTarget().z, 0.0f);
    // The plane flies along x over the target; after each move: cloud, dropped.
    struct Step {
        // Offset from the target at x = 1000, not a map position: -199 puts the plane at 801.
        float x;
        bool cloud, dropped;
    } steps[] = {{-1500, false, false}, {-1001, false, false}, {-999, true, false}, {-201, true, false},
                 {-199, true, true},    {150, true, true},     {999, true, true},   {1001, false, true}};
    // The first Update inside 200, at offset -199, makes the drop. At 150 the plane is still
    // inside 200 but must not drop again, and at 1001 the cloud ends while the dropped state
    // stays.
    for (const Step& step : steps) {
        plane->SetPosition(1000.0f + step.x, 0.0f, 800.0f);
        lf->Update();
        EXPECT_EQ(lf->IsSpraying(), step.cloud) << step.x;
        EXPECT_EQ(lf->HasDropped(), step.dropped) << step.x;
    }
    ASSERT_EQ(mission.drops.size(), 1u) << "once per target";
    EXPECT_EQ(mission.drops[0], "1000 0 750");
    ASSERT_NE(lf->GetSprayEffect(), nullptr);
    EXPECT_EQ(std::string(lf->GetSprayEffect()->GetEffectName().GetText()), "watercloud01");
    // The effect is stopped but still held by the controller, so it can be asked for its name and
    // state after the cloud has ended.
    EXPECT_TRUE(lf->GetSprayEffect()->IsStopped());
    // Until a sample plays (none does here) it is asked for again, always as the local loop.
    EXPECT_GE(Count("PlaySample3dLocal mod:Audio/FX/vehicles/Airplane01.wav loop"), 1);
    // Equality with the size of the whole list proves that nothing else was requested. The number
    // itself is left open, because the request can be repeated on later updates.
    EXPECT_EQ(Count("PlaySample3dLocal mod:Audio/FX/vehicles/Airplane01.wav loop"), int(sounds.size()));
    // A new target is dropped on again.
    lf->SetTarget(VisVector_cl(2000, 0, 0));
    // The plane is 100 from the new target, inside both thresholds, so a single Update starts the
    // cloud and drops. SetTarget must have cleared the dropped state, or the second entry would
    // not appear.
    plane->SetPosition(2100.0f, 0.0f, 800.0f);
    lf->Update();
    EXPECT_TRUE(lf->HasDropped());
    EXPECT_EQ(mission.drops.size(), 2u);
    // Without a target (the zero point is none) nothing sprays or drops.
    EVehicle* idle = Craft(9, 71, 0.0f);
    // The idle plane stands at x = 0, exactly on the zero point, where the distance would be 0 and
    // a drop due. Only the rule that the zero point means "no target" holds it back.
    KindOf<EVehicleKindLF>(idle)->Init();
    KindOf<EVehicleKindLF>(idle)->Update();
    EXPECT_FALSE(KindOf<EVehicleKindLF>(idle)->IsSpraying());
    EXPECT_FALSE(KindOf<EVehicleKindLF>(idle)->HasDropped());
}

// One drop at x = 200 with the plane's radius of 750, over a row of vehicle types, two persons and
// two fires. All the effects are read after a single Update.
TEST_F(SupportKindsTest, TheDropSparesAircraftHurtsTheRestAndCoolsFires) {
    EVehicle* plane = Craft(9, 70, -500.0f);
    auto* lf = KindOf<EVehicleKindLF>(plane);
    lf->Init();
    // Types spared and hit; every vehicle starts at 5000.
    struct Row {
        // Says whether the type loses health. The rows cover both outcomes, so a change to the
        // list of spared types shows here with its code in the message.
        int code;
        bool hit;
    } rows[] = {{0, true},    {8, true},    {16, false},  {22, false}, {102, false},
                {203, false}, {301, false}, {400, false}, {9, false},  {200, true}};
    std::vector<EVehicle*> vehicles;
    int32_t id = 100;
    for (const Row& row : rows) {
        // Places the ten vehicles at x = 100 to 190, at most 100 from the target and well inside
        // the radius. A row that keeps its health is thus spared by its type and not by distance.
        vehicles.push_back(Craft(row.code, id, 100.0f + 10.0f * float(id - 100)));
        ++id;
    }
    EPerson* person = Walker(300.0f, 200);
    // Read before the drop and used for both persons, since they come from the same role and start
    // alike. The far one stands 1800 from the target, beyond 750, and must still have this value
    // afterwards.
    const float personHealth = person->mHealth;
    EFireObject* burning = Fire(200.0f, 300, true);
    EFireObject* cold = Fire(250.0f, 301, false);
    EPerson* far = Walker(2000.0f, 201);
    lf->SetTarget(VisVector_cl(200, 0, 0));
    // 150 from the target, below the threshold of 200, so the next Update drops. The plane is then
    // also inside its own drop radius, which is what makes the check of its own health meaningful.
    plane->SetPosition(50.0f, 0.0f, 800.0f);
    lf->Update();
    ASSERT_TRUE(lf->HasDropped());
    for (size_t i = 0; i < vehicles.size(); ++i)
        EXPECT_FLOAT_EQ(vehicles[i]->mHealth, rows[i].hit ? 5000.0f - 3750.0f : 5000.0f) << rows[i].code;
    EXPECT_FLOAT_EQ(plane->mHealth, 5000.0f) << "never itself";
    // Persons lose three quarters of their maximum health, not of what they have at the moment.
    // Vehicles lose the same share: 3750 of 5000, leaving 1250.
    EXPECT_FLOAT_EQ(person->mHealth, personHealth - 0.75f * person->mMaxHealth);
    EXPECT_FLOAT_EQ(far->mHealth, personHealth) << "outside the drop radius";
    // The cooling is added as pending heat, which is read here before either fire has been
    // updated. The cold fire gets the same -1000, so the drop does not ask whether a fire burns.
    EXPECT_FLOAT_EQ(burning->mPendingHeat, -1000.0f);
    EXPECT_FLOAT_EQ(cold->mPendingHeat, -1000.0f);
}

// The helicopter shares the plane's flight but has a drop radius of 0, so its reach is decided by
// the grid cell and not by a distance.
TEST_F(SupportKindsTest, TheHelicopterReachesOnlyTheCellItHoversOverWithItsRotorSound) {
    EVehicle* heli = Craft(203, 70, 60.0f, 60.0f);
    auto* fh = KindOf<EVehicleKindFireHeli>(heli);
    ASSERT_NE(fh, nullptr);
    fh->Init();
    EPerson* below = Walker(100.0f, 200);
    // 240 further along x than the helicopter: inside the plane's 750, but in another cell. This
    // tells a reach by cell from a reach by radius.
    EPerson* beside = Walker(300.0f, 201);
    const float health = below->mHealth;
    fh->SetTarget(VisVector_cl(60, 60, 0));
    EXPECT_FLOAT_EQ(fh->GetDropRadius(), 0.0f);
    fh->Update();
    ASSERT_TRUE(fh->HasDropped());
    EXPECT_LT(below->mHealth, health);
    EXPECT_FLOAT_EQ(beside->mHealth, health) << "a cell further on, though within the plane's radius";
    EXPECT_GE(Count("PlaySample3dLocal mod:Audio/FX/vehicles/ThwRotor01.wav loop"), 1);
    EXPECT_EQ(mission.drops, std::vector<std::string>{"60 60 0"});
    // Hidden, it does nothing at all.
    EVehicle* hidden = Craft(203, 71, 0.0f);
    // The target set below is only 10 away, so distance and target both call for a drop; being
    // hidden is the one thing that prevents it.
    KindOf<EVehicleKindLF>(hidden)->Init();
    hidden->Hide();
    KindOf<EVehicleKindLF>(hidden)->SetTarget(VisVector_cl(10, 0, 0));
    KindOf<EVehicleKindLF>(hidden)->Update();
    EXPECT_FALSE(KindOf<EVehicleKindLF>(hidden)->HasDropped());
}

// Covers three things about the stored flight: what comes back after loading, that a shortened
// form is refused, and that an archive from before the flight was stored stays empty.
TEST_F(SupportKindsTest, APlaneSavedWhileSprayingLoadsWithTheThinnerCloudAndCannotBePicked) {
    EVehicle* plane = Craft(9, 70, -500.0f);
    auto* lf = KindOf<EVehicleKindLF>(plane);
    lf->Init();
    // From (-500, 0) the target is about 621 away, between 200 and 1000. This is the band where
    // the plane sprays without having dropped, so the two stored states differ and a swap of them
    // would be noticed.
    lf->SetTarget(VisVector_cl(120, -40, 0));
    lf->Update(); // within 1000: spraying, not yet dropped
    ASSERT_TRUE(lf->IsSpraying());
    const int32_t sound = lf->GetEngineSound();
    EMemoryArchive out;
    out.SetVersion(EVehicleKindLF::kFirstArchiveWithState);
    ASSERT_TRUE(lf->SerializeTo(out));

    EVehicle* copy = Craft(9, 71, 0.0f);
    auto* loaded = KindOf<EVehicleKindLF>(copy);
    EMemoryArchive in(*out.GetStream());
    // The archive is built from the bare stream, so the version has to be set again by hand. It
    // must equal the writing one, because the version decides whether the flight is read at all.
    in.SetVersion(EVehicleKindLF::kFirstArchiveWithState);
    ASSERT_TRUE(loaded->SerializeFrom(in));
    EXPECT_TRUE(loaded->IsSpraying());
    ASSERT_NE(loaded->GetSprayEffect(), nullptr);
    // Loading makes the cloud again under another effect name than the one used in flight, where
    // it is "watercloud01".
    EXPECT_EQ(std::string(loaded->GetSprayEffect()->GetEffectName().GetText()), "airextinguish");
    EXPECT_FLOAT_EQ(loaded->GetTarget().x, 120.0f);
    EXPECT_FLOAT_EQ(loaded->GetTarget().y, -40.0f);
    EXPECT_FALSE(loaded->HasDropped());
    EXPECT_FLOAT_EQ(loaded->GetDropRadius(), 750.0f);
    EXPECT_EQ(loaded->GetEngineSound(), sound) << "the number is kept, no loop restarted";
    EXPECT_NE(copy->mObjectFlags & EGenericObject::kFlagNotSelectable, 0u);

    // A shortened form is refused; an older archive has nothing of the flight.
    EMemoryArchive cut;
    cut.SetVersion(EVehicleKindLF::kFirstArchiveWithState);
    // A single flag and nothing behind it: the reader runs out of data in the middle of the form
    // and must return false instead of going on with half a state.
    cut.Write(false);
    EMemoryArchive cutIn(*cut.GetStream());
    cutIn.SetVersion(EVehicleKindLF::kFirstArchiveWithState);
    EXPECT_FALSE(loaded->SerializeFrom(cutIn));
    EMemoryArchive old;
    // One version below the first that has the flight. Writing still succeeds, but not one bit
    // goes out, so a reader of that version stays in step with the archive.
    old.SetVersion(EVehicleKindLF::kFirstArchiveWithState - 1);
    ASSERT_TRUE(lf->SerializeTo(old));
    EXPECT_EQ(old.GetStream()->GetBitCount(), 0u);
}

// WriteNetState is called in two ways: with 0 it only tells how urgent sending is, and with 1 it
// writes. Here 0 means nothing to send and 2 means the target has changed.
TEST_F(SupportKindsTest, TheTargetGoesToClientsWhenItMovedByMoreThanATenth) {
    EVehicle* host = Craft(9, 70, 0.0f);
    auto* lf = KindOf<EVehicleKindLF>(host);
    EMemoryArchive probe;
    EXPECT_EQ(lf->WriteNetState(probe, 0), 0);
    lf->SetTarget(VisVector_cl(0.05f, 0, 0));
    // The move of 0.05 is below the tenth that counts as a change.
    EXPECT_EQ(lf->WriteNetState(probe, 0), 0) << "a twentieth is no change";
    lf->SetTarget(VisVector_cl(800, 300, 0));
    EXPECT_EQ(lf->WriteNetState(probe, 0), 2);
    EMemoryArchive out;
    // Still 2, so the earlier question with 0 did not use up the change; only the writing call
    // sends it.
    EXPECT_EQ(lf->WriteNetState(out, 1), 2);
    EVehicle* client = Craft(9, 71, 0.0f);
    EMemoryArchive in(*out.GetStream());
    KindOf<EVehicleKindLF>(client)->ReadNetState(in);
    EXPECT_FLOAT_EQ(KindOf<EVehicleKindLF>(client)->GetTarget().x, 800.0f);
    EXPECT_FLOAT_EQ(KindOf<EVehicleKindLF>(client)->GetTarget().y, 300.0f);
}

TEST_F(SupportKindsTest, ACommandVehicleIdlesOnceUpAndLowersWhenItMayMoveAgain) {
    // The two types are expected to share one controller class. Their identifiers become 271 and
    // 272, so both can be in the scene together.
    for (int code : {201, 202}) {
        EVehicle* v = Craft(code, 70 + code, 0.0f);
        ASSERT_NE(KindOf<EVehicleKindLFKF>(v), nullptr) << code;
        EXPECT_TRUE(v->GetKind()->Update()) << "nothing to do without an animation";
    }
    // Each row gives the animation now playing, whether it has finished and whether the vehicle
    // may move, with the expected next one; null means leave it as it is. A finished "up" goes to
    // "idle" even when the vehicle may move, so lowering always starts from "idle". From there
    // "down" follows at once, without waiting for "idle" to finish.
    struct Row {
        const char* current;
        bool finished, mayMove;
        const char* next;
    } rows[] = {{"up", true, false, "idle"},   {"UP", true, true, "idle"},     {"up", false, true, nullptr},
                {"idle", false, true, "down"}, {"idle", true, false, nullptr}, {"down", true, true, nullptr},
                {"drive", true, true, nullptr}};
    for (const Row& row : rows) {
        const char* next = EVehicleKindLFKF::NextAnimation(BLString(row.current), row.finished, row.mayMove);
        // Null is replaced by "-" on both sides, because building a std::string from a null
        // pointer is undefined.
        EXPECT_EQ(std::string(next ? next : "-"), std::string(row.next ? row.next : "-"))
            << row.current << " " << row.finished << " " << row.mayMove;
    }
}

// Follows one set of connectors through its life: made by Init, carried along by Update, taken one
// after another by hoses, and removed with the wreck.
TEST_F(SupportKindsTest, TheHoseTruckMakesFourConnectorsThatRideOnItAndCountAsUsedWithAHose) {
    EVehicle* truck =
        Craft(200, 70, 1000.0f, 0.0f, {u"connector0", u"Connector1", u"connector2", u"connector3"});
    auto* gtf = KindOf<EVehicleKindGTF>(truck);
    ASSERT_NE(gtf, nullptr);
    ASSERT_TRUE(gtf->Init());
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
        EGenericObject* c = gtf->GetConnector(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(scene->get()->FindObject(c->mID), c) << "a scene object of its own";
        EXPECT_EQ(gtf->mConnectorIds[i], c->mID);
        // The offset comes from the prototype's child of the same number: connector 0 is at 1010
        // and connector 3 at 1040 for a truck at 1000.
        EXPECT_FLOAT_EQ(c->mPosition.x, 1000.0f + 10.0f * float(i + 1)) << i;
        EXPECT_FLOAT_EQ(c->mPosition.z, 100.0f) << i;
    }
    // An index past the last connector or below 0 gives null, so callers can pass on the -1 of
    // FindNearestFreeConnector without checking it first.
    EXPECT_EQ(gtf->GetConnector(4), nullptr);
    EXPECT_EQ(gtf->GetConnector(-1), nullptr);
    EXPECT_NE(gtf->FindConnectorChild(1), nullptr) << "names compare without letter case";
    EXPECT_EQ(gtf->FindConnectorChild(4), nullptr);
    // The truck drives on: its connectors go with it.
    truck->SetPosition(3000.0f, 500.0f, 0.0f);
    gtf->Update();
    EXPECT_FLOAT_EQ(gtf->GetConnector(2)->mPosition.x, 3030.0f);
    EXPECT_FLOAT_EQ(gtf->GetConnector(2)->mPosition.y, 500.0f);

    // Couplings one by one: the nearest free one is offered until none is left.
    const VisVector_cl from(5000, 500, 0);
    // After the drive the connectors stand at x = 3010 to 3040 and the hose comes from 5000, so
    // number 3 is the nearest. Each one is then marked as taken, which leaves 2, 1 and 0 in turn,
    // and at last -1 for none.
    int expected[] = {3, 2, 1, 0, -1};
    for (int step = 0; step < 5; ++step) {
        const int index = gtf->FindNearestFreeConnector(from);
        EXPECT_EQ(index, expected[step]) << step;
        EXPECT_EQ(gtf->HasFreeConnector(), index >= 0) << step;
        if (index >= 0) {
            EXPECT_FALSE(gtf->IsConnectorInUse(index));
            // A hose's number in this field is all that marks the connector as used; there is no
            // separate flag to keep in step.
            gtf->GetConnector(index)->mHoseConnected = 40 + step;
            EXPECT_TRUE(gtf->IsConnectorInUse(index));
        }
    }
    // A second Init makes no second set.
    const int32_t first = gtf->mConnectorIds[0];
    // Init can run more than once on the same truck. Making a second set would leave the first in
    // the scene with nobody to move or remove it.
    gtf->Init();
    EXPECT_EQ(gtf->mConnectorIds[0], first);

    // The wreck takes its connectors out of the scene.
    const int32_t ids[] = {gtf->mConnectorIds[0], gtf->mConnectorIds[1], gtf->mConnectorIds[2],
                           gtf->mConnectorIds[3]};
    gtf->OnDestroyed();
    for (int32_t id : ids) EXPECT_EQ(scene->get()->FindObject(id), nullptr) << id;
    EXPECT_EQ(gtf->GetConnector(0), nullptr);
    EXPECT_EQ(gtf->mConnectorIds[0], -1);
}

TEST_F(SupportKindsTest, TheHoseTrucksConnectorsAreSavedByIdentifierAndSentToClientsOnce) {
    EVehicle* truck =
        Craft(200, 70, 1000.0f, 0.0f, {u"connector0", u"connector1", u"connector2", u"connector3"});
    auto* gtf = KindOf<EVehicleKindGTF>(truck);
    gtf->Init();
    EMemoryArchive out;
    out.SetVersion(EVehicleKindGTF::kFirstArchiveWithState);
    ASSERT_TRUE(gtf->SerializeTo(out));
    // A client makes none of its own.
    game->SetSessionType(4);
    ASSERT_TRUE(GameState::IsClient());
    EVehicle* other =
        Craft(200, 71, 0.0f, 0.0f, {u"connector0", u"connector1", u"connector2", u"connector3"});
    auto* copy = KindOf<EVehicleKindGTF>(other);
    copy->Init();
    EXPECT_EQ(copy->GetConnector(0), nullptr) << "a client makes no connectors";
    game->SetSessionType(0);
    // One connector is gone from the scene meanwhile: its slot comes back free.
    const int32_t gone = gtf->mConnectorIds[3];
    // Removed after the truck was saved, so the archive still names an object that the scene can
    // no longer find. The first truck's pointer is cleared as well, or it would go on pointing at
    // a removed object.
    scene->get()->RemoveActor(gtf->GetConnector(3));
    gtf->mConnectors[3] = nullptr;
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(EVehicleKindGTF::kFirstArchiveWithState);
    ASSERT_TRUE(copy->SerializeFrom(in));
    copy->OnLoaded();
    // The copy ends up with the very same objects as the first truck: the form holds identifiers,
    // which are looked up in the scene, and creates nothing.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->GetConnector(i), gtf->GetConnector(i)) << i;
    // The offset is part of the stored form: 30 is the place of the third child, and the copy
    // never made connectors from which to take it.
    EXPECT_FLOAT_EQ(copy->mConnectorOffsets[2].x, 30.0f);
    EXPECT_EQ(copy->GetConnector(3), nullptr);
    // An identifier that finds no object is reset to -1 and not kept, so the slot looks the same
    // as one that was never filled.
    EXPECT_EQ(copy->mConnectorIds[3], -1) << gone;
    // A cut form is refused.
    EMemoryArchive cut;
    cut.SetVersion(EVehicleKindGTF::kFirstArchiveWithState);
    cut.Write(1.0f);
    EMemoryArchive cutIn(*cut.GetStream());
    cutIn.SetVersion(EVehicleKindGTF::kFirstArchiveWithState);
    EXPECT_FALSE(copy->SerializeFrom(cutIn));

    // The network: urgent until sent, then nothing more.
    EMemoryArchive probe;
    // Asking with 0 leaves the state pending; only writing with 1 settles it, after which the same
    // question gives 0.
    EXPECT_EQ(gtf->WriteNetState(probe, 0), 2);
    EMemoryArchive net;
    gtf->WriteNetState(net, 1);
    EXPECT_EQ(gtf->WriteNetState(probe, 0), 0);
    EVehicle* client = Craft(200, 72, 0.0f);
    auto* mirror = KindOf<EVehicleKindGTF>(client);
    EMemoryArchive netIn(*net.GetStream());
    mirror->ReadNetState(netIn);
    // This truck has no connector children of its own, so it can only have found the objects
    // through the identifiers it received. Both trucks share one scene here, which is why the
    // pointers are equal.
    EXPECT_EQ(mirror->GetConnector(0), gtf->GetConnector(0));
    EXPECT_EQ(mirror->GetConnector(1), gtf->GetConnector(1));
}

// The first half checks that the mast follows the vehicle, the second that the lights survive
// saving and loading.
TEST_F(SupportKindsTest, ALitMastIsSavedWithItsAnimationTimeAndComesBackLit) {
    EVehicle* v = Craft(7, 70, 0.0f, 0.0f, {u"spotlight"});
    auto* rw = KindOf<EVehicleKindRW>(v);
    ASSERT_NE(rw, nullptr);
    rw->Init();
    ASSERT_NE(rw->mMast, nullptr);
    v->SetPosition(500.0f, 0.0f, 0.0f);
    rw->Update();
    EXPECT_FLOAT_EQ(rw->mMast->mPosition.x, 510.0f) << "placed every update";
    rw->SetLights(true);
    EMemoryArchive out;
    out.SetVersion(EVehicleKindRW::kFirstArchiveWithState);
    ASSERT_TRUE(rw->SerializeTo(out));
    // Made without a "spotlight" child, so that the mast assigned by hand below is the one the
    // controller plays its animation on.
    EVehicle* other = Craft(7, 71, 0.0f, 0.0f);
    auto* copy = KindOf<EVehicleKindRW>(other);
    // The mast stands in as a person, which keeps the name of what it plays without a model.
    EPerson* mast = Add(Proto(EPerson::kRoleCivilian), 72);
    // Both animations must be in the prototype before the load, since the loaded controller plays
    // one of them by name on the mast.
    for (const char* name : {"Light_on", "Light_off"}) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        mast->mPrototype->mAnimations[BLString(name)] = std::move(info);
    }
    copy->mMast = mast;
    // Makes sure that the lights are off before the load; otherwise the check after it would prove
    // nothing.
    ASSERT_FALSE(copy->AreLightsOn());
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(EVehicleKindRW::kFirstArchiveWithState);
    ASSERT_TRUE(copy->SerializeFrom(in));
    EXPECT_TRUE(copy->AreLightsOn());
    EXPECT_EQ(std::string(mast->mAnimationName.GetText()), "Light_on");
    EMemoryArchive cut;
    cut.SetVersion(EVehicleKindRW::kFirstArchiveWithState);
    cut.Write(true);
    EMemoryArchive cutIn(*cut.GetStream());
    cutIn.SetVersion(EVehicleKindRW::kFirstArchiveWithState);
    EXPECT_FALSE(copy->SerializeFrom(cutIn));
}

// Two updates in a row show that the sound is requested on the first only, while the turbine keeps
// its place 10 ahead of the transporter.
TEST_F(SupportKindsTest, TheTransportersTurbineRidesOnItsSoundPlaysOnceAndItsLoadBurnsWithIt) {
    EVehicle* t = Craft(400, 70, 0.0f, 0.0f, {u"turbine"});
    auto* hold = KindOf<EVehicleKindTransEvac>(t);
    ASSERT_NE(hold, nullptr);
    hold->Init();
    ASSERT_NE(hold->mTurbine, nullptr);
    t->SetPosition(800.0f, 0.0f, 0.0f);
    hold->Update();
    hold->Update();
    EXPECT_FLOAT_EQ(hold->mTurbine->mPosition.x, 810.0f);
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/vehicles/TransEvac03.wav"), 1) << "once, not looped";

    EVehicle* carried = Craft(0, 80, 0.0f);
    EPerson* crew = Walker(0.0f, 81);
    ASSERT_TRUE(hold->AddVehicle(carried));
    ASSERT_TRUE(hold->AddPerson(crew));
    hold->OnDestroyed();
    // The loss is reported to the running mission. The one person aboard counts twice, once among
    // the squad and once among all persons.
    EXPECT_EQ(mission.GetStatistic("Burnt Vehicles"), 1);
    EXPECT_EQ(mission.GetStatistic("Squad deaths"), 1);
    EXPECT_EQ(mission.GetStatistic("Person deaths"), 1);
    // The load is not deleted inside OnDestroyed but gets an action that deletes its owner later.
    // That is why both pointers can still be used here, after the transporter has let go of them.
    ASSERT_NE(carried->GetActionList()->GetFirst(), nullptr);
    EXPECT_STREQ(carried->GetActionList()->GetFirst()->GetName(), "EActionDeleteOwner");
    ASSERT_NE(crew->GetActionList()->GetFirst(), nullptr);
    EXPECT_STREQ(crew->GetActionList()->GetFirst()->GetName(), "EActionDeleteOwner");
    EXPECT_FALSE(hold->HasEvacuees());
    EXPECT_EQ(hold->mTurbine, nullptr);
    EXPECT_TRUE(hold->mAttachedObjects.empty());
}

// The transport menu's list as the transporter reads it.
class FakeLoadingList : public ETransporterLoadingList {
public:
    int GetVehicleCount() const override { return int(vehicles.size()); }
    // The record points into the vector and becomes invalid when RefreshLoadingList clears it, so
    // a reader must be done with it before refreshing. An index outside the list gives null.
    const EVehicleUnitEntry* GetVehicleRecord(int i) const override {
        return i >= 0 && i < GetVehicleCount() ? &vehicles[size_t(i)] : nullptr;
    }
    int GetPersonCount() const override { return int(persons.size()); }
    // An index outside the list gives an empty name, since a string returned by value has no null.
    BLWString GetPersonUnit(int i) const override {
        return i >= 0 && i < GetPersonCount() ? persons[size_t(i)] : BLWString();
    }
    // Empties both lists and counts the call. A test can thus tell a transporter that took its
    // units from one that left the choice alone.
    void RefreshLoadingList() override {
        ++refreshes;
        vehicles.clear();
        persons.clear();
    }
    std::vector<EVehicleUnitEntry> vehicles;
    std::vector<BLWString> persons;
    int refreshes = 0;
};

// Adds what a loaded transporter needs: prototypes written as files into the test's mod folder,
// personnel units in the catalogue that name them, and a loading list. List, catalogue and
// prototype manager are global, so TearDown has to put each of them back.
class TransEvacHoldTest : public SupportKindsTest {
protected:
    void SetUp() override {
        SupportKindsTest::SetUp();
        // The orders the units' prototypes name (the manager lives for this test only).
        for (const char* name : {"GoHome", "MoveTo", "Extinguish", "SendDog"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) new ECommand(name);
        for (const char* folder :
             {"Prototypes/Vehicles/Test", "Prototypes/Persons/Test", "Prototypes/Persons/Ambulance"})
            std::filesystem::create_directories(mod.Path(folder));
        mod.Write("Prototypes/Vehicles/Test/van.q4p", Unit("van", "GoHome MoveTo"));
        mod.Write("Prototypes/Vehicles/Test/van2.q4p", Unit("van2", "GoHome MoveTo"));
        mod.Write("Prototypes/Persons/Test/ff.q4p", Unit("ff", "GoHome Extinguish"));
        mod.Write("Prototypes/Persons/Test/handler.q4p", Unit("handler", "GoHome SendDog"));
        mod.Write("Prototypes/Persons/Ambulance/rescuedog.q4p", Unit("dog", ""));
        // The manager is dropped and scanned again after the files are written; an instance that
        // had scanned earlier would not know them.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
        Personnel(u"FF", u"mod:Prototypes/Persons/Test/ff.q4p");
        Personnel(u"Handler", u"mod:Prototypes/Persons/Test/handler.q4p");
        SetTransporterLoadingList(&list);
    }
    // Takes the list away first, so that nothing made or set up from here on can read it. The
    // prototypes go after the base tear-down, because the scene's objects refer to them.
    void TearDown() override {
        SetTransporterLoadingList(nullptr);
        // The catalogue outlives the test, so only the units added by Personnel are removed,
        // recognised by address; other entries stay untouched.
        auto& units = GetUnitCatalogue()->mPersonnel;
        units.erase(std::remove_if(units.begin(), units.end(),
                                   [this](const auto& u) { return ours.count(u.get()) > 0; }),
                    units.end());
        GetCampaignProgress()->ClearUpgrades();
        SupportKindsTest::TearDown();
        EPrototypeManager::DestroyInstance();
    }
    // Builds the text of a prototype file with one command element for each word in commands. The
    // names are split at white space, and an empty string gives a unit with no commands, as for
    // the dog.
    static std::string Unit(const std::string& name, const std::string& commands) {
        std::string xml = "<Prototype Name=\"" + name + "\"><commands>";
        std::istringstream words(commands);
        for (std::string c; words >> c;) xml += "<command name=\"" + c + "\"/>";
        return xml + "</commands></Prototype>";
    }
    // Adds a unit to the catalogue with a prototype for level 0 only.
    void Personnel(const char16_t* id, const char16_t* prototype) {
        auto unit = std::make_unique<EPersonnelUnit>();
        unit->mId = id;
        auto entry = std::make_unique<EPersonnelUnitEntry>();
        entry->mLevels[0] = EUnitPrototypeLevel{BLWString(prototype), BLWString()};
        // The free-play and campaign slots are bare pointers to an entry owned by mEntries. They
        // are taken before the entry is moved and stay valid, because moving a unique_ptr does not
        // move the object.
        unit->mFreeplayEntries[0] = unit->mCampaignEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        // Noted before the unit is moved into the catalogue; afterwards unit would be empty and
        // get() would give null.
        ours.insert(unit.get());
        GetUnitCatalogue()->mPersonnel.push_back(std::move(unit));
    }
    // The numbers come back in the loaded vehicle: space 3 as its passenger capacity, load space 1
    // as its transport capacity, and speed 90 as 10, a ninth of it.
    static EVehicleUnitEntry Entry(const char16_t* prototype, const char16_t* alternative = u"") {
        EVehicleUnitEntry e;
        e.mPrototype = prototype;
        e.mAlternativePrototype = alternative;
        e.mSpace = 3;
        e.mLoadSpace = 1;
        e.mSpeed = 90;
        return e;
    }
    // The units come aboard while the transporter is made, so the list has to be filled before
    // this call.
    EVehicleKindTransEvac* Transporter() {
        EVehicle* t = Craft(400, 70, 0.0f, 0.0f, {u"turbine"});
        return KindOf<EVehicleKindTransEvac>(t);
    }

    FakeLoadingList list;
    // Used only to compare addresses; the catalogue owns the units.
    std::set<const EPersonnelUnit*> ours;
};

// What the transport menu holds comes aboard as the transporter is set up: the first eight
// vehicle entries (a prototype that is not there skipped with a warning, the alternative on
// an odd draw), each person with the equipment of its ability and the campaign's level, a
// dog handler's dog led by him but in no place of its own, an unknown unit left out with
// the warning. The unloading is queued, the list refreshed, the transporter not pickable.
TEST_F(TransEvacHoldTest, TheMenusUnitsComeAboardHiddenAndTheUnloadingIsQueued) {
    // A fixed seed makes the draw between the two prototypes the same on each run, which the check
    // that both were drawn depends on.
    os::srand(7);
    // The unknown prototype comes first, followed by eight good ones, nine entries in all. It uses
    // up one of the eight that are read, so seven vehicles come aboard and the ninth entry is
    // never reached.
    list.vehicles.push_back(Entry(u"mod:Prototypes/Vehicles/Test/gone.q4p"));
    for (int i = 0; i < 8; ++i)
        list.vehicles.push_back(
            Entry(u"mod:Prototypes/Vehicles/Test/van.q4p", u"mod:Prototypes/Vehicles/Test/van2.q4p"));
    // The unknown unit stands between the two good ones. The handler is nevertheless expected as
    // person 1, so a unit left out leaves no gap.
    list.persons = {u"FF", u"Nobody", u"Handler"};
    GetCampaignProgress()->ClearUpgrades();
    GetCampaignProgress()->SetUnitUpgradeLevel(u"FF", 2);
    testsupport::ConsoleMark mark;
    // Set up as it is added to the scene.
    EVehicleKindTransEvac* hold = Transporter();
    ASSERT_NE(hold, nullptr);

    EXPECT_TRUE(mark.Has("?Unknown Prototype mod:Prototypes/Vehicles/Test/gone.q4p, not loaded"));
    EXPECT_TRUE(mark.Has("?Unknown Prototype Nobody, using Upgradelevel 0"));
    EXPECT_EQ(hold->GetVehicleCount(), 7) << "eight entries read, one of them not there";
    std::set<std::string> made;
    for (int i = 0; i < 7; ++i) {
        EVehicle* v = hold->GetVehicle(i);
        ASSERT_NE(v, nullptr) << i;
        made.insert(v->mPrototype->GetName().ToNarrow().GetText());
        EXPECT_TRUE(v->mHidden);
        // The prototype names both commands; GoHome is taken away on boarding and the rest stay.
        EXPECT_FALSE(v->HasCommand("GoHome"));
        EXPECT_TRUE(v->HasCommand("MoveTo"));
        EXPECT_FLOAT_EQ(v->mSpeed, 10.0f) << "the unit's speed over nine";
        EXPECT_EQ(v->GetPassengerCapacity(), 3);
        EXPECT_EQ(v->GetTransportCapacity(), 1);
    }
    EXPECT_EQ(made, (std::set<std::string>{"van", "van2"})) << "both prototypes drawn";
    EXPECT_EQ(mission.arrivedVehicles, 7);

    ASSERT_EQ(hold->GetPersonCount(), 2) << "the dog takes no place";
    EPerson* ff = hold->GetPerson(0);
    EPerson* handler = hold->GetPerson(1);
    ASSERT_NE(ff, nullptr);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(ff->mHidden);
    EXPECT_FALSE(ff->HasCommand("GoHome"));
    EXPECT_EQ(ff->mEquipment, 0x200000) << "a firefighter's";
    EXPECT_EQ(ff->mUpgradeLevel, 2);
    EXPECT_EQ(handler->mUpgradeLevel, 0);
    // The dog can be found only through the handler's mLedObjectId, as it has no place in the
    // hold. The mission is not told of it either: two persons are reported, not three.
    EPerson* dog = Actor::AsPerson(GetScene()->FindPerson(handler->mLedObjectId));
    ASSERT_NE(dog, nullptr) << "the handler leads his dog";
    EXPECT_EQ(dog->mPrototype->GetName(), BLWString(u"dog"));
    EXPECT_TRUE(dog->mHidden);
    EXPECT_EQ(mission.arrivedPersons, 2);

    ASSERT_NE(hold->mVehicle->GetActionList()->GetFirst(), nullptr);
    EXPECT_STREQ(hold->mVehicle->GetActionList()->GetFirst()->GetName(), "EActionUnloadTransEvac");
    EXPECT_NE(hold->mVehicle->mObjectFlags & EGenericObject::kFlagNotSelectable, 0u);
    EXPECT_EQ(list.refreshes, 1);
    EXPECT_EQ(list.GetVehicleCount() + list.GetPersonCount(), 0) << "the next transporter brings nothing";
}

// A transporter made while the scene is restored, or without a list, brings nothing and
// leaves the list alone; a locked transporter takes the units but queues no unloading.
TEST_F(TransEvacHoldTest, NothingComesAboardWhileRestoringAndALockedTransporterQueuesNoUnloading) {
    list.persons = {u"FF"};
    // This flag tells the transporter that the scene is being restored. It is raised only around
    // the making and lowered at once, so the rest of the test runs under normal conditions.
    scene->get()->mMakingNetCopy = true;
    EVehicleKindTransEvac* restored = Transporter();
    scene->get()->mMakingNetCopy = false;
    EXPECT_FALSE(restored->HasEvacuees());
    EXPECT_EQ(list.refreshes, 0);

    SetTransporterLoadingList(nullptr);
    ASSERT_TRUE(restored->Init());
    EXPECT_FALSE(restored->HasEvacuees());
    // Made while there is no list, so nothing comes aboard yet. This leaves room to lock it first
    // and then give it the list, so that Init meets both.
    EVehicle* locked = Craft(400, 71, 500.0f);
    locked->mLocked = 1;
    SetTransporterLoadingList(&list);
    auto* hold = KindOf<EVehicleKindTransEvac>(locked);
    ASSERT_TRUE(hold->Init());
    EXPECT_EQ(hold->GetPersonCount(), 1);
    EXPECT_TRUE(locked->GetActionList()->IsEmpty());
    // The list is used up even though no unloading was queued, so the units cannot come a second
    // time with another transporter.
    EXPECT_EQ(list.refreshes, 1);
}

// A transevac mission's transporter comes down on the map's landing field with the menu's
// units and starts unloading them; with nothing chosen it does not come, and without a
// landing field or without its prototype it does not come either, says why, and leaves
// the choice for a transporter that can.
TEST_F(TransEvacHoldTest, TheMissionsTransporterLandsOnItsFieldWithTheChosenUnits) {
    EScene& s = *scene->get();
    EXPECT_EQ(EVehicleKindTransEvac::BringToLanding(s), nullptr) << "nothing chosen";
    list.persons = {u"FF"};
    {
        testsupport::ConsoleMark mark;
        EXPECT_EQ(EVehicleKindTransEvac::BringToLanding(s), nullptr);
        EXPECT_TRUE(mark.Has("?The map has no transevac_landing: the transported units cannot come"));
    }
    EVirtualObject* field = s.CreateVirtualObject();
    // The name is written with capitals, unlike the one in the warning, so the field is found
    // without regard to letter case.
    field->SetName(BLWString(u"Transevac_Landing"));
    // A square from (900, 1900) to (1100, 2100). Its middle is (1000, 2000), where the transporter
    // is expected within 1. The shape is updated only after all points are in and the polygon is
    // closed.
    for (const auto& [dx, dy] :
         {std::pair{-100.0f, -100.0f}, {100.0f, -100.0f}, {100.0f, 100.0f}, {-100.0f, 100.0f}})
        field->mPolygon.AddPoint(1000.0f + dx, 2000.0f + dy, 0.0f, false);
    field->mPolygon.SetClosed(true);
    field->UpdateShape();
    {
        testsupport::ConsoleMark mark;
        EXPECT_EQ(EVehicleKindTransEvac::BringToLanding(s), nullptr);
        EXPECT_TRUE(mark.Has("?Unknown Prototype mod:Prototypes/Vehicles/Fire Department/transevac.q4p, the "
                             "transported units cannot come"));
    }
    // The failed calls have not refreshed the list; a refresh would have thrown the player's
    // choice away.
    EXPECT_EQ(list.GetPersonCount(), 1) << "kept for a transporter that can come";
    std::filesystem::create_directories(mod.Path("Prototypes/Vehicles/Fire Department"));
    mod.Write("Prototypes/Vehicles/Fire Department/transevac.q4p",
              R"(<Prototype Name="transevac" TaskType="400"/>)");
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    // A unit whose prototype has no way home comes without a warning about it.
    Personnel(u"Plain", u"mod:Prototypes/Persons/Ambulance/rescuedog.q4p");
    list.persons.push_back(u"Plain");
    testsupport::ConsoleMark quiet;
    EVehicle* t = EVehicleKindTransEvac::BringToLanding(s);
    for (const std::string& line : quiet.Since()) EXPECT_EQ(line.find("GoHome"), std::string::npos) << line;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetVehicleType(), 400);
    EXPECT_NEAR(t->mPosition.x, 1000.0f, 1.0f);
    EXPECT_NEAR(t->mPosition.y, 2000.0f, 1.0f);
    auto* hold = KindOf<EVehicleKindTransEvac>(t);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetPersonCount(), 2);
    ASSERT_NE(t->GetActionList()->GetFirst(), nullptr);
    EXPECT_STREQ(t->GetActionList()->GetFirst()->GetName(), "EActionUnloadTransEvac");
    // The successful landing refreshed the list, so the next call finds nothing chosen and returns
    // null, as at the start.
    EXPECT_EQ(list.GetPersonCount(), 0) << "taken aboard once";
    EXPECT_EQ(EVehicleKindTransEvac::BringToLanding(s), nullptr) << "a second brings nothing";
}

} // namespace
