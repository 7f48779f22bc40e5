// The window frames and fading dialogs on real GL: a nine-patch of flat-colour pieces
// laid out at 300 x 200 shows each corner's colour at its corner pixels and the stretched
// flesh between; a dialog fading at half way over black reads half its colour.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3WindowBG.h"
#include "guitestutil.h"
#include "ui/uigltestutil.h"

#include "platform/engine/vtexture.h"
#include "re_dodeziz/xml.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Drawing size in pixels. It is smaller than the UI screen of 1024 x 768 units, so the frame is
// placed near the top left to stay inside it.
constexpr int kW = 400, kH = 300;

// Draws through real GL into an offscreen picture and reads pixels back, so it covers blending and
// stretching that a recorded list of draw calls cannot show.
class Sw3DrawGL : public guitest::GuiTest {
protected:
    // Cleared to opaque black: a probe outside the frame reads 0, and a half transparent colour
    // reads as half its value.
    uitest::BitmapGLApp app{kW, kH, VColorRef(0, 0, 0, 255)};
    OffscreenGL gl;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;

    void SetUp() override {
        GuiTest::SetUp();
        gl.Start(app, kW, kH);
        // Returning here does not stop the test body, so each test asks Started() again and ends
        // without checks where GL is missing.
        if (!gl.Started()) return;
        ASSERT_TRUE(SW3Interface::Init());
        // The software cursor stays out of the pictures.
        manager->Shutdown();
        // Colours are written as alpha, red, green, blue: 0xffffff00 is opaque yellow and is
        // expected as {255, 255, 0}. All differ, so a probe identifies its piece.
        const std::pair<const char*, uint32_t> pieces[] = {
            {"tl_bone", 0xffff0000u},    {"top_flesh", 0xff00ff00u},    {"tr_bone", 0xff0000ffu},
            {"bl_bone", 0xffffff00u},    {"bottom_flesh", 0xff00ffffu}, {"br_bone", 0xffff00ffu},
            {"side_flesh", 0xff808080u}, {"middle_flesh", 0xff404040u}};
        for (const auto& [name, colour] : pieces) {
            const std::string n = name;
            // Corners are 20 x 20, side pieces 20 x 4 and the rest 4 x 20. The short sides get
            // stretched, and as each picture is one flat colour, stretching cannot change what a
            // probe reads.
            const bool bone = n.find("bone") != std::string::npos, side = n == "side_flesh";
            Write("gui/" + n + ".dds",
                  uitest::MakeDds(bone || side ? 20 : 4, bone || !side ? 20 : 4, colour));
        }
    }
    void TearDown() override {
        // The box goes first, through the manager that made it, so that its pictures are released
        // by the time unused textures are purged. It is null when a test ended early or built no
        // box.
        if (box && manager) manager->DestroyElement(box);
        box = nullptr;
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        GuiTest::TearDown();
    }
    // Rounds down to the pixel containing the point and allows 2 steps per channel for rounding on
    // the graphics side.
    void Expect(float x, float y, std::array<int, 3> rgb, const std::string& what) {
        const auto got = app.At(int(std::floor(x)), int(std::floor(y)));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[size_t(k)], rgb[size_t(k)], 2)
                << what << " channel " << k << " at " << x << "," << y;
    }
};

