// Pointer, keyboard and focus routing of the UI manager, dialogs around them, and the
// tooltip: frames driven through the engine's fake mouse and keyboard.

#include "platform/engine/vinput.h"
#include "platform/engine/vtimer.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "support/bytebuilder.h"
#include "ui/TimeManager.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UISelectable.h"
#include "ui/core/UIStartup.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"
#include "ui/input/InputDevices.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Shared transcript. The listener, the selectables, the areas and the dialogs append to it in call
// order, so comparing the whole vector checks the order as well as the content. Tests clear it
// right before the step they measure, which keeps the entries of their preparation out.
std::vector<std::string> g_uiroutingLog;
// Run for every event the listener hears (a handler the test plants).
std::function<void(UIEvent*)> g_uiroutingOnEvent;
// Value the timer's tick source returns. It moves only when a test adds to it, so the time between
// two presses is exact however long the test really runs.
double g_tick = 100.0;
// Frame time handed to both application clocks. SetUp of the base fixture does not reset it, so a
// changed value carries over into the next test of the same run.
float g_uiroutingSmoothed = 0.1f;

// Root container that writes down what it hears as "event type", then ":action=value" for an
// action event and "@id" when there is a sender. An action 1234 of value 3.0 with no sender gives
// "event 13:1234=3".
class UiroutingListener : public UIContainer {
public:
    bool OnEvent(UIEvent* event) override {
        std::string entry = std::to_string(event->GetType());
        // The value is cut to a whole number, so 1.0 is written as 1 and a fraction would be lost.
        if (auto* a = dynamic_cast<UIActionEvent*>(event))
            entry += ":" + std::to_string(a->GetActionId()) + "=" + std::to_string(int(a->GetValue()));
        if (event->GetSender()) entry += "@" + std::string(event->GetSender()->GetId().GetText());
        g_uiroutingLog.push_back("event " + entry);
        // The planted handler runs after the entry is written and before the base class sees the
        // event, so whatever it sets off is logged behind this entry.
        if (g_uiroutingOnEvent) g_uiroutingOnEvent(event);
        return UIContainer::OnEvent(event);
    }
};

// Records the input it is handed.
class Sel : public UISelectable {
public:
    // Draws nothing and hands the order back unchanged, so the test elements take no draw order of
    // their own.
    int Render(const UITransform&, int order) override { return order; }
    // The press, release and double click handlers log first and then call the base, which changes
    // the state and raises the events. That is why "a down" comes before "event 9@a" and "event
    // 0@a".
    void OnLeftButtonDown(float x, float y) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " down");
        UISelectable::OnLeftButtonDown(x, y);
    }
    void OnLeftButtonUp(float x, float y) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " up");
        UISelectable::OnLeftButtonUp(x, y);
    }
    void OnDoubleClick(float x, float y) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " double");
        UISelectable::OnDoubleClick(x, y);
    }
    // Drag, character, key and other-pressed calls are only logged. The base is not called, so
    // nothing else follows from them.
    void OnDrag(float, float) override { g_uiroutingLog.push_back(std::string(GetId().GetText()) + " drag"); }
    void OnChar(char16_t c) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " char " + char(c));
    }
    void OnKeyDown(int code) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " key " + std::to_string(code));
    }
    void OnOtherPressed(UISelectable* other) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " other " + other->GetId().GetText());
    }
};

// A hover-only area: it logs enter and leave and passes neither on to the base.
class UiroutingArea : public UISensitiveArea {
public:
    int Render(const UITransform&, int order) override { return order; }
    void OnPointerEnter(float, float) override {
        g_uiroutingLog.push_back(std::string(GetId().GetText()) + " enter");
    }
    void OnPointerLeave() override { g_uiroutingLog.push_back(std::string(GetId().GetText()) + " leave"); }
};

class Dialog : public UIModalDialog {
public:
    explicit Dialog(bool ok = true) : mOk(ok) {}
    bool Create() override {
        g_uiroutingLog.push_back("create");
        // With mOk false the && stops before Load, so the dialog fails without reading its XML.
        // Otherwise the test must have written gui/modal.xml before Open, since Open runs Create.
        return mOk && Load(u"base:gui/modal.xml");
    }
    bool mOk;
};

// Keeps its own copy of the path, because Create reads it only when the dialog is opened, after
// the constructor's argument may be gone.
class Plain : public UINonModalDialog {
public:
    explicit Plain(std::u16string f) : file(std::move(f)) {}
    bool Create() override { return Load(file.c_str()); }
    std::u16string file;
};

class UIRoutingTest : public uitest::UITempMedia {
protected:
    // The clocks, the cursor image and the input devices are in place before the UI starts, so
    // what it reads while starting comes from the test. The listener is added last, once there is
    // a manager to hold it.
    void SetUp() override {
        UITempMedia::SetUp();
        g_uiroutingLog.clear();
        g_uiroutingOnEvent = nullptr;
        g_tick = 100.0;
        Vision::Timer.SetTickSource([] { return g_tick; });
        // Remembered so that TearDown can put the sources back. Otherwise later tests would go on
        // reading the fixed frame time.
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_uiroutingSmoothed; };
        clocks.frameTime = [] { return g_uiroutingSmoothed; };
        SetAppClockSources(clocks);
        Write("gui/Icons/cursor/cursor_default01.dds", uitest::MakeDds(8, 8));
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        manager->Initialize();
        listener = new UiroutingListener();
        listener->SetId("listener");
        // Covers the whole 1024 x 768 screen, so an element added below it can be placed anywhere
        // the pointer goes.
        listener->SetRect(0, 0, 1024, 768);
        manager->AddRootElement(listener);
        input = InputManager::GetInstance();
    }
    // Undoes SetUp in reverse order: the listener goes while the manager still exists, the UI
    // before the input it uses, the clocks last.
    void TearDown() override {
        manager->DestroyElement(listener);
        manager->Shutdown();
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        SetAppClockSources(saved);
        Vision::Timer.SetTickSource(nullptr);
        UITempMedia::TearDown();
    }
    // Creates an element of the given size at (x, y) of its parent, the listener if none is named.
    // A control at (0, 0) in a panel at (100, 100) is thus hit at pixel (105, 105). The returned
    // pointer holds only until the element or a parent of it is destroyed.
    template <typename T>
    T* Add(const char* id, float x, float y, float w = 10, float h = 10, UIContainer* parent = nullptr) {
        T* e = new T();
        e->SetId(id);
        // The size goes into the rectangle and the place into the transform, so a test can move
        // the element later with SetPosition alone.
        e->SetRect(0, 0, w, h);
        e->GetTransform().SetPosition(x, y);
        (parent ? parent : listener)->AppendChild(e);
        return e;
    }
    // One frame with the mouse at (x, y) pixels (= virtual units at 1024 x 768).
    void Frame(int x, int y, bool left = false, bool right = false) {
        // Both buttons are given as states, not as changes: a call that leaves out "left" releases
        // a held button. A click therefore takes two calls, one with true and one without.
        VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
        mouse.HandleMotion(x, y);
        mouse.HandleButton(0, left);
        mouse.HandleButton(1, right);
        input->Update();
        manager->GetCursor()->Update(); // the cursor reads the mouse before the manager asks
        manager->Update();
    }
    AppClockSources saved;
    UIManager* manager = nullptr;
    UiroutingListener* listener = nullptr;
    InputManager* input = nullptr;
};

