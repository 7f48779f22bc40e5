/*
 * Describes a view of the scene by camera, size, clip range and targets, and keeps the list of
 * views in priority order. Activate only notes a context as pending; PerformPendingContextSwitch
 * then records the switch and makes it current, which binds its targets and sets the view.
 * Projection, picking and frustum all take their angles from GetFinalFOV, so they agree as long as
 * no custom projection is set. The manager holds plain pointers to the listed contexts and a
 * reference only to the main context it creates itself.
 */
#include "platform/engine/vcontext.h"

#include "platform/engine/vforward.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"

#include <algorithm>
#include <cmath>

VIS_IMPLEMENT_TYPE(VisRenderContext_cl, VisTypedEngineObject_cl, &Vision::GetEngineModule());

VisRenderContextManager_cl Vision::Contexts;

VisContextCamera_cl* Vision::GetMainCamera() {
    return Vision::Contexts.GetMainRenderContext()->GetCamera();
}

namespace {
// Neither pointer holds a reference; the destructor clears them, so a deleted context cannot be
// switched to later.
VisRenderContext_cl* g_pCurrentContext = nullptr;
VisRenderContext_cl* g_pPendingContext = nullptr;
} // namespace

VisRenderContext_cl::VisRenderContext_cl(VisContextCamera_cl* camera, float fovX, float fovY, int width,
                                         int height, float nearClip, float farClip, int renderFlags)
    : m_pCamera(camera ? camera : &m_ownCamera), m_fFovX(fovX), m_fFovY(fovY), m_iWidth(width),
      m_iHeight(height), m_fNear(nearClip), m_fFar(farClip), m_iRenderFlags(renderFlags) {}

VisRenderContext_cl::~VisRenderContext_cl() {
    if (g_pCurrentContext == this) g_pCurrentContext = nullptr;
    if (g_pPendingContext == this) g_pPendingContext = nullptr;
    // The manager's list holds plain pointers, so the context has to leave it before its memory
    // goes.
    Vision::Contexts.RemoveContext(this);
    VisRenderer_ForgetContext(this);
    for (VisRenderableTexture_cl*& t : m_targets)
        if (t) t->Release(), t = nullptr;
    if (m_pDepthStencil) m_pDepthStencil->Release();
}

void VisRenderContext_cl::Release() {
    // With <= a context whose count is still 0 is deleted by a single Release.
    if (--m_iRefCount <= 0) delete this;
}

void VisRenderContext_cl::SetRenderTarget(int index, VisRenderableTexture_cl* target) {
    // A bad index is ignored. Setting the same target again returns here too, so m_iTargetVersion
    // rises only when a slot really changes.
    if (index < 0 || index > 3 || m_targets[index] == target) return;
    if (target) target->AddRef();
    if (m_targets[index]) m_targets[index]->Release();
    m_targets[index] = target;
    ++m_iTargetVersion;
}

VisRenderableTexture_cl* VisRenderContext_cl::GetRenderTarget(int index) const {
    return index >= 0 && index < 4 ? m_targets[index] : nullptr;
}

void VisRenderContext_cl::SetDepthStencilTarget(VisRenderableTexture_cl* target) {
    if (m_pDepthStencil == target) return;
    if (target) target->AddRef();
    if (m_pDepthStencil) m_pDepthStencil->Release();
    m_pDepthStencil = target;
    ++m_iTargetVersion;
}

bool VisRenderContext_cl::HasRenderTargets() const {
    for (const VisRenderableTexture_cl* t : m_targets)
        if (t) return true;
    return m_pDepthStencil != nullptr;
}

void VisRenderContext_cl::SetCustomProjectionMatrix(const VisMatrix4x4_cl* m) {
    // Null goes back to the computed projection. The custom matrix is used by GetProjectionMatrix
    // alone; Project2D, the trace direction and the frustum keep following the field of view.
    m_bCustomProj = m != nullptr;
    if (m) m_customProj = *m;
}

void VisRenderContext_cl::Activate() {
    // If several contexts are activated before the switch, the last one wins.
    g_pPendingContext = this;
}

void VisRenderContext_cl::PerformPendingContextSwitch() {
    VisRenderContext_cl* c = g_pPendingContext;
    if (!c) return;
    // Cleared so that further calls do nothing until the next Activate.
    g_pPendingContext = nullptr;
    Vision::Recorder.RecordActivate(c->GetName());
    SetCurrentContext(c);
}

