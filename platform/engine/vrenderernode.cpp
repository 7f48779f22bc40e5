/*
 * Holds up to four renderer nodes in a table and merges their contexts with the engine's global
 * ones into one list per frame, sorted by priority. A context container owns one reference for
 * each context in it. A node's helper works out screen quads and far frustum corners on first use
 * and keeps them until they are marked invalid. It builds its meshes when they are first asked for
 * and releases them in its destructor.
 */
#include "platform/engine/vrenderernode.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

VIS_IMPLEMENT_TYPE(IVRendererNode, VisTypedEngineObject_cl, &Vision::GetEngineModule());

namespace {

// Bare pointers without a reference: the node's destructor clears its slots, so the table never
// keeps a node alive. The bounds checks in the setter and getter below must match the size of
// four.
IVRendererNode* g_nodes[4] = {nullptr, nullptr, nullptr, nullptr};

struct MeshVertex {
    float pos[3];
    float uv[2];
};

// The caller owns the one reference taken here and gives it back through Drop. Position fills the
// first 12 bytes of each 20-byte vertex, so the texture coordinates start at 12.
VisMeshBuffer_cl* MakeMesh(const std::vector<MeshVertex>& v) {
    VisMBVertexDescriptor_t d;
    d.m_iStride = sizeof(MeshVertex);
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    auto* mb = new VisMeshBuffer_cl(d, int(v.size()), MB_PRIMTYPE_TRILIST);
    mb->AddRef();
    if (void* p = mb->LockVertices()) {
        std::memcpy(p, v.data(), v.size() * sizeof(MeshVertex));
        mb->UnLockVertices();
    }
    return mb;
}

void Drop(VisMeshBuffer_cl*& mb) {
    if (mb) mb->Release();
    mb = nullptr;
}

constexpr int kSegments = 16, kRings = 8;
constexpr double kPi = 3.14159265358979323846;

} // namespace

// ---- IVRenderContextContainer ----

IVRenderContextContainer::~IVRenderContextContainer() {
    RemoveAllContexts();
}

void IVRenderContextContainer::AddContext(VisRenderContext_cl* c) {
    // Refusing duplicates keeps it at one reference per context, which is what RemoveContext gives
    // back.
    if (!c || Contains(c)) return;
    c->AddRef();
    m_contexts.push_back(c);
}

bool IVRenderContextContainer::RemoveContext(VisRenderContext_cl* c) {
    auto it = std::find(m_contexts.begin(), m_contexts.end(), c);
    if (it == m_contexts.end()) return false;
    m_contexts.erase(it);
    c->Release();
    return true;
}

void IVRenderContextContainer::RemoveAllContexts() {
    // The list is emptied before the first Release, so code run by a dying context finds an empty
    // container and not half-released entries.
    std::vector<VisRenderContext_cl*> all;
    all.swap(m_contexts);
    for (VisRenderContext_cl* c : all) c->Release();
}

bool IVRenderContextContainer::Contains(const VisRenderContext_cl* c) const {
    return std::find(m_contexts.begin(), m_contexts.end(), c) != m_contexts.end();
}

// ---- VRendererNodeHelper ----

VRendererNodeHelper::~VRendererNodeHelper() {
    Drop(m_pScreenMesh);
    Drop(m_pSphere);
    Drop(m_pCone);
}

