// Ground marks: the blood spot's growth, hold, wait and fade; the scorch mark's wait and
// fade; the print's fading while drawn; their time step, their vertices on the ground and
// floors, their batches and their saved forms cut short.

#include "Game/common/memoryarchive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace groundmarkstest {

// The helper below copies x, y, z as one block of 12 bytes and u, v as one of 8, so these members
// must stay together and in this order.
struct Vertex {
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

// The vertices of a mark read back from its buffer by its layout.
std::vector<Vertex> Vertices(EBatchClient& mark, int colour, int uv, int* triangles = nullptr) {
    // One spare vertex of 48 bytes is added and the buffer is filled with 0xCD, so that a write
    // past the sixth vertex changes the byte checked below.
    std::vector<uint8_t> bytes(size_t(mark.GetVertexCount(0)) * 48 + 48, 0xCD);
    int t = 0;
    const int n = mark.BuildVertices(bytes.data(), 0, -1, t);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(bytes[size_t(n) * 48], 0xCD) << "nothing written past its six vertices";
    if (triangles) *triangles = t;
    std::vector<Vertex> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const uint8_t* at = bytes.data() + i * 48;
        std::memcpy(&out[size_t(i)].x, at, 12);
        // The colour and texture offsets come from the caller because the marks do not share one
        // layout: blood spots and prints have the colour at 12, scorch marks at 44.
        std::memcpy(out[size_t(i)].rgba, at + colour, 4);
        std::memcpy(&out[size_t(i)].u, at + uv, 8);
    }
    return out;
}

std::vector<uint8_t> Bytes(EMemoryArchive& archive) {
    std::vector<uint8_t> b(size_t(archive.GetByteCount()));
    archive.CopyBytes(b.data());
    return b;
}

class GroundMarksTest : public ::testing::Test {
protected:
    // The editor flag is static. It is cleared before and after each test so that a test that
    // turned it on does not affect the next.
    void SetUp() override { EScene::SetEditorRunning(false); }
    void TearDown() override {
        EScene::SetEditorRunning(false);
        // Drops the game here, while the fixture still holds the scene.
        game.reset();
    }
    void StartGame() {
        // May be called again within a test: the new game is built, replaces the old one and only
        // then becomes current. Its clock starts over, which the loops that compare Now() with a
        // number of seconds rely on.
        game = std::make_unique<Game>();
        game->MakeCurrent();
    }
    // One simulation step of 1/20 s.
    void Tick() { const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f); }
    // Needs StartGame first, as there is no game before it.
    float Now() const { return game->GetGameTime(); }

    // The ID is set before the person joins the scene, and a blood spot keeps this ID as its owner
    // rather than relying on the position alone.
    EPerson* Person(int32_t id, const VisVector_cl& at) {
        auto* p = new EPerson;
        p->mID = id;
        p->mPosition = at;
        scene->AddActor(p, false);
        return p;
    }
    EQuadBatcher& Batcher() { return *scene->mQuadBatcher; }
    // A texture without a batch counts as zero clients.
    int Registered(const char* texture) {
        const EQuadBatch* b = Batcher().FindBatch(texture);
        return b ? b->GetClientCount() : 0;
    }

    scenetest::ScopedScene sceneHolder;
    // Initialised from the holder, so it has to be declared after it.
    EScene* scene = sceneHolder.get();
    std::unique_ptr<Game> game;
};

