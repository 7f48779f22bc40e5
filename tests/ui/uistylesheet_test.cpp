// Defines applied with "call" and style sheets loaded from their files: their messages,
// the once-per-chain rule and which define wins.

#include "platform/engine/vinput.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/xml.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/core/UIStyleSheet.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds small element trees from XML strings and checks which define supplies an attribute, what
// the console reports, and how often a style sheet file ends up as a child. The fixture registers
// two bare element classes, starts the UI and writes one shared sheet into the temporary media
// folder. Apart from the out-of-memory case, the tests call Build, which replaces the previous
// tree, and then inspect it through Find, SheetCount, FindDefine and ConsoleLines. Element
// pointers taken before a Build are stale after it.
class UISheetLeaf : public UIElement {
public:
    int Render(const UITransform&, int order) override { return order; }
    const char* GetClassName() const override { return "UISheetLeaf"; }
};

class UISheetBox : public UIContainer {
public:
    const char* GetClassName() const override { return "UISheetBox"; }
};

class UIStyleSheetTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        // Static because the registry is given their addresses, which must stay valid after this
        // function returns. The XML in the tests writes SheetLeaf and SheetBox, without the UI
        // prefix registered here.
        static BLFactoryT<UISheetLeaf> leaf("UISheetLeaf");
        static BLFactoryT<UISheetBox> box("UISheetBox");
        GetFactoryRegistry().Register(&leaf);
        GetFactoryRegistry().Register(&box);
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        // The tests load this file as base:ui/sheet.xml. Its defines set one dimension each, so a
        // leaf's width and height show separately where they came from.
        Write("ui/sheet.xml", "<stylesheet version=\"1\"><Define id=\"wide\" width=\"300\"/>"
                              "<Define id=\"tall\" height=\"40\"/></stylesheet>");
    }
    void TearDown() override {
        // The tree goes while the manager is still running; box is null when a test built nothing.
        if (box) manager->DestroyElement(box);
        StopUI();
        UITempMedia::TearDown();
    }
    // Builds a box from the XML; the console is emptied first.
    bool Build(const std::string& xml) {
        // The console is cleared after the old tree is destroyed, so messages from that
        // destruction cannot reach the next check.
        if (box) manager->DestroyElement(box);
        GetConsole()->Clear();
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size()));
        // Stored before building, so TearDown also destroys a box whose build failed.
        box = new UISheetBox();
        return box->Build(doc->RootElement());
    }
    UIElement* Find(const char* id) { return box ? static_cast<UIElement*>(box->FindById(id)) : nullptr; }
    // Counts direct children only; sheets loaded by a sheet or by a nested container are not
    // included.
    int SheetCount(UIContainer* c) {
        int n = 0;
        for (const BLListNode<UIElement*>* node = c->GetChildren().GetHead(); node; node = node->next)
            n += node->value->IsStyleSheet() ? 1 : 0;
        return n;
    }

    UIManager* manager = nullptr;
    UISheetBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(UIStyleSheetTest, DefinesCallingDefines) {
    // The leaf names only outer, which gives width 100 and passes on to inner for height 20.
    ASSERT_TRUE(Build("<Box id=\"b\"><Define id=\"inner\" height=\"20\"/>"
                      "<Define id=\"outer\" width=\"100\" call=\"inner\"/>"
                      "<SheetLeaf id=\"a\" call=\"outer\"/></Box>"));
    ASSERT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->GetTransform().width, 100);
    EXPECT_EQ(Find("a")->GetTransform().height, 20);
    // The id was written in lower case, so this also checks that lookup ignores case.
    UIDefine* outer = box->FindDefine("OUTER", false);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetCount(), 2) << "\"call\" is kept like any attribute, the id is not";
    BLWString name, value;
    // Entries keep the order of the XML: width is entry 0 and call is entry 1.
    outer->GetEntry(1, name, value);
    EXPECT_EQ(std::u16string(name.GetText()), u"call");
    EXPECT_EQ(std::u16string(value.GetText()), u"inner");
    ASSERT_NE(outer->FindValue(u"WIDTH"), nullptr);
    EXPECT_EQ(std::u16string(outer->FindValue(u"WIDTH")), u"100");
    EXPECT_EQ(outer->FindValue(u"depth"), nullptr);
    outer->Clear();
    EXPECT_EQ(outer->GetCount(), 0);
    EXPECT_TRUE(outer->GetId().IsEmpty());

    // Leaf a calls A, A calls B, and B calls A again while it is still being applied. The report
    // names the define that closes the circle, and Build still returns true.
    EXPECT_TRUE(Build("<Box id=\"b\"><Define id=\"A\" call=\"B\"/><Define id=\"B\" call=\"A\"/>"
                      "<SheetLeaf id=\"a\" call=\"A\"/><SheetLeaf id=\"c\"/></Box>"));
    EXPECT_EQ(Find("a"), nullptr) << "the calling element fails";
    EXPECT_NE(Find("c"), nullptr) << "the build goes on";
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"?Recursive UIDefine 'A' detected"}));

    EXPECT_TRUE(
        Build("<Box id=\"b\"><Define id=\"d\" colour=\"red\"/><SheetLeaf id=\"a\" call=\"d\"/></Box>"));
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"?Unknown attribute 'colour' in UISheetLeaf 'a'"}))
        << "reported with the caller's class and id";
}

TEST_F(UIStyleSheetTest, ADefineThatCannotGrowRaisesOutOfMemory) {
    UIDefine define;
    UIParseContext context;
    // A countdown of 0 makes the next counted allocation fail, which is the one SetAttribute needs
    // to store its entry.
    ui::SetAllocationFailureCountdown(0);
    bool raised = false;
    try {
        define.SetAttribute(context, u"width", u"1");
    } catch (const BLError& e) {
        raised = true;
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "define");
        EXPECT_EQ(e.GetLine(), 24);
    }
    // Switched off before the final check, so TearDown and later tests can allocate again.
    ui::SetAllocationFailureCountdown(-1);
    EXPECT_TRUE(raised);
}

