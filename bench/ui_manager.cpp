// The UI manager's frame over large element trees: the update walk, the render walk and the
// pointer routing (hit test, focus, hover and the tooltip) of 200 and 2,000 elements with
// the pointer moving every frame; moving the keyboard focus over 500 selectables.

#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/os/files.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/filesystem.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"
#include "ui/core/UISelectable.h"
#include "ui/core/UIStartup.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"
#include "ui/input/InputManager.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The tooltip's box image and a font.
struct ManagerMedia : BenchMedia {
    ManagerMedia() : BenchMedia("q4uimgrbench") {
        WriteImage("tip.dds", 4, 4);
        WriteCellFont("font");
        os::InvalidatePathCache();
    }
};

class BenchSelectable : public UISelectable {
public:
    int Render(const UITransform& parent, int order) override {
        UITransform t = GetTransform();
        t.Combine(parent);
        benchmark::DoNotOptimize(t.width);
        return order + 1;
    }
};

class BenchArea : public UISensitiveArea {
public:
    int Render(const UITransform&, int order) override { return order; }
};

class BenchLeaf : public UIElement {
public:
    int Render(const UITransform& parent, int order) override {
        UITransform t = GetTransform();
        t.Combine(parent);
        benchmark::DoNotOptimize(t.width);
        return order + 1;
    }
};

// Pages of 20 rows, each a container of 9 leaves (10 elements per row).
void BM_UIManagerUpdate(benchmark::State& state) {
    ManagerMedia media;
    BitmapManager::CreateInstance();
    TextManager::CreateInstance();
    VInputDeviceManagerPC::Init();
    InitInput(false);
    StartUI();
    UIManager* manager = UIManager::GetInstance();
    manager->Initialize();
    const int elements = int(state.range(0));
    int made = 0;
    std::vector<UIContainer*> pages;
    while (made < elements) {
        auto* page = new UIContainer();
        pages.push_back(page);
        page->GetTransform().SetRect(0, 0, 1024, 768);
        manager->AppendRootElement(page);
        ++made;
        for (int row = 0; row < 20 && made < elements; ++row) {
            auto* line = new UIContainer();
            line->GetTransform().SetRect(0, float(row * 30), 1000, 28);
            page->AppendChild(line);
            ++made;
            for (int i = 0; i < 9 && made < elements; ++i) {
                // Selectables with tooltips, sensitive areas and plain leaves.
                UIElement* leaf = nullptr;
                if (i % 3 == 0) {
                    auto* s = new BenchSelectable();
                    s->SetTooltip(BLWString(u"ID_BENCH_TIP"));
                    leaf = s;
                } else if (i % 3 == 1) {
                    leaf = new BenchArea();
                } else {
                    leaf = new BenchLeaf();
                }
                leaf->GetTransform().SetRect(float(i * 100), 0, 90, 28);
                leaf->StartFade(1.0f, 0.5f, 1e9f, 0);
                line->AppendChild(leaf);
                ++made;
            }
        }
    }
    manager->SetTooltipStyle(u"base:font", BLColor::FromBytes(255, 255, 255, 255), 16, 0, 10, 20,
                             u"base:tip.dds", BLColor::FromBytes(0, 0, 0, 128), 2, 0);
    int frame = 0;
    for (auto _ : state) {
        // The pointer moves every frame, across the rows of the front page.
        ++frame;
        manager->GetCursor()->SetPosition(5 + (frame * 37) % 1000, 5 + (frame * 13) % 600);
        UpdateUI();
        TextManager::GetInstance()->EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * elements);
    manager->Shutdown(); // detaches the pages; they are ours to delete
    for (UIContainer* page : pages) delete page;
    StopUI();
    DestroyInput();
    TextManager::DestroyInstance();
    BitmapManager::DestroyInstance();
}

// "next_control" over 500 selectables with distinct priorities, wrapping every 500 moves.
void BM_FocusNext(benchmark::State& state) {
    BitmapManager::CreateInstance();
    VInputDeviceManagerPC::Init();
    InitInput(false);
    StartUI();
    UIManager* manager = UIManager::GetInstance();
    manager->Initialize();
    auto* page = new UIContainer();
    page->GetTransform().SetRect(0, 0, 1024, 768);
    manager->AppendRootElement(page);
    for (int i = 0; i < 500; ++i) {
        auto* s = new BenchSelectable();
        s->GetTransform().SetRect(float(i % 20) * 50, float(i / 20) * 30, 40, 20);
        s->SetSelectionPriority((i * 7919) % 500); // tree order is not focus order
        page->AppendChild(s);
    }
    for (auto _ : state) manager->HandleAction(4000, 1.0f);
    benchmark::DoNotOptimize(manager->GetFocusElement());
    manager->Shutdown();
    delete page;
    StopUI();
    DestroyInput();
    BitmapManager::DestroyInstance();
}

} // namespace

BENCHMARK(BM_UIManagerUpdate)->Arg(200)->Arg(2000);
BENCHMARK(BM_FocusNext);
