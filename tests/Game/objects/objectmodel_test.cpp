// A game object's model: the entity from the prototype's model or emitter, the missing-
// model fallback, bounds, child models, fire children, burn states and child switching.

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintype.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/lightsource.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/console/console.h"
#include "support/entitytypes.h"
#include "support/entitywitness.h"
#include "tests/Game/physics/physicstestutil.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// SetUp writes files of exactly these names, and the tests compare them letter by letter with
// GetModelFileName, so the upper-case ending matters here.
constexpr const char* kBox = "mod:Models/Objects/Misc/box.MODEL";
constexpr const char* kDoor = "mod:Models/Objects/Misc/door.MODEL";

// Gives each test a temporary mod holding the three stock models, a scene, and a list that owns
// the objects made by Make. Those objects are not put into the scene; tests that need scene
// lookups, updates or removal add actors themselves and leave them to the scene.
class ObjectModelTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the objects, the scene and the mod.
    ScopedEntityTypes entityTypes;
    void SetUp() override {
        auto& types = Vision::GetTypeManager();
        // The type manager is shared by the tests of one process, so a class is looked up by name
        // first and not registered a second time.
        if (!types.FindType("BaseGameEntity_cl"))
            types.RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        entityTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        if (!types.FindType("Emitter_cl")) types.RegisterType(&Emitter_cl::classEmitter_cl);
        // The missing-model test expects this file as the replacement, so it has to exist even
        // though no prototype names it.
        mod.WriteBytes("Models/Objects/Misc/empty.MODEL", VisStockMedia::MakeEmptyModel());
        mod.WriteBytes("Models/Objects/Misc/box.MODEL", VisStockMedia::MakeBoxModel());
        mod.WriteBytes("Models/Objects/Misc/door.MODEL", VisStockMedia::MakeDoorModel());
        // The editor flag is static and some tests switch it on without switching it back, so it
        // is reset both here and in TearDown.
        EScene::SetEditorRunning(false);
    }
    void TearDown() override {
        // The objects go first, while the scene and the particle manager still exist. The model
        // purge comes last, when the objects that used the meshes are gone.
        objects.clear();
        EScene::SetEditorRunning(false);
        scene.Destroy();
        ParticleManager::DestroyInstance();
        Vision::Models.PurgeUnusedResources();
    }
    // The caller owns the prototype, and an object keeps only a plain pointer to it, so it must
    // stay alive while the test works with the object.
    std::unique_ptr<EPrototype> Proto(const char* model = kBox, int classCode = EPrototype::kObject) {
        auto p = std::make_unique<EPrototype>(classCode, u"", u"test", u"mod:Prototypes/test.q4p",
                                              EPrototype::New{});
        p->mModelName = BLWString(model);
        return p;
    }
    // A null prototype is allowed for tests that name the model themselves or need no model. The
    // returned pointer is only borrowed from the list.
    EGenericObject* Make(EPrototype* proto, uint32_t type = kActorObject) {
        objects.push_back(std::make_unique<EGenericObject>(type, proto, false));
        EGenericObject* o = objects.back().get();
        o->mPosition = VisVector_cl(0, 0, 0, 1);
        return o;
    }
    // A prototype with two fire-child records.
    std::unique_ptr<EPrototype> Burnable(const char* model = kBox) {
        auto p = Proto(model);
        // The two records mirror each other in x, so the sign of x tells left from right after a
        // transform. The 30 is the outer radius that the fire tests read back.
        p->AddFireChild(new EFireChild(u"left", VisVector_cl(-40, 0, 50), 10, 30, "wood"));
        p->AddFireChild(new EFireChild(u"right", VisVector_cl(40, 0, 50), 10, 30, "wood"));
        return p;
    }

    prototest::TempMod mod;
    scenetest::ScopedScene scene;
    // Each object has its own heap allocation, so pointers handed out by Make stay valid when a
    // later Make lets the vector grow.
    std::vector<std::unique_ptr<EGenericObject>> objects;
};

// LoadModel gets an explicit name here, which works without a prototype. A name without an ending
// gets ".MODEL" added; a name that has one, in either case, is used as it stands.
TEST_F(ObjectModelTest, ANameLoadsTheSameModelWithOrWithoutItsEnding) {
    EGenericObject* bare = Make(nullptr);
    EGenericObject* full = Make(nullptr);
    EGenericObject* lower = Make(nullptr);
    EXPECT_TRUE(bare->LoadModel("mod:Models/Objects/Misc/box"));
    EXPECT_TRUE(full->LoadModel(kBox));
    EXPECT_TRUE(lower->LoadModel("mod:Models/Objects/Misc/box.model"));
    ASSERT_NE(bare->mEntity, nullptr);
    EXPECT_EQ(std::string(bare->mEntity->GetModelFileName()), kBox);
    // The same mesh pointer shows that both spellings end at one shared resource and not at two
    // loaded copies.
    EXPECT_EQ(bare->mEntity->GetMesh(), full->mEntity->GetMesh());
    // The file on disk ends in upper case, so vertices here mean that the lower-case name still
    // found the box.
    EXPECT_GT(lower->mEntity->GetMesh()->GetNumOfVertices(), 0);
    EXPECT_EQ(std::string(lower->mEntity->GetModelFileName()), "mod:Models/Objects/Misc/box.model");
}

