// The scroll bar's geometry, thumb, positions and input, and the scroll range's bars.

#include "editor/xgui/XScrollBar.h"
#include "xgui_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace xguitest;

namespace {

XRect SbRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

XEvent SbPointer(int type, float x, float y) {
    return XEvent::Floats(type, nullptr, x, y);
}

// The wheel change travels in the second integer of the event; the first is left at 0.
XEvent SbWheel(int change) {
    return XEvent::Ints(XI_WHEEL, nullptr, 0, change);
}

// Reduces the recorded events to pairs of new position and signed change, so a move from 50 to 0
// reads {0, -50}. An event of another type fails the calling test here.
std::vector<std::pair<int, int>> Changes(const RecordingListener& l) {
    std::vector<std::pair<int, int>> out;
    for (const XEvent& e : l.events) {
        EXPECT_EQ(e.mType, XN_CHANGED);
        out.emplace_back(e.mA.i, e.mB.i);
    }
    return out;
}

using ScrollBarTest = DesktopTest;

} // namespace

TEST(XScrollBar, GeometryOfBothOrientations) {
    // The width of 30 is cut to the standard 14. The track is inset by 2 on the long sides and by
    // 10 at the ends: it starts at 20 + 10 = 30 and is 100 - 20 = 80 long. An arrow takes 8 of
    // those 10, leaving a gap of 2.
    XScrollBar vertical(SbRect(10, 20, 30, 100), true, 0, 0);
    EXPECT_EQ(vertical.GetRect(), SbRect(10, 20, 14, 100));
    EXPECT_EQ(vertical.GetTrackRect(), SbRect(12, 30, 10, 80));
    EXPECT_EQ(vertical.GetDecrementRect(), SbRect(10, 20, 14, 8));
    EXPECT_EQ(vertical.GetIncrementRect(), SbRect(10, 112, 14, 8));
    // An empty range: the thumb fills the track.
    EXPECT_EQ(vertical.GetThumbLength(), 80);
    EXPECT_EQ(vertical.GetScale(), 1.0f);
    EXPECT_EQ(vertical.GetThumbRect(), SbRect(13, 30, 8, 80));
    EXPECT_EQ(vertical.GetClientRect(), vertical.GetRect());

    // The same geometry with the axes exchanged; here the height of 30 becomes 14.
    XScrollBar horizontal(SbRect(10, 20, 100, 30), false, 0, 50);
    EXPECT_EQ(horizontal.GetRect(), SbRect(10, 20, 100, 14));
    EXPECT_EQ(horizontal.GetTrackRect(), SbRect(20, 22, 80, 10));
    EXPECT_EQ(horizontal.GetDecrementRect(), SbRect(10, 20, 8, 14));
    EXPECT_EQ(horizontal.GetIncrementRect(), SbRect(102, 20, 8, 14));
    EXPECT_EQ(horizontal.GetThumbLength(), 49); // 80 * 80 / 130, truncated
    // The scale is pixels per unit: the room left beside the thumb, 80 - 49 = 31, over the range
    // of 50.
    EXPECT_FLOAT_EQ(horizontal.GetScale(), 31.0f / 50.0f);
    EXPECT_EQ(horizontal.GetThumbRect(), SbRect(20, 23, 49, 8));
}

TEST(XScrollBar, ThumbTable) {
    // The length is track * track / (track + range), truncated: a range of 1000 gives 6400 / 1080
    // = 5. The scale is worked out from that length and not from the drawn 10, so it is (80 - 5) /
    // 1000 = 0.075. A maximum below the minimum, as in {5, 2}, behaves like an empty range.
    struct Case {
        int minimum, maximum;
        int length;
        float scale;
        float drawn;
    };
    // A track of 80: R <= 0 fills it; a long range gives a thumb under 10, drawn at 10.
    const Case cases[] = {
        {0, 0, 80, 1.0f, 80},     {5, 2, 80, 1.0f, 80},        {0, 80, 40, 0.5f, 40},
        {0, 1000, 5, 0.075f, 10}, {0, 100000, 0, 0.0008f, 10},
    };
    for (const Case& c : cases) {
        XScrollBar bar(SbRect(0, 0, 14, 100), true, c.minimum, c.maximum);
        EXPECT_EQ(bar.GetThumbLength(), c.length) << c.maximum;
        EXPECT_FLOAT_EQ(bar.GetScale(), c.scale) << c.maximum;
        EXPECT_EQ(bar.GetThumbRect().height, c.drawn) << c.maximum;
    }
}

