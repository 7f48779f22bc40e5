// The fire drone's scan overlay: its settings file, the fade, the disc and sweep it
// draws, its scanning sound, and the scene's list that runs it every frame.

#include "Game/effects/DroneScanEffect.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/sound/loopback.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/audio/measure.h"
#include "tests/support/audio/wavwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The numbers are chosen so that conversions show: lengths are in metres at 50 units each, colour
// parts run from 0 to 255, and "General" and "BG" test names in mixed case. The state "hot" and
// blink level 3 are entries the reader has to pass over.
constexpr const char* kSettings = R"(<effects>
  <General><Radar radius="20"/></General>
  <radar>
    <timing duration="4"/>
    <color element="BG" r="0" g="51" b="102" a="204"/>
    <color element="scan" r="255" g="0" b="0" a="255"/>
    <color element="raydown" r="0" g="255" b="0" a="102"/>
  </radar>
  <highlighting>
    <angle before="30" after="90"/>
    <color state="cool" r="0" g="0" b="255" a="255"/>
    <color state="hot" r="1" g="1" b="1" a="1"/>
    <intensity min="0.25"/>
  </highlighting>
  <signs>
    <size width="2" height="1"/>
    <blinklevels step1="0.3" step2="0.6"/>
    <blinking level="1" duration="0.5" intensity="0.8"/>
    <blinking level="3" duration="9" intensity="9"/>
    <color level="2" r="255" g="128" b="0" a="255"/>
  </signs>
</effects>)";

// Replaces the measured frame time, so that a scene update advances a scan by exactly 0.1 s.
float SecondsStep() {
    return 0.1f;
}

// Gives a test a temporary mod folder for the settings file, a scene, and the scans it creates.
// The scans belong to the fixture, not to the scene.
class DroneScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are static and read once, so without a reset the file of an earlier test
        // would still be in force.
        DroneScanSettings::Reset();
        DroneScanEffect::SetFrameStepSource(&SecondsStep);
    }
    void TearDown() override {
        // The scans go first, while the scene they were made in still exists. Then the static
        // hooks are taken back, so that nothing set here reaches the next test.
        scans.clear();
        DroneScanEffect::SetFrameStepSource(nullptr);
        DroneScanSettings::Reset();
        ESoundPlayer::SetRequestObserver(nullptr);
    }
    void WriteSettings(const char* text = kSettings) { mod.Write("Specs/firedroneeffects.xml", text); }
    // A drone flying 1000 units above the origin.
    EGenericObject* Drone() {
        // The tests hand the drone to the scene and don't delete it themselves.
        auto* drone = new EGenericObject(kActorObject);
        drone->mID = 7;
        drone->mPosition = VisVector_cl(0, 0, 1000, 1);
        return static_cast<EGenericObject*>(scene->AddActor(drone, false));
    }
    // The returned pointer stays good while the vector grows, because the vector holds owners and
    // not the effects themselves. It ends with scans.clear(). A null drone is accepted.
    DroneScanEffect* Scan(EGenericObject* drone) {
        scans.push_back(std::make_unique<DroneScanEffect>(drone));
        return scans.back().get();
    }
    // Vertex i of mesh m: position and colour.
    static VisVector_cl Position(const DroneScanEffect& s, int m, int i) {
        // The position is the first 12 bytes of a vertex, three floats. They are copied out with
        // memcpy because the buffer is plain bytes, and the mesh is unlocked before the values are
        // returned.
        const auto* bytes = static_cast<const uint8_t*>(s.GetMesh(m)->LockVertices(0));
        float p[3] = {};
        std::memcpy(p, bytes + i * DroneScanEffect::kVertexSize, 12);
        s.GetMesh(m)->UnLockVertices();
        return VisVector_cl(p[0], p[1], p[2]);
    }
    static int Alpha(const DroneScanEffect& s, int m, int i) {
        const auto* bytes = static_cast<const uint8_t*>(s.GetMesh(m)->LockVertices(0));
        // Alpha is byte 23 of the vertex, read as 0 to 255.
        const int a = bytes[i * DroneScanEffect::kVertexSize + 23];
        s.GetMesh(m)->UnLockVertices();
        return a;
    }
    // True when none of the disc, sweep and ray meshes is hidden; one hidden mesh is enough for
    // false.
    static bool Shown(const DroneScanEffect& s) {
        for (int i = 0; i < 3; ++i)
            if (s.GetMeshObject(i)->GetVisibleBitmask() == 0) return false;
        return true;
    }

    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    std::vector<std::unique_ptr<DroneScanEffect>> scans;
};

} // namespace