// A null name makes LoadModel take the model from the prototype.
TEST_F(ObjectModelTest, TheEntityTakesTheObjectsSettingsAndBoundsComeFromTheModelBox) {
    auto proto = Proto();
    EGenericObject* o = Make(proto.get());
    // Away from the origin, so that bounds left in model space would fail the checks below.
    o->mPosition = VisVector_cl(1000, 0, 0, 1);
    ASSERT_TRUE(o->LoadModel(nullptr));
    VisBaseEntity_cl* e = o->mEntity;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->GetTypeId()->m_lpszClassName), "SwPhysXEntity");
    // The user data leads from an entity back to its object, and the user type repeats the
    // object's actor type.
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
    // The bounding radius is half the box's full diagonal, the plain radius half its diagonal on
    // the ground. A box of 60 by 80 and 240 high would give 0.5 * 260 = 130 and 0.5 * 100 = 50.
    EXPECT_NEAR(o->GetBoundingRadius(), 0.5f * size.GetLength(), 0.01f);
    EXPECT_NEAR(o->GetRadius(), 0.5f * std::sqrt(size.x * size.x + size.y * size.y), 0.01f);
    EXPECT_FLOAT_EQ(o->mBoxMin.x, 1000.0f + box.m_vMin.x);

    // Loading again replaces the entity: the old one is removed.
    const testsupport::EntityWitness old(e);
    // The witness has to hold the entity before the reload; otherwise the null found afterwards
    // would prove nothing.
    ASSERT_EQ(old.Holder(), e);
    const int entities = Vision::Game.GetEntityCount();
    o->LoadModel(nullptr);
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(old.Holder(), nullptr);
    // One entity removed and one created leaves the count as it was; a leaked old entity would
    // raise it by one.
    EXPECT_EQ(Vision::Game.GetEntityCount(), entities);
    EXPECT_EQ(o->mEntity->GetUserData(), o);

    // A plain object outside the grid is not traced.
    proto->mCollision = false;
    // The trace accuracy is set while the model loads, so the changed prototype is tried on a new
    // object.
    EGenericObject* loose = Make(proto.get());
    loose->LoadModel(nullptr);
    EXPECT_EQ(loose->mEntity->GetTraceAccuracy(), 0);
}

// The prototype names a file that SetUp does not write. LoadModel still returns true, so its
// result does not tell a caller that the fallback was used; the console line does.
TEST_F(ObjectModelTest, AMissingModelIsReplacedByTheEmptyOneWithAMessage) {
    auto proto = Proto("mod:Models/Objects/Misc/ghost.MODEL");
    EGenericObject* o = Make(proto.get());
    EXPECT_TRUE(o->LoadModel(nullptr));
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), "mod:Models/Objects/Misc/empty.MODEL");
    bool reported = false;
    // Slots of the console's line buffer can be null, and the message may stand in any of them, so
    // the whole buffer is searched.
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (BLString* line = GetConsole()->GetLines()[i])
            reported = reported || (line && std::string(line->GetText()) ==
                                                "!Model not found: mod:Models/Objects/Misc/ghost.MODEL");
    EXPECT_TRUE(reported);
}

// With mIsParticle set, the prototype's model name is taken as the name of an effect and not as a
// model path.
TEST_F(ObjectModelTest, AParticlePrototypeGetsAnUntracedEmitterAndKeepsItsBurnState) {
    auto proto = Proto("smoke_black");
    proto->mIsParticle = true;
    EGenericObject* o = Make(proto.get());
    o->LoadModel(nullptr);
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(std::string(o->mEntity->GetTypeId()->m_lpszClassName), "Emitter_cl");
    EXPECT_EQ(o->mEntity->GetTraceAccuracy(), 0);
    EXPECT_EQ(std::string(static_cast<Emitter_cl*>(o->mEntity)->GetEffectFileName()), "smoke_black");
    // Even a forced change is ignored for a particle object: the state stays normal and nothing is
    // darkened.
    o->SetBurnState(EGenericObject::kBurnFull, true);
    EXPECT_EQ(o->mBurnState, EGenericObject::kBurnNormal);
    EXPECT_FLOAT_EQ(o->mDarken, 0.0f);
}

// The effect of an emitter does not follow its entity by itself: each way of moving the
// object takes the effect along, turned with it.
TEST_F(ObjectModelTest, AnEmittersEffectGoesWhereItsObjectIsMoved) {
    VisMatrix3x3_cl turned;
    // A quarter turn about z: the object's x axis points along +y and its y axis along -x.
    turned.SetColumns(VisVector_cl(0, 1, 0), VisVector_cl(-1, 0, 0), VisVector_cl(0, 0, 1));
    const VisVector_cl to(300, -200, 40, 1);
    // Lambdas without captures convert to plain function pointers, so each way of moving is one
    // row with its name for the failure message.
    const std::pair<const char*, void (*)(EGenericObject*, const VisVector_cl&, const VisMatrix3x3_cl&)>
        moves[] = {
            {"SetPosition and SetRotation",
             [](EGenericObject* o, const VisVector_cl& p, const VisMatrix3x3_cl& r) {
                 o->SetPosition(p.x, p.y, p.z);
                 o->SetRotation(r);
             }},
            {"SetTransform", [](EGenericObject* o, const VisVector_cl& p,
                                const VisMatrix3x3_cl& r) { o->SetTransform(p, r); }},
            {"SetTransformAndUpdate", [](EGenericObject* o, const VisVector_cl& p,
                                         const VisMatrix3x3_cl& r) { o->SetTransformAndUpdate(p, r); }},
        };
    auto proto = Proto("smoke_black");
    proto->mIsParticle = true;
    for (const auto& [name, move] : moves) {
        // Each way starts with a fresh object at the origin, so one that leaves the effect behind
        // cannot pass on the work of the row before.
        EGenericObject* o = Make(proto.get());
        o->LoadModel(nullptr);
        // The pointer is fetched before the move and read after it: the existing effect has to
        // move along.
        ParticleEffect* effect = o->GetEmitterEffect();
        ASSERT_NE(effect, nullptr) << name;
        move(o, to, turned);
        EXPECT_FLOAT_EQ(effect->GetPosition().x, 300) << name;
        EXPECT_FLOAT_EQ(effect->GetPosition().y, -200) << name;
        EXPECT_FLOAT_EQ(effect->GetPosition().z, 40) << name;
        // Indices 3 and 1 are the mirrored pair beside the diagonal. In this turn one is 1 and the
        // other -1, so an unturned matrix fails, and so does a transposed one.
        EXPECT_NEAR(effect->GetRotationMatrix()[3], turned[3], 1e-5f) << name;
        EXPECT_NEAR(effect->GetRotationMatrix()[1], turned[1], 1e-5f) << name;
    }
}

