/*
 * Drives animation playback, blending, skinning, morphing and saved state on two stock models, a
 * figure moved by bones and a door moved by its vertices. A control keeps the time within one
 * sequence, a mixer weighs several controls, and a configuration takes either as input and gives
 * bone transforms and skinned positions. Time advances through Update, while a changed bone
 * override or morph weight is followed by Refresh before results are read. The tests take a
 * reference on the outermost object they create and release it at the end; controls and mixers
 * handed to another object are not released separately.
 */
#include "media_fixture.h"

#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"

#include <cmath>

namespace {

// The angle (degrees) of a rotation about the y axis.
float AngleAboutY(const VisQuaternion_cl& q) {
    // A turn by angle d about y has y = sin(d/2) and w = cos(d/2), so the arctangent gives half
    // the angle. For 30 degrees, y is about 0.259 and w about 0.966. With x or z parts in the
    // quaternion the result is no longer the whole rotation.
    return VisMath_cl::RadToDeg(2.0f * std::atan2(q.y, q.w));
}

class Anim : public MediaTest {
protected:
    VisModel_cl* figure = nullptr;
    VisModel_cl* door = nullptr;
    void SetUp() override {
        // The base set-up comes first, then both models are loaded anew for each test.
        MediaTest::SetUp();
        figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
        door = Vision::Models.LoadModel(VisStockMedia::kDoorModel);
    }
    const VisAnimSequence_cl* Seq(VisModel_cl* m, const char* name) { return m->GetSequence(name); }
};

// One playback run. The three lists must be equally long, because the test walks the steps and
// uses the same index into the other two without a bounds check.
struct ControlCase {
    const char* name;
    int flags;
    float speed;
    std::vector<float> steps; // update dt
    std::vector<float> times; // time after each step
    std::vector<bool> paused; // paused after each step
};

class ControlTime : public Anim, public ::testing::WithParamInterface<ControlCase> {};

// The door's "open" runs 1.5 s.
TEST_P(ControlTime, AdvancesWrapsAndPausesAtTheEnd) {
    const ControlCase& c = GetParam();
    VisVertexAnimControl_cl* ctl = VisVertexAnimControl_cl::Create(Seq(door, "open"), c.flags, c.speed, true);
    ctl->AddRef();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        ctl->Update(c.steps[i]);
        // The tolerance absorbs float rounding from adding up steps such as 0.4 and 0.2, which
        // have no exact binary form.
        EXPECT_NEAR(ctl->GetCurrentSequenceTime(), c.times[i], 1e-4) << c.name << " step " << i;
        EXPECT_EQ(ctl->IsPaused(), c.paused[i]) << c.name << " step " << i;
    }
    ctl->Release();
}

// Without looping, time stops at the end and the control pauses: 1.4 + 0.2 is held at 1.5, and a
// further step changes nothing. With looping it wraps by the length: 1.0 + 1.0 gives 0.5, and
// landing exactly on 1.5 gives 0. Speed scales the step, so 0.5 s at double speed advances 1.0.
// Looped backwards, 1.5 - 1.0 gives 0.5, then 0.5 - 1.0 wraps to 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlTime,
    ::testing::Values(
        ControlCase{
            "once", 0, 1.0f, {1.0f, 0.4f, 0.2f, 0.3f}, {1.0f, 1.4f, 1.5f, 1.5f}, {false, false, true, true}},
        ControlCase{
            "looped", VANIMCTRL_LOOP, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f}, {false, false, false}},
        ControlCase{"double speed", 0, 2.0f, {0.5f, 0.5f}, {1.0f, 1.5f}, {false, true}},
        // Backwards starts at the end and pauses at the start.
        ControlCase{"backwards", 0, -1.0f, {0.5f, 1.2f}, {1.0f, 0.0f}, {false, true}},
        ControlCase{"backwards looped", VANIMCTRL_LOOP, -1.0f, {1.0f, 1.0f}, {0.5f, 1.0f}, {false, false}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "double
        // speed" becomes "double_speed". Names must also stay unique within the suite.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(Anim, PositionAndTimeSettersClampToTheSequence) {
    VisSkeletalAnimControl_cl* c =
        VisSkeletalAnimControl_cl::Create(figure->GetSkeleton(), Seq(figure, "idle"), 0, 1.0f, false);
    c->AddRef();
    EXPECT_TRUE(c->IsPaused());
    // Position is a fraction of the sequence, time is in seconds. "idle" lasts 2 s, so 0.25 is 0.5
    // s, and asking for 5 s stops at position 1.
    c->SetCurrentSequencePosition(0.25f);
    EXPECT_FLOAT_EQ(c->GetCurrentSequenceTime(), 0.5f);
    c->SetCurrentSequenceTime(5.0f);
    EXPECT_FLOAT_EQ(c->GetCurrentSequencePosition(), 1.0f);
    // Without the reset flag, playing resumes at the present time, here the end; with it, the time
    // returns to 0.
    c->Play(false);
    EXPECT_FALSE(c->IsPaused());
    EXPECT_FLOAT_EQ(c->GetCurrentSequenceTime(), 2.0f);
    c->Play(true);
    EXPECT_FLOAT_EQ(c->GetCurrentSequenceTime(), 0.0f);
    c->Release();
}

