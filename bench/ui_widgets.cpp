// Widgets at work: a list of 10,000 items shown in 20 rows scrolled by one every frame
// (refresh, slider update, rows told their new item), and 250 to 16,000 characters typed
// into a text edit, each one placing the cursor inside the margins again.

#include "platform/engine/vfilestream.h"
#include "platform/os/files.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UITextEdit.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 4 x 4 image and a font of 8 x 16 glyphs, with the interface started over them.
struct WidgetsMedia : BenchMedia {
    WidgetsMedia() : BenchMedia("q4uiwidgetbench") {
        WriteImage("img.dds", 4, 4);
        WriteCellFont("font");
        os::InvalidatePathCache();
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        StartUI();
    }
    ~WidgetsMedia() {
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
    }
    UIBox* Build(const std::string& inner) {
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        BLXmlDocument doc;
        doc.Parse(xml.data(), xml.size());
        auto* box = static_cast<UIBox*>(UIManager::GetInstance()->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        box->Build(doc.RootElement());
        return box;
    }
};

class BenchRow : public UIListElement {
public:
    void SetContent(UIList* list, int item, int row, bool selected) override {
        UIListElement::SetContent(list, item, row, selected);
        benchmark::DoNotOptimize(item);
    }
};

class BenchList : public UIList {
public:
    const char* GetElementClassName(int) override { return "UIBenchRow"; }
    int GetItemCount() override { return 10000; }
};

void BM_ListRefresh(benchmark::State& state) {
    WidgetsMedia media;
    static BLFactoryT<BenchRow> row("UIBenchRow");
    static BLFactoryT<BenchList> list("UIBenchList");
    GetFactoryRegistry().Register(&row);
    GetFactoryRegistry().Register(&list);
    UIBox* box =
        media.Build("<BenchList id=\"l\" width=\"300\" height=\"400\" canselect=\"true\">"
                    "<slider id=\"s\" width=\"10\" height=\"400\" orientation=\"v\" knobHeight=\"10\"/>"
                    "<element id=\"row\" height=\"20\"/></BenchList>");
    auto* l = static_cast<BenchList*>(box->FindById("l"));
    int first = 0;
    for (auto _ : state) {
        first = (first + 1) % 9980;
        l->SetFirstShown(first);
        benchmark::DoNotOptimize(l->GetFirstShown());
    }
    UIManager::GetInstance()->DestroyElement(box);
}
BENCHMARK(BM_ListRefresh);

void BM_TextEditTyping(benchmark::State& state) {
    WidgetsMedia media;
    UIBox* box = media.Build("<TextEdit id=\"e\" width=\"200\" height=\"20\" font=\"base:font\" "
                             "cursorimage=\"base:img.dds\"/>");
    auto* e = static_cast<UITextEdit*>(box->FindById("e"));
    const int keys = int(state.range(0));
    for (auto _ : state) {
        e->SetText(BLWString());
        e->ClearReplaceOnType();
        e->SetCursor(0);
        for (int i = 0; i < keys; ++i) e->OnChar(char16_t(u'a' + i % 26));
        benchmark::DoNotOptimize(e->GetScroll());
    }
    state.SetItemsProcessed(state.iterations() * keys);
    // The time of one key: the same at every length when a key costs the same.
    state.counters["per_key"] = benchmark::Counter(
        double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    UIManager::GetInstance()->DestroyElement(box);
}
BENCHMARK(BM_TextEditTyping)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000);

} // namespace
