// What the frames and fading dialogs show: the nine-patch's pieces handed to the 2-D
// renderer at their laid-out sizes and covering the frame edge to edge without overlap,
// each corner's picture at its corner and the stretched flesh between; and a fading
// dialog's pictures at half alpha half way.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3WindowBG.h"
#include "guitestutil.h"
#include "platform/engine/vrender2d.h"
#include "re_dodeziz/xml.h"
#include "ui/elements/UIBox.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Call = VRecording2DInterface::Call;

// Needs no GL: the draw calls go to a recording renderer, and the layout is examined through the
// elements' own rectangles.
class Sw3DrawTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        // One flat colour per piece.
        for (const auto& [name, colour] : kColours) {
            // 20 across the frame's edge, 4 along it for the stretched pieces.
            const bool bone = name.find("bone") != std::string::npos, side = name == "side_flesh";
            Write("gui/" + name + ".dds",
                  uitest::MakeDds(bone || side ? 20 : 4, bone || !side ? 20 : 4, colour));
        }
    }
    void TearDown() override {
        // Destroyed while the manager that created it is still there, which is no longer given
        // once the base has been torn down.
        if (box) manager->DestroyElement(box);
        GuiTest::TearDown();
    }
    // The colour shown at a point of the frame: the one edge piece covering it (an overlap
    // of two edge pieces answers 1), else the background, else 0.
    uint32_t Probe(UISw3WindowBG* frame, float x, float y) const {
        // Left and top edges belong to the piece, right and bottom ones do not, so of two pieces
        // that meet at x = 20 just one covers that point and touching is not counted as
        // overlapping.
        auto covers = [x, y](UIElement* e) {
            UITransform t;
            e->GetScreenTransform(t);
            const float left = t.x + t.offsetX, top = t.y + t.offsetY;
            return x >= left && x < left + e->GetTransform().width && y >= top &&
                   y < top + e->GetTransform().height;
        };
        uint32_t found = 0;
        int pieces = 0;
        for (int line = 0; line < UIMultiImage::kLineCount; ++line)
            for (UIMultiImageBitmap* piece : frame->GetLine(UIMultiImage::Line(line)))
                if (covers(piece)) found = ColourOf(piece->GetBitmap()->GetTexture()), ++pieces;
        // 1 cannot be mistaken for a piece, since every colour in the table has a full alpha byte.
        if (pieces > 1) return 1;
        // The background is asked last because it lies behind the others. Its overlapping an edge
        // piece would go unnoticed here; the size check in the test, 260 x 160, covers that.
        if (pieces == 0 && frame->GetBackground() && covers(frame->GetBackground()))
            found = ColourOf(frame->GetBackground()->GetBitmap()->GetTexture());
        return found;
    }
    uint32_t ColourOf(VTextureObject* texture) const {
        for (const auto& [name, colour] : kColours) {
            // Finds the colour by comparing texture pointers, which works because asking for the
            // same file again gives the same texture. The bitmap obtained for the comparison is
            // handed back each time, after the comparison, or every probe would leave references
            // behind.
            Bitmap* b = bitmaps->GetBitmap(BLWString(("base:gui/" + name + ".dds").c_str()), 1, 2);
            const bool same = b && b->GetTexture() == texture;
            if (b) bitmaps->ReleaseBitmap(b);
            if (same) return colour;
        }
        // Not a colour of the table, so a texture from elsewhere fails the comparison instead of
        // matching by accident.
        return 0;
    }

    // The name serves three purposes: it makes the file name, selects the picture's shape in SetUp
    // and is what the tests state as their expectation.
    const std::map<std::string, uint32_t> kColours = {
        {"tl_bone", 0xffff0000u},    {"top_flesh", 0xff00ff00u},    {"tr_bone", 0xff0000ffu},
        {"bl_bone", 0xffffff00u},    {"bottom_flesh", 0xff00ffffu}, {"br_bone", 0xffff00ffu},
        {"side_flesh", 0xff808080u}, {"middle_flesh", 0xff404040u}};
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
    VRecording2DInterface render;
};

