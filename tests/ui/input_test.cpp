// The input manager: controls and their names, bindings and the bind commands, the
// keyboard's and the mouse's readings over the engine's input layer, the action
// dispatcher and the overlay list.

#include "platform/engine/vcallback.h"
#include "platform/engine/vinput.h"
#include "platform/os/keys.h"
#include "platform/os/time.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIOverlayList.h"
#include "ui/core/UIScreen.h"
#include "ui/input/InputDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Name and value of the callbacks that ran, in the order they ran. The callbacks are plain
// functions with no object of their own, so they record into this global. Tests compare the whole
// vector, which makes order and unexpected extra calls count as well.
std::vector<std::pair<std::string, float>> g_calls;
// Seconds per frame, read by the clock function that SetUp installs. It is read anew at each call,
// so a test changes the frame rate by assigning to it. 0.125 is exact in binary, which keeps
// countdowns at this rate free of rounding.
float g_frame = 0.125f;

void Chat(float v) {
    g_calls.emplace_back("Chat", v);
}
void ZoomIn(float v) {
    g_calls.emplace_back("ZoomIn", v);
}
void ZoomOut(float v) {
    g_calls.emplace_back("ZoomOut", v);
}
void SaveGame(float v) {
    g_calls.emplace_back("SaveGame", v);
}
// Hard and Hard2 are given to HardBind() and are not registered as actions. Their lower-case names
// set them apart in g_calls when one control fires both an action and a hard callback.
void Hard(float v) {
    g_calls.emplace_back("hard", v);
}
void Hard2(float v) {
    g_calls.emplace_back("hard2", v);
}

// Gives each test a new input manager with four actions and "ui" as the current context. Input is
// fed to the engine's keyboard or mouse, input->Update() reads it, and the callbacks that follow
// leave their entries in g_calls. Until Update() runs, a key fed with Key() has not reached any
// action.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock sources belong to the process and not to the input manager, so the old ones
        // are kept and put back in TearDown().
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.frameTime = [] { return g_frame; };
        SetAppClockSources(clocks);
        g_frame = 0.125f;
        g_calls.clear();
        GetConsole()->Clear();
        // The engine's input layer comes up before the manager that reads from it; while that
        // layer is down, Update() reads nothing.
        VInputDeviceManagerPC::Init();
        ASSERT_TRUE(InitInput(false));
        input = InputManager::GetInstance();
        input->AddAction("Chat", Chat);
        input->AddAction("ZoomIn", ZoomIn);
        input->AddAction("ZoomOut", ZoomOut);
        input->AddAction("SaveGame", SaveGame);
        input->SetCurrentContext("ui");
    }
    void TearDown() override {
        // The manager goes first, so letting go of the engine's keys and buttons afterwards can no
        // longer reach a binding. The tick bias is reset here too, because a failed ASSERT can end
        // a test before its own reset.
        DestroyInput();
        VInputDeviceManagerPC::GetKeyboard().ReleaseAll();
        VInputDeviceManagerPC::GetMouse().ReleaseAll();
        SetAppClockSources(saved);
        os::SetTickCountBias(0);
    }
    // Feeds a press or release with an engine key code and no scan code, which is enough for
    // bindings but gives no character. Letters count up from A at 127, so T, the 20th letter, is
    // 127 + 19 = 146, the code used in many tests below.
    static void Key(int code, bool down) {
        VisKeyCodes_t k;
        k.engineKey = code;
        VInputDeviceManagerPC::GetKeyboard().HandleKey(k, down, false);
    }
    // Copies the console's lines in slot order. A slot may be null or hold an empty string, and
    // both are skipped. The markers '?' and '!' and any newline at the end stay in the text, so
    // expected lines have to spell them out.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        BLString** all = GetConsole()->GetLines();
        for (int i = 0; i < BLConsole::kLines; ++i)
            if (all[i] && !all[i]->IsEmpty()) lines.emplace_back(all[i]->GetText());
        return lines;
    }
    InputControl* Control(const char* serial) { return input->FindControl(serial); }

    AppClockSources saved;
    InputManager* input = nullptr;
};

TEST_F(InputTest, StartUpMakesTheMouseThenTheKeyboardWithTheirControls) {
    // SetUp() clears the console just before InitInput(), so the first line found is the one
    // start-up wrote.
    EXPECT_EQ(Lines().front(), "Init Input...");
    const BLList<InputControl*>& controls = input->GetControls();
    // The mouse has 9 controls, two directions for each of three axes and three buttons, and the
    // keyboard has 99. The list keeps the order of the devices, so the mouse fills 0 to 8 and the
    // keyboard 9 to 107.
    ASSERT_EQ(controls.GetCount(), 108);
    std::vector<std::string> serials;
    for (auto* n = controls.GetHead(); n; n = n->next)
        serials.emplace_back(n->value->GetSerialName().GetText());
    EXPECT_EQ(serials[0], "Mouse0.X0-");
    EXPECT_EQ(serials[1], "Mouse0.X0+");
    EXPECT_EQ(serials[4], "Mouse0.Z0-");
    EXPECT_EQ(serials[8], "Mouse0.Button2");
    EXPECT_EQ(serials[9], "Keyboard0.Escape");
    EXPECT_EQ(serials[107], "Keyboard0.PrintScreen");
    EXPECT_EQ(input->GetDevice(0), static_cast<InputDevice*>(input->GetMouse()));
    EXPECT_EQ(input->GetDevice(1), static_cast<InputDevice*>(input->GetKeyboard()));
    EXPECT_EQ(Control("keyboard0.escape"), Control("Keyboard0.Escape"));
    EXPECT_NE(Control("Keyboard0.Escape"), nullptr);
    // A key that has no control and a device name without a control part both give null, not a
    // nearest match.
    EXPECT_EQ(Control("Keyboard0.Insert"), nullptr);
    EXPECT_EQ(Control("Keyboard0"), nullptr);
    EXPECT_EQ(input->FindControlInDevices("MOUSE0.BUTTON1"), Control("Mouse0.Button1"));

    // The control's name is the single byte 0xDC, the Latin-1 code of the capital U umlaut. Its
    // text id carries the same letter as the UTF-16 character U+00DC, so the byte has to be
    // widened as Latin-1 and not read as UTF-8.
    InputControl* umlaut = Control("Keyboard0.\xDC");
    ASSERT_NE(umlaut, nullptr);
    EXPECT_EQ(umlaut->GetKeyCode(), 204);
    EXPECT_EQ(umlaut->GetTextId(), BLWString(u"ID_INPUTCODE_KEY_\u00DC"));
    EXPECT_EQ(Control("Mouse0.X0-")->GetTextId(), BLWString(u"ID_INPUTCODE_AXIS_X-"));
    EXPECT_EQ(Control("Mouse0.Z0+")->GetTextId(), BLWString(u"ID_INPUTCODE_AXIS_Z+"));
    EXPECT_EQ(Control("Mouse0.Button0")->GetTextId(), BLWString(u"ID_INPUTCODE_BUTTON_LEFT"));
    EXPECT_EQ(Control("Mouse0.Button1")->GetTextId(), BLWString(u"ID_INPUTCODE_BUTTON_RIGHT"));
    EXPECT_EQ(Control("Mouse0.Button2")->GetTextId(), BLWString(u"ID_INPUTCODE_BUTTON_MIDDLE"));
    EXPECT_EQ(Control("Keyboard0.Escape")->GetTextId(), BLWString(u"ID_INPUTCODE_KEY_Escape"));
    EXPECT_EQ(Control("Mouse0.X0+")->GetKind(), kControlAxisXPositive);
    EXPECT_EQ(Control("Mouse0.Button2")->GetKind(), kControlMouseButton);
    // An axis direction has no key code and reports -1. A mouse button reports its own number, so
    // 0 is a valid code and cannot stand for "none".
    EXPECT_EQ(Control("Mouse0.Y0-")->GetKeyCode(), -1);
    EXPECT_EQ(Control("Mouse0.Button0")->GetKeyCode(), 0);
}

