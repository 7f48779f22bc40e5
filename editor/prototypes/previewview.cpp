/*
 * Renders prototypes into an off-screen texture and draws that texture as a control. Input changes
 * only the orbit state (yaw, pitch, zoom, held keys); RenderScene turns that state into an eye and
 * rotation, lends the caller's lists to the render loop and runs the view's context, which calls
 * back into OnDoRenderLoop. Draw then puts the finished texture on screen. The picking and
 * projection methods use the eye and rotation of the last UpdateCamera, so they match the picture
 * once a render has followed the latest input.
 */
#include "editor/prototypes/previewview.h"

#include "Game/effects/Emitter.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr int kColourFormat = 2;
constexpr int kDepthStencilFormat = 68;
constexpr int kRenderFlags = 0x83C06;
constexpr float kPriority = 100000000.0f;
constexpr float kNear = 5.0f, kFar = 30000.0f;
// Longer than kFar, so a pick ray reaches past everything the far plane lets through.
constexpr float kPickLength = 32000.0f;

// Returns null when the engine makes no texture. Otherwise the caller holds one reference and has
// to release it, as the view's destructor does. A depth target is marked as render target only.
VisRenderableTexture_cl* MakeTarget(const std::string& name, int w, int h, int format, bool depth) {
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = w;
    cfg.m_iHeight = h;
    cfg.m_eFormat = format;
    cfg.m_bIsDepthStencilTarget = depth;
    cfg.m_bRenderTargetOnly = depth;
    // A target of that name already made is shared: views of one name show one picture.
    VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name.c_str(), cfg, 0);
    if (!t) return nullptr;
    // Kept while the view lives, whoever purges the texture cache.
    t->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    t->AddRef();
    return t;
}

// The reference taken here is given back in the loop's destructor. Null is passed on, and the loop
// then falls back or leaves the pass out.
VCompiledTechnique* HoldTechnique(const char* effect) {
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique(effect);
    if (t) t->AddRef();
    return t;
}

// Null for a missing technique and for one without shaders, so callers test one pointer. The pass
// belongs to the technique and gets no reference of its own.
VCompiledShaderPass* FirstPass(VCompiledTechnique* t) {
    return t && t->GetShaderCount() > 0 ? t->GetShader(0) : nullptr;
}

// A vector of length zero comes back unchanged, which avoids a division by zero.
VisVector_cl Normalised(const VisVector_cl& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? VisVector_cl(v.x / len, v.y / len, v.z / len) : v;
}

float Dot(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

EPreviewView::EPreviewView(const XRect& rect, const BLString& text, const char* targetName, bool useRectSize)
    : XElement(rect, text), mUseRectSize(useRectSize) {
    SetColor(kBackground);
    int w = kTargetSize, h = kTargetSize;
    // A view of no area still gets a target it can render into.
    if (useRectSize && int(rect.width) > 0 && int(rect.height) > 0) w = int(rect.width), h = int(rect.height);
    // Both targets derive their names from one base: "tree" gives "tree_c" and "tree_ds".
    const std::string name = targetName ? targetName : "";
    mColour = MakeTarget(name + "_c", w, h, kColourFormat, false);
    mDepthStencil = MakeTarget(name + "_ds", w, h, kDepthStencilFormat, true);
    mCamera = std::make_unique<VisContextCamera_cl>();
    // One of the two angles is passed as zero in each case. They remain in force only when there
    // is no main context to copy the field of view from below.
    mContext = useRectSize ? new VisRenderContext_cl(mCamera.get(), 0.0f, 45.0f, w, h, kNear, kFar)
                           : new VisRenderContext_cl(mCamera.get(), 60.0f, 0.0f, w, h, kNear, kFar);
    mContext->AddRef();
    mContext->SetRenderFlags(kRenderFlags);
    mContext->SetRenderTarget(0, mColour);
    mContext->SetDepthStencilTarget(mDepthStencil);
    mContext->SetPriority(kPriority);
    mContext->SetVisibilityCollector(nullptr);
    if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        float fx = 0, fy = 0;
        main->GetFOV(fx, fy);
        mContext->SetFOV(fx, fy);
    }
    mLoop = std::make_unique<EPreviewRenderLoop>(this);
    mContext->SetRenderLoop(mLoop.get());
}

EPreviewView::~EPreviewView() {
    if (mContext) {
        // The loop and camera belong to this view's unique_ptr members, which die after this body.
        // The context may outlive the view if another reference is held, so it must let go of both
        // first.
        mContext->SetRenderLoop(nullptr);
        mContext->SetCamera(nullptr);
        mContext->Release();
    }
    if (mColour) mColour->Release();
    if (mDepthStencil) mDepthStencil->Release();
}

