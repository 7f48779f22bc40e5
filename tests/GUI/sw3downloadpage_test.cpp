// The update download's page and the saved-game notice: the progress bar's reports, the
// page's placement, the cursor, and layouts that lack what the page drives.

#include "GUI/menus/CSw3DownloadPage.h"

#include "GUI/Sw3AppHooks.h"
#include "guitestutil.h"

#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Without the bar the layout is otherwise identical, so a refusal can only be due to that one
// element. The bar's width of 500 is the base for the widths expected below.
std::string Layout(bool withBar = true) {
    return std::string(
               "<page id=\"DownloadPage\" version=\"1\"><Box id=\"downloadpage\" width=\"10\" height=\"10\">"
               "<Box id=\"loading\" x=\"0\" y=\"0\" width=\"600\" height=\"168\">") +
           (withBar ? "<StaticBitmap id=\"progressbar\" x=\"28\" y=\"86\" width=\"500\" height=\"24\" "
                      "image=\"base:gui/bar.dds\" imagewidth=\"500\"/>"
                    : "") +
           "<StaticText font=\"base:Fonts/t\" id=\"briefing\" width=\"552\" height=\"26\" text=\"\"/></Box>"
           "<StaticBitmap id=\"bmpBackground\" width=\"800\" height=\"600\" image=\"base:gui/bg.dds\"/>"
           "</Box></page>";
}

// Gives each test a fresh page with its files in place and counts the modal frames that progress
// reports run, through a hook instead of a real application loop.
class DownloadPageTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Write("gui/bar.dds", uitest::MakeDds(8, 8));
        Write("gui/bg.dds", uitest::MakeDds(8, 8));
        Write("gui/loading/download.xml", Layout());
        Sw3AppHooks hooks;
        // The hook captures this fixture, so it has to be removed in TearDown before the fixture
        // goes.
        hooks.runModalFrame = [this] { ++frames; };
        SetSw3AppHooks(&hooks);
        page = std::make_unique<CSw3DownloadPage>();
    }
    void TearDown() override {
        // The page leaves the manager while both still exist; the hooks follow, and the base
        // fixture is torn down last. The null test covers a SetUp that stopped before making the
        // page.
        if (page && page->IsAttached()) page->Detach();
        page.reset();
        SetSw3AppHooks(nullptr);
        GuiTest::TearDown();
    }
    // Asked for on each call instead of being kept, because closing the page drops its elements.
    UIStaticBitmap* Bar() const { return page->GetProgressBar().GetBar(); }

    std::unique_ptr<CSw3DownloadPage> page;
    int frames = 0;
};

TEST_F(DownloadPageTest, OpeningBuildsCentresAndHidesTheCursor) {
    // Shown first, so that finding it hidden after Open proves that the page did it.
    manager->GetCursor()->Show();
    page->Open();
    ASSERT_TRUE(page->IsAttached());
    ASSERT_TRUE(page->IsLoaded());
    // Drawn at 512 - 800 / 2, 384 - 600 / 2.
    UITransform back;
    page->GetBackground()->GetScreenTransform(back);
    float bx = 0, by = 0, bw = 0, bh = 0;
    back.GetScreenRect(bx, by, bw, bh);
    EXPECT_FLOAT_EQ(bx, 112.0f);
    EXPECT_FLOAT_EQ(by, 84.0f);
    // The box, not the page (which answers to the same id, ids ignoring case).
    auto* whole = dynamic_cast<UIElement*>(page->FindChildById("downloadpage"));
    // The layout says 10 x 10; opening stretches the box to the whole UI screen.
    EXPECT_FLOAT_EQ(whole->GetTransform().width, 1024.0f);
    EXPECT_FLOAT_EQ(whole->GetTransform().height, 768.0f);
    auto* loading = dynamic_cast<UIElement*>(page->FindById("loading"));
    UITransform t;
    loading->GetScreenTransform(t);
    // The loading box is 600 wide, so it starts at (1024 - 600) / 2 = 212.
    EXPECT_FLOAT_EQ(t.x + t.offsetX, 212.0f) << "centred";
    EXPECT_FALSE(manager->GetCursor()->IsVisible());
    // Shown with an empty bar, one unit of picture, no frame.
    EXPECT_EQ(page->GetProgressBar().GetLastFraction(), 0.0f);
    // The full width is remembered from the layout before the bar is emptied; without it there
    // would be nothing to scale later fractions by.
    EXPECT_FLOAT_EQ(page->GetProgressBar().GetFullWidth(), 500.0f);
    EXPECT_FLOAT_EQ(Bar()->GetImageWidth(), 1.0f);
    EXPECT_FLOAT_EQ(Bar()->GetTransform().width, 0.0f);
    EXPECT_EQ(frames, 0);
    // Closing shows the cursor and forgets the elements.
    page->Detach();
    EXPECT_TRUE(manager->GetCursor()->IsVisible());
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_EQ(page->GetBriefing(), nullptr);
}

