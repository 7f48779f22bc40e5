// The particle editor's refresh of every control for one layer, as after each keystroke,
// and the curve editor's drawing of its views with ten points per curve.

#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"
#include "editor/particles/XCurveEditor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XParticleEditor.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender2d.h"

#include <benchmark/benchmark.h>

namespace {

// The interface globals and an open painter frame for one benchmark. Drawing done during its
// lifetime goes to the recording interface and not to a real screen, so it has to be declared
// before the editors that use it and outlive them.
struct ParticleToolkit {
    // The painter holds a pointer to this from BeginFrame to EndFrame. As a member it is destroyed
    // after the destructor's body, so it is still there when the frame ends.
    VRecording2DInterface r2d;
    ParticleToolkit() {
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        new XDesktop();
        CreateXFrame();
        XPainter::GetInstance()->BeginFrame(&r2d);
    }
    // Ends the painter's frame first, while the skin and graphics still exist, then deletes the
    // interface objects in the reverse of the order they were made.
    ~ParticleToolkit() {
        XPainter::GetInstance()->EndFrame();
        delete g_pXFrame;
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
    }
};

// The camera source handed to the particle editor. The static camera is made on the first call and
// lasts until the program ends, so the returned pointer stays valid for whoever keeps it.
VisContextCamera_cl* BenchCamera() {
    static VisContextCamera_cl camera;
    return &camera;
}

void BM_ParticleEditorShowLayer(benchmark::State& state) {
    ParticleToolkit toolkit;
    ParticleManager::DestroyInstance();
    XParticleEditor::SetCameraSource(&BenchCamera);
    {
        XParticleEditor editor{BLString(Q4_SOURCE_MEDIA "/xgui/dialogs/")};
        // Opens the editor the way a user does, with an activation event from its own menu entry.
        // The current layer is fetched after that, and may be null.
        const XEvent show = XEvent::Ints(XN_ACTIVATED, editor.GetMenuEntry(), 0, 0);
        editor.OnEvent(&show);
        ParticleLayerSettings* layer = editor.GetCurrentLayer();
        // Raised before it is stored, so the first pass shows 2, the second 3, and no two
        // neighbouring passes show the same number.
        float rate = 1.0f;
        for (auto _ : state) {
            // A changed value, so that its box is rewritten.
            if (layer) layer->mBirthRate = rate += 1.0f;
            editor.ShowLayer();
        }
    }
    // The editor is destroyed at the end of the block above, so nothing of it is left to ask for a
    // camera when the source is taken away.
    XParticleEditor::SetCameraSource(nullptr);
    ParticleManager::DestroyInstance();
}
BENCHMARK(BM_ParticleEditorShowLayer)->Unit(benchmark::kMicrosecond);

void BM_CurveViewDraw(benchmark::State& state) {
    ParticleToolkit toolkit;
    {
        XCurveEditor editor{BLString(Q4_SOURCE_MEDIA "/xgui/dialogs/")};
        ParticleCurve red, green, blue;
        for (ParticleCurve* c : {&red, &green, &blue})
            c->Set(1.0f, {0.1f, 0.9f, 0.3f, 0.7f, 0.2f, 0.8f, 0.4f, 0.6f, 0.5f, 1.0f});
        // The three colour curves and their gradient strip.
        editor.EditColors(&red, &green, &blue, false);
        for (auto _ : state) {
            editor.DrawCurves();
            // Empties the recorded draw calls after each pass; without it the recording would grow
            // with the number of iterations, and later passes would not cost the same as early
            // ones.
            toolkit.r2d.Clear();
        }
    }
}
BENCHMARK(BM_CurveViewDraw)->Unit(benchmark::kMicrosecond);

} // namespace