// Two presses 0.25 apart make a double click, two presses 0.35 apart do not, so the limit lies
// between them. "a double" and event 1 come with the second press, before its release, and the
// second release still clicks with event 2.
TEST_F(UIRoutingTest, PressesAQuarterSecondApartDoubleClick) {
    Add<Sel>("a", 100, 100);
    // Moves the pointer over the control first, so that the focus change is done and cleared from
    // the log before the presses.
    Frame(105, 105);
    EXPECT_EQ(manager->GetFocusElement()->GetId(), "a") << "the focus follows the pointer";
    g_uiroutingLog.clear();
    Frame(105, 105, true);
    Frame(105, 105);
    // The only time that passes between the two clicks; the frames themselves do not advance the
    // tick.
    g_tick += 0.25;
    Frame(105, 105, true);
    Frame(105, 105);
    EXPECT_EQ(g_uiroutingLog,
              (std::vector<std::string>{"a down", "event 9@a", "event 0@a", "a up", "event 9@a", "event 2@a",
                                        "a down", "event 9@a", "event 0@a", "a double", "event 1@a", "a up",
                                        "event 9@a", "event 2@a"}));
    g_uiroutingLog.clear();
    // Counted from the second press, which makes this third one too late to pair with it.
    g_tick += 0.35;
    Frame(105, 105, true);
    Frame(105, 105);
    for (const std::string& e : g_uiroutingLog) EXPECT_NE(e, "a double");
}

TEST_F(UIRoutingTest, PressOverNothingClearsTheFocusAndTheScreenEdgePicksNothing) {
    Sel* a = Add<Sel>("a", 0, 0, 1024, 768);
    Frame(5, 5);
    EXPECT_EQ(manager->GetFocusElement(), a);
    EXPECT_EQ(manager->GetElementUnderPointer(), a);
    // The element covers x from 0 to 1023, so 1024 is the first column off the screen. Picking
    // there also drops the focus that was held. The same goes for row 768 below.
    manager->PickElement(1024, 5);
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
    EXPECT_EQ(manager->GetElementUnderPointer(), nullptr);
    manager->PickElement(5, 768);
    EXPECT_EQ(manager->GetElementUnderPointer(), nullptr);
    // Hidden, the element no longer catches the pointer although it still covers the spot, so this
    // press lands on nothing.
    a->Hide();
    Frame(6, 6, true);
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
    EXPECT_EQ(manager->GetElementUnderPointer(), nullptr);
}

TEST_F(UIRoutingTest, MovingOffAPressedElementClicksItAndDragsWhilePressed) {
    Add<Sel>("a", 100, 100);
    Frame(105, 105);
    Frame(105, 105, true);
    g_uiroutingLog.clear();
    // Still inside the element with the button held, so the move reaches it as a drag and no event
    // is raised.
    Frame(107, 107, true);
    EXPECT_EQ(g_uiroutingLog, std::vector<std::string>{"a drag"})
        << "pressed: the focus stays while a button is down";
    g_uiroutingLog.clear();
    // The button goes up in the same frame in which the pointer leaves. The control is released
    // and clicked first (event 2) and loses the focus after that, which gives the last event 9.
    Frame(300, 300);
    EXPECT_EQ(g_uiroutingLog, (std::vector<std::string>{"a up", "event 9@a", "event 2@a", "event 9@a"}))
        << "released (a click), then back to normal";
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
}

TEST_F(UIRoutingTest, KeyboardActionsMoveTheFocusUntilThePointerMoves) {
    Sel* a = Add<Sel>("a", 100, 100);
    Sel* b = Add<Sel>("b", 200, 100);
    // The priorities decide the order of the keyboard stops: a, then b, then a again.
    a->SetSelectionPriority(1);
    b->SetSelectionPriority(2);
    Frame(105, 105);
    EXPECT_EQ(manager->GetFocusElement(), a);
    // Action 4000 steps forward and 4002 back. With two stops both end on the other control, the
    // step past the end by wrapping.
    manager->HandleAction(4000, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), b);
    // A frame with the pointer on the same pixel must not pick again, or the keyboard's choice
    // would be lost at once.
    Frame(105, 105);
    EXPECT_EQ(manager->GetFocusElement(), b) << "the pointer did not move";
    manager->HandleAction(4000, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), a) << "wraps";
    manager->HandleAction(4002, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), b);
    g_uiroutingLog.clear();
    // Action 4001 presses the focused control at value 1 and releases it at value 0, so the pair
    // gives the same events as a mouse click.
    manager->HandleAction(4001, 1.0f);
    manager->HandleAction(4001, 0.0f);
    EXPECT_EQ(g_uiroutingLog, (std::vector<std::string>{"event 9@b", "event 0@b", "event 9@b", "event 2@b"}));
    // A single pixel of movement is enough to hand the focus back to the pointer.
    Frame(106, 106);
    EXPECT_EQ(manager->GetFocusElement(), a) << "the pointer moved";
    g_uiroutingLog.clear();
    // An action the manager does not use itself is passed on as an event of type 13 with its id
    // and value.
    manager->HandleAction(1234, 3.0f);
    EXPECT_EQ(g_uiroutingLog, std::vector<std::string>{"event 13:1234=3"});
    // With both controls out of the order there is no stop left, and the action clears the focus
    // even though the pointer is still over a.
    a->SetSelectionPriority(UISelectable::kNotInFocusOrder);
    b->SetSelectionPriority(UISelectable::kNotInFocusOrder);
    manager->HandleAction(4000, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), nullptr) << "no selectable at all";
}

TEST_F(UIRoutingTest, TheActionRouteFromABoundKeyMovesTheFocus) {
    Sel* a = Add<Sel>("a", 100, 100);
    a->SetSelectionPriority(1);
    ActionDispatcher* dispatcher = ActionDispatcher::GetInstance();
    // The actions are registered before the binding that names one of them.
    dispatcher->RegisterUIActions();
    dispatcher->RegisterInputActions();
    ASSERT_TRUE(input->Bind("Keyboard0.Tab", "ui.next_control"));
    VisKeyCodes_t tab;
    tab.engineKey = 71;
    VInputDeviceManagerPC::GetKeyboard().HandleKey(tab, true, false);
    // The focus moves inside this call: the manager's own Update is not run in this test, so the
    // action goes straight from the input to the UI.
    input->Update();
    EXPECT_EQ(manager->GetFocusElement(), a) << "Tab, the UI context, next_control";
    VInputDeviceManagerPC::GetKeyboard().HandleKey(tab, false, false);
    input->Update();
    EXPECT_EQ(manager->GetFocusElement(), a) << "the release moves nothing";
}

