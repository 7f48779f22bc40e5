// The dialog editor's control frame: placing its control, the handles and their press
// order, dragging and sizing, the arrow keys, presses that pass through to what the
// control holds, and the handles drawn only while focused.

#include "editor/xgui/DlgEditFrame.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"

#include "xgui_fixture.h"

#include <memory>

namespace {

using namespace xguitest;

// Fixture that exercises DlgEditFrame by two routes. Some tests keep the frame on no window and
// hand events straight to OnInput, so the desktop takes no part and a test that drags must set
// input.buttons itself. Others put the frame into a window on g_pXDesktop, where parent origin,
// focus and event routing count as well. Either way the results are read back from the rectangles
// of frame and control, the frame's mode and the events the listener recorded.
class DlgEditFrameTest : public DesktopTest {
protected:
    RecordingListener listener;

    // A frame around a test control at the rectangle, on no window.
    std::unique_ptr<DlgEditFrame> MakeFrame(XRect controlRect, std::unique_ptr<TestElement>& control) {
        // The control is handed back through the second parameter because the frame only points at
        // it and does not free it. Callers declare the control variable before the frame: locals
        // are destroyed in reverse order, so the frame goes first and never outlives its control.
        control = std::make_unique<TestElement>(controlRect, "c");
        auto frame = std::make_unique<DlgEditFrame>(control->GetRect());
        frame->SetListener(&listener);
        frame->SetControl(control.get());
        frame->Layout();
        return frame;
    }
    // The sender is null, and x and y are in the same space as GetRect, not relative to the frame:
    // with a frame at 47, 37 the point 48, 38 is one inside its corner.
    static XEvent Input(int type, float x, float y) { return XEvent::Floats(type, nullptr, x, y); }
    // Counts one type alone, so the XN_ACTIVATED sent by a press on the body does not disturb a
    // count of XN_RESIZED.
    int Count(int type) const {
        int n = 0;
        for (const XEvent& e : listener.events) n += e.mType == type;
        return n;
    }
};

TEST_F(DlgEditFrameTest, FrameSurroundsTheControlByThreeAndTheControlStays) {
    TestElement control(XRect{50, 40, 70, 25}, "c");
    DlgEditFrame frame(control.GetRect());
    // Before a control is set the frame keeps the constructor's rectangle as it is, with no margin
    // added.
    EXPECT_EQ(frame.GetControl(), nullptr);
    EXPECT_EQ(frame.GetMode(), DlgEditFrame::kNone);
    EXPECT_EQ(frame.GetClientRect(), (XRect{50, 40, 70, 25}));
    // The margin comes in here, on each side: x is 50 - 3 = 47, y is 40 - 3 = 37, the width 70 + 6
    // = 76 and the height 25 + 6 = 31.
    frame.SetControl(&control);
    EXPECT_EQ(frame.GetRect(), (XRect{47, 37, 76, 31}));
    EXPECT_EQ(control.GetRect(), (XRect{50, 40, 70, 25}));
    EXPECT_EQ(frame.GetControl(), &control);

    // Put into a window, the frame moves by the client origin and the control with it.
    auto* window = new TestWindow(XRect{100, 200, 300, 300}, "w");
    // The window already has its place when the frame is added, so AddChild shifts the frame by
    // 100, 200: 47 + 100 = 147 and 37 + 200 = 237. The control is no child of the window; it moves
    // only because its frame passes the shift on.
    g_pXDesktop->AddChild(window);
    auto* owned = new DlgEditFrame(control.GetRect());
    owned->SetControl(&control);
    window->AddChild(owned);
    EXPECT_EQ(owned->GetRect(), (XRect{147, 237, 76, 31}));
    EXPECT_EQ(owned->GetClientRect(), owned->GetRect());
    EXPECT_EQ(control.GetRect(), (XRect{150, 240, 70, 25}));
    delete window;
}

TEST_F(DlgEditFrameTest, PressesTryTheHandlesInTheirOrder) {
    struct Row {
        const char* name;
        XRect frame;
        float x, y;
        int mode;
    };
    // Handles are 6 x 6 and lie inside the frame, the middle ones at (size - 6) / 2. At width 77
    // the top one starts at 35.5, so 35.5 hits and 35.4 falls to the body. In the 10 x 10 frame
    // the point 7, 7 lies in the bottom, bottom right and right handles, and 8, 7 in the last two,
    // so these rows also fix that the right handle is tried last.
    const Row rows[] = {
        {"two inside the top left corner", {0, 0, 76, 31}, 2, 2, DlgEditFrame::kTopLeft},
        {"top middle (halves not rounded)", {0, 0, 77, 31}, 35.5f, 0, DlgEditFrame::kTop},
        {"left of the top handle", {0, 0, 77, 31}, 35.4f, 0, DlgEditFrame::kMove},
        {"top right", {0, 0, 76, 31}, 75, 5, DlgEditFrame::kTopRight},
        {"left middle", {0, 0, 76, 31}, 0, 13, DlgEditFrame::kLeft},
        {"right middle", {0, 0, 76, 31}, 74, 17, DlgEditFrame::kRight},
        {"bottom left", {0, 0, 76, 31}, 1, 30, DlgEditFrame::kBottomLeft},
        {"bottom middle", {0, 0, 76, 31}, 38, 26, DlgEditFrame::kBottom},
        {"bottom right", {0, 0, 76, 31}, 70, 25, DlgEditFrame::kBottomRight},
        {"right and bottom edges are outside the handle", {0, 0, 76, 31}, 76, 31, DlgEditFrame::kNone},
        // A 6 x 6 frame: every handle covers it, the top left one is tried first.
        {"tiny frame", {100, 100, 6, 6}, 105, 105, DlgEditFrame::kTopLeft},
        // 10 x 10: the top right handle before the right one, the bottom before the
        // bottom right.
        {"small, top right over right", {0, 0, 10, 10}, 9, 3, DlgEditFrame::kTopRight},
        {"small, bottom over bottom right", {0, 0, 10, 10}, 7, 7, DlgEditFrame::kBottom},
        {"small, bottom right", {0, 0, 10, 10}, 8, 7, DlgEditFrame::kBottomRight},
        {"small, top left over the left", {0, 0, 10, 10}, 1, 3, DlgEditFrame::kTopLeft},
        {"tall, left alone", {0, 0, 10, 30}, 1, 15, DlgEditFrame::kLeft},
        {"tall, right alone", {0, 0, 10, 30}, 8, 15, DlgEditFrame::kRight},
        {"tall, bottom left over the bottom", {0, 0, 10, 30}, 3, 27, DlgEditFrame::kBottomLeft},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The frame has no control here: handles and body must answer a press without one.
        DlgEditFrame frame(row.frame);
        frame.SetListener(&listener);
        const XEvent press = Input(XI_LDOWN, row.x, row.y);
        // A press anywhere in the frame is used, as the body takes what the handles leave, so the
        // return value must equal plain containment. The point 76, 31 is outside both, because
        // right and bottom edges do not count as inside.
        const bool inside = row.frame.Contains(row.x, row.y);
        EXPECT_EQ(frame.OnInput(&press), inside);
        EXPECT_EQ(frame.GetMode(), row.mode);
    }
}

TEST_F(DlgEditFrameTest, BodyPressStartsAMoveAndTellsTheListenerOutsideIsDeclined) {
    std::unique_ptr<TestElement> control;
    auto frame = MakeFrame(XRect{50, 40, 70, 25}, control);
    // Handles are hit also while the frame has no focus; they send nothing.
    const XEvent corner = Input(XI_LDOWN, 48, 38);
    EXPECT_TRUE(frame->OnInput(&corner));
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kTopLeft);
    EXPECT_TRUE(listener.events.empty());