TEST_F(Sw3DrawTest, ANinePatchCoversItsFrameWithEachCornerAtItsCorner) {
    const std::string xml =
        "<Box id=\"r\"><Sw3WindowBG id=\"w\" width=\"300\" height=\"200\">"
        "<topRow><bone id=\"a\" image=\"base:gui/tl_bone.dds\"/><flesh id=\"b\" "
        "image=\"base:gui/top_flesh.dds\"/>"
        "<bone id=\"c\" image=\"base:gui/tr_bone.dds\"/></topRow>"
        "<bottomRow><bone id=\"d\" image=\"base:gui/bl_bone.dds\"/><flesh id=\"e\" "
        "image=\"base:gui/bottom_flesh.dds\"/><bone id=\"f\" image=\"base:gui/br_bone.dds\"/></bottomRow>"
        "<leftColumn><flesh id=\"g\" image=\"base:gui/side_flesh.dds\"/></leftColumn>"
        "<rightColumn><flesh id=\"h\" image=\"base:gui/side_flesh.dds\"/></rightColumn>"
        "<background id=\"i\" image=\"base:gui/middle_flesh.dds\" fullsize=\"true\"/></Sw3WindowBG></Box>";
    doc = std::make_unique<BLXmlDocument>();
    ASSERT_TRUE(doc->Parse(xml.data(), xml.size()));
    box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
    box->SetRect(0, 0, 1024, 768);
    ASSERT_TRUE(box->Build(doc->RootElement())) << ConsoleLines().front();
    // Must precede DrawAll: Render gives the bitmaps their places and sizes, and DrawAll then
    // passes them to the recorder.
    box->Render(manager->GetRootTransform(), 0);
    bitmaps->DrawAll(render);
    // Every piece is handed to the renderer once, at its laid-out size.
    ASSERT_EQ(render.GetCalls().size(), 9u);
    // Grouped by colour, since the order of the calls is not what is tested. The side picture is
    // used for both columns and so collects two entries; three pieces in each row, two sides and
    // the background make the nine calls.
    std::map<uint32_t, std::vector<std::pair<float, float>>> sizes;
    for (const Call& c : render.GetCalls())
        sizes[ColourOf(c.texture)].push_back({c.p2.x - c.p1.x, c.p2.y - c.p1.y});
    using Sizes = std::vector<std::pair<float, float>>;
    // The corners take 20 at either end, leaving 300 - 2 x 20 = 260 across and, for the sides, 200
    // - 2 x 20 = 160 down.
    EXPECT_EQ(sizes[kColours.at("top_flesh")], (Sizes{{260, 20}}));
    EXPECT_EQ(sizes[kColours.at("side_flesh")], (Sizes{{20, 160}, {20, 160}}));
    EXPECT_EQ(sizes[kColours.at("middle_flesh")], (Sizes{{260, 160}}));
    EXPECT_EQ(sizes[kColours.at("br_bone")], (Sizes{{20, 20}}));
    auto* frame = dynamic_cast<UISw3WindowBG*>(box->FindById("w"));
    struct Case {
        float x, y;
        const char* piece;
    };
    // Points lie close to the seams at 20 and 280 across and 20 and 180 down, where a piece one or
    // two units too short or too long would show: (21, 10) is just past the left corner and (278,
    // 178) just before the lower right one.
    const Case cases[] = {
        {1, 1, "tl_bone"},          {298, 1, "tr_bone"},        {1, 198, "bl_bone"},
        {298, 198, "br_bone"},      {21, 10, "top_flesh"},      {150, 10, "top_flesh"},
        {278, 10, "top_flesh"},     {150, 190, "bottom_flesh"}, {5, 100, "side_flesh"},
        {295, 100, "side_flesh"},   {150, 100, "middle_flesh"}, {21, 21, "middle_flesh"},
        {278, 178, "middle_flesh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe(frame, c.x, c.y), kColours.at(c.piece))
            << c.x << ", " << c.y << " should show " << c.piece;
    EXPECT_EQ(Probe(frame, 301, 100), 0u) << "nothing outside the frame";
}

// Its picture has neither position nor size, as the test looks at the colour and blend state of
// the call and not at its place.
class DrawFadingDialog : public CSw3Dialog {
public:
    bool Create() override {
        const std::string xml =
            "<dialog id=\"d\" version=\"1\"><StaticBitmap id=\"s\" image=\"base:gui/tl_bone.dds\"/>"
            "</dialog>";
        BLXmlDocument doc;
        return doc.Parse(xml.data(), xml.size()) && Build(doc.RootElement());
    }
};

TEST_F(Sw3DrawTest, AFadingDialogDrawsAtHalfAlphaHalfWay) {
    DrawFadingDialog d;
    d.Open();
    d.SetFade(0.1f);
    // Starts the fade from alpha 0; the dialog was fully visible after Open.
    d.CloseNow();
    d.OpenAnimated(0.0f);
    Step(0.05f);
    d.Update();
    d.Render(manager->GetRootTransform(), 0);
    bitmaps->DrawAll(render);
    // Stops the test on any other count, so that reading element 0 next is valid.
    ASSERT_EQ(render.GetCalls().size(), 1u);
    const Call& c = render.GetCalls()[0];
    EXPECT_EQ(c.colour.a, 127) << "over black: 255 x 127 / 255 in red";
    // The fade goes into alpha alone and leaves the colour at full strength; darkening red as well
    // would apply it twice once blended.
    EXPECT_EQ(c.colour.r, 255);
    EXPECT_EQ(c.state.m_iTransparency, 2) << "blended";
    d.Close();
}

} // namespace