// Stretches the whole target over the control's rectangle, whatever the two sizes are. Nothing is
// rendered here, so the picture is the one left by the last RenderScene.
void EPreviewView::Draw() {
    const XRect r = GetRect();
    XPainter::GetInstance()->DrawQuad(r.x, r.y, r.x + r.width, r.y + r.height, 0.0f, 0.0f, 1.0f, 1.0f,
                                      0xFFFFFFFFu, mColour);
}

// Returns true for input the view uses up. Left and right buttons are only recorded in mButtons
// (bits 1 and 2) and reported as unhandled; the middle button is bit 4 and drives the orbit.
bool EPreviewView::OnInput(const XEvent* event) {
    if (!event) return false;
    const float x = event->mA.f, y = event->mB.f;
    switch (event->mType) {
        case XI_MOVE:
            if (!(mButtons & 4)) return false;
            OrbitDrag(x, y);
            return true;
        case XI_LDOWN: mButtons |= 1; return false;
        case XI_LUP: mButtons &= ~1u; return false;
        case XI_RDOWN: mButtons |= 2; return false;
        case XI_RUP: mButtons &= ~2u; return false;
        case XI_MDOWN:
            mButtons |= 4;
            // Records the starting point, so the first move turns the camera by its own distance
            // and not by the gap to an older drag.
            BeginOrbitDrag(x, y);
            return true;
        case XI_MUP: mButtons &= ~4u; return true;
        case XI_WHEEL:
            // The wheel's turn is an integer in mB. A turn of 120 brings the camera closer by
            // 0.25, for example from zoom 3.0 to 2.75. The lower bound keeps the eye from reaching
            // the look-at point.
            mZoom = std::clamp(mZoom - float(event->mB.i) / 120.0f * 0.25f, 0.1f, 100.0f);
            return true;
        case XI_KEYDOWN:
        case XI_KEYUP: {
            unsigned bit = 0;
            switch (event->mA.i) {
                case kKeyUp: bit = 4; break;
                case kKeyDown: bit = 8; break;
                case kKeyLeft: bit = 1; break;
                case kKeyRight: bit = 2; break;
                default: return false;
            }
            if (event->mType == XI_KEYDOWN)
                mArrowKeys |= bit;
            else
                mArrowKeys &= ~bit;
            return true;
        }
        default: return false;
    }
}

void EPreviewView::BeginOrbitDrag(float x, float y) {
    const XRect r = GetRect();
    mLastDrag = VisVector_cl(x - r.x, y - r.y, 0);
}

// Turns by 0.01 radian per pixel since the last call, so 100 pixels make one radian. Yaw wraps
// round by a full turn.
void EPreviewView::OrbitDrag(float x, float y) {
    const XRect r = GetRect();
    const float px = x - r.x, py = y - r.y;
    const float dx = px - mLastDrag.x, dy = py - mLastDrag.y;
    mLastDrag = VisVector_cl(px, py, 0);
    mYaw += dx * 0.01f;
    if (mYaw < 0.0f)
        mYaw += 2 * kPi;
    else if (mYaw > 2 * kPi)
        mYaw -= 2 * kPi;
    // Pitch is measured from the vertical axis. Keeping it off 0 and pi stops the eye from
    // standing straight above or below the target, where a look-at rotation has no definite
    // sideways direction.
    mPitch = std::clamp(mPitch + dy * 0.01f, kPi / 100, 0.99f * kPi);
}

// Keeps the orbit centre but drops the pan. The eye and rotation stay as they were until the next
// UpdateCamera.
void EPreviewView::ResetCamera() {
    mYaw = -kPi / 4;
    mPitch = kPi / 4;
    mDistance = 100.0f;
    mZoom = 3.0f;
    mFocalWidth = 600;
    mPanOffset = VisVector_cl(0, 0, 0);
    mLookAt = mOrbitCentre;
}

// The pan survives a change of target, so the new point appears off centre by the same offset.
void EPreviewView::SetTarget(const VisVector_cl& point) {
    mOrbitCentre = point;
    mLookAt = mOrbitCentre + mPanOffset;
}

void EPreviewView::UpdateCamera() {
    const float s = std::sin(mYaw), c = std::cos(mYaw);
    float dx = 0, dy = 0;
    // The eye stands in direction (c, s) from the look-at point, so forward is (-c, -s) and left
    // is (s, -c). Opposite keys held together cancel out.
    if (mArrowKeys & 1) dx += s, dy -= c;
    if (mArrowKeys & 2) dx -= s, dy += c;
    if (mArrowKeys & 4) dx -= c, dy -= s;
    if (mArrowKeys & 8) dx += c, dy += s;
    const float reach = mDistance * mZoom;
    // Each call pans by one hundredth of the eye's distance: 3 units at distance 100 and zoom 3.
    // Calling this more than once per frame therefore pans faster.
    mPanOffset += VisVector_cl(dx, dy, 0) * (reach * 0.01f);
    mLookAt = mOrbitCentre + mPanOffset;
    // With the starting values (yaw -pi/4, pitch pi/4, reach 300) the offset is about (150, -150,
    // 212).
    mEye = mLookAt + VisVector_cl(c * std::sin(mPitch), s * std::sin(mPitch), std::cos(mPitch)) * reach;
    VisMath_cl::MatrixLookAt(mCameraRotation, mEye, mLookAt);
}