TEST_F(InputTest, EveryKeyHasItsEngineCode) {
    struct Key {
        const char* name;
        int code;
    };
    const Key keys[] = {
        {"Escape", 89}, {"Return", 75}, {"Space", 94},        {"Up", 90},        {"Down", 91},
        {"Left", 92},   {"Right", 93},  {"Delete", 84},       {"Backspace", 70}, {"Tab", 71},
        {"Home", 85},   {"End", 86},    {"PgUp", 87},         {"PgDown", 88},    {"LCtrl", 66},
        {"RCtrl", 67},  {"LShift", 64}, {"RShift", 65},       {"LAlt", 68},      {"RAlt", 69},
        {"-", 97},      {"/", 198},     {"\\", 197},          {"=", 192},        {"0", 110},
        {",", 95},      {".", 96},      {"^", 210},           {"\xB4", 203},     {"#", 208},
        {"+", 205},     {"\xDC", 204},  {"\xD6", 206},        {"\xC4", 207},     {"\xDF", 202},
        {"<", 209},     {"Enter", 157}, {"NP0", 159},         {"NP+", 156},      {"NP-", 155},
        {"NP.", 158},   {"NP/", 153},   {"PrintScreen", 123},
    };
    for (const Key& k : keys) {
        InputControl* c = Control((std::string("Keyboard0.") + k.name).c_str());
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(c->GetKeyCode(), k.code) << k.name;
    }
    // These keys have consecutive codes: digits 1 to 9 are 111 to 119, keypad 1 to 9 are 160 to
    // 168, F1 to F12 are 172 to 183 and A to Z are 127 to 152. The two zeros, 110 and 159, are in
    // the table above.
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(Control(("Keyboard0." + std::to_string(i)).c_str())->GetKeyCode(), 110 + i);
        EXPECT_EQ(Control(("Keyboard0.NP" + std::to_string(i)).c_str())->GetKeyCode(), 159 + i);
    }
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Control(("Keyboard0.F" + std::to_string(i)).c_str())->GetKeyCode(), 171 + i);
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(Control((std::string("Keyboard0.") + c).c_str())->GetKeyCode(), 127 + (c - 'A')) << c;
}

TEST_F(InputTest, ListingModesAndDeviceHooks) {
    GetConsole()->Clear();
    input->ListDevices();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Input devices:\n", "0: Generic (9 controls)\n",
                                                 "1: Generic (99 controls)\n"}));
    input->SetInputMode(0);
    // Changing the keyboard's own mode behind the manager makes a repeated SetInputMode(0)
    // visible. Had the manager passed the mode on again, the keyboard would be back at 0 and not
    // at 2. The change to 1 further down does go to both devices.
    input->GetKeyboard()->SetMode(2);
    input->SetInputMode(0);
    EXPECT_EQ(input->GetKeyboard()->GetMode(), 2) << "the same mode again changes nothing";
    input->SetInputMode(1);
    EXPECT_EQ(input->GetKeyboard()->GetMode(), 1);
    EXPECT_EQ(input->GetMouse()->GetMode(), 1);
    Key(89, true);
    input->Update();
    input->ResetDeviceStates();
    input->ClearDeviceStates();
    EXPECT_EQ(input->GetKeyboard()->IsKeyDown(89), 1) << "reset and clear change nothing";
}

TEST_F(InputTest, NothingIsReadWhileTheEngineInputIsDown) {
    input->Bind("Keyboard0.T", "ui.Chat");
    VInputDeviceManagerPC::DeInit();
    Key(146, true);
    input->Update();
    EXPECT_TRUE(g_calls.empty());
    // TearDown() releases the engine's keyboard and mouse, so the layer is brought up again before
    // the test ends.
    VInputDeviceManagerPC::Init();
}

TEST_F(InputTest, BindingsMatchWithoutCaseAndTheFirstBindingOfAContextWins) {
    EXPECT_TRUE(input->Bind("keyboard0.f5", "ui.SaveGame"));
    input->DispatchControl(Control("Keyboard0.F5"), 1.0f);
    EXPECT_TRUE(input->Bind("Keyboard0.PgUp", "ui.ZoomIn"));
    EXPECT_TRUE(input->Bind("Keyboard0.PgUp", "ui.ZoomOut")) << "true although nothing changed";
    input->DispatchControl(Control("Keyboard0.PgUp"), 1.0f);
    // Unbinding ZoomIn frees PgUp in the ui context, so the same Bind() call that changed nothing
    // before now takes effect. The three dispatches show it as SaveGame, then ZoomIn from the
    // first binding, then ZoomOut.
    EXPECT_TRUE(input->UnBind("ui.ZoomIn"));
    EXPECT_TRUE(input->Bind("Keyboard0.PgUp", "ui.ZoomOut"));
    input->DispatchControl(Control("Keyboard0.PgUp"), 1.0f);
    EXPECT_EQ(g_calls,
              (std::vector<std::pair<std::string, float>>{{"SaveGame", 1}, {"ZoomIn", 1}, {"ZoomOut", 1}}));
}

TEST_F(InputTest, TheCurrentContextThenTheEmptyOneDecide) {
    input->Bind("Keyboard0.T", "ui.Chat");
    input->Bind("Keyboard0.Y", "Chat");
    input->Bind("Keyboard0.U", "game.Chat");
    // T is bound in the current context "ui" and Y in the empty one that serves as fallback, so
    // both act. U is bound in "game", which is not current, and does nothing: two calls for three
    // keys.
    for (const char* key : {"Keyboard0.T", "Keyboard0.Y", "Keyboard0.U"})
        input->DispatchControl(Control(key), 1.0f);
    EXPECT_EQ(g_calls.size(), 2u);
    BLString context, action;
    // The name is split at the first dot, so "a.b.c" gives "a" and "b.c". The second split reuses
    // the same strings: a name without a dot has to empty the context and not leave the old "a" in
    // it.
    InputManager::SplitActionName("a.b.c", context, action);
    EXPECT_STREQ(context.GetText(), "a");
    EXPECT_STREQ(action.GetText(), "b.c");
    InputManager::SplitActionName("Chat", context, action);
    EXPECT_TRUE(context.IsEmpty());
    EXPECT_STREQ(action.GetText(), "Chat");
    // A name without a context stands for the empty context here as well. The call removes Y's
    // binding and leaves the one for T in "ui", even though both run the same action.
    EXPECT_TRUE(input->UnBind("Chat"));
    EXPECT_EQ(input->FindControlForAction("ui.Chat"), Control("Keyboard0.T"))
        << "the empty context leaves ui";
}

TEST_F(InputTest, InvertedBindingsNegateAndPassTheirFlagToNewBindings) {
    input->Bind("Keyboard0.T", "ui.Chat");
    input->SetBindingInverted(Control("Keyboard0.T"), "ui", true);
    input->DispatchControl(Control("Keyboard0.T"), 1.0f);
    input->DispatchControl(Control("Keyboard0.T"), -1.0f);
    // T's binding to ui.Chat is inverted at this point, and a further control bound to the same
    // action takes that flag over. G therefore starts inverted, and one toggle returns it to
    // normal.
    input->Bind("Keyboard0.G", "ui.Chat");
    EXPECT_TRUE(input->IsBindingInverted(Control("Keyboard0.G"), "ui"));
    input->ToggleBindingInverted(Control("Keyboard0.G"), "ui");
    EXPECT_FALSE(input->IsBindingInverted(Control("Keyboard0.G"), "ui"));
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"Chat", -1}, {"Chat", 1}}));
}

