// The game's dialog bases: opening and closing by showing, sliding and fading, with start
// delays, reversals and the exact frame on which an animation ends; the saved open
// state; the in-game page.

#include "GUI/Sw3Dialog.h"
#include "Game/common/archive.h"
#include "Game/common/memoryarchive.h"
#include "guitestutil.h"
#include "support/bytebuilder.h"
#include "tests/support/filebytes.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Stands in for a real dialog without a layout: Create builds nothing and answers createOk, while
// Show and Hide count the call and then run the base version, so the counters change nothing in
// the behaviour under test.
class TestDialog : public CSw3Dialog {
public:
    bool Create() override {
        ++creates;
        return createOk;
    }
    void Show() override {
        ++shows;
        CSw3Dialog::Show();
    }
    void Hide() override {
        ++hides;
        CSw3Dialog::Hide();
    }
    int Render(const UITransform& parent, int order) override { return CSw3Dialog::Render(parent, order); }
    bool createOk = true;
    int creates = 0, shows = 0, hides = 0;
};

class Sw3DialogTest : public guitest::GuiTest {
protected:
    // The dialog's position on the screen.
    static std::pair<float, float> Where(const UIElement& e) {
        // Origin and offset are added, so the result is right whichever of the two carries the
        // slide.
        UITransform t;
        e.GetScreenTransform(t);
        return {t.x + t.offsetX, t.y + t.offsetY};
    }
    // Update takes no time argument, so the clock has to be advanced by Step first; swapped, each
    // frame would work with the time of the one before.
    static void Frame(CSw3Dialog& d, float dt) {
        Step(dt);
        d.Update();
    }
};

TEST_F(Sw3DialogTest, ConstructionAndModeZeroShowAndHideAtOnce) {
    TestDialog d;
    EXPECT_EQ(d.GetMode(), 0);
    EXPECT_EQ(d.GetRate(), 1.0f);
    EXPECT_EQ(d.GetStartDelay(), 0.0f);
    EXPECT_EQ(d.GetProgress(), 0.0f);
    EXPECT_STREQ(d.GetClassName(), "UINonModalDialog");
    d.Open();
    // This direct call is the first of the counted hides; CloseAnimated makes it 2 and CloseNow 3
    // below.
    d.Hide();
    EXPECT_FALSE(d.IsOpen());
    // Read here instead of being taken as zero, so that calls made by Open itself do not matter.
    const int shows = d.shows;
    d.OpenAnimated(0.5f);
    EXPECT_EQ(d.shows, shows + 1) << "the subclass's show is the one called";
    EXPECT_TRUE(d.IsOpen()) << "the delay means nothing without animation";
    EXPECT_FALSE(d.IsAnimating());
    d.CloseAnimated();
    EXPECT_EQ(d.hides, 2);
    EXPECT_TRUE(d.IsHidden());
    EXPECT_FALSE(d.IsOpen());
    d.OpenNow();
    EXPECT_TRUE(d.IsOpen());
    d.CloseNow();
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(d.hides, 3);
    d.Close();
}

TEST_F(Sw3DialogTest, ASlidingDialogClosesAtOnceAndEndsAtItsClosedPositionStillShown) {
    TestDialog d;
    d.Open();
    // The arguments are the open position, the closed position, the duration and a flag that, when
    // true, leaves the mode at 0. A dialog that is already open stays open at progress 1.
    d.SetSlide(10, 20, -300, 20, 0.2f, false);
    EXPECT_EQ(d.GetMode(), 1);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.GetRate(), 1.0f);
    EXPECT_EQ(d.GetProgress(), 1.0f);
    EXPECT_EQ(Where(d), std::make_pair(10.0f, 20.0f));
    d.CloseAnimated();
    EXPECT_FALSE(d.IsOpen()) << "closing counts as closed at once";
    EXPECT_TRUE(d.IsAnimating());
    // The rate is progress per second, negative while closing: -1 / 0.2 s = -5.
    EXPECT_FLOAT_EQ(d.GetRate(), -5.0f);
    Frame(d, 0.1f);
    // Progress is 1 - 5 x 0.1 = 0.5, and the full offset is -300 - 10 = -310, so half of it, -155,
    // is added to the base of 10.
    EXPECT_FLOAT_EQ(Where(d).first, 10 - 155.0f) << "half way";
    Frame(d, 0.1f); // progress exactly 0: not the end yet
    // This frame takes progress below 0, which ends the slide: progress is put back to exactly 0
    // and the rate becomes -1, keeping only its direction.
    Frame(d, 0.1f);
    EXPECT_FALSE(d.IsAnimating());
    EXPECT_EQ(Where(d), std::make_pair(-300.0f, 20.0f));
    EXPECT_EQ(d.GetRate(), -1.0f);
    EXPECT_EQ(d.GetProgress(), 0.0f);
    // Unlike mode 0, a finished slide does not call for hiding; the dialog is merely at its closed
    // position, so IsHidden cannot tell whether it is closed.
    EXPECT_FALSE(d.IsHidden());
    EXPECT_TRUE(d.IsAttached());
    d.Close();
}

