/*
 * Exercises the life of entities in a game: creation by class name, variables set from text,
 * message and think calls, and removal. The test entities append a line to one shared event list
 * from their callbacks and destructors, so the tests compare the order of calls as well as
 * results. The fixture registers the classes before a test creates anything, because creation
 * looks them up by name. Separate tests cover the parameter text parser, replacement in the type
 * manager, and reference counting of components and of plain counted objects.
 */
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by all test classes here and appended to even from destructors, so it must outlive the
// entities. Tests clear it after creating entities to drop the "init" lines.
std::vector<std::string> g_events;

class ParticleLikeEntity : public VisBaseEntity_cl {
public:
    VIS_DECLARE_TYPE(ParticleLikeEntity)
    char m_szFile[16] = {};
    // These initial values differ from the defaults in DefineVariables (false against TRUE, 0
    // against 3), so a test can tell that the defaults were really applied.
    bool m_bActive = false;
    int m_iCount = 0;
    float m_fSpeed = 0.0f;
    VColorRef m_color;
    int m_iMode = 0;
    // Copies taken inside InitFunction. They show what was already set at that moment, which the
    // live members cannot show later.
    std::string m_fileAtInit;
    VisVector_cl m_posAtInit;
    // Counts the change notifications, so a refused value can be told from an accepted one.
    int m_iChanged = 0;

    void InitFunction() override {
        m_fileAtInit = m_szFile;
        m_posAtInit = GetPosition();
        g_events.push_back("init");
    }
    void DeInitFunction() override { g_events.push_back("deinit"); }
    void ThinkFunction() override { g_events.push_back("think"); }
    void PreThinkFunction() override { g_events.push_back("prethink"); }
    void MessageFunction(int id, intptr_t p1, intptr_t p2) override {
        g_events.push_back("msg " + std::to_string(id) + " " + std::to_string(p1) + " " + std::to_string(p2));
    }
    void OnVariableValueChanged(const VisVariable_cl*, const char*) override { ++m_iChanged; }
    ~ParticleLikeEntity() override { g_events.push_back("deleted"); }

    // Ties each member to the name and text default that the engine uses. The 16 must match the
    // size of m_szFile, because it limits what is copied there. For the enum the position in the
    // option list is the value: Off 0, Slow 1, Fast 2.
    static void DefineVariables(VType& t) {
        VIS_VARIABLE(t, ParticleLikeEntity, m_szFile, "EmitterFile", "effect file", VULPTYPE_VSTRING,
                     "default", "", 16);
        VIS_VARIABLE(t, ParticleLikeEntity, m_bActive, "Active", "", VULPTYPE_BOOL, "TRUE", "", 0);
        VIS_VARIABLE(t, ParticleLikeEntity, m_iCount, "Count", "", VULPTYPE_INT, "3", "", 0);
        VIS_VARIABLE(t, ParticleLikeEntity, m_fSpeed, "Speed", "", VULPTYPE_FLOAT, "1.5", "Slider(0,10)", 0);
        VIS_VARIABLE(t, ParticleLikeEntity, m_color, "Tint", "", VULPTYPE_COLOR4, "255,255,255,255", "", 0);
        VIS_VARIABLE(t, ParticleLikeEntity, m_iMode, "Mode", "", VULPTYPE_ENUM, "Off", "Off,Slow,Fast", 0);
    }
};
VIS_IMPLEMENT_CREATABLE(ParticleLikeEntity, VisBaseEntity_cl, &Vision::GetEngineModule(),
                        &ParticleLikeEntity::DefineVariables);

// A registered class that is no entity.
class NotAnEntity : public VTypedObject {
public:
    VIS_DECLARE_TYPE(NotAnEntity)
};
// It can be created by name like the others, so when CreateEntity refuses it, the reason is its
// base class and not a missing create function.
VIS_IMPLEMENT_CREATABLE(NotAnEntity, VTypedObject, &Vision::GetEngineModule(), nullptr);