TEST_F(UIRoutingTest, TypedKeysGoToTheCapturingElementOnly) {
    Sel* a = Add<Sel>("a", 100, 100);
    Sel* edit = Add<Sel>("edit", 300, 100);
    KeyboardDevice* keyboard = input->GetKeyboard();
    // Queued while nobody captures the keyboard. The frame leaves the event in the queue, and the
    // capture then throws it away, so that keys typed earlier do not reach the new owner.
    keyboard->QueueKeyEvent(30, true);
    Frame(105, 105);
    EXPECT_EQ(keyboard->GetEventCount(), 1) << "without a capture the queue is left alone";
    manager->CaptureKeyboard(edit);
    EXPECT_EQ(keyboard->GetEventCount(), 0) << "flushed";
    EXPECT_EQ(keyboard->GetMode(), 1);
    g_uiroutingLog.clear();
    KeyboardEvent c;
    c.kind = 1;
    c.character = 'x';
    c.pressed = true;
    keyboard->QueueKeyEvent(30, true);
    // The event was queued on the device directly, so the manager's Update alone delivers it. It
    // goes to the capturing element although the focus is on a.
    manager->Update();
    EXPECT_EQ(g_uiroutingLog, std::vector<std::string>{"edit key 30"});
    EXPECT_EQ(manager->GetFocusElement(), a);
    g_uiroutingLog.clear();
    // Pressing another selectable tells the capturing one first, before the pressed control's own
    // entries.
    a->Press(0);
    EXPECT_EQ(g_uiroutingLog.front(), "edit other a") << "the capture hears of presses elsewhere";
    // A release by an element that does not hold the capture changes nothing. Mode 1 lasts until
    // the holder itself releases, then the mode is 2.
    manager->ReleaseKeyboard(a);
    EXPECT_EQ(keyboard->GetMode(), 1) << "only the capturing element releases";
    manager->ReleaseKeyboard(edit);
    EXPECT_EQ(keyboard->GetMode(), 2);
}

// The exact list also shows that entering and leaving are reported once each and that the listener
// hears no event for them.
TEST_F(UIRoutingTest, HoverEntersAndLeavesSensitiveAreas) {
    Add<UiroutingArea>("area", 100, 100);
    Frame(105, 105);
    Frame(300, 300);
    EXPECT_EQ(g_uiroutingLog, (std::vector<std::string>{"area enter", "area leave"}));
}

TEST_F(UIRoutingTest, ModalDialogsBlockWhatIsBehindThem) {
    Write("gui/modal.xml",
          "<Dialog id=\"m\" version=\"1\" width=\"1024\" height=\"768\" bgcolor=\"ff0000:80\" "
          "bgimage=\"base:gui/bg.dds\"><Box id=\"inner\" x=\"400\" y=\"300\" width=\"10\" "
          "height=\"10\"/></Dialog>");
    Write("gui/bg.dds", uitest::MakeDds(4, 4));
    Sel* behind = Add<Sel>("behind", 100, 100);
    behind->SetSelectionPriority(1);
    // Create returns false here, so the dialog must neither be attached nor announce itself.
    Dialog failing(false);
    g_uiroutingLog.clear();
    EXPECT_FALSE(failing.Open(nullptr));
    EXPECT_EQ(g_uiroutingLog, std::vector<std::string>{"create"}) << "no event, nothing attached";
    EXPECT_EQ(failing.GetParent(), nullptr);

    Dialog dialog;
    g_uiroutingLog.clear();
    ASSERT_TRUE(dialog.Open(nullptr));
    // Event 5 comes only after Create has succeeded, when the contents exist.
    EXPECT_EQ(g_uiroutingLog, (std::vector<std::string>{"create", "event 5@m"}));
    // An opened dialog becomes the first child of the root, ahead of the listener that was there
    // before it.
    EXPECT_EQ(manager->GetRoot()->GetFirstChild(), &dialog);
    Frame(105, 105);
    // The blocker takes the hover in place of the control behind, which lies exactly under this
    // point and has a priority. Only the open dialog keeps the pointer and the keys from it.
    EXPECT_EQ(manager->GetHoverElement(), UIModalBlocker::Get());
    EXPECT_EQ(manager->GetFocusElement(), nullptr) << "the element behind is not picked";
    manager->HandleAction(4000, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), nullptr) << "focus navigation stays in the dialog";
    Bitmap* bg = dialog.GetBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->IsVisible());
    float w, h;
    bg->GetDisplaySize(w, h);
    EXPECT_EQ(w, 1024);
    // The part of bgcolor after the colon is the alpha in hexadecimal, so "80" is 128.
    EXPECT_EQ(bg->GetColourAlpha(), 0x80);

    g_uiroutingLog.clear();
    dialog.Close();
    EXPECT_EQ(g_uiroutingLog, std::vector<std::string>{"event 6@m"});
    // Closing drops the children and the background, so the next Open builds them from the XML
    // again. The count is then 1, for the box alone: the background is not one of the children.
    EXPECT_EQ(dialog.GetChildCount(), 0) << "emptied";
    EXPECT_EQ(dialog.GetBackground(), nullptr);
    ASSERT_TRUE(dialog.Open(nullptr));
    EXPECT_EQ(dialog.GetChildCount(), 1) << "rebuilt";
    // The dialog lives on the stack, so it has to leave the root before this function ends.
    dialog.Close();
}

// Closes itself when it hears an action.
class SelfClosing : public UINonModalDialog {
public:
    bool Create() override { return true; }
    // Closes the dialog in the middle of the event's way through the root's children. It returns
    // false, and the event goes on to the listener.
    bool OnEvent(UIEvent* event) override {
        if (event->GetType() == 13) {
            g_uiroutingLog.push_back("closing");
            Close();
        }
        return false;
    }
};

TEST_F(UIRoutingTest, ADialogClosingItselfWhileAnEventTravelsLetsTheOthersHearIt) {
    SelfClosing first;
    first.SetId("first");
    ASSERT_TRUE(first.Open(nullptr));
    g_uiroutingLog.clear();
    manager->HandleAction(77, 1.0f);
    // The dialog is in front and hears the action first. Event 6 is sent from within Close, so it
    // is logged before the action reaches the listener. The walk over the root's children has to
    // survive the loss of the child it is at.
    EXPECT_EQ(g_uiroutingLog, (std::vector<std::string>{"closing", "event 6@first", "event 13:77=1"}));
    EXPECT_EQ(first.GetParent(), nullptr);
}

