/*
 * Builds single particle layers outside the manager and steps them by hand, comparing pool,
 * particle state and return values with numbers worked out from the settings. A test fills a
 * ParticleLayerSettings, passes it to Make, sets the manager's frame time and then calls Update
 * once per simulated frame. The layer reads its time step and random numbers from the shared
 * Manager(), so tests that depend on either set the frame time or seed first. Where random draws
 * matter, an MsvcLcg with the same seed replays them in the order the layer takes them.
 */
#include "particletestutil.h"

#include "platform/engine/vcollision.h"
#include "platform/engine/vlight.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <memory>

using fxtest::MsvcLcg;
using fxtest::ParticleTest;

namespace {

// A layer whose particles fly straight along +x without spread.
ParticleLayerSettings Straight() {
    // The speed curve is zero at both ends, so tests that need movement set their own mSpeed.
    // Without spread in direction and lifetime, expected positions and ages can be worked out by
    // plain arithmetic.
    ParticleLayerSettings s;
    s.mDirection.Set(1, 0, 0);
    s.mDirectionVariation.Set(0, 0, 0);
    s.mLifetimeVariation = 0.0f;
    s.mSpeed.Set(1.0f, {0.0f, 0.0f});
    return s;
}

class ParticleLayerTest : public ParticleTest {
protected:
    // An effect outside the manager with one layer of these settings, at the origin.
    ParticleLayer& Make(const ParticleLayerSettings& s, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        // Replacing mEffect destroys the previous effect together with its layer, so a reference
        // returned by an earlier Make is dead after the next call. The position is set before the
        // layer is added and initialised, because the bounding box is already expected around it
        // straight after Init.
        mEffect = std::make_unique<ParticleEffect>();
        mEffect->SetPosition(at);
        mEffect->AddLayer()->Init(s);
        return *mEffect->GetLayer(0);
    }
    // Counts occupied slots, not living particles: an expired particle can keep mActive set, so a
    // finished single batch of 10 still counts 10. Tests that want the living ones check mExpired
    // as well.
    int Active(ParticleLayer& layer) {
        int n = 0;
        for (int i = 0; i < layer.GetPoolSize(); ++i) n += layer.GetParticle(i).mActive;
        return n;
    }
    std::unique_ptr<ParticleEffect> mEffect;
};

} // namespace

TEST_F(ParticleLayerTest, InitBuildsThePoolMeshAndPendingStart) {
    ParticleLayerSettings s;
    // A maximum of 0 still gives a pool of one particle. Each particle owns four vertices, so this
    // pool has 4 and the later one of three has 12; the primitive count stays 0 while nothing is
    // emitted.
    s.mMaxParticles = 0;
    s.mLuminanceType = 1;
    ParticleLayer& layer = Make(s, VisVector_cl(10, 20, 30));
    EXPECT_EQ(layer.GetPoolSize(), 1);
    ASSERT_NE(layer.GetMeshBuffer(), nullptr);
    EXPECT_EQ(layer.GetMeshBuffer()->GetVertexCount(), 4);
    EXPECT_EQ(layer.GetMeshBuffer()->GetPrimitiveCount(), 0);
    EXPECT_EQ(layer.GetMeshObject()->GetVisibleBitmask(), 0u) << "hidden until it starts";
    EXPECT_EQ(layer.GetBoundingBox().m_vMin, VisVector_cl(9, 19, 29));
    EXPECT_EQ(layer.GetBoundingBox().m_vMax, VisVector_cl(11, 21, 31));
    EXPECT_NE(layer.GetLight(), nullptr);
    EXPECT_EQ(layer.GetLayerMode(), 1);
    EXPECT_TRUE(layer.IsStartPending());
    // A second Init on the same layer has to undo what the first one built: the light goes away
    // with luminance type 0, and the mesh buffer is sized anew for three particles.
    s.mLuminanceType = 0;
    s.mMaxParticles = 3;
    layer.Init(s);
    EXPECT_EQ(layer.GetLight(), nullptr);
    EXPECT_EQ(layer.GetMeshBuffer()->GetVertexCount(), 12);
}