TEST_F(DroneScanTest, TheSettingsFileIsReadOnceWithNamesInAnyCase) {
    WriteSettings();
    ASSERT_TRUE(DroneScanSettings::Load());
    const DroneScanSettings& s = DroneScanSettings::Get();
    // 20 metres times 50 units.
    EXPECT_FLOAT_EQ(s.radarRadius, 1000.0f) << "metres to units";
    EXPECT_FLOAT_EQ(s.radarDuration, 4.0f);
    EXPECT_FLOAT_EQ(s.background.g, 51.0f / 255.0f);
    // 204 / 255 = 0.8, and the ray's 102 / 255 = 0.4.
    EXPECT_FLOAT_EQ(s.background.a, 0.8f);
    EXPECT_FLOAT_EQ(s.rayDown.a, 0.4f);
    EXPECT_FLOAT_EQ(s.angleBefore, 30.0f);
    EXPECT_FLOAT_EQ(s.angleAfter, 90.0f);
    EXPECT_FLOAT_EQ(s.cool.b, 1.0f);
    EXPECT_FLOAT_EQ(s.cool.r, 0.0f);
    // "hot" names no state: warn and burn stay white.
    EXPECT_FLOAT_EQ(s.warn.r, 1.0f);
    EXPECT_FLOAT_EQ(s.burn.g, 1.0f);
    EXPECT_FLOAT_EQ(s.minIntensity, 0.25f);
    // Sign sizes use the same scale as the radius: 2 metres become 100 units and 1 metre 50.
    EXPECT_FLOAT_EQ(s.signWidth, 100.0f);
    EXPECT_FLOAT_EQ(s.signHeight, 50.0f);
    EXPECT_FLOAT_EQ(s.blinkStep2, 0.6f);
    // Levels count from 0, so level 1 fills the second entry and level 3 lies past the last one,
    // 2.
    EXPECT_FLOAT_EQ(s.blinkDuration[1], 0.5f);
    EXPECT_FLOAT_EQ(s.blinkIntensity[1], 0.8f);
    EXPECT_FLOAT_EQ(s.blinkDuration[2], 0.0f) << "level 3 is not one of the three";
    EXPECT_FLOAT_EQ(s.signColor[2].g, 128.0f / 255.0f);
    // Read once: a changed file is not looked at again.
    WriteSettings("<effects><general><radar radius=\"1\"/></general></effects>");
    EXPECT_FLOAT_EQ(GetDroneScanRadius(), 1000.0f);
}

TEST_F(DroneScanTest, AnUnreadableFileIsSaidAndTriedAgainAtTheNextUse) {
    // No file has been written yet. The failure must not be remembered as a finished load, or the
    // file written further down would be ignored.
    EXPECT_FALSE(DroneScanSettings::Load());
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Could not load firedroneeffects.xml");
    EXPECT_FALSE(DroneScanSettings::Get().loaded);
    EXPECT_EQ(GetDroneScanRadius(), 0.0f);
    EXPECT_FLOAT_EQ(DroneScanSettings::Get().scan.r, 1.0f) << "white until read";
    WriteSettings();
    // Load isn't called again here: the getter itself makes the new attempt.
    EXPECT_FLOAT_EQ(GetDroneScanRadius(), 1000.0f);
    EXPECT_TRUE(DroneScanSettings::Get().loaded);
}

