// The editor moves the scene's camera itself: keys, wheel, a middle-button orbit around
// the target, scrolling at the screen's edges and a frame step that keeps the target on
// the ground and, while the map bounds are on, the distance and elevation in limits.

#include "editor/framework/editor.h"

#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Helpers.h"
#include "editor/framework/viewutil.h"
#include "editor/tools/terraintool.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Page up and page down are compared with XEvent key codes in OnCameraKey, as the arrows are, so
// these values must match what the event source sends.
constexpr int kKeyUp = 90, kKeyDown = 91, kKeyLeft = 92, kKeyRight = 93;
constexpr int kKeyPageUp = 87, kKeyPageDown = 88;
constexpr float kKeyStep = 300.0f;
constexpr float kKeyTurn = 10.0f;
// The lower limit applies to the wheel and page up with the map bounds on or off. The two upper
// limits differ because the wheel may zoom out further than page down.
constexpr float kMinDistance = 100.0f, kMaxWheelDistance = 30000.0f, kMaxKeyDistance = 20000.0f;

// Looks the variable up on each call, so a changed value takes effect at the next use. The
// fallback is returned both when there is no variable manager and when the name is not registered.
float Variable(const char* name, float fallback) {
    BLVariable* variable = GetVariableManager() ? GetVariableManager()->Find(name) : nullptr;
    return variable ? variable->GetFloat() : fallback;
}
float MinCamZ() {
    return Variable("q4_mincamz", 1800.0f);
}
// Must not be lower than MinCamZ, because the two are passed together to std::clamp, which
// requires ordered limits.
float MaxCamZ() {
    return Variable("q4_maxcamz", 3400.0f);
}

// UpdateEdgeScrolling asks this before it reads the mouse, so a window without focus starts no
// scrolling.
bool (*gWindowFocus)() = &VVideo::HasFocus;

// Column 0 of the rotation matrix is the view direction. LookAlong writes its columns in the same
// order: forward, side, up.
VisVector_cl Forward(const ESceneCamera& camera) {
    VisMatrix3x3_cl m;
    camera.GetRotationMatrix(m);
    return m.GetColumn(0);
}

// The camera looks along dir (normalised) with no roll.
void LookAlong(ESceneCamera& camera, const VisVector_cl& dir) {
    // For dir (1, 0, 0) this gives side (0, 1, 0) and up (0, 0, 1).
    VisVector_cl side = VisVector_cl(0, 0, 1).Cross(dir);
    // Looking straight up or down makes the cross product zero, which cannot be normalised, so a
    // fixed horizontal side is used instead.
    if (side.GetLength() < 1e-6f) side = VisVector_cl(0, 1, 0);
    side.Normalize();
    const VisVector_cl up = dir.Cross(side);
    VisMatrix3x3_cl m;
    m.SetColumns(dir, side, up);
    camera.SetOrientation(VisMath_cl::MatrixToEuler(m));
}

// v turned about a unit axis by the angle (radians).
VisVector_cl Turned(const VisVector_cl& v, const VisVector_cl& axis, float angle) {
    // Rodrigues' rotation, which keeps the length of v only if the axis has length 1. Turning (1,
    // 0, 0) about (0, 0, 1) by a quarter turn gives (0, 1, 0).
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

// The map's camera boundary: the inner bound when it has three points, else the outer.
std::vector<VisVector_cl> CameraBoundary(const EScene& scene) {
    const EPolygon* polygon = scene.mMapInnerBoundaries && scene.mMapInnerBoundaries->GetPointCount() >= 3
                                  ? scene.mMapInnerBoundaries.get()
                                  : scene.mMapOuterBoundaries.get();
    // Stays empty when neither polygon exists. The outer polygon is not held to three points, so
    // the result can also be shorter than a triangle.
    std::vector<VisVector_cl> points;
    for (int i = 0; polygon && i < polygon->GetPointCount(); ++i)
        if (const EPolygonPoint* p = polygon->GetPoint(i)) points.push_back(p->GetPosition());
    return points;
}

} // namespace

void EEditor::SetWindowFocusQuery(bool (*query)()) {
    // A null query restores the default, so the pointer is not left null here.
    gWindowFocus = query ? query : &VVideo::HasFocus;
}

