// A game object's model: the entity from the prototype's model or emitter, the missing-
// model fallback, bounds, child models, fire children, burn states and child switching.

#include "Game/BaseGameEntity.h"
#include "Game/effects/EDirtSpot.h"
#include "Game/effects/EFireChild.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/effects/ParticleManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/prototype.h"
#include "Game/objects/prototypechild.h"
#include "Game/physics/PhysXEntity.h"
#include "app/Game.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/objects/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr const char* kBox = "mod:Models/Objects/Misc/box.MODEL";
constexpr const char* kDoor = "mod:Models/Objects/Misc/door.MODEL";

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& types = Vision::GetTypeManager();
        if (!types.FindType("BaseGameEntity_cl"))
            types.RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        if (!types.FindType("SwPhysXEntity")) types.RegisterType(&SwPhysXEntity::classSwPhysXEntity);
        if (!types.FindType("Emitter_cl")) types.RegisterType(&Emitter_cl::classEmitter_cl);
        mod.WriteBytes("Models/Objects/Misc/empty.MODEL", VisStockMedia::MakeEmptyModel());
        mod.WriteBytes("Models/Objects/Misc/box.MODEL", VisStockMedia::MakeBoxModel());
        mod.WriteBytes("Models/Objects/Misc/door.MODEL", VisStockMedia::MakeDoorModel());
        EScene::SetEditorRunning(false);
    }
    void TearDown() override {
        objects.clear();
        EScene::SetEditorRunning(false);
        scene.Destroy();
        ParticleManager::DestroyInstance();
        Vision::Models.PurgeUnusedResources();
    }
    std::unique_ptr<EPrototype> Proto(const char* model = kBox, int classCode = EPrototype::kObject) {
        auto p = std::make_unique<EPrototype>(classCode, u"", u"test", u"mod:Prototypes/test.q4p",
                                              EPrototype::New{});
        p->mModelName = BLWString(model);
        return p;
    }
    EGenericObject* Make(EPrototype* proto, uint32_t type = kActorObject) {
        objects.push_back(std::make_unique<EGenericObject>(type, proto, false));
        EGenericObject* o = objects.back().get();
        o->mPosition = VisVector_cl(0, 0, 0, 1);
        return o;
    }
    // A prototype with two fire-child records.
    std::unique_ptr<EPrototype> Burnable(const char* model = kBox) {
        auto p = Proto(model);
        p->AddFireChild(new EFireChild(u"left", VisVector_cl(-40, 0, 50), 10, 30, "wood"));
        p->AddFireChild(new EFireChild(u"right", VisVector_cl(40, 0, 50), 10, 30, "wood"));
        return p;
    }

    prototest::TempMod mod;
    scenetest::ScopedScene scene;
    std::vector<std::unique_ptr<EGenericObject>> objects;
};

TEST_F(ObjectModelTest, ANameLoadsTheSameModelWithOrWithoutItsEnding) {
    EGenericObject* bare = Make(nullptr);
    EGenericObject* full = Make(nullptr);
    EGenericObject* lower = Make(nullptr);
    EXPECT_TRUE(bare->LoadModel("mod:Models/Objects/Misc/box"));
    EXPECT_TRUE(full->LoadModel(kBox));
    EXPECT_TRUE(lower->LoadModel("mod:Models/Objects/Misc/box.model"));
    ASSERT_NE(bare->mEntity, nullptr);
    EXPECT_EQ(std::string(bare->mEntity->GetModelFileName()), kBox);
    EXPECT_EQ(bare->mEntity->GetMesh(), full->mEntity->GetMesh());
    EXPECT_GT(lower->mEntity->GetMesh()->GetNumOfVertices(), 0);
    EXPECT_EQ(std::string(lower->mEntity->GetModelFileName()), "mod:Models/Objects/Misc/box.model");
}