TEST_F(Sw3DialogTest, AStartDelayKeepsTheDialogClosedAndItsLastFrameDoesNotMove) {
    TestDialog d;
    d.Open();
    d.SetSlide(0, 0, 0, 100, 0.5f, false);
    // Puts the dialog at y = 100 with progress 0, so that the opening has the whole way to go.
    d.CloseNow();
    d.OpenAnimated(0.5f);
    struct Case {
        float dt;
        bool open;
        float y;
    };
    // One entry per frame, run in order on the same dialog. At 1 / 0.5 s = 2 per second, the third
    // frame brings progress to 0.5 and y to 50, the fourth to 0.75 and y to 25. The steps are
    // exact in binary, so the delay of 0.5 s is met on the second frame and not one later.
    const Case cases[] = {
        {0.25f, false, 100}, // waiting
        {0.25f, true, 100},  // 0.5 s passed: open, but this frame does not move it
        {0.25f, true, 50},   // first moving frame
        {0.125f, true, 25},
    };
    for (const Case& c : cases) {
        Frame(d, c.dt);
        EXPECT_EQ(d.IsOpen(), c.open);
        EXPECT_FLOAT_EQ(Where(d).second, c.y);
    }
    d.Close();
}

TEST_F(Sw3DialogTest, ProgressOfExactlyOneStaysAnimatingUntilTheNextFrame) {
    TestDialog d;
    d.Open();
    d.SetSlide(0, 0, 80, 0, 1.0f, false);
    d.CloseNow();
    d.OpenAnimated(0.0f);
    // Eight steps of 0.125 add up to exactly 1.0 in binary floating point, which steps of 0.1
    // would not do; the test needs that to land on the limit itself.
    for (int i = 0; i < 8; ++i) Frame(d, 0.125f);
    EXPECT_EQ(d.GetProgress(), 1.0f);
    EXPECT_TRUE(d.IsAnimating());
    EXPECT_EQ(Where(d).first, 0.0f) << "at its base position";
    // The ninth frame goes past 1, and passing the limit, not reaching it, is what ends the
    // animation.
    Frame(d, 0.125f);
    EXPECT_FALSE(d.IsAnimating()) << "ended by OpenNow";
    EXPECT_EQ(d.GetProgress(), 1.0f);
    EXPECT_EQ(d.GetRate(), 1.0f);
    d.Close();
}

TEST_F(Sw3DialogTest, AClosingRequestDuringAnOpeningReversesFromWhereItIs) {
    TestDialog d;
    d.Open();
    d.SetSlide(0, 0, 100, 0, 1.0f, false);
    d.CloseNow();
    d.OpenAnimated(0.0f);
    Frame(d, 0.25f);
    // Two frames at rate 1 give progress 0.5, so half of the closed offset of 100 is left.
    Frame(d, 0.25f);
    EXPECT_FLOAT_EQ(Where(d).first, 50.0f);
    // Reversing keeps the progress and changes the direction of the rate. The next quarter second
    // takes 0.5 down to 0.25, and x becomes 100 x (1 - 0.25) = 75 with no jump to either end.
    d.CloseAnimated();
    EXPECT_FLOAT_EQ(Where(d).first, 50.0f) << "the request alone moves nothing";
    Frame(d, 0.25f);
    EXPECT_FLOAT_EQ(Where(d).first, 75.0f) << "continuous: back out from the middle";
    EXPECT_FLOAT_EQ(d.GetProgress(), 0.25f);
    d.Close();
}

TEST_F(Sw3DialogTest, AFadingDialogStaysAttachedAndShownWhenClosed) {
    TestDialog d;
    d.Open();
    d.SetFade(0.1f);
    EXPECT_EQ(d.GetMode(), 2);
    EXPECT_EQ(d.GetTransform().colour.a, 255);
    d.CloseNow();
    EXPECT_EQ(d.GetTransform().colour.a, 0);
    EXPECT_TRUE(d.IsAttached());
    // Neither detached nor hidden, the closed dialog differs from an open one in its alpha of 0
    // and its open state, so callers have to ask IsOpen.
    EXPECT_FALSE(d.IsHidden());
    EXPECT_FALSE(d.IsOpen());
    d.OpenAnimated(0.0f);
    Frame(d, 0.05f);
    EXPECT_FLOAT_EQ(d.GetProgress(), 0.5f);
    // 0.05 s of 0.1 s is progress 0.5, and 127.9995 is cut to 127. The factor just under 256 lets
    // progress 1 give 255 instead of overflowing the byte.
    EXPECT_EQ(d.GetTransform().colour.a, 127) << "floor(0.5 x 255.999)";
    d.Close();
}

