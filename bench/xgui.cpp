// Editor toolkit: the painter drawing 1,000 horizontal and 1,000 diagonal lines of 100
// pixels into the null 2-D backend (a diagonal is one quad per pixel, 101 each), and a hit
// test over a window of 1,000 children with the pointer over the bottom one.

#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vrender2d.h"

#include <benchmark/benchmark.h>

namespace {

class Counting2D : public VNull2DInterface {
public:
    long quads = 0;
    void DrawSolidQuad(const VRender2DPoint&, const VRender2DPoint&, VColorRef,
                       const VSimpleRenderState_t&) override {
        ++quads;
    }
};

class Box : public XElement {
public:
    using XElement::XElement;
    void Draw() override {}
    bool OnInput(const XEvent*) override { return false; }
};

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
    state.counters["quads_per_pass"] = double(r2d.quads) / double(state.iterations());
}
BENCHMARK(BM_XPainterLines)->Unit(benchmark::kMicrosecond);

void BM_XWindowHitTest(benchmark::State& state) {
    Panel window(XRect{0, 0, 1000, 1000}, "w");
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

} // namespace
