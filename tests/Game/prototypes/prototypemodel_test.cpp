// The prototype's persistent model and the animation records derived from its model's
// sequence sets, against models made in code.

#include "Game/BaseGameEntity.h"
#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "prototypetestutil.h"
#include "support/entitytypes.h"

#include <gtest/gtest.h>

using namespace prototest;

namespace {

// Global because the query hook takes a plain function. Tests flip it part way through, and SetUp
// puts it back to false so that one test's choice cannot reach the next.
bool g_editorMode = false;
bool EditorModeAnswer() {
    return g_editorMode;
}

EAnimationInfo g_waveDefaults;
// Knows the one name "wave" and answers null for others, so a person's other sequences, such as
// "idle", show what happens without a table entry. The returned pointer stays usable because
// g_waveDefaults is static.
const EAnimationInfo* FindWave(const char* name) {
    return BLString(name) == "wave" ? &g_waveDefaults : nullptr;
}

// Mounts a temporary modification holding four small models and a figure animation set, so that
// each test only has to write its own prototype files. GoogleTest builds a new fixture for each
// test, which gives each one its own folder.
class PrototypeModelTest : public ::testing::Test {
protected:
    ScopedEntityTypes entityTypes;
    void SetUp() override {
        // The application registers its entity classes at start-up.
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        entityTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        mod.WriteBytes("Models/Objects/Misc/empty.MODEL", VisStockMedia::MakeEmptyModel());
        mod.WriteBytes("Models/Objects/Misc/door.MODEL", VisStockMedia::MakeDoorModel());
        mod.WriteBytes("Models/Objects/Misc/box.MODEL", VisStockMedia::MakeBoxModel());
        mod.WriteBytes("Models/Persons/figure.MODEL", VisStockMedia::MakeFigureModel());
        // The set that person prototypes receive in addition to their model's own sequences.
        // "wave" comes from here, not from figure.MODEL.
        mod.WriteBytes("Models/Persons/adult_anim.anim", VisStockMedia::MakeFigureAnimSet());
        mod.MakeDir("Prototypes");
        g_editorMode = false;
        SetPrototypeEditorModeQuery(EditorModeAnswer);
    }
    // Runs before the members are destroyed, so the modification is still mounted while models and
    // particle effects are dropped.
    void TearDown() override {
        // Models hold references to the sequence sets they were given; drop the unused
        // ones while the set manager still exists.
        Vision::Models.PurgeUnusedResources();
        // Both hooks outlive the fixture. Clearing them keeps later tests from being answered by
        // this file's functions.
        SetPrototypeEditorModeQuery(nullptr);
        SetPrototypeSceneQueries({});
        ParticleManager::DestroyInstance();
    }
    // Writes the XML and constructs the prototype from it with q4_loadbinary at 0. The old value
    // returns when the function ends, so later calls on the prototype run without the override.
    // The tests pass class code 1 for persons and 0 for everything else.
    std::unique_ptr<EPrototype> Load(int classCode, const std::string& name, const std::string& xml) {
        ScopedLoadBinary text(0);
        mod.WriteXml("Prototypes/" + name, xml);
        return std::make_unique<EPrototype>(classCode, u"", W("mod:Prototypes/" + name), true);
    }
    // Declared after entityTypes, so it is destroyed first: the folder goes while the entity types
    // are still in place.
    TempMod mod;
};

TEST_F(PrototypeModelTest, GameModeMakesAnInvisibleIdleEntity) {
    auto p = Load(0, "box.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/box.MODEL"/>)");
    VisBaseEntity_cl* e = p->GetPersistentEntity();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Vision::Game.IsEntityAlive(e));
    // A zero mask hides the entity from every render context. Together with the switched-off think
    // functions it makes the entity a mere holder of the model.
    EXPECT_EQ(e->GetVisibleBitmask(), 0u);
    EXPECT_FALSE(e->GetThinkFunctionStatus());
    EXPECT_FALSE(e->GetPreThinkFunctionStatus());
    // The user data leads from the entity back to its prototype.
    EXPECT_EQ(e->GetUserData(), p.get());
    ASSERT_NE(e->GetMesh(), nullptr);
    EXPECT_GT(e->GetMesh()->GetNumOfVertices(), 0);
    // A line through the origin passes the unseen template.
    EXPECT_TRUE(Vision::CollisionToolkit.TraceLine(VisVector_cl(0, 0, 1000), VisVector_cl(0, 0, -1000)));
    // Counted while the entity still exists, so the drop by one can only come from the reset. The
    // pointer e dangles after that and must not be used.
    const int before = Vision::Game.GetEntityCount();
    p.reset();
    EXPECT_EQ(Vision::Game.GetEntityCount(), before - 1); // the destructor removes it
}