void EEditor::ZoomTo(float distance) {
    ESceneCamera* camera = GetSceneCamera();
    if (!camera) return;
    const VisVector_cl forward = Forward(*camera);
    // Moves the camera along its view by the change in distance, so the point looked at stays
    // where it is. Going from 2000 to 2500 moves the camera 500 back. The old mDistance is needed
    // here, so it is overwritten only afterwards.
    camera->SetPosition(camera->GetPosition() - forward * (distance - camera->mDistance));
    camera->mDistance = distance;
}

bool EEditor::OnCameraEvent(const XEvent* event) {
    ESceneCamera* camera = GetSceneCamera();
    if (!camera) return false;
    switch (event->mType) {
        case 4: { // the wheel: its total since the frame began
            // The exponential makes equal wheel steps scale the distance by equal factors. A
            // difference of 120 gives exp(-0.12), about 0.887, so 3000 becomes about 2661.
            float d = camera->mDistance * std::exp(-float(event->mA.i - mWheelBase) * 0.001f);
            if (!mCameraUnbounded) d = std::clamp(d, MinCamZ(), MaxCamZ());
            ZoomTo(std::clamp(d, kMinDistance, kMaxWheelDistance));
            return true;
        }
        case XN_KEYDOWN: {
            // The key code is in the low 16 bits, and the shift state is a flag in the same
            // integer.
            const int key = event->mA.i & 0xFFFF;
            const bool shift = (event->mA.i & XKEY_SHIFT) != 0;
            const bool taken = OnCameraKey(*camera, key, shift);
            if (taken) {
                const VisVector_cl& p = camera->GetPosition();
                EditorLog("camera at %.0f %.0f %.0f", double(p.x), double(p.y), double(p.z));
            }
            return taken;
        }
        case XN_MDOWN: {
            mOrbitLast = VisVector_cl(event->mA.f, event->mB.f, 0);
            // A press without finite coordinates is consumed but starts no orbit, so neither the
            // view lock nor mOrbiting is set.
            if (!std::isfinite(mOrbitLast.x) || !std::isfinite(mOrbitLast.y)) return true;
            // The pivot is fixed at the press, and the drags that follow all turn about this
            // point.
            camera->GetTargetPoint(mOrbitTarget);
            mOrbitCameraPos = camera->GetPosition();
            LockView();
            mOrbiting = true;
            return true;
        }
        case XN_MDRAG: {
            // Drags that did not begin with an accepted press are consumed without moving the
            // camera.
            if (!mOrbiting || !std::isfinite(event->mA.f) || !std::isfinite(event->mB.f)) return true;
            // A drag over the whole screen turns by 2 radians.
            const float dx = (event->mA.f - mOrbitLast.x) * 2.0f / XScreenWidth();
            // Both angles are measured from the previous drag event, not from the press. On a
            // screen 1000 high, 50 pixels give 0.1 radians.
            float dy = (event->mB.f - mOrbitLast.y) * 2.0f / XScreenHeight();
            mOrbitLast = VisVector_cl(event->mA.f, event->mB.f, 0);
            // The orbit works on the offset from pivot to camera. It is only rotated, so the
            // distance to the pivot stays the same.
            VisVector_cl o = camera->GetPosition() - mOrbitTarget;
            const float length = o.GetLength();
            // Written as a negated comparison so that NaN is rejected along with zero, before the
            // division by length.
            if (!(length > 0.0f)) return true;
            if (std::fabs(dx) > 0.001f) o = Turned(o, VisVector_cl(0, 0, 1), dx);
            // Theta is the angle from the vertical, so it is 90 degrees minus the elevation. The
            // clamp keeps a rounding error in the quotient from taking acos out of its domain.
            const float theta = std::acos(std::clamp(o.z / length, -1.0f, 1.0f));
            const bool bounds = !mCameraUnbounded;
            const float minimum = bounds ? Variable("q4_mincampitch", 47.0f) : 10.0f;
            const float maximum = bounds ? Variable("q4_maxcampitch", 55.0f) : 89.0f;
            // The limits swap roles because theta falls as elevation rises. Elevations of 47 to 55
            // degrees allow theta from 35 to 43 degrees.
            const float lowest = VisMath_cl::DegToRad(90.0f - maximum),
                        highest = VisMath_cl::DegToRad(90.0f - minimum);
            // Reduces dy to what the limits allow. With theta at 40 degrees and an upper limit of
            // 43, a drag of 5 degrees turns by 3. If theta already lies outside the limits, dy
            // becomes the turn that brings it back.
            dy = std::clamp(theta + dy, lowest, highest) - theta;
            if (std::fabs(dy) > 0.001f) {
                // The horizontal axis across o, turning o away from the vertical as dy grows.
                VisVector_cl axis = VisVector_cl(0, 0, 1).Cross(o);
                // With the camera directly above or below the pivot there is no horizontal axis to
                // take, so the tilt is skipped.
                if (axis.GetLength() > 1e-6f) {
                    axis.Normalize();
                    o = Turned(o, axis, dy);
                }
            }
            camera->SetPosition(mOrbitTarget + o);
            VisVector_cl dir = o * -1.0f;
            dir.Normalize();
            LookAlong(*camera, dir);
            return true;
        }
        case 3:
            // Only an orbit that was started releases the view, which pairs UnlockView with the
            // LockView of the press.
            if (mOrbiting) {
                mOrbiting = false;
                UnlockView();
            }
            return true;
        default: return false;
    }
}