// Two controls through the normalising mixer: "walk" held where the left thigh is at
// +30 degrees, "idle" held where it is at rest. Easing one out and the other in moves
// the thigh in a straight line of weights between the two.
TEST_F(Anim, MixerBlendsByEaseValuesOverTime) {
    const VisSkeleton_cl* skel = figure->GetSkeleton();
    const int thigh = skel->GetBoneIndexByName("thigh_l");
    VisAnimConfig_cl* cfg = VisAnimConfig_cl::CreateSkeletalConfig(figure);
    ASSERT_NE(cfg, nullptr);
    cfg->AddRef();
    auto* mixer = new VisAnimNormalizeMixerNode_cl(skel);
    // Both controls are created paused, so later updates change only the weights and each input
    // keeps its pose.
    auto* walk = VisSkeletalAnimControl_cl::Create(skel, Seq(figure, "walk"), 0, 1.0f, false);
    auto* idle = VisSkeletalAnimControl_cl::Create(skel, Seq(figure, "idle"), 0, 1.0f, false);
    walk->SetCurrentSequenceTime(0.25f);
    const int a = mixer->AddMixerInput(walk, 1.0f), b = mixer->AddMixerInput(idle, 1.0f);
    // Inputs are added at full weight, so idle is set to 0 for the blend to start as pure walk.
    mixer->GetMixerInput(b)->SetEaseValue(0.0f);
    cfg->SetSkeletalAnimInput(mixer);

    VisVector_cl t;
    VisQuaternion_cl r;
    ASSERT_TRUE(cfg->GetFinalResult()->GetBoneLocalSpace(thigh, t, r));
    EXPECT_NEAR(AngleAboutY(r), 30.0f, 0.01f);

    mixer->EaseOut(a, 0.4f);
    mixer->EaseIn(b, 0.4f);
    struct Step {
        float dt, easeA, easeB, angle;
        bool easing;
    };
    // Easing over 0.4 s changes a weight by 0.25 for each 0.1 s, and the thigh follows: 0.75 * 30
    // = 22.5 degrees. The last step is longer than the time left, so it checks that weights stop
    // at 0 and 1 and easing ends.
    for (const Step& s : {Step{0.1f, 0.75f, 0.25f, 22.5f, true}, Step{0.1f, 0.5f, 0.5f, 15.0f, true},
                          Step{0.1f, 0.25f, 0.75f, 7.5f, true}, Step{0.15f, 0.0f, 1.0f, 0.0f, false}}) {
        cfg->Update(s.dt);
        EXPECT_NEAR(mixer->GetMixerInput(a)->GetEaseValue(), s.easeA, 1e-4);
        EXPECT_NEAR(mixer->GetMixerInput(b)->GetEaseValue(), s.easeB, 1e-4);
        EXPECT_EQ(mixer->GetMixerInput(a)->IsEasing(), s.easing);
        ASSERT_TRUE(cfg->GetFinalResult()->GetBoneLocalSpace(thigh, t, r));
        // Normalised quaternion blending is close to the straight angle mix at this range.
        EXPECT_NEAR(AngleAboutY(r), s.angle, 0.3f);
    }
    // An ease of 0 duration jumps.
    mixer->EaseIn(a, 0.0f);
    EXPECT_FLOAT_EQ(mixer->GetMixerInput(a)->GetEaseValue(), 1.0f);
    EXPECT_FALSE(mixer->GetMixerInput(a)->IsEasing());
    cfg->Release();
}

