// The element base classes: transforms, attributes and their messages, building
// containers from XML, layout, animations, the render, hit and hover walks, the child
// list operations and the type queries.

#include "re_dodeziz/console/console.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/TimeManager.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by all test leaves and emptied in SetUp. Destructors write to it too, so a test that
// counts deletions clears it just before.
std::vector<std::string> g_log; // what the test elements did, in order

// A leaf that notes its renders and hides.
class UITestLeaf : public UIElement {
public:
    // An element without an id logs "deleted " with nothing after the space, and one test looks
    // for exactly that text.
    ~UITestLeaf() override { g_log.push_back("deleted " + std::string(GetId().GetText())); }
    // A leaf uses up one draw order and returns the next free one, which lets a test see how a
    // container hands orders from child to child.
    int Render(const UITransform&, int order) override {
        renderedAt = order;
        return order + 1;
    }
    void HideRenderObjects() override { ++hides; }
    // The base update runs first so that animations advance. The log entry comes before the
    // detach, and detaching does not delete the leaf: whoever caused it must delete it.
    void Update() override {
        UIElement::Update();
        g_log.push_back("update " + std::string(GetId().GetText()));
        if (removeSelfOnUpdate && GetParent()) GetParent()->DetachChild(this);
    }
    // The event is logged even when it is declined, so the log shows who was asked and not just
    // who accepted.
    bool OnEvent(UIEvent*) override {
        g_log.push_back("event " + std::string(GetId().GetText()));
        return takesEvents;
    }
    void OnSizeChanged() override { ++sizeChanges; }
    const char* GetClassName() const override { return "UITestLeaf"; }
    int renderedAt = 0;
    int hides = 0;
    int sizeChanges = 0;
    bool removeSelfOnUpdate = false;
    bool takesEvents = false;
};

class UITestBox : public UIContainer {
public:
    const char* GetClassName() const override { return "UITestBox"; }
};

// A UI object that is neither element nor define.
class UITestThing : public UIBase {
public:
    const char* GetClassName() const override { return "UITestThing"; }
};

// Not a UI object at all.
class UITestStranger : public BLObject {};

// A leaf whose build always fails.
class UITestBroken : public UITestLeaf {
public:
    // A false result here makes the build of this child fail after its attributes were read. The
    // inherited destructor still logs the id, which shows that the element was destroyed.
    bool OnCreated() override { return false; }
};

// The factories are static because the registry is given their addresses, and SetUp passes the
// same objects again for each test. An XML tag leaves out the "UI" prefix: <TestLeaf> is created
// by the factory "UITestLeaf".
void RegisterTestClasses() {
    static BLFactoryT<UITestLeaf> leaf("UITestLeaf");
    static BLFactoryT<UITestBox> box("UITestBox");
    static BLFactoryT<UITestThing> thing("UITestThing");
    static BLFactoryT<UITestStranger> stranger("UITestStranger");
    static BLFactoryT<UITestBroken> broken("UITestBroken");
    static BLFactoryT<UIDefine> define("UIDefine");
    for (BLFactory* f : std::initializer_list<BLFactory*>{&leaf, &box, &thing, &stranger, &broken, &define})
        GetFactoryRegistry().Register(f);
}

// Frame time in seconds, so 0.1 is a frame of 100 ms. It is a global because the clock lambda in
// SetUp captures nothing.
float g_smoothed = 0.0f;

class UIElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        // The clock sources are global to the program, so the old ones are kept here and put back
        // in TearDown; otherwise later tests would run on g_smoothed.
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_smoothed; };
        SetAppClockSources(clocks);
        g_smoothed = 0.0f;
        g_log.clear();
        // Messages left by an earlier test would break the exact comparisons made with Lines().
        GetConsole()->Clear();
        manager = UIManager::CreateInstance();
    }
    void TearDown() override {
        UIManager::DestroyInstance();
        SetAppClockSources(saved);
    }
    // A container built from the XML text (a "Box" root); null when the build fails.
    UITestBox* BuildBox(const std::string& xml, bool* ok = nullptr) {
        // The document is a member so that its nodes outlive this call. The next BuildBox replaces
        // it, which ends the nodes of the build before.
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml.substr(0, 200);
        auto* box = new UITestBox();
        // The box is attached before it is built because the meaning of x and y depends on the
        // parent. The root tag itself is not looked up in the registry, so "Box" needs no factory.
        manager->AddRootElement(box);
        // The box is returned whether or not the build succeeds, and the result goes out through
        // ok. Tests can thus look at what a failed build left behind.
        const bool built = box->Build(doc->RootElement());
        if (ok) *ok = built;
        return box;
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        BLString** all = GetConsole()->GetLines();
        // Unused slots may be null or empty and are skipped. The texts keep their leading '?' or
        // '!', and comparing the whole vector also proves that no further message was printed.
        for (int i = 0; i < BLConsole::kLines; ++i)
            if (all[i] && !all[i]->IsEmpty()) lines.emplace_back(all[i]->GetText());
        return lines;
    }
    UITestLeaf* Leaf(UIContainer* box, const char* id) {
        // The casts are not checked, so the id must belong to a UITestLeaf. An id that is not
        // found stays null through both casts.
        return static_cast<UITestLeaf*>(static_cast<UIElement*>(box->FindById(id)));
    }

    AppClockSources saved;
    UIManager* manager = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