TEST_F(Sw3DrawGL, ANinePatchShowsItsCornersAndStretchedFlesh) {
    if (!gl.Started()) return;
    const std::string xml =
        "<Box id=\"r\"><Sw3WindowBG id=\"w\" x=\"20\" y=\"30\" width=\"300\" height=\"200\">"
        "<topRow><bone id=\"p1\" image=\"base:gui/tl_bone.dds\"/><flesh id=\"p2\" "
        "image=\"base:gui/top_flesh.dds\"/>"
        "<bone id=\"p3\" image=\"base:gui/tr_bone.dds\"/></topRow>"
        "<bottomRow><bone id=\"p4\" image=\"base:gui/bl_bone.dds\"/><flesh id=\"p5\" "
        "image=\"base:gui/bottom_flesh.dds\"/>"
        "<bone id=\"p6\" image=\"base:gui/br_bone.dds\"/></bottomRow>"
        "<leftColumn><flesh id=\"p7\" image=\"base:gui/side_flesh.dds\"/></leftColumn>"
        "<rightColumn><flesh id=\"p8\" image=\"base:gui/side_flesh.dds\"/></rightColumn>"
        "<background id=\"p9\" image=\"base:gui/middle_flesh.dds\" fullsize=\"true\"/></Sw3WindowBG></Box>";
    doc = std::make_unique<BLXmlDocument>();
    ASSERT_TRUE(doc->Parse(xml.data(), xml.size()));
    box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
    box->SetRect(0, 0, 1024, 768);
    ASSERT_TRUE(box->Build(doc->RootElement()));
    // This lays the pieces out and places their bitmaps; pixels appear only with RunFrame below.
    // The positions read in between are therefore those that will be drawn.
    box->Render(manager->GetRootTransform(), 0);
    // The frame's place in pixels, from its top-left and bottom-right corner pictures.
    auto* frame = dynamic_cast<UISw3WindowBG*>(box->FindById("w"));
    ASSERT_NE(frame, nullptr) << (ConsoleLines().empty() ? "" : ConsoleLines().back());
    // The first piece of the top row and the last of the bottom row are opposite corners, which is
    // enough to span the frame.
    Bitmap* tl = frame->GetLine(UIMultiImage::kTopRow).front()->GetBitmap();
    Bitmap* br = frame->GetLine(UIMultiImage::kBottomRow).back()->GetBitmap();
    float left, top, right, bottom, w, h;
    tl->GetPosition(left, top);
    br->GetPosition(right, bottom);
    br->GetDisplaySize(w, h);
    // A position is a top-left corner, so the size is added to reach the frame's far edges.
    right += w, bottom += h;
    // Pixels per UI unit, measured from the result instead of assumed, so the probes follow
    // whatever scale is in force.
    const float sx = (right - left) / 300.0f, sy = (bottom - top) / 200.0f;
    // Above half a pixel per unit, a corner of 20 units covers more than 10 pixels, so probes 2
    // pixels inside cannot slip into a neighbouring piece.
    ASSERT_GT(sx, 0.5f);
    ASSERT_GT(sy, 0.5f);
    ASSERT_LE(right, float(kW));
    ASSERT_LE(bottom, float(kH));
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, 0u);
    // (x, y) in the frame's own units; the corners probed 2 pixels inside.
    auto at = [&](float x, float y) { return std::array<float, 2>{left + x * sx, top + y * sy}; };
    // Far edges are exclusive: the last pixel is at right - 1, so right - 3 lies as deep inside as
    // left + 2. In units, corners end at 20 and start again at 280, which puts 22 and 277 just
    // inside the stretched part. The greys 0x80 and 0x40 read as 128 and 64.
    struct Case {
        std::array<float, 2> p;
        std::array<int, 3> rgb;
        const char* piece;
    } cases[] = {
        {{left + 2, top + 2}, {255, 0, 0}, "top-left bone"},
        {{right - 3, top + 2}, {0, 0, 255}, "top-right bone"},
        {{left + 2, bottom - 3}, {255, 255, 0}, "bottom-left bone"},
        {{right - 3, bottom - 3}, {255, 0, 255}, "bottom-right bone"},
        {at(22, 10), {0, 255, 0}, "top flesh near its start"},
        {at(150, 10), {0, 255, 0}, "top flesh in the middle"},
        {at(277, 10), {0, 255, 0}, "top flesh near its end"},
        {at(150, 190), {0, 255, 255}, "bottom flesh"},
        {at(10, 100), {128, 128, 128}, "left column"},
        {at(290, 100), {128, 128, 128}, "right column"},
        {at(150, 100), {64, 64, 64}, "background"},
        {at(22, 22), {64, 64, 64}, "background at its corner"},
        {{left - 2, top + 50}, {0, 0, 0}, "left of the frame"},
        {{right + 2, top + 50}, {0, 0, 0}, "right of the frame"},
        {{left + 50, bottom + 2}, {0, 0, 0}, "below the frame"},
    };
    for (const Case& c : cases) Expect(c.p[0], c.p[1], c.rgb, c.piece);
}

// Builds itself from text, with one pure red picture as its content. Create answers false if
// parsing or building fails, which keeps the dialog from being attached.
class FadingDialog : public CSw3Dialog {
public:
    bool Create() override {
        const std::string xml = "<dialog id=\"d\" version=\"1\"><StaticBitmap id=\"s\" x=\"10\" y=\"10\" "
                                "width=\"40\" height=\"40\" "
                                "image=\"base:gui/tl_bone.dds\"/></dialog>";
        BLXmlDocument doc;
        return doc.Parse(xml.data(), xml.size()) && Build(doc.RootElement());
    }
};

TEST_F(Sw3DrawGL, AFadingDialogHalfWayReadsHalfItsColourOverBlack) {
    if (!gl.Started()) return;
    FadingDialog d;
    d.Open();
    d.SetFade(0.1f);
    // Brings progress and alpha to 0, so the fade below runs from the beginning.
    d.CloseNow();
    d.OpenAnimated(0.0f);
    Step(0.05f);
    // Update turns the elapsed time into the alpha that Render passes on, so it has to come
    // between Step and Render.
    d.Update();
    d.Render(manager->GetRootTransform(), 0);
    auto* s = dynamic_cast<UIStaticBitmap*>(d.FindById("s"));
    ASSERT_NE(s, nullptr);
    float x, y, w, h;
    s->GetBitmap()->GetPosition(x, y);
    s->GetBitmap()->GetDisplaySize(w, h);
    ASSERT_TRUE(app.RunFrame());
    // The centre of the picture, away from edges that filtering could mix with the background.
    const auto got = app.At(int(x + w / 2), int(y + h / 2));
    // Progress 0.05 / 0.1 = 0.5 gives alpha 127, and 255 x 127 / 255 = 127 in red. 128 is accepted
    // as well, because the blending may round up.
    EXPECT_GE(got[0], 127);
    EXPECT_LE(got[0], 128);
    // Green and blue are 0 in both the picture and the background, so at any alpha they must stay
    // 0.
    EXPECT_EQ(got[1], 0);
    EXPECT_EQ(got[2], 0);
    d.Close();
}

} // namespace
