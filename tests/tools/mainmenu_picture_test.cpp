// The main menu's layout over the backdrop's town as the interface draws them from the
// media the build makes: the 2-D calls of one frame (headless, 1024 x 768) are laid onto
// a picture in software and probed: the evening sky, the side panel, an entry with its English label light on
// its dark strip and its amber bar. With Q4_MENU_PICTURE=<file.ppm> set the picture is written there to look
// at.
#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kMainmenuPictureMedia = Q4_BUILD_MEDIA;
constexpr int kW = 1024, kH = 768;

class MenuDialog : public UINonModalDialog {
public:
    explicit MenuDialog(const char16_t* layout = u"base:gui/MainMenu/mainmenu.xml") : mLayout(layout) {}
    bool Create() override { return Load(mLayout); }

private:
    const char16_t* mLayout;
};

// The picture the recorded quads make over black: each texel (nearest, clamped) times
// the quad's colour, alpha-blended when the quad asks for it.
class Picture {
public:
    Picture() : mRgb(size_t(kW) * kH * 3, 0.0f) {}
    void Lay(const VRecording2DInterface::Call& call) {
        if (call.kind != VRecording2DInterface::kQuad || !call.texture) return;
        const std::vector<uint8_t>& texels = Texels(call.texture);
        const int tw = call.texture->GetTextureWidth(), th = call.texture->GetTextureHeight();
        if (texels.empty() || tw <= 0 || th <= 0) return;
        const int x0 = std::max(0, int(std::lround(call.p1.x))),
                  x1 = std::min(kW, int(std::lround(call.p2.x)));
        const int y0 = std::max(0, int(std::lround(call.p1.y))),
                  y1 = std::min(kH, int(std::lround(call.p2.y)));
        const bool blend = call.state.m_iTransparency == 2;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float s = (float(x) + 0.5f - call.p1.x) / (call.p2.x - call.p1.x);
                const float t = (float(y) + 0.5f - call.p1.y) / (call.p2.y - call.p1.y);
                const int u =
                    std::clamp(int((call.uv1.x + (call.uv2.x - call.uv1.x) * s) * float(tw)), 0, tw - 1);
                const int v =
                    std::clamp(int((call.uv1.y + (call.uv2.y - call.uv1.y) * t) * float(th)), 0, th - 1);
                const uint8_t* p = &texels[(size_t(v) * size_t(tw) + size_t(u)) * 4];
                const float a = blend ? float(p[3]) / 255 * float(call.colour.a) / 255 : 1;
                const float c[3] = {float(p[0]) * float(call.colour.r) / 255,
                                    float(p[1]) * float(call.colour.g) / 255,
                                    float(p[2]) * float(call.colour.b) / 255};
                float* out = &mRgb[(size_t(y) * kW + size_t(x)) * 3];
                for (int k = 0; k < 3; ++k) out[k] = c[k] * a + out[k] * (1 - a);
            }
    }
    std::vector<int> At(int x, int y) const {
        const float* p = &mRgb[(size_t(y) * kW + size_t(x)) * 3];
        return {int(p[0] + 0.5f), int(p[1] + 0.5f), int(p[2] + 0.5f)};
    }
    void Save(const char* file) const {
        std::ofstream out(file, std::ios::binary);
        out << "P6 " << kW << " " << kH << " 255\n";
        for (float v : mRgb) out.put(char(uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f))));
    }

private:
    // The texture's texels as RGBA rows from the top (block-compressed ones unpacked once).
    const std::vector<uint8_t>& Texels(VTextureObject* texture) {
        if (!texture->GetPixels().empty()) return texture->GetPixels();
        std::vector<uint8_t>& unpacked = mUnpacked[texture];
        if (unpacked.empty() && !texture->GetCompressedTopLevel().empty()) {
            unpacked.resize(size_t(texture->GetTextureWidth()) * size_t(texture->GetTextureHeight()) * 4);
            VisDecompressDXT(texture->GetTextureFormat(), texture->GetCompressedTopLevel().data(),
                             texture->GetTextureWidth(), texture->GetTextureHeight(), unpacked.data());
        }
        return unpacked;
    }
    std::vector<float> mRgb;
    std::map<VTextureObject*, std::vector<uint8_t>> mUnpacked;
};

int Brightness(const std::vector<int>& c) {
    return (c[0] + c[1] + c[2]) / 3;
}