    // The middle of the frame, 47 + 38 and 37 + 15.5, clear of all handles. Only such a body press
    // sends XN_ACTIVATED.
    const XEvent centre = Input(XI_LDOWN, 85, 52.5f);
    EXPECT_TRUE(frame->OnInput(&centre));
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kMove);
    // Stops the test here if nothing was sent, since the next lines index the first event.
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, XN_ACTIVATED);
    EXPECT_EQ(listener.events[0].mSender, frame.get());
    EXPECT_EQ(listener.events[0].mA.i, 0);
    EXPECT_EQ(listener.events[0].mB.i, 0);
    EXPECT_FLOAT_EQ(frame->GetLastX(), 85.0f);
    EXPECT_FLOAT_EQ(frame->GetLastY(), 52.5f);

    // The move begun above was not released. A declined press must still clear the mode, or the
    // frame would stay in kMove, and it must not notify again.
    const XEvent outside = Input(XI_LDOWN, 200, 200);
    EXPECT_FALSE(frame->OnInput(&outside));
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kNone);
    EXPECT_EQ(listener.events.size(), 1u);
}

TEST_F(DlgEditFrameTest, DraggingTheBottomRightHandleGrowsFrameAndControl) {
    auto* window = AddWindow(XRect{0, 0, 400, 300});
    auto* control = new TestElement(XRect{50, 40, 70, 25}, "c");
    auto* frame = new DlgEditFrame(control->GetRect());
    frame->SetControl(control);
    window->AddChild(frame);
    frame->SetListener(&listener);
    const XRect start = frame->GetRect();
    // The handle's middle, then 10 right and 5 down in two steps, with the button held.
    const int hx = int(start.x + start.width - 3), hy = int(start.y + start.height - 3);
    // The pointer is brought over the handle first, then pressed. The handle spans 117 to 123 by
    // 62 to 68, so its middle is 120, 65.
    Frame(hx, hy);
    Press(hx, hy);
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kBottomRight);
    EXPECT_EQ(g_pXDesktop->GetFocus(), frame);
    Frame(hx + 4, hy + 2);
    Frame(hx + 10, hy + 5);
    EXPECT_EQ(frame->GetRect(), (XRect{start.x, start.y, start.width + 10, start.height + 5}));
    EXPECT_EQ(control->GetRect(), (XRect{start.x + 3, start.y + 3, 80, 30}));
    // One size notification per step.
    EXPECT_EQ(Count(XN_RESIZED), 2);
    Release(hx + 10, hy + 5);
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kNone);
    // After the release further pointer travel must leave the size alone.
    Frame(hx + 30, hy + 30);
    EXPECT_EQ(frame->GetRect().width, start.width + 10);
    delete control;
}

