// The film element on real GL: a film of flat planes, decoded, uploaded and drawn through
// the bitmap manager and the 2D overlay, shows its colour inside the element and nothing
// outside it.

#include "ui/video/UIStaticVideo.h"

#include "support/video/filmwriter.h"
#include "ui/uigltestutil.h"
#include "ui/uitestutil.h"
#include "ui/video/videotestutil.h"

#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/xml.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 160, kH = 120;

float g_frameTime = 0.04f;

class UIStaticVideoGL : public uitest::UITempMedia {
protected:
    uitest::BitmapGLApp app{kW, kH, VColorRef(128, 128, 128, 255)};
    OffscreenGL gl;
    AppClockSources saved;
    UIManager* manager = nullptr;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
    std::unique_ptr<videotest::SoundServicesScope> sound;

    void SetUp() override {
        UITempMedia::SetUp();
        gl.Start(app, kW, kH);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.frameTime = [] { return g_frameTime; };
        SetAppClockSources(clocks);
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        sound = std::make_unique<videotest::SoundServicesScope>();
    }
    void TearDown() override {
        if (gl.Started()) {
            if (box) manager->DestroyElement(box);
            box = nullptr;
            StopUI();
            sound.reset();
            SetAppClockSources(saved);
            UIStaticVideo::ClearTextureCache();
        }
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        UITempMedia::TearDown();
    }
    UIStaticVideo* Build(const std::string& xml) {
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, float(kW), float(kH));
        EXPECT_TRUE(box->Build(doc->RootElement()));
        return dynamic_cast<UIStaticVideo*>(box->FindById("v"));
    }
    std::array<int, 3> At(int x, int y) const { return app.At(x, y); }
};

TEST_F(UIStaticVideoGL, FlatPlanesShowTheirColourInsideTheElement) {
    if (!gl.Started()) return;
    struct Case {
        int y, cb, cr;
        std::array<int, 3> rgb;
        int tolerance;
    } cases[] = {
        {81, 90, 240, {255, 0, 0}, 3}, {235, 128, 128, {255, 255, 255}, 2}, {16, 128, 128, {0, 0, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.cb) + "/" + std::to_string(c.cr));
        videotest::FilmOptions o;
        o.frames = 4;
        o.flatY = c.y, o.flatCb = c.cb, o.flatCr = c.cr;
        const std::string name = "films/flat_" + std::to_string(c.y) + ".ogv";
        Write(name, videotest::MakeFilm(o));
        if (box) manager->DestroyElement(box);
        UIStaticVideo* v = Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:" + name +
                                 "\" x=\"40\" y=\"30\" width=\"64\" height=\"48\"/></Box>");
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->Play());
        // The first update only fills; the next ones upload the frame that is due.
        for (int i = 0; i < 3; ++i) v->Update();
        ASSERT_NE(v->GetPlayer().GetCurrentFrame(), nullptr);
        box->Render(manager->GetRootTransform(), 0);
        float x, y, w, h;
        v->GetTarget()->GetPosition(x, y);
        v->GetTarget()->GetDisplaySize(w, h);
        ASSERT_GT(w, 8.0f);
        ASSERT_GT(h, 8.0f);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        // Drawn, the planes are the GL's alone; the next film of the size writes them anew.
        for (int p = 0; p < 3; ++p) EXPECT_EQ(v->GetPlayer().GetPlaneTexture(p)->GetMemoryUsage(), 0u) << p;
        ASSERT_EQ(app.window.size(), size_t(kW * kH * 4));
        const int probes[][2] = {{int(x + w / 2), int(y + h / 2)},
                                 {int(std::ceil(x)) + 1, int(std::ceil(y)) + 1},
                                 {int(x + w) - 2, int(y + h) - 2}};
        for (const auto& p : probes) {
            const auto got = At(p[0], p[1]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[size_t(k)], c.rgb[size_t(k)], c.tolerance)
                    << "channel " << k << " at " << p[0] << "," << p[1];
        }
        // Outside the element the picture stays grey.
        for (const auto& p :
             {std::array<int, 2>{int(x) - 3, int(y + h / 2)}, {int(x + w) + 3, int(y + h / 2)}}) {
            const auto got = At(p[0], p[1]);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], 128, 1) << "at " << p[0] << "," << p[1];
        }
        v->StopVideo();
    }
}

} // namespace
