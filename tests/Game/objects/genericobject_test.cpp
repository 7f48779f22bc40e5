// The generic object: construction from a prototype and for the factory, destruction and
// its links, the flag operations and the per-step update.

#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/routerpath.h"
#include "Game/state/Game.h"
#include "objecttestutil.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/vprofiling.h"
#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <map>
#include <string>

using namespace objecttest;

namespace {

class GenericObjectTest : public ObjectTest {};

// How many profiler elements carry the name.
int CountElements(const char* name) {
    // Ids start at 1 and may have gaps, so the loop runs until it has seen as many elements as the
    // profiler reports. The limit of 100000 ends it should that number never be reached.
    int count = 0;
    for (int id = 1, seen = 0; seen < VisProfiling_cl::GetElementCount() && id < 100000; ++id)
        if (const VisProfilingElement_t* e = VisProfiling_cl::GetElement(id)) {
            ++seen;
            if (e->name == name) ++count;
        }
    return count;
}

} // namespace

// The prototype is declared before the object and so outlives it, which matters because the object
// keeps the bare pointer.
TEST_F(GenericObjectTest, APrototypeGivesPlacementFlagsTerrainAndSwitches) {
    auto proto = MakePrototype();
    proto->mPlacement = 4;
    // The value contains 0x2000, the hidden bit, and is expected to arrive in the object
    // unchanged.
    proto->mFlags = 0x2084;
    proto->mTerrainClass = 3;
    // Without collision the object stays out of the scene grid; the factory form in the next test
    // starts with that switch on.
    proto->mCollision = false;
    proto->mSpecialShader = "fade2cam";
    proto->GetPhysics().mEnabled = true;
    // This opposes the factory default, under which physics starts frozen, so the value seen in
    // the object can be traced to the prototype.
    proto->GetPhysics().mFreezed = false;
    EGenericObject o(kActorObject, proto.get(), true);
    EXPECT_EQ(o.mPrototype, proto.get());
    EXPECT_TRUE(o.mConstructFlag);
    EXPECT_EQ(o.mPlacementMode, 4);
    EXPECT_EQ(o.mObjectFlags, 0x2084u);
    EXPECT_EQ(o.mTerrainClass, 3);
    EXPECT_FALSE(o.mInSceneGrid);
    EXPECT_TRUE(o.mPhysicsActive);
    EXPECT_FALSE(o.mPhysicsFrozenAtStart);
    EXPECT_EQ(std::string(o.mShaderEffect.GetText()), "fade2cam");
    // Links point nowhere; the attachment link uses 0 for that.
    EXPECT_EQ(o.mAttachedToId, 0);
    for (int32_t link :
         {o.mHolderId, o.mCarriedPersonId, o.mTrailingObjectId, o.mLedObjectId, o.mContainingHouseId})
        EXPECT_EQ(link, -1);
    // The path object exists from construction on and simply has no nodes yet.
    ASSERT_NE(o.mRouterPath, nullptr);
    EXPECT_EQ(o.mRouterPath->GetNodeCount(), 0);
    EXPECT_FALSE(o.mHasLights);
}

TEST_F(GenericObjectTest, TheFactoryFormStartsNeutralAndRegistersItsProfilerElementsOnce) {
    // Two objects are built so that a registration per object would show up as a count of 2 below.
    EGenericObject first(kActorHouse);
    EGenericObject second(kActorObject, false);
    for (EGenericObject* o : {&first, &second}) {
        EXPECT_EQ(o->mPrototype, nullptr);
        EXPECT_EQ(o->mPlacementMode, 0);
        EXPECT_TRUE(o->mInSceneGrid);
        EXPECT_TRUE(o->mPhysicsFrozenAtStart);
        EXPECT_FALSE(o->mPhysicsActive);
        EXPECT_EQ(o->mObjectFlags, 0u);
        EXPECT_EQ(o->mTerrainClass, 0);
        EXPECT_TRUE(o->mCommands.empty());
        EXPECT_TRUE(o->mLights.empty());
        EXPECT_NE(o->mRouterPath, nullptr);
        // Without a prototype to supply a speed the object still reports 10.
        EXPECT_FLOAT_EQ(o->GetSpeed(), 10.0f);
        // Until it is placed, an object lies far outside at x = -65500 and not at the origin.
        EXPECT_EQ(o->mPosition.x, -65500.0f);
    }
    // The count must be 1 whatever number of objects this process has constructed before.
    for (const char* name :
         {"Placement", "GenObjUpdate_PhysX", "GenObjUpdate_Placement", "GenObjUpdate_Sounds",
          "GenObjUpdatePhysXActor_UpdateObject", "GenObjUpdatePhysXActor_UpdateActors"})
        EXPECT_EQ(CountElements(name), 1) << name;
}