TEST_F(UIStyleSheetTest, AStyleSheetServesItsDefinesAndTheContainersOwnWin) {
    ASSERT_TRUE(
        Build("<Box id=\"b\"><StyleSheet file=\"base:ui/sheet.xml\"/><Define id=\"tall\" height=\"7\"/>"
              "<SheetLeaf id=\"a\" call=\"wide;tall\"/></Box>"));
    EXPECT_TRUE(ConsoleLines().empty());
    ASSERT_EQ(SheetCount(box), 1);
    UIStyleSheet* sheet = box->GetFirstChild()->AsStyleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->GetId().GetText(), "<stylesheet 'base:ui/sheet.xml'>");
    EXPECT_EQ(sheet->GetVersion(), 1);
    // Both sources define tall, with 40 in the sheet and 7 in the box, while wide exists only in
    // the sheet.
    EXPECT_EQ(Find("a")->GetTransform().width, 300) << "from the style sheet";
    EXPECT_EQ(Find("a")->GetTransform().height, 7) << "the container's define hides the sheet's";
}

TEST_F(UIStyleSheetTest, AFileIsLoadedOncePerChainOfContainers) {
    ASSERT_TRUE(
        Build("<Box id=\"b\"><StyleSheet file=\"base:ui/sheet.xml\"/><StyleSheet file=\"BASE:UI/SHEET.XML\"/>"
              "<SheetBox id=\"inner\"><StyleSheet file=\"base:ui/sheet.xml\"/>"
              "<SheetLeaf id=\"a\" call=\"wide\"/></SheetBox></Box>"));
    // The second node differs only in letter case and still counts as the same file.
    EXPECT_EQ(SheetCount(box), 1);
    auto* inner = static_cast<UIContainer*>(Find("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(SheetCount(inner), 0) << "an ancestor holds the file already";
    EXPECT_EQ(Find("a")->GetTransform().width, 300) << "found upwards";

    // Files naming themselves or each other stop at the first repeat.
    Write("ui/self.xml",
          "<stylesheet version=\"1\"><StyleSheet file=\"base:ui/self.xml\"/>"
          "<StyleSheet file=\"base:ui/other.xml\"/><Define id=\"s\" width=\"5\"/></stylesheet>");
    // The chain is self, then itself (skipped), then other, then self again (skipped). The leaf
    // therefore finds s in the first sheet and o one level further down.
    Write("ui/other.xml", "<stylesheet version=\"1\"><StyleSheet file=\"base:ui/self.xml\"/>"
                          "<Define id=\"o\" height=\"6\"/></stylesheet>");
    ASSERT_TRUE(Build(
        "<Box id=\"b\"><StyleSheet file=\"base:ui/self.xml\"/><SheetLeaf id=\"a\" call=\"s;o\"/></Box>"));
    EXPECT_EQ(Find("a")->GetTransform().width, 5);
    EXPECT_EQ(Find("a")->GetTransform().height, 6) << "a sheet's own sheets serve it";
    // Skipping a repeated file is silent, not an error.
    EXPECT_TRUE(ConsoleLines().empty());
}

TEST_F(UIStyleSheetTest, RefusedStyleSheetsDoNotStopTheBuild) {
    struct Case {
        const char* node;
        const char* text; // written to base:ui/bad.xml; null: no file
        std::string line;
    };
    // In the version 2 case the root is spelled StyleSheet, yet the complaint is about the
    // version, so the root name is compared without regard to case.
    const Case cases[] = {
        {"<StyleSheet/>", nullptr, "?UIStyleSheet: Missing attribute 'file'"},
        {"<StyleSheet file=\"base:ui/none.xml\"/>", nullptr,
         "?UIStyleSheet: Could not load 'base:ui/none.xml'"},
        {"<StyleSheet file=\"base:ui/bad.xml\"/>", "<page version=\"1\"/>",
         "?UIStyleSheet(base:ui/bad.xml): First XML element is not 'stylesheet'"},
        {"<StyleSheet file=\"base:ui/bad.xml\"/>",
         "<StyleSheet version=\"2\"><Define id=\"wide\" width=\"1\"/></StyleSheet>",
         "?UIStyleSheet(base:ui/bad.xml): Wrong version '2', expected 1"},
        {"<StyleSheet file=\"base:ui/bad.xml\"/>",
         "<stylesheet><Define id=\"wide\" width=\"1\"/></stylesheet>",
         "?UIStyleSheet(base:ui/bad.xml): No version defined"},
    };
    for (const Case& c : cases) {
        if (c.text) Write("ui/bad.xml", c.text);
        // The leaf follows the refused sheet, so finding it shows that building continued past the
        // failure.
        EXPECT_TRUE(Build(std::string("<Box id=\"b\">") + c.node + "<SheetLeaf id=\"a\"/></Box>")) << c.line;
        EXPECT_EQ(SheetCount(box), 0) << c.line;
        EXPECT_NE(Find("a"), nullptr) << c.line;
        // Two of the bad files do contain this define; none of it may remain after the refusal.
        EXPECT_EQ(box->FindDefine("wide", true), nullptr) << c.line;
        std::vector<std::string> lines = ConsoleLines();
        // A leading line from the XML document class is dropped only if another line follows, so
        // the sheet's own message is what gets compared.
        if (lines.size() > 1 && lines[0].rfind("?BLXmlDocument", 0) == 0) lines.erase(lines.begin());
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
}

} // namespace
