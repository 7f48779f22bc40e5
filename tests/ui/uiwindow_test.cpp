// Pages: building from their files, opening and closing, one current page at the root,
// and controllers that decide when a page closes.

#include "platform/engine/vinput.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/core/UIWindow.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_uiwindowLog;

class UiwindowListener : public UIContainer {
public:
    // The sender's id is read at the moment of delivery, which lets the log show that a closing
    // page still had its id when its event went out. An event without a sender is logged as "-".
    // Returning false leaves the event unclaimed.
    bool OnEvent(UIEvent* event) override {
        g_uiwindowLog.push_back("event " + std::to_string(event->GetType()) + " " +
                                (event->GetSender() ? event->GetSender()->GetId().GetText() : "-"));
        return false;
    }
    // Handing the order back unchanged means nothing was drawn.
    int Render(const UITransform&, int order) override { return order; }
};

class UiwindowPlain : public UIElement {
public:
    int Render(const UITransform&, int order) override { return order; }
};

// A page that logs each step before passing it to UIPage. Because the log entry comes first,
// whatever the base class sets off, such as the closing event, lands after it in the log.
class TestPage : public UIPage {
public:
    TestPage(std::u16string f, std::string n) : file(std::move(f)), name(std::move(n)) {}
    // The entry is written before the file is read, so a page whose file cannot be loaded still
    // logs "create" but not "opened".
    bool Create() override {
        g_uiwindowLog.push_back("create " + name);
        return Load(file.c_str());
    }
    void ClosePage() override {
        g_uiwindowLog.push_back("close " + name);
        UIPage::ClosePage();
    }
    void OnPageOpened() override {
        g_uiwindowLog.push_back("opened " + name);
        UIPage::OnPageOpened();
    }
    std::u16string file;
    std::string name;
};

// A controller that does nothing by itself: it records the codes it is sent and leaves it to the
// test to call OnControllerDone. That keeps a page in its closing state for as long as the test
// wants to look at it.
class Controller : public UIWindowController {
public:
    void Notify(int code) override { g_uiwindowLog.push_back("notify " + std::to_string(code)); }
    bool IsBusy() override { return busy; }
    bool busy = false;
};

class UIPageTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        g_uiwindowLog.clear();
        VInputDeviceManagerPC::Init();
        InitInput(false);
        // A fatal failure here keeps the test body from running, so no test works with a null
        // manager.
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        // The two files spell the root tag differently, "page" and "Page", and both have to load.
        // The single Define in a.xml is the content the tests count to see whether the page was
        // built or emptied.
        Write("gui/a.xml", "<page id=\"a\" version=\"1\"><Define id=\"d\" width=\"5\"/></page>");
        Write("gui/b.xml", "<Page id=\"b\" version=\"1\"/>");
    }
    void TearDown() override {
        StopUI();
        DestroyInput();
        UITempMedia::TearDown();
    }
    UIManager* manager = nullptr;
};

TEST_F(UIPageTest, AttachingASecondPageClosesTheFirstAndKeepsItAsPrevious) {
    // Both pages are locals, so each must be off the root before the test returns: b leaves when a
    // is opened again, and a by the Detach near the end.
    TestPage a(u"base:gui/a.xml", "a"), b(u"base:gui/b.xml", "b");
    auto* listener = new UiwindowListener();
    listener->SetId("listener");
    manager->AppendRootElement(listener);
    // A null parent stands for the root, as the next check confirms.
    a.AttachTo(nullptr);
    ASSERT_EQ(a.GetParent(), manager->GetRoot());
    EXPECT_STREQ(a.GetId().GetText(), "a");
    EXPECT_EQ(a.GetDefines().GetCount(), 1);
    EXPECT_EQ(manager->GetCurrentPage(), &a);
    EXPECT_EQ(manager->GetPreviousPage(), nullptr);
    b.AttachTo(nullptr);
    // The new page is built before the old one is told to close, and counts as opened only once
    // the old one is gone. The event carries a's id, although that id is empty by the time
    // AttachTo returns.
    EXPECT_EQ(g_uiwindowLog, (std::vector<std::string>{"create a", "opened a", "create b", "close a",
                                                       "event 14 a", "opened b"}));
    EXPECT_EQ(a.GetParent(), nullptr) << "closed";
    EXPECT_EQ(a.GetDefines().GetCount(), 0) << "its content destroyed";
    EXPECT_TRUE(a.GetId().IsEmpty());
    EXPECT_EQ(manager->GetPreviousPage(), &a);
    EXPECT_EQ(manager->GetCurrentPage(), &b);
    // The listener was put on the root before either page, yet the page comes first: pages are
    // placed ahead of the other root elements.
    EXPECT_EQ(manager->GetRoot()->GetFirstChild(), &b);
    // Cleared so that the next comparison holds the reopening alone.
    g_uiwindowLog.clear();
    a.AttachTo(nullptr);
    EXPECT_EQ(g_uiwindowLog, (std::vector<std::string>{"create a", "close b", "event 14 b", "opened a"}))
        << "reopening rebuilds the content";
    EXPECT_EQ(a.GetDefines().GetCount(), 1);
    a.Detach();
    manager->DestroyElement(listener);
}