TEST(XScrollBar, ExactPositionDrawsBetweenUnits) {
    XScrollBar bar(SbRect(10, 20, 100, 14), false, 0, 50);
    RecordingListener listener;
    bar.SetListener(&listener);
    // The whole position is the exact one cut to 2, while the thumb is drawn from the fraction: 20
    // + 0.62 * 2.5 = 21.55.
    bar.SetExactPosition(2.5f);
    EXPECT_EQ(bar.GetPosition(), 2);
    EXPECT_FLOAT_EQ(bar.GetThumbRect().x, 20.0f + 0.62f * 2.5f);
    EXPECT_EQ(Changes(listener), (std::vector<std::pair<int, int>>{{2, 2}}));
    // Within the same unit nothing is announced; beyond the range it is held.
    bar.SetExactPosition(2.9f);
    bar.SetExactPosition(70.0f);
    EXPECT_EQ(bar.GetPosition(), 50);
    EXPECT_EQ(bar.GetExactPosition(), 50.0f);
    // The change is counted in whole units from the last whole position, 50 - 2 = 48, not from
    // 2.9.
    EXPECT_EQ(Changes(listener), (std::vector<std::pair<int, int>>{{2, 2}, {50, 48}}));
}

TEST(XScrollBar, SetPositionClampsAndAnnouncesChangesOnly) {
    XScrollBar bar(SbRect(0, 0, 100, 14), false, 0, 50);
    RecordingListener listener;
    bar.SetListener(&listener);
    // Five sets give three events: 60 is held at 50, the second 50 changes nothing, -5 is held at
    // 0, the following 0 changes nothing, and 7 moves by 7.
    const int sets[] = {60, 50, -5, 0, 7};
    for (int v : sets) bar.SetPosition(v);
    EXPECT_EQ(Changes(listener), (std::vector<std::pair<int, int>>{{50, 50}, {0, -50}, {7, 7}}));
    EXPECT_EQ(listener.events[0].mSender, &bar);
    // Without a listener the position still moves.
    bar.SetListener(nullptr);
    bar.SetPosition(9);
    EXPECT_EQ(bar.GetPosition(), 9);
}

TEST(XScrollBar, MaximumBelowThePosition) {
    XScrollBar bar(SbRect(0, 0, 100, 14), false, 0, 50);
    bar.SetPosition(40);
    // Lowering the maximum on the bar itself leaves the position at 40, outside the new range. The
    // scroll range's setter does pull the position back to 10, so the two calls are not
    // interchangeable.
    bar.SetMaximum(10);
    EXPECT_EQ(bar.GetPosition(), 40);
    XScrollRange range(false, true);
    range.EnsureVertical(50);
    range.SetVerticalPosition(40);
    range.SetVerticalMaximum(10);
    EXPECT_EQ(range.GetVerticalPosition(), 10);
    EXPECT_EQ(range.GetVerticalMaximum(), 10);
}

TEST(XScrollBar, SwitchingOrientationSwapsTheLongSide) {
    XScrollBar bar(SbRect(5, 5, 100, 14), false, 0, 10);
    // With the standard thickness of 14 the two sides are exchanged, so switching there and back
    // gives the first rectangle again.
    bar.SetVertical(true);
    EXPECT_EQ(bar.GetRect(), SbRect(5, 5, 14, 100));
    EXPECT_EQ(bar.GetTrackRect(), SbRect(7, 15, 10, 80));
    bar.SetVertical(true); // unchanged: nothing
    EXPECT_EQ(bar.GetRect(), SbRect(5, 5, 14, 100));
    bar.SetVertical(false);
    EXPECT_EQ(bar.GetRect(), SbRect(5, 5, 100, 14));
    // Not of the standard thickness: the long side is kept as it was.
    XScrollBar wide;
    // AssignRect does not cut the thickness to 14 as the constructor does. The sides are therefore
    // not exchanged: the height stays 30, the width of 100 is lost and becomes 14.
    wide.AssignRect(SbRect(0, 0, 100, 30));
    wide.SetVertical(true);
    EXPECT_EQ(wide.GetRect(), SbRect(0, 0, 14, 30));
}

