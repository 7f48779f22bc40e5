// How objects are drawn and shown: the technique list built from the effect state,
// hiding and showing, the selection bits and marker, and the emitter events a server
// sends.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/state/AppView.h"
#include "Game/state/Game.h"
#include "net/game/mpeffectevents.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "tests/Game/objects/objecttestutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

// One technique per effect the object may ask for; the darkening one samples a texture.
const char* kLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="highlite_mouseover"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="highlite_fwdrone"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="highlite_tutorial"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="model_darken"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"><Sampler name="Darken"/></Pass></Technique></Effect>
  <Effect name="model_occluded"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="model_fade2cam"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="selector"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"><Sampler name="BaseTexture"/><Sampler name="DepthTexture"/></Pass></Technique></Effect>
</ShaderLibrary>
)";

// Serves the shader library from memory and turns an object's technique list into text. The
// streams belong to the fixture, so they stay alive through the test body and TearDown.
class ObjectVisibilityTest : public ObjectTest {
protected:
    // The base set-up runs first. The ASSERT makes a failed library load fatal, so the test body
    // doesn't run with effects that can't be found.
    void SetUp() override {
        ObjectTest::SetUp();
        streams.Put("shaders/q4effects.ShaderLib", kLibrary);
        Vision::File.SetStreamManager(&streams);
        // The shader manager is shared by the whole process and TearDown unloads nothing, so a
        // later test may find the library already there.
        if (!Vision::Shaders.IsLibraryLoaded("shaders/q4effects")) {
            ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/q4effects"));
        }
    }
    // The base goes first, so objects and scene are released while the streams are still
    // installed. The pointer is then cleared before the fixture and its streams member are
    // destroyed, or the file system would keep a dangling one.
    void TearDown() override {
        ObjectTest::TearDown();
        Vision::File.SetStreamManager(nullptr);
    }
    // The effects of the techniques the object would be drawn with, "-" when it is not
    // drawn at all, each with its parameter text when it has one.
    static std::vector<std::string> Techniques(EGenericObject& o, const char* name = nullptr) {
        std::vector<VCompiledTechnique*> list;
        // A false return means "not drawn" and becomes "-". This differs from an empty list, which
        // means the object is drawn with no extra technique.
        if (!o.ApplyShaderEffects(list, name)) return {"-"};
        std::vector<std::string> out;
        for (VCompiledTechnique* t : list) {
            std::string text = t->GetEffectName();
            if (*t->GetParamText()) text += std::string(" ") + t->GetParamText();
            out.push_back(text);
            // The list hands over a reference to each technique, dropped here once the name and
            // parameters have been copied into the string.
            t->Release();
        }
        return out;
    }

    MemoryStreams streams;
};

} // namespace

TEST_F(ObjectVisibilityTest, TechniquesFollowTheEffectState) {
    EGenericObject* o = MakeObject();
    using V = std::vector<std::string>;
    // Empty, not "-": a plain object is drawn but asks for no effect.
    EXPECT_EQ(Techniques(*o), V{});
    // The fields are written directly, without the setters; the call in Techniques builds the list
    // from them.
    o->mMouseOverHighlight = o->mDroneHighlight = o->mTutorialHighlight = true;
    // This is the stored amount, so it reaches the shader unscaled as 0.40. The factor of 0.8
    // belongs to SetDarken.
    o->mDarken = 0.4f;
    // The comparison includes order: mouse-over, drone, tutorial, then darkening.
    EXPECT_EQ(Techniques(*o),
              (V{"highlite_mouseover", "highlite_fwdrone GlowColor=1.0,1.0,1.0,1.0",
                 "highlite_tutorial glowcolor=0.51,1.00,0.75,0.39", "model_darken darken=0.40"}));

    // A see-through technique shows neither highlights nor darkening.
    EXPECT_EQ(Techniques(*o, "model_fade2cam"), V{"model_fade2cam"});
    EXPECT_TRUE(o->mSeeThrough);
    // Only bit 29 is left, so bit 0, checked again further down, is off while the object is
    // see-through.
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0x20000000u);

    // Hidden behind other geometry: only the green glow.
    o->mOcclusionCounter = 4;
    // The highlights and the darkening are still set from above; being occluded suppresses them
    // all.
    EXPECT_EQ(Techniques(*o), V{"model_occluded glowcolor=0.20,1.00,0.20,0.40"});
    EXPECT_FALSE(o->mSeeThrough);
    EXPECT_EQ(o->mEntity->GetVisibleBitmask() & 1u, 1u);

    // Hidden objects are not drawn.
    o->mObjectFlags |= EGenericObject::kFlagHidden;
    EXPECT_EQ(Techniques(*o), V{"-"});
    // Clearing the flag first makes the next check depend on mHidden alone: either one is enough
    // to keep the object from being drawn.
    o->mObjectFlags = 0;
    o->mHidden = true;
    EXPECT_EQ(Techniques(*o), V{"-"});
}

