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
#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Size of the GL window, of the root box and of the picture read back, four bytes to the pixel.
constexpr int kW = 160, kH = 120;

// Seconds per frame as reported to the interface: 0.04 is 25 updates a second. The clock set in
// SetUp reads it on each call.
float g_frameTime = 0.04f;

class UIStaticVideoGL : public uitest::UITempMedia {
protected:
    // The grey background is what the first test looks for beside the film. It differs clearly
    // from the black, white and red that are drawn.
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
        // Where no GL can be started this is not a failure: each test returns at once and TearDown
        // leaves out the matching part.
        if (!gl.Started()) return;
        // Programs compiled for the context of an earlier test mean nothing in this one.
        Vision::Shaders.ResetProgramCache();
        // The clock sources are global, so the earlier ones are kept and put back in TearDown.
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
            // The box goes through the manager and therefore before StopUI. The film textures are
            // let go while the GL context still exists, that is before app.Shutdown.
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
    // Replaces the box pointer without destroying what it held, so a caller building again
    // destroys the old box first. The result is null when no element "v" of the right type was
    // built. The document is a member and so outlives the call.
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
    // Brightness and colour planes in video range, where brightness runs from 16 to 235 and 128
    // means no colour. For the first case red is about 1.164 * (81 - 16) + 1.596 * (240 - 128) =
    // 254, while green and blue come out near 0. The tolerance allows for the film's compression
    // and for rounding.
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
        // The brightness differs in every case, so each film gets a file name of its own.
        const std::string name = "films/flat_" + std::to_string(c.y) + ".ogv";
        Write(name, videotest::MakeFilm(o));
        if (box) manager->DestroyElement(box);
        UIStaticVideo* v = Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:" + name +
                                 "\" x=\"40\" y=\"30\" width=\"64\" height=\"48\"/></Box>");
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->Play());
        // The first update only fills; the next ones upload the frame that is due.
        for (int i = 0; i < 3; ++i) v->Update();
        // The picture is black before the first frame arrives, which the black case could not tell
        // from a decoded one. Hence the check that a frame is really there.
        ASSERT_NE(v->GetPlayer().GetCurrentFrame(), nullptr);
        // Drawing the box places the target bitmap, so its position and size are read afterwards.
        // The pixels appear only with RunFrame.
        box->Render(manager->GetRootTransform(), 0);
        float x, y, w, h;
        v->GetTarget()->GetPosition(x, y);
        v->GetTarget()->GetDisplaySize(w, h);
        // Large enough for the inset probes below to fall inside the picture.
        ASSERT_GT(w, 8.0f);
        ASSERT_GT(h, 8.0f);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        // Drawn, the picture is the GL's alone; the next frame writes it anew.
        EXPECT_EQ(v->GetPlayer().GetColourTexture()->GetMemoryUsage(), 0u);
        ASSERT_EQ(app.window.size(), size_t(kW * kH * 4));
        // The middle and two opposite corners, set in by a pixel or two so that blending at the
        // edge does not count. A picture of 64 x 48 at (40, 30) would be probed at (72, 54), (41,
        // 31) and (102, 76).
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
            // Three pixels beyond the left and right edges, clear of any filtering at the border.
            const auto got = At(p[0], p[1]);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], 128, 1) << "at " << p[0] << "," << p[1];
        }
        v->StopVideo();
    }
}

