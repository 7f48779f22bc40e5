/*
 * Draws the fire preview and turns mouse drags in it into edits of the prototype's fire data. The
 * drags write straight through mSelected and mSelectedEffect, and UpdateFireChildMarkers then
 * carries a change over to the rings and running flames. Flames live in two lists, one for the
 * chosen fire child and one for all of them, both filled from the small or large fires according
 * to mMode. mRings matches the prototype's mFireChildren by index, so RebuildMarkers must run
 * after fire children are added or removed. Render shows rings and flames for its own pass and
 * hides them again. A button press stores an anchor, and the moves after it measure from that
 * anchor and advance it.
 */
#include "editor/tools/firechildview.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vtexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Toolkit key codes (left and right) of the modifiers the drags read.
constexpr int kFireShift[2] = {64, 65}, kFireCtrl[2] = {66, 67}, kFireAlt[2] = {68, 69};

// True while either the left or the right key of the pair is down. The state is read at the moment
// of the call, so pressing or releasing a modifier in mid-drag takes effect at the next move.
bool FireHeld(const int (&keys)[2]) {
    return GetXInput().IsKeyDown(keys[0]) || GetXInput().IsKeyDown(keys[1]);
}

float FireDot(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VisVector_cl FireCross(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A zero vector comes back as zero instead of being divided by its length. Move relies on this
// when the camera has no horizontal direction.
VisVector_cl FireUnit(const VisVector_cl& v) {
    const float len = std::sqrt(FireDot(v, v));
    return len > 0.0f ? VisVector_cl(v.x / len, v.y / len, v.z / len) : VisVector_cl(0, 0, 0);
}

VisVector_cl FireAdd(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x + b.x, a.y + b.y, a.z + b.z);
}

constexpr float kFireDegrees = 180.0f / 3.1415927f;

VisVector_cl ToRadians(const VisVector_cl& degrees) {
    return VisVector_cl(degrees.x / kFireDegrees, degrees.y / kFireDegrees, degrees.z / kFireDegrees);
}

} // namespace

EFireChildPreviewView::EFireChildPreviewView(const XRect& rect, const BLString& text)
    : EPreviewView(rect, text, kTargetName, false) {}

// The flames belong to the particle manager and hold the address of mCameraTurn, so they are
// destroyed here, while that member still exists.
EFireChildPreviewView::~EFireChildPreviewView() {
    ReleaseSmutPreview();
    DestroyRings();
    DestroySelectedEffects();
    DestroyAllEffects();
    mModel.Destroy();
}

// With a fire child at (100, 0, 50) and an effect at (0, 0, 20), the flame shows at (100, 0, 70),
// or at (0, 0, 20) when mUnlink is set. Drawing, dragging and turning all take the point from
// here, so they agree on the pivot.
VisVector_cl EFireChildPreviewView::EffectPoint(const EFireChild& fire, const EFireEffect& effect) {
    const VisVector_cl o = Origin();
    VisVector_cl p = FireAdd(o, effect.mPosition);
    if (!fire.mUnlink) p = FireAdd(p, fire.mPosition);
    return p;
}

// ---- effects --------------------------------------------------------------------------

void EFireChildPreviewView::PlaceEffect(ParticleEffect* instance, const EFireChild& fire,
                                        const EFireEffect& effect) {
    instance->SetPosition(EffectPoint(fire, effect));
    // The editor keeps degrees; the particle system turns by radians.
    instance->SetEulerAngles(ToRadians(effect.mRotation));
}

// Returns null when the manager makes no instance for the effect's name; both callers then leave
// it out of their list. The manager keeps ownership, and the lists hold plain pointers.
ParticleEffect* EFireChildPreviewView::MakeEffect(const EFireChild& fire, const EFireEffect& effect) {
    ParticleEffect* instance = ParticleManager::Instance().CreateEffect(effect.mEffect);
    if (!instance) return nullptr;
    PlaceEffect(instance, fire, effect);
    instance->SetLayerMode(0);
    // Handed over by address: Render writes the current camera rotation into mCameraTurn each
    // frame, so the flame needs no further call when the camera turns.
    instance->SetViewMatrixOverride(&mCameraTurn);
    // Shown by the view's own pass only, not in the map behind the dialog.
    instance->SetVisible(false);
    return instance;
}

