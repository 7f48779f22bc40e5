// Editor toolkit: the painter drawing 1,000 horizontal and 1,000 diagonal lines of 100
// pixels into the null 2-D backend (a diagonal is one quad per pixel, 101 each), a hit
// test over a window of 1,000 children with the pointer over the bottom one, one pass of
// input dispatch over 200 windows of 10 buttons with the pointer moving every pass, and
// wrapping a label of 10,000 characters in a font of 7-pixel glyphs.

#include "bench/xguifont.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vfont.h"
#include "platform/engine/vrender2d.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A backend that draws nothing and counts the solid quads it is handed, so the cost measured is
// the painter's own.
class Counting2D : public VNull2DInterface {
public:
    long quads = 0;
    void DrawSolidQuad(const VRender2DPoint&, const VRender2DPoint&, VColorRef,
                       const VSimpleRenderState_t&) override {
        ++quads;
    }
};

// A child without drawing or input of its own, so the window's search through its children is all
// that is timed.
class Box : public XElement {
public:
    using XElement::XElement;
    void Draw() override {}
    bool OnInput(const XEvent*) override { return false; }
};

// A window that takes no input itself, which leaves the event handling to its children and the
// dispatcher.
class Panel : public XWindow {
public:
    using XWindow::XWindow;
    void Draw() override {}
    bool OnInput(const XEvent*) override { return false; }
};

void BM_XPainterLines(benchmark::State& state) {
    Counting2D r2d;
    XPainter* painter = XPainter::GetInstance();
    painter->BeginFrame(&r2d);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const float y = float(i % 500);
            painter->DrawLine(10.0f, y, 110.0f, y, 0xFFFFFFFFu);
            painter->DrawLine(10.0f, y, 110.0f, y + 100.0f, 0xFFFFFFFFu);
        }
    }
    painter->EndFrame();
    // Divided by the passes, the figure does not depend on how many iterations the library chose
    // to run.
    state.counters["quads_per_pass"] = double(r2d.quads) / double(state.iterations());
}
BENCHMARK(BM_XPainterLines)->Unit(benchmark::kMicrosecond);

void BM_XWindowHitTest(benchmark::State& state) {
    Panel window(XRect{0, 0, 1000, 1000}, "w");
    // Boxes of 5 x 5 stand 10 apart and never overlap: the point (2, 2) lies in child 0 alone, as
    // child 1 starts at x = 10.
    for (int i = 0; i < 1000; ++i)
        window.AddChild(new Box(XRect{float(i % 100) * 10.0f, float(i / 100) * 10.0f, 5.0f, 5.0f}, "b"));
    // The first child is found last: every slot above it is tried first.
    if (window.HitTest(2.0f, 2.0f) != window.GetChildAt(0)) {
        state.SkipWithError("the hit test misses the first child");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(window.HitTest(2.0f, 2.0f));
}
BENCHMARK(BM_XWindowHitTest)->Unit(benchmark::kMicrosecond);

// An input source in which only the position changes: no button, key or wheel event, and a clock
// standing at 1000, so nothing that depends on elapsed time can start.
class MovingPointer : public XInputSource {
public:
    int x = 0, y = 0;
    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    int GetWheelChange() const override { return 0; }
    bool IsButtonDown(int) const override { return false; }
    bool IsKeyDown(int) const override { return false; }
    int GetKeyEventCount() const override { return 0; }
    uint32_t GetTickCount() const override { return 1000; }
};

void BM_XDispatch(benchmark::State& state) {
    MovingPointer pointer;
    SetXInput(&pointer);
    benchxgui::FontFile font;
    // The font must be served before the desktop is made, since the desktop loads its fonts
    // through the stream manager.
    Vision::File.SetStreamManager(&font);
    g_pXMouse = new XMouse();
    auto* desktop = new XDesktop();
    // The windows are 200 x 120 but stand only 50 and 60 apart, so up to 4 * 2 = 8 of them lie
    // under one point and the dispatcher has to choose among them.
    for (int w = 0; w < 200; ++w) {
        auto* window = new Panel(XRect{float(w % 20) * 50.0f, float(w / 20) * 60.0f, 200.0f, 120.0f}, "w");
        for (int c = 0; c < 10; ++c)
            window->AddChild(
                new XButton(XRect{float(c % 5) * 40.0f, float(c / 5) * 30.0f, 38.0f, 28.0f}, "b"));
        desktop->AddChild(window);
    }
    int step = 0;
    for (auto _ : state) {
        // 7 and 1000 share no factor, so x visits all 1000 positions before it repeats. A step of
        // 301 gives the point (301, 203).
        step = (step + 7) % 1000;
        pointer.x = step;
        pointer.y = (step * 3) % 700;
        desktop->DispatchInput();
    }
    // The desktop goes while the mouse and the input source still exist. The pointer and the font
    // file are locals, so the globals that refer to them are reset before the function returns.
    delete desktop;
    delete g_pXMouse;
    g_pXMouse = nullptr;
    SetXInput(nullptr);
    Vision::Fonts.PurgeUnusedResources(true);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_XDispatch)->Unit(benchmark::kMicrosecond);

void BM_XLabelWrap(benchmark::State& state) {
    benchxgui::FontFile font;
    Vision::File.SetStreamManager(&font);
    // The label is never added to the desktop, which is here for its fonts.
    auto* desktop = new XDesktop();
    std::string words;
    while (words.size() < 10000) words += "word ";
    // "word " has five characters, so 2,000 copies already make exactly 10,000; the cut would
    // matter for a word of another length.
    words.resize(10000);
    XLabel label(XRect{0, 0, 300, 1000}, "");
    label.SetText(words.c_str());
    for (auto _ : state) {
        label.Wrap();
        benchmark::DoNotOptimize(label.GetWrappedHeight());
    }
    // 14 is the line height in the served font file, which turns the wrapped height into a number
    // of lines.
    state.counters["lines"] = double(label.GetWrappedHeight() / 14.0f);
    delete desktop;
    Vision::Fonts.PurgeUnusedResources(true);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_XLabelWrap)->Unit(benchmark::kMicrosecond);

} // namespace
