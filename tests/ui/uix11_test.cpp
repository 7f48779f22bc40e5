// The interface driven through a real X server as a player drives it: a dialog with a
// button, a toggle, a text edit and a list in a window on a private Xvfb display, the pointer
// moved and clicked and keys typed by xdotool, the frame loop pumping the window's events.
// Run by the "ui-x11" test (Q4_X11_SMOKE=1); skipped elsewhere, and where Xvfb or xdotool
// is missing (failed instead when Q4_REQUIRE_X11 is set).

#include "platform/engine/vinput.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/factory.h"
#include "tests/platform/os/tempdir.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UITextEdit.h"
#include "uitestutil.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Start hands this on so that Xvfb runs with the environment of the test; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace {

// Entries have the form type, then ":button" for button events, then "@id" when there is a sender.
// A click of button 0 on "ok" is stored as "2:0@ok", and EventsOf takes such entries apart again.
std::vector<std::string> g_uix11Events;

class Uix11Listener : public UIBox {
public:
    // The base class still gets the event and decides the result, so listening does not change how
    // the event is handled.
    bool OnEvent(UIEvent* event) override {
        std::string entry = std::to_string(event->GetType());
        if (auto* b = dynamic_cast<UIButtonEvent*>(event)) entry += ":" + std::to_string(b->GetButton());
        if (event->GetSender()) entry += "@" + std::string(event->GetSender()->GetId().GetText());
        g_uix11Events.push_back(entry);
        return UIBox::OnEvent(event);
    }
    int Render(const UITransform& t, int order) override { return UIBox::Render(t, order); }
};

class SmokeRow : public UIListElement {};

// Ten items against a height of 100 and rows of 20: five fit, so the list has something to scroll.
// The class name returned for the rows must be the one SetUp registers for SmokeRow.
class SmokeList : public UIList {
public:
    const char* GetElementClassName(int) override { return "UISmokeRow"; }
    int GetItemCount() override { return 10; }
};

// The file is read when the dialog is opened, so the test has to write smoke.xml before that.
class SmokeDialog : public UINonModalDialog {
public:
    bool Create() override { return Load(u"base:smoke.xml"); }
};

// Events of one element, in order, without the sender.
std::string EventsOf(const char* id) {
    std::string out;
    // The "@" belongs to the compared tail, so "ok" does not match an id that merely ends in "ok".
    // The size test comes first because the start position of compare is a subtraction that would
    // wrap on a shorter entry. For "2:0@ok" the tail is three long and "2:0" is kept.
    const std::string tail = std::string("@") + id;
    for (const std::string& e : g_uix11Events)
        if (e.size() > tail.size() && e.compare(e.size() - tail.size(), tail.size(), tail) == 0)
            out += (out.empty() ? "" : " ") + e.substr(0, e.size() - tail.size());
    return out;
}

