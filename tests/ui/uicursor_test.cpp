// The software mouse cursor: its start, following the mouse, hiding after 3 s, its images
// and their draw orders, the button hints fading and the Shift hint. The hardware cursor:
// its ".cur" files, the display counter, the refresh, the locked position and its hints.

#include "platform/engine/vcursor.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "platform/os/keys.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Exercises two mouse cursors: a software one drawn from bitmaps, and a hardware one that loads
// cursor files and steers the system's cursor through VCursor. A test frame feeds a mouse position
// to the device, updates the input manager and then the cursor, while the frame's length comes
// from a global. Timers and fades therefore advance by exact steps, one per frame, even when the
// mouse stays put. The hardware tests build on the software fixture's clock, input and temporary
// media, and judge most results by VCursor's call log and counter.
float g_uicursorFrame = 0.1f;

// The files the software cursor looks for. When all are gone only five are reported, since there
// is no message for "missing".
const char* const kAll[] = {"cursor_default01", "missing",         "cur_mouse-left",
                            "cur_maus_all",     "cur_mouse-right", "cur_maus_shift"};

// Gives each test fresh input, a clock with a settable frame length and empty media. Tests create
// their cursor themselves, because the images must be written before Initialize looks for them.
class UICursorTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        // Textures of the same names from earlier tests must not stand in for missing files.
        Vision::TextureManager.PurgeUnusedResources(true);
        saved = GetAppClockSources();
        AppClockSources clocks;
        // Reads the global at each call, so a test can change the frame length between two frames.
        clocks.frameTime = [] { return g_uicursorFrame; };
        SetAppClockSources(clocks);
        g_uicursorFrame = 0.1f;
        VInputDeviceManagerPC::Init();
        InitInput(false);
        input = InputManager::GetInstance();
    }
    void TearDown() override {
        // The cursor goes before the input it reads from; deleting null does nothing, which covers
        // the hardware tests.
        delete cursor;
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        // The Shift test leaves the key down, and key states would otherwise carry over into later
        // tests.
        os::ClearKeyStates();
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    // Writes the whole set of images except the one named, which is how a test makes a single file
    // missing.
    void WriteImages(const std::string& except = "") {
        for (const char* name : kAll)
            if (except != name)
                Write(std::string("gui/Icons/cursor/") + name + ".dds", uitest::MakeDds(8, 8));
    }
    // Plays one frame. The input manager has to take in the new position before the cursor reads
    // it.
    void Move(int x, int y) {
        VInputDeviceManagerPC::GetMouse().HandleMotion(x, y);
        input->Update();
        cursor->Update();
    }
    static float Alpha(Bitmap* b) { return b->GetAlpha(); }
    AppClockSources saved;
    InputManager* input = nullptr;
    UISoftwareCursor* cursor = nullptr;
};

// Follows one cursor from its start in the middle of the 1024 x 768 canvas through a change of
// image, idling and locking.
TEST_F(UICursorTest, StartsInTheMiddleFollowsTheMouseAndHidesAfterThreeIdleSeconds) {
    WriteImages();
    cursor = new UISoftwareCursor();
    EXPECT_TRUE(cursor->Initialize());
    int x, y;
    cursor->GetPosition(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    EXPECT_TRUE(cursor->IsVisible());
    // Lower orders lie in front: the marker, then the image, then the four hints at -39997 to
    // -39994.
    EXPECT_EQ(cursor->GetImage()->GetDrawOrder(), -39998);
    EXPECT_EQ(cursor->GetMarker()->GetDrawOrder(), -39999);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cursor->GetHint(i)->GetDrawOrder(), -39997 + i);
    // Scaled onto the window, a repeating picture would bleed its far edges in.
    EXPECT_TRUE(cursor->GetImage()->GetFlag80());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(cursor->GetHint(i)->GetFlag80()) << i;
    Write("gui/arrow.dds", uitest::MakeDds(8, 8));
    // A repeated name is refused even with another hotspot, while a new image takes its hotspot
    // along.
    EXPECT_FALSE(cursor->SetImage(u"base:gui/Icons/cursor/cursor_default01.dds", 3, 4)) << "the same image";
    EXPECT_TRUE(cursor->SetImage(u"base:gui/arrow.dds", 3, 4));
    Move(100, 50);
    float px, py;
    cursor->GetImage()->GetPosition(px, py);
    // The image is placed so that its hotspot lies on the pointer: 100 - 3 and 50 - 4.
    EXPECT_EQ(px, 97);
    EXPECT_EQ(py, 46);

    cursor->SetAutoHide(true);
    // An eighth of a second is exact in binary, so 24 frames add up to precisely 3 s; steps of 0.1
    // would leave the limit to rounding.
    g_uicursorFrame = 0.125f;
    // The mouse already stands at this point, so none of these frames counts as movement.
    for (int i = 0; i < 23; ++i) Move(100, 50);
    EXPECT_TRUE(cursor->IsVisible()) << "2.875 s";
    Move(100, 50);
    EXPECT_FALSE(cursor->IsVisible()) << "3 s without movement";
    EXPECT_FALSE(cursor->GetImage()->IsVisible());
    Move(101, 50);
    EXPECT_TRUE(cursor->IsVisible()) << "back on movement";
    cursor->LockPosition();
    Move(300, 300);
    cursor->GetPosition(x, y);
    EXPECT_EQ(x, 101) << "locked";
}

