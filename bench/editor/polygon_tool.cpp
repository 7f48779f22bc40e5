// The outline tool's rectangle selection over 10,000 points (one drag step: every point
// projected and tested) and the smoothed subdivision of a 5,000-point outline.

#include "Game/scene/polygon.h"
#include "editor/framework/editor.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A ring of n points of radius 1000, each a little in or out.
void Ring(EPolygon& polygon, int n) {
    // Undo recording is switched off, so that building the outline leaves no undo steps behind.
    polygon.mRecordUndo = false;
    for (int i = 0; i < n; ++i) {
        // The angle stops one step short of a full turn, so the last point doesn't fall on the
        // first. Even points lie at radius 985 and odd ones at 1015, so point 0 is (985, 0) and
        // the outline has a corner at every point for the smoothing to work on.
        const float a = 6.2831853f * float(i) / float(n);
        const float r = 1000.0f + ((i % 2) ? 15.0f : -15.0f);
        polygon.AddPoint(r * std::cos(a), r * std::sin(a), 1.0f, false);
    }
}

void BM_PolygonRectSelect(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    {
        EPolygonTool tool(EPolygonTool::kPolygon);
        EPolygon polygon;
        // A grid of 100 by 100 points, 8 units apart across and 6 down, reaching from (0, 0) to
        // (792, 594).
        for (int row = 0; row < 100; ++row)
            for (int column = 0; column < 100; ++column)
                polygon.AddPoint(float(column) * 8.0f, float(row) * 6.0f, 1.0f, false);
        tool.SetPolygon(&polygon);
        // The rectangle selection is reached through events, as with a mouse: the Move control is
        // activated first, then a press on the desktop at (0, 0) sets where the drag begins.
        const XEvent move = XEvent::Floats(XN_ACTIVATED, tool.GetControl("Move"), 0, 0);
        tool.OnEvent(&move);
        const XEvent press = XEvent::Floats(XN_ACTIVATED, g_pXDesktop, 0, 0);
        tool.OnEvent(&press);
        bool wide = false;
        for (auto _ : state) {
            // The drag end switches between (400, 300) and (200, 150), so no step repeats the
            // rectangle of the one before.
            wide = !wide;
            const XEvent drag =
                XEvent::Floats(XN_LDRAG, g_pXDesktop, wide ? 400.0f : 200.0f, wide ? 300.0f : 150.0f);
            tool.OnEvent(&drag);
            benchmark::DoNotOptimize(tool.GetSelection().size());
        }
        // The polygon is declared after the tool and so is destroyed before it. The tool has to
        // let go of it here, or it would be left with a dangling pointer.
        tool.SetPolygon(nullptr);
    }
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
}
BENCHMARK(BM_PolygonRectSelect)->Unit(benchmark::kMicrosecond);

void BM_PolygonSubdivideSmooth(benchmark::State& state) {
    EPolygon source;
    Ring(source, 5000);
    for (auto _ : state) {
        // Subdividing changes the outline in place, so each pass gets a fresh copy of the 5,000
        // points. Without it the outline would grow from pass to pass. The copying is not timed.
        state.PauseTiming();
        EPolygon polygon;
        polygon.mRecordUndo = false;
        polygon.CopyPoints(source);
        state.ResumeTiming();
        polygon.Subdivide(true);
        benchmark::DoNotOptimize(polygon.GetPointCount());
    }
}
BENCHMARK(BM_PolygonSubdivideSmooth)->Unit(benchmark::kMicrosecond);

} // namespace