TEST_F(ObjectModelTest, AChildEmittersEffectStandsAtTheChildsPlaceOnItsObject) {
    auto smoke = Proto("smoke_black");
    smoke->mIsParticle = true;
    auto proto = Proto();
    EPrototypeChild* child = proto->AddChild(smoke.get());
    // Unequal offsets in y and z let a wrong axis show up in the result.
    child->mPosition = VisVector_cl(0, 100, 50);
    EGenericObject* o = Make(proto.get());
    o->LoadModel(nullptr);
    VisMatrix3x3_cl turned; // a quarter turn: the child's +y becomes -x
    turned.SetColumns(VisVector_cl(0, 1, 0), VisVector_cl(-1, 0, 0), VisVector_cl(0, 0, 1));
    o->SetTransform(VisVector_cl(1000, 2000, 0, 1), turned);
    // The child is switched on only after the object has been moved, so its effect must be placed
    // correctly when it is created, not just carried along by a later move.
    o->SetChildEnabledByRecord(child, true);
    // Checked before the lookup below, because operator[] would quietly insert an empty state for
    // a missing id.
    ASSERT_EQ(o->mChildModels.count(child->mId), 1u);
    ParticleEffect* effect = Emitter_cl::GetEffectOf(o->mChildModels[child->mId].mEntity);
    ASSERT_NE(effect, nullptr) << "the child is an emitter";
    // The offset (0, 100, 50) turns into (-100, 0, 50); added to (1000, 2000, 0) this gives (900,
    // 2000, 50).
    EXPECT_NEAR(effect->GetPosition().x, 900, 1e-3f);
    EXPECT_NEAR(effect->GetPosition().y, 2000, 1e-3f);
    EXPECT_NEAR(effect->GetPosition().z, 50, 1e-3f);
    // SetPosition keeps the turn, so the child's x becomes 0 - 100 = -100.
    o->SetPosition(0, 0, 0);
    EXPECT_NEAR(effect->GetPosition().x, -100, 1e-3f) << "and moves with its object";
}

// Having a prototype with children is not enough for a plain object: only one that already holds a
// state for the child gets the child's entity.
TEST_F(ObjectModelTest, ChildModelsComeOnlyForObjectsThatKeepChildStates) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    EPrototypeChild* child = proto->AddChild(childProto.get());
    child->mPosition = VisVector_cl(0, 50, 0);
    EScene::SetEditorRunning(true); // outside a game every listed child gets a state

    // This object has no stored state, and neither the load nor the two refresh calls may add one.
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
    // The state is stored before the load, because LoadModel creates the entities for the states
    // it finds.
    kept->mChildModels[child->mId] = state;
    kept->mPosition = VisVector_cl(200, 0, 0, 1);
    kept->LoadModel(nullptr);
    ASSERT_EQ(kept->mChildModels.size(), 1u);
    VisBaseEntity_cl* e = kept->mChildModels[child->mId].mEntity;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->GetModelFileName()), kDoor);
    EXPECT_FLOAT_EQ(e->GetPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(e->GetPosition().y, 50.0f);
    // A child's entity points to the owning object, so a hit on the child leads to the object it
    // belongs to.
    EXPECT_EQ(e->GetUserData(), kept);

    // Switched off, the child loses its entity; the state stays.
    kept->SetChildEnabled(child->mId, false);
    EXPECT_EQ(kept->mChildModels[child->mId].mEntity, nullptr);
    EXPECT_FALSE(kept->IsChildEnabled(child));
    // The entity is already gone, so a further removal has nothing to hand back and returns null.
    EXPECT_EQ(kept->RemoveChildModelEntity(child->mId), nullptr);
}

TEST_F(ObjectModelTest, FireChildrenAreMadeFromTheRecordsAndPlacedAtTheirOffsets) {
    auto proto = Burnable();
    EGenericObject* o = Make(proto.get());
    o->mPosition = VisVector_cl(500, 0, 0, 1);
    o->mRotation = VisMath_cl::EulerToMatrix(90, 0, 0);
    // Stored fire states are keyed by the id of the record, not by its place in the list.
    const int32_t rightId = proto->mFireChildren[1]->GetDescription()->mId;
    // Set before the load, which reads it when it creates the fire objects. The left record has no
    // stored state and therefore starts without burning.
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
    // The left offset (-40, 0, 50) turns into (0, -40, 50); added to (500, 0, 0) this gives (500,
    // -40, 50).
    EXPECT_NEAR(left->mPosition.y, -40.0f, 0.01f);
    EXPECT_NEAR(left->mPosition.z, 50.0f, 0.01f);
    EXPECT_FALSE(left->IsBurning());
    EXPECT_TRUE(right->IsBurning()) << "the stored state was active and burning";
    // Fire children are actors of the scene even though their owner was never added to it.
    EXPECT_EQ((*scene).FindActor(left->mID), left);

    // Loading again replaces them; the old ones leave the scene.
    const int32_t oldId = left->mID;
    // This load destroys the old fire objects, so left and right must not be used after it; the
    // check goes by the saved id.
    o->LoadModel(nullptr);
    EXPECT_EQ((*scene).FindActor(oldId), nullptr);
    EXPECT_EQ(o->mFireChildren.size(), 2u);
}

