// The lights editor brought in line with a chosen light, as every row, button and box
// event does: a prototype of 32 lights, each with 4 polygons of 16 points, its rows
// chosen one after the other in Polygon mode (the polygon list is rebuilt each time).

#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/lightseditor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XRadioGroup.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LightsEditorRefresh(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    {
        EPrototype prototype(EPrototype::kObject, u"Misc", u"lamps", u"mod:lamps.q4p", EPrototype::New{});
        for (int i = 0; i < 32; ++i) {
            ELightDefinition* light = prototype.AddLight(nullptr);
            light->mPolygonsOn = true;
            ELightPolygon polygon;
            for (int p = 0; p < 16; ++p) polygon.mPoints.push_back(VisVector_cl(float(p), float(i), 0));
            for (int p = 0; p < 4; ++p) light->AddPolygon(polygon);
        }
        ELightsEditor lights;
        lights.Open(&prototype);
        auto* list = dynamic_cast<XListBox*>(lights.Control("List"));
        auto* modes = dynamic_cast<XRadioGroup*>(lights.Control("EditMode"));
        if (!list || !modes || list->GetCount() != 32) {
            state.SkipWithError("the dialog did not list the lights");
        } else {
            modes->Select(modes->GetButtons()[1]);
            const XEvent mode = XEvent::Ints(XN_ACTIVATED, modes, 0, 0);
            lights.OnEvent(&mode);
            int row = 0;
            for (auto _ : state) {
                list->SelectAt(row, 0);
                const XEvent chosen = XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0);
                lights.OnEvent(&chosen);
                benchmark::DoNotOptimize(lights.GetLight());
                row = (row + 1) % 32;
            }
        }
        lights.Open(nullptr);
    }
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
}
BENCHMARK(BM_LightsEditorRefresh)->Unit(benchmark::kMillisecond);

} // namespace