TEST_F(InputTest, BindAndUnbindCommands) {
    BLCommandManager* commands = GetCommandManager();
    BLVariable* debug = GetVariableManager()->Find("s_debug");
    struct Case {
        const char* line;
        std::vector<std::string> lines;
    };
    // A failed bind writes two lines, the manager's reason and then the command's summary. The
    // names that end in a dot split into the context "ui" and an empty action name, which is
    // reported as unknown like any other.
    const Case cases[] = {
        {"bind ui.Chat", {"Usage: bind <action> <control> [more controls]\n"}},
        {"bind ui.Nope Keyboard0.T",
         {"?InputManager::Bind(): unknown action \"Nope\"", "?Could not bind action ui.Nope to Keyboard0.T"}},
        {"bind ui.Chat Keyboard0.Q Keyboard0.Nope",
         {"?InputManager::Bind(): unknown control \"Keyboard0.Nope\"",
          "?Could not bind action ui.Chat to Keyboard0.Nope"}},
        {"unbind ui.ZoomIn", {"ui.ZoomIn unbound\n"}},
        {"unbind ui.Nope", {"?InputManager::UnBind(): unknown action \"Nope\""}},
        {"bind ui. Keyboard0.T",
         {"?InputManager::Bind(): unknown action \"\"", "?Could not bind action ui. to Keyboard0.T"}},
        {"unbind ui.", {"?InputManager::UnBind(): unknown action \"\""}},
    };
    for (const Case& c : cases) {
        GetConsole()->Clear();
        // Execute() gives true even for lines whose bind or unbind failed, so its result says
        // nothing about the binding. The outcome has to be read from the console lines.
        EXPECT_TRUE(commands->Execute(c.line)) << c.line;
        EXPECT_EQ(Lines(), c.lines) << c.line;
    }
    // A comma separates controls just as a space does, so one command binds both T and Space. The
    // unbind below takes a quoted name and frees the action from both its controls.
    EXPECT_TRUE(commands->Execute("bind ui.Chat Keyboard0.T,Keyboard0.Space"));
    EXPECT_EQ(input->GetBinding(Control("Keyboard0.T"), "ui")->action, BLString("Chat"));
    EXPECT_NE(input->GetBinding(Control("Keyboard0.Space"), "ui"), nullptr);
    EXPECT_TRUE(commands->Execute("unbind \"ui.Chat\""));
    EXPECT_EQ(input->GetBinding(Control("Keyboard0.T"), "ui"), nullptr);
    EXPECT_FALSE(input->IsActionBound("chat"));
    (void)debug;
}

TEST_F(InputTest, TheBindCommandLogsEachBindingWhenDebugging) {
    BLVariable* debug = GetVariableManager()->Find("s_debug");
    BLVariable* logFile = GetVariableManager()->Find("fs_logfile");
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(logFile, nullptr);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4_input_" + std::to_string(::getpid()) + ".log"))
            .string();
    const std::string savedLog = logFile->GetString().GetText();
    const bool savedDebug = debug->GetBool();
    // Opens the file anew at each call and returns its whole text, so the lines written so far
    // must already be in the file and not held back in a buffer.
    auto readLog = [&] {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    };
    logFile->SetString(path.c_str());
    // Reset() makes the log begin again with the file now named in fs_logfile. It also runs
    // between the two rounds, where the expected text of the second round holds "start" just once.
    GetLog()->Reset();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "s_debug on" : "s_debug off");
        *debug = on;
        // Gives both rounds a known first line. With s_debug off, the exact match on "start" then
        // proves that the bind command added nothing, where a missing or empty file would prove
        // little.
        GetLog()->Write("start");
        GetConsole()->Clear();
        EXPECT_TRUE(GetCommandManager()->Execute("bind ui.Chat Keyboard0.T Keyboard0.Space"));
        EXPECT_TRUE(Lines().empty()) << "the lines go to the log only";
        EXPECT_EQ(readLog(),
                  on ? "start\nAction ui.Chat bound to Keyboard0.T\nAction ui.Chat bound to Keyboard0.Space\n"
                     : "start\n");
        EXPECT_EQ(input->GetBinding(Control("Keyboard0.Space"), "ui")->action, BLString("Chat"));
        input->UnbindAll();
        GetLog()->Reset();
    }
    *debug = savedDebug;
    // The log is moved back to its former file before the temporary one is removed, so that later
    // writes do not go to the removed path.
    logFile->SetString(savedLog.c_str());
    GetLog()->Reset();
    std::filesystem::remove(path);
}

TEST_F(InputTest, OverlongControlNamesAreUnknownControls) {
    // All three names are 300 characters long: "Keyboard0." has 10 and 290 follow, "Keyboard0.T"
    // has 11 and 289 follow. The last begins with the name of a real control, so cutting the name
    // short or comparing just its beginning could wrongly find the T key.
    for (const std::string& name : {std::string(300, 'K'), "Keyboard0." + std::string(290, 'T'),
                                    "Keyboard0.T" + std::string(289, 'x')}) {
        SCOPED_TRACE(name.size());
        GetConsole()->Clear();
        EXPECT_FALSE(input->Bind(name.c_str(), "ui.Chat"));
        EXPECT_FALSE(input->HardBind(name.c_str(), Hard));
        input->HardUnbind(name.c_str());
        EXPECT_EQ(Lines(), (std::vector<std::string>{
                               "?InputManager::Bind(): unknown control \"" + name + "\"",
                               "?InputManager::HardBind(): unknown control \"" + name + "\"",
                               "?InputManager::HardUnbind(): unknown control \"" + name + "\""}));
        GetConsole()->Clear();
        EXPECT_TRUE(GetCommandManager()->Execute(("bind ui.Chat " + name).c_str()));
        // Lines().back() needs at least one line, so the test stops here if there is none. Only
        // the last line is compared, because the manager's own message comes before it.
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().back(), "?Could not bind action ui.Chat to " + name);
    }
    EXPECT_FALSE(input->IsActionBound("Chat"));
}

TEST_F(InputTest, NotificationsOfMouseButtonsBeyondTheThirdAreIgnored) {
    // Each of the three real buttons gets an action and a hard callback. A stray button number
    // that ended up on one of them would therefore leave an entry in g_calls.
    for (int n = 0; n < 3; ++n) {
        const std::string serial = "Mouse0.Button" + std::to_string(n);
        input->Bind(serial.c_str(), "ui.Chat");
        input->HardBind(serial.c_str(), Hard);
    }
    VMousePC& engine = VInputDeviceManagerPC::GetMouse();
    // The numbers start just past the last real button, go on to 8 and 255, and include one below
    // zero. After each of them both the calls and the states of buttons 0 to 7 are checked, so a
    // number that wrapped round to another button would show.
    for (const int n : {3, 4, 7, 8, 255, -1}) {
        SCOPED_TRACE(n);
        g_calls.clear();
        // From the engine's own button handling and as a notification raised by anyone.
        engine.HandleButton(n, true);
        VInputMouseButtonDataObject_cl press(&VInputCallbacks::OnMouseButtonDown, n);
        VInputCallbacks::OnMouseButtonDown.TriggerCallbacks(&press);
        input->Update();
        engine.HandleButton(n, false);
        VInputMouseButtonDataObject_cl release(&VInputCallbacks::OnMouseButtonUp, n);
        VInputCallbacks::OnMouseButtonUp.TriggerCallbacks(&release);
        input->Update();
        EXPECT_TRUE(g_calls.empty());
        for (int b = 0; b < 8; ++b) EXPECT_EQ(input->GetMouse()->IsButtonDown(b), 0) << b;
    }
    // The real buttons still work afterwards.
    g_calls.clear();
    VInputMouseButtonDataObject_cl press(&VInputCallbacks::OnMouseButtonDown, 2);
    VInputCallbacks::OnMouseButtonDown.TriggerCallbacks(&press);
    input->Update();
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"Chat", 1}, {"hard", 1}}));
    VInputMouseButtonDataObject_cl release(&VInputCallbacks::OnMouseButtonUp, 2);
    VInputCallbacks::OnMouseButtonUp.TriggerCallbacks(&release);
    input->Update();
}

