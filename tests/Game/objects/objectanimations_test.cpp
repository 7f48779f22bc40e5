// A game object's animations on the stock figure: the walking cycle carried into
// running, "none", holding the actions for a single-shot animation, vegetation at low
// detail; the sounds that follow the object; footprints and skid marks.

#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "net/mpobjectevents.h"
#include "objecttestutil.h"
#include "platform/engine/media_fixture.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/actions/actiontestutil.h"

#include <cmath>
#include <string>
#include <vector>

using namespace objecttest;

namespace {

// Fixture that loads a stock figure model from memory and builds a prototype whose named
// animations point into that model's sequences. Figure() makes objects that share this prototype
// through a plain pointer, and Play() starts an animation on them by name, so the prototype has to
// outlive the objects.
class ObjectAnimationsTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The model data must be in the memory streams, and the streams installed as the stream
        // manager, before LoadModel asks for the file.
        streams.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
        Vision::File.SetStreamManager(&streams);
        figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
        ASSERT_NE(figure, nullptr);
        prototype = MakePrototype();
        // "run" and "walkfast" play the walking sequence; "shot" plays "idle" once.
        Record("walk", "walk", EAnimationInfo::kLooped);
        Record("run", "walk", EAnimationInfo::kLooped);
        Record("walkfast", "walk", EAnimationInfo::kLooped);
        Record("idle", "idle", EAnimationInfo::kLooped);
        Record("shot", "idle", EAnimationInfo::kSingle);
        // SetupAnimations falls back to this name when an object has no pending animation.
        prototype->mDefaultAnimation = "idle";
    }
    // The order matters. The objects hold plain pointers to the prototype, so they go before it.
    // The purge drops unused resources, so it comes after the objects that use the model are gone.
    // The stream manager is cleared last, before the streams member itself is destroyed.
    void TearDown() override {
        objects.clear();
        prototype.reset();
        ObjectTest::TearDown();
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.SetStreamManager(nullptr);
    }
    // Adds an animation under the given name that plays the named sequence of the figure. The
    // indices come from comparing the name with every sequence in every set, so the last match
    // wins, and a name without a match leaves the indices at their defaults. The figure must
    // already be loaded.
    void Record(const char* name, const char* sequence, int mode) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        info->mKind = VIS_MODELANIM_SKELETAL;
        info->mMode = mode;
        for (int s = 0; s < figure->GetSequenceSetCount(); ++s)
            for (int q = 0; q < figure->GetSequenceSet(s)->GetSequenceCount(); ++q)
                if (BLString(figure->GetSequenceSet(s)->GetSequence(q)->GetName()) == sequence)
                    info->mSetIndex = s, info->mSequenceIndex = q;
        prototype->mAnimations[BLString(name)] = std::move(info);
    }
    // A figure of the type (vehicles start looped animations at 0, plain objects do not).
    EGenericObject* Figure(uint32_t type = kActorVehicle) {
        EGenericObject* o = MakeObject(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 180), type);
        o->mPrototype = prototype.get();
        o->mEntity->SetMesh(figure);
        o->mAnimController.Attach(o->mEntity, false, true);
        return o;
    }
    // The literal false is the restart argument, which the object stores in mAnimRestart; loop
    // ends up in mAnimLoop.
    void Play(EGenericObject* o, const char* name, bool loop = true, bool wait = false) {
        o->PlayAnimation(BLString(name), loop, false, wait);
    }

    MemoryStreams streams;
    VisModel_cl* figure = nullptr;
    std::unique_ptr<EPrototype> prototype;
};

