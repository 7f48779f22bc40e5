// The software mouse cursor: its start, following the mouse, hiding after 3 s, its images
// and their draw orders, the button hints fading and the Shift hint.

#include "platform/engine/vinput.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "platform/os/keys.h"
#include "ui/TimeManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <string>
#include <vector>

namespace {

float g_frame = 0.1f;

const char* const kAll[] = {"cursor_default01", "missing",         "cur_mouse-left",
                            "cur_maus_all",     "cur_mouse-right", "cur_maus_shift"};

class UICursorTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        // Textures of the same names from earlier tests must not stand in for missing files.
        Vision::TextureManager.PurgeUnusedResources(true);
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.frameTime = [] { return g_frame; };
        SetAppClockSources(clocks);
        g_frame = 0.1f;
        VInputDeviceManagerPC::Init();
        InitInput(false);
        input = InputManager::GetInstance();
    }
    void TearDown() override {
        delete cursor;
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        os::ClearKeyStates();
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    void WriteImages(const std::string& except = "") {
        for (const char* name : kAll)
            if (except != name)
                Write(std::string("gui/Icons/cursor/") + name + ".dds", uitest::MakeDds(8, 8));
    }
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

TEST_F(UICursorTest, StartsInTheMiddleFollowsTheMouseAndHidesAfterThreeIdleSeconds) {
    WriteImages();
    cursor = new UISoftwareCursor();
    EXPECT_TRUE(cursor->Initialize());
    int x, y;
    cursor->GetPosition(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_EQ(cursor->GetImage()->GetDrawOrder(), -39998);
    EXPECT_EQ(cursor->GetMarker()->GetDrawOrder(), -39999);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cursor->GetHint(i)->GetDrawOrder(), -39997 + i);
    Write("gui/arrow.dds", uitest::MakeDds(8, 8));
    EXPECT_FALSE(cursor->SetImage(u"base:gui/Icons/cursor/cursor_default01.dds", 3, 4)) << "the same image";
    EXPECT_TRUE(cursor->SetImage(u"base:gui/arrow.dds", 3, 4));
    Move(100, 50);
    float px, py;
    cursor->GetImage()->GetPosition(px, py);
    EXPECT_EQ(px, 97);
    EXPECT_EQ(py, 46);

    cursor->SetAutoHide(true);
    g_frame = 0.125f;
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
    g_frame = 0.1f;
    Move(100, 100);
    EXPECT_NEAR(Alpha(shift), 1.0f - 2 * 0.4f, 1e-5f) << "fading in over 0.5 s";
    EXPECT_TRUE(shift->IsVisible());

    cursor->SetButtonHint(1, 0);
    EXPECT_TRUE(left->IsVisible());
    EXPECT_FALSE(cursor->GetHint(1)->IsVisible());
    Move(100, 100);
    EXPECT_NEAR(Alpha(left), 0.4f, 1e-5f) << "min(0.1 x 4, 1)";
    EXPECT_FALSE(shift->IsVisible()) << "any hint change fades the Shift hint out";
    Move(100, 100);
    Move(100, 100);
    EXPECT_NEAR(Alpha(left), 1.0f, 1e-5f) << "0.25 s";
    float x, y;
    left->GetPosition(x, y);
    EXPECT_EQ(x, 100 + 15);
    cursor->SetButtonHint(0, 0);
    Move(100, 100);
    EXPECT_NEAR(Alpha(left), 0.6f, 1e-5f) << "mode 0 fades out";

    cursor->SetShiftHint(true);
    Move(100, 100);
    EXPECT_TRUE(shift->IsVisible());
    os::SetKeyDown(os::VK_LSHIFT, true);
    Move(100, 100);
    EXPECT_FALSE(shift->IsVisible()) << "Shift held hides it at once";
}

TEST_F(UICursorTest, TheShiftHintSitsByTheHotspot) {
    struct Row {
        int hx, hy, dx, dy;
    };
    const Row rows[] = {{1, 2, 16, 16},     {3, 24, 16, -16}, {2, 12, 28, 0},  {22, 2, -25, 16},
                        {20, 22, -25, -16}, {25, 13, -30, 0}, {13, 2, -2, 27}, {13, 29, -2, -20},
                        {0, 0, 0, 0},       {2, 1, 0, 0}};
    for (const Row& r : rows) {
        int dx = -99, dy = -99;
        UISoftwareCursor::GetShiftHintOffset(r.hx, r.hy, dx, dy);
        EXPECT_EQ(dx, r.dx) << r.hx << "," << r.hy;
        EXPECT_EQ(dy, r.dy) << r.hx << "," << r.hy;
    }
}

} // namespace