// The fan under each fire point keeps only hits on the object's own model: another
// entity in the way neither adds samples nor hides the owner behind it.
TEST_F(ObjectModelTest, FireSurfaceSamplesAreTheHitsOnTheOwnModel) {
    auto proto = Burnable();
    EGenericObject* o = Make(proto.get());
    o->LoadModel(nullptr);
    ASSERT_EQ(o->mFireChildren.size(), 2u);
    ASSERT_NE(o->mEntity, nullptr);
    // The rays shall meet the simple boxes set below, whose edges make the expected counts easy to
    // work out, and not the stock model's own shape.
    o->mEntity->SetTraceAccuracy(1);
    VisBaseEntity_cl* other = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
    ASSERT_NE(other, nullptr);
    // Lies between the fires at z 50 and the owner's top at z 0 and is wide enough to stand in the
    // way of all the rays.
    const VisBoundingBox_cl slab({-300, -300, 20}, {300, 300, 25});
    other->SetCustomTraceBBox(&slab);
    struct Case {
        float minX;
        size_t left, right;
    };
    // Fires at x = -40 and 40, z 50, outer radius 30: the 8 x 8 rays cross the owner's top
    // (z = 0) at x = fire + 50 u with u from -1 to 1 in sevenths; the box is thin so
    // that no ray reaches it through a side.
    for (const Case& c : {Case{-300, 64, 64}, Case{0, 8, 56}, Case{100, 0, 0}}) {
        // With the top starting at x = 0, a left ray needs -40 + 50u >= 0, so u >= 0.8: only the
        // column u = 1 hits, giving 8 samples. The right fire needs u >= -0.8 and loses only the
        // column u = -1, leaving 7 * 8 = 56. Starting at 100, the box is beyond the farthest ray
        // at 90.
        const VisBoundingBox_cl top({c.minX, -300, -5}, {300, 300, 0});
        o->mEntity->SetCustomTraceBBox(&top);
        o->SampleFireChildSurfaces();
        const auto& left = o->mFireChildren[0]->GetSurfaceSamples();
        const auto& right = o->mFireChildren[1]->GetSurfaceSamples();
        EXPECT_EQ(left.size(), c.left) << c.minX;
        EXPECT_EQ(right.size(), c.right) << c.minX;
        // Samples at z 0 lie on the owner's top; a hit on the slab would show up as 20 to 25.
        for (const auto* list : {&left, &right})
            for (const VisVector_cl& p : *list) EXPECT_NEAR(p.z, 0.0f, 1e-3f) << c.minX;
    }
    // The entity was created directly by the test and belongs to no object, so it is removed by
    // hand.
    Vision::Game.RemoveEntity(other);
}

// Without force a new state changes only the look: the darkening and, if the prototype names one,
// the model. With force the fuel of the fire children changes too, even when the state is already
// set.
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
        // Reads through the object on each call, because loading a model replaces the fire
        // children and a kept pointer would dangle.
        auto fuel = [o] { return o->mFireChildren[0]->mFuel; };

        o->SetBurnState(EGenericObject::kBurnHalf, false);
        EXPECT_EQ(o->mBurnState, EGenericObject::kBurnHalf);
        EXPECT_FLOAT_EQ(o->mDarken, 0.4f);
        EXPECT_FLOAT_EQ(fuel(), 1.0f);
        const std::string model = o->mEntity->GetModelFileName();
        // The first character tells whether a name was given: an empty name leaves the object with
        // its normal model.
        EXPECT_EQ(model, *c.half ? std::string(kDoor) : std::string(kBox));
        VisBaseEntity_cl* entity = o->mEntity;
        o->SetBurnState(EGenericObject::kBurnHalf, false);
        EXPECT_EQ(o->mEntity, entity) << "the same state again changes nothing";
        EXPECT_FLOAT_EQ(fuel(), 1.0f);
        o->SetBurnState(EGenericObject::kBurnHalf, true);
        // Each forced call halves what is left: 1 becomes 0.5, and the next call makes it 0.25.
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
        // Soot is put on by hand so that the return to the normal state has something to take
        // away.
        o->mFireChildren[0]->SetSmut(0.7f);
        o->SetBurnState(EGenericObject::kBurnNormal, true);
        EXPECT_FLOAT_EQ(o->mDarken, 0.0f);
        // Going back to normal restores the prototype's own model, also in the case where the
        // burnt states had swapped it for the door.
        EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), kBox);
        EXPECT_FLOAT_EQ(o->mFireChildren[0]->mSootShown, 0.0f);
    }
}

// Both runs differ only in mDirtSpot, so the texture name alone must not produce a mark.
TEST_F(ObjectModelTest, BurningDownLeavesAScorchMarkWhenThePrototypeAsksForOne) {
    for (bool wanted : {false, true}) {
        auto proto = Burnable();
        proto->mDirtSpot = wanted;
        proto->mDirtSpotTexture = u"scorch01.tga";
        EGenericObject* o = Make(proto.get());
        o->mPosition = VisVector_cl(300, 20, 0, 1);
        o->LoadModel(nullptr);
        (*scene).mDirtspots.clear();
        // An unforced change is enough to leave the mark.
        o->SetBurnState(EGenericObject::kBurnFull, false);
        ASSERT_EQ((*scene).mDirtspots.size(), wanted ? 1u : 0u);
        if (!wanted) continue;
        const EDirtSpot& spot = *(*scene).mDirtspots[0];
        // The mark remembers its owner and takes its place and size from it, the size being the
        // object's radius on the ground.
        EXPECT_EQ(spot.mOwner, o);
        EXPECT_FLOAT_EQ(spot.mPosition.x, 300.0f);
        EXPECT_FLOAT_EQ(spot.mSize, o->GetRadius());
        EXPECT_FLOAT_EQ(spot.mDuration, 180.0f);
        EXPECT_TRUE(spot.IsRegistered());
    }
}

TEST_F(ObjectModelTest, SwitchingAChildIsSentToClientsOnlyByAHost) {
    auto proto = Proto();
    // Session type 0 sends nothing, while type 3 is the host and queues one event.
    for (int session : {0, 3}) {
        // A new Game for each run starts with an empty queue, so the count below belongs to this
        // run alone.
        Game game;
        game.SetSessionType(session);
        EGenericObject* o = Make(proto.get());
        o->mID = 42;
        // The prototype has no child 7; switching it on still creates a state for that id, enabled
        // and visible.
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
        // The type is asserted first because the static_cast below checks nothing itself.
        ASSERT_EQ(queue[0]->GetType(), 100);
        const auto& e = static_cast<const MPChildEnabledEvent&>(*queue[0]);
        EXPECT_EQ(e.mID, 42);
        EXPECT_EQ(e.mChildId, 7);
        EXPECT_TRUE(e.mEnabled);
    }
}

// ---- child models, prototype changes and attachments ---------------------------------------

