/*
 * Checks callback lists and the input devices that report through them. Recorder handlers register
 * on a list and append their name and the event's data to the shared g_calls, so a test can
 * compare the whole call order with one expected list. The input tests turn SDL codes into engine
 * codes, feed key, mouse and text events to device objects, and check both the state read by
 * polling and the notices sent to the lists.
 */
#include "platform/engine/vcallback.h"
#include "platform/engine/vinput.h"
#include "platform/os/keys.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by all recorders, so calls to different handlers end up in one order. Nothing empties it
// between tests; a test that compares it clears it first.
std::vector<std::string> g_calls;

class Recorder : public IVisCallbackHandler_cl {
public:
    Recorder(std::string name, int key = 0) : m_name(std::move(name)), m_key(key) {}
    // The entry depends on the data's real type: "first 640x480" for a video change, "down key 127
    // scan 30" for a key, and the bare name for data of another type.
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override {
        std::string s = m_name;
        if (auto* v = dynamic_cast<VisVideoChangedDataObject_cl*>(data))
            s += " " + std::to_string(v->m_iWidth) + "x" + std::to_string(v->m_iHeight);
        if (auto* k = dynamic_cast<VInputKeyDataObject_cl*>(data))
            s += " key " + std::to_string(k->m_iKey) + " scan " + std::to_string(k->m_iScanCode);
        if (auto* b = dynamic_cast<VInputMouseButtonDataObject_cl*>(data))
            s += " button " + std::to_string(b->m_iButton);
        g_calls.push_back(s);
        // Read without a null check, so a trigger called without an argument still has to hand
        // over a data object.
        lastSender = data->m_pSender;
        // Runs last, when the entry and the sender are already stored, because the action may
        // change the list that is being walked.
        if (onCall) onCall();
    }
    // Lower keys are called first. The list passed in is ignored, so a recorder has the same rank
    // on every list.
    int GetCallbackSortingKey(VCallback*) override { return m_key; }
    std::string m_name;
    int m_key;
    VCallback* lastSender = nullptr;
    std::function<void()> onCall;
};

TEST(VCallback, CallsInKeyOrderThenRegistrationOrder) {
    g_calls.clear();
    VCallback cb;
    // The keys are 10, -5, 0 and 0, registered as late, second, first, third. Sorting gives first,
    // second, third, late; the tie at 0 goes to second because it was registered earlier.
    Recorder late("late", 10), first("first", -5), second("second", 0), third("third", 0);
    cb.RegisterCallback(&late);
    cb.RegisterCallback(&second);
    cb.RegisterCallback(&first);
    cb.RegisterCallback(&third);
    cb.RegisterCallback(&second); // twice: ignored
    EXPECT_EQ(cb.GetCallbackCount(), 4);
    VisVideoChangedDataObject_cl data(&cb, 640, 480);
    cb.TriggerCallbacks(&data);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"first 640x480", "second 640x480", "third 640x480", "late 640x480"}));
    EXPECT_EQ(first.lastSender, &cb);
}

TEST(VCallback, DeregisterDuringTriggerAndHandlerDestruction) {
    g_calls.clear();
    VCallback cb;
    Recorder a("a", 0), c("c", 2);
    // Held by pointer so that the test can destroy this handler while the list and the others live
    // on.
    auto b = std::make_unique<Recorder>("b", 1);
    // a removes c before c's turn, and b removes itself.
    a.onCall = [&] { cb.DeregisterCallback(&c); };
    Recorder* bp = b.get();
    bp->onCall = [&] { cb.DeregisterCallback(bp); };
    cb.RegisterCallback(&a);
    cb.RegisterCallback(b.get());
    cb.RegisterCallback(&c);
    // a runs and takes c off the list, then b runs and takes itself off. c must not be called
    // although it was registered when the trigger began, and only a is left.
    cb.TriggerCallbacks();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cb.GetCallbackCount(), 1);
    // A destroyed handler leaves the lists it was in.
    cb.RegisterCallback(b.get());
    b->onCall = nullptr;
    EXPECT_TRUE(cb.IsRegistered(b.get()));
    // Destroys the handler without deregistering it. The count drops from 2 to 1 because the
    // handler leaves its lists as it dies; otherwise the next trigger would call a dead object.
    b.reset();
    EXPECT_EQ(cb.GetCallbackCount(), 1);
    g_calls.clear();
    cb.TriggerCallbacks();
    EXPECT_EQ(g_calls, std::vector<std::string>{"a"});
}