TEST_F(ObjectModelTest, TheEntityTakesTheObjectsSettingsAndBoundsComeFromTheModelBox) {
    auto proto = Proto();
    EGenericObject* o = Make(proto.get());
    o->mPosition = VisVector_cl(1000, 0, 0, 1);
    ASSERT_TRUE(o->LoadModel(nullptr));
    VisBaseEntity_cl* e = o->mEntity;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->GetTypeId()->m_lpszClassName), "SwPhysXEntity");
    EXPECT_EQ(e->GetUserData(), o);
    EXPECT_EQ(e->GetUserType(), kActorObject);
    EXPECT_EQ(e->GetTraceAccuracy(), 7) << "the prototype's grid byte is set";
    EXPECT_FALSE(e->GetThinkFunctionStatus());
    EXPECT_FALSE(e->GetPreThinkFunctionStatus());
    EXPECT_FLOAT_EQ(e->GetPosition().x, 1000.0f);
    // The sphere around the model's box moved to the object.
    const VisBoundingBox_cl box = e->GetLocalBoundingBox();
    const VisVector_cl size = box.GetSize();
    ASSERT_GT(size.x, 0.0f);
    EXPECT_FLOAT_EQ(o->mBoundsCentre.x, 1000.0f + box.GetCenter().x);
    EXPECT_FLOAT_EQ(o->mBoundsCentre.z, box.GetCenter().z);
    EXPECT_NEAR(o->GetBoundingRadius(), 0.5f * size.GetLength(), 0.01f);
    EXPECT_NEAR(o->GetRadius(), 0.5f * std::sqrt(size.x * size.x + size.y * size.y), 0.01f);
    EXPECT_FLOAT_EQ(o->mBoxMin.x, 1000.0f + box.m_vMin.x);

    // Loading again replaces the entity.
    o->LoadModel(nullptr);
    EXPECT_NE(o->mEntity, nullptr);
    EXPECT_EQ(Vision::Game.IsEntityAlive(e) ? e->GetUserData() : nullptr, nullptr);

    // A plain object outside the grid is not traced.
    proto->mCollision = false;
    EGenericObject* loose = Make(proto.get());
    loose->LoadModel(nullptr);
    EXPECT_EQ(loose->mEntity->GetTraceAccuracy(), 0);
}

TEST_F(ObjectModelTest, AMissingModelIsReplacedByTheEmptyOneWithAMessage) {
    auto proto = Proto("mod:Models/Objects/Misc/ghost.MODEL");
    EGenericObject* o = Make(proto.get());
    EXPECT_TRUE(o->LoadModel(nullptr));
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), "mod:Models/Objects/Misc/empty.MODEL");
    bool reported = false;
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (BLString* line = GetConsole()->GetLines()[i])
            reported = reported || (line && std::string(line->GetText()) ==
                                                "!Model not found: mod:Models/Objects/Misc/ghost.MODEL");
    EXPECT_TRUE(reported);
}

TEST_F(ObjectModelTest, AParticlePrototypeGetsAnUntracedEmitterAndKeepsItsBurnState) {
    auto proto = Proto("smoke_black");
    proto->mIsParticle = true;
    EGenericObject* o = Make(proto.get());
    o->LoadModel(nullptr);
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(std::string(o->mEntity->GetTypeId()->m_lpszClassName), "Emitter_cl");
    EXPECT_EQ(o->mEntity->GetTraceAccuracy(), 0);
    EXPECT_EQ(std::string(static_cast<Emitter_cl*>(o->mEntity)->GetEffectFileName()), "smoke_black");
    o->SetBurnState(EGenericObject::kBurnFull, true);
    EXPECT_EQ(o->mBurnState, EGenericObject::kBurnNormal);
    EXPECT_FLOAT_EQ(o->mDarken, 0.0f);
}

