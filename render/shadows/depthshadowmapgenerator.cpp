#include "render/shadows/depthshadowmapgenerator.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"

#include <cmath>

VIS_IMPLEMENT_TYPE(DepthShadowMapGenerator, IVShadowMapGenerator, &Vision::GetEngineModule());

DepthShadowMapGenerator::DepthShadowMapGenerator(VisRenderContext_cl* cameraContext, int mapSize,
                                                 const float primaryColour[4], const char* shaderLibrary,
                                                 bool cascaded, bool deferred, bool exclusion,
                                                 VisVisibilityCollector_cl* collector)
    : m_pCameraContext(cameraContext), m_pCollector(collector), m_library(shaderLibrary ? shaderLibrary : ""),
      m_bCascaded(cascaded), m_iMapSize(mapSize) {
    (void)primaryColour, (void)deferred, (void)exclusion;
    UpdateLightCamera();
    SetDepthRange(1024);
}

DepthShadowMapGenerator::~DepthShadowMapGenerator() = default;

void DepthShadowMapGenerator::UpdateLightCamera() {
    m_effective = VisVector_cl(m_light[0], m_light[1], m_light[2]);
    if (m_bRelative) m_effective += m_target;
    VisMath_cl::MatrixLookAt(m_rotation, m_effective, m_target);
    const float d = (m_target - m_effective).GetLength();
    for (int c = 0; c < (m_bCascaded ? 2 : 1); ++c)
        m_fFov[c] = d > 0 ? 2.0f * std::atan(m_fExtent[c] / d) * 57.29578f : m_fFov[c];
}

void DepthShadowMapGenerator::SetLightPosition(const float position[4]) {
    if (position[0] != m_light[0] || position[1] != m_light[1] || position[2] != m_light[2])
        m_bForce[0] = m_bForce[1] = true;
    for (int k = 0; k < 4; ++k) m_light[k] = position[k];
    UpdateLightCamera();
    SetDepthRange(m_fRange);
}

void DepthShadowMapGenerator::SetTarget(const VisVector_cl& point, float extent) {
    const float before[2] = {m_fExtent[0], m_fExtent[1]};
    if (m_bCascaded)
        m_fExtent[1] = extent, m_fExtent[0] = extent * 0.3333f;
    else
        m_fExtent[0] = extent;
    const bool extentChanged = before[0] != m_fExtent[0] || before[1] != m_fExtent[1];
    if (!extentChanged && (point - m_target).GetLength() < m_fMinMovement) return;
    m_bForce[0] = m_bForce[1] = true;
    m_target = point;
    UpdateLightCamera();
    SetDepthRange(m_fRange);
}

void DepthShadowMapGenerator::SetDepthRange(float range) {
    m_fRange = range;
    const float d = (m_target - m_effective).GetLength();
    const float unit = Vision::World.GetGlobalUnitScaling();
    m_fNear = d - 5.0f * range > 5.0f * unit ? d - 5.0f * range : 5.0f * unit;
    m_fFar = d + 1.5f * range;
}

void DepthShadowMapGenerator::SetRenderFilterMask(unsigned int mask) {
    m_iFilterMask = mask;
    m_bForce[0] = m_bForce[1] = true;
}

void DepthShadowMapGenerator::SetPositionRelative(bool on) {
    if (on == m_bRelative) return;
    m_bRelative = on;
    UpdateLightCamera();
}

void DepthShadowMapGenerator::SetAlternateFrames(bool on) {
    m_bAlternate = on;
    m_iCountdown[0] = 0;
    m_iCountdown[1] = on ? 1 : 0;
}

void DepthShadowMapGenerator::UpdateViewFrustum() {
    if (m_pCameraContext) m_frustum = m_pCameraContext->GetViewFrustum();
    ++m_iFrustumUpdates;
}