TEST_F(ParticleLayerTest, FirstParticleTakesItsDrawsInTheStatedOrder) {
    ParticleLayerSettings s;
    s.mShape = 3;
    s.mRadius.Set(10, 20, 30);
    s.mSizeVariation = 4, s.mSizeStartVariation = 2, s.mSizeEndVariation = 3;
    s.mSpeedVariation = 5;
    s.mRotationEnabled = 1, s.mRotationStartSpeed = 1, s.mRotationStartVariation = 0.5f;
    s.mRotationEndSpeed = 2, s.mRotationEndVariation = 0.25f;
    s.mRandomFlipU = 1;
    s.mRandomFirstFrame = 1, s.mColumns = 2, s.mRows = 2, s.mFrameCount = 4;
    s.mAnimationMode = 1, s.mFramesPerSecond = 10, s.mFramesPerSecondVariation = 2;
    ParticleLayer& layer = Make(s, VisVector_cl(100, 0, 0));
    Manager().GetRandom().Seed(77);
    // A local particle is initialised directly instead of through Update, so no emission timing or
    // aging step comes between the seed and the draws that are checked.
    Particle p;
    layer.InitParticle(p);

    // Replays the layer's draws from the same seed. Each statement takes its numbers in sequence,
    // so moving, merging or dropping one shifts all later values and makes the checks after it
    // fail too.
    MsvcLcg r{77};
    VisVector_cl pos;
    // The box shape draws y before x and z. Sorting these three lines by axis would pair the draws
    // with the wrong radii.
    pos.y = r.Signed() * 20;
    pos.x = r.Signed() * 10;
    pos.z = r.Signed() * 30;
    // One shared size draw goes into both offsets, and start and end then add a draw of their own.
    // With c = 1, a start draw of 0.5 gives an offset of 0.5 x 2 + 1 = 2.
    const float c = r.Signed() * 4;
    const float startOffset = r.Signed() * 2 + c;
    const float endOffset = c + r.Signed() * 3;
    const float lifetime = 2.0f + r.Signed() * 1.0f;
    // Speed variation comes from Unit() where the neighbouring values use Signed(); each takes its
    // place in the sequence, but the two map a draw differently.
    const float speedVariation = r.Unit() * 5;
    VisVector_cl dir;
    // The 0.2 spread and the +z base direction are the defaults of the settings, as are the
    // lifetime of 2 with variation 1 and the size of 100. Changing those defaults means changing
    // the numbers here.
    dir.x = r.Signed() * 0.2f;
    dir.y = r.Signed() * 0.2f;
    dir.z = 1 + r.Signed() * 0.2f;
    dir.Normalize();
    const float angle = r.Unit() * 2 * 3.1415927f;
    const float startSpeed = 1 + r.Signed() * 0.5f;
    const float endSpeed = 2 + r.Signed() * 0.25f;
    const bool flipU = r.Signed() > 0;
    const int frame = r.Next() % 4;
    // The variation applies to the rate, not to the duration: a draw of 0.5 gives 10 + 1 = 11
    // frames a second and so 1/11 s per frame.
    const float duration = 1.0f / (10 + r.Signed() * 2);

    EXPECT_NEAR(p.mPosition.x, 100 + pos.x, 1e-4f);
    EXPECT_NEAR(p.mPosition.y, pos.y, 1e-4f);
    EXPECT_NEAR(p.mPosition.z, pos.z, 1e-4f);
    EXPECT_FLOAT_EQ(p.mSizeStartOffset, startOffset);
    EXPECT_FLOAT_EQ(p.mSizeEndOffset, endOffset);
    EXPECT_FLOAT_EQ(p.mSize, 100.0f + startOffset);
    EXPECT_FLOAT_EQ(p.mLifetime, lifetime);
    EXPECT_FLOAT_EQ(p.mSpeedVariation, speedVariation);
    EXPECT_NEAR(p.mDirection.x, dir.x, 1e-6f);
    EXPECT_NEAR(p.mDirection.y, dir.y, 1e-6f);
    EXPECT_NEAR(p.mDirection.z, dir.z, 1e-6f);
    EXPECT_FLOAT_EQ(p.mAngle, angle);
    EXPECT_FLOAT_EQ(p.mRotationStartSpeed, startSpeed);
    EXPECT_FLOAT_EQ(p.mRotationEndSpeed, endSpeed);
    EXPECT_EQ(p.mFlipU, flipU ? 1 : 0);
    EXPECT_EQ(p.mFrame, frame);
    EXPECT_FLOAT_EQ(p.mFrameDuration, duration);
    EXPECT_EQ(p.mColor[0], 255);
    EXPECT_EQ(p.mColor[3], 25); // 0.1 x 255
    // The texture rectangle of that frame, u flipped when drawn so.
    const float u0 = float(frame % 2) / 2, v0 = float(frame / 2) / 2;
    // A flip swaps the two u ends, so the left edge of the frame is then found in mUEnd. Frame 3
    // in the 2 x 2 sheet is column 1, row 1, which gives u0 = 0.5 and v0 = 0.5.
    EXPECT_FLOAT_EQ(flipU ? p.mUEnd : p.mUStart, u0);
    EXPECT_FLOAT_EQ(p.mVStart, v0);
    EXPECT_FLOAT_EQ(p.mVEnd, v0 + 0.5f);
}