TEST_F(Anim, AllInputsEasedOutGiveTheRestPose) {
    const VisSkeleton_cl* skel = figure->GetSkeleton();
    auto* mixer = new VisAnimNormalizeMixerNode_cl(skel);
    mixer->AddRef();
    auto* walk = VisSkeletalAnimControl_cl::Create(skel, Seq(figure, "walk"), 0, 1.0f, false);
    walk->SetCurrentSequenceTime(0.25f);
    mixer->AddMixerInput(walk);
    // A duration of 0 takes effect at once, so no update is needed. The weights now add up to 0,
    // the case in which normalising has nothing to divide by and the rest pose must come out
    // instead.
    mixer->EaseOut(0, 0.0f);
    std::vector<VisVector_cl> t;
    std::vector<VisQuaternion_cl> r;
    mixer->GetPose(t, r);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_NEAR(AngleAboutY(r[size_t(skel->GetBoneIndexByName("thigh_l"))]), 0.0f, 1e-3);
    mixer->Release();
}

// CPU skinning: with the left thigh turned 30 degrees about y the foot's corner swings
// forward-down by the bone's rotation about the hip.
TEST_F(Anim, SkinningMovesVerticesWithTheirBones) {
    VisAnimConfig_cl* cfg = VisAnimConfig_cl::CreateSkeletalConfig(figure);
    cfg->AddRef();
    auto* walk =
        VisSkeletalAnimControl_cl::Create(figure->GetSkeleton(), Seq(figure, "walk"), 0, 1.0f, false);
    walk->SetCurrentSequenceTime(0.25f);
    cfg->SetSkeletalAnimInput(walk);
    const std::vector<VisVector_cl>& rest = figure->GetPositions();
    const std::vector<VisVector_cl>& now = cfg->GetSkinnedPositions();
    ASSERT_EQ(now.size(), rest.size());
    // Hip of the left thigh at (0, 7, 35); a vertex of its box at z = 0 (the foot).
    const VisQuaternion_cl q =
        VisQuaternion_cl::FromAxisAngle(VisVector_cl(0, 1, 0), VisMath_cl::DegToRad(30));
    const VisVector_cl hip(0, 7, 35);
    int checked = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Keeps the foot vertices on the left thigh's side, where y is positive; those with
        // negative y do not follow this bone. The exact comparison relies on the model storing z
        // as plain 0.
        if (rest[i].z != 0.0f || rest[i].y < 0) continue;
        // Rotating about the hip means going to hip-relative coordinates, turning, and going back.
        // A point straight below the hip, 35 under it, ends about 30.3 under it, at z near 4.7.
        const VisVector_cl expect = hip + q.Rotate(rest[i] - hip);
        EXPECT_TRUE(now[i].IsEqual(expect, 1e-3f)) << i;
        ++checked;
    }
    // Guards against a filter that matches no vertex, which would let the loop pass without
    // testing anything.
    EXPECT_GT(checked, 0);
    // The head does not move in this pose.
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i].z > 80.0f) {
            EXPECT_TRUE(now[i].IsEqual(rest[i], 1e-3f));
        }
    }
    cfg->Release();
}