// The usual spot (size 32, 60 s) under a person who lies on it and is then carried away.
TEST_F(GroundMarksTest, ABloodSpotGrowsWhileItsPersonLiesOnItThenWaitsAndFades) {
    StartGame();
    EPerson* person = Person(4, VisVector_cl(100, 100, 0, 1));
    EBloodSpot spot;
    spot.Init(person, person->mPosition, 32.0f, 60.0f, false);
    // The target is 2.5 times the size passed in: 32 gives 80. Without the full size flag the spot
    // starts at 2.
    EXPECT_FLOAT_EQ(spot.mTargetSize, 80.0f);
    EXPECT_FLOAT_EQ(spot.mSize, 2.0f);
    EXPECT_EQ(spot.mOwnerId, 4);

    float opaqueAt = -1, grownAt = -1;
    while (Now() < 40.0f) {
        Tick();
        ASSERT_TRUE(spot.Update());
        // Records only the first moment at which each limit is reached, because both conditions
        // stay true afterwards.
        if (opaqueAt < 0 && spot.mAlpha >= 1.0f) opaqueAt = Now();
        if (grownAt < 0 && spot.mSize >= spot.mTargetSize) grownAt = Now();
    }
    // Opacity rises by 0.1 a second. The tolerance allows for two ticks of 0.05 s.
    EXPECT_NEAR(opaqueAt, 10.0f, 0.11f);
    EXPECT_NEAR(grownAt, 15.6f, 0.11f) << "5 units a second from 2 to 80";
    EXPECT_FLOAT_EQ(spot.mSize, 80.0f);
    EXPECT_EQ(spot.mState, EBloodSpot::kGrown) << "held while the person lies on it";

    // Carried away: the waiting begins.
    person->mPosition = VisVector_cl(100, 106, 0, 1);
    const float carried = Now();
    float fadingAt = -1, goneAt = -1;
    // The wait of 60 s and the fade of 10 s fit into 80 s. The bound ends the loop if the spot
    // never goes, and goneAt then stays at -1 and fails the check.
    while (Now() < carried + 80.0f && goneAt < 0) {
        Tick();
        const bool alive = spot.Update();
        if (fadingAt < 0 && spot.mState == EBloodSpot::kFading) fadingAt = Now();
        if (!alive) goneAt = Now();
    }
    EXPECT_NEAR(fadingAt - carried, 60.0f, 0.16f);
    EXPECT_NEAR(goneAt - fadingAt, 10.0f, 0.16f);
}

TEST_F(GroundMarksTest, BloodSpotEdgeCases) {
    struct Case {
        const char* what;
        // A full size spot skips the growth but not the fading in: after 5 s it measures 80 at
        // half opacity.
        bool fullSize, owner;
        float seconds;
        float size, alpha;
        int state;
    };
    const Case cases[] = {
        {"full size: opaque only after 10 s", true, true, 5.0f, 80.0f, 0.5f, EBloodSpot::kGrowing},
        {"full size, 10 s later", true, true, 10.5f, 80.0f, 1.0f, EBloodSpot::kGrown},
        {"no person: it stops growing at once", false, false, 5.0f, 2.0f, 0.0f, EBloodSpot::kWaiting},
    };
    for (const Case& c : cases) {
        StartGame();
        EPerson* person = c.owner ? Person(30, VisVector_cl(0, 0, 0, 1)) : nullptr;
        EBloodSpot spot;
        spot.Init(person, VisVector_cl(0, 0, 0, 1), 32.0f, 60.0f, c.fullSize);
        // The time is a sum of float steps, so the small margin avoids one tick too many when the
        // sum lands just under the limit.
        while (Now() < c.seconds - 1e-3f) {
            Tick();
            spot.Update();
        }
        EXPECT_NEAR(spot.mSize, c.size, 1e-3f) << c.what;
        // Two ticks change the opacity by 0.01, which the tolerance just covers.
        EXPECT_NEAR(spot.mAlpha, c.alpha, 0.011f) << c.what;
        EXPECT_EQ(spot.mState, c.state) << c.what;
        // The next case adds a person with the same ID, so this one has to leave first.
        if (person) scene->RemoveActor(person);
    }
}