// Checks a single missing hint first and then an empty media folder. The start fails in both
// cases, but the cursor goes on through the list and names each file.
TEST_F(UICursorTest, MissingImagesAreReportedOneByOne) {
    WriteImages("cur_maus_all");
    cursor = new UISoftwareCursor();
    EXPECT_FALSE(cursor->Initialize()) << "a hint image is missing";
    EXPECT_EQ(ConsoleLines().back(),
              "?Could not find software mouse cursor image 'base:gui/Icons/cursor/cur_maus_all.dds'");
    delete cursor;
    cursor = nullptr;
    GetConsole()->Clear();
    std::filesystem::remove_all(root / "gui");
    // The deleted files could still be found through the path cache or as loaded textures, so both
    // are emptied before the second start.
    os::InvalidatePathCache();
    Vision::TextureManager.PurgeUnusedResources(true);
    cursor = new UISoftwareCursor();
    EXPECT_FALSE(cursor->Initialize());
    int messages = 0;
    for (const std::string& line : ConsoleLines())
        if (line.rfind("?Could not find software mouse cursor image", 0) == 0) ++messages;
    EXPECT_EQ(messages, 5) << "the main image and the four hints";
    cursor->Show();
    EXPECT_FALSE(cursor->IsVisible()) << "no main image: never shown";
}

// Walks the hints through their fades at 0.1 s a frame. Button hints change by 4 a second and the
// Shift hint by 2, so one frame is worth 0.4 and 0.2.
TEST_F(UICursorTest, ButtonHintsFadeInAndOutAndTakeTheShiftHintAway) {
    WriteImages();
    cursor = new UISoftwareCursor();
    ASSERT_TRUE(cursor->Initialize());
    Bitmap* left = cursor->GetHint(0);
    Bitmap* shift = cursor->GetHint(3);
    cursor->SetButtonHint(1, 0);
    EXPECT_EQ(cursor->GetButtonHintMode(), 0) << "ignored while hints are disabled";
    cursor->SetHintsEnabled(true);
    cursor->SetShiftHint(true);
    g_uicursorFrame = 0.1f;
    Move(100, 100);
    // The same as 0.2, one frame of the fade from nothing.
    EXPECT_NEAR(Alpha(shift), 1.0f - 2 * 0.4f, 1e-5f) << "fading in over 0.5 s";
    EXPECT_TRUE(shift->IsVisible());

    cursor->SetButtonHint(1, 0);
    EXPECT_TRUE(left->IsVisible());
    EXPECT_FALSE(cursor->GetHint(1)->IsVisible());
    Move(100, 100);
    EXPECT_NEAR(Alpha(left), 0.4f, 1e-5f) << "min(0.1 x 4, 1)";
    // The Shift hint had only reached 0.2, which one frame of fading takes away completely.
    EXPECT_FALSE(shift->IsVisible()) << "any hint change fades the Shift hint out";
    Move(100, 100);
    Move(100, 100);
    // Three frames would give 1.2, so the alpha is capped at 1.
    EXPECT_NEAR(Alpha(left), 1.0f, 1e-5f) << "0.25 s";
    float x, y;
    left->GetPosition(x, y);
    // The hint stands 15 to the right of the pointer.
    EXPECT_EQ(x, 100 + 15);
    cursor->SetButtonHint(0, 0);
    Move(100, 100);
    EXPECT_NEAR(Alpha(left), 0.6f, 1e-5f) << "mode 0 fades out";

    cursor->SetShiftHint(true);
    Move(100, 100);
    EXPECT_TRUE(shift->IsVisible());
    // No fade here, unlike after a hint change. The key stays down until TearDown clears it.
    os::SetKeyDown(os::VK_LSHIFT, true);
    Move(100, 100);
    EXPECT_FALSE(shift->IsVisible()) << "Shift held hides it at once";
}