// Old flames go before the mode is checked, so a call outside the two flame modes leaves the list
// empty, as long as a fire child is chosen.
void EFireChildPreviewView::CreateSelectedEffects() {
    if (!mSelected) return;
    if (!mSelectedEffects.empty()) DestroySelectedEffects();
    if (mMode != kModeSmallEffect && mMode != kModeLargeEffect) return;
    for (const EFireEffect& e : mMode == kModeSmallEffect ? mSelected->mSmallFires : mSelected->mLargeFires)
        if (ParticleEffect* p = MakeEffect(*mSelected, e)) mSelectedEffects.push_back(p);
}

// Does nothing while the list still holds flames. To rebuild after a change of mode or data, call
// DestroyAllEffects first.
void EFireChildPreviewView::CreateAllEffects() {
    if (!mAllEffects.empty()) return;
    if (!mPrototype || (mMode != kModeSmallEffect && mMode != kModeLargeEffect)) return;
    for (const auto& holder : mPrototype->mFireChildren) {
        const EFireChild* f = holder ? holder->GetDescription() : nullptr;
        if (!f) continue;
        for (const EFireEffect& e : mMode == kModeSmallEffect ? f->mSmallFires : f->mLargeFires)
            if (ParticleEffect* p = MakeEffect(*f, e)) mAllEffects.push_back(p);
    }
}

// The manager may have dropped an instance by itself, or be gone already, so each pointer is
// checked with HoldsEffect before it is used. The list is emptied in either case, which leaves no
// stale pointers behind.
void EFireChildPreviewView::DestroySelectedEffects() {
    if (ParticleManager::Exists())
        for (ParticleEffect* p : mSelectedEffects)
            if (ParticleManager::Instance().HoldsEffect(p)) ParticleManager::Instance().DestroyEffect(p);
    mSelectedEffects.clear();
}

void EFireChildPreviewView::DestroyAllEffects() {
    if (ParticleManager::Exists())
        for (ParticleEffect* p : mAllEffects)
            if (ParticleManager::Instance().HoldsEffect(p)) ParticleManager::Instance().DestroyEffect(p);
    mAllEffects.clear();
}

// Stops the old choice's flames but does not start the new one's; RefreshEffects does that. With
// null, the flames of all fire children run again if a flame mode is on.
void EFireChildPreviewView::SetSelectedFireChild(EFireChild* fire) {
    DestroySelectedEffects();
    mSelected = fire;
    DestroyAllEffects();
    if (!fire && (mMode == kModeSmallEffect || mMode == kModeLargeEffect)) CreateAllEffects();
}

// mMode is set first because CreateAllEffects picks the small or large list by it. The chosen fire
// child's own flames are not renewed here but in RefreshEffects.
void EFireChildPreviewView::SetEditMode(int mode) {
    mMode = mode;
    DestroyAllEffects();
    if (!mSelected && (mode == kModeSmallEffect || mode == kModeLargeEffect)) CreateAllEffects();
}

// Afterwards at most one of the two lists holds flames: the chosen fire child's when there is one,
// otherwise those of all fire children.
void EFireChildPreviewView::RefreshEffects() {
    DestroySelectedEffects();
    CreateSelectedEffects();
    DestroyAllEffects();
    // The chosen fire child's flames run (and follow drags) in their own list: the others
    // keep running beside them.
    if (!mSelected) CreateAllEffects();
}

// ---- the prototype --------------------------------------------------------------------

void EFireChildPreviewView::SetPrototype(EPrototype* prototype) {
    // 1.
    mPrototype = prototype;
    // The chosen pointers belong to the previous prototype, so they are dropped along with its
    // flames. mPrototype is already the new one here, which makes CreateAllEffects walk the new
    // fire children, or return at once on null.
    DestroySelectedEffects();
    mSelected = nullptr;
    DestroyAllEffects();
    CreateAllEffects();
    mSelectedEffect = nullptr;
    // 2.
    if (prototype) {
        mModel.SetPrototype(prototype, true);
        mModel.SetDisplayMode(EPreviewEntity::kNormal);
        if (prototype->GetClassCode() == EPrototype::kOpenHouse)
            if (auto* house = dynamic_cast<EPrototypeHouse*>(prototype); house && house->mCeiling)
                mModel.SetChildPickable(house->mCeiling.get(), false);
    } else {
        mModel.Clear();
    }
    // 3.
    ResetCamera();
    // Runs after ResetCamera so that the distance and target fitted to the model are the ones
    // UpdateCamera works with.
    if (mModel.GetModelEntity()) FrameModel();
    // 4.
    UpdateCamera();
    // Comes last because the rings are built from mEye, which has to belong to the new camera
    // position first.
    RebuildMarkers();
}

