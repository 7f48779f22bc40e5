#pragma once
// The toolkit on the recording 2-D interface: a screen of 800 x 600, a synthetic
// "fonts/arial12.fnt" (every glyph 7 pixels wide, lines 14 high) and the skin's bitmaps
// as flat-coloured TGAs of their own sizes, all served from memory through the engine's
// file hook. The painter is in a frame on the recorder from the start.

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vfont.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace xguitest {

class MemoryFiles : public IVFileStreamManager {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    void Put(const char* name, std::vector<uint8_t> data) {
        files[VisFile_cl::MakeKey(name)] = std::move(data);
    }
    void Remove(const char* name) { files.erase(VisFile_cl::MakeKey(name)); }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        auto it = files.find(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str()));
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
    bool Exists(const char* name) override {
        return files.count(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str())) != 0;
    }
};

// An uncompressed 32-bit TGA of one colour (0xAARRGGBB), rows from the top.
inline std::vector<uint8_t> FlatTga(int w, int h, uint32_t argb) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = uint8_t(w), t[13] = uint8_t(w >> 8), t[14] = uint8_t(h), t[15] = uint8_t(h >> 8);
    t[16] = 32, t[17] = 0x28; // 8 alpha bits, top-left origin
    for (int i = 0; i < w * h; ++i) {
        t.push_back(uint8_t(argb)), t.push_back(uint8_t(argb >> 8)), t.push_back(uint8_t(argb >> 16));
        t.push_back(uint8_t(argb >> 24));
    }
    return t;
}

// Printable ASCII and the fallback code 0, each 7 wide (written as 1: the reader adds 6).
inline std::vector<uint8_t> SyntheticFnt() {
    std::string x = "<?xml version=\"1.0\"?><font><common lineHeight=\"14\" base=\"11\"/><chars>";
    for (int code = 0; code < 127; ++code) {
        if (code != 0 && code < 32) continue;
        const int cell = code % 16, row = code / 16;
        x += "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string(cell * 8) + "\" y=\"" +
             std::to_string(row * 14) +
             "\" width=\"7\" height=\"14\" xoffset=\"0\" yoffset=\"0\" xadvance=\"1\"/>";
    }
    x += "</chars></font>";
    return std::vector<uint8_t>(x.begin(), x.end());
}

// The sizes and colours of the skin's bitmaps in the fixture, in the skin's order.
inline constexpr int kBitmapSizes[XSkin::kBitmapCount][2] = {
    {13, 13}, {13, 13}, {13, 13}, {12, 12}, {12, 12}, {8, 14}, {8, 14}, {14, 8}, {14, 8}, {9, 9}, {9, 9}};
inline uint32_t BitmapColour(int index) {
    return 0xFF000000u | uint32_t(index * 20 + 10) << 16;
}

inline void PutStandardMedia(MemoryFiles& files) {
    files.Put(XFont::kFileName, SyntheticFnt());
    files.Put("fonts/arial12.tga", FlatTga(128, 112, 0xFFFFFFFFu));
    for (int i = 0; i < XSkin::kBitmapCount; ++i)
        files.Put(XSkin::kBitmapFiles[i], FlatTga(kBitmapSizes[i][0], kBitmapSizes[i][1], BitmapColour(i)));
}

inline void IgnoreReport(int, const char*) {}

// Frees what the engine managers cached so that each test reads its own files.
inline void PurgeEngineCaches() {
    Vision::Fonts.PurgeUnusedResources(true);
    Vision::TextureManager.PurgeUnusedResources(true);
}

class XguiTest : public ::testing::Test {
protected:
    MemoryFiles files;
    VRecording2DInterface r2d;
    BLVariable xres{"r_xres", 800};
    BLVariable yres{"r_yres", 600};

    void SetUp() override {
        PutStandardMedia(files);
        Vision::File.SetStreamManager(&files);
        Vision::Error.SetReportHook(&IgnoreReport);
        PurgeEngineCaches();
        GetXKeyNameMap().AddStandardNames();
    }
    void TearDown() override {
        XPainter::GetInstance()->EndFrame();
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
        PurgeEngineCaches();
        Vision::File.SetStreamManager(nullptr);
        Vision::Error.SetReportHook(nullptr);
    }
    // Graphics facade, skin (and desktop) as the toolkit's start makes them; the painter
    // in a frame on the recorder, which is emptied.
    void MakeToolkit(bool withDesktop = true) {
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        if (withDesktop) new XDesktop();
        XPainter::GetInstance()->BeginFrame(&r2d);
        r2d.Clear();
    }
    const std::vector<VRecording2DInterface::Call>& Calls() const { return r2d.GetCalls(); }
};

// A concrete element: draws its rectangle filled in its colour, takes every input.
class TestElement : public XElement {
public:
    using XElement::XElement;
    bool focusable = false;
    int updates = 0;
    int parentResized = 0;
    std::vector<int>* updateLog = nullptr;
    int id = 0;
    void Draw() override {
        if (g_pXGraphics)
            g_pXGraphics->FillRect(mRect.x, mRect.y, mRect.x + mRect.width, mRect.y + mRect.height, mColour);
    }
    bool OnInput(const XEvent*) override { return true; }
    bool CanFocus() const override { return focusable; }
    void OnParentResized() override { ++parentResized; }
    void Update() override {
        ++updates;
        if (updateLog) updateLog->push_back(id);
    }
};