TEST_F(GenericObjectTest, DestroyingAnObjectUnlinksWhatHungOnIt) {
    auto* house = new EGenericObject(kActorObject);
    auto* crate = new EGenericObject(kActorObject);
    auto* sign = new EGenericObject(kActorObject);
    auto* holder = new EGenericObject(kActorObject);
    for (EGenericObject* o : {house, crate, sign, holder}) scene->get()->AddActor(o, false);
    // The crate stands in the house; the sign hangs on the house; the house hangs on a
    // holder that must forget it.
    house->mContainedIds = {crate->mID, 4711};
    crate->mContainingHouseId = house->mID;
    house->mAttachedIds = {sign->mID, 4712};
    sign->mAttachedToId = house->mID;
    // The house is in the middle of a chain: it must release the sign below it and also vanish
    // from the list of the holder above it.
    house->mAttachedToId = holder->mID;
    holder->mAttachedIds = {house->mID};
    house->mEntity = MakeEntity(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 1));
    // The house is destroyed by RemoveActor, so its entity pointer has to be saved beforehand.
    VisBaseEntity_cl* entity = house->mEntity;

    // From here on the house pointer is dangling; the checks go through the three remaining
    // objects and the saved entity pointer.
    scene->get()->RemoveActor(house);
    EXPECT_EQ(sign->mAttachedToId, 0) << "attachments end with 0, not -1";
    EXPECT_EQ(crate->mContainingHouseId, -1);
    EXPECT_TRUE(holder->mAttachedIds.empty());
    // The entity is destroyed together with the object that carried it.
    EXPECT_FALSE(Vision::Game.IsEntityAlive(entity));
}

TEST_F(GenericObjectTest, ASelectedObjectLeavesEveryPlayersSelectionWhenDestroyed) {
    // The unit is never added to the scene and is deleted directly, so it is its destructor that
    // has to clear the selections.
    auto* unit = new EGenericObject(kActorObject);
    for (int player : {0, 2}) ASSERT_TRUE(scene->get()->SelectForPlayer(player, unit, false));
    delete unit;
    for (int player : {0, 2}) EXPECT_TRUE(scene->get()->GetPlayerSelection(player)->IsEmpty()) << player;
}

// ---- flags ----------------------------------------------------------------------------

TEST_F(GenericObjectTest, EveryFlagOperationHidesOrShowsOnTheHiddenBitOnly) {
    // The entity is touched only when bit 0x2000 changes. Toggling 0x2000 on 0x2001 leaves 0x1 and
    // shows the object, while removing 0x2000 from 0x4 changes nothing and leaves the mask at
    // 0x10. Setting replaces the old bits, so 0x80 is gone afterwards.
    struct Case {
        const char* what;
        uint32_t start;
        std::function<void(EGenericObject&)> op;
        uint32_t flags;
        unsigned mask; // visible mask after (0x10 while shown, 0 while hidden before)
    } cases[] = {
        {"add", 0x4, [](EGenericObject& o) { o.AddFlags(0x2000); }, 0x2004, 0u},
        {"add other", 0x4, [](EGenericObject& o) { o.AddFlags(0x8); }, 0xC, 0x10u},
        {"remove", 0x2004, [](EGenericObject& o) { o.RemoveFlags(0x2000); }, 0x4, 0x3u},
        {"remove unset", 0x4, [](EGenericObject& o) { o.RemoveFlags(0x2000); }, 0x4, 0x10u},
        {"toggle on", 0x0, [](EGenericObject& o) { o.ToggleFlags(0x2001); }, 0x2001, 0u},
        {"toggle off", 0x2001, [](EGenericObject& o) { o.ToggleFlags(0x2000); }, 0x1, 0x3u},
        {"set", 0x80, [](EGenericObject& o) { o.SetFlags(0x2000); }, 0x2000, 0u},
        {"clear", 0x2080, [](EGenericObject& o) { o.ClearFlags(); }, 0x0, 0x3u},
    };
    auto proto = MakePrototype();
    for (const Case& c : cases) {
        EGenericObject* o = MakeObject();
        o->mPrototype = proto.get();
        // The field is written directly, which hides nothing, so the next line has to bring the
        // entity's mask into line by hand.
        o->mObjectFlags = c.start;
        // Showing an object here gives the mask 0x3. Starting from 0x10 therefore tells an entity
        // that was left alone from one that was shown again.
        o->mEntity->SetVisibleBitmask((c.start & 0x2000) ? 0u : 0x10u);
        c.op(*o);
        EXPECT_EQ(o->mObjectFlags, c.flags) << c.what;
        EXPECT_EQ(o->mEntity->GetVisibleBitmask(), c.mask) << c.what;
    }
}

