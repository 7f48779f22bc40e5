#pragma once
// The forward render loop: draws the game's visible entities (with their animation
// applied) through a context's camera, lit by one directional light and an ambient
// term, textured by each surface's base texture. Headless it does the same culling and
// bookkeeping without drawing, so counts and results match. The deferred pipeline
// replaces it later.

#include "platform/engine/vmath.h"

#include <vector>

class VisGame_cl;
class VisRenderContext_cl;
class VisBaseEntity_cl;

// The render loop interface the renderer's contexts run.
class IVisRenderLoop_cl {
public:
    virtual ~IVisRenderLoop_cl() = default;
    virtual void OnDoRenderLoop(VisRenderContext_cl& ctx) = 0;
};

class VisForwardRenderLoop_cl : public IVisRenderLoop_cl {
public:
    explicit VisForwardRenderLoop_cl(VisGame_cl* game = nullptr);
    ~VisForwardRenderLoop_cl() override;

    // Makes this loop the context's render work (the context must not outlive the loop
    // unless uninstalled).
    void Install(VisRenderContext_cl* ctx);
    void Uninstall(VisRenderContext_cl* ctx);

    void OnDoRenderLoop(VisRenderContext_cl& ctx) override;

    // Entities are drawn when their visible bitmask shares a bit with this (1: main view).
    void SetRenderFilterMask(unsigned int m) { m_iFilterMask = m; }
    // Light: direction the light travels (world), colour and the ambient part. The first
    // switched-on directional VisLightSource_cl takes the place of direction and colour.
    void SetLightDirection(const VisVector_cl& d) { m_vLightDir = d.GetNormalized(); }
    void SetLightColor(VColorRef c) { m_lightColor = c; }
    void SetAmbientColor(VColorRef c) { m_ambient = c; }

    // Of the last pass: entities that passed the tests, and triangles submitted.
    int GetDrawnEntityCount() const { return m_iDrawn; }
    int GetDrawnTriangleCount() const { return m_iTriangles; }
    const std::vector<const VisBaseEntity_cl*>& GetDrawnEntities() const { return m_drawn; }
    // Mesh-buffer objects that passed the tests, and their primitives.
    int GetDrawnMeshObjectCount() const { return m_iMeshObjects; }
    int GetDrawnMeshPrimitiveCount() const { return m_iMeshPrimitives; }
    // Screen masks over the view (on by default), and how many the last pass drew.
    void SetRenderScreenMasks(bool on) { m_bMasks = on; }
    int GetDrawnScreenMaskCount() const { return m_iMasks; }

    // Frees the loop's GL objects and every model's and texture's (before the context goes).
    static void ReleaseGLResources();

private:
    void DrawEntity(VisBaseEntity_cl& e, const VisMatrix4x4_cl& viewProj);
    void DrawMeshBufferObjects(const VisFrustum_cl& frustum, const VisMatrix4x4_cl& viewProj, bool gl);
    void DrawScreenMasks(const VisRenderContext_cl& ctx, bool gl);

    VisGame_cl* m_pGame;
    unsigned int m_iFilterMask = 1;
    VisVector_cl m_vLightDir{0.3f, 0.2f, -1.0f};
    VColorRef m_lightColor{200, 200, 200, 255};
    VColorRef m_ambient{110, 110, 110, 255};
    int m_iDrawn = 0, m_iTriangles = 0;
    int m_iMeshObjects = 0, m_iMeshPrimitives = 0;
    bool m_bMasks = true;
    int m_iMasks = 0;
    std::vector<const VisBaseEntity_cl*> m_drawn;
    std::vector<float> m_scratch;
};