// Each case moves the first animation to 0.4 and then starts the second. The vehicle type of
// Figure() is needed here: its looped animations start at 0, so a position of 0.4 after the change
// can only have been carried over.
TEST_F(ObjectAnimationsTest, TheWalkingCycleCarriesOverOnlyBetweenWalkingAndRunning) {
    struct Case {
        const char* from;
        const char* to;
        bool carried;
    } cases[] = {
        {"walk", "run", true},
        {"run", "walkfast", true},
        {"walk", "idle", false},
        {"idle", "run", false},
    };
    for (const Case& c : cases) {
        EGenericObject* o = Figure();
        Play(o, c.from);
        o->SetAnimationPosition(0.4f);
        ASSERT_NEAR(o->mAnimController.GetCurrentPosition(), 0.4f, 1e-3f) << c.from;
        Play(o, c.to);
        ASSERT_NE(o->mCurrentAnimation, nullptr);
        EXPECT_EQ(o->mCurrentAnimation->mName, c.to);
        const float position = o->mAnimController.GetCurrentPosition();
        if (c.carried)
            EXPECT_NEAR(position, 0.4f, 1e-3f) << c.from << " -> " << c.to;
        else
            EXPECT_NEAR(position, 0.0f, 1e-3f) << c.from << " -> " << c.to;
    }
}

// Both "NONE" and a name missing from the prototype end with no current animation, even when
// another animation was playing before.
TEST_F(ObjectAnimationsTest, NoneStopsAndAnUnknownNameLeavesNoCurrentAnimation) {
    EGenericObject* o = Figure();
    Play(o, "walk", true);
    EXPECT_TRUE(o->mAnimController.IsPlaying());
    EXPECT_FALSE(o->IsAnimationFinished());
    // The loop and restart arguments are stored even though nothing is played, which the two flag
    // checks below rely on.
    o->PlayAnimation(BLString("NONE"), false, true, false);
    EXPECT_EQ(o->mCurrentAnimation, nullptr);
    EXPECT_FALSE(o->mAnimController.IsPlaying());
    EXPECT_TRUE(o->IsAnimationFinished());
    EXPECT_FALSE(o->mAnimLoop);
    EXPECT_TRUE(o->mAnimRestart);
    Play(o, "walk");
    Play(o, "dance");
    EXPECT_EQ(o->mCurrentAnimation, nullptr);
    // The flags still hold the values of the last Play call, loop true and restart false; clearing
    // the name mark does not touch them.
    o->ClearNameChanged();
    EXPECT_TRUE(o->mAnimLoop);
    EXPECT_FALSE(o->mAnimRestart);
}

TEST_F(ObjectAnimationsTest, ASingleShotPlayedWithWaitHoldsTheActionsUntilItEnds) {
    // The scripted action writes to this local log through a pointer, so the objects are cleared
    // before the test returns and not left to TearDown.
    actiontest::Log log;
    EGenericObject* o = Figure();
    o->mPlacementMode = EGenericObject::kPlaceNone;
    Play(o, "walk", true, true);
    EXPECT_FALSE(o->mWaitForAnimation) << "a looped animation never ends: nothing to wait for";
    Play(o, "shot", false, true);
    EXPECT_TRUE(o->mWaitForAnimation);
    o->mActions->Push(kPushAppend, new actiontest::ScriptedAction(&log, "A", {0}));
    EXPECT_FALSE(o->Update());
    EXPECT_TRUE(log.empty());
    // The wait is lifted only if the animation has stopped, so this call changes nothing while
    // "shot" is still running.
    o->ClearWaitForAnimation();
    EXPECT_TRUE(o->mWaitForAnimation) << "still playing";

    o->PauseAnimations(); // as if the sequence had run out
    // This Update finds the animation stopped, drops the wait and then runs the action list, so no
    // step is lost between the two.
    EXPECT_FALSE(o->Update());
    EXPECT_FALSE(o->mWaitForAnimation);
    EXPECT_EQ(log, (actiontest::Log{"A:update"})) << "the actions run in the same step";
    EXPECT_FALSE(o->mHidden);
    objects.clear(); // the action's log goes first
}