TEST_F(PrototypeModelTest, EditorModeMakesNoEntityAndCopiesFollow) {
    g_editorMode = true;
    auto p = Load(0, "box.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/box.MODEL"/>)");
    EXPECT_EQ(p->GetPersistentEntity(), nullptr);
    // Copied while the editor flag is still set; a copy made in game mode would be expected to
    // have an entity.
    EPrototype copy(*p);
    EXPECT_EQ(copy.GetPersistentEntity(), nullptr);
    g_editorMode = false;
    auto q = Load(0, "box2.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/box.MODEL"/>)");
    EPrototype copy2(*q);
    ASSERT_NE(copy2.GetPersistentEntity(), nullptr);
    // Each prototype needs an entity of its own, because its destructor removes the one it holds.
    // A shared one would be removed twice.
    EXPECT_NE(copy2.GetPersistentEntity(), q->GetPersistentEntity());
}

// The prototype is loaded in game mode on purpose: it then has a persistent entity whose mesh the
// setters can reach once the flag is switched.
TEST_F(PrototypeModelTest, SurfaceSettingsApplyAtOnceOnlyInTheEditor) {
    auto p = Load(0, "door2.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/door.MODEL"/>)");
    ASSERT_NE(p->GetPersistentEntity(), nullptr);
    VisModel_cl* model = p->GetPersistentEntity()->GetMesh();
    ASSERT_NE(model, nullptr);
    ASSERT_GT(model->GetSurfaceCount(), 0);
    const float before = model->GetSurface(0)->GetSpecularExponent();
    // Adding 7 guarantees a value that differs from the model's, so an early write to the surface
    // would show in the check below.
    p->SetSpecExp(before + 7.0f); // game mode: stored only
    EXPECT_FLOAT_EQ(p->mSpecExp, before + 7.0f);
    EXPECT_FLOAT_EQ(model->GetSurface(0)->GetSpecularExponent(), before);
    g_editorMode = true;
    // Setting the multiplier applies the exponent stored earlier as well: the surface goes from
    // before to before + 7 though only SetSpecMul was called in editor mode.
    p->SetSpecMul(0.25f);
    EXPECT_FLOAT_EQ(model->GetSurface(0)->GetSpecularExponent(), before + 7.0f);
    EXPECT_FLOAT_EQ(model->GetSurface(0)->GetSpecularMultiplier(), 0.25f);
    // The value is stored first and then switched on, so the surface takes 0.4 together with the
    // changed transparency type.
    p->SetCustomThreshold(0.4f);
    p->SetUseCustomThreshold(true);
    EXPECT_EQ(model->GetSurface(0)->GetTransparencyType(), 2);
    EXPECT_FLOAT_EQ(model->GetSurface(0)->GetAlphaTestThreshold(), 0.4f);
}

TEST_F(PrototypeModelTest, MissingModelGetsTheEmptyModel) {
    auto p = Load(0, "ghost.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/ghost_missing.MODEL"/>)");
    // The leading "!" is the console's channel character, which ConsoleHas compares along with the
    // text.
    EXPECT_TRUE(ConsoleHas("!Model not found: mod:Models/Objects/Misc/ghost_missing.MODEL"));
    ASSERT_NE(p->GetPersistentEntity(), nullptr);
    EXPECT_EQ(BLString(p->GetPersistentEntity()->GetModelFileName()), "mod:Models/Objects/Misc/empty.MODEL");
}

TEST_F(PrototypeModelTest, ParticlePrototypeLoadsItsEffectInstead) {
    const int entities = Vision::Game.GetEntityCount();
    // For a particle prototype ModelName is a bare effect name: smoke_black_big is looked up as
    // Emitters/smoke_black_big.xml.
    mod.WriteXml("Emitters/smoke_black_big.xml", "<effect/>");
    auto p = Load(0, "smoke.q4p", R"(<Prototype isparticle="1" ModelName="smoke_black_big"/>)");
    EXPECT_EQ(p->GetPersistentEntity(), nullptr);
    EXPECT_EQ(Vision::Game.GetEntityCount(), entities);
    // Asked with different capitals than the file has, so the lookup must ignore case.
    EXPECT_TRUE(ParticleManager::Instance().IsEffectLoaded("SMOKE_black_big"));
}

