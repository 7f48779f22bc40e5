// The prototype browser's gallery sorting 2,000 tiles (ours, and the neighbour-swap sort
// as a variant to measure the difference: both give the same order), and the browser's
// tree built from a registry of 40 groups with 3,000 prototypes.

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "bench/smoke.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/gallery.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The toolkit's globals the browser's windows need, for one benchmark.
class Toolkit {
public:
    Toolkit() {
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        new XDesktop();
        EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    }
    ~Toolkit() {
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
        EEditor::SetDialogFolder(EEditor::kDialogFolder);
    }
};

// Tiles named in an order far from sorted (a reversed run with repeats).
void Fill(EGalleryView& view, int n) {
    char name[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof(name), "Prototype%05d", (n - i) * 7 % n);
        view.AddTile(name, nullptr);
    }
}

// The neighbour-swap sort over the gallery's children, as the first form of the sort did it.
void BubbleSort(EGalleryView& view) {
    const int first = EGalleryView::kControlCount, n = view.GetTileCount();
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = first; k + 1 < first + n; ++k) {
            XElement* a = view.GetChildAt(k);
            XElement* b = view.GetChildAt(k + 1);
            if (a->GetText().Compare(b->GetText().GetText()) > 0) {
                view.SetChildAt(k, b);
                view.SetChildAt(k + 1, a);
                swapped = true;
            }
        }
    }
}

void BM_GallerySort(benchmark::State& state) {
    Toolkit toolkit;
    const bool neighbourSwaps = state.range(0) != 0;
    const int n = BenchSmoke() ? 200 : 2000;
    for (auto _ : state) {
        state.PauseTiming();
        EGalleryView view(XRect{0, 0, 300, 400}, "Group", u"mod:Prototypes/Objects/Group");
        Fill(view, n);
        state.ResumeTiming();
        if (neighbourSwaps)
            BubbleSort(view);
        else
            view.Sort(true);
        benchmark::DoNotOptimize(view.GetTile(0));
    }
    state.SetLabel(neighbourSwaps ? "neighbour swaps" : "ours");
}
BENCHMARK(BM_GallerySort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BrowserRebuild(benchmark::State& state) {
    Toolkit toolkit;
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* manager = EPrototypeManager::CreateInstance();
    const int groups = 40, prototypes = BenchSmoke() ? 300 : 3000;
    char folder[32], path[96];
    for (int i = 0; i < prototypes; ++i) {
        std::snprintf(folder, sizeof(folder), "Group%02d", i % groups);
        std::snprintf(path, sizeof(path), "mod:Prototypes/Objects/%s/thing%04d.q4p", folder, i);
        manager->RegisterPrototype(EPrototype::kObject, BLWString(folder), BLWString(path));
    }
    {
        EPrototypeBrowser browser;
        for (auto _ : state) {
            browser.RebuildTree();
            benchmark::DoNotOptimize(browser.GetViewCount(EPrototypeBrowser::kObjects));
        }
    }
    EPrototypeManager::DestroyInstance();
}
BENCHMARK(BM_BrowserRebuild)->Unit(benchmark::kMillisecond);

} // namespace
