/*
 * Checks how a radio group lays out, selects, draws and reports its buttons, and how a dialog file
 * builds such controls. The tests put a group on the desktop with a listener attached, add
 * buttons, feed in presses or flag changes, then read back rectangles, states and recorded events.
 * Presses are built from a button's current rectangle, so a button must be laid out before its
 * press is made. The buttons sit in the group's own slots and not among the window's children, so
 * activity, moves and drawing have to reach them through the group.
 */
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

// The fixture's font: glyphs 7 wide, lines 14 high; a button is its text + 20 by 16.
class RadioGroupTest : public DesktopTest {
protected:
    RecordingListener listener;

    // The group is handed to the desktop and no test deletes it, so the returned pointer is only
    // borrowed. The clear comes last because the size checks below count events from zero.
    XRadioGroup* AddGroup(XRect rect) {
        auto* g = new XRadioGroup(rect, "Choice");
        g->SetListener(&listener);
        g_pXDesktop->AddChild(g);
        // Only what the group reports after this counts (not its focusing).
        listener.events.clear();
        return g;
    }
    // Aims 3 right of and 3 below the top left corner, which is inside even a one-letter button of
    // 27 by 16. The rectangle is read at the call, so an event made before a layout change keeps
    // pointing at the old place.
    static XEvent Down(XElement* at) {
        const XRect r = at->GetRect();
        return XEvent::Floats(XI_LDOWN, g_pXDesktop, r.x + 3, r.y + 3);
    }
};

TEST_F(RadioGroupTest, ButtonsStackInColumnsBelowTheCaption) {
    XRadioGroup* g = AddGroup(XRect{10, 20, 200, 100});
    const XRect c = g->GetClientRect();
    const char* texts[] = {"One", "Two", "A longer one", "Four", "Five", "Six"};
    std::vector<XRadioButton*> b;
    for (const char* t : texts) b.push_back(g->AddButton(t));
    // Three glyphs give 3 * 7 + 20 = 41 wide. The 17 above the first row is the room for the
    // caption.
    EXPECT_EQ(b[0]->GetRect(), (XRect{c.x, c.y + 17, 41, 16}));
    // 18 a button: the fifth would end at 17 + 4 * 18 + 18 = 107, below the bottom at 100.
    const float rows[] = {17, 35, 53, 71};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[size_t(i)]->GetRect().y, c.y + rows[i]) << i;
    // The twelve letters of "A longer one" make the column 104 wide, so the second column starts
    // 114 right of the client edge. A wider button in the first column would push it further.
    const float second = c.x + 12 * 7 + 20 + 10; // the widest of the first column + 10
    EXPECT_EQ(b[4]->GetRect().x, second);
    EXPECT_EQ(b[4]->GetRect().y, c.y + 17);
    EXPECT_EQ(b[5]->GetRect().x, second);
    EXPECT_EQ(b[5]->GetRect().y, c.y + 35);
    for (XRadioButton* button : b) EXPECT_EQ(button->GetParent(), g);
    // The buttons are no children of the window.
    for (int i = 0; i < g->GetChildSlotCount(); ++i) EXPECT_EQ(g->GetChildAt(i), nullptr);
}

TEST_F(RadioGroupTest, AGroupTooShortForOneButtonPutsEachInANewColumn) {
    // One row needs 17 + 18 = 35, so with a height of 10 even the first button counts as not
    // fitting.
    XRadioGroup* g = AddGroup(XRect{0, 0, 300, 10});
    const float left = g->GetClientRect().x;
    XRadioButton* a = g->AddButton("ab");
    XRadioButton* b = g->AddButton("abc");
    XRadioButton* c = g->AddButton("a");
    // The step to a new column happens before the first button too, with a column width of 0 so
    // far, hence left + 10. The next ones follow at left + 10 + 34 + 10 = left + 54 and left + 54
    // + 41 + 10 = left + 105.
    EXPECT_EQ(a->GetRect().x, left + 10);
    EXPECT_EQ(b->GetRect().x, a->GetRect().x + a->GetRect().width + 10);
    EXPECT_EQ(c->GetRect().x, b->GetRect().x + b->GetRect().width + 10);
}

TEST_F(RadioGroupTest, InvisibleButtonsTakeNoRoomInactiveOnesDo) {
    XRadioGroup* g = AddGroup(XRect{0, 0, 200, 200});
    XRadioButton* a = g->AddButton("a");
    XRadioButton* hidden = g->AddButton("b");
    XRadioButton* inactive = g->AddButton("c");
    XRadioButton* last = g->AddButton("d");
    hidden->SetVisibleFlag(false);
    inactive->SetActive(false);
    // The flags were changed after the buttons had been placed, so the rows are computed again
    // before they are read. If the hidden button kept its row, the last two would stand at 36 and
    // 54 instead of 18 and 36.
    g->Relayout();
    EXPECT_EQ(inactive->GetRect().y, a->GetRect().y + 18);
    EXPECT_EQ(last->GetRect().y, a->GetRect().y + 36);
}