TEST_F(PrototypeModelTest, ObjectRecordsFollowTheModelAndKeepFileSettings) {
    g_editorMode = true; // no persistent entity: LoadAnimations makes a temporary one
    // The file names two animations: "OPEN", which the door has in another case, and "gone", which
    // it lacks. The door's own "close" is left out, so the three cases of kept, dropped and newly
    // made records all occur.
    auto p = Load(0, "door.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/door.MODEL">
      <animations><animation name="OPEN" mode="2" speed="2.0" animatealways="1" forceunique="1"/>
      <animation name="gone" mode="1"/></animations></Prototype>)");
    const int entities = Vision::Game.GetEntityCount();
    p->LoadAnimations(nullptr, false);
    EXPECT_EQ(Vision::Game.GetEntityCount(), entities); // the temporary entity is gone again
    EXPECT_TRUE(p->mAnimationsLoaded);
    EXPECT_TRUE(ConsoleHas("!Animation gone is no longer valid"));
    EXPECT_EQ(p->FindAnimation("gone"), nullptr);

    // Settings come from the file (mode 2, speed 2.0), while the set and sequence indices come
    // from the model. An index of 0 or more means the sequence was found there.
    const EAnimationInfo* open = p->FindAnimation("open");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->mValid);
    EXPECT_EQ(open->mMode, 2);
    EXPECT_FLOAT_EQ(open->mSpeed, 2.0f);
    EXPECT_TRUE(open->mAnimateAlways);
    EXPECT_GE(open->mSetIndex, 0);
    EXPECT_GE(open->mSequenceIndex, 0);
    // No entry in the file, so this record shows the defaults of a non-person: mode 1, speed 1.0
    // and the flags off.
    const EAnimationInfo* close = p->FindAnimation("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->mMode, 1);
    EXPECT_FLOAT_EQ(close->mSpeed, 1.0f);
    EXPECT_FALSE(close->mAnimateAlways); // plain objects
    EXPECT_FALSE(close->mForceUnique);
    EXPECT_FALSE(close->mTakesDefaults);
    EXPECT_EQ(p->GetAnimationMode("close"), 1);

    // Derived once; a forced call derives again.
    p->SetAnimationMode("close", 0);
    // Without force the finished records are left alone, so the mode just changed from 1 to 0
    // survives.
    p->LoadAnimations(nullptr, false);
    EXPECT_EQ(p->GetAnimationMode("close"), 0);
    p->FindAnimation("close")->mValid = true;
    // This time the records are derived again from the model. "close" would return to mode 1 if it
    // were made afresh, so reading 0 proves that existing settings are carried over.
    p->LoadAnimations(nullptr, true);
    EXPECT_EQ(p->GetAnimationMode("close"), 0); // kept as an existing record's setting
    EXPECT_TRUE(p->HasSkeletalAnimations() || p->HasVertexAnimations());
}

