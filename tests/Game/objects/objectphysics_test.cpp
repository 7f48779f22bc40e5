// A game object entering the scene and its tie to physics, against a recording physics
// entity: binding modes, switching simulation with children, the simulated pose, the
// ragdoll lift, forces, contact reports and the multiplayer events.

#include "Game/BaseGameEntity.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/world/forcefield.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/variable.h"
#include "support/entitytypes.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the object asks of its physics entity and answers from settable states.
class FakePhysXEntity : public SwPhysXEntity {
public:
    // Together with VIS_IMPLEMENT_CREATABLE after the class, this lets the engine create the fake
    // by its class name, which is how Fake() makes one.
    VIS_DECLARE_TYPE(FakePhysXEntity)
    struct Binding {
        // What one Build call was given, copied out of the description so that later changes to
        // the prototype do not alter the record.
        int bodies = 0;
        bool ragdoll = false, active = false, frozen = false, isStatic = false;
        float mass = 0.0f;
        VisVector_cl size{0, 0, 0};
    };
    // A successful call leaves actors behind and is enabled at once if asked to be active. With
    // active false there are actors but no simulation, and a later EnablePhysics can still switch
    // it on. With buildWorks false neither exists and the caller sees the failure.
    bool Build(const EPhysicsObjectDesc& desc, bool ragdoll, bool active, bool frozen, const VisVector_cl&,
               const VisMatrix3x3_cl&) override {
        Binding b;
        b.bodies = desc.GetBodyCount();
        b.ragdoll = ragdoll, b.active = active, b.frozen = frozen, b.isStatic = desc.mStatic;
        // Only the first shape of the first body is noted. Without a body or a shape, mass and
        // size stay 0.
        if (const EPhysicsBodyDesc* body = desc.GetBody(0); body && !body->mGeoms.empty())
            b.mass = body->mGeoms[0]->mMass, b.size = body->mGeoms[0]->mSize;
        bindings.push_back(b);
        log.push_back("bind");
        actors = buildWorks;
        enabled = buildWorks && active;
        return buildWorks;
    }
    // Only the actors go here; the enabled state keeps its value until the next Build or
    // DisablePhysics sets it.
    void ReleaseActors() override {
        log.push_back("release");
        actors = false;
    }
    bool HasActors() const override { return actors; }
    void SetSimulationMode(int m) override { mode = m; }
    int GetSimulationMode() const override { return mode; }
    // The call is logged even when it is refused. It returns true only for a real switch from off
    // to on, which needs actors.
    bool EnablePhysics() override {
        log.push_back("enable");
        if (!actors || enabled) return false;
        enabled = true;
        return true;
    }
    bool DisablePhysics() override {
        log.push_back("disable");
        // Returns whether simulation was on before. After a rebinding with active false it was
        // already off, so the result is false then.
        const bool was = enabled;
        enabled = false;
        return was;
    }
    bool IsPhysicsEnabled() const override { return enabled; }
    void SetContactReporting(bool on, ContactCallback cb, float threshold) override {
        reporting = on;
        // The callback is kept so that a test can call it itself, in place of a contact found by
        // the simulation.
        callback = std::move(cb);
        reportThreshold = threshold;
    }
    void AddForce(const VisVector_cl& f, int) override { pushes.push_back(f); }
    void AddForceAtPos(int index, const VisVector_cl& point, const VisVector_cl& force, int) override {
        forces.push_back({index, point, force});
    }
    void ApplyBuoyancy(float level, float factor) override { buoyancy.push_back({level, factor}); }
    bool IsAsleep() const override { return asleep; }
    int GetFetchCount() const override { return steps; }

    struct Force {
        int index;
        VisVector_cl point, force;
    };
    std::vector<Binding> bindings;
    std::vector<std::string> log;
    std::vector<Force> forces;
    std::vector<VisVector_cl> pushes;
    std::vector<std::pair<float, float>> buoyancy;
    ContactCallback callback;
    // A new fake has no actors, is not simulated and sleeps. Tests that need an awake body must
    // clear asleep themselves.
    bool buildWorks = true, actors = false, enabled = false, asleep = true, reporting = false;
    float reportThreshold = 0.0f;
    int mode = PHYS_MODE_DYNAMIC;
    int steps = 0;
};
VIS_IMPLEMENT_CREATABLE(FakePhysXEntity, SwPhysXEntity, &Vision::GetEngineModule(), nullptr);

// A mission that keeps the contact and wake-up reports.
class ReportMission : public EMission {
public:
    // Keeps the pointers as they come; b is null when the other side of the contact is no object.
    void OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& point,
                         const VisVector_cl& normal, float force) override {
        contacts.push_back({a, b, point, normal, force});
    }
    void OnPhysicsUpdate(EGenericObject* object) override { woken.push_back(object); }
    struct Contact {
        EGenericObject *a, *b;
        VisVector_cl point, normal;
        float force;
    };
    std::vector<Contact> contacts;
    std::vector<EGenericObject*> woken;
};