TEST_F(DroneScanTest, TheDiscFadesInOverFourTenthsAndGrowsWithTheRootOfItsVisibility) {
    WriteSettings();
    EGenericObject* drone = Drone();
    DroneScanEffect* scan = Scan(drone);
    EXPECT_FALSE(Shown(*scan)) << "inactive and invisible at first";
    scan->Update(0.1f);
    EXPECT_FALSE(Shown(*scan));

    scan->Activate();
    // The overlay lies 5 units above the grid's top height at the drone's place, and the drone's
    // height is measured from there.
    const float ground = scene->GetGrid().GetTopHeight(drone->mPosition) + 5.0f;
    EXPECT_FLOAT_EQ(scan->GetMeshObject(0)->GetPosition().z, ground);
    EXPECT_FLOAT_EQ(scan->GetDroneHeight(), 1000.0f - ground);
    // The fade takes 0.4 s, so this single step brings visibility from 0 to 1.
    scan->Update(0.4f);
    EXPECT_FLOAT_EQ(scan->GetVisibility(), 1.0f);
    EXPECT_TRUE(Shown(*scan));
    // Corners (-R, R), (-R, -R), (R, R), (R, -R) with R = 1000 at full visibility.
    EXPECT_FLOAT_EQ(Position(*scan, 0, 0).x, -1000.0f);
    EXPECT_FLOAT_EQ(Position(*scan, 0, 0).y, 1000.0f);
    EXPECT_FLOAT_EQ(Position(*scan, 0, 3).x, 1000.0f);
    EXPECT_FLOAT_EQ(Position(*scan, 0, 3).y, -1000.0f);
    // The background alpha of 204 times a visibility of 1.
    EXPECT_EQ(Alpha(*scan, 0, 0), 204);
    // The ray reaches from the sweep's edge on the ground up to the drone.
    EXPECT_FLOAT_EQ(Position(*scan, 2, 2).z, 1000.0f - ground);

    scan->Deactivate();
    scan->Update(0.3f);
    // 1 - 0.3 / 0.4 = 0.25. The size follows the root, 1000 * 0.5 = 500, while alpha follows the
    // visibility itself, 204 * 0.25 = 51.
    EXPECT_FLOAT_EQ(scan->GetVisibility(), 0.25f);
    EXPECT_NEAR(Position(*scan, 0, 3).x, 500.0f, 0.01f);
    EXPECT_EQ(Alpha(*scan, 0, 0), 51);
    // The step is longer than the 0.1 s left, so visibility has to stop at 0 and not go negative.
    scan->Update(0.2f);
    EXPECT_EQ(scan->GetVisibility(), 0.0f);
    EXPECT_FALSE(Shown(*scan));
}

TEST_F(DroneScanTest, TheSweepTurnsOncePerDurationAndFadesBehindItsEdge) {
    WriteSettings();
    DroneScanEffect* scan = Scan(Drone());
    scan->Activate();
    struct Case {
        float time, turns; // total scan time, expected sweep angle in turns
    };
    // Update takes a step and not a time, so the total so far is subtracted: the steps are 1, 2
    // and 2 seconds. With a duration of 4 the angle runs backwards from a full turn: 1 - 1/4 =
    // 0.75, 1 - 3/4 = 0.25, and at 5 seconds it has wrapped round to 0.75.
    float total = 0.0f;
    for (const Case& c : {Case{1.0f, 0.75f}, Case{3.0f, 0.25f}, Case{5.0f, 0.75f}}) {
        scan->Update(c.time - total);
        total = c.time;
        EXPECT_NEAR(scan->GetSweepAngle(), c.turns * 6.2831853f, 1e-4f) << c.time;
    }
    // The leading edge (sector 0, outer ring corner) lies at the sweep angle on the full
    // radius; the scan lines fade out towards the trailing edge.
    const float a = scan->GetSweepAngle();
    // Six vertices make up one sector of a ring, and three whole rings come before the outer one.
    // At 0.75 turns the corner is near (0, -1000).
    const VisVector_cl edge = Position(*scan, 1, (3 * DroneScanEffect::kSectors) * 6 + 2);
    EXPECT_NEAR(edge.x, 1000.0f * std::cos(a), 0.05f);
    EXPECT_NEAR(edge.y, 1000.0f * std::sin(a), 0.05f);
    EXPECT_EQ(Alpha(*scan, 1, 0), 255);
    EXPECT_EQ(Alpha(*scan, 1, DroneScanEffect::kScanVertices - 1), 0);
}

