// The render view without GL: its targets, camera and context as the element is built,
// the engine rendering it only while it is shown, and what it gives back when it goes.

#include "ui/elements/UIRenderView.h"

#include "tests/platform/os/tempdir.h"
#include "ui/uitestutil.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds render views, either from XML inside a box or directly through SetRect and OnCreated, and
// checks their targets, context and bitmap. With the engine started, frames are run and the view's
// renders are counted twice over: by this class in RenderScene and by the recorder's lines. The
// remaining tests cover refused sizes, a missing bitmap manager and the reference counts left
// after deletion. The size has to be set before the view is created, because the targets are made
// from it at that point.
class CountingView : public UIRenderView {
public:
    int scenes = 0;
    VisRenderContext_cl* activeDuringScene = nullptr;
    void RenderScene() override {
        ++scenes;
        activeDuringScene = VisRenderContext_cl::GetCurrentContext();
    }
};

// Compares addresses only and does not look into the context, so it also suits one whose view has
// been deleted.
bool InEngineList(const VisRenderContext_cl* c) {
    for (int i = 0; i < Vision::Contexts.GetContextCount(); ++i)
        if (Vision::Contexts.GetContext(i) == c) return true;
    return false;
}

class UIRenderViewTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
    }
    // The box goes back to the manager while the manager still exists. The engine is shut down
    // only in tests that started it, and the textures are purged last, when the elements that held
    // them are gone.
    void TearDown() override {
        if (box) manager->DestroyElement(box);
        StopUI();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        Vision::Recorder.SetEnabled(false);
        Vision::Recorder.Clear();
        Vision::TextureManager.PurgeUnusedResources(true);
        UITempMedia::TearDown();
    }
    // Parses the text and builds a box of the full 1024 x 768 units from it. The document is a
    // member and so lives on after the call. Each call replaces box without destroying the former
    // one, so call it once per test.
    bool Build(const std::string& xml) {
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        return box->Build(doc->RootElement());
    }
    // Gives null both when the id is unknown and when the element is of another class.
    UIRenderView* View(const char* id) { return dynamic_cast<UIRenderView*>(box->FindById(id)); }
    void StartEngine() {
        VisAppConfig cfg;
        cfg.workerThreads = 0, cfg.sleepMs = 0;
        ASSERT_TRUE(app.InitEngine(cfg));
        // Cleared after the engine is up, so lines from its start don't count.
        Vision::Recorder.Clear();
        Vision::Recorder.SetEnabled(true);
    }
    int ViewRenders() {
        int n = 0;
        // Only lines with exactly this name and priority count, so other contexts the engine
        // renders don't disturb the result.
        for (const std::string& line : Vision::Recorder.GetLines(VREC_CONTEXT_RENDER))
            if (line == "context 'UIRenderView' priority 100") ++n;
        return n;
    }

    // Declared before app because members are constructed in order: the variable is set before the
    // application object exists and restored after it is gone.
    ostest::ScopedEnv headless{"Q4_HEADLESS", "1"};
    VisionApp_cl app;
    UIManager* manager = nullptr;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(UIRenderViewTest, TargetsCameraAndContextAtTheElementsSize) {
    // The fractional width shows that sizes are cut, not rounded: 256.7 gives a target 256 pixels
    // wide.
    ASSERT_TRUE(Build("<Box id=\"r\"><RenderView id=\"v\" width=\"256.7\" height=\"192\"/>"
                      "</Box>"));
    UIRenderView* v = View("v");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->GetClassName(), "UIRenderView");
    EXPECT_EQ(v->GetTargetWidth(), 256);
    EXPECT_EQ(v->GetTargetHeight(), 192);
    VisRenderableTexture_cl* colour = v->GetColourTarget();
    VisRenderableTexture_cl* depth = v->GetDepthTarget();
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(colour->GetFilename(), "UIRenderView target");
    EXPECT_STREQ(depth->GetFilename(), "UIRenderView depth");
    EXPECT_EQ(colour->GetConfig().m_eFormat, 2);
    EXPECT_FALSE(colour->GetConfig().m_bIsDepthStencilTarget);
    EXPECT_EQ(depth->GetConfig().m_eFormat, 71);
    EXPECT_TRUE(depth->GetConfig().m_bIsDepthStencilTarget);
    for (VisRenderableTexture_cl* t : {colour, depth}) {
        EXPECT_EQ(t->GetConfig().m_iWidth, 256);
        EXPECT_EQ(t->GetConfig().m_iHeight, 192);
        EXPECT_EQ(t->GetConfig().m_iMultiSampling, 0);
    }
    VisRenderContext_cl* c = v->GetRenderContext();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCamera(), v->GetCamera());
    float fovX = -1, fovY = -1;
    c->GetFOV(fovX, fovY);
    EXPECT_EQ(fovX, 0.0f);
    EXPECT_EQ(fovY, 45.0f);
    EXPECT_EQ(c->GetWidth(), 256);
    EXPECT_EQ(c->GetHeight(), 192);
    float nearClip = 0, farClip = 0;
    c->GetClipPlanes(nearClip, farClip);
    EXPECT_EQ(nearClip, 5.0f);
    EXPECT_EQ(farClip, 32000.0f);
    EXPECT_EQ(c->GetPriority(), 100.0f);
    EXPECT_EQ(c->GetRenderTarget(0), colour);
    EXPECT_EQ(c->GetDepthStencilTarget(), depth);
    EXPECT_EQ(c->GetVisibilityCollector(), nullptr);
    EXPECT_NE(c->GetRenderLoop(), nullptr);
    EXPECT_TRUE(InEngineList(c));
    ASSERT_NE(v->GetBitmap(), nullptr);
    EXPECT_EQ(v->GetBitmap()->GetTexture(), colour);
    EXPECT_FALSE(v->GetBitmap()->IsUnfiltered());

    // A later size is drawn, the targets keep the size they were made with.
    v->SetRect(0, 0, 300, 100);
    // The view takes one draw order: its bitmap gets the 4 passed in, and 5 is returned for
    // whatever comes next.
    EXPECT_EQ(box->Render(manager->GetRootTransform(), 4), 5);
    float w = 0, h = 0;
    v->GetBitmap()->GetDisplaySize(w, h);
    // Pixels per virtual unit. The bitmap is measured in pixels, so 300 units must appear as 300 *
    // sx.
    const float sx = ui::GetScreenWidth() / 1024.0f, sy = ui::GetScreenHeight() / 768.0f;
    EXPECT_NEAR(w, 300 * sx, 0.01);
    EXPECT_NEAR(h, 100 * sy, 0.01);
    EXPECT_EQ(colour->GetConfig().m_iWidth, 256);
    EXPECT_EQ(v->GetTargetWidth(), 256);
    EXPECT_EQ(v->GetBitmap()->GetDrawOrder(), 4);
}