TEST_F(Anim, CustomBoneOverridesInObjectSpaceCarryTheChildren) {
    VisAnimConfig_cl* cfg = VisAnimConfig_cl::CreateSkeletalConfig(figure);
    cfg->AddRef();
    const int arm = figure->GetSkeleton()->GetBoneIndexByName("upperarm_r");
    const int hand = figure->GetSkeleton()->GetBoneIndexByName("hand_r");
    VisAnimFinalSkeletalResult_cl* res = cfg->GetFinalResult();
    res->SetCustomBoneTranslation(arm, VisVector_cl(100, 0, 0), VIS_REPLACE_BONE | VIS_OBJECT_SPACE);
    res->SetCustomBoneRotation(
        arm, VisQuaternion_cl::FromAxisAngle(VisVector_cl(0, 0, 1), VisMath_cl::kPi / 2), 9);
    // The overrides are set on the result object, and this recomputes the pose so that the
    // children follow before they are read.
    cfg->Refresh();
    VisVector_cl t;
    VisQuaternion_cl r;
    ASSERT_TRUE(res->GetBoneObjectSpace(arm, t, r));
    EXPECT_TRUE(t.IsEqual(VisVector_cl(100, 0, 0), 1e-4f));
    // The hand hangs at (0, -3, -20) from the arm, now turned 90 degrees about z.
    ASSERT_TRUE(res->GetBoneObjectSpace(hand, t, r));
    // Turning (0, -3, -20) by 90 degrees about z gives (3, 0, -20); added to the arm at (100, 0,
    // 0) this makes (103, 0, -20).
    EXPECT_TRUE(t.IsEqual(VisVector_cl(103, 0, -20), 1e-3f)) << t.x << " " << t.y << " " << t.z;
    // The override reads back; a bone without one gives its computed value.
    EXPECT_TRUE(res->GetCustomBoneTranslation(arm).IsEqual(VisVector_cl(100, 0, 0), 0));
    EXPECT_TRUE(res->GetCustomBoneTranslation(hand).IsEqual(VisVector_cl(103, 0, -20), 1e-3f));
    // A quarter turn about z has sin(45 degrees) as its quaternion z.
    EXPECT_NEAR(res->GetCustomBoneRotation(arm).z, std::sin(VisMath_cl::kPi / 4), 1e-5);

    // World transform through the entity: moved and scaled.
    VisBaseEntity_cl e;
    e.SetPosition(VisVector_cl(1000, 0, 0));
    e.SetScaling(2.0f);
    e.SetAnimConfig(cfg);
    VisVector_cl wp;
    VisQuaternion_cl wr;
    ASSERT_TRUE(VisGetBoneCurrentWorldSpaceTransformation(&e, arm, wp, wr));
    // Scale applies before the move: 100 * 2 + 1000 = 1200.
    EXPECT_TRUE(wp.IsEqual(VisVector_cl(1200, 0, 0), 1e-3f));
    // The figure has 9 bones, so index 99 is out of range and the call must report failure.
    EXPECT_FALSE(VisGetBoneCurrentWorldSpaceTransformation(&e, 99, wp, wr));
    // The entity lives until the end of the test, so it drops the configuration before the test
    // gives up its own reference.
    e.SetAnimConfig(nullptr);
    res->ResetCustomBones();
    cfg->Release();
}

// The door's morph: "open" at its end turns the leaf 90 degrees about the hinge.
TEST_F(Anim, MorphAndVertexAnimationsMoveTheDoorLeaf) {
    VisAnimConfig_cl* cfg = VisAnimConfig_cl::CreateMorphingConfig(door);
    cfg->AddRef();
    const std::vector<VisVector_cl>& rest = door->GetPositions();
    size_t corner = 0; // a vertex at (5, 50, z): the free edge
    while (corner < rest.size() && !(rest[corner].x == 5 && rest[corner].y == 50)) ++corner;
    // Stops the test if the search ran off the end, since the index is used unchecked below.
    ASSERT_LT(corner, rest.size());

    cfg->GetMorphingDeformer()->AddMorphTarget(Seq(door, "open"), 1.0f);
    cfg->Refresh();
    // The hinge is at x = 0, y = -50. The corner lies (5, 100) from it, which a 90 degree turn
    // makes (-100, 5), hence (-100, -45); z is unchanged.
    EXPECT_TRUE(cfg->GetSkinnedPositions()[corner].IsEqual(VisVector_cl(-100, -45, rest[corner].z), 1e-3f));
    cfg->GetMorphingDeformer()->SetMorphTargetWeight(0, 0.0f);
    cfg->Refresh();
    EXPECT_TRUE(cfg->GetSkinnedPositions()[corner].IsEqual(rest[corner], 1e-4f));
    cfg->Release();

    // Played as a vertex animation: half-way after 0.75 s.
    cfg = VisAnimConfig_cl::CreateVertexConfig(door);
    cfg->AddRef();
    cfg->AddVertexAnimControl(VisVertexAnimControl_cl::Create(Seq(door, "open"), 0, 1.0f, true));
    cfg->Update(0.75f);
    // Vertices move in a straight line between their end positions, not along the arc, so half-way
    // is the midpoint (-47.5, 2.5) in x and y.
    const VisVector_cl half = rest[corner] + (VisVector_cl(-100, -45, rest[corner].z) - rest[corner]) * 0.5f;
    EXPECT_TRUE(cfg->GetSkinnedPositions()[corner].IsEqual(half, 1e-3f));
    cfg->Release();
}