TEST_F(GroundMarksTest, InTheEditorABloodSpotFollowsItsPersonAsLongAsItBleeds) {
    // No game is started in this test, so the spot has no game time to read and falls back to one
    // tick.
    EScene::SetEditorRunning(true);
    EPerson* person = Person(8, VisVector_cl(10, 20, 0, 1));
    person->mLifeState = EPerson::kInjured;
    person->mBleeding = 1;
    person->mInjuryReason = EPerson::kReasonFire;
    EBloodSpot spot;
    spot.Init(person, person->mPosition, 32.0f, 60.0f, true);
    person->mPosition = VisVector_cl(300, 20, 0, 1);
    EXPECT_TRUE(spot.Update());
    EXPECT_FLOAT_EQ(spot.mPosition.x, 300.0f);
    EXPECT_FLOAT_EQ(spot.mLastTime, 1.0f / 20) << "one tick without a game";
    // Each entry breaks one condition alone: bleeding, being injured, an injury reason within the
    // accepted range, and being in the scene.
    const std::function<void()> stops[] = {
        [&] { person->mBleeding = 0; }, [&] { person->mLifeState = EPerson::kHealthy; },
        [&] { person->mInjuryReason = EPerson::kReasonEnergy + 1; }, [&] { scene->RemoveActor(person); }};
    for (size_t i = 0; i < std::size(stops); ++i) {
        stops[i]();
        // The answer is worked out anew at each update. Once the condition is restored, the same
        // spot reports true again.
        EXPECT_FALSE(spot.Update()) << i;
        person->mBleeding = 1;
        person->mLifeState = EPerson::kInjured;
        person->mInjuryReason = EPerson::kReasonFire;
        // The last stop takes the person out of the scene, and restoring the fields does not undo
        // that.
        if (i + 1 < std::size(stops)) EXPECT_TRUE(spot.Update()) << i;
    }
    delete person; // the editor keeps removed persons for its undo steps
}

TEST_F(GroundMarksTest, TheTimeStepIsTheGameTimeSinceTheLastUpdateOrOneTick) {
    StartGame();
    // Moves the clock away from zero, so that a last update one second ago is still a positive
    // time.
    for (int i = 0; i < 40; ++i) Tick(); // 2 s
    EDirtSpot mark;
    mark.Init(nullptr, VisVector_cl(0, 0, 0, 1), 10.0f, 0.0f);
    // Skips the waiting, so the loss of opacity, 0.1 a second, measures the time step directly.
    mark.mState = EDirtSpot::kFading;
    struct Case {
        float ago, alpha;
    };
    const Case cases[] = {
        {1.0f, 0.9f},    // 1 s since the last update: 0.1 faded
        {0.0f, 1.0f},    // no time passed
        {-3.0f, 0.995f}, // the clock went back: one tick of 1/20 s
    };
    for (const Case& c : cases) {
        mark.mAlpha = 1.0f;
        // A negative value puts the last update into the future. The step is then 0.05 s, which
        // costs 0.005 of opacity.
        mark.mLastTime = Now() - c.ago;
        EXPECT_TRUE(mark.Update());
        EXPECT_NEAR(mark.mAlpha, c.alpha, 1e-4f) << c.ago;
        // Also holds after the clock went back, so the fallback is used for a single update and
        // normal steps follow.
        EXPECT_FLOAT_EQ(mark.mLastTime, Now()) << c.ago;
    }
}

TEST_F(GroundMarksTest, AScorchMarkWaitsItsDurationThenFadesAndEnds) {
    StartGame();
    EDirtSpot mark;
    EXPECT_FALSE(mark.IsRegistered()) << "not before Init";
    mark.Init(nullptr, VisVector_cl(0, 0, 0, 1), 60.0f, 180.0f);
    EXPECT_TRUE(mark.IsRegistered());
    // Init enters the mark in the batch of its texture; constructing it does not.
    EXPECT_EQ(Registered(mark.mTexture.GetText()), 1);
    float fadingAt = -1, goneAt = -1;
    // The wait of 180 s and the fade of 10 s end at 190, inside the bound.
    while (Now() < 200.0f && goneAt < 0) {
        Tick();
        const bool alive = mark.Update();
        if (fadingAt < 0 && mark.mState == EDirtSpot::kFading) fadingAt = Now();
        if (!alive) goneAt = Now();
    }
    EXPECT_NEAR(fadingAt, 180.0f, 0.11f);
    EXPECT_NEAR(goneAt - fadingAt, 10.0f, 0.11f);
}