TEST_F(Sw3DialogTest, KeepStateStoresTheSlideButStaysShowAndHide) {
    TestDialog d;
    d.Open();
    // With the last argument true the numbers are stored but the mode stays 0, so the 0.3 s has no
    // effect on closing below.
    d.SetSlide(10, 20, 50, 60, 0.3f, true);
    EXPECT_EQ(d.GetMode(), 0);
    EXPECT_EQ(d.GetBaseX(), 10.0f);
    // The closed position is kept relative to the base: 50 - 10 = 40 across and 60 - 20 = 40 down.
    EXPECT_EQ(d.GetSlideOffsetX(), 40.0f);
    EXPECT_EQ(d.GetSlideOffsetY(), 40.0f);
    EXPECT_EQ(d.GetDuration(), 0.3f);
    d.CloseAnimated();
    EXPECT_TRUE(d.IsHidden());
    EXPECT_FALSE(d.IsAnimating());
    d.Close();
}

TEST_F(Sw3DialogTest, CentringUsesTheUIScreen) {
    float x = 0, y = 0;
    // On a screen of 1024 x 768 units this is (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    CSw3Dialog::GetCentredPosition(200, 100, x, y);
    EXPECT_EQ(x, 412.0f);
    EXPECT_EQ(y, 334.0f);
}

TEST_F(Sw3DialogTest, AFailingCreateLeavesTheDialogOutAndQuiet) {
    TestDialog d;
    d.createOk = false;
    // Emptied first, so that the check for silence below covers this Open alone.
    GetConsole()->Clear();
    d.Open();
    EXPECT_EQ(d.creates, 1);
    EXPECT_FALSE(d.IsAttached());
    EXPECT_FALSE(d.IsOpen());
    EXPECT_TRUE(ConsoleLines().empty());
}

TEST_F(Sw3DialogTest, AnInstantDurationNeverGivesANaNPosition) {
    TestDialog d;
    d.Open();
    d.SetSlide(0, 0, 100, 0, 0.0f, false);
    d.CloseNow();
    d.OpenAnimated(0.0f);
    // A duration of zero makes 1 / duration infinite, and infinity times a frame time of zero is
    // NaN; this frame brings the two together.
    Frame(d, 0.0f);
    EXPECT_FALSE(std::isnan(Where(d).first));
    // With any time at all passed, the opening is over and the dialog stands at its base position.
    Frame(d, 0.01f);
    EXPECT_FALSE(d.IsAnimating());
    EXPECT_EQ(Where(d).first, 0.0f);
    d.Close();
}

// --- Saved open state ---

class Sw3DialogSaveTest : public Sw3DialogTest {
protected:
    std::string File(const char* name) { return (root / name).string(); }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
};

TEST_F(Sw3DialogSaveTest, OneByteOneWhileOpenAndZeroWhileWaiting) {
    TestDialog d;
    d.Open();
    d.SetSlide(0, 0, 0, 100, 0.2f, false);
    struct Case {
        const char* name;
        void (*prepare)(TestDialog&);
        uint8_t byte;
    };
    // The cases share one dialog and build on each other: waiting starts from the closed state
    // left by the case before. A dialog in its start delay does not count as open, hence its 0.
    const Case cases[] = {
        {"open", [](TestDialog&) {}, 1},
        {"closed", [](TestDialog& t) { t.CloseNow(); }, 0},
        {"waiting", [](TestDialog& t) { t.OpenAnimated(0.5f); }, 0},
    };
    for (const Case& c : cases) {
        c.prepare(d);
        const std::string path = File(c.name);
        {
            // The archive's scope ends before the file is read back, so the bytes compared are
            // those left after its destructor has run.
            EArchive ar;
            ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(d.SaveOpenState(ar));
        }
        // Flag byte 0, an empty header (length 0), then the one value byte.
        EXPECT_EQ(Bytes(path), (std::vector<uint8_t>{0, 0, 0, 0, 0, c.byte})) << c.name;
    }
    d.Close();
}