UITransform Transform(float x, float y, float l, float t, float w, float h, float ox = 0, float oy = 0) {
    UITransform r;
    r.SetPosition(x, y);
    r.SetRect(l, t, w, h);
    r.offsetX = ox;
    r.offsetY = oy;
    return r;
}

TEST(UITransformTest, CombiningMakesValuesAbsoluteAndCutsTheRectangleToTheParent) {
    UITransform parent = Transform(10, 20, 0, 0, 100, 50, 5, 6);
    parent.SetRotation(30);
    parent.colour = BLColor::FromBytes(255, 128, 0, 255);
    UITransform child = Transform(1, 2, -20, 10, 200, 100, 3, 4);
    child.SetRotation(15);
    child.colour = BLColor::FromBytes(255, 255, 255, 128);
    // Worked out before Combine, which overwrites child.matrix. The order matters: the child's
    // matrix is multiplied by the parent's.
    Transform2D expected = child.matrix;
    expected.Multiply(parent.matrix);
    child.Combine(parent);
    // Position, offset and rotation are simply added: 1 + 10 = 11, 3 + 5 = 8 and 15 + 30 = 45.
    EXPECT_EQ(child.x, 11);
    EXPECT_EQ(child.y, 22);
    EXPECT_EQ(child.offsetX, 8);
    EXPECT_EQ(child.offsetY, 10);
    // Child absolute left 11 - 20 + 8 = -1, cut at the parent's 15; right at 115.
    EXPECT_EQ(child.left, 15 - 11 - 8);
    // The child would reach from -1 to 199. The parent spans 15..115, so 100 is left. The stored
    // left stays relative to position plus offset, hence -4.
    EXPECT_EQ(child.width, 100);
    // Child absolute top 22 + 10 + 10 = 42 (inside); bottom at the parent's 76.
    EXPECT_EQ(child.top, 10);
    // The parent's bottom is 20 + 6 + 50 = 76, while the child's own would be 42 + 100 = 142.
    EXPECT_EQ(child.height, 76 - 42);
    EXPECT_EQ(child.rotation, 45);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(child.matrix.m[i], expected.m[i]) << i;
    EXPECT_EQ(child.colour, BLColor::FromBytes(255, 128, 0, 128));
    // Combining also resets the drawn bounds to their inside-out start, so bounds gathered earlier
    // do not carry over.
    EXPECT_EQ(child.drawnBounds[0], 1e8f);
    EXPECT_EQ(child.drawnBounds[3], -1e8f);

    UITransform apart = Transform(500, 500, 0, 0, 10, 10);
    apart.Combine(Transform(0, 0, 0, 0, 100, 100));
    EXPECT_TRUE(apart.IsEmpty()) << "no overlap: no area";
}

TEST(UITransformTest, ContainsScalesThePositionAndTruncatesOffsets) {
    struct Case {
        float viewW, viewH, px, py;
        bool inside;
    };
    // x 100, y 50 virtual; rectangle 10 x 20 pixels at (0, 0); offsets 2.9 and -1.9.
    const Case cases[] = {
        {1024, 768, 102, 49, true},  // offsets truncated to 2 and -1
        {1024, 768, 101, 49, false}, // left of the rectangle
        {1024, 768, 111, 49, true},  // last pixel column
        {1024, 768, 112, 49, false}, // right edge: outside
        {1024, 768, 102, 68, true},  // last row
        {1024, 768, 102, 69, false}, // bottom edge: outside
        {2048, 1536, 202, 99, true}, // position doubled at twice the view
        {2048, 1536, 102, 49, false}, {2048, 1536, 212, 99, false},
    };
    // Only the position follows the view size; offsets and rectangle stay in pixels. At twice the
    // view the columns are 200 + 2 = 202 up to 211. Truncation goes towards zero: -1.9 becomes -1,
    // so the rows are 49..68. Rounding down would give 48..67 and fail the "last row" case.
    for (const Case& c : cases) {
        BLVariable w("r_xres_view", int(c.viewW));
        BLVariable h("r_yres_view", int(c.viewH));
        UITransform t = Transform(100, 50, 0, 0, 10, 20, 2.9f, -1.9f);
        EXPECT_EQ(t.Contains(c.px, c.py), c.inside) << c.viewW << " " << c.px << "," << c.py;
    }
}