TEST_F(DownloadPageTest, ReportsCloserThanOnePercentAreLeftOut) {
    page->Open();
    // NaN must be dropped without being stored: as the last fraction it would make every later
    // difference NaN as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A report counts against the last fraction shown, not the last one sent: 0.425 is dropped,
    // yet 0.43 passes because it is compared with 0.42. A finished bar is the exception, as 1.0 is
    // shown again although nothing changed. Values out of range are clamped first, so -3 empties
    // the bar and 7 fills it.
    struct Step {
        float fraction;
        // Such a report still moves the bar, as 0.5 does to width 250, but runs no modal frame.
        bool noFrame;
        bool shown;
        float width; // of the bar
    } steps[] = {
        {0.42f, false, true, 210.0f}, {0.425f, false, false, 210.0f}, {0.43f, false, true, 215.0f},
        {0.43f, true, false, 215.0f}, {nan, false, false, 215.0f},    {0.5f, true, true, 250.0f},
        {1.0f, false, true, 500.0f},  {1.0f, false, true, 500.0f},    {0.995f, false, false, 500.0f},
        {-3.0f, false, true, 0.0f},   {7.0f, false, true, 500.0f},
    };
    int expectedFrames = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fraction);
        const float before = page->GetProgressBar().GetLastFraction();
        page->SetProgress(s.fraction, s.noFrame);
        if (s.shown && !s.noFrame) ++expectedFrames;
        EXPECT_EQ(frames, expectedFrames);
        if (!s.shown) {
            EXPECT_EQ(page->GetProgressBar().GetLastFraction(), before);
        }
        EXPECT_FLOAT_EQ(Bar()->GetTransform().width, s.width);
        // The picture's width stops at 1 where the bar's own width goes down to 0, as after the
        // report of -3.
        EXPECT_FLOAT_EQ(Bar()->GetImageWidth(), std::max(s.width, 1.0f));
    }
    // Showing again starts from an empty bar without a frame.
    page->Show();
    EXPECT_EQ(frames, expectedFrames);
    EXPECT_FLOAT_EQ(Bar()->GetImageWidth(), 1.0f);
}

// Covers both ways of having no elements: a page not opened yet and one already closed. The second
// zero also shows that opening and closing run no frame of their own.
TEST_F(DownloadPageTest, APageThatIsNotBuiltOrAttachedIgnoresReports) {
    page->SetProgress(0.5f, false);
    EXPECT_EQ(frames, 0);
    page->Open();
    page->Detach();
    page->SetProgress(0.7f, false);
    EXPECT_EQ(frames, 0);
}

TEST_F(DownloadPageTest, ATextThatIsNoIdIsShownUnchanged) {
    page->Open();
    // The argument is looked up as a text id; when no such id exists, the string itself becomes
    // the text.
    page->SetBriefingTextId(BLWString(u"Update v1.2"));
    EXPECT_EQ(page->GetBriefing()->GetText(), BLWString(u"Update v1.2"));
}

TEST_F(DownloadPageTest, ALayoutWithoutTheBarIsRefused) {
    // Replaces the file written in SetUp. The page object already exists, which works because the
    // layout is read at Open and not at construction.
    Write("gui/loading/download.xml", Layout(false));
    GetConsole()->Clear();
    page->Open();
    EXPECT_FALSE(page->IsAttached());
    EXPECT_FALSE(page->IsLoaded());
    const auto lines = ConsoleLines();
    // Searched for anywhere in the output, since other lines may come before or after it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "?CSw3DownloadPage: missing element 'progressbar'"),
              lines.end());
    page->SetProgress(0.5f, false);
    EXPECT_EQ(frames, 0);
}

TEST_F(DownloadPageTest, TheSavedGameNoticeBindsItsTexts) {
    Write("gui/MainMenu/loadingsavegame.xml",
          std::string("<dialog id=\"LoadingSaveGame\" version=\"1\"><StaticText font=\"base:Fonts/t\" "
                      "id=\"name\" text=\"\"/>"
                      "<StaticText font=\"base:Fonts/t\" id=\"creationTime\" text=\"\"/></dialog>"));
    // The notice is a shared object that the fixture does not tear down, so the test has to close
    // it itself.
    CSw3LoadingSaveGame& notice = CSw3LoadingSaveGame::Instance();
    EXPECT_FALSE(notice.IsAttached()) << "nothing opens it";
    notice.Open();
    ASSERT_TRUE(notice.IsAttached());
    notice.SetName(BLWString(u"Mission 3"));
    notice.SetCreationTime(BLWString(u"1.2.2026 - 10:05 h"));
    EXPECT_EQ(notice.GetNameText()->GetText(), BLWString(u"Mission 3"));
    EXPECT_EQ(notice.GetCreationTimeText()->GetText(), BLWString(u"1.2.2026 - 10:05 h"));
    notice.Close();
    EXPECT_EQ(notice.GetNameText(), nullptr);
    // After closing, the text pointers are null; the check is simply that the call returns.
    notice.SetName(BLWString(u"after"));
}

} // namespace