// An entity that removes itself when it thinks.
class SelfRemovingEntity : public VisBaseEntity_cl {
public:
    VIS_DECLARE_TYPE(SelfRemovingEntity)
    void ThinkFunction() override {
        g_events.push_back("self-remove");
        // The object must survive its own Remove call, since the next line still reads its state.
        // Deletion has to wait until the think loop has finished.
        Remove();
        g_events.push_back(IsRemoved() ? "still here, removed" : "not removed");
    }
    ~SelfRemovingEntity() override { g_events.push_back("self-deleted"); }
};
VIS_IMPLEMENT_CREATABLE(SelfRemovingEntity, VisBaseEntity_cl, &Vision::GetEngineModule(), nullptr);

class EntityTest : public testing::Test {
protected:
    // The type manager is global, so these registrations repeat for every test. That adds no
    // duplicates, because a type registered under a known name replaces the earlier one.
    void SetUp() override {
        g_events.clear();
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        Vision::GetTypeManager().RegisterType(&ParticleLikeEntity::classParticleLikeEntity);
        Vision::GetTypeManager().RegisterType(&NotAnEntity::classNotAnEntity);
        Vision::GetTypeManager().RegisterType(&SelfRemovingEntity::classSelfRemovingEntity);
    }
    VisGame_cl game;
};

TEST_F(EntityTest, CreatesRegisteredClassByNameIgnoringCase) {
    // The class name is given in lower case on purpose. IsOfType accepts a type object or a name
    // and also matches base classes further up.
    VisBaseEntity_cl* e =
        game.CreateEntity("particlelikeentity", VisVector_cl(1, 2, 3), "Models/a.MODEL", nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTypeId(), &ParticleLikeEntity::classParticleLikeEntity);
    EXPECT_TRUE(e->IsOfType(&VisBaseEntity_cl::classVisBaseEntity_cl));
    EXPECT_TRUE(e->IsOfType("VisObject3D_cl"));
    EXPECT_FALSE(e->IsOfType(&NotAnEntity::classNotAnEntity));
    EXPECT_STREQ(e->GetModelFileName(), "Models/a.MODEL");
    auto* p = static_cast<ParticleLikeEntity*>(e);
    EXPECT_TRUE(p->m_posAtInit.IsEqual(VisVector_cl(1, 2, 3), 0)) << "position is set before InitFunction";
    EXPECT_EQ(game.GetEntityCount(), 1);
    EXPECT_EQ(g_events, std::vector<std::string>{"init"});
}