TEST_F(UIRoutingTest, DialogFilesAreChecked) {
    // Null content stands for a missing XML file. An empty list of lines means that Open must
    // succeed without a word on the console.
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    };
    // The tag is compared without regard to case. A missing version and a wrong one are told
    // apart, and since the lists are exact, the bad width and the unknown attribute beside the
    // missing version add no line of their own.
    const Case cases[] = {
        {"<DIALOG id=\"d\" version=\"1\"/>", {}},
        {"<page id=\"d\" version=\"1\"/>", {"?UIDialog(base:gui/d.xml): First XML element is not 'dialog'"}},
        {"<dialog id=\"d\" version=\"2\"/>", {"?UINonModalDialog 'd': Invalid version 2"}},
        {"<dialog id=\"d\" width=\"nonsense\" bogus=\"1\"/>", {"?UINonModalDialog 'd': Version undefined"}},
        {nullptr, {"?UIDialog: Could not load 'base:gui/d.xml'"}},
    };
    for (const Case& c : cases) {
        // Removes what the round before wrote, or the case without content would find that XML.
        std::filesystem::remove(root / "gui/d.xml");
        if (c.content) Write("gui/d.xml", c.content);
        GetConsole()->Clear();
        Plain d(u"base:gui/d.xml");
        EXPECT_EQ(d.Open(nullptr), c.lines.empty()) << (c.content ? c.content : "missing");
        EXPECT_EQ(ConsoleLines(), c.lines) << (c.content ? c.content : "missing");
        // Only a dialog that opened has a parent, and only that one needs closing before it goes
        // out of scope.
        if (d.GetParent()) d.Close();
    }
    GetConsole()->Clear();
    // Valid except for its background, whose image does not exist. That alone makes Open fail,
    // with one line from the texture and one from the dialog.
    Write("gui/m.xml", "<dialog id=\"m\" version=\"1\" bgimage=\"base:gui/none.dds\"/>");
    class Bad : public UIModalDialog {
    public:
        bool Create() override { return Load(u"base:gui/m.xml"); }
    } bad;
    EXPECT_FALSE(bad.Open(nullptr));
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"!Texture file not found: base:gui/none.dds",
                                                        "?UIDialog: Could not create background image "
                                                        "'base:gui/none.dds'"}));
}

TEST_F(UIRoutingTest, TooltipsFadeFollowTheFocusAndStayOnScreen) {
    Write("gui/tip.dds", uitest::MakeDds(4, 4));
    ByteBuilder font;
    // Writes an entry for each character from 32 to 126. The 8 and the 16 return in the box sizes
    // below: five letters give 5 * 8 and a line is 16 high.
    for (int code = 32; code < 127; ++code) font.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    Write("Fonts/tip.def", font.bytes);
    Write("Fonts/tip.dds", uitest::MakeDds(8, 16));
    text->SetSize(16.0f);
    GetStringTable()->Add(u"ID_Q4_TIP_SHORT", u"short");
    // 100 letters of 8 units make 800, too wide for one line of a 450 unit box, so the text takes
    // two. It has no space, so it can only break inside the word.
    GetStringTable()->Add(u"ID_Q4_TIP_LONG", std::u16string(100, u'w').c_str());
    // As the positions below show, 10 and 20 are the offset of the text from the pointer and 2 is
    // the margin of the box around it.
    manager->SetTooltipStyle(u"base:Fonts/tip", BLColor::FromBytes(255, 255, 255, 255), 16, 0, 10, 20,
                             u"base:gui/tip.dds", BLColor::FromBytes(0, 0, 0, 128), 2, 0);
    Bitmap* box = manager->GetTooltipBackground();
    ASSERT_NE(box, nullptr);
    Sel* a = Add<Sel>("a", 100, 100);
    a->SetTooltip(u"ID_Q4_TIP_SHORT");
    g_uiroutingSmoothed = 0.1f;
    Frame(105, 105);
    EXPECT_NEAR(manager->GetTooltipFade(), 0.125f, 1e-5f) << "0.1 s of 0.8";
    // Ten more steps of 0.125 would reach 1.375; the fade stops at 1.
    for (int i = 0; i < 10; ++i) Frame(105, 105);
    EXPECT_EQ(manager->GetTooltipFade(), 1.0f);
    EXPECT_TRUE(box->IsVisible());
    float x, y, w, h;
    box->GetPosition(x, y);
    box->GetDisplaySize(w, h);
    // The text starts at (115, 125) and the box 2 units before it, at (113, 123). With the margin
    // on both sides the box is 44 by 20.
    EXPECT_EQ(x, 105 + 10 - 2);
    EXPECT_EQ(y, 105 + 20 - 2);
    EXPECT_EQ(w, 5 * 8 + 4);
    EXPECT_EQ(h, 16 + 4);
    const int measured = manager->GetTooltipMeasureCount();
    Frame(105, 105);
    EXPECT_EQ(manager->GetTooltipMeasureCount(), measured) << "the same text is not measured again";

    a->SetTooltip(u"ID_Q4_TIP_LONG");
    // Moves the element under the new pointer position. From there the box would start at 1015 +
    // 10 - 2 = 1023 and run far off the screen, so it is pushed back to x = 1024 - 450 = 574 and y
    // = 768 - 36 = 732.
    a->GetTransform().SetPosition(1010, 750);
    Frame(1015, 755);
    box->GetPosition(x, y);
    box->GetDisplaySize(w, h);
    EXPECT_EQ(w, 450) << "wrapped into 450 units";
    EXPECT_EQ(h, 2 * 16 + 4);
    EXPECT_EQ(x + w, 1024) << "ends at the right edge";
    EXPECT_EQ(y + h, 768) << "ends at the bottom";

    BLVariable* fadeTime = GetVariableManager()->Find("ui_tooltipfadetime");
    ASSERT_NE(fadeTime, nullptr);
    // A fade time of 0 does not divide by zero: 0.01 is used instead, so a frame of 0.001 gives
    // 0.1.
    fadeTime->SetFloat(0.0f);
    // The fade stands at 1 from the frames before and has to start from 0 for the single step to
    // be measured.
    manager->ResetTooltipFade();
    g_uiroutingSmoothed = 0.001f;
    Frame(1015, 755);
    EXPECT_NEAR(manager->GetTooltipFade(), 0.1f, 1e-5f) << "a frame time / 0.01";
    fadeTime->SetFloat(0.8f);
    // Has to go back to 0.1, because the variable is shared and the fades in other tests run on
    // it.
    g_uiroutingSmoothed = 0.1f;
    manager->GetCursor()->Hide();
    Frame(1015, 755);
    EXPECT_EQ(manager->GetTooltipFade(), 0.0f) << "a hidden cursor hides the tooltip at once";
    EXPECT_FALSE(box->IsVisible());
}

// A dialog whose building fails with an exception, before or after its file is read.
class Throwing : public UINonModalDialog {
public:
    explicit Throwing(bool loadFirst) : mLoadFirst(loadFirst) {}
    bool Create() override {
        g_uiroutingLog.push_back("create");
        // The result is not needed. Loading first only means that the dialog already has contents
        // when the exception leaves Create.
        if (mLoadFirst) Load(u"base:gui/t.xml");
        throw BLError("Out of memory", BLError::kOutOfMemory, "dialog", 7);
    }
    bool mLoadFirst;
};