// The engine's own lists may hold the listeners of an engine started earlier in the
// process (the renderer's GL releaser stays on its list), so only this test's listener counts.
TEST(VCallback, EngineListsAreIndependent) {
    g_calls.clear();
    Recorder r("deinit");
    // The count is compared with this value and not with zero, since other listeners may already
    // be on the engine's list.
    const int before = Vision::Callbacks.OnEngineDeInit.GetCallbackCount();
    Vision::Callbacks.OnEngineDeInit.RegisterCallback(&r);
    EXPECT_FALSE(Vision::Callbacks.OnWorldDeInit.IsRegistered(&r));
    Vision::Callbacks.OnWorldDeInit.TriggerCallbacks();
    EXPECT_TRUE(g_calls.empty());
    Vision::Callbacks.OnEngineDeInit.TriggerCallbacks();
    EXPECT_EQ(g_calls, std::vector<std::string>{"deinit"});
    Vision::Callbacks.OnEngineDeInit.DeregisterCallback(&r);
    EXPECT_FALSE(Vision::Callbacks.OnEngineDeInit.IsRegistered(&r));
    EXPECT_EQ(Vision::Callbacks.OnEngineDeInit.GetCallbackCount(), before);
}

TEST(Input, SdlKeysMapToEngineScanAndVirtualCodes) {
    struct Case {
        int scancode, keycode;
        int engine, scan, vk;
    };
    // The scan code follows the key's position, with 0xE0 in front for extended keys such as the
    // arrows. For letters the engine key and virtual key follow the character: the Y position
    // typing z gives 152 and 'Z' like the Z key, but keeps scan code 0x15. For the punctuation
    // rows the virtual key follows the position, so the slash position typing a minus gives
    // VK_OEM_2. Keypad Enter shares VK_RETURN but has its own engine key.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 89, 0x01, os::VK_ESCAPE},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 75, 0x1C, os::VK_RETURN},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 94, 0x39, os::VK_SPACE},
        {SDL_SCANCODE_UP, SDLK_UP, 90, 0xE048, os::VK_UP},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 93, 0xE04D, os::VK_RIGHT},
        {SDL_SCANCODE_A, SDLK_a, 127, 0x1E, 'A'},
        {SDL_SCANCODE_Z, SDLK_z, 152, 0x2C, 'Z'},
        {SDL_SCANCODE_Y, SDLK_z, 152, 0x15, 'Z'}, // German layout: the Y position types z
        {SDL_SCANCODE_0, SDLK_0, 110, 0x0B, '0'},
        {SDL_SCANCODE_1, SDLK_1, 111, 0x02, '1'},
        {SDL_SCANCODE_F1, SDLK_F1, 172, 0x3B, os::VK_F1},
        {SDL_SCANCODE_F12, SDLK_F12, 183, 0x58, os::VK_F12},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 64, 0x2A, os::VK_LSHIFT},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 67, 0xE01D, os::VK_RCONTROL},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 157, 0xE01C, os::VK_RETURN},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 159, 0x52, os::VK_NUMPAD0},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 153, 0xE035, os::VK_DIVIDE},
        {SDL_SCANCODE_MINUS, 0xDF, 202, 0x0C, os::VK_OEM_MINUS}, // German sharp s
        {SDL_SCANCODE_SEMICOLON, 0xF6, 206, 0x27, os::VK_OEM_1}, // German o umlaut
        {SDL_SCANCODE_SLASH, SDLK_MINUS, 97, 0x35, os::VK_OEM_2},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 123, 0xE037, os::VK_SNAPSHOT},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, 0xE052, os::VK_INSERT}, // no engine key
    };
    for (const Case& c : cases) {
        const VisKeyCodes_t k = VisInput_MapSdlKey(c.scancode, c.keycode);
        EXPECT_EQ(k.engineKey, c.engine) << "scancode " << c.scancode;
        EXPECT_EQ(k.scanCode, c.scan) << "scancode " << c.scancode;
        EXPECT_EQ(k.virtualKey, c.vk) << "scancode " << c.scancode;
    }
}