TEST_F(DlgEditFrameTest, LeftHandleDraggedPastTheRightEdgeKeepsSixWideAndMovesOn) {
    std::unique_ptr<TestElement> control;
    auto frame = MakeFrame(XRect{50, 40, 70, 25}, control); // frame 47, 37, 76 x 31
    ASSERT_EQ(frame->GetRect().width, 76.0f);
    // The frame looks at the button state on each pointer event during a drag. Without this the
    // move below would end the drag instead of sizing.
    input.buttons[0] = true;
    const XEvent press = Input(XI_LDOWN, 48, 50);
    ASSERT_TRUE(frame->OnInput(&press));
    ASSERT_EQ(frame->GetMode(), DlgEditFrame::kLeft);
    // The pointer goes 100 to the right. The left edge follows in full, 47 + 100 = 147, beyond the
    // old right edge at 123, while the width, 76 - 100 = -24, is held at 6. Six is the two
    // margins, so the control ends up 0 wide, never negative.
    const XEvent move = Input(XI_MOVE, 148, 50);
    EXPECT_TRUE(frame->OnInput(&move));
    EXPECT_EQ(frame->GetRect(), (XRect{147, 37, 6, 31}));
    EXPECT_EQ(control->GetRect(), (XRect{150, 40, 0, 25}));
    EXPECT_EQ(Count(XN_RESIZED), 1);
}

TEST_F(DlgEditFrameTest, EveryDragStepTellsTheSizeAlsoWhenMoving) {
    struct Row {
        int mode;
        float px, py; // the press
        XRect after;  // after steps of (+4, +2) and (+6, +3)
    };
    // The frame: 47, 37, 76 x 31.
    const Row rows[] = {
        {DlgEditFrame::kMove, 85, 52, {57, 42, 76, 31}},
        {DlgEditFrame::kTopLeft, 48, 38, {57, 42, 66, 26}},
        {DlgEditFrame::kTop, 85, 38, {47, 42, 76, 26}},
        {DlgEditFrame::kTopRight, 120, 38, {47, 42, 86, 26}},
        {DlgEditFrame::kLeft, 48, 52, {57, 37, 66, 31}},
        {DlgEditFrame::kRight, 120, 52, {47, 37, 86, 31}},
        {DlgEditFrame::kBottomLeft, 48, 66, {57, 37, 66, 36}},
        {DlgEditFrame::kBottom, 85, 66, {47, 37, 76, 36}},
        {DlgEditFrame::kBottomRight, 120, 66, {47, 37, 86, 36}},
    };
    input.buttons[0] = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        listener.events.clear();
        std::unique_ptr<TestElement> control;
        auto frame = MakeFrame(XRect{50, 40, 70, 25}, control);
        const XEvent press = Input(XI_LDOWN, row.px, row.py);
        ASSERT_TRUE(frame->OnInput(&press));
        ASSERT_EQ(frame->GetMode(), row.mode);
        // Each step counts from the last pointer position, not from the press. The second event
        // lies 10 from the press but adds only 6 in x; counted from the press, the two would add
        // up to 14.
        const XEvent first = Input(XI_MOVE, row.px + 4, row.py + 2);
        // An enter event during a drag has to move the frame just as a move event does.
        const XEvent second = Input(XI_ENTER, row.px + 10, row.py + 5);
        frame->OnInput(&first);
        frame->OnInput(&second);
        EXPECT_EQ(frame->GetRect(), row.after);
        const XRect f = frame->GetRect();
        // The margin of three must hold after every kind of drag, whichever edges moved.
        EXPECT_EQ(control->GetRect(), (XRect{f.x + 3, f.y + 3, f.width - 6, f.height - 6}));
        EXPECT_EQ(Count(XN_RESIZED), 2);
    }
}