TEST_F(UIElementTest, AttributesSetTheTransformFlagsAndAlignment) {
    bool ok = false;
    // The root stands at (5, 6), so it does not count as full screen and its children's x and y go
    // into the offsets. The test after this one has the same size at (0, 0) and gets the other
    // result.
    UITestBox* box =
        BuildBox("<Box id=\"root\" x=\"5\" y=\"6\" width=\"1024\" height=\"768\">"
                 "<TestLeaf id=\"a\" x=\"7\" y=\"8\" left=\"1\" top=\"2\" xend=\"40\" yend=\"30\" "
                 "rotation=\"90\" sleeping=\"yes\" canbepicked=\"off\" pickmask=\"m\" "
                 "modulationcolor=\"ff8000:80\"/>"
                 "<TestLeaf id=\"b\" width=\"10\" height=\"20\" adjustToParent=\"TRUE\" "
                 "alignH=\"right\" alignV=\"middle\"/></Box>",
                 &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(box->GetTransform().x, 5) << "a root's parent is full screen";
    UITestLeaf* a = Leaf(box, "a");
    ASSERT_NE(a, nullptr);
    const UITransform& t = a->GetTransform();
    EXPECT_EQ(t.x, 0) << "under a parent that is not full screen: the offset";
    EXPECT_EQ(t.offsetX, 7);
    EXPECT_EQ(t.offsetY, 8);
    EXPECT_EQ(t.left, 1);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.rotation, 90);
    EXPECT_TRUE(a->IsHidden());
    EXPECT_FALSE(a->IsPickable());
    EXPECT_STREQ(a->GetPickMask().GetText(), "m");
    EXPECT_FALSE(a->GetAdjustToParent());
    // Both parts of the colour text are hexadecimal, so ":80" is alpha 128.
    EXPECT_EQ(t.colour, BLColor::FromBytes(255, 128, 0, 128));
    UITestLeaf* b = Leaf(box, "b");
    EXPECT_TRUE(b->GetAdjustToParent());
    EXPECT_EQ(b->GetAlignH(), 2);
    EXPECT_EQ(b->GetAlignV(), 1);
    // Placed by the defaults: right and centred in the 1024 x 768 parent at (5, 6).
    EXPECT_EQ(b->GetTransform().x, 5);
    // The position is taken from the parent and the alignment goes into the offset: 1024 - 10 =
    // 1014 across, and (768 - 20) / 2 = 374 down.
    EXPECT_EQ(b->GetTransform().offsetX, 1014);
    EXPECT_EQ(b->GetTransform().y, 6);
    EXPECT_EQ(b->GetTransform().offsetY, 374);
}

TEST_F(UIElementTest, XAndEndsUseTheTransformUnderAFullScreenParent) {
    // A parent at (0, 0) with 1024 x 768 counts as full screen, so x and y set the position itself
    // and the offsets stay 0.
    UITestBox* box = BuildBox("<Box id=\"root\" x=\"0\" y=\"0\" width=\"1024\" height=\"768\">"
                              "<TestLeaf id=\"a\" x=\"7\" y=\"8\" xend=\"40\" yend=\"30\"/></Box>");
    const UITransform& t = Leaf(box, "a")->GetTransform();
    EXPECT_EQ(t.x, 7);
    EXPECT_EQ(t.y, 8);
    EXPECT_EQ(t.offsetX, 0);
    EXPECT_EQ(t.width, 33) << "xend 40 - x 7";
    EXPECT_EQ(t.height, 22);
}

TEST_F(UIElementTest, AlignmentKeywordsAndBooleans) {
    const std::pair<const char16_t*, int> words[] = {
        {u"min", 0},   {u"LEFT", 0},   {u"top", 0}, {u"center", 1},   {u"middle", 1}, {u"max", 2},
        {u"right", 2}, {u"Bottom", 2}, {u"fit", 3}, {u"diagonal", 1}, {u"", 1},
    };
    // Case is ignored, and the words for both axes share one scale: 0 start, 1 middle, 2 end, 3
    // fill. Unknown or empty words fall back to 1.
    for (auto [word, value] : words) EXPECT_EQ(UIElement::ParseAlignment(word), value);
    for (const char16_t* t : {u"true", u"YES", u"on", u"1"}) EXPECT_TRUE(UIBase::ParseBool(t));
    for (const char16_t* f : {u"false", u"No", u"off", u"0"}) EXPECT_FALSE(UIBase::ParseBool(f));
    // Checked after both loops, so it also shows that an unknown alignment word is accepted
    // without a message, unlike an unknown boolean.
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(UIBase::ParseBool(u"maybe"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"!Invalid boolean value 'maybe'"});
}

TEST_F(UIElementTest, BadColoursFallBackToOpaqueWhite) {
    // Neither the colour nor the alpha part can be read, and both fall back to 255.
    UITestBox* box = BuildBox("<Box id=\"root\"><TestLeaf id=\"a\" modulationcolor=\"zz:qq\"/></Box>");
    EXPECT_EQ(Leaf(box, "a")->GetTransform().colour, BLColor::FromBytes(255, 255, 255, 255));
}

TEST_F(UIElementTest, BuildMessagesNameClassIdAndContext) {
    struct Case {
        std::string xml;
        bool ok;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"<Box/>", false, {"UITestBox: missing id"}},
        {"<Box id=\"b\" colour=\"1\"/>", false, {"?Unknown attribute 'colour' in UITestBox 'b'"}},
        {"<Box id=\"b\" call=\"nope\"/>", false, {"?Unknown define 'nope' called in UITestBox 'b'"}},
        {"<Box id=\"b\"><Nothing/></Box>", false, {"?Invalid node 'Nothing' in UITestBox 'b'"}},
        {"<Box id=\"b\"><TestLeaf id=\"l\"><Inner><Deep/></Inner></TestLeaf></Box>",
         true,
         {"?Invalid node 'Inner' in UITestLeaf 'l'"}},
        {"<Box id=\"b\"><if/></Box>", false, {"?UITestBox 'b': Missing attribute 'platform' in tag 'if'"}},
        {"<Box id=\"b\"><if platform=\"mac\"><TestLeaf id=\"x\"/></if></Box>",
         true,
         {"?UITestBox 'b': Invalid platform 'mac' in tag 'if'"}},
        {"<Box id=\"b\"><TestThing id=\"t\"/></Box>",
         true,
         {"?UITestBox 'b': Subelement UITestThing not allowed"}},
        {"<Box id=\"b\"><TestStranger/></Box>", false, {"?Invalid node 'TestStranger' in UITestBox 'b'"}},
    };
    // The message and the result are separate. A bad attribute or an unknown child tag fails the
    // box, while an unknown platform, a child of the wrong kind or an error inside a child is
    // reported and the box still builds. Nothing below a refused node is reported: 'Deep' gives no
    // line.
    for (const Case& c : cases) {
        GetConsole()->Clear();
        // Starts at the opposite of the expected value, so a result that was never written cannot
        // pass.
        bool ok = !c.ok;
        BuildBox(c.xml, &ok);
        EXPECT_EQ(ok, c.ok) << c.xml;
        EXPECT_EQ(Lines(), c.lines) << c.xml;
    }
}

