/*
 * Builds a disc and its surrounding ring as one indexed triangle mesh and owns the engine objects
 * that draw it. The billboard creates the mesh buffer and the technique first, then the mesh
 * object, whose constructor sizes the buffer and fills it. A later change of centre or radius
 * stores the new value and rebuilds vertices and indices in memory, then copies them into the
 * locked buffer. After Release the setters do nothing.
 */
#include "Game/prototypes/circlebillboard.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vshader.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kInnerColour[4] = {255, 0, 0, 150};
constexpr uint8_t kOuterColour[4] = {255, 255, 0, 50};

VisVector_cl Cross(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool IsZero(const VisVector_cl& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A zero vector comes back unchanged, so a circle whose facing point equals its centre collapses
// to a point instead of dividing by zero.
VisVector_cl Normalised(const VisVector_cl& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? VisVector_cl(v.x / length, v.y / length, v.z / length) : v;
}

} // namespace

ECircleMeshObject::ECircleMeshObject(VisMeshBuffer_cl* mesh, const VisVector_cl& centre, float inner,
                                     float outer, int segments, const VisVector_cl* facing)
    : VisMeshBufferObject_cl(mesh), mCentre(centre), mInnerRadius(inner), mOuterRadius(outer),
      mFacing(facing), mSegments(segments > 0 ? segments : 0) {
    mCentre.w = 1.0f;
    // Position at byte 0 and colour at byte 12 mirror Vertex (three floats, four bytes), which
    // lets the arrays be copied into the buffer whole.
    VisMBVertexDescriptor_t desc;
    desc.m_iStride = kStride;
    desc.m_iPosOfs = 0;
    desc.m_iColorOfs = 12;
    if (mesh) {
        // One shared centre vertex plus an inner and an outer one per segment; three triangles per
        // segment need nine indices. With 4 segments that is 9 vertices and 36 indices. The
        // highest index, 2 x segments, must fit 16 bits.
        mesh->AllocateVertices(desc, 2 * mSegments + 1);
        mesh->AllocateIndexList(9 * mSegments);
    }
    mVertices.resize(size_t(2 * mSegments + 1));
    mIndices.resize(size_t(9 * mSegments));
    SetOrder(0x8000);
    Rebuild();
}

void ECircleMeshObject::Rebuild() {
    BuildVertices();
    BuildIndices();
}

void ECircleMeshObject::BuildVertices() {
    VisVector_cl facing(0, 0, 0);
    // The point is read again on each rebuild, so it must outlive the last one.
    if (mFacing) {
        facing = *mFacing;
    } else if (VisContextCamera_cl* camera = Vision::GetMainCamera()) {
        facing = camera->GetPosition();
    }
    const VisVector_cl d(facing.x - mCentre.x, facing.y - mCentre.y, facing.z - mCentre.z);
    VisVector_cl u = Cross(VisVector_cl(0, 0, 1), d);
    // Seen straight from above or below: the second axis gives the orientation.
    if (IsZero(u)) u = Cross(VisVector_cl(0, 1, 0), d);
    // u is perpendicular to d, and v to both, so the two span the plane that faces the viewer.
    // Only their directions matter, hence the scaling to length 1 afterwards.
    VisVector_cl v = Cross(d, u);
    u = Normalised(u);
    v = Normalised(v);

    auto put = [](Vertex& out, const VisVector_cl& p, const uint8_t colour[4]) {
        out.x = p.x, out.y = p.y, out.z = p.z;
        std::memcpy(out.colour, colour, 4);
    };
    const VisVector_cl centre(mCentre.x, mCentre.y, mCentre.z);
    put(mVertices[0], centre, kInnerColour);
    for (int i = 0; i < mSegments; ++i) {
        const float theta = float(i) * 6.2831855f / float(mSegments);
        const VisVector_cl p = u * std::cos(theta) + v * std::sin(theta);
        // Inner vertices take the odd indices and outer ones the even indices from 2 up;
        // BuildIndices relies on this layout.
        put(mVertices[size_t(2 * i + 1)], centre + p * mInnerRadius, kInnerColour);
        put(mVertices[size_t(2 * i + 2)], centre + p * mOuterRadius, kOuterColour);
    }
    if (VisMeshBuffer_cl* mesh = GetMeshBuffer())
        if (void* bytes = mesh->LockVertices()) {
            std::memcpy(bytes, mVertices.data(), mVertices.size() * sizeof(Vertex));
            mesh->UnLockVertices();
        }
    // A cube of the outer radius holds the ring whichever way it is turned.
    const VisVector_cl r(mOuterRadius, mOuterRadius, mOuterRadius);
    mBounds.Set(centre - r, centre + r);
    SetVisibilityBoundingBox(&mBounds);
    SetUseVisibilityTest(false);
}

void ECircleMeshObject::BuildIndices() {
    const int n = mSegments;
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
        // The modulo closes the circle: with 4 segments the last disc triangle is 0, 7, 1.
        const int j = (i + 1) % n;
        mIndices[k++] = 0;
        mIndices[k++] = uint16_t(2 * i + 1);
        mIndices[k++] = uint16_t(2 * j + 1);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // Two triangles fill each piece of the ring; for i = 0 they are 1, 2, 3 and 3, 2, 4.
        for (int index : {2 * i + 1, 2 * i + 2, 2 * j + 1, 2 * j + 1, 2 * i + 2, 2 * j + 2})
            mIndices[k++] = uint16_t(index);
    }
    if (VisMeshBuffer_cl* mesh = GetMeshBuffer())
        if (uint16_t* indices = mesh->LockIndices()) {
            std::memcpy(indices, mIndices.data(), mIndices.size() * sizeof(uint16_t));
            mesh->UnLockIndices();
        }
}

