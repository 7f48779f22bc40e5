// The generic object's transform: setters and the entity, smoothed moves, and a client
// following the server's state.

#include "Game/objects/EOpenHouse.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "objecttestutil.h"

#include <cmath>

using namespace objecttest;

namespace {

class TransformTest : public ObjectTest {
protected:
    // One frame of smoothing progress per call: a frame time of half an update interval.
    static void Frames(EGenericObject* o, int count) {
        // At half an interval a frame, progress grows by 0.5 each pass, so Frames(o, 2) covers one
        // whole interval. The frame counts and expected positions of the smoothing tests depend on
        // this frame time.
        for (int i = 0; i < count; ++i) o->UpdateSmoothedTransform(0.025f);
    }
};

// A positive yaw turns +x towards +y: Yaw(90) takes an offset of (100, 0, 0) to (0, 100, 0), which
// the open house test relies on.
VisMatrix3x3_cl Yaw(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0, 0);
}

} // namespace

// SetPosition alone leaves mTransformDirty set, while SetTransformAndUpdate also runs the change
// handler, which clears it.
TEST_F(TransformTest, SettersMoveTheEntityAndMarkThePlacementDue) {
    EGenericObject* o = MakeObject();
    o->SetPosition(100, 200, 300);
    EXPECT_TRUE(o->mTransformDirty);
    EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(VisVector_cl(100, 200, 300), 0));
    EXPECT_FLOAT_EQ(o->mPosition.w, 1.0f) << "w kept";
    // The actor box follows the model's box in the world, and the sphere with it.
    EXPECT_TRUE(o->mBoxMin.IsEqual(VisVector_cl(50, 150, 300), 1e-3f));
    // The expected corners are the model box, (-50, -50, 0) to (50, 50, 100), shifted by the
    // position (100, 200, 300).
    EXPECT_TRUE(o->mBoxMax.IsEqual(VisVector_cl(150, 250, 400), 1e-3f));
    VisVector_cl centre;
    // GetPosition(centre) gives the middle of the box and not the object's origin, which lies at
    // its base: z is 300 + 100 / 2 = 350.
    EXPECT_TRUE(o->GetPosition(centre).IsEqual(VisVector_cl(100, 200, 350), 1e-3f));
    // The radius is the half diagonal of the box's footprint, 50 x sqrt(2), about 70.7. The height
    // plays no part; with it the result would be 50 x sqrt(3), about 86.6.
    EXPECT_NEAR(o->GetRadius(), 50.0f * std::sqrt(2.0f), 1e-3);

    o->SetRotation(Yaw(90));
    EXPECT_TRUE(o->mEntity->GetRotationMatrix().IsEqual(Yaw(90), 1e-6f));
    o->SetTransformAndUpdate(VisVector_cl(1, 2, 3), Yaw(0));
    EXPECT_FALSE(o->mTransformDirty) << "the handler after a change clears the mark";
    EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(VisVector_cl(1, 2, 3), 0));
}

// With no entity there is no model box to work from, so neither SetTransformAndUpdate nor a direct
// call of OnTransformChanged may clear the mark. The placement then stays due.
TEST_F(TransformTest, AnObjectWithoutABoxKeepsItsMarkAfterEveryChange) {
    EGenericObject* o = MakeObject(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100), kActorObject, false);
    Vision::Game.RemoveEntity(o->mEntity);
    o->mEntity = nullptr;
    o->SetTransformAndUpdate(VisVector_cl(1, 2, 3), Yaw(0));
    EXPECT_TRUE(o->mTransformDirty);
    o->SetTransform(VisVector_cl(4, 5, 6), Yaw(10));
    o->OnTransformChanged();
    EXPECT_TRUE(o->mTransformDirty);
}

// Progress is 0.5 after one frame, so the turn still runs there and ends on the second frame, at
// 1.0. The move still runs after four frames, at 2.0, and ends on the fifth.
TEST_F(TransformTest, ASmoothedMoveEndsAfterOneIntervalForATurnAndTwoForAMove) {
    struct Case {
        const char* what;
        VisVector_cl to;
        float yaw;
        int framesStillActive; // frames after which the move still runs
    } cases[] = {{"turn only", VisVector_cl(0, 0, 0), 90, 1}, {"move", VisVector_cl(400, 0, 0), 0, 4}};
    for (const Case& c : cases) {
        EGenericObject* o = MakeObject();
        o->SetTransformAndUpdate(VisVector_cl(0, 0, 0), Yaw(0));
        o->SetTransformSmoothed(c.to, Yaw(c.yaw), false);
        // Only the entity is smoothed. mPosition takes the target inside the call, so code reading
        // the logical position never sees the points in between.
        EXPECT_TRUE(o->mPosition.IsEqual(c.to, 0)) << c.what << ": the logical transform is there at once";
        EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(VisVector_cl(0, 0, 0), 0)) << c.what;
        Frames(o, c.framesStillActive);
        EXPECT_TRUE(o->mSmoothing.mActive) << c.what;
        Frames(o, 1);
        EXPECT_FALSE(o->mSmoothing.mActive) << c.what;
        EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(c.to, 0)) << c.what;
        EXPECT_TRUE(o->mEntity->GetRotationMatrix().IsEqual(Yaw(c.yaw), 1e-5f)) << c.what;
    }
}