TEST_F(ObjectModelTest, AChildOutsideTheBurnStateHasNoEntityUntilTheStateReturns) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    EPrototypeChild* normalOnly = proto->AddChild(childProto.get());
    // Ties the child to one burn state; the second child keeps the default, which fits both states
    // tried here.
    normalOnly->mBurnStatus = EGenericObject::kBurnNormal;
    EPrototypeChild* always = proto->AddChild(childProto.get());
    EGenericObject* o = Make(proto.get());
    for (EPrototypeChild* child : {normalOnly, always}) {
        EChildState state;
        state.mChildId = child->mId;
        state.mEnabled = state.mVisible = true;
        o->mChildModels[child->mId] = state;
    }
    o->LoadModel(nullptr);
    ASSERT_NE(o->mChildModels[normalOnly->mId].mEntity, nullptr);
    o->SetBurnState(EGenericObject::kBurnHalf, false);
    EXPECT_EQ(o->mChildModels[normalOnly->mId].mEntity, nullptr);
    EXPECT_NE(o->mChildModels[always->mId].mEntity, nullptr);
    EXPECT_TRUE(o->mChildModels[normalOnly->mId].mEnabled) << "still switched on";
    o->SetBurnState(EGenericObject::kBurnNormal, false);
    EXPECT_NE(o->mChildModels[normalOnly->mId].mEntity, nullptr);
}

// With q4_fastchildupdate on, InitChildren walks the children in order, removes the entity of the
// first one switched off and ends there, leaving those after it untouched.
TEST_F(ObjectModelTest, TheFastChildUpdateStopsAtTheFirstSwitchedOffChild) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    std::vector<int> ids;
    for (float x : {10.0f, 20.0f, 30.0f}) {
        EPrototypeChild* record = proto->AddChild(childProto.get());
        record->mPosition = VisVector_cl(x, 0, 0);
        ids.push_back(record->mId);
    }
    EGenericObject* o = Make(proto.get());
    for (int id : ids) {
        EChildState state;
        state.mChildId = id;
        state.mEnabled = state.mVisible = true;
        o->mChildModels[id] = state;
    }
    o->LoadModel(nullptr);
    for (int id : ids) ASSERT_NE(o->mChildModels[id].mEntity, nullptr);
    VisBaseEntity_cl* third = o->mChildModels[ids[2]].mEntity;

    // Written straight into the state, because SetChildEnabled would remove the entity at once and
    // leave InitChildren nothing to do.
    o->mChildModels[ids[1]].mEnabled = false;
    o->mPosition = VisVector_cl(1000, 0, 0, 1);
    q4_fastchildupdate.SetBool(true);
    o->InitChildren();
    // Switched back before the checks: the variable is global, and a failing ASSERT would leave
    // the test with it still on.
    q4_fastchildupdate.SetBool(false);
    // The object's new x of 1000 plus the record's offset of 10; the third child still shows the
    // 30 it got at the old position.
    EXPECT_FLOAT_EQ(o->mChildModels[ids[0]].mEntity->GetPosition().x, 1010.0f);
    EXPECT_EQ(o->mChildModels[ids[1]].mEntity, nullptr);
    ASSERT_EQ(o->mChildModels[ids[2]].mEntity, third) << "the third keeps its entity";
    EXPECT_FLOAT_EQ(third->GetPosition().x, 30.0f) << "and stays where it was";
}

TEST_F(ObjectModelTest, AChildPositionIsTheRecordsOffsetAtTheObjectsTransform) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    EPrototypeChild* child = proto->AddChild(childProto.get());
    child->mPosition = VisVector_cl(10, 0, 5);
    EGenericObject* o = Make(proto.get());
    o->mPosition = VisVector_cl(100, 200, 0, 1);
    o->mRotation = VisMath_cl::EulerToMatrix(90, 0, 0); // facing +y
    VisVector_cl p;
    // The offset (10, 0, 5) turns into (0, 10, 5); added to (100, 200, 0) this gives (100, 210,
    // 5). No model is loaded, so the result comes from the record and the object's transform
    // alone.
    o->GetChildPosition(p, child->mId);
    EXPECT_NEAR(p.x, 100.0f, 1e-4f);
    EXPECT_NEAR(p.y, 210.0f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    // For an unknown id the output is overwritten with the origin and w = 1, so the caller does
    // not keep the previous result but gets no error either.
    o->GetChildPosition(p, child->mId + 99);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, 1.0f);
}

TEST_F(ObjectModelTest, ChildEntitiesLightsAndShadowsFollowTheEntitysTransform) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    EPrototypeChild* child = proto->AddChild(childProto.get());
    child->mPosition = VisVector_cl(0, 40, 0);
    // A null argument still gives the prototype one light, which RebuildLights turns into one
    // light on the object.
    proto->AddLight(nullptr);
    EGenericObject* o = Make(proto.get());
    EChildState state;
    state.mChildId = child->mId;
    state.mEnabled = state.mVisible = true;
    o->mChildModels[child->mId] = state;
    o->LoadModel(nullptr);
    o->RebuildLights();
    // The entity shows elsewhere than the logical position (a smoothed move).
    o->mEntity->SetPosition(VisVector_cl(500, 0, 0));
    o->mEntity->SetRotationMatrix(VisMath_cl::EulerToMatrix(90, 0, 0));
    // The logical position is still the origin without a turn, so the expected values can come
    // only from the entity's transform.
    o->UpdateChildTransforms(VisVector_cl(0, 0, 0));
    const VisVector_cl c = o->mChildModels[child->mId].mEntity->GetPosition();
    // The offset (0, 40, 0) turns into (-40, 0, 0), and 500 - 40 = 460. Taken from the logical
    // position, the child would stand at (0, 40).
    EXPECT_NEAR(c.x, 460.0f, 1e-3f);
    EXPECT_NEAR(c.y, 0.0f, 1e-3f);
    ASSERT_EQ(o->mLights.size(), 1u);
    EXPECT_FLOAT_EQ(o->mLights[0]->mPosition.x, 500.0f);
    EXPECT_NEAR(o->mLights[0]->mEulerAngles.x, 90.0f, 1e-3f);
}