ECircleBillboard::ECircleBillboard(const VisVector_cl& centre, float inner, float outer, int segments,
                                   const VisVector_cl* facing) {
    VisMBVertexDescriptor_t desc;
    desc.m_iStride = ECircleMeshObject::kStride;
    desc.m_iPosOfs = 0;
    desc.m_iColorOfs = 12;
    mMesh = new VisMeshBuffer_cl(desc, 0, MB_PRIMTYPE_INDEXED_TRILIST, 0, -1, 1, true, true);
    mMesh->AddRef();
    mMesh->SetFilename("<CircleBillboardMesh>");
    mTechnique = Vision::Shaders.CreateTechnique("PositionColor");
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mMesh->SetDefaultRenderState(VSimpleRenderState_t(2, 1u | 2u));
    mObject = new ECircleMeshObject(mMesh, centre, inner, outer, segments, facing);
    mObject->SetVisibleBitmask(0xFFFFFFFFu);
    // Replaces the order 0x8000 that the mesh object's constructor has set.
    mObject->SetOrder(0x10000);
}

ECircleBillboard::~ECircleBillboard() {
    Release();
}

void ECircleBillboard::Release() {
    // The object goes before the mesh it refers to. Clearing the pointers makes a second call,
    // such as the destructor's, do nothing.
    delete mObject;
    mObject = nullptr;
    if (mMesh) mMesh->Release();
    mMesh = nullptr;
    if (mTechnique) mTechnique->Release();
    mTechnique = nullptr;
}

void ECircleBillboard::SetCentre(const VisVector_cl& centre) {
    if (!mObject) return;
    mObject->mCentre = VisVector_cl(centre.x, centre.y, centre.z, 1.0f);
    mObject->Rebuild();
}

void ECircleBillboard::SetInnerRadius(float radius) {
    if (!mObject) return;
    mObject->mInnerRadius = radius;
    mObject->Rebuild();
}

void ECircleBillboard::SetOuterRadius(float radius) {
    if (!mObject) return;
    mObject->mOuterRadius = radius;
    mObject->Rebuild();
}

void ECircleBillboard::SetVisible(bool visible) {
    if (mObject) mObject->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}