TEST_F(ObjectModelTest, ChildModelsComeOnlyForObjectsThatKeepChildStates) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    EPrototypeChild* child = proto->AddChild(childProto.get());
    child->mPosition = VisVector_cl(0, 50, 0);
    EScene::SetEditorRunning(true); // outside a game every listed child gets a state

    EGenericObject* plain = Make(proto.get());
    plain->LoadModel(nullptr);
    plain->InitChildren();
    plain->RefreshChildStates();
    EXPECT_TRUE(plain->mChildModels.empty());

    EGenericObject* kept = Make(proto.get());
    EChildState state;
    state.mChildId = child->mId;
    state.mEnabled = true;
    state.mVisible = true;
    kept->mChildModels[child->mId] = state;
    kept->mPosition = VisVector_cl(200, 0, 0, 1);
    kept->LoadModel(nullptr);
    ASSERT_EQ(kept->mChildModels.size(), 1u);
    VisBaseEntity_cl* e = kept->mChildModels[child->mId].mEntity;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->GetModelFileName()), kDoor);
    EXPECT_FLOAT_EQ(e->GetPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(e->GetPosition().y, 50.0f);
    EXPECT_EQ(e->GetUserData(), kept);

    // Switched off, the child loses its entity; the state stays.
    kept->SetChildEnabled(child->mId, false);
    EXPECT_EQ(kept->mChildModels[child->mId].mEntity, nullptr);
    EXPECT_FALSE(kept->IsChildEnabled(child));
    EXPECT_EQ(kept->RemoveChildModelEntity(child->mId), nullptr);
}

TEST_F(ObjectModelTest, FireChildrenAreMadeFromTheRecordsAndPlacedAtTheirOffsets) {
    auto proto = Burnable();
    EGenericObject* o = Make(proto.get());
    o->mPosition = VisVector_cl(500, 0, 0, 1);
    o->mRotation = VisMath_cl::EulerToMatrix(90, 0, 0);
    const int32_t rightId = proto->mFireChildren[1]->GetDescription()->mId;
    o->mFireChildStates[rightId] = {1, 1};
    o->LoadModel(nullptr);
    ASSERT_EQ(o->mFireChildren.size(), 2u);
    EFireObject* left = o->mFireChildren[0];
    EFireObject* right = o->mFireChildren[1];
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->mParent, o);
    EXPECT_FLOAT_EQ(left->mOuterRadius, 30.0f);
    // Turned by 90 degrees: the record's x offset runs along y.
    EXPECT_NEAR(left->mPosition.x, 500.0f, 0.01f);
    EXPECT_NEAR(left->mPosition.y, -40.0f, 0.01f);
    EXPECT_NEAR(left->mPosition.z, 50.0f, 0.01f);
    EXPECT_FALSE(left->IsBurning());
    EXPECT_TRUE(right->IsBurning()) << "the stored state was active and burning";
    EXPECT_EQ((*scene).FindActor(left->mID), left);

    // Loading again replaces them; the old ones leave the scene.
    const int32_t oldId = left->mID;
    o->LoadModel(nullptr);
    EXPECT_EQ((*scene).FindActor(oldId), nullptr);
    EXPECT_EQ(o->mFireChildren.size(), 2u);
}

