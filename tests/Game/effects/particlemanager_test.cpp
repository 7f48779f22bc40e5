/*
 * Exercises the particle manager through small XML effects that the tests write to disk and then
 * request by name. CreateEffect loads a template on first use, caches it without regard to case
 * and hands back a running copy; Frames then advances the held effects and destroys finished ones
 * that ask for it. Templates, running effects, the identifier map and the listener all belong to
 * the one shared Manager(). An effect pointer is valid only as long as the manager holds the
 * effect, and a test that sets a local listener clears it before returning.
 */
#include "particletestutil.h"

#include "re_dodeziz/variable.h"

#include <memory>
#include <vector>

using fxtest::CountConsoleLines;
using fxtest::FullRenderer;
using fxtest::ParticleTest;

namespace {

// Still particles with a short life.
const char* kShortLayer =
    R"(<lifetime time="0.05" variation="0"/><direction x="0" y="0" z="1" vx="0" vy="0" vz="0"/>)"
    R"(<newspeed numValues="2" scale="0" v0="0" v1="0"/>)";

// Keeps bare pointers in call order. Entries in destroyed refer to effects that are gone, so they
// may be compared but not dereferenced.
class RecordingListener : public ParticleManagerListener {
public:
    std::vector<ParticleEffect*> created, destroyed;
    void OnEffectCreated(ParticleEffect* e) override { created.push_back(e); }
    void OnEffectDestroyed(ParticleEffect* e) override { destroyed.push_back(e); }
};

using ParticleManagerTest = ParticleTest;

} // namespace

TEST_F(ParticleManagerTest, InitTakesTheDetailLevelFromTheStartSetting) {
    struct Case {
        int setting, level;
    };
    // Settings 0 to 2 give level 1, setting 3 gives 2, and 4 and 5 give 4. Values outside that
    // range, such as 6 or -1, fall back to 1.
    for (const Case& c :
         {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 4}, Case{5, 4}, Case{6, 1}, Case{-1, 1}})
        EXPECT_EQ(ParticleManager::DetailLevelForSetting(c.setting), c.level) << c.setting;
    // The variable is created here only when the program has not registered it. The pointer in own
    // keeps it alive until the end of the test, after the old value has been written back.
    std::unique_ptr<BLVariable> own;
    BLVariable* setting = GetVariableManager()->Find("start_effectdetail");
    if (!setting) {
        own = std::make_unique<BLVariable>("start_effectdetail", 0, BLVariable::kPersistent);
        setting = own.get();
    }
    const int was = setting->GetInt();
    setting->SetInt(3);
    // Uses up an identifier first, so that the 1 expected after Init shows a reset counter and not
    // merely an untouched one.
    Manager().NextEffectId();
    Manager().Init();
    EXPECT_EQ(Manager().GetDetailLevel(), 2);
    EXPECT_EQ(Manager().NextEffectId(), 1);
    EXPECT_EQ(Manager().NextEffectId(), 2);
    setting->SetInt(was);
    EXPECT_STREQ(Manager().GetBasePath().GetText(), "base:Emitters/");
}