TEST_F(Anim, SavedStateComesBackAndRefusesAnotherMakeUp) {
    const VisSkeleton_cl* skel = figure->GetSkeleton();
    // Builds a configuration whose controls have no sequence yet, so whatever a restored one plays
    // must have come from the saved state. The caller owns one reference.
    auto make = [&](int inputs) {
        VisAnimConfig_cl* cfg = VisAnimConfig_cl::CreateSkeletalConfig(figure);
        cfg->AddRef();
        auto* mixer = new VisAnimNormalizeMixerNode_cl(skel);
        for (int i = 0; i < inputs; ++i)
            mixer->AddMixerInput(VisSkeletalAnimControl_cl::Create(skel, nullptr, 0, 1.0f, false));
        cfg->SetSkeletalAnimInput(mixer);
        return cfg;
    };
    VisAnimConfig_cl* a = make(2);
    VisAnimNormalizeMixerNode_cl* m = a->GetMixer();
    m->GetMixerInput(0)->GetControl()->SetAnimSequence(Seq(figure, "walk"));
    m->GetMixerInput(0)->GetControl()->SetFlags(VANIMCTRL_LOOP);
    m->GetMixerInput(0)->GetControl()->Play(true);
    m->GetMixerInput(1)->GetControl()->SetAnimSequence(Seq(figure, "idle"));
    m->GetMixerInput(1)->GetControl()->SetSpeed(-0.5f);
    m->EaseOut(1, 1.0f);
    a->Update(0.3f);
    const std::vector<uint8_t> state = a->GetAnimationState();
    // Two inputs make 16 + 2 * 64 = 144 bytes; a change to the saved layout shows up here.
    EXPECT_EQ(state.size(), 16u + 2u * 64u);

    VisAnimConfig_cl* b = make(2);
    ASSERT_TRUE(b->SetAnimationState(state.data(), state.size()));
    EXPECT_EQ(b->GetAnimationState(), state);
    VisAnimMixerInput_cl* in0 = b->GetMixer()->GetMixerInput(0);
    EXPECT_EQ(in0->GetControl()->GetAnimSequence(), Seq(figure, "walk"));
    EXPECT_NEAR(in0->GetControl()->GetCurrentSequenceTime(), 0.3f, 1e-6);
    EXPECT_FALSE(in0->GetControl()->IsPaused());
    EXPECT_TRUE(b->GetMixer()->GetMixerInput(1)->IsEasing());
    // Both go on the same way.
    a->Update(0.4f);
    b->Update(0.4f);
    EXPECT_EQ(b->GetAnimationState(), a->GetAnimationState());

    VisAnimConfig_cl* c = make(3);
    const std::vector<uint8_t> before = c->GetAnimationState();
    // The state holds two inputs and this mixer has three. The refusal must leave the target
    // untouched, which the comparison with the earlier bytes checks.
    EXPECT_FALSE(c->SetAnimationState(state.data(), state.size()));
    EXPECT_EQ(c->GetAnimationState(), before);
    // An empty buffer, one byte short of the first 16, and one byte short of the whole must all be
    // refused.
    for (size_t cut : {size_t(0), size_t(15), state.size() - 1})
        EXPECT_FALSE(b->SetAnimationState(state.data(), cut)) << cut;
    a->Release(), b->Release(), c->Release();
}

} // namespace

#include "platform/engine/vthreads.h"

namespace {

// Spread over worker threads, every configuration ends where updating it alone would.
TEST_F(Anim, ManyConfigurationsUpdateAlikeOnWorkers) {
    VThreadManager workers;
    workers.Init(3);
    std::vector<VisAnimConfig_cl*> a, b;
    for (int i = 0; i < 20; ++i)
        for (auto* list : {&a, &b}) {
            VisAnimConfig_cl* c = VisAnimConfig_cl::CreateSkeletalConfig(figure);
            c->AddRef();
            auto* ctl = VisSkeletalAnimControl_cl::Create(figure->GetSkeleton(), Seq(figure, "walk"),
                                                          VANIMCTRL_LOOP, 0.5f + 0.1f * float(i), true);
            c->SetSkeletalAnimInput(ctl);
            list->push_back(c);
        }
    for (int frame = 0; frame < 5; ++frame) {
        // Nothing waits between frames, so the test relies on this call returning only when the
        // whole list is done.
        VisAnimConfig_cl::UpdateMany(a.data(), int(a.size()), 0.1f, &workers);
        for (VisAnimConfig_cl* c : b) c->Update(0.1f);
    }
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(a[i]->GetSkeletalControl()->GetCurrentSequenceTime(),
                        b[i]->GetSkeletalControl()->GetCurrentSequenceTime());
        // Compared without a tolerance, as both sides go through the same steps in the same order.
        EXPECT_EQ(a[i]->GetSkinnedPositions(), b[i]->GetSkinnedPositions()) << i;
    }
    workers.DeInit();
    for (auto* c : a) c->Release();
    for (auto* c : b) c->Release();
}

} // namespace
