/*
 * Checks the node order, layout, drawing, mouse input, searching and removal of a tree view
 * against exact pixel positions, which hold only for the fixture's fonts and the view size set
 * here. Input goes straight to the view's OnInput, selections come back through a recording
 * listener, and drawing is read from the recorded 2D calls. A tree with nodes is drawn before its
 * content size, drawn positions or bar ranges are read. Nodes belong to the tree until they are
 * detached, after which the test deletes them itself.
 */
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XScrollBar.h"
#include "editor/xgui/XTreeView.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

// The fixture's fonts: lines 14 high (a pitch of 15), glyphs 7 wide. A view at (100, 100)
// of 200 x 150 has its content area at (104, 104), 178 x 128.
constexpr float kPitch = 15.0f;
constexpr float kLeft = 104.0f, kTop = 104.0f;

class TreeViewTest : public DesktopTest {
protected:
    RecordingListener listener;
    XTreeView* tree = nullptr;

    void SetUp() override {
        DesktopTest::SetUp();
        tree = new XTreeView(XRect{100, 100, 200, 150});
        g_pXDesktop->AddChild(tree);
        tree->SetListener(&listener);
        // Drops whatever was recorded during set-up, so that tests can count events from zero.
        listener.events.clear();
    }
    // Clears the recording before it draws, so Calls() holds just this one drawing afterwards;
    // several tests go on to inspect it. The texts come in drawing order, from top to bottom.
    std::vector<std::string> DrawnTexts() {
        r2d.Clear();
        tree->Draw();
        std::vector<std::string> t;
        for (const auto& call : Calls())
            if (call.kind == VRecording2DInterface::kText) t.push_back(call.text);
        return t;
    }
    static std::vector<std::string> Texts(const XTreeNode& node) {
        std::vector<std::string> t;
        for (const XTreeNode* c : node.GetChildren()) t.push_back(c->GetText().GetText());
        return t;
    }
    bool Input(int type, float x, float line) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, kTop + kPitch * line + 3);
        return tree->OnInput(&e);
    }
};

TEST_F(TreeViewTest, ChildrenStayInTextOrderRootsInOrderOfAddition) {
    XTreeNode* z = tree->AddRoot("z", 0);
    tree->AddRoot("a", 0);
    z->AddChild("b", 1);
    z->AddChild("A", 2);
    z->AddChild("c", 3);
    EXPECT_EQ(Texts(*z), (std::vector<std::string>{"A", "b", "c"}));
    // Equal texts (letter case ignored) go after the ones already there.
    z->AddChild("B", 4);
    // The values tell "b" and "B" apart: 1 was there first and 4 follows it.
    EXPECT_EQ(z->GetChildren()[1]->GetValue(), 1);
    EXPECT_EQ(z->GetChildren()[2]->GetValue(), 4);
    ASSERT_EQ(tree->GetRoots().size(), 2u);
    EXPECT_STREQ(tree->GetRoots()[0]->GetText().GetText(), "z");
    EXPECT_EQ(XTreeNode::Compare(*z->GetChildren()[0], *z->GetChildren()[1]), -1);
    EXPECT_EQ(XTreeNode::Compare(*z->GetChildren()[1], *z->GetChildren()[0]), 1);
    EXPECT_EQ(XTreeNode::Compare(*z->GetChildren()[1], *z->GetChildren()[2]), 0);
    EXPECT_STREQ(XTreeNode().GetText().GetText(), "unnamed");
}

TEST_F(TreeViewTest, CollapsedChildrenAreNeitherDrawnNorCounted) {
    XTreeNode* first = tree->AddRoot("first", 0);
    // AddChild returns the new node, so "deep" goes under "inner" and not under "first".
    first->AddChild("inner", 0)->AddChild("deep", 0);
    tree->AddRoot("second", 0);
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(tree->GetContentHeight(), 2 * kPitch);
    EXPECT_STREQ(tree->FindVisibleNode(1)->GetText().GetText(), "second");
    EXPECT_EQ(tree->FindVisibleNode(2), nullptr);
    first->SetExpanded(true);
    // "deep" stays out because "inner" is itself still collapsed: expanding a node opens one level
    // only.
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"first", "inner", "second"}));
    EXPECT_STREQ(tree->FindVisibleNode(2)->GetText().GetText(), "second");
    // Each level indents by 16; the expander stands where the text would, the text 16 on.
    EXPECT_EQ(first->GetChildren()[0]->GetDrawnX(), 16);
    bool closedAtInner = false;
    // Looks for the closed expander of "inner" at x = 104 + 16 = 120 and y = 104 + 15 + 1 = 120.
    for (const auto& call : Calls())
        closedAtInner =
            closedAtInner || (call.texture == g_pXSkin->GetBitmap(XSkin::kTreeClosed).GetTexture() &&
                              call.p1.x == kLeft + 16 && call.p1.y == kTop + kPitch + 1);
    EXPECT_TRUE(closedAtInner);
}