TEST_F(DroneScanTest, WithoutItsDroneTheOverlayStandsStill) {
    WriteSettings();
    EGenericObject* drone = Drone();
    DroneScanEffect* scan = Scan(drone);
    scan->Activate();
    // The scan has to cope with its drone leaving the scene. The fade still advances by 0.2 / 0.4,
    // but the sweep and the meshes stay as they were.
    scene->RemoveActor(drone);
    scan->Update(0.2f);
    EXPECT_FLOAT_EQ(scan->GetVisibility(), 0.5f) << "the fade goes on";
    EXPECT_EQ(scan->GetSweepAngle(), 0.0f) << "nothing is drawn";
    EXPECT_FALSE(Shown(*scan));
}

TEST_F(DroneScanTest, TheSceneRunsEachRegisteredScanOnce) {
    WriteSettings();
    DroneScanEffect* scan = Scan(Drone());
    DroneScanEffect* other = Scan(nullptr);
    scan->Activate();
    scene->AddDroneScan(scan);
    // The second call must not add a second entry, or one scene update would advance the scan by
    // 0.2 instead of 0.1.
    scene->AddDroneScan(scan);
    scene->RemoveDroneScan(other); // not in the list: nothing
    ASSERT_EQ(scene->mDroneScans.size(), 1u);
    scene->Update();
    EXPECT_FLOAT_EQ(scan->GetScanTime(), 0.1f) << "one step of the frame time";
    scene->RemoveDroneScan(scan);
    scene->Update();
    EXPECT_FLOAT_EQ(scan->GetScanTime(), 0.1f);
    scene->AddDroneScan(scan);
    // Clearing drops the pointers only. The effects still belong to the fixture's vector, so
    // deleting them here would free them twice.
    scene->Clear();
    EXPECT_TRUE(scene->mDroneScans.empty()) << "emptied with the scene, not deleted";
}

TEST_F(DroneScanTest, TheScanningSoundPlaysWhileTheOverlayShows) {
    std::filesystem::create_directories(mod.Path("Audio/FX/vehicles"));
    const std::vector<uint8_t> wav = audiotest::Wav(audiotest::Tone(440, 8000, 8000));
    mod.Write("Audio/FX/vehicles/firedrone_scan.wav", std::string(wav.begin(), wav.end()));
    SoundTestDevice device;
    ASSERT_TRUE(StartAudio());
    // Does the clean-up in a destructor because a failing ASSERT returns from the test at once.
    // The observer is removed before the scans go, so a stop request sent by a dying scan can't
    // reach the list of requests, which is declared later and is already gone by then.
    struct AudioStop {
        std::vector<std::unique_ptr<DroneScanEffect>>& scans;
        ~AudioStop() {
            ESoundPlayer::SetRequestObserver(nullptr);
            scans.clear(); // their sounds go before the sound system
            StopAudio();
        }
    } stop{scans};
    std::vector<std::string> requests;
    // Notes a request as its operation, its file and, for a looping sound, the word loop.
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        requests.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                           (r.loop ? " loop" : ""));
    });
    WriteSettings();
    DroneScanEffect* scan = Scan(Drone());
    scan->UpdateSound();
    EXPECT_TRUE(requests.empty()) << "silent while invisible";
    scan->Activate();
    scan->Update(0.1f);
    scan->UpdateSound();
    // The second call finds the sound already playing and must not start another.
    scan->UpdateSound();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "PlaySample3dLocal mod:Audio/FX/vehicles/firedrone_scan.wav loop");
    // Kept because the scan forgets its handle when it stops the sound, and the last check still
    // needs it.
    const int32_t handle = scan->GetSoundHandle();
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(AHelper::GetInstance()->IsSamplePlaying(handle));
    scan->Deactivate();
    // Longer than the whole fade, so the overlay is invisible when the sound is updated next.
    scan->Update(0.5f);
    scan->UpdateSound();
    EXPECT_EQ(scan->GetSoundHandle(), -1);
    ASSERT_EQ(requests.size(), 2u);
    // rfind with position 0 tests whether the text starts with the operation; the rest of the
    // request is left open.
    EXPECT_EQ(requests[1].rfind("StopSampleLocal", 0), 0u);
    EXPECT_FALSE(AHelper::GetInstance()->IsSamplePlaying(handle));
    // The observer refers to the local list, which is destroyed before stop runs, so it's removed
    // here.
    ESoundPlayer::SetRequestObserver(nullptr);
}