// Each test works on one prototype, a crate with a single simulated body, and on objects whose
// entity is the recording fake. Make() builds such an object, FakeOf() gives access to the record,
// and Simulate() puts the object into the simulated state without going through a binding.
class ObjectPhysicsTest : public ::testing::Test {
protected:
    ScopedEntityTypes entityTypes;
    void SetUp() override {
        auto& types = Vision::GetTypeManager();
        // The type manager lives longer than one test, so a type is registered only if an earlier
        // test has not done so.
        if (!types.FindType("BaseGameEntity_cl"))
            types.RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        entityTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        if (!types.FindType("FakePhysXEntity")) types.RegisterType(&FakePhysXEntity::classFakePhysXEntity);
        // The models are written into the temporary mod first, because the prototype and the fake
        // entities name them by their mod: paths.
        mod.WriteBytes("Models/Objects/Misc/empty.MODEL", VisStockMedia::MakeEmptyModel());
        mod.WriteBytes("Models/Objects/Misc/box.MODEL", VisStockMedia::MakeBoxModel());
        EScene::SetEditorRunning(false);
        proto = std::make_unique<EPrototype>(EPrototype::kObject, u"", u"crate", u"mod:Prototypes/crate.q4p",
                                             EPrototype::New{});
        proto->mModelName = u"mod:Models/Objects/Misc/box.MODEL";
        // One simulated body.
        EPhysicsObjectDesc& physics = proto->GetPhysics();
        // A static description would make the binding switch physics off for the object, and most
        // tests here need it on.
        physics.mStatic = false;
        physics.AddBody()->AddGeom(std::make_unique<EPhysicsGeomDesc>());
    }
    void TearDown() override {
        // The test's own objects go first, then the scene with the actors it owns, all while the
        // prototype they point to still exists. The models are purged last, when those objects no
        // longer use them.
        objects.clear();
        scene.Destroy();
        // The switch is global and the binding test changes it, so it is put back for the tests
        // that follow.
        q4_mp_noragdolls.SetBool(true);
        Vision::Models.PurgeUnusedResources();
    }
    // An object whose entity is a recording physics entity with the box model.
    // Added to the scene, the scene owns it; otherwise the test does.
    EGenericObject* Make(uint32_t type = kActorObject, bool addToScene = true) {
        std::unique_ptr<EGenericObject> made;
        if (type == kActorPerson) {
            made = std::make_unique<EPerson>();
            // The person is built without a prototype and gets the crate here; the other kinds
            // take it in their constructor.
            made->mPrototype = proto.get();
        } else {
            made = std::make_unique<EGenericObject>(type, proto.get(), false);
        }
        EGenericObject* o = made.get();
        o->mPosition = VisVector_cl(0, 0, 0, 1);
        // The fake must be in place before AddActor, since entering the scene loads an ordinary
        // entity for an object that has none.
        o->mEntity = Fake(o);
        if (addToScene)
            (*scene).AddActor(made.release(), false);
        else
            objects.push_back(std::move(made));
        // The raw pointer stays good after the move into the scene or the list; the caller must
        // not delete it.
        return o;
    }
    FakePhysXEntity* Fake(EGenericObject* owner) {
        auto* e = static_cast<FakePhysXEntity*>(Vision::Game.CreateEntity(
            "FakePhysXEntity", VisVector_cl(0, 0, 0), "mod:Models/Objects/Misc/box.MODEL", nullptr));
        e->SetUserData(owner);
        return e;
    }
    // The cast is unchecked, so this is only for objects whose entity came from Fake(), not for
    // one whose entity the scene loaded.
    static FakePhysXEntity* FakeOf(EGenericObject* o) { return static_cast<FakePhysXEntity*>(o->mEntity); }
    // The object is simulated by a bound, enabled entity.
    static void Simulate(EGenericObject* o) {
        // The states are set directly, so neither the log nor the bindings get an entry and a test
        // can compare them with exactly what the tested call adds.
        FakePhysXEntity* f = FakeOf(o);
        f->actors = f->enabled = true;
        o->mPhysicsActive = true;
        o->mPhysicsStatic = false;
    }

    prototest::TempMod mod;
    scenetest::ScopedScene scene;
    std::unique_ptr<EPrototype> proto;
    std::vector<std::unique_ptr<EGenericObject>> objects;
};

TEST_F(ObjectPhysicsTest, EnteringTheSceneLoadsAMissingModelAndHidesHiddenObjects) {
    auto* o = new EGenericObject(kActorObject, proto.get(), false);
    o->mObjectFlags = EGenericObject::kFlagHidden;
    // Leftovers from before the entry: the accumulated height and the countdown must both be back
    // at 0 once the scene has taken the object.
    o->mPhysicsHeightAccum = 12.0f;
    o->mBarCountdown = 3;
    (*scene).AddActor(o, false);
    ASSERT_NE(o->mEntity, nullptr);
    EXPECT_EQ(std::string(o->mEntity->GetModelFileName()), "mod:Models/Objects/Misc/box.MODEL");
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0u);
    EXPECT_FLOAT_EQ(o->mPhysicsHeightAccum, 0.0f);
    EXPECT_EQ(o->mBarCountdown, 0);

    // An object that has its entity keeps it.
    EGenericObject* own = Make();
    EXPECT_EQ(std::string(own->mEntity->GetTypeId()->m_lpszClassName), "FakePhysXEntity");
}