TEST_F(TransformTest, TheEntityGlidesAlongTheMoveAndTurnsHalfwayAtHalfProgress) {
    EGenericObject* o = MakeObject();
    o->SetTransformAndUpdate(VisVector_cl(0, 0, 0), Yaw(0));
    o->SetTransformSmoothed(VisVector_cl(400, 0, 0), Yaw(90), false);
    Frames(o, 1); // t = 0.5
    EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(VisVector_cl(200, 0, 0), 1e-3f));
    EXPECT_TRUE(o->mEntity->GetRotationMatrix().IsEqual(Yaw(45), 1e-4f));
    // Physics moves the entity itself: no smoothing then.
    o->mPhysicsActive = true;
    // Without the physics flag this frame would bring progress to 1.0 and the entity on to x =
    // 400. It has to stay at 200.
    Frames(o, 1);
    EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(VisVector_cl(200, 0, 0), 1e-3f));
}

TEST_F(TransformTest, ASecondSmoothedMoveStartsFromTheProgressLessOne) {
    // Progress before the second call -> progress after it.
    const float cases[][2] = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.7f, -0.3f},
                              {1.2f, 0.2f}, {1.8f, 0.5f}, {2.6f, 0.5f}};
    for (const auto& c : cases) {
        EGenericObject* o = MakeObject();
        o->SetTransformAndUpdate(VisVector_cl(0, 0, 0), Yaw(0));
        o->SetTransformSmoothed(VisVector_cl(1000, 0, 0), Yaw(0), false);
        EXPECT_FLOAT_EQ(o->mSmoothing.mProgress, 0.0f) << "a first move starts at 0";
        // Progress is written directly because whole frames of 0.5 could not reach values such as
        // 0.3 or 1.2.
        o->mSmoothing.mProgress = c[0];
        o->SetTransformSmoothed(VisVector_cl(2000, 0, 0), Yaw(0), false);
        EXPECT_NEAR(o->mSmoothing.mProgress, c[1], 1e-6) << c[0];
        // The new move runs from where the logical position was.
        EXPECT_NEAR(o->mSmoothing.mLength, 1000.0f, 1e-3) << c[0];
    }
}

TEST_F(TransformTest, APlainSetterEndsARunningSmoothedMove) {
    EGenericObject* o = MakeObject();
    o->SetTransformSmoothed(VisVector_cl(1000, 0, 0), Yaw(0), false);
    ASSERT_TRUE(o->mSmoothing.mActive);
    o->SetPosition(5, 5, 5);
    // The setter has to end the move as well as place the entity, or the next smoothing frame
    // would pull the entity back onto the old path.
    EXPECT_FALSE(o->mSmoothing.mActive);
    EXPECT_TRUE(o->mEntity->GetPosition().IsEqual(VisVector_cl(5, 5, 5), 0));
}

// One step is 10 x 50 x 0.05 = 25 units, so a target 30 away is approached to 25 and one 20 away
// is reached. At speed 0 a step would have no length and the object would never arrive, hence the
// jump. In the last case the horizontal distance is 30, so 25 / 30 of the way is covered and z
// becomes 40 x 25 / 30 = 33.3. Measuring in three dimensions would give a distance of 50 and only
// half the way.
TEST_F(TransformTest, AClientJumpsFarAndStepsNearTowardTheReceivedPosition) {
    Game game; // steps of 0.05 s
    struct Case {
        const char* what;
        VisVector_cl received;
        float speed;
        VisVector_cl expected;
    } cases[] = {
        {"far: jumps", VisVector_cl(600, 0, 0), 10.0f, VisVector_cl(600, 0, 0)},
        {"near: one step of speed x 50 x step time", VisVector_cl(30, 0, 0), 10.0f, VisVector_cl(25, 0, 0)},
        {"within one step: arrives", VisVector_cl(20, 0, 0), 10.0f, VisVector_cl(20, 0, 0)},
        {"standing: jumps", VisVector_cl(30, 0, 0), 0.0f, VisVector_cl(30, 0, 0)},
        {"the step is horizontal", VisVector_cl(0, 30, 40), 10.0f, VisVector_cl(0, 25, 100.0f / 3.0f)},
    };
    for (const Case& c : cases) {
        EGenericObject* o = MakeObject();
        EGenericObject* copy = MakeObject();
        o->SetTransformAndUpdate(VisVector_cl(0, 0, 0), Yaw(0));
        copy->mPosition = c.received;
        o->mNetCopy = copy;
        o->mCurrentSpeed = c.speed;
        o->InterpolateNetState();
        EXPECT_TRUE(o->mPosition.IsEqual(c.expected, 1e-3f))
            << c.what << ": " << o->mPosition.x << " " << o->mPosition.y << " " << o->mPosition.z;
        o->mNetCopy = nullptr;
    }
    // The received rotation is taken over (the whole sync interval has passed).
    EGenericObject* o = MakeObject();
    EGenericObject* copy = MakeObject();
    o->SetTransformAndUpdate(VisVector_cl(0, 0, 0), Yaw(0));
    // Equal positions leave the rotation as the only difference to take over.
    copy->mPosition = o->mPosition;
    copy->mRotation = Yaw(60);
    o->mNetCopy = copy;
    o->InterpolateNetState();
    EXPECT_TRUE(o->mRotation.IsEqual(Yaw(60), 1e-5f));
    o->mNetCopy = nullptr;
}

