/*
 * Builds and holds the meshes of markers and draws their line shapes. A mesh from the builders
 * here carries one reference, which Adopt takes over and Release gives back. Setting position or
 * visibility before Adopt does nothing.
 */
#include "Game/shapes/markermesh.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"

#include <cmath>
#include <cstring>

// Whatever was held is released first, so a null mesh simply leaves the marker empty.
void EMarkerMesh::Adopt(VisMeshBuffer_cl* mesh, const char* technique) {
    Release();
    if (!mesh) return;
    mMesh = mesh;
    mTechnique = Vision::Shaders.CreateTechnique(technique);
    // This reference is the marker's own; Release drops it.
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mObject = new VisMeshBufferObject_cl(mMesh);
    // Two markers may share one mesh (a trigger's area and its outline), each in its look.
    mObject->SetTechnique(mTechnique);
    mObject->SetVisibleBitmask(0xFFFFFFFFu);
}

void EMarkerMesh::Release() {
    // The object goes before the mesh it was made from. Nulling each pointer makes a second call
    // harmless, as when the destructor follows an explicit Release.
    delete mObject;
    mObject = nullptr;
    if (mMesh) mMesh->Release();
    mMesh = nullptr;
    if (mTechnique) mTechnique->Release();
    mTechnique = nullptr;
}

void EMarkerMesh::SetPosition(const VisVector_cl& position) {
    if (mObject) mObject->SetPosition(position.x, position.y, position.z);
}

void EMarkerMesh::SetVisible(bool visible) {
    if (mObject) mObject->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

VisMeshBuffer_cl* NewPositionColorMesh(int vertexCount) {
    VisMBVertexDescriptor_t d;
    d.m_iStride = kMarkerVertexStride;
    d.m_iPosOfs = 0;
    d.m_iColorOfs = 12;
    auto* mesh = new VisMeshBuffer_cl(d, vertexCount, MB_PRIMTYPE_TRILIST);
    // The caller owns this reference and must release it or hand it to Adopt.
    mesh->AddRef();
    return mesh;
}

void WritePositionColorVertex(uint8_t* vertex, const VisVector_cl& p, const uint8_t rgba[4]) {
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(vertex, xyz, 12);
    std::memcpy(vertex + 12, rgba, 4);
}

VisMeshBuffer_cl* BuildBallMesh(float radius, const uint8_t rgba[4]) {
    constexpr int kBands = 10, kSectors = 10;
    // The steps are pi/10 from pole to pole and 2*pi/10 around. Band 0 is the top pole, band 5 the
    // equator, band 10 the bottom; at(5, 0) gives about (radius, 0, 0).
    constexpr float kBand = 0.31415927f, kSector = 0.62831855f;
    VisMeshBuffer_cl* mesh = NewPositionColorMesh(kBands * kSectors * 6);
    auto* v = static_cast<uint8_t*>(mesh->LockVertices());
    // The mesh is returned even when the lock fails, so the caller's reference is the same in both
    // cases.
    if (!v) return mesh;
    auto at = [&](int band, int sector) {
        const float theta = float(band) * kBand, phi = float(sector) * kSector;
        return VisVector_cl(radius * std::sin(theta) * std::cos(phi),
                            radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta));
    };
    for (int b = 0; b < kBands; ++b)
        for (int s = 0; s < kSectors; ++s) {
            const VisVector_cl p[6] = {at(b, s), at(b + 1, s),     at(b + 1, s + 1),
                                       at(b, s), at(b + 1, s + 1), at(b, s + 1)};
            for (const VisVector_cl& q : p) {
                WritePositionColorVertex(v, q, rgba);
                v += kMarkerVertexStride;
            }
        }
    mesh->UnLockVertices();
    return mesh;
}

bool InGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

void PlaceOnFloor(VisVector_cl& position) {
    EScene* scene = GetScene();
    if (!scene) return;
    // Starting higher lets a point slightly below the floor still find it. Without a scene the
    // position stays unchanged.
    const VisVector_cl raised(position.x, position.y, position.z + 150.0f);
    position.z = scene->GetGrid().GetFloorHeight(raised);
}

void DrawMarkerCross(const VisVector_cl& at, VColorRef colour) {
    for (int axis = 0; axis < 3; ++axis) {
        VisVector_cl a = at, b = at;
        a[axis] -= 30.0f;
        b[axis] += 30.0f;
        Vision::Game.DrawSingleLine(a, b, colour, 1.0f);
    }
}

void DrawMarkerArrow(const VisVector_cl& from, const VisVector_cl& direction, float length, VColorRef colour,
                     float width) {
    const VisVector_cl tip = from + direction * length;
    Vision::Game.DrawSingleLine(from, tip, colour, width);
    // The direction should have unit length and lie flat for full barbs: (1, 0, 0) gives side (0,
    // -1, 0), while a vertical direction gives a zero side and both barbs fall onto the shaft.
    const VisVector_cl side = direction.Cross(VisVector_cl(0, 0, 1));
    const VisVector_cl back = tip - direction * 20.0f;
    Vision::Game.DrawSingleLine(back + side * 20.0f, tip, colour, width);
    Vision::Game.DrawSingleLine(back - side * 20.0f, tip, colour, width);
}