void VisRenderContext_cl::SetCurrentContext(VisRenderContext_cl* c) {
    g_pCurrentContext = c;
    if (!c) {
        // Without a context there is no camera to take a view from, so only the window is bound.
        VisRenderer_BindWindow();
        return;
    }
    VisRenderer_BindContextTargets(*c);
    Vision::Renderer.SetViewFromContext(*c);
}

VisRenderContext_cl* VisRenderContext_cl::GetCurrentContext() {
    return g_pCurrentContext;
}

// An angle of zero or less is derived from the other one; if both are unset, the horizontal one
// becomes 90 first. Two given angles are used as they are, even if they do not fit the aspect
// ratio.
void VisRenderContext_cl::GetFinalFOV(float& fovX, float& fovY) const {
    const double aspect = m_iHeight > 0 ? double(m_iWidth) / m_iHeight : 1.0;
    const double k = 3.14159265358979323846 / 180.0;
    double fx = m_fFovX, fy = m_fFovY;
    if (fx <= 0 && fy <= 0) fx = 90.0;
    // The aspect ratio applies to the tangents of the half angles, not to the angles: 90 degrees
    // across 1600 x 800 gives tan 45 / 2 = 0.5, so about 53.1 degrees vertically and not 45.
    if (fy <= 0) fy = 2.0 * std::atan(std::tan(fx * k * 0.5) / aspect) / k;
    if (fx <= 0) fx = 2.0 * std::atan(std::tan(fy * k * 0.5) * aspect) / k;
    fovX = float(fx), fovY = float(fy);
}

void VisRenderContext_cl::SetPriority(float p) {
    m_fPriority = p;
    Vision::Contexts.SortByPriority();
}

void VisRenderContext_cl::Render() {
    // The render loop wins when both are set; with neither, nothing is drawn.
    if (m_pRenderLoop)
        m_pRenderLoop->OnDoRenderLoop(*this);
    else if (m_renderHook)
        m_renderHook(*this);
}

bool VisRenderContext_cl::Project2D(const VisVector_cl& p, float& x, float& y) const {
    // Into camera space: x forward, y left, z up.
    const VisVector_cl d = m_pCamera->GetRotationMatrix().TransformTransposed(p - m_pCamera->GetPosition());
    // Points behind the camera or almost level with it are refused, since d.x divides below; x and
    // y stay untouched.
    if (d.x < 0.001f) return false;
    float fx, fy;
    GetFinalFOV(fx, fy);
    const double tx = std::tan(VisMath_cl::DegToRad(fx) * 0.5), ty = std::tan(VisMath_cl::DegToRad(fy) * 0.5);
    // Left is positive in camera space but screen x grows to the right, hence the minus. At 800
    // pixels and 90 degrees, d = (10, 5, 0) gives 400 * (1 - 0.5) = 200. Points outside the view
    // still return true, with coordinates beyond the screen.
    x = float(m_iWidth * 0.5 * (1.0 - (d.y / d.x) / tx));
    y = float(m_iHeight * 0.5 * (1.0 - (d.z / d.x) / ty));
    return true;
}

void VisRenderContext_cl::GetTraceDirFromScreenPos(float x, float y, VisVector_cl& dir, float length,
                                                   VisVector_cl* start) const {
    (void)length;
    float fx, fy;
    GetFinalFOV(fx, fy);
    const double tx = std::tan(VisMath_cl::DegToRad(fx) * 0.5), ty = std::tan(VisMath_cl::DegToRad(fy) * 0.5);
    const double w = m_iWidth > 0 ? m_iWidth : 1, h = m_iHeight > 0 ? m_iHeight : 1;
    // The reverse of Project2D: x = 200 of 800 gives 0.5 to the left for each unit forward, at 90
    // degrees.
    const float left = float((1.0 - 2.0 * x / w) * tx);
    const float up = float((1.0 - 2.0 * y / h) * ty);
    dir = m_pCamera->GetRotationMatrix() * VisVector_cl(1.0f, left, up);
    dir.Normalize();
    if (start) *start = m_pCamera->GetPosition();
}