TEST_F(UIElementTest, UnknownAttributesOfSubNodesListTheContextOldestFirst) {
    // A define's sub-node is parsed by the base: its names are the context.
    UIDefine define;
    define.SetId("d");
    UIParseContext context;
    context.Push(u"outer");
    context.Push(u"inner");
    // The qualified call avoids virtual dispatch and runs the base version directly.
    EXPECT_FALSE(define.UIBase::SetAttribute(context, u"size", u"1"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"?Unknown attribute 'size' in UIDefine 'd'",
                                                 "Context:", "   'outer'", "   'inner'", "--------"}));
    GetConsole()->Clear();
    // The name pushed last is the node being refused, so it appears in the message and the context
    // lists just the names outside it.
    EXPECT_FALSE(define.AcceptSubElement(context));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"?Invalid node 'inner' in UIDefine 'd'",
                                                 "Context:", "   'outer'", "--------"}));
}

TEST_F(UIElementTest, IfBlocksSkipXboxAndCreateWinChildrenInPlace) {
    bool ok = false;
    UITestBox* box = BuildBox("<Box id=\"b\"><if platform=\"xbox\"><TestLeaf id=\"x\"/></if>"
                              "<TestLeaf id=\"first\"/>"
                              "<if platform=\"Win\"><TestLeaf id=\"w1\"/><TestLeaf id=\"w2\"/></if></Box>",
                              &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(box->FindById("x"), nullptr);
    std::vector<std::string> order;
    for (auto* n = box->GetChildren().GetHead(); n; n = n->next)
        order.emplace_back(n->value->GetId().GetText());
    // The children of the "if" block are appended where the block stands, after "first" and in
    // their own order. The block adds no level: their parent is the box.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "w1", "w2"}));
    EXPECT_EQ(Leaf(box, "w1")->GetParent(), box);
}

TEST_F(UIElementTest, AFailedChildIsDestroyedAndTheBuildGoesOn) {
    bool ok = false;
    UITestBox* box = BuildBox("<Box id=\"b\"><TestLeaf id=\"a\"/><TestBroken id=\"bad\"/><TestLeaf/>"
                              "<TestLeaf id=\"c\"/></Box>",
                              &ok);
    // One child fails in OnCreated and another has no id. Both are deleted and neither is counted,
    // yet the box succeeds and goes on to "c".
    EXPECT_TRUE(ok);
    EXPECT_EQ(box->GetChildCount(), 2);
    EXPECT_NE(box->FindById("c"), nullptr);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "deleted bad"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "deleted "), g_log.end()) << "the one without id";
}