// 1.0 * 0.8 gives 0.80 in the parameter text. Zero drops the technique altogether and leaves no
// darken=0.00 behind.
TEST_F(ObjectVisibilityTest, DarkeningIsEightTenthsOfTheAmount) {
    EGenericObject* o = MakeObject();
    o->SetDarken(1.0f);
    EXPECT_EQ(Techniques(*o), std::vector<std::string>{"model_darken darken=0.80"});
    o->SetDarken(0.0f);
    EXPECT_EQ(Techniques(*o), std::vector<std::string>{});
}

TEST_F(ObjectVisibilityTest, HighlightSwitchesRebuildOnlyVisibleObjects) {
    EGenericObject* o = MakeObject();
    // A rebuild clears the see-through mark; it shows whether one happened.
    o->mSeeThrough = true;
    o->mInvisible = true;
    o->SetTutorialHighlight(true);
    EXPECT_TRUE(o->mTutorialHighlight);
    EXPECT_TRUE(o->mSeeThrough) << "stored, not rebuilt";
    o->mInvisible = false;
    // The object is visible now, but the value was already stored while it was invisible, so the
    // setter sees no change and leaves the mark alone.
    o->SetTutorialHighlight(true);
    EXPECT_TRUE(o->mSeeThrough) << "unchanged: nothing happens";
    // A different highlight really changes here, on a visible object, so the list is rebuilt and
    // the mark goes.
    o->SetMouseOverHighlight(true);
    EXPECT_FALSE(o->mSeeThrough) << "rebuilt";
}

TEST_F(ObjectVisibilityTest, HideAndShowInAGamePutTheObjectBack) {
    // Having a Game is what makes Hide park the object. It is a local, so it is gone before
    // TearDown destroys the objects.
    Game game;
    EGenericObject* o = MakeObject();
    o->SetPosition(100, 200, 0);
    o->Hide();
    EXPECT_TRUE(o->mHidden);
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0u);
    EXPECT_FLOAT_EQ(o->mPosition.x, -65500.0f) << "parked at the unset position";
    o->Hide();
    // Saving again would have stored the parked -65500 and lost the 100 that Show needs.
    EXPECT_FLOAT_EQ(o->mPositionBeforeHide.x, 100.0f) << "a second Hide changes nothing";
    o->Show();
    EXPECT_FALSE(o->mHidden);
    EXPECT_FLOAT_EQ(o->mPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(o->mPosition.y, 200.0f);
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0xFFFFFFFFu);

    // Moved away while hidden: it stays where it was put.
    o->Hide();
    // The object is no longer at the parked position, so Show must not bring back the saved 100.
    o->SetPosition(700, 800, 0);
    o->Show();
    EXPECT_FLOAT_EQ(o->mPosition.x, 700.0f);
}

// With no Game, Hide doesn't move the object, so there is nothing for Show to put back.
TEST_F(ObjectVisibilityTest, HideOutsideAGameKeepsThePosition) {
    EGenericObject* o = MakeObject();
    o->SetPosition(100, 200, 0);
    o->Hide();
    EXPECT_FLOAT_EQ(o->mPosition.x, 100.0f);
    o->Show();
    EXPECT_FLOAT_EQ(o->mPosition.x, 100.0f);
}

TEST_F(ObjectVisibilityTest, SelectionBitsByPlayer) {
    EGenericObject* o = MakeObject();
    o->SelectForPlayer(33);
    // Player numbers wrap at 32 bits: 33 mod 32 is 1, and bit 1 gives a mask of 2.
    EXPECT_EQ(o->mSelectionMask, 2u);
    // Without this, bit 1 would remain and the mask after Select would be 3, not 1.
    o->DeselectAll();
    o->Select();
    EXPECT_EQ(o->mSelectionMask, 1u) << "no game: bit 0";
    EXPECT_TRUE(o->IsSelected());
    o->Deselect();
    EXPECT_EQ(o->mSelectionMask, 0u);
}