TEST_F(GenericObjectTest, HidingTwiceHidesOnceAndShowingRestoresDrawingAndTraces) {
    auto proto = MakePrototype();
    EGenericObject* o = MakeObject();
    o->mPrototype = proto.get();
    // A non-zero start value makes it visible that hiding also switches traces off.
    o->mEntity->SetTraceAccuracy(7);
    o->AddFlags(0x2000);
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0u);
    EXPECT_EQ(o->mEntity->GetTraceAccuracy(), 0);
    // Whatever shows the entity meanwhile stays: the second call changes nothing.
    o->mEntity->SetVisibleBitmask(0x40);
    o->AddFlags(0x2000);
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0x40u);

    // The mask follows the shadow switch, 3 with and 1 without. Trace accuracy returns to 7 except
    // for a plain object without collision outside the editor, which stays at 0; a house, a person
    // or a running editor lifts that exception.
    struct Case {
        bool editor;
        uint32_t type;
        bool grid;
        bool shadow;
        int trace;
        unsigned mask;
    } cases[] = {
        {false, kActorObject, false, true, 0, 3},  {false, kActorObject, true, false, 7, 1},
        {false, kActorHouse, false, true, 7, 3},   {true, kActorObject, false, false, 7, 1},
        {false, kActorPerson, false, false, 7, 1},
    };
    for (const Case& c : cases) {
        // The editor switch is static and stays as it was last set; the table ends with a case
        // that turns it off.
        EScene::SetEditorRunning(c.editor);
        proto->mCollision = c.grid;
        proto->mCastShadow = c.shadow;
        EGenericObject* p = MakeObject(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 1), c.type);
        p->mPrototype = proto.get();
        // Setting and then clearing the hidden bit forces the change from hidden to shown, at
        // which the prototype's collision and shadow switches are applied. They must therefore be
        // set before these calls.
        p->SetFlags(0x2000);
        p->ClearFlags();
        EXPECT_EQ(p->mEntity->GetTraceAccuracy(), c.trace) << c.editor << " " << c.type << " " << c.grid;
        EXPECT_EQ(p->mEntity->GetVisibleBitmask(), c.mask) << c.editor << " " << c.type << " " << c.shadow;
    }
}

// ---- update ---------------------------------------------------------------------------

TEST_F(GenericObjectTest, TheUpdatePlacesAMovedObjectAndClientsLeavePlacementToTheServer) {
    // Puts the ground at 100, so that an object placed from 500 ends at a height that is neither
    // its start nor 0.
    SetFlat(100.0f);
    EGenericObject* server = MakeObject();
    EGenericObject* client = MakeObject();
    for (EGenericObject* o : {server, client}) {
        o->mPlacementMode = EGenericObject::kPlaceAxisAligned;
        o->SetPosition(0, 0, 500);
        ASSERT_TRUE(o->mTransformDirty);
    }
    // The return value false means that the object lives on; an object removed by its action
    // returns true, as a later test shows.
    EXPECT_FALSE(server->Update());
    EXPECT_FALSE(server->mTransformDirty);
    EXPECT_FLOAT_EQ(server->mPosition.z, 100.0f);
    EXPECT_FALSE(client->UpdateOnClient());
    // The dirty mark stays set, so a later full update can still place the object, as the last
    // step of this test does.
    EXPECT_TRUE(client->mTransformDirty);
    EXPECT_FLOAT_EQ(client->mPosition.z, 500.0f);

    // The step's dispatch follows the game type: 4 is a passive client.
    Game game;
    // With type 4 DoUpdate behaves like UpdateOnClient above and leaves the object unplaced; with
    // type 0 the same call places it.
    game.SetSessionType(4);
    EXPECT_FALSE(client->DoUpdate());
    EXPECT_TRUE(client->mTransformDirty);
    game.SetSessionType(0);
    EXPECT_FALSE(client->DoUpdate());
    EXPECT_FALSE(client->mTransformDirty);
}