TEST_F(InputTest, DestroyInputSaysSoAndUnbindsBeforeTheDevicesGo) {
    // A device that looks at the manager while it is deleted with the others.
    static bool chatBoundAtDeletion;
    // Both variables are static because a member function of a local class cannot use the
    // automatic variables of the function around it. The destructor below has no other way to hand
    // its findings back.
    static std::vector<std::string> linesAtDeletion;
    // Starts as true, the failing value. If the probe were never deleted, the flag would stay true
    // and the test would fail.
    chatBoundAtDeletion = true;
    struct Probe : InputDevice {
        ~Probe() override {
            InputManager* manager = InputManager::GetInstance();
            chatBoundAtDeletion = manager && manager->IsActionBound("Chat");
            linesAtDeletion = Lines();
        }
        void ReleaseAll() override {}
        bool Update() override { return true; }
    };
    input->Bind("Keyboard0.T", "ui.Chat");
    input->Bind("Mouse0.Button0", "Chat");
    // The manager owns a registered device and deletes it along with its own, which is what runs
    // the probe's destructor inside DestroyInput().
    input->RegisterDevice(new Probe(), false, false);
    ASSERT_TRUE(input->IsActionBound("Chat"));
    GetConsole()->Clear();
    // TearDown() calls DestroyInput() a second time, so it must also work when no manager is left.
    DestroyInput();
    EXPECT_EQ(InputManager::GetInstance(), nullptr);
    EXPECT_FALSE(chatBoundAtDeletion);
    EXPECT_EQ(linesAtDeletion, (std::vector<std::string>{"Destroy Input..."}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Destroy Input..."}));
}

TEST_F(InputTest, PrintingTheBindings) {
    input->Bind("Keyboard0.T", "ui.Chat");
    input->Bind("Mouse0.Button0", "ZoomIn");
    GetConsole()->Clear();
    EXPECT_TRUE(GetCommandManager()->Execute("bind"));
    // A binding in the empty context is printed without a prefix, here ahead of the one in "ui".
    // Chat and ZoomIn are bound and so missing from the second list, which leaves SaveGame and
    // ZoomOut out of the four actions.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"!Actions bound:\n", "ZoomIn: Mouse0.Button0",
                                                 "ui.Chat: Keyboard0.T", "--------", "!Actions unbound:\n",
                                                 "SaveGame", "ZoomOut", "--------"}));
    // Maps an action to the names of its controls for one context. Chat has T and Y in "ui" and
    // makes one entry with two names, in the order they were bound. ZoomIn is bound in the empty
    // context and is not collected.
    BLMapTree<BLString, std::vector<BLString>> collected;
    input->Bind("Keyboard0.Y", "ui.Chat");
    input->CollectBindings("ui", collected);
    ASSERT_EQ(collected.GetCount(), 1);
    ASSERT_EQ(collected.First()->value.size(), 2u);
    EXPECT_EQ(collected.First()->value[1], BLString("Keyboard0.Y"));
}

TEST_F(InputTest, HardCallbacksFireWhateverIsBound) {
    EXPECT_TRUE(input->HardBind("Keyboard0.T", Hard));
    // A control holds one hard callback, and a later HardBind() replaces the earlier one. A single
    // press therefore records hard2 and no hard.
    EXPECT_TRUE(input->HardBind("Keyboard0.T", Hard2));
    input->Bind("Keyboard0.T", "ui.Chat");
    // Clears the action bindings but leaves hard callbacks in place, so the press below no longer
    // reaches Chat and still reaches Hard2.
    input->UnbindAll();
    Key(146, true);
    input->Update();
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"hard2", 1}}));
    GetConsole()->Clear();
    EXPECT_FALSE(input->HardBind("Keyboard0.Nope", Hard));
    input->HardUnbind("Keyboard0.Nope");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"?InputManager::HardBind(): unknown control \"Keyboard0.Nope\"",
                                        "?InputManager::HardUnbind(): unknown control \"Keyboard0.Nope\""}));
}

TEST_F(InputTest, KeysPressRepeatAndRelease) {
    input->Bind("Keyboard0.T", "ui.Chat");
    g_frame = 0.125f;
    Key(146, true);
    std::vector<int> repeats;
    // The press is fed once and the key then stays down, so what comes after frame 0 is the
    // device's own repeat. A press has the value 1, a repeat 0.5 and a release -1, which is how
    // the loop tells them apart.
    for (int frame = 0; frame < 8; ++frame) {
        g_calls.clear();
        input->Update();
        if (!g_calls.empty() && g_calls[0].second == 0.5f) repeats.push_back(frame);
        if (frame == 0) {
            EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"Chat", 1}}));
        }
    }
    // 0.4 → 0.275 → 0.15 → 0.025 → below 0 in the fourth frame after the press.
    EXPECT_EQ(repeats, (std::vector<int>{4, 5, 6, 7}));
    Key(146, false);
    g_calls.clear();
    input->Update();
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"Chat", -1}}));

    // At 100 frames per second: the first repeat about 0.4 s after the press, then every
    // 11th frame.
    g_frame = 0.01f;
    // The key is pressed again so that the delay starts over at the new rate. One repeat in 11
    // frames of 0.01 s means an interval of about 0.1 s. That is shorter than a frame of 0.125 s,
    // which is why the slow run above repeats in each frame once it has started.
    Key(146, true);
    repeats.clear();
    for (int frame = 0; frame < 70; ++frame) {
        g_calls.clear();
        input->Update();
        if (!g_calls.empty() && g_calls[0].second == 0.5f) repeats.push_back(frame);
    }
    ASSERT_GE(repeats.size(), 3u);
    // Forty steps of 0.01 s bring 0.4 to about zero, and float rounding decides whether frame 40
    // or 41 first falls below it. One frame either way is therefore accepted, while the distance
    // between repeats has to be exact.
    EXPECT_NEAR(repeats[0], 41, 1);
    EXPECT_EQ(repeats[1] - repeats[0], 11);
    EXPECT_EQ(repeats[2] - repeats[1], 11);
    Key(146, false);
    input->Update();
}

TEST_F(InputTest, OnlyTheLastPressedKeyRepeats) {
    input->Bind("Keyboard0.A", "ui.ZoomIn");
    input->Bind("Keyboard0.B", "ui.ZoomOut");
    g_frame = 0.125f;
    Key(127, true);
    input->Update();
    // B goes down while A is still held and takes the repeat over. What B repeats during the next
    // six frames is not looked at and is cleared before the part that matters.
    Key(128, true);
    for (int i = 0; i < 6; ++i) input->Update();
    Key(128, false);
    g_calls.clear();
    // Six frames of 0.125 s are 0.75 s, well past the 0.4 s delay. If A took the repeat back when
    // B went up, its ZoomIn would show among these calls although A is still down.
    for (int i = 0; i < 6; ++i) input->Update();
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"ZoomOut", -1}}))
        << "A does not repeat again";
    Key(127, false);
    input->Update();
}