TEST_F(UIElementTest, DefinesAreCalledInOrderAndRecursionIsRefused) {
    bool ok = false;
    UITestBox* box =
        BuildBox("<Box id=\"b\"><Define id=\"wide\" width=\"300\"/><Define id=\"tall\" height=\"200\"/>"
                 "<TestLeaf id=\"a\" call=\"wide;;tall\"/></Box>",
                 &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(box->GetDefines().GetCount(), 2);
    EXPECT_EQ(Leaf(box, "a")->GetTransform().width, 300);
    EXPECT_EQ(Leaf(box, "a")->GetTransform().height, 200);

    GetConsole()->Clear();
    // The define calls itself. The loop is reported once, and the leaf that started the call fails
    // to build, so the box drops it.
    UITestBox* loop =
        BuildBox("<Box id=\"b\"><Define id=\"self\" call=\"self\"/><TestLeaf id=\"a\" call=\"self\"/></Box>");
    EXPECT_EQ(loop->FindById("a"), nullptr) << "the calling element fails";
    EXPECT_EQ(Lines(), std::vector<std::string>{"?Recursive UIDefine 'self' detected"});
}

TEST_F(UIElementTest, NestingDeeperThanTheLimitIsRefused) {
    std::string xml = "<Box id=\"0\">";
    // The root is "0", so each id equals its depth. Box 64 is the last one built, and it reports
    // the refusal of its child.
    for (int i = 1; i <= 80; ++i) xml += "<TestBox id=\"" + std::to_string(i) + "\">";
    for (int i = 1; i <= 80; ++i) xml += "</TestBox>";
    xml += "</Box>";
    bool ok = false;
    UITestBox* box = BuildBox(xml, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(box->FindById("64"), nullptr);
    EXPECT_EQ(box->FindById("65"), nullptr);
    auto lines = Lines();
    // There is one message and not sixteen, because the whole subtree is dropped at the first
    // refusal. The outer boxes still succeed.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "?UITestBox '64': Elements nested deeper than 64 levels refused");

    std::string ifs = "<Box id=\"f\">";
    // These blocks create no elements, so a limit that counted elements alone would let them
    // recurse 120 deep.
    for (int i = 0; i < 120; ++i) ifs += "<if platform=\"win\">";
    for (int i = 0; i < 120; ++i) ifs += "</if>";
    ifs += "</Box>";
    GetConsole()->Clear();
    BuildBox(ifs, &ok);
    EXPECT_EQ(Lines().size(), 1u) << "nested \"if\" blocks count as well";
}

TEST_F(UIElementTest, DefaultsAndAlignmentInsideTheParent) {
    UIContainer parent;
    parent.GetTransform().SetRect(0, 0, 200, 100);
    struct Case {
        int alignH, alignV;
        float x, y, w, h;
    };
    // With 40 x 20 inside 200 x 100, centring gives (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40,
    // and the far end gives 160 and 80. Value 3 fills the parent and overrides the leaf's own
    // size.
    const Case cases[] = {
        {0, 0, 0, 0, 40, 20},
        {1, 1, 80, 40, 40, 20},
        {2, 2, 160, 80, 40, 20},
        {3, 3, 0, 0, 200, 100},
    };
    for (const Case& c : cases) {
        UITestLeaf* leaf = new UITestLeaf();
        parent.AppendChild(leaf);
        leaf->GetTransform().width = 40;
        leaf->GetTransform().height = 20;
        leaf->SetAdjustToParent(true);
        leaf->SetAlignment(c.alignH, c.alignV);
        leaf->SetDefaults();
        const UITransform& t = leaf->GetTransform();
        // The sum is compared because a place can be stored in the position or in the offset,
        // depending on the parent.
        EXPECT_EQ(t.x + t.offsetX, c.x) << c.alignH;
        EXPECT_EQ(t.y + t.offsetY, c.y) << c.alignV;
        EXPECT_EQ(t.width, c.w);
        EXPECT_EQ(t.height, c.h);
        // The size notice comes exactly once per call, even in the rows where the size stays 40 x
        // 20.
        EXPECT_EQ(leaf->sizeChanges, 1);
    }
    // With neither a size nor a parent the defaults are larger than the 1024 x 768 virtual screen.
    UITestLeaf unset;
    unset.SetDefaults();
    EXPECT_EQ(unset.GetTransform().width, 3024);
    EXPECT_EQ(unset.GetTransform().height, 2768);
}

TEST_F(UIElementTest, ScreenPositionsInTheirFourCases) {
    UIContainer full;
    full.GetTransform().SetRect(0, 0, 1024, 768);
    UIContainer inner;
    inner.GetTransform().SetPosition(30, 40);
    // This parent is not full screen, and its own offset of 5 is what turns the 12 below into 17.
    inner.GetTransform().offsetX = 5;
    inner.GetTransform().SetRect(0, 0, 100, 100);
    auto* a = new UITestLeaf();
    auto* b = new UITestLeaf();
    auto* c = new UITestLeaf();
    inner.AppendChild(a);
    inner.AppendChild(b);
    full.AppendChild(c);
    a->GetTransform().SetX(9);
    a->SetScreenX(12, false, true);
    EXPECT_EQ(a->GetTransform().offsetX, 12) << "store only";
    EXPECT_EQ(a->GetTransform().x, 9);
    // The second call replaces the offset of the first: 12 + 5 = 17, not 12 + 17. Position 9 is
    // kept, whereas the call on b, with both flags false, takes x from the parent.
    a->SetScreenX(12, true, false);
    EXPECT_EQ(a->GetTransform().offsetX, 17) << "the parent's screen offset added";
    EXPECT_EQ(a->GetTransform().x, 9);
    b->SetScreenX(12, false, false);
    EXPECT_EQ(b->GetTransform().x, 30) << "the parent's screen x";
    EXPECT_EQ(b->GetTransform().offsetX, 17);
    // Set beforehand so that the 0 below shows the offset being cleared, not just left alone.
    c->GetTransform().offsetX = 3;
    c->SetScreenX(12, false, false);
    EXPECT_EQ(c->GetTransform().x, 12) << "full-screen parent";
    EXPECT_EQ(c->GetTransform().offsetX, 0);
    UITestLeaf orphan;
    // Without a parent the value goes straight into the position, as it does under a full-screen
    // one.
    orphan.SetScreenY(14, false, false);
    EXPECT_EQ(orphan.GetTransform().y, 14);
}

TEST_F(UIElementTest, AnimationsRunOnTheSmoothedFrameTime) {
    g_smoothed = 0.1f; // 100 ms per frame
    UITestLeaf e;
    // The fade needs four frames of 100 ms. Ten updates run past the end, which shows that the
    // value stays at its target.
    e.StartFade(1.0f, 0.5f, 400, 0);
    EXPECT_TRUE(e.IsAnimating());
    for (int i = 0; i < 10; ++i) e.Update();
    EXPECT_FALSE(e.IsFading());
    EXPECT_EQ(e.GetTransform().colour.a, BLColor(1, 1, 1, 0.5f).a) << "stops at 0.5";

    e.StartMove(0, 100, 1000, 0);
    EXPECT_EQ(e.GetTransform().offsetX, 0);
    int frames = 0;
    // The limit of 100 frames ends the loop if the move never finishes; the test then fails on the
    // count instead of hanging.
    while (e.IsMoving() && frames < 100) {
        e.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 10) << "the full duration";
    EXPECT_EQ(e.GetTransform().offsetX, 100);

    e.StartMove(0, 50, 200, 250); // the delay counts down first
    e.Update();
    e.Update();
    e.Update();
    EXPECT_EQ(e.GetTransform().offsetX, 0) << "three frames for 250 ms of delay";
    // The delay runs 250, 150, 50 and is used up in the third frame. The 50 ms left over are not
    // carried into the move, so the fourth frame is the first to move: 50 * 100 / 200 = 25.
    e.Update();
    EXPECT_FLOAT_EQ(e.GetTransform().offsetX, 25);

    e.StartMove(10, 60, 0, 0);
    EXPECT_FALSE(e.IsMoving());
    EXPECT_EQ(e.GetTransform().offsetX, 60) << "zero duration jumps";

    e.GetTransform().offsetY = 7;
    e.StartHeightRoll(100, 0, 300, 0, false);
    EXPECT_EQ(e.GetTransform().height, 100);
    // One of three frames has passed, so offsetY has moved by a third of the 100 being rolled
    // away.
    e.Update();
    EXPECT_NEAR(e.GetTransform().offsetY, 7 + 100.0f / 3, 1e-3) << "offset moves while rolling";
    // Two frames finish the roll and three more run past it. The offset must return to the 7 it
    // had before the roll and stay there.
    for (int i = 0; i < 5; ++i) e.Update();
    EXPECT_EQ(e.GetTransform().height, 0);
    EXPECT_EQ(e.GetTransform().offsetY, 7) << "the saved offset comes back";
    const float w = e.GetTransform().width;
    // A roll differs from a move here: with zero duration a move jumps to its end value, while a
    // roll leaves the size as it was.
    e.StartWidthRoll(5, 50, 0, 0, true);
    EXPECT_EQ(e.GetTransform().width, w) << "zero duration changes nothing";
    EXPECT_FALSE(e.IsWidthRolling());
}

TEST_F(UIElementTest, UpdateWalksASnapshotSoAChildMayLeave) {
    UITestBox box;
    auto* a = new UITestLeaf();
    auto* b = new UITestLeaf();
    auto* c = new UITestLeaf();
    a->SetId("a");
    b->SetId("b");
    c->SetId("c");
    box.AppendChild(a);
    box.AppendChild(b);
    box.AppendChild(c);
    b->removeSelfOnUpdate = true;
    // b leaves the list during its own update. A walk along the live list could lose its place
    // there; c is still reached because the walk uses a copy.
    box.Update();
    EXPECT_EQ(g_log, (std::vector<std::string>{"update a", "update b", "update c"}));
    EXPECT_EQ(box.GetChildCount(), 2);
    // A detached child no longer belongs to the box, so the test has to delete it.
    delete b;
}

TEST_F(UIElementTest, RenderingThreadsDrawOrdersAndHidesAZeroSizedContainerOnce) {
    UITestBox box;
    box.GetTransform().SetRect(0, 0, 100, 100);
    auto* a = new UITestLeaf();
    auto* b = new UITestLeaf();
    auto* hidden = new UITestLeaf();
    box.AppendChild(a);
    box.AppendChild(hidden);
    box.AppendChild(b);
    hidden->Hide();
    EXPECT_EQ(hidden->hides, 1);
    UITransform screen = Transform(0, 0, 0, 0, 1024, 768);
    // Orders run from head to tail: a takes -30000, the hidden leaf takes none, b takes -29999,
    // and -29998 is returned as the next free one.
    EXPECT_EQ(box.Render(screen, -30000), -29998);
    EXPECT_EQ(a->renderedAt, -30000) << "the head is drawn last, in front";
    EXPECT_EQ(b->renderedAt, -29999);
    // Without area the container returns the order unchanged and hides its children's render
    // objects at the first such frame. The second call must not repeat that, so a stays at 1,
    // while the hidden leaf has 2 with its own earlier Hide().
    box.GetTransform().width = 0;
    EXPECT_EQ(box.Render(screen, -30000), -30000);
    EXPECT_EQ(box.Render(screen, -30000), -30000);
    EXPECT_EQ(a->hides, 1) << "once, not every frame";
    EXPECT_EQ(hidden->hides, 2);
    box.Hide();
    // The width is restored so that the hidden state alone can explain why no order is used.
    box.GetTransform().width = 100;
    EXPECT_EQ(box.Render(screen, 5), 5) << "hidden: nothing";
}

TEST_F(UIElementTest, HitAndHoverTests) {
    BLVariable w("r_xres_view", 2048);
    BLVariable h("r_yres_view", 1536);
    UITestBox box;
    box.GetTransform().SetRect(0, 0, 400, 400);
    auto* front = new UITestLeaf();
    auto* back = new UITestLeaf();
    box.AppendChild(front);
    box.AppendChild(back);
    front->GetTransform().SetRect(0, 0, 100, 100); // pixels 0..99
    back->GetTransform().SetRect(0, 0, 300, 300);
    // Points are given in virtual units and doubled by this view, while the rectangles are in
    // pixels. That is why 40 falls inside 0..99 and 60 does not.
    const UITransform screen = Transform(0, 0, 0, 0, 2048, 1536);
    UIElement* out = nullptr;
    // Virtual 40 -> pixel 80: inside both; the head answers.
    EXPECT_TRUE(box.HitTest(40, 40, screen, &out));
    EXPECT_EQ(out, front);
    EXPECT_TRUE(box.HitTest(60, 60, screen, &out)) << "pixel 120: only the back one";
    EXPECT_EQ(out, back);
    front->DisablePicking();
    EXPECT_TRUE(box.HitTest(40, 40, screen, &out));
    EXPECT_EQ(out, back) << "not pickable: never the result";
    back->Hide();
    // The point is still inside the container, but with out given a child has to be found. Passing
    // null asks about the container's own rectangle alone.
    EXPECT_FALSE(box.HitTest(40, 40, screen, &out));
    EXPECT_TRUE(box.HitTest(40, 40, screen, nullptr)) << "without out: inside the container";
    EXPECT_FALSE(box.HitTest(250, 10, screen, nullptr)) << "pixel 500: outside";
    back->Show();
    front->EnablePicking();

    // Set to a real element first, so the null below proves that HoverTest wrote the result.
    out = front;
    EXPECT_TRUE(box.HoverTest(40, 40, screen, false, &out));
    EXPECT_EQ(out, nullptr) << "plain elements cover without being hovered";
    EXPECT_FALSE(box.HoverTest(250, 10, screen, false, &out));
    // The true flag says that something in front has already taken the point, so an element
    // directly under it answers false.
    EXPECT_FALSE(front->HoverTest(40, 40, screen, true, &out)) << "covered";
}

TEST_F(UIElementTest, ChildListOperationsAndSearches) {
    UITestBox box;
    box.SetId("box");
    // Joins the ids from head to tail so that one string shows the whole order; "inner" is one
    // child.
    auto ids = [&box] {
        std::string s;
        for (auto* n = box.GetChildren().GetHead(); n; n = n->next) s += n->value->GetId().GetText();
        return s;
    };
    UITestLeaf* e[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = new UITestLeaf();
        e[i]->SetId(std::string(1, char('a' + i)).c_str());
        box.AppendChild(e[i]);
    }
    auto* inner = new UITestBox();
    inner->SetId("inner");
    auto* deep = new UITestLeaf();
    deep->SetId("B");
    inner->AddChild(deep);
    box.AppendChild(inner);
    EXPECT_EQ(ids(), "abcdinner");
    // The front is the head of the list and the back is its tail, which matches rendering, where
    // the head gets the lowest order.
    EXPECT_TRUE(e[2]->BringToFront());
    EXPECT_EQ(ids(), "cabdinner");
    EXPECT_TRUE(e[2]->SendToBack());
    EXPECT_EQ(ids(), "abdinnerc");
    EXPECT_TRUE(e[0]->MoveTowardsTail());
    EXPECT_EQ(ids(), "badinnerc");
    EXPECT_FALSE(e[1]->MoveTowardsHead()) << "already the head";
    EXPECT_FALSE(e[2]->MoveTowardsTail()) << "already the tail";
    // The first argument moves and the second stays: c goes before a here, and below b goes after
    // d.
    EXPECT_TRUE(box.MoveChildBefore(e[2], e[0]));
    EXPECT_EQ(ids(), "bcadinner");
    EXPECT_TRUE(box.MoveChildAfter(e[1], e[3]));
    EXPECT_EQ(ids(), "cadbinner");
    UITestLeaf stranger;
    EXPECT_FALSE(stranger.BringToFront()) << "no parent";
    // An element that is not a child is refused with false or null, and the list is left alone.
    EXPECT_FALSE(box.BringChildToFront(&stranger));
    EXPECT_EQ(box.DetachChild(&stranger), nullptr);

    // The search ignores case and starts with the container itself.
    EXPECT_EQ(box.FindById("BOX"), &box);
    EXPECT_EQ(box.FindById("b"), e[1]) << "depth-first, the first hit wins ('B' is deeper)";
    EXPECT_EQ(box.FindById("nothing"), nullptr);
    EXPECT_TRUE(box.IsDescendant(deep));
    EXPECT_FALSE(inner->IsDescendant(e[0]));

    e[0]->GetTransform().SetPosition(10, 20);
    e[0]->GetTransform().SetRect(-5, 0, 10, 10);
    // Zero sizes keep the children's default sizes out of the result. Such children still count as
    // points: those at (0, 0) set the minimum, and d at (50, 60) sets the maximum beyond a's 5..15
    // by 20..30.
    for (int i = 1; i < 4; ++i) e[i]->GetTransform().SetRect(0, 0, 0, 0);
    inner->GetTransform().SetRect(0, 0, 0, 0);
    e[3]->GetTransform().SetPosition(50, 60);
    float x, y, bw, bh;
    box.GetChildrenBounds(x, y, bw, bh);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(bw, 50);
    EXPECT_EQ(bh, 60);

    g_log.clear();
    box.RemoveAllChildren();
    EXPECT_EQ(box.GetChildCount(), 0);
    EXPECT_EQ(g_log.size(), 5u) << "children and grandchildren deleted";
    // Removing the children also empties the container's own id, so FindById no longer finds it by
    // that name.
    EXPECT_TRUE(box.GetId().IsEmpty());
}

TEST_F(UIElementTest, EventsGoToTheChildrenInOrderUntilOneTakesThem) {
    UITestBox box;
    auto* a = new UITestLeaf();
    auto* b = new UITestLeaf();
    auto* c = new UITestLeaf();
    a->SetId("a");
    b->SetId("b");
    c->SetId("c");
    box.AppendChild(a);
    box.AppendChild(b);
    box.AppendChild(c);
    b->takesEvents = true;
    a->Hide();
    // b accepts, so c is never asked. a is hidden and still gets the event first, because hiding
    // stops drawing but not events.
    UIEvent event(13, nullptr);
    EXPECT_TRUE(box.OnEvent(&event));
    EXPECT_EQ(g_log, (std::vector<std::string>{"event a", "event b"})) << "hidden children too";
}

TEST_F(UIElementTest, TheManagerCreatesOnlyUIObjectsAndForgetsWhatItDeletes) {
    EXPECT_EQ(manager->CreateElement("StaticText"), nullptr);
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"?UIManager::CreateElement(): Could not create 'StaticText'"});
    GetConsole()->Clear();
    // The factory does create this object, but it is no UIBase and cannot be returned. The second
    // argument suppresses the console message.
    EXPECT_EQ(manager->CreateElement("UITestStranger", true), nullptr) << "not a UI object: deleted";
    EXPECT_TRUE(Lines().empty()) << "quiet";
    // Class names are matched without regard to case. The new element has no parent until it is
    // added to the root.
    UIBase* made = manager->CreateElement("uitestleaf");
    ASSERT_NE(made, nullptr);
    UIElement* leaf = made->AsElement();
    EXPECT_EQ(leaf->GetParent(), nullptr);
    manager->AddRootElement(leaf);
    EXPECT_EQ(leaf->GetParent(), manager->GetRoot());
    manager->SetFocusElement(leaf);
    manager->SetHoverElement(leaf);
    // Removing detaches the element, hides its render objects and clears the focus, but does not
    // delete it, so leaf can still be used.
    manager->RemoveElement(leaf);
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
    EXPECT_EQ(leaf->GetParent(), nullptr);
    EXPECT_EQ(static_cast<UITestLeaf*>(leaf)->hides, 1);
    // This call deletes the element, so leaf must not be touched afterwards. The manager has to
    // drop its hover pointer in the process.
    manager->DestroyElement(leaf);
    EXPECT_EQ(manager->GetHoverElement(), nullptr) << "no dangling reference";
    manager->DestroyElement(nullptr);
    UIEvent event(5, nullptr);
    auto* taker = new UITestLeaf();
    taker->takesEvents = true;
    // Attaching to null still puts the element where a broadcast reaches it. After Detach the
    // broadcast finds no taker, and the test owns the element again.
    taker->AttachTo(nullptr);
    EXPECT_TRUE(manager->BroadcastEvent(&event));
    taker->Detach();
    EXPECT_FALSE(manager->BroadcastEvent(&event));
    delete taker;
}

