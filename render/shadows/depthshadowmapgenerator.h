#pragma once
// The sun's depth shadow maps: a light camera on the line from the sun's light position
// towards a target point that follows the view, one shadow context (two when cascaded)
// that renders the shadow casters' depth into "<DepthShadowBuffer>" (and
// "<DepthShadowBuffer2>") with the fill techniques of the shadow library, and the
// receiver constants the deferred light pass needs to look the shadow up.
//
// Depth in the maps is linear: (distance along the light's axis + bias - near) / (far -
// near), written by the fill techniques from their "clipPlanes" (near, far, far - near, 0)
// and "offset" (bias, 0, 0, 0) constants; a receiver compares its own distance the same
// way, so neither side depends on the projection's depth curve.

#include "platform/engine/vlight.h"
#include "platform/engine/vmath.h"
#include "render/deferred/renderloopbase.h"

#include <memory>
#include <string>
#include <vector>

class VCompiledShaderPass;
class VCompiledTechnique;
class VisBaseEntity_cl;
class VisContextCamera_cl;
class VisRenderContext_cl;
class VisRenderableTexture_cl;
class VisVisibilityCollector_cl;

class DepthShadowMapGenerator : public IVShadowMapGenerator {
public:
    VIS_DECLARE_TYPE(DepthShadowMapGenerator)
    static constexpr int kMinMapSize = 16, kMaxMapSize = 4096;
    // The profiling elements of the shadow work (registered by the first generator).
    enum ProfilingElement_e {
        PROFILING_RENDER_SHADOW_BUFFER = 0,
        PROFILING_GATHER_ENTITIES,
        PROFILING_SORT_ENTITIES,
        PROFILING_RENDER_ENTITIES,
        PROFILING_RENDER_RECEIVERS,
        PROFILING_DETERMINE_RECEIVERS,
        PROFILING_COUNT
    };
    static const char* const kProfilingGroup;
    static const int* GetProfilingIds();

    // cameraContext: the context whose view the shadows serve. primaryColour, deferred and
    // exclusion are fixed by the only caller ((1, 0, 0, 0), 1, 0). collector: the shadow
    // view's collector (owned from here on; may be null: the shadow contexts then see no
    // casters). Map sizes outside 16..4096 are clamped with a warning.
    DepthShadowMapGenerator(VisRenderContext_cl* cameraContext, int mapSize, const float primaryColour[4],
                            const char* shaderLibrary, bool cascaded, bool deferred, bool exclusion,
                            VisVisibilityCollector_cl* collector = nullptr);
    ~DepthShadowMapGenerator() override;

    // A changed x, y or z forces both shadow maps to render next frame.
    void SetLightPosition(const float position[4]);
    // Cascaded: cascade 1 covers the extent, cascade 0 a third of it. The light camera moves
    // when the extent changed or the point moved at least the minimum target movement.
    void SetTarget(const VisVector_cl& point, float extent);
    // Near = d - 5 x range (at least 5 x the unit scale), far = d + 1.5 x range, d the
    // distance from the light to the target; both shadow contexts get them.
    void SetDepthRange(float range);
    // "offset" (bias, 0, 0, 0) on the fill pair, (3 x bias, 0, 0, 0) on the second cascade's.
    void SetBias(float bias);
    // Switches the shadow contexts' rendering with it.
    void SetEnabled(bool on);
    void SetRenderFilterMask(unsigned int mask);
    void SetPositionRelative(bool on);
    void SetCastStaticGeometry(bool on) { m_bStaticGeometry = on; }
    void SetMinTargetMovement(float distance) { m_fMinMovement = distance; }
    // Alternate frames: context 0 counts down from 0, context 1 from 1.
    void SetAlternateFrames(bool on);
    // Takes the camera context's view frustum.
    void UpdateViewFrustum() override;
    void SetReceiverPassConstants(VCompiledShaderPass* pass) override;
    // The shadow textures, contexts and fill techniques; false (with the warning) when the
    // shadow buffer, the library or a fill technique cannot be made: no shadow pass is
    // rendered then.
    bool CreateShadowTargets(int size) override;
    bool IsCascaded() const override { return m_bCascaded; }
    bool HasShadowMaps() const override { return m_bTargetsUsable; }
    VisRenderableTexture_cl* GetShadowTexture(int index) const override {
        return index >= 0 && index < 2 ? m_pShadowTex[index] : nullptr;
    }

    // The shadow pass of one of the contexts (the shadow loop's work): frame gating, clear,
    // casters culled, sorted and drawn with the fill pair, render hook 32.
    void RenderShadowPass(VisRenderContext_cl& ctx);

