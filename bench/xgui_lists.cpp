// Editor toolkit lists: filling a list box with 10,000 items (the widest text kept as
// items come, and once more re-measuring every item after each addition, as a layout
// that rescans would), drawing a list box of 10,000 items scrolled to its middle (only
// the rows in view are visited), and sorting a column list of 500 rows by each of its
// four columns in turn. No skin is made: the lists' own work is measured. A text is up
// to 22 characters of 7 pixels, wider than the fill's list of 120.

#include "bench/smoke.h"
#include "bench/xguifont.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vfont.h"
#include "platform/engine/vrender2d.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The desktop (for its fonts) and the graphics facade over a null backend.
struct ListToolkit {
    benchxgui::FontFile font;
    VNull2DInterface r2d;
    ListToolkit() {
        Vision::File.SetStreamManager(&font);
        g_pXGraphics = new XGraphics();
        new XDesktop();
        XPainter::GetInstance()->BeginFrame(&r2d);
    }
    ~ListToolkit() {
        XPainter::GetInstance()->EndFrame();
        delete g_pXDesktop;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
        Vision::Fonts.PurgeUnusedResources(true);
        Vision::File.SetStreamManager(nullptr);
    }
};

std::string ItemText(int i) {
    return "item " + std::to_string((i * 7919) % 10007) + std::string(size_t(i % 13), 'x');
}

void FillList(benchmark::State& state, bool remeasureAll) {
    ListToolkit toolkit;
    // The rescanning fill is quadratic: a tenth of the items in the smoke run.
    const int count = remeasureAll ? BenchPasses(10000) : 10000;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(ItemText(i));
    int maximum = 0;
    for (auto _ : state) {
        XListBox list(XRect{0, 0, 120, 300}, 0);
        for (const std::string& t : texts) {
            const int id = list.AddItem(t.c_str(), 0, false);
            // Setting a text again makes the next layout measure every item.
            if (remeasureAll) {
                list.SetItemText(id, t.c_str());
                list.Layout();
            }
        }
        maximum = list.GetScrollRange().GetHorizontalMaximum();
        benchmark::DoNotOptimize(maximum);
    }
    state.counters["horizontal_range"] = maximum;
}

void BM_XListBoxFill(benchmark::State& state) {
    FillList(state, false);
}
BENCHMARK(BM_XListBoxFill)->Unit(benchmark::kMillisecond);

void BM_XListBoxFillRescan(benchmark::State& state) {
    FillList(state, true);
}
BENCHMARK(BM_XListBoxFillRescan)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XListBoxDraw(benchmark::State& state) {
    ListToolkit toolkit;
    XListBox list(XRect{0, 0, 200, 300}, 0);
    for (int i = 0; i < 10000; ++i) list.AddItem(ItemText(i).c_str(), i, false);
    list.GetScrollRange().SetVerticalPosition(15 * 5000);
    list.Select(5003, 0);
    for (auto _ : state) list.Draw();
    state.counters["top_line"] = list.GetTopLine();
}
BENCHMARK(BM_XListBoxDraw)->Unit(benchmark::kMicrosecond);

void BM_XColumnListSort(benchmark::State& state) {
    ListToolkit toolkit;
    XColumnList table(XRect{0, 0, 400, 300}, "Name|Check|Edit|Kind", 14.0f);
    table.SetColumn(1, 0.25f, XColumnSet::kCheck, "Check");
    table.SetColumn(2, 0.5f, XColumnSet::kEdit, "Edit");
    for (int i = 0; i < 500; ++i) {
        const int id = table.AddRowWithText(ItemText(i).c_str());
        XColumnListRow* row = table.GetRow(id);
        if (auto* box = dynamic_cast<XCheckBox*>(row->GetCell(1))) box->SetChecked(i % 3 == 0);
        row->GetCell(2)->SetText(ItemText(i * 31).c_str());
        row->GetCell(3)->SetText(i % 2 ? "odd" : "even");
    }
    int column = 0;
    bool ascending = true;
    for (auto _ : state) {
        table.SortByColumn(column, ascending);
        column = (column + 1) % 4;
        if (column == 0) ascending = !ascending;
    }
    state.counters["first_row"] = table.GetRowAt(0)->GetId();
}
BENCHMARK(BM_XColumnListSort)->Unit(benchmark::kMillisecond);

} // namespace