TEST_F(EntityTest, RefusesUnknownAndNonEntityClasses) {
    // An unknown name, a registered class of the wrong kind, an empty name and null must all give
    // null, without an entity being counted or an InitFunction called.
    const char* names[] = {"NoSuchClass", "NotAnEntity", "", nullptr};
    for (const char* n : names) {
        EXPECT_EQ(game.CreateEntity(n, VisVector_cl(0, 0, 0)), nullptr) << (n ? n : "(null)");
    }
    EXPECT_EQ(game.GetEntityCount(), 0);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(EntityTest, ParameterTextSetsVariablesBeforeInit) {
    // The quotes keep the blank inside the file name. The colour is given with slashes and three
    // parts, so alpha becomes 255, and "fast" matches the option Fast regardless of case, which is
    // value 2.
    auto* e = static_cast<ParticleLikeEntity*>(game.CreateEntity(
        "ParticleLikeEntity", VisVector_cl(0, 0, 0), nullptr,
        "EmitterFile=\"fx/fire big.xml\" Active=FALSE Count=7 Speed=2.25 Tint=10/20/30 Mode=fast"));
    ASSERT_NE(e, nullptr);
    // Read from the copy made in InitFunction, so it proves that the parameters were applied
    // before that call.
    EXPECT_EQ(e->m_fileAtInit, "fx/fire big.xml");
    EXPECT_FALSE(e->m_bActive);
    EXPECT_EQ(e->m_iCount, 7);
    EXPECT_FLOAT_EQ(e->m_fSpeed, 2.25f);
    EXPECT_EQ(e->m_color, VColorRef(10, 20, 30, 255));
    EXPECT_EQ(e->m_iMode, 2);
    EXPECT_STREQ(e->GetModelFileName(), "");
}

TEST_F(EntityTest, DefaultsApplyWithoutParameters) {
    auto* e =
        static_cast<ParticleLikeEntity*>(game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_fileAtInit, "default");
    EXPECT_TRUE(e->m_bActive);
    EXPECT_EQ(e->m_iCount, 3);
    EXPECT_FLOAT_EQ(e->m_fSpeed, 1.5f);
    // GetVariable turns the stored number 0 back into its option name, and it finds variables
    // regardless of case.
    EXPECT_EQ(e->GetVariable("Mode"), "Off");
    EXPECT_EQ(e->GetVariable("tint"), "255,255,255,255");
}

TEST_F(EntityTest, SetVariableParsesOrRefuses) {
    auto* e =
        static_cast<ParticleLikeEntity*>(game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0)));
    ASSERT_NE(e, nullptr);
    struct Case {
        const char* name;
        const char* value;
        bool ok;
        const char* after;
    };
    // The rows run in order on one entity, so a refused row expects the value left by the row
    // before. Mode takes an option's index as well as its name, and 7 is past the three options.
    // One colour part above 255 refuses the whole colour. A text too long for the buffer is
    // accepted but cut to 15 characters plus the terminating zero.
    const Case cases[] = {
        {"Count", "12", true, "12"},
        {"Count", "12x", false, "12"},
        {"Count", "", false, "12"},
        {"Speed", "0.5", true, "0.5"},
        {"Speed", "fast", false, "0.5"},
        {"Active", "false", true, "FALSE"},
        {"Active", "1", true, "TRUE"},
        {"Active", "maybe", false, "TRUE"},
        {"Mode", "1", true, "Slow"},
        {"Mode", "7", false, "Slow"},
        {"Tint", "1,2,3,4", true, "1,2,3,4"},
        {"Tint", "1,2,300", false, "1,2,3,4"},
        {"EmitterFile", "a-name-longer-than-fifteen.xml", true, "a-name-longer-t"}, // cut to the buffer
        {"NoSuchVariable", "1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "=" << c.value);
        const int changedBefore = e->m_iChanged;
        EXPECT_EQ(e->SetVariable(c.name, c.value), c.ok);
        // One notification for an accepted value and none for a refused one.
        EXPECT_EQ(e->m_iChanged, changedBefore + (c.ok ? 1 : 0));
        EXPECT_EQ(e->GetVariable(c.name), c.after);
    }
}

TEST(ParameterText, SplitsKeysAndValues) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* text;
        Pairs expect;
    };
    // Blanks, semicolons and commas separate pairs unless they stand inside quotes. A word without
    // an equals sign is dropped, a missing closing quote lets the value run to the end, and in "A=
    // B=2" the blank ends A's value at once, so it is empty.
    const Case cases[] = {
        {"EmitterFile=\"a b.xml\"", {{"EmitterFile", "a b.xml"}}},
        {"A=1 B=2;C=3,D=\"x;y\"", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "x;y"}}},
        {"  lonely A=1", {{"A", "1"}}},
        {"A=\"unterminated", {{"A", "unterminated"}}},
        {"A= B=2", {{"A", ""}, {"B", "2"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseParameterText(c.text), c.expect) << c.text;
    EXPECT_TRUE(ParseParameterText(nullptr).empty());
}

TEST_F(EntityTest, RemoveCallsDeInitAndDeletes) {
    VisBaseEntity_cl* a = game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0));
    VisBaseEntity_cl* b = game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0));
    VisBaseEntity_cl* c = game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0));
    g_events.clear();
    // Outside a think loop the removal takes effect at once: DeInitFunction first, then the
    // destructor, both before the call returns.
    game.RemoveEntity(a);
    EXPECT_EQ(g_events, (std::vector<std::string>{"deinit", "deleted"}));
    EXPECT_EQ(game.GetEntityCount(), 2);
    // The object is gone by now; the pointer serves as an address to look up.
    EXPECT_FALSE(game.IsEntityAlive(a));
    EXPECT_TRUE(game.IsEntityAlive(b));
    EXPECT_TRUE(game.IsEntityAlive(c));
    // An entity can also remove itself, with the same effect on the game's list.
    c->Remove();
    EXPECT_EQ(game.GetEntityCount(), 1);
    EXPECT_EQ(game.GetEntity(0), b);
}