// A person is bound as a ragdoll unless the game is a multiplayer session, 3 here, and the switch
// forbids it. Then it gets a single plain body of mass 500 with its own size instead of the
// description's 10. In session 0 the same switch has no effect.
TEST_F(ObjectPhysicsTest, BindingModeAndFlagsFollowTheKindOfObject) {
    struct Case {
        uint32_t type;
        int session;
        bool noRagdolls;
        bool ragdoll;
        float mass;
    };
    const Case cases[] = {
        {kActorObject, 0, true, false, 10.0f},
        {kActorPerson, 0, true, true, 10.0f},
        {kActorPerson, 3, false, true, 10.0f},
        {kActorPerson, 3, true, false, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " session " + std::to_string(c.session));
        // The session type belongs to the Game object, so each case makes its own before the
        // object is bound.
        Game game;
        game.SetSessionType(c.session);
        q4_mp_noragdolls.SetBool(c.noRagdolls);
        EGenericObject* o = Make(c.type, false);
        o->mPhysicsActive = true;
        o->mPhysicsFrozenAtStart = false;
        o->InitPhysXEntity(o->mEntity);
        FakePhysXEntity* f = FakeOf(o);
        // This ASSERT guards the index below: without a binding there would be no first element to
        // read.
        ASSERT_EQ(f->bindings.size(), 1u);
        const auto& b = f->bindings[0];
        EXPECT_EQ(b.ragdoll, c.ragdoll);
        EXPECT_TRUE(b.active);
        EXPECT_FALSE(b.frozen);
        EXPECT_EQ(b.bodies, 1);
        EXPECT_FLOAT_EQ(b.mass, c.mass);
        EXPECT_FALSE(b.isStatic);
        if (c.mass == 500.0f) {
            EXPECT_FLOAT_EQ(b.size.x, 14.0f);
            EXPECT_FLOAT_EQ(b.size.z, 55.0f);
        }
    }
}

// What moves about is no part of the ground: the ground's heights are cast through the
// bodies of vehicles and persons, and stop at everything else.
TEST_F(ObjectPhysicsTest, TheBodiesOfVehiclesAndPersonsAreMoversTheRestGround) {
    const std::pair<uint32_t, bool> cases[] = {
        {kActorObject, false}, {kActorHouse, false}, {kActorVehicle, true}, {kActorPerson, true}};
    for (const auto& [type, mover] : cases) {
        EGenericObject* o = Make(type, false);
        o->InitPhysXEntity(o->mEntity);
        EXPECT_EQ(FakeOf(o)->IsMover(), mover) << type;
    }
}

// The derived body is stored in the prototype and not in the object, so all objects of that
// prototype share it and only the first binding has to derive it.
TEST_F(ObjectPhysicsTest, APrototypeWithoutBodiesGetsOneFromTheModelBoxOnce) {
    proto->GetPhysics().Reset();
    ASSERT_EQ(proto->GetPhysics().GetBodyCount(), 0);
    EGenericObject* o = Make(kActorObject, false);
    o->InitPhysXEntity(o->mEntity);
    EXPECT_EQ(proto->GetPhysics().GetBodyCount(), 1);
    EPhysicsBodyDesc* body = proto->GetPhysics().GetBody(0);
    // The name serves as a mark. Deriving the body a second time would replace or add one, and the
    // mark or the count would show it.
    body->mName = "kept";
    EGenericObject* second = Make(kActorObject, false);
    second->InitPhysXEntity(second->mEntity);
    EXPECT_EQ(proto->GetPhysics().GetBodyCount(), 1);
    EXPECT_EQ(proto->GetPhysics().GetBody(0)->mName, BLString("kept")) << "not derived again";
    EXPECT_EQ(FakeOf(second)->bindings.size(), 1u);
}

TEST_F(ObjectPhysicsTest, BindingNeedsAnEntityAPrototypeAndTheGridByte) {
    EGenericObject* o = Make(kActorObject, false);
    // With the grid byte cleared the valid entity is refused, and the null entity is refused as
    // well; neither call reaches Build.
    o->mInSceneGrid = false;
    o->InitPhysXEntity(o->mEntity);
    o->InitPhysXEntity(nullptr);
    EXPECT_TRUE(FakeOf(o)->bindings.empty());

    // A static description switches the object off for good.
    proto->GetPhysics().mStatic = true;
    // The grid byte is set again, so that the static description is the only thing left that can
    // keep the object from being simulated.
    o->mInSceneGrid = true;
    o->mPhysicsActive = true;
    o->InitPhysXEntity(o->mEntity);
    EXPECT_TRUE(o->mPhysicsStatic);
    EXPECT_FALSE(o->mPhysicsActive);
}