// The link depends on the pair: a person attached to a person is kept in mCarriedPersonId, other
// objects go into the list mAttachedIds. Both hold ids and not pointers.
TEST_F(ObjectModelTest, APersonCarriesAPersonOtherObjectsRideAlong) {
    objects.push_back(std::make_unique<EPerson>());
    EGenericObject* carrier = objects.back().get();
    objects.push_back(std::make_unique<EPerson>());
    EGenericObject* carried = objects.back().get();
    carrier->mID = 1;
    carried->mID = 2;
    carried->mPosition = VisVector_cl(0, 0, 0, 1); // on the flat ground
    // A placement mode and a height are set first so that the changes made by attaching and
    // detaching can be seen.
    carried->SetPlacementMode(EGenericObject::kPlaceAlignedCorners);
    carried->SetHeightOffset(40.0f);
    carrier->AttachObject(carried);
    EXPECT_EQ(carrier->mCarriedPersonId, 2);
    EXPECT_EQ(carried->GetPlacementMode(), EGenericObject::kPlaceNone);
    EXPECT_TRUE(carrier->mAttachedIds.empty());
    carrier->DetachObject(carried);
    // The two kinds of link mark "none" differently: -1 for the carried person here, 0 for
    // mAttachedToId further down.
    EXPECT_EQ(carrier->mCarriedPersonId, -1);
    // The earlier aligned mode does not come back: after detaching, the person has custom
    // placement and no height offset.
    EXPECT_EQ(carried->GetPlacementMode(), EGenericObject::kPlaceCustom);
    EXPECT_EQ(carried->mHeightOffset, 0.0f);

    objects.push_back(std::make_unique<EVehicle>());
    EGenericObject* truck = objects.back().get();
    EGenericObject* load = Make(nullptr, kActorObject);
    truck->mID = 3;
    load->mID = 4;
    truck->AttachObject(load);
    EXPECT_EQ(truck->mAttachedIds, (std::vector<int32_t>{4}));
    EXPECT_EQ(load->mAttachedToId, 3);
    // The id of the truck is stored, but the parent is looked up in the scene, where the truck was
    // never added.
    EXPECT_EQ(load->GetParentObject(), nullptr) << "not in the scene";
    truck->DetachObject(load);
    EXPECT_TRUE(truck->mAttachedIds.empty());
    EXPECT_EQ(load->mAttachedToId, 0);
}

TEST_F(ObjectModelTest, RemovingAttachedObjectsTakesTheirOwnAlong) {
    auto proto = Proto();
    EScene& s = *scene.get();
    // These actors belong to the scene, not to the fixture's list, because removing them by id has
    // to find and delete them there.
    auto add = [&](EGenericObject* o) { return static_cast<EGenericObject*>(s.AddActor(o, false)); };
    EGenericObject* truck = add(new EVehicle());
    EGenericObject* crate = add(new EGenericObject(kActorObject, proto.get(), false));
    EGenericObject* inner = add(new EGenericObject(kActorObject, proto.get(), false));
    EGenericObject* driver = add(new EPerson());
    EGenericObject* bystander = add(new EGenericObject(kActorObject, proto.get(), false));
    truck->AttachObject(crate);
    // A chain of two: removing what hangs on the truck must also remove what hangs on the crate.
    crate->AttachObject(inner);
    truck->mAttachedIds.push_back(9999); // gone already: skipped
    truck->mCarriedPersonId = driver->mID;
    // Copied before the removal, since the three pointers are no longer valid after it.
    const int32_t ids[] = {crate->mID, inner->mID, driver->mID};
    truck->RemoveAttachedObjects();
    for (int32_t id : ids) EXPECT_EQ(s.FindObject(id), nullptr) << id;
    EXPECT_NE(s.FindObject(bystander->mID), nullptr);
    EXPECT_TRUE(truck->mAttachedIds.empty());
    EXPECT_EQ(truck->mCarriedPersonId, -1);
}

// A carried person goes with the carrier, unless both are taken along by the same one.
TEST_F(ObjectModelTest, ACarriedPersonTakenAlongWithItsCarrierStays) {
    const struct {
        int32_t carrierTaker, carriedTaker;
        // The person stays only when both takers are the same and real: 40 and 40 match, while -1
        // and -1 are equal too but mean that nobody takes them, so the person is removed.
        bool stays;
    } cases[] = {{-1, -1, false}, {40, 40, true}, {40, 41, false}, {40, -1, false}, {-1, 40, false}};
    EScene& s = *scene.get();
    for (const auto& c : cases) {
        auto* carrier = static_cast<EPerson*>(s.AddActor(new EPerson(), false));
        auto* carried = static_cast<EPerson*>(s.AddActor(new EPerson(), false));
        carrier->mTakerId = c.carrierTaker;
        carried->mTakerId = c.carriedTaker;
        carrier->mCarriedPersonId = carried->mID;
        // Taken before the call, which may delete the carried person.
        const int32_t id = carried->mID;
        carrier->RemoveAttachedObjects();
        EXPECT_EQ(s.FindObject(id) != nullptr, c.stays) << c.carrierTaker << " " << c.carriedTaker;
        // The carrier forgets the person in each case, also when the person stays in the scene.
        EXPECT_EQ(carrier->mCarriedPersonId, -1);
    }
}

TEST_F(ObjectModelTest, AnEmptyTechniqueListLeavesNoTechniqueOnTheEntity) {
    auto proto = Proto();
    EGenericObject* o = Make(proto.get());
    o->LoadModel(nullptr);
    auto* technique = new VCompiledTechnique();
    // The test's own reference keeps the technique alive after the entity drops it, until the
    // Release at the end.
    technique->AddRef();
    EGenericObject::ApplyTechniques(o->mEntity, {technique}, false);
    EXPECT_EQ(o->mEntity->GetTechnique(), technique);
    // An empty list takes away the technique set before; it does not mean "leave as it is".
    EGenericObject::ApplyTechniques(o->mEntity, {}, false);
    EXPECT_EQ(o->mEntity->GetTechnique(), nullptr);
    EGenericObject::ApplyTechniques(nullptr, {technique}, true); // nothing without an entity
    technique->Release();
}