TEST_F(GroundMarksTest, InTheEditorAScorchMarkLivesWhileItsObjectStaysBurntOut) {
    EScene::SetEditorRunning(true);
    auto* house = new EGenericObject(kActorObject);
    house->mID = 51;
    // Two kinds of owner are covered: an object counts as burnt out by its burn state, a vehicle
    // by its wreck flag.
    house->mBurnState = EGenericObject::kBurnFull;
    scene->AddActor(house, false);
    auto* car = new EVehicle;
    car->mID = 52;
    car->mWreck = true;
    scene->AddActor(car, false);
    EDirtSpot underHouse, underCar;
    underHouse.Init(house, VisVector_cl(0, 0, 0, 1), 100, 180);
    underCar.Init(car, VisVector_cl(0, 0, 0, 1), 100, 180);
    house->mPosition = VisVector_cl(40, 50, 0, 1);
    EXPECT_TRUE(underHouse.Update());
    EXPECT_FLOAT_EQ(underHouse.mPosition.x, 40.0f);
    EXPECT_TRUE(underCar.Update());
    // One step below the full state is already enough to end the mark.
    house->mBurnState = EGenericObject::kBurnFull - 1;
    car->mWreck = false;
    EXPECT_FALSE(underHouse.Update());
    EXPECT_FALSE(underCar.Update());
    // Makes the car a wreck again, so that leaving the scene is the only reason left for the mark
    // to end.
    car->mWreck = true;
    scene->RemoveActor(car);
    EXPECT_FALSE(underCar.Update()) << "its object left the scene";
    // The scene no longer holds the car after its removal, so it is deleted here, while the house
    // stays with the scene.
    delete car;
}

// Every layout byte where the batcher's descriptor says; corners on the ground or on the
// floor of an upper storey.
TEST_F(GroundMarksTest, MarksLieOnTheTerrainOrOnTheFloorUnderThem) {
    // The lambda below captures nothing and can use this list only because it is static.
    static std::vector<VisVector_cl> floor;
    // One triangle at height 200. The case at (500, 300) lies well inside it, even with the blood
    // spot's corners 80 units out on each side.
    floor = {{0, 0, 200}, {500, 866, 200}, {1000, 0, 200}};
    // The source is static, so the installed one is remembered and put back at the end.
    const EFloorTriangleSource installedFloors = ESceneGrid::GetFloorTriangleSource();
    ESceneGrid::SetFloorTriangleSource([](Actor*, std::vector<VisVector_cl>& corners) {
        corners = floor;
        return true;
    });
    Actor* storey = new Actor(kActorOpenHouse);
    storey->mID = 70;
    storey->ExtendBoundingBox(VisVector_cl(0, 0, 0), VisVector_cl(1000, 1000, 300));
    // Goes into the grid directly and not into the scene. The heights are recomputed afterwards,
    // when the storey and the floor source are both in place.
    scene->GetGrid().AddActor(storey);
    scene->GetGrid().RecomputeHeightsInCells(0, 0, ESceneGrid::W, ESceneGrid::W);

    struct Case {
        const char* what;
        float x, y, z;
        float groundZ;
    };
    const Case cases[] = {
        {"on the upper floor", 500, 300, 200, 200},
        {"in the open", -2000, -2000, 0, 0},
    };
    for (const Case& c : cases) {
        EDirtSpot scorch;
        scorch.Init(nullptr, VisVector_cl(c.x, c.y, c.z, 1), 40, 180);
        scorch.mAlpha = 0.5f;
        int triangles = 0;
        VisMBVertexDescriptor_t d;
        scorch.GetVertexDescriptor(d);
        EXPECT_EQ(d.m_iStride, 48);
        EXPECT_EQ(d.m_iColorOfs, 44);
        EXPECT_EQ(d.m_iTexCoordOfs[0], 12);
        EXPECT_EQ(d.m_iNormalOfs, 20);
        const auto v = Vertices(scorch, 44, 12, &triangles);
        EXPECT_EQ(triangles, 2);
        for (const Vertex& p : v) {
            // Scorch marks float 2 above the surface and blood spots 0.4.
            EXPECT_NEAR(p.z, c.groundZ + 2.0f, 1e-3f) << c.what;
            // Half opacity is 127.5 of 255 and is cut to 127, not rounded up.
            EXPECT_EQ(p.rgba[3], 127) << c.what;
            EXPECT_NEAR(std::fabs(p.x - c.x), 40.0f, 1e-3f) << c.what;
        }

        EBloodSpot blood;
        // Full size gives a half-width of 80, but the spot is still transparent before its first
        // update, hence the alpha of 0 below.
        blood.Init(nullptr, VisVector_cl(c.x, c.y, c.z, 1), 32, 60, true);
        blood.GetVertexDescriptor(d);
        EXPECT_EQ(d.m_iColorOfs, 12);
        EXPECT_EQ(d.m_iTexCoordOfs[0], 16);
        EXPECT_EQ(d.m_iNormalOfs, 24);
        for (const Vertex& p : Vertices(blood, 12, 16)) {
            EXPECT_NEAR(p.z, c.groundZ + 0.4f, 1e-3f) << c.what;
            EXPECT_EQ(p.rgba[3], 0) << c.what;
            // The distance from the centre to a corner is the same however the square is turned,
            // about 113.1 here.
            EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), 80.0f * std::sqrt(2.0f), 1e-2f) << c.what;
        }
    }
    // Taken out of the grid before it is deleted, so the grid keeps no pointer to it.
    scene->GetGrid().RemoveActor(storey, true);
    delete storey;
    ESceneGrid::SetFloorTriangleSource(installedFloors);
}