TEST_F(InputTest, ModesDecideWhatReachesActionsAndTheEventQueue) {
    input->Bind("Keyboard0.T", "ui.Chat");
    input->Bind("Mouse0.Button0", "ui.ZoomIn");
    input->HardBind("Keyboard0.T", Hard);
    KeyboardDevice* keyboard = input->GetKeyboard();
    input->SetInputMode(1);
    Key(146, true);
    VInputMouseButtonDataObject_cl press(&VInputCallbacks::OnMouseButtonDown, 0);
    VInputCallbacks::OnMouseButtonDown.TriggerCallbacks(&press);
    input->Update();
    // The mouse is read before the keyboard, so ZoomIn comes before hard although the key was fed
    // first. T's action Chat is missing because mode 1 keeps keys from their bindings.
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"ZoomIn", 1}, {"hard", 1}}))
        << "mode 1: only hard callbacks, mouse buttons still reach their actions";
    ASSERT_EQ(keyboard->GetEventCount(), 1);
    KeyboardEvent e = keyboard->PopEvent();
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.keyCode, 146);
    EXPECT_TRUE(e.pressed);
    Key(146, false);
    input->Update();
    input->SetInputMode(0);
    g_calls.clear();
    Key(146, true);
    input->Update();
    EXPECT_EQ(keyboard->GetEventCount(), 1) << "mode 0 queues nothing (the release of mode 1 is there)";
    EXPECT_EQ(g_calls.size(), 2u);
    keyboard->FlushEvents();
    // Four events more than the queue can hold are offered. The count stops at kMaxEvents and the
    // first event out is still 100, so a full queue refuses new events and does not push out the
    // oldest.
    for (int i = 0; i < KeyboardDevice::kMaxEvents + 4; ++i) keyboard->QueueKeyEvent(100 + i, true);
    EXPECT_EQ(keyboard->GetEventCount(), KeyboardDevice::kMaxEvents);
    EXPECT_EQ(keyboard->PopEvent().keyCode, 100);
    Key(146, false);
    input->Update();
}

TEST_F(InputTest, MouseMovementWheelAndButtons) {
    input->Bind("Mouse0.X0+", "ZoomIn");
    input->Bind("Mouse0.X0-", "ZoomOut");
    input->Bind("Mouse0.Z0+", "SaveGame");
    input->Bind("Mouse0.Z0-", "Chat");
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    // The factor from mouse counts to action values at the default speed of 60. It fits 5 / (101 -
    // speed): 5 / 41 here, and 5 / 1 at speed 100 as a later test expects.
    const float f = 5.0f / 41.0f;
    // The first motion just sets the starting position. Whatever its reading gives is cleared, so
    // the steps below are measured from x = 100.
    mouse.HandleMotion(100, 100);
    input->Update();
    g_calls.clear();
    for (int i = 1; i <= 3; ++i) {
        mouse.HandleMotion(100 + 5 * i, 100);
        input->Update();
    }
    // An axis reports the change in movement from one reading to the next. Going from 0 to 5 gives
    // X0+ with 5 * f, the next two steps of 5 are no change and give nothing, and standing still
    // goes from 5 to 0, which arrives on X0- with 5 * f.
    mouse.HandleMotion(115, 100);
    input->Update();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].first, "ZoomIn");
    EXPECT_FLOAT_EQ(g_calls[0].second, 5 * f);
    EXPECT_EQ(g_calls[1].first, "ZoomOut");
    EXPECT_FLOAT_EQ(g_calls[1].second, 5 * f);

    g_calls.clear();
    // One wheel step counts as 120, so the action gets 120 * f. BeginFrame() ends the step before
    // the next one is fed. The last reading has no step and adds no call, so unlike the X axis the
    // wheel does not report its return to rest.
    mouse.HandleWheel(1);
    input->Update();
    mouse.BeginFrame();
    mouse.HandleWheel(-1);
    input->Update();
    mouse.BeginFrame();
    input->Update();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].first, "SaveGame");
    EXPECT_FLOAT_EQ(g_calls[0].second, 120 * f);
    EXPECT_EQ(g_calls[1].first, "Chat");

    // Held at the window's edge; the movement from the raw positions.
    mouse.HandleMotion(5000, -20);
    input->Update();
    EXPECT_EQ(input->GetMouse()->GetX(), 1024);
    EXPECT_EQ(input->GetMouse()->GetY(), 0);
    EXPECT_EQ(input->GetMouse()->GetLastDx(), 5000 - 115);

    // A press and a release within one reading arrive over two readings.
    input->Bind("Mouse0.Button0", "ui.ZoomIn");
    g_calls.clear();
    input->GetMouse()->PressButton(0);
    input->GetMouse()->ReleaseButton(0);
    input->GetMouse()->PressButton(7); // no such button: ignored
    // The same position again means no movement, so the X axis comes to rest in the next reading.
    // That is the first of the three calls below; the button's press and its release are the
    // second and third.
    mouse.HandleMotion(5000, -20);
    input->Update();
    input->Update();
    input->Update();
    EXPECT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1], (std::pair<std::string, float>{"ZoomIn", 1}));
    EXPECT_EQ(g_calls[2], (std::pair<std::string, float>{"ZoomIn", -1}));

    // A double click read in one stalled frame arrives as two clicks over the next four
    // readings, each press keeping the moment it was made.
    g_calls.clear();
    MouseDevice* device = input->GetMouse();
    const uint32_t first = os::GetTickCount();
    device->PressButton(0);
    device->ReleaseButton(0);
    // Moves the tick count 150 ms ahead without waiting, so the second press carries a later time.
    // Reading 0 must still give the first press's tick, under 100 ms after the start, and reading
    // 2 the second's, at least 150 ms after it.
    os::SetTickCountBias(150);
    device->PressButton(0);
    device->ReleaseButton(0);
    std::vector<int> states;
    for (int reading = 0; reading < 5; ++reading) {
        input->Update();
        states.push_back(device->IsButtonDown(0));
        if (reading == 0) EXPECT_LT(device->GetPressTick(0) - first, 100u);
        if (reading == 2) EXPECT_GE(device->GetPressTick(0) - first, 150u);
    }
    os::SetTickCountBias(0);
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 0, 0}));
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[2], (std::pair<std::string, float>{"ZoomIn", 1}));
}

TEST_F(InputTest, ThePointerIsInInterfacePixelsWhenTheWindowIsScaled) {
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    struct Case {
        float scale;
        int rawX, rawY, x, y;
    };
    // The position is the raw one divided by the scale, rounded, then held to the canvas. 300 /
    // 0.5 is 600; 1280 / 0.9375 is about 1365 and is held at 1024, while 720 / 0.9375 is exactly
    // 768; 301 / 2 = 150.5 becomes 151 and 3 / 2 = 1.5 becomes 2.
    for (const Case& c : {
             Case{0.5f, 300, 200, 600, 400},      // a window half the canvas
             Case{0.9375f, 1280, 720, 1024, 768}, // the window's far corner, held at the screen's edge
             Case{2.0f, 301, 3, 151, 2},
             Case{1.0f, 77, 88, 77, 88},
         }) {
        ui::SetWindowScale(c.scale);
        mouse.HandleMotion(c.rawX, c.rawY);
        input->Update();
        EXPECT_EQ(input->GetMouse()->GetX(), c.x) << c.scale;
        EXPECT_EQ(input->GetMouse()->GetY(), c.y) << c.scale;
    }
    // TearDown() does not reset the window scale, so it is put back to 1 here for the tests that
    // follow.
    ui::SetWindowScale(1.0f);
}