TEST_F(ObjectModelTest, VanishingHidesEverythingButKeepsTheObject) {
    auto childProto = Proto(kDoor);
    auto proto = Proto();
    EPrototypeChild* child = proto->AddChild(childProto.get());
    proto->AddLight(nullptr);
    EGenericObject* o = Make(proto.get());
    EChildState state;
    state.mChildId = child->mId;
    state.mEnabled = state.mVisible = true;
    o->mChildModels[child->mId] = state;
    o->LoadModel(nullptr);
    o->RebuildLights();
    ASSERT_EQ(o->mLights.size(), 1u);
    o->Vanish();
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0u);
    EXPECT_EQ(o->mEntity->GetTraceAccuracy(), 0);
    // The child's entity is hidden and not destroyed, and its stored visible flag is cleared
    // together with the mask.
    EXPECT_EQ(o->mChildModels[child->mId].mEntity->GetVisibleBitmask(), 0u);
    EXPECT_FALSE(o->mChildModels[child->mId].mVisible);
    EXPECT_FALSE(o->mLights[0]->IsEnabled());
    // A negative cell means that the object is entered in no cell of the grid; mInSceneGrid is a
    // separate setting and stays on.
    EXPECT_LT(o->mCellMinX, 0) << "out of the scene grid";
    EXPECT_TRUE(o->mInSceneGrid) << "but it still collides once shown";
}

TEST_F(ObjectModelTest, AnotherPrototypeRebuildsModelCommandsFlagsAndLights) {
    mod.WriteXml("Prototypes/Objects/Misc/lamp.q4p",
                 R"(<Prototype Name="lamp" ModelName="mod:Models/Objects/Misc/door.MODEL" Placement="0" )"
                 R"(Flags="4" TerrainClass="3"><lights><light id="3"/></lights></Prototype>)");
    EPrototypeManager* manager = GetPrototypeManager();
    // Makes the manager take up the file that was written just now.
    manager->Rescan();
    auto proto = Proto();
    proto->AddLight(nullptr);
    EGenericObject* o = Make(proto.get());
    o->mID = 5;
    o->LoadModel(nullptr);
    // A state for a light that the new prototype does not have; it must be gone after the change.
    o->mLightStates[9] = 0;
    Game game;
    // As a host, so that a successful change is also queued for the clients and a failed one can
    // be seen to queue nothing.
    game.SetSessionType(3);

    o->ChangePrototype(u"mod:Prototypes/Objects/Misc/nothing.q4p");
    EXPECT_EQ(o->mPrototype, proto.get()) << "an unknown name changes nothing";
    EXPECT_TRUE(game.GetClientQueue().empty());

    o->ChangePrototype(u"mod:Prototypes/Objects/Misc/lamp.q4p");
    ASSERT_NE(o->mPrototype, proto.get());
    EXPECT_EQ(o->mPrototype->GetName(), u"lamp");
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), kDoor);
    // This and the following values come from the XML: Flags 4, Placement 0, TerrainClass 3 and
    // one light with id 3, whose state starts at 1.
    EXPECT_EQ(o->mObjectFlags, 4u);
    EXPECT_EQ(o->GetPlacementMode(), 0);
    EXPECT_EQ(o->mTerrainClass, 3);
    EXPECT_EQ(o->mLightStates, (std::map<int32_t, uint8_t>{{3, 1}})) << "the old states are forgotten";
    ASSERT_EQ(o->mLights.size(), 1u);
    EXPECT_EQ(o->mLights[0]->GetId(), 3);
    EXPECT_TRUE(o->mCommandsChanged);
    ASSERT_EQ(game.GetClientQueue().size(), 1u);
    const auto& e = static_cast<const MPChangePrototypeEvent&>(*game.GetClientQueue()[0]);
    EXPECT_EQ(e.GetType(), 74);
    EXPECT_EQ(e.mID, 5);
    EXPECT_EQ(e.mPrototype, u"mod:Prototypes/Objects/Misc/lamp.q4p");
    // The object now uses a prototype held by the manager, so it has to go before the manager
    // does.
    objects.clear();
    EPrototypeManager::DestroyInstance();
}

} // namespace

namespace {
// The view asks for its flags through a plain function without arguments, so the value a test
// wants to return has to live outside the fixture.
uint32_t gObjectModelViewFlags = 0;
uint32_t ObjectModelViewFlags() {
    return gObjectModelViewFlags;
}
} // namespace

TEST_F(ObjectModelTest, APlacedEmitterThatHasRunOutPlaysAgainInTheEditorWhileTheViewAsks) {
    // A one-shot effect of one layer, as the editor's emitters are stored (UTF-16 XML).
    const std::string xml = R"(<effect soft="0"><layer><Type Type="0"/></layer></effect>)";
    // The bytes FF FE mark little-endian UTF-16. Each character is then followed by a zero byte,
    // which is right only because the text is pure ASCII.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char c : xml) bytes.push_back(uint8_t(c)), bytes.push_back(0);
    mod.WriteBytes("Emitters/spark_once.xml", bytes);
    auto proto = Proto("spark_once");
    proto->mIsParticle = true;
    EScene::SetEditorRunning(true);
    SetEditorViewFlagsSource(ObjectModelViewFlags);
    // The object has to be an actor of the scene, because the restart happens during
    // scene->Update.
    auto* o = static_cast<EGenericObject*>(
        scene->AddActor(new EGenericObject(kActorObject, proto.get(), false), false));
    o->LoadModel(nullptr);
    ParticleEffect* effect = o->GetEmitterEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->GetLayerCount(), 1);
    struct Case {
        uint32_t flags;
        bool finishedAfter;
    } cases[] = {{0, true}, {0x8000000 | 0x1000, true}, {0x8000000, false}};
    for (const Case& c : cases) {
        // The effect is ended by hand before each case, so no case depends on whether the one
        // before restarted it.
        effect->GetLayer(0)->SetFinished();
        ASSERT_TRUE(effect->IsFinished());
        gObjectModelViewFlags = c.flags;
        scene->Update();
        // Only 0x8000000 alone restarts the effect; with 0x1000 set as well, or with no flag at
        // all, it stays finished.
        EXPECT_EQ(effect->IsFinished(), c.finishedAfter) << std::hex << c.flags;
    }
    // The source is global, so it is taken out again before other tests run.
    SetEditorViewFlagsSource(nullptr);
    gObjectModelViewFlags = 0;
}

