#pragma once
// The sun's depth shadow maps: a light camera on the line from the sun's light position
// towards a target point that follows the view, with the depth range, bias, filter mask
// and update cadence the renderer drives. This holds the light camera's placement and
// clip planes, the settings and the shadow view's collector; the shadow contexts, their
// targets and fill techniques, the shadow pass and the receiver constants come with the
// deferred light pass that reads them.

#include "platform/engine/vlight.h"
#include "platform/engine/vmath.h"

#include <memory>
#include <string>

class VisRenderContext_cl;
class VisVisibilityCollector_cl;

class DepthShadowMapGenerator : public IVShadowMapGenerator {
public:
    VIS_DECLARE_TYPE(DepthShadowMapGenerator)
    // cameraContext: the context whose view the shadows serve. primaryColour, deferred and
    // exclusion are fixed by the only caller ((1, 0, 0, 0), 1, 0). collector: the shadow
    // view's collector (owned from here on; may be null).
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
    // distance from the light to the target.
    void SetDepthRange(float range);
    void SetBias(float bias) { m_fBias = bias; }
    void SetEnabled(bool on) { m_bEnabled = on; }
    void SetRenderFilterMask(unsigned int mask);
    void SetPositionRelative(bool on);
    void SetCastStaticGeometry(bool on) { m_bStaticGeometry = on; }
    void SetMinTargetMovement(float distance) { m_fMinMovement = distance; }
    // Alternate frames: context 0 counts down from 0, context 1 from 1.
    void SetAlternateFrames(bool on);
    // Takes the camera context's view frustum.
    void UpdateViewFrustum();

    VisRenderContext_cl* GetCameraContext() const { return m_pCameraContext; }
    // The shadow view's collector (null when the renderer has no visibility source).
    VisVisibilityCollector_cl* GetShadowViewCollector() const { return m_pCollector.get(); }
    int GetMapSize() const { return m_iMapSize; }
    bool IsCascaded() const { return m_bCascaded; }
    const std::string& GetShaderLibrary() const { return m_library; }
    const float* GetLightPosition() const { return m_light; }
    const VisVector_cl& GetEffectiveLightPosition() const { return m_effective; }
    const VisVector_cl& GetTarget() const { return m_target; }
    const VisMatrix3x3_cl& GetLightCameraRotation() const { return m_rotation; }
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

private:
    void UpdateLightCamera();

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
    bool m_bEnabled = true, m_bRelative = true, m_bStaticGeometry = false, m_bAlternate = false;
    unsigned int m_iFilterMask = 2;
    int m_iCountdown[2] = {0, 0};
    bool m_bForce[2] = {true, true};
    VisFrustum_cl m_frustum;
    int m_iFrustumUpdates = 0;
};