// Aims the camera at the middle of the model's box from 1.5 times its diagonal. An extent of 300
// by 400 by 1200 has a diagonal of 1300 and gives a distance of 1950. Render calls this each
// frame, so the view follows a box that changes.
void EFireChildPreviewView::FrameModel() {
    const VisBoundingBox_cl box = mModel.GetBoundingBox();
    const VisVector_cl extent = box.m_vMax - box.m_vMin;
    const float diagonal = std::sqrt(FireDot(extent, extent));
    // A model without extent (no model file) keeps the camera's distance.
    if (diagonal > 0.0f) mDistance = 1.5f * diagonal;
    const VisVector_cl centre = (box.m_vMin + box.m_vMax) * 0.5f;
    SetTarget(FireAdd(Origin(), centre));
}

void EFireChildPreviewView::SetChildrenTraceable(bool on) {
    if (!mPrototype) return;
    for (const auto& child : mPrototype->mChildren) mModel.SetChildPickable(child.get(), on);
}

// ---- markers --------------------------------------------------------------------------

void EFireChildPreviewView::DestroyRings() {
    for (auto& ring : mRings)
        if (ring) ring->Release();
    mRings.clear();
}

// Without a prototype this only clears. It must run again whenever the list of fire children
// changes, since other methods find a ring by its fire child's index.
void EFireChildPreviewView::RebuildMarkers() {
    ReleaseSmutPreview();
    DestroyRings();
    DestroySelectedEffects();
    if (!mPrototype) return;
    for (const auto& holder : mPrototype->mFireChildren) {
        const EFireChild* f = holder ? holder->GetDescription() : nullptr;
        // A holder without a description still gets a ring, with both radii 0, so that ring i
        // keeps standing for fire child i.
        const VisVector_cl centre = FireAdd(Origin(), f ? f->mPosition : VisVector_cl(0, 0, 0));
        auto ring = std::make_unique<ECircleBillboard>(centre, f ? f->mInnerRadius : 0.0f,
                                                       f ? f->mOuterRadius : 0.0f, 20, &mEye);
        // Drawn by the view's own pass only.
        if (ring->GetMeshObject()) ring->GetMeshObject()->SetVisibleBitmask(0);
        mRings.push_back(std::move(ring));
    }
}

// Finds the ring by comparing description pointers, so fire must be the very object the prototype
// holds, not a copy. The flames are moved in place rather than made again, which keeps them
// burning during a drag.
void EFireChildPreviewView::UpdateFireChildMarkers(EFireChild* fire) {
    if (!mPrototype || !fire) return;
    // 1.
    for (size_t i = 0; i < mPrototype->mFireChildren.size() && i < mRings.size(); ++i) {
        if (mPrototype->mFireChildren[i]->GetDescription() != fire || !mRings[i]) continue;
        ECircleBillboard& ring = *mRings[i];
        ring.SetCentre(FireAdd(Origin(), fire->mPosition));
        // The inner radius first drops, so that it never passes the outer one in between.
        ring.SetInnerRadius(0.0f);
        // Going from radii 10 and 20 to 30 and 40, setting the inner one directly would put 30
        // against the old outer 20.
        ring.SetSize(fire->mOuterRadius);
        ring.SetInnerRadius(fire->mInnerRadius);
        break;
    }
    // 2.
    if (fire != mSelected || mSelectedEffects.empty()) return;
    if (mMode != kModeSmallEffect && mMode != kModeLargeEffect) return;
    const auto& list = mMode == kModeSmallEffect ? fire->mSmallFires : fire->mLargeFires;
    // Stops at the shorter list, because the effects and the running flames need not be equal in
    // number.
    for (size_t i = 0; i < list.size() && i < mSelectedEffects.size(); ++i)
        if (ParticleManager::Instance().HoldsEffect(mSelectedEffects[i]))
            PlaceEffect(mSelectedEffects[i], *fire, list[i]);
}