namespace {

// A house with one fire object of combustion 1000, 1000 units east of the drone's anchor.
class DroneScanSignTest : public DroneScanTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it resets the settings and the scene is filled
        // afterwards.
        DroneScanTest::SetUp();
        WriteSettings();
        // Makes the ratios easy to read: a heat of 300 is a ratio of 0.3.
        material.mCombustion = 1000.0f;
        fire.mMaterial = &material;
        auto* o = new EGenericObject(kActorHouse);
        o->mID = 30;
        o->mPosition = VisVector_cl(1000, 0, 0, 1);
        house = static_cast<EGenericObject*>(scene->AddActor(o, false));
        // The house stores the address of a fixture member. TearDown empties the list, because the
        // fire is destroyed before the scene that holds the house.
        house->mFireChildren.push_back(&fire);
    }
    void TearDown() override {
        if (house) house->mFireChildren.clear();
        DroneScanTest::TearDown();
    }
    EMaterial material;
    EFireObject fire;
    // Set to null by a test that removes the house from the scene, so that TearDown leaves it
    // alone.
    EGenericObject* house = nullptr;
};

} // namespace

TEST_F(DroneScanSignTest, ASignHighlightsItsObjectWhileItLives) {
    {
        // The inner block ends the sign's life: its constructor sets the highlight and its
        // destructor takes it back.
        DroneScanSign sign(house, VisVector_cl(0, 0, 1000));
        EXPECT_TRUE(house->mDroneHighlight);
        EXPECT_EQ(sign.GetObjectId(), 30);
        sign.Update(0.0f);
        EXPECT_EQ(sign.GetState(), 0) << "cool";
        EXPECT_FALSE(sign.IsShown());
        EXPECT_FLOAT_EQ(sign.GetGlow().b, 1.0f) << "the cool colour";
    }
    EXPECT_FALSE(house->mDroneHighlight);
}

TEST_F(DroneScanSignTest, AWarmingObjectKeepsItsWarningForASecondAfterTheHeatStops) {
    DroneScanSign sign(house, VisVector_cl(0, 0, 1000));
    // Pending heat is what marks the object as being heated. The ratio then picks the state: 0.3
    // gives 1, and 0.7, above the 0.6 of step2, gives 2.
    fire.mPendingHeat = 10.0f;
    fire.mHeat = 300.0f;
    sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), 1) << "heat ratio 0.3 is below step 2";
    EXPECT_TRUE(sign.IsShown());
    fire.mHeat = 700.0f;
    sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), 2);
    fire.mPendingHeat = 0.0f;
    // By the 0.9 s in the message one call counts as 0.05 s. After 18 calls the second isn't over,
    // and after 21, at 1.05 s, it is.
    for (int i = 0; i < 18; ++i) sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), 2) << "0.9 s later";
    for (int i = 0; i < 3; ++i) sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), 0);
    EXPECT_FALSE(sign.IsShown());
    fire.mBurning = true;
    sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), DroneScanSign::kBurning);
    EXPECT_FALSE(sign.IsShown()) << "a burning object shows its glow only";
}

// Only switched-on fire objects count: a switched-off one's heat neither warms nor raises
// the share the sign blinks by.
TEST_F(DroneScanSignTest, ASwitchedOffFireObjectNeitherHeatsNorRaisesTheShare) {
    EFireObject off;
    off.mMaterial = &material;
    off.mActive = false;
    // If it counted, 900 / 1000 = 0.9 would lift the sign to state 2.
    off.mHeat = 900.0f;
    off.mPendingHeat = 10.0f;
    house->mFireChildren.push_back(&off);
    EXPECT_FALSE(house->IsBeingHeated());
    EXPECT_FLOAT_EQ(house->GetHeatRatio(), 0.0f);
    DroneScanSign sign(house, VisVector_cl(0, 0, 1000));
    sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), 0) << "nothing switched on takes heat";
    fire.mPendingHeat = 10.0f;
    fire.mHeat = 300.0f;
    EXPECT_TRUE(house->IsBeingHeated());
    EXPECT_FLOAT_EQ(house->GetHeatRatio(), 0.3f);
    sign.Update(0.0f);
    EXPECT_EQ(sign.GetState(), 1) << "the share is the switched-on fire's 0.3, not 0.9";
    // The list holds the address of a local, which has to be taken out before that local goes
    // away.
    house->mFireChildren.pop_back();
}