TEST_F(ParticleManagerTest, MissingEffectsAreReplacedOnceAndCached) {
    WriteLayer("missing", kShortLayer);
    const char* replaced =
        "?ParticleManager::LoadParticleEffect(\"smoke99\"): can't find effect, replacing with 'missing')";
    ParticleEffect* first = Manager().CreateEffect(BLString("smoke99"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLayerCount(), 1);
    EXPECT_STREQ(first->GetEffectName().GetText(), "smoke99");
    EXPECT_EQ(CountConsoleLines(replaced), 1);
    EXPECT_TRUE(Manager().IsEffectLoaded("SMOKE99"));
    Manager().CreateEffect(BLString("Smoke99"));
    EXPECT_EQ(CountConsoleLines(replaced), 1) << "the second request is served from the cache";
    // The cache shares only the template: two requests still give two running effects.
    EXPECT_EQ(Manager().GetEffectCount(), 2);
}

TEST_F(ParticleManagerTest, WithoutMissingTheEffectHasNoLayersAndFinishesAtOnce) {
    ParticleEffect* e = Manager().CreateEffect(BLString("nothing"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetLayerCount(), 0);
    EXPECT_TRUE(e->IsFinished());
    EXPECT_FALSE(Manager().IsEffectLoaded("nothing"));
    EXPECT_EQ(
        CountConsoleLines("?ParticleManager::LoadParticleEffect(\"nothing\"): invalid effect name (Unable to "
                          "load 'missing' effect as well!)"),
        1);
    // Since the failed load left nothing in the cache, the same request searches again and prints
    // its message a second time.
    Manager().CreateEffect(BLString("nothing"));
    EXPECT_EQ(
        CountConsoleLines("?ParticleManager::LoadParticleEffect(\"nothing\"): can't find effect, replacing "
                          "with 'missing')"),
        2)
        << "not cached: asked again";
}

TEST_F(ParticleManagerTest, ReloadOnlyWhatIsCached) {
    // A reload needs a template that is already in the cache; it does not load a name for the
    // first time.
    EXPECT_FALSE(Manager().ReloadParticleEffect(BLString("smoke01")));
    WriteLayer("smoke01", kShortLayer);
    Manager().LoadParticleEffect(BLString("smoke01"));
    // Created before the file changes, with one layer. The reload replaces the cached template by
    // one with two layers, while this effect goes on with its own copy.
    ParticleEffect* running = Manager().CreateEffect(BLString("smoke01"));
    WriteEffect("smoke01", "<effect><layer/><layer/></effect>");
    EXPECT_TRUE(Manager().ReloadParticleEffect(BLString("SMOKE01")));
    EXPECT_EQ(Manager().FindTemplate(BLString("smoke01"))->GetLayerCount(), 2);
    EXPECT_EQ(running->GetLayerCount(), 1) << "running effects keep their layers";
    // The file lookup caches paths, so that cache has to be dropped after the file is deleted or
    // the old entry could still be found. The failed reload then also removes the template it was
    // meant to renew.
    std::filesystem::remove(Disk("Emitters/smoke01.xml"));
    os::InvalidatePathCache();
    EXPECT_FALSE(Manager().ReloadParticleEffect(BLString("smoke01")));
    EXPECT_FALSE(Manager().IsEffectLoaded("smoke01"));
    EXPECT_EQ(CountConsoleLines("?ParticleManager::LoadParticleEffect(\"smoke01\"): invalid effect name"), 0)
        << "printed only while debug output is on";
    Manager().Update(); // the running effect goes on
}

TEST_F(ParticleManagerTest, InstantiateCopiesTheTemplateAndTellsTheListener) {
    RecordingListener listener;
    Manager().SetListener(&listener);
    Manager().SetDetailLevel(2);
    // The second layer asks for detail 3 while the manager stands at 2. It is still copied, which
    // gives two layers: the level governs what is shown, not what is created.
    WriteEffect("two", R"(<effect soft="1"><layer/><layer><detail value="3"/></layer></effect>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("two"));
    EXPECT_STREQ(e->GetEffectName().GetText(), "two");
    EXPECT_TRUE(e->IsSoft());
    EXPECT_EQ(e->GetLayerCount(), 2);
    EXPECT_EQ(e->GetDetailLevel(), 2);
    EXPECT_EQ(listener.created, std::vector<ParticleEffect*>{e});
    Manager().DestroyEffect(e);
    EXPECT_EQ(listener.destroyed, std::vector<ParticleEffect*>{e});
    EXPECT_EQ(Manager().GetEffectCount(), 0);
    // The pointer now refers to a destroyed effect. The manager has to look it up among the
    // effects it holds before touching it, and the listener must not hear of it twice.
    Manager().DestroyEffect(e); // no longer held: ignored
    EXPECT_EQ(listener.destroyed.size(), 1u);
    Manager().ClearListener();
}

TEST_F(ParticleManagerTest, UpdateDestroysFinishedEffectsInTheSamePass) {
    WriteLayer("short", kShortLayer);
    RecordingListener listener;
    Manager().SetListener(&listener);
    // The effect to be destroyed is created first, so its removal happens while the others are
    // still to be visited. An update loop that lost its place there would leave the next effect
    // undrawn.
    ParticleEffect* doomed = Manager().CreateEffect(BLString("short"));
    ParticleEffect* next = Manager().CreateEffect(BLString("short"));
    ParticleEffect* paused = Manager().CreateEffect(BLString("short"));
    doomed->SetFinished();
    // Both calls are needed: a finished effect without this flag stays in the manager.
    doomed->SetDestroyWhenFinished(true);
    paused->SetPaused(true);
    Frames(1);
    EXPECT_EQ(listener.destroyed, std::vector<ParticleEffect*>{doomed});
    EXPECT_TRUE(next->GetLayer(0)->WasDrawn()) << "the pass went on with the next effect";
    EXPECT_FALSE(paused->GetLayer(0)->WasDrawn());
    EXPECT_TRUE(paused->GetLayer(0)->IsStartPending()) << "paused effects are not advanced";
    Manager().ClearListener();
}

TEST_F(ParticleManagerTest, StoppedEffectIsDestroyedTwoFramesAfterItsLastParticleDies) {
    WriteLayer("short", std::string(kShortLayer) + R"(<birthrate value="100"/>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("short"));
    // Three frames give the effect living particles before Stop; without them there would be no
    // last death to measure from.
    Frames(3);
    e->Stop();
    e->SetDestroyWhenFinished(true);
    ParticleLayer* layer = e->GetLayer(0);
    int lastDeath = -1;
    for (int f = 0; f < 50; ++f) {
        // Expired particles can keep their slots, so both counts leave them out. The frame in
        // which the count falls from above zero to zero is that of the last death.
        int livingBefore = 0;
        for (int i = 0; i < layer->GetPoolSize(); ++i)
            livingBefore += layer->GetParticle(i).mActive && !layer->GetParticle(i).mExpired;
        Frames(1);
        // This check has to come before the layer is read again, because destroying the effect
        // takes its layer with it. A last death in frame 5 means the effect is gone in frame 7.
        if (!Manager().HoldsEffect(e)) {
            ASSERT_GE(lastDeath, 0);
            EXPECT_EQ(f, lastDeath + 2);
            return;
        }
        int livingAfter = 0;
        for (int i = 0; i < layer->GetPoolSize(); ++i)
            livingAfter += layer->GetParticle(i).mActive && !layer->GetParticle(i).mExpired;
        if (livingBefore > 0 && livingAfter == 0) lastDeath = f;
    }
    FAIL() << "never destroyed";
}

// Callers ask IsStopped() to decide whether to start an effect again (a vehicle's smoke,
// a jet's splash); a start that left the flag set would be asked for again every step.
TEST_F(ParticleManagerTest, AStoppedEffectStartedOrRestartedAgainIsNoLongerStopped) {
    WriteLayer("again", std::string(kShortLayer) + R"(<birthrate value="100"/>)");
    // Start and Restart each get a fresh effect. Both the effect and its layer keep a stopped
    // state, and each way of starting has to clear the two.
    for (const bool restart : {false, true}) {
        ParticleEffect* e = Manager().CreateEffect(BLString("again"));
        Frames(2);
        e->Stop();
        ASSERT_TRUE(e->IsStopped());
        if (restart)
            e->Restart();
        else
            e->Start();
        EXPECT_FALSE(e->IsStopped()) << "restart " << restart;
        EXPECT_FALSE(e->GetLayer(0)->IsStopped()) << "restart " << restart;
        Manager().DestroyEffect(e);
    }
}

TEST_F(ParticleManagerTest, FinishedRules) {
    ParticleEffect none;
    EXPECT_TRUE(none.IsFinished()) << "no layers";
    WriteEffect("mixed",
                R"(<effect><layer><Type Type="0"/></layer><layer><Type Type="1"/><detail value="3"/></layer>)"
                R"(</effect>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("mixed"));
    EXPECT_FALSE(e->IsFinished()) << "still emitting";
    // With the first layer finished, the second alone decides. It is continuous, but at detail 3
    // it lies above the effect's current level and is left out of the question.
    e->GetLayer(0)->SetFinished();
    EXPECT_TRUE(e->IsFinished()) << "the continuous layer is above the detail level";
    // Raising the level brings the continuous layer back in, and the effect is no longer finished.
    // The answer thus follows the current level and is not kept from the earlier call.
    e->SetDetailLevel(3);
    EXPECT_FALSE(e->IsFinished()) << "continuous layers never finish";
    WriteEffect("high", R"(<effect><layer><detail value="2"/></layer></effect>)");
    ParticleEffect* high = Manager().CreateEffect(BLString("high"));
    EXPECT_TRUE(high->IsFinished()) << "every layer above the level";
    Frames(1);
    EXPECT_TRUE(Manager().HoldsEffect(high)) << "only destroy-when-finished effects are destroyed";
    WriteEffect("again", R"(<effect><layer><Type Type="0"/><restart delay="1"/></layer></effect>)");
    ParticleEffect* again = Manager().CreateEffect(BLString("again"));
    // The restart setting outweighs the finished mark on the layer, since the layer will emit
    // again after its delay.
    again->GetLayer(0)->SetFinished();
    EXPECT_FALSE(again->IsFinished()) << "restarting layers never finish";
}

TEST_F(ParticleManagerTest, DetailLevelShowsAndHidesLayers) {
    WriteEffect("d", R"(<effect><layer/><layer><detail value="2"/></layer></effect>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("d"));
    // Layers stay hidden until they have started, so one frame has to pass before the visibility
    // of the two can be told apart by detail level.
    Frames(1);
    VisMeshBufferObject_cl* low = e->GetLayer(0)->GetMeshObject();
    VisMeshBufferObject_cl* high = e->GetLayer(1)->GetMeshObject();
    EXPECT_NE(low->GetVisibleBitmask(), 0u);
    EXPECT_EQ(high->GetVisibleBitmask(), 0u);
    // The mesh object becomes visible at once, without waiting for another frame.
    e->SetDetailLevel(2);
    EXPECT_NE(high->GetVisibleBitmask(), 0u);
    // The layer is hidden by hand so that the next call can prove itself: setting level 2 again
    // would make it visible if it were not skipped as unchanged.
    e->GetLayer(1)->Hide();
    e->SetDetailLevel(2);
    EXPECT_EQ(high->GetVisibleBitmask(), 0u) << "the same level changes nothing";
    e->SetDetailLevel(1);
    EXPECT_EQ(high->GetVisibleBitmask(), 0u);
    Manager().HideAllEffects();
    EXPECT_EQ(low->GetVisibleBitmask(), 0u);
    // Showing all effects goes through the detail check again. The level is 1 by now, so the layer
    // with detail 2 stays hidden and only the other one returns.
    Manager().ShowAllEffects();
    EXPECT_NE(low->GetVisibleBitmask(), 0u);
    EXPECT_EQ(high->GetVisibleBitmask(), 0u) << "shown only as the detail level allows";
}

TEST_F(ParticleManagerTest, PlacingAndTurning) {
    WriteEffect("p", "<effect><layer/><layer/></effect>");
    ParticleEffect* e = Manager().CreateEffect(BLString("p"));
    ParticleLayer* layer = e->GetLayer(1);
    // The box is remembered before the move, because placing the effect must shift the layer's box
    // by the same offset as the layer itself.
    const VisBoundingBox_cl before = layer->GetBoundingBox();
    e->SetPosition(VisVector_cl(100, 200, 300));
    EXPECT_EQ(layer->GetPosition(), VisVector_cl(100, 200, 300));
    EXPECT_EQ(layer->GetBoundingBox().m_vMin, before.m_vMin + VisVector_cl(100, 200, 300));
    // A layer without an effect has no earlier position to measure a move from, so its first call
    // has to take the position as it is.
    ParticleLayer lone;
    lone.SetPosition(VisVector_cl(5, 5, 5));
    EXPECT_EQ(lone.GetPosition(), VisVector_cl(5, 5, 5)) << "the first call only places";

    const VisVector_cl angles(0.5f, -0.25f, 1.0f);
    // Angles are in radians. The effect passes them to its layers and also turns them into the
    // matrix, so both forms must agree afterwards.
    e->SetEulerAngles(angles);
    EXPECT_EQ(layer->GetEulerAngles(), angles);
    const VisMatrix3x3_cl want = VisMath_cl::RadEulerToMatrix(angles);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(layer->GetRotation().m[i], want.m[i]);
    EXPECT_EQ(e->GetRotationMatrix(), want);

    const VisMatrix3x3_cl turn = VisMath_cl::RadEulerToMatrix(1.0f, 0.0f, 0.0f);
    // The other way round: the matrix is given and the angles are derived from it, so the 1.0 that
    // built the matrix has to come back in x.
    e->SetOrientation(turn);
    EXPECT_NEAR(e->GetEulerAngles().x, 1.0f, 1e-5f);
    EXPECT_EQ(layer->GetRotation(), turn);
}

TEST_F(ParticleManagerTest, SubEffectLayersLaunchChildEffectsOneLevelDeep) {
    WriteLayer("child_b", R"(<emitter name="grand_c"/><priority value="2"/>)");
    WriteLayer("grand_c", kShortLayer);
    // The names form a chain from sub_a through child_b to grand_c. The high birth rate fills all
    // four slots within the three frames below, and the life of 10 s keeps the children there
    // while they are checked.
    WriteLayer("sub_a", R"(<emitter name="child_b"/><priority value="3"/><maxparticles count="4"/>)"
                        R"(<birthrate value="1000"/><lifetime time="10" variation="0"/>)");
    Manager().SetDetailLevel(4);
    ParticleEffect* e = Manager().CreateEffect(BLString("sub_a"));
    Frames(3);
    ParticleLayer* layer = e->GetLayer(0);
    ASSERT_EQ(layer->GetChildSlotCount(), 4);
    for (int i = 0; i < 4; ++i) {
        ParticleEffect* child = layer->GetChild(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_TRUE(child->GetChildState().mAttached);
        EXPECT_FLOAT_EQ(child->GetPriorityScale(), 10.0f);
        // The parent layer's priority 3 reaches the child as an offset of 300. The child's own
        // priority 2 is scaled by 10 and added, which gives an order value of 20 + 300 = 320.
        EXPECT_EQ(child->GetPriorityOffset(), 300);
        EXPECT_EQ(child->GetDetailLevel(), 4);
        ASSERT_EQ(child->GetLayerCount(), 1);
        ParticleLayer* grandLayer = child->GetLayer(0);
        EXPECT_EQ(grandLayer->GetOrderValue(), 2 * 10 + 300);
        // The child's layer also names an emitter, but inside a child effect its slots stay empty.
        // That keeps a chain of effects from growing any deeper.
        for (int k = 0; k < grandLayer->GetChildSlotCount(); ++k)
            EXPECT_EQ(grandLayer->GetChild(k), nullptr) << "no grandchildren";
    }
    // Orientation reaches the children; the manager holds only the parent.
    const VisMatrix3x3_cl turn = VisMath_cl::RadEulerToMatrix(0.5f, 0.0f, 0.0f);
    // Children are missing from the manager's count, so turning and stopping them has to go
    // through the parent effect and its layer.
    e->SetOrientation(turn);
    EXPECT_EQ(layer->GetChild(0)->GetRotationMatrix(), turn);
    EXPECT_EQ(Manager().GetEffectCount(), 1);
    e->Stop();
    EXPECT_TRUE(layer->GetChild(0)->IsStopped());
}

TEST_F(ParticleManagerTest, NetworkIdentifiers) {
    WriteLayer("n", kShortLayer);
    RecordingListener listener;
    Manager().SetListener(&listener);
    ParticleEffect* a = Manager().CreateEffect(BLString("n"));
    ParticleEffect* b = Manager().CreateEffect(BLString("n"));
    ParticleEffect* plain = Manager().CreateEffect(BLString("n"));
    EXPECT_FALSE(a->HasId());
    // An effect has no identifier until one is set; -1 stands for none.
    EXPECT_EQ(a->GetId(), -1);
    const int id = Manager().NextEffectId();
    EXPECT_EQ(Manager().NextEffectId(), id + 1);
    a->SetId(id);
    // A duplicate is refused and the first holder keeps the identifier. After that b can still
    // take the next free one.
    b->SetId(id); // the identifier already names a: a stays
    EXPECT_EQ(Manager().FindEffectById(id), a);
    b->SetId(id + 1);
    EXPECT_EQ(Manager().FindEffectById(id + 1), b);
    EXPECT_EQ(Manager().FindEffectById(77), nullptr);
    Manager().DestroyEffect(b);
    EXPECT_EQ(Manager().FindEffectById(id + 1), nullptr) << "a destroyed effect leaves the map";
    listener.destroyed.clear();
    // Destroys the effects that carry an identifier and leaves the others running. By now only a
    // has one, so the listener hears of it exactly once and plain stays.
    Manager().DestroyIdentifiedEffects();
    EXPECT_EQ(listener.destroyed, std::vector<ParticleEffect*>{a});
    EXPECT_EQ(Manager().FindEffectById(id), nullptr);
    EXPECT_TRUE(Manager().HoldsEffect(plain));
    Manager().DestroyEffect(a); // already destroyed: ignored
    EXPECT_EQ(listener.destroyed.size(), 1u);
    listener.destroyed.clear();
    // Clear drops both the running effects and the cached templates, but unlike DestroyEffect it
    // does so without calling the listener.
    Manager().Clear();
    EXPECT_TRUE(listener.destroyed.empty()) << "Clear tells no listener";
    EXPECT_EQ(Manager().GetEffectCount(), 0);
    EXPECT_EQ(Manager().GetLoadedEffectCount(), 0);
    Manager().ClearListener();
}

TEST_F(ParticleManagerTest, CollectRenderObjectsHandsSpecialLayersToTheirPasses) {
    FullRenderer renderer;
    RendererParticleHooks::Install(&renderer);
    // The haze layer belongs in the distortion collection and the one with lighting type 2 in the
    // particle collection. The plain third layer must appear in neither, which the counts of 1
    // confirm.
    WriteEffect("mix", R"(<effect><layer><haze enabled="1"/></layer><layer><lighting type="2"/></layer>)"
                       R"(<layer/></effect>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("mix"));
    ParticleEffect* paused = Manager().CreateEffect(BLString("mix"));
    Manager().CollectRenderObjects();
    EXPECT_EQ(renderer.distortion.GetNumEntries(), 0) << "nothing drawn yet";
    Frames(1);
    // Paused only after it has been drawn once, so that the pause is what keeps its layers out and
    // not the rule that undrawn layers are skipped.
    paused->SetPaused(true);
    Manager().CollectRenderObjects();
    ASSERT_EQ(renderer.distortion.GetNumEntries(), 1);
    EXPECT_EQ(renderer.distortion.GetEntry(0), e->GetLayer(0)->GetMeshObject());
    ASSERT_EQ(renderer.particles.GetNumEntries(), 1);
    EXPECT_EQ(renderer.particles.GetEntry(0), e->GetLayer(1)->GetMeshObject());
    // The collections are emptied by hand so that the last counts show just what the next
    // collection adds.
    renderer.distortion.Clear(), renderer.particles.Clear();
    // The effect stays in the manager, as it was not told to be destroyed when finished, yet its
    // layers must no longer be handed to the passes.
    e->SetFinished();
    Frames(1);
    Manager().CollectRenderObjects();
    EXPECT_EQ(renderer.distortion.GetNumEntries(), 0);
    EXPECT_EQ(renderer.particles.GetNumEntries(), 0);
    Manager().Clear();
}