// Owns one Xvfb process from Start until destruction.
class XServer {
public:
    ~XServer() {
        // The guard matters: kill with -1, the value before a start, would signal every process
        // this user may signal. Waiting afterwards collects the child, so it does not linger as a
        // zombie.
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    // A display of our own; false when Xvfb cannot be started.
    bool Start() {
        // The process id spreads the first guess over 90 to 139, so tests running side by side
        // tend to begin at different numbers; process 1234 begins at 124. The search goes upwards
        // from there and stops before 200.
        for (int display = 90 + getpid() % 50; display < 200; ++display) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
            // Either trace means the number is taken: the socket of a running server, or the lock
            // file.
            if (std::filesystem::exists(socket) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
                continue;
            const std::string name = ":" + std::to_string(display);
            const char* argv[] = {"Xvfb",         name.c_str(), "-screen", "0",
                                  "1280x1024x24", "-nolisten",  "tcp",     nullptr};
            // posix_spawnp returns the error number itself, not -1, hence the comparison with
            // zero. It looks Xvfb up in PATH.
            if (posix_spawnp(&mPid, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
                return false;
            // The server is usable once its socket appears, so this waits for it, at most 100
            // times 50 ms, which is five seconds. On giving up, mPid is already set and the
            // destructor still ends the process.
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) usleep(50000);
            if (!std::filesystem::exists(socket)) return false;
            mName = name;
            return true;
        }
        return false;
    }
    const std::string& Name() const { return mName; }

private:
    pid_t mPid = -1;
    std::string mName;
};

// The shell's "command -v" exits with 0 when it finds the tool; its output is thrown away because
// the exit code is all that counts.
bool HasTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class UIX11Test : public uitest::UITempMedia {
protected:
    void SetUp() override {
        if (!std::getenv("Q4_X11_SMOKE")) GTEST_SKIP() << "run by the ui-x11 test (Q4_X11_SMOKE=1)";
        // Where the tools are meant to be present, a skipped test would go unnoticed, so this
        // variable turns the skips below into failures.
        const bool require = std::getenv("Q4_REQUIRE_X11") != nullptr;
        if (!HasTool("Xvfb") || !HasTool("xdotool")) {
            if (require) FAIL() << "Xvfb and xdotool are needed";
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        }
        if (!server.Start()) {
            if (require) FAIL() << "Xvfb did not start";
            GTEST_SKIP() << "Xvfb did not start";
        }
        // The environment has to be in place before VVideo::Init, since SDL looks at it when it
        // opens the display.
        display = std::make_unique<ostest::ScopedEnv>("DISPLAY", server.Name().c_str());
        driver = std::make_unique<ostest::ScopedEnv>("SDL_VIDEODRIVER", nullptr);
        headless = std::make_unique<ostest::ScopedEnv>("Q4_HEADLESS", nullptr);
        UITempMedia::SetUp();
        VVideoConfig cfg;
        // The window has to fit on the 1280 x 1024 screen that Start asks for.
        cfg.width = 1024;
        cfg.height = 768;
        cfg.vsync = false;
        VVideo::Init(cfg);
        // Without a real window the pointer and keys sent by xdotool would reach nothing.
        ASSERT_FALSE(VVideo::IsHeadless()) << VVideo::GetHeadlessReason();
        // xdotool moves the pointer in screen coordinates, so MoveTo adds this position to each
        // point. It is read once, which holds as long as nothing moves the window.
        SDL_GetWindowPosition(static_cast<SDL_Window*>(VVideo::GetWindowHandle()), &windowX, &windowY);
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        // Static because the registry is given their addresses, which must stay valid after SetUp
        // returns. The tag SmokeList in the XML finds its class under the name with "UI" in front.
        static BLFactoryT<SmokeRow> row("UISmokeRow");
        static BLFactoryT<SmokeList> list("UISmokeList");
        GetFactoryRegistry().Register(&row);
        GetFactoryRegistry().Register(&list);
        manager = UIManager::GetInstance();
        manager->Initialize();
        // Set last, so that it stands for a complete start.
        started = true;
    }
    void TearDown() override {
        // Google Test calls TearDown after a skipped SetUp too, when there is no interface or
        // window to shut down.
        if (!started) return;
        if (dialog) {
            dialog->Close();
            manager->DestroyElement(dialog);
        }
        if (listener) {
            manager->RemoveElement(listener);
            manager->DestroyElement(listener);
        }
        // The interface goes first, then input, then video: the reverse of the order in which
        // SetUp brought them up.
        manager->Shutdown();
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        VVideo::DeInit();
        UITempMedia::TearDown();
    }
    // A few frames of the game's loop: the window's events, the input, the interface.
    void Frames(int n = 8) {
        // The order within a frame lets an event travel all the way in one pass: it is pumped from
        // the window, picked up by the input manager, then acted on by the interface. Eight frames
        // of 10 ms give the X server at least 80 ms to deliver.
        for (int i = 0; i < n; ++i) {
            VVideo::PumpMessages();
            InputManager::GetInstance()->Update();
            UpdateUI();
            usleep(10000);
        }
    }
    void Xdotool(const std::string& args) {
        // ASSERT returns from this helper only, not from the test that called it, and it needs a
        // function returning void.
        ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
        Frames();
    }
    // Pointer to a point of the window (pixels = virtual units at 1024 x 768).
    void MoveTo(int x, int y) {
        // With --sync xdotool returns after the pointer has really moved, so the frames that
        // follow see the new place. For a window at (10, 20), the point (140, 115) becomes 150
        // 135.
        Xdotool("mousemove --sync " + std::to_string(windowX + x) + " " + std::to_string(windowY + y));
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        // Press and release are separate commands with frames run after each, so the interface
        // sees the button held before it is let go.
        Xdotool("mousedown 1");
        Xdotool("mouseup 1");
    }

    // Declared ahead of the environment guards and so destroyed after them: DISPLAY is restored
    // before the server it names is ended.
    XServer server;
    std::unique_ptr<ostest::ScopedEnv> display, driver, headless;
    bool started = false;
    int windowX = 0, windowY = 0;
    UIManager* manager = nullptr;
    Uix11Listener* listener = nullptr;
    SmokeDialog* dialog = nullptr;
};

TEST_F(UIX11Test, PointerClicksAndTypingReachTheWidgets) {
    // A made-up font: for each printable ASCII character its code, then left, top, right and
    // bottom of a cell of 8 x 16 in a grid of 16 columns. For 'A', code 65, that is column 1 and
    // row 4: 8, 64, 16, 80. Sixteen columns of 8 fill the 128 pixels of the texture's width.
    std::vector<uint8_t> def;
    // Writes 16 bits, low byte first.
    auto i16 = [&](int v) { def.push_back(uint8_t(v)), def.push_back(uint8_t(v >> 8)); };
    for (int code = 32; code < 127; ++code)
        i16(code), i16((code % 16) * 8), i16((code / 16) * 16), i16((code % 16) * 8 + 8),
            i16((code / 16) * 16 + 16);
    Write("Fonts/t.def", def);
    Write("Fonts/t.dds", uitest::MakeDds(128, 256));
    Write("gui/c.dds", uitest::MakeDds(2, 16));
    Write("smoke.xml", std::string("<dialog id=\"d\" version=\"1\" width=\"1024\" height=\"768\">"
                                   "<Button id=\"ok\" x=\"100\" y=\"100\" width=\"80\" height=\"30\"/>"
                                   "<ToggleButton id=\"tog\" x=\"100\" y=\"200\" width=\"30\" height=\"30\"/>"
                                   "<TextEdit id=\"edit\" x=\"100\" y=\"300\" width=\"200\" height=\"20\" "
                                   "font=\"base:Fonts/t\" cursorimage=\"base:gui/c.dds\"/>"
                                   "<SmokeList id=\"list\" x=\"400\" y=\"100\" width=\"240\" height=\"100\">"
                                   "<prev id=\"up\" x=\"210\" width=\"20\" height=\"20\"/>"
                                   "<next id=\"down\" x=\"210\" y=\"80\" width=\"20\" height=\"20\"/>"
                                   "<element id=\"row\" height=\"20\"/></SmokeList></dialog>"));
    listener = new Uix11Listener();
    listener->SetId("listener");
    manager->AddRootElement(listener);
    dialog = new SmokeDialog();
    ASSERT_TRUE(dialog->Open(nullptr));
    // Opening the dialog may send events of its own; the expected strings below begin after it.
    g_uix11Events.clear();

    // An empty spot of the dialog, so that moving onto the button afterwards is a fresh entry.
    MoveTo(500, 600);
    Click(140, 115);
    EXPECT_EQ(EventsOf("ok"), "9 9 0 9 2:0") << "highlighted, pressed, clicked";
    Click(115, 215);
    auto* toggle = dynamic_cast<UIToggleButton*>(dialog->FindById("tog"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsToggled());
    // The click gives the text edit the keyboard; the keys typed below reach it only while it is
    // editing.
    Click(150, 310);
    auto* edit = dynamic_cast<UITextEdit*>(dialog->FindById("edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsEditing());
    g_uix11Events.clear();
    // Keys held over a few frames, as fingers hold them.
    for (const char* key : {"a", "b", "c", "Return"}) {
        Xdotool(std::string("keydown ") + key);
        Xdotool(std::string("keyup ") + key);
    }
    EXPECT_EQ(std::u16string(edit->GetText().View()), u"abc");
    EXPECT_EQ(EventsOf("edit"), "3 3 3 2:0 11") << "three changes, then Return's click and event";
    // The middle of the "down" button: its place is relative to the list, so 400 + 210 + 10 across
    // and 100 + 80 + 10 down.
    Click(620, 190);
    auto* list = dynamic_cast<SmokeList*>(dialog->FindById("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFirstShown(), 1) << "scrolled by the next button";
    // Rows stay where they are and are given other items: after one step the top row shows item 1.
    EXPECT_EQ(list->GetRows()[0]->GetItemIndex(), 1);
}

} // namespace