TEST_F(UIRenderViewTest, TwoViewsHaveTargetsOfTheirOwn) {
    ASSERT_TRUE(Build("<Box id=\"r\"><RenderView id=\"a\" width=\"64\" height=\"32\"/>"
                      "<RenderView id=\"b\" width=\"16\" height=\"8\"/></Box>"));
    ASSERT_NE(View("a")->GetColourTarget(), View("b")->GetColourTarget());
    EXPECT_NE(View("a")->GetDepthTarget(), View("b")->GetDepthTarget());
    // Different sizes also show that the second view did not resize or replace the first one's
    // target.
    EXPECT_EQ(View("b")->GetColourTarget()->GetConfig().m_iWidth, 16);
    EXPECT_EQ(View("a")->GetColourTarget()->GetConfig().m_iWidth, 64);
}

TEST_F(UIRenderViewTest, TheEngineRendersTheViewOnlyWhileItIsShown) {
    StartEngine();
    CountingView v;
    v.SetRect(0, 0, 32, 16);
    ASSERT_TRUE(v.OnCreated());
    // Nobody calls Render on the view here; its context is enough for the engine to draw it in a
    // frame.
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(ViewRenders(), 1);
    EXPECT_EQ(v.scenes, 1);
    EXPECT_EQ(v.activeDuringScene, v.GetRenderContext()) << "the scene goes into the view's own targets";
    // Cleared to transparent black before the scene.
    std::vector<float> texels;
    ASSERT_TRUE(v.GetColourTarget()->ReadBack(texels));
    // Four floats for each of the 32 x 16 pixels. CountingView draws nothing, so the texel read
    // below still holds the clear colour.
    ASSERT_EQ(texels.size(), size_t(32 * 16 * 4));
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(texels[k], 0.0f) << k;

    struct Step {
        const char* what;
        int action; // 0 hide, 1 show, 2 hide the render objects
        bool rendered;
    } steps[] = {
        {"hidden", 0, false}, {"shown", 1, true}, {"render objects hidden", 2, false}, {"shown", 1, true}};
    // The steps build on each other: each hidden state is followed by Show, which has to undo Hide
    // as well as HideRenderObjects.
    for (const Step& s : steps) {
        if (s.action == 0) v.Hide();
        if (s.action == 1) v.Show();
        if (s.action == 2) v.HideRenderObjects();
        // The recorder is emptied for each step while scenes keeps adding up, hence the difference
        // from before.
        Vision::Recorder.Clear();
        const int before = v.scenes;
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(ViewRenders(), s.rendered ? 1 : 0) << s.what;
        EXPECT_EQ(v.scenes - before, s.rendered ? 1 : 0) << s.what;
        EXPECT_EQ(v.GetBitmap()->IsVisible(), s.rendered) << s.what;
        EXPECT_EQ(v.GetRenderContext()->GetRenderingEnabled(), s.rendered) << s.what;
    }
    // Hidden elements draw nothing.
    v.Hide();
    // The order comes back unchanged, whereas a visible view would use one up.
    EXPECT_EQ(v.Render(manager->GetRootTransform(), 7), 7);
}