bool EEditor::OnCameraKey(ESceneCamera& cameraRef, int key, bool shift) {
    ESceneCamera* camera = &cameraRef;
    switch (key) {
        case kKeyUp: camera->MoveRelative(kKeyStep, 0, 0); return true;
        case kKeyDown: camera->MoveRelative(-kKeyStep, 0, 0); return true;
        case kKeyLeft:
        case kKeyRight: {
            // Left is positive on the relative y axis, as it is for edge scrolling, and the same
            // sign serves the turn.
            const float sign = key == kKeyLeft ? 1.0f : -1.0f;
            if (shift) {
                VisVector_cl angles;
                camera->GetOrientation(angles);
                camera->SetOrientation(angles + VisVector_cl(sign * kKeyTurn, 0, 0));
            } else {
                camera->MoveRelative(0, sign * kKeyStep, 0);
            }
            return true;
        }
        case kKeyPageUp: {
            // The inverse of the page down factor, about 1.16, so the two keys undo each other
            // while no limit applies. With the bounds on and the default minimum, 2000 would
            // become about 1721 and is held at 1800.
            float d = camera->mDistance / std::exp(0.15f);
            if (!mCameraUnbounded) d = std::max(d, MinCamZ());
            ZoomTo(std::max(d, kMinDistance));
            return true;
        }
        case kKeyPageDown: {
            float d = std::min(camera->mDistance * std::exp(0.15f), kMaxKeyDistance);
            // Zooming out checks only the upper limit, as page up checks only the lower one.
            if (!mCameraUnbounded) d = std::min(d, MaxCamZ());
            ZoomTo(d);
            return true;
        }
        default: return false;
    }
}

void EEditor::UpdateEdgeScrolling(float frameTime) {
    EScene* scene = GetScene();
    ESceneCamera* camera = GetSceneCamera();
    XInputSource& input = GetXInput();
    if (!scene || !camera || input.IsButtonDown(2) || scene->IsWorldInputBlocked()) return;
    // Later wheel events are measured from this value in OnCameraEvent. It is set before the early
    // returns below, so a frame without scrolling still renews it.
    mWheelBase = g_pXMouse ? g_pXMouse->GetWheel() : 0;
    VisVector_cl wanted(0, 0, 0);
    if (gWindowFocus && gWindowFocus()) {
        const float x = float(input.GetMouseX()), y = float(input.GetMouseY());
        // The four edges are tested separately, so a corner sets both axes and scrolls diagonally.
        if (x <= 1.0f) wanted.y = 1.0f;
        if (x >= XScreenWidth() - 2.0f) wanted.y = -1.0f;
        if (y <= 1.0f) wanted.x = 1.0f;
        if (y >= XScreenHeight() - 2.0f) wanted.x = -1.0f;
    }
    // Leaves early only when the earlier motion has died out too, so scrolling glides on after the
    // mouse leaves the edge.
    if (wanted.GetLength() == 0.0f && mScrollVelocity.GetLength() == 0.0f) return;
    // Scrolling speeds up with the camera distance, and the floor of 1000 keeps it from crawling
    // close to the ground.
    const float distance = std::max(camera->mDistance, 1000.0f);
    wanted *= distance * frameTime * 0.3f;
    // The old velocity keeps half its weight per 0.1 of frameTime, whatever the frame rate. With
    // distance 2000 and frameTime 0.1, wanted is 60, and the velocity goes from 0 to 30 and then
    // 45.
    const float k = std::pow(0.5f, frameTime * 10.0f);
    mScrollVelocity = mScrollVelocity * k + wanted * (1.0f - k);
    // The decay by itself only approaches zero, so a tiny remainder is cleared to let the early
    // return above take effect.
    if (mScrollVelocity.GetLength() <= 0.001f) {
        mScrollVelocity = VisVector_cl(0, 0, 0);
        return;
    }
    const bool shift = input.IsKeyDown(64) || input.IsKeyDown(65);
    // Shift scales only this move and not the stored velocity, so releasing it returns to normal
    // speed at once.
    camera->MoveRelative(mScrollVelocity * (shift ? 4.0f : 1.0f));
}