TEST_F(DlgEditFrameTest, ReleaseOrAPointerEventAfterAReleaseElsewhereEndsTheDrag) {
    std::unique_ptr<TestElement> control;
    auto frame = MakeFrame(XRect{50, 40, 70, 25}, control);
    const XRect start = frame->GetRect();
    input.buttons[0] = true;
    const XEvent press = Input(XI_LDOWN, 85, 52);
    frame->OnInput(&press);
    const XEvent release = Input(XI_LUP, 85, 52);
    EXPECT_TRUE(frame->OnInput(&release));
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kNone);
    // With the mode back at kNone a pointer move is declined, although the button state still
    // reads as held: the release event alone ended the drag.
    const XEvent move = Input(XI_MOVE, 95, 60);
    EXPECT_FALSE(frame->OnInput(&move));
    EXPECT_EQ(frame->GetRect(), start);

    // The button let go outside: the frame heard no release; the next pointer event over
    // it ends the drag and moves nothing.
    frame->OnInput(&press);
    ASSERT_EQ(frame->GetMode(), DlgEditFrame::kMove);
    input.buttons[0] = false;
    const XEvent enter = Input(XI_ENTER, 90, 55);
    // The event is used up by ending the drag, so it returns true, yet its offset of 5, 3 from the
    // press is not applied.
    EXPECT_TRUE(frame->OnInput(&enter));
    EXPECT_EQ(frame->GetMode(), DlgEditFrame::kNone);
    EXPECT_EQ(frame->GetRect(), start);
    EXPECT_EQ(Count(XN_RESIZED), 0);
}