TEST_F(UIRoutingTest, ADialogWhoseCreateThrowsPassesTheErrorOnAndChangesNothing) {
    Write("gui/t.xml",
          "<dialog id=\"t\" version=\"1\"><Box id=\"inner\" width=\"10\" height=\"10\"/></dialog>");
    Sel* a = Add<Sel>("a", 100, 100);
    a->SetSelectionPriority(1);
    Frame(105, 105);
    ASSERT_EQ(manager->GetFocusElement(), a);
    // Both rounds use the same manager, so the second one also shows that the first left nothing
    // behind.
    for (const bool loadFirst : {false, true}) {
        SCOPED_TRACE(loadFirst ? "after reading its file" : "before reading its file");
        Throwing dialog(loadFirst);
        dialog.SetId("t");
        g_uiroutingLog.clear();
        EXPECT_THROW(dialog.Open(nullptr), BLError);
        // The list holds only the entry of Create, so the dialog was not announced and no control
        // changed its state.
        EXPECT_EQ(g_uiroutingLog, std::vector<std::string>{"create"}) << "no event 5, no focus change";
        EXPECT_EQ(dialog.GetParent(), nullptr);
        EXPECT_EQ(manager->GetRoot()->GetChildCount(), 1);
        EXPECT_EQ(manager->GetRoot()->GetFirstChild(), listener);
        EXPECT_EQ(manager->GetFocusElement(), a);
        // A full frame after the exception, to show that no trace of the dialog disturbs picking
        // or updating.
        Frame(105, 105);
        EXPECT_EQ(manager->GetFocusElement(), a) << "the UI goes on as before";
    }
}

// Enters a text link over itself each time it is drawn, as a text with a link does.
class LinkBox : public UIElement {
public:
    int Render(const UITransform&, int order) override {
        // Kind and name are read at each drawing, so a test can change them between frames. The
        // link covers 400 to 450 both ways, wherever the element itself is.
        TextManager::GetInstance()->AddLink(kind, name, 400, 400, 50, 50, 0);
        return order;
    }
    int kind = 0;
    const char16_t* name = u"ID_Q4_TIP_LINK";
};

class UITooltipTest : public UIRoutingTest {
protected:
    // The base SetUp has to come first, as it creates the manager and the listener that the tests
    // build on.
    void SetUp() override {
        UIRoutingTest::SetUp();
        Write("gui/tip.dds", uitest::MakeDds(4, 4));
        ByteBuilder font;
        for (int code = 32; code < 127; ++code) font.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
        Write("Fonts/tip.def", font.bytes);
        Write("Fonts/tip.dds", uitest::MakeDds(8, 16));
        text->SetSize(16.0f);
        GetStringTable()->Add(u"ID_Q4_TIP_SHORT", u"short");
        GetStringTable()->Add(u"ID_Q4_TIP_LINK", u"linked");
        GetStringTable()->Add(u"ID_Q4_TIP_OTHER", u"other kind");
        g_uiroutingSmoothed = 0.1f;
    }
    void Style(const char16_t* background) {
        manager->SetTooltipStyle(u"base:Fonts/tip", BLColor::FromBytes(255, 255, 255, 255), 16, 0, 10, 20,
                                 background, BLColor::FromBytes(0, 0, 0, 128), 2, 0);
    }
    // The draw-order keys the tooltip's font drew its text under in the frames since the
    // last call (they stay until the next frame draws text).
    std::set<int> TextKeys() {
        std::set<int> keys;
        Font* font = text->GetFont(u"base:Fonts/tip");
        font->ForEachPageSet([&](FontPageSet& set) {
            for (int i = 0; i < set.GetPageCount(); ++i) {
                const FontPageSet::Page& page = set.GetPage(i);
                // A page with something in its current buffer has had text drawn, and the key of
                // its set is the draw order. The set of keys drops repeats from several pages.
                if (!page.buffers[page.current].empty()) keys.insert(set.GetKey());
            }
        });
        // Ends the text frame, so that the next call does not count the same text again.
        text->EndFrame();
        return keys;
    }
};

TEST_F(UITooltipTest, TheFocusTooltipElseTheLinkUnderThePointerDrawnInFrontOfItsBox) {
    Style(u"base:gui/tip.dds");
    Bitmap* box = manager->GetTooltipBackground();
    ASSERT_NE(box, nullptr);
    Sel* a = Add<Sel>("a", 400, 400, 50, 50);
    // One unit in size and far from the pointer, so the element is not picked itself; only its
    // link lies under the pointer, in the same square as a.
    LinkBox* link = Add<LinkBox>("link", 0, 0, 1, 1);
    struct Case {
        const char* what;
        const char16_t* tooltip; // of the focus element
        int linkKind;
        int pointerX;
        float width; // of the box; 0: no tooltip
    };
    // The widths follow from the letters: "short" is 5 * 8 + 4 = 44 and "linked" is 6 * 8 + 4 =
    // 52. The focused element's own tooltip comes before the link, and a link of kind 1 gives
    // none.
    const Case cases[] = {
        {"the focus element's own tooltip", u"ID_Q4_TIP_SHORT", 0, 420, 5 * 8 + 4},
        {"no tooltip id: the link under the pointer", u"", 0, 420, 6 * 8 + 4},
        {"no tooltip id, a link of another kind", u"", 1, 420, 0},
        {"no tooltip id, the pointer beside the link", u"", 0, 460, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->SetTooltip(c.tooltip);
        link->kind = c.linkKind;
        manager->ResetTooltipFade();
        // Twelve steps of 0.125 are more than the eight a full fade takes, so the fade has settled
        // when it is read.
        for (int i = 0; i < 12; ++i) Frame(c.pointerX, 420);
        // At x = 460 the pointer is beside both a and the link, which reach to 450, so there is no
        // focus either.
        ASSERT_EQ(manager->GetFocusElement(), c.pointerX < 450 ? a : nullptr);
        // Read before the branch, so that the rounds without a tooltip end their text frame too
        // and leave nothing for the next.
        const std::set<int> keys = TextKeys();
        if (c.width == 0) {
            EXPECT_EQ(manager->GetTooltipFade(), 0.0f);
            EXPECT_FALSE(box->IsVisible());
            continue;
        }
        EXPECT_EQ(manager->GetTooltipFade(), 1.0f);
        ASSERT_TRUE(box->IsVisible());
        float w, h;
        box->GetDisplaySize(w, h);
        EXPECT_EQ(w, c.width);
        // The lower order is in front: the text at -31000 lies over its box at -30999.
        EXPECT_EQ(box->GetDrawOrder(), -30999);
        EXPECT_EQ(keys, std::set<int>{-31000}) << "the text in front of its box";
    }
}

TEST_F(UITooltipTest, WithoutABackgroundThereIsNoTooltip) {
    // The background is what switches the tooltip on. Without it even an element with a tooltip
    // and a link under the pointer cause no fade, no measuring and no text.
    Style(u"");
    EXPECT_EQ(manager->GetTooltipBackground(), nullptr);
    Sel* a = Add<Sel>("a", 400, 400, 50, 50);
    a->SetTooltip(u"ID_Q4_TIP_SHORT");
    Add<LinkBox>("link", 0, 0, 1, 1);
    for (int i = 0; i < 12; ++i) Frame(420, 420);
    ASSERT_EQ(manager->GetFocusElement(), a);
    EXPECT_EQ(manager->GetTooltipFade(), 0.0f);
    EXPECT_EQ(manager->GetTooltipMeasureCount(), 0);
    EXPECT_TRUE(TextKeys().empty()) << "no text drawn";
}

TEST_F(UIRoutingTest, ResettingThePointerStatePicksAgainWhereThePointerIs) {
    Sel* a = Add<Sel>("a", 100, 100);
    Sel* b = Add<Sel>("b", 200, 100);
    a->SetSelectionPriority(1);
    b->SetSelectionPriority(2);
    Frame(105, 105);
    manager->HandleAction(4000, 1.0f);
    ASSERT_EQ(manager->GetFocusElement(), b) << "moved away by the keyboard";
    g_uiroutingLog.clear();
    // Picks at once, without waiting for a frame or a movement. The pointer is still over a, so b
    // gives up the focus first and a takes it, as the two events show.
    manager->ResetPointerState();
    EXPECT_EQ(manager->GetFocusElement(), a) << "picked again under the pointer";
    EXPECT_EQ(g_uiroutingLog, (std::vector<std::string>{"event 9@b", "event 9@a"}));
    // Over nothing: no focus.
    Frame(500, 500);
    // The focus is set by hand while the pointer is over nothing, and the reset takes it away
    // again.
    manager->SetFocus(b);
    manager->ResetPointerState();
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
}

} // namespace