TEST_F(TreeViewTest, AnExpanderClickFlipsALeafClickSelects) {
    XTreeNode* parent = tree->AddRoot("parent", 0);
    XTreeNode* child = parent->AddChild("child", 0);
    XTreeNode* leaf = tree->AddRoot("leaf", 0);
    tree->Draw();
    // The expander is 16 wide, so 15 is its last pixel; the click at 16 further down already
    // counts as the text.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 15, 0));
    EXPECT_TRUE(parent->IsExpanded());
    // Flipping is silent: neither an event nor a selection comes of it.
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(tree->GetSelected(), nullptr);
    tree->Draw();
    // Where a leaf's expander would be: it is selected.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 2, 2));
    EXPECT_EQ(tree->GetSelected(), leaf);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 10);
    EXPECT_EQ(listener.events[0].mSender, tree);
    EXPECT_EQ(listener.events[0].mData, leaf);
    EXPECT_EQ(listener.events[0].mB.i, 0);
    // Past the expander the parent is selected; on its child's line the child.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 16, 0));
    EXPECT_EQ(tree->GetSelected(), parent);
    EXPECT_TRUE(parent->IsExpanded());
    EXPECT_TRUE(Input(XI_LDOUBLE, kLeft + 40, 1));
    EXPECT_EQ(tree->GetSelected(), child);
    ASSERT_EQ(listener.events.size(), 3u);
    // A double click sends type 8 where a single click sends 10, and it selects the node as well.
    EXPECT_EQ(listener.events[2].mType, 8);
    EXPECT_EQ(listener.events[2].mData, child);
    // Below the last line: used, nothing sent, the selection stays.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 40, 5));
    EXPECT_TRUE(Input(XI_LDOUBLE, kLeft + 40, 5));
    EXPECT_EQ(listener.events.size(), 3u);
    EXPECT_EQ(tree->GetSelected(), child);
    // Outside the content area and other input: not used.
    const XEvent outside = XEvent::Floats(XI_LDOWN, g_pXDesktop, 101, 101);
    EXPECT_FALSE(tree->OnInput(&outside));
    EXPECT_FALSE(Input(XI_RDOWN, kLeft + 40, 0));
}

TEST_F(TreeViewTest, ALongTextGivesAHorizontalRangeAndScrollsWithItsExpander) {
    const std::string name(40, 'w');
    XTreeNode* root = tree->AddRoot(name.c_str(), 0);
    root->AddChild("x", 0);
    tree->Draw();
    // The 30 covers the expander and a margin beyond the text. If the text measures 280, the
    // content is 310 wide and the bar runs to 310 - 178 = 132.
    const float width = g_pXDesktop->GetFont(1)->GetTextWidth(name.c_str()) + 30;
    EXPECT_EQ(tree->GetContentWidth(), width);
    EXPECT_EQ(tree->GetHorizontalBar()->GetMaximum(), int(width - 178));
    EXPECT_EQ(tree->GetVerticalBar()->GetMaximum(), 0);
    tree->GetHorizontalBar()->SetPosition(30);
    r2d.Clear();
    tree->Draw();
    // The drawn x counts from the content area's left edge and includes the scroll, so it turns
    // negative.
    EXPECT_EQ(root->GetDrawnX(), -30);
    for (const auto& call : Calls())
        if (call.kind == VRecording2DInterface::kText) EXPECT_FLOAT_EQ(call.p1.x, kLeft - 30 + 16);
    // The expander is clickable where it is drawn, left of the content area's edge no more.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 1, 0));
    EXPECT_FALSE(root->IsExpanded());
    EXPECT_EQ(tree->GetSelected(), root);
    tree->GetHorizontalBar()->SetPosition(10);
    // Drawn again so that the node's drawn position follows the bar. The expander now covers -10
    // to 6, and a click at 2 flips it.
    tree->Draw();
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 2, 0));
    EXPECT_TRUE(root->IsExpanded());
}