// The base class turns the camera first, so the new rings are built for the turned view.
void EFireChildPreviewView::OrbitDrag(float x, float y) {
    EPreviewView::OrbitDrag(x, y);
    RebuildMarkers();
}

// Reads the ring meshes back from their buffers and draws them as single lines. The indices are
// taken in pairs, one pair per line, and an odd last index is ignored.
void EFireChildPreviewView::DrawRings() {
    for (const auto& ring : mRings) {
        VisMeshBuffer_cl* mesh = ring ? ring->GetMesh() : nullptr;
        if (!mesh) continue;
        const uint16_t* indices = mesh->GetIndexData();
        const uint8_t* vertices = mesh->GetVertexData();
        const int stride = mesh->GetVertexDescriptor().m_iStride;
        const int count = mesh->GetIndexCount(), vertexCount = mesh->GetVertexCount();
        auto at = [&](int index, VColorRef* colour) {
            ECircleMeshObject::Vertex v;
            // Steps by the buffer's own stride and copies the bytes out, so neither padding
            // between vertices nor their alignment matters.
            std::memcpy(&v, vertices + size_t(index) * size_t(stride), sizeof v);
            if (colour) *colour = VColorRef(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
            return VisVector_cl(v.x, v.y, v.z);
        };
        for (int i = 0; i + 1 < count; i += 2) {
            // A pair that points past the vertices is skipped, as reading it would run beyond the
            // buffer.
            if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount) continue;
            VColorRef colour;
            // The line takes the colour of its second vertex.
            const VisVector_cl a = at(indices[i], nullptr), b = at(indices[i + 1], &colour);
            Vision::Game.DrawSingleLine(a, b, colour, 1.0f);
        }
    }
}

// ---- the frame ------------------------------------------------------------------------

void EFireChildPreviewView::Render() {
    // 1.
    if (!IsShown() || !mModel.GetModelEntity()) return;
    // 2.
    FrameModel();
    UpdateCamera();
    // The running flames read this copy through the pointer MakeEffect gave them, so it has to be
    // refreshed before the scene is rendered.
    mCameraTurn = mCameraRotation;
    mModel.SetPosition(Origin());
    // 3.
    if (mMode == kModeFireObject && mPrototype)
        for (size_t i = 0; i < mRings.size() && i < mPrototype->mFireChildren.size(); ++i)
            if (mRings[i] && mRings[i]->GetMeshObject() &&
                (!mSelected || mPrototype->mFireChildren[i]->GetDescription() == mSelected))
                mRings[i]->GetMeshObject()->SetVisibleBitmask(0xFFFFFFFFu);
    // 4.
    if (mSelected && mSelectedEffect && (mMode == kModeSmallEffect || mMode == kModeLargeEffect)) {
        // Marks the chosen flame with a red box 20 units wide around its point. The blue line, 50
        // long, runs along the flame's local Z axis, and the cyan one, 100 long, along its
        // negative X axis, so both turn with the effect's rotation.
        const VisVector_cl p = EffectPoint(*mSelected, *mSelectedEffect);
        const VisVector_cl& e = mSelectedEffect->mRotation;
        const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(e.x, e.y, e.z);
        Vision::Game.DrawSimpleBox(p - VisVector_cl(10, 10, 10), p + VisVector_cl(10, 10, 10),
                                   VColorRef(255, 0, 0, 255), 1.0f);
        Vision::Game.DrawSingleLine(p, p + m * VisVector_cl(0, 0, 50), VColorRef(0, 0, 255, 255), 2.0f);
        Vision::Game.DrawSingleLine(p, p + m * VisVector_cl(-100, 0, 0), VColorRef(0, 255, 255, 255), 4.0f);
    }
    // 5.
    if (mSelected && mMode != kModeFireObject) ScanSmutRanges();
    // 6. The instances turn their billboards by the view's camera (set when they were made).
    // 7.
    DrawRings();
    // 8.
    std::vector<VisBaseEntity_cl*> entities;
    mModel.CollectEngineEntities(entities);
    std::vector<VisMeshBufferObject_cl*> meshes;
    if (mSmutObject) meshes.push_back(mSmutObject);
    // The chosen fire point's flames are drawn too: they are the ones being edited.
    std::vector<ParticleEffect*> running;
    // Only instances the manager still holds go on to the pass; the same filtered list is used to
    // hide them afterwards.
    for (const auto* list : {&mAllEffects, &mSelectedEffects})
        for (ParticleEffect* p : *list)
            if (ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(p)) running.push_back(p);
    for (ParticleEffect* p : running) {
        p->SetVisible(true);
        // Haze layers only bend the picture behind them, which the view does not keep.
        for (int i = 0; i < p->GetLayerCount(); ++i)
            if (ParticleLayer* layer = p->GetLayer(i);
                layer && layer->GetMeshObject() && !layer->GetSettings().mHaze)
                meshes.push_back(layer->GetMeshObject());
    }
    // The visibility mask set earlier in the frame decides which rings join the pass: those shown
    // for the fire object mode, narrowed to the chosen one if there is a choice.
    for (const auto& ring : mRings)
        if (ring && ring->GetMeshObject() && ring->GetMeshObject()->GetVisibleBitmask())
            meshes.push_back(ring->GetMeshObject());
    RenderScene(&entities, &meshes);
    // 9.
    mModel.Hide();
    for (ParticleEffect* p : running) p->SetVisible(false);
    for (const auto& ring : mRings)
        if (ring && ring->GetMeshObject()) ring->GetMeshObject()->SetVisibleBitmask(0);
}