// The stops are first, second, late and last: priorities 1 and 2, then the two without one from
// left to right. The partner is left out as it shares a priority, the others because they are
// hidden, disabled or without width.
TEST_F(UIRoutingTest, TheKeysMoveThroughTheFrontScreensControlsByPriorityThenLayoutOrder) {
    Sel* late = Add<Sel>("late", 300, 100); // no priority: after those with one
    Sel* second = Add<Sel>("second", 200, 100);
    second->SetSelectionPriority(2);
    Sel* first = Add<Sel>("first", 100, 100);
    first->SetSelectionPriority(1);
    Sel* partner = Add<Sel>("partner", 120, 100); // shares the first's priority: one stop
    partner->SetSelectionPriority(1);
    Sel* hidden = Add<Sel>("hidden", 400, 100);
    hidden->Hide();
    Sel* disabled = Add<Sel>("disabled", 500, 100);
    disabled->Disable();
    Add<Sel>("rolled", 600, 100, 0, 10); // a button rolled to no width
    Sel* last = Add<Sel>("last", 700, 100);
    // Over nothing, so the keys start without a focus and the first step reaches the first stop.
    Frame(1000, 700);
    auto order = [&](bool forward, int steps) {
        std::vector<std::string> ids;
        for (int i = 0; i < steps; ++i) {
            EXPECT_TRUE(manager->MoveFocusByKey(forward));
            ids.emplace_back(manager->GetFocusElement()->GetId().GetText());
        }
        return ids;
    };
    EXPECT_EQ(order(true, 5), (std::vector<std::string>{"first", "second", "late", "last", "first"}));
    // Goes on from "first", where the forward steps ended: back over the start to "last", then
    // "late" and "second".
    EXPECT_EQ(order(false, 3), (std::vector<std::string>{"last", "late", "second"}));
    EXPECT_EQ(manager->GetKeyFocus(), second);
    // The pointer takes the focus back; the keys start again from where it points.
    Frame(125, 105);
    // The pointer can still pick the partner, though the keys pass it by. One step on from it
    // leads to "second" and not to "first", since it counts as the stop of its pair.
    EXPECT_EQ(manager->GetFocusElement(), partner);
    EXPECT_EQ(manager->GetKeyFocus(), nullptr) << "the pointer chose it";
    EXPECT_EQ(order(true, 1), std::vector<std::string>{"second"}) << "the partner stands for its pair";
    (void)first, (void)late, (void)last;
}

TEST_F(UIRoutingTest, AScreenInFrontKeepsTheKeysToItself) {
    Add<Sel>("behind", 100, 100)->SetSelectionPriority(1);
    auto* front = new UiroutingListener();
    front->SetId("front");
    front->SetRect(0, 0, 1024, 768);
    // The root element added later lies in front of the listener, so the keys look for controls
    // there first.
    manager->AddRootElement(front);
    // Added before "no" but placed to its right, so the result shows that the place counts and not
    // the order of adding.
    Sel* yes = Add<Sel>("yes", 300, 300, 10, 10, front);
    Sel* no = Add<Sel>("no", 100, 300, 10, 10, front);
    std::vector<UIElement*> seen;
    for (int i = 0; i < 3; ++i) {
        manager->MoveFocusByKey(true);
        seen.push_back(manager->GetFocusElement());
    }
    EXPECT_EQ(seen, (std::vector<UIElement*>{no, yes, no})) << "left to right without priorities";
    // Its controls gone, the keys reach the screen behind again.
    yes->Hide();
    // With both controls hidden the front screen has no stop left. It then no longer holds the
    // keys, although it is still on the screen.
    no->Hide();
    manager->MoveFocusByKey(true);
    EXPECT_EQ(manager->GetFocusElement()->GetId(), "behind");
    // TearDown destroys only the listener, so this second root element is destroyed here.
    manager->DestroyElement(front);
}

TEST_F(UIRoutingTest, NothingToFocusLeavesTheFocusAlone) {
    Sel* a = Add<Sel>("a", 100, 100);
    a->Hide();
    // The return value tells the caller that no stop was found.
    EXPECT_FALSE(manager->MoveFocusByKey(true));
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
}

TEST_F(UIRoutingTest, AnElementFadedOutTakesNeitherThePointerNorTheKeys) {
    Sel* a = Add<Sel>("a", 100, 100);
    Frame(105, 105);
    ASSERT_EQ(manager->GetFocusElement(), a);
    a->StartFade(1.0f, 0.0f, 50.0f, 0.0f);
    // The limit of 20 frames keeps a fade that does not end from hanging the test; the assertion
    // after it then fails. The pointer stays away from the element meanwhile.
    for (int i = 0; i < 20 && a->IsAnimating(); ++i) Frame(300, 300);
    ASSERT_FALSE(a->IsAnimating());
    EXPECT_TRUE(a->IsFadedOut());
    Frame(105, 105);
    // The element has not been hidden, only faded to nothing, and that alone takes it from the
    // pointer and the keys.
    EXPECT_EQ(manager->GetFocusElement(), nullptr) << "an invisible spot is not clickable";
    EXPECT_FALSE(manager->MoveFocusByKey(true));
    // Fading in again brings it back at once.
    a->StartFade(0.0f, 1.0f, 50.0f, 0.0f);
    // True as soon as the fade in starts, before a frame has run, so the element can be picked
    // while it is still almost invisible.
    EXPECT_FALSE(a->IsFadedOut());
    Frame(106, 106);
    EXPECT_EQ(manager->GetFocusElement(), a);
}

namespace {

// The ids of the selectables lit (highlighted or pressed) under an element.
void UiroutingCollectLit(UIElement* element, std::string& out) {
    // A selectable ends the descent: what lies below it is not looked at.
    if (UISelectable* s = element->AsSelectable()) {
        if (s->GetState() == UISelectable::kHighlighted || s->GetState() == UISelectable::kPressed)
            out += (out.empty() ? "" : " ") + std::string(s->GetId().GetText());
        return;
    }
    // Ids are joined with spaces in child order, so two lit controls would give "a b" and fail
    // against the single id a case expects.
    if (UIContainer* c = element->AsContainer())
        for (auto* node = c->GetChildren().GetHead(); node; node = node->next)
            UiroutingCollectLit(node->value, out);
}

} // namespace