TEST_F(GenericObjectTest, WaitingForAFinishedAnimationEndsWithTheNextUpdate) {
    EGenericObject* o = MakeObject();
    o->mWaitForAnimation = true;
    o->Update();
    EXPECT_FALSE(o->mWaitForAnimation) << "nothing plays, so nothing is waited for";
}

// The class is worked out from the prototype at each call, so an animation added after
// construction counts. An entry in the map is enough; its contents are left at their defaults
// here.
TEST_F(GenericObjectTest, PlainObjectsWithAnimatedPrototypesAreAlwaysWatched) {
    auto proto = MakePrototype();
    EGenericObject o(kActorObject, proto.get(), false);
    o.ClassifyNetSync();
    EXPECT_EQ(o.mNetSyncClass, Actor::kSyncNever);
    proto->mAnimations["open"] = std::make_unique<EAnimationInfo>();
    o.ClassifyNetSync();
    EXPECT_EQ(o.mNetSyncClass, Actor::kSyncAlways);
}

// ---- the action list in the step -----------------------------------------------------

TEST_F(GenericObjectTest, AnActionThatRemovesItsOwnerHidesItAndEndsTheStep) {
    actiontest::Log log;
    EGenericObject* o = MakeObject();
    o->mPlacementMode = EGenericObject::kPlaceNone;
    // With this placement mode a finished placement would put z at the offset, 50, so the 500
    // found later shows that placement was skipped.
    o->mHeightOffset = 50.0f;
    o->SetPosition(0, 0, 500);
    // The script holds the results of successive updates: 3 removes the owner, 0 keeps the action
    // running and 1 finishes it.
    o->mActions->Push(kPushAppend, new actiontest::ScriptedAction(&log, "A", {3}));
    // True tells the caller that the object is gone for this step and nothing more may be done
    // with it.
    EXPECT_TRUE(o->Update());
    EXPECT_TRUE(o->mHidden);
    EXPECT_TRUE(o->mTransformDirty) << "the later steps did not run";
    EXPECT_FLOAT_EQ(o->mPosition.z, 500.0f);
    EXPECT_EQ(log, (actiontest::Log{"A:update", "A:abort(0)", "A:deleted"}));
}

TEST_F(GenericObjectTest, TheIdleStateFollowsTheActionListAndClientsRunNoActions) {
    actiontest::Log log;
    EGenericObject* o = MakeObject();
    // A running action that may be interrupted leaves the object idle; this one may not.
    auto* running = new actiontest::ScriptedAction(&log, "A", {0, 1});
    // An interruptible action would leave the object idle and the later check for not idle would
    // fail.
    running->mInterruptible = false;
    o->mActions->Push(kPushAppend, running);
    EXPECT_FALSE(o->UpdateOnClient());
    EXPECT_TRUE(log.empty()) << "a client leaves actions to the server";
    // The action is already in the list, but a client does not work out the idle state from it.
    EXPECT_TRUE(o->mIdle);
    // The first scripted result, 0, keeps the action in the list, and since it cannot be
    // interrupted the object is no longer idle.
    EXPECT_FALSE(o->Update());
    EXPECT_FALSE(o->mIdle);
    EXPECT_FALSE(o->Update()); // finishes and leaves the list
    EXPECT_TRUE(o->mIdle);
    // A normal finish also passes through abort(0) before the action is deleted, just like the
    // removal in the test above.
    EXPECT_EQ(log, (actiontest::Log{"A:update", "A:update", "A:abort(0)", "A:deleted"}));
}

namespace {

// Objects whose entity carries the stock figure, so that animations can run.
class AnimatedObjectTest : public ObjectTest {
protected:
    // The stream manager has to be in place before LoadModel, because the model is read from
    // memory through it. The loop then looks up the set and sequence index under which the figure
    // stores "walk".
    void SetUp() override {
        ObjectTest::SetUp();
        streams.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
        Vision::File.SetStreamManager(&streams);
        figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
        ASSERT_NE(figure, nullptr);
        walk.mName = "walk";
        walk.mKind = VIS_MODELANIM_SKELETAL;
        walk.mMode = EAnimationInfo::kLooped;
        for (int s = 0; s < figure->GetSequenceSetCount(); ++s)
            for (int q = 0; q < figure->GetSequenceSet(s)->GetSequenceCount(); ++q)
                if (BLString(figure->GetSequenceSet(s)->GetSequence(q)->GetName()) == "walk")
                    walk.mSetIndex = s, walk.mSequenceIndex = q;
    }
    // The models are purged while the stream manager is still installed. The manager is reset
    // last, since it points to a member of this fixture and must not be used after the fixture is
    // gone.
    void TearDown() override {
        ObjectTest::TearDown();
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.SetStreamManager(nullptr);
    }
    MemoryStreams streams;
    VisModel_cl* figure = nullptr;
    EAnimationInfo walk;
};

} // namespace

