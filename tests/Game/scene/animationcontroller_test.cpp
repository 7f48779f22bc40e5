// The animation controller on the engine's stock figure: attaching, channel choice,
// blending and the current-channel queries.

#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/animationcontroller.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"

#include <cstring>

namespace {

// The time the controller sees. Tests set it by hand, so the order in which channels were started
// is exact and does not depend on the machine's speed.
float gNow = 0.0f;
float TestClock() {
    return gNow;
}

class AnimationControllerTest : public MediaTest {
protected:
    // The base class sets up first because loading the model needs its engine. The clock returns
    // to zero since the global keeps its value from one test to the next.
    void SetUp() override {
        MediaTest::SetUp();
        gNow = 0.0f;
        EAnimationController::SetClock(&TestClock);
        figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
        ASSERT_NE(figure, nullptr);
        entity.SetMesh(figure);
        walk = Record("walk", EAnimationInfo::kLooped);
        idle = Record("idle", EAnimationInfo::kLooped);
        walk2 = Record("walk", EAnimationInfo::kSingle);
    }
    // Undoes SetUp from the inside out: the controller lets go of the entity, the entity drops its
    // configuration and then its mesh, and the base class closes last. The clock is set for the
    // whole class, not one controller, so it must be removed too.
    void TearDown() override {
        controller.Reset();
        entity.SetAnimConfig(nullptr);
        entity.SetMesh(nullptr);
        EAnimationController::SetClock(nullptr);
        MediaTest::TearDown();
    }
    // A record of the figure's sequence of that name.
    EAnimationInfo Record(const char* name, int mode) {
        EAnimationInfo info;
        info.mName = name;
        info.mMode = mode;
        info.mKind = VIS_MODELANIM_SKELETAL;
        // Searches all sets without stopping at a hit, so the last sequence of that name wins.
        // Without a match, the indices keep the defaults of a new record.
        for (int s = 0; s < figure->GetSequenceSetCount(); ++s) {
            const VisAnimSequenceSet_cl* set = figure->GetSequenceSet(s);
            for (int q = 0; q < set->GetSequenceCount(); ++q)
                if (std::strcmp(set->GetSequence(q)->GetName(), name) == 0)
                    info.mSetIndex = s, info.mSequenceIndex = q;
        }
        return info;
    }
    // Turns the found channel into its index by its distance from the start of the array, or gives
    // -1 when no channel holds the record.
    int ChannelOf(const EAnimationInfo& info) {
        EAnimationController::Channel* c = controller.FindChannel(&info);
        return c ? int(c - controller.mChannels.data()) : -1;
    }
    // A channel's index and its mixer input are separate numbers, so the input is looked up
    // through the channel. This needs the mixer of the blended set-up.
    VisAnimMixerInput_cl* Input(int channel) {
        return controller.GetMixer()->GetMixerInput(controller.GetChannel(channel).mMixerInput);
    }

    VisModel_cl* figure = nullptr;
    VisBaseEntity_cl entity;
    EAnimationController controller;
    // The controller is passed the addresses of these records, so they live as long as the
    // fixture. walk and walk2 share one sequence but differ in mode, and count as different
    // records.
    EAnimationInfo walk, idle, walk2;
};

} // namespace

TEST_F(AnimationControllerTest, AttachNeedsExactlyOneOfTheTwoSetUps) {
    // Runs once with both flags set and once with neither; each must leave the controller
    // disabled, and a play request must then do nothing.
    for (bool both : {true, false}) {
        controller.Attach(&entity, both, both);
        EXPECT_FALSE(controller.IsEnabled());
        EXPECT_FALSE(controller.HasEntity());
        controller.PlayAnimation(&walk, true, 0.0f);
        EXPECT_EQ(controller.GetChannelCount(), 0);
        EXPECT_EQ(entity.GetAnimConfig(), nullptr);
    }
    controller.Attach(&entity, false, true);
    EXPECT_TRUE(controller.IsEnabled());
    EXPECT_EQ(controller.GetChannelCount(), 2);
    EXPECT_NE(entity.GetAnimConfig(), nullptr);
    // Attaches again without a Reset between, so the switch itself has to release the two channels
    // and their configuration.
    controller.Attach(&entity, true, false);
    EXPECT_EQ(controller.GetChannelCount(), 1);
    EXPECT_EQ(entity.GetAnimConfig(), nullptr) << "the blended configuration was let go";
    controller.Reset();
    EXPECT_FALSE(controller.IsEnabled());
    EXPECT_FLOAT_EQ(controller.mBlendTime, 0.4f);
}

TEST_F(AnimationControllerTest, TheSameRecordReusesItsChannelFromTheNewStart) {
    controller.Attach(&entity, false, true);
    controller.PlayAnimation(&walk, true, 0.0f);
    const int first = ChannelOf(walk);
    ASSERT_GE(first, 0);
    // Moves the animation off its start, so that the position checked below can only come from the
    // second call.
    entity.GetAnimConfig()->Update(0.3f);
    gNow = 1.0f;
    controller.PlayAnimation(&walk, true, 0.5f);
    EXPECT_EQ(ChannelOf(walk), first);
    // The start is given as a fraction of the sequence: 0.5 means half its length in seconds,
    // while GetCurrentPosition returns the fraction itself.
    EXPECT_NEAR(controller.GetCurrentTime(), 0.5f * controller.GetCurrentLength(), 1e-4);
    EXPECT_NEAR(controller.GetCurrentPosition(), 0.5f, 1e-4);
    EXPECT_TRUE(controller.IsPlaying());
}