TEST_F(EntityTest, SendMsgReachesMessageFunction) {
    VisBaseEntity_cl* e = game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0));
    g_events.clear();
    game.SendMsg(e, 10000, 1234, 68);
    EXPECT_EQ(g_events, std::vector<std::string>{"msg 10000 1234 68"});
}

TEST_F(EntityTest, EntityLoopsHonourSwitchesAndSelfRemoval) {
    VisBaseEntity_cl* a = game.CreateEntity("ParticleLikeEntity", VisVector_cl(0, 0, 0));
    VisBaseEntity_cl* s = game.CreateEntity("SelfRemovingEntity", VisVector_cl(0, 0, 0));
    ASSERT_NE(s, nullptr);
    // This leaves nothing to log in the pre-think loop, since the other entity does not override
    // PreThinkFunction.
    a->SetPreThinkFunctionStatus(false);
    g_events.clear();
    game.RunEntityPreThink();
    EXPECT_TRUE(g_events.empty()) << "pre-think switched off";
    // Entities think in the order of creation. The "self-deleted" line comes last, after Remove
    // has returned to the entity's own code, and from then on s must not be used.
    game.RunEntityThink();
    // The self-removing entity stays a valid object until the loop is over.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"think", "self-remove", "still here, removed", "self-deleted"}));
    EXPECT_EQ(game.GetEntityCount(), 1);
    // The think loop raises the counter by one; the pre-think loop before it did not count.
    EXPECT_EQ(a->GetUpdateCounter(), 1);
    a->SetThinkFunctionStatus(false);
    g_events.clear();
    game.RunEntityThink();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(a->GetUpdateCounter(), 2) << "the engine still counts the frame";
}

TEST_F(EntityTest, Object3DStateAndNotifications) {
    VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0));
    ASSERT_NE(e, nullptr);
    e->SetOrientation(VisVector_cl(90, 0, 0));
    // The first column is the direction the object faces. A turn of 90 degrees in the first angle
    // takes it from +x to +y.
    EXPECT_TRUE(e->GetRotationMatrix().GetColumn(0).IsEqual(VisVector_cl(0, 1, 0), 1e-6f));
    // Switches the object to being driven by its matrix, so the angles read below are worked out
    // from the matrix and not from the earlier SetOrientation.
    e->SetUseEulerAngles(false);
    e->SetRotationMatrix(VisMath_cl::EulerToMatrix(0, 0, 30));
    EXPECT_TRUE(e->GetOrientation().IsEqual(VisVector_cl(0, 0, 30), 1e-3f));
    EXPECT_EQ(e->GetVisibleBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(e->GetAmbientColor(), V_RGBA::WHITE);
    VisBoundingBox_cl box = VisBoundingBox_cl();
    VisPhysics_cl::GetEntityBoundingBox(e, box);
    EXPECT_FALSE(box.IsValid()) << "no model: the caller's empty box stays";
    e->SetLocalBoundingBox(VisBoundingBox_cl({-1, -2, -3}, {1, 2, 3}));
    // The box comes back exactly as it was set, although the object is rolled by 30 degrees: it is
    // in the object's own space.
    VisPhysics_cl::GetEntityBoundingBox(e, box);
    EXPECT_TRUE(box.m_vMax.IsEqual(VisVector_cl(1, 2, 3), 0));
}

