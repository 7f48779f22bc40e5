// Actor references: valid only while the scene still holds the actor.

#include "Game/scene/actor.h"
#include "Game/scene/actorref.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"

#include "scenefixture.h"

#include <gtest/gtest.h>

using namespace scenetest;

namespace {

TEST(EActorRef, EmptyReferenceIsInvalidWithoutAScene) {
    EActorRef empty;
    EXPECT_EQ(empty.mID, 0);
    EXPECT_FALSE(empty.IsValid());
    // Every component differs from the expected result, so the zeros and the w of 1 show that
    // GetPosition writes its output even without an actor.
    VisVector_cl p(5, 6, 7, 0);
    empty.GetPosition(p);
    EXPECT_TRUE(p == VisVector_cl(0, 0, 0));
    EXPECT_FLOAT_EQ(p.w, 1.0f);
    EXPECT_STREQ(empty.GetName(), "");
    EActorRef fromNull(nullptr);
    EXPECT_EQ(fromNull.mID, 0);
    EXPECT_FALSE(fromNull.IsValid());
}

TEST(EActorRef, RemovedActorTurnsInvalid) {
    TempMod mod;
    ScopedScene scene;
    Actor* actor = scene->AddActor(new Actor(kActorTrigger), false);
    actor->SetName(u"Gate");
    // The position a reference reports is the centre of this box: (10 + 30) / 2 = 20, and likewise
    // 30 and 40.
    actor->ExtendBoundingBox(VisVector_cl(10, 20, 30), VisVector_cl(30, 40, 50));
    EActorRef ref(actor);
    EActorRef copy;
    copy = ref;
    EXPECT_EQ(copy.mID, actor->mID);
    for (EActorRef* r : {&ref, &copy}) {
        EXPECT_TRUE(r->IsValid());
        VisVector_cl p;
        r->GetPosition(p);
        EXPECT_TRUE(p == VisVector_cl(20, 30, 40));
        EXPECT_STREQ(r->GetName(), "Gate");
    }
    // Empties the queue so that the 12 lines counted below, one for each edge of a box, come from
    // this call alone.
    Vision::Game.ClearDebugQueue();
    ref.DrawBoundingBox(1, 2, 3);
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), 12u);
    // The three arguments are red, green and blue; alpha is filled in as 0xFF.
    EXPECT_EQ(Vision::Game.GetQueuedLines()[0].color.ToARGB(), 0xFF010203u);

    scene->RemoveActor(actor);
    EXPECT_FALSE(ref.IsValid());
    VisVector_cl p;
    ref.GetPosition(p);
    EXPECT_TRUE(p == VisVector_cl(0, 0, 0));
    EXPECT_STREQ(ref.GetName(), "");
    Vision::Game.ClearDebugQueue();
    ref.DrawBoundingBox(1, 2, 3);
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
}

TEST(EActorRef, AnIdentifierGivenAgainDoesNotRevive) {
    TempMod mod;
    ScopedScene scene;
    Actor* first = scene->AddActor(new Actor(kActorTrigger), false);
    const int32_t id = first->mID;
    EActorRef ref(first);
    scene->RemoveActor(first);
    auto* second = new Actor(kActorTrigger);
    // Set before AddActor, which keeps a free explicit ID. The number then matches the old
    // reference again, so validity has to rest on more than the number.
    second->mID = id;
    ASSERT_EQ(scene->AddActor(second, false), second);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_TRUE(EActorRef(second).IsValid());

    // An empty reference never asks the scene, even when an actor holds identifier 0.
    auto* zero = new Actor(kActorTrigger);
    // The ID of an empty reference is 0 too, so this actor would be found if the scene were asked.
    zero->mID = 0;
    ASSERT_EQ(scene->AddActor(zero, false), zero);
    EXPECT_FALSE(EActorRef().IsValid());
}

} // namespace