TEST_F(PrototypeModelTest, PersonGetsTheDefaultSetAndTableSettings) {
    g_waveDefaults.mName = "wave";
    g_waveDefaults.mMode = 0;
    g_waveDefaults.mSpeed = 0.5f;
    g_waveDefaults.mAnimateAlways = false;
    g_waveDefaults.mForceUnique = false;
    EPrototypeSceneQueries queries;
    queries.findAnimation = FindWave;
    // Must be installed before Load, because a person derives its records during construction and
    // asks for the table settings then.
    SetPrototypeSceneQueries(queries);

    auto p = Load(1, "man.q4p", R"(<Prototype Name="Man" ModelName="mod:Models/Persons/figure.MODEL"/>)");
    ASSERT_NE(p->GetPersistentEntity(), nullptr);
    EXPECT_TRUE(p->mAnimationsLoaded); // persons derive at once
    EXPECT_FALSE(ConsoleHas("incompatible bone structure"));
    const EAnimationInfo* wave = p->FindAnimation("wave"); // only in the default set
    ASSERT_NE(wave, nullptr);
    // The default set is appended behind the model's own sets, so it has the last index: with one
    // own set the count is 2 and wave is in set 1.
    EXPECT_EQ(wave->mSetIndex, p->GetPersistentEntity()->GetMesh()->GetSequenceSetCount() - 1);
    EXPECT_TRUE(wave->mTakesDefaults);
    EXPECT_EQ(wave->mMode, 0);
    EXPECT_FLOAT_EQ(wave->mSpeed, 0.5f);
    EXPECT_FALSE(wave->mAnimateAlways);
    // Unmodified means equal to the table's settings, not to the general person defaults: mode 0
    // and speed 0.5 still count as untouched.
    EXPECT_FALSE(p->IsAnimationModified(*wave));
    // FindWave returns null for this name, so the record falls back to the defaults for persons,
    // both flags on.
    const EAnimationInfo* idle = p->FindAnimation("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->mAnimateAlways); // persons default to true
    EXPECT_TRUE(idle->mForceUnique);
    EXPECT_TRUE(p->HasSkeletalAnimations());
}

// The door is loaded as a person. Its bones do not fit the default set, so the set is refused with
// a warning and the door's own sequences remain. The message uses the Name attribute, not the file
// name.
TEST_F(PrototypeModelTest, PersonWithOtherBonesKeepsOnlyItsOwnSequences) {
    auto p = Load(1, "crate.q4p",
                  R"(<Prototype Name="Crate Man" ModelName="mod:Models/Objects/Misc/door.MODEL"/>)");
    EXPECT_TRUE(ConsoleHas("?Cannot add default animation set to Crate Man: incompatible bone structure?"));
    EXPECT_EQ(p->FindAnimation("wave"), nullptr);
    EXPECT_NE(p->FindAnimation("open"), nullptr);
}

TEST_F(PrototypeModelTest, ADeferredModelWaitsForTheFirstObjectOfItsPrototype) {
    const int entities = Vision::Game.GetEntityCount();
    const int models = Vision::Models.GetResourceCount();
    std::unique_ptr<EPrototype> man;
    {
        // Deferrals nest. The inner one ends before the load, and the outer one must still hold,
        // so a plain on/off flag cleared by the inner destructor would fail here.
        EPrototypeModelDeferral outer;
        { EPrototypeModelDeferral inner; }
        man = Load(1, "man.q4p", R"(<Prototype Name="Man" ModelName="mod:Models/Persons/figure.MODEL"/>)");
    }
    EXPECT_TRUE(man->IsModelDeferred());
    EXPECT_EQ(man->GetPersistentEntity(), nullptr);
    EXPECT_FALSE(man->mAnimationsLoaded);
    EXPECT_EQ(Vision::Game.GetEntityCount(), entities);
    EXPECT_EQ(Vision::Models.GetResourceCount(), models); // nothing read yet
    // Its copy waits as well.
    EPrototype copy(*man);
    EXPECT_TRUE(copy.IsModelDeferred());
    EXPECT_EQ(copy.GetPersistentEntity(), nullptr);

    // The deferral has ended: a prototype loaded now has its model at once.
    auto box = Load(0, "box.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/box.MODEL"/>)");
    EXPECT_FALSE(box->IsModelDeferred());
    EXPECT_NE(box->GetPersistentEntity(), nullptr);

    // The first object's animations make the persistent model, with the default set.
    VisBaseEntity_cl* object = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0),
                                                         "mod:Models/Persons/figure.MODEL");
    ASSERT_NE(object, nullptr);
    // The passed object supplies the occasion, yet the prototype makes its own hidden entity and
    // takes its records from that one's mesh, as the set index below shows.
    man->LoadAnimations(object, false);
    EXPECT_FALSE(man->IsModelDeferred());
    ASSERT_NE(man->GetPersistentEntity(), nullptr);
    EXPECT_EQ(man->GetPersistentEntity()->GetVisibleBitmask(), 0u);
    const EAnimationInfo* wave = man->FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->mSetIndex, man->GetPersistentEntity()->GetMesh()->GetSequenceSetCount() - 1);
    Vision::Game.RemoveEntity(object);

    // Given back it waits again, and the next use makes it again.
    const int held = Vision::Game.GetEntityCount();
    man->DeferPersistentModel();
    EXPECT_TRUE(man->IsModelDeferred());
    EXPECT_EQ(man->GetPersistentEntity(), nullptr);
    EXPECT_EQ(Vision::Game.GetEntityCount(), held - 1);
    man->EnsurePersistentModel();
    EXPECT_NE(man->GetPersistentEntity(), nullptr);
    EXPECT_EQ(Vision::Game.GetEntityCount(), held);
}

// Deferred means that a model is still to be made. In the editor none is ever due, so the flag
// stays false and EnsurePersistentModel makes nothing.
TEST_F(PrototypeModelTest, TheEditorLoadsNoModelUnderADeferralEither) {
    g_editorMode = true;
    EPrototypeModelDeferral deferral;
    auto p = Load(0, "box.q4p", R"(<Prototype ModelName="mod:Models/Objects/Misc/box.MODEL"/>)");
    EXPECT_FALSE(p->IsModelDeferred());
    p->EnsurePersistentModel();
    EXPECT_EQ(p->GetPersistentEntity(), nullptr);
}

