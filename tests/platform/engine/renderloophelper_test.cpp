// The render-loop helper without GL: stages and their order, particle groups, screen
// masks, overlay and mesh rendering, clears, shadow-caster tests; visibility zones and
// lights; the shader provider's model sets.

#include "media_fixture.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vparticlegroup.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vshaderprovider.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Drives the render-loop helper through the engine recorder, which turns draws, passes and clears
// into text lines that the tests compare word for word, so no GL is needed. The fixture puts one
// tiny vertex and fragment source and this library into the in-memory streams, loads the library,
// and only then empties and enables the recorder, so that loading leaves no lines behind. The draw
// tests give their objects differently named techniques, and the name in each recorded line tells
// which object was drawn and when. Later tests call frustum, visibility and shader provider code
// directly and check the returned values. Several objects enter engine-wide lists when
// constructed, so a test can find them without handing them over.
const char* kRenderloophelperLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="M1"><Technique name="M1"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="M2"><Technique name="M2"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="M3"><Technique name="M3"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="M4"><Technique name="M4"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="M5"><Technique name="M5"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
  <Effect name="Tex">
    <Technique name="Tex">
      <Pass vertex="a.vert" fragment="a.frag">
        <Sampler name="Depth"/><Sampler name="Normal"/><Sampler name="Noise"/>
      </Pass>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

// Two triangles as a plain list of positions.
VisMeshBuffer_cl* Quad() {
    // A vertex is three floats, hence the stride of 12 bytes, and the 18 floats below fill exactly
    // 6 * 12 = 72 bytes. Stride, vertex count and array must change together, or the memcpy runs
    // past the locked buffer. Six list vertices make the two triangles that the expected draw
    // lines name.
    VisMBVertexDescriptor_t d;
    d.m_iStride = 12;
    d.m_iPosOfs = 0;
    auto* mb = new VisMeshBuffer_cl(d, 6, MB_PRIMTYPE_TRILIST);
    const float v[18] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    std::memcpy(mb->LockVertices(), v, sizeof v);
    mb->UnLockVertices();
    return mb;
}

// Keeps the recorder on for the length of one test and holds a reference to each technique made
// through Technique(). TearDown releases those references and switches the recorder off before the
// base fixture takes its own state down.
class Helper : public MediaTest {
protected:
    std::vector<VCompiledTechnique*> held;
    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        const char* s = "#version 330 core\nvoid main() {}\n";
        // The library's passes name these two files, so they have to be in the streams before the
        // library is loaded. The load call leaves out the ".ShaderLib" ending under which the
        // library is stored.
        streams.Put("shaders/a.vert", s);
        streams.Put("shaders/a.frag", s);
        streams.Put("shaders/Helper.ShaderLib", kRenderloophelperLibrary);
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/Helper"));
        // Lines recorded so far are dropped, so that a test's first Draws() holds its own draws
        // only.
        Vision::Recorder.Clear();
        Vision::Recorder.SetEnabled(true);
    }
    void TearDown() override {
        for (VCompiledTechnique* t : held) t->Release();
        Vision::Recorder.SetEnabled(false);
        Vision::Recorder.Clear();
        MediaTest::TearDown();
    }
    // The reference taken here is given back in TearDown, so a test may pass the result on without
    // releasing it.
    VCompiledTechnique* Technique(const char* name) {
        VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name);
        t->AddRef();
        held.push_back(t);
        return t;
    }
    // Keeps only the draw lines. A test that also cares about passes, masks or clears reads
    // GetLines() without a filter.
    static std::vector<std::string> Draws() { return Vision::Recorder.GetLines(VREC_DRAW); }
};