VisFrustum_cl VisRenderContext_cl::GetViewFrustum() const {
    float fx, fy;
    GetFinalFOV(fx, fy);
    VisFrustum_cl f;
    f.Set(m_pCamera->GetPosition(), m_pCamera->GetRotationMatrix(), fx, fy, m_fNear, m_fFar);
    return f;
}

VisMatrix4x4_cl VisRenderContext_cl::GetViewMatrix() const {
    const VisMatrix3x3_cl& r = m_pCamera->GetRotationMatrix();
    const VisVector_cl c = m_pCamera->GetPosition();
    // Turns the camera's axes (forward, left, up) into the view's (right, up, back), so the camera
    // looks along negative z.
    const VisVector_cl right = -r.GetColumn(1), up = r.GetColumn(2), back = -r.GetColumn(0);
    VisMatrix4x4_cl v;
    const VisVector_cl rows[3] = {right, up, back};
    for (int i = 0; i < 3; ++i) {
        v(i, 0) = rows[i].x, v(i, 1) = rows[i].y, v(i, 2) = rows[i].z;
        v(i, 3) = -rows[i].Dot(c);
    }
    return v;
}

VisMatrix4x4_cl VisRenderContext_cl::GetProjectionMatrix() const {
    if (m_bCustomProj) return m_customProj;
    float fx, fy;
    GetFinalFOV(fx, fy);
    const float tx = std::tan(VisMath_cl::DegToRad(fx) * 0.5f),
                ty = std::tan(VisMath_cl::DegToRad(fy) * 0.5f);
    // Replaces unusable clip distances; a far plane equal to the near one would divide by zero
    // below.
    const float n = m_fNear > 0 ? m_fNear : 1.0f, f = m_fFar > n ? m_fFar : n * 1000.0f;
    VisMatrix4x4_cl p;
    p(0, 0) = 1.0f / tx;
    p(1, 1) = 1.0f / ty;
    // Maps the near plane to depth -1 and the far plane to 1. With n = 1 and f = 3 the two terms
    // are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, z = -3 gives (6 - 3) / 3 = 1.
    p(2, 2) = -(f + n) / (f - n);
    p(2, 3) = -2.0f * f * n / (f - n);
    p(3, 2) = -1.0f;
    p(3, 3) = 0.0f;
    return p;
}

// ---- VisRenderContextManager_cl ----

VisRenderContextManager_cl::VisRenderContextManager_cl()
    : m_pOwnMain(new VisRenderContext_cl()),
      m_pOwnCollector(std::make_unique<VisVisibilityCollector_cl>(m_pOwnMain)) {
    m_pOwnCollector->SetUpdatesVisibleFlag(true);
    m_pOwnMain->SetName("Main");
    m_pOwnMain->AddRef(); // the manager's: other holders never delete it
    m_pOwnMain->SetVisibilityCollector(m_pOwnCollector.get());
    m_pMain = m_pOwnMain;
    m_contexts.push_back(m_pMain);
}

VisRenderContextManager_cl::~VisRenderContextManager_cl() {
    // Runs while m_contexts still exists, which the context's destructor needs for RemoveContext.
    m_pOwnMain->Release();
}

void VisRenderContextManager_cl::SetMainRenderContext(VisRenderContext_cl* c) {
    if (!c) c = m_pOwnMain;
    // The old main context leaves the list altogether. No reference is taken to the new one, so
    // its owner must keep it alive while it is the main context.
    RemoveContext(m_pMain);
    m_pMain = c;
    AddContext(c);
}

void VisRenderContextManager_cl::AddContext(VisRenderContext_cl* c) {
    if (!c || std::find(m_contexts.begin(), m_contexts.end(), c) != m_contexts.end()) return;
    m_contexts.push_back(c);
    SortByPriority();
}

void VisRenderContextManager_cl::RemoveContext(VisRenderContext_cl* c) {
    m_contexts.erase(std::remove(m_contexts.begin(), m_contexts.end(), c), m_contexts.end());
}

void VisRenderContextManager_cl::SortByPriority() {
    // Lower priorities come first, and the stable sort keeps equal ones in their order: A (0), B
    // (10), then a new C (0) become A, C, B.
    std::stable_sort(m_contexts.begin(), m_contexts.end(),
                     [](const VisRenderContext_cl* a, const VisRenderContext_cl* b) {
                         return a->GetPriority() < b->GetPriority();
                     });
}