TEST_F(InputTest, ReleaseAllReturnsTheAxesToRestAndReleasesButtons) {
    input->Bind("Mouse0.X0-", "ZoomOut");
    input->Bind("Mouse0.Button0", "ui.ZoomIn");
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    mouse.HandleMotion(10, 10);
    input->Update();
    input->GetMouse()->PressButton(0);
    mouse.HandleMotion(17, 10);
    input->Update();
    g_calls.clear();
    // Acts at once, without an Update(). The last movement was 7 to the right, so returning the
    // axis to 0 counts as a change of 7 to the left and reaches X0-, the one direction bound. The
    // button's release follows with -1.
    input->ReleaseAll();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].first, "ZoomOut");
    EXPECT_FLOAT_EQ(g_calls[0].second, 7 * 5.0f / 41.0f);
    EXPECT_EQ(g_calls[1], (std::pair<std::string, float>{"ZoomIn", -1}));
}

TEST_F(InputTest, AReadingMoreThanASecondLaterScalesTheMovement) {
    input->Bind("Mouse0.X0+", "ZoomIn");
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    mouse.HandleMotion(10, 10);
    input->Update();
    // Makes the next reading come 3000 ms after the last one. The movement of 10 is then
    // multiplied by the elapsed seconds, which gives 10 * 3 = 30. The real time spent adds a
    // little, so both checks ask for at least that much.
    os::SetTickCountBias(3000);
    mouse.HandleMotion(20, 10);
    input->Update();
    EXPECT_GE(input->GetMouse()->GetElapsed(), 3000);
    EXPECT_GE(input->GetMouse()->GetLastDx(), 30);
}

TEST_F(InputTest, MouseSpeedAcceptsOneToHundred) {
    BLVariable* speed = GetVariableManager()->Find("s_mousespeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetInt(), 60);
    for (int bad : {0, 101}) {
        GetConsole()->Clear();
        EXPECT_FALSE(speed->SetInt(bad));
        EXPECT_EQ(Lines(), std::vector<std::string>{"?s_mousespeed: valid range 1..100\n"});
    }
    for (int good : {1, 100}) {
        EXPECT_TRUE(speed->SetInt(good));
    }
    // The last accepted value, 100, is still in force here, and the refused 0 and 101 never took
    // effect.
    EXPECT_FLOAT_EQ(MouseDevice::GetSpeedFactor(), 5.0f);
    // The variable outlives the input manager, and the movement tests count on the factor 5 / 41
    // that belongs to 60.
    speed->SetInt(60);
}

// --- Action dispatcher ---

std::vector<std::pair<int, float>> g_executed;

// Records the id and value of executed actions. The first name identifies the context in the
// dispatcher, and the second is the binding context that becomes current on activation.
// Constructing a context registers it and destroying it unregisters it, so one is made while the
// dispatcher exists.
class TestContext : public ActionContext {
public:
    explicit TestContext(const char* name = "test", const char* input = "game")
        : ActionContext(name, input) {}
    void Execute(int id, float value) override { g_executed.emplace_back(id, value); }
};

// Adds a dispatcher to the input fixture. The input manager is made first and destroyed last,
// because activating a context in the dispatcher sets the manager's current binding context.
class DispatcherTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        g_executed.clear();
        dispatcher = ActionDispatcher::CreateInstance();
    }
    void TearDown() override {
        ActionDispatcher::DestroyInstance();
        InputTest::TearDown();
    }
    ActionDispatcher* dispatcher = nullptr;
};

TEST_F(DispatcherTest, ActionsAreAddedOnceAndExecutedByTheActiveContext) {
    dispatcher->RegisterUIActions();
    EXPECT_EQ(dispatcher->GetActionCount(), 3);
    GetConsole()->Clear();
    dispatcher->Add(4000, "next_control", Chat);
    // An action without a callback is left out without a message, so the console shows just the
    // repeated id 4000 and the unknown id 4005. Executing 4000 with no active context is also
    // silent.
    dispatcher->Add(4100, "nothing", nullptr);
    EXPECT_FALSE(dispatcher->HasAction(4100));
    dispatcher->Execute(4005, 1.0f);
    dispatcher->Execute(4000, 1.0f);
    EXPECT_TRUE(g_executed.empty()) << "no active context";
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "!ActionDispatcher::Add(): Action ID 4000(\"next_control\") already registered as "
                           "\"next_control\"",
                           "?ActionDispatcher::Execute(): unknown action 4005"}));
}

TEST_F(DispatcherTest, ContextsRegisterByNameAndSetTheBindingContext) {
    UIContext ui;
    EXPECT_EQ(dispatcher->GetContextCount(), 1);
    GetConsole()->Clear();
    // Has the name under which ui is already registered. The newcomer is turned away, the count
    // stays at 1, and the first context remains the registered one.
    TestContext twin("uicontext", "x");
    EXPECT_EQ(dispatcher->GetContextCount(), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "!ActionDispatcher::RegisterContext(): context \"uicontext\" already registered"});
    input->SetCurrentContext("");
    dispatcher->ActivateContext(&ui);
    EXPECT_STREQ(input->GetCurrentContext().GetText(), "ui");
    EXPECT_TRUE(ui.IsActive());
    dispatcher->DeactivateContext(&ui);
    EXPECT_STREQ(input->GetCurrentContext().GetText(), "ui") << "deactivation keeps it";
    EXPECT_EQ(dispatcher->GetActiveContext(), nullptr);
    {
        // The inner block makes the context go out of scope while it is still active. Its
        // destructor then has to clear the dispatcher's active context, or a pointer to a dead
        // object would remain. The binding context is just a name and stays "game".
        TestContext game;
        dispatcher->ActivateContext(&game);
        EXPECT_STREQ(input->GetCurrentContext().GetText(), "game");
    }
    EXPECT_EQ(dispatcher->GetActiveContext(), nullptr) << "unregistering the active context leaves none";
    EXPECT_STREQ(input->GetCurrentContext().GetText(), "game");
}

TEST_F(DispatcherTest, ABoundKeyReachesTheActiveContext) {
    TestContext game("test", "ui");
    dispatcher->RegisterUIActions();
    // Makes the dispatcher's actions known to the input manager by name; the Bind() below needs
    // that. A key then runs from its binding to the dispatcher and on to the active context, which
    // gets id 4000 with 1 for the press and -1 for the release.
    dispatcher->RegisterInputActions();
    dispatcher->ActivateContext(&game);
    ASSERT_TRUE(input->Bind("Keyboard0.Tab", "ui.next_control"));
    Key(71, true);
    input->Update();
    Key(71, false);
    input->Update();
    EXPECT_EQ(g_executed, (std::vector<std::pair<int, float>>{{4000, 1.0f}, {4000, -1.0f}}));
}

// --- Overlay list ---

std::vector<std::string> g_overlayLog;

class TestOverlay : public UIOverlay {
public:
    explicit TestOverlay(std::string n) : name(std::move(n)) {}
    void Show() override { g_overlayLog.push_back("show " + name); }
    void Hide() override { g_overlayLog.push_back("hide " + name); }
    void Update() override {
        // Takes a number from the list during the update, so the log shows both the order of the
        // updates and the draw order handed out.
        g_overlayLog.push_back("update " + name + " " +
                               std::to_string(UIOverlayList::GetInstance()->NextDrawOrder()));
    }
    std::string name;
};