TEST_F(RadioGroupTest, APressSelectsAndTheGroupReportsIt) {
    XRadioGroup* g = AddGroup(XRect{0, 0, 200, 200});
    XRadioButton* a = g->AddButton("a");
    XRadioButton* b = g->AddButton("b");
    XRadioButton* off = g->AddButton("c");
    off->SetActive(false);
    const XEvent onB = Down(b);
    EXPECT_TRUE(g->OnInput(&onB));
    EXPECT_EQ(g->GetSelected(), b);
    EXPECT_EQ(b->GetState(), 1);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 5);
    // The sender is the group and not the pressed button, so a listener has to ask GetSelected
    // which one it was. The coordinates are those of the press, unchanged.
    EXPECT_EQ(listener.events[0].mSender, g);
    EXPECT_EQ(listener.events[0].mA.f, onB.mA.f);
    EXPECT_EQ(listener.events[0].mB.f, onB.mB.f);
    // The selected one again: still selected, still reported.
    EXPECT_TRUE(g->OnInput(&onB));
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(listener.events.size(), 2u);
    const XEvent onA = Down(a);
    EXPECT_TRUE(g->OnInput(&onA));
    EXPECT_EQ(g->GetSelected(), a);
    EXPECT_EQ(b->GetState(), 0);
    // Inactive buttons, the caption and the empty space take nothing.
    const XEvent misses[] = {Down(off), XEvent::Floats(XI_LDOWN, g_pXDesktop, 1, 1),
                             XEvent::Floats(XI_LDOWN, g_pXDesktop, 150, 150)};
    for (const XEvent& e : misses) EXPECT_FALSE(g->OnInput(&e));
    EXPECT_EQ(off->GetState(), 0);
    EXPECT_EQ(g->GetSelected(), a);
    EXPECT_EQ(listener.events.size(), 3u);
    // A button's own press sends nothing and never switches it off.
    EXPECT_TRUE(a->OnInput(&onA));
    EXPECT_EQ(a->GetState(), 1);
    EXPECT_EQ(listener.events.size(), 3u);
}

TEST_F(RadioGroupTest, TheLastButtonSwitchedOnWins) {
    XRadioGroup* g = AddGroup(XRect{0, 0, 200, 200});
    XRadioButton* a = g->AddButton("a");
    XRadioButton* b = g->AddButton("b");
    XRadioButton* c = g->AddButton("c");
    // Three buttons are on at once after the next two calls, because SetState on a button does not
    // switch off the others. UpdateSelection settles it: c, both added and switched on last, stays
    // on and the rest go to 0.
    g->Select(a);
    b->SetState(1);
    c->SetState(1);
    g->UpdateSelection();
    EXPECT_EQ(g->GetSelected(), c);
    EXPECT_EQ(a->GetState(), 0);
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_EQ(c->GetState(), 1);
    // A null selection is ignored, so this is no way to clear the group.
    g->Select(nullptr);
    EXPECT_EQ(g->GetSelected(), c);
    // Switching the selection off directly keeps it as the group's selection.
    c->SetState(0);
    g->UpdateSelection();
    EXPECT_EQ(g->GetSelected(), c);
}

TEST_F(RadioGroupTest, AHotkeyClicksTheButtonThroughTheDesktop) {
    XRadioGroup* g = AddGroup(XRect{100, 100, 200, 200});
    g->AddButton("a");
    XRadioButton* b = g->AddButton("b");
    // Any key: the button does not compare it with its own.
    const XEvent hotkey = XEvent::Ints(XI_HOTKEY, g_pXDesktop, 'q', 0);
    EXPECT_TRUE(b->OnInput(&hotkey));
    // The selection is read only after two frames, since the click goes by way of the desktop.
    // Just the newest event is checked, so other reports may come before it.
    Frame(0, 0);
    Frame(0, 0);
    EXPECT_EQ(g->GetSelected(), b);
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.back().mType, 5);
    // A hidden button takes no hotkey.
    b->SetVisibleFlag(false);
    EXPECT_FALSE(b->OnInput(&hotkey));
}

TEST_F(RadioGroupTest, ActivityAndMovesReachTheButtons) {
    XRadioGroup* g = AddGroup(XRect{0, 0, 200, 200});
    XRadioButton* a = g->AddButton("a");
    XRadioButton* b = g->AddButton("b");
    // The group passes its flag on to the buttons in both directions, and MoveBy shifts them by
    // the same offset without changing their size.
    g->SetActive(false);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    g->SetActive(true);
    EXPECT_TRUE(b->IsActive());
    const XRect before = b->GetRect();
    g->MoveBy(15, -5);
    EXPECT_EQ(b->GetRect(), (XRect{before.x + 15, before.y - 5, before.width, before.height}));
}

