// The UI manager's frame over large element trees: the update walk and the render walk of
// 200 and 2,000 elements (pointer routing is not part of the frame yet).

#include "platform/engine/vinput.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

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
    BitmapManager::CreateInstance();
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
                auto* leaf = new BenchLeaf();
                leaf->GetTransform().SetRect(float(i * 100), 0, 90, 28);
                leaf->StartFade(1.0f, 0.5f, 1e9f, 0);
                line->AppendChild(leaf);
                ++made;
            }
        }
    }
    for (auto _ : state) UpdateUI();
    state.SetItemsProcessed(state.iterations() * elements);
    manager->Shutdown(); // detaches the pages; they are ours to delete
    for (UIContainer* page : pages) delete page;
    StopUI();
    DestroyInput();
    BitmapManager::DestroyInstance();
}

} // namespace

BENCHMARK(BM_UIManagerUpdate)->Arg(200)->Arg(2000);