namespace {

struct Corner {
    float x, y;
    uint8_t colour[4];
};

// Reads the first four vertices of the marker mesh, which must exist. A vertex takes 24 bytes: x
// at 0, y at 4 and the four colour bytes at 20; the bytes between are skipped. memcpy avoids
// reading floats through a byte pointer, and the lock is released before returning.
std::vector<Corner> MarkerQuad(EGenericObject& o) {
    std::vector<Corner> out;
    auto* v = static_cast<uint8_t*>(o.mMarkerMesh->LockVertices());
    for (int i = 0; i < 4; ++i) {
        Corner c{};
        std::memcpy(&c.x, v + 24 * i, 4);
        std::memcpy(&c.y, v + 24 * i + 4, 4);
        std::memcpy(c.colour, v + 24 * i + 20, 4);
        out.push_back(c);
    }
    o.mMarkerMesh->UnLockVertices();
    return out;
}

} // namespace

TEST_F(ObjectVisibilityTest, TheSelectionMarkerLooksTheSameBusyOrIdleAndIsSmallerForPersons) {
    EGenericObject* vehicle = MakeObject();
    vehicle->CreateSelectionMarker();
    EXPECT_EQ(vehicle->mMarkerMesh, nullptr) << "only while a game runs";

    Game game;
    vehicle->CreateSelectionMarker();
    ASSERT_NE(vehicle->mMarkerMesh, nullptr);
    ASSERT_NE(vehicle->mMarkerObject, nullptr);
    vehicle->mCommandsEnabled = true;
    vehicle->Select();
    vehicle->UpdateSelectionMarker();
    EXPECT_EQ(vehicle->mMarkerState, 0);
    EXPECT_EQ(vehicle->mMarkerObject->GetVisibleBitmask(), 0xFFFFFFFFu);
    const std::vector<Corner> idle = MarkerQuad(*vehicle);
    // The quad runs from -128 to 128 around the object, though the model box is only 100 wide.
    EXPECT_FLOAT_EQ(idle[0].x, -128.0f);
    EXPECT_FLOAT_EQ(idle[3].y, 128.0f);
    // The conversion cuts off the fraction: 0.9 * 255 is about 229.5 and gives 229, and 0.5 * 255
    // gives 127 in the third byte.
    EXPECT_EQ(idle[0].colour[0], uint8_t(0.9f * 255.0f)) << "blue first";
    EXPECT_EQ(idle[0].colour[2], uint8_t(0.5f * 255.0f));

    // A queued wait makes the object busy: the state changes to 1 while the colour bytes stay as
    // they were.
    vehicle->PushActionWait(0, 5.0f);
    vehicle->UpdateSelectionMarker();
    EXPECT_EQ(vehicle->mMarkerState, 1);
    const std::vector<Corner> busy = MarkerQuad(*vehicle);
    EXPECT_EQ(std::memcmp(busy[2].colour, idle[2].colour, 4), 0);

    vehicle->Deselect();
    vehicle->UpdateSelectionMarker();
    EXPECT_EQ(vehicle->mMarkerObject->GetVisibleBitmask(), 0u);

    EGenericObject* person = MakeObject(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 180), kActorPerson);
    person->CreateSelectionMarker();
    // Half the vehicle's extent. The size is already set on creation, with no selection or update
    // needed.
    EXPECT_FLOAT_EQ(MarkerQuad(*person)[0].x, -64.0f);
}

// The application as the marker sees it: a renderer and nothing else.
class RendererApp : public EAppView {
public:
    float GetFrameTime() const override { return 0.0f; }
    double GetRunningTime() const override { return 0.0; }
    void ClearFrameTime() override {}
    bool IsEngineInitialized() const override { return true; }
    bool IsMultiProcessor() const override { return false; }
    void RunModalFrame() override {}
    bool WantsToQuit() override { return false; }
    bool SetGamma(float) override { return true; }
    void SetSunIntensity(float) override {}
    void SetToneMapping(float, float, float) override {}
    void SetGlow(bool, float, float, float, float) override {}
    void SetFog(bool, uint32_t, float, float) override {}
    void SetFlashBrightness(float) override {}
    VDeferredRenderingSystem* GetRenderer() const override { return renderer; }
    GameTimeOfDay* GetTimeOfDay() const override { return nullptr; }
    OcclusionTable* GetOcclusionTable() const override { return nullptr; }
    bool SubmitOcclusionBox(const void*, const VisVector_cl&) override { return false; }
    bool TestOcclusion(const void*, const VisBoundingBox_cl&) override { return false; }
    // Not owned. Tests swap it while the application is current, and GetRenderer returns the new
    // value on the next call.
    VDeferredRenderingSystem* renderer = nullptr;
};

