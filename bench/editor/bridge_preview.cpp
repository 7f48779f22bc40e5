// The bridge install point tool's preview as a view event runs it: thirty pontoon dummies
// laid along a point's box and the box drawn, as on every step of a drag.

#include "Game/objects/EObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "Game/world/bridgeinstallpoint.h"
#include "editor/framework/editor.h"
#include "editor/tools/bridgeinstallpointtool.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A dummy 600 long: thirty of them over the longest span the tool allows.
class BridgePreviewTool : public EBridgeInstallPointTool {
public:
    bool GetPontoonBox(VisVector_cl& min, VisVector_cl& max) override {
        min = VisVector_cl(-300, -300, 0);
        max = VisVector_cl(300, 300, 50);
        return true;
    }
};

void BM_BridgePreview(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        EPrototype dummy(EPrototype::kObject, BLWString("Vehicles"), BLWString("dummy"),
                         BLWString("dummy.q4p"), EPrototype::New{});
        {
            BridgePreviewTool tool;
            tool.MakeDummies(&dummy);
            EBridgeInstallPoint* point = scene->CreateBridgeInstallPoint();
            point->SetBox(EOrientedBox(VisVector_cl(588 * 15, 300, 100), VisVector_cl(5000, 5000, 0, 1),
                                       VisMatrix3x3_cl()));
            tool.AddPoint(point);
            tool.Select(point);
            for (auto _ : state) {
                point->Rotate(0.5f);
                tool.UpdatePreview();
            }
            if (tool.GetDummy(29)->mPosition.x == 0.0f)
                state.SkipWithError("the thirtieth dummy was not laid");
            tool.MakeDummies(nullptr);
        }
        SetScene(nullptr);
    }
    EScene::SetEditorRunning(false);
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
}
BENCHMARK(BM_BridgePreview)->Unit(benchmark::kMicrosecond);

} // namespace