// Recomputes everything that depends on the view. The screen mesh is dropped too, so a pointer
// from GetFullScreenMesh may go stale here unless the caller holds its own reference; sphere and
// cone stay.
void VRendererNodeHelper::Update() {
    if (m_bValid) return;
    m_bValid = true;
    Drop(m_pScreenMesh);
    VisRenderContext_cl* ref = m_pNode ? m_pNode->GetReferenceContext() : nullptr;
    int viewWidth = 1, viewHeight = 1;
    if (m_pNode) m_pNode->GetViewSize(viewWidth, viewHeight);
    const float w = float(viewWidth), h = float(viewHeight);
    // Corners as (x, y) in 0..1 of the view from the top left: two triangles.
    const float corner[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 6; ++i) {
        const float x = corner[i][0], y = corner[i][1];
        for (VisRenderVertex_t* q : {&m_quad[i], &m_halfQuad[i]}) {
            // Only the positions are halved, the texture coordinates still span the whole image.
            // In a 1280 x 720 view the bottom right corner is (1280, 720) in one quad and (640,
            // 360) in the other, both with uv (1, 0).
            const float s = q == &m_quad[i] ? 1.0f : 0.5f;
            *q = VisRenderVertex_t();
            q->pos[0] = x * w * s, q->pos[1] = y * h * s;
            q->uv0[0] = x, q->uv0[1] = 1.0f - y;
        }
    }
    float fx = 90, fy = 90, n = 5, f = 32000;
    if (ref) {
        ref->GetFinalFOV(fx, fy);
        ref->GetClipPlanes(n, f);
    }
    // The angles are full angles in degrees, so pi / 360 both halves them and turns them into
    // radians. With the defaults, 90 degrees gives tan 45 = 1 and tx = 32000, as wide as the far
    // plane is distant. In the corners x points forward.
    const float tx = float(std::tan(fx * kPi / 360.0)) * f, ty = float(std::tan(fy * kPi / 360.0)) * f;
    m_corners[0] = VisVector_cl(f, tx, ty);
    m_corners[1] = VisVector_cl(f, tx, -ty);
    m_corners[2] = VisVector_cl(f, -tx, -ty);
    m_corners[3] = VisVector_cl(f, -tx, ty);
}

const VisRenderVertex_t* VRendererNodeHelper::GetScreenQuad() {
    Update();
    return m_quad;
}

const VisRenderVertex_t* VRendererNodeHelper::GetHalfSizeScreenQuad() {
    Update();
    return m_halfQuad;
}

const VisVector_cl* VRendererNodeHelper::GetFrustumFarCorners() {
    Update();
    return m_corners;
}