TEST_F(Helper, StagesDrawTheirObjectsHigherSortKeysFirst) {
    VisMeshBuffer_cl* quad = Quad();
    quad->AddRef();
    // The order picks the stage, the sub-order is the key inside that stage, and the mask is
    // tested against the collection's filter mask.
    struct Obj {
        const char* technique;
        unsigned int order;
        int subOrder;
        unsigned int mask;
    };
    // Creation order M1..M5.
    const Obj objs[] = {{"M1", 32768, -1549, 1},
                        {"M2", 32768, -1649, 1},
                        {"M3", 32768, -1549, 1},
                        {"M4", 32768, 0, 2},
                        {"M5", 65536, 0, 1}};
    std::vector<std::unique_ptr<VisMeshBufferObject_cl>> list;
    std::vector<VisMeshBuffer_cl*> meshes;
    VisMeshBufferObjectCollection_cl c(512, 512);
    for (const Obj& o : objs) {
        VisMeshBuffer_cl* mb = Quad();
        mb->SetDefaultTechnique(Technique(o.technique));
        // The collection gets a raw pointer while the list owns the object, so the list has to
        // outlive the render calls below.
        auto obj = std::make_unique<VisMeshBufferObject_cl>(mb);
        obj->SetOrder(o.order, o.subOrder);
        obj->SetVisibleBitmask(o.mask);
        c.AppendEntry(obj.get());
        list.push_back(std::move(obj));
    }
    // Stage 32768 for a filter mask of 1: M4's bitmask misses; M1 and M3 share a key and
    // keep their order; M2's lower key comes last (it lands on top).
    Vision::RenderLoopHelper.RenderMeshBufferObjects(c, 32768);
    // Keys -1549, -1649 and -1549 for M1, M2 and M3 come out as M1, M3, M2. M5 is absent because
    // its order, 65536, belongs to another stage. Each quad's six vertices count as 2 triangles.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw 'M1'#0 triangles 2", "draw 'M3'#0 triangles 2",
                                                 "draw 'M2'#0 triangles 2"}));
    Vision::Recorder.Clear();
    // No object has order 8, so a stage without objects has to leave the recorder empty.
    Vision::RenderLoopHelper.RenderMeshBufferObjects(c, 8);
    EXPECT_TRUE(Draws().empty());
    Vision::RenderLoopHelper.RenderMeshBufferObjects(c, VIS_ALL_STAGES);
    // Of the five objects M4 alone stays out: its mask 2 shares no bit with the filter mask 1,
    // even when all stages are asked for.
    EXPECT_EQ(Draws().size(), 4u) << "every stage, still only the filter's objects";
    list.clear();
    quad->Release();
}

// Counts the calls to Render, so the test can tell that a group was really asked to render and not
// merely noted in the recorder.
class CountingGroup : public VisParticleGroup_cl {
public:
    int renders = 0;
    void Render(VisRenderContext_cl&) override { ++renders; }
};

TEST_F(Helper, ParticleGroupsByStageMaskAndSorter) {
    CountingGroup a, b, c;
    a.SetRenderOrder(65536, 1), a.SetPrimitiveCount(10);
    b.SetRenderOrder(65536, 7), b.SetPrimitiveCount(20);
    c.SetRenderOrder(128, 0), c.SetVisibleBitmask(4);
    // The groups were not registered by hand: constructing them put them into the element table
    // that the loop below walks. At least three are required here, and the collection is then held
    // to exactly three, so a group left over from elsewhere would show up as a failure.
    EXPECT_GE(VisParticleGroup_cl::GetElementCount(), 3);
    VisParticleGroupCollection_cl coll(512, 512);
    for (int i = 0; i < VisParticleGroup_cl::GetElementCount(); ++i)
        coll.AppendEntry(VisParticleGroup_cl::GetElement(i));
    coll.Sort(VisParticleGroup_cl::GetParticleGroupSorter());
    ASSERT_EQ(coll.GetNumEntries(), 3);
    // The render order decides first, the lower one leading: c with 128 comes before the two with
    // 65536. Within 65536 the key 7 of b beats the key 1 of a.
    EXPECT_EQ(coll.GetEntry(0), &c);
    EXPECT_EQ(coll.GetEntry(1), &b) << "higher sort key first";
    Vision::RenderLoopHelper.RenderParticleSystems(coll, 65536, 1);
    // The stage matches c's order, but its mask 4 and the filter 1 have no bit in common, so this
    // call adds neither a line nor a render.
    Vision::RenderLoopHelper.RenderParticleSystems(coll, 128, 1); // c's mask misses
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw 'ParticleGroup'#65536 particles 20",
                                                 "draw 'ParticleGroup'#65536 particles 10"}));
    // One render each for a and b, none for c, in step with the two draw lines above.
    EXPECT_EQ(a.renders + b.renders + c.renders, 2);
}