// ---- the mouse ------------------------------------------------------------------------

VisVector_cl* EFireChildPreviewView::MovedPoint(bool& isFire) {
    // isFire tells the caller to store the result through SetPosition instead of writing through
    // the returned pointer. Null means there is nothing to move in the current mode.
    isFire = false;
    if (!mPrototype || !mSelected) return nullptr;
    switch (mMode) {
        case kModeFireObject: isFire = true; return &mSelected->mPosition;
        case kModeSmut: return FireHeld(kFireShift) ? &mSelected->mSootTarget : &mSelected->mSootCenter;
        default: return mSelectedEffect ? &mSelectedEffect->mPosition : nullptr;
    }
}

void EFireChildPreviewView::BeginMove(float x, float y) {
    bool isFire;
    VisVector_cl* q = MovedPoint(isFire);
    if (!q) return;
    VisVector_cl hit;
    // The pick takes coordinates relative to the view, hence the subtraction of its corner. The
    // plane passes through the moved point, so the pointer is measured at that point's depth.
    if (PickOnViewPlane(x - GetRect().x, y - GetRect().y, FireAdd(Origin(), *q), hit))
        mDragAnchor = VisVector_cl(hit.x, hit.y, hit.z, 1);
}

void EFireChildPreviewView::Move(float x, float y, bool lift) {
    bool isFire;
    VisVector_cl* q = MovedPoint(isFire);
    if (!q) return;
    VisVector_cl hit = mDragAnchor;
    // A ray along the plane keeps the last point: nothing moves.
    PickOnViewPlane(x - GetRect().x, y - GetRect().y, FireAdd(Origin(), *q), hit);
    const VisVector_cl d(hit.x - mDragAnchor.x, hit.y - mDragAnchor.y, hit.z - mDragAnchor.z);
    mDragAnchor = VisVector_cl(hit.x, hit.y, hit.z, 1);
    VisVector_cl moved = *q;
    if (lift) {
        // Lifting uses just the vertical part of the step, at half speed: a step of 10 upwards
        // raises the point by 5.
        moved.z += 0.5f * d.z;
    } else {
        // Splits the step into screen right (r) and screen vertical (u), then applies the vertical
        // part along the ground direction h, so the height stays as it is. A view straight down or
        // up has no horizontal direction: r and h become zero and the point stays put.
        const VisVector_cl f(mLookAt.x - mEye.x, mLookAt.y - mEye.y, mLookAt.z - mEye.z);
        const VisVector_cl r = FireUnit(VisVector_cl(f.y, -f.x, 0));
        VisVector_cl u = FireCross(f, r);
        // Keeps the horizontal part of u pointing away from the camera. Looking down along (1, 0,
        // -1), the cross product is (-1, 0, -1) and is flipped to (1, 0, 1); looking up along (1,
        // 0, 1), it is (1, 0, -1) and stays.
        if (f.z < 0.0f) u = VisVector_cl(-u.x, -u.y, -u.z);
        u = FireUnit(u);
        const VisVector_cl h = FireUnit(VisVector_cl(f.x, f.y, 0));
        const float a = 0.5f * FireDot(r, d), b = 0.5f * FireDot(u, d);
        moved = VisVector_cl(moved.x + a * r.x + b * h.x, moved.y + a * r.y + b * h.y, moved.z);
    }
    if (isFire)
        mSelected->SetPosition(moved);
    else
        *q = moved;
    // Soot centres and targets have neither ring nor flame that would have to follow.
    if (mMode != kModeSmut) UpdateFireChildMarkers(mSelected);
}