TEST_F(TreeViewTest, LinesAreDrawnWholeWithoutAClip) {
    for (int i = 0; i < 12; ++i) tree->AddRoot(("n" + std::to_string(i)).c_str(), i);
    // Lines start at 0, 15, ..., 120: the one at 120 passes the bottom at 128 and is drawn.
    EXPECT_EQ(DrawnTexts().size(), 9u);
    for (const auto& call : Calls()) EXPECT_NE(call.kind, VRecording2DInterface::kScissor);
    // Twelve lines take 180, which leaves 180 - 128 = 52 to scroll.
    EXPECT_EQ(tree->GetVerticalBar()->GetMaximum(), int(12 * kPitch - 128));
    // Scrolled down, the line above the top is skipped once it is out by a whole line.
    tree->GetVerticalBar()->SetPosition(20);
    const std::vector<std::string> texts = DrawnTexts();
    ASSERT_FALSE(texts.empty());
    // At 20 the first line would span -20 to -5 and is skipped; "n1" starts at -5 and is drawn
    // whole.
    EXPECT_EQ(texts.front(), "n1");
    EXPECT_STREQ(tree->FindVisibleNode(int((3 + 20) / kPitch))->GetText().GetText(), "n1");
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 30, 0));
    EXPECT_EQ(tree->GetSelected()->GetValue(), 1);
    // The wheel goes to the vertical bar.
    const XEvent wheel = XEvent::Ints(XI_WHEEL, g_pXDesktop, 120, 120);
    EXPECT_TRUE(tree->OnInput(&wheel));
    EXPECT_EQ(tree->GetVerticalBar()->GetPosition(), 20 - 15);
}

TEST_F(TreeViewTest, FindsContainsAndDetaches) {
    XTreeNode* a = tree->AddRoot("a", 1);
    XTreeNode* b = a->AddChild("B", 2);
    XTreeNode* c = b->AddChild("c", 3);
    // Shares the value 3 with c, so that the search by value has two candidates.
    XTreeNode* d = tree->AddRoot("d", 3);
    EXPECT_EQ(tree->FindByValue(3), c); // depth first before the next root
    // Letter case is ignored here, as it is in the ordering: "b" finds "B".
    EXPECT_EQ(tree->FindByText("b"), b);
    EXPECT_EQ(tree->FindByText("none"), nullptr);
    EXPECT_EQ(tree->FindByValue(9), nullptr);
    // The limit counts the starting node as a level: c is two below a and needs 3, while 0
    // searches nothing, not even a itself.
    EXPECT_EQ(a->FindByTextWithin("c", 2), nullptr);
    EXPECT_EQ(a->FindByTextWithin("c", 3), c);
    EXPECT_EQ(a->FindByTextWithin("a", 0), nullptr);
    EXPECT_EQ(tree->ContainsNode(c), c);
    // Has the same text and value as c, so the checks with it pass only if nodes are matched by
    // identity.
    XTreeNode outsider("c", 3);
    EXPECT_EQ(tree->ContainsNode(&outsider), nullptr);
    EXPECT_EQ(tree->ContainsNode(nullptr), nullptr);
    EXPECT_EQ(d->Contains(c), nullptr);
    // Found deeper than a direct child: answered, not unlinked.
    EXPECT_EQ(a->DetachChildByText("c"), c);
    EXPECT_EQ(b->GetChildren().size(), 1u);
    EXPECT_EQ(a->DetachChildByText("x"), nullptr);
    EXPECT_EQ(a->DetachDescendant(&outsider), nullptr);
    // Unlike the call by text, this one unlinks at any depth. The node then belongs to the caller,
    // hence the delete below.
    EXPECT_EQ(a->DetachDescendant(c), c);
    EXPECT_TRUE(b->GetChildren().empty());
    delete c;
    EXPECT_EQ(a->DetachChildByText("b"), b);
    EXPECT_TRUE(a->GetChildren().empty());
    delete b;
}