// The offset of the Shift hint depends on where the hotspot lies in the cursor image: one near the
// top left puts the hint at lower right, one at the right edge puts it to the left. Hotspots
// outside the known places, such as (2, 1) beside the known (1, 2), give no offset.
TEST_F(UICursorTest, TheShiftHintSitsByTheHotspot) {
    struct Row {
        int hx, hy, dx, dy;
    };
    const Row rows[] = {{1, 2, 16, 16},     {3, 24, 16, -16}, {2, 12, 28, 0},  {22, 2, -25, 16},
                        {20, 22, -25, -16}, {25, 13, -30, 0}, {13, 2, -2, 27}, {13, 29, -2, -20},
                        {0, 0, 0, 0},       {2, 1, 0, 0}};
    for (const Row& r : rows) {
        // A value that no row expects, so a function that left the outputs untouched would not
        // pass for the rows of zeros.
        int dx = -99, dy = -99;
        UISoftwareCursor::GetShiftHintOffset(r.hx, r.hy, dx, dy);
        EXPECT_EQ(dx, r.dx) << r.hx << "," << r.hy;
        EXPECT_EQ(dy, r.dy) << r.hx << "," << r.hy;
    }
}

// A 2 x 2 cursor file of one colour (32 bits, its mask empty) with the hotspot at (1, 1).
std::vector<uint8_t> CurFile(uint32_t bgra) {
    // Assembles the file in the order of the cursor format: a 6-byte header, a 16-byte directory
    // entry, a 40-byte bitmap header, 16 bytes of pixels and 8 bytes of mask, 86 bytes in all.
    std::vector<uint8_t> d;
    // The format stores the low byte first; the 32-bit writer below uses this one for its two
    // halves.
    auto u16 = [&](uint32_t v) { d.push_back(uint8_t(v)), d.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
    // Reserved 0, type 2 for a cursor, and one image.
    u16(0), u16(2), u16(1);
    d.push_back(2), d.push_back(2), d.push_back(0), d.push_back(0);
    // For cursors these two fields hold the hotspot. Then come the size of the image data, 64, and
    // its offset, 22, right behind header and entry.
    u16(1), u16(1), u32(40 + 16 + 8), u32(22);
    // The bitmap height is 4 for a 2 x 2 picture, because the format counts the colour rows and
    // the mask rows together; 24 is the size of both.
    u32(40), u32(2), u32(4), u16(1), u16(32), u32(0), u32(24);
    for (int i = 0; i < 4; ++i) u32(0);
    for (int i = 0; i < 4; ++i) u32(bgra);
    // Two mask rows, each padded to four bytes.
    u32(0), u32(0);
    return d;
}

// Adds cursor files and a matching working folder to the software fixture. The inherited cursor
// stays null here; these tests use the hardware one.
class UIHardwareCursorTest : public UICursorTest {
protected:
    void SetUp() override {
        // Reset comes before the base SetUp, because starting the mouse device already lowers the
        // display counter and the tests count from there.
        VCursor::Reset();
        UICursorTest::SetUp();
        // The cursor files lie at "../media/" from the working folder, beside "base:".
        std::filesystem::create_directories(root / "bin");
        oldDir = std::filesystem::current_path();
        // Cursor files are opened relative to the working folder, so from "bin" the path
        // "../media/" leads into this test's temporary files.
        std::filesystem::current_path(root / "bin");
        Write("media/gui/icons/cursor/default.cur", CurFile(0xff0000ff));
        Write("media/gui/Icons/cursor/x.cur", CurFile(0xff00ff00));
        // This file exists but cannot be read as a cursor, a different failure from a missing
        // file.
        Write("media/gui/Icons/cursor/text.cur", std::string("not a cursor"));
        for (const char* name : {"cur_mouse01", "cur_mouse02", "cur_mouse03", "cur_maus_shift"})
            Write(std::string("gui/Icons/cursor/") + name + ".dds", uitest::MakeDds(8, 8));
    }
    void TearDown() override {
        delete hardware;
        hardware = nullptr;
        // The working folder is put back before the base fixture cleans up, so the process does
        // not stand in a folder about to be removed.
        std::filesystem::current_path(oldDir);
        UICursorTest::TearDown();
        VCursor::Reset();
    }
    // Counts whole log lines equal to the text, so "load x" does not match "load x failed".
    static int Count(const std::string& line) {
        const auto& log = VCursor::GetCallLog();
        return int(std::count(log.begin(), log.end(), line));
    }
    void Frame(int x, int y) {
        VInputDeviceManagerPC::GetMouse().HandleMotion(x, y);
        input->Update();
        hardware->Update();
    }
    std::filesystem::path oldDir;
    UIHardwareCursor* hardware = nullptr;
};

// An image name ending in ".dds" leads to a ".cur" file of the same name. The test follows
// loading, reuse, the fallback and the release through the call log.
TEST_F(UIHardwareCursorTest, ImagesLoadTheirCursorTwinOnceAndFallBackToTheDefault) {
    hardware = new UIHardwareCursor();
    ASSERT_TRUE(hardware->Initialize());
    const std::string x = "../media/gui/Icons/cursor/x.cur", def = UIHardwareCursor::kDefaultCursorFile;
    EXPECT_TRUE(hardware->SetImage(u"base:gui/Icons/cursor/x.dds", 3, 4));
    VisCursor_t* green = hardware->GetCursorHandle();
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(VCursor::GetCursor(), green);
    // The file's pixels are opaque green, so the second of red, green, blue and alpha is full.
    EXPECT_EQ(VCursor::GetImage(green)->rgba[1], 0xff) << "the file's own pixels";
    EXPECT_EQ(hardware->GetHotspotX(), 3);
    // The same image in other letter case gives neither a load nor a set, but the new hotspot is
    // still taken over.
    EXPECT_TRUE(hardware->SetImage(u"BASE:gui/icons/cursor/X.DDS", 5, 6));
    EXPECT_EQ(Count("load " + x), 1) << "loaded once, names compared without case";
    EXPECT_EQ(Count("set " + x), 1) << "the same cursor is not set again";
    EXPECT_EQ(hardware->GetHotspotY(), 6);

    // Before the first frame there is no default cursor: a missing file changes nothing.
    EXPECT_TRUE(hardware->SetImage(u"base:gui/Icons/cursor/missing.dds", 0, 0));
    EXPECT_EQ(hardware->GetCursorHandle(), green);
    hardware->Update();
    VisCursor_t* standard = hardware->GetDefaultCursor();
    ASSERT_NE(standard, nullptr) << "loaded by the first refresh";
    EXPECT_EQ(VCursor::GetFile(standard), def);
    EXPECT_EQ(hardware->GetCursorHandle(), standard) << "and set";
    for (const char16_t* name : {u"base:gui/Icons/cursor/missing.dds", u"base:gui/Icons/cursor/text.dds"}) {
        // Going back to the good cursor first makes the fallback a real change in each round.
        hardware->SetImage(u"base:gui/Icons/cursor/x.dds", 0, 0);
        hardware->SetImage(name, 0, 0);
        EXPECT_EQ(hardware->GetCursorHandle(), standard) << "a file that is not a cursor gives the default";
    }
    hardware->SetImage(u"base:gui/Icons/cursor/missing.dds", 0, 0);
    EXPECT_EQ(Count("load ../media/gui/Icons/cursor/missing.cur failed"), 1)
        << "a failed file is not read again";
    // The good cursor, the default, and the missing and the unreadable file: failures keep an
    // entry too, which is why they are not read again.
    EXPECT_EQ(hardware->GetLoadedCount(), 4);
    hardware->Shutdown();
    EXPECT_EQ(Count("destroy " + x) + Count("destroy " + def), 2);
    EXPECT_EQ(hardware->GetCursorHandle(), nullptr);
    EXPECT_EQ(VCursor::GetCursor(), nullptr);
}

// The system's cursor shows while the display counter is 0 or more. The test moves the counter
// from outside as well, to see how far showing and the regular refresh bring it back.
TEST_F(UIHardwareCursorTest, TheDisplayCounterFollowsShowingHidingAndTheRefresh) {
    EXPECT_EQ(VCursor::GetDisplayCount(), -1) << "the mouse device hid the system's cursor";
    hardware = new UIHardwareCursor();
    ASSERT_TRUE(hardware->Initialize());
    EXPECT_TRUE(hardware->IsVisible());
    EXPECT_EQ(VCursor::GetDisplayCount(), 0);
    hardware->Hide();
    EXPECT_EQ(VCursor::GetDisplayCount(), -1);
    for (int i = 0; i < 14; ++i) VCursor::ShowCursor(false);
    hardware->Show();
    // Fourteen extra hides take the counter from -1 to -15, and ten raises end at -5.
    EXPECT_EQ(VCursor::GetDisplayCount(), -5) << "raised at most 10 times";
    hardware->Hide();
    hardware->Show();
    // The second Show starts closer to zero and stops there instead of using all its raises.
    EXPECT_EQ(VCursor::GetDisplayCount(), 0);

    Frame(10, 10);
    // The first frame has already set the default cursor. With the log cleared after it, only the
    // sets of frames 51 and 101 are counted below.
    VCursor::ClearCallLog();
    VCursor::ShowCursor(false);
    VCursor::ShowCursor(false);
    for (int frame = 2; frame <= 50; ++frame) Frame(10, 10);
    EXPECT_EQ(VCursor::GetDisplayCount(), -2) << "nothing until the 51st frame";
    Frame(10, 10);
    EXPECT_EQ(VCursor::GetDisplayCount(), 0) << "raised again while visible";
    for (int frame = 52; frame <= 101; ++frame) Frame(10, 10);
    EXPECT_EQ(Count("set " + std::string(UIHardwareCursor::kDefaultCursorFile)), 2)
        << "set again every 50 frames";

    Frame(100, 50);
    hardware->LockPosition();
    Frame(300, 300);
    int x, y;
    hardware->GetPosition(x, y);
    EXPECT_EQ(x, 100) << "locked";
    EXPECT_EQ(y, 50);
    hardware->UnlockPosition();
    // Unlocking shows the mouse's present place at once, without another frame.
    hardware->GetPosition(x, y);
    EXPECT_EQ(x, 300);
    hardware->SetPosition(7, 9);
    EXPECT_EQ(VCursor::GetCallLog().back(), "warp 7 9");
    hardware->GetPosition(x, y);
    EXPECT_EQ(y, 9);
}

// At a scale of 0.5 a window position is doubled on reading, 300 to 600, and a position to set is
// halved, 100 to 50.
TEST_F(UIHardwareCursorTest, ThePointerIsReadAndWarpedThroughTheWindowScale) {
    hardware = new UIHardwareCursor();
    ASSERT_TRUE(hardware->Initialize());
    // The window is half the interface's canvas.
    ui::SetWindowScale(0.5f);
    Frame(300, 200);
    int x, y;
    hardware->GetPosition(x, y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 400);
    hardware->SetPosition(100, 50);
    EXPECT_EQ(VCursor::GetCallLog().back(), "warp 50 25");
    // The scale is global, so it is put back for the tests that follow.
    ui::SetWindowScale(1.0f);
}

// The interface position is rounded and cannot give back every window pixel: 414 / 2.5 is 165.6,
// so 166, and 166 x 2.5 is 415. GetWindowPosition has to return the unrounded source instead.
TEST_F(UIHardwareCursorTest, TheWindowPositionKeepsTheWindowsPixelsOnAScaledWindow) {
    hardware = new UIHardwareCursor();
    ASSERT_TRUE(hardware->Initialize());
    // Two and a half window pixels to an interface pixel: the window's pixel 414 falls in
    // the interface's 166, which is the window's 415 again.
    ui::SetWindowScale(2.5f);
    Frame(414, 201);
    int x, y;
    hardware->GetPosition(x, y);
    EXPECT_EQ(x, 166);
    EXPECT_EQ(y, 80);
    hardware->GetWindowPosition(x, y);
    EXPECT_EQ(x, 414) << "the window's own pixel, not the interface's";
    EXPECT_EQ(y, 201);
    // Locked, the pointer stays where the interface holds it.
    hardware->LockPosition();
    Frame(10, 10);
    hardware->GetWindowPosition(x, y);
    // While locked the window position is computed from the held interface position: 166 x 2.5 and
    // 80 x 2.5.
    EXPECT_EQ(x, 415);
    EXPECT_EQ(y, 200);
    hardware->UnlockPosition();
    hardware->GetWindowPosition(x, y);
    EXPECT_EQ(x, 10);
    ui::SetWindowScale(1.0f);
}

// The button hints share one fade value that starts at -8 and rises by 4 a second, so the time
// below zero is the delay before a hint is seen. At 0.125 s a frame each step is 0.5.
TEST_F(UIHardwareCursorTest, HintsWaitFadeBesideThePointerAndTheShiftHintKeepsOffTheEdges) {
    hardware = new UIHardwareCursor();
    ASSERT_TRUE(hardware->Initialize());
    // The three button hints share one order, as one shows at a time; the Shift hint lies in front
    // of them.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hardware->GetHint(i)->GetDrawOrder(), i < 3 ? -30990 : -39994);
    hardware->SetHintsEnabled(true);
    g_uicursorFrame = 0.125f;
    Frame(200, 100);
    hardware->SetButtonHint(1, 5);
    Bitmap* first = hardware->GetHint(0);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(hardware->GetHint(1)->IsVisible());
    // From -8 at 4 per second: two seconds unseen, then a quarter second to full.
    for (int i = 0; i < 16; ++i) Frame(210, 100);
    // Sixteen steps of 0.5 bring the value exactly to 0, the last frame without anything to see.
    EXPECT_EQ(Alpha(first), 0.0f);
    Frame(230, 100);
    // The next step gives 0.5, and the first hint's full strength is 0.8.
    EXPECT_NEAR(Alpha(first), 0.8f * 0.5f, 1e-5f);
    float px, py;
    first->GetPosition(px, py);
    // Twenty right of and below the pointer's present place (230, 100), not where it stood when
    // the hint was asked for.
    EXPECT_EQ(px, 250) << "placed beside the pointer as it appears";
    EXPECT_EQ(py, 120);
    Frame(230, 100);
    EXPECT_NEAR(Alpha(first), 0.8f, 1e-5f);
    hardware->SetButtonHint(1, 5);
    hardware->SetButtonHint(3, 5);
    EXPECT_TRUE(hardware->GetHint(2)->IsVisible()) << "the third hint is the right button's";
    Frame(230, 100);
    // Changing from one hint to another keeps the fade value, so the new hint is full without a
    // second wait.
    EXPECT_NEAR(Alpha(hardware->GetHint(2)), 1.0f, 1e-5f);
    hardware->SetButtonHint(0, 0);
    Frame(230, 100);
    EXPECT_NEAR(Alpha(hardware->GetHint(2)), 0.5f, 1e-5f) << "fading out";
    Frame(230, 100);
    // The frame before left 0.5; this one reaches 0, and the value drops back to -8 so that the
    // next hint waits again.
    EXPECT_EQ(hardware->GetHintAlpha(), -8.0f) << "back to waiting";

    const struct {
        // Normally the hint lies 28 left of and 18 above the pointer: (500, 300) gives (472, 282).
        // Near the left or top edge it goes to 24 instead, and (53, 43) is just far enough in to
        // get 25. At the far corner 992 and 742 are held to 944 and 708.
        int x, y, left, top;
    } places[] = {{10, 10, 24, 24}, {500, 300, 472, 282}, {1020, 760, 944, 708}, {53, 43, 25, 25}};
    for (const auto& p : places) {
        int left, top;
        UIHardwareCursor::GetShiftHintPosition(p.x, p.y, left, top);
        EXPECT_EQ(left, p.left) << p.x;
        EXPECT_EQ(top, p.top) << p.y;
    }
    hardware->SetShiftHint(true);
    Frame(10, 10);
    Bitmap* shift = hardware->GetHint(3);
    EXPECT_TRUE(shift->IsVisible());
    shift->GetPosition(px, py);
    EXPECT_EQ(px, 24);
    hardware->Hide();
    EXPECT_EQ(hardware->GetButtonHintMode(), 0);
    // Hiding sets the value to 0, not to the -8 of a finished fade.
    EXPECT_EQ(hardware->GetHintAlpha(), 0.0f);
    EXPECT_FALSE(shift->IsVisible());
}

// Removes one hint image after SetUp wrote it. The start reports failure and names the file, but
// the cursor itself stays usable.
TEST_F(UIHardwareCursorTest, AMissingHintImageIsNamedAndFailsTheStart) {
    std::filesystem::remove(root / "gui/Icons/cursor/cur_mouse03.dds");
    // Without this the path cache could still report the removed file as present.
    os::InvalidatePathCache();
    hardware = new UIHardwareCursor();
    EXPECT_FALSE(hardware->Initialize());
    EXPECT_EQ(ConsoleLines().back(),
              "?Could not find software mouse cursor image 'base:gui/Icons/cursor/cur_mouse03.dds'");
    EXPECT_TRUE(hardware->IsVisible()) << "the system's cursor shows all the same";
}

} // namespace