TEST(TypeManager, LaterRegistrationReplacesSameName) {
    VModule m("TestModule", "tests");
    VType first("ReplacedThing", 8, nullptr, nullptr, &m);
    // Differs from the first name in case alone, which still counts as the same name.
    VType second("replacedthing", 8, nullptr, nullptr, &m);
    VTypeManager tm;
    tm.RegisterType(&first);
    tm.RegisterType(&second);
    EXPECT_EQ(tm.GetTypeCount(), 1);
    EXPECT_EQ(tm.FindType("REPLACEDTHING"), &second);
    EXPECT_EQ(tm.CreateInstance("ReplacedThing"), nullptr) << "abstract: no create function";
    // The replaced type does not come back once its successor is unregistered.
    tm.UnregisterType(&second);
    EXPECT_EQ(tm.FindType("ReplacedThing"), nullptr);
    EXPECT_STREQ(Vision::GetEngineModule().GetName(), "VisionEngineModule");
}

class CountingComponent : public IVObjectComponent {
public:
    VIS_DECLARE_TYPE(CountingComponent)
    explicit CountingComponent(int* deleted) : m_pDeleted(deleted) {}
    ~CountingComponent() override { ++*m_pDeleted; }
    // The engine asks this before attaching and passes a string for the reason of a refusal. The
    // object is used without a null check, so there has to be one.
    bool CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) override {
        if (!obj->IsOfType(&VisBaseEntity_cl::classVisBaseEntity_cl)) {
            error = "entities only";
            return false;
        }
        return true;
    }
    // Points to a counter in the test, which must still exist when the component is destroyed.
    int* m_pDeleted;
};
VIS_IMPLEMENT_TYPE(CountingComponent, IVObjectComponent, &Vision::GetEngineModule());

TEST_F(EntityTest, ComponentsAreCountedAndChecked) {
    int deleted = 0;
    VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0));
    auto* c = new CountingComponent(&deleted);
    EXPECT_TRUE(e->AddComponent(c));
    EXPECT_FALSE(e->AddComponent(c)) << "twice";
    EXPECT_EQ(c->GetOwner(), e);
    EXPECT_EQ(e->FindComponentOfType(&CountingComponent::classCountingComponent), c);
    VisTypedEngineObject_cl plain;
    auto* d = new CountingComponent(&deleted);
    // The test holds a reference of its own, so the refused attachment cannot decide over the
    // object's life, and the Release below is what deletes it.
    d->AddRef();
    EXPECT_FALSE(plain.AddComponent(d)) << "refused by CanAttachToObject";
    d->Release();
    EXPECT_EQ(deleted, 1);
    // The component dies here, while the local counter still exists. The game belongs to the
    // fixture and outlives the test body, so an entity left in it would release its component too
    // late.
    game.RemoveEntity(e);
    EXPECT_EQ(deleted, 2) << "the entity's reference was the last";
}

} // namespace

namespace {

// A counted object whose counter is its second base: the last release must destroy
// the whole object from its start (the sanitizer build sees a delete at the wrong
// address as a fault).
struct Payload {
    virtual ~Payload() = default;
    // Gives the first base a size of its own, so that the counter behind it starts at a different
    // address than the object.
    char bytes[40] = {};
};
struct Shared : Payload, VRefCounter {
    explicit Shared(int* destroyed) : mDestroyed(destroyed) {}
    ~Shared() override { ++*mDestroyed; }
    int* mDestroyed;
};

TEST(RefCounter, TheLastReleaseDestroysTheObjectThroughALaterBase) {
    int destroyed = 0;
    auto* shared = new Shared(&destroyed);
    // The conversion moves the pointer to the second base. Release is called through it and must
    // still reach the destructor of Shared.
    VRefCounter* counter = shared;
    // Compared as void pointers, because comparing the two directly would convert shared to the
    // counter's type first and always find them equal.
    ASSERT_NE(static_cast<void*>(counter), static_cast<void*>(shared)) << "the counter sits at an offset";
    counter->AddRef();
    // A new object starts with a count of 0, so two references and one release leave 1, and the
    // next release destroys it.
    counter->AddRef();
    counter->Release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(counter->GetRefCount(), 1);
    counter->Release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
