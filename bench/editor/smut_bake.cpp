// The fire-child preview baking the soot patch of one fire point with the largest reach
// (31 x 31 cells, most of them 16 traces) on the stock box grown to 3000 units a side, and
// one preview frame of a prototype with 40 fire points of two flames each, one of them
// chosen (so every fire point's soot range is scanned).

#include "Game/BaseGameEntity.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "bench/benchmedia.h"
#include "editor/framework/editor.h"
#include "editor/tools/firechildview.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vstockmedia.h"

#include <benchmark/benchmark.h>

namespace {

// Each benchmark sets up the XGUI globals, a media folder holding the stock box and a house
// prototype that uses it, then times calls on a fire-child view in a loop. The nested scopes undo
// this in the opposite order: the view goes first, then the house, then the media, and only then
// the desktop, skin and graphics. The fire points are handed to the house, and the raw pointers
// kept to them are used only while the house lives.
void BM_SmutScanBake(benchmark::State& state) {
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    RegisterPhysicsEntityTypes();
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    {
        BenchMedia media("q4_smut_bake");
        std::filesystem::create_directories(media.root / "Models/Objects/Misc");
        media.Write(VisStockMedia::kBoxModel, VisStockMedia::MakeBoxModel());
        EPrototype house(EPrototype::kObject, u"Misc", u"block", u"base:block.q4p", EPrototype::New{});
        // The model name must be built from the same constant the box was written under, or the
        // view would look for another file.
        house.mModelName = BLWString(u"base:") + BLWString(VisStockMedia::kBoxModel);
        auto* fire = new EFireChild(BLWString(u"roof"), VisVector_cl(0, 0, 0), 10, 100, BLString());
        fire->mSootCenter = VisVector_cl(0, -4000, 1500);
        fire->mSootTarget = VisVector_cl(0, 0, 1500);
        fire->mRayRadius = 2048;
        house.AddFireChild(fire);
        {
            EFireChildPreviewView view(XRect{0, 0, 512, 384}, BLString(""));
            view.SetPrototype(&house);
            // The scaling needs the entity that belongs to the prototype's model, so it follows
            // SetPrototype. A factor of 30 turns the 100-unit box into one of 3000 units. If
            // either pointer is null, the bake still runs, but on whatever is there at its own
            // size.
            if (auto* entity = view.GetModel().GetModelEntity())
                if (VisBaseEntity_cl* e = entity->GetEngineEntity()) e->SetScaling(30.0f);
            for (auto _ : state) {
                view.BakeSmutPatches();
                benchmark::DoNotOptimize(fire->mSootCells.data());
            }
            state.counters["cells"] = double(fire->mSootCells.size());
            view.SetPrototype(nullptr);
        }
    }
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
}
BENCHMARK(BM_SmutScanBake)->Unit(benchmark::kMillisecond);

void BM_FireChildPreviewFrame(benchmark::State& state) {
    // Registration is skipped when an earlier benchmark in the same process has already added the
    // type.
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    RegisterPhysicsEntityTypes();
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    {
        BenchMedia media("q4_fire_frame");
        std::filesystem::create_directories(media.root / "Models/Objects/Misc");
        media.Write(VisStockMedia::kBoxModel, VisStockMedia::MakeBoxModel());
        EPrototype house(EPrototype::kObject, u"Misc", u"block", u"base:block.q4p", EPrototype::New{});
        house.mModelName = BLWString(u"base:") + BLWString(VisStockMedia::kBoxModel);
        EFireChild* chosen = nullptr;
        for (int i = 0; i < 40; ++i) {
            auto* fire = new EFireChild(BLWString(u"f"), VisVector_cl(float(i), 0, 50), 10, 100, BLString());
            // The soot centres lie 300 units from their fire points along y, within the ray radius
            // of 640.
            fire->mSootCenter = VisVector_cl(float(i), -300, 50);
            fire->mRayRadius = 640;
            fire->AddLargeFire("bench_flame", VisVector_cl(0, 0, 10), VisVector_cl(0, 0, 0));
            fire->AddLargeFire("bench_smoke", VisVector_cl(0, 0, 30), VisVector_cl(0, 0, 0));
            house.AddFireChild(fire);
            if (!chosen) chosen = fire;
        }
        {
            EFireChildPreviewView view(XRect{0, 0, 512, 384}, BLString(""));
            view.SetPrototype(&house);
            view.SetEditMode(EFireChildPreviewView::kModeLargeEffect);
            view.SetSelectedFireChild(chosen);
            // The effects are refreshed once before timing, so the loop measures drawing and not
            // this call.
            view.RefreshEffects();
            for (auto _ : state) {
                view.Render();
                // Clearing belongs to the timed frame: entries left in the debug queue would
                // otherwise carry over into the next iteration.
                Vision::Game.ClearDebugQueue();
            }
            state.counters["renders"] = double(view.GetRenderCount());
            // The view lets go of the house while both still exist.
            view.SetPrototype(nullptr);
        }
    }
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
}
BENCHMARK(BM_FireChildPreviewFrame)->Unit(benchmark::kMicrosecond);

} // namespace