TEST_F(AnimationControllerTest, AThirdRecordTakesTheChannelStartedFirst) {
    controller.Attach(&entity, false, true);
    gNow = 1.0f;
    controller.PlayAnimation(&walk, true, 0.0f);
    gNow = 2.0f;
    controller.PlayAnimation(&idle, true, 0.0f);
    const int walkChannel = ChannelOf(walk), idleChannel = ChannelOf(idle);
    ASSERT_NE(walkChannel, idleChannel);
    gNow = 3.0f;
    controller.PlayAnimation(&walk2, true, 0.0f);
    // walk started at 1 and idle at 2, so at 3 the channel of walk is the oldest and is handed
    // over.
    EXPECT_EQ(ChannelOf(walk2), walkChannel);
    EXPECT_EQ(ChannelOf(walk), -1);
    EXPECT_EQ(ChannelOf(idle), idleChannel);
    // mCurrentChannel holds the mixer input of the channel, not its index in the array.
    EXPECT_EQ(controller.mCurrentChannel, controller.GetChannel(walkChannel).mMixerInput);
}

TEST_F(AnimationControllerTest, BlendingEasesOverTheBlendTimeOrTheSequenceWhenShorter) {
    // Expected weights are the elapsed time over the blend time: 0.1 of 0.4 s gives 0.25 for the
    // new animation and 0.75 for the old. With 4 s asked for but a 2 s sequence, 1 s already gives
    // 0.5.
    struct Case {
        bool blend;
        float blendTime;
        float after; // seconds
        float easeNew, easeOld;
    } cases[] = {
        {false, 0.4f, 0.0f, 1.0f, 0.0f}, // replaced at once
        {true, 0.4f, 0.1f, 0.25f, 0.75f}, {true, 0.4f, 0.4f, 1.0f, 0.0f},
        {true, 4.0f, 1.0f, 0.5f, 0.5f}, // "idle" runs 2 s: the blend takes no longer
        {true, 4.0f, 2.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        controller.Attach(&entity, false, true);
        controller.mBlendTime = c.blendTime;
        // Started without blending, so the old animation has full weight when the second one comes
        // in.
        controller.PlayAnimation(&walk, false, 0.0f);
        const int old = ChannelOf(walk);
        controller.PlayAnimation(&idle, c.blend, 0.0f);
        const int fresh = ChannelOf(idle);
        controller.GetMixer()->Update(c.after);
        EXPECT_NEAR(Input(fresh)->GetEaseValue(), c.easeNew, 1e-4) << c.blend << " " << c.after;
        EXPECT_NEAR(Input(old)->GetEaseValue(), c.easeOld, 1e-4) << c.blend << " " << c.after;
        // The old channel is flagged even when it was replaced at once, with no blend at all.
        EXPECT_TRUE(controller.GetChannel(old).mEasingOut);
        EXPECT_FALSE(controller.GetChannel(fresh).mEasingOut);
    }
}

TEST_F(AnimationControllerTest, PausingStopsEveryChannelAndResumingGoesOnFromThere) {
    controller.Attach(&entity, false, true);
    controller.PlayAnimation(&walk, false, 0.25f);
    controller.PauseAll();
    EXPECT_FALSE(controller.IsPlaying());
    // Half a second passes for the configuration, but the paused animation must stay at 0.25.
    entity.GetAnimConfig()->Update(0.5f);
    EXPECT_NEAR(controller.GetCurrentPosition(), 0.25f, 1e-4);
    controller.ResumeAll();
    EXPECT_TRUE(controller.IsPlaying());
    // Setting the time with true also halts playback, as the check after the next one shows.
    controller.SetCurrentTime(0.1f, true);
    EXPECT_NEAR(controller.GetCurrentTime(), 0.1f, 1e-5);
    EXPECT_FALSE(controller.IsPlaying());
    // An unknown sequence plays nothing and changes nothing.
    EAnimationInfo missing = walk;
    // Only the sequence index is wrong; the rest is copied from a record that plays, so the
    // refusal is due to the index.
    missing.mSequenceIndex = 99;
    controller.PlayAnimation(&missing, false, 0.0f);
    EXPECT_EQ(ChannelOf(missing), -1);
}

TEST_F(AnimationControllerTest, TheSimpleSetUpPlaysOnItsOneChannel) {
    controller.Attach(&entity, true, false);
    controller.PlayAnimation(&walk, true, 0.0f);
    EXPECT_EQ(ChannelOf(walk), 0);
    // In this set-up the configuration comes with the first play; right after attaching, the
    // entity has none.
    ASSERT_NE(entity.GetAnimConfig(), nullptr);
    EXPECT_TRUE(controller.IsPlaying());
    controller.PlayAnimation(&idle, true, 0.0f);
    EXPECT_EQ(ChannelOf(idle), 0) << "the only channel is taken over";
    EXPECT_EQ(ChannelOf(walk), -1);
    // 2 s is the length of idle, so the queries follow the animation that took the channel over.
    EXPECT_FLOAT_EQ(controller.GetCurrentLength(), 2.0f);
}