TEST_F(TransformTest, InTheEditorAnOpenHouseCarriesWhatStandsInsideUnlessItIsSelected) {
    EScene::SetEditorRunning(true);
    EScene* s = scene->get();
    auto* house = new EOpenHouse();
    auto* crate = new EGenericObject(kActorObject);
    auto* held = new EGenericObject(kActorObject);
    for (EGenericObject* o : {static_cast<EGenericObject*>(house), crate, held}) s->AddActor(o, false);
    // Things without a model box of their own are carried without being placed: the empty
    // model they got on entering the scene goes.
    for (EGenericObject* o : {crate, held})
        if (o->mEntity) {
            o->mEntity->SetUserData(nullptr);
            Vision::Game.RemoveEntity(o->mEntity);
            o->mEntity = nullptr;
        }
    house->SetTransformAndUpdate(VisVector_cl(100, 0, 0), Yaw(0));
    crate->SetTransformAndUpdate(VisVector_cl(200, 0, 0), Yaw(0));
    held->SetTransformAndUpdate(VisVector_cl(300, 0, 0), Yaw(0));
    held->mSelectionMask = 1; // the editor's player has it in hand
    // The list is filled only after all three are placed, so placing the house does not yet carry
    // anything. 999 is an id for which no actor is made here; the house has to cope with it.
    house->mContainedIds = {crate->mID, held->mID, 999};

    // The crate stands at (100, 0, 0) from the house. The quarter turn makes that (0, 100, 0), so
    // it lands at (100, 100, 0) and takes on the same rotation.
    house->SetRotation(Yaw(90));
    EXPECT_TRUE(crate->mPosition.IsEqual(VisVector_cl(100, 100, 0), 1e-3f));
    EXPECT_TRUE(crate->mRotation.IsEqual(Yaw(90), 1e-5f));
    EXPECT_TRUE(held->mPosition.IsEqual(VisVector_cl(300, 0, 0), 0));
    // The house moves by (50, 0, 20) from (100, 0, 0), and the crate by the same amount.
    house->SetPosition(150, 0, 20);
    EXPECT_TRUE(crate->mPosition.IsEqual(VisVector_cl(150, 100, 20), 1e-3f));
    EXPECT_TRUE(held->mPosition.IsEqual(VisVector_cl(300, 0, 0), 0));
    // Outside the editor the house moves alone.
    EScene::SetEditorRunning(false);
    house->SetPosition(0, 0, 0);
    EXPECT_TRUE(crate->mPosition.IsEqual(VisVector_cl(150, 100, 20), 1e-3f));
    held->mSelectionMask = 0;
}

TEST_F(TransformTest, AColliderOfTheSceneEntersTheGridWhenFirstPlacedButAPreviewDoesNot) {
    EScene* s = scene->get();
    std::unique_ptr<EPrototype> prototype = MakePrototype();
    prototype->mCollision = true;
    // True only for exactly one hit, so a house registered twice would fail the checks that expect
    // it to be found. The places tested are 2000 apart, far beyond the search size of 60.
    const auto found = [&](float x, float y) {
        return s->GetGrid().FindActorsInSquare(x, y, 0.0f, 60.0f, kActorObject) &&
               s->GetGrid().GetResultCount() == 1;
    };
    // Read from a map: in the scene, then given its place, as the map's reader does.
    auto* house = new EGenericObject(kActorObject);
    house->mPrototype = prototype.get();
    s->AddActor(house, false);
    house->mEntity = MakeEntity(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100));
    house->UpdateBounds();
    house->SetPosition(1000, 1000, 0);
    // A negative mCellMinX means that the actor is in no grid cell.
    EXPECT_GE(house->mCellMinX, 0) << "never registered before, registered now";
    EXPECT_TRUE(found(1000, 1000));
    house->SetPosition(3000, 1000, 0);
    EXPECT_FALSE(found(1000, 1000)) << "moved out of its old cells";
    EXPECT_TRUE(found(3000, 1000));
    // A preview outside the scene stays out of the grid.
    EGenericObject* preview = MakeObject();
    preview->mPrototype = prototype.get();
    preview->SetPosition(5000, 1000, 0);
    EXPECT_LT(preview->mCellMinX, 0);
    EXPECT_FALSE(found(5000, 1000));
    // The prototype belongs to this test's unique_ptr and dies with it. Both actors hold it as a
    // raw pointer, which is cleared so that it cannot dangle if they live longer.
    preview->mPrototype = nullptr;
    house->mPrototype = nullptr;
}