TEST_F(ObjectPhysicsTest, AFailedSkeletonBindingOfAPersonIsReported) {
    EGenericObject* o = Make(kActorPerson, false);
    o->SetName(u"Hans");
    // Build now returns false, which is the only sign of failure the object gets from its entity.
    FakeOf(o)->buildWorks = false;
    o->InitPhysXEntity(o->mEntity);
    // The umlaut is the single byte fc in the console text. The escape ends before the r because r
    // is no hexadecimal digit.
    EXPECT_EQ(
        scenetest::LastConsoleLine(),
        "PhysXEntity: Fehler bei Zuordnung Physik-Bodies <-> Skeleton f\xfcr Objekt Hans (Prototyp crate).");
}

TEST_F(ObjectPhysicsTest, EnablingAStaticObjectStillEnablesItsChildren) {
    EGenericObject* o = Make();
    o->mPhysicsStatic = true;
    EGenericObject* owner = o;
    FakePhysXEntity* child = Fake(owner);
    // Without actors the fake refuses to be enabled, and the child would stay off for a reason
    // that has nothing to do with its parent.
    child->actors = true;
    o->mChildModels[3].mEntity = child;
    o->EnablePhysics();
    EXPECT_TRUE(FakeOf(o)->log.empty()) << "the object's own entity is left alone";
    EXPECT_FALSE(o->mPhysicsActive);
    EXPECT_TRUE(child->enabled);
    o->DisablePhysics();
    EXPECT_FALSE(child->enabled);
    // The test created the child entity, so it also removes it. The object has to let go of it
    // first, or it would keep a pointer to a removed entity.
    o->mChildModels.clear();
    child->SetUserData(nullptr);
    Vision::Game.RemoveEntity(child);
}

TEST_F(ObjectPhysicsTest, EnablingBindsAnEntityWithoutActorsFirstAndTellsClients) {
    // Both sessions must behave alike toward the entity; only the multiplayer one also queues an
    // event for the clients.
    for (int session : {0, 3}) {
        Game game;
        game.SetSessionType(session);
        EGenericObject* o = Make();
        o->InitPhysXEntity(o->mEntity); // bound unsimulated
        FakePhysXEntity* f = FakeOf(o);
        ASSERT_FALSE(o->mPhysicsStatic);
        f->log.clear();
        f->bindings.clear();
        // The object was bound before, but its entity has lost the actors, so enabling has to bind
        // anew before it can switch on.
        f->actors = false; // the actors went
        // Emptied here so that only events of the next call are counted.
        game.ClearClientQueue();
        o->mPhysicsSettled = false;
        o->EnablePhysics();
        // The binding is already made active, so the fake's EnablePhysics finds simulation on and
        // returns false. The object must count as simulated all the same.
        EXPECT_EQ(f->log, (std::vector<std::string>{"release", "bind", "enable"}));
        ASSERT_EQ(f->bindings.size(), 1u);
        EXPECT_TRUE(f->bindings[0].active);
        EXPECT_TRUE(o->mPhysicsActive);
        EXPECT_TRUE(o->mPhysicsSettled);
        ASSERT_EQ(game.GetClientQueue().size(), session == 3 ? 1u : 0u);
        if (session == 3) {
            EXPECT_EQ(game.GetClientQueue()[0]->GetType(), MPEnablePhysicsEvent::kType);
        }

        // Enabled already: nothing changes.
        f->log.clear();
        o->EnablePhysics();
        EXPECT_TRUE(f->log.empty());

        f->log.clear();
        game.ClearClientQueue();
        o->DisablePhysics();
        // Switching off replaces the simulated actors by unsimulated ones and only then calls
        // disable. Since the new binding is inactive, the fake is already off at that point.
        EXPECT_EQ(f->log, (std::vector<std::string>{"release", "bind", "disable"}));
        EXPECT_FALSE(f->bindings.back().active) << "bound again unsimulated";
        EXPECT_FALSE(o->mPhysicsActive);
        ASSERT_EQ(game.GetClientQueue().size(), session == 3 ? 1u : 0u);
        if (session == 3) {
            EXPECT_EQ(game.GetClientQueue()[0]->GetType(), MPDisablePhysicsEvent::kType);
        }
    }
}

// By default the actors are released and bound again without simulation. With mKeepActors the same
// actors stay and are merely disabled, so the log has one entry. Either way the entity has actors
// afterwards.
TEST_F(ObjectPhysicsTest, SwitchingOffBindsAnewUnlessTheDescriptionKeepsItsBodies) {
    struct Case {
        bool keep;
        std::vector<std::string> log;
        bool actorsAfter;
    };
    for (const Case& c : {Case{false, {"release", "bind", "disable"}, true}, Case{true, {"disable"}, true}}) {
        proto->GetPhysics().mKeepActors = c.keep;
        EGenericObject* o = Make();
        Simulate(o);
        FakePhysXEntity* f = FakeOf(o);
        o->DisablePhysics();
        EXPECT_EQ(f->log, c.log) << "keep " << c.keep;
        EXPECT_EQ(f->actors, c.actorsAfter) << "keep " << c.keep;
        EXPECT_FALSE(o->mPhysicsActive) << "keep " << c.keep;
        EXPECT_FALSE(f->enabled) << "keep " << c.keep;
    }
    proto->GetPhysics().mKeepActors = false;
    // The copy is made while the mark is off, so a set mark afterwards can only come from
    // CopyFrom.
    EPhysicsObjectDesc copy;
    proto->GetPhysics().mKeepActors = true;
    copy.CopyFrom(proto->GetPhysics());
    EXPECT_TRUE(copy.mKeepActors) << "a copied description keeps the mark";
    copy.Reset();
    EXPECT_FALSE(copy.mKeepActors);
}