TEST(Input, KeyboardAndMouseFeedStatesAndNotifications) {
    g_calls.clear();
    // One recorder for each list, so the name in an entry tells which list called it.
    Recorder keys("down"), buttonsDown("bdown"), buttonsUp("bup");
    VInputCallbacks::OnKeyDown.RegisterCallback(&keys);
    VInputCallbacks::OnMouseButtonDown.RegisterCallback(&buttonsDown);
    VInputCallbacks::OnMouseButtonUp.RegisterCallback(&buttonsUp);
    VKeyboardPC kb;
    kb.Init(2, true);
    const VisKeyCodes_t a = VisInput_MapSdlKey(SDL_SCANCODE_A, SDLK_a);
    kb.HandleKey(a, true, false);
    kb.HandleKey(a, true, true); // repeat: state only
    EXPECT_NE(kb.GetControlValue(127), 0);
    EXPECT_TRUE(os::IsKeyDown('A'));
    EXPECT_NE(kb.GetControlValue(127), 0) << "read while down";
    // The press has been read by now, so the release shows at once.
    kb.HandleKey(a, false, false);
    EXPECT_EQ(kb.GetControlValue(127), 0) << "up once the press was seen";
    EXPECT_FALSE(os::IsKeyDown('A'));
    // A tap nobody read in between reads as down once, then as up.
    kb.HandleKey(a, true, false);
    // The release comes before any read. The device holds the press until it has been read once,
    // so a short tap between two polls is not lost.
    kb.HandleKey(a, false, false);
    EXPECT_NE(kb.GetControlValue(127), 0);
    EXPECT_EQ(kb.GetControlValue(127), 0);
    // A control number outside the device's range reads as 0.
    EXPECT_EQ(kb.GetControlValue(100000), 0);

    VMousePC mouse;
    mouse.Init(2, true, true);
    mouse.BeginFrame();
    mouse.HandleMotion(320, 200);
    // Wheel steps add up within a frame, here 1 + 1 = 2, and the next BeginFrame starts the sum
    // again.
    mouse.HandleWheel(1);
    mouse.HandleWheel(1);
    mouse.HandleButton(1, true);
    mouse.HandleButton(1, false);
    mouse.HandleButton(7, true); // no such button: ignored
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_ABS_X), 320);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_ABS_Y), 200);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_WHEEL), 2);
    mouse.BeginFrame();
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_WHEEL), 0) << "the wheel counts one frame";
    // The two key entries are the first press and the later tap; the repeat in between sent no
    // notice. Scan 30 is 0x1E in decimal. Button 7 left no entry.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down key 127 scan 30", "down key 127 scan 30",
                                                 "bdown button 1", "bup button 1"}));

    // The text arrives as UTF-8 and is popped as UTF-16 units: one byte for the a, C3 BC for
    // U+00FC and E2 82 AC for U+20AC, six bytes for three characters.
    kb.HandleText("a\xC3\xBC\xE2\x82\xAC"); // a, u umlaut, euro sign
    char16_t c;
    std::u16string typed;
    while (kb.PopTypedChar(c)) typed += c;
    EXPECT_EQ(typed, u"a\u00FC\u20AC");
    // The lists are static and the recorders local, so each is taken off before it goes out of
    // scope.
    VInputCallbacks::OnKeyDown.DeregisterCallback(&keys);
    VInputCallbacks::OnMouseButtonDown.DeregisterCallback(&buttonsDown);
    VInputCallbacks::OnMouseButtonUp.DeregisterCallback(&buttonsUp);
}

} // namespace