// A lower order lies in front, and of masks of one order the one made first: a plate made
// after the icons it carries lies under them.
TEST(ScreenMaskOrder, LowerOrdersAndEarlierMasksOfAnOrderLieInFront) {
    // The declaration order is part of the test, since it is the order in which the masks are
    // made: icon, then digit, then plate, all of which get order -2 below.
    VisScreenMask_cl icon, digit, plate, bar, fill, cinema;
    icon.SetOrder(-2), digit.SetOrder(-2), plate.SetOrder(-2), bar.SetOrder(1), fill.SetOrder(0),
        cinema.SetOrder(-10);
    std::vector<VisScreenMask_cl*> masks{&icon, &digit, &plate, &bar, &fill, &cinema};
    SortScreenMasksBackToFront(masks);
    // Back to front means falling orders: 1, 0, -2, -10. The three masks of order -2 come out in
    // reverse of their making, plate, digit, icon, so the icon is painted last of them and lies in
    // front.
    EXPECT_EQ(masks, (std::vector<VisScreenMask_cl*>{&bar, &fill, &plate, &digit, &icon, &cinema}));
    std::vector<VisScreenMask_cl*> none;
    SortScreenMasksBackToFront(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(Helper, ScreenMasksOverlayAndMeshStreams) {
    // The masks are not passed to RenderScreenMasks(); being alive is enough for it to find them.
    // The hidden one has an empty bitmask and must leave no line in this first part.
    VisScreenMask_cl back, front, hidden;
    back.SetOrder(5), front.SetOrder(-3), hidden.SetVisibleBitmask(0);
    front.SetTechnique(Technique("M2"));
    Vision::RenderLoopHelper.RenderScreenMasks();
    const std::string white = Vision::TextureManager.GetPlainWhiteTexture()->GetFilename();
    std::vector<std::string> lines;
    // Lines that begin with "technique" are left out, because the check is about masks, passes and
    // draws. The rfind from position 0 matches a prefix only.
    for (const std::string& l : Vision::Recorder.GetLines())
        if (l.rfind("technique", 0) != 0) lines.push_back(l);
    // Painted back to front: the higher order first, the lower one over it.
    EXPECT_EQ(lines, (std::vector<std::string>{"mask '" + white + "' order 5", "pass 'PositionTexture'#0",
                                               "draw 'PositionTexture'#0 triangles 2",
                                               "mask '" + white + "' order -3", "pass 'M2'#0",
                                               "draw 'M2'#0 triangles 2"}));
    // The overlay state must be off again once the masks are done, or later drawing would still be
    // taken for overlay work.
    EXPECT_FALSE(Vision::RenderLoopHelper.IsOverlayRendering());

    // A collection's masks with a pass given for all of them.
    Vision::Recorder.Clear();
    VisScreenMaskCollection_cl coll(4, 4);
    coll.AppendEntry(&back);
    coll.AppendEntry(&hidden);
    // Given a collection and a pass, the helper draws all entries with that pass in place of their
    // own techniques. The hidden mask is drawn too, so the bitmask is not consulted on this path
    // and the expected list has two equal lines.
    Vision::RenderLoopHelper.RenderScreenMasks(coll, Technique("M5")->GetShader(0));
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw 'M5'#0 triangles 2", "draw 'M5'#0 triangles 2"}));

    // Mesh rendering: the streams, textures with their sampler groups, the primitives asked.
    Vision::Recorder.Clear();
    VisMeshBuffer_cl* quad = Quad();
    quad->AddRef();
    VTextureObject* noise = Vision::TextureManager.GetNeutralNormalMapTexture();
    VCompiledShaderPass* pass = Technique("Tex")->GetShader(0);
    Vision::RenderLoopHelper.BeginMeshRendering();
    // Bits 0 and 1 together with bit 28 make 0x10000003, the value the stream mask is compared
    // with further down.
    Vision::RenderLoopHelper.AddMeshStreams(quad, 0x3u | (1u << 28));
    Vision::RenderLoopHelper.BindMeshTexture(noise, 2, 3);
    // Five primitives are asked for from number 1 on, but the quad has two, so the count is cut to
    // 2 - 1 = 1.
    Vision::RenderLoopHelper.RenderMeshes(pass, 0, 1, 5, 6); // only one triangle from 1 on
    // The stream mask and the sampler group are read before EndMeshRendering, while the bindings
    // of this mesh run are still in force.
    EXPECT_EQ(Vision::RenderLoopHelper.GetMeshStreamMask(), 0x10000003u);
    EXPECT_EQ(Vision::RenderLoopHelper.GetBoundSamplerGroup(2), 3);
    Vision::RenderLoopHelper.EndMeshRendering();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw 'Tex'#0 triangles 1"}));
    const VisRecordedEvent_t* p = Vision::Recorder.FindLast(VREC_PASS, "Tex");
    ASSERT_NE(p, nullptr);
    // The texture list is indexed by sampler. The bind call used sampler 2, so places 0 and 1 stay
    // empty strings and the noise texture's name stands third.
    EXPECT_EQ(p->textures, (std::vector<std::string>{"", "", noise->GetFilename()}));
    quad->Release();
}

TEST_F(Helper, ClearScreenFlagsAndTargets) {
    VisRenderableTextureConfig_t cfg;
    // Both targets and the context are 4 x 4; the configuration is reused for the depth target
    // with only its format changed.
    cfg.m_iWidth = cfg.m_iHeight = 4;
    VisRenderableTexture_cl* colour = Vision::TextureManager.CreateRenderableTexture("<c>", cfg);
    cfg.m_eFormat = VTF_DEPTHSTENCIL;
    VisRenderableTexture_cl* depth = Vision::TextureManager.CreateRenderableTexture("<d>", cfg);
    VisRenderContext_cl ctx(nullptr, 90, 0, 4, 4);
    ctx.SetRenderTarget(0, colour);
    ctx.SetDepthStencilTarget(depth);
    VisRenderContext_cl::SetCurrentContext(&ctx);
    Vision::Recorder.Clear();
    // Flag 2 writes depth 0.25, flags 0 stand for everything and are recorded as 7 = 1 | 2 | 4,
    // and flag 1 clears colour alone. The depth values differ from call to call so that the
    // read-back below tells which clear wrote last.
    Vision::RenderLoopHelper.ClearScreen(2, VColorRef(255, 255, 255, 0), 0.25f, 0);
    Vision::RenderLoopHelper.ClearScreen(0, VColorRef(255, 255, 255, 0), 1.0f, 0, 1);
    Vision::RenderLoopHelper.ClearScreen(1, VColorRef(0, 0, 255, 255), 0.5f, 0);
    EXPECT_EQ(Vision::Recorder.GetLines(),
              (std::vector<std::string>{"clear 2 ffffff00 0.25 0", "clear 7 ffffff00 1 0",
                                        "clear 1 0000ffff 0.5 0"}));
    float v[4];
    // Depth goes 0.25, then 1 from the full clear, and the 0.5 passed with the last clear must not
    // arrive. Colour goes from white to blue, so a red channel of 0 proves that the last clear did
    // reach it.
    ASSERT_TRUE(depth->ReadTexel(1, 1, v));
    EXPECT_EQ(v[0], 1.0f) << "the colour-only clear left depth alone";
    ASSERT_TRUE(colour->ReadTexel(1, 1, v));
    EXPECT_EQ(v[2], 1.0f);
    EXPECT_EQ(v[0], 0.0f);
    // The context is a local of this test, so the engine must let go of it before it is destroyed.
    VisRenderContext_cl::SetCurrentContext(nullptr);
}

TEST_F(Helper, ShadowCastersByLightFrustumDistances) {
    VisFrustum_cl view;
    // Camera at the origin looking along +x, 90 x 90 degrees, 10 to 1000.
    view.Set(VisVector_cl(0, 0, 0), VisMatrix3x3_cl(), 90, 90, 10, 1000);
    // A cube of edge 10 around the given centre. An empty box inflated by two opposite corners
    // spans exactly the room between them.
    auto box = [](float x, float y, float z) {
        VisBoundingBox_cl b;
        b.Inflate(VisVector_cl(x - 5, y - 5, z - 5));
        b.Inflate(VisVector_cl(x + 5, y + 5, z + 5));
        return b;
    };
    // A box casts into the view unless some frustum plane rules it out: the box lies outside that
    // plane and its shadow, which runs away from the light, cannot come back across it.
    struct Case {
        VisVector_cl light;
        VisBoundingBox_cl box;
        bool casts;
    };
    for (const Case& c : {
             Case{{500, 0, 1000}, box(500, 0, 100), true},  // light above, box in view
             Case{{500, 0, 100}, box(500, 0, 1200), false}, // light inside, box above: shadow goes up
             Case{{500, 0, 1200}, box(500, 0, 800), true},  // both above the top plane: may fall in
             Case{{500, 0, 0}, box(-200, 0, 0), false},     // behind the camera, light in view
             Case{{-500, 0, 0}, box(-200, 0, 0), true},     // light behind too: shadow runs forward
         }) {
        // The light's plane distances are computed once and can then serve for any number of
        // boxes. The array needs room for the largest plane count a frustum may have.
        float d[VisFrustum_cl::kMaxPlanes];
        Vision::RenderLoopHelper.ComputeLightFrustumDistances(view, c.light, d);
        // At x = 500 the top plane stands at z = 500. With the light at 1200 and the box at 800,
        // the box is nearer the plane, so its shadow can drop into view; with the light at 100 and
        // the box at 1200 it cannot. Behind the camera the near plane, x = 10, decides likewise: a
        // light at -500 can throw the shadow of a box at -200 forward, one at 500 cannot.
        EXPECT_EQ(Vision::RenderLoopHelper.CompareLightFrustumDistances(view, c.box, d), c.casts)
            << c.light.x << "," << c.light.z;
    }
}

TEST_F(Helper, VisibleZonesAndLights) {
    VisContextCamera_cl cam;
    VisRenderContext_cl ctx(&cam, 90, 90, 64, 64, 10, 1000);
    VisVisibilityCollector_cl collector(&ctx);
    // Like the particle groups, these objects are found by the collector without being handed to
    // it.
    VisVisibilityObject_cl seen, behind, boxless;
    VisBoundingBox_cl b;
    b.Inflate(VisVector_cl(400, -10, -10));
    b.Inflate(VisVector_cl(420, 10, 10));
    seen.SetWorldSpaceBoundingBox(b);
    // Inflate only ever grows a box. Without this reset the second box would reach from -420 to
    // 420 and be seen as well.
    b = VisBoundingBox_cl();
    b.Inflate(VisVector_cl(-420, -10, -10));
    b.Inflate(VisVector_cl(-400, 10, 10));
    behind.SetWorldSpaceBoundingBox(b);
    VisGame_cl game;
    collector.PerformVisibilityDetermination(&game);
    const auto& zones = collector.GetVisibleZones();
    EXPECT_NE(std::find(zones.begin(), zones.end(), &seen), zones.end());
    // An object without a bounding box cannot be tested against the frustum, so it counts as
    // visible.
    EXPECT_NE(std::find(zones.begin(), zones.end(), &boxless), zones.end());
    EXPECT_EQ(std::find(zones.begin(), zones.end(), &behind), zones.end());

    struct Case {
        int type;
        VisVector_cl pos;
        float radius;
        unsigned int mask;
        bool on, visible;
    };
    // The near plane is at x = 10, so a light at -100 is 110 away from it: radius 50 falls short
    // and 120 reaches in. The spotlight stands in the view and fails only because it is off. The
    // directed light at -9999 with radius 0 passes, so position and radius do not count for that
    // type, while mask 2 still rules the last one out.
    for (const Case& c : {
             Case{VIS_LIGHT_POINT, {-100, 0, 0}, 50, 1, true, false},     // behind, out of reach
             Case{VIS_LIGHT_POINT, {-100, 0, 0}, 120, 1, true, true},     // reaches past the near plane
             Case{VIS_LIGHT_SPOTLIGHT, {500, 0, 0}, 10, 1, false, false}, // switched off
             Case{VIS_LIGHT_DIRECTED, {-9999, 0, 0}, 0, 1, true, true},
             Case{VIS_LIGHT_DIRECTED, {0, 0, 0}, 0, 2, true, false},
         }) {
        VisLightSource_cl* light = VisLightSource_cl::Create(c.pos, c.type, c.radius);
        light->SetVisibleBitmask(c.mask);
        light->SetStatus(c.on);
        EXPECT_EQ(collector.IsLightVisible(light), c.visible) << c.type << " at " << c.pos.x;
        // Each light is removed before the next case makes its own.
        light->Remove();
    }
}

TEST_F(Helper, SkyStageDrawsTheActiveSkyAroundTheCamera) {
    Vision::RenderLoopHelper.RenderSky();
    // The stage leaves a line even when there is nothing to draw, with "none 0" in place of a
    // triangle count.
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 'Sky'#0 none 0"}) << "no sky: only the note";

    VisContextCamera_cl cam;
    cam.SetPosition(VisVector_cl(100, 200, 300));
    VisRenderContext_cl ctx(&cam, 90, 90, 64, 64, 10, 5000);
    auto* sky = new VisSky_cl();
    Vision::World.SetActiveSky(sky);
    EXPECT_EQ(sky->GetRefCount(), 1);
    VisMatrix4x4_cl moved;
    // A value that the sky's own world matrix is not expected to hold, so the check after
    // RenderSky() can tell a restored matrix from one left behind.
    moved.m[3] = 7;
    VisRenderContext_cl::SetCurrentContext(&ctx);
    Vision::Renderer.SetWorldMatrix(moved);
    Vision::Recorder.Clear();
    Vision::RenderLoopHelper.RenderSky();
    // The matrix is read while the context is still current; the context is then unset before the
    // checks, because it lives on this test's stack.
    const float world3 = Vision::Renderer.GetWorldMatrix().m[3];
    VisRenderContext_cl::SetCurrentContext(nullptr);
    // The dome is a grid of rings by segments, and each cell is split into two triangles.
    const int triangles = 2 * VisSky_cl::kRings * VisSky_cl::kSegments;
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 'Sky'#0 triangles " + std::to_string(triangles)});
    EXPECT_EQ(world3, 7.0f) << "the caller's world matrix comes back";
    // Takes the sky out of the world, so later tests start with none active.
    Vision::World.SetActiveSky(nullptr);
}

TEST_F(Helper, ProviderGivesModelsAShaderSetAndStaticMeshesAreNone) {
    VisShaderProvider_cl provider;
    VisModel_cl* door = Vision::Models.LoadModel(VisStockMedia::kDoorModel);
    // Holds the model for the length of the test; the Release at the end gives it back.
    door->AddRef();
    EXPECT_EQ(door->GetShaderSet(), nullptr);
    provider.CreateModelShaders(door);
    VisShaderSet_cl* set = door->GetShaderSet();
    ASSERT_NE(set, nullptr);
    provider.CreateModelShaders(door);
    // The pointer is compared, not the contents: a second call must keep the set, since a new one
    // would drop whatever had been assigned to the first.
    EXPECT_EQ(door->GetShaderSet(), set) << "a set once given stays";
    // No static mesh is loaded, so the reassign call below runs over an empty manager and only has
    // to return.
    EXPECT_EQ(VisStaticMesh_cl::GetResourceManager().GetResourceCount(), 0);
    EXPECT_STREQ(VisStaticMesh_cl::GetResourceManager().GetManagerName(), "StaticMeshes");
    provider.ReassignAllStaticMeshShaders();
    door->Release();
}

} // namespace