TEST_F(DlgEditFrameTest, ArrowKeysMoveByOneAndModifiedArrowsDoNothing) {
    struct Row {
        int key;
        bool used;
        float dx, dy;
    };
    // The modifier is part of the key value, so 90 with XKEY_CTRL is a different key from 90 and
    // is declined. The unused 94 guards the upper end of the range.
    const Row rows[] = {
        {90, true, 0, -1},
        {91, true, 0, 1},
        {92, true, -1, 0},
        {93, true, 1, 0},
        {90 | XKEY_CTRL, false, 0, 0},
        {93 | XKEY_SHIFT, false, 0, 0},
        {94, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        listener.events.clear();
        std::unique_ptr<TestElement> control;
        // A new frame for each row, so that the steps of earlier rows do not add up.
        auto frame = MakeFrame(XRect{50, 40, 70, 25}, control);
        const XEvent key = XEvent::Ints(XI_KEYDOWN, nullptr, row.key, 0);
        EXPECT_EQ(frame->OnInput(&key), row.used);
        EXPECT_EQ(frame->GetRect(), (XRect{47 + row.dx, 37 + row.dy, 76, 31}));
        EXPECT_EQ(control->GetRect(), (XRect{50 + row.dx, 40 + row.dy, 70, 25}));
        // Unlike a drag step, a key step tells the listener nothing.
        EXPECT_TRUE(listener.events.empty());
        EXPECT_EQ(frame->GetMode(), DlgEditFrame::kNone);
    }
}

TEST_F(DlgEditFrameTest, TheUpArrowReachesTheFocusedFrameThroughTheDesktop) {
    auto* window = AddWindow(XRect{0, 0, 400, 300});
    auto* control = new TestElement(XRect{50, 40, 70, 25}, "c");
    auto* frame = new DlgEditFrame(control->GetRect());
    frame->SetControl(control);
    window->AddChild(frame);
    // The click gives the frame the focus, which it needs for keys to reach it. The rectangle is
    // read only afterwards, so the comparison holds whatever the click did.
    Click(85, 52);
    ASSERT_EQ(g_pXDesktop->GetFocus(), frame);
    const XRect before = control->GetRect();
    input.KeyDown(90);
    input.KeyUp(90);
    Frame();
    EXPECT_EQ(control->GetRect(), (XRect{before.x, before.y - 1, before.width, before.height}));
    // With key 66 also held the same arrow press moves nothing, so y stays one above the start and
    // does not become two.
    input.keysDown.insert(66);
    input.KeyDown(90);
    input.KeyUp(90);
    Frame();
    EXPECT_EQ(control->GetRect().y, before.y - 1);
    delete control;
}

TEST_F(DlgEditFrameTest, HitsPassThroughToAColumnListsHeaderAndToGroupMembers) {
    // A column list: its header row is hit, and a press there starts no drag.
    XColumnList list(XRect{50, 40, 100, 100}, 2, 14.0f);
    DlgEditFrame frame(list.GetRect());
    frame.SetListener(&listener);
    frame.SetControl(&list);
    frame.Layout();
    frame.Draw(); // the list places its rows as it draws them
    XColumnListRow* header = list.GetHeader();
    ASSERT_NE(header, nullptr);
    const XRect h = header->GetRect();
    XElement* hit = frame.HitTest(h.x + 10, h.y + 2);
    EXPECT_NE(hit, &frame);
    EXPECT_NE(hit, &list);
    // The hit may be the header row or something directly inside it; both count as passing
    // through.
    EXPECT_TRUE(hit == header || hit->GetParent() == header);
    const XEvent press = Input(XI_LDOWN, h.x + 10, h.y + 2);
    // On a plain control this press would start a move and send XN_ACTIVATED. Here the hit belongs
    // to a part within the control, so the frame stays out of it.
    frame.OnInput(&press);
    EXPECT_EQ(frame.GetMode(), DlgEditFrame::kNone);
    EXPECT_TRUE(listener.events.empty());
    // Below the rows the list itself answers: the frame is hit.
    EXPECT_EQ(frame.HitTest(60, 130), &frame);
    EXPECT_EQ(frame.HitTest(10, 10), nullptr);

    // A group: a member's own frame is hit, not the group's.
    XGroup group(XRect{200, 200, 100, 100}, "g");
    DlgEditFrame groupFrame(group.GetRect());
    groupFrame.SetControl(&group);
    groupFrame.Layout();
    TestElement member(XRect{5, 5, 20, 10}, "m");
    auto* memberFrame = new DlgEditFrame(member.GetRect());
    // The member's frame is at 2, 2 relative to the group until it is added; then the group's
    // origin makes it 202, 202 and the member itself 205, 205.
    memberFrame->SetControl(&member);
    group.AddChild(memberFrame);
    EXPECT_EQ(memberFrame->GetRect(), (XRect{202, 202, 26, 16}));
    EXPECT_EQ(groupFrame.HitTest(210, 208), memberFrame);
    // Here only the group's own area lies under the point, and the group's frame answers in its
    // place.
    EXPECT_EQ(groupFrame.HitTest(260, 260), &groupFrame);
    // Moving the group's frame carries the member along.
    groupFrame.MoveBy(10, 20);
    EXPECT_EQ(member.GetRect(), (XRect{215, 225, 20, 10}));
}

TEST_F(DlgEditFrameTest, HandlesAreDrawnOnlyWhileFocused) {
    std::unique_ptr<TestElement> control;
    auto frame = MakeFrame(XRect{50, 40, 70, 25}, control);
    control->SetColor(0xFF102030u);
    r2d.Clear();
    frame->Draw();
    ASSERT_EQ(Calls().size(), 1u); // the control alone, no outline of the frame's own
    EXPECT_EQ(Calls()[0].p1.x, 50.0f);

    frame->SetFocused(true);
    // Drops the calls recorded by the first drawing, so that the count covers this one alone: one
    // for the control and eight for the handles.
    r2d.Clear();
    frame->Draw();
    ASSERT_EQ(Calls().size(), 9u);
    // Frame 47, 37, 76 x 31: top left, top, top right, left, bottom left, bottom, bottom
    // right, right.
    const float corners[8][2] = {{47, 37}, {82, 37}, {117, 37}, {47, 49.5f},
                                 {47, 62}, {82, 62}, {117, 62}, {117, 49.5f}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Call 0 is the control, so the handles start at 1. They come after it and are therefore
        // painted over it.
        const VRecording2DInterface::Call& c = Calls()[size_t(i) + 1];
        EXPECT_EQ(c.kind, VRecording2DInterface::kSolidQuad);
        EXPECT_FLOAT_EQ(c.p1.x, corners[i][0]);
        EXPECT_FLOAT_EQ(c.p1.y, corners[i][1]);
        EXPECT_FLOAT_EQ(c.p2.x, corners[i][0] + 6);
        EXPECT_FLOAT_EQ(c.p2.y, corners[i][1] + 6);
        EXPECT_EQ(c.colour.a, 0xFF);
        EXPECT_EQ(c.colour.r, 0);
    }
}

} // namespace