// The film's picture turned into colour once per frame looks as the planes drawn through
// the converter shader at every pixel did, but for rounding: magnified, at its size and
// smaller.
TEST_F(UIStaticVideoGL, ThePictureInColourLooksAsThePlanesThroughTheConverter) {
    if (!gl.Started()) return;
    videotest::FilmOptions o;
    o.frames = 4, o.quality = 63, o.gentle = true;
    Write("films/picture.ogv", videotest::MakeFilm(o));
    struct Case {
        int width, height;
    };
    // From twice the film's size down to less than it, with 85 x 64 in between so that texels and
    // pixels do not line up.
    for (const Case& c : {Case{128, 96}, Case{85, 64}, Case{64, 48}, Case{40, 30}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (box) manager->DestroyElement(box);
        UIStaticVideo* v =
            Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/picture.ogv\" x=\"12\" "
                  "y=\"10\" width=\"" +
                  std::to_string(c.width) + "\" height=\"" + std::to_string(c.height) + "\"/></Box>");
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->Play());
        for (int i = 0; i < 3; ++i) v->Update();
        const VideoFrame* frame = v->GetPlayer().GetCurrentFrame();
        ASSERT_NE(frame, nullptr);
        box->Render(manager->GetRootTransform(), 0);
        ASSERT_TRUE(app.RunFrame());
        // A copy, because the second RunFrame below overwrites app.window with the picture to
        // compare against.
        const std::vector<uint8_t> shown = app.window;
        // The same frame's planes through the converter, placed as the element placed its
        // picture.
        VideoPlayer& player = v->GetPlayer();
        const int w = player.GetWidth(), h = player.GetHeight();
        // The two colour planes have a size of their own, smaller than the brightness plane, so
        // each texture is made and filled by its own measures.
        const int sizes[3][2] = {{w, h},
                                 {player.GetChromaWidth(), player.GetChromaHeight()},
                                 {player.GetChromaWidth(), player.GetChromaHeight()}};
        VTextureObject* planes[3];
        for (int p = 0; p < 3; ++p) {
            // The last argument tells cached textures of equal size apart; without it the two
            // colour planes would be the same texture.
            planes[p] = UIStaticVideo::GetCachedVideoTexture(sizes[p][0], sizes[p][1], p);
            ASSERT_TRUE(planes[p]->UpdateRect(0, 0, 0, sizes[p][0], sizes[p][1], sizes[p][0],
                                              frame->planes[p].data()));
            // The smaller levels are switched on for the 40 x 30 case alone, following the
            // element's own rule that they are made only when the film is drawn smaller than it
            // is.
            planes[p]->SetMipmapsMade(c.width < 64);
        }
        Bitmap* converted = BitmapManager::GetInstance()->CreateFromTexture(planes[0]);
        ASSERT_NE(converted, nullptr);
        VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("yuv_converter", nullptr, nullptr, 2);
        ASSERT_NE(technique, nullptr);
        // The bitmap was made from the brightness plane, but the shader needs all three, bound to
        // samplers 0 to 2 in plane order.
        for (int p = 0; p < 3; ++p) technique->GetShader(0)->SetSamplerTexture(p, planes[p]);
        technique->GetShader(0)->SetBlendMode("opaque");
        converted->SetShader(technique);
        Bitmap* target = v->GetTarget();
        float x, y, dw, dh, l, t, r, b;
        // Position, size and source rectangle are copied from the element's bitmap so that both
        // passes sample the film at the same points. Any other placement would show up as
        // differing pixels.
        target->GetPosition(x, y);
        target->GetDisplaySize(dw, dh);
        target->GetSourceRect(l, t, r, b);
        converted->SetPosition3(x, y, 0.0f);
        converted->SetSize(dw, dh);
        converted->SetSourceRect(l, t, r, b);
        converted->SetUnfiltered(false);
        converted->SetVisible(true);
        // Hidden, not released: the second frame must show the converter's picture alone, while
        // the element still owns its target.
        target->SetVisible(false);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        // Inside the picture, short of its outer two texels: the planes repeat there and
        // draw the other edge's colour in, the picture holds its own.
        const int mx = int(std::ceil(2.0f * dw / (r - l))) + 1, my = int(std::ceil(2.0f * dh / (b - t))) + 1;
        int worst = 0, off = 0, compared = 0;
        // At 128 x 96 a texel covers two pixels, so the margin is 2 * 2 + 1 = 5 pixels on each
        // side and 118 x 86 are compared.
        for (int py = int(std::ceil(y)) + my; py < int(y + dh) - my; ++py)
            for (int px = int(std::ceil(x)) + mx; px < int(x + dw) - mx; ++px) {
                ++compared;
                for (int k = 0; k < 3; ++k) {
                    // Row, column and channel in tightly packed rows of four bytes per pixel; the
                    // fourth byte is not compared.
                    const size_t at = (size_t(py) * kW + size_t(px)) * 4 + size_t(k);
                    const int d = std::abs(int(shown[at]) - int(app.window[at]));
                    worst = std::max(worst, d);
                    if (d > 2) ++off;
                }
            }
        // Guards against margins that leave little or nothing to compare, in which case the limits
        // below would hold for no good reason.
        EXPECT_GT(compared, c.width * c.height / 3);
        EXPECT_LE(worst, 4);
        // Channels are counted here, up to three per pixel, so three per hundred pixels means one
        // channel in a hundred.
        EXPECT_LE(off, compared * 3 / 100) << "channels off by more than two";
        BitmapManager::GetInstance()->ReleaseBitmap(converted);
        v->StopVideo();
    }
}

} // namespace