TEST(UIOverlayListTest, ShowsHidesAndUpdatesTogether) {
    g_overlayLog.clear();
    UIOverlayList* list = UIOverlayList::CreateInstance();
    EXPECT_TRUE(list->Init());
    TestOverlay a("a"), b("b"), stranger("s");
    list->Add(&a);
    // Goes in ahead of a, which later makes b the first to be shown and updated. The list starts
    // hidden, so Add() and AddFront() hide each newcomer to match it.
    list->AddFront(&b);
    list->Update();
    EXPECT_EQ(g_overlayLog, (std::vector<std::string>{"hide a", "hide b"})) << "hidden list: no update";
    g_overlayLog.clear();
    list->ShowAll();
    list->Update();
    list->Update();
    // Draw orders start at -20000 and fall by one with each request. The second Update() begins at
    // -20000 again, so the numbers do not run on from frame to frame.
    EXPECT_EQ(g_overlayLog,
              (std::vector<std::string>{"show b", "show a", "update b -20000", "update a -20001",
                                        "update b -20000", "update a -20001"}));
    g_overlayLog.clear();
    // Remove() hides the overlay it is given even when that one is not in the list. The count
    // still drops by just one, for a.
    list->Remove(&stranger);
    list->Remove(&a);
    EXPECT_EQ(g_overlayLog, (std::vector<std::string>{"hide s", "hide a"}));
    EXPECT_EQ(list->GetCount(), 1);
    // The overlay b is still in the list here. The overlays are local objects of this test, so the
    // list must not delete them when it goes.
    UIOverlayList::DestroyInstance();
    EXPECT_EQ(UIOverlayList::GetInstance(), nullptr);
}

} // namespace

namespace {

// Like Key(), but with a scan code. The device needs it together with the keyboard layout to work
// out which character a key gives.
void KeyWithScan(int code, int scan, bool down) {
    VisKeyCodes_t k;
    k.engineKey = code;
    k.scanCode = scan;
    VInputDeviceManagerPC::GetKeyboard().HandleKey(k, down, false);
}

// Empties the queue into tuples of kind, key code, character and pressed. Kind 0 is a key event
// with its code and character 0; kind 1 is a character event with key code -1. As the queue is
// empty afterwards, the next call sees just what came later.
std::vector<std::tuple<int, int, int, bool>> DrainEvents(KeyboardDevice* keyboard) {
    std::vector<std::tuple<int, int, int, bool>> out;
    while (keyboard->GetEventCount() > 0) {
        KeyboardEvent e = keyboard->PopEvent();
        out.emplace_back(e.kind, e.keyCode, int(e.character), e.pressed);
    }
    return out;
}

} // namespace

// The window system reports a held key's repeats as further presses, and a quick release
// and press of one key as such a repeat (the release dropped): each is a press for the text
// queue and a repeat for the bound action, and while they come they pace the repeat alone.
TEST_F(InputTest, TheWindowSystemsRepeatsArePresses) {
    using Events = std::vector<std::tuple<int, int, int, bool>>;
    input->Bind("Keyboard0.T", "ui.Chat");
    KeyboardDevice* keyboard = input->GetKeyboard();
    // Mode 2 serves the actions and the event queue from the same input. Mode 0 leaves the queue
    // alone, and mode 1 keeps keys from their bound actions.
    input->SetInputMode(2);
    VisKeyCodes_t k;
    k.engineKey = 146;
    VKeyboardPC& engine = VInputDeviceManagerPC::GetKeyboard();
    g_frame = 0.125f;

    // Two presses within one frame, the release between them folded into a repeat.
    g_calls.clear();
    engine.HandleKey(k, true, false);
    engine.HandleKey(k, true, true);
    engine.HandleKey(k, false, false);
    input->Update();
    EXPECT_EQ(g_calls,
              (std::vector<std::pair<std::string, float>>{{"Chat", 1}, {"Chat", 0.5f}, {"Chat", -1}}));
    // Keeps the key events alone, since this check is about how many presses and releases the
    // queue saw and not about characters.
    Events keys;
    for (const auto& e : DrainEvents(keyboard))
        if (std::get<0>(e) == 0) keys.push_back(e);
    EXPECT_EQ(keys, (Events{{0, 146, 0, true}, {0, 146, 0, true}, {0, 146, 0, false}}));

    // Held, with the system's repeat every frame: one repeat each, none of the device's own.
    engine.HandleKey(k, true, false);
    input->Update();
    g_calls.clear();
    for (int frame = 0; frame < 8; ++frame) {
        engine.HandleKey(k, true, true);
        input->Update();
    }
    // Eight frames of 0.125 s last a full second, so the device's own repeat would have started
    // after 0.4 s and added calls. Exactly eight means one for each repeat the system sent.
    EXPECT_EQ(g_calls.size(), 8u);
    engine.HandleKey(k, false, false);
    input->Update();
    DrainEvents(keyboard);
}

TEST_F(InputTest, CharacterKeysQueueTheKeyThenTheCharacterFromTheDevicesModifiers) {
    using Events = std::vector<std::tuple<int, int, int, bool>>;
    ASSERT_TRUE(os::SetKeyboardLayout("de"));
    KeyboardDevice* keyboard = input->GetKeyboard();
    input->SetInputMode(2);

    KeyWithScan(64, 0x2A, true); // left Shift
    input->Update();
    KeyWithScan(111, 0x02, true); // 1
    input->Update();
    EXPECT_EQ(DrainEvents(keyboard), (Events{{0, 64, 0, true}, {0, 111, 0, true}, {1, -1, '!', true}}));
    KeyWithScan(64, 0x2A, false);
    input->Update();
    KeyWithScan(111, 0x02, false);
    input->Update();
    EXPECT_EQ(DrainEvents(keyboard), (Events{{0, 64, 0, false}, {0, 111, 0, false}, {1, -1, '1', false}}))
        << "the release reads the modifiers as they are then";

    KeyWithScan(69, 0xE038, true); // right Alt is AltGr
    input->Update();
    KeyWithScan(143, 0x10, true); // Q
    input->Update();
    EXPECT_EQ(DrainEvents(keyboard), (Events{{0, 69, 0, true}, {0, 143, 0, true}, {1, -1, '@', true}}));
    KeyWithScan(143, 0x10, false);
    KeyWithScan(69, 0xE038, false);
    input->Update();
    // The events of these releases are not checked. They are thrown away so that the next
    // DrainEvents() starts with an empty queue.
    keyboard->FlushEvents();

    KeyWithScan(210, 0x29, true); // dead circumflex
    input->Update();
    EXPECT_EQ(DrainEvents(keyboard), (Events{{0, 210, 0, true}})) << "a dead key gives no character event";
    KeyWithScan(210, 0x29, false);
    input->Update();
    keyboard->FlushEvents();

    // A key whose press was never announced with a scan code gives no character.
    Key(127, true);
    input->Update();
    EXPECT_EQ(DrainEvents(keyboard), (Events{{0, 127, 0, true}}));
    Key(127, false);
    input->Update();
    // TearDown() does not put the keyboard layout back, so the test leaves the US layout for those
    // after it.
    EXPECT_TRUE(os::SetKeyboardLayout("us"));
}