void EEditor::UpdateCamera() {
    EScene* scene = GetScene();
    ESceneCamera* camera = GetSceneCamera();
    if (!scene || !camera) return;
    // Runs only after the camera was moved from elsewhere. The ground point at the centre of the
    // view becomes the new target, and the distance is measured afresh from it.
    if (camera->TakeChanged()) {
        VisVector_cl ground;
        const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
        const float cx = context ? context->GetWidth() * 0.5f : 0.0f,
                    cy = context ? context->GetHeight() * 0.5f : 0.0f;
        if (context && PickViewGroundPoint(cx, cy, ground)) {
            const float top = scene->GetGrid().GetTopHeight(ground);
            VisVector_cl dir = Forward(*camera);
            // Slid back along the view until it stands on the top.
            if (top > ground.z && dir.z < -1e-6f) ground = ground + dir * ((top - ground.z) / dir.z);
            // Measured after the slide, so it is the distance to the raised point. With ground at
            // 0, top at 100 and dir.z at -0.5, the point moves 200 back towards the camera.
            const float distance = (ground - camera->GetPosition()).GetLength();
            if (distance > 0.0f) camera->mDistance = distance;
            camera->LookAt(ground);
        }
    }
    VisVector_cl target;
    camera->GetTargetPoint(target);
    // While button 0 is held, the target keeps its height instead of following the ground.
    if (!GetXInput().IsButtonDown(0)) target.z = scene->GetGrid().GetTopHeight(target);
    if (!mCameraUnbounded) {
        // The distance is limited first because the elevation below is computed from it. The
        // heading is kept and roll is set to zero.
        camera->mDistance = std::clamp(camera->mDistance, MinCamZ(), MaxCamZ());
        VisVector_cl angles;
        camera->GetOrientation(angles);
        float fovX = 90.0f, fovY = 0.0f;
        if (VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
            context->GetFOV(fovX, fovY);
        camera->SetOrientation(angles.x, CameraElevation(fovY * 0.5f, camera->mDistance), 0.0f);
        camera->LookAt(target);
        // The push changes only the target here; the final LookAt carries it to the camera.
        target += CameraBoundaryPush(target, CameraBoundary(*scene));
    }
    camera->LookAt(target);
    // The camera changed by these steps only; the next frame must not re-target again.
    camera->TakeChanged();
}

void EEditor::CenterCamera() {
    EScene* scene = GetScene();
    ESceneCamera* camera = GetSceneCamera();
    if (!scene || !camera) return;
    float h = 0.0f;
    // Without a usable height field h stays 0 and the camera goes to height 1000. The index picks
    // the middle sample: in a 513 by 513 field, 256 * 513 + 256 = 131584. A sample of 65535 scales
    // to 8192, giving a height of 9192.
    if (scene->mHeights && scene->mHeightFieldWidth > 0 && scene->mHeightFieldHeight > 0)
        h = float(scene->mHeights[size_t(scene->mHeightFieldHeight / 2) * size_t(scene->mHeightFieldWidth) +
                                  size_t(scene->mHeightFieldWidth / 2)]);
    camera->SetPosition(VisVector_cl(0, 0, h * 8192.0f / 65535.0f + 1000.0f));
}

namespace {

// The marker's vertex: position, texture coordinates, colour (r, g, b, a).
struct BrushMarkerVertex {
    // The field order fixes the offsets given to the vertex descriptor: texture coordinates at 12,
    // after three floats, and colour at 20, after five.
    float x, y, z, u, v;
    uint8_t r, g, b, a;
};
// Padding or a new field would break the stride and the raw copy of the corners into the vertex
// buffer.
static_assert(sizeof(BrushMarkerVertex) == 24);

} // namespace

void EEditor::UpdateBrushMarker() {
    EScene* scene = GetScene();
    const bool frameShown = g_pXFrame && g_pXFrame->IsVisible();
    if (!scene || mEditMode != kModeTerrain || !mTerrainTool || mTerrainTool->GetBrushKind() == 1 ||
        !frameShown) {
        // The object does not exist until the marker is first shown.
        if (mBrushMeshObject) mBrushMeshObject->SetVisibleBitmask(0);
        return;
    }
    // Mesh and object are created once and reused; later calls change only their visibility,
    // position and contents.
    if (!mBrushMesh) {
        VisMBVertexDescriptor_t desc;
        desc.m_iStride = int(sizeof(BrushMarkerVertex));
        desc.m_iPosOfs = 0;
        desc.m_iTexCoordOfs[0] = 12;
        desc.m_iColorOfs = 20;
        mBrushMesh = new VisMeshBuffer_cl(desc, 4, MB_PRIMTYPE_TRISTRIP);
        mBrushMesh->AddRef();
        mBrushMeshObject = new VisMeshBufferObject_cl(mBrushMesh);
    }
    mBrushMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
    // On the ground under the mouse, found again straight down from above the first hit.
    float x = float(GetXInput().GetMouseX()), y = float(GetXInput().GetMouseY());
    // The mouse position must be converted before the ray is built, since the ray is made from
    // render pixels.
    ViewToRenderPixels(x, y);
    VisVector_cl start, end, hit, ground;
    float distance = 0.0f;
    VisBaseEntity_cl* entity = nullptr;
    ScreenToWorldRay(x, y, start, end);
    if (!TraceRay(start, end, 2, hit, distance, entity)) return;
    if (!TraceRay(hit + VisVector_cl(0, 0, 20000), hit - VisVector_cl(0, 0, 20000), 2, ground, distance,
                  entity))
        return;
    // Raised slightly so the flat marker does not coincide with the surface under it.
    mBrushMeshObject->SetPosition(ground + VisVector_cl(0, 0, 0.5f));

    const int cells = scene->mHeightFieldWidth > 0 ? scene->mHeightFieldWidth : 513;
    // The brush size counts height field cells, and the field spans 32768 units. A size of 10 on
    // 512 cells gives 10 * 0.5 * 64 = 320.
    const float half = mTerrainTool->GetBrushSize() * 0.5f * 32768.0f / float(cells);
    VTextureObject* texture = mTerrainTool->GetBrushTexture();
    const int kind = mTerrainTool->GetBrushKind();
    // The position is already updated, so the mesh is rewritten only when its look changes. The
    // size is compared with the last one written, not with that of the previous frame, so slow
    // changes still add up to a rewrite.
    if (texture == mBrushMarkerTexture && kind == mBrushMarkerKind &&
        std::fabs(half - mBrushMarkerHalf) < 0.1f)
        return;
    mBrushMarkerTexture = texture;
    mBrushMarkerKind = kind;
    mBrushMarkerHalf = half;
    uint8_t r = 96, g = 96, b = 96;
    if (kind == 0) r = 0;
    if (kind == 1) g = 0;
    if (kind == 3) b = 0;
    const float h = half;
    // Corners are relative to the object's position, in strip order, so the two triangles share
    // the middle pair. The texture's u runs against x.
    const BrushMarkerVertex corners[4] = {{-h, -h, 0, 1, 1, r, g, b, 128},
                                          {h, -h, 0, 0, 1, r, g, b, 128},
                                          {-h, h, 0, 1, 0, r, g, b, 128},
                                          {h, h, 0, 0, 0, r, g, b, 128}};
    if (void* vertices = mBrushMesh->LockVertices()) {
        std::memcpy(vertices, corners, sizeof corners);
        mBrushMesh->UnLockVertices();
    }
    for (int channel = 0; channel < 16; ++channel) mBrushMesh->SetChannelTexture(texture, channel);
    // The current state is read, changed and written back, so its other settings survive.
    VSimpleRenderState_t state = mBrushMesh->GetDefaultRenderState();
    state.m_iTransparency = 3;
    state.m_iFlags &= ~0x10u;
    mBrushMesh->SetDefaultRenderState(state);
}
