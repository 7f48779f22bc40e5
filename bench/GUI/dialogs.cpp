// The game's dialog bases and window frames at work: n dialogs sliding and fading in and
// out again, stepped once per frame as the UI manager does; and a window frame of four
// rows of 20 pieces laid out again at another size 1,000 times.

#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3WindowBG.h"
#include "platform/os/files.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include "bench/benchmedia.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The time step each Update() sees; constant, so the animations take the same number of steps in
// each run.
float g_dialogsFrame = 1.0f / 60.0f;

struct DialogsMedia : BenchMedia {
    DialogsMedia() : BenchMedia("q4guidialogbench") {
        WriteImage("bone.dds", 8, 8);
        WriteImage("flesh.dds", 4, 8);
        // Forgets earlier path lookups now that the pictures are written and before the managers
        // start looking for them.
        os::InvalidatePathCache();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_dialogsFrame; };
        SetAppClockSources(clocks);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        StartUI();
        // The frame's classes as the interface object registers them.
        static BLFactoryT<UISw3WindowBG> frame("UISw3WindowBG");
        // The factories are static because the registry receives their addresses and outlives this
        // object. A second DialogsMedia registers the same four objects again, not dangling ones.
        static BLFactoryT<UISw3WindowBgBitmap> piece("UISw3WindowBgBitmap");
        static BLFactoryT<UISw3WindowBgCenterBitmap> background("UISw3WindowBgCenterBitmap");
        static BLFactoryT<UISw3WindowBgContents> contents("UISw3WindowBgContents");
        for (BLFactory* f : {static_cast<BLFactory*>(&frame), static_cast<BLFactory*>(&piece),
                             static_cast<BLFactory*>(&background), static_cast<BLFactory*>(&contents)})
            GetFactoryRegistry().Register(f);
    }
    // Takes down in the reverse order of the constructor: the UI first, then the text and bitmap
    // managers it was started on.
    ~DialogsMedia() {
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetAppClockSources(AppClockSources{});
    }
};

// Create() reports success without building anything, so these dialogs have no layout and no
// elements of their own.
class BenchDialog : public CSw3Dialog {
public:
    bool Create() override { return true; }
    int Render(const UITransform& parent, int order) override { return CSw3Dialog::Render(parent, order); }
};

// Half slide, half fade; every dialog turns round at either end, so all keep moving.
void BM_DialogUpdate(benchmark::State& state) {
    DialogsMedia media;
    std::vector<std::unique_ptr<BenchDialog>> dialogs;
    for (int i = 0; i < state.range(0); ++i) {
        auto d = std::make_unique<BenchDialog>();
        d->Open();
        if (i % 2)
            d->SetSlide(float(i % 500), 100, -300, 100, 0.3f, false);
        else
            d->SetFade(0.2f);
        // Starts the first animation outside the timing, so the first timed pass already finds the
        // dialogs moving.
        d->CloseAnimated();
        dialogs.push_back(std::move(d));
    }
    for (auto _ : state) {
        for (auto& d : dialogs) {
            d->Update();
            // Tested after Update(), so a dialog whose animation ends in this step is sent the
            // other way in the same step and has no idle frame. IsOpen() tells which end it
            // reached.
            if (!d->IsAnimating()) {
                if (d->IsOpen())
                    d->CloseAnimated();
                else
                    d->OpenAnimated(0.0f);
            }
        }
    }
    // Closed while the UI is still up. The vector is declared after media, so the dialogs are also
    // deleted before the UI stops.
    for (auto& d : dialogs) d->Close();
    // Counts one item per dialog and frame, which makes the rates for 50 and 500 dialogs
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DialogUpdate)->Arg(50)->Arg(500);

void BM_WindowBgLayout(benchmark::State& state) {
    DialogsMedia media;
    std::string xml = "<Box id=\"r\"><Sw3WindowBG id=\"w\" width=\"400\" height=\"300\">";
    // Runs on across the four rows, giving p0 to p79, so no id occurs twice. Each row alternates
    // bone and flesh, ten of each, starting with bone.
    int id = 0;
    for (const char* row : {"topRow", "bottomRow", "leftColumn", "rightColumn"}) {
        xml += std::string("<") + row + ">";
        for (int i = 0; i < 20; ++i)
            xml += std::string(i % 2 ? "<flesh" : "<bone") + " id=\"p" + std::to_string(id++) +
                   "\" image=\"base:" + (i % 2 ? "flesh" : "bone") + ".dds\"/>";
        xml += std::string("</") + row + ">";
    }
    xml += "</Sw3WindowBG></Box>";
    BLXmlDocument doc;
    doc.Parse(xml.data(), xml.size());
    auto* box = static_cast<UIBox*>(UIManager::GetInstance()->CreateElement("UIBox"));
    box->SetRect(0, 0, 1024, 768);
    if (!box->Build(doc.RootElement())) state.SkipWithError("the frame did not build");
    auto* frame = dynamic_cast<UISw3WindowBG*>(box->FindById("w"));
    for (auto _ : state) {
        // Widths run from 300 to 499 and heights from 200 to 299. Two successive calls differ in
        // size even at the wrap, where 499 x 299 is followed by 300 x 200, so no call can be
        // answered by noticing an unchanged size.
        for (int i = 0; i < 1000; ++i) frame->Layout(300.0f + float(i % 200), 200.0f + float(i % 100));
        benchmark::DoNotOptimize(frame->GetFrameWidth());
    }
    // Destroys the frame along with the box that holds it, before media stops the UI.
    UIManager::GetInstance()->DestroyElement(box);
}
BENCHMARK(BM_WindowBgLayout)->Unit(benchmark::kMillisecond);

} // namespace
