/*
 * Checks the entity that places a particle effect in the world: its type record, how its
 * parameters choose the effect, and how long the effect lives. CreateEntity passes the parameter
 * text to the emitter, which has its effect made in the particle manager and gives it up when the
 * entity is removed. The manager may go first at shut-down, so removal has to work without it. The
 * last test hides and shows the effect through the state of a child model.
 */
#include "particletestutil.h"

#include "Game/effects/Emitter.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "platform/engine/ventity.h"

using fxtest::ParticleTest;

namespace {

class EmitterTest : public ParticleTest {
protected:
    void SetUp() override {
        // The base set-up comes first, followed by the entity types and the two layers whose names
        // the tests use as effects.
        ParticleTest::SetUp();
        RegisterEffectEntityTypes();
        WriteLayer("default", "<birthrate value=\"10\"/>");
        WriteLayer("smoke01", "<birthrate value=\"20\"/>");
    }
    // The entity belongs to the game, so a test ends it with RemoveEntity. Null parameters leave
    // the variables at their defaults.
    Emitter_cl* Create(const char* params, const VisVector_cl& at = VisVector_cl(100, 200, 300)) {
        return static_cast<Emitter_cl*>(mGame.CreateEntity("Emitter_cl", at, nullptr, params));
    }
    VisGame_cl mGame;
};

} // namespace

TEST_F(EmitterTest, TypeRecordAndVariables) {
    const VType* type = Vision::GetTypeManager().FindType("Emitter_cl");
    ASSERT_EQ(type, &Emitter_cl::classEmitter_cl);
    EXPECT_EQ(type->m_iObjectSize, sizeof(Emitter_cl));
    EXPECT_EQ(type->m_pBaseClass, &BaseGameEntity_cl::classBaseGameEntity_cl);
    // Counts the class's own variables, without those of the base class.
    ASSERT_EQ(type->GetOwnVariables().size(), 2u);
    const VisVariable_cl& file = type->GetOwnVariables()[0];
    EXPECT_EQ(file.name, "EmitterFile");
    EXPECT_EQ(file.description, "EmitterFile");
    EXPECT_EQ(file.type, VULPTYPE_VSTRING);
    EXPECT_EQ(file.defaultValue, "default");
    EXPECT_EQ(file.textLength, 260);
    const VisVariable_cl& active = type->GetOwnVariables()[1];
    EXPECT_EQ(active.name, "Active");
    EXPECT_EQ(active.type, VULPTYPE_BOOL);
    EXPECT_EQ(active.defaultValue, "TRUE");
}

TEST_F(EmitterTest, CreatesTheNamedEffectAtItsPosition) {
    struct Case {
        const char* params;
        const char* effect; // null: no effect
    };
    // Quotes round the name are optional, missing parameters mean "default" and active, and both
    // FALSE and 0 switch the emitter off, even when a file is named.
    const Case cases[] = {
        {"EmitterFile=\"smoke01\"", "smoke01"},
        {nullptr, "default"},
        {"EmitterFile=smoke01", "smoke01"},
        {"EmitterFile=\"smoke01\" Active=FALSE", nullptr},
        {"Active=0", nullptr},
    };
    for (const Case& c : cases) {
        Emitter_cl* e = Create(c.params);
        ASSERT_NE(e, nullptr);
        if (!c.effect) {
            EXPECT_EQ(e->GetEffect(), nullptr) << c.params;
            EXPECT_FALSE(e->IsActive());
        } else {
            // One case has null parameters, which must not be streamed as text.
            ASSERT_NE(e->GetEffect(), nullptr) << (c.params ? c.params : "(none)");
            EXPECT_STREQ(e->GetEffect()->GetEffectName().GetText(), c.effect);
            EXPECT_EQ(e->GetEffect()->GetPosition(), VisVector_cl(100, 200, 300));
            EXPECT_EQ(e->GetEffect()->GetRotationMatrix(), VisMatrix3x3_cl());
            EXPECT_TRUE(Manager().HoldsEffect(e->GetEffect()));
        }
        mGame.RemoveEntity(e);
    }
    EXPECT_EQ(Manager().GetEffectCount(), 0);
}

TEST_F(EmitterTest, EffectStaysWhenTheEntityMovesAndGoesWithIt) {
    Emitter_cl* e = Create("EmitterFile=\"smoke01\"");
    ParticleEffect* effect = e->GetEffect();
    ASSERT_NE(effect, nullptr);
    // The effect takes the position at creation and doesn't follow the entity.
    e->SetPosition(VisVector_cl(5000, 0, 0));
    EXPECT_EQ(effect->GetPosition(), VisVector_cl(100, 200, 300));
    Frames(2);
    mGame.RemoveEntity(e);
    // The effect is gone by now, so its pointer is only looked up in the manager and not followed.
    EXPECT_FALSE(Manager().HoldsEffect(effect));
    EXPECT_EQ(Manager().GetEffectCount(), 0);

    // Shut-down: the manager went first and took the effect with it.
    Emitter_cl* late = Create(nullptr);
    ASSERT_NE(late->GetEffect(), nullptr);
    ParticleManager::DestroyInstance();
    // The emitter must neither touch the effect that went with the manager nor bring a new manager
    // into being.
    mGame.RemoveEntity(late);
    EXPECT_FALSE(ParticleManager::Exists());
}

// A child model that is an emitter (a drone with its glow on the launcher) hides and shows
// its effect with the model.
TEST_F(EmitterTest, AChildStateHidesAndShowsItsEmittersEffect) {
    Emitter_cl* e = Create("EmitterFile=\"smoke01\"");
    ASSERT_NE(e, nullptr);
    ParticleEffect* effect = e->GetEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->GetLayer(0), nullptr);
    VisMeshBufferObject_cl* mesh = effect->GetLayer(0)->GetMeshObject();
    ASSERT_NE(mesh, nullptr);
    EChildState child;
    child.mEntity = e;
    // This flag lets SetVisible reach the emitter's effect. With it off, the last call below has
    // to leave the mesh as it was, visible.
    child.mParticle = true;
    child.SetVisible(false);
    EXPECT_FALSE(child.mVisible);
    EXPECT_EQ(mesh->GetVisibleBitmask(), 0u);
    child.SetVisible(true);
    EXPECT_NE(mesh->GetVisibleBitmask(), 0u);
    child.mParticle = false;
    child.SetVisible(false);
    EXPECT_NE(mesh->GetVisibleBitmask(), 0u) << "a plain model child leaves effects alone";
    mGame.RemoveEntity(e);
}