// However the pointer, the keys, fades and frames go, at most one control is lit: the one
// under the pointer (or the keys' choice), and none once it cannot be seen or reached.
TEST_F(UIRoutingTest, AtMostOneControlIsLitAndOnlyWhileItCanBeSeen) {
    Write("gui/modal.xml", "<Dialog id=\"m\" version=\"1\" width=\"1024\" height=\"768\"/>");
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    struct Scene {
        UIBox* panel;
        Sel *a, *b, *c;
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> act;
        const char* lit;
    };
    // Runs frames until the fade ends, then one more, so that the manager has seen the final state
    // with the pointer still in place.
    auto fadeOut = [&](UIElement* e, int x, int y) {
        e->StartFade(1.0f, 0.0f, 50.0f, 0.0f);
        for (int i = 0; i < 20 && e->IsAnimating(); ++i) Frame(x, y);
        Frame(x, y);
    };
    const Case cases[] = {
        {"from one control to another in one step", [&](Scene&) { Frame(105, 105), Frame(505, 105); }, "c"},
        {"into a panel's control", [&](Scene&) { Frame(505, 105), Frame(205, 105); }, "b"},
        {"out of the window",
         [&](Scene&) {
             Frame(105, 105);
             // Frame cannot be used after this, as it sends a motion and so would bring the
             // pointer back. The updates are called one by one instead.
             mouse.HandleLeave();
             input->Update();
             manager->Update();
         },
         ""},
        {"out of the window and back",
         [&](Scene&) {
             Frame(105, 105);
             mouse.HandleLeave();
             manager->Update();
             Frame(205, 105);
         },
         "b"},
        {"the panel fades out under a still pointer",
         [&](Scene& s) { Frame(105, 105), fadeOut(s.panel, 105, 105); }, ""},
        {"the keys' choice fades out",
         [&](Scene& s) {
             Frame(800, 600);
             // The scene gives only a a priority, so the first step of the keys lands on a.
             manager->MoveFocusByKey(true);
             fadeOut(s.panel, 800, 600);
         },
         ""},
        {"the keys' choice is hidden",
         [&](Scene& s) {
             Frame(800, 600);
             manager->MoveFocusByKey(true);
             s.a->Hide();
             Frame(800, 600);
         },
         ""},
        {"the keys' panel leaves the screen",
         [&](Scene& s) {
             Frame(800, 600);
             manager->MoveFocusByKey(true);
             // Taken off without being destroyed, then put back after the frame. The light must
             // not return with it, and the clean-up can treat the panel as in the other cases.
             listener->DetachChild(s.panel);
             Frame(800, 600);
             listener->AppendChild(s.panel);
         },
         ""},
        {"the keys' choice, then the pointer elsewhere",
         [&](Scene&) {
             Frame(800, 600);
             manager->MoveFocusByKey(true);
             Frame(505, 105);
         },
         "c"},
        {"a frame opens under the pointer",
         [&](Scene&) {
             Frame(105, 105);
             // Made on the heap and opened in front, then checked while it is open. After closing,
             // the next frame lights a again.
             auto* dialog = new Dialog();
             dialog->Open(nullptr);
             Frame(106, 106);
             std::string behind;
             UiroutingCollectLit(manager->GetRoot(), behind);
             EXPECT_EQ(behind, "") << "nothing behind the frame is lit";
             dialog->Close();
             delete dialog;
             Frame(106, 106);
         },
         "a"},
        {"a click whose handler moves the focus",
         [&](Scene& s) {
             // Acts only on the click of a, and moves the focus to c while the manager is busy
             // moving it to b. The handler's choice has to win.
             g_uiroutingOnEvent = [&](UIEvent* e) {
                 if (e->GetType() == 2 && e->GetSender() == s.a) manager->SetFocus(s.c);
             };
             Frame(105, 105);
             Frame(105, 105, true);
             Frame(205, 105, true, true); // the other button picks b: a lets go and clicks
             // The handler refers to variables of this case, so it must not outlive it.
             g_uiroutingOnEvent = nullptr;
         },
         "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round builds its own controls, so no state is carried from one case to the next.
        // The controls a and b sit in the panel and go with it, while c is beside it.
        auto* panel = Add<UIBox>("panel", 100, 100, 300, 100);
        Scene scene{panel, Add<Sel>("a", 0, 0, 10, 10, panel), Add<Sel>("b", 100, 0, 10, 10, panel),
                    Add<Sel>("c", 500, 100)};
        scene.a->SetSelectionPriority(1);
        Frame(800, 600);
        c.act(scene);
        std::string lit;
        UiroutingCollectLit(manager->GetRoot(), lit);
        EXPECT_EQ(lit, c.lit);
        if (*c.lit) EXPECT_EQ(manager->GetFocusElement()->GetId(), c.lit);
        Frame(800, 600, false, false);
        manager->ClearFocus();
        // Undoes the HandleLeave of the cases that took the pointer out of the window.
        mouse.HandleEnter();
        manager->DestroyElement(scene.c);
        manager->DestroyElement(panel);
    }
}

// A pressed control clicks as the manager lets go of it, and that click may close the
// screen and delete the control, the screen or the control the focus moves to (a pop-up
// timing out under a held button): the manager then touches none of them again.
TEST_F(UIRoutingTest, APressedControlWhoseClickDeletesItIsLetGoSafely) {
    enum Deleted { kPanel, kA, kB };
    // The flags record what the click has deleted, so that the test itself does not use those
    // pointers again.
    struct Scene {
        UIBox* panel;
        Sel *a, *b;
        bool panelGone, aGone, bGone;
    };
    // Each case pairs a way of letting go of the pressed a with what its click deletes, and names
    // the control that holds the focus afterwards, empty for none.
    struct Case {
        const char* what;
        Deleted deleted; // by the click of a
        std::function<void(Scene&)> letGo;
        const char* focus;
    };
    const Case cases[] = {
        {"the panel is taken off the screen", kPanel, [&](Scene& s) { manager->RemoveElement(s.panel); }, ""},
        {"the panel is taken off, the click deletes only a", kA,
         [&](Scene& s) { manager->RemoveElement(s.panel); }, ""},
        {"the focus is dropped", kA, [&](Scene&) { manager->ClearFocus(); }, ""},
        {"the focus is dropped, the click deletes the panel", kPanel, [&](Scene&) { manager->ClearFocus(); },
         ""},
        {"the focus moves to another control", kA, [&](Scene& s) { manager->SetFocus(s.b); }, "b"},
        {"the focus moves to another control, which the click deletes", kB,
         [&](Scene& s) { manager->SetFocus(s.b); }, ""},
        {"the keys move the focus on", kA, [&](Scene&) { manager->MoveFocusByKey(true); }, "b"},
        {"the keys move the focus onto a control the click deletes", kB,
         [&](Scene&) { manager->MoveFocusByKey(true); }, ""},
        {"the other button picks another control", kA, [&](Scene&) { Frame(505, 105, true, true); }, "b"},
        {"the panel fades out under the held button", kPanel,
         [&](Scene& s) {
             s.panel->StartFade(1.0f, 0.0f, 50.0f, 0.0f);
             // The flag is tested before the panel is used, because the click during one of these
             // frames destroys it.
             for (int i = 0; i < 20 && !s.panelGone && s.panel->IsAnimating(); ++i) Frame(105, 105, true);
             Frame(105, 105, true);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty braces set the three flags to false for each round.
        Scene s{};
        s.panel = Add<UIBox>("panel", 100, 100, 300, 100);
        s.a = Add<Sel>("a", 0, 0, 10, 10, s.panel);
        s.a->SetSelectionPriority(1);
        // Beside the panel, so that the focus can move to it whatever goes.
        s.b = Add<Sel>("b", 500, 100);
        s.b->SetSelectionPriority(2);
        Frame(105, 105);
        Frame(105, 105, true);
        // Without a control that is really pressed, letting go would raise no click and the case
        // would test nothing.
        ASSERT_EQ(s.a->GetState(), UISelectable::kPressed);
        int clicks = 0;
        g_uiroutingOnEvent = [&](UIEvent* e) {
            // Once a is gone its address means nothing, so the flag is checked before the sender
            // is compared with it.
            if (e->GetType() != 2 || s.aGone || e->GetSender() != s.a) return;
            ++clicks;
            if (c.deleted == kB) {
                s.bGone = true;
                manager->DestroyElement(s.b);
                return;
            }
            // Set before the destruction, so that events raised while it runs are turned away
            // above. Destroying the panel takes a with it, which is why this flag is set in both
            // cases.
            s.aGone = true;
            if (c.deleted == kPanel) s.panelGone = true;
            manager->DestroyElement(c.deleted == kPanel ? static_cast<UIElement*>(s.panel) : s.a);
        };
        c.letGo(s);
        g_uiroutingOnEvent = nullptr;
        EXPECT_EQ(clicks, 1) << "letting go of a pressed control clicks it once";
        UIElement* focus = manager->GetFocusElement();
        // Reads the id through the focus pointer, so the manager must not have kept an element the
        // click destroyed.
        EXPECT_EQ(focus ? std::string(focus->GetId().GetText()) : std::string(), c.focus);
        Frame(800, 600);
        manager->ClearFocus();
        // Destroys only what the click has left. If a alone was deleted, the panel is still there
        // and goes here.
        if (!s.bGone) manager->DestroyElement(s.b);
        if (!s.panelGone) manager->DestroyElement(s.panel);
    }
}

namespace {

// A window (not of the modal dialog class) that says whether it is modal and names the
// buttons Return and Escape press.
class UiroutingAsking : public UINonModalDialog {
public:
    // Nothing to load: the test adds the controls before it opens the dialog.
    bool Create() override { return true; }
    // A plain flag the test can flip while the dialog is open; the manager is not told and has to
    // ask again.
    bool IsModal() const override { return modal; }
    UISelectable* GetDefaultButton() override { return yes; }
    UISelectable* GetCancelButton() override { return no; }
    bool modal = true;
    UISelectable* yes = nullptr;
    UISelectable* no = nullptr;
};

} // namespace

TEST_F(UIRoutingTest, AModalDialogTakesEveryPointAndTheKeysAndNamesTheButtonsTheyPress) {
    Sel* behind = Add<Sel>("behind", 100, 100);
    behind->SetSelectionPriority(1);
    auto* dialog = new UiroutingAsking();
    dialog->SetId("asking");
    dialog->SetRect(0, 0, 200, 100);
    // Places the controls on the screen: "yes" covers 520 to 540 by 360 to 380 and "no" starts at
    // x = 420.
    dialog->GetTransform().SetPosition(400, 300);
    Sel* yes = Add<Sel>("yes", 120, 60, 20, 20, dialog);
    Sel* no = Add<Sel>("no", 20, 60, 20, 20, dialog);
    dialog->yes = yes;
    dialog->no = no;
    ASSERT_TRUE(dialog->Open(nullptr));
    EXPECT_EQ(manager->GetModalDialog(), dialog);
    // The pointer over the control behind: nothing lit, a click reaches nothing.
    Frame(105, 105);
    EXPECT_EQ(manager->GetFocusElement(), nullptr);
    EXPECT_EQ(manager->GetHoverElement(), UIModalBlocker::Get())
        << "the blocker is hovered, not what lies behind";
    g_uiroutingLog.clear();
    // A whole press and release over the control behind, of which it must log nothing.
    Frame(105, 105, true);
    Frame(105, 105);
    EXPECT_TRUE(std::find(g_uiroutingLog.begin(), g_uiroutingLog.end(), "behind down") ==
                g_uiroutingLog.end());
    // Its own controls take the pointer.
    Frame(525, 365);
    EXPECT_EQ(manager->GetFocusElement(), yes);
    // The keys stay inside it, and the pointer's choice is not theirs: Return falls to the
    // default button.
    Frame(900, 700);
    // The keys have chosen nothing yet, so the default button is the answer, and it takes the
    // focus as well.
    EXPECT_EQ(manager->TakeReturnTarget(), yes);
    EXPECT_EQ(manager->GetFocusElement(), yes) << "lit as the keys' choice";
    std::vector<std::string> stops;
    for (int i = 0; i < 3; ++i) {
        manager->MoveFocusByKey(true);
        stops.emplace_back(manager->GetFocusElement()->GetId().GetText());
    }
    // Starts from "yes", the stop on the right, so the first step wraps to "no" on the left. The
    // control behind does not turn up although it has a priority.
    EXPECT_EQ(stops, (std::vector<std::string>{"no", "yes", "no"}));
    EXPECT_EQ(manager->TakeReturnTarget(), no) << "what the keys chose comes first";
    // Escape clicks the cancel button (a press and a release: the click event).
    manager->ClearFocus();
    g_uiroutingLog.clear();
    EXPECT_TRUE(manager->EscapeModalDialog());
    EXPECT_TRUE(std::find(g_uiroutingLog.begin(), g_uiroutingLog.end(), "event 2@no") !=
                g_uiroutingLog.end());
    // A disabled or hidden button is pressed by no key; Escape is then left to the others.
    no->Disable();
    g_uiroutingLog.clear();
    // The return value tells whether Escape was used. With the cancel button disabled it was not,
    // and the log stays empty.
    EXPECT_FALSE(manager->EscapeModalDialog());
    yes->Hide();
    EXPECT_EQ(manager->TakeReturnTarget(), nullptr);
    EXPECT_TRUE(g_uiroutingLog.empty());
    // Both buttons are made usable again, so that what follows depends on the modal flag alone.
    yes->Show();
    no->Enable();
    // Not modal: what lies behind takes the pointer again, and Escape is not the dialog's.
    dialog->modal = false;
    EXPECT_EQ(manager->GetModalDialog(), nullptr);
    EXPECT_FALSE(manager->EscapeModalDialog());
    Frame(104, 104);
    EXPECT_EQ(manager->GetFocusElement(), behind);
    dialog->Close();
    manager->DestroyElement(dialog);
}
