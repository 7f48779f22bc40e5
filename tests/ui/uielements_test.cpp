// Static bitmaps, frames laid out from image parts, bitmap animations, boxes and
// sensitive areas, built from screen XML as a modder writes it.

#include "platform/engine/vinput.h"
#include "re_dodeziz/xml.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIMultiImage.h"
#include "ui/elements/UIStaticBitmap.h"
#include "uitestutil.h"

#include <memory>
#include <string>

namespace {

// The fixture writes small DDS images, builds a box from an XML string and lets the tests look its
// elements up by id. The app clock is replaced by one that reads this variable, so an animation
// moves on only when a test adds to it and then renders. Most of the expected numbers follow from
// the image sizes written in SetUp and the sizes given in the XML. Building again destroys the
// previous box, so a pointer from an earlier lookup must not be used after it.
double g_now = 0.0;

// Returning the order it was given means the area takes up no place in the drawing order, so it
// adds nothing to what a render counts.
class Area : public UISensitiveArea {
public:
    int Render(const UITransform&, int order) override { return order; }
};

class UIElementsTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        // Saved before the clock is replaced, so that TearDown can put it back; otherwise later
        // tests in the same program would go on reading g_now.
        saved = GetAppClockSources();
        AppClockSources clocks;
        // The lambda captures nothing and reads the variable at each call, so a later change to
        // g_now is seen at once.
        clocks.appTime = [] { return g_now; };
        SetAppClockSources(clocks);
        // The variable outlives a test, and the animation test leaves it more than 1000 seconds
        // ahead, so each test sets it back before the UI starts.
        g_now = 10.0;
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        // The tests rely on these sizes: 64 x 32 is the default size of a bitmap element, and the
        // 16 x 16 bone sets the margins of the frame. Changing one changes the expected layout.
        Write("gui/a.dds", uitest::MakeDds(64, 32));
        Write("gui/b.dds", uitest::MakeDds(8, 8));
        Write("gui/bone.dds", uitest::MakeDds(16, 16));
        Write("gui/flesh.dds", uitest::MakeDds(4, 16));
    }
    void TearDown() override {
        // The box is destroyed through the manager, so this has to come before StopUI. It is null
        // when a test has not built one or has destroyed it itself.
        if (box) manager->DestroyElement(box);
        StopUI();
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    // A full-screen box holding what the XML builds.
    bool Build(const std::string& xml) {
        // The old box goes before doc is replaced below, so its elements never outlive the
        // document they were built from.
        if (box) manager->DestroyElement(box);
        // Messages of an earlier build are dropped, so tests can compare the console lines with
        // those of this build alone.
        GetConsole()->Clear();
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        EXPECT_NE(box, nullptr);
        box->SetRect(0, 0, 1024, 768);
        return box->Build(doc->RootElement());
    }
    // Null when there is no box, when no element has the id, and when the element is not a T. The
    // tests use it both to reach an element and to prove that a refused one was left out of the
    // tree.
    template <typename T>
    T* Find(const char* id) {
        return box ? dynamic_cast<T*>(box->FindById(id)) : nullptr;
    }
    // Starting from order 0 makes the result a count of what drew: 1 for a screen with one usable
    // image, 7 for a frame of six parts and a background.
    int Render() { return box->Render(manager->GetRootTransform(), 0); }

    AppClockSources saved;
    UIManager* manager = nullptr;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(UIElementsTest, AStaticBitmapKeepsTheSameImageAndReleasesAnOwnedOne) {
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticBitmap id=\"s\" image=\"base:gui/a.dds\"/></Box>"));
    auto* s = Find<UIStaticBitmap>("s");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->GetClassName(), "UIStaticBitmap");
    EXPECT_EQ(s->GetTransform().width, 64) << "the size of the image when none is given";
    EXPECT_EQ(s->GetTransform().height, 32);
    Bitmap* first = s->GetBitmap();
    // The counters may already stand above zero here, so the checks below compare with these
    // values and not with fixed numbers.
    const int made = bitmaps->GetMadeCount(), released = bitmaps->GetReleasedCount();
    EXPECT_TRUE(s->SetBitmap(BLWString(u"BASE:GUI/A.DDS"), true));
    EXPECT_EQ(s->GetBitmap(), first) << "the same name (any case) keeps it";
    EXPECT_EQ(bitmaps->GetMadeCount(), made);
    EXPECT_TRUE(s->SetBitmap(BLWString(u"base:gui/b.dds"), true));
    // The old image is freed by now, so the new one may sit at its address: the name and
    // the counts tell them apart.
    ASSERT_NE(s->GetBitmap(), nullptr);
    EXPECT_EQ(std::u16string(s->GetBitmap()->GetName().GetText()), u"base:gui/b.dds");
    EXPECT_EQ(bitmaps->GetMadeCount(), made + 1);
    EXPECT_EQ(bitmaps->GetReleasedCount(), released + 1);

    Bitmap* theirs = bitmaps->GetBitmap(BLWString(u"base:gui/a.dds"), 1, 2);
    // False leaves the bitmap with the caller. The two releases counted at the end are the first
    // a.dds and then b.dds; the test does not fix whether b.dds goes at this call or with the box.
    s->SetBitmapObject(theirs, false);
    EXPECT_FALSE(s->OwnsImage());
    manager->DestroyElement(box);
    // Without this, TearDown would destroy the same box a second time.
    box = nullptr;
    EXPECT_EQ(bitmaps->GetReleasedCount(), released + 2) << "its own image, not the caller's";
    // The caller's bitmap has outlived the element and is still there to be released by the one
    // who fetched it.
    EXPECT_EQ(bitmaps->ReleaseBitmap(theirs), 1);
}

