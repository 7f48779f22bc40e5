// The end screens on real GL in a window of 1280 x 1024: the picture fills the widest 16:9
// rectangle in the middle of the screen (1280 x 720, from row 152 to row 871), so the
// pixels at its four corners read the picture, and the rows just above and below it and
// the screen's own corners read the screen-wide background behind it.

#include "GUI/menus/CSw3EndScreens.h"

#include "../guitestutil.h"
#include "ui/uigltestutil.h"

#include "platform/engine/vtexture.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UITransform.h"

#include <array>
#include <string>

namespace {

constexpr int kEndW = 1280, kEndH = 1024;

class EndScreenGL : public guitest::GuiTest {
protected:
    uitest::BitmapGLApp app{kEndW, kEndH, VColorRef(0, 0, 0, 255)};
    OffscreenGL gl;
    // The screen's size variables as they were.
    std::array<int, 4> saved{};
    const char* names[4] = {"r_xres", "r_yres", "r_xres_view", "r_yres_view"};

    void SetUp() override {
        GuiTest::SetUp();
        gl.Start(app, kEndW, kEndH);
        if (!gl.Started()) return;
        // The software cursor stays out of the pictures.
        manager->Shutdown();
        const int sizes[4] = {kEndW, kEndH, kEndW, kEndH};
        for (int i = 0; i < 4; ++i) {
            BLVariable* v = GetVariableManager()->Find(names[i]);
            ASSERT_NE(v, nullptr) << names[i];
            saved[size_t(i)] = v->GetInt();
            v->SetInt(sizes[i]);
        }
        // A red picture over a blue screen-wide background.
        Write("gui/end_picture.dds", uitest::MakeDds(16, 9, 0xffff0000u));
        Write("gui/end_back.dds", uitest::MakeDds(4, 4, 0xff0000ffu));
        const std::string xml =
            "<dialog id=\"End\" version=\"1\"><Box id=\"Sw2013EndScreen\" width=\"100\" height=\"100\">"
            "<StaticBitmap id=\"bgImage\" width=\"40\" height=\"40\" image=\"base:gui/end_picture.dds\"/>"
            "<StaticBitmap id=\"bg\" width=\"40\" height=\"40\" image=\"base:gui/end_back.dds\"/>"
            "</Box></dialog>";
        Write("gui/2013EndScreen/2013EndScreen.xml", xml);
    }
    void TearDown() override {
        if (gl.Started())
            for (int i = 0; i < 4; ++i)
                if (BLVariable* v = GetVariableManager()->Find(names[i])) v->SetInt(saved[size_t(i)]);
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        GuiTest::TearDown();
    }
};

TEST_F(EndScreenGL, ThePicturesCornersAreInsideTheWideRectangleAndTheBackgroundOutside) {
    if (!gl.Started()) return;
    auto* screen = new CSw3EndScreen2013();
    screen->Open();
    ASSERT_TRUE(screen->IsAttached());
    // The interface's root at the window's size, as the program's manager makes it there.
    UITransform root;
    root.SetPosition(0, 0);
    root.SetRect(0, 0, float(kEndW), float(kEndH));
    screen->Render(root, 0);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, 0u);
    const std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255};
    // 1280 x 720 centred on 1024 rows: rows 152 to 871.
    struct Probe {
        int x, y;
        std::array<int, 3> rgb;
        const char* what;
    } probes[] = {
        {1, 153, red, "picture, top left"},
        {1278, 153, red, "picture, top right"},
        {1, 870, red, "picture, bottom left"},
        {1278, 870, red, "picture, bottom right"},
        {640, 512, red, "picture, middle"},
        {1, 150, blue, "above the picture, left"},
        {1278, 150, blue, "above the picture, right"},
        {1, 873, blue, "below the picture, left"},
        {1278, 873, blue, "below the picture, right"},
        {0, 0, blue, "the screen's top left"},
        {1279, 1023, blue, "the screen's bottom right"},
    };
    for (const Probe& p : probes) {
        const std::array<int, 3> got = app.At(p.x, p.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[size_t(k)], p.rgb[size_t(k)], 2)
                << p.what << " channel " << k << " at " << p.x << "," << p.y;
    }
    screen->Close();
    manager->DestroyElement(screen);
}

} // namespace
