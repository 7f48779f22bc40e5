// The UI's start-up and shut-down, the manager's initialisation, frame update, cursor
// visibility and its conversions between pixels and virtual units.

#include "platform/engine/vcursor.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/UIAlloc.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIOverlayList.h"
#include "ui/core/UIStartup.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputDevices.h"
#include "uitestutil.h"

#include <cmath>

namespace {

// Starts and stops the whole UI around each manager test, and lets pages write their calls into
// this shared log so that a test can compare the exact order in which the manager walked them. The
// input devices and the input layer come up before the UI and go down after it. Tests that need a
// cursor or running updates call Initialize and Shutdown themselves, while the conversion tests
// only set resolution variables and call static functions. The projection test uses no fixture at
// all.
std::vector<std::string> g_uimanagerLog;

class Page : public UIContainer {
public:
    // The id is taken from the member, not from the parameter, because n has already been moved
    // from when the body runs.
    explicit Page(std::string n) : name(std::move(n)) { SetId(name.c_str()); }
    void Detach() override {
        g_uimanagerLog.push_back("detach " + name);
        UIContainer::Detach();
    }
    void Update() override {
        g_uimanagerLog.push_back("update " + name);
        UIContainer::Update();
    }
    // Logs the order handed in, before the base class goes on to the children, so the entry shows
    // what the manager passed to the page itself.
    int Render(const UITransform& parent, int order) override {
        g_uimanagerLog.push_back("render " + name + " " + std::to_string(order));
        return UIContainer::Render(parent, order);
    }
    std::string name;
};

// Stands for whatever context was active before the UI took over. Its input context is the string
// "game", which has to come back after Shutdown.
class GameContext : public ActionContext {
public:
    GameContext() : ActionContext("GameContext", "game") {}
    void Execute(int, float) override {}
};

class UIManagerTest : public uitest::UITempMedia {
protected:
    // The cursor picture is written before the UI starts, so any test may initialise with a drawn
    // cursor. A failed StartUI leaves manager null; the test body is then skipped, but TearDown
    // still runs.
    void SetUp() override {
        UITempMedia::SetUp();
        Write("gui/Icons/cursor/cursor_default01.dds", uitest::MakeDds(32, 32));
        g_uimanagerLog.clear();
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
    }
    // Takes things down in the reverse order of SetUp. The cursor variable and the VCursor state
    // outlast the UI, so both are put back here; otherwise a test that chose the drawn cursor
    // would change the next one.
    void TearDown() override {
        StopUI();
        DestroyInput();
        HardwareCursorVariable()->ResetToDefault();
        VCursor::Reset();
        UITempMedia::TearDown();
    }
    static BLVariable* HardwareCursorVariable() { return GetVariableManager()->Find("ui_hardwarecursor"); }
    // Call this before Initialize, which is where the kind of cursor is chosen.
    static void UseSoftwareCursor() { HardwareCursorVariable()->SetBool(false); }
    UIManager* manager = nullptr;
};

TEST_F(UIManagerTest, StartAndStopMakeAndDeleteTheSingletonsInOrder) {
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(ActionDispatcher::GetInstance(), nullptr);
    ASSERT_NE(GetUIContext(), nullptr);
    EXPECT_STREQ(GetUIContext()->GetName().GetText(), "UIContext");
    EXPECT_STREQ(GetUIContext()->GetInputContext().GetText(), "ui");
    ASSERT_NE(UIOverlayList::GetInstance(), nullptr);
    EXPECT_FALSE(UIOverlayList::GetInstance()->IsVisible());
    UIBase* define = manager->CreateElement("UIDefine");
    EXPECT_NE(define, nullptr) << "the define's factory is registered";
    // What the manager created goes back through the manager and is not deleted directly.
    manager->DestroyElement(define);
    EXPECT_TRUE(StartUI()) << "a second start keeps what exists";
    EXPECT_EQ(UIManager::GetInstance(), manager);
    StopUI();
    EXPECT_EQ(UIManager::GetInstance(), nullptr);
    EXPECT_EQ(UIOverlayList::GetInstance(), nullptr);
    EXPECT_EQ(GetUIContext(), nullptr);
    EXPECT_EQ(ActionDispatcher::GetInstance(), nullptr);
    // Stopping with nothing running has to be harmless, and TearDown relies on that too when a
    // test has already stopped the UI.
    StopUI();
    // Starting again shows that the stop left nothing behind that blocks a new start. The old
    // manager pointer died with StopUI, so the fixture's copy is fetched anew.
    ASSERT_TRUE(StartUI());
    manager = UIManager::GetInstance();
}

TEST_F(UIManagerTest, InitialiseShowsTheCursorOnlyWithSomethingAttachedAndSwitchesContexts) {
    GameContext game;
    // The context must be active before Initialize, since that call saves the active one and
    // Shutdown restores it.
    ActionDispatcher::GetInstance()->ActivateContext(&game);
    UseSoftwareCursor();
    manager->Initialize();
    EXPECT_STREQ(InputManager::GetInstance()->GetCurrentContext().GetText(), "ui");
    EXPECT_EQ(manager->GetSavedContext(), &game);
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->IsSoftware());
    EXPECT_FALSE(cursor->IsVisible()) << "nothing attached";
    int x = 0, y = 0;
    cursor->GetPosition(x, y);
    // 512, 384 is the middle of the 1024 x 768 virtual screen.
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    auto* a = new Page("a");
    auto* b = new Page("b");
    auto* c = new Page("c");
    manager->AddRootElement(a);
    EXPECT_TRUE(cursor->IsVisible()) << "shown on the first attach";
    manager->AddRootElement(b);
    // AddRootElement puts a page in front of the others and AppendRootElement puts it behind them.
    // After a, then b, the list is b, a; appending c gives b, a, c, which is the order of the
    // detach entries below.
    manager->AppendRootElement(c);
    manager->Shutdown();
    EXPECT_EQ(g_uimanagerLog, (std::vector<std::string>{"detach b", "detach a", "detach c"}))
        << "front-most first";
    EXPECT_EQ(manager->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(manager->GetCursor(), nullptr);
    EXPECT_EQ(ActionDispatcher::GetInstance()->GetActiveContext(), &game) << "the kept context is back";
    EXPECT_STREQ(InputManager::GetInstance()->GetCurrentContext().GetText(), "game");
    EXPECT_EQ(InputManager::GetInstance()->GetInputMode(), 0);
    // Shutdown detaches the pages without deleting them, so they still belong to the test.
    delete a;
    delete b;
    delete c;
}

TEST_F(UIManagerTest, UpdateWalksAndRendersOnlyWhileInitialised) {
    auto* page = new Page("p");
    manager->AddRootElement(page);
    // UpdateUI succeeds even before Initialize; it just leaves the attached page alone. The same
    // page is walked after Initialize without being added again.
    EXPECT_TRUE(UpdateUI());
    EXPECT_TRUE(g_uimanagerLog.empty()) << "not initialised";
    manager->Initialize();
    EXPECT_TRUE(UpdateUI());
    // One frame updates the page before rendering it, and the first root page is rendered at order
    // -30000.
    EXPECT_EQ(g_uimanagerLog, (std::vector<std::string>{"update p", "render p -30000"}));
    manager->Shutdown();
    delete page;
}

TEST_F(UIManagerTest, TheSoftwareCursorFollowsTheMouseUnlessLocked) {
    UseSoftwareCursor();
    manager->Initialize();
    auto* page = new Page("p");
    manager->AddRootElement(page);
    VInputDeviceManagerPC::GetMouse().HandleMotion(300, 200);
    // The motion reaches the cursor in two steps: the input manager's update first, then UpdateUI.
    // Without the second, the pointer position would not be refreshed.
    InputManager::GetInstance()->Update();
    UpdateUI();
    float x, y;
    manager->GetPointerPosition(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    // The cast holds only because the software cursor was selected before Initialize.
    auto* cursor = static_cast<UISoftwareCursor*>(manager->GetCursor());
    cursor->LockPosition();
    VInputDeviceManagerPC::GetMouse().HandleMotion(10, 20);
    InputManager::GetInstance()->Update();
    UpdateUI();
    manager->GetPointerPosition(x, y);
    EXPECT_EQ(x, 300) << "locked";
    cursor->UnlockPosition();
    // No new motion is sent here. The position 10, 20 that arrived during the lock is picked up by
    // the first update after it, so a lock delays the move and does not discard it.
    UpdateUI();
    manager->GetPointerPosition(x, y);
    EXPECT_EQ(x, 10);
    ASSERT_NE(cursor->GetImage(), nullptr);
    EXPECT_TRUE(cursor->GetImage()->IsVisible());
    // The cursor's order is lower than the -30000 at which a root page is rendered.
    EXPECT_EQ(cursor->GetImage()->GetDrawOrder(), -39998);
    manager->RemoveElement(page);
    EXPECT_FALSE(cursor->IsVisible()) << "hidden with an empty root";
    EXPECT_FALSE(cursor->GetImage()->IsVisible());
    manager->Shutdown();
    delete page;
}

TEST_F(UIManagerTest, TheSystemsCursorIsTakenWhereItCanBeShownElseTheCursorIsDrawn) {
    // The cursor is drawn unless the variable asks for the system's cursor and the system supports
    // it: true with true gives software false, and one false among the two gives software true.
    struct Case {
        bool variable, supported, software;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        HardwareCursorVariable()->SetBool(c.variable);
        VCursor::SetSupportedWhenHeadless(c.supported);
        manager->Initialize();
        ASSERT_NE(manager->GetCursor(), nullptr);
        EXPECT_EQ(manager->GetCursor()->IsSoftware(), c.software) << c.variable << c.supported;
        // The cursor is chosen during Initialize, so each row needs a full round of its own.
        manager->Shutdown();
    }
}

TEST_F(UIManagerTest, ACursorThatCannotBeMadeRaisesOutOfMemory) {
    // A countdown of 0 lets the next counted allocation fail, so it is set directly before the
    // call under test.
    ui::SetAllocationFailureCountdown(0);
    bool raised = false;
    try {
        manager->Initialize();
    } catch (const BLError& e) {
        raised = true;
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "manager");
        EXPECT_EQ(e.GetLine(), 228);
    }
    // Placed after the handler so that it runs whether or not Initialize threw; with the countdown
    // left on, later allocations could fail as well.
    ui::SetAllocationFailureCountdown(-1);
    EXPECT_TRUE(raised);
}

TEST_F(UIManagerTest, PixelsAndVirtualUnitsConvertThroughTheViewResolution) {
    // Twice the virtual size in both directions: 2048 / 1024 = 2 and 1536 / 768 = 2, so pixel 1024
    // becomes unit 512 and unit 1 becomes pixel 2.
    BLVariable w("r_xres_view", 2048);
    BLVariable h("r_yres_view", 1536);
    EXPECT_EQ(UIManager::ScreenToUIX(1024), 512);
    EXPECT_EQ(UIManager::ScreenToUIY(768), 384);
    EXPECT_EQ(UIManager::UIToScreenX(512), 1024);
    EXPECT_EQ(UIManager::UIToScreenY(1), 2);
}

TEST_F(UIManagerTest, TheScreenValuesFollowTheResolutionAndScaleNormalisedCoordinatesToUIUnits) {
    struct Case {
        int w, h, viewW, viewH;
    };
    for (const Case c :
         {Case{1024, 768, 1024, 768}, Case{1920, 1080, 2048, 1536}, Case{800, 600, 640, 480}}) {
        SCOPED_TRACE(std::to_string(c.viewW) + "x" + std::to_string(c.viewH));
        // The four variables live for one round of the loop, so every row starts with its own
        // values. In the last two rows the screen and view sizes differ, which shows up a function
        // that reads the wrong pair.
        BLVariable w("r_xres", c.w), h("r_yres", c.h), vw("r_xres_view", c.viewW), vh("r_yres_view", c.viewH);
        EXPECT_EQ(UIManager::GetScreenWidth(), float(c.w));
        EXPECT_EQ(UIManager::GetScreenHeight(), float(c.h));
        // The view's far corner, normalised (1, 1), is the view's far corner in UI units;
        // its middle is the middle.
        EXPECT_FLOAT_EQ(UIManager::GetScreenScaleX(), UIManager::ScreenToUIX(float(c.viewW)));
        EXPECT_FLOAT_EQ(UIManager::GetScreenScaleY(), UIManager::ScreenToUIY(float(c.viewH)));
        EXPECT_FLOAT_EQ(0.5f * UIManager::GetScreenScaleX(), UIManager::ScreenToUIX(c.viewW / 2.0f));
        // The height in UI units does not depend on the view: 480 pixels at 480 / 768 pixels per
        // unit are 768 units again.
        EXPECT_FLOAT_EQ(UIManager::GetScreenScaleY(), 768.0f);
    }
}

TEST(UIScreenProjection, PointsInFrontLandOnTheNormalisedPictureAndTheRestIsRefused) {
    // Rows in the camera's own terms (ahead, left, up), fields of view 90 x 60 unless given;
    // tan(30 degrees) * 500 = 288.675 puts a point on the top edge.
    struct Case {
        const char* what;
        float ahead, left, up;
        bool seen;
        // The expected picture position; rows that are refused leave it at 0 and it is not
        // compared.
        float x, y;
        float fovX = 90.0f, fovY = 60.0f;
    };
    // x is 0.5 - 0.5 * (left / ahead) / tan(fovX / 2). With 250 / 500 and tan(45 degrees) = 1 that
    // is 0.25. Up works the same way with fovY, and y grows downwards. At -502 to the left, x
    // would be 1.002, just outside the picture.
    const Case cases[] = {
        {"straight ahead", 500, 0, 0, true, 0.5f, 0.5f},
        {"half-way to the left edge", 500, 250, 0, true, 0.25f, 0.5f},
        {"half-way to the bottom edge", 500, 0, -144.3376f, true, 0.5f, 0.75f},
        {"on the right edge", 500, -500, 0, true, 1.0f, 0.5f},
        {"on the top edge", 500, 0, 288.6751f, true, 0.5f, 0.0f},
        {"on the top-left corner", 1000, 1000, 577.3503f, true, 0.0f, 0.0f},
        {"just past the right edge", 500, -502, 0, false, 0, 0},
        {"just past the bottom edge", 500, 0, -290.0f, false, 0, 0},
        {"behind", -500, 0, 0, false, 0, 0},
        {"level with the camera", 0, 100, 0, false, 0, 0},
        {"closer than 0.001", 0.0005f, 0, 0, false, 0, 0},
        {"just beyond 0.001", 0.002f, 0, 0, true, 0.5f, 0.5f},
        {"wider view", 500, 250, 0, true, 0.5f - 0.25f / std::tan(60.0f * 3.14159265f / 180.0f), 0.5f,
         120.0f},
        {"no field of view", 500, 0, 0, false, 0, 0, 0.0f, 60.0f},
        {"field of view 180", 500, 0, 0, false, 0, 0, 90.0f, 180.0f},
    };
    struct Camera {
        const char* what;
        VisVector_cl position;
        VisMatrix3x3_cl rotation;
    };
    // The second camera shows that position and rotation are both taken out again. Its offsets are
    // small on purpose of precision: near 1000 a float moves in steps of about 0.00006, which is
    // coarse beside distances such as 0.0005.
    const Camera cameras[] = {
        {"at the origin facing +x", VisVector_cl(0, 0, 0), VisMatrix3x3_cl::Identity()},
        {"moved, turned and tilted", VisVector_cl(0.5f, -0.25f, 0.125f),
         VisMath_cl::EulerToMatrix(120, -25, 10)},
    };
    for (const Camera& camera : cameras) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(camera.what) + ": " + c.what);
            const VisVector_cl point = camera.position + camera.rotation.GetColumn(0) * c.ahead +
                                       camera.rotation.GetColumn(1) * c.left +
                                       camera.rotation.GetColumn(2) * c.up;
            // -7 can't be a valid result, so finding it afterwards proves that a refused point
            // leaves the outputs untouched.
            float x = -7.0f, y = -7.0f;
            ASSERT_EQ(
                UIManager::ProjectToScreen(point, camera.position, camera.rotation, c.fovX, c.fovY, x, y),
                c.seen);
            if (c.seen) {
                EXPECT_NEAR(x, c.x, 2e-4f);
                EXPECT_NEAR(y, c.y, 2e-4f);
                // Stricter than the tolerance above: a point on the edge must not come out as
                // 1.0001, even by rounding.
                EXPECT_TRUE(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f);
            } else {
                EXPECT_EQ(x, -7.0f);
                EXPECT_EQ(y, -7.0f);
            }
        }
    }
}

class Overlay : public UIOverlay {
public:
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Update() override {}
    bool shown = false;
};

TEST_F(UIManagerTest, HudVisibleShowsAndHidesTheOverlays) {
    Overlay overlay;
    UIOverlayList::GetInstance()->Add(&overlay);
    BLVariable* hud = GetVariableManager()->Find("hud_visible");
    ASSERT_NE(hud, nullptr);
    // No UpdateUI runs in between, so the change has to reach the overlays within SetBool itself.
    EXPECT_TRUE(hud->SetBool(true));
    EXPECT_TRUE(overlay.shown);
    EXPECT_TRUE(hud->SetBool(false));
    EXPECT_FALSE(overlay.shown);
    // The overlay is on the stack and the list lives until TearDown, so it must be taken out
    // before it goes out of scope.
    UIOverlayList::GetInstance()->Remove(&overlay);
}

} // namespace