TEST_F(ObjectPhysicsTest, NoPhysicsIsSwitchedOnInMultiplayerGamesWhileForbidden) {
    Game game;
    game.SetSessionType(3);
    q4_mp_nophysics.SetBool(true);
    EGenericObject* o = Make();
    // Cleared so that the refusal comes from the switch; a static object would not be enabled in
    // any game.
    o->mPhysicsStatic = false;
    game.ClearClientQueue();
    o->EnablePhysics();
    // Switched back before the checks, because the variable is global and would keep physics off
    // in later tests.
    q4_mp_nophysics.SetBool(false);
    EXPECT_TRUE(FakeOf(o)->log.empty());
    EXPECT_FALSE(o->mPhysicsActive);
    EXPECT_TRUE(game.GetClientQueue().empty());
}

// Both kinds are placed 150 below the surface. The person ends 50 above it, a lift of 200, while
// the plain object keeps the pose its simulation gave it.
TEST_F(ObjectPhysicsTest, ARagdollBelowTheGroundIsLiftedAboveIt) {
    for (uint32_t type : {kActorPerson, kActorObject}) {
        EGenericObject* o = Make(type);
        Simulate(o);
        // Unsettled and awake means the object takes its pose from the entity in this update; a
        // settled one would push its own pose instead.
        o->mPhysicsSettled = false;
        FakeOf(o)->asleep = false;
        const float ground = (*scene).GetGrid().GetSurfaceHeight(100, 200);
        // The qualified call goes to the base class directly and past any override in the physics
        // class, so the entity just stands there as if the simulation had moved it.
        FakeOf(o)->BaseGameEntity_cl::SetPosition(VisVector_cl(100, 200, ground - 150));
        o->UpdateFromPhysics();
        const float expected = type == kActorPerson ? ground + 50 : ground - 150;
        EXPECT_FLOAT_EQ(o->mPosition.z, expected) << type;
        EXPECT_FLOAT_EQ(o->mPosition.x, 100.0f);
        // The lift has to reach the entity too, or the next update would read the old height back.
        EXPECT_FLOAT_EQ(o->mEntity->GetPosition().z, expected);
        EXPECT_FALSE(o->mPhysicsSettled) << "the bodies are awake";
    }
}

TEST_F(ObjectPhysicsTest, TheSimulatedPoseIsTakenUntilTheBodiesSleepAndWakingIsReported) {
    Game game;
    // Making the mission is enough for it to get the reports; the test hands it neither to the
    // game nor to the object.
    ReportMission mission;
    EGenericObject* o = Make();
    Simulate(o);
    FakePhysXEntity* f = FakeOf(o);
    // Unsettled with sleeping bodies: this update still reads the last pose, x = 30, and only then
    // marks the object as settled. Falling asleep is not reported to the mission.
    o->mPhysicsSettled = false;
    f->asleep = true;
    f->BaseGameEntity_cl::SetPosition(VisVector_cl(30, 40, 5));
    f->BaseGameEntity_cl::SetRotationMatrix(VisMath_cl::EulerToMatrix(90, 0, 0));
    o->UpdateFromPhysics();
    EXPECT_FLOAT_EQ(o->mPosition.x, 30.0f);
    EXPECT_NEAR(o->mRotation[3], 1.0f, 1e-5f) << "facing along y";
    EXPECT_TRUE(o->mPhysicsSettled);
    EXPECT_TRUE(mission.woken.empty());

    // Settled, the object drives the entity until the bodies wake.
    f->BaseGameEntity_cl::SetPosition(VisVector_cl(80, 40, 5));
    // The entity was put at x = 80, but a settled object does not read it and keeps 30.
    o->UpdateFromPhysics();
    EXPECT_FLOAT_EQ(o->mPosition.x, 30.0f);
    // Waking ends the settled state and is reported once, with the object itself.
    f->asleep = false;
    o->UpdateFromPhysics();
    EXPECT_EQ(mission.woken, std::vector<EGenericObject*>{o});
    EXPECT_FALSE(o->mPhysicsSettled);

    // Kinematic entities are moved by code, not read back.
    o->SetKinematic(true);
    EXPECT_EQ(f->mode, PHYS_MODE_KINEMATIC);
    EXPECT_TRUE(o->mPhysicsSettled);
    // SetKinematic(true) settled the object. Clearing that by hand leaves the kinematic mode as
    // the only reason for the pose not to be read.
    o->mPhysicsSettled = false;
    o->UpdateFromPhysics();
    EXPECT_FLOAT_EQ(o->mPosition.x, 30.0f);
    o->SetKinematic(false);
    EXPECT_EQ(f->mode, PHYS_MODE_DYNAMIC);
}