TEST_F(GroundMarksTest, APrintFadesWhileDrawnAndEndsAfterAFullyTransparentFrame) {
    StartGame();
    struct Case {
        float age, duration;
        int alpha;
    };
    // The opacity is 255 * (1 - age / duration), cut to a whole number: 5 of 10 gives 127. Past
    // the end it stays at 0, and a duration of zero gives 0 as well.
    const Case cases[] = {{0, 10, 255}, {5, 10, 127}, {10, 10, 0}, {12, 10, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        EPrint print;
        print.Init(VisVector_cl(0, 0, 0), VisVector_cl(64, 0, 0), 8, "footsteps.dds", c.duration, true);
        print.mCurrentTime = print.mCreationTime + c.age;
        // Building the vertices counts as drawing: it sets the last alpha, which the next Update
        // goes by.
        const auto v = Vertices(print, 12, 16);
        for (const Vertex& p : v)
            for (uint8_t b : p.rgba) EXPECT_EQ(b, c.alpha) << c.age << " of " << c.duration;
        EXPECT_EQ(print.mLastAlpha, c.alpha);
        // Only a frame drawn with alpha 0 ends the print, so Update has to come after the vertices
        // were built.
        EXPECT_EQ(print.Update(), c.alpha != 0);
    }

    // Never drawn: it keeps its opacity and stays, however old.
    EPrint unseen;
    // With a duration of zero it would be transparent at the first drawing, yet without one the
    // 100 updates leave it alive.
    unseen.Init(VisVector_cl(0, 0, 0), VisVector_cl(0, 64, 0), 8, "footsteps.dds", 0.0f, false);
    for (int i = 0; i < 100; ++i) {
        Tick();
        ASSERT_TRUE(unseen.Update());
    }
    EXPECT_EQ(unseen.mLastAlpha, 255);
    EXPECT_FLOAT_EQ(unseen.mCurrentTime, Now());
    // The strip runs along y: the half flag shifts the image by half along it; the sides
    // lie the half-width to either side at floor height + 4.
    const auto v = Vertices(unseen, 12, 16);
    for (const Vertex& p : v) {
        EXPECT_NEAR(std::fabs(p.x), 8.0f, 1e-4f);
        EXPECT_NEAR(p.z, 4.0f, 1e-4f);
        // The image covers the 64 units once, running from 0.5 at the near end to 1.5 at the far
        // end.
        EXPECT_FLOAT_EQ(p.v, p.y > 32 ? 1.5f : 0.5f);
        EXPECT_FLOAT_EQ(p.u, p.x > 0 ? 1.0f : 0.0f);
    }
    EXPECT_FALSE(unseen.Update()) << "drawn fully transparent: gone";

    // A print read back has no strip: it draws nothing and goes at its first update.
    EPrint read;
    EXPECT_FALSE(read.IsVisible());
    EXPECT_FALSE(read.Update());
}

// Only marks in front of the camera take part in a frame; each texture is one batch.
TEST_F(GroundMarksTest, VisibleMarksFillTheirTexturesBatchEachFrame) {
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(main, nullptr);
    VisContextCamera_cl* camera = main->GetCamera();
    ASSERT_NE(camera, nullptr);
    // The camera belongs to the main render context, which outlives this test, so its position and
    // rotation are saved here and restored at the end.
    const VisVector_cl oldPosition = camera->GetPosition();
    const VisMatrix3x3_cl oldRotation = camera->GetRotationMatrix();
    camera->SetPosition(VisVector_cl(0, 0, 500));
    camera->SetRotationMatrix(VisMatrix3x3_cl()); // along +x

    std::vector<std::unique_ptr<EPrint>> prints;
    // Two prints lie ahead of the camera and one behind it. The third spells the same texture in
    // capitals.
    for (float x : {2000.0f, -2000.0f, 3000.0f}) {
        prints.push_back(std::make_unique<EPrint>());
        prints.back()->Init(VisVector_cl(x, 0, 0), VisVector_cl(x + 64, 0, 0), 8,
                            x > 2500 ? "SKIDMARKS.dds" : "skidmarks.dds", 10.0f, true);
    }
    EXPECT_TRUE(prints[0]->IsVisible());
    EXPECT_FALSE(prints[1]->IsVisible()) << "behind the camera";
    const EQuadBatch* batch = Batcher().FindBatch("skidmarks.dds");
    ASSERT_NE(batch, nullptr);
    // Being in a batch does not depend on being seen: the print behind the camera is counted here
    // but adds no triangles below.
    EXPECT_EQ(batch->GetClientCount(), 3) << "letter case does not make a batch";
    EXPECT_EQ(batch->GetTechniqueName(), BLString("dirtspot"));
    Batcher().SetEnabled(true);
    Batcher().Rebuild();
    // Two visible prints of two triangles each.
    EXPECT_EQ(batch->GetMeshBuffer()->GetPrimitiveCount(), 4);
    EXPECT_EQ(batch->GetMeshObject()->GetOrder(), 128u);
    // Deletes the visible print at 2000. The one at 3000 is then the only one drawn, which leaves
    // two triangles.
    prints.erase(prints.begin());
    EXPECT_EQ(batch->GetClientCount(), 2) << "a deleted mark leaves its batch";
    Batcher().Rebuild();
    EXPECT_EQ(batch->GetMeshBuffer()->GetPrimitiveCount(), 2);

    camera->SetPosition(oldPosition);
    camera->SetRotationMatrix(oldRotation);
}

// Leaves out w. The six decimals of to_string are enough for the quarter and half values used
// here.
std::string MarkVector(const VisVector_cl& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// Every field of each mark's form reads back into itself, each with a value of its own.
TEST_F(GroundMarksTest, EachMarksSavedFormKeepsEveryFieldApart) {
    {
        SCOPED_TRACE("blood spot");
        roundtrip::Form<EBloodSpot> form;
        form.Field("duration", &EBloodSpot::mDuration)
            .Field("target size", &EBloodSpot::mTargetSize)
            .Field("size", &EBloodSpot::mSize)
            .Field("alpha", &EBloodSpot::mAlpha)
            .Field("last time", &EBloodSpot::mLastTime)
            .Field("state time", &EBloodSpot::mStateTime)
            .Field("state", &EBloodSpot::mState, int32_t(EBloodSpot::kFading))
            .Field("owner", &EBloodSpot::mOwnerId)
            .Field("visible", &EBloodSpot::mVisible);
        // Raised by one for each vector, so position, axis a and axis b differ: x is 0.25, 1.25
        // and 2.25.
        float n = 0.0f;
        for (const auto& [name, at] :
             std::initializer_list<std::pair<const char*, VisVector_cl EBloodSpot::*>>{
                 {"position", &EBloodSpot::mPosition},
                 {"axis a", &EBloodSpot::mAxisA},
                 {"axis b", &EBloodSpot::mAxisB}}) {
            // Copied into an ordinary variable because lambdas cannot capture a structured binding
            // before C++20.
            VisVector_cl EBloodSpot::*member = at;
            const VisVector_cl value(0.25f + n, -0.5f - n, 0.75f + n, 1.0f);
            n += 1.0f;
            form.Field(
                name, [member, value](EBloodSpot& m) { m.*member = value; },
                [member](const EBloodSpot& m) { return MarkVector(m.*member); });
        }
        form.ExpectRoundTrip();
    }
    {
        SCOPED_TRACE("scorch mark");
        roundtrip::Form<EDirtSpot> form;
        form.Field("duration", &EDirtSpot::mDuration)
            .Field("size", &EDirtSpot::mSize)
            .Field("alpha", &EDirtSpot::mAlpha)
            .Field("last time", &EDirtSpot::mLastTime)
            .Field("creation time", &EDirtSpot::mCreationTime)
            .Field("state", &EDirtSpot::mState, int32_t(EDirtSpot::kFading))
            .Field(
                "position", [](EDirtSpot& m) { m.mPosition = VisVector_cl(7.25f, -8.5f, 9.75f, 1.0f); },
                [](const EDirtSpot& m) { return MarkVector(m.mPosition); })
            .Field(
                "rotation", [](EDirtSpot& m) { m.mRotation = VisMath_cl::EulerToMatrix(25.0f, 0.0f, 0.0f); },
                [](const EDirtSpot& m) {
                    std::string text;
                    // Lists each matrix element, so an element lost or swapped changes the text.
                    for (float f : m.mRotation.m) text += std::to_string(f) + " ";
                    return text;
                })
            .Field(
                "texture", [](EDirtSpot& m) { m.mTexture = "scorch_test.dds"; },
                [](const EDirtSpot& m) { return std::string(m.mTexture.GetText()); });
        form.ExpectRoundTrip();
    }
    {
        SCOPED_TRACE("print");
        roundtrip::Form<EPrint> form;
        // The form has times and texture but no strip, which is why a print read back draws
        // nothing.
        form.Field("duration", &EPrint::mDuration)
            .Field("current time", &EPrint::mCurrentTime)
            .Field("creation time", &EPrint::mCreationTime)
            .Field(
                "texture", [](EPrint& m) { m.mTexture = "prints_test.dds"; },
                [](const EPrint& m) { return std::string(m.mTexture.GetText()); });
        form.ExpectRoundTrip();
    }
}

// A form cut anywhere is refused and leaves the mark as it was.
TEST_F(GroundMarksTest, ACutSavedFormIsRefusedAndChangesNothing) {
    EBloodSpot spot;
    spot.Init(nullptr, VisVector_cl(1, 2, 3, 1), 10, 20, true);
    EDirtSpot scorch;
    scorch.Init(nullptr, VisVector_cl(4, 5, 6, 1), 30, 40);
    EPrint print;
    print.Init(VisVector_cl(0, 0, 0), VisVector_cl(1, 0, 0), 2, "footsteps.dds", 7, true);
    struct Case {
        const char* what;
        // read answers true when the mark took the cut form or changed.
        std::function<bool(EArchive&)> write, read;
    };
    const Case cases[] = {
        {"blood spot", [&](EArchive& a) { return spot.SerializeTo(a); },
         [&](EArchive& a) {
             EBloodSpot other;
             // Differs from the stored durations 20, 40 and 7, so a duration taken from a cut form
             // is noticed.
             other.mDuration = 99;
             return other.SerializeFrom(a) || other.mDuration != 99;
         }},
        {"scorch mark", [&](EArchive& a) { return scorch.SerializeTo(a); },
         [&](EArchive& a) {
             EDirtSpot other;
             other.mDuration = 99;
             const bool ok = other.SerializeFrom(a);
             // Reading a whole form may enter the mark in a batch; a refused one must not leave it
             // there.
             return ok || other.mDuration != 99 || other.IsRegistered();
         }},
        {"print", [&](EArchive& a) { return print.SerializeTo(a); },
         [&](EArchive& a) {
             EPrint other;
             other.mDuration = 99;
             return other.SerializeFrom(a) || other.mDuration != 99;
         }},
    };
    for (const Case& c : cases) {
        EMemoryArchive full;
        ASSERT_TRUE(c.write(full));
        const std::vector<uint8_t> bytes = Bytes(full);
        const int bits = full.GetBitCount();
        // Steps of 7 bits reach each of the eight positions within a byte in turn. The loop starts
        // with an empty form and stops before the complete one.
        for (int cut = 0; cut < bits; cut += 7) {
            EMemoryArchive shorter;
            shorter.AppendBits(bytes.data(), cut);
            // Reads from a new archive over the shortened stream, so each cut is read from its
            // beginning.
            EMemoryArchive in(*shorter.GetStream());
            EXPECT_FALSE(c.read(in)) << c.what << " cut at bit " << cut;
        }
    }
}

} // namespace groundmarkstest