// The start precaches the units: their prototypes are read, their models wait for a map's
// load; after the game the registry holds what it held at the start.
TEST_F(PrototypeModelTest, PrecachedModelsAreMadeForAMapAndGivenBackAfterTheGame) {
    // Held for the whole test, since the manager reads prototype files at several points and not
    // through Load.
    ScopedLoadBinary text(0);
    // Starts from an empty registry, so that the absolute counts below hold whatever ran before.
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* manager = GetPrototypeManager();
    mod.WriteXml("Prototypes/Vehicles/Fire/truck.q4p",
                 R"(<Prototype Name="truck" ModelName="mod:Models/Objects/Misc/box.MODEL">
      <Doors><Child Type="3" Filename="mod:Prototypes/Vehicles/Fire/truck_door01.q4p"/></Doors></Prototype>)");
    mod.WriteXml("Prototypes/Vehicles/Fire/truck_door01.q4p",
                 R"(<Prototype Name="door" ModelName="mod:Models/Objects/Misc/door.MODEL"/>)");
    mod.WriteXml("Prototypes/Persons/Fire/man.q4p",
                 R"(<Prototype Name="man" ModelName="mod:Models/Persons/figure.MODEL"/>)");
    mod.WriteXml("Prototypes/Objects/Misc/lamp.q4p",
                 R"(<Prototype Name="lamp" ModelName="mod:Models/Objects/Misc/box.MODEL"/>)");
    manager->Rescan();
    // Clears leftover models before the baseline is taken; otherwise the purge near the end could
    // push the count below it.
    Vision::Models.PurgeUnusedResources();
    const int entities = Vision::Game.GetEntityCount();
    const int models = Vision::Models.GetResourceCount();

    ASSERT_TRUE(manager->PrecacheSinglePrototype(u"mod:Prototypes/Vehicles/Fire/truck.q4p"));
    ASSERT_TRUE(manager->PrecacheSinglePrototype(u"mod:Prototypes/Persons/Fire/man.q4p"));
    // Two calls give three prototypes, because the truck brings in its door as a child.
    EXPECT_EQ(manager->GetLoadedCount(), 3);
    EXPECT_EQ(manager->GetDeferredModelCount(), 3);
    EXPECT_EQ(manager->GetModelCount(), 0);
    EXPECT_EQ(Vision::Game.GetEntityCount(), entities);
    EXPECT_EQ(Vision::Models.GetResourceCount(), models);

    // A map's own prototype is read with its model.
    ASSERT_NE(manager->GetPrototype(u"mod:Prototypes/Objects/Misc/lamp.q4p"), nullptr);
    EXPECT_EQ(manager->GetModelCount(), 1);
    // Makes the three waiting models; with the lamp's that gives 4. A second call finds nothing
    // waiting and returns 0.
    EXPECT_EQ(manager->CreateDeferredModels(), 3);
    EXPECT_EQ(manager->GetModelCount(), 4);
    EXPECT_EQ(manager->GetDeferredModelCount(), 0);
    EXPECT_EQ(manager->CreateDeferredModels(), 0);

    // The three precached prototypes stay registered and go back to waiting, while the lamp, which
    // was loaded for the map, leaves the registry altogether.
    EXPECT_EQ(manager->ReleaseModelsAfterGame(), 3);
    EXPECT_FALSE(manager->IsLoaded(u"mod:Prototypes/Objects/Misc/lamp.q4p"));
    EXPECT_TRUE(manager->IsLoaded(u"mod:Prototypes/Vehicles/Fire/truck_door01.q4p"));
    EXPECT_EQ(manager->GetLoadedCount(), 3);
    EXPECT_EQ(manager->GetModelCount(), 0);
    EXPECT_EQ(manager->GetDeferredModelCount(), 3);
    EXPECT_EQ(Vision::Game.GetEntityCount(), entities);
    // Releasing the entities only drops their references; the model resources leave the count when
    // the unused ones are purged.
    Vision::Models.PurgeUnusedResources();
    EXPECT_EQ(Vision::Models.GetResourceCount(), models);

    // The next game's load makes them again.
    EXPECT_EQ(manager->CreateDeferredModels(), 3);
    EXPECT_EQ(manager->GetModelCount(), 3);
    // Destroyed here, while the models and the mounted folder still exist, and so that no later
    // test meets these prototypes.
    EPrototypeManager::DestroyInstance();
}

} // namespace