TEST_F(DroneScanSignTest, TheGlowIsFullWhereTheSweepsEdgePoints) {
    DroneScanSign sign(house, VisVector_cl(0, 0, 1000));
    // The house lies at heading 0 from the anchor; "after" is 90 and "before" 30 degrees.
    struct Case {
        float sweepDegrees, alpha;
    };
    const float min = 0.25f;
    // The glow falls from 1 to the minimum in proportion to the angle. At -45 half of the 90
    // degrees "after" is used up, giving 0.25 + 0.75 * 0.5 = 0.625; at 15 half of the 30 "before"
    // is. At -120 and 40 the edge is outside both ranges and the minimum holds.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-45.0f, min + (1 - min) * 0.5f}, Case{-120.0f, min},
                          Case{15.0f, min + (1 - min) * 0.5f}, Case{40.0f, min}}) {
        // Update takes the sweep angle in radians.
        sign.Update(c.sweepDegrees / 57.29578f);
        EXPECT_NEAR(sign.GetGlow().a, c.alpha, 1e-4f) << c.sweepDegrees;
    }
}

TEST_F(DroneScanSignTest, WithoutItsObjectASignDoesNothing) {
    // This sign outlives its object, so both Update and the destructor run after the house has
    // left the scene.
    DroneScanSign sign(house, VisVector_cl(0, 0, 1000));
    house->mFireChildren.clear();
    scene->RemoveActor(house);
    house = nullptr;
    sign.Update(0.0f);
    EXPECT_EQ(sign.GetHeatTimer(), 0.0f);
}

namespace {

// Answers the scan hook with a fixed value and remembers which object it was asked about.
class PrescribingMission : public EMission {
public:
    int GetScanValue(EGenericObject* object) override {
        asked = object;
        return value;
    }
    int value = 0;
    EGenericObject* asked = nullptr;
};

} // namespace

TEST_F(DroneScanSignTest, ARunningMissionMayPrescribeTheState) {
    PrescribingMission mission;
    SetRunningMission(&mission);
    DroneScanSign sign(house, VisVector_cl(0, 0, 1000));
    struct Case {
        int prescribed, state;
    };
    // The house burns, so its own state is kBurning and shows whenever the mission's answer isn't
    // taken.
    fire.mBurning = true;
    // 3 and 1 are taken as they are. 0 prescribes nothing, and 7 and -2 aren't states, so the sign
    // falls back on its own.
    for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, DroneScanSign::kBurning},
                          Case{7, DroneScanSign::kBurning}, Case{-2, DroneScanSign::kBurning}}) {
        mission.value = c.prescribed;
        sign.Update(0.0f);
        EXPECT_EQ(sign.GetState(), c.state) << c.prescribed;
        EXPECT_EQ(mission.asked, house) << "asked of the sign's own object";
    }
    // The mission is a local, so it's deregistered before it goes out of scope.
    SetRunningMission(nullptr);
}

TEST_F(DroneScanSignTest, AMissionPrescribesNothingForAnObjectNotInTheScene) {
    PrescribingMission mission;
    mission.value = 3;
    // Goes from the id to the object in the scene and then to the hook; no mission has to be
    // running for that.
    EXPECT_EQ(mission.GetDroneScanState(30), 3);
    EXPECT_EQ(mission.asked, house);
    // Cleared so that the loop can tell a skipped hook from the earlier call.
    mission.asked = nullptr;
    for (int32_t id : {31, -1}) {
        EXPECT_EQ(mission.GetDroneScanState(id), 0) << id;
        EXPECT_EQ(mission.asked, nullptr) << id << ": the hook is not asked";
    }
}