TEST_F(RadioGroupTest, SlotsGrowByThirtyTwoAndDeletedButtonsLeaveTheirSlot) {
    XRadioGroup* g = AddGroup(XRect{0, 0, 2000, 2000});
    std::vector<XRadioButton*> b;
    // One button more than the 32 slots of the first block, so a second block is added. GetButtons
    // returns slots and not buttons: its size is 64 with 33 in use, and readers must expect null
    // entries.
    for (int i = 0; i < 33; ++i) b.push_back(g->AddButton("x"));
    EXPECT_EQ(g->GetButtons().size(), 64u);
    EXPECT_EQ(g->GetButtons()[32], b[32]);
    // Refused as a child.
    auto* stray = new TestElement(XRect{0, 0, 5, 5}, "s");
    // A refused element stays with the caller, which is why the test deletes it itself.
    EXPECT_EQ(g->AddChild(stray), nullptr);
    delete stray;
    // A button deleted by someone else is forgotten; the group deletes the rest.
    g->Select(b[3]);
    delete b[3];
    EXPECT_EQ(g->GetButtons()[3], nullptr);
    EXPECT_EQ(g->GetSelected(), nullptr);
    // The new button takes the freed slot 3 and not the next unused one, 33, so slot order need
    // not be the order of adding.
    EXPECT_EQ(g->AddButton("again"), g->GetButtons()[3]);
}

TEST_F(RadioGroupTest, DrawsTheCaptionThenTheShownButtons) {
    XRadioGroup* g = AddGroup(XRect{0, 0, 200, 200});
    XRadioButton* a = g->AddButton("a");
    XRadioButton* b = g->AddButton("b");
    g->AddButton("c")->SetVisibleFlag(false);
    g->Select(a);
    b->SetActive(false);
    // Drops what was recorded so far, so the calls examined below come from this one Draw.
    r2d.Clear();
    g->Draw();
    std::vector<std::string> texts;
    // Holds pointers into the recorded calls, so nothing may be drawn or cleared until the checks
    // are done.
    std::vector<const VRecording2DInterface::Call*> radios;
    for (const auto& call : Calls()) {
        if (call.kind == VRecording2DInterface::kText) texts.push_back(call.text);
        if (call.texture == g_pXSkin->GetBitmap(XSkin::kRadioOn).GetTexture() ||
            call.texture == g_pXSkin->GetBitmap(XSkin::kRadioOff).GetTexture())
            radios.push_back(&call);
    }
    // No frame, nothing of the hidden button.
    EXPECT_EQ(texts, (std::vector<std::string>{"Choice", "a", "b"}));
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(radios[0]->texture, g_pXSkin->GetBitmap(XSkin::kRadioOn).GetTexture());
    EXPECT_FLOAT_EQ(radios[0]->p1.x, a->GetRect().x);
    EXPECT_FLOAT_EQ(radios[0]->p1.y, a->GetRect().y);
    EXPECT_EQ(radios[1]->texture, g_pXSkin->GetBitmap(XSkin::kRadioOff).GetTexture());
    // An inactive button keeps the low 24 bits of its colour and gets 0x80 as the top byte:
    // 0xFF102030 would be drawn as 0x80102030.
    EXPECT_EQ(radios[1]->colour, XPainterColour((b->GetColor() & 0x00FFFFFFu) | 0x80000000u));
}

TEST_F(RadioGroupTest, DialogFilesMakeBothControls) {
    BLXmlDocument doc;
    const std::string x =
        "<dialog w=\"200\" h=\"200\"><radiobutton name=\"r\" caption=\"Pick\" active=\"1\" x=\"1\" "
        "y=\"2\" w=\"300\" h=\"40\"/><radiogroup name=\"g\" caption=\"Which\" active=\"1\" "
        "x=\"5\" y=\"30\" w=\"150\" h=\"90\"/></dialog>";
    ASSERT_TRUE(doc.Parse(x.data(), x.size()));
    XDialogHolder holder;
    holder.Load("", "t", nullptr, 1, 0, 0);
    ASSERT_TRUE(holder.ReadDialog(doc, "mem"));
    XElement* r = holder.FindControl("r");
    XElement* g = holder.FindControl("g");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(XControlTypeOf(r), XCT_RADIOBUTTON);
    EXPECT_EQ(XControlTypeOf(g), XCT_RADIOGROUP);
    // A radio button fits its text like a check box; a group starts empty.
    EXPECT_EQ(r->GetRect().width, 4 * 7 + 20);
    EXPECT_EQ(r->GetRect().height, 16);
    EXPECT_EQ(static_cast<XRadioGroup*>(g)->GetSelected(), nullptr);
    EXPECT_EQ(g->GetRect().width, 150);
    holder.Free();
}

} // namespace