// Each colour channel follows its own curve at birth, while aging and in a full start.
// The curves keep apart over the whole life, so a channel taking another's curve shows.
TEST_F(ParticleLayerTest, EachColourChannelFollowsItsOwnCurve) {
    ParticleLayerSettings s = Straight();
    s.mRed.Set(1.0f, {100.0f, 150.0f});
    s.mGreen.Set(1.0f, {200.0f, 250.0f});
    s.mBlue.Set(1.0f, {10.0f, 60.0f});
    s.mAlpha.Set(1.0f, {40.0f, 90.0f});
    s.mLifetime = 10.0f;
    // Start values of the four curves; each rises by 50 over the life. At 40 % of it red is 120,
    // green 220, blue 30 and alpha 60, far enough apart for the tolerance of 1, which allows for
    // whole-number channels, to tell them from each other.
    const float from[4] = {100, 200, 10, 40};
    const auto expectColour = [&](const Particle& p, const char* when) {
        const float t = p.mAge / p.mLifetime;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(p.mColor[channel], from[channel] + 50.0f * t, 1.0f)
                << when << ", channel " << channel;
    };
    {
        s.mMaxParticles = 1;
        ParticleLayer& layer = Make(s);
        Particle born;
        layer.InitParticle(born);
        EXPECT_EQ(born.mAge, 0.0f);
        expectColour(born, "at birth");
        // Eight updates of 0.5 s cover at most 4 s of the 10 s life. The particle is therefore
        // still alive, yet old enough for its colours to have clearly left their start values.
        Manager().SetFrameTime(0.5f, 1.0f);
        for (int f = 0; f < 8; ++f) layer.Update();
        const Particle& p = layer.GetParticle(0);
        ASSERT_TRUE(p.mActive);
        ASSERT_GT(p.mAge / p.mLifetime, 0.2f);
        expectColour(p, "aging");
    }
    {
        // Five births a second over a 10 s life would keep 50 particles alive, more than the pool
        // of 40, so one update is enough to get many particles of different ages to check.
        s.mFullStart = 1;
        s.mBirthRate = 5;
        s.mMaxParticles = 40;
        ParticleLayer& layer = Make(s);
        Manager().SetFrameTime(0.1f, 1.0f);
        layer.Update();
        int checked = 0;
        for (int i = 0; i < layer.GetPoolSize(); ++i) {
            const Particle& p = layer.GetParticle(i);
            if (!p.mActive) continue;
            expectColour(p, "full start");
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

TEST_F(ParticleLayerTest, SphereShapesDrawTheirDirectionFromACube) {
    ParticleLayerSettings s;
    s.mRadius.Set(10, 10, 10);
    for (int shape : {0, 2}) {
        s.mShape = shape;
        ParticleLayer& layer = Make(s);
        Manager().GetRandom().Seed(5);
        Particle p;
        layer.InitParticle(p);
        MsvcLcg r{5};
        VisVector_cl d;
        // The comma operator fixes the order x, y, z. Normalising a point drawn from a cube makes
        // directions towards the corners more frequent than an even spread would, and the test
        // holds the layer to exactly that.
        d.x = r.Signed(), d.y = r.Signed(), d.z = r.Signed();
        d.Normalize();
        // Shape 0 takes a fourth draw that scales the radius and so fills the sphere. Shape 2
        // takes none and puts the particle on the surface, at the full radius of 10.
        const float k = shape == 0 ? r.Unit() : 1.0f;
        EXPECT_NEAR(p.mPosition.x, 10 * k * d.x, 1e-4f) << shape;
        EXPECT_NEAR(p.mPosition.z, 10 * k * d.z, 1e-4f) << shape;
    }
}

TEST_F(ParticleLayerTest, SingleBatchEmitsItsPoolInATenthOfASecondAndEndsAFrameAfterTheLastDies) {
    ParticleLayerSettings s = Straight();
    s.mEmissionType = 0;
    s.mMaxParticles = 10;
    // At 100 a second each update of 0.01 s emits one particle, so the pool of 10 is full after
    // exactly 10 updates.
    s.mBirthRate = 100;
    s.mLifetime = 0.5f;
    ParticleLayer& layer = Make(s);
    Manager().SetFrameTime(0.01f, 1.0f);
    int frames = 0;
    while (Active(layer) < 10 && frames < 100) {
        EXPECT_FALSE(layer.Update());
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    int lastDeath = -1;
    for (int f = 0; f < 200; ++f) {
        // Counting the expired particles on both sides of Update pins down the frame in which the
        // last one dies. If that is frame 30, frame 31 still returns false and frame 32 returns
        // true.
        int expired = 0;
        for (int i = 0; i < 10; ++i) expired += layer.GetParticle(i).mExpired;
        const bool done = layer.Update();
        int expiredAfter = 0;
        for (int i = 0; i < 10; ++i) expiredAfter += layer.GetParticle(i).mExpired;
        EXPECT_EQ(Active(layer), 10) << "no particle is emitted twice";
        if (expired < 10 && expiredAfter == 10) lastDeath = f;
        if (done) {
            ASSERT_GE(lastDeath, 0);
            EXPECT_EQ(f, lastDeath + 2) << "counted dead one frame, reported done the next";
            return;
        }
    }
    FAIL() << "never done";
}

TEST_F(ParticleLayerTest, StartDelayCountsGameTime) {
    for (float speed : {1.0f, 0.5f}) {
        ParticleLayerSettings s = Straight();
        s.mStartDelay = 2.0f;
        // The rate is high enough for 50 births in a single step even at half speed. The first
        // particle therefore shows up as soon as the delay ends, and the frame count measures the
        // delay alone.
        s.mBirthRate = 1000;
        ParticleLayer& layer = Make(s);
        Manager().SetFrameTime(0.1f, speed);
        int frames = 0;
        while (Active(layer) == 0 && frames < 100) {
            layer.Update();
            ++frames;
        }
        // 2 s of game time: 20 frames of 0.1 s at full speed, 40 at half speed.
        EXPECT_NEAR(float(frames) * 0.1f * speed, 2.0f, 0.1f * speed + 1e-4f) << speed;
        // Together with the check above, the start may come up to one step late but not early.
        EXPECT_GE(float(frames) * 0.1f * speed, 2.0f - 1e-4f) << speed;
    }
}

TEST_F(ParticleLayerTest, FullStartFillsTheSteadyStateSpreadOverTheLife) {
    struct Case {
        int max, alive;
    };
    // The expected 50 equals 10 x (4 + 2 / 2), births a second times the lifetime plus half its
    // variation; 10 x 4 would give 40. In the second case the pool of 30 is the limit and is
    // filled completely.
    for (const Case& c : {Case{80, 50}, Case{30, 30}}) {
        ParticleLayerSettings s = Straight();
        s.mFullStart = 1;
        s.mLifetime = 4, s.mLifetimeVariation = 2, s.mBirthRate = 10;
        s.mMaxParticles = c.max;
        ParticleLayer& layer = Make(s);
        layer.Update();
        EXPECT_EQ(Active(layer), c.alive) << c.max;
        EXPECT_EQ(layer.GetLiveListCount(), c.alive);
        // Ages are compared as a share of each particle's own lifetime, since lifetimes differ. A
        // start that gave all particles the same age would fail one of the two bounds.
        float youngest = 100, oldest = 0;
        for (int i = 0; i < layer.GetPoolSize(); ++i) {
            const Particle& p = layer.GetParticle(i);
            if (!p.mActive) continue;
            youngest = std::min(youngest, p.mAge / p.mLifetime);
            oldest = std::max(oldest, p.mAge / p.mLifetime);
        }
        EXPECT_LT(youngest, 0.2f);
        EXPECT_GT(oldest, 0.8f);
    }
}

TEST_F(ParticleLayerTest, GravityBendsAParticleWithoutSpeedAsIfItsSpeedWereOne) {
    VisVector_cl directions[3];
    const float speeds[3] = {0.0f, 1.0f, 4.0f};
    for (int k = 0; k < 3; ++k) {
        ParticleLayerSettings s = Straight();
        s.mSpeed.Set(speeds[k], {1.0f, 1.0f});
        s.mGravity.Set(0, 0, -100);
        s.mMaxParticles = 1;
        s.mLifetime = 10;
        ParticleLayer& layer = Make(s);
        Manager().SetFrameTime(0.1f, 1.0f);
        // The first update only emits, which leaves three aging steps. Speed 4 gives 3 x (-10 / 4)
        // = -7.5; at speed 0 the lower limit of 1 prevents a division by zero. The direction is
        // not normalised again, so x stays 1 while z grows.
        for (int f = 0; f < 4; ++f) layer.Update();
        directions[k] = layer.GetParticle(0).mDirection;
    }
    // Three aging steps of 0.1 s: the direction gains 3 x (-100 x 0.1 / max(speed, 1)).
    EXPECT_NEAR(directions[0].z, -30.0f, 1e-3f);
    EXPECT_NEAR(directions[1].z, -30.0f, 1e-3f);
    EXPECT_NEAR(directions[2].z, -7.5f, 1e-3f);
    EXPECT_NEAR(directions[0].x, 1.0f, 1e-6f);
}

TEST_F(ParticleLayerTest, CollisionModesTraceTheirGeometryAndBounce) {
    // A ground plane at z 0 as static geometry.
    auto plane = std::make_shared<VisTraceMesh_cl>();
    plane->AddTriangle(VisVector_cl(-1000, -1000, 0), VisVector_cl(1000, -1000, 0),
                       VisVector_cl(1000, 1000, 0));
    plane->AddTriangle(VisVector_cl(-1000, -1000, 0), VisVector_cl(1000, 1000, 0),
                       VisVector_cl(-1000, 1000, 0));
    plane->Finish();
    // The toolkit is shared by the whole program, so the returned id is kept to take the plane out
    // again at the end. The bounce variable is shared too and gets its 0.3 back.
    const int id =
        Vision::CollisionToolkit.AddStaticGeometry(plane, VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    BLVariable* bounce = GetVariableManager()->Find("r_particlebounce");
    ASSERT_NE(bounce, nullptr);
    EXPECT_FLOAT_EQ(bounce->GetFloat(), 0.3f);
    EXPECT_TRUE(bounce->IsPersistent());
    struct Case {
        int mode;
        float bounce;
        float directionZ; // after the step through the plane
    };
    // Modes 1 and 3 react to the static plane, while 0 and 2 let the particle pass with its
    // direction unchanged. A hit reverses z and scales it by the bounce factor: -1 becomes 0.3, or
    // 0 when the factor is 0.
    for (const Case& c : {Case{0, 0.3f, -1.0f}, Case{1, 0.3f, 0.3f}, Case{2, 0.3f, -1.0f},
                          Case{3, 0.3f, 0.3f}, Case{1, 0.0f, 0.0f}}) {
        bounce->SetFloat(c.bounce);
        ParticleLayerSettings s = Straight();
        s.mDirection.Set(0, 0, -1);
        s.mSpeed.Set(200.0f, {1.0f, 1.0f});
        s.mCollision = c.mode;
        s.mMaxParticles = 1;
        s.mLifetime = 10;
        ParticleLayer& layer = Make(s, VisVector_cl(0, 0, 10));
        Manager().SetFrameTime(0.1f, 1.0f);
        layer.Update(); // emits
        // From z 10 the particle moves 200 x 0.1 = 20 units down to -10. The hit changes the
        // direction for later steps but does not put the particle back above the plane.
        layer.Update(); // falls 20 units, through the plane
        const Particle& p = layer.GetParticle(0);
        EXPECT_NEAR(p.mDirection.z, c.directionZ, 1e-5f) << c.mode << " " << c.bounce;
        EXPECT_NEAR(p.mPosition.z, -10.0f, 1e-4f) << "the position is not corrected";
        if (c.bounce == 0.0f) {
            layer.Update();
            EXPECT_NEAR(p.mPosition.z, -10.0f, 1e-4f) << "a stopped particle stays";
        }
    }
    bounce->SetFloat(0.3f);
    Vision::CollisionToolkit.RemoveStaticGeometry(id);
}

TEST_F(ParticleLayerTest, OutOfViewLayersFreezeAfterTheirKeptAliveTime) {
    for (int always : {0, 1}) {
        ParticleLayerSettings s = Straight();
        s.mSpeed.Set(100.0f, {1.0f, 1.0f});
        s.mComputeWhenInvisible = uint8_t(always);
        s.mKeptAliveTime = 0.5f;
        s.mMaxParticles = 1;
        s.mLifetime = 100;
        ParticleLayer& layer = Make(s, VisVector_cl(-5000, 0, 0)); // behind the camera
        Manager().SetFrameTime(0.1f, 1.0f);
        // Ten updates last 1 s, twice the kept-alive time, so a layer that may freeze has done so
        // before the first position is read. The next ten must then leave it in place, while the
        // always-computed layer covers 10 x 0.1 x 100 = 100 units.
        for (int f = 0; f < 10; ++f) layer.Update();
        const float before = layer.GetParticle(0).mPosition.x;
        for (int f = 0; f < 10; ++f) layer.Update();
        const float after = layer.GetParticle(0).mPosition.x;
        if (always) {
            EXPECT_NEAR(after - before, 100.0f, 1e-2f);
            continue;
        }
        EXPECT_EQ(after, before) << "frozen";
        EXPECT_LT(before, -5000.0f + 100.0f) << "it moved for about its kept-alive time only";
        // In view again: it goes on from where it stood.
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(-8000, 0, 0));
        // Just one step of 100 x 0.1 = 10 units is added: the time spent frozen is not caught up.
        // Afterwards the camera is moved back so that the second pass starts out of view again.
        layer.Update();
        EXPECT_NEAR(layer.GetParticle(0).mPosition.x, before + 10.0f, 1e-3f);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(-1000, 0, 0));
    }
}

TEST_F(ParticleLayerTest, TextureAnimationLoopsOrStaysOnTheLastFrame) {
    ParticleLayerSettings s = Straight();
    s.mColumns = 4, s.mRows = 1, s.mFrameCount = 4;
    s.mAnimationMode = 1;
    s.mFramesPerSecond = 10;
    s.mMaxParticles = 1;
    s.mLifetime = 10;
    ParticleLayer& looping = Make(s);
    Manager().SetFrameTime(0.1f, 1.0f);
    looping.Update(); // born at frame 0
    std::vector<int> seen;
    // At 10 frames a second each update of 0.1 s advances one frame, and after frame 3 the
    // animation wraps to 0. The eighth update lands on frame 0 again, hence the u start of 0.
    for (int f = 0; f < 8; ++f) {
        looping.Update();
        seen.push_back(looping.GetParticle(0).mFrame);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0})) << "every 0.4 s";
    EXPECT_FLOAT_EQ(looping.GetParticle(0).mUStart, 0.0f);

    // Mode 2 spreads the four frames over the lifetime instead of using the frame rate. The first
    // entry is taken at age 0.1, so frame 0 is seen once and each later frame twice.
    s.mAnimationMode = 2;
    s.mLifetime = 0.8f; // four frames of 0.2 s
    // This call destroys the effect that owns the looping layer, so that reference must not be
    // used from here on.
    ParticleLayer& once = Make(s);
    once.Update();
    seen.clear();
    for (int f = 0; f < 7; ++f) {
        once.Update();
        seen.push_back(once.GetParticle(0).mFrame);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
    // Frame 3 of four columns starts at u = 3 / 4. The duration of -1 goes with the last frame,
    // which has no successor.
    EXPECT_FLOAT_EQ(once.GetParticle(0).mUStart, 0.75f);
    EXPECT_FLOAT_EQ(once.GetParticle(0).mFrameDuration, -1.0f);
}

TEST_F(ParticleLayerTest, RestartTimerRunsOnTheManagersTimeStep) {
    ParticleLayerSettings s = Straight();
    s.mEmissionType = 0;
    s.mRestart = 1, s.mRestartDelay = 1.0f;
    s.mMaxParticles = 5, s.mBirthRate = 1000, s.mLifetime = 0.2f;
    ParticleLayer& layer = Make(s);
    // Each update is worth 0.1 x 0.5 = 0.05 s. The timer runs from the very first update, not from
    // the last death: 1 - 0.05 = 0.95, then ten more steps bring it to 0.45. By then the batch has
    // expired but still holds its five slots.
    Manager().SetFrameTime(0.1f, 0.5f);
    layer.Update();
    EXPECT_NEAR(layer.GetRestartTimer(), 0.95f, 1e-5f);
    for (int f = 0; f < 10; ++f) EXPECT_FALSE(layer.Update());
    EXPECT_NEAR(layer.GetRestartTimer(), 0.45f, 1e-4f);
    EXPECT_EQ(Active(layer), 5);
    // All dead after 0.2 s of game time; the restart frees the slots and emits again.
    for (int f = 0; f < 12; ++f) EXPECT_FALSE(layer.Update()) << "a restarting layer is never done";
    EXPECT_GT(layer.GetRestartTimer(), 0.5f);
    int living = 0;
    for (int i = 0; i < 5; ++i) living += layer.GetParticle(i).mActive && !layer.GetParticle(i).mExpired;
    EXPECT_EQ(living, 5);
}

TEST_F(ParticleLayerTest, StoppingBeforeTheStartEmitsNothing) {
    ParticleLayerSettings s = Straight();
    s.mBirthRate = 1000;
    ParticleLayer& layer = Make(s);
    // Stopping cancels the pending start. At 1000 births a second even one update that still
    // emitted would leave active particles behind.
    layer.Stop();
    EXPECT_FALSE(layer.IsStartPending());
    EXPECT_TRUE(layer.Update()) << "stopped with nothing alive: done";
    EXPECT_EQ(Active(layer), 0);
}

TEST_F(ParticleLayerTest, ContinuousLayersNeverEndByThemselves) {
    ParticleLayerSettings s = Straight();
    s.mLifetime = 0.2f;
    ParticleLayer& layer = Make(s);
    Manager().SetFrameTime(0.05f, 1.0f);
    // 200 updates of 0.05 s are 10 s, fifty lifetimes, so the pool has to be refilled many times
    // without Update once reporting the end.
    for (int f = 0; f < 200; ++f) ASSERT_FALSE(layer.Update()) << f;
    EXPECT_GT(layer.GetLiveCount(), 0);
    // Stopped, the living ones run out and the layer is done.
    layer.Stop();
    // The youngest particle has at most 0.2 s left, which is four updates, plus a few until the
    // layer reports done. The limit of 100 only stops the loop if that never happens.
    int f = 0;
    while (!layer.Update() && f < 100) ++f;
    EXPECT_LT(f, 10);
    EXPECT_EQ(layer.GetLiveCount(), 0);
}