TEST_F(UIPageTest, APageWithAControllerClosesOnlyWhenTheControllerIsDone) {
    TestPage a(u"base:gui/a.xml", "a"), b(u"base:gui/b.xml", "b");
    auto* controller = new Controller();
    a.SetController(controller);
    a.AttachTo(nullptr);
    b.AttachTo(nullptr);
    // With a controller, closing becomes a request: the controller gets code 2 and the page stays
    // where it is. The next page does not wait for the answer, so b is opened while a is still
    // attached.
    EXPECT_EQ(g_uiwindowLog, (std::vector<std::string>{"create a", "opened a", "notify 1", "create b",
                                                       "close a", "notify 2", "opened b"}));
    EXPECT_EQ(a.GetParent(), manager->GetRoot()) << "still there while the controller works";
    // Reporting the opening code as done does not finish a pending close; it takes code 2, the one
    // sent for closing.
    a.OnControllerDone(1);
    EXPECT_EQ(a.GetParent(), manager->GetRoot());
    a.OnControllerDone(2);
    EXPECT_EQ(a.GetParent(), nullptr);
    b.Detach();
}

TEST_F(UIPageTest, ABusyControllerKeepsThePointerOff) {
    TestPage a(u"base:gui/a.xml", "a");
    a.AttachTo(nullptr);
    auto* child = new UiwindowPlain();
    // The child covers the tested point (10, 10), so the first hit goes to the child and not to
    // the page.
    child->SetRect(0, 0, 100, 100);
    a.AddChild(child);
    a.SetRect(0, 0, 1024, 768);
    UIElement* hit = nullptr;
    EXPECT_TRUE(a.HitTest(10, 10, manager->GetRootTransform(), &hit));
    EXPECT_EQ(hit, child);
    auto* controller = new Controller();
    controller->busy = true;
    // Page, child and point stay the same, so the busy controller alone accounts for the second
    // result.
    a.SetController(controller);
    hit = nullptr;
    EXPECT_FALSE(a.HitTest(10, 10, manager->GetRootTransform(), &hit));
    a.Detach();
}

TEST_F(UIPageTest, FilesThatCannotBuildAPage) {
    // One file that must not become a page, with the exact console lines it has to leave.
    struct Case {
        const char* file;
        const char* text; // null: no file
        std::vector<std::string> lines;
    };
    // A missing file, one without any element and one cut off mid-tag all give the same "Could not
    // load" line with the path. Once the root element has been read, the page's id takes the
    // path's place in the message.
    const Case cases[] = {
        {"gui/none.xml", nullptr, {"?UIPage: Could not load 'base:gui/none.xml'"}},
        {"gui/empty.xml", "<!-- nothing -->", {"?UIPage: Could not load 'base:gui/empty.xml'"}},
        {"gui/dialog.xml",
         "<dialog id=\"d\" version=\"1\"/>",
         {"?UIPage(base:gui/dialog.xml): First XML element is not 'page'"}},
        {"gui/v2.xml", "<page id=\"p\" version=\"2\"/>", {"?UIPage 'p': Invalid version 2"}},
        {"gui/nov.xml", "<page id=\"p\" bogus=\"1\"/>", {"?UIPage 'p': Version undefined"}},
        {"gui/broken.xml", "<page id=\"p\" version=\"1\"", {"?UIPage: Could not load 'base:gui/broken.xml'"}},
    };
    for (const Case& c : cases) {
        if (c.text) Write(c.file, c.text);
        // Console and log start empty for each case, so that lines of an earlier file cannot
        // satisfy a later one.
        GetConsole()->Clear();
        g_uiwindowLog.clear();
        std::u16string name = u"base:";
        // Widening char by char is enough because the names in the table are plain ASCII.
        for (const char* p = c.file; *p; ++p) name += char16_t(*p);
        TestPage page(name, "x");
        page.AttachTo(nullptr);
        EXPECT_EQ(page.GetParent(), nullptr) << c.file;
        EXPECT_EQ(manager->GetRoot()->GetChildCount(), 0) << c.file;
        // The XML reader names what it could not parse first.
        std::vector<std::string> lines = ConsoleLines();
        // The reader's own line is dropped only when another follows it. If it stood alone, the
        // comparison below would still see it and fail, instead of comparing against an emptied
        // list.
        if (lines.size() > 1 && lines[0].rfind("?BLXmlDocument", 0) == 0) lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines) << c.file;
        EXPECT_EQ(g_uiwindowLog, (std::vector<std::string>{"create x"})) << "no page opened: " << c.file;
    }
}

} // namespace

namespace {

TEST_F(UIPageTest, DestroyingTheCurrentPageLeavesNoReferenceBehind) {
    auto* a = new TestPage(u"base:gui/a.xml", "a");
    auto* b = new TestPage(u"base:gui/b.xml", "b");
    a->SetController(new Controller()); // a stays attached while closing
    a->AttachTo(nullptr);
    b->AttachTo(nullptr);
    ASSERT_EQ(manager->GetPreviousPage(), a);
    // At this point a is both the previous page and still a child of the root, so destroying it
    // has to clear two links. Destroying b then does the same for the current page.
    manager->DestroyElement(a);
    manager->DestroyElement(b);
    EXPECT_EQ(manager->GetPreviousPage(), nullptr);
    EXPECT_EQ(manager->GetCurrentPage(), nullptr);
    // Opening one more page would bring a left-over pointer to light: the page that was current
    // becomes the previous one, and here there must be none.
    auto* c = new TestPage(u"base:gui/b.xml", "c");
    c->AttachTo(nullptr);
    EXPECT_EQ(manager->GetPreviousPage(), nullptr) << "the root holds no page any more";
    manager->DestroyElement(c);
}

} // namespace