TEST_F(AnimatedObjectTest, WaitingForAnAnimationHoldsTheActionsButNotThePlacement) {
    actiontest::Log log;
    EGenericObject* o = MakeObject();
    o->mEntity->SetMesh(figure);
    // The mesh is set first and the controller attached to the entity next, so that the animation
    // started afterwards has a figure to run on.
    o->mAnimController.Attach(o->mEntity, false, true);
    o->mAnimController.PlayAnimation(&walk, false, 0.0f);
    o->mCurrentAnimation = &walk;
    o->mWaitForAnimation = true;
    // The script holds a single 0, so the action is still in the list when the test ends.
    auto* held = new actiontest::ScriptedAction(&log, "A", {0});
    held->mInterruptible = false;
    o->mActions->Push(kPushAppend, held);
    o->mPlacementMode = EGenericObject::kPlaceNone;
    o->mHeightOffset = 50.0f;
    o->SetPosition(0, 0, 500);

    // The wait holds back the action list but not the rest of the step: the log stays empty while
    // z goes from 500 to the height offset of 50.
    EXPECT_FALSE(o->Update());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(o->mWaitForAnimation);
    EXPECT_FLOAT_EQ(o->mPosition.z, 50.0f) << "placed all the same";
    EXPECT_FALSE(o->mIdle);

    // A paused animation no longer counts as playing, so the next update ends the wait and runs
    // the held action in the same step.
    o->PauseAnimations();
    EXPECT_FALSE(o->Update());
    EXPECT_FALSE(o->mWaitForAnimation);
    EXPECT_EQ(log, (actiontest::Log{"A:update"}));
    objects.clear(); // the action's log goes first
}

TEST_F(GenericObjectTest, ThePrototypesCommandsAreAssignedEnabledInListOrderUnderTheirKeys) {
    // The commands must be registered before the object is built, because its constructor looks up
    // the prototype's names there.
    ECommandManager::CreateInstance();
    struct Def {
        const char* name;
        int group;
    } defs[] = {{"Heal", 100}, {"MoveTo", 5}, {"Jump", 7}, {"Duck", 7}};
    for (const Def& d : defs) {
        auto* command = new ECommand(d.name);
        command->mGroup = d.group;
        command->Init();
    }
    auto proto = MakePrototype();
    // "heal" names the same command as "Heal" in other case and must not be assigned twice; "Fly"
    // is not registered and is reported and skipped.
    for (const char* name : {"Heal", "Jump", "MoveTo", "heal", "Duck", "Fly"})
        proto->mCommands.emplace_back(name);
    {
        EGenericObject o(kActorObject, proto.get(), false);
        EXPECT_EQ(scenetest::LastConsoleLine(), "?Tried to assign unknown command 'Fly' to object Unnamed");
        std::vector<std::string> order;
        // The keys are the command groups in ascending order, so MoveTo (5) comes first although
        // the prototype lists it third. Jump and Duck share group 7 and keep their order from the
        // list.
        for (const auto& [key, entries] : o.mCommands)
            for (const EGenericObject::CommandEntry& entry : entries) {
                order.push_back(std::to_string(key) + " " + entry.mCommand->GetName().GetText());
                EXPECT_TRUE(entry.mEnabled);
            }
        EXPECT_EQ(order, (std::vector<std::string>{"5 MoveTo", "7 Jump", "7 Duck", "100 Heal"}));
        EXPECT_TRUE(o.mCommandsChanged);
        EXPECT_TRUE(o.HasCommand("HEAL"));
        EXPECT_TRUE(o.IsCommandEnabled("duck"));
        EXPECT_FALSE(o.HasCommand("Fly"));
    }
    // The object's entries point to the manager's commands, so the inner block ends the object's
    // life before the manager is destroyed.
    ECommandManager::DestroyInstance();
}