// The marker's look tests depth against the scene's own: its pass samples the running
// renderer's depth target, and the new one once the renderer has made new targets.
TEST_F(ObjectVisibilityTest, TheSelectionMarkerComparesItselfWithTheRenderersDepth) {
    Game game;
    EGenericObject* vehicle = MakeObject();
    vehicle->mCommandsEnabled = true;
    vehicle->Select();
    // A failed ASSERT leaves the body early, and the destructor still resets the current
    // application, so no pointer to a dead local reaches the next test.
    struct Current {
        ~Current() { EAppView::SetCurrent(nullptr); }
    } restore;
    RendererApp app;
    EAppView::SetCurrent(&app);
    VDeferredRenderingSystem renderer(Vision::Contexts.GetMainRenderContext(), false, false, nullptr);
    // Set before the marker is created, because creation already binds the depth target to the
    // sampler.
    app.renderer = &renderer;
    vehicle->CreateSelectionMarker();
    ASSERT_NE(vehicle->mMarkerTechnique, nullptr);
    VCompiledShaderPass* pass = vehicle->mMarkerTechnique->GetShader(0);
    const int slot = pass->GetSamplerIndexByName("DepthTexture");
    ASSERT_GE(slot, 0);
    ASSERT_NE(renderer.GetDepthSpecTarget(), nullptr);
    EXPECT_EQ(pass->GetSamplerTexture(slot), renderer.GetDepthSpecTarget());
    // Point sampling keeps depth values from being blended across neighbouring texels.
    EXPECT_EQ(pass->GetSamplerGroup(slot), int(VSAMPLER_POINT_CLAMP));

    // The view drawn at half size: the renderer makes new targets.
    const VTextureObject* first = renderer.GetDepthSpecTarget();
    renderer.SetRenderScale(0.5f);
    // Makes sure the target really changed; otherwise the check after the update would pass
    // without any rebinding. The old pointer is only compared, never followed.
    ASSERT_NE(renderer.GetDepthSpecTarget(), first);
    vehicle->UpdateSelectionMarker();
    EXPECT_EQ(pass->GetSamplerTexture(slot), renderer.GetDepthSpecTarget()) << "the renderer's new target";

    // Without a renderer the look shows in full: no depth to compare with.
    app.renderer = nullptr;
    vehicle->UpdateSelectionMarker();
    EXPECT_EQ(pass->GetSamplerTexture(slot), nullptr);
}

TEST_F(ObjectVisibilityTest, EmittersTellTheClientsAndOtherObjectsDoNothing) {
    auto particle = MakePrototype();
    particle->mIsParticle = true;
    Game game;
    game.SetSessionType(3); // a hosting server
    EGenericObject* plain = MakeObject();
    plain->StopParticleEmission();
    plain->StartParticleEffect(true);
    EXPECT_TRUE(game.GetClientQueue().empty());
    EXPECT_TRUE(plain->IsParticleEffectFinished());
    EXPECT_FALSE(plain->IsParticleEffectIdle());

    EGenericObject* emitter = MakeObject();
    // The prototype's particle flag is what turns an otherwise identical object into an emitter.
    emitter->mPrototype = particle.get();
    emitter->mID = 42;
    emitter->StopParticleEmission();
    emitter->ResumeParticleEmission();
    emitter->StartParticleEffect(false);
    emitter->StopParticleEffect();
    std::vector<int> types;
    for (const auto& event : game.GetClientQueue()) {
        types.push_back(event->GetType());
        // The cast relies on all four events carrying an object id; 42 shows they name the
        // emitter.
        EXPECT_EQ(static_cast<MPObjectIdEvent*>(event.get())->mID, 42);
    }
    // In call order: stop emission 96, resume 97, start effect 34, stop effect 35.
    EXPECT_EQ(types, (std::vector<int>{96, 97, 34, 35}));

    // Emptied first, or the four events above would hide whether the client added one.
    game.ClearClientQueue();
    game.SetSessionType(4); // a client sends nothing
    emitter->StopParticleEmission();
    EXPECT_TRUE(game.GetClientQueue().empty());
    // The prototype is a local and dies with this body, while the object lives until TearDown.
    emitter->mPrototype = nullptr;
    game.SetSessionType(0);
}