TEST_F(TreeViewTest, RemovingNodesAndClearingDropTheSelection) {
    XTreeNode* a = tree->AddRoot("a", 0);
    XTreeNode* b = a->AddChild("b", 0);
    XTreeNode* c = b->AddChild("c", 0);
    XTreeNode* d = tree->AddRoot("d", 0);
    a->SetExpanded(true);
    b->SetExpanded(true);
    tree->Draw();
    // A node of another tree is left alone.
    XTreeNode outsider("b", 0);
    // Its text equals that of a real node, so removal by text would wrongly take b out.
    tree->RemoveNode(&outsider);
    tree->RemoveNode(nullptr);
    EXPECT_EQ(tree->GetRoots().size(), 2u);
    // The selected one's ancestor goes: the selection goes with it.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 40, 2));
    EXPECT_EQ(tree->GetSelected(), c);
    // Takes c along with b; neither pointer is used after this.
    tree->RemoveNode(b);
    EXPECT_EQ(tree->GetSelected(), nullptr);
    EXPECT_TRUE(a->GetChildren().empty());
    // Removing another node keeps the selection.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 40, 1));
    EXPECT_EQ(tree->GetSelected(), d);
    tree->RemoveNode(a);
    EXPECT_EQ(tree->GetSelected(), d);
    ASSERT_EQ(tree->GetRoots().size(), 1u);
    tree->RemoveNode(d);
    EXPECT_EQ(tree->GetSelected(), nullptr);
    EXPECT_TRUE(tree->GetRoots().empty());
    // Clear: no roots, no selection, both bars back to 0..0.
    for (int i = 0; i < 30; ++i) tree->AddRoot("x", i);
    // Drawing sets the bar's range to 30 * 15 - 128 = 322, without which position 50 could not be
    // reached.
    tree->Draw();
    tree->GetVerticalBar()->SetPosition(50);
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 30, 0));
    ASSERT_NE(tree->GetSelected(), nullptr);
    tree->Clear();
    EXPECT_TRUE(tree->GetRoots().empty());
    EXPECT_EQ(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetVerticalBar()->GetMaximum(), 0);
    EXPECT_EQ(tree->GetVerticalBar()->GetPosition(), 0);
}

TEST_F(TreeViewTest, AnEmptyTreeDrawsItsBackgroundAndIgnoresClicks) {
    EXPECT_TRUE(DrawnTexts().empty());
    EXPECT_EQ(tree->GetHorizontalBar()->GetMaximum(), 0);
    EXPECT_EQ(tree->GetVerticalBar()->GetMaximum(), 0);
    // The click is used although there is no node to select, just as it is below the last line of
    // a filled tree.
    EXPECT_TRUE(Input(XI_LDOWN, kLeft + 5, 0));
    EXPECT_TRUE(listener.events.empty());
    // The bars stand right of and below the content area.
    EXPECT_EQ(tree->GetVerticalBar()->GetRect(), (XRect{kLeft + 178 + 2, kTop + 1, 14, 128}));
    EXPECT_EQ(tree->GetHorizontalBar()->GetRect(), (XRect{kLeft + 1, kTop + 128 + 2, 178, 14}));
}

TEST_F(TreeViewTest, TheSelectedLineIsFilledAndWrittenWhite) {
    tree->AddRoot("one", 0);
    tree->AddRoot("two", 0);
    tree->Draw();
    Input(XI_LDOWN, kLeft + 30, 1);
    r2d.Clear();
    tree->Draw();
    std::vector<uint32_t> colours;
    // Turns each text's colour into 1 for white and 0 for anything else, so {0, 1} means that only
    // the second line is white.
    for (const auto& call : Calls())
        if (call.kind == VRecording2DInterface::kText)
            colours.push_back(call.colour == XPainterColour(0xFFFFFFFFu) ? 1u : 0u);
    EXPECT_EQ(colours, (std::vector<uint32_t>{0u, 1u}));
    bool filled = false;
    // The fill is recognised by its colour together with its top edge at 104 + 15 = 119, the start
    // of the second line.
    for (const auto& call : Calls())
        filled =
            filled || (call.colour == XPainterColour(XTreeView::kSelection) && call.p1.y == kTop + kPitch);
    EXPECT_TRUE(filled);
}

TEST_F(TreeViewTest, DialogFilesMakeTreeViews) {
    BLXmlDocument doc;
    const std::string x =
        "<dialog w=\"300\" h=\"300\"><treeview name=\"t\" caption=\"\" active=\"1\" x=\"1\" y=\"2\" "
        "w=\"150\" h=\"120\"/></dialog>";
    ASSERT_TRUE(doc.Parse(x.data(), x.size()));
    XDialogHolder holder;
    // The path is empty because the dialog is read from the parsed string in the next step.
    holder.Load("", "t", nullptr, 1, 0, 0);
    ASSERT_TRUE(holder.ReadDialog(doc, "mem"));
    XElement* t = holder.FindControl("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(XControlTypeOf(t), XCT_TREEVIEW);
    EXPECT_EQ(t->GetRect().width, 150);
    holder.Free();
}

} // namespace