TEST_F(ObjectModelTest, BurnStatesChangeTheLookAndWithForceTheFuel) {
    struct Case {
        const char* half;
        const char* full;
        const char* what;
    };
    for (const Case& c : {Case{"", "", "darkening only"}, Case{kDoor, kDoor, "own models"}}) {
        SCOPED_TRACE(c.what);
        auto proto = Burnable();
        proto->mHalfBurnedModelName = BLWString(c.half);
        proto->mFullBurnedModelName = BLWString(c.full);
        EGenericObject* o = Make(proto.get());
        o->LoadModel(nullptr);
        auto fuel = [o] { return o->mFireChildren[0]->mFuel; };

        o->SetBurnState(EGenericObject::kBurnHalf, false);
        EXPECT_EQ(o->mBurnState, EGenericObject::kBurnHalf);
        EXPECT_FLOAT_EQ(o->mDarken, 0.4f);
        EXPECT_FLOAT_EQ(fuel(), 1.0f);
        const std::string model = o->mEntity->GetModelFileName();
        EXPECT_EQ(model, *c.half ? std::string(kDoor) : std::string(kBox));
        VisBaseEntity_cl* entity = o->mEntity;
        o->SetBurnState(EGenericObject::kBurnHalf, false);
        EXPECT_EQ(o->mEntity, entity) << "the same state again changes nothing";
        EXPECT_FLOAT_EQ(fuel(), 1.0f);
        o->SetBurnState(EGenericObject::kBurnHalf, true);
        EXPECT_FLOAT_EQ(fuel(), 0.5f);
        o->SetBurnState(EGenericObject::kBurnHalf, true);
        EXPECT_FLOAT_EQ(fuel(), 0.25f);

        // 3 has no look of its own: the model stays, the darkening too.
        o->SetBurnState(3, true);
        EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), model);
        EXPECT_FLOAT_EQ(o->mDarken, 0.4f);
        EXPECT_FLOAT_EQ(fuel(), 0.25f);

        o->SetBurnState(EGenericObject::kBurnFull, true);
        EXPECT_FLOAT_EQ(o->mDarken, 0.8f);
        EXPECT_FLOAT_EQ(fuel(), 0.0f);
        o->mFireChildren[0]->SetSmut(0.7f);
        o->SetBurnState(EGenericObject::kBurnNormal, true);
        EXPECT_FLOAT_EQ(o->mDarken, 0.0f);
        EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), kBox);
        EXPECT_FLOAT_EQ(o->mFireChildren[0]->mSootShown, 0.0f);
    }
}

TEST_F(ObjectModelTest, BurningDownLeavesAScorchMarkWhenThePrototypeAsksForOne) {
    for (bool wanted : {false, true}) {
        auto proto = Burnable();
        proto->mDirtSpot = wanted;
        proto->mDirtSpotTexture = u"scorch01.tga";
        EGenericObject* o = Make(proto.get());
        o->mPosition = VisVector_cl(300, 20, 0, 1);
        o->LoadModel(nullptr);
        (*scene).mDirtspots.clear();
        o->SetBurnState(EGenericObject::kBurnFull, false);
        ASSERT_EQ((*scene).mDirtspots.size(), wanted ? 1u : 0u);
        if (!wanted) continue;
        const EDirtSpot& spot = *(*scene).mDirtspots[0];
        EXPECT_EQ(spot.mObject, o);
        EXPECT_FLOAT_EQ(spot.mPosition.x, 300.0f);
        EXPECT_FLOAT_EQ(spot.mRadius, o->GetRadius());
        EXPECT_FLOAT_EQ(spot.mAngle, 180.0f);
        EXPECT_EQ(spot.mTexture, BLWString(u"scorch01.tga"));
    }
}

TEST_F(ObjectModelTest, SwitchingAChildIsSentToClientsOnlyByAHost) {
    auto proto = Proto();
    for (int session : {0, 3}) {
        Game game;
        game.SetSessionType(session);
        EGenericObject* o = Make(proto.get());
        o->mID = 42;
        o->SetChildEnabled(7, true);
        ASSERT_EQ(o->mChildModels.count(7), 1u);
        EXPECT_TRUE(o->mChildModels[7].mEnabled);
        EXPECT_TRUE(o->mChildModels[7].mVisible);
        const auto& queue = game.GetClientQueue();
        if (session == 0) {
            EXPECT_TRUE(queue.empty());
            continue;
        }
        ASSERT_EQ(queue.size(), 1u);
        ASSERT_EQ(queue[0]->GetType(), 100);
        const auto& e = static_cast<const MPChildEnabledEvent&>(*queue[0]);
        EXPECT_EQ(e.mID, 42);
        EXPECT_EQ(e.mChildId, 7);
        EXPECT_TRUE(e.mEnabled);
    }
}

} // namespace