TEST_F(UIElementsTest, AMissingImageIsReportedAndTheScreenStillBuilds) {
    // A missing image does not drop its element: "s" stays in the tree with a null bitmap. A frame
    // with an unknown node is treated differently and disappears from the tree.
    ASSERT_TRUE(
        Build("<Box id=\"r\"><StaticBitmap id=\"s\" image=\"base:gui/none.dds\" width=\"10\" height=\"5\"/>"
              "<StaticBitmap id=\"t\" image=\"base:gui/a.dds\"/></Box>"));
    auto* s = Find<UIStaticBitmap>("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetBitmap(), nullptr);
    // The engine's own warning comes first, then the element's.
    EXPECT_EQ(ConsoleLines(),
              (std::vector<std::string>{"!Texture file not found: base:gui/none.dds",
                                        "!UIStaticBitmap::SetBitmap: failed to load 'base:gui/none.dds'"}));
    EXPECT_EQ(Render(), 1) << "only the image that exists draws";
}

TEST_F(UIElementsTest, FullSizeClippingAndHiding) {
    ASSERT_TRUE(
        Build("<Box id=\"r\"><StaticBitmap id=\"fit\" image=\"base:gui/a.dds\" width=\"100\" height=\"50\"/>"
              "<StaticBitmap id=\"full\" image=\"base:gui/a.dds\" width=\"100\" height=\"50\" "
              "fullsize=\"true\"/>"
              "<Box id=\"small\" width=\"20\" height=\"20\">"
              "<StaticBitmap id=\"clipped\" image=\"base:gui/b.dds\" width=\"40\" height=\"40\"/>"
              "<StaticBitmap id=\"free\" image=\"base:gui/b.dds\" width=\"40\" height=\"40\" "
              "useClipping=\"false\"/></Box></Box>"));
    float w, h;
    Find<UIStaticBitmap>("fit")->GetBitmap()->GetSize(w, h);
    EXPECT_EQ(w, 100) << "the element's size becomes the image's";
    Find<UIStaticBitmap>("full")->GetBitmap()->GetSize(w, h);
    EXPECT_EQ(w, 64) << "fullsize keeps the texture's";
    // The display sizes are read after a render, while the image sizes above are checked straight
    // after the build.
    Render();
    Find<UIStaticBitmap>("clipped")->GetBitmap()->GetDisplaySize(w, h);
    EXPECT_EQ(w, 20) << "cut at the container";
    Find<UIStaticBitmap>("free")->GetBitmap()->GetDisplaySize(w, h);
    EXPECT_EQ(w, 40) << "drawn over the container's edge";

    auto* fit = Find<UIStaticBitmap>("fit");
    EXPECT_TRUE(fit->GetBitmap()->IsVisible());
    fit->Hide();
    EXPECT_FALSE(fit->GetBitmap()->IsVisible()) << "at once";
    fit->Show();
    EXPECT_TRUE(fit->GetBitmap()->IsVisible()) << "before the next render";
}

TEST_F(UIElementsTest, AFrameSharesItsLengthBetweenBonesAndFlesh) {
    ASSERT_TRUE(Build(
        "<Box id=\"r\"><MultiImage id=\"m\" x=\"0\" y=\"0\" width=\"200\" height=\"100\">"
        "<topRow><bone id=\"b1\" image=\"base:gui/bone.dds\"/><flesh id=\"f\" image=\"base:gui/flesh.dds\"/>"
        "<bone id=\"b2\" image=\"base:gui/bone.dds\"/></topRow>"
        "<bottomRow><flesh id=\"g1\" image=\"base:gui/flesh.dds\" amount=\"100\"/>"
        "<flesh id=\"g2\" image=\"base:gui/flesh.dds\" amount=\"300\"/>"
        "<bone id=\"b3\" image=\"base:gui/bone.dds\" width=\"32\"/></bottomRow>"
        "<background id=\"bg\" image=\"base:gui/b.dds\"/></MultiImage></Box>"));
    auto* m = Find<UIMultiImage>("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFrameWidth(), 200);
    EXPECT_NE(m->GetTransform().width, 200) << "\"width\" is the frame's";
    auto* f = Find<UIMultiImageBitmap>("f");
    // The two 16 wide bones leave 200 - 16 - 16 = 168 for the only flesh in the row.
    EXPECT_EQ(f->GetTransform().width, 168);
    // The bottom row has 200 - 32 = 168 left after its bone, shared by amount: 168 x 100 / 400 =
    // 42 here and 168 x 300 / 400 = 126 for "g2".
    EXPECT_EQ(Find<UIMultiImageBitmap>("g1")->GetTransform().width, 42);
    EXPECT_EQ(Find<UIMultiImageBitmap>("g2")->GetTransform().width, 126);
    // Where the layout put each part (position or offset, whichever the parent takes).
    auto at = [](UIElement* e) {
        const UITransform& t = e->GetTransform();
        return std::pair{t.x + t.offsetX, t.y + t.offsetY};
    };
    // Parts follow each other from the left: "f" starts after the first bone at 16, "b2" at 16 +
    // 168 = 184, and "b3" after both flesh parts at 42 + 126 = 168. The bottom row's y is 100 - 16
    // = 84.
    EXPECT_EQ(at(f), (std::pair{16.0f, 0.0f}));
    EXPECT_EQ(at(Find<UIMultiImageBitmap>("b2")), (std::pair{184.0f, 0.0f}));
    EXPECT_EQ(at(Find<UIMultiImageBitmap>("b3")), (std::pair{168.0f, 84.0f}))
        << "the bottom row at the frame's bottom";
    UIMultiImageCenterBitmap* bg = m->GetBackground();
    ASSERT_NE(bg, nullptr);
    // The bottom row begins with flesh, so the left inset comes from the top row's bone. On the
    // right it is the 32 of "b3" that counts, not the 16 of "b2". The background then fills 152 x
    // 68.
    EXPECT_EQ(bg->insets.top, 16) << "from the 16 x 16 top-left bone";
    EXPECT_EQ(bg->insets.left, 16);
    EXPECT_EQ(bg->insets.bottom, 16);
    EXPECT_EQ(bg->insets.right, 32);
    EXPECT_EQ(at(bg), (std::pair{16.0f, 16.0f}));
    EXPECT_EQ(bg->GetTransform().width, 200 - 16 - 32);
    EXPECT_EQ(bg->GetTransform().height, 100 - 16 - 16);
    EXPECT_EQ(Render(), 7) << "six parts and the background draw";

    // Both rows need at least 32 in width, the top one for two bones of 16 and the bottom one for
    // a single bone of 32. The heights add up to 16 + 16.
    m->Layout(10, 10);
    EXPECT_EQ(m->GetFrameWidth(), 32) << "raised to the bones of a row";
    EXPECT_EQ(m->GetFrameHeight(), 32) << "the top row's and the bottom row's heights";
    EXPECT_EQ(f->GetTransform().width, 0) << "no room left for flesh";
    EXPECT_EQ(Find<UIMultiImageBitmap>("g1")->GetTransform().width, 0);
    // Eight more than the minimum, and all of it goes to the flesh: 40 - 16 - 16 = 8.
    m->Layout(40, 10);
    EXPECT_EQ(m->GetFrameWidth(), 40);
    EXPECT_EQ(f->GetTransform().width, 8);
}

TEST_F(UIElementsTest, ContentsAndTheirInnerSize) {
    ASSERT_TRUE(
        Build("<Box id=\"r\"><MultiImage id=\"m\"><contents id=\"c\" leftOffset=\"5\" rightOffset=\"7\" "
              "topOffset=\"3\" bottomOffset=\"1\"/></MultiImage></Box>"));
    auto* m = Find<UIMultiImage>("m");
    // The frame is worked out from the inside: 100 + 5 + 7 = 112 wide and 50 + 3 + 1 = 54 high.
    // There are no bones here that could add to it.
    m->SetContentsSize(100, 50);
    EXPECT_EQ(m->GetFrameWidth(), 112);
    EXPECT_EQ(m->GetFrameHeight(), 54);
    EXPECT_EQ(m->GetContents()->GetInnerWidth(), 100);
    EXPECT_EQ(m->GetContents()->GetInnerHeight(), 50);
}

TEST_F(UIElementsTest, FramesRefuseWhatTheyDoNotKnow) {
    // Build still succeeds when a child is refused, so a refusal has to be checked by looking the
    // element up.
    EXPECT_TRUE(Build("<Box id=\"r\"><MultiImage id=\"m\"><topRow><foo id=\"x\"/></topRow></MultiImage>"
                      "<Box id=\"after\"/></Box>"));
    EXPECT_EQ(Find<UIMultiImage>("m"), nullptr) << "the frame is refused";
    EXPECT_NE(Find<UIBox>("after"), nullptr) << "the screen goes on";
    EXPECT_EQ(ConsoleLines()[0], "?Invalid node 'foo' in UIMultiImage 'm'");

    EXPECT_TRUE(Build("<Box id=\"r\"><MultiImage id=\"m\"><topRow><bone id=\"b\" image=\"base:gui/bone.dds\" "
                      "amount=\"5\"/></topRow></MultiImage></Box>"));
    EXPECT_EQ(Find<UIMultiImage>("m"), nullptr) << "a bone has no amount";

    ASSERT_TRUE(Build("<Box id=\"r\"><MultiImage id=\"m\" width=\"100\" height=\"16\"><topRow>"
                      "<flesh id=\"a\" image=\"base:gui/flesh.dds\" amount=\"-5\"/>"
                      "<flesh id=\"b\" image=\"base:gui/flesh.dds\"/></topRow></MultiImage></Box>"));
    // The amount -5 is raised to 0, so "b" holds the whole sum of amounts and gets all 100 pixels.
    EXPECT_EQ(Find<UIMultiImageBitmap>("a")->GetAmount(), 0);
    EXPECT_EQ(Find<UIMultiImageBitmap>("b")->GetTransform().width, 100) << "a zero amount takes no share";
}

TEST_F(UIElementsTest, BitmapAnimationsFindTheirFramesAndTiming) {
    // Numbering starts at 1 on purpose of the check below: a missing number 0 must not end the
    // search before it begins.
    for (int i = 1; i <= 8; ++i) Write("anim/f" + std::to_string(i) + ".dds", uitest::MakeDds(8, 8));
    ASSERT_TRUE(Build("<Box id=\"r\"><BitmapAnim id=\"a\" nameformat=\"base:anim/f%d.dds\" fps=\"16\"/>"
                      "<BitmapAnim id=\"b\" nameformat=\"base:anim/f%d.dds\" duration=\"2\"/>"
                      "<BitmapAnim id=\"c\" nameformat=\"base:anim/f%d.dds\"/>"
                      "<BitmapAnim id=\"d\" nameformat=\"base:anim/f%s.dds\" fps=\"1\"/>"
                      "<BitmapAnim id=\"e\" nameformat=\"base:anim/f%d%d.dds\" fps=\"1\"/></Box>"));
    auto* a = Find<UIBitmapAnim>("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFrameCount(), 8) << "number 0 missing is skipped";
    // Whichever of the two is given, the other follows from the frame count: 8 frames / 16 fps =
    // 0.5 seconds here, and 8 frames / 2 seconds = 4 fps for "b".
    EXPECT_FLOAT_EQ(a->GetDuration(), 0.5f);
    EXPECT_FLOAT_EQ(Find<UIBitmapAnim>("b")->GetFps(), 4.0f);
    EXPECT_EQ(Find<UIBitmapAnim>("c"), nullptr) << "neither fps nor duration";
    EXPECT_EQ(Find<UIBitmapAnim>("d"), nullptr) << "a format that is not one integer loads nothing";
    EXPECT_EQ(Find<UIBitmapAnim>("e"), nullptr);

    std::filesystem::remove(root / "anim/f4.dds");
    // The file was removed behind the path cache's back, so the cache is dropped before building
    // again; a remembered path could otherwise still stand for f4.dds.
    os::InvalidatePathCache();
    ASSERT_TRUE(
        Build("<Box id=\"r\"><BitmapAnim id=\"a\" nameformat=\"base:anim/f%d.dds\" fps=\"16\"/></Box>"));
    // Frames 1 to 3 are found, then 4 is missing. Frames 5 to 8 still exist but are not reached.
    EXPECT_EQ(Find<UIBitmapAnim>("a")->GetFrameCount(), 3) << "a later gap ends the sequence";
}

TEST_F(UIElementsTest, AnimationsPlayTheirPassesAndStopOnTheLastFrame) {
    for (int i = 0; i < 4; ++i) Write("anim/g" + std::to_string(i) + ".dds", uitest::MakeDds(8, 8));
    ASSERT_TRUE(
        Build("<Box id=\"r\"><BitmapAnim id=\"once\" nameformat=\"base:anim/g%d.dds\" fps=\"4\" "
              "loop=\"false\"/><BitmapAnim id=\"three\" nameformat=\"base:anim/g%d.dds\" fps=\"4\" "
              "maxloops=\"3\"/><BitmapAnim id=\"ever\" nameformat=\"base:anim/g%d.dds\" fps=\"4\"/></Box>"));
    auto* once = Find<UIBitmapAnim>("once");
    auto* three = Find<UIBitmapAnim>("three");
    auto* ever = Find<UIBitmapAnim>("ever");
    ASSERT_NE(once, nullptr);
    // This render comes before the clock moves and shows frame 0, so each later step of 0.25
    // seconds is exactly one frame at 4 fps.
    Render();
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_EQ(once->GetCurrentFrame(), 0);
    std::vector<int> frames;
    // Sixteen steps are four passes of four frames. That is enough to end "once" after one pass
    // and "three" after three, while "ever" goes on looping.
    for (int step = 0; step < 16; ++step) {
        g_now += 0.25;
        Render();
        frames.push_back(once->GetCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_TRUE(once->IsFinished());
    EXPECT_TRUE(three->IsFinished()) << "three passes of four frames in 16 steps";
    EXPECT_EQ(three->GetCurrentFrame(), 3);
    EXPECT_FALSE(ever->IsFinished());
    EXPECT_EQ(once->GetBitmap()->GetName(), BLWString(u"base:anim/g3.dds"));
    // Hiding and showing must not start a finished animation again, even when a full second, as
    // long as a whole pass, goes by afterwards.
    once->Hide();
    once->Show();
    g_now += 1.0;
    Render();
    Render();
    EXPECT_EQ(once->GetCurrentFrame(), 3) << "a finished animation stays on its last frame";
    // On a looping animation this call goes back to frame 0 at the current time, so 0.5 seconds
    // later at 4 fps it shows frame 2.
    ever->StopBlinking();
    EXPECT_EQ(ever->GetCurrentFrame(), 0) << "restarted";
    g_now += 0.5;
    Render();
    EXPECT_EQ(ever->GetCurrentFrame(), 2);
    // A jump of 4000 frames must still give a valid index. Only the range is checked, not the
    // exact frame.
    g_now += 1000.0;
    Render();
    EXPECT_GE(ever->GetCurrentFrame(), 0) << "a long pause only wraps";
    EXPECT_LT(ever->GetCurrentFrame(), 4);
}

TEST_F(UIElementsTest, ASensitiveAreaIsHoveredWhileClicksPassThrough) {
    ASSERT_TRUE(Build("<Box id=\"r\"/>"));
    auto* area = new Area();
    area->SetRect(0, 0, 100, 100);
    box->AddChild(area);
    EXPECT_TRUE(area->IsSensitiveArea());
    EXPECT_TRUE(area->IsClickThrough());
    UIElement* hovered = nullptr;
    // The same point is tested twice: hovering finds the area, while the hit test below finds
    // neither the area nor the box behind it.
    EXPECT_TRUE(box->HoverTest(10, 10, manager->GetRootTransform(), false, &hovered));
    EXPECT_EQ(hovered, area);
    UIElement* hit = nullptr;
    EXPECT_FALSE(box->HitTest(10, 10, manager->GetRootTransform(), &hit));
    EXPECT_EQ(hit, nullptr);
    hovered = nullptr;
    // The point lies right of the 100 wide area but still inside the box, so the box alone does
    // not count as hovered.
    EXPECT_FALSE(box->HoverTest(150, 10, manager->GetRootTransform(), false, &hovered));
}

} // namespace