TEST_F(ObjectAnimationsTest, VegetationAnimatesOnlyAtTheHighestDetailLevel) {
    Game game;
    // In this test, nothing but the name and the path under Trees marks the prototype as
    // vegetation.
    auto tree = std::make_unique<EPrototype>(EPrototype::kObject, u"", u"oak",
                                             u"mod:Prototypes/Objects/Trees/oak.q4p", EPrototype::New{});
    // This empties the fixture's own prototype, so each figure below is given the tree before its
    // animations are set up.
    tree->mAnimations = std::move(prototype->mAnimations);
    tree->mDefaultAnimation = "walk";
    // The detail level is a global setting, so the old value is kept and put back at the end.
    const int level = q4_detaillevel.GetInt();
    for (int detail : {0, 1, 2}) {
        q4_detaillevel.SetInt(detail);
        EGenericObject* o = Figure();
        o->mPrototype = tree.get();
        o->SetupAnimations();
        // Levels 0 and 1 leave the tree without an animation, while level 2 starts the default
        // "walk".
        if (detail < 2) {
            EXPECT_EQ(o->mCurrentAnimation, nullptr) << detail;
            EXPECT_FALSE(o->mAnimLoop) << detail;
        } else {
            ASSERT_NE(o->mCurrentAnimation, nullptr);
            EXPECT_EQ(o->mCurrentAnimation->mName, "walk");
        }
    }
    q4_detaillevel.SetInt(level);
    // The figures point at the local tree prototype, so they must go before it does.
    objects.clear();
}

TEST_F(ObjectAnimationsTest, APendingAnimationIsPlayedOnceInsteadOfTheDefault) {
    EGenericObject* o = Figure();
    o->mPendingAnimation = "walk";
    o->SetupAnimations();
    ASSERT_NE(o->mCurrentAnimation, nullptr);
    EXPECT_EQ(o->mCurrentAnimation->mName, "walk");
    EXPECT_TRUE(o->mPendingAnimation.IsEmpty());
    // The first call used up the pending name, so the second one falls back to the default "idle".
    o->SetupAnimations();
    ASSERT_NE(o->mCurrentAnimation, nullptr);
    EXPECT_EQ(o->mCurrentAnimation->mName, "idle");
}

// Sounds 7 and 8 are both attached and detached, which is four calls, but only the two for the
// even sound 8 reach the client queue. The object's own list holds both.
TEST_F(ObjectAnimationsTest, OnlyEvenSoundsAttachedOnAHostAreSentToClients) {
    Game game;
    EGenericObject* o = Figure();
    o->mID = 12;
    game.SetSessionType(3);
    ASSERT_TRUE(Game::IsHost());
    o->AttachSound(7);
    o->AttachSound(8);
    EXPECT_EQ(o->mAttachedSounds, (std::vector<int32_t>{7, 8})) << "the odd sound still follows";
    o->DetachSound(8);
    o->DetachSound(7);
    EXPECT_TRUE(o->mAttachedSounds.empty());
    // This is a reference to the live queue, so the size check after the session change sees new
    // events as well.
    const auto& queue = game.GetClientQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->GetType(), MPAttachSoundEvent::kType);
    EXPECT_EQ(static_cast<const MPAttachSoundEvent&>(*queue[0]).mSound, 8);
    EXPECT_EQ(static_cast<const MPAttachSoundEvent&>(*queue[0]).mID, 12);
    EXPECT_EQ(queue[1]->GetType(), MPUnattachSoundEvent::kType);
    EXPECT_EQ(static_cast<const MPUnattachSoundEvent&>(*queue[1]).mSound, 8);

    game.SetSessionType(4);
    // Sound 10 is even and would be sent by a host, so the session type alone explains the
    // unchanged queue.
    o->AttachSound(10);
    EXPECT_EQ(queue.size(), 2u) << "clients send nothing";
}