void EPreviewView::RenderScene(const std::vector<VisBaseEntity_cl*>* entities,
                               const std::vector<VisMeshBufferObject_cl*>* meshes) {
    UpdateCamera();
    mCamera->Set(mCameraRotation, mEye);
    mLoop->mEntities = entities;
    mLoop->mMeshes = meshes;
    // The switch has to be carried out before Render, and again after the main context is
    // reactivated, so that later drawing does not land in the preview's target.
    mContext->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    mContext->Render();
    ++mRenderCount;
    if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        main->Activate();
        VisRenderContext_cl::PerformPendingContextSwitch();
    }
    // The lists are only borrowed for this call; the loop must not keep pointers to vectors that
    // the caller may destroy.
    mLoop->mEntities = nullptr;
    mLoop->mMeshes = nullptr;
}

VisVector_cl EPreviewView::PickFarPoint(float x, float y) const {
    const XRect r = GetRect();
    const float w = r.width, h = r.height;
    // Camera space has x forward, y left and z up, hence the subtraction from the middle. In a
    // view 320 wide the forward part is 600 with the default focal width, and the centre pixel
    // gives (600, 0, 0), straight ahead.
    const VisVector_cl cam(w / 320.0f * float(mFocalWidth), w / 2 - x, h / 2 - y);
    return mEye + Normalised(mCameraRotation * cam) * kPickLength;
}

// Takes screen coordinates and removes the view's corner itself. The other pick methods expect a
// point that is already relative to the view.
VisVector_cl EPreviewView::GetPickRay(float screenX, float screenY) const {
    const XRect r = GetRect();
    return Normalised(PickFarPoint(screenX - r.x, screenY - r.y) - mEye);
}

// Meets the pick line with the horizontal plane through the look-at point. A nearly level ray has
// no usable crossing and gives false, leaving out untouched.
bool EPreviewView::PickAtTargetHeight(float x, float y, VisVector_cl& out) const {
    const VisVector_cl dir = Normalised(PickFarPoint(x, y) - mEye);
    if (std::fabs(dir.z) < 0.0001f) return false;
    out = mEye + dir * ((mLookAt.z - mEye.z) / dir.z);
    return true;
}

// The plane passes through planePoint and faces the eye. If the eye is on planePoint the normal is
// zero, so e is zero and the result is false.
bool EPreviewView::PickOnViewPlane(float x, float y, const VisVector_cl& planePoint,
                                   VisVector_cl& out) const {
    const VisVector_cl far = PickFarPoint(x, y);
    const double nx = mEye.x - planePoint.x, ny = mEye.y - planePoint.y, nz = mEye.z - planePoint.z;
    const double d = -(nx * planePoint.x + ny * planePoint.y + nz * planePoint.z);
    const double lx = far.x - mEye.x, ly = far.y - mEye.y, lz = far.z - mEye.z;
    const double o = nx * mEye.x + ny * mEye.y + nz * mEye.z + d;
    const double e = nx * lx + ny * ly + nz * lz;
    if (e == 0.0) return false;
    // With the eye at (0, 0, 10), the plane point at the origin and l = (0, 0, -100), o is 100 and
    // e is -1000. Then t is -0.1 and the result is the origin; the minus signs below undo the
    // negative t.
    const double t = o / e;
    out = VisVector_cl(float(mEye.x - lx * t), float(mEye.y - ly * t), float(mEye.z - lz * t));
    return true;
}

bool EPreviewView::ProjectToScreen(const VisVector_cl& world, float& outX, float& outY) const {
    if (mUseRectSize) return mContext->Project2D(world, outX, outY);
    const XRect r = GetRect();
    const float sx = r.width / 192.77109f, sy = r.height / 144.57832f;
    float fx = 0, fy = 0;
    mContext->GetFinalFOV(fx, fy);
    const float k = 16384.0f / std::max(sx, sy);
    const VisVector_cl d = world - mEye;
    // Columns 0, 1 and 2 of the rotation are forward, left and up. The last two are negated
    // because screen x runs right and screen y runs down.
    const float depth = k * Dot(mCameraRotation.GetColumn(0), d);
    const float across = -k * Dot(mCameraRotation.GetColumn(1), d);
    const float down = -k * Dot(mCameraRotation.GetColumn(2), d);
    // A point at or behind the eye has no place in the picture, and this also keeps the divisions
    // below away from zero.
    if (depth < 0.001f) return false;
    const float vw = float(mContext->GetWidth()), vh = float(mContext->GetHeight());
    const float W = XScreenWidth(), H = XScreenHeight();
    outX = (across + (W - vw) * 0.5f) * fx * sx / depth + r.width * 0.5f;
    outY = (down + (H - vh) * 0.5f) * fy * sy / depth + r.height * 0.5f;
    return true;
}