// Solves for the point where the pick ray meets the plane. With the eye at height 100, the plane
// at height 0 and a ray of (0, 0.6, -0.8), t is -100 / -0.8 = 125, which lies 75 along y from the
// eye. A ray almost parallel to the plane returns false and leaves out untouched.
bool EFireChildPreviewView::PlanePoint(float x, float y, const VisVector_cl& planePoint,
                                       const VisVector_cl& normal, VisVector_cl& out) const {
    const VisVector_cl r = GetPickRay(x, y);
    const float along = FireDot(normal, r);
    if (std::fabs(along) < 0.001f) return false;
    const float t = (FireDot(normal, planePoint) - FireDot(normal, mEye)) / along;
    out = VisVector_cl(mEye.x + r.x * t, mEye.y + r.y * t, mEye.z + r.z * t);
    return true;
}

namespace {
// Picks the world axis to turn about: X with Shift, Y with Ctrl, otherwise Z; Shift wins if both
// are held. The comma expressions set n and then return the axis number.
int FireAxis(VisVector_cl& n) {
    if (FireHeld(kFireShift)) return n = VisVector_cl(1, 0, 0), 0;
    if (FireHeld(kFireCtrl)) return n = VisVector_cl(0, 1, 0), 1;
    return n = VisVector_cl(0, 0, 1), 2;
}
} // namespace

void EFireChildPreviewView::BeginTurn(float x, float y) {
    if (!mPrototype || !mSelected || !mSelectedEffect) return;
    VisVector_cl n;
    FireAxis(n);
    // The pivot is where the flame is shown, whatever the unlink flag.
    const VisVector_cl pivot = EffectPoint(*mSelected, *mSelectedEffect);
    VisVector_cl hit;
    if (!PlanePoint(x, y, pivot, n, hit)) return;
    mRotationAnchor = VisVector_cl(hit.x, hit.y, hit.z, 1);
    // Each accumulator starts 45 degrees beyond its angle because Turn truncates towards zero. An
    // angle of 30 starts at 75; a sweep of 20 makes it 95, which snaps to 90.
    if (mAngleSnap) {
        // The three angles are used as an array from here on, which relies on x, y and z lying
        // next to each other in the vector.
        const float* angles = &mSelectedEffect->mRotation.x;
        for (int k = 0; k < 3; ++k)
            mSnapAccumulator[k] = angles[k] > 0.0f ? angles[k] + 45.0f : angles[k] - 45.0f;
    }
}

void EFireChildPreviewView::Turn(float x, float y) {
    if (!mPrototype || !mSelected || !mSelectedEffect) return;
    VisVector_cl n;
    const int axis = FireAxis(n);
    const VisVector_cl pivot = EffectPoint(*mSelected, *mSelectedEffect);
    VisVector_cl hit;
    if (!PlanePoint(x, y, pivot, n, hit)) return;
    const VisVector_cl a = FireUnit(mRotationAnchor - pivot), b = FireUnit(hit - pivot);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
    // NaN.
    float angle = std::acos(std::clamp(FireDot(a, b), -1.0f, 1.0f));
    // Returns before the anchor moves, so slow mouse steps add up until the sweep is large enough
    // to count.
    if (angle < kMinimumSweep) return;
    // acos gives no direction; the cross product measured against the axis does.
    if (FireDot(FireCross(a, b), n) < 0.0f) angle = -angle;
    float change[3] = {0, 0, 0};
    // The rotation is stored in reverse axis order: a turn about Z changes the first angle, about
    // Y the second and about X the third.
    change[2 - axis] = angle * kFireDegrees;
    float* angles = &mSelectedEffect->mRotation.x;
    for (int k = 0; k < 3; ++k) {
        if (!mAngleSnap) {
            angles[k] += change[k];
            continue;
        }
        // Only the angle being swept snaps: the others would otherwise leap 45 degrees
        // away from zero at the first turn about another axis.
        if (change[k] == 0.0f) continue;
        // The accumulator keeps the unsnapped sum, so small sweeps still reach the next multiple
        // of 45 in time.
        mSnapAccumulator[k] += change[k];
        angles[k] = 45.0f * std::trunc(mSnapAccumulator[k] / 45.0f);
    }
    mRotationAnchor = VisVector_cl(hit.x, hit.y, hit.z, 1);
    UpdateFireChildMarkers(mSelected);
}