// Marks are laid by distance from the last marked position, and only where the scene grid carries
// the footprint flag.
TEST_F(ObjectAnimationsTest, FootprintsEvery128UnitsOnMarkingGroundWithAlternatingFeet) {
    EVirtualObject* snow = scene->get()->CreateVirtualObject();
    snow->mFootPrint = true;
    EPolygon square;
    for (auto [x, y] :
         {std::pair{-2000.0f, -2000.0f}, {2000.0f, -2000.0f}, {2000.0f, 2000.0f}, {-2000.0f, 2000.0f}})
        square.AddPoint(VisVector_cl(x, y, 0), false);
    snow->SetPoints(square);
    // The refresh carries the object's footprint setting into the grid nodes, which the check
    // below reads back. The square reaches 2000 units each way, so x = 3000 further down lies
    // outside it.
    snow->RefreshRouter();
    ASSERT_TRUE(scene->get()->GetGrid().GetNodeFlags(0, 0) & ESceneGrid::kFootprint);

    EGenericObject* walker = MakeObject(VisVector_cl(-20, -30, 0), VisVector_cl(20, 30, 180), kActorVehicle);
    const VisVector_cl east(1, 0, 0);
    // Sets the point from which the first distance is measured.
    walker->MarkGroundPosition(VisVector_cl(0, 0, 0));
    walker->LayGroundMark(east, VisVector_cl(100, 0, 0));
    EXPECT_TRUE(scene->get()->mPrints.empty()) << "100 units: too close";
    walker->LayGroundMark(east, VisVector_cl(130, 0, 0));
    ASSERT_EQ(scene->get()->mPrints.size(), 1u);
    const EPrint& skid = *scene->get()->mPrints[0];
    EXPECT_EQ(skid.mTexture, "skidmarks.dds");
    EXPECT_TRUE(skid.mFirstHalf);
    // The width comes from the box's 60 units along y: half is 30, and half of that is 15.
    EXPECT_FLOAT_EQ(skid.mWidth, 15.0f) << "half the box's width, halved";
    EXPECT_FLOAT_EQ(skid.mDuration, 10.0f);

    // A person alternates its feet.
    objects.push_back(std::make_unique<EPerson>());
    EGenericObject* person = objects.back().get();
    person->mEntity = MakeEntity(VisVector_cl(-10, -20, 0), VisVector_cl(10, 20, 180));
    person->MarkGroundPosition(VisVector_cl(0, 500, 0));
    std::vector<bool> feet;
    // A call that is too close leaves the last mark where it was. From 0, 60 is too near and 130
    // prints; from 130, 200 is 70 away and 260 is 130 away, so it prints; 400 is 140 further and
    // prints again.
    for (float x : {60.0f, 130.0f, 200.0f, 260.0f, 400.0f}) {
        const size_t before = scene->get()->mPrints.size();
        person->LayGroundMark(east, VisVector_cl(x, 500, 0));
        if (scene->get()->mPrints.size() > before) {
            EXPECT_EQ(scene->get()->mPrints.back()->mTexture, "footsteps.dds");
            feet.push_back(scene->get()->mPrints.back()->mFirstHalf);
        }
    }
    EXPECT_EQ(feet, (std::vector<bool>{true, false, true})) << "prints at 130, 260 and 400";
    // Drops the person's prints, so that the counts below compare with the single skid mark.
    scene->get()->mPrints.resize(1);

    // Off the marking ground nothing is laid, but the position is taken.
    walker->LayGroundMark(east, VisVector_cl(3000, 0, 0));
    EXPECT_FLOAT_EQ(walker->mLastMarkPosition.x, 3000.0f);
    EXPECT_EQ(scene->get()->mPrints.size(), 1u);
    walker->mInWater = true;
    // The point is on marking ground and far from the last mark, so the water flag alone stops the
    // print.
    walker->LayGroundMark(east, VisVector_cl(1500, 0, 0));
    EXPECT_EQ(scene->get()->mPrints.size(), 1u) << "not in water";

    // Plain objects leave none; the switch turns prints off.
    EGenericObject* crate = MakeObject();
    crate->LayGroundMark(east, VisVector_cl(500, 0, 0));
    EXPECT_EQ(scene->get()->mPrints.size(), 1u);
    q4_footprints.SetBool(false);
    walker->mInWater = false;
    // Out of the water, on marking ground and far enough away, this call would lay a mark if the
    // switch were on.
    walker->LayGroundMark(east, VisVector_cl(1000, 500, 0));
    EXPECT_EQ(scene->get()->mPrints.size(), 1u);
    q4_footprints.SetBool(true);
}

} // namespace
