// The editor's undo history under its budget (100,000 steps of 1 KiB pushed under 1 MiB:
// every push past the first thousand drops the oldest step) and the editor's idle frame
// with every tool made.

#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"
#include "re_dodeziz/variable.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class SizedEntry : public EUndoEntry {
public:
    int GetSize() const override { return 1024; }
};

void BM_UndoPush(benchmark::State& state) {
    q4_undomemory.SetInt(1024);
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) EUndoDialog::Push(std::make_unique<SizedEntry>());
        benchmark::DoNotOptimize(EUndoDialog::History().GetTotal());
        state.PauseTiming();
        ClearUndoHistory();
        state.ResumeTiming();
    }
    q4_undomemory.ResetToDefault();
}
BENCHMARK(BM_UndoPush)->Unit(benchmark::kMillisecond);

void BM_EditorIdleFrame(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    CreateXFrame();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    {
        EEditor editor;
        editor.CreateTools();
        for (auto _ : state) editor.Update(0.016f);
    }
    delete g_pXFrame;
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
}
BENCHMARK(BM_EditorIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
