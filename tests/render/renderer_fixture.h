/*
 * Gives each renderer test a small, known view and undoes it afterwards. SetUp prepares the main
 * context and the camera but makes no renderer, so a test can first install a provider or refuse a
 * format and then call Make. Box adds entities, and Render runs one context by hand: visibility
 * first, since the loop draws from its result, then the loop with that context current.
 */
#pragma once
// A deferred renderer on the engine's main context (64 x 48), installed as renderer node
// 0, with the camera at the origin looking along +x; entities of the stock box.

#include "render_fixture.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtypes.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <memory>

class RendererTest : public RenderTest {
protected:
    std::unique_ptr<VDeferredRenderingSystem> renderer;
    void SetUp() override {
        RenderTest::SetUp();
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    }
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        // Node 0 was given a plain pointer, so it is emptied before the renderer behind it is
        // destroyed.
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        // The main context is shared by the tests, so the small size and the close far plane must
        // not stay behind.
        main->SetSize(1024, 768);
        main->SetClipPlanes(5, 32000);
        Vision::Renderer.SetIndependentMRTBitDepthsRefused(false);
        RenderTest::TearDown();
    }
    void Make(bool hdr = false) {
        renderer = std::make_unique<VDeferredRenderingSystem>(Vision::Contexts.GetMainRenderContext(), false,
                                                              hdr, nullptr);
        VisRenderer_SetRendererNode(0, renderer.get());
    }
    static VisBaseEntity_cl* Box(float x, float y = 0, float z = -50,
                                 const char* model = VisStockMedia::kBoxModel) {
        return Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(x, y, z), model);
    }
    // One context's work as the frame does it: visibility, then its loop.
    static void Render(VisRenderContext_cl* c) {
        if (VisVisibilityCollector_cl* v = c->GetVisibilityCollector()) v->PerformVisibilityDetermination();
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
};