VisMeshBuffer_cl* VRendererNodeHelper::GetFullScreenMesh() {
    Update();
    if (!m_pScreenMesh) {
        std::vector<MeshVertex> v;
        // Positions run from -1 to 1 whatever the view size, with v = 1 at the top as in the
        // screen quads.
        const float xy[6][2] = {{-1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (const auto& p : xy) v.push_back({{p[0], p[1], 0}, {(p[0] + 1) * 0.5f, (p[1] + 1) * 0.5f}});
        m_pScreenMesh = MakeMesh(v);
    }
    return m_pScreenMesh;
}

VisMeshBuffer_cl* VRendererNodeHelper::GetUnitSphereMesh() {
    if (!m_pSphere) {
        // Flat facets lie inside the sphere through their corners: push the corners out so
        // that every facet stays outside the unit sphere.
        const double grow = 1.0 / (std::cos(kPi / kSegments) * std::cos(kPi / (2 * kRings)));
        // Ring 0 is the pole at +z and ring 8 the one at -z. Segment 16 falls on segment 0 again
        // but with u = 1, so the last strip does not run its texture backwards.
        auto at = [grow](int ring, int seg) {
            const double theta = kPi * ring / kRings, phi = 2 * kPi * seg / kSegments;
            return MeshVertex{{float(grow * std::sin(theta) * std::cos(phi)),
                               float(grow * std::sin(theta) * std::sin(phi)), float(grow * std::cos(theta))},
                              {float(seg) / kSegments, float(ring) / kRings}};
        };
        std::vector<MeshVertex> v;
        for (int r = 0; r < kRings; ++r)
            for (int s = 0; s < kSegments; ++s) {
                const MeshVertex a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
                // At the first ring a and d meet in the pole, at the last b and c do, so the
                // triangle that would have no area is left out. That makes 14 triangles per
                // segment, 224 in all.
                if (r > 0) v.insert(v.end(), {a, b, d});
                if (r < kRings - 1) v.insert(v.end(), {d, b, c});
            }
        m_pSphere = MakeMesh(v);
    }
    return m_pSphere;
}

VisMeshBuffer_cl* VRendererNodeHelper::GetUnitConeMesh() {
    if (!m_pCone) {
        // The apex is at the origin and the base at x = 1. The rim is widened to about 1.02 so
        // that the middle of each flat side still reaches radius 1.
        const double grow = 1.0 / std::cos(kPi / kSegments);
        auto rim = [grow](int seg) {
            const double phi = 2 * kPi * seg / kSegments;
            return MeshVertex{{1.0f, float(grow * std::cos(phi)), float(grow * std::sin(phi))},
                              {float(seg) / kSegments, 1.0f}};
        };
        const MeshVertex apex{{0, 0, 0}, {0.5f, 0}}, centre{{1, 0, 0}, {0.5f, 1}};
        std::vector<MeshVertex> v;
        for (int s = 0; s < kSegments; ++s) {
            v.insert(v.end(), {apex, rim(s), rim(s + 1)});
            // The rim is walked the other way round here, so that base and side wind alike when
            // seen from outside.
            v.insert(v.end(), {centre, rim(s + 1), rim(s)});
        }
        m_pCone = MakeMesh(v);
    }
    return m_pCone;
}

// ---- IVRendererNode ----

void IVRendererNode::GetViewSize(int& width, int& height) {
    VisRenderContext_cl* ref = GetReferenceContext();
    width = ref ? ref->GetWidth() : 1, height = ref ? ref->GetHeight() : 1;
}

IVRendererNode::IVRendererNode(VisRenderContext_cl* outputContext) : m_pOutput(outputContext) {}

IVRendererNode::~IVRendererNode() {
    // A node may sit in several slots, so all are checked. OnRendererNodeChanged is not triggered
    // here.
    for (IVRendererNode*& n : g_nodes)
        if (n == this) n = nullptr;
}

void IVRendererNode::SetOutputContext(VisRenderContext_cl* c) {
    m_pOutput = c;
    m_helper.InvalidateFrustum();
}

void IVRendererNode::SetContextActive(VisRenderContext_cl* c, bool on) {
    if (c) c->SetRenderingEnabled(on);
}

void VisRenderer_SetRendererNode(int index, IVRendererNode* node) {
    // Setting the same node again triggers no callback. A null node empties the slot, and the slot
    // is written before the callback so that handlers already read the new node.
    if (index < 0 || index > 3 || g_nodes[index] == node) return;
    g_nodes[index] = node;
    VisObjectDataObject_cl data(&Vision::Callbacks.OnRendererNodeChanged, node);
    Vision::Callbacks.OnRendererNodeChanged.TriggerCallbacks(&data);
}

IVRendererNode* VisRenderer_GetRendererNode(int index) {
    return index >= 0 && index < 4 ? g_nodes[index] : nullptr;
}

std::vector<VisRenderContext_cl*> VisRenderer_GetFrameContexts() {
    std::vector<VisRenderContext_cl*> list;
    for (int i = 0; i < Vision::Contexts.GetContextCount(); ++i)
        list.push_back(Vision::Contexts.GetContext(i));
    // Contexts of a disabled node are left out unless the global list has them as well; one found
    // in both is listed once.
    for (IVRendererNode* node : g_nodes) {
        if (!node || !node->GetRenderingEnabled()) continue;
        IVRenderContextContainer* cc = node->GetContextContainer();
        for (int i = 0; i < cc->GetContextCount(); ++i)
            if (std::find(list.begin(), list.end(), cc->GetContext(i)) == list.end())
                list.push_back(cc->GetContext(i));
    }
    // Lower priorities come first and equal ones keep their order: global A (10), global B (5) and
    // a node's C (10) give B, A, C.
    std::stable_sort(list.begin(), list.end(),
                     [](const VisRenderContext_cl* a, const VisRenderContext_cl* b) {
                         return a->GetPriority() < b->GetPriority();
                     });
    return list;
}
