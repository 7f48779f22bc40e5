// The preview cache's frame as the prototype browser drives it: 200 visible tiles of 200
// prototypes drawn, the expiry step and three previews rendered (headless engine).

#include "editor/prototypes/previewcache.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Sets up the physics entity types and the toolkit first, then runs the frame against the cache of
// a real EEditor. The editor, prototypes and tiles live in an inner block, so they are gone before
// the toolkit they use is deleted.
void BM_PreviewCacheFrame(benchmark::State& state) {
    RegisterPhysicsEntityTypes();
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    CreateXFrame();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    {
        EEditor editor;
        EPreviewCache* cache = editor.GetPreviewCache();
        std::vector<std::unique_ptr<EPrototype>> prototypes;
        std::vector<std::unique_ptr<EPrototypeTile>> tiles;
        for (int i = 0; i < 200; ++i) {
            prototypes.push_back(std::make_unique<EPrototype>(EPrototype::kObject, BLWString("Objects"),
                                                              BLWString("P"), BLWString("p.xml"),
                                                              EPrototype::New{}));
            // The tiles are laid out 20 to a row, 40 by 30 each: tile 45 is at column 5, row 2, so
            // x = 200 and y = 60. Each has a prototype of its own, so no two can share a preview.
            tiles.push_back(std::make_unique<EPrototypeTile>(
                XRect{float(i % 20) * 40, float(i / 20) * 30, 40, 30}, BLString("")));
            tiles.back()->SetPrototype(prototypes.back().get());
        }
        for (auto _ : state) {
            // The expiry and the rendering run before the tiles draw, so in the first pass they
            // meet a cache that no tile has drawn from yet.
            cache->ExpireUnused();
            cache->RenderPending();
            for (auto& t : tiles) t->Draw();
        }
        // The tiles hold plain pointers to the prototypes, so they go first, while the prototypes
        // and the editor are still there.
        tiles.clear();
    }
    delete g_pXFrame;
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
}
BENCHMARK(BM_PreviewCacheFrame)->Unit(benchmark::kMicrosecond);

} // namespace