    VisRenderContext_cl* GetCameraContext() const { return m_pCameraContext; }
    // The shadow view's collector (null when the renderer has no visibility source).
    VisVisibilityCollector_cl* GetShadowViewCollector() const { return m_pCollector.get(); }
    int GetMapSize() const { return m_iMapSize; }
    const std::string& GetShaderLibrary() const { return m_library; }
    const float* GetLightPosition() const { return m_light; }
    const VisVector_cl& GetEffectiveLightPosition() const { return m_effective; }
    const VisVector_cl& GetTarget() const { return m_target; }
    const VisMatrix3x3_cl& GetLightCameraRotation() const { return m_rotation; }
    VisContextCamera_cl* GetLightCamera() const { return m_pLightCamera.get(); }
    float GetExtent(int cascade) const { return m_fExtent[cascade]; }
    float GetFieldOfView(int cascade) const { return m_fFov[cascade]; }
    float GetDepthRange() const { return m_fRange; }
    void GetClipPlanes(float& nearClip, float& farClip) const { nearClip = m_fNear, farClip = m_fFar; }
    float GetBias() const { return m_fBias; }
    bool IsEnabled() const { return m_bEnabled; }
    unsigned int GetRenderFilterMask() const { return m_iFilterMask; }
    bool IsPositionRelative() const { return m_bRelative; }
    bool CastsStaticGeometry() const { return m_bStaticGeometry; }
    float GetMinTargetMovement() const { return m_fMinMovement; }
    bool GetAlternateFrames() const { return m_bAlternate; }
    int GetFrameCountdown(int context) const { return m_iCountdown[context]; }
    bool IsUpdateForced(int context) const { return m_bForce[context]; }
    void ClearForcedUpdates() { m_bForce[0] = m_bForce[1] = false; }
    const VisFrustum_cl& GetCameraViewFrustum() const { return m_frustum; }
    // How often the view frustum was taken (for the renderer's callbacks).
    int GetViewFrustumUpdates() const { return m_iFrustumUpdates; }
    VisRenderContext_cl* GetShadowContext(int index) const {
        return index >= 0 && index < 2 ? m_pContext[index] : nullptr;
    }
    VisRenderableTexture_cl* GetDepthStencilTexture() const { return m_pDepthStencil; }
    // Fill techniques: cascade 0 or 1, solid or translucent (null when not made).
    VCompiledTechnique* GetFillTechnique(int cascade, bool translucent) const {
        return m_pFill[cascade][translucent ? 1 : 0];
    }
    // The "clipPlanes" register of a fill technique's first pass (-1 when it has none).
    int GetClipPlanesRegister(int cascade, bool translucent) const {
        return m_iClipRegister[cascade][translucent ? 1 : 0];
    }
    bool HasShadowTargets() const { return m_bTargetsUsable; }
    // The casters drawn by the last shadow pass, in drawing order.
    const std::vector<VisBaseEntity_cl*>& GetCasters() const { return m_casters; }
    // The light frustum of cascade 0 as the shadow pass builds it.
    VisFrustum_cl GetLightFrustum() const;

private:
    void UpdateLightCamera();
    bool CreateFillTechniques();
    VisRenderContext_cl* MakeContext(VisRenderableTexture_cl* target);
    void ReleaseShadowResources();

    VisRenderContext_cl* m_pCameraContext;
    std::unique_ptr<VisVisibilityCollector_cl> m_pCollector;
    std::string m_library;
    bool m_bCascaded;
    int m_iMapSize;
    float m_light[4] = {1000, 1000, 2000, 0};
    VisVector_cl m_effective{1000, 1000, 2000};
    VisVector_cl m_target{0, 0, 0};
    VisMatrix3x3_cl m_rotation;
    float m_fRange = 0, m_fFov[2] = {1, 1}, m_fExtent[2] = {256, 768};
    float m_fNear = 5, m_fFar = 1000, m_fMinMovement = 0, m_fBias = 0;
    bool m_bEnabled = false, m_bRelative = false, m_bStaticGeometry = false, m_bAlternate = false;
    unsigned int m_iFilterMask = 2;
    int m_iCountdown[2] = {0, 0};
    bool m_bForce[2] = {true, true};
    VisFrustum_cl m_frustum;
    int m_iFrustumUpdates = 0;
    std::unique_ptr<VisContextCamera_cl> m_pLightCamera;
    VisRenderableTexture_cl* m_pShadowTex[2] = {nullptr, nullptr}; // held
    VisRenderableTexture_cl* m_pDepthStencil = nullptr;            // held
    VisRenderContext_cl* m_pContext[2] = {nullptr, nullptr};       // held
    RenderLoopBase* m_pLoop = nullptr;                             // held
    VCompiledTechnique* m_pFill[2][2] = {};                        // [cascade][translucent], held
    int m_iClipRegister[2][2] = {{-1, -1}, {-1, -1}};
    bool m_bTargetsUsable = false;
    std::vector<VisBaseEntity_cl*> m_casters;
};

// The loop of a shadow context: its user data is the generator, whose shadow pass it runs.
class ShadowPassRenderLoop_cl : public RenderLoopBase {
public:
    VIS_DECLARE_TYPE(ShadowPassRenderLoop_cl)
    void OnDoRenderLoop(VisRenderContext_cl& ctx) override;
};