class TestWindow : public XWindow {
public:
    using XWindow::XWindow;
    int parentResized = 0;
    void Draw() override { DrawChildren(); }
    bool OnInput(const XEvent*) override { return false; }
    void OnParentResized() override { ++parentResized; }
};

// Keeps every event it is sent.
class RecordingListener : public XListener {
public:
    std::vector<XEvent> events;
    bool answer = false;
    bool OnEvent(const XEvent* event) override {
        events.push_back(*event);
        return answer;
    }
};

// The mouse, keyboard and clock the toolkit reads, set by the test.
class FakeInput : public XInputSource {
public:
    struct Key {
        int kind = 0; // 0 key, 1 character
        int code = 0;
        char16_t character = 0;
        bool pressed = true;
    };
    int x = 0, y = 0, wheelChange = 0;
    bool buttons[3] = {};
    std::set<int> keysDown;
    std::deque<Key> keys;
    uint32_t now = 100000;

    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    int GetWheelChange() const override { return wheelChange; }
    bool IsButtonDown(int b) const override { return b >= 0 && b < 3 && buttons[b]; }
    bool IsKeyDown(int code) const override { return keysDown.count(code) != 0; }
    int GetKeyEventCount() const override { return int(keys.size()); }
    void PopKeyEvent(int& kind, int& code, char16_t& character, bool& pressed) override {
        const Key k = keys.front();
        keys.pop_front();
        kind = k.kind, code = k.code, character = k.character, pressed = k.pressed;
    }
    uint32_t GetTickCount() const override { return now; }
    // The moment of the present press as the window system gave it (0: the present tick).
    uint32_t pressTick = 0;
    uint32_t GetPressTick(int) const override { return pressTick ? pressTick : now; }

    void KeyDown(int code) { keys.push_back(Key{0, code, 0, true}); }
    void KeyUp(int code) { keys.push_back(Key{0, code, 0, false}); }
    void Char(char c) { keys.push_back(Key{1, -1, char16_t(static_cast<unsigned char>(c)), true}); }
};

// Keeps every input it is given; answers per type as set (default: true).
class InputRecorder : public XElement {
public:
    using XElement::XElement;
    std::vector<XEvent> inputs;
    std::set<int> declined;
    bool focusable = false;
    void Draw() override {
        if (g_pXGraphics)
            g_pXGraphics->FillRect(mRect.x, mRect.y, mRect.x + mRect.width, mRect.y + mRect.height, mColour);
    }
    bool OnInput(const XEvent* event) override {
        inputs.push_back(*event);
        return declined.count(event->mType) == 0;
    }
    bool CanFocus() const override { return focusable; }
    std::vector<int> Types() const {
        std::vector<int> t;
        for (const XEvent& e : inputs) t.push_back(e.mType);
        return t;
    }
};

class RecordingWindow : public XWindow {
public:
    using XWindow::XWindow;
    std::vector<XEvent> inputs;
    bool answer = false;
    void Draw() override { DrawChildren(); }
    bool OnInput(const XEvent* event) override {
        inputs.push_back(*event);
        return answer;
    }
    std::vector<int> Types() const {
        std::vector<int> t;
        for (const XEvent& e : inputs) t.push_back(e.mType);
        return t;
    }
};

// The toolkit with its mouse on fake input, a desktop of 800 x 600 and its listener.
class DesktopTest : public XguiTest {
protected:
    FakeInput input;
    RecordingListener desktopListener;

    void SetUp() override {
        XguiTest::SetUp();
        SetXInput(&input);
        g_pXMouse = new XMouse();
        MakeToolkit();
        g_pXDesktop->SetListener(&desktopListener);
    }
    void TearDown() override {
        XguiTest::TearDown();
        delete g_pXMouse;
        g_pXMouse = nullptr;
        SetXInput(nullptr);
    }
    // One frame of dispatch with the pointer at (x, y).
    void Frame(int x, int y) {
        input.x = x, input.y = y;
        g_pXDesktop->DispatchInput();
        input.wheelChange = 0;
    }
    void Frame() { Frame(input.x, input.y); }
    void Press(int x, int y, int button = 0) {
        input.buttons[button] = true;
        Frame(x, y);
    }
    void Release(int x, int y, int button = 0) {
        input.buttons[button] = false;
        Frame(x, y);
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    // A shown top-level window on the desktop.
    RecordingWindow* AddWindow(XRect rect) {
        auto* w = new RecordingWindow(rect, "window");
        g_pXDesktop->AddChild(w);
        return w;
    }
    static std::vector<int> Types(const std::vector<XEvent>& events) {
        std::vector<int> t;
        for (const XEvent& e : events) t.push_back(e.mType);
        return t;
    }
};

} // namespace xguitest