TEST_F(ObjectPhysicsTest, FloatingObjectsGetBuoyancyAndDriftTowardTheirTarget) {
    EGenericObject* o = Make();
    Simulate(o);
    FakePhysXEntity* f = FakeOf(o);
    o->mInWater = true;
    // The target's height of 500 must not show in the push, which is level: from the origin it is
    // (100, 0, 0).
    o->mDriftTarget = VisVector_cl(100, 0, 500);
    o->UpdateFromPhysics();
    ASSERT_EQ(f->buoyancy.size(), 1u);
    const float ground = (*scene).GetGrid().GetSurfaceHeight(0, 0);
    // The level grows by 0.025 for each unit the surface lies above the object, starting from 0.5.
    // An object 20 below the surface would get 20 * 0.025 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(f->buoyancy[0].first, (ground - 0.0f) * 0.025f + 0.5f);
    EXPECT_FLOAT_EQ(f->buoyancy[0].second, -0.025f);
    ASSERT_EQ(f->pushes.size(), 1u);
    EXPECT_FLOAT_EQ(f->pushes[0].x, 100.0f);
    EXPECT_FLOAT_EQ(f->pushes[0].z, 0.0f);
    // Without a target nothing pushes.
    o->mDriftTarget = VisVector_cl(0, 0, 0);
    // The zero vector stands for no target, so the count stays at the one push from before.
    o->UpdateFromPhysics();
    EXPECT_EQ(f->pushes.size(), 1u);
}

TEST_F(ObjectPhysicsTest, AForceOnABodyOutOfRangeIsReportedAndNotApplied) {
    Game game;
    game.SetSessionType(3);
    EGenericObject* o = Make();
    // The binding comes first because the body number is checked against the bodies of the
    // description, of which there is one; 0 is valid and 3 is not.
    o->InitPhysXEntity(o->mEntity); // the prototype's one body
    Simulate(o);
    FakePhysXEntity* f = FakeOf(o);
    game.ClearClientQueue();
    // ApplyForce takes the force before the point, whereas the entity's AddForceAtPos takes the
    // point first. The checks on force.z and point.y would catch a mix-up.
    o->ApplyForce(3, VisVector_cl(0, 0, 100), VisVector_cl(1, 2, 3));
    EXPECT_EQ(scenetest::LastConsoleLine(), "?EGenericObject::ApplyForce: Parameter bodyNum out of range.");
    EXPECT_TRUE(f->forces.empty());
    ASSERT_EQ(game.GetClientQueue().size(), 1u) << "the host still sends it";
    EXPECT_EQ(game.GetClientQueue()[0]->GetType(), MPApplyBodyForceEvent::kType);

    o->ApplyForce(0, VisVector_cl(0, 0, 100), VisVector_cl(1, 2, 3));
    ASSERT_EQ(f->forces.size(), 1u);
    EXPECT_EQ(f->forces[0].index, 0);
    EXPECT_FLOAT_EQ(f->forces[0].force.z, 100.0f);
    EXPECT_FLOAT_EQ(f->forces[0].point.y, 2.0f);

    // Unsimulated objects take no force at all.
    o->mPhysicsActive = false;
    o->ApplyForce(0, VisVector_cl(0, 0, 100), VisVector_cl(1, 2, 3));
    EXPECT_EQ(f->forces.size(), 1u);
}

TEST_F(ObjectPhysicsTest, ContactReportsMarkTheObjectsAndReachTheMission) {
    Game game;
    ReportMission mission;
    EGenericObject* a = Make();
    EGenericObject* b = Make();
    a->SetContactReporting(true);
    FakePhysXEntity* fa = FakeOf(a);
    ASSERT_TRUE(fa->reporting);
    EXPECT_FLOAT_EQ(fa->reportThreshold, -1.0f);
    // The test calls the callback itself below, and calling an empty one would throw.
    ASSERT_TRUE(fa->callback);

    EPhysicsContact contact{};
    // The two owner slots name the entities that touched. The report has to turn them back into
    // the objects a and b, in this order.
    contact.mOwners0[0] = static_cast<SwPhysXEntity*>(fa);
    contact.mOwners1[0] = static_cast<SwPhysXEntity*>(FakeOf(b));
    contact.mPoint[0] = 10, contact.mPoint[1] = 20, contact.mPoint[2] = 30;
    contact.mNormal[2] = 50;
    contact.mForce = 7.5f;
    fa->callback(&contact);
    // Only an object that asked for reports is marked, though the mission hears of both sides.
    EXPECT_TRUE(a->mTouched);
    EXPECT_FALSE(b->mTouched) << "b does not report contacts";
    ASSERT_EQ(mission.contacts.size(), 1u);
    EXPECT_EQ(mission.contacts[0].a, a);
    EXPECT_EQ(mission.contacts[0].b, b);
    EXPECT_FLOAT_EQ(mission.contacts[0].point.y, 20.0f);
    EXPECT_FLOAT_EQ(mission.contacts[0].normal.z, 50.0f);
    EXPECT_FLOAT_EQ(mission.contacts[0].force, 7.5f);

    // The ground is no object.
    contact.mOwners1[0] = nullptr;
    // A null owner still makes a report: the mission gets a second contact with b null, so a
    // receiver has to check b before using it.
    fa->callback(&contact);
    ASSERT_EQ(mission.contacts.size(), 2u);
    EXPECT_EQ(mission.contacts[1].b, nullptr);

    a->SetContactReporting(false);
    EXPECT_FALSE(fa->reporting);
    EXPECT_FALSE(a->mContactReporting);
}