TEST_F(ScrollBarTest, ArrowClicksSendTheirOwnEvent) {
    // A bar from a dialog file: vertical, 0..0.
    XScrollBar empty(SbRect(0, 0, 14, 100), true, 0, 0);
    RecordingListener listener;
    empty.SetListener(&listener);
    // At y 95 this hits the increment arrow, which covers 92 to 100 on a bar 100 long.
    XEvent down = SbPointer(XI_LDOWN, 5, 95);
    EXPECT_TRUE(empty.OnInput(&down));
    XEvent wheel = SbWheel(-120);
    EXPECT_TRUE(empty.OnInput(&wheel));
    EXPECT_EQ(empty.GetPosition(), 0);
    // The single event is the arrow's, sent even though the position could not change. The wheel
    // is taken too, but it announces only real changes and so adds nothing.
    EXPECT_EQ(Changes(listener), (std::vector<std::pair<int, int>>{{0, 0}}));

    // A changing click: the set operation's event and the click's own.
    XScrollBar bar(SbRect(0, 0, 14, 100), true, 0, 3);
    RecordingListener l2;
    bar.SetListener(&l2);
    bar.OnInput(&down);
    XEvent up = SbPointer(XI_LDOWN, 5, 3);
    bar.OnInput(&up);
    // Each click appears twice with equal contents, so a listener must not add up the changes it
    // receives.
    EXPECT_EQ(Changes(l2), (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {0, -1}, {0, -1}}));
    // At the maximum: one event, change 0.
    bar.SetPosition(3);
    l2.events.clear();
    bar.OnInput(&down);
    EXPECT_EQ(Changes(l2), (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(ScrollBarTest, HeldArrowRepeatsInDrawing) {
    XScrollBar bar(SbRect(0, 0, 14, 100), true, 0, 100);
    RecordingListener listener;
    bar.SetListener(&listener);
    // The held state is separate from the press event: the event starts the repeat, and Draw looks
    // at this state to see whether it goes on.
    input.buttons[0] = true;
    XEvent down = SbPointer(XI_LDOWN, 5, 95);
    bar.OnInput(&down);
    EXPECT_EQ(bar.GetPosition(), 1);
    EXPECT_TRUE(bar.IsRepeating());
    struct Step {
        uint32_t after;
        int position;
    };
    // At most one step per 40 ms; elapsed / 20 capped at 3.
    const Step steps[] = {{39, 1}, {1, 3}, {45, 5}, {100, 8}, {10, 8}, {30, 10}};
    for (const Step& s : steps) {
        input.now += s.after;
        bar.Draw();
        EXPECT_EQ(bar.GetPosition(), s.position) << s.after;
    }
    // Seen up: the repeat ends and never steps again.
    input.buttons[0] = false;
    input.now += 100;
    bar.Draw();
    EXPECT_FALSE(bar.IsRepeating());
    // The button state alone does not bring the repeat back; that takes a new press event on the
    // arrow.
    input.buttons[0] = true;
    input.now += 100;
    bar.Draw();
    EXPECT_EQ(bar.GetPosition(), 10);
    // Holding the increment arrow at the maximum sends nothing more.
    bar.SetPosition(100);
    // This press sends its own event with change 0, so the list is cleared before the repeat is
    // checked.
    bar.OnInput(&down);
    listener.events.clear();
    input.now += 100;
    bar.Draw();
    EXPECT_TRUE(listener.events.empty());
}

TEST(XScrollBar, TrackClicksPageByTheThumb) {
    XScrollBar bar(SbRect(10, 20, 100, 14), false, 0, 50); // thumb 49 long
    struct Click {
        float x;
        int position;
    };
    // The track runs from 20 to 100; each click is beside the thumb where it then is.
    const Click clicks[] = {{95, 49}, {99.5f, 50}, {30, 1}, {20.5f, 0}, {90, 49}};
    for (const Click& c : clicks) {
        // Guards the table: a click on the thumb would start a drag instead of paging.
        ASSERT_FALSE(bar.GetThumbRect().Contains(c.x, 25)) << c.x;
        XEvent down = SbPointer(XI_LDOWN, c.x, 25);
        EXPECT_TRUE(bar.OnInput(&down));
        EXPECT_EQ(bar.GetPosition(), c.position) << c.x;
    }
}

TEST_F(ScrollBarTest, DraggingTheThumb) {
    XScrollBar bar(SbRect(0, 0, 14, 200), true, 0, 100);
    // Track 180, thumb 180 * 180 / 280 = 115.
    ASSERT_EQ(bar.GetThumbLength(), 115);
    // The thumb covers 10 to 125, so this press takes hold of it 10 below its upper end.
    XEvent grab = SbPointer(XI_LDOWN, 7, 20);
    EXPECT_TRUE(bar.OnInput(&grab));
    EXPECT_TRUE(bar.IsDragging());
    // While dragging, the mouse is confined to the bar's rectangle; the release gives back the
    // full 800 by 600.
    EXPECT_EQ(g_pXMouse->GetBounds(), bar.GetRect());
    XEvent end = SbPointer(XI_MOVE, 7, 500);
    EXPECT_TRUE(bar.OnInput(&end));
    EXPECT_EQ(bar.GetPosition(), 100);
    XEvent start = SbPointer(XI_MOVE, 7, -500);
    bar.OnInput(&start);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(bar.GetThumbRect().y, bar.GetTrackRect().y);
    // Half way along the room of 65.
    XEvent half = SbPointer(XI_MOVE, 7, 20 + 32.5f);
    bar.OnInput(&half);
    EXPECT_EQ(bar.GetPosition(), 50);
    XEvent up = SbPointer(XI_LUP, 7, 50);
    EXPECT_TRUE(bar.OnInput(&up));
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(g_pXMouse->GetBounds(), SbRect(0, 0, 800, 600));
    // Not dragging: moves and releases are not taken.
    EXPECT_FALSE(bar.OnInput(&end));
    EXPECT_FALSE(bar.OnInput(&up));

    // A range starting above 0 drags within it; an empty one stays at its minimum.
    XScrollBar offset(SbRect(0, 0, 14, 200), true, 10, 110);
    offset.OnInput(&grab);
    offset.OnInput(&end);
    EXPECT_EQ(offset.GetPosition(), 110);
    // Its thumb is placed from the minimum: at the maximum it ends with the track.
    const XRect t = offset.GetThumbRect(), track = offset.GetTrackRect();
    // With the minimum taken off first, the end is 10 + (110 - 10) * 0.65 + 115 = 190, the same as
    // the track's 10 + 180.
    EXPECT_FLOAT_EQ(t.y + float(offset.GetThumbLength()), track.y + track.height);
    offset.OnInput(&up);
    // The thumb fills the whole track here, so the press grabs it, but there is no room to move.
    XScrollBar empty(SbRect(0, 0, 14, 200), true, 4, 4);
    empty.OnInput(&grab);
    empty.OnInput(&end);
    EXPECT_EQ(empty.GetPosition(), 4);
    // A bar deleted while dragged ends the drag and frees the mouse.
    {
        XScrollBar gone(SbRect(0, 0, 14, 200), true, 0, 100);
        gone.OnInput(&grab);
    }
    EXPECT_EQ(g_pXMouse->GetBounds(), SbRect(0, 0, 800, 600));
    // This bar was grabbed above and never released, yet it no longer takes the release: its drag
    // did not outlast the other bar's grab and deletion.
    EXPECT_FALSE(empty.OnInput(&up));
}

TEST(XScrollBar, WheelMovesAnEighthOfTheChange) {
    XScrollBar bar(SbRect(0, 0, 14, 100), true, 0, 100);
    // The change is divided by 8, truncated toward zero, and its sign is turned: -120 moves by 15,
    // -15 by 1, and 7 or -7 by nothing. The bar takes the event even when it does not move.
    const int changes[] = {-120, -120, 120, 7, -7, -15};
    const int positions[] = {15, 30, 15, 15, 15, 16};
    for (size_t i = 0; i < std::size(changes); ++i) {
        XEvent e = SbWheel(changes[i]);
        EXPECT_TRUE(bar.OnInput(&e));
        EXPECT_EQ(bar.GetPosition(), positions[i]) << i;
    }
    XEvent key = XEvent::Ints(XI_KEYDOWN, nullptr, 5, 0);
    EXPECT_FALSE(bar.OnInput(&key));
}

TEST_F(ScrollBarTest, DrawingOfAnInactiveThumb) {
    XScrollBar bar(SbRect(0, 0, 14, 100), true, 0, 10);
    bar.SetActive(false);
    r2d.Clear();
    bar.Draw();
    ASSERT_FALSE(Calls().empty());
    // The thumb is the last thing drawn, so the final call is enough to check it.
    const auto& last = Calls().back();
    EXPECT_EQ(last.kind, VRecording2DInterface::kSolidQuad);
    // The shaded colour keeps its low 24 bits and gets 0x50 as the top byte when the bar is
    // inactive.
    EXPECT_EQ(last.colour, XPainterColour((ShadeColor(0xFF7090B0u, 96) & 0xFFFFFFu) | 0x50000000u));
    const XRect t = bar.GetThumbRect();
    EXPECT_EQ(last.p1.x, t.x);
    EXPECT_EQ(last.p2.y, t.y + t.height);
}

// ---- XScrollRange ----

TEST(XScrollRange, EnsureDropAndKeep) {
    // The flags are horizontal first, then vertical. Ensuring a bar that is not allowed does
    // nothing, so callers have to ask HasHorizontal before using it.
    XScrollRange range(false, true);
    range.EnsureHorizontal(30);
    EXPECT_FALSE(range.HasHorizontal());
    // A negative maximum still makes the bar, with the maximum held at 0.
    range.EnsureVertical(-1);
    ASSERT_TRUE(range.HasVertical());
    EXPECT_TRUE(range.GetVerticalBar()->IsVertical());
    EXPECT_EQ(range.GetVerticalMaximum(), 0);
    range.EnsureVertical(40);
    range.SetVerticalPosition(25);
    EXPECT_EQ(range.GetVerticalPosition(), 25);
    range.DropVertical();
    EXPECT_FALSE(range.HasVertical());
    // Without a bar the position reads as 0, so it can be asked for at any time.
    EXPECT_EQ(range.GetVerticalPosition(), 0);
    // Keeping allows the bar and makes it; dropping a kept bar resets it.
    range.SetKeepHorizontal(true);
    ASSERT_TRUE(range.HasHorizontal());
    EXPECT_FALSE(range.GetHorizontalBar()->IsVertical());
    range.EnsureHorizontal(40);
    range.SetHorizontalPosition(30);
    range.DropHorizontal();
    ASSERT_TRUE(range.HasHorizontal());
    EXPECT_EQ(range.GetHorizontalPosition(), 0);
    EXPECT_EQ(range.GetHorizontalMaximum(), 0);
    // Forbidding deletes also a kept bar.
    range.SetAllowed(false, true);
    EXPECT_FALSE(range.HasHorizontal());
    range.EnsureHorizontal(10);
    EXPECT_FALSE(range.HasHorizontal());
}

TEST(XScrollRange, LayoutTable) {
    // One row is one arrangement: which bars exist, on which side they stand, their margins, and
    // the rectangles expected for the content and the bars. A bar that does not exist has an empty
    // rectangle, which is not compared.
    struct Case {
        const char* name;
        bool vertical, horizontal;
        bool right, bottom;
        float vm[3], hm[3]; // x offset, y offset, height (width) adjustment
        XRect content, vbar, hbar;
    };
    const XRect r{0, 0, 200, 100};
    // A bar takes 14 from the content, so 200 becomes 186 and 100 becomes 86. With both bars each
    // is shortened by the other, and the 14 by 14 corner where they would meet belongs to neither.
    const Case cases[] = {
        {"vertical", true, false, true, true, {0, 0, 0}, {0, 0, 0}, {0, 0, 186, 100}, {186, 0, 14, 100}, {}},
        {"horizontal", false, true, true, true, {0, 0, 0}, {0, 0, 0}, {0, 0, 200, 86}, {}, {0, 86, 200, 14}},
        {"both",
         true,
         true,
         true,
         true,
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 186, 86},
         {186, 0, 14, 86},
         {0, 86, 186, 14}},
        {"left", true, false, false, true, {0, 0, 0}, {0, 0, 0}, {14, 0, 186, 100}, {0, 0, 14, 100}, {}},
        {"top", false, true, true, false, {0, 0, 0}, {0, 0, 0}, {0, 14, 200, 86}, {}, {0, 0, 200, 14}},
        {"left and top",
         true,
         true,
         false,
         false,
         {0, 0, 0},
         {0, 0, 0},
         {14, 14, 186, 86},
         {0, 14, 14, 86},
         {14, 0, 186, 14}},
        // The list box's margins on its client rectangle (4, 2, 192, 94).
        {"margins",
         true,
         true,
         true,
         true,
         {2, 0, 2},
         {-2, 2, 4},
         {4, 2, 180, 82},
         {184, 2, 14, 82},
         {2, 84, 182, 14}},
    };
    // In the margins row the offset of 2 pushes the vertical bar outward to 4 + 192 - 14 + 2 =
    // 184, so the content loses only 12 and is 180 wide. The bar's height is 94 + 2 - 14 = 82. The
    // horizontal bar starts at 4 - 2 = 2 and is 192 + 4 - 14 = 182 wide.
    for (const Case& c : cases) {
        XScrollRange range(true, true);
        range.SetVerticalBarMargins(c.vm[0], c.vm[1], c.vm[2]);
        range.SetHorizontalBarMargins(c.hm[0], c.hm[1], c.hm[2]);
        if (!c.right) range.SetVerticalBarRight(false);
        if (!c.bottom) range.SetHorizontalBarBottom(false);
        if (c.vertical) range.EnsureVertical(10);
        if (c.horizontal) range.EnsureHorizontal(10);
        // Layout takes the available area and shrinks it in place, so every row starts from a
        // fresh copy.
        XRect content = std::string(c.name) == "margins" ? XRect{4, 2, 192, 94} : r;
        EXPECT_TRUE(range.Layout(content)) << c.name;
        EXPECT_EQ(content, c.content) << c.name;
        if (c.vertical) EXPECT_EQ(range.GetVerticalBar()->GetRect(), c.vbar) << c.name;
        if (c.horizontal) EXPECT_EQ(range.GetHorizontalBar()->GetRect(), c.hbar) << c.name;
    }
    XScrollRange none(true, true);
    XRect content = r;
    // With no bars the result is false and the area is left as it was.
    EXPECT_FALSE(none.Layout(content));
    EXPECT_EQ(content, r);
}

TEST(XScrollRange, SideFlagsMirrorTheOffsets) {
    XScrollRange range(false, false);
    // The margins are given for the right and bottom sides and set before the flags, which then
    // turn the sign of the offset pointing away from the content.
    range.SetVerticalBarMargins(2, 0, 2);
    range.SetHorizontalBarMargins(-2, 2, 4);
    range.SetVerticalBarRight(false);
    range.SetHorizontalBarBottom(false);
    // Keeping a bar allows it and makes it at once.
    range.SetKeepVertical(true);
    range.SetKeepHorizontal(true);
    ASSERT_TRUE(range.HasVertical() && range.HasHorizontal());
    XRect content{4, 2, 192, 94};
    range.Layout(content);
    // The vertical bar's x offset is now -2 on the left, the horizontal one's y offset -2
    // at the top.
    EXPECT_EQ(range.GetVerticalBar()->GetRect(), (XRect{2, 2 + 14 - 2, 14, 94 + 2 - (14 + 2 + 0 + 2)}));
    EXPECT_EQ(range.GetHorizontalBar()->GetRect(), (XRect{4 + 14 - 2, 0, 192 - 16 + 4 - 2, 14}));
    EXPECT_EQ(content, (XRect{18, 16, 176, 78}));
}

TEST(XScrollRange, InputGoesToTheBarUnderThePoint) {
    XScrollRange range(true, true);
    range.EnsureHorizontal(100);
    XRect content{0, 0, 200, 100};
    range.Layout(content); // horizontal bar (0, 86, 200, 14)
    XEvent wheel = XEvent::Ints(XI_WHEEL, nullptr, 0, -120);
    // No vertical bar: the wheel is not taken, not even over the horizontal one.
    EXPECT_FALSE(range.WantsInput(&wheel));
    EXPECT_FALSE(range.OnInput(&wheel));
    EXPECT_EQ(range.GetHorizontalPosition(), 0);
    // The point is in the horizontal bar's increment arrow, which covers x 192 to 200, so the
    // position goes up by 1.
    XEvent onBar = SbPointer(XI_LDOWN, 195, 90);
    EXPECT_TRUE(range.WantsInput(&onBar));
    EXPECT_TRUE(range.OnInput(&onBar));
    EXPECT_EQ(range.GetHorizontalPosition(), 1);
    XEvent beside = SbPointer(XI_LDOWN, 100, 50);
    EXPECT_FALSE(range.WantsInput(&beside));
    EXPECT_FALSE(range.OnInput(&beside));
    XEvent key = XEvent::Ints(XI_KEYDOWN, nullptr, 0, 0);
    EXPECT_FALSE(range.WantsInput(&key));
    // With a vertical bar the wheel reaches it wherever the pointer is.
    range.EnsureVertical(100);
    range.Layout(content);
    EXPECT_TRUE(range.OnInput(&wheel));
    EXPECT_EQ(range.GetVerticalPosition(), 15);
}