// The grid takes walkable floors from the model (the stock box: a level top at 100 and a
// level bottom at 0) of an open house always, and of a plain object only when its
// prototype asks for floors and has a terrain type for the object's burn state.
TEST_F(ObjectModelTest, OpenHousesAndFlooredObjectsGiveTheGridTheirModelsFloors) {
    ETerrainType floorTerrain("Floor");
    struct Case {
        const char* what;
        uint32_t type;
        unsigned flags;
        bool terrain;
        int32_t burnState;
        bool floors;
    } cases[] = {
        {"open house", kActorOpenHouse, 0, false, EGenericObject::kBurnNormal, true},
        {"walkable object with a terrain", kActorObject, EPrototype::kWalkable, true,
         EGenericObject::kBurnNormal, true},
        {"object without the flag", kActorObject, 0, true, EGenericObject::kBurnNormal, false},
        {"walkable object without a terrain", kActorObject, EPrototype::kWalkable, false,
         EGenericObject::kBurnNormal, false},
        {"terrain only for the unburnt look", kActorObject, EPrototype::kWalkable, true,
         EGenericObject::kBurnHalf, false},
    };
    ESceneGrid& grid = scene->GetGrid();
    for (const Case& c : cases) {
        auto proto = Proto(kBox, c.type == kActorOpenHouse ? EPrototype::kOpenHouse : EPrototype::kObject);
        proto->mFlags = c.flags;
        // Only entry 0, the one for the normal state, gets a terrain. That is why the half-burned
        // case finds none although the object is walkable.
        proto->mTerrainTypes[0] = c.terrain ? &floorTerrain : nullptr;
        EGenericObject* o = Make(proto.get(), c.type);
        // Set directly and not through SetBurnState, which would also change the look.
        o->mBurnState = c.burnState;
        ASSERT_TRUE(o->LoadModel(nullptr)) << c.what;
        const VisMatrix3x3_cl turned = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
        o->mEntity->SetScaling(VisVector_cl(2, 1, 1.5f));
        o->SetTransform(VisVector_cl(3000, 2000, 40, 1), turned);
        // Taken out and put in again so that the grid reads the floors with the scale and
        // transform set just above.
        grid.RemoveActor(o, true);
        grid.AddActor(o);
        EXPECT_EQ(grid.HasFloors(o), c.floors) << c.what;
        if (c.floors) {
            // Scaled 1.5 high from 40: the top lies at 190; x is scaled by 2 and turned onto y.
            EXPECT_NEAR(grid.GetRegisteredFloorHeight(3000, 2090, 300), 190.0f, 1e-3f) << c.what;
            // The last argument is the height searched from: from 300 the top at 190 is found,
            // while from 100 the top is too high and the level below it is taken, at 0 * 1.5 + 40
            // = 40.
            EXPECT_NEAR(grid.GetRegisteredFloorHeight(3000, 2000, 100), 40.0f, 1e-3f) << c.what;
            // Where there is no floor, the grid answers with a hugely negative height, not with 0.
            EXPECT_LT(grid.GetRegisteredFloorHeight(3060, 2000, 300), -1e29f)
                << c.what << ": outside the box";
        }
        grid.RemoveActor(o, true);
        EXPECT_FALSE(grid.HasFloors(o)) << c.what;
    }
}

// A house's child model whose prototype has "Collision" gets physics bodies of its own,
// unsimulated, from its box; other children and the children of plain objects get none.
TEST_F(ObjectModelTest, HouseChildrenWithCollisionGetTheirOwnUnsimulatedBodies) {
    phystest::WorldScope world(false);
    struct Case {
        const char* what;
        uint32_t type;
        bool collision;
        bool bodies;
    } cases[] = {
        {"house", kActorHouse, true, true},
        {"open house", kActorOpenHouse, true, true},
        {"child without collision", kActorHouse, false, false},
        {"plain object", kActorObject, true, false},
    };
    for (const Case& c : cases) {
        auto childProto = Proto(kBox);
        childProto->mCollision = c.collision;
        // Both kinds of house use a prototype of class kHouse here; the actor type passed to Make
        // is what tells them apart.
        auto proto = Proto(kBox, c.type == kActorObject ? EPrototype::kObject : EPrototype::kHouse);
        EPrototypeChild* child = proto->AddChild(childProto.get());
        child->mPosition = VisVector_cl(0, 300, 0);
        EGenericObject* o = Make(proto.get(), c.type);
        EChildState state;
        state.mChildId = child->mId;
        state.mEnabled = state.mVisible = true;
        o->mChildModels[child->mId] = state;
        o->mPosition = VisVector_cl(1000, 0, 0, 1);
        ASSERT_TRUE(o->LoadModel(nullptr)) << c.what;
        auto* physics = dynamic_cast<SwPhysXEntity*>(o->mChildModels[child->mId].mEntity);
        ASSERT_NE(physics, nullptr) << c.what;
        // The child's entity is a SwPhysXEntity in all four cases, so its class does not tell
        // whether it has bodies.
        EXPECT_EQ(physics->HasActors(), c.bodies) << c.what;
        if (!c.bodies) continue;
        EXPECT_FALSE(physics->IsPhysicsEnabled()) << c.what << ": not simulated";
        EXPECT_EQ(physics->GetSimulationMode(), PHYS_MODE_DYNAMIC) << c.what;
        // The physics description is kept by the child's prototype and not by the single entity.
        EXPECT_EQ(childProto->GetPhysics().GetBodyCount(), 1) << c.what << ": the description from the box";
        EXPECT_NEAR(physics->GetPosition().y, 300.0f, 1e-3f) << c.what;
        // The bodies have to go while the physics world still exists: it ends with the test body,
        // but the fixture clears its objects later, in TearDown.
        o->DestroyChildModels();
    }
}