TEST_F(InputTest, ScanCodesOfKeysWithoutControlsChangeNothing) {
    using Events = std::vector<std::tuple<int, int, int, bool>>;
    ASSERT_TRUE(os::SetKeyboardLayout("us"));
    KeyboardDevice* keyboard = input->GetKeyboard();
    input->SetInputMode(2);
    input->Bind("Keyboard0.A", "ui.Chat");
    // Engine key codes that no control has; the notification is raised directly too, for
    // codes the engine's own key handling would not pass on.
    for (const int code : {1, 62, 63, 100, 120, 250, 255, 256, 1000, -70}) {
        SCOPED_TRACE(code);
        // 0x1E is the scan code of the A key, and A is bound to Chat. If a code without a control
        // were taken for a key, or changed what is stored for one, it would show up as a Chat call
        // or as an event in the queue.
        VInputKeyDataObject_cl data(&VInputCallbacks::OnKeyDown, 0x1E, code);
        VInputCallbacks::OnKeyDown.TriggerCallbacks(&data);
        KeyWithScan(code, 0x1E, true);
        input->Update();
        KeyWithScan(code, 0x1E, false);
        input->Update();
    }
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(DrainEvents(keyboard), Events{});
    // A is still A, with its own scan code.
    KeyWithScan(127, 0x1E, true);
    input->Update();
    KeyWithScan(127, 0x1E, false);
    input->Update();
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"Chat", 1}, {"Chat", -1}}));
    EXPECT_EQ(DrainEvents(keyboard),
              (Events{{0, 127, 0, true}, {1, -1, 'a', true}, {0, 127, 0, false}, {1, -1, 'a', false}}));
}

namespace {

// The characters of the queued character events, in queue order.
std::u16string TypedText(KeyboardDevice* keyboard) {
    // Releases queue character events too, so only pressed ones are taken; otherwise each letter
    // would appear twice. Key events are dropped, and the queue is empty when the function
    // returns.
    std::u16string text;
    while (keyboard->GetEventCount() > 0) {
        const KeyboardEvent e = keyboard->PopEvent();
        if (e.kind == 1 && e.pressed) text += char16_t(e.character);
    }
    return text;
}

// Engine code and scan code of a letter or the space bar (US positions).
std::pair<int, int> KeyOf(char c) {
    // Indexed by the letter's place in the alphabet, with either case giving the same key. 't' is
    // at 19, which gives engine code 127 + 19 = 146 and scan code 0x14. Anything other than a
    // letter or a space would index outside the table, so callers must pass nothing else.
    static constexpr int kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (c == ' ') return {94, 0x39};
    const int letter = (c >= 'a' ? c - 'a' : c - 'A');
    return {127 + letter, kLetterScan[letter]};
}

} // namespace

TEST_F(InputTest, KeysTypedWithinOneFrameKeepTheirOrder) {
    ASSERT_TRUE(os::SetKeyboardLayout("us"));
    KeyboardDevice* keyboard = input->GetKeyboard();
    VKeyboardPC& engine = VInputDeviceManagerPC::GetKeyboard();
    input->SetInputMode(2);
    struct Case {
        const char* text;
        int keysPerFrame; // keys typed between two readings of the devices
        bool textEvents;  // the window system composes the characters
    };
    const Case cases[] = {
        {"fire dept", 9, false},
        {"fire dept", 9, true},
        {"hello world", 3, false},
        {"hello world", 11, true},
        {"abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz", 53, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.textEvents ? " with text events" : " translated"));
        // Switches between the two sources of characters: the device translating scan codes
        // itself, and the text fed through HandleText(). Both have to give the same typed text.
        engine.SetTextInput(c.textEvents);
        std::u16string typed;
        int inFrame = 0;
        for (const char* p = c.text; *p; ++p) {
            const auto [code, scan] = KeyOf(*p);
            KeyWithScan(code, scan, true);
            if (c.textEvents) engine.HandleText(std::string(1, *p).c_str());
            KeyWithScan(code, scan, false);
            // Counts finished keys, so several presses and releases pile up before one reading.
            // "hello world" with 3 keys per frame is read in groups of 3, 3, 3 and 2; the last,
            // incomplete group is picked up by the Update() after the loop.
            if (++inFrame == c.keysPerFrame) {
                input->Update();
                typed += TypedText(keyboard);
                inFrame = 0;
            }
        }
        input->Update();
        typed += TypedText(keyboard);
        std::u16string expected;
        for (const char* p = c.text; *p; ++p) expected += char16_t(*p);
        EXPECT_EQ(typed, expected);
    }
    engine.SetTextInput(false);
}

// A key whose action gives a text field the keyboard (T opening the chat) is not typed
// into the field, whether the device or the window system makes its character; the keys
// after it are, in the same frame as in the next. A key whose action leaves the queue
// alone types as always.
TEST_F(InputTest, TheKeyThatOpensATextFieldIsNotTypedIntoIt) {
    ASSERT_TRUE(os::SetKeyboardLayout("us"));
    KeyboardDevice* keyboard = input->GetKeyboard();
    VKeyboardPC& engine = VInputDeviceManagerPC::GetKeyboard();
    // The callback is a plain function like the others, and a lambda that captures cannot become
    // one. A static variable can be used without a capture.
    static KeyboardDevice* sKeyboard;
    sKeyboard = keyboard;
    input->AddAction("OpenField", [](float v) {
        if (v > 0) sKeyboard->FlushEvents(); // as the interface's keyboard capture does
    });
    input->Bind("Keyboard0.T", "ui.OpenField");
    input->Bind("Keyboard0.Z", "ui.ZoomIn");
    input->SetInputMode(2);
    // Feeds press, optional text and release for each character but does not read the devices. The
    // caller's Update() therefore decides which keys share a frame.
    auto type = [&](const char* text, bool textEvents) {
        for (const char* p = text; *p; ++p) {
            const auto [code, scan] = KeyOf(*p);
            KeyWithScan(code, scan, true);
            if (textEvents) engine.HandleText(std::string(1, *p).c_str());
            KeyWithScan(code, scan, false);
        }
    };
    for (const bool textEvents : {false, true}) {
        SCOPED_TRACE(textEvents ? "with text events" : "translated");
        engine.SetTextInput(textEvents);
        // The press of t runs OpenField, which empties the queue, and t's own character must not
        // be queued after that. The a and b of the same reading come later and remain.
        type("tab", textEvents);
        input->Update();
        EXPECT_EQ(TypedText(keyboard), u"ab") << "the rest of the frame";
        type("t", textEvents);
        input->Update();
        type("be", textEvents);
        input->Update();
        EXPECT_EQ(TypedText(keyboard), u"be") << "the next frame";
        // Z is bound as well, but ZoomIn does not flush the queue, so its character is kept. This
        // shows that it is the flush, and not having a binding, that holds a character back.
        type("zoo", textEvents);
        input->Update();
        EXPECT_EQ(TypedText(keyboard), u"zoo") << "a bound key that takes no field types";
    }
    engine.SetTextInput(false);
}

TEST_F(InputTest, ABoundKeyPressedAndReleasedWithinOneFrameActsInThatOrder) {
    input->Bind("Keyboard0.T", "ui.Chat");
    input->Bind("Keyboard0.A", "ui.ZoomIn");
    // T is already up again when the devices are read, so looking at key states alone would miss
    // it. Press, release and the press of A must be replayed in the order they came in.
    Key(146, true);
    Key(146, false);
    Key(127, true);
    input->Update();
    EXPECT_EQ(g_calls,
              (std::vector<std::pair<std::string, float>>{{"Chat", 1}, {"Chat", -1}, {"ZoomIn", 1}}));
    g_calls.clear();
    // The window loses the focus: what was held goes up.
    VInputDeviceManagerPC::GetKeyboard().ReleaseAll();
    // T went up earlier and gets no second release; A is the one key still held, so the reading
    // gives a single -1.
    input->Update();
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, float>>{{"ZoomIn", -1}}));
}