TEST_F(Sw3DialogSaveTest, LoadingOneOpensWithoutAnimationAndZeroCloses) {
    TestDialog d;
    d.Open();
    d.SetSlide(0, 0, 0, 100, 0.2f, false);
    // Closed first, so that the open state seen after loading can only come from the archive.
    d.CloseNow();
    // A tagged archive: flag 1, the tagged empty header, then tag 6 before the byte.
    ByteBuilder b;
    b.U8(1);
    // Switched on after the flag byte, which must stand untagged at the start of the file.
    b.tags = true;
    b.Tag(kTagBlob).I32(0);
    b.Tag(kTagBool).U8(1);
    const std::string tagged = File("tagged");
    // The temporary stream is destroyed at the end of this statement, so the file is closed before
    // the archive opens it.
    std::ofstream(tagged, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.bytes.data()), long(b.bytes.size()));
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenRead(tagged.c_str(), nullptr));
        EXPECT_TRUE(d.LoadOpenState(ar));
    }
    EXPECT_TRUE(d.IsOpen());
    EXPECT_FALSE(d.IsAnimating());
    // No frame has run since loading, so the position was set by the load itself.
    EXPECT_EQ(Where(d).second, 0.0f);
    const std::string zero = File("zero");
    // The length is given because the data is all zero bytes; taken as a C string it would be
    // empty.
    std::ofstream(zero, std::ios::binary).write("\x00\x00\x00\x00\x00\x00", 6);
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenRead(zero.c_str(), nullptr));
        EXPECT_TRUE(d.LoadOpenState(ar));
    }
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(Where(d).second, 100.0f);
    d.Close();
}

TEST_F(Sw3DialogSaveTest, TheMemoryArchiveCarriesTheStateAsItsBoolean) {
    TestDialog a, b;
    a.Open();
    b.Open();
    a.SetFade(0.1f);
    b.SetFade(0.1f);
    b.CloseNow();
    EMemoryArchive out;
    EXPECT_TRUE(a.SaveOpenState(out));
    EXPECT_TRUE(b.SaveOpenState(out));
    EXPECT_EQ(out.GetBitCount(), 2) << "one boolean each";
    // Values come back in the order they were written, a's 1 and then b's 0, so the order of the
    // two loads decides who gets which.
    EMemoryArchive in(*out.GetStream());
    // Read back crosswise: b takes a's open state, a takes b's closed one.
    EXPECT_TRUE(b.LoadOpenState(in));
    EXPECT_TRUE(a.LoadOpenState(in));
    EXPECT_TRUE(b.IsOpen());
    EXPECT_EQ(b.GetTransform().colour.a, 255);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(a.GetTransform().colour.a, 0);
    a.Close();
    b.Close();
}

// --- Pages ---

TEST_F(Sw3DialogTest, TheInGamePageBuildsFromItsLayoutAndShows) {
    Write("gui/IngamePage.xml", "<page id=\"ingame\" version=\"1\"><Box id=\"inner\"/></page>");
    UISw3Page page;
    EXPECT_STREQ(page.GetClassName(), "UISw3Page");
    // Hidden beforehand, so that being visible afterwards shows that Open itself shows the page.
    page.Hide();
    page.Open();
    EXPECT_TRUE(page.IsAttached());
    EXPECT_FALSE(page.IsHidden());
    EXPECT_EQ(manager->GetCurrentPage(), &page);
    EXPECT_NE(page.FindById("inner"), nullptr);
    page.Detach();
    EXPECT_EQ(page.GetChildCount(), 0) << "closing removes the container's children";
    CSw3BasePage* base = &page;
    // The qualified call bypasses virtual dispatch and gives UIPage's own name, although the
    // object answers UISw3Page.
    EXPECT_STREQ(static_cast<UIPage*>(base)->UIPage::GetClassName(), "UIPage");
}

TEST_F(Sw3DialogTest, TheInGamePageTakesTheGamesStyleSheet) {
    Write("gui/ui_standard/styles.xml",
          "<stylesheet version=\"1\"><Define id=\"panel\" width=\"300\"/></stylesheet>");
    Write("gui/IngamePage.xml", "<page id=\"IngamePage\" version=\"1\">"
                                "<StyleSheet file=\"base:gui/ui_standard/styles.xml\"/></page>");
    UISw3Page page;
    GetConsole()->Clear();
    page.Open();
    ASSERT_TRUE(page.IsAttached());
    EXPECT_NE(page.FindStyleSheet("base:gui/ui_standard/styles.xml"), nullptr);
    EXPECT_NE(page.FindDefine("panel", true), nullptr);
    // Error lines start with '?', so a page that opened with a complaint fails here even if both
    // lookups succeeded. Reading line[0] is valid for an empty line too, where it gives the
    // terminating zero.
    for (const std::string& line : ConsoleLines()) EXPECT_NE(line[0], '?') << line;
    page.Detach();
}

TEST_F(Sw3DialogTest, AnInGamePageWithoutItsLayoutStaysOut) {
    UISw3Page page;
    // No layout has been written for this test, so the build fails, and unlike a dialog whose
    // Create merely answers false, the page reports the file it wanted.
    page.Open();
    EXPECT_FALSE(page.IsAttached());
    const auto lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("base:gui/IngamePage.xml"), std::string::npos);
}

} // namespace