TEST_F(UIRenderViewTest, WithoutABitmapTheViewIsNotBuilt) {
    // Without its manager no bitmap can be made, which is the failure this test needs.
    BitmapManager::DestroyInstance();
    Build("<Box id=\"r\"><RenderView id=\"v\" width=\"64\" height=\"32\"/></Box>");
    EXPECT_EQ(box->FindById("v"), nullptr) << "the box drops a child that failed";
    CountingView v;
    v.SetRect(0, 0, 64, 32);
    EXPECT_FALSE(v.OnCreated());
    // Puts the manager back and renews the fixture's pointer, since the old one went with
    // DestroyInstance.
    bitmaps = BitmapManager::CreateInstance();
}

// A view of no pixels or beyond the largest texture is not built, and makes nothing.
TEST_F(UIRenderViewTest, ViewsWithoutPixelsOrTooLargeAreRefused) {
    struct Case {
        float width, height;
        bool built;
    };
    // 0.5 is cut to 0 pixels and so refused like 0. The largest side allowed is 4096: 4096 x 1 is
    // built and 4097 x 8 is not.
    for (const Case& c : {Case{0, 0, false}, Case{0.5f, 20, false}, Case{20, 0, false}, Case{4097, 8, false},
                          Case{8, 4097, false}, Case{4096, 1, true}, Case{1, 1, true}}) {
        CountingView v;
        v.SetRect(0, 0, c.width, c.height);
        EXPECT_EQ(v.OnCreated(), c.built) << c.width << " x " << c.height;
        // A refused view must hold no target, context or bitmap, so the limits have to be checked
        // before anything is kept.
        EXPECT_EQ(v.GetColourTarget() != nullptr, c.built) << c.width << " x " << c.height;
        EXPECT_EQ(v.GetRenderContext() != nullptr, c.built) << c.width << " x " << c.height;
        EXPECT_EQ(v.GetBitmap() != nullptr, c.built) << c.width << " x " << c.height;
    }
}

TEST_F(UIRenderViewTest, DestructionGivesEverythingBack) {
    StartEngine();
    auto* v = new CountingView;
    v->SetRect(0, 0, 32, 16);
    ASSERT_TRUE(v->OnCreated());
    // These references keep both textures alive past the delete, so their counts can still be
    // read.
    VTextureObjectPtr colour(v->GetColourTarget()), depth(v->GetDepthTarget());
    VisRenderContext_cl* c = v->GetRenderContext();
    // Keeps the context alive as well, to show what the view's destruction does to it.
    c->AddRef();
    const int bitmapsBefore = bitmaps->GetBitmapCount();
    // Counted after the test has taken its own references, so every later difference is due to the
    // delete.
    const int colourRefs = colour->GetRefCount(), depthRefs = depth->GetRefCount();
    delete v;
    EXPECT_EQ(bitmaps->GetBitmapCount(), bitmapsBefore - 1);
    // The view's own references and the bitmap's are gone; the context (kept alive here)
    // still holds its targets.
    EXPECT_EQ(colour->GetRefCount(), colourRefs - 2);
    // One less than for the colour target, because the bitmap shows only the colour and holds no
    // reference to the depth.
    EXPECT_EQ(depth->GetRefCount(), depthRefs - 1);
    EXPECT_FALSE(InEngineList(c));
    // The loop goes with the view, so a context that outlives it must not keep pointing there.
    EXPECT_EQ(c->GetRenderLoop(), nullptr);
    EXPECT_EQ(c->GetRefCount(), 1) << "only the test's reference is left";
    // Drops the last reference; c must not be used from here on. The targets it held are released
    // with it, which leaves the test's own reference on each texture.
    c->Release();
    EXPECT_EQ(colour->GetRefCount(), 1);
    EXPECT_EQ(depth->GetRefCount(), 1);
    // A frame after it runs no loop of the deleted view.
    ASSERT_TRUE(app.RunFrame());
}

} // namespace