class MainMenuPicture : public ::testing::Test {
protected:
    void SetUp() override {
        VVideoConfig video;
        video.headless = true;
        video.virtualWidth = kW, video.virtualHeight = kH;
        VVideo::Init(video);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((kMainmenuPictureMedia + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(kMainmenuPictureMedia);
        os::InvalidatePathCache();
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        ASSERT_TRUE(GetStringTable()->Load(u"base:Specs/metastrings.xml"));
        UIManager::GetInstance()->Initialize();
    }
    void TearDown() override {
        UIManager::GetInstance()->Shutdown();
        StopUI();
        GetStringTable()->Clear();
        DestroyInput();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        os::InvalidatePathCache();
        VVideo::DeInit();
    }
};

TEST_F(MainMenuPicture, SkyPanelAndReadableEntries) {
    ASSERT_EQ(VVideo::GetXRes(), kW);
    // Behind the menu the backdrop's town: its still picture (the film's first frame) as
    // the backdrop places it, covering the screen at the film's shape, centred.
    MenuDialog* backdrop = new MenuDialog(u"base:gui/MainMenu/mainmenu_video.xml");
    ASSERT_TRUE(backdrop->Open(nullptr));
    UIBase* film = backdrop->FindById("videoBackdrop");
    UIBase* still = backdrop->FindById("bmpBackdrop");
    ASSERT_TRUE(film && film->AsElement() && still && still->AsElement());
    film->AsElement()->Hide();
    UIElement* town = still->AsElement();
    town->SetWidth(kH * 16.0f / 9.0f);
    town->SetHeight(float(kH));
    town->GetTransform().offsetX = (kW - kH * 16.0f / 9.0f) / 2;
    MenuDialog* menu = new MenuDialog();
    ASSERT_TRUE(menu->Open(nullptr));
    // The first update places the elements, the next draws them where they stand.
    UpdateUI();
    UpdateUI();
    // As a frame ends: the texts hand their glyphs to the font pages, then every bitmap
    // is drawn.
    TextManager::GetInstance()->EndFrame();
    VRecording2DInterface render;
    BitmapManager::GetInstance()->DrawAll(render);
    ASSERT_GT(render.GetCalls().size(), 20u);
    Picture picture;
    for (const VRecording2DInterface::Call& call : render.GetCalls()) {
        if (std::getenv("Q4_MENU_CALLS"))
            std::printf("%d %.0f,%.0f-%.0f,%.0f tex %dx%d t%d c%d,%d,%d,%d\n", int(call.kind), call.p1.x,
                        call.p1.y, call.p2.x, call.p2.y, call.texture ? call.texture->GetTextureWidth() : -1,
                        call.texture ? call.texture->GetTextureHeight() : -1, call.state.m_iTransparency,
                        call.colour.r, call.colour.g, call.colour.b, call.colour.a);
        picture.Lay(call);
    }
    if (const char* file = std::getenv("Q4_MENU_PICTURE")) picture.Save(file);

    // The sky above the title: dark blue; the glow over the town is warmer.
    const std::vector<int> sky = picture.At(600, 120), low = picture.At(640, 520);
    EXPECT_LT(sky[0] + 10, sky[2]) << "the upper sky is blue";
    EXPECT_LT(Brightness(sky), 90);
    EXPECT_GT(low[0], sky[0] + 40) << "the glow over the town is warmer";
    // The campaign entry (110..366 x 196..240 on the screen): a light label on a dark
    // strip, and the entry's amber bar at its left edge.
    int light = 0, dark = 0;
    for (int y = 202; y < 234; ++y)
        for (int x = 130; x < 330; ++x) {
            const int b = Brightness(picture.At(x, y));
            light += b > 170;
            dark += b < 70;
        }
    EXPECT_GT(light, 60) << "the label is drawn";
    EXPECT_GT(dark, 3000) << "on a dark strip";
    const std::vector<int> bar = picture.At(113, 218);
    EXPECT_GT(bar[0], 150);
    EXPECT_GT(bar[0], bar[2] + 60) << "amber";
    // The upper side panel's rim (amber) along its top edge.
    const std::vector<int> rim = picture.At(120, 181);
    EXPECT_GT(rim[0], rim[2] + 30) << "the panel's rim";
    // The label is the English text, not its id: the id's underscores would reach past
    // the word's end.
    int rightmost = 0;
    for (int y = 202; y < 234; ++y)
        for (int x = 130; x < 362; ++x)
            if (Brightness(picture.At(x, y)) > 170) rightmost = std::max(rightmost, x);
    EXPECT_LT(rightmost, 260) << "\"Campaign\" is short";
    menu->Close();
    UIManager::GetInstance()->DestroyElement(menu);
    backdrop->Close();
    UIManager::GetInstance()->DestroyElement(backdrop);
}

} // namespace