// The bomb stands at the origin and reaches 800. Near, at 200, is simulated and gets pushed;
// resting is as close but not simulated; far, at 3000, is simulated but out of reach. The person
// at -100 is the exception, since the blast switches its physics on.
TEST_F(ObjectPhysicsTest, ABlastThrowsPersonsAndPushesSimulatedObjectsAround) {
    EGenericObject* bomb = Make();
    Simulate(bomb);
    EGenericObject* near = Make();
    near->SetPosition(200, 0, 0);
    Simulate(near);
    EGenericObject* resting = Make();
    resting->SetPosition(0, 200, 0);
    EGenericObject* far = Make();
    far->SetPosition(3000, 0, 0);
    Simulate(far);
    auto* person = static_cast<EPerson*>(Make(kActorPerson));
    person->SetPosition(-100, 0, 0);
    person->PushActionWait(0, 5.0f);
    ASSERT_TRUE(person->HasActions());
    // The binding gives the person actors without simulating it, so being simulated afterwards is
    // the work of the blast.
    person->InitPhysXEntity(person->mEntity); // bound, not simulated
    ASSERT_FALSE(person->mPhysicsActive);
    bomb->SetPosition(0, 0, 0);
    // Entered into the grid only after all of them have taken their places.
    for (EGenericObject* o : {bomb, near, resting, far, static_cast<EGenericObject*>(person)})
        (*scene).GetGrid().AddActor(o);

    bomb->PushSurroundings(100000.0f, 800.0f);
    EXPECT_TRUE(FakeOf(bomb)->pushes.empty()) << "the blast's own object";
    ASSERT_EQ(FakeOf(near)->pushes.size(), 1u);
    EXPECT_GT(FakeOf(near)->pushes[0].x, 1000.0f) << "away from the blast";
    EXPECT_TRUE(FakeOf(resting)->pushes.empty()) << "unsimulated objects stay";
    EXPECT_TRUE(FakeOf(far)->pushes.empty());
    EXPECT_FALSE(person->HasActions()) << "a person thrown drops what it does";
    EXPECT_TRUE(person->mPhysicsActive);
    ASSERT_EQ(FakeOf(person)->pushes.size(), 1u);
    // The person stands on the other side of the bomb, so its push points along negative x, the
    // opposite of near's.
    EXPECT_LT(FakeOf(person)->pushes[0].x, 0.0f);
    EXPECT_NEAR(FakeOf(person)->pushes[0].GetLength(), 2000.0f, 1.0f) << "persons take at most 2000";
}

TEST_F(ObjectPhysicsTest, AFieldForceBelowTheThresholdIsIgnoredAndAHostSendsTheRest) {
    Game game;
    game.SetSessionType(3);
    EGenericObject* o = Make();
    Simulate(o);
    game.ClearClientQueue();
    // A force of 999 is ignored and 1500 is applied, so the limit lies between them. The ignored
    // one must not reach the clients either, or they would move an object the host leaves alone.
    EForceField field(VisVector_cl(0, 0, 0), 100.0f, 999.0f);
    o->ApplyForceFieldForce(&field);
    EXPECT_TRUE(FakeOf(o)->pushes.empty());
    EXPECT_TRUE(game.GetClientQueue().empty());
    field.mForce = 1500.0f;
    o->ApplyForceFieldForce(&field);
    ASSERT_EQ(FakeOf(o)->pushes.size(), 1u);
    // Object and field share the origin, so there is no sideways direction and the whole force
    // acts upward.
    EXPECT_FLOAT_EQ(FakeOf(o)->pushes[0].z, 1500.0f);
    ASSERT_EQ(game.GetClientQueue().size(), 1u);
    EXPECT_EQ(game.GetClientQueue()[0]->GetType(), MPApplyForceEvent::kType);
}