void EFireChildPreviewView::NotifyRadius() {
    if (!mRadiusListener || !mSelected) return;
    // The event names mRadiusDisplay as the control that changed. Its first value is then
    // overwritten with a float, so the listener has to read mA.f.
    XEvent e = XEvent::Ints(XN_CHANGED, mRadiusDisplay, 0, 0);
    e.mA.f = mSelected->mRayRadius;
    mRadiusListener->OnEvent(&e);
}

void EFireChildPreviewView::DragRadius(float x, float y) {
    if (!mPrototype || !mSelected) return;
    const float delta = 0.5f * (x - mLastRightX);
    if (mMode == kModeSmut) {
        // Only the horizontal movement counts: 20 pixels to the right add 10. The lower limit
        // stops a long drag to the left from taking the radius to zero or below.
        mSelected->mRayRadius = std::max(kMinimumRayRadius, mSelected->mRayRadius + delta);
        NotifyRadius();
    } else {
        // Moving away from the fire point on the screen grows it (Shift: the inner radius).
        float sx = 0, sy = 0;
        float grow = delta;
        // If the fire point cannot be projected, the horizontal movement stays in use. Otherwise a
        // pointer that goes from 40 to 60 pixels away from the point grows the radius by 10, in
        // whatever direction it moved.
        if (ProjectToScreen(FireAdd(Origin(), mSelected->mPosition), sx, sy)) {
            const XRect r = GetRect();
            const float before = std::hypot(mLastRightX - r.x - sx, mLastRightY - r.y - sy);
            const float after = std::hypot(x - r.x - sx, y - r.y - sy);
            grow = 0.5f * (after - before);
        }
        if (FireHeld(kFireShift))
            mSelected->SetInnerRadius(mSelected->mInnerRadius + grow);
        else
            mSelected->SetOuterRadius(mSelected->mOuterRadius + grow);
        UpdateFireChildMarkers(mSelected);
    }
    // Stored after every step, because the next call measures from here and not from the button
    // press.
    mLastRightX = x, mLastRightY = y;
}

// The base class sees the event first, and what it handles never reaches the fire drags. The left
// button moves things; the right one turns a flame in the two flame modes and changes a radius in
// the others.
bool EFireChildPreviewView::OnInput(const XEvent* event) {
    if (!event) return false;
    if (EPreviewView::OnInput(event)) return true;
    // These are meaningful for mouse events only; the key branch reads the same field as an
    // integer.
    const float x = event->mA.f, y = event->mB.f;
    const bool effects = mMode == kModeSmallEffect || mMode == kModeLargeEffect;
    switch (event->mType) {
        // The left button takes precedence when both are held.
        case XI_MOVE:
            if (mButtons & 1)
                Move(x, y, FireHeld(kFireAlt));
            else if (mButtons & 2) {
                if (effects)
                    Turn(x, y);
                else
                    DragRadius(x, y);
            }
            return true;
        case XI_LDOWN: BeginMove(x, y); return true;
        case XI_RDOWN:
            if (effects)
                BeginTurn(x, y);
            else
                mLastRightX = x, mLastRightY = y;
            return true;
        case XI_LUP:
        case XI_RUP: return true;
        // Every key that gets here is reported as handled, not just the space bar.
        case XI_KEYDOWN:
            if (event->mA.i == kKeySpace) PreviewSmutPatch();
            return true;
        default: return false;
    }
}