// ---------------------------------------------------------------------------------------
// The loop

namespace {
// All previews face their particles to the camera of the preview being drawn; they
// render one after the other.
VisMatrix3x3_cl gPreviewRotation;
// Shared by all views and emptied at the start of each loop, so one preview's meshes do not turn
// up in the next.
VisMeshBufferObjectCollection_cl gMeshes;
} // namespace

EPreviewRenderLoop::EPreviewRenderLoop(EPreviewView* view)
    : mView(view), mEntityTechnique(HoldTechnique("PositionTexture")),
      mParticleTechnique(HoldTechnique("editor_particle_preview")) {}

EPreviewRenderLoop::~EPreviewRenderLoop() {
    if (mEntityTechnique) mEntityTechnique->Release();
    if (mParticleTechnique) mParticleTechnique->Release();
}

void EPreviewRenderLoop::OnDoRenderLoop(VisRenderContext_cl& ctx) {
    (void)ctx;
    gMeshes.Clear();
    gPreviewRotation = mView->mCameraRotation;
    // Colour and depth (our engine's bits 1 and 2): without the depth a second render
    // tests against the first one's depth and draws nothing.
    Vision::RenderLoopHelper.ClearScreen(1 | 2, VColorRef(0, 0, 0, 255), 1.0f);
    if (mEntities) {
        VCompiledShaderPass* pass = FirstPass(mEntityTechnique);
        for (VisBaseEntity_cl* e : *mEntities) {
            // Bit 1 of the visible mask is the one tested, so hidden entities in the list are
            // passed over.
            if (!e || e->IsRemoved() || !(e->GetVisibleBitmask() & 1)) continue;
            if (e->GetMesh()) {
                if (pass)
                    Vision::RenderLoopHelper.RenderEntityWithShaders(e, 1, &pass);
                else
                    Vision::RenderLoopHelper.RenderEntityWithSurfaceShaderList(e);
            } else {
                // An entity without a mesh, such as a bare emitter, is marked by a white box 5
                // units wide.
                const VisVector_cl& p = e->GetPosition();
                Vision::Game.DrawSimpleBox(p - VisVector_cl(2.5f, 2.5f, 2.5f),
                                           p + VisVector_cl(2.5f, 2.5f, 2.5f), V_RGBA::WHITE, 1.0f);
            }
        }
    }
    // Emitters: the particles face the preview's camera; the layers holding particles
    // join the mesh collection where the entity stands.
    if (mEntities)
        for (VisBaseEntity_cl* e : *mEntities) {
            ParticleEffect* fx = e && !e->IsRemoved() ? Emitter_cl::GetEffectOf(e) : nullptr;
            if (!fx) continue;
            fx->SetViewMatrixOverride(&gPreviewRotation);
            for (int i = 0; i < fx->GetLayerCount(); ++i) {
                ParticleLayer* layer = fx->GetLayer(i);
                VisMeshBufferObject_cl* mesh = layer ? layer->GetMeshObject() : nullptr;
                // A haze layer only bends the picture behind it, which a preview does not
                // keep: drawn as it stands its texture would show as coloured puffs.
                if (!mesh || layer->GetLiveCount() <= 0 || layer->GetSettings().mHaze) continue;
                gMeshes.AppendEntry(mesh);
                mesh->SetPosition(e->GetPosition());
            }
        }
    // The caller's own mesh objects keep the position they have; only particle layers are moved to
    // their entity.
    if (mMeshes)
        for (VisMeshBufferObject_cl* m : *mMeshes)
            if (m) gMeshes.AppendEntry(m);
    // Particles and loose meshes come after the entities, so they are tested against the depth
    // those left. Without the particle technique they are not drawn.
    if (VCompiledShaderPass* pass = FirstPass(mParticleTechnique))
        Vision::RenderLoopHelper.RenderMeshBufferObjectsWithShader(gMeshes, pass);
    mView->DrawOverlay();
    // Comes last so that the boxes above and the lines a subclass adds in DrawOverlay are all
    // included.
    Vision::Game.RenderLines();
}