TEST_F(UIElementTest, TypeQueriesAndClassNames) {
    UITestThing base;
    UITestLeaf leaf;
    UITestBox box;
    UIDefine define;
    struct Row {
        UIBase* object;
        const char* name;
        bool element, container, define;
    };
    const Row rows[] = {
        {&base, "UITestThing", false, false, false},
        {&leaf, "UITestLeaf", true, false, false},
        {&box, "UITestBox", true, true, false},
        {&define, "UIDefine", false, false, true},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(r.object->GetClassName(), r.name);
        EXPECT_EQ(r.object->IsElement(), r.element) << r.name;
        EXPECT_EQ(r.object->AsElement() != nullptr, r.element) << r.name;
        // The const overloads are separate functions and have to give the same answer.
        EXPECT_EQ(static_cast<const UIBase*>(r.object)->AsElement() != nullptr, r.element) << r.name;
        EXPECT_EQ(r.object->IsContainer(), r.container) << r.name;
        EXPECT_EQ(r.object->AsContainer() != nullptr, r.container) << r.name;
        EXPECT_EQ(r.object->IsDefine(), r.define) << r.name;
        EXPECT_EQ(r.object->AsDefine() != nullptr, r.define) << r.name;
        // None of these four is one of the more special kinds, so each of these queries must
        // answer false by default.
        for (bool kind : {r.object->IsSelectable(), r.object->IsSensitiveArea(), r.object->IsPage(),
                          r.object->IsStyleSheet(), r.object->IsGeneralButton(), r.object->IsToggleButton(),
                          r.object->IsTextEdit(), r.object->IsWindow()})
            EXPECT_FALSE(kind) << r.name;
    }
    UIContainer plain;
    UIBase* asBase = &plain;
    EXPECT_STREQ(asBase->GetClassName(), "UIContainer");
    // The qualified calls skip virtual dispatch to read the names the base classes give
    // themselves, which the test classes override.
    EXPECT_STREQ(static_cast<UIElement*>(&leaf)->UIElement::GetClassName(), "UIElement");
    EXPECT_STREQ(base.UIBase::GetClassName(), "UIBase");
}

} // namespace