TEST_F(ObjectPhysicsTest, TheFlatShadowTakesTheBoxSizeAndHidesAtTheOrigin) {
    q4_fakeshadow.SetBool(true);
    // Neither a scene nor an entity is needed: the shadow is made from the object's own box,
    // position and flags.
    EGenericObject o(kActorObject, proto.get(), false);
    o.mBoxMin = VisVector_cl(-50, -20, 0);
    o.mBoxMax = VisVector_cl(50, 20, 30);
    o.mPosition = VisVector_cl(0, 0, 0);
    auto corner = [&o] {
        // Reads the first three floats of the vertex data, the position of the first vertex. The
        // mesh must exist, so the lambda is called only after ApplyFakeShadow.
        const auto* v = reinterpret_cast<const float*>(o.mFakeShadowMesh->GetVertexData());
        return VisVector_cl(v[0], v[1], v[2]);
    };
    o.ApplyFakeShadow(2.0f);
    ASSERT_NE(o.mFakeShadow[0], nullptr);
    ASSERT_NE(o.mFakeShadow[1], nullptr);
    // The box is 100 by 40, and the larger side decides for both axes: 0.7 * 100 = 70. Intensity 2
    // counts as 1.
    EXPECT_FLOAT_EQ(corner().x, -70.0f) << "0.7 of the larger side, intensity limited to 1";
    EXPECT_FLOAT_EQ(corner().y, -70.0f);
    EXPECT_FLOAT_EQ(corner().z, 0.3f);
    EXPECT_EQ(o.mFakeShadow[0]->GetOrder(), 8u);
    EXPECT_EQ(o.mFakeShadow[0]->GetSubOrder(), -1999);
    EXPECT_EQ(o.mFakeShadow[1]->GetOrder(), 0x8000u);
    EXPECT_EQ(o.mFakeShadow[1]->GetSubOrder(), 119999);
    // A position of exactly zero is taken as not placed yet, so the shadow exists but is not
    // drawn.
    EXPECT_EQ(o.mFakeShadow[0]->GetVisibleBitmask(), 0u) << "still at the origin";

    o.mPosition = VisVector_cl(300, 0, 10);
    o.ApplyFakeShadow(0.5f);
    // The same call made again resizes the existing mesh: 0.7 * 100 * 0.5 = 35.
    EXPECT_FLOAT_EQ(corner().x, -35.0f);
    EXPECT_NE(o.mFakeShadow[1]->GetVisibleBitmask(), 0u);
    // The shadow stands 0.2 above the object's height of 10, in addition to the 0.3 its mesh is
    // raised.
    EXPECT_FLOAT_EQ(o.mFakeShadow[1]->GetPosition().z, 10.2f);
    o.mObjectFlags = EGenericObject::kFlagHidden;
    o.ApplyFakeShadow(0.5f);
    // The hidden flag outweighs a valid position, and the mask goes back to 0 on the next call.
    EXPECT_EQ(o.mFakeShadow[1]->GetVisibleBitmask(), 0u);

    EGenericObject huge(kActorObject, proto.get(), false);
    huge.mBoxMax = VisVector_cl(2000, 10, 10);
    huge.ApplyFakeShadow(1.0f);
    EXPECT_EQ(huge.mFakeShadow[0], nullptr) << "no shadow wider than 1000 either way";
}

// The first case has all three conditions met, and each of the others takes away exactly one,
// which must be enough to leave the shadow out.
TEST_F(ObjectPhysicsTest, ObjectsCastTheirShadowOnEnteringTheSceneWhenAllSwitchesAgree) {
    struct Case {
        int detail;
        bool switchOn, prototypeFlag;
        bool shadow;
    };
    const Case cases[] = {
        {2, true, true, true}, {0, true, true, false}, {2, false, true, false}, {2, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.detail) + (c.switchOn ? " on" : " off") +
                     (c.prototypeFlag ? " flag" : ""));
        q4_detaillevel.SetInt(c.detail);
        q4_fakeshadow.SetBool(c.switchOn);
        proto->mFakeShadow = c.prototypeFlag;
        // Make adds the object to the scene, and that is when the shadow is decided, so the
        // switches and the prototype flag have to be set before this line.
        EGenericObject* o = Make();
        EXPECT_EQ(o->mFakeShadow[0] != nullptr, c.shadow);
    }
    // These are global variables, put back to values that allow shadows.
    q4_detaillevel.SetInt(2);
    q4_fakeshadow.SetBool(true);
}

} // namespace

// An awake person is still simulated at 500 steps and switched off at 501, so the limit has to be
// exceeded, not just reached. One that has settled and sleeps is switched off at once, even at 0
// steps.
TEST_F(ObjectPhysicsTest, AFallingPersonStillTwitchingAfterFiveHundredStepsLiesStill) {
    Game game;
    struct Case {
        int steps;
        bool settled;
        bool stillSimulated;
    } cases[] = {{500, false, true}, {501, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        EGenericObject* person = Make(kActorPerson);
        Simulate(person);
        FakePhysXEntity* f = FakeOf(person);
        // The fake and the object have to agree: an awake entity under a settled object would
        // count as a wake-up, which is another path.
        f->asleep = c.settled;
        f->steps = c.steps;
        person->mPhysicsSettled = c.settled;
        EXPECT_EQ(person->GetPhysicsStepCount(), c.steps);
        person->UpdateFromPhysics();
        EXPECT_EQ(person->mPhysicsActive, c.stillSimulated) << c.steps << " " << c.settled;
    }
    // Particle sources and objects without an entity have no steps to count.
    EGenericObject* bare = Make();
    Vision::Game.RemoveEntity(bare->mEntity);
    // The removed entity must not stay in the object, which would otherwise ask it for its steps;
    // without one the count is 0.
    bare->mEntity = nullptr;
    EXPECT_EQ(bare->GetPhysicsStepCount(), 0);
}
